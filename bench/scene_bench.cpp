// One frame of a scene the size of the game's: 2000 objects (20 panels of 9 rows of 10 cells),
// 3000 components with per-frame and late per-frame steps. "Still" changes nothing between
// frames; "Toggling" switches one object off and on each frame, so the engine's list of
// components to step has to be redone every frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace Velmora::Platform;

namespace {

struct Ticker : Component {
    std::uint64_t ticks = 0;
    void OnUpdate() override { ++ticks; }
    void OnLateUpdate() override { ++ticks; }
};

struct Built {
    std::vector<Object*> objects;
    std::size_t components = 0;
};

Built Build(Scene& scene) {
    Built b;
    auto add = [&](Object* o) {
        b.objects.push_back(o);
        o->AddComponent<Ticker>();
        ++b.components;
        if (b.objects.size() % 2 == 0) {
            o->AddComponent<Ticker>();
            ++b.components;
        }
    };
    for (int p = 0; p < 20; ++p) {
        Object* panel = scene.CreateObject("Panel");
        add(panel);
        for (int r = 0; r < 9; ++r) {
            Object* row = scene.CreateObject("Row", panel);
            add(row);
            for (int c = 0; c < 10; ++c)
                add(scene.CreateObject("Cell", row));
        }
    }
    return b;
}

void Frame(benchmark::State& state, bool toggling) {
    Log::SetQuiet(true);
    Scene scene;
    Built b = Build(scene);
    scene.Step(1 / 60.0f); // start steps
    Object* cell = b.objects.back();
    for (auto _ : state) {
        if (toggling) {
            cell->SetActive(false);
            cell->SetActive(true);
        }
        scene.Step(1 / 60.0f);
    }
    state.counters["objects"] = double(b.objects.size());
    state.counters["components"] = double(b.components);
}

} // namespace

BENCHMARK_CAPTURE(Frame, Still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, Toggling, true)->Unit(benchmark::kMicrosecond);

VELMORA_BENCHMARK_MAIN()
