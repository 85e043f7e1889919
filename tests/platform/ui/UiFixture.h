#pragma once
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/PointerInput.h"

namespace Velmora::Platform::Testing {

// A scene with one screen canvas the size of the reference screen, so screen points and canvas
// world points are the same numbers.
struct UiScene {
    Scene scene;
    Object* canvas;

    UiScene() {
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Canvas::ForceUpdateCanvases(scene);
    }

    // An object placed by its bottom-left corner inside its parent's rect (default: the canvas),
    // with an image unless told otherwise.
    Object* Box(std::string name, Rect r, Object* parent = nullptr, bool image = true) {
        Object* o = scene.CreateObject(std::move(name), parent ? parent : canvas);
        auto& t = o->Rect();
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0, 0};
        t.anchoredPosition = {r.x, r.y};
        t.sizeDelta = {r.width, r.height};
        if (image) o->AddComponent<Image>();
        return o;
    }

    void Frame() { scene.Step(1 / 60.f); }
    void Tap(Vector2 p, int id = 0) {
        PointerInput::Down(scene, id, p);
        PointerInput::Up(scene, id, p);
        Frame();
    }
    // Press; when going further than the drag threshold, move exactly that far first (where a
    // drag begins); then move in steps to the end point, a frame each; release.
    void Drag(Vector2 from, Vector2 to, int steps = 4, int id = 0) {
        PointerInput::Down(scene, id, from);
        Frame();
        Vector2 start = from;
        float length = (to - from).Length();
        if (length > PointerInput::DragThreshold) {
            start = from + (to - from) * (PointerInput::DragThreshold / length);
            PointerInput::Move(scene, id, start);
            Frame();
        }
        for (int i = 1; i <= steps; ++i) {
            PointerInput::Move(scene, id, Vector2::Lerp(start, to, float(i) / steps));
            Frame();
        }
        PointerInput::Up(scene, id, to);
        Frame();
    }
};

// The rect of an object in its parent's space: {x, y} its bottom-left corner.
inline Rect PlacedRect(const Object& o) {
    Rect r = o.Rect().ComputedRect();
    Vector2 p = o.Rect().LocalPosition();
    return {p.x + r.x, p.y + r.y, r.width, r.height};
}

} // namespace Velmora::Platform::Testing
