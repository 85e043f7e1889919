#include "platform/ui/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/image/Png.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "tests/support/RenderTestSupport.h"

#include <GLES3/gl3.h>

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

Image* AddPanel(CanvasScene& s, Rect r, Color c, Object* parent = nullptr) {
    auto* image = s.Add("Panel", r, parent)->AddComponent<Image>();
    image->color = c;
    return image;
}

} // namespace

TEST(SceneRenderer, RectMasksClipTheirSubtreeAndIntersect) {
    VELMORA_REQUIRE_GPU();
    CanvasScene s(100, 100);
    Object* viewport = s.Add("Viewport", {10, 10, 60, 60});
    viewport->AddComponent<RectMask>();
    AddPanel(s, {-50, -50, 200, 200}, {1, 0, 0, 1}, viewport); // clipped to the viewport
    Object* inner = s.Add("Inner", {30, 0, 60, 40}, viewport); // sticks out to the right
    inner->AddComponent<RectMask>();
    AddPanel(s, {-50, -50, 200, 200}, {0, 0, 1, 1}, inner);  // clipped to both
    AddPanel(s, {150, 150, 20, 20}, {0, 1, 0, 1}, viewport); // entirely outside: culled
    Handle<Texture> out = s.Render();
    ASSERT_TRUE(out);
    struct Probe {
        int x, y;
        Color32 want;
    };
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};
    const Probe probes[] = {
        {5, 5, none},   {10, 10, red},  {69, 69, red}, {70, 40, none}, {20, 60, red},
        {45, 15, blue}, {69, 49, blue}, {39, 20, red}, {45, 50, red},  {80, 20, none},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(out->GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;
    Texture::Destroy(out);

    viewport->GetComponent<RectMask>()->SetEnabled(false);
    inner->GetComponent<RectMask>()->SetEnabled(false);
    out = s.Render();
    EXPECT_EQ(out->GetPixel(80, 20), blue);
    Texture::Destroy(out);
}

TEST(SceneRenderer, CanvasGroupAlphaMultipliesDownTheTree) {
    VELMORA_REQUIRE_GPU();
    struct Case {
        float outer, inner;
        bool ignoreParents;
        int wantAlpha;
    };
    const Case cases[] = {
        {1, 1, false, 255},      {0.5f, 1, false, 128}, {0.5f, 0.5f, false, 64},
        {0.5f, 0.5f, true, 128}, {0, 1, false, 0},      {0, 1, true, 255},
    };
    for (const Case& c : cases) {
        CanvasScene s(10, 10);
        Object* outer = s.Add("Outer", {0, 0, 10, 10});
        outer->AddComponent<CanvasGroup>()->alpha = c.outer;
        Object* inner = s.Add("Inner", {0, 0, 10, 10}, outer);
        auto* g = inner->AddComponent<CanvasGroup>();
        g->alpha = c.inner;
        g->ignoreParentGroups = c.ignoreParents;
        AddPanel(s, {0, 0, 10, 10}, {1, 1, 1, 1}, inner);
        EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*inner), c.wantAlpha / 255.0f, 0.003f);
        Handle<Texture> out = s.Render();
        ASSERT_TRUE(out);
        EXPECT_NEAR(out->GetPixel(5, 5).a, c.wantAlpha, 1)
            << c.outer << " " << c.inner << " " << c.ignoreParents;
        Texture::Destroy(out);
    }
}

