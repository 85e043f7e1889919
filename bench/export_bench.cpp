// Export and suitcase save in the shipped main scene (default outfit, 100 imported items in the
// store). Prints, from one run:
//  - capture + PNG encode of the dressed avatar into a 1080 x 1920 transparent picture, against a
//    plain libpng encode of the same pixels at its fastest setting (no filter, zlib level 1), and
//    the two files' sizes;
//  - one suitcase save's work (capture at its size, read back, fit to 180, snapshot copy of 100
//    imported items, preview written);
//  - the longest frame (the GPU finished, as a present waits for it) while an export runs and
//    while a suitcase save runs.
// `--frames` prints the frames only.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/AndroidImageSaver.h"
#include "actions/AvatarExportButton.h"
#include "actions/AvatarTransparentExporter.h"
#include "actions/SaveMaletaHistory.h"
#include "app/AppTypes.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/image/Png.h"
#include "platform/image/Sprite.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Guid.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Settings.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/Text.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarTransparentExporter;
using Velmora::Actions::SaveMaletaHistory;
using Velmora::Avatar::BodyAvatar;
using Velmora::Import::ImportedSave;
using Steady = std::chrono::steady_clock;

namespace {

double Ms(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times f the given number of times and returns the middle value, so a single slow run does not
// move the result. With 9 runs it is index 4, the fifth fastest; an even count gives the upper of
// the two middle ones. At least one run is required.
template <class F> double Median(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto start = Steady::now();
        f();
        t.push_back(Ms(Steady::now() - start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The plain libpng encode, fastest: no filtering, zlib level 1, rows top first.
std::vector<std::uint8_t> LibpngFastest(const std::vector<Color32>& px, int w, int h) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here; the structs are then freed and the result
    // is empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The vector stands in for a file: libpng hands over its output piece by piece and the
    // callback appends each piece.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // The pixels hold the bottom row first and PNG wants the top row first, so the rows are
    // written from h - 1 down to 0.
    for (int y = h - 1; y >= 0; --y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&px[std::size_t(y) * w]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A store of 100 imported items with their pictures, in a fresh data folder.
void MakeStore(const std::filesystem::path& data) {
    std::filesystem::path store = data / ImportedSave::FolderName;
    std::filesystem::create_directories(store);
    std::vector<Color32> px(256 * 256, Color32{200, 120, 90, 255});
    // Encoded once and written under every name, so the store's files differ in name only.
    std::vector<std::uint8_t> png = Png::Encode(px, 256, 256).Value();
    ImportedSave::ImportManifest m;
    for (int i = 0; i < 100; ++i) {
        ImportedSave::SavedItem r;
        r.layerName = "YF";
        r.itemId = "YF_p" + std::to_string(i);
        // Item i takes the numbers 2i and 2i + 1: item 0 has p0 and p1, item 99 has p198 and p199.
        // That makes 200 files with no name used twice.
        r.sprite.file = "p" + std::to_string(2 * i) + ".png";
        r.outlineSprite.file = "p" + std::to_string(2 * i + 1) + ".png";
        (void)Files::WriteBytes(store / r.sprite.file, png);
        (void)Files::WriteBytes(store / r.outlineSprite.file, png);
        m.items.push_back(r);
    }
    (void)Files::WriteText(store / ImportedSave::ManifestName, JsonRecord::Write(m));
}

} // namespace

int main(int argc, char** argv) {
    bool framesOnly = argc > 1 && std::string(argv[1]) == "--frames";
    Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    Log::SetQuiet(true);
    // Without a render device nothing can be measured; the program says so and still exits with 0.
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("export_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    // A new id for each run keeps runs apart, and the removal at the end takes away only this
    // run's files.
    std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("velmora-export-bench-" + Guid::NewText());
    // The folders are redirected before the settings are reloaded, the store is written and the
    // scene is loaded, so that these steps find the temporary folders.
    Folders::SetData(temp / "data");
    Folders::SetCache(temp / "cache");
    Folders::SetGallery(temp / "gallery");
    Settings::Reload();
    MakeStore(temp / "data");

    Scene scene;
    if (!scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json")) return 1;
    auto& character = *Velmora::Data::Game::Get().Find<Velmora::Avatar::ActiveCharacter>();
    BodyAvatar* avatar = character.Bound() ? character.ActiveAvatar() : nullptr;
    auto* exporter = scene.FindComponent<Velmora::Actions::AvatarExportButton>();
    if (!avatar || !exporter) return 1;
    // One step before the measurements keeps the scene's first-step work out of them.
    scene.Step(1 / 60.f);

    // Export: capture + encode against libpng on the same pixels.
    std::vector<Color32> pixels;
    if (!framesOnly) {
        // The first run that decodes also fills pixels, which the encoders below share. That
        // decode counts in its run's time, but one longer run out of nine hardly touches the
        // median.
        double capture = Median(9, [&] {
            auto png = AvatarTransparentExporter::RenderPng(avatar, "", 1080, 1920);
            if (pixels.empty())
                if (auto img = Png::Decode(png)) pixels = img.Value().pixels;
        });
        // The same export taken apart into stages. Each of the five rounds adds a fifth of its
        // time, so the sums are means, not medians like the figures around them.
        double begin = 0, draw = 0, read = 0, encode = 0;
        for (int i = 0; i < 5; ++i) {
            auto t0 = Steady::now();
            auto c = AvatarTransparentExporter::BeginCapture(avatar, "", 1080, 1920);
            auto t1 = Steady::now();
            c.Camera.Get()->Render();
            // Drawing commands are only queued until the GPU gets to them. Without this wait their
            // cost would show up in the read back stage.
            RenderDevice::Finish();
            auto t2 = Steady::now();
            c.StartRead();
            auto px = c.TakePixels();
            auto t3 = Steady::now();
            auto png = AvatarTransparentExporter::EncodePng(std::move(px));
            auto t4 = Steady::now();
            begin += Ms(t1 - t0) / 5;
            draw += Ms(t2 - t1) / 5;
            read += Ms(t3 - t2) / 5;
            encode += Ms(t4 - t3) / 5;
        }
        double libpng = Median(9, [&] { LibpngFastest(pixels, 1080, 1920); });
        double ours = Median(9, [&] { (void)Png::Encode(pixels, 1080, 1920, PngEffort::Fastest); });
        // The ratio sets capture and encode together against a bare encode: 30 ms against 20 ms
        // would print 1.50.
        std::printf(
            "export 1080x1920: capture + encode %.1f ms, libpng fastest encode of the same pixels %.1f ms, "
            "ratio %.2f\n",
            capture, libpng, capture / libpng);
        std::printf("  of which: set-up %.1f ms, draw (GPU finished) %.1f ms, read back %.1f ms, "
                    "straight alpha + encode %.1f ms; our encoder alone on the same pixels %.1f ms\n",
                    begin, draw, read, encode, ours);
        // Encoded once more outside the timed runs, just for the size; a failed encode counts as 0
        // KB.
        std::size_t oursSize = Png::Encode(pixels, 1080, 1920, PngEffort::Fastest).ValueOr({}).size();
        std::printf("  file size: ours %.0f KB, libpng fastest %.0f KB\n", oursSize / 1024.0,
                    LibpngFastest(pixels, 1080, 1920).size() / 1024.0);

        // One suitcase save's work, outside the frames it is spread over.
        ImportedSave::Get().EnsureLoaded();
        // The store is already loaded at this point, so the time covers the save and not the first
        // read of the store.
        double suitcase = Median(5, [&] {
            int side = SaveMaletaHistory::CaptureSize(*avatar);
            auto preview =
                SaveMaletaHistory::FitPreview(AvatarTransparentExporter::RenderPng(avatar, "", side, side));
            auto outfit = avatar->CaptureOutfit();
            // Each round saves into a new slot folder and deletes it at the end, so no round finds
            // files of the one before. The deletion is part of the time.
            std::filesystem::path folder = SaveMaletaHistory::SlotFolder(Guid::NewText());
            if (auto plan = ImportedSave::Get().PlanPlayerSnapshot(folder, &outfit))
                (void)Velmora::Import::StoreFiles::WriteSnapshot(*plan);
            (void)Files::WriteBytes(folder / "preview.png", preview);
            (void)Files::DeleteFolder(folder);
        });
        std::printf("suitcase save (capture %d px, fit to 180, 100 imported items copied): %.1f ms\n",
                    SaveMaletaHistory::CaptureSize(*avatar), suitcase);
    }

    // Frames while the routines run: scene step, screen draw and the GPU finished, as a window's
    // present would wait for it.
    Handle<RenderTexture> screen = RenderTexture::Create(1080, 1920);
    // Lays the canvases out for the same size as the target they are drawn into.
    Canvas::SetScreenSize(scene, 1080, 1920);
    // One whole frame, in milliseconds. The queue of the UI thread is drained inside the timed
    // span, so work handed back to that thread counts towards the frame that runs it.
    auto frame = [&] {
        auto start = Steady::now();
        scene.Step(1 / 60.f);
        Graphics::Clear(screen, Color::Black());
        SceneRenderer::RenderScreenCanvases(scene, screen.Get()->framebuffer, Rect{0, 0, 1080, 1920});
        RenderDevice::Finish();
        Host::DrainUiThread();
        return Ms(Steady::now() - start);
    };
    // Takes a copy, so sorting leaves the caller's samples in their order. An empty sample gives 0
    // instead of an index out of range.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // Five frames go untimed before the steady sample begins.
    for (int i = 0; i < 5; ++i)
        frame();
    std::vector<double> steady;
    for (int i = 0; i < 60; ++i)
        steady.push_back(frame());
    std::printf("frames: steady median %.1f ms, longest of 60 %.1f ms\n", median(steady),
                *std::max_element(steady.begin(), steady.end()));
    // Runs frames from a tap until `busy` says done; prints the median and the longest frame.
    auto during = [&](const char* what, auto&& tap, auto&& busy) {
        // The clock starts before the tap, so the total includes it, while the tap's own time
        // stays out of the median and the longest frame.
        auto t0 = Steady::now();
        tap();
        double tapMs = Ms(Steady::now() - t0);
        std::vector<double> frames;
        // The cap ends the loop after 2000 frames even if the work never reports done. Work that
        // is over within the tap leaves no frames, which the next line turns into a longest frame
        // of 0.
        while (busy() && frames.size() < 2000)
            frames.push_back(frame());
        double worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
        // The rate comes from the longest frame, not the median: 20 ms gives 50 fps. The lower
        // bound of 0.001 ms avoids a division by zero.
        std::printf(
            "  %s: tap %.1f ms, %zu frames over %.0f ms, median %.1f ms, longest %.1f ms (%.0f fps)\n", what,
            tapMs, frames.size(), Ms(Steady::now() - t0), median(frames), worst,
            1000 / std::max(worst, 1e-3));
    };

    Velmora::Actions::AndroidImageSaver::Toast("正在导出"); // the first toast lays out its font once
    // These frames draw that toast, so its first layout does not land in the export's frames.
    for (int i = 0; i < 3; ++i)
        frame();
    during(
        "export", [&] { exporter->Export(); }, [&] { return exporter->Exporting(); });

    // The search includes inactive objects, as the pad may be closed. If none is found, the steady
    // frames below are still measured and only the save is skipped.
    auto* history = scene.FindComponent<SaveMaletaHistory>(Inactive::Include);
    if (history) history->OpenPad();
    // Opening the pad gets thirty untimed frames, so its cost stays out of the steady sample.
    for (int i = 0; i < 30; ++i)
        frame();
    // Emptied, so this second baseline holds only frames drawn after the pad was opened; the save
    // is to be compared with it.
    steady.clear();
    for (int i = 0; i < 60; ++i)
        steady.push_back(frame());
    std::printf("frames with the suitcase open: steady median %.1f ms, longest of 60 %.1f ms\n",
                median(steady), *std::max_element(steady.begin(), steady.end()));
    if (history)
        during(
            "suitcase save", [&] { history->SaveNow(); }, [&] { return history->Saving(); });

    // The scene goes first, while the render device it draws with still exists.
    scene.Shutdown();
    RenderDevice::Shutdown();
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw, and the exit status stays 0.
    std::filesystem::remove_all(temp, ec);
    return 0;
}
