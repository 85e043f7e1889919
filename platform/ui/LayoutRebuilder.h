#pragma once

namespace Velmora::Platform {

class Component;
class Object;
class Scene;

// Runs layout groups and content size fitters. A layout root is a controlled object whose parent
// has no layout group; everything below it that layout reaches is laid out together: sizes
// children first, then placement parents first, the horizontal axis before the vertical one.
class LayoutRebuilder {
  public:
    // Lays out this object's subtree now, whether or not anything changed.
    static void ForceRebuild(Object& rect);
    // Lays out every layout root whose inputs changed since its last layout (settings, rect
    // sizes, children, active flags, content sizes). The layout phase runs this each frame.
    static void UpdateAll(Scene& scene);

    // Layout groups and size fitters sign in while active and enabled, so the per-frame check
    // visits them and not the whole scene.
    static void Register(Component& controller);
    static void Unregister(Component& controller);
};

} // namespace Velmora::Platform
