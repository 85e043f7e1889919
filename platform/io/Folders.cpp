#include "platform/io/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/core/Engine.h"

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

} // namespace

const fs::path& Folders::Data() {
    auto& s = TheState().data;
    if (!s) s = FromXdg("XDG_DATA_HOME", ".local/share", "velmora");
    return *s;
}

const fs::path& Folders::Cache() {
    auto& s = TheState().cache;
    if (!s) s = FromXdg("XDG_CACHE_HOME", ".cache", "velmora");
    return *s;
}

const fs::path& Folders::Gallery() {
    auto& s = TheState().gallery;
    if (!s) s = FromXdg("XDG_PICTURES_DIR", "Pictures", "Velmora");
    return *s;
}

namespace {
fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}
} // namespace

void Folders::SetData(fs::path folder) {
    TheState().data = Absolute(folder);
}
void Folders::SetCache(fs::path folder) {
    TheState().cache = Absolute(folder);
}
void Folders::SetGallery(fs::path folder) {
    TheState().gallery = Absolute(folder);
}
void Folders::Reset() {
    TheState() = {};
}

} // namespace Velmora::Platform
