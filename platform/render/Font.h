#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/image/Texture.h"

namespace Velmora::Platform {

// The bundled font (assets/Fonts/wqy-microhei.ttc) shaped by HarfBuzz and rasterised by FreeType
// into one glyph atlas. Layout works in em units of a fixed design size and scales linearly;
// glyphs are rasterised at the pixel size they are drawn at.
class Font {
  public:
    struct ShapedGlyph {
        std::uint32_t glyph = 0;   // 0 when the font lacks the character (drawn as a box)
        std::uint32_t cluster = 0; // index of the first code point it draws
        float advance = 0;         // in em
        float xOffset = 0, yOffset = 0;
    };
    struct AtlasGlyph {
        Rect uv;           // in the atlas, v up
        Rect box;          // bitmap placement in em from the pen on the baseline
        bool empty = true; // nothing to draw (a space)
    };

    // The process's font; null (logged once) when the file cannot be read.
    static Font* Default();
    // The font if it has been loaded already (never loads).
    static Font* Loaded();
    ~Font();

    // In em: the ascender (up), descender (down, negative), and the line advance.
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineHeight() const { return lineHeight_; }

    // Shapes one run of code points left to right; clusters index into `text`.
    std::vector<ShapedGlyph> Shape(const std::u32string& text, std::size_t begin, std::size_t end);
    // The atlas entry of a glyph at a pixel size (rasterised on first use); the box of glyph 0.
    const AtlasGlyph& Glyph(std::uint32_t glyph, int pixelSize);
    // The advance of the box drawn for a missing character, in em.
    float MissingAdvance() const { return 0.6f; }

    Handle<Texture> Atlas() const { return atlas_; }
    // Changes whenever the atlas is emptied to make room; layouts holding uvs of an older
    // generation must be redone.
    std::uint64_t Generation() const { return generation_; }
    // Logs a character the font lacks, once per character.
    void NoteMissing(char32_t code);
    // The atlas rows changed since the last call, [y0, y1) from the bottom; false when none did.
    // New glyphs then upload as one band instead of the whole atlas.
    bool TakeDirtyRows(int& y0, int& y1);

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Handle<Texture> atlas_;
    std::uint64_t generation_ = 1;
    int dirtyY0_ = 0, dirtyY1_ = 0;
    float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;
};

// UTF-8 to code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace Velmora::Platform
