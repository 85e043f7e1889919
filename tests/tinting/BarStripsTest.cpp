/*
 * Checks the colour strips that LayerColorController paints on its bars, and the handle and marker
 * positions that must line up with them. Most tests build a ColorPanelScene, move a bar with Move,
 * which also runs a frame, and read the result through StripOf. DrawnAt repeats the shader's sums
 * on the CPU, so those tests need no device; only the last test compares real GPU pixels.
 * HsvBarFill supplies the position along the bar, and PinnedBarHandle places the handle.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/image/ColorHsv.h"
#include "platform/render/ShaderMath.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/tinting/ColorPanelFixture.h"
#include "tinting/HsvBarFill.h"
#include "tinting/PinnedBarHandle.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;
using Velmora::Tinting::HsvBarFill;
using Velmora::Tinting::LayerColorController;
using Velmora::Tinting::PinnedBarHandle;

namespace {

// What the strip shader draws at a bar position: the strip texel it samples, through the
// shader's own maths, on a white sprite and a white image.
Color DrawnAt(const LayerColorController::HsvBar& strip, float position) {
    // Colour changes along the strip's height, so the bar position picks the row and the fixed 0.5
    // reads mid-width.
    Color texel = strip.gradient->GetPixelBilinear(0.5f, ShaderMath::HsvBarTexCoord(position));
    return ShaderMath::UIHsvBar(Color::White(), strip.image->color, texel, strip.material->GetFloat("_Fade"));
}

// Bar positions whose strip rows fall on texel centres, and some that fall between.
constexpr float Samples[] = {0, 1 / 127.f, 0.25f, 0.5f, 63.5f / 127.f, 0.8f, 1};

} // namespace

// Each bar's strip must show the tint the panel would resolve if that bar alone moved to each
// position while the other two stayed put. The lambdas do this by putting x in their own bar's
// slot and ignoring that bar's current value.
TEST(BarStrips, StripsShowWhatEachBarWouldMake) {
    ColorPanelScene s;
    s.panel->SetBarColor({0.9f, 0.45f, 0.2f, 1});
    // Read back from the bars, because SetBarColor takes a colour and the bars hold what it
    // became.
    float h = s.hue->Value(), sat = s.sat->Value(), t = s.val->Value();
    struct Bar {
        ScrollBar* bar;
        Color (*at)(float x, float h, float s, float t);
    } bars[] = {
        {s.hue, [](float x, float, float s, float t) { return LayerColorController::ResolveTint(x, s, t); }},
        {s.sat, [](float x, float h, float, float t) { return LayerColorController::ResolveTint(h, x, t); }},
        {s.val, [](float x, float h, float s, float) { return LayerColorController::ResolveTint(h, s, x); }},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.bar->GetObject().Name());
        const LayerColorController::HsvBar* strip = s.panel->StripOf(b.bar);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->image->material, strip->material);
        EXPECT_EQ(strip->image->color, Color::White());
        EXPECT_EQ(strip->gradient->Width(), 4);
        EXPECT_EQ(strip->gradient->Height(), 128);
        EXPECT_EQ(strip->gradient->Wrap(), WrapMode::Clamp);
        EXPECT_EQ(strip->material->GetTexture("_GradTex"), strip->gradient);
        for (float x : Samples) {
            // Between rows the texture blends two row colours: allow what one row step moves.
            float tolerance = std::fmod(x * 127, 1.0f) > 0.01f ? 0.03f : 1.5f / 255;
            // The 128 rows span 127 steps. At 0.5, 0.5 x 127 = 63.5 falls between two rows, so
            // 0.03 is allowed; at 1 the product is exactly 127, so only 1.5 byte steps are.
            EXPECT_TRUE(Near(DrawnAt(*strip, x), b.at(x, h, sat, t), tolerance)) << x;
        }
    }
    // The value strip always runs black, pure colour, white.
    const auto* value = s.panel->StripOf(s.val);
    EXPECT_EQ(value->gradient->GetPixel(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(value->gradient->GetPixel(2, 127), (Color32{255, 255, 255, 255}));
    // Every pixel is opaque.
    for (Color32 p : s.panel->StripOf(s.hue)->gradient->Pixels())
        ASSERT_EQ(p.a, 255);
}

TEST(BarStrips, GreyAndWhiteBarsPaintFlatStrips) {
    ColorPanelScene s;
    s.sat->SetValueWithoutNotify(0);
    s.Move(s.sat, 0); // a move repaints unforced
    s.Move(s.hue, 0.4f);
    const auto* hue = s.panel->StripOf(s.hue);
    Color32 first = hue->gradient->GetPixel(0, 0);
    for (int y = 0; y < 128; ++y)
        ASSERT_EQ(hue->gradient->GetPixel(1, y), first) << y; // no saturation: one grey end to end
    // At value 1 the tint is white whatever the hue and saturation, so both other strips must turn
    // white. Steps of 9 sample rows 0 to 126.
    s.Move(s.val, 1);
    for (ScrollBar* bar : {s.hue, s.sat})
        for (int y = 0; y < 128; y += 9)
            ASSERT_EQ(s.panel->StripOf(bar)->gradient->GetPixel(0, y), (Color32{255, 255, 255, 255}));
}

TEST(BarStrips, StripsRepaintOnlyWhenABarMovedEnough) {
    ColorPanelScene s;
    s.panel->SetTintTarget(s.target->color);
    s.Move(s.hue, 0.3f);
    const auto* sat = s.panel->StripOf(s.sat);
    // Row 100 is about 0.79 along the saturation strip, where a change of hue shows. Row 0 has no
    // saturation and would look the same for any hue.
    Color32 before = sat->gradient->GetPixel(0, 100);
    s.Move(s.hue, 0.3005f); // under the repaint step
    // shownHue holds the hue last painted, not the bar's value, so it stays at 0.3 while the bar
    // stands at 0.3005.
    EXPECT_EQ(s.panel->shownHue, 0.3f);
    EXPECT_EQ(sat->gradient->GetPixel(0, 100), before);
    s.Move(s.hue, 0.6f);
    EXPECT_EQ(s.panel->shownHue, 0.6f);
    EXPECT_NE(sat->gradient->GetPixel(0, 100), before);
}

TEST(BarStrips, StripsAreMadeOnceAndGivenBack) {
    // Counted before the scene exists, so the checks after the inner block can tell whether
    // everything made inside it was released.
    std::size_t textures = Texture::LiveCount(), materials = Material::LiveCount();
    {
        ColorPanelScene s;
        Object* legacy = s.scene.CreateObject("Hsv", &s.hue->GetObject());
        Handle<Object> legacyHandle = legacy;
        s.root->SetActive(false);
        s.root->SetActive(true); // enabling again makes nothing new
        s.Frame();
        EXPECT_FALSE(legacyHandle); // an old strip child goes
        // One gradient for each of the three bars, still three after the panel was switched off
        // and on.
        EXPECT_EQ(Texture::LiveCount(), textures + 3);
        EXPECT_TRUE(s.hue->GetObject().HasComponent<HsvBarFill>());
        // The position along the bar travels in uv1, so the canvas must have that channel turned
        // on.
        EXPECT_NE(s.canvas->GetComponent<Canvas>()->additionalShaderChannels & CanvasChannelTexCoord1, 0);
        Image* hueImage = s.hue->GetObject().GetComponent<Image>();
        // Only the panel component goes. The bar and its image stay alive, which is why the image
        // can still be read after the frame.
        s.scene.Destroy(s.panel);
        s.Frame();
        EXPECT_FALSE(hueImage->material); // the bar is handed back its own look
    }
    EXPECT_EQ(Texture::LiveCount(), textures);
    EXPECT_EQ(Material::LiveCount(), materials);
}

// The scene is built by hand because ColorPanelScene adds the strip shader to its sandbox. Without
// that shader StripOf gives null, and the bar gets neither a material nor a mesh fill.
TEST(BarStrips, WithoutTheStripShaderBarsKeepTheirLook) {
    UiScene ui;
    TintSandbox sandbox; // no strip shader in these assets
    Object* root = ui.Box("CHANGECOLOR", {0, 0, 900, 300}, nullptr, false);
    Object* bar = ui.Box("HueBar", {0, 0, 760, 56}, root);
    bar->AddComponent<ScrollBar>();
    auto* panel = root->AddComponent<LayerColorController>();
    ui.Frame();
    EXPECT_EQ(panel->StripOf(bar->GetComponent<ScrollBar>()), nullptr);
    EXPECT_FALSE(bar->GetComponent<Image>()->material);
    EXPECT_FALSE(bar->HasComponent<HsvBarFill>());
}

// uv1.x runs from 0 to 1 along the longer side, even on a vertical bar, where it follows the
// height. A reversed direction swaps the ends, so 0 stays where the bar's value is 0. With no
// scroll bar the run starts at the bottom-left.
TEST(BarStrips, TheMeshRuleMeasuresAlongTheLongerSideFromTheBarsStart) {
    struct Case {
        const char* name;
        Rect rect;
        ScrollBar::Direction direction;
        bool hasBar;
        float first, last; // uv1.x at the first (bottom-left) and the third (top-right) corner
    } cases[] = {
        {"horizontal", {0, 0, 300, 40}, ScrollBar::Direction::LeftToRight, true, 0, 1},
        {"vertical", {0, 0, 40, 300}, ScrollBar::Direction::BottomToTop, true, 0, 1},
        {"right to left: mirrored", {0, 0, 300, 40}, ScrollBar::Direction::RightToLeft, true, 1, 0},
        {"top to bottom: mirrored", {0, 0, 40, 300}, ScrollBar::Direction::TopToBottom, true, 1, 0},
        {"no bar", {0, 0, 300, 40}, ScrollBar::Direction::LeftToRight, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui;
        Object* o = ui.Box("Bar", c.rect);
        if (c.hasBar) o->AddComponent<ScrollBar>()->SetDirection(c.direction);
        o->AddComponent<HsvBarFill>();
        const UIMesh& mesh = o->GetComponent<Image>()->Mesh();
        ASSERT_EQ(mesh.vertices.size(), 4u);
        EXPECT_FLOAT_EQ(mesh.vertices[0].uv1.x, c.first);
        EXPECT_FLOAT_EQ(mesh.vertices[2].uv1.x, c.last);
        EXPECT_EQ(mesh.vertices[2].uv1.y, 0);
    }
    UiScene ui;
    Object* tiny = ui.Box("Tiny", {0, 0, 0.5f, 0.5f});
    tiny->AddComponent<HsvBarFill>();
    for (const UIVertex& v : tiny->GetComponent<Image>()->Mesh().vertices)
        EXPECT_EQ(v.uv1, (Vector2{0, 0})); // too small to measure: left alone
}

// The centre sits at size / 2 + value x (1 - size), and a reversed bar takes 1 minus that. Value 1
// with size 0.95 gives 0.475 + 0.05 = 0.525. Size 1 is capped, so value 0.3 gives 0.495 + 0.3 x
// 0.01 = 0.498. A NaN value counts as 0.
TEST(BarStrips, PinnedHandlesSitWhereTheBarWouldCentreThem) {
    struct Case {
        float value, size;
        bool reversed;
        float expected;
    } cases[] = {
        {0, 0.1f, false, 0.05f},   {1, 0.1f, false, 0.95f},   {0, 0.1f, true, 0.95f},
        {0.5f, 0, false, 0.5f},    {1, 0.95f, false, 0.525f}, {0.3f, 1, false, 0.498f}, // size capped at 0.99
        {NAN, 0.1f, false, 0.05f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PinnedBarHandle::PinnedPosition(c.value, c.size, c.reversed), c.expected, 1e-5f)
            << c.value << " " << c.size << " " << c.reversed;

    ColorPanelScene s({.handleSize = 0.1f});
    s.Move(s.hue, 1);
    Object* handle = s.hue->handleRect.Get();
    EXPECT_EQ(handle->Rect().anchorMin, (Vector2{0.95f, 0.5f}));
    // Equal anchors make a point, so the handle keeps its 80 x 80 size instead of stretching with
    // the track.
    EXPECT_EQ(handle->Rect().anchorMax, handle->Rect().anchorMin);
    EXPECT_EQ(handle->Rect().Size(), (Vector2{80, 80}));
    // The centre is where the bar itself would centre its handle, so predictions agree.
    Vector2 track = s.hue->handleRect->Parent()->Rect().LocalToWorld({0, 0}); // its left end
    Vector2 centre = LayerColorController::HandleCenter(s.hue);
    // The track fills the 760-wide bar, so the centre is 722 units from its left end; the
    // prediction for value 0 below is 38.
    EXPECT_NEAR(centre.x, track.x + 0.95f * 760, 1e-3f);
    Vector2 predicted = LayerColorController::PredictHandleCenter(s.hue, 0);
    EXPECT_NEAR(predicted.x, track.x + 0.05f * 760, 1e-3f);
    EXPECT_NEAR(predicted.y, centre.y, 1e-3f);
    EXPECT_EQ(s.hue->Value(), 1); // the prediction leaves the bar where it was
    EXPECT_EQ(LayerColorController::HandleCenter(nullptr), (Vector2{0, 0}));
}

TEST(BarStrips, TheMarkerValueAccountsForHandleSizeAndDirection) {
    struct Case {
        float markerAt, size;
        ScrollBar::Direction direction;
        float expected;
    } cases[] = {
        {0.6f, 0, ScrollBar::Direction::LeftToRight, 0.6f},
        {0.6f, 0.2f, ScrollBar::Direction::LeftToRight, 0.625f},
        {0.6f, 0, ScrollBar::Direction::RightToLeft, 0.4f},
        {0.5f, 0.95f, ScrollBar::Direction::LeftToRight, 0.5f}, // marker maths caps the size at 0.9
        {0.97f, 0.95f, ScrollBar::Direction::LeftToRight, 1},
    };
    for (const Case& c : cases) {
        ColorPanelScene s(
            {.marker = true, .markerAt = c.markerAt, .handleSize = c.size, .direction = c.direction});
        EXPECT_NEAR(LayerColorController::PopSliderValue(s.val), c.expected, 1e-4f)
            << c.markerAt << " " << c.size;
        // -1 lies outside the 0 to 1 range of a bar, so it cannot be mistaken for a marker's
        // value.
        EXPECT_EQ(LayerColorController::PopSliderValue(s.hue), -1); // no marker on this bar
    }
}

TEST(BarStrips, ReversedBarsShowTheHandlesColourUnderTheHandle) {
    // The macro must stand in the test body itself, since skipping works by returning from the
    // enclosing function.
    VELMORA_REQUIRE_GPU();
    // One real bar on the GPU in each direction the scene could author: the pixel under the
    // handle's centre must be the colour the bar's value stands for.
    for (auto direction : {ScrollBar::Direction::LeftToRight, ScrollBar::Direction::RightToLeft}) {
        CanvasScene cs(256, 16);
        TintSandbox sandbox;
        sandbox.WithStripShader();
        Object* root = cs.Add("CHANGECOLOR", {0, 0, 256, 16});
        Object* bar = cs.Add("HueBar", {0, 0, 256, 16}, root);
        bar->AddComponent<Image>();
        auto* scroll = bar->AddComponent<ScrollBar>();
        // The handle gets no image, so nothing covers the strip at the pixel read below.
        Object* handle = cs.Add("Handle", {0, 0, 0, 0}, bar);
        scroll->handleRect = handle;
        // With size 0 the centre falls at the value itself: 0.2 x 256 = 51.2 from the left, or
        // 204.8 when reversed.
        scroll->SetSize(0);
        scroll->SetDirection(direction);
        auto* panel = root->AddComponent<LayerColorController>();
        // Full alpha keeps the clear colour from mixing into the pixel that is compared.
        root->GetComponent<CanvasGroup>()->alpha = 1;
        panel->SetBarColor(ColorHsv::ToRgb(0.2f, 1, 1)); // hue bar at 0.2
        Handle<Texture> shot = cs.Render();
        ASSERT_TRUE(shot);
        float x = LayerColorController::HandleCenter(scroll).x;
        Color expected = panel->BarColor(); // hue 0.2, no other bars
        // Guards the expected colour itself: with no saturation or value bar, the panel resolves
        // with 0.55 and 0.5 in their place.
        ASSERT_TRUE(Near(expected, LayerColorController::ResolveTint(0.2f, 0.55f, 0.5f), 1e-3f));
        // One canvas unit is one pixel here, so the world x serves as the column; row 8 is
        // mid-height.
        Color32 got = shot->GetPixel(static_cast<int>(x), 8);
        EXPECT_LE(ChannelDifference(got, Color32::From(expected)), 6)
            << int(got.r) << " " << int(got.g) << " " << int(got.b) << " at " << x;
        Texture::Destroy(shot);
    }
}
