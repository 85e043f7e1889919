// Headless pictures of the shipped avatar: the default outfit, then a tinted top, a pair of wings on
// one accessory layer and eyes with their shine, in the hue and the curve mode. Set
// VELMORA_SCREENSHOT_DIR to keep the pictures.
#include <cstdlib>
#include <optional>

#include "data/ClothingCatalog.h"
#include "data/Game.h"
#include "platform/core/Fields.h"
#include "platform/ui/Screenshot.h"
#include "tests/avatar/AvatarFixture.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/RenderTestSupport.h"

namespace AvatarTest {
namespace {

using Velmora::Data::ClothingCatalog;
using Velmora::Data::TintStyle;

constexpr int Width = 540, Height = 960;
constexpr int TorsoX = 311, TorsoY = 491; // a patch of the shirt, from the top-left

class AvatarScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        VELMORA_REQUIRE_GPU();
        main_.emplace();
        ASSERT_TRUE(main_->loaded.Ok()) << main_->loaded.Error();
        Object* avatarObject = main_->scene.FindPath("Canvas/BodyPanel/Avatar");
        ASSERT_TRUE(avatarObject);
        avatar_ = avatarObject->GetComponent<BodyAvatar>();
        ASSERT_TRUE(avatar_);
        catalog_ = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
        ASSERT_TRUE(catalog_);
    }
    void TearDown() override { main_.reset(); }
    void Wear(const char* id) {
        const ClothingItem* item = catalog_->Find(id);
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(avatar_->Equip(item)) << id;
    }
    void Settle() { main_->Run(40); }
    Handle<Texture> Shoot(const char* name) {
        return Velmora::Testing::CaptureScene(main_->scene, name, Width, Height);
    }
    // Mean colour of a small box, in picture coordinates from the top-left.
    static Color Mean(const Texture& t, int x0, int y0, int size) {
        float r = 0, g = 0, b = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                Color c = t.GetPixel(x, t.Height() - 1 - y).ToColor();
                r += c.r, g += c.g, b += c.b;
            }
        float n = static_cast<float>(size * size);
        return {r / n, g / n, b / n, 1};
    }

    std::optional<Velmora::Testing::MainSceneSandbox> main_;
    BodyAvatar* avatar_ = nullptr;
    Handle<ClothingCatalog> catalog_;
};

TEST_F(AvatarScreenshot, DefaultOutfitThenTintedPieces) {
    auto text = Resources::LoadText("Velmora/Catalogs/BodyPanelDefaults");
    ASSERT_TRUE(text);
    Json defaults = Json::parse(text.Value());
    for (const auto& id : defaults["defaultOutfitItemIds"])
        Wear(id.get<std::string>().c_str());
    Settle();
    Handle<Texture> dressed = Shoot("avatar-default");
    ASSERT_TRUE(dressed);

    Wear("YF_3");
    avatar_->SetLayerColor("YF", Color(0.9f, 0.25f, 0.3f), 0, true);
    Wear("BS_1");
    Wear("BS_3"); // two wings on one layer: the older one on the back slot
    Wear("YJ_2");
    Settle();
    Handle<Texture> hue = Shoot("avatar-tinted-hue");
    ASSERT_TRUE(avatar_->FindBackLayer("BS"));

    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    avatar_->SetLayerColor("YF", Color(0.9f, 0.25f, 0.3f), 0, true);
    Settle();
    Handle<Texture> curve = Shoot("avatar-tinted-curve");
    ASSERT_TRUE(hue && curve);

    // The shirt: mint by default, red once tinted, in both modes.
    Color before = Mean(*dressed, TorsoX, TorsoY, 8), afterHue = Mean(*hue, TorsoX, TorsoY, 8),
          afterCurve = Mean(*curve, TorsoX, TorsoY, 8);
    EXPECT_GT(before.g, before.r) << before.r << " " << before.g << " " << before.b;
    EXPECT_GT(afterHue.r, afterHue.g + 0.3f) << afterHue.r << " " << afterHue.g << " " << afterHue.b;
    EXPECT_GT(afterCurve.r, afterCurve.g + 0.3f)
        << afterCurve.r << " " << afterCurve.g << " " << afterCurve.b;
    EXPECT_NE(TintStyle::Pack(afterHue), TintStyle::Pack(afterCurve));
}

} // namespace
} // namespace AvatarTest
