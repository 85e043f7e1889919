// Opening a wardrobe tag of N imported items (N = 100, 500, 2000) on the shipped scene at
// 1080 x 1920, wardrobe shown: the worst frame from the tap to a second after it, the steady
// frame, and the worst and median frame of scrolling the whole grid from top to bottom in four
// seconds. Each item is a fill and an outline, each a file of its own (300 x 360, cut to what it
// shows, as imports are). A frame is the scene step, the draw and the GPU finish. Budget: 33 ms a frame.
//   build/bench/tag_open_bench [N...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "bench/BenchFrame.h"
#include "import/ImportedSave.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Settings.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/ScrollView.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/WardrobeController.h"

using namespace Velmora::Platform;
using Velmora::Import::ImportedSave;
using Velmora::Wardrobe::WardrobeController;

namespace {

using BenchFrame::Median;

// A top-like blob with soft edges, different for each seed so no two pictures are the same file.
std::vector<std::uint8_t> Picture(int seed, bool outline) {
    const int w = 300, h = 360;
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x - w / 2.0f) / (w / 2.2f), dy = (y - h / 2.0f) / (h / 2.2f);
            float d = dx * dx + dy * dy;
            bool ink = outline ? (d < 1 && d > 0.85f) : d < 1;
            auto v = static_cast<std::uint8_t>(200 + (x * 7 + y * 3 + seed) % 55);
            px[static_cast<std::size_t>(y) * w + x] =
                ink ? Color32{v, v, static_cast<std::uint8_t>(255 - seed % 50), 255} : Color32{};
        }
    return Png::Encode(px, w, h).Value();
}

void MakeStore(const std::filesystem::path& data, int n) {
    std::filesystem::path store = data / ImportedSave::FolderName;
    std::filesystem::create_directories(store);
    ImportedSave::ImportManifest m;
    for (int i = 0; i < n; ++i) {
        ImportedSave::SavedItem r;
        r.layerName = "YF";
        r.itemId = "YF_p" + std::to_string(i + 1);
        auto pic = [&](const char* part, bool outline) {
            ImportedSave::SavedSprite s;
            s.file = "p" + std::to_string(i) + part + ".png";
            s.framed = 1;
            s.ay = 60;
            s.w = 300;
            s.h = 360;
            // Eight looks, each item its own file (its own texture when loaded).
            static std::vector<std::uint8_t> looks[2][8];
            std::vector<std::uint8_t>& png = looks[outline][i % 8];
            if (png.empty()) png = Picture(i % 8, outline);
            (void)Files::WriteBytes(store / s.file, png);
            return s;
        };
        r.sprite = pic("S", false);
        r.outlineSprite = pic("B", true);
        m.items.push_back(r);
    }
    (void)Files::WriteText(store / ImportedSave::ManifestName, JsonRecord::Write(m));
}

struct Figures {
    double open = 0, steady = 0, scrollWorst = 0, scrollMedian = 0;
};

Figures Run(int n) {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("velmora-tag-open-" + std::to_string(n));
    std::filesystem::remove_all(data);
    MakeStore(data, n);
    Folders::SetData(data);
    Settings::Reload();
    Settings::SetInt(ImportedSave::BuiltinHiddenKey, 1);
    ImportedSave::Get().Forget();

    Figures f;
    {
        Scene scene;
        if (!scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json").Ok()) std::exit(1);
        BenchFrame::Screen screen(scene);
        auto frame = [&] { return screen.Frame(); };
        auto tap = [&](const char* name) {
            Object* o = scene.Find(name);
            if (!o) return;
            if (auto p = PointerInput::ScreenPosition(*o)) {
                PointerInput::Down(scene, 0, *p);
                PointerInput::Up(scene, 0, *p);
            }
        };
        for (int i = 0; i < 10; ++i)
            frame();
        tap("UI_CLOTH"); // the wardrobe slides in
        for (int i = 0; i < 60; ++i)
            frame();
        tap("衣服");
        std::vector<double> opening;
        for (int i = 0; i < 60; ++i)
            opening.push_back(frame());
        f.open = *std::max_element(opening.begin(), opening.end());
        std::vector<double> steady;
        for (int i = 0; i < 30; ++i)
            steady.push_back(frame());
        f.steady = Median(steady);

        auto* wardrobe = scene.FindComponent<WardrobeController>();
        ScrollView* scroll = wardrobe ? wardrobe->GetObject().GetComponentInChildren<ScrollView>() : nullptr;
        std::vector<double> scrolling;
        if (scroll)
            for (int i = 0; i <= 240; ++i) {
                scroll->SetNormalizedPosition(1, 1.0f - i / 240.0f);
                scrolling.push_back(frame());
            }
        if (!scrolling.empty()) {
            f.scrollWorst = *std::max_element(scrolling.begin(), scrolling.end());
            f.scrollMedian = Median(scrolling);
        }
        scene.Shutdown();
        ImportedSave::Get().DestroyReleased();
        Velmora::Wardrobe::SpriteThumbnailUtil::ClearCache();
    }
    ImportedSave::Get().Forget();
    std::filesystem::remove_all(data);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("tag_open_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    Log::SetQuiet(true);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {100, 500, 2000};
    std::printf("tag_open_bench: a tag of N imported items opened and scrolled, 1080x1920 (budget 33 ms)\n");
    for (int n : sizes) {
        Figures f = Run(n);
        std::printf("  N = %4d: opening worst frame %7.1f ms, steady %5.1f ms, scrolling worst %6.1f ms, "
                    "median %5.1f ms\n",
                    n, f.open, f.steady, f.scrollWorst, f.scrollMedian);
    }
    RenderDevice::Shutdown();
    Folders::Reset();
    return 0;
}
