// import_bench: imports a 2048 x 2048 PSD of 60 layers in 12 groups through the grouped route,
// a template PSD of 80 layers through the template route and a 2048 x 2048 PNG through the picture
// route of the game's own pad, start to finish, stepping frames as the game does. Prints each route's total
// time against the reader's own open-and-decode time plus the PNG encodes of the stored pictures (goal:
// within 1.2 x), the longest frame during the import (goal: under 50 ms; frames are paced at 60 per second
// like the window's) and how far peak memory grew during the route (goal: within file size + 3 x the largest
// layer's RGBA). The picture route prints its longest frame (goal: 33 ms) against the frame the same work
// takes in one piece: read, decode, encode and write. Each route runs in a process of its own (`import_bench
// grouped`, `import_bench template`, `import_bench picture`), so one route's peak never hides the other's.
// The files are made by the test writer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench/BenchEngine.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "import/PlayerImportButton.h"
#include "import/PsdClothingBuilder.h"
#include "import/layered/PsdGroups.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/ui/Button.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Testing::PsdWriter;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// "VmRSS" (now) or "VmHWM" (peak since the last reset) of this process, in kB.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
    return -1;
}

// Forgets the peak so far, so the next VmHWM is the route's own.
void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A soft blob with a line around it: a garment-like layer, not a solid plate.
PsdWriter::Layer Blob(const std::string& name, int x, int y, int w, int h, int seed, bool line) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float dx = (i - w / 2.0f) / (w / 2.0f), dy = (j - h / 2.0f) / (h / 2.0f);
            float r = dx * dx + dy * dy;
            std::uint8_t* p = &px[(std::size_t(j) * w + i) * 4];
            bool on = line ? (r > 0.8f && r < 0.9f) : r < 0.8f;
            if (!on) continue;
            p[0] = std::uint8_t(seed * 37 + i);
            p[1] = std::uint8_t(seed * 11 + j);
            p[2] = 200;
            p[3] = line ? 255 : std::uint8_t(160 + (i * j) % 90);
        }
    return PsdWriter::Pixels(name, x, y, w, h, px);
}

std::string GroupedFile() {
    PsdWriter w;
    w.width = w.height = 2048;
    w.rleMerged = true;
    const char* groups[] = {"衣服", "裤子", "外套", "头饰", "鞋子", "袜子",
                            "背饰", "尾巴", "手持", "耳饰", "项链", "腰饰"};
    int n = 0;
    for (const char* g : groups) {
        w.layers.push_back(PsdWriter::GroupEnd());
        for (int k = 0; k < 5; ++k, ++n) {
            bool line = k % 2 == 1;
            int side = 300 + (n * 37) % 400;
            w.layers.push_back(Blob(std::string(line ? "线稿" : "上色"), (n * 131) % 1500, (n * 89) % 1500,
                                    side, side, n, line));
        }
        w.layers.push_back(PsdWriter::GroupStart(g));
    }
    return w.WriteTemp("bench-grouped");
}

std::string TemplateFile() {
    PsdWriter w;
    w.width = w.height = 1776;
    w.rleMerged = true;
    const auto& map = TemplateLayerMap::Load();
    int n = 0;
    for (auto& [number, part] : map) {
        if (n == 80) break;
        int side = 200 + (n * 53) % 500;
        w.layers.push_back(Blob("图层 " + std::to_string(number), (n * 97) % 1200, (n * 61) % 1200, side,
                                side, n, part.Part.front() == 'B'));
        ++n;
    }
    return w.WriteTemp("bench-template");
}

