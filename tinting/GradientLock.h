#pragma once
#include <functional>

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Tinting {

// Whether the random settings lock the gradient while two-colour tinting is on. The settings
// panel lives above the tints (in actions/), so it answers through here.
class GradientLock {
  public:
    static bool Active();
    static void SetSource(Platform::Engine& engine, std::function<bool()> source);
};

} // namespace Velmora::Tinting
