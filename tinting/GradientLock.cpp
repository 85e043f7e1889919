/*
 * Keeps one callable per engine and asks it afresh on every query; until a source is set, the lock
 * reads as off.
 */
#include "tinting/GradientLock.h"

#include "platform/core/Engine.h"

namespace Velmora::Tinting {

namespace {
struct LockSource {
    std::function<bool()> source;
};
} // namespace

bool GradientLock::Active() {
    auto& s = Platform::Engine::Get().State<LockSource>().source;
    return s && s();
}

void GradientLock::SetSource(Platform::Engine& engine, std::function<bool()> source) {
    engine.State<LockSource>().source = std::move(source);
}

} // namespace Velmora::Tinting