TEST(SceneRenderer, TransparentRenderKeepsSoftEdges) {
    VELMORA_REQUIRE_GPU();
    // A white sprite whose alpha ramps from 0 to 255, over a transparent clear, alone and under a
    // half-transparent red layer.
    CanvasScene s(64, 8);
    Handle<Texture> tex = MakeTexture(64, 8, [](int x, int) {
        return Color32{255, 255, 255, static_cast<std::uint8_t>(x * 255 / 63)};
    });
    tex->SetFilter(FilterMode::Point);
    Handle<Sprite> sprite = Sprite::CreateFull(tex);
    auto* image = s.Add("Soft", {0, 0, 64, 8})->AddComponent<Image>();
    image->sprite = sprite;
    Handle<Texture> out = s.Render(Color::Clear());
    ASSERT_TRUE(out);
    for (int x = 0; x < 64; ++x) {
        Color32 p = out->GetPixel(x, 4);
        EXPECT_NEAR(p.a, x * 255 / 63, 1) << x; // coverage kept, not squared
        if (p.a >= 8) {
            EXPECT_GE(p.r, 240) << x; // no dark fringe
        }
    }
    Texture::Destroy(out);

    AddPanel(s, {0, 0, 64, 8}, {1, 0, 0, 0.5f});
    out = s.Render(Color::Clear());
    for (int x : {0, 16, 40, 63}) {
        // Straight-alpha "over": a = as + ad (1 - as), rgb = (cs as + cd ad (1 - as)) / a.
        float ad = (x * 255 / 63) / 255.0f, as = 128 / 255.0f;
        float a = as + ad * (1 - as);
        float g = ad * (1 - as) / a;
        Color32 p = out->GetPixel(x, 4);
        EXPECT_NEAR(p.a, a * 255, 2) << x;
        EXPECT_NEAR(p.r, 255, 2) << x;
        EXPECT_NEAR(p.g, g * 255, 3) << x;
    }
    Texture::Destroy(out);
    Sprite::Destroy(sprite);
    Texture::Destroy(tex);
}

TEST(SceneRenderer, BatchesJoinWhatDoesNotOverlapAndKeepTheOrderOfWhatDoes) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> a = MakeTexture(2, 2, [](int, int) { return Color32{255, 255, 255, 255}; });
    Handle<Texture> b = MakeTexture(2, 2, [](int, int) { return Color32{255, 255, 255, 255}; });
    Handle<Sprite> sa = Sprite::CreateFull(a), sb = Sprite::CreateFull(b);
    Handle<Material> lift = Material::Create("Velmora/UI-Lift");
    struct Case {
        const char* name;
        // Per image: a / b texture, l = texture a with the lift material, m = under a mask. Each
        // image is 3 wide; a digit before one moves it that many units back over the previous.
        const char* pattern;
        int drawCalls;
    };
    const Case cases[] = {
        {"one texture", "aaaaaaaaaa", 1},
        {"two runs", "aaaaabbbbb", 2},
        {"alternating side by side", "ababab", 2},
        {"alternating stacked", "a3b3a3b3a", 5},
        {"stacked runs", "a3a3b3b3a3a", 3},
        {"overlap then apart", "a1ba", 2},
        {"material", "aaalllaaa", 2},
        {"material stacked", "a3l3a", 3},
        {"clip", "aaammmaaa", 2},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScene s(64, 64);
        Object* masked = s.Add("Masked", {0, 0, 32, 32});
        masked->AddComponent<RectMask>();
        float x = 0;
        int n = 0;
        for (const char* p = c.pattern; *p; ++p) {
            if (*p >= '0' && *p <= '9') {
                x -= float(*p - '0');
                continue;
            }
            Object* parent = *p == 'm' ? masked : nullptr;
            auto* image = s.Add("I", {x, 0, 3, 3}, parent)->AddComponent<Image>();
            image->sprite = *p == 'b' ? sb : sa;
            // Each image a colour of its own, so a draw out of order shows.
            image->color = {float(n % 2), float(n / 2 % 2), float(n / 4 % 2), 1};
            if (*p == 'l') image->material = lift;
            x += 3;
            ++n;
        }
        // Keep tree order: the masked images sit between the others.
        if (std::string_view(c.pattern).find('m') != std::string_view::npos) masked->SetSiblingIndex(3);
        Handle<Texture> out = s.Render();
        ASSERT_TRUE(out);
        EXPECT_EQ(RenderDevice::LastStats().drawCalls, c.drawCalls);
        // Where images overlap, the last in tree order is on top.
        if (n > 0) {
            int last = n - 1;
            Color32 want{std::uint8_t(last % 2 * 255), std::uint8_t(last / 2 % 2 * 255),
                         std::uint8_t(last / 4 % 2 * 255), 255};
            if (c.pattern[std::string_view(c.pattern).size() - 1] != 'l') {
                EXPECT_EQ(out->GetPixel(int(x) - 1, 1), want);
            }
        }
        Texture::Destroy(out);
    }
    Material::Destroy(lift);
    Sprite::Destroy(sa);
    Sprite::Destroy(sb);
    Texture::Destroy(a);
    Texture::Destroy(b);
}

