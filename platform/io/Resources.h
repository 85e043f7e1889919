#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

// Shipped assets, loaded by path without extension from <assets>/Resources ("Velmora/UI-Lift",
// "Audio/select"). The extension gives the kind: .png picture or sprite (an optional
// <name>.sprite.json beside it gives rect, pivot, pixelsPerUnit, border and, for a picture cut
// out of a larger canvas, that canvas: see Texture::Canvas), .json record asset (see
// RecordAssets), .txt text, .bytes binary, .ogg/.wav audio, .shader shader; audio and shaders are resolved to
// files here and loaded by their own modules. A miss is a failure ("no resource \"path\""), as is
// an unreadable file. Paths that climb out of the folder ("..", absolute) are misses.
class Resources {
  public:
    // The assets folder: SetRoot, else $VELMORA_ASSETS, else the source tree's assets/.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    static std::filesystem::path Folder() { return Root() / "Resources"; }

    // The first file of `path` + one of `extensions` (each with its dot), tried in order.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::initializer_list<std::string_view> extensions);

    // Text assets: .txt, else .json.
    static Result<std::string> LoadText(std::string_view path);
    // A text asset split at CR, LF and CR LF; the lines are not trimmed.
    static Result<std::vector<std::string>> LoadLines(std::string_view path);
    // Binary assets: .bytes, else the raw bytes of a .png, .txt or .json.
    static Result<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    // Paths (folder + "/" + name, no extension) of the text assets directly in `folder`, sorted
    // by name; empty for a missing folder.
    static std::vector<std::string> ListText(std::string_view folder);

    // Pictures, cached by path for the run; the cache owns them. A sprite reads only the
    // picture's header and settings: its pixels are decoded the first time something draws or
    // reads it (Sprite::GetTexture). A picture broken past its header gives a sprite that draws
    // nothing, with the decoding warning at that moment.
    static Handle<Texture> LoadTexture(std::string_view path);
    static Handle<Sprite> LoadSprite(std::string_view path);
    // Decodes the pictures of those sprites still waiting for theirs on the machine's cores at
    // once, instead of one after the other as each is first drawn: for a frame about to show
    // several new pictures (a dressed avatar at launch). Other sprites are left alone.
    static void Prefetch(std::span<const Handle<Sprite>> sprites);
    // Moves the loaded sprites whose resource path starts with `prefix` onto shared atlas pages
    // where they draw the same (SpriteAtlas); the pages go with the cache. Sprites packed before
    // stay where they are.
    static void PackSprites(std::string_view prefix);
    // Forgets the cache and destroys the cached pictures and record assets (tests, root changes).
    static void ClearCache();
};

} // namespace Velmora::Platform
