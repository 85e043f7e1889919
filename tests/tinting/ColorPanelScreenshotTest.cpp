// Headless pictures of the colour panel in the shipped scene, driven by real pointer drags on its
// bars: hue mode, curve mode, the two-colour style with each chip selected, a plate recalled.
// Set VELMORA_SCREENSHOT_DIR to keep the pictures.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/RenderTestSupport.h"
#include "tinting/ColorPlateSlot.h"
#include "tinting/LayerColorController.h"

namespace {

using namespace Velmora::Platform;
using Velmora::Avatar::BodyAvatar;
using Velmora::Data::TintStyle;
using Velmora::Tinting::ColorPlateSlot;
using Velmora::Tinting::LayerColorController;

constexpr int Width = 540, Height = 960;

class ColorPanelScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        VELMORA_REQUIRE_GPU();
        main_.emplace();
        ASSERT_TRUE(main_->loaded.Ok()) << main_->loaded.Error();
        avatar_ = main_->scene.FindPath("Canvas/BodyPanel/Avatar")->GetComponent<BodyAvatar>();
        panel_ = main_->scene.FindComponent<LayerColorController>();
        ASSERT_TRUE(avatar_ && panel_);
        Settle();
        // As a player would: open the wardrobe, the tops, and put one on.
        for (const char* name : {"UI_CLOTH", "衣服", "Plot_YF_3"}) {
            Object* o = main_->scene.Find(name);
            ASSERT_TRUE(o) << name;
            Tap(*o);
        }
        ASSERT_TRUE(panel_->HasTintTarget());
    }
    void TearDown() override { main_.reset(); }
    void Settle(int frames = 30) { main_->Run(frames); }
    ScrollBar* Bar(const char* name) {
        return main_->scene.FindPath(std::string("Canvas/CHANGECOLOR/") + name)->GetComponent<ScrollBar>();
    }
    // Grabs the bar's handle and drags it to a value, as a finger would.
    void Drag(const char* name, float value) {
        ScrollBar* bar = Bar(name);
        Vector2 from = *PointerInput::ScreenPosition(*bar->handleRect);
        Vector2 to = LayerColorController::PredictHandleCenter(bar, value);
        PointerInput::Down(main_->scene, 0, from);
        main_->scene.Step(1.0f / 60);
        for (int i = 1; i <= 6; ++i) {
            PointerInput::Move(main_->scene, 0, Vector2::Lerp(from, to, i / 6.0f));
            main_->scene.Step(1.0f / 60);
        }
        PointerInput::Up(main_->scene, 0, to);
        Settle(4);
    }
    void Tap(Object& o) { main_->Tap(o); }
    Handle<Texture> Shoot(const char* name) {
        return Velmora::Testing::CaptureScene(main_->scene, name, Width, Height);
    }
    // The picture's colour under a scene point (reference units, from the bottom-left).
    static Color At(const Texture& t, Vector2 p) {
        return t.GetPixel(static_cast<int>(p.x * Width / 1080), static_cast<int>(p.y * Height / 1920))
            .ToColor();
    }
    Color TopColor() const {
        Image* top = nullptr;
        avatar_->TryGetLayer("YF", top);
        return top->color;
    }

    std::optional<Velmora::Testing::MainSceneSandbox> main_;
    BodyAvatar* avatar_ = nullptr;
    LayerColorController* panel_ = nullptr;
};

bool Close(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

TEST_F(ColorPanelScreenshot, DragsRecolourTheTopAndTheStripsFollow) {
    Drag("HueBar", 0.6f);
    Drag("ValBar", 0.35f);
    Handle<Texture> hue = Shoot("colour-panel-hue");
    ASSERT_TRUE(hue);
    Color bars = panel_->BarColor();
    EXPECT_TRUE(Close(TopColor(), bars, 1e-4f));
    EXPECT_NEAR(Bar("HueBar")->Value(), 0.6f, 0.02f);
    // Beside each knob the strip shows the colour its value stands for; left of the hue knob
    // the hue is a little lower, so compare just below the knob's ring where the strip shows.
    for (const char* name : {"SatBar", "ValBar"}) {
        ScrollBar* bar = Bar(name);
        Vector2 centre = LayerColorController::HandleCenter(bar);
        EXPECT_TRUE(Close(At(*hue, centre), bars, 0.06f)) << name;
    }

    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    Drag("SatBar", 0.8f);
    ASSERT_TRUE(Shoot("colour-panel-curve"));
    EXPECT_TRUE(Close(TopColor(), panel_->BarColor(), 1e-4f));
}

TEST_F(ColorPanelScreenshot, TwoColourStyleWithEachChip) {
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradVertical);
    Settle();
    Object* start = main_->scene.FindPath("Canvas/CHANGECOLOR/渐变起");
    Object* end = main_->scene.FindPath("Canvas/CHANGECOLOR/渐变止");
    ASSERT_TRUE(start->ActiveInHierarchy() && end->ActiveInHierarchy());
    Drag("HueBar", 0.05f);
    Handle<Texture> first = Shoot("colour-panel-two-colour-start");
    Tap(*end);
    ASSERT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::End);
    Color top = TopColor();
    Drag("HueBar", 0.7f);
    Handle<Texture> second = Shoot("colour-panel-two-colour-end");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(TopColor(), top); // the end stop moved, not the layer's own colour
    Image* endSwatch = end->FindChild("Swatch")->GetComponent<Image>();
    EXPECT_TRUE(Close(endSwatch->color, Velmora::Data::Game::Get().tintStyle.GradientEnd(), 1e-4f));
    Vector2 swatchCentre = *PointerInput::ScreenPosition(endSwatch->GetObject());
    EXPECT_TRUE(Close(At(*second, swatchCentre), Velmora::Data::Game::Get().tintStyle.GradientEnd(), 0.03f));
}

TEST_F(ColorPanelScreenshot, APlateKeepsAndGivesBackAColour) {
    Drag("HueBar", 0.3f);
    Drag("SatBar", 0.9f);
    Color kept = panel_->BarColor();
    Object* plate = main_->scene.FindPath("Canvas/CHANGECOLOR/Plate1");
    Tap(*plate);
    ASSERT_TRUE(plate->GetComponent<ColorPlateSlot>()->hasColor);
    Drag("HueBar", 0.85f);
    Handle<Texture> stored = Shoot("colour-panel-plate-stored");
    Tap(*plate);
    Handle<Texture> recalled = Shoot("colour-panel-plate-recalled");
    ASSERT_TRUE(stored && recalled);
    EXPECT_TRUE(Close(TopColor(), kept, 1e-4f));
    Vector2 swatch = *PointerInput::ScreenPosition(*plate->FindChild("COLOR"));
    EXPECT_TRUE(Close(At(*stored, swatch), kept, 0.03f));
    EXPECT_TRUE(Close(At(*recalled, swatch), Color::White(), 0.03f));
}

} // namespace
