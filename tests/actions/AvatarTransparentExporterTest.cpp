#include <gtest/gtest.h>

#include <stdexcept>

#include "actions/AvatarTransparentExporter.h"
#include "avatar/BodyAvatar.h"
#include "avatar/BodyAvatarWearPop.h"
#include "platform/host/WorkerJob.h"
#include "platform/image/Png.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarTransparentExporter;
using Velmora::Avatar::BodyAvatar;
using Capture = AvatarTransparentExporter::FrameCapture;

namespace {

// An avatar of w x h units on a screen canvas, scaled like the scene's, with two layers whose
// single part each cover the avatar's rect with the given picture.
struct AvatarScene {
    Velmora::Testing::CanvasScene ui{1080, 1920};
    Object* avatarObject;
    BodyAvatar* avatar;
    Handle<Texture> texture;
    Handle<Sprite> sprite;

    AvatarScene(Vector2 size, Handle<Texture> picture = {}) {
        texture = picture ? picture : Velmora::Testing::MakeTexture(4, 4, [](int, int) {
            return Color32{200, 40, 40, 255};
        });
        sprite = Sprite::CreateFull(texture);
        avatarObject = ui.Add("Avatar", {100, 300, size.x, size.y});
        avatarObject->Rect().localScale = {1.55f, 1.55f};
        avatarObject->AddComponent<Image>()->color = {0.2f, 0.5f, 0.9f, 1}; // a panel backdrop
        for (const char* layer : {"RM", "YF"}) {
            Object* l = ui.scene.CreateObject(layer, avatarObject);
            l->Rect().FillParent();
            Object* part = ui.scene.CreateObject("S1", l);
            part->Rect().FillParent();
            part->AddComponent<Image>()->sprite = sprite;
        }
        avatar = avatarObject->AddComponent<BodyAvatar>();
        avatarObject->AddComponent<Velmora::Avatar::BodyAvatarWearPop>();
    }
    ~AvatarScene() {
        Sprite::Destroy(sprite);
        Texture::Destroy(texture);
    }
    std::size_t Roots() const { return ui.scene.Roots().size(); }
};

TEST(AvatarTransparentExporter, FitsTheAvatarRectIntoThePicture) {
    struct Case {
        float rectW, rectH;
        int width, height;
        float half;
    } cases[] = {
        {600, 1200, 1024, 1024, 600}, {1200, 600, 1024, 1024, 600}, // the width rule
        {888, 888, 180, 180, 444},    {100, 100, 4, 2, 50},         // taken at 8 x 8
        {0, 0, 1024, 1024, 0.5f},                                   // an empty rect still gives a camera
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AvatarTransparentExporter::FitOrthographicSize(c.rectW, c.rectH, c.width, c.height),
                        c.half)
            << c.rectW << " x " << c.rectH;
}

TEST(AvatarTransparentExporter, CaptureOwnsAStillCloneAndLetsGoOfEverything) {
    AvatarScene s({600, 1200});
    std::size_t roots = s.Roots();
    std::size_t targets = RenderTexture::LiveCount();
    {
        Capture capture = AvatarTransparentExporter::BeginCapture(s.avatar, "", 4, 2);
        ASSERT_FALSE(capture.Disposed());
        EXPECT_EQ(capture.target.Get()->Width(), 8);
        EXPECT_EQ(capture.target.Get()->Height(), 8);
        EXPECT_EQ(capture.canvas.Get()->Name(), "VelmoraExportCanvas");
        EXPECT_EQ(capture.cameraObject.Get()->Name(), "VelmoraExportCamera");
        EXPECT_EQ(capture.Camera.Get()->clearColor, Color::Clear());
        EXPECT_EQ(capture.Camera.Get()->depth, -100);
        Object* clone = capture.clone.Get();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->Name(), "Avatar_ExportClone");
        EXPECT_EQ(clone->Parent(), capture.canvas.Get());
        EXPECT_FALSE(clone->HasComponent<BodyAvatar>());
        EXPECT_FALSE(clone->HasComponent<Velmora::Avatar::BodyAvatarWearPop>());
        EXPECT_FALSE(clone->GetComponent<Image>()->Enabled());
        EXPECT_EQ(clone->ChildCount(), 2u);
        EXPECT_EQ(clone->Rect().sizeDelta, Vector2(600, 1200));
        EXPECT_EQ(clone->Rect().localScale, Vector2(1, 1));
        // The avatar itself is untouched.
        EXPECT_TRUE(s.avatarObject->GetComponent<Image>()->Enabled());
        EXPECT_EQ(s.avatarObject->Rect().localScale, Vector2(1.55f, 1.55f));

        Capture moved = std::move(capture); // the new owner disposes
        EXPECT_TRUE(capture.Disposed());
        EXPECT_EQ(RenderTexture::LiveCount(), targets + 1);
        moved.Dispose();
        moved.Dispose();
        EXPECT_EQ(RenderTexture::LiveCount(), targets);
    }
    s.ui.scene.Step(1 / 60.f); // deferred destruction
    EXPECT_EQ(s.Roots(), roots);

