// What the shipped layer pictures (assets/Resources/Velmora/Items) hold once decoded, on the
// shipped scene at 1080 x 1920 with an empty data folder: after the launch's first frames, after
// one item of each tag has been put on the avatar, and after the wardrobe has also shown every
// tag's grid and worn one item of each from it (as bench/compare-screens.sh does). Counts each decoded
// picture once, width x height x 4 bytes of its readable copy (the GPU copy holds as much again), and the PNG
// bytes shipped.
//   build/bench/picture_memory_bench
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTypes.h"
#include "bench/BenchFrame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/PointerInput.h"
#include "wardrobe/WardrobeController.h"

using namespace Velmora::Platform;
namespace fs = std::filesystem;

namespace {

// Drives one scene through three stages and, after each, asks the resource cache which of the
// listed pictures hold a decoded texture. The path list is built once from the catalogs and serves
// both the shipped-size sum and each tally, so the printed rows cover the same set. Items to wear
// and plots to tap are picked from the catalog JSON by one shared rule, then equipped through the
// wardrobe or tapped by object name. The stages share the scene, so a later row also includes
// whatever earlier stages loaded and nothing has released since.
const fs::path Assets = fs::path(VELMORA_SOURCE_DIR) / "assets" / "Resources";

struct Tally {
    int pictures = 0;
    double bytes = 0;
};

// Every layer picture the catalogs and the avatar name, by resource path.
std::vector<std::string> LayerPictures() {
    // The set keeps a picture named by several items from being counted twice.
    std::set<std::string> paths = {"Velmora/Items/LH/lhS2"};
    for (const char* name : {"BodyPanel", "Orvane"}) {
        std::ifstream f(Assets / "Velmora/Catalogs" / (std::string(name) + ".json"));
        auto catalog = nlohmann::json::parse(f);
        for (const auto& item : catalog["items"]) {
            // The item is const, so operator[] cannot add a missing key: each of these keys has to
            // be present in each item, and a null value simply fails is_string.
            for (const char* key : {"sprite", "outlineSprite", "companionSprite"})
                if (item[key].is_string()) paths.insert(item[key].get<std::string>());
            // A null list iterates as empty, so these two need no type check.
            for (const char* key : {"extraFillSprites", "extraOutlineSprites"})
                for (const auto& s : item[key])
                    paths.insert(s.get<std::string>());
        }
    }
    return {paths.begin(), paths.end()};
}

Tally Decoded(const std::vector<std::string>& paths) {
    Tally t;
    for (const std::string& p : paths) {
        Handle<Sprite> s = Resources::LoadSprite(p); // the cached sprite: asking decodes nothing
        // Checked before GetTexture, so a picture that has not been decoded is skipped without its
        // texture being asked for.
        if (!s || !s->TextureLoaded()) continue;
        const Texture* tex = s->GetTexture().Get();
        if (!tex) continue;
        ++t.pictures;
        // Widened to double before multiplying, so large pictures cannot overflow int. A 1080 x
        // 1920 picture adds 8,294,400 bytes, printed as 7.91 MiB.
        t.bytes += double(tex->Width()) * tex->Height() * 4;
    }
    return t;
}

void Print(const char* when, Tally t) {
    std::printf("  %-44s %3d pictures, %8.2f MiB\n", when, t.pictures, t.bytes / (1024.0 * 1024.0));
}

} // namespace

int main() {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("picture_memory_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    Log::SetQuiet(true);
    // The folder is emptied and set before the settings are reloaded and the scene is loaded, so
    // leftovers of an earlier run cannot change what gets loaded.
    fs::path data = fs::temp_directory_path() / "velmora-picture-memory";
    fs::remove_all(data);
    Folders::SetData(data);
    Settings::Reload();

    const std::vector<std::string> paths = LayerPictures();
    double shipped = 0;
    for (const std::string& p : paths)
        shipped += double(fs::file_size(Assets / (p + ".png")));
    std::printf("picture_memory_bench: %zu layer pictures, %.2f MiB of PNG shipped\n", paths.size(),
                shipped / (1024.0 * 1024.0));
    {
        // The scene lives in its own block so that it is destroyed before the render device shuts
        // down below.
        Scene scene;
        if (!scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json").Ok()) return 1;
        BenchFrame::Screen screen(scene);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i)
                screen.Frame();
        };
        // Presses and releases at the same point with no frame between; the caller runs the frames
        // that let the result show. A name that is not found, or has no screen position, is passed
        // over silently.
        auto tap = [&](const std::string& name) {
            Object* o = scene.Find(name);
            if (!o) return;
            if (auto p = PointerInput::ScreenPosition(*o)) {
                PointerInput::Down(scene, 0, *p);
                PointerInput::Up(scene, 0, *p);
            }
        };
        frames(20);
        Print("after the launch", Decoded(paths));

        std::ifstream f(Assets / "Velmora/Catalogs/BodyPanel.json");
        auto catalog = nlohmann::json::parse(f);
        // Picks the second catalog item on the tag's layers, or the only one: five ids give index
        // min(1, 4) = 1, one id gives 0, and none gives an empty string.
        auto itemOf = [&](const nlohmann::json& tag) -> std::string {
            std::vector<std::string> ids;
            for (const auto& item : catalog["items"])
                for (const auto& layer : tag["layers"])
                    if (item["layerName"] == layer) ids.push_back(item["itemId"]);
            return ids.empty() ? "" : ids[std::min<std::size_t>(1, ids.size() - 1)];
        };
        auto* wardrobe = scene.FindComponent<Velmora::Wardrobe::WardrobeController>();
        if (!wardrobe || !wardrobe->Catalog() || !wardrobe->TargetAvatar()) return 1;
        for (const auto& t : catalog["tags"]) {
            std::string id = itemOf(t);
            // Must loop by reference: Equip gets the address of the item inside the wardrobe's
            // catalog, not of a copy that dies with the iteration.
            for (const auto& item : wardrobe->Catalog()->items)
                if (item.itemId == id) wardrobe->TargetAvatar()->Equip(&item);
            frames(2);
        }
        frames(20);
        Print("after one item of each tag is worn", Decoded(paths));

        tap("UI_CLOTH");
        frames(40);
        for (const auto& root : catalog["tags"]) {
            // Child tags are skipped here because they are reached through their parent below.
            if (root["parentTag"] != "") continue;
            std::vector<nlohmann::json> shown;
            for (const auto& t : catalog["tags"])
                if (t["parentTag"] == root["tagName"]) shown.push_back(t);
            // A tag with children is opened first, its children are shown in turn, and Back
            // returns to the top row. A tag without children stands in as its own single entry,
            // with no opening or Back tap.
            bool parent = !shown.empty();
            if (!parent) shown.push_back(root);
            if (parent) {
                tap(root["tagName"]);
                frames(90);
            }
            for (const auto& t : shown) {
                std::string id = itemOf(t);
                // A tag with no items has no plot to tap.
                if (id.empty()) continue;
                tap(t["tagName"]);
                frames(40);
                tap("Plot_" + id);
                frames(40);
            }
            if (parent) {
                tap("Back");
                frames(90);
            }
        }
        Print("and after every tag's grid is shown", Decoded(paths));
        scene.Shutdown();
    }
    RenderDevice::Shutdown();
    Folders::Reset();
    fs::remove_all(data);
    return 0;
}