TEST(SceneRenderer, CameraCanvasDrawsIntoItsTargetWithTransparentClear) {
    VELMORA_REQUIRE_GPU();
    Scene scene;
    Object* camObject = scene.CreateObject("VelmoraExportCamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 50; // 100 units high
    cam->clearColor = Color::Clear();
    cam->targetTexture = RenderTexture::Create(40, 20);
    Object* canvasObject = scene.CreateObject("VelmoraExportCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::Camera;
    canvas->worldCamera = cam;
    Object* clone = scene.CreateObject("Avatar_ExportClone", canvasObject);
    clone->Rect().sizeDelta = {100, 50}; // centred; fills the left-right middle of the view
    clone->AddComponent<Image>()->color = {0, 1, 0, 1};
    ASSERT_TRUE(cam->Render());
    EXPECT_EQ(canvasObject->Rect().Size(), (Vector2{200, 100}));
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.2f);

    Handle<Texture> read = Texture::Create(1, 1);
    ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture, read));
    ASSERT_EQ(read->Width(), 40);
    EXPECT_EQ(read->GetPixel(20, 10), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(read->GetPixel(20, 2), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(read->GetPixel(5, 10), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(read->GetPixel(10, 14), (Color32{0, 255, 0, 255}));
    // The render phase redraws it every frame too.
    clone->GetComponent<Image>()->color = {1, 0, 0, 1};
    scene.Step(1 / 60.0f);
    ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture, read));
    EXPECT_EQ(read->GetPixel(20, 10), (Color32{255, 0, 0, 255}));
    Texture::Destroy(read);
    RenderTexture::Destroy(cam->targetTexture);
    scene.Shutdown();
}

TEST(SceneRenderer, RowOrderFromRenderToPng) {
    VELMORA_REQUIRE_GPU();
    CanvasScene s(8, 4);
    AddPanel(s, {0, 2, 8, 2}, {1, 0, 0, 1}); // top half red
    AddPanel(s, {0, 0, 8, 2}, {0, 0, 1, 1}); // bottom half blue
    Handle<Texture> out = s.Render(Color::Black());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixel(0, 3), (Color32{255, 0, 0, 255})); // rows count from the bottom
    EXPECT_EQ(out->GetPixel(0, 0), (Color32{0, 0, 255, 255}));
    auto png = Png::Encode(*out);
    ASSERT_TRUE(png);
    // In the file the first row is the top one.
    auto decoded = Png::Decode(png.Value());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.Value().pixels[3 * 8], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(decoded.Value().pixels[0], (Color32{0, 0, 255, 255}));
    Texture::Destroy(out);
}

TEST(SceneRenderer, BrokenShaderIsLoggedAndSkippedOthersStillDraw) {
    VELMORA_REQUIRE_GPU();
    LogCapture log;
    Handle<Shader> bad =
        Shader::FromText("@name Test/Broken\n@vertex\nvoid main() {}\n@fragment\nnot glsl\n", "test");
    ASSERT_TRUE(bad);
    Handle<Material> m = Material::Create(bad);
    CanvasScene s(10, 10);
    AddPanel(s, {0, 0, 5, 10}, {1, 1, 1, 1})->material = m;
    AddPanel(s, {5, 0, 5, 10}, {1, 1, 1, 1});
    for (int i = 0; i < 2; ++i) {
        Handle<Texture> out = s.Render();
        ASSERT_TRUE(out);
        EXPECT_EQ(out->GetPixel(2, 5).a, 0);
        EXPECT_EQ(out->GetPixel(7, 5).a, 255);
        Texture::Destroy(out);
    }
    std::size_t errors = 0;
    for (auto& e : log.Entries())
        if (e.text.find("Test/Broken") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
    EXPECT_TRUE(RenderDevice::Available());
    Material::Destroy(m);
}

TEST(SceneRenderer, WithoutCanvasOrDeviceNothingBreaks) {
    // Logic scenes: graphics outside any canvas, frames stepped; no GL needed.
    Scene scene;
    Object* o = scene.CreateObject("Loose");
    o->AddComponent<Image>();
    for (int i = 0; i < 3; ++i)
        scene.Step(1 / 60.0f);
    EXPECT_EQ(o->GetComponent<Image>()->GetCanvas(), nullptr);
    scene.Shutdown();
}

namespace {
class AlongX : public MeshEffect {
  public:
    void ModifyMesh(UIMesh& mesh) override {
        for (auto& v : mesh.vertices)
            v.uv1 = {v.position.x > 0 ? 1.0f : 0.0f, 0};
    }
};
} // namespace

TEST(SceneRenderer, Uv1ReachesShadersOnlyWhenTheRootCanvasCarriesIt) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> strip = MakeTexture(4, 128, [](int, int y) {
        return Color32{static_cast<std::uint8_t>(y * 2), 0, 0, 255};
    });
    strip->SetWrap(WrapMode::Clamp);
    Handle<Material> m = Material::Create("Velmora/UI-HsvBar");
    m->SetTexture("_GradTex", strip);
    CanvasScene s(64, 4);
    auto* image = AddPanel(s, {0, 0, 64, 4}, Color::White());
    image->material = m;
    image->GetObject().Rect().pivot = {0.5f, 0.5f};
    image->GetObject().Rect().anchoredPosition = {32, 2};
    image->GetObject().AddComponent<AlongX>();
    Handle<Texture> off = s.Render();
    s.canvas->GetComponent<Canvas>()->additionalShaderChannels = CanvasChannelTexCoord1;
    Handle<Texture> on = s.Render();
    ASSERT_TRUE(off && on);
    EXPECT_EQ(off->GetPixel(63, 2).r, 0); // uv1 is zero: row 0 everywhere
    EXPECT_NEAR(on->GetPixel(63, 2).r, 254, 4);
    EXPECT_NEAR(on->GetPixel(32, 2).r, 127, 4);
    Texture::Destroy(off);
    Texture::Destroy(on);
    Material::Destroy(m);
    Texture::Destroy(strip);
}

