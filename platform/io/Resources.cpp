/*
 * Turns extensionless resource paths into files under the root's Resources folder and keeps
 * textures and sprites in per-path maps held in engine state. Loading a sprite normally reads just
 * the header and settings and registers a deferred decode in the pending map; that decode later
 * drops the pending entry and files the texture. Direct texture loads, deferred decodes and
 * Prefetch all store through Keep, so one path gives one texture whichever comes first. Changing
 * the root does not touch what is cached; ClearCache must follow for paths to be read afresh.
 */
#include "platform/io/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Parallel.h"
#include "platform/image/Png.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/io/Files.h"
#include "platform/io/RecordAssets.h"
#include "platform/io/Strings.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

namespace {

fs::path DefaultRoot() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("VELMORA_ASSETS"); env && *env) return env;
    return fs::path(VELMORA_SOURCE_DIR) / "assets";
}

// The default is worked out when this state is constructed, so a later change of the environment
// variable is not noticed; SetRoot replaces the path.
struct ResourceRoot {
    fs::path root = DefaultRoot();
};

fs::path& TheRoot() {
    return Engine::Get().State<ResourceRoot>().root;
}

// What is needed to decode a sprite's picture ahead of its first use. The bytes are shared with
// the sprite's load callback, so when the callback erases this entry it does not free what it is
// about to decode.
struct Pending {
    std::string path;
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    std::optional<Texture::Canvas> canvas;
};

struct Cache {
    // The std::less<> comparison lets the map be searched with a string_view without building a
    // string.
    std::map<std::string, Handle<Texture>, std::less<>> textures;
    std::map<std::string, Handle<Sprite>, std::less<>> sprites;
    std::unordered_map<std::uint64_t, Pending> pending; // deferred sprites by id, until they load
};

Cache& TheCache() {
    return Engine::Get().State<Cache>();
}

// A resource path stays inside the resources folder: relative, no "..", no NUL.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Whole components are compared: "a/.." splits into "a" and "..", and the second refuses the
    // path, while "a..b" is an ordinary name and passes. After the last component start is size +
    // 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

Result<std::string> ReadWhole(const fs::path& file) {
    Result<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file);
    if (!bytes) return bytes.Failed();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

Failure Missing(std::string_view path) {
    return Failure("no resource \"" + std::string(path) + "\"");
}

std::string LastComponent(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// An absent key keeps the caller's default and still succeeds. A value that is not a number, or
// not finite as a float, fails and leaves out untouched.
bool ReadFloat(const nlohmann::json& obj, const char* key, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return false;
    float v = it->get<float>();
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// Unlike in ReadFloat, the key must be present. A value written as 12.0 is refused because JSON
// parses it as a float. The range 0 to 1048576 keeps the difference of two such values within int.
bool ReadInt(const nlohmann::json& obj, const char* key, int& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v < 0 || v > (1 << 20)) return false;
    out = static_cast<int>(v);
    return true;
}

struct SpriteSettings {
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100.0f;
    Sprite::Border border;
    std::optional<Texture::Canvas> canvas; // the picture is cut out of this canvas
};

// Reads the optional sprite settings beside a picture of width x height. False when the file
// exists but is bad. A "canvas" ({"x", "y", "width", "height"}: where the picture starts on a
// larger canvas, and that canvas's size) makes the picture a cut one; rect, pivot and border are
// then in canvas pixels, and rect covers the whole canvas unless given.
bool ReadSpriteSettings(const fs::path& file, int width, int height, SpriteSettings& out) {
    // Starting from defaults means a missing settings file yields the whole picture, a centred
    // pivot and 100 pixels per unit.
    out = SpriteSettings{};
    out.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return true;
    Result<std::string> text = ReadWhole(file);
    if (!text) return false;
    // Parses without exceptions; bad text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    float canvasWidth = static_cast<float>(width), canvasHeight = static_cast<float>(height);
    if (auto c = j.find("canvas"); c != j.end()) {
        Texture::Canvas canvas;
        // All four numbers are required, and the picture must fit between its start and the canvas
        // edge: at x 30 on a canvas 128 wide there is room for 98 pixels, so a picture 100 wide is
        // refused.
        if (!c->is_object() || !ReadInt(*c, "x", canvas.x) || !ReadInt(*c, "y", canvas.y) ||
            !ReadInt(*c, "width", canvas.width) || !ReadInt(*c, "height", canvas.height) ||
            width > canvas.width - canvas.x || height > canvas.height - canvas.y)
            return false;
        out.canvas = canvas;
        canvasWidth = static_cast<float>(canvas.width);
        canvasHeight = static_cast<float>(canvas.height);
        // Must be set before "rect" is read, because a rect that gives only some of its keys keeps
        // these canvas-wide values for the others.
        out.rect = {0, 0, canvasWidth, canvasHeight};
    }
    Rect& rect = out.rect;
    if (auto r = j.find("rect"); r != j.end()) {
        if (!r->is_object() || !ReadFloat(*r, "x", rect.x) || !ReadFloat(*r, "y", rect.y) ||
            !ReadFloat(*r, "width", rect.width) || !ReadFloat(*r, "height", rect.height))
            return false;
    }
    if (auto p = j.find("pivot"); p != j.end()) {
        if (!p->is_object() || !ReadFloat(*p, "x", out.pivot.x) || !ReadFloat(*p, "y", out.pivot.y))
            return false;
    }
    if (!ReadFloat(j, "pixelsPerUnit", out.ppu) || !(out.ppu > 0)) return false;
    Sprite::Border& border = out.border;
    if (auto b = j.find("border"); b != j.end()) {
        if (!b->is_object() || !ReadFloat(*b, "left", border.left) ||
            !ReadFloat(*b, "bottom", border.bottom) || !ReadFloat(*b, "right", border.right) ||
            !ReadFloat(*b, "top", border.top))
            return false;
        // Opposite borders may meet but not overlap: in a rect 64 wide, left 32 and right 32 pass,
        // while 40 and 32 fail. The rect must already be final at this point.
        if (border.left < 0 || border.bottom < 0 || border.right < 0 || border.top < 0 ||
            border.left + border.right > rect.width || border.bottom + border.top > rect.height)
            return false;
    }
    // Checks the default rect as well as a given one. A rect at x 100 and 40 wide fits a canvas of
    // 140 but not one of 128.
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
           rect.x + rect.width <= canvasWidth && rect.y + rect.height <= canvasHeight;
}

// Here += extends the file name instead of adding a folder, so "Icons/hat" gives
// Icons/hat.sprite.json. The path is not checked here; callers first resolve it or find it in the
// cache.
fs::path SettingsFile(std::string_view path) {
    fs::path settings = Resources::Folder() / fs::path(path);
    settings += ".sprite.json";
    return settings;
}

} // namespace

