// Linked into every fuzz target: the engine it runs in, made once before the first input, filled
// as the program fills its own, and destroyed when the process ends.
#include "fuzz/FuzzEngine.h"

#include <cstdlib>
#include <string>

#include "app/AppTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    return 0;
}

std::filesystem::path FuzzDataFolder() {
    static std::filesystem::path p = [] {
        // Memory-backed where there is one: every write syncs, and a disk would set the pace.
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
        std::string templ = (base / "velmora-fuzz-XXXXXX").string();
        std::filesystem::path made = mkdtemp(templ.data());
        static std::filesystem::path removeAtExit = made;
        std::atexit([] {
            std::error_code gone;
            std::filesystem::remove_all(removeAtExit, gone);
        });
        Velmora::Platform::Folders::SetData(made);
        Velmora::Platform::Settings::Reload();
        Velmora::Platform::Log::SetQuiet(true);
        return made;
    }();
    return p;
}