TEST(SceneRenderer, SkippingTransparentMarginsChangesNoPixel) {
    VELMORA_REQUIRE_GPU();
    // The same ink twice: once with empty margins (drawn cut down to the ink), once with a faint
    // texel in each corner (drawn whole). Scaled and bilinear, so edge filtering is exercised.
    auto ink = [](int x, int y) {
        bool in = x >= 11 && x < 21 && y >= 13 && y < 19;
        return in ? Color32{static_cast<std::uint8_t>(x * 12), 200, static_cast<std::uint8_t>(y * 10), 255}
                  : Color32{0, 0, 0, 0};
    };
    Handle<Texture> tight = MakeTexture(32, 32, ink);
    Handle<Texture> whole = MakeTexture(32, 32, [&](int x, int y) {
        bool corner = (x == 0 || x == 31) && (y == 0 || y == 31);
        return corner ? Color32{0, 0, 0, 1} : ink(x, y);
    });
    Handle<Sprite> a = Sprite::CreateFull(tight), b = Sprite::CreateFull(whole);
    CanvasScene s(100, 100);
    auto* image = s.Add("Layer", {3, 5, 91, 87})->AddComponent<Image>();
    image->sprite = a;
    image->color = {0.9f, 0.8f, 1, 0.9f};
    Handle<Texture> cut = s.Render();
    image->sprite = b;
    Handle<Texture> full = s.Render();
    ASSERT_TRUE(cut && full);
    // Away from the faint corners, which filtering spreads a few pixels.
    for (int y = 12; y < 86; ++y)
        for (int x = 10; x < 88; ++x)
            ASSERT_EQ(cut->GetPixel(x, y), full->GetPixel(x, y)) << x << "," << y;
    image->sprite = {};
    Texture::Destroy(cut);
    Texture::Destroy(full);
    Sprite::Destroy(a);
    Sprite::Destroy(b);
    Texture::Destroy(tight);
    Texture::Destroy(whole);
}

TEST(SceneRenderer, GlFailureIsLoggedOnceAndTheGameGoesOn) {
    VELMORA_REQUIRE_GPU();
    Handle<Texture> survivor = MakeTexture(2, 2, [](int, int) { return Color32{10, 20, 30, 255}; });
    Handle<Sprite> sprite = Sprite::CreateFull(survivor);
    {
        LogCapture log;
        CanvasScene s(8, 8);
        s.Add("I", {0, 0, 8, 8})->AddComponent<Image>()->sprite = sprite;
        ASSERT_TRUE(s.Render()); // uploads the texture
        glEnable(0x7FFF);        // a GL error the next draw finds
        EXPECT_FALSE(SceneRenderer::RenderScreen(s.scene, 8, 8));
        EXPECT_FALSE(RenderDevice::Available());
        EXPECT_FALSE(SceneRenderer::RenderScreen(s.scene, 8, 8));
        for (int i = 0; i < 3; ++i)
            s.scene.Step(1 / 60.0f);
        std::size_t errors = 0;
        for (auto& e : log.Entries())
            if (e.level == LogLevel::Error && e.text.starts_with("[Render]")) ++errors;
        EXPECT_EQ(errors, 1u);
        EXPECT_TRUE(log.Contains("0x0500")) << "the cause is named";
    }
    // A fresh device picks up where the old one stopped; textures upload again.
    ASSERT_TRUE(RenderDevice::InitHeadless());
    CanvasScene s(8, 8);
    s.Add("I", {0, 0, 8, 8})->AddComponent<Image>()->sprite = sprite;
    Handle<Texture> out = s.Render();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetPixel(4, 4), (Color32{10, 20, 30, 255}));
    Texture::Destroy(out);
    Sprite::Destroy(sprite);
    Texture::Destroy(survivor);
}

