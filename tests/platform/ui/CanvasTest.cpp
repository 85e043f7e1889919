/*
 * Checks how canvases get their size and scale, when layout passes run, and how mesh effects
 * change a graphic's vertices. An update first sizes the root canvas from the screen or its camera
 * and then runs the registered layout passes, so these can rely on the final size. Scenes are
 * built in code, updated by ForceUpdateCanvases or Step, and shut down at the end.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

using namespace Velmora::Platform;

TEST(Canvas, ScreenCanvasScalesTheReferenceSizeToTheScreen) {
    struct Case {
        int w, h;
        float scale;
        Vector2 size;
    };
    // In the last case the width ratio is 1 and the height ratio 0.5. Averaging their logarithms
    // gives 2^-0.5, about 0.7071, where a plain average would give 0.75. The canvas then measures
    // about 1527 x 1358 units.
    const Case cases[] = {
        {1080, 1920, 1, {1080, 1920}},
        {540, 960, 0.5f, {1080, 1920}},
        {2160, 3840, 2, {2160 / 2.0f, 3840 / 2.0f}},
        // Another aspect: matched half by width and half by height, in log space.
        {1080, 960, 0.70710677f, {1080 / 0.70710677f, 960 / 0.70710677f}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Object* o = scene.CreateObject("Canvas");
        auto* canvas = o->AddComponent<Canvas>();
        Canvas::SetScreenSize(scene, c.w, c.h);
        Canvas::ForceUpdateCanvases(scene);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(o->Rect().Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(o->Rect().Size().y, c.size.y, 0.01f);
        // World space starts at the canvas's bottom-left corner.
        Vector2 corners[4];
        o->Rect().WorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0, 1e-3f);
        EXPECT_NEAR(corners[0].y, 0, 1e-3f);
        scene.Shutdown();
    }
}

TEST(Canvas, CameraCanvasCoversTheCameraView) {
    Scene scene;
    auto* cam = scene.CreateObject("Camera")->AddComponent<Camera>();
    cam->orthographicSize = 600;
    cam->targetTexture = RenderTexture::Create(1024, 512);
    auto* canvas = scene.CreateObject("VelmoraExportCanvas")->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::Camera;
    canvas->worldCamera = cam;
    Canvas::ForceUpdateCanvases(scene);
    // The orthographic size is half the view's height, so the height is 2 x 600 = 1200, and the
    // target's 2:1 aspect makes the width 2400.
    EXPECT_EQ(canvas->GetObject().Rect().Size(), (Vector2{2400, 1200}));
    // The scale is pixels per canvas unit: 512 target pixels show 1200 units.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 512.0f / 1200);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2);
    EXPECT_TRUE(canvas->IsRootCanvas());
    // A canvas inside another one is part of its root.
    auto* inner = scene.CreateObject("Inner", &canvas->GetObject())->AddComponent<Canvas>();
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_EQ(inner->RootCanvas(), canvas);
    RenderTexture::Destroy(cam->targetTexture);
    scene.Shutdown();
}

TEST(Canvas, LayoutPassesRunInEveryUpdateAfterSizing) {
    Scene scene;
    auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
    // Static because the pass below captures nothing and can only reach statics. They are set
    // again below, since statics keep their values if the test is repeated in one process.
    static Canvas* watched = nullptr;
    static int runs = 0;
    static Vector2 seen;
    watched = canvas;
    runs = 0;
    Canvas::AddLayoutPass([](Scene&) {
        // Nothing here unregisters the pass, so it may still be called by later updates. A null
        // pointer turns it into a no-op, which is why the test clears it before shutting the scene
        // down.
        if (!watched) return;
        ++runs;
        seen = watched->GetObject().Rect().Size();
    });
    Canvas::SetScreenSize(scene, 540, 960);
    Canvas::ForceUpdateCanvases(scene);
    EXPECT_EQ(runs, 1);
    // At half the reference size the scale is 0.5, giving 1080 x 1920 units. Any other size here
    // would mean the pass ran before the canvas was sized.
    EXPECT_EQ(seen, (Vector2{1080, 1920}));
    scene.Step(1 / 60.0f); // the layout phase
    EXPECT_EQ(runs, 2);
    watched = nullptr;
    scene.Shutdown();
}

namespace {
// Recolours and moves uv1, as the colour bars' effect does.
class TestEffect : public MeshEffect {
  public:
    void ModifyMesh(UIMesh& mesh) override {
        for (auto& v : mesh.vertices) {
            v.color = {0, 1, 0, 1};
            v.uv1 = {v.position.x, 7};
        }
    }
};
} // namespace

TEST(Canvas, MeshEffectsRewriteTheGraphicsVertices) {
    Scene scene;
    Object* o = scene.CreateObject("Bar");
    o->Rect().sizeDelta = {300, 40};
    auto* image = o->AddComponent<Image>();
    std::uint64_t stamp = image->DirtyStamp();
    auto* effect = o->AddComponent<TestEffect>();
    // The stamp has to grow when the effect is added, or a mesh cached earlier would be kept
    // without the effect.
    EXPECT_GT(image->DirtyStamp(), stamp); // enabling an effect asks for a rebuild
    const UIMesh& mesh = image->Mesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    ASSERT_EQ(mesh.indices.size(), 6u);
    for (auto& v : mesh.vertices) {
        EXPECT_EQ(v.color, (Color{0, 1, 0, 1}));
        EXPECT_EQ(v.uv1.y, 7);
    }
    // The 300 x 40 rect is centred on its pivot, so its first corner is (-150, -20). The effect
    // changed colour and uv1 but left positions alone.
    EXPECT_EQ(mesh.vertices[0].position, (Vector2{-150, -20}));
    effect->SetEnabled(false);
    // Disabling the effect rebuilds the mesh from the image's own white, so the green written
    // earlier does not linger.
    EXPECT_EQ(image->Mesh().vertices[0].color, Color::White());
    scene.Shutdown();
}