// The reader's own work for the same file: open, decode every layer, cut it and encode the cut.
double Baseline(const std::string& path, bool panel, std::uint64_t& largestRgba) {
    auto start = Clock::now();
    auto doc = PsdDocument::Open(path).Value();
    largestRgba = 0;
    for (const PsdLayerInfo& l : doc->Layers()) {
        if (!l.HasPixels()) continue;
        largestRgba = std::max<std::uint64_t>(largestRgba, std::uint64_t(l.Width()) * l.Height() * 4);
        auto sprite = PsdClothingBuilder::CreateSprite(*doc, &l, nullptr, panel).Value();
        if (auto* s = sprite.Get()) (void)Velmora::Platform::Png::Encode(*s->GetTexture().Get());
        PsdClothingBuilder::DestroySprite(sprite);
    }
    return Ms(Clock::now() - start);
}

struct RouteRun {
    double total = 0, longestFrame = 0;
    int frames = 0;
    std::size_t items = 0;
};

RouteRun Run(Velmora::Platform::Scene& scene, const std::string& path, bool grouped) {
    RouteRun r;
    auto start = Clock::now();
    auto doc = PsdDocument::Open(path).Value();
    PsdClothingBuilder::Items items;
    std::vector<PsdGarment> garments;
    ImportProgress progress;
    ImportedWardrobe* registry = ImportedSave::Get().EnsureRegistry();
    Velmora::Platform::RoutineHandle h;
    if (grouped) {
        garments = PsdGroups::Collect(*doc);
        progress.Total = PsdClothingBuilder::CountLayers(&garments);
        h = registry->Run(PsdClothingBuilder::FromGarments(doc.get(), &garments, "YF", "YF_m", registry, 1,
                                                           &items, "", nullptr, &progress));
    } else {
        h = registry->Run(PsdClothingBuilder::FromTemplate(doc.get(), &TemplateLayerMap::Load(), registry,
                                                           &items, &progress, nullptr));
    }
    r.longestFrame = Ms(Clock::now() - start); // the first slice runs in the frame that starts it
    while (h.IsRunning()) {
        auto f = Clock::now();
        scene.Step(1 / 60.0f);
        Velmora::Platform::Host::DrainUiThread();
        r.longestFrame = std::max(r.longestFrame, Ms(Clock::now() - f));
        ++r.frames;
        // The window waits for the display between frames; the background jobs go on meanwhile.
        std::this_thread::sleep_until(f + std::chrono::microseconds(16667));
    }
    ImportedSave::Get().ImportItems(items, false, nullptr);
    r.items = items.size();
    r.total = Ms(Clock::now() - start);
    return r;
}

int RunRoute(bool grouped) {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    Velmora::Platform::Log::SetQuiet(true);
    auto data =
        std::filesystem::temp_directory_path() / ("velmora-import-bench-" + std::to_string(::getpid()));
    Velmora::Platform::Folders::SetData(data);
    Velmora::Platform::Scene scene;
    ImportedSave::Get().EnsureLoaded();

    std::string path = grouped ? GroupedFile() : TemplateFile();
    std::uint64_t fileBytes = std::filesystem::file_size(path), largest = 0;
    ResetPeak();
    long plainBefore = StatusKb("VmRSS:");
    double base = Baseline(path, !grouped, largest);
    long plainGrew = StatusKb("VmHWM:") - plainBefore;
    ResetPeak();
    long before = StatusKb("VmRSS:");
    RouteRun r = Run(scene, path, grouped);
    long grew = StatusKb("VmHWM:") - before;
    double budgetMb = (fileBytes + 3 * largest) / 1048576.0;
    std::printf("%s route: %zu items in %d frames\n", grouped ? "grouped" : "template", r.items, r.frames);
    std::printf("  total %.1f ms, reader + encodes %.1f ms: %.2f x (goal 1.2 x)\n", r.total, base,
                r.total / base);
    std::printf("  longest frame %.1f ms (goal 50 ms)\n", r.longestFrame);
    std::printf("  peak memory grew %.1f MB, budget %.1f MB (file %.1f MB + 3 x largest layer %.1f MB); "
                "the plain reader + encodes grew %.1f MB\n",
                grew / 1024.0, budgetMb, fileBytes / 1048576.0, largest / 1048576.0, plainGrew / 1024.0);
    std::filesystem::remove(path);
    Velmora::Platform::Host::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}