void Resources::SetRoot(fs::path root) {
    TheRoot() = std::move(root);
}
const fs::path& Resources::Root() {
    return TheRoot();
}

std::optional<fs::path> Resources::Resolve(std::string_view path,
                                           std::initializer_list<std::string_view> extensions) {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    fs::path base = Folder() / fs::path(path);
    for (std::string_view ext : extensions) {
        fs::path file = base;
        // Appended rather than replacing an extension, so a dot in the name survives: "v1.2"
        // becomes "v1.2.png".
        file += ext;
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

Result<std::string> Resources::LoadText(std::string_view path) {
    std::optional<fs::path> file = Resolve(path, {".txt", ".json"});
    if (!file) return Missing(path);
    return ReadWhole(*file);
}

Result<std::vector<std::string>> Resources::LoadLines(std::string_view path) {
    Result<std::string> text = LoadText(path);
    if (!text) return text.Failed();
    std::vector<std::string> lines;
    for (std::string_view line : Strings::SplitLines(text.Value()))
        lines.emplace_back(line);
    return lines;
}

Result<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    std::optional<fs::path> file = Resolve(path, {".bytes", ".png", ".txt", ".json"});
    if (!file) return Missing(path);
    return Files::ReadBytes(*file);
}

std::vector<std::string> Resources::ListText(std::string_view folder) {
    std::vector<std::string> names;
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    // An empty prefix means the Resources folder itself, which the path check would refuse.
    if (!prefix.empty() && !IsSafeResourcePath(prefix)) return names;
    std::error_code ec;
    fs::directory_iterator it(Folder() / prefix, ec), end;
    // A missing folder sets ec, so the loop never runs; an error midway ends the list with the
    // names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string file = it->path().filename().string();
        std::string ext = it->path().extension().string();
        if (ext != ".txt" && ext != ".json") continue;
        // Sprite settings belong to pictures and are not text assets. The 12 is the length of
        // ".sprite.json".
        if (file.size() > 12 && file.ends_with(".sprite.json")) continue;
        std::string stem = file.substr(0, file.size() - ext.size());
        names.push_back(prefix.empty() ? stem : prefix + "/" + stem);
    }
    std::sort(names.begin(), names.end());
    // "hat.txt" and "hat.json" give the same name twice; unique removes only neighbours, so the
    // sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

// Last step of each decode: sets the canvas, then files the texture under its path. A texture that
// does not fit its canvas is destroyed, because no cache entry would own it, and the caller gets
// an empty handle.
Handle<Texture> Keep(std::string_view path, Handle<Texture> t, const std::optional<Texture::Canvas>& canvas) {
    if (canvas && !t->SetCanvas(*canvas)) {
        Log::Warning("[Resources] \"" + std::string(path) + "\" does not fit its canvas");
        Texture::Destroy(t);
        return {};
    }
    t->SetResourcePath(std::string(path));
    TheCache().textures[std::string(path)] = t;
    return t;
}

Handle<Texture> DecodeCached(std::string_view path, std::span<const std::uint8_t> bytes,
                             const std::optional<Texture::Canvas>& canvas) {
    Cache& cache = TheCache();
    // The texture may have been filed since the sprite asking for it was created, by LoadTexture
    // or Prefetch; then the bytes are not decoded again.
    if (auto it = cache.textures.find(path); it != cache.textures.end() && it->second) return it->second;
    Result<Handle<Texture>> decoded = Png::DecodeTexture(bytes, LastComponent(path));
    if (!decoded) {
        Log::Warning("[Resources] cannot decode \"" + std::string(path) + "\": " + decoded.Error());
        return {};
    }
    return Keep(path, decoded.Value(), canvas);
}

} // namespace

