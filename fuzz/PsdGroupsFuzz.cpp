// Grouping, template sheets and the builder's cutting from PSD bytes: any file must give
// garments, sheets and sprites or a reader error, never a crash, and leave no sprite behind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/PsdClothingBuilder.h"
#include "import/layered/PsdGroups.h"
#include "import/layered/TemplateSheet.h"
#include "platform/image/Sprite.h"

using namespace Velmora::Import;

// Runs one input through collecting, cutting and the sheet round trip, trapping when a check
// fails. Input that does not open ends the run quietly, as does a layer above 1048576 pixels; 1024
// by 1024 still passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PsdDocument::Opened opened = PsdDocument::OpenBytes(std::vector<std::uint8_t>(data, data + size));
    if (!opened) return 0;
    std::unique_ptr<PsdDocument> doc = std::move(opened).Value();
    // Large layers are legal up to the reader's cap but make each run slow.
    for (const PsdLayerInfo& layer : doc->Layers())
        if (std::int64_t(layer.Width()) * layer.Height() > (1 << 20)) return 0;
    // Taken after the document is open, so the comparison at the end covers just the sprites made
    // in the loop.
    std::size_t sprites = Velmora::Platform::Sprite::LiveCount();
    for (bool eachLayer : {false, true}) {
        std::vector<PsdGarment> garments = PsdGroups::Collect(*doc, eachLayer);
        std::size_t layers = 0;
        for (const PsdGarment& g : garments) {
            layers += g.Fills.size() + g.Outlines.size();
            // GroupName has to repeat the first of GroupNames whenever that list has entries.
            if (!g.GroupNames.empty() && g.GroupName != g.GroupNames.front()) __builtin_trap();
            for (const std::string& n : g.GroupNames)
                if (n.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        }
        if (int(layers) != PsdClothingBuilder::CountLayers(&garments)) __builtin_trap();
        // Collect stands outside this block, so an exception from it is not caught here and ends
        // the process.
        try {
            for (const PsdGarment& g : garments) {
                // Both lists live for one garment, so their sprites are released before the next,
                // also when an exception leaves the loop.
                OwnedSprites fills, lines;
                // A cut that fails adds an empty value instead of stopping the garment.
                for (const PsdLayerInfo* l : g.Fills)
                    fills.Add(PsdClothingBuilder::CreateSprite(*doc, l, nullptr, eachLayer).ValueOr({}));
                for (const PsdLayerInfo* l : g.Outlines)
                    lines.Add(PsdClothingBuilder::CreateSprite(*doc, l, nullptr, eachLayer).ValueOr({}));
                PsdClothingBuilder::DropSolidPlates(fills.List(), lines.List());
            }
            TemplateSheet sheet = TemplateSheet::Build("1", *doc);
            TemplateSheet back = TemplateSheet::Parse("1", sheet.ToText());
            // Compares the number of rows, not what they contain.
            if (back.Rows.size() != sheet.Rows.size()) __builtin_trap();
            // Rebuilds from the parsed copy, so the text form is what gets tested against the
            // document.
            std::vector<PsdGarment> rebuilt = back.Rebuild(*doc);
            std::vector<TemplateSheet> sheets{back};
            auto player = TemplateSheet::PlayerLayers(doc.get());
            TemplateSheet::Choose(sheets, doc.get(), player, std::vector<std::uint32_t>(player.size(), 0));
        } catch (const PsdError&) {
        }
    }
    if (Velmora::Platform::Sprite::LiveCount() != sprites) __builtin_trap();
    return 0;
}
