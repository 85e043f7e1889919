#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Velmora::Platform {

class Camera;
class Scene;

enum class CanvasRenderMode {
    Screen = 0, // drawn over the screen, scaled from the reference size
    Camera = 1, // drawn by worldCamera into its target
};

// Extra vertex channels a root canvas hands to its shaders (bit flags).
enum CanvasShaderChannels : int { CanvasChannelNone = 0, CanvasChannelTexCoord1 = 1 };

// A root of drawing. A canvas on a scene root object sizes its own rect at every canvas update: a screen
// canvas is the target's size divided by the scale factor (the reference size matched half by width, half by
// height, in log space); a camera canvas covers its camera's view (2 x orthographicSize high, the target's
// aspect). World space is then canvas units with the origin at the canvas's bottom-left corner. A canvas
// below another one draws as part of its root.
class Canvas : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::Screen;
    Handle<Camera> worldCamera;
    Vector2 referenceSize{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int additionalShaderChannels = CanvasChannelNone;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Target pixels per canvas unit, as of the last canvas update.
    float ScaleFactor() const { return scaleFactor_; }

    // Lays out every root canvas of the scene now: sizes the canvases, runs the layout passes and
    // lays out every active label. Runs by itself in each frame's layout phase.
    static void ForceUpdateCanvases(Scene& scene);
    static void ForceUpdateCanvases();
    // Passes that lay out rects (layout groups, fitters...), run by every canvas update after
    // the root canvases are sized and before meshes are rebuilt; in registration order.
    static void AddLayoutPass(std::function<void(Scene&)> pass);
    // The screen's size in pixels for screen canvases (default 1080 x 1920).
    static void SetScreenSize(Scene& scene, int width, int height);
    static Vector2 ScreenSize(Scene& scene);

    template <class V> void VisitFields(V& v) {
        v("renderMode", renderMode);
        v("worldCamera", worldCamera);
        v("referenceSize", referenceSize);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("additionalShaderChannels", additionalShaderChannels);
    }

  private:
    friend class CanvasUpdater;
    float scaleFactor_ = 1;
};

} // namespace Velmora::Platform
