#pragma once
#include <optional>

#include "platform/core/Math.h"

namespace Velmora::Platform {

class Object;
class Scene;

enum class PointerButton { Primary = 0, Secondary = 1, Middle = 2 };

// The one way pointers reach the UI. The desktop program (mouse) and the script driver feed
// pointer changes here; the scene's next Input phase turns them, in the order fed, into pointer
// events (down, up, click, enter, exit, begin drag, drag, end drag).
//
// Positions are in screen-canvas reference units: the 1080 x 1920 screen, origin at the
// bottom-left corner, y up. The program converts window pixels (after letterboxing) itself.
//
// Pointer ids: PointerInput::MouseId (-1) is the mouse: it hovers (Move without a press sends
// enter and exit) and keeps hovering after Up. Ids 0 and up are touches: a touch exists from Down
// to Up, enters on Down and exits after Up. One press per pointer: a Down on a pointer that is
// already down is ignored, and so is an Up on one that is not.
//
//   static void PointerInput::Down(Scene& scene, int pointerId, Vector2 position,
//                                  PointerButton button = PointerButton::Primary);
//   static void PointerInput::Move(Scene& scene, int pointerId, Vector2 position);
//   static void PointerInput::Up(Scene& scene, int pointerId, Vector2 position);
//   static void PointerInput::Cancel(Scene& scene, int pointerId); // window lost the pointer
//
// All calls are for the main thread, between frames or inside one.
class PointerInput {
  public:
    static constexpr int MouseId = -1;
    static constexpr Vector2 ReferenceSize{1080, 1920};
    // Movement from the press point, in reference units, that turns a press into a drag.
    static constexpr float DragThreshold = 10;
    // Each frame's input phase: delivers the queued pointer events (RegisterUiTypes hooks it).
    static void InputPhase(Scene& scene);

    static void Down(Scene& scene, int pointerId, Vector2 position,
                     PointerButton button = PointerButton::Primary);
    static void Move(Scene& scene, int pointerId, Vector2 position);
    static void Up(Scene& scene, int pointerId, Vector2 position);
    // Ends a press without a click (the pointer left the window while down).
    static void Cancel(Scene& scene, int pointerId);

    // Screen point -> a point in the object's own space (the space of its rect), through the
    // screen canvas the object sits on. Empty when the object is not on a screen canvas.
    static std::optional<Vector2> ScreenToLocal(const Object& object, Vector2 screen);
    // The centre of the object's rect on the screen, in reference units; empty when the object
    // is not on a screen canvas. The script driver taps objects by path through this.
    static std::optional<Vector2> ScreenPosition(const Object& object);
    // The object whose graphic a pointer at this point would hit now (top first), or null.
    static Object* HitTest(Scene& scene, Vector2 screen);
};

} // namespace Velmora::Platform