namespace {

// The screen picture kept between frames, against a full redraw of the same frame.
struct PictureRun {
    CanvasScene& s;
    explicit PictureRun(CanvasScene& scene) : s(scene) {
        SceneRenderer::SetScreenOutput(s.scene, s.width, s.height,
                                       Rect{0, 0, float(s.width), float(s.height)}, Color::Black(), false);
    }
    const SceneRenderer::ScreenFrames& Frames() { return SceneRenderer::ScreenFrameCounts(s.scene); }
    std::uint64_t Drawn() { return Frames().full + Frames().partial; }
    // One frame; then the kept picture must be, byte for byte, what a whole new drawing gives.
    void StepAndCompare(const std::string& what) {
        s.scene.Step(1 / 60.0f);
        Handle<Texture> kept = SceneRenderer::ScreenPicture(s.scene);
        ASSERT_TRUE(kept) << what;
        auto keptPixels = kept->ReadPixels();
        Handle<Texture> whole = s.Render(Color::Black());
        ASSERT_TRUE(keptPixels && whole) << what;
        auto wholePixels = whole->Pixels();
        ASSERT_EQ(keptPixels->size(), wholePixels.size()) << what;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < wholePixels.size(); ++i)
            differ += (*keptPixels)[i] == wholePixels[i] ? 0 : 1;
        EXPECT_EQ(differ, 0u) << what << ": pixels that differ from a full redraw";
        Texture::Destroy(whole);
    }
};

} // namespace

TEST(SceneRenderer, AFrameWhereNothingChangedDrawsNothingAndAChangeRedrawsOnlyItsArea) {
    VELMORA_REQUIRE_GPU();
    CanvasScene s(160, 120);
    AddPanel(s, {0, 0, 160, 120}, {0.9f, 0.8f, 0.7f, 1});
    Handle<Texture> checker = MakeTexture(8, 8, [](int x, int y) {
        return (x + y) % 2 ? Color32{20, 40, 200, 255} : Color32{250, 250, 250, 128};
    });
    auto* picture = s.Add("Picture", {20, 20, 50, 40})->AddComponent<Image>();
    picture->sprite = Sprite::CreateFull(checker, "checker");
    Image* star = AddPanel(s, {100, 70, 12, 12}, {1, 1, 0, 0.5f});
    Object* masked = s.Add("Masked", {80, 10, 60, 30});
    masked->AddComponent<RectMask>();
    Image* inside = AddPanel(s, {-20, 5, 40, 20}, {0, 0.6f, 0, 1}, masked);
    PictureRun run(s);

    run.StepAndCompare("first frame");
    EXPECT_EQ(run.Frames().full, 1u);
    for (int i = 0; i < 3; ++i)
        run.StepAndCompare("still");
    EXPECT_EQ(run.Frames().unchanged, 3u) << "a frame where nothing changed was drawn";
    EXPECT_EQ(run.Drawn(), 1u);

    // Every kind of change is drawn, small ones in their own area only.
    struct Change {
        const char* what;
        std::function<void()> make;
        bool small;
    };
    const Change changes[] = {
        {"a move",
         [&] {
             star->GetObject().Rect().anchoredPosition = {104, 66};
         },
         true},
        {"a tint",
         [&] {
             star->color = {0, 1, 1, 0.75f};
         },
         true},
        {"a graphic switched off", [&] { star->GetObject().SetActive(false); }, true},
        {"a graphic switched on", [&] { star->GetObject().SetActive(true); }, true},
        {"new texture pixels",
         [&] {
             checker->SetPixel(3, 3, {255, 0, 0, 255});
             checker->Apply();
         },
         true},
        {"a scroll under a mask",
         [&] {
             inside->GetObject().Rect().anchoredPosition = {10, 5};
         },
         true},
        {"a mask switched off", [&] { masked->GetComponent<RectMask>()->SetEnabled(false); }, true},
        {"a filter", [&] { checker->SetFilter(FilterMode::Point); }, true},
        {"everything",
         [&] {
             s.canvas->Child(0)->GetComponent<Image>()->color = {0.1f, 0.1f, 0.2f, 1};
         },
         false},
    };
    for (const Change& c : changes) {
        const auto before = run.Frames();
        c.make();
        run.StepAndCompare(c.what);
        const auto after = run.Frames();
        EXPECT_EQ(run.Drawn(), before.full + before.partial + 1) << c.what << " was not drawn";
        EXPECT_EQ(after.partial - before.partial, c.small ? 1u : 0u) << c.what;
        if (c.small) {
            for (const PixelRect& a : after.lastAreas)
                EXPECT_LT(a.Area(), 160 * 120 / 4) << c.what;
        }
        run.StepAndCompare(std::string(c.what) + ", then still");
        EXPECT_EQ(run.Frames().unchanged, after.unchanged + 1) << c.what;
    }

    // A new size draws the whole picture anew.
    SceneRenderer::SetScreenOutput(s.scene, 80, 60, Rect{0, 0, 80, 60}, Color::Black(), false);
    s.scene.Step(1 / 60.0f);
    EXPECT_EQ(run.Frames().full, 1u);
    EXPECT_EQ(SceneRenderer::ScreenPicture(s.scene)->Width(), 80);
    Texture::Destroy(checker);
}

