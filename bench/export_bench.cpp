// Export and suitcase save. Prints, from one run:
//  - capture + PNG encode of the dressed avatar into a 1080 x 1920 transparent picture, against a
//    plain libpng encode of the same pixels at its fastest setting (no filter, zlib level 1);
//  - one suitcase save's work (capture at its size, read back, fit to 180, snapshot copy of 100
//    imported items, preview written);
//  - the longest frame while an export routine runs and while a suitcase save runs.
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
#include "avatar/BodyAvatar.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/SceneRenderer.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarTransparentExporter;
using Velmora::Actions::SaveMaletaHistory;
using Velmora::Avatar::BodyAvatar;
using Velmora::Import::ImportedSave;
using Steady = std::chrono::steady_clock;

namespace {

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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

// A soft-edged layer picture of the doll's canvas size.
Handle<Texture> Layer(int seed) {
    const int side = 888;
    Handle<Texture> t = Texture::Create(side, side, "layer");
    auto px = t->MutablePixels();
    float c = side * 0.5f, r = side * (0.18f + 0.007f * float(seed));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float d = std::hypot(x - c, (y - c) * (0.6f + 0.02f * float(seed % 10)));
            float a = std::clamp((r - d) / 3.0f, 0.0f, 1.0f);
            auto v = static_cast<std::uint8_t>(150 + (x * 7 + y * 3 + seed) % 100);
            px[std::size_t(y * side + x)] = {v, static_cast<std::uint8_t>(255 - v), 200, static_cast<std::uint8_t>(a * 255)};
        }
    t->Apply(true);
    return t;
}

// The plain libpng encode, fastest: no filtering, zlib level 1, rows top first.
std::vector<std::uint8_t> LibpngFastest(const std::vector<Color32>& px, int w, int h) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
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
    std::vector<std::uint8_t> png = Png::Encode(px, 256, 256).Value();
    ImportedSave::ImportManifest m;
    for (int i = 0; i < 100; ++i) {
        ImportedSave::SavedItem r;
        r.layerName = "YF";
        r.itemId = "YF_p" + std::to_string(i);
        r.sprite.file = "p" + std::to_string(2 * i) + ".png";
        r.outlineSprite.file = "p" + std::to_string(2 * i + 1) + ".png";
        (void)Files::WriteBytes(store / r.sprite.file, png);
        (void)Files::WriteBytes(store / r.outlineSprite.file, png);
        m.items.push_back(r);
    }
    (void)Files::WriteText(store / ImportedSave::ManifestName, JsonRecord::Write(m));
}

} // namespace

