// Costs of the avatar's hot paths: repainting a layer while a colour bar is dragged (once a
// frame), the skipped repaint of an unchanged colour, and wearing accessories (back-slot clones).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "avatar/BodyAvatar.h"
#include "bench/BenchEngine.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"

using namespace Velmora::Platform;
using Velmora::Avatar::BodyAvatar;
using Velmora::Data::ClothingItem;

namespace {

// A small avatar without the shipped scene: six layer objects under one root, with three image
// parts in each. Members are initialised in the order they are declared, so scene has to stand
// before root, which is created in it.
struct Doll {
    Scene scene;
    Object* root = scene.CreateObject("Avatar");
    Handle<Texture> texture = Texture::Create(4, 4);
    BodyAvatar* avatar = nullptr;

    Doll() {
        for (const char* code : {"RM", "HF", "YF", "WB", "YJ", "YJT"}) {
            Object* layer = scene.CreateObject(code, root);
            for (const char* part : {"S1", "S2", "B1"})
                scene.CreateObject(part, layer)->AddComponent<Image>();
        }
        // Added last, when the layers and their images already stand under the root.
        avatar = root->AddComponent<BodyAvatar>();
    }
    ClothingItem Item(const char* layer, const char* id) {
        ClothingItem i;
        i.layerName = layer;
        i.itemId = id;
        i.sprite = Sprite::CreateFull(texture);
        i.extraFillSprites = {Sprite::CreateFull(texture)};
        i.outlineSprite = Sprite::CreateFull(texture);
        return i;
    }
};

void UseTempSettings() {
    // Being static, the folder is made once in a process, however often the benchmarks call this.
    static const std::filesystem::path dir = [] {
        auto p = std::filesystem::temp_directory_path() / "velmora-bench-settings";
        std::filesystem::create_directories(p);
        return p;
    }();
    // The folder has to be set before the reload, or the settings would be read from the previous
    // one.
    Folders::SetData(dir);
    Settings::Reload();
}

void BM_RepaintWhileDragging(benchmark::State& state) {
    UseTempSettings();
    Doll doll;
    ClothingItem top = doll.Item("HF", "HF_1");
    doll.avatar->Equip(&top);
    float t = 0;
    for (auto _ : state) {
        // Climbs by 0.01 and drops back to 0.1 once past 0.9, so two calls in a row never pass the
        // same red and no repaint can be skipped as unchanged.
        t = t > 0.9f ? 0.1f : t + 0.01f;
        doll.avatar->SetLayerColor("HF", Color(t, 0.4f, 0.6f), 0.2f, false);
    }
}
BENCHMARK(BM_RepaintWhileDragging);

void BM_RepaintUnchanged(benchmark::State& state) {
    UseTempSettings();
    Doll doll;
    ClothingItem top = doll.Item("HF", "HF_1");
    doll.avatar->Equip(&top);
    // From the second pass on, the colour asked for is the one already set.
    for (auto _ : state)
        doll.avatar->SetLayerColor("HF", Color(0.3f, 0.4f, 0.6f), 0.2f, false);
}
BENCHMARK(BM_RepaintUnchanged);

void BM_WearAccessories(benchmark::State& state) {
    UseTempSettings();
    Doll doll;
    ClothingItem a = doll.Item("WB", "WB_1"), b = doll.Item("WB", "WB_2"), c = doll.Item("WB", "WB_3");
    const ClothingItem* items[] = {&a, &b, &c};
    int i = 0;
    for (auto _ : state) {
        doll.avatar->Equip(items[i]);
        // Goes 0, 1, 2, 0, so each Equip gets another item than the one before. The scene step
        // falls on every third pass and is part of the measured time.
        i = (i + 1) % 3;
        if (i == 0) doll.scene.Step(0); // applies the deferred destructions of old back slots
    }
}
BENCHMARK(BM_WearAccessories);

} // namespace

VELMORA_BENCHMARK_MAIN()