// A picture cut out of its canvas (a worn item kept without the empty canvas around it) draws the
// same pixels as the whole canvas did, to the bit: placed and scaled anywhere, cropped to a part
// of it as a wardrobe thumbnail is, and through the tint shader, whose vertical gradient runs over
// the canvas, not over the cut.
TEST(SceneRenderer, ACutPictureDrawsTheSamePixelsAsItsWholeCanvas) {
    VELMORA_REQUIRE_GPU();
    // A layer-sized canvas with a small piece far from its origin, where a sampling position
    // worked out in another way is most likely to land a fraction of a step off.
    const int side = 640;
    const float cx = 431.3f, cy = 352.6f;
    auto piece = [&](int x, int y) {
        float dx = (x - cx) / 37, dy = (y - cy) / 51, d = dx * dx + dy * dy;
        if (d >= 1) return Color32{0, 0, 0, 0};
        auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
        // Neighbours far apart, so a sample a fraction of a step off shows in the bytes.
        int h = (x * 73 + y * 151) % 256;
        return Color32{b(float(h)), b(float(255 - h)), b(3.7f * (x % 64)),
                       b(255 * (1 - d) * (0.5f + h / 512.0f) + 30)};
    };
    Handle<Texture> whole = MakeTexture(side, side, piece);
    // The ink with two clear texels around it, as the art tools cut it.
    int x0 = side, y0 = side, x1 = 0, y1 = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (piece(x, y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y),
                y1 = std::max(y1, y + 1);
            }
    x0 -= 2, y0 -= 2, x1 += 2, y1 += 2;
    Handle<Texture> held = MakeTexture(x1 - x0, y1 - y0, [&](int x, int y) { return piece(x + x0, y + y0); });
    ASSERT_TRUE(held->SetCanvas({side, side, x0, y0}));

    Handle<Material> gradient = Material::Create("Velmora/UI-Lift");
    ASSERT_TRUE(gradient);
    gradient->SetFloat("_Grad", 2);
    gradient->SetFloat("_TintMode", 1);
    gradient->SetFloat("_Curve", 1);
    gradient->SetFloat("_Lift", 0.125f);
    gradient->SetColor("_GradEnd", {0.1f, 0.3f, 0.9f, 1});
    const int view = 160;
    struct Case {
        float scale; // screen pixels per canvas pixel
        Rect part;   // of the canvas, in canvas pixels: the whole of it, or a thumbnail's box
        bool tinted;
    };
    const Rect all{0, 0, float(side), float(side)}, thumb{float(x0 + 1), float(y0 + 1), 75, 103};
    const Case cases[] = {
        {1, all, false},       {0.4873f, all, false},  {0.97f * 0.5f, all, false},
        {0.7311f, all, false}, {1.9137f, all, false},  {0.4873f, all, true},
        {1.3317f, all, true},  {1.137f, thumb, false}, {0.861f, thumb, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.part == all ? "" : ", thumbnail")
                                        << (c.tinted ? ", tinted" : ""));
        Handle<Sprite> a = Sprite::Create(whole, c.part), b = Sprite::Create(held, c.part);
        CanvasScene s(view, view);
        // The piece near the middle of the view, off the pixel grid.
        float w = c.part.width * c.scale, h = c.part.height * c.scale;
        Rect r{view / 2.0f - (cx - c.part.x) * c.scale + 0.37f,
               view / 2.0f - (cy - c.part.y) * c.scale - 0.21f, w, h};
        auto* image = s.Add("Layer", r)->AddComponent<Image>();
        image->preserveAspect = true;
        image->color = {0.95f, 0.7f, 0.8f, 0.9f};
        if (c.tinted) image->material = gradient;
        image->sprite = a;
        Handle<Texture> want = s.Render();
        image->sprite = b;
        Handle<Texture> got = s.Render();
        ASSERT_TRUE(want && got);
        int differ = 0, drawn = 0;
        for (int y = 0; y < view; ++y)
            for (int x = 0; x < view; ++x) {
                differ += got->GetPixel(x, y) == want->GetPixel(x, y) ? 0 : 1;
                drawn += want->GetPixel(x, y).a > 0 ? 1 : 0;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 300);
        image->sprite = {};
        Texture::Destroy(want);
        Texture::Destroy(got);
        Sprite::Destroy(a);
        Sprite::Destroy(b);
    }
    Material::Destroy(gradient);
    Texture::Destroy(whole);
    Texture::Destroy(held);
}

