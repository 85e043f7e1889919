// The imported store with 500 items of 4 pictures each (256 x 256): the launch load (manifest parse
// and registry fill, no picture decoded), a full write with no new pictures (all at once, as at
// quit, and spread over frames by the pump), an outfit-only write, one tag page of thumbnails made
// resident, and launch to the first frame of the shipped scene with that store and with none.
#include "bench/BenchEngine.h"

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "data/ClothingCatalog.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Settings.h"

using namespace Velmora::Platform;
using Velmora::Data::ClothingCatalog;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;

namespace {

constexpr int Items = 500;
const char* Layers[] = {"YF", "KZ", "TSQ", "WT", "XZ", "DS", "ED", "CJ", "BS", "YS"};

struct Folder {
    std::filesystem::path path;
    explicit Folder(const char* tag) {
        std::string templ =
            (std::filesystem::temp_directory_path() / (std::string("velmora-bench-") + tag + "-XXXXXX"))
                .string();
        path = mkdtemp(templ.data());
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The store a long-time player has: 500 items, each a fill, an outline and two extra fills.
const Folder& Full() {
    static Folder f("full");
    static bool made = [] {
        std::filesystem::path store = f.path / ImportedSave::FolderName;
        std::filesystem::create_directories(store);
        std::vector<Color32> px(256 * 256);
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = {static_cast<std::uint8_t>(i % 251), static_cast<std::uint8_t>(i / 256), 180,
                     static_cast<std::uint8_t>(i % 3 ? 255 : 0)};
        std::vector<std::uint8_t> png = Png::Encode(px, 256, 256).Value();
        ImportedSave::ImportManifest m;
        m.hasOutfit = true;
        int serial = 0;
        for (int i = 0; i < Items; ++i) {
            ImportedSave::SavedItem r;
            r.layerName = Layers[i % 10];
            r.itemId = r.layerName + "_p" + std::to_string(i);
            auto pic = [&] {
                ImportedSave::SavedSprite s;
                s.file = "p" + std::to_string(serial++) + ".png";
                s.framed = 1;
                s.w = s.h = 256;
                (void)Files::WriteBytes(store / s.file, png);
                return s;
            };
            r.sprite = pic();
            r.outlineSprite = pic();
            r.extraFillSprites = {pic(), pic()};
            m.items.push_back(r);
        }
        (void)Files::WriteText(store / ImportedSave::ManifestName, JsonRecord::Write(m));
        return true;
    }();
    (void)made;
    return f;
}

const Folder& Empty() {
    static Folder f("empty");
    return f;
}

void Use(const Folder& f) {
    Folders::SetData(f.path);
    Settings::Reload();
    Settings::SetInt(ImportedSave::BuiltinHiddenKey, 1); // the player's items alone
    ImportedSave::Get().Forget();
    Log::SetQuiet(true);
}

void Drop(Scene& scene) {
    if (ImportedWardrobe* r = ImportedWardrobe::Instance()) scene.DestroyImmediate(&r->GetObject());
    ImportedWardrobe::DestroyReleased();
    ImportedSave::Get().Forget();
}

void BM_LaunchLoad(benchmark::State& state) {
    Use(Full());
    for (auto _ : state) {
        Scene scene;
        ImportedSave::Get().EnsureLoaded();
        benchmark::DoNotOptimize(ImportedWardrobe::Instance()->ImportedCount());
        state.PauseTiming();
        Drop(scene);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchLoad)->Unit(benchmark::kMillisecond);

// The launch load's parts: the manifest's text read into its record, and the folder listing
// the launch sweep makes.
void BM_ManifestRead(benchmark::State& state) {
    std::string text =
        Files::ReadText(Full().path / ImportedSave::FolderName / ImportedSave::ManifestName).Value();
    for (auto _ : state) {
        auto read = JsonRecord::Read<ImportedSave::ImportManifest>(text);
        benchmark::DoNotOptimize(read.Value().record->items.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ManifestRead)->Unit(benchmark::kMillisecond);

void BM_StoreListing(benchmark::State& state) {
    std::filesystem::path store = Full().path / ImportedSave::FolderName;
    for (auto _ : state)
        benchmark::DoNotOptimize(Files::ListFiles(store).size());
}
BENCHMARK(BM_StoreListing)->Unit(benchmark::kMillisecond);

void BM_FullWriteAtOnce(benchmark::State& state) {
    Use(Full());
    Scene scene;
    ImportedSave::Get().EnsureLoaded();
    for (auto _ : state) {
        ImportedSave::Get().RequestFullWrite();
        ImportedSave::Get().FlushNow();
    }
    Drop(scene);
}
BENCHMARK(BM_FullWriteAtOnce)->Unit(benchmark::kMillisecond);

// The pump's full write: one item a frame in a scene with nothing else in it.
void BM_FullWritePumped(benchmark::State& state) {
    Use(Full());
    Scene scene;
    ImportedSave::Get().EnsureLoaded();
    for (auto _ : state) {
        ImportedSave::Get().RequestFullWrite();
        while (ImportedSave::Get().Pumping())
            scene.Step(1.0f / 60);
    }
    Drop(scene);
}
BENCHMARK(BM_FullWritePumped)->Unit(benchmark::kMillisecond);

void BM_OutfitOnlyWrite(benchmark::State& state) {
    Use(Full());
    Scene scene;
    ImportedSave::Get().EnsureLoaded();
    for (auto _ : state) {
        ImportedSave::Get().NoteOutfitChanged();
        ImportedSave::Get().FlushNow();
    }
    Drop(scene);
}
BENCHMARK(BM_OutfitOnlyWrite)->Unit(benchmark::kMillisecond);

// The tops tag: 50 thumbnails decoded, then released again outside the timing.
void BM_FirstPageResident(benchmark::State& state) {
    Use(Full());
    Scene scene;
    ImportedSave::Get().EnsureLoaded();
    ClothingCatalog catalog;
    catalog.tags = {{"衣服", "", {"YF"}}, {"空", "", {"QJ"}}};
    for (auto _ : state) {
        ImportedSave::Get().LoadPage(&catalog, "衣服", nullptr);
        state.PauseTiming();
        ImportedSave::Get().LoadPage(&catalog, "空", nullptr);
        state.ResumeTiming();
    }
    Drop(scene);
}
BENCHMARK(BM_FirstPageResident)->Unit(benchmark::kMillisecond);

bool Launch(const Folder& data, bool timed, benchmark::State* state) {
    Use(data);
    Scene scene;
    Result<void> r = scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json");
    scene.Step(1.0f / 60);
    if (timed) state->PauseTiming();
    scene.Shutdown();
    ImportedWardrobe::DestroyReleased();
    if (timed) state->ResumeTiming();
    return r.Ok();
}

// The first launch of a process fills the font and resource caches; both cases start warm.
void LaunchToFirstFrame(benchmark::State& state, const Folder& data) {
    Launch(data, false, nullptr);
    for (auto _ : state)
        if (!Launch(data, true, &state)) state.SkipWithError("the scene did not load");
}
void BM_LaunchEmptyStore(benchmark::State& state) {
    LaunchToFirstFrame(state, Empty());
}
void BM_Launch500Items(benchmark::State& state) {
    LaunchToFirstFrame(state, Full());
}
BENCHMARK(BM_LaunchEmptyStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Launch500Items)->Unit(benchmark::kMillisecond);

} // namespace

VELMORA_BENCHMARK_MAIN()
