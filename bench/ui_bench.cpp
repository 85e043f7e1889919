// Costs of the UI kit in a wardrobe-sized scene: a scrolling grid of 200 plots (image, button,
// picture, worn mark) and three tag columns of 30 buttons each; and frames of the real main scene
// with the colour panel's hue bar dragged, against a steady frame.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "actions/RandomSettingsPanel.h"
#include "avatar/BodyAvatar.h"
#include "bench/BenchEngine.h"
#include "data/ClothingCatalog.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tinting/LayerColorController.h"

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

// The shipped scene with a top worn and the colour panel pointed at it (nothing drawn).
struct MainScene {
    Scene scene;
    Velmora::Tinting::LayerColorController* panel = nullptr;
    ScrollBar* hue = nullptr;
    bool ok = false;

    void Settle() {
        for (int i = 0; i < 30; ++i)
            scene.Step(1 / 60.f);
    }

    MainScene() {
        Log::SetQuiet(true);
        std::filesystem::path data = std::filesystem::temp_directory_path() / "velmora-ui-bench";
        std::filesystem::create_directories(data);
        Folders::SetData(data);
        Settings::Reload();
        const char* assets = std::getenv("VELMORA_ASSETS");
        std::string path = std::string(assets ? assets : VELMORA_SOURCE_DIR "/assets") + "/Scenes/Main.json";
        if (!scene.LoadFile(path).Ok()) return;
        Object* avatarObject = scene.FindPath("Canvas/BodyPanel/Avatar");
        auto* avatar = avatarObject ? avatarObject->GetComponent<Velmora::Avatar::BodyAvatar>() : nullptr;
        auto catalog = Velmora::Data::ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
        panel = scene.FindComponent<Velmora::Tinting::LayerColorController>();
        if (!avatar || !catalog || !panel || !catalog->Find("WT_1")) return;
        Settle();
        // The clothes bundle tinted together, with a coat on too: the top, the trousers, the coat
        // and whatever else the bundle holds that is worn.
        auto* settings = Velmora::Actions::RandomSettingsPanel::Current();
        if (!settings) return;
        for (int g : Velmora::Data::RandomRules::OutfitGroups)
            settings->Rules().linkChecks[g] = true;
        avatar->Equip(catalog->Find("WT_1"));
        // Selected as a player does: the wardrobe key, the tops, a shirt.
        for (const char* name : {"UI_CLOTH", "衣服", "Plot_YF_2"}) {
            Object* o = scene.Find(name);
            if (!o) return;
            Vector2 p = *PointerInput::ScreenPosition(*o);
            PointerInput::Down(scene, 0, p);
            PointerInput::Up(scene, 0, p);
            Settle();
        }
        hue = panel->hueScrollbar.Get();
        ok = hue && hue->handleRect;
    }
};

void BM_MainSceneSteadyFrame(benchmark::State& state) {
    MainScene m;
    if (!m.ok) return state.SkipWithError("main scene did not load");
    for (auto _ : state)
        m.scene.Step(1 / 60.f);
}
BENCHMARK(BM_MainSceneSteadyFrame);

// A frame of a drag on the hue bar: several pointer moves, the colour applied once, the strips
// repainted, the shirt and its tint-linked worn layers recoloured, the outfit noted.
void BM_MainSceneHueDragFrame(benchmark::State& state) {
    MainScene m;
    if (!m.ok) return state.SkipWithError("main scene did not load");
    Vector2 start = *PointerInput::ScreenPosition(*m.hue->handleRect);
    PointerInput::Down(m.scene, 0, start);
    m.scene.Step(1 / 60.f);
    PointerInput::Move(m.scene, 0, start + Vector2{20, 0});
    m.scene.Step(1 / 60.f);
    float x = start.x;
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            x = 200 + static_cast<float>((step++ * 7) % 600);
            PointerInput::Move(m.scene, 0, {x, start.y});
        }
        m.scene.Step(1 / 60.f);
    }
    PointerInput::Up(m.scene, 0, {x, start.y});
}
BENCHMARK(BM_MainSceneHueDragFrame);

} // namespace

VELMORA_BENCHMARK_MAIN()
