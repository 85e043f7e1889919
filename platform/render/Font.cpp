/*
 * Shapes text into positioned glyphs and keeps their pictures in an atlas, with one font per
 * engine, loaded on first request. HarfBuzz shapes at a fixed size and Shape returns em units,
 * while FreeType draws a glyph at the pixel size asked for when it is first needed. Glyph packs
 * the bitmaps into one texture and records the rows it touched, which TakeDirtyRows hands out and
 * resets. A full atlas is emptied and generation_ goes up; texture coordinates taken earlier are
 * then void.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

namespace {
constexpr int AtlasSide = 2048;
constexpr int DesignPixels = 64; // shaping size; layout scales from it
// The gap between glyphs keeps bilinear sampling at one glyph's edge from picking up its
// neighbour.
constexpr int Padding = 1;
} // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face shapeFace = nullptr;
    // A second face of the same file, so that changing the raster size never disturbs the face
    // HarfBuzz shapes with.
    FT_Face rasterFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
    std::unordered_set<char32_t> missingLogged;
    // Shelf packing: the pen moves right along a row, and shelf is the height of the tallest glyph
    // in it so far.
    int penX = Padding, penY = Padding, shelf = 0;
    int rasterSize = 0;

    // Copes with a half-finished load, when some members are still null. The HarfBuzz font goes
    // before the face it refers to, and the library last, because freeing it also frees its faces.
    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (rasterFace) FT_Done_Face(rasterFace);
        if (shapeFace) FT_Done_Face(shapeFace);
        if (library) FT_Done_FreeType(library);
    }
};

Font::~Font() = default;

namespace {
// One per engine; its atlas is in the engine's texture table.
struct FontSlot {
    std::unique_ptr<Font> font;
    bool tried = false;
};
} // namespace

// Never loads anything: the result is null without an engine, before the first Default, or when
// loading failed.
Font* Font::Loaded() {
    FontSlot* slot = Engine::Current() ? Engine::Current()->FindState<FontSlot>() : nullptr;
    return slot ? slot->font.get() : nullptr;
}

Font* Font::Default() {
    FontSlot& slot = Engine::Get().State<FontSlot>();
    if (slot.tried) return slot.font.get();
    // Set before the work, so a failed load is logged once and later calls return null without
    // trying again.
    slot.tried = true;
    std::filesystem::path file = Resources::Root() / "Fonts" / "wqy-microhei.ttc";
    auto f = std::unique_ptr<Font>(new Font());
    f->impl_ = std::make_unique<Impl>();
    Impl& im = *f->impl_;
    std::string path = file.string();
    if (FT_Init_FreeType(&im.library) != 0 || FT_New_Face(im.library, path.c_str(), 0, &im.shapeFace) != 0 ||
        FT_New_Face(im.library, path.c_str(), 0, &im.rasterFace) != 0) {
        Log::Error("[Text] 无法读取字体 " + path + "，文字不显示。");
        return nullptr;
    }
    FT_Set_Pixel_Sizes(im.shapeFace, 0, DesignPixels);
    im.hbFont = hb_ft_font_create_referenced(im.shapeFace);
    hb_ft_font_set_load_flags(im.hbFont, FT_LOAD_NO_HINTING);
    im.buffer = hb_buffer_create();
    const FT_Size_Metrics& m = im.shapeFace->size->metrics;
    // FreeType gives these metrics in 1/64 pixel: 3840 would be 60 pixels, which at 64 pixels per
    // em is 0.9375.
    f->ascender_ = float(m.ascender) / 64.0f / DesignPixels;
    f->descender_ = float(m.descender) / 64.0f / DesignPixels;
    f->lineHeight_ = float(m.height) / 64.0f / DesignPixels;
    f->atlas_ = Texture::Create(AtlasSide, AtlasSide, "GlyphAtlas");
    f->atlas_->SetWrap(WrapMode::Clamp);
    // White everywhere, so bilinear edges fade in alpha only and never darken.
    for (Color32& p : f->atlas_->MutablePixels())
        p = {255, 255, 255, 0};
    f->atlas_->Apply();
    slot.font = std::move(f);
    return slot.font.get();
}

std::vector<Font::ShapedGlyph> Font::Shape(const std::u32string& text, std::size_t begin, std::size_t end) {
    std::vector<ShapedGlyph> out;
    if (begin >= end) return out;
    hb_buffer_t* b = impl_->buffer;
    hb_buffer_reset(b);
    // Passes the whole text with a range, so HarfBuzz sees the neighbouring characters as context
    // and cluster values index into text, not into the range.
    hb_buffer_add_utf32(b, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()),
                        unsigned(begin), int(end - begin));
    hb_buffer_guess_segment_properties(b);
    // Must follow the guess, which would otherwise leave a direction taken from the script.
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    hb_shape(impl_->hbFont, b, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
    out.reserve(n);
    const float k = 1.0f / 64.0f / DesignPixels;
    for (unsigned i = 0; i < n; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.advance = float(pos[i].x_advance) * k;
        g.xOffset = float(pos[i].x_offset) * k;
        g.yOffset = float(pos[i].y_offset) * k;
        if (g.glyph == 0) g.advance = MissingAdvance();
        out.push_back(g);
    }
    return out;
}

bool Font::TakeDirtyRows(int& y0, int& y1) {
    if (dirtyY1_ <= dirtyY0_) return false;
    y0 = dirtyY0_;
    y1 = dirtyY1_;
    dirtyY0_ = dirtyY1_ = 0;
    return true;
}

void Font::NoteMissing(char32_t code) {
    if (!impl_->missingLogged.insert(code).second) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
    Log::Warning(std::string("[Text] 字体缺少字符 ") + hex + "，显示为方框。");
}

// The reference stays good until the atlas is emptied, which a later call for a new glyph may do,
// so callers copy what must last longer.
const Font::AtlasGlyph& Font::Glyph(std::uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    // The clamp above keeps the size within the low 16 bits: glyph 5 at 32 pixels has the key 5 *
    // 65536 + 32 = 327712.
    std::uint64_t key = (std::uint64_t(glyph) << 16) | std::uint64_t(pixelSize);
    Impl& im = *impl_;
    if (auto it = im.glyphs.find(key); it != im.glyphs.end()) return it->second;

    // A coverage bitmap, top row first.
    int w = 0, h = 0, left = 0, top = 0;
    std::vector<std::uint8_t> cover;
    if (glyph == 0) {
        // The box for a missing character.
        w = std::max(3, int(pixelSize * 0.5f));
        h = std::max(3, int(pixelSize * 0.7f));
        left = std::max(1, int(pixelSize * 0.05f));
        top = h;
        int stroke = std::max(1, pixelSize / 16);
        cover.assign(std::size_t(w) * std::size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < stroke || y < stroke || x >= w - stroke || y >= h - stroke)
                    cover[std::size_t(y * w + x)] = 255;
    } else {
        if (im.rasterSize != pixelSize) {
            FT_Set_Pixel_Sizes(im.rasterFace, 0, FT_UInt(pixelSize));
            im.rasterSize = pixelSize;
        }
        if (FT_Load_Glyph(im.rasterFace, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
            FT_GlyphSlot slot = im.rasterFace->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            // Other pixel formats, like a failed load, leave w and h at 0 and end as an empty
            // glyph.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                w = int(bm.width);
                h = int(bm.rows);
                left = slot->bitmap_left;
                top = slot->bitmap_top;
                cover.resize(std::size_t(w) * std::size_t(h));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        cover[std::size_t(y * w + x)] = bm.buffer[y * bm.pitch + x];
            }
        }
    }
    AtlasGlyph g;
    // Blank glyphs such as the space are cached too, so they are not rendered again.
    if (w <= 0 || h <= 0 || w + 2 * Padding > AtlasSide || h + 2 * Padding > AtlasSide)
        return im.glyphs.emplace(key, g).first->second;

    if (im.penX + w + Padding > AtlasSide) {
        im.penX = Padding;
        im.penY += im.shelf + Padding;
        im.shelf = 0;
    }
    if (im.penY + h + Padding > AtlasSide) {
        // Full: start over; layouts notice the new generation and ask again.
        im.glyphs.clear();
        im.penX = im.penY = Padding;
        im.shelf = 0;
        for (Color32& p : atlas_->MutablePixels())
            p = {255, 255, 255, 0};
        ++generation_;
        dirtyY0_ = 0;
        dirtyY1_ = AtlasSide;
    }
    auto pixels = atlas_->MutablePixels();
    for (int y = 0; y < h; ++y) {
        // A glyph three rows high at penY 1 puts its top row in atlas row 3 and its bottom row in
        // row 1.
        int row = im.penY + (h - 1 - y); // the atlas counts rows from the bottom
        for (int x = 0; x < w; ++x)
            pixels[std::size_t(row) * AtlasSide + std::size_t(im.penX + x)].a = cover[std::size_t(y * w + x)];
    }
    atlas_->Apply();
    if (dirtyY1_ <= dirtyY0_) {
        dirtyY0_ = im.penY;
        dirtyY1_ = im.penY + h;
    } else {
        dirtyY0_ = std::min(dirtyY0_, im.penY);
        dirtyY1_ = std::max(dirtyY1_, im.penY + h);
    }
    const float inv = 1.0f / AtlasSide, em = 1.0f / float(pixelSize);
    g.uv = {im.penX * inv, im.penY * inv, w * inv, h * inv};
    // The lower edge is top - h: at 32 pixels, top 20 and height 25 give -5 / 32, about 0.156 em
    // below the baseline.
    g.box = {left * em, (top - h) * em, w * em, h * em};
    g.empty = false;
    im.penX += w + Padding;
    im.shelf = std::max(im.shelf, h);
    return im.glyphs.emplace(key, g).first->second;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes announced by the lead byte's high bits, or -1 for
        // a byte that cannot lead.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || (n > 0 && i + std::size_t(n) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = n == 0 ? c : c & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Passes over one byte only, so E3 80 41 gives two U+FFFD and then "A", where
            // Strings::NextCodePoint reports a single bad sequence.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(n) + 1;
    }
    return out;
}

} // namespace Velmora::Platform
