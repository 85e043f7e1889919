// PSD files: any bytes must open or fail with a reader error, and every layer must decode or
// fail the same way, never crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/layered/PsdDocument.h"
#include "platform/io/Strings.h"

using namespace Velmora::Import;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PsdDocument::Opened opened = PsdDocument::OpenBytes(std::vector<std::uint8_t>(data, data + size));
    if (!opened) return 0;
    std::unique_ptr<PsdDocument> doc = std::move(opened).Value();
    for (const PsdLayerInfo& layer : doc->Layers()) {
        if (!Velmora::Platform::Strings::IsValidUtf8(layer.Name)) __builtin_trap();
        // Huge layers are legal up to the reader's cap but make each run slow; the cap itself
        // is covered by the tests.
        if (std::int64_t(layer.Width()) * layer.Height() > (1 << 22)) continue;
        PsdDocument::Pixels read = doc->ReadRgba(layer);
        if (!read || !read.Value()) continue;
        const std::vector<std::uint8_t>& rgba = *read.Value();
        if (rgba.size() != std::size_t(layer.Width()) * std::size_t(layer.Height()) * 4) __builtin_trap();
        std::optional<std::vector<std::uint8_t>> cropped;
        int x, y, w, h;
        PsdPixels::Crop(rgba, layer.Width(), layer.Height(), cropped, x, y, w, h);
    }
    return 0;
}