Handle<Texture> Resources::LoadTexture(std::string_view path) {
    Cache& cache = TheCache();
    if (auto it = cache.textures.find(path); it != cache.textures.end() && it->second) return it->second;
    std::optional<fs::path> file = Resolve(path, {".png"});
    if (!file) return {};
    Result<std::vector<std::uint8_t>> bytes = Files::ReadBytes(*file);
    if (!bytes) return {};
    // A cut picture is the same texture whichever way it is asked for.
    std::optional<Png::Size> header = Png::ReadSize(bytes.Value());
    SpriteSettings settings;
    // Only the canvas is taken from the settings here. With an unreadable header or bad settings
    // the picture goes to the decoder uncut, and the decoder words the warning if the file itself
    // is broken.
    if (header && ReadSpriteSettings(SettingsFile(path), static_cast<int>(header->width),
                                     static_cast<int>(header->height), settings))
        return DecodeCached(path, bytes.Value(), settings.canvas);
    return DecodeCached(path, bytes.Value(), std::nullopt);
}

Handle<Sprite> Resources::LoadSprite(std::string_view path) {
    Cache& cache = TheCache();
    if (auto it = cache.sprites.find(path); it != cache.sprites.end() && it->second) return it->second;
    // The picture is decoded when something first draws or reads it; until then only its header
    // and settings are read, so a catalog of pictures nobody wears costs little at launch.
    Handle<Texture> loaded;
    if (auto it = cache.textures.find(path); it != cache.textures.end()) loaded = it->second;
    std::optional<fs::path> file = Resolve(path, {".png"});
    // A texture already in the cache serves without its file, so only the lack of both is a miss.
    if (!loaded && !file) return {};
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
    std::pair<int, int> size;
    if (loaded) {
        size = {loaded->Width(), loaded->Height()};
    } else {
        Result<std::vector<std::uint8_t>> read = Files::ReadBytes(*file);
        if (!read) return {};
        std::optional<Png::Size> header = Png::ReadSize(read.Value());
        // The settings are checked against the picture's size, so a header that is absent, empty
        // or over the limits fails now instead of at the first draw.
        if (!header || header->width == 0 || header->height == 0 || Png::OverLimits(*header)) {
            Log::Warning("[Resources] cannot decode \"" + std::string(path) + "\": not a PNG file in bounds");
            return {};
        }
        size = {static_cast<int>(header->width), static_cast<int>(header->height)};
        bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(read.Value()));
    }
    SpriteSettings settings;
    fs::path settingsFile = SettingsFile(path);
    // A cached texture and the settings must agree on whether the picture is cut, since that
    // decides whether the rect is measured in canvas or picture pixels.
    if (!ReadSpriteSettings(settingsFile, size.first, size.second, settings) ||
        (loaded && loaded->IsCut() != settings.canvas.has_value())) {
        Log::Warning("[Resources] bad sprite settings " + settingsFile.string());
        return {};
    }
    Handle<Sprite> s;
    if (loaded) {
        s = Sprite::Create(loaded, settings.rect, settings.pivot, settings.ppu, LastComponent(path));
    } else {
        // The callback needs the sprite's id to drop its pending entry, but the id exists only
        // once the sprite does. Both sides share this cell, which is filled in right after
        // creation.
        auto id = std::make_shared<std::uint64_t>(0);
        // Holds its own path and canvas and a share of the bytes, and reaches the cache through
        // TheCache(), so it does not depend on this call's locals when it runs later.
        auto load = [key = std::string(path), bytes, id, canvas = settings.canvas]() {
            TheCache().pending.erase(*id);
            return DecodeCached(key, *bytes, canvas);
        };
        Vector2 canvasSize{static_cast<float>(size.first), static_cast<float>(size.second)};
        if (settings.canvas)
            canvasSize = {static_cast<float>(settings.canvas->width),
                          static_cast<float>(settings.canvas->height)};
        s = Sprite::CreateDeferred(load, canvasSize, settings.rect, settings.pivot, settings.ppu,
                                   LastComponent(path));
        *id = s.Id();
        cache.pending[s.Id()] = Pending{std::string(path), bytes, settings.canvas};
    }
    s->SetBorder(settings.border);
    s->SetResourcePath(std::string(path));
    cache.sprites[std::string(path)] = s;
    return s;
}

