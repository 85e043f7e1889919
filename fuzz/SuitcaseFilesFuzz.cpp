// The suitcase's files: any "index.json" gives at most six valid, distinct records that write back
// and read again the same, and any slot manifest either opens or leaves the working store exactly
// as it was. The first byte picks the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "actions/SaveMaletaHistory.h"
#include "fuzz/FuzzEngine.h"
#include "fuzz/StoreChecks.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Scene.h"
#include "platform/io/Files.h"

using namespace Velmora::Platform;
using Velmora::Actions::SaveMaletaHistory;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;
namespace StoreFiles = Velmora::Import::StoreFiles;

namespace {

// Both checks of a slot manifest use this one slot, so CheckSlotManifest overwrites the same file
// for every input.
constexpr const char* SlotId = "0123456789abcdef0123456789abcdef";
constexpr const char* WorkingManifest = R"({"items":[{"layerName":"YF","itemId":"YF_p1"}]})";

// Loads the index through one component, writes the records back and loads them through a second
// one. The two lists must be equal, so whatever the first load dropped or repaired has to stay
// that way after a round trip.
void CheckIndex(Scene& scene) {
    auto* history = scene.CreateObject("Page2")->AddComponent<SaveMaletaHistory>();
    history->LoadRecords();
    const auto& records = history->Records();
    if (records.size() > SaveMaletaHistory::SlotCount) std::abort();
    std::unordered_set<std::string> seen;
    for (const auto& r : records) {
        // insert gives false for an id already seen, so a second record with the same id stops the
        // run just as an invalid one does.
        if (!SaveMaletaHistory::IsValidRecord(r) || !seen.insert(r.id).second) std::abort();
        std::filesystem::path folder = SaveMaletaHistory::SlotFolder(r.id);
        // A slot must lie directly under the root: a folder like Root()/a/b has the parent
        // Root()/a and aborts.
        if (folder.empty() || folder.parent_path() != SaveMaletaHistory::Root()) std::abort();
    }
    // When the write fails there is nothing to read back, so the input ends here without counting
    // as a finding.
    if (!history->WriteIndex()) return;
    auto* again = scene.CreateObject("Page2")->AddComponent<SaveMaletaHistory>();
    again->LoadRecords();
    if (again->Records() != records) std::abort();
}

void CheckSlotManifest(std::string_view text) {
    std::filesystem::path store = StoreFiles::FolderPath();
    (void)Files::CreateFolder(store);
    (void)Files::WriteText(StoreFiles::ManifestPath(), WorkingManifest);
    // Loads the working store before the snapshot is tried. EnsureLoaded works once per run, which
    // is why the entry point calls Forget first.
    ImportedSave::Get().EnsureLoaded();
    std::filesystem::path slot = SaveMaletaHistory::SlotFolder(SlotId);
    (void)Files::CreateFolder(slot);
    (void)Files::WriteText(slot / ImportedSave::ManifestName, text);

    StoreFiles::ReadSnapshotOutfit(slot);
    if (!ImportedSave::Get().UseSnapshot(slot)) {
        auto kept = Files::ReadText(StoreFiles::ManifestPath());
        // A refused snapshot must leave the manifest byte for byte as written above; a missing or
        // unreadable one aborts too.
        if (!kept || kept.Value() != WorkingManifest) std::abort();
        return;
    }
    AbortOnUnusableStoredName();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::filesystem::path dir = FuzzDataFolder();
    std::error_code ec;
    std::filesystem::remove_all(dir / SaveMaletaHistory::FolderName, ec);
    // += joins the suffix to the folder's own name, where / would look inside it, so this clears
    // the store and its two sibling folders.
    for (const char* suffix : {"", ".incoming", ".previous"}) {
        std::filesystem::path p = dir / ImportedSave::FolderName;
        p += suffix;
        std::filesystem::remove_all(p, ec);
    }
    // size is at least 1 here; a single byte leaves an empty text, which is still tried.
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Scene scene;
    ImportedSave::Get().Forget();

    // Only the lowest bit counts: '1' (0x31) is odd and tests a slot manifest, '0' (0x30) is even
    // and tests the index.
    if (data[0] & 1) {
        CheckSlotManifest(text);
    } else {
        (void)Files::CreateFolder(SaveMaletaHistory::Root());
        (void)Files::WriteText(SaveMaletaHistory::IndexPath(), text);
        CheckIndex(scene);
    }
    if (ImportedWardrobe* r = ImportedSave::Get().Registry()) scene.DestroyImmediate(&r->GetObject());
    ImportedSave::Get().Forget();
    return 0;
}
