#include "platform/io/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

fs::path Home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

// XDG variables count only when they hold an absolute path.
fs::path FromXdg(const char* var, const char* fallback, const char* leaf) {
    if (const char* v = std::getenv(var); v && v[0] == '/') return fs::path(v) / leaf;
    return Home() / fallback / leaf;
}

struct State {
    std::optional<fs::path> data, cache, gallery;
};

State& TheState() {
    return Engine::Get().State<State>();
}

// The folder the player named (or the default) is theirs to place, so a link there is followed
// once, here; the game then works inside the real folder, where links planted later are never
// followed. Absolute either way.
fs::path Settled(const fs::path& folder) {
    auto plain = [](fs::path p) { return p.has_filename() ? p : p.parent_path(); };
    std::error_code ec;
    const fs::path a = plain(fs::absolute(folder, ec).lexically_normal());
    if (ec) return folder;
    const fs::path real = plain(fs::weakly_canonical(a, ec));
    if (ec || real.empty()) return a;
    if (real != a) Log::Info("[Folders] " + a.string() + " leads through a link; using " + real.string());
    return real;
}

} // namespace

const fs::path& Folders::Data() {
    auto& s = TheState().data;
    if (!s) s = Settled(FromXdg("XDG_DATA_HOME", ".local/share", "velmora"));
    return *s;
}

const fs::path& Folders::Cache() {
    auto& s = TheState().cache;
    if (!s) s = Settled(FromXdg("XDG_CACHE_HOME", ".cache", "velmora"));
    return *s;
}

const fs::path& Folders::Gallery() {
    auto& s = TheState().gallery;
    if (!s) s = Settled(FromXdg("XDG_PICTURES_DIR", "Pictures", "Velmora"));
    return *s;
}

void Folders::SetData(fs::path folder) {
    TheState().data = Settled(folder);
}
void Folders::SetCache(fs::path folder) {
    TheState().cache = Settled(folder);
}
void Folders::SetGallery(fs::path folder) {
    TheState().gallery = Settled(folder);
}
void Folders::Reset() {
    TheState() = {};
}

} // namespace Velmora::Platform
