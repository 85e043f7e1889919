// What a random outfit costs: taps of the random key on the main scene's avatar with each
// template's catalog plus 500 imported items. The first tap builds the pool; later taps reuse it,
// so they should cost a fraction of the first. Logic only (no drawing).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actions/AvatarRandomButton.h"
#include "app/AppTypes.h"
#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/io/Folders.h"
#include "platform/io/Random.h"
#include "platform/io/Settings.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarRandomButton;
using Velmora::Data::ClothingCatalog;
using Velmora::Data::ClothingItem;
using Velmora::Import::ImportedWardrobe;

namespace {

// The result type counts in double, so the clock's whole ticks turn into fractional milliseconds
// without a cast. The earlier time goes first: the value is b - a.
double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main() {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    Log::SetQuiet(true);
    std::string data = "/tmp/velmora-random-bench";
    // The data folder is switched before the settings are reloaded and the scene is loaded, so
    // what they look up there comes from this bench's directory.
    Folders::SetData(data);
    Settings::Reload();
    Random::Shared().Seed(1);
    Scene scene;
    const char* assets = std::getenv("VELMORA_ASSETS");
    // VELMORA_ASSETS replaces the whole assets folder, not just the scene: with it set to /x the
    // path is /x/Scenes/Main.json. Unset, the source folder's assets are used.
    std::string path = std::string(assets ? assets : VELMORA_SOURCE_DIR "/assets") + "/Scenes/Main.json";
    if (Result<void> r = scene.LoadFile(path); !r.Ok()) {
        std::printf("random_bench: %s\n", r.Error().c_str());
        return 1;
    }
    // Start steps run here, before the key is looked up and outside the timed taps.
    scene.Step(1 / 60.0f);
    AvatarRandomButton* key = scene.FindComponent<AvatarRandomButton>(Inactive::Include);
    ImportedWardrobe* registry = Velmora::Import::ImportedSave::Get().EnsureRegistry();
    if (!key || !registry) {
        std::printf("random_bench: no random key or registry in the scene\n");
        return 1;
    }

    // 500 imported items spread over the catalog's layers, all with a picture.
    Handle<ClothingCatalog> body = ClothingCatalog::Load("Velmora/Catalogs/BodyPanel");
    Handle<ClothingCatalog> orvane = ClothingCatalog::Load("Velmora/Catalogs/Orvane");
    Handle<Texture> texture = Texture::Create(8, 8, "bench");
    Handle<Sprite> sprite = Sprite::CreateFull(texture);
    std::vector<std::string> layers;
    // Collects the distinct layer names in the order they first appear. The loop below takes a
    // remainder by the size of this list, so the catalog must have at least one item.
    for (const ClothingItem& item : body->items)
        if (std::find(layers.begin(), layers.end(), item.layerName) == layers.end())
            layers.push_back(item.layerName);
    for (int i = 0; i < 500; ++i) {
        auto item = std::make_shared<ClothingItem>();
        // Round robin, so the layers' shares differ by one item at most: with 10 layers, items 0,
        // 10, 20 and so on land on the first, 50 in all.
        item->layerName = layers[static_cast<std::size_t>(i) % layers.size()];
        // The number runs from 1 to 500 across all layers and does not restart for each, so no two
        // of these ids are equal.
        item->itemId = item->layerName + "_m" + std::to_string(i + 1);
        item->sprite = sprite;
        Velmora::Import::ImportedSave::Get().AddOrReplace(item);
    }

    std::printf("random_bench: main scene avatar, catalog + %d imported items, 40 taps each\n",
                Velmora::Import::ImportedSave::Get().ImportedCount());
    for (auto& [name, catalog] : {std::pair{"BodyPanel", body}, std::pair{"Orvane", orvane}}) {
        // The key gets a plain pointer; the handles body and orvane keep both catalogs alive until
        // main returns.
        key->SetCatalog(catalog.Get());
        std::vector<double> later;
        double first = 0;
        // Tap 0 is stored in first and the other 40 in later, where emplace_back returns the new
        // slot to assign to. The scene step comes before t0, so its cost is not part of a tap.
        for (int tap = 0; tap < 41; ++tap) {
            scene.Step(0.1f);
            auto t0 = std::chrono::steady_clock::now();
            key->Randomize();
            auto t1 = std::chrono::steady_clock::now();
            (tap == 0 ? first : later.emplace_back()) = Ms(t0, t1);
        }
        // Sorted so that the front is the minimum and the back the maximum. With 40 values the
        // median is index 20, the upper of the two middle ones.
        std::sort(later.begin(), later.end());
        auto b0 = std::chrono::steady_clock::now();
        // The pool already exists after the taps, so it is dropped first to make EnsurePool build
        // it again. This times the build without the choice of an outfit.
        key->InvalidatePool();
        key->EnsurePool();
        auto b1 = std::chrono::steady_clock::now();
        std::printf("  %-9s pool of %zu items (built %.3f ms); first tap %.3f ms, later taps median %.3f ms "
                    "(min %.3f, max %.3f)\n",
                    name, key->Pool().size(), Ms(b0, b1), first, later[later.size() / 2], later.front(),
                    later.back());
    }
    scene.Shutdown();
    return 0;
}
