// PNG coding of a 1080 x 1920 RGBA picture, the size of a full-screen capture: encode and decode
// times and the encoded size for the fast and the default setting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/BenchEngine.h"
#include "platform/image/Png.h"

using namespace Velmora::Platform;

namespace {

// Times PNG encoding and decoding at two effort settings on the same pixels, so the results can be
// compared directly. The picture is composed once, by blending the shipped layer images over each
// other, or computed from a formula when none of them decodes, and is then kept for all runs. Each
// benchmark fetches it before its timed loop, and the decode runs also prepare their PNG there,
// using the effort under test, so neither cost is measured.
constexpr int W = 1080, H = 1920;

// An exported avatar: the shipped body and the first item of every layer drawn over each other
// on a transparent picture, which is what the game writes to the gallery. Without the shipped art
// a shaded synthetic figure stands in.
void Over(std::vector<Color32>& dst, const PngImage& src) {
    // Centres the source. One larger than the target gets a negative offset and is cropped by the
    // bounds test below: at 1280 wide, ox is -100 and columns 0-99 and 1180-1279 are dropped.
    int ox = (W - src.width) / 2, oy = (H - src.height) / 2;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
            Color32 s = src.pixels[static_cast<std::size_t>(y) * src.width + x];
            Color32& d = dst[static_cast<std::size_t>(ty) * W + tx];
            // Source-over blending with straight alpha, so the colour sum is divided by the
            // resulting alpha. Over an opaque pixel, a source alpha of 128 with red 200 on red 100
            // gives about 150.
            float a = s.a / 255.0f, da = d.a / 255.0f, oa = a + da * (1 - a);
            // Both pixels are fully transparent: leaving the target alone avoids dividing by zero.
            if (oa <= 0) continue;
            auto mix = [&](std::uint8_t sc, std::uint8_t dc) {
                return static_cast<std::uint8_t>(std::lround((sc * a + dc * da * (1 - a)) / oa));
            };
            d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b),
                 static_cast<std::uint8_t>(std::lround(oa * 255))};
        }
    }
}

bool ShippedAvatar(std::vector<Color32>& p) {
    namespace fs = std::filesystem;
    fs::path items = fs::path(VELMORA_SOURCE_DIR) / "assets/Resources/Velmora/Items";
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code overloads a missing folder ends the loop at once instead of throwing,
    // which leads to the synthetic picture.
    for (fs::directory_iterator it(items, ec), end; !ec && it != end; it.increment(ec)) {
        std::string layer = it->path().filename().string();
        // Files carry their folder's name as prefix, such as LH/LH_1_S1.png; either one may be
        // absent.
        for (const char* part : {"_1_S1.png", "_1_B1.png"})
            if (fs::exists(it->path() / (layer + part))) files.push_back(it->path() / (layer + part));
    }
    // Directory order is unspecified, and draw order changes the pixels and so the encoded size.
    // Sorting fixes it, and puts a layer's _B1 beneath its _S1.
    std::sort(files.begin(), files.end());
    int drawn = 0;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (Result<PngImage> img = Png::Decode(bytes)) {
            Over(p, img.Value());
            ++drawn;
        }
    }
    return drawn > 0;
}

void SyntheticAvatar(std::vector<Color32>& p) {
    // A fixed seed makes the figure identical on each run; the unsigned arithmetic wraps by
    // definition.
    std::uint32_t noise = 12345;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float dx = (x - W * 0.5f) / (W * 0.32f), dy = (y - H * 0.5f) / (H * 0.42f);
            float d = dx * dx + dy * dy;
            // Outside the ellipse the pixel keeps its zero alpha.
            if (d > 1.0f) continue;
            noise = noise * 1664525u + 1013904223u;
            float shade = 1.0f - 0.5f * d;
            float strands = 0.5f + 0.5f * std::sin((x + y) * 0.2f + std::sin(y * 0.01f) * 6.0f);
            Color32& c = p[static_cast<std::size_t>(y) * W + x];
            c.r = static_cast<std::uint8_t>(std::min(255.0f, 230 * shade + 20 * strands));
            // The top three bits of the noise add 0 to 7 to green, so neighbouring pixels are not
            // perfectly smooth.
            c.g = static_cast<std::uint8_t>(std::min(255.0f, 170 * shade + 30 * strands + (noise >> 29)));
            c.b = static_cast<std::uint8_t>(std::min(255.0f, 150 * shade + 40 * strands));
            // Fades the rim: alpha is 255 up to d = 0.97, about 127 at 0.985 and 0 at 1.
            c.a = d > 0.97f ? static_cast<std::uint8_t>((1.0f - d) / 0.03f * 255) : 255;
        }
    }
}

const std::vector<Color32>& Picture() {
    // Built on the first call only; the returned reference stays valid for later benchmarks.
    static const std::vector<Color32> px = [] {
        std::vector<Color32> p(static_cast<std::size_t>(W) * H);
        if (!ShippedAvatar(p)) SyntheticAvatar(p);
        return p;
    }();
    return px;
}

void Encode(benchmark::State& state, PngEffort effort) {
    const std::vector<Color32>& px = Picture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> png = Png::Encode(px, W, H, effort).Value();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Counts raw input, not PNG output: 8,294,400 bytes per iteration, turned into a rate with
    // decimal prefixes.
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(px.size() * 4) * state.iterations(),
                                                benchmark::Counter::kIsRate, benchmark::Counter::kIs1000);
}

void Decode(benchmark::State& state, PngEffort effort) {
    std::vector<std::uint8_t> png = Png::Encode(Picture(), W, H, effort).Value();
    for (auto _ : state) {
        Result<PngImage> image = Png::Decode(png);
        benchmark::DoNotOptimize(image.Value().pixels.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

} // namespace

BENCHMARK_CAPTURE(Encode, Fast, PngEffort::Fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Encode, Default, PngEffort::Default)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Fast, PngEffort::Fast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Default, PngEffort::Default)->Unit(benchmark::kMillisecond);

VELMORA_BENCHMARK_MAIN()
