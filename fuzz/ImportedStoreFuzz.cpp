// The imported store's files: any manifest or deleted-item list loads or is set aside, never
// crashes, and what the store writes back reads again. The first byte picks the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzEngine.h"
#include "fuzz/StoreChecks.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Scene.h"
#include "platform/io/Files.h"
#include "platform/io/JsonRecord.h"

using namespace Velmora::Platform;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;
namespace StoreFiles = Velmora::Import::StoreFiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::filesystem::path dir = FuzzDataFolder();
    std::error_code ec;
    std::filesystem::remove_all(dir / ImportedSave::FolderName, ec);
    std::filesystem::remove(dir / ImportedSave::DeletedName, ec);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Scene scene;
    ImportedSave::Get().Forget();

    if (data[0] & 1) {
        (void)Files::WriteText(dir / ImportedSave::DeletedName, text);
        auto before = ImportedSave::Get().DeletedIds();
        ImportedSave::Get().RememberDeleted("fuzz-probe"); // writes the list back
        before.insert("fuzz-probe");
        ImportedSave::Get().Forget();
        // Ids that could not survive a line of their own are never written.
        for (const auto& id : ImportedSave::Get().DeletedIds())
            if (!before.count(id)) std::abort();
    } else {
        (void)Files::CreateFolder(dir / ImportedSave::FolderName);
        (void)Files::WriteText(StoreFiles::ManifestPath(), text);
        ImportedSave::Get().EnsureLoaded();
        AbortOnUnusableStoredName();
        ImportedSave::Get().RequestFullWrite();
        ImportedSave::Get().FlushNow();
        // A manifest the store wrote reads back.
        auto back = Files::ReadText(StoreFiles::ManifestPath());
        if (back && back.Value() != text &&
            !JsonRecord::Read<ImportedSave::ImportManifest>(back.Value()).ValueOr({}).record)
            std::abort();
    }
    if (ImportedWardrobe* r = ImportedSave::Get().Registry()) scene.DestroyImmediate(&r->GetObject());
    ImportedSave::Get().Forget();
    return 0;
}
