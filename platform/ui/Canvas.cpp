/*
 * Brings a scene's canvases up to date in a fixed order: canvas sizes, then the registered layout
 * passes, then the active labels. The passes work on rects inside canvases that must already have
 * their size, and labels come last, once the passes have set the rects. The screen size is kept
 * per scene, while the list of passes is shared through the engine and runs for whichever scene is
 * updated.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Text.h"

namespace Velmora::Platform {

namespace {

struct CanvasState : SceneExtension {
    Vector2 screen{1080, 1920};
};

struct LayoutPassList {
    std::vector<std::function<void(Scene&)>> passes;
};

std::vector<std::function<void(Scene&)>>& LayoutPasses() {
    return Engine::Get().State<LayoutPassList>().passes;
}

} // namespace

// Sizes root canvases; a friend of Canvas so it can store the scale factor.
class CanvasUpdater {
  public:
    static void Size(Canvas& c, Vector2 screen) {
        Vector2 target = screen;
        Vector2 units;
        if (c.renderMode == CanvasRenderMode::Camera) {
            Camera* cam = c.worldCamera.Get();
            RenderTexture* rt = cam ? cam->targetTexture.Get() : nullptr;
            target = rt ? Vector2{float(rt->Width()), float(rt->Height())} : Vector2{1, 1};
            // The floor keeps the height above zero, since the scale divides by it. With
            // orthographicSize 5 and a 200 x 100 target the canvas is 20 x 10 units at 10 pixels
            // per unit.
            float h = cam ? std::max(2 * cam->orthographicSize, 1e-4f) : target.y;
            units = {h * target.x / target.y, h};
            c.scaleFactor_ = target.y / h;
        } else {
            // Sizes below 1 are raised to 1 here and in the logs, which avoids dividing by zero or
            // taking the log of it.
            Vector2 ref{std::max(c.referenceSize.x, 1.0f), std::max(c.referenceSize.y, 1.0f)};
            float m = std::clamp(c.matchWidthOrHeight, 0.0f, 1.0f);
            float logW = std::log2(std::max(target.x, 1.0f) / ref.x);
            float logH = std::log2(std::max(target.y, 1.0f) / ref.y);
            // Blending logs lets opposite ratios cancel out: at a match of 0.5, twice the
            // reference width and half its height give (1 - 1) / 2 = 0, so scale 1, where a plain
            // average would give 1.25.
            c.scaleFactor_ = std::exp2(logW + (logH - logW) * m);
            units = target / c.scaleFactor_;
        }
        auto& rt = c.GetObject().Rect();
        // Rewritten at every update, so values set elsewhere on this rect don't last.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0.5f, 0.5f};
        rt.sizeDelta = units;
        rt.anchoredPosition = units * 0.5f;
        rt.localScale = {1, 1};
        rt.localRotation = 0;
    }
};

bool Canvas::IsRootCanvas() const {
    Object* p = GetObject().Parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Object* o = GetObject().Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    Vector2 screen = scene.Extension<CanvasState>().screen;
    // A root canvas under a plain parent object is not sized here and keeps its own rect and scale
    // factor.
    for (auto* c : scene.FindComponents<Canvas>())
        if (c->Enabled() && c->IsRootCanvas() && !c->GetObject().Parent()) CanvasUpdater::Size(*c, screen);
    for (auto& pass : LayoutPasses())
        Scene::Guard("layout pass", nullptr, nullptr, [&] { pass(scene); });
    for (auto* t : scene.FindComponents<Text>())
        if (t->IsActiveAndEnabled()) t->Layout();
}

void Canvas::ForceUpdateCanvases() {
    if (Scene* s = Scene::Current()) ForceUpdateCanvases(*s);
}

void Canvas::AddLayoutPass(std::function<void(Scene&)> pass) {
    LayoutPasses().push_back(std::move(pass));
}

void Canvas::SetScreenSize(Scene& scene, int width, int height) {
    scene.Extension<CanvasState>().screen = {float(std::max(width, 1)), float(std::max(height, 1))};
}

Vector2 Canvas::ScreenSize(Scene& scene) {
    return scene.Extension<CanvasState>().screen;
}

} // namespace Velmora::Platform
