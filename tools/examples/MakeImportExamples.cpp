// Writes the import examples a new player can try at once, from the catalog art:
//   examples/import/模板示例.psd  numbered template layers ("图层 N") as the template map reads them
//   examples/import/分组示例.psd  garments in layer groups, fill ("上色") and line ("线稿") layers
//   examples/import/发卡.png      one picture for a category import
// and the template sheet assets/Resources/Velmora/Templates/1.txt built from the template file.
// Run from the source tree: build/make_import_examples (it finds the tree from its build).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/AppTypes.h"
#include "import/layered/TemplateLayerMap.h"
#include "import/layered/TemplateSheet.h"
#include "platform/core/Engine.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "tests/support/PsdWriter.h"

namespace fs = std::filesystem;
using Velmora::Import::PsdDocument;
using Velmora::Import::TemplateLayerMap;
using Velmora::Import::TemplateSheet;
using Velmora::Testing::PsdWriter;

namespace {

const fs::path Root = VELMORA_SOURCE_DIR;
constexpr int Canvas = 888;

struct Rgba {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px; // rows from the top
};

// An item picture on its whole canvas, rows turned top-down; empty when the art has no such
// picture. Shipped pictures are cut to what they show, with their place on the canvas beside them.
Rgba LoadArt(const std::string& code, int index, char kind) {
    fs::path p = Root / "assets/Resources/Velmora/Items" / code /
                 (code + "_" + std::to_string(index) + "_" + kind + "1.png");
    std::ifstream f(p, std::ios::binary);
    if (!f) return {};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    auto decoded = Velmora::Platform::Png::Decode(bytes);
    if (!decoded) return {};
    const Velmora::Platform::PngImage* img = &decoded.Value();
    int w = img->width, h = img->height, left = 0, bottom = 0;
    fs::path settings = p;
    settings.replace_extension(".sprite.json");
    if (std::ifstream meta(settings); meta) {
        auto canvas = nlohmann::json::parse(meta).at("canvas");
        w = canvas.at("width"), h = canvas.at("height"), left = canvas.at("x"), bottom = canvas.at("y");
    }
    Rgba out{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            auto c = img->pixels[std::size_t(y) * img->width + x];
            std::uint8_t* d = &out.px[(std::size_t(h - 1 - (y + bottom)) * w + x + left) * 4];
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
    return out;
}

// Multiplies the colour channels, as a tint would, so imported pieces look unlike the catalog's.
void Colour(Rgba& a, std::uint32_t rgb) {
    int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    for (std::size_t i = 0; i < a.px.size(); i += 4) {
        a.px[i] = std::uint8_t(a.px[i] * r / 255);
        a.px[i + 1] = std::uint8_t(a.px[i + 1] * g / 255);
        a.px[i + 2] = std::uint8_t(a.px[i + 2] * b / 255);
    }
}

// A layer trimmed to what is drawn, placed where the picture sits on the canvas.
PsdWriter::Layer Trimmed(const std::string& name, const Rgba& a) {
    int x = 0, y = 0, r = 0, b = 0;
    if (a.px.empty() || !Velmora::Import::PsdPixels::ContentBounds(a.px, a.w, a.h, x, y, r, b))
        return PsdWriter::Solid(name, 0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<std::uint8_t> cut;
    for (int row = y; row < b; ++row)
        cut.insert(cut.end(), a.px.begin() + (std::size_t(row) * a.w + x) * 4,
                   a.px.begin() + (std::size_t(row) * a.w + r) * 4);
    return PsdWriter::Pixels(name, x, y, r - x, b - y, cut);
}

// Pastel colours for the template's pieces, by layer code; skin for the body.
std::uint32_t TemplateColour(const std::string& code, int index) {
    static const std::uint32_t palette[] = {0xF4B6C2, 0xB6D7F4, 0xC9F4B6, 0xF4E3B6, 0xD9C2F4, 0xB6F4E8};
    if (code == "RM") return 0xFFE6D6;
    if (code == "YJT" || code == "WS") return 0xFFFFFF;
    std::size_t h = std::hash<std::string>{}(code) + std::size_t(index) * 7;
    return palette[h % std::size(palette)];
}

struct TagOf {
    std::map<std::string, std::string> byCode;
    explicit TagOf(const fs::path& catalog) {
        std::ifstream f(catalog);
        auto j = nlohmann::json::parse(f);
        for (auto& t : j["tags"])
            for (auto& l : t["layers"])
                byCode.emplace(l.get<std::string>(), t["tagName"].get<std::string>());
    }
    // Innermost first. A hint word steers the layer where a tag covers several.
    std::vector<std::string> Groups(const std::string& code) const {
        if (code == "WS") return {"纹身", "人模"};
        if (code == "J") return {"角", "兽耳"};
        auto it = byCode.find(code);
        return {it == byCode.end() ? std::string("未分类") : it->second};
    }
};

void AddGroup(PsdWriter& w, const std::vector<std::string>& groups, std::vector<PsdWriter::Layer> layers) {
    for (std::size_t i = 0; i < groups.size(); ++i)
        w.layers.push_back(PsdWriter::GroupEnd());
    for (auto& l : layers)
        w.layers.push_back(std::move(l));
    for (const std::string& g : groups)
        w.layers.push_back(PsdWriter::GroupStart(g));
}

PsdWriter TemplateFile(const TagOf& tags) {
    auto map = TemplateLayerMap::Parse(
        Velmora::Platform::Files::ReadText(Root / "assets/Resources/Velmora/BodyPanelTemplateMap.txt")
            .Value());
    // One group per item, its layers in number order; the companions stay outside any group.
    std::map<std::pair<std::string, int>, std::vector<int>> items;
    std::vector<std::pair<std::string, int>> order;
    for (auto& [n, part] : map) {
        if (part.Part == "C") continue;
        auto key = std::make_pair(part.LayerName, part.ItemIndex);
        if (!items.count(key)) order.push_back(key);
        items[key].push_back(n);
    }
    PsdWriter w;
    w.width = w.height = Canvas;
    w.rleMerged = true;
    auto picture = [&](int n) {
        const auto& part = map.at(n);
        bool line = part.Part.front() == 'B';
        bool extra = part.Part.size() > 1 && part.Part.substr(1) != "1";
        if (extra) return Trimmed("图层 " + std::to_string(n), {}); // the art has one picture of each kind
        std::string code = part.Part == "C" ? "YJT" : part.LayerName;
        Rgba a = LoadArt(code, part.ItemIndex, line ? 'B' : 'S');
        if (!line) Colour(a, TemplateColour(code, part.ItemIndex));
        return Trimmed("图层 " + std::to_string(n), a);
    };
    for (auto& key : order) {
        std::vector<PsdWriter::Layer> layers;
        for (int n : items[key])
            layers.push_back(picture(n));
        AddGroup(w, tags.Groups(key.first), std::move(layers));
    }
    for (auto& [n, part] : map)
        if (part.Part == "C") w.layers.push_back(picture(n));
    return w;
}

PsdWriter GroupedFile() {
    PsdWriter w;
    w.width = w.height = Canvas;
    w.rleMerged = true;
    struct Piece {
        const char* group;
        const char* name;
        const char* code;
        int index;
        std::uint32_t colour;
    };
    // Bottom first. Each group pairs its fill with the line above it.
    const Piece pieces[] = {
        {"裤子", "裤子", "KZ", 2, 0x5B6C8F}, {"衣服2", "毛衣", "YF", 2, 0xE8A0A8},
        {"外套", "外套", "WT", 1, 0xC7B299}, {"头饰", "帽子", "TSH", 1, 0xF2D16B},
        {"兽耳", "猫耳", "SE", 1, 0x4A4A4A}, {"尾巴", "尾巴", "WB", 2, 0x4A4A4A},
    };
    for (const Piece& p : pieces) {
        Rgba fill = LoadArt(p.code, p.index, 'S');
        Colour(fill, p.colour);
        Rgba line = LoadArt(p.code, p.index, 'B');
        AddGroup(w, {p.group},
                 {Trimmed(std::string(p.name) + "上色", fill), Trimmed(std::string(p.name) + "线稿", line)});
    }
    // A group ending in 1 keeps each layer apart: two earrings without lines.
    Rgba e1 = LoadArt("ED", 1, 'S'), e2 = LoadArt("ED", 2, 'S');
    Colour(e1, 0x7CC3A4);
    Colour(e2, 0xE07A7A);
    AddGroup(w, {"耳饰1"}, {Trimmed("耳坠", e1), Trimmed("耳钉", e2)});
    return w;
}

void WritePng(const fs::path& path, const Rgba& a) {
    std::vector<Velmora::Platform::Color32> px(std::size_t(a.w) * a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const std::uint8_t* s = &a.px[(std::size_t(y) * a.w + x) * 4];
            px[std::size_t(a.h - 1 - y) * a.w + x] = {s[0], s[1], s[2], s[3]};
        }
    auto bytes = Velmora::Platform::Png::Encode(px, a.w, a.h).Value();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A coloured hair clip: the fill with its line drawn over it.
Rgba PictureFile() {
    Rgba fill = LoadArt("TSQ", 2, 'S'), line = LoadArt("TSQ", 2, 'B');
    Colour(fill, 0xB6D7F4);
    for (std::size_t i = 0; i < fill.px.size() && i < line.px.size(); i += 4) {
        int a = line.px[i + 3];
        for (int c = 0; c < 3; ++c)
            fill.px[i + c] = std::uint8_t((line.px[i + c] * a + fill.px[i + c] * (255 - a)) / 255);
        fill.px[i + 3] = std::uint8_t(std::max<int>(fill.px[i + 3], a));
    }
    return fill;
}

} // namespace

int main() {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    TagOf tags(Root / "assets/Resources/Velmora/Catalogs/BodyPanel.json");
    fs::path out = Root / "examples/import";
    fs::create_directories(out);

    PsdWriter templ = TemplateFile(tags);
    auto templBytes = templ.Write();
    std::ofstream(out / "模板示例.psd", std::ios::binary)
        .write(reinterpret_cast<const char*>(templBytes.data()), std::streamsize(templBytes.size()));
    auto doc = PsdDocument::OpenBytes(templBytes).Value();
    TemplateSheet sheet = TemplateSheet::Build("1", *doc);
    fs::create_directories(Root / "assets/Resources/Velmora/Templates");
    std::ofstream(Root / "assets/Resources/Velmora/Templates/1.txt", std::ios::binary) << sheet.ToText();

    auto grouped = GroupedFile().Write();
    std::ofstream(out / "分组示例.psd", std::ios::binary)
        .write(reinterpret_cast<const char*>(grouped.data()), std::streamsize(grouped.size()));
    WritePng(out / "发卡.png", PictureFile());
    std::cout << "template: " << doc->Layers().size() << " records, sheet " << sheet.Rows.size() << " rows\n";
    return 0;
}