// A garment-like 2048 x 2048 picture: a soft shape with varied pixels, clear around it.
std::vector<std::uint8_t> PicturePng() {
    const int side = 2048;
    std::vector<Velmora::Platform::Color32> px(std::size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float dx = (x - side / 2.0f) / (side / 2.2f), dy = (y - side / 2.0f) / (side / 2.4f);
            if (dx * dx + dy * dy > 1) continue;
            px[std::size_t(y) * side + x] = {std::uint8_t(x * 7 + y), std::uint8_t(y / 3),
                                             std::uint8_t(200 + x % 40), std::uint8_t(180 + (x * y) % 75)};
        }
    return Velmora::Platform::Png::Encode(px, side, side).Value();
}

int RunPicture() {
    namespace P = Velmora::Platform;
    using P::Files, P::Folders, P::Log, P::Png, P::Texture, P::Host, P::Object, P::Button;
    P::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    Log::SetQuiet(true);
    auto root =
        std::filesystem::temp_directory_path() / ("velmora-import-bench-" + std::to_string(::getpid()));
    Folders::SetData(root / "data");
    Folders::SetCache(root / "cache");
    std::filesystem::create_directories(root / "cache");
    P::Scene scene;
    if (!scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json").Ok()) return 1;
    for (int i = 0; i < 5; ++i)
        scene.Step(1 / 60.0f);
    const std::vector<std::uint8_t> png = PicturePng();
    const auto file = root / "picture.png";
    if (!Files::WriteBytes(file, png)) return 1;

    // The same work in one piece, as one frame would do it.
    auto start = Clock::now();
    auto bytes = Files::ReadBytes(file);
    P::Handle<Texture> texture = Png::DecodeTexture(bytes.Value()).Value();
    auto encoded = Png::Encode(*texture.Get());
    (void)Files::WriteBytes(root / "once.png", encoded.Value());
    const double once = Ms(Clock::now() - start);
    Texture::Destroy(texture);

    auto* pad = scene.FindComponent<PlayerImportButton>(P::Inactive::Include);
    if (!pad) return 1;
    pad->OpenChoice();
    for (const char* key : {"SelectPad/InputCategory (2)", "PageRoot/其它饰品", "PageOther/背饰"}) {
        Object* o = scene.FindPath(std::string("Canvas/Pad/InputPad/") + key);
        auto* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b) return 1;
        b->Clicked.Invoke();
        scene.Step(1 / 60.0f);
    }
    double longest = 0;
    int frames = 0;
    start = Clock::now();
    do {
        auto f = Clock::now();
        if (frames == 0)
            pad->HandlePickedFile(file.string()); // in the frame the picker's answer arrives
        else
            scene.Step(1 / 60.0f);
        Host::DrainUiThread();
        longest = std::max(longest, Ms(Clock::now() - f));
        ++frames;
        std::this_thread::sleep_until(f + std::chrono::microseconds(16667));
    } while (pad->Busy());
    const double total = Ms(Clock::now() - start);
    std::printf("picture route: %s in %d frames, total %.1f ms (\"%s\")\n",
                ImportedSave::Get().Record("BS_p1") ? "BS_p1" : "nothing", frames, total,
                pad->PromptText().c_str());
    std::printf("  longest frame %.1f ms (goal 33 ms); read, decode, encode and write in one piece %.1f ms\n",
                longest, once);
    scene.Shutdown();
    Host::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "picture") return RunPicture();
    if (argc > 1) return RunRoute(std::string(argv[1]) == "grouped");
    int status = 0;
    for (const char* route : {"grouped", "template", "picture"}) {
        char* args[] = {argv[0], const_cast<char*>(route), nullptr};
        pid_t pid = 0;
        int child = 1;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args, environ) != 0 ||
            waitpid(pid, &child, 0) < 0 || !WIFEXITED(child) || WEXITSTATUS(child) != 0)
            status = 1;
    }
    return status;
}
