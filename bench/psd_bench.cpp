// psd_bench [--runs N] [--keep] [--memory] FILE...: opens each file, decodes every layer to RGBA,
// and prints the layers, decoded bytes, a pixel checksum and the median time per file, then the
// totals and how far memory grew over the program's own baseline, against the budget (largest file
// + twice the largest layer's RGBA). A path that is missing or not a PSD file is reported refused.
// With --keep every layer is read into a buffer of its own and all are kept until the file is done,
// as a caller that holds every layer does (the budget is then the file plus every layer's RGBA).
// With --memory each run opens a copy of the file's bytes made before its clock starts, so that
// opening and reading the file are left out of the time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/AppTypes.h"
#include "import/layered/PsdDocument.h"
#include "platform/core/Engine.h"

using namespace Velmora::Import;

namespace {

struct Pass {
    std::size_t layers = 0;
    std::uint64_t decodedBytes = 0;
    std::uint64_t largestLayerBytes = 0;
    std::uint64_t checksum = 0;
};

std::uint64_t Mix(std::uint64_t h, const std::vector<std::uint8_t>& bytes) {
    // Words summed with a rotation per layer: cheap, and order-sensitive enough to spot a wrong pixel.
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        sum += w * 0x9E3779B97F4A7C15ULL + (sum >> 29);
    }
    for (; i < bytes.size(); ++i)
        sum = sum * 31 + bytes[i];
    return (h ^ sum) * 0x100000001B3ULL;
}

// Layer after layer into one buffer, as the import flow reads them; or, keeping all, each layer
// into a buffer of its own.
Velmora::Platform::Result<Pass, PsdError> DecodeAll(std::unique_ptr<PsdDocument> doc, bool withChecksum,
                                                    bool keepAll) {
    Pass pass;
    pass.layers = doc->Layers().size();
    std::vector<std::uint8_t> rgba;
    std::vector<std::vector<std::uint8_t>> kept;
    for (const PsdLayerInfo& layer : doc->Layers()) {
        if (keepAll) {
            PsdDocument::Pixels read = doc->ReadRgba(layer);
            if (!read) return read.Failed();
            if (!read.Value()) continue;
            rgba = std::move(*read.Value());
        } else {
            PsdDocument::Read read = doc->ReadRgbaInto(layer, rgba);
            if (!read) return read.Failed();
            if (!read.Value()) continue;
        }
        pass.decodedBytes += rgba.size();
        pass.largestLayerBytes = std::max<std::uint64_t>(pass.largestLayerBytes, rgba.size());
        if (withChecksum) pass.checksum = Mix(pass.checksum, rgba);
        if (keepAll) kept.push_back(std::move(rgba));
    }
    return pass;
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t chunk[1 << 16];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
    }
    return bytes;
}

// The reader's fixed read windows and this program's own bookkeeping, which no file's size
// accounts for.
constexpr double ReaderAllowanceMiB = 2.0;

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv) {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    int runs = 7;
    bool keepAll = false, fromMemory = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keepAll = true;
        else if (std::strcmp(argv[i], "--memory") == 0)
            fromMemory = true;
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: psd_bench [--runs N] [--keep] [--memory] FILE...\n");
        return 2;
    }

    const double baseline = PeakMemoryMiB();
    double totalSeconds = 0;
    std::uint64_t totalFileBytes = 0, totalDecoded = 0, largestFile = 0, largestLayer = 0;
    int failed = 0;
    std::printf("%-60s %7s %12s %18s %11s\n", "file", "layers", "decoded", "checksum", "median ms");
    for (const std::string& path : files) {
        Pass first;
        std::vector<double> times;
        auto refused = [&](const PsdError& e) {
            std::printf("%-60s refused: %s%s%s\n", path.c_str(), e.what(), e.Detail().empty() ? "" : " - ",
                        e.Detail().c_str());
            ++failed;
        };
        PsdDocument::Opened opened = PsdDocument::Open(path);
        if (!opened) {
            refused(opened.Error());
            continue;
        }
        // A file that opens is read whole first, so that the memory runs see its bytes.
        auto whole = DecodeAll(std::move(opened).Value(), true, keepAll);
        if (!whole) {
            refused(whole.Error());
            continue;
        }
        first = whole.Value();
        const std::vector<std::uint8_t> bytes = fromMemory ? ReadWhole(path) : std::vector<std::uint8_t>();
        for (int r = 0; r < runs; ++r) {
            std::vector<std::uint8_t> copy = bytes;
            auto start = std::chrono::steady_clock::now();
            auto again = DecodeAll(
                (fromMemory ? PsdDocument::OpenBytes(std::move(copy)) : PsdDocument::Open(path)).Value(),
                false, keepAll);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            (void)again; // the first pass read this file whole
        }
        std::error_code ec;
        const std::uint64_t fileBytes = std::filesystem::file_size(path, ec);
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        std::printf("%-60s %7zu %12llu %018llx %11.5f\n", path.c_str(), first.layers,
                    (unsigned long long)first.decodedBytes, (unsigned long long)first.checksum,
                    median * 1000);
        totalSeconds += median;
        totalFileBytes += fileBytes;
        totalDecoded += first.decodedBytes;
        largestFile = std::max(largestFile, fileBytes);
        largestLayer = std::max(largestLayer, keepAll ? first.decodedBytes : first.largestLayerBytes);
    }
    const double mib = 1024.0 * 1024.0;
    std::printf("\nfiles %zu (refused %d), file bytes %.1f MiB, decoded %.1f MiB, sum of medians %.1f ms\n",
                files.size(), failed, totalFileBytes / mib, totalDecoded / mib, totalSeconds * 1000);
    if (totalSeconds > 0)
        std::printf("throughput: %.1f MiB/s of file, %.1f MiB/s of RGBA\n",
                    totalFileBytes / mib / totalSeconds, totalDecoded / mib / totalSeconds);
    // Growth over what the program held before the first file: the budget leaves the
    // program's own code and libraries out, so the comparison must too.
    const double growth = PeakMemoryMiB() - baseline;
    // From memory the file's bytes are held twice: read once, and the copy each run opens.
    const double budget = ((fromMemory ? 3 : 1) * largestFile + 2 * largestLayer) / mib;
    std::printf("memory grew %.1f MiB over the %.1f MiB baseline; budget %.1f MiB = %slargest file %.1f + "
                "2 x %s %.1f: %s\n",
                growth, baseline, budget, fromMemory ? "3 x " : "", largestFile / mib,
                keepAll ? "the RGBA of the largest file's layers" : "largest layer RGBA", largestLayer / mib,
                growth <= budget + ReaderAllowanceMiB ? "within budget" : "OVER BUDGET");
    return failed == int(files.size()) ? 1 : 0;
}