// Works in three steps: collect the sprites still waiting, decode their bytes in parallel, then
// create textures and run each sprite's own load on the calling thread.
void Resources::Prefetch(std::span<const Handle<Sprite>> sprites) {
    Cache& cache = TheCache();
    struct Job {
        Handle<Sprite> sprite;
        const Pending* pending;
        std::optional<PngImage> image;
    };
    std::vector<Job> jobs;
    for (const Handle<Sprite>& h : sprites) {
        const Sprite* s = h.Get();
        if (!s || s->TextureLoaded()) continue;
        auto it = cache.pending.find(h.Id());
        if (it == cache.pending.end() || cache.textures.count(it->second.path)) continue;
        // A sprite listed twice leads to the same Pending entry. A second job would keep a pointer
        // to it after the first job's GetTexture had erased it.
        bool twice =
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.pending == &it->second; });
        if (!twice) jobs.push_back({h, &it->second, std::nullopt});
    }
    if (jobs.size() < 2) return; // one picture decodes as well when it is drawn
    const PngLimits limits = Png::Limits();
    const int parts = Parallel::Parts(jobs.size(), 1);
    Parallel::Run(parts, [&](int part) {
        // Each part runs from its own beginning to the beginning of the next, so a job's image is
        // written by one part only and needs no lock.
        std::size_t end = Parallel::Begin(jobs.size(), parts, part + 1);
        for (std::size_t i = Parallel::Begin(jobs.size(), parts, part); i < end; ++i)
            if (Result<PngImage> r = Png::Decode(*jobs[i].pending->bytes, limits))
                jobs[i].image = std::move(r.Value());
    });
    // Made into textures as a decode on this thread makes them; a picture that failed is left to
    // its own decode, which says why.
    for (Job& j : jobs) {
        if (!j.image) continue;
        std::string path = j.pending->path;
        Handle<Texture> t =
            Texture::Create(j.image->width, j.image->height, std::move(j.image->pixels), LastComponent(path));
        t->Apply();
        // On a canvas that does not fit, the pending entry stays and the sprite is left without
        // its picture for now.
        if (!Keep(path, t, j.pending->canvas)) continue;
        // The texture is now cached, so the sprite's load callback finds it instead of decoding.
        // The callback also erases the pending entry, so j.pending must not be used after this.
        if (Sprite* s = j.sprite.Get()) (void)s->GetTexture();
    }
}

void Resources::PackSprites(std::string_view prefix) {
    Cache& cache = TheCache();
    std::vector<Handle<Sprite>> sprites;
    // A plain text prefix, not a folder: "Icons/hat" also takes in "Icons/hatband", and an empty
    // prefix takes every live sprite in the cache.
    for (auto& [path, s] : cache.sprites)
        if (s && std::string_view(path).starts_with(prefix)) sprites.push_back(s);
    // Pages are filed under keys of their own so that ClearCache destroys them along with the
    // other textures; the page id keeps the keys of separate calls apart.
    for (Handle<Texture>& page : SpriteAtlas::Pack(sprites))
        cache.textures["#SpriteAtlas/" + std::to_string(page.Id())] = page;
}

void Resources::ClearCache() {
    // Records can hold handles to the pictures destroyed below, so they are forgotten in the same
    // call and read afresh later.
    RecordAssets::Clear();
    Cache& cache = TheCache();
    for (auto& [path, s] : cache.sprites)
        Sprite::Destroy(s);
    for (auto& [path, t] : cache.textures)
        Texture::Destroy(t);
    // Emptied only after the loops, which need the handles in order to destroy what they refer to.
    cache.sprites.clear();
    cache.textures.clear();
    cache.pending.clear();
}

} // namespace Velmora::Platform