namespace {

// Soft-edged pictures with a transparent margin, each of its own colours.
Handle<Texture> SoftPicture(int w, int h, int seed) {
    return MakeTexture(w, h, [=](int x, int y) {
        float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
        float a = std::clamp(1.6f - 4.4f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        return Color32{std::uint8_t(40 + 37 * seed + 5 * x), std::uint8_t(250 - 9 * y),
                       std::uint8_t(90 + 23 * seed), std::uint8_t(a * 255)};
    });
}

std::vector<Color32> RenderedPixels(CanvasScene& s) {
    Handle<Texture> out = s.Render(Color::Black());
    std::vector<Color32> px;
    if (out) px.assign(out->Pixels().begin(), out->Pixels().end());
    Texture::Destroy(out);
    return px;
}

std::size_t Differ(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] == b[i] ? 0 : 1;
    return n;
}

} // namespace

TEST(SceneRenderer, PicturesOnThePageCostOneDrawAndDrawTheSamePixels) {
    VELMORA_REQUIRE_GPU();
    struct Case {
        const char* name;
        int textureWidth, textureHeight; // minified or magnified into 17.3 x 13.9
        float alpha;                     // of the tints
        float overlap;                   // how far each picture moves back over the one before
        bool masked;                     // a mask cuts through the row (two are outside it)
        int plainCalls, drawCalls;       // without, and a steady frame with the page
    };
    const Case cases[] = {
        {"a row, each its own texture", 40, 32, 1, 0, false, 7, 2},
        {"magnified", 7, 5, 1, 0, false, 7, 2},
        {"faded tints", 40, 32, 0.55f, 0, false, 7, 2},
        {"a mask cuts the row", 40, 32, 1, 0, true, 5, 2},
        {"overlapping ones stay apart", 40, 32, 0.8f, 12, false, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScene s(160, 48);
        AddPanel(s, {0, 0, 160, 48}, {0.93f, 0.9f, 0.84f, 1});
        Object* parent = nullptr;
        if (c.masked) {
            parent = s.Add("Masked", {30.5f, 4, 90, 40});
            parent->AddComponent<RectMask>();
        }
        std::vector<Handle<Texture>> textures;
        std::vector<Image*> pictures;
        float x = 3.3f - (c.masked ? 30.5f : 0);
        for (int i = 0; i < 6; ++i) {
            textures.push_back(SoftPicture(c.textureWidth, c.textureHeight, i));
            auto* image = s.Add("Picture", {x, 5.6f + 0.7f * i, 17.3f, 13.9f}, parent)->AddComponent<Image>();
            image->sprite = Sprite::CreateFull(textures.back());
            image->color = {1, 0.8f + 0.03f * i, 0.9f, c.alpha};
            pictures.push_back(image);
            x += 25.7f - (i % 2 ? c.overlap : 0);
        }
        auto page = [&](bool on) {
            for (Image* p : pictures)
                p->onPage = on;
        };
        const std::vector<Color32> plain = RenderedPixels(s);
        EXPECT_EQ(RenderDevice::LastStats().drawCalls, c.plainCalls);
        // Pictures go on the page once they were the same in the two frames before.
        page(true);
        const char* frames[] = {"the first frame they are marked", "the second",
                                "the frame that fills the page", "a frame from the page as it is"};
        for (const char* f : frames)
            EXPECT_EQ(Differ(RenderedPixels(s), plain), 0u) << f;
        EXPECT_EQ(RenderDevice::LastStats().drawCalls, c.drawCalls);

        // New pixels in one picture: drawn on their own, then filled into the page again.
        textures[2]->SetPixel(c.textureWidth / 2, c.textureHeight / 2, {255, 0, 0, 255});
        textures[2]->Apply();
        std::vector<Color32> after[4];
        for (auto& a : after)
            a = RenderedPixels(s);
        EXPECT_EQ(RenderDevice::LastStats().drawCalls, c.drawCalls);
        page(false);
        const std::vector<Color32> want = RenderedPixels(s);
        for (const auto& a : after)
            EXPECT_EQ(Differ(a, want), 0u) << "frame " << &a - after << " after new texture pixels";
        for (Handle<Texture>& t : textures)
            Texture::Destroy(t);
    }
}

TEST(SceneRenderer, AKeptPictureDrawsPagePicturesAsAFullRedrawWithoutThePage) {
    VELMORA_REQUIRE_GPU();
    // Twin scenes, pictures through the page in one and on their own in the other; every change
    // is made to both.
    struct Twin {
        CanvasScene s{120, 60};
        std::vector<Handle<Texture>> textures;
        std::vector<Image*> pictures;
        explicit Twin(bool onPage) {
            AddPanel(s, {0, 0, 120, 60}, {0.2f, 0.3f, 0.4f, 1});
            Object* grid = s.Add("Grid", {6, 6, 100, 48});
            grid->AddComponent<RectMask>();
            for (int i = 0; i < 4; ++i) {
                textures.push_back(SoftPicture(30, 30, i));
                auto* image =
                    s.Add("Picture", {2.25f + 26 * i, 9.5f, 21.5f, 21.5f}, grid)->AddComponent<Image>();
                image->sprite = Sprite::CreateFull(textures.back());
                image->onPage = onPage;
                pictures.push_back(image);
            }
        }
        ~Twin() {
            for (Handle<Texture>& t : textures)
                Texture::Destroy(t);
        }
    };
    Twin paged(true), plain(false);
    PictureRun run(paged.s);
    auto matchesPlain = [&](const std::string& what) {
        run.StepAndCompare(what);
        auto kept = SceneRenderer::ScreenPicture(paged.s.scene)->ReadPixels();
        ASSERT_TRUE(kept);
        EXPECT_EQ(Differ(*kept, RenderedPixels(plain.s)), 0u)
            << what << ": against pictures drawn on their own";
    };
    matchesPlain("first frame");
    const std::function<void(Twin&)> changes[] = {
        [](Twin& t) {
            for (Image* p : t.pictures)
                p->GetObject().Rect().anchoredPosition.x -= 3.4f; // a scroll
        },
        [](Twin& t) {
            for (Image* p : t.pictures)
                p->GetObject().Rect().anchoredPosition.x += 7.3f; // and back past where it was
        },
        [](Twin& t) {
            t.pictures[1]->color = {0.5f, 1, 1, 0.7f};
        },
        [](Twin& t) { t.pictures[3]->GetObject().SetActive(false); },
        [](Twin& t) {
            t.textures[0]->SetPixel(15, 15, {0, 0, 255, 255});
            t.textures[0]->Apply();
        },
    };
    int n = 0;
    for (const auto& change : changes) {
        change(paged);
        change(plain);
        matchesPlain("change " + std::to_string(++n));
    }
    EXPECT_GE(run.Frames().partial, 2u);
}