int main() {
    Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    Log::SetQuiet(true);
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("export_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    std::filesystem::path temp = std::filesystem::temp_directory_path() / ("velmora-export-bench-" + Guid::NewText());
    Folders::SetData(temp / "data");
    Folders::SetCache(temp / "cache");
    Folders::SetGallery(temp / "gallery");
    Settings::Reload();
    Settings::SetInt(ImportedSave::BuiltinHiddenKey, 1);
    MakeStore(temp / "data");

    Scene scene;
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* avatarObject = scene.CreateObject("Avatar", canvas);
    avatarObject->Rect().sizeDelta = {888, 888};
    avatarObject->Rect().localScale = {1.55f, 1.55f};
    std::vector<Handle<Texture>> textures;
    std::vector<Handle<Sprite>> sprites;
    for (int i = 0; i < 30; ++i) {
        Object* layer = scene.CreateObject("L" + std::to_string(i), avatarObject);
        layer->Rect().FillParent();
        Object* part = scene.CreateObject("S1", layer);
        part->Rect().FillParent();
        textures.push_back(Layer(i));
        sprites.push_back(Sprite::CreateFull(textures.back()));
        part->AddComponent<Image>()->sprite = sprites.back();
    }
    auto* avatar = avatarObject->AddComponent<BodyAvatar>();
    scene.Step(1 / 60.f);

    // Export: capture + encode against libpng on the same pixels.
    std::vector<Color32> pixels;
    double capture = Median(9, [&] {
        auto png = AvatarTransparentExporter::RenderPng(avatar, "", 1080, 1920);
        if (pixels.empty())
            if (auto img = Png::Decode(png)) pixels = img.Value().pixels;
    });
    {
        double begin = 0, draw = 0, read = 0;
        for (int i = 0; i < 5; ++i) {
            auto t0 = Steady::now();
            auto c = AvatarTransparentExporter::BeginCapture(avatar, "", 1080, 1920);
            auto t1 = Steady::now();
            c.Camera.Get()->Render();
            auto t2 = Steady::now();
            auto png = c.ReadPng();
            auto t3 = Steady::now();
            begin += Ms(t1 - t0) / 5;
            draw += Ms(t2 - t1) / 5;
            read += Ms(t3 - t2) / 5;
        }
        std::printf("  of which: begin %.1f ms, draw %.1f ms, read back + encode %.1f ms\n", begin, draw, read);
    }
    {
        auto c = AvatarTransparentExporter::BeginCapture(avatar, "", 1080, 1920);
        c.Camera.Get()->Render();
        Handle<Texture> t = Texture::Create(1080, 1920);
        double rp = Median(3, [&] { Graphics::ReadPixels(c.target, t); });
        double enc = Median(3, [&] { (void)Png::Encode(*t.Get(), PngEffort::Fastest); });
        std::printf("  read back %.1f ms, our fast encode %.1f ms\n", rp, enc);
        Texture::Destroy(t);
    }
    double libpng = Median(9, [&] { LibpngFastest(pixels, 1080, 1920); });
    std::printf("export 1080x1920: capture + encode %.1f ms, libpng fastest encode of the same pixels %.1f ms, "
                "ratio %.2f\n",
                capture, libpng, capture / libpng);

    // One suitcase save's work, outside the frames it is spread over.
    ImportedSave::EnsureLoaded();
    double suitcase = Median(5, [&] {
        int side = SaveMaletaHistory::CaptureSize(*avatar);
        auto preview = SaveMaletaHistory::FitPreview(AvatarTransparentExporter::RenderPng(avatar, "", side, side));
        auto outfit = avatar->CaptureOutfit();
        std::filesystem::path folder = SaveMaletaHistory::SlotFolder(Guid::NewText());
        ImportedSave::WritePlayerSnapshot(folder, &outfit);
        (void)Files::WriteBytes(folder / "preview.png", preview);
        (void)Files::DeleteFolder(folder);
    });
    std::printf("suitcase save (capture %d px, fit to 180, 100 imported items copied): %.1f ms\n",
                SaveMaletaHistory::CaptureSize(*avatar), suitcase);

    // Frames while the routines run: scene step + screen draw, the longest of them.
    Handle<RenderTexture> screen = RenderTexture::Create(1080, 1920);
    auto frame = [&] {
        auto start = Steady::now();
        scene.Step(1 / 60.f);
        Graphics::Clear(screen, Color::Clear());
        SceneRenderer::RenderScreenCanvases(scene, screen.Get()->framebuffer, Rect{0, 0, 1080, 1920});
        Host::DrainUiThread();
        return Ms(Steady::now() - start);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    double steady = 0;
    for (int i = 0; i < 20; ++i)
        steady = std::max(steady, frame());
    Object* key = scene.CreateObject("ExportButton", canvas);
    auto* exporter = key->AddComponent<Velmora::Actions::AvatarExportButton>();
    exporter->SetTargetAvatar(avatar);
    Velmora::Actions::AndroidImageSaver::Toast("正在导出"); // the first toast lays out its font once
    for (int i = 0; i < 3; ++i)
        frame();
    double worstExport = 0;
    auto e0 = Steady::now();
    exporter->Export();
    std::printf("  the tap: %.1f ms\n", Ms(Steady::now() - e0));
    for (int i = 0; i < 10 && (i < 3 || exporter->Exporting()); ++i) {
        double f = frame();
        std::printf("  export frame %d: %.1f ms\n", i, f);
        worstExport = std::max(worstExport, f);
    }
    std::printf("frames: steady %.1f ms; longest while an export runs %.1f ms (%.0f fps)\n", steady, worstExport,
                1000 / worstExport);

    for (auto& s : sprites)
        Sprite::Destroy(s);
    for (auto& t : textures)
        Texture::Destroy(t);
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
    return 0;
}
