// Costs of the UI kit in a wardrobe-sized scene: a scrolling grid of 200 plots (image, button,
// picture, worn mark) and three tag columns of 30 buttons each.
#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace Velmora::Platform;

namespace {

struct Wardrobe {
    Scene scene;
    Object* content = nullptr;

    Wardrobe() {
        Log::SetQuiet(true);
        Object* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Object* scroll = scene.CreateObject("Scroll", canvas);
        scroll->Rect().anchorMin = scroll->Rect().anchorMax = {0, 0};
        scroll->Rect().pivot = {0, 0};
        scroll->Rect().anchoredPosition = {300, 200};
        scroll->Rect().sizeDelta = {700, 1400};
        scroll->AddComponent<Image>();
        content = scene.CreateObject("Content", scroll);
        content->Rect().anchorMin = {0, 1};
        content->Rect().anchorMax = {1, 1};
        content->Rect().pivot = {0, 1};
        content->Rect().sizeDelta = {0, 0};
        auto* grid = content->AddComponent<GridLayoutGroup>();
        grid->cellSize = {160, 160};
        grid->spacing = {12, 12};
        content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        scroll->AddComponent<ScrollView>()->content = content->GetHandle();
        for (int i = 0; i < 200; ++i) {
            Object* plot = scene.CreateObject("Plot_" + std::to_string(i), content);
            plot->AddComponent<Image>();
            plot->AddComponent<Button>();
            Object* pic = scene.CreateObject("Pic", plot);
            pic->AddComponent<Image>()->raycastTarget = false;
            Object* mark = scene.CreateObject("Select", plot);
            mark->AddComponent<Image>();
            mark->SetActive(false);
        }
        for (int c = 0; c < 3; ++c) {
            Object* column = scene.CreateObject("Tag" + std::to_string(c), canvas);
            column->Rect().anchorMin = column->Rect().anchorMax = {0, 0};
            column->Rect().pivot = {0, 0};
            column->Rect().anchoredPosition = {20.f + c * 90, 200};
            column->Rect().sizeDelta = {80, 1400};
            column->AddComponent<VerticalLayoutGroup>()->spacing = 4;
            for (int i = 0; i < 30; ++i) {
                Object* tag = scene.CreateObject("Tag", column);
                tag->Rect().sizeDelta = {80, 40};
                tag->AddComponent<Image>();
                tag->AddComponent<Button>();
            }
        }
        scene.Step(1 / 60.f);
    }
};

// The per-frame check when nothing changed (every frame of a still menu).
void BM_LayoutUnchanged(benchmark::State& state) {
    Wardrobe w;
    for (auto _ : state)
        LayoutRebuilder::UpdateAll(w.scene);
}
BENCHMARK(BM_LayoutUnchanged);

// Laying out the 200-plot grid again (after a rebuild of the wardrobe page).
void BM_GridRebuild(benchmark::State& state) {
    Wardrobe w;
    for (auto _ : state)
        LayoutRebuilder::ForceRebuild(*w.content);
}
BENCHMARK(BM_GridRebuild);

void BM_HitTest(benchmark::State& state) {
    Wardrobe w;
    for (auto _ : state)
        benchmark::DoNotOptimize(PointerInput::HitTest(w.scene, {500, 1000}));
}
BENCHMARK(BM_HitTest);

// A whole headless frame with a tap on a plot (input, steps, layout; nothing drawn).
void BM_FrameWithTap(benchmark::State& state) {
    Wardrobe w;
    for (auto _ : state) {
        PointerInput::Down(w.scene, 0, {500, 1000});
        PointerInput::Up(w.scene, 0, {500, 1000});
        w.scene.Step(1 / 60.f);
    }
}
BENCHMARK(BM_FrameWithTap);

} // namespace

VELMORA_BENCHMARK_MAIN()