    { Capture dropped = AvatarTransparentExporter::BeginCapture(s.avatar, "YF", 16, 16); }
    s.ui.scene.Step(1 / 60.f);
    EXPECT_EQ(s.Roots(), roots);
    EXPECT_EQ(RenderTexture::LiveCount(), targets);

    EXPECT_THROW(AvatarTransparentExporter::BeginCapture(nullptr, "", 8, 8), std::invalid_argument);
    EXPECT_EQ(s.Roots(), roots);
}

TEST(AvatarTransparentExporter, LayerFilterKeepsOneLayer) {
    AvatarScene s({600, 1200});
    Capture only = AvatarTransparentExporter::BeginCapture(s.avatar, "YF", 8, 8);
    ASSERT_EQ(only.clone.Get()->ChildCount(), 1u);
    EXPECT_EQ(only.clone.Get()->Child(0)->Name(), "YF");
    Capture none = AvatarTransparentExporter::BeginCapture(s.avatar, "XZ", 8, 8);
    EXPECT_EQ(none.clone.Get()->ChildCount(), 0u);
}

Result<PngImage> Captured(AvatarScene& s, std::string_view filter, int w, int h) {
    auto png = AvatarTransparentExporter::RenderPng(s.avatar, filter, w, h);
    return Png::Decode(png);
}

TEST(AvatarTransparentExporter, PictureFramesTheAvatarOnTransparency) {
    VELMORA_REQUIRE_GPU();
    AvatarScene s({600, 1200});
    auto picture = Captured(s, "", 256, 256);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture.Value().width, 256);
    auto at = [&](int x, int y) { return picture.Value().pixels[y * 256 + x]; };
    // The 600 x 1200 rect fills the height and the middle half of the width, whatever its scale
    // on screen; outside it nothing is drawn, not even the avatar panel's backdrop.
    EXPECT_EQ(at(128, 2).a, 255);
    EXPECT_EQ(at(128, 253).a, 255);
    EXPECT_EQ(at(66, 128).a, 255);
    EXPECT_EQ(at(189, 128).a, 255);
    for (auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {60, 128}, {195, 128}})
        EXPECT_EQ(at(x, y), (Color32{0, 0, 0, 0})) << x << "," << y;
    EXPECT_LE(Velmora::Testing::ChannelDifference(at(128, 128), {200, 40, 40, 255}), 1);

    auto empty = Captured(s, "NoSuchLayer", 64, 64);
    ASSERT_TRUE(empty);
    for (const Color32& p : empty.Value().pixels)
        ASSERT_EQ(p.a, 0);
}

TEST(AvatarTransparentExporter, SoftEdgesKeepTheirAlphaWithoutADarkFringe) {
    VELMORA_REQUIRE_GPU();
    // A white picture whose alpha falls off in steps from the middle column out.
    auto soft = Velmora::Testing::MakeTexture(8, 1, [](int x, int) {
        static const std::uint8_t alpha[8] = {32, 64, 128, 255, 255, 128, 64, 32};
        return Color32{255, 255, 255, alpha[x]};
    });
    soft.Get()->SetFilter(FilterMode::Point);
    AvatarScene s({800, 200}, soft);
    auto picture = Captured(s, "RM", 8, 8); // one layer: no overlap doubles the alpha
    ASSERT_TRUE(picture);
    const std::uint8_t expected[8] = {32, 64, 128, 255, 255, 128, 64, 32};
    for (int x = 0; x < 8; ++x) {
        Color32 p = picture.Value().pixels[3 * 8 + x];
        EXPECT_NEAR(p.a, expected[x], 1) << x;
        EXPECT_GE(std::min({p.r, p.g, p.b}), 250) << x; // white stays white at every alpha
    }
}

// A fixed clock reads the picture back in the frame it was drawn in, however slow the GPU is, so
// a script's frames do not depend on the machine's load; otherwise the read is polled.
TEST(AvatarTransparentExporter, AFixedClockReadsTheCaptureBackAtOnce) {
    VELMORA_REQUIRE_GPU();
    AvatarScene s({600, 1200});
    std::vector<std::uint8_t> waited = AvatarTransparentExporter::RenderPng(s.avatar, "", 1024, 1024);
    ASSERT_FALSE(waited.empty());
    for (int i = 0; i < 3; ++i) {
        Capture capture = AvatarTransparentExporter::BeginCapture(s.avatar, "", 1024, 1024);
        ASSERT_TRUE(capture.Camera.Get()->Render());
        capture.StartRead();
        WorkerJob::SetInline(true);
        bool ready = capture.ReadReady(); // asked once, as in the drawing frame
        WorkerJob::SetInline(false);
        EXPECT_TRUE(ready) << i;
        EXPECT_EQ(AvatarTransparentExporter::EncodePng(capture.TakePixels()), waited) << i;
    }
}

} // namespace
