#include "platform/core/Engine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Handle.h"

namespace Velmora::Platform {

Engine::Engine() : previous_(current_) {
    Tracked::Resolve(1); // the handle table, made before (and so destroyed after) any engine
    current_ = this;
}

Engine::~Engine() {
    // Module states go last made first: a state made while making another is used by it.
    // Each is taken out before it goes, so its destructor may still look up (or even make) others.
    while (!made_.empty()) {
        auto [type, slot] = std::move(made_.back());
        made_.pop_back();
        byType_[type] = nullptr;
        slot.reset();
    }
    current_ = previous_;
}

std::size_t Engine::NextTypeNumber() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::NoEngine() {
    std::fputs("velmora: the engine was used before a Platform::Engine was made\n", stderr);
    std::abort();
}

void Engine::AddAfterLoadHook(std::string name, std::function<void(Scene&)> hook) {
    afterLoad_.emplace_back(std::move(name), std::move(hook));
}

void Engine::AddPhaseHook(FramePhase phase, std::function<void(Scene&)> hook) {
    phases_.emplace_back(phase, std::move(hook));
}

} // namespace Velmora::Platform
