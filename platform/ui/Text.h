#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace Velmora::Platform {

enum class TextAlignment {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

// Where each character of a label landed, in the label's rect space (y up). Every code point
// of the text has one entry, line feeds included.
struct TextCharacterInfo {
    char32_t code = 0;
    float origin = 0;    // pen x where the glyph starts
    float baseline = 0;  // y of the line's baseline
    float ascender = 0;  // y of the font's ascender on this line
    float descender = 0; // y of the font's descender on this line (below the baseline)
    float advance = 0;
    int line = 0;
    bool visible = false; // draws a glyph (not a space or line feed)
};

struct TextLineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1; // inclusive; below first for an empty line
    float width = 0;
    float baseline = 0;
    float ascender = 0;
    float descender = 0;
};

struct TextLayoutInfo {
    std::vector<TextCharacterInfo> characters;
    std::vector<TextLineInfo> lines;
    float fontSize = 0; // the size used (after auto-size)
    Vector2 size;       // the laid-out block's width and height
};

// A text label in the bundled font (FreeType + HarfBuzz). Wrapping breaks at spaces and between
// CJK characters; auto-size picks the largest size between minSize and maxSize that fits.
class Text : public Graphic {
  public:
    std::string text; // UTF-8
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wrap = true;
    bool autoSize = false;
    float minSize = 10;
    float maxSize = 72;
    float lineSpacing = 1; // multiple of the font's line height

    // Far above any real label: laying text out costs about 150 bytes a character, so a longer
    // text (a damaged or hostile scene) is cut, with a warning, before it is laid out.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;

    Text() { raycastTarget = false; }

    // The size the text is drawn at: fontSize, or the auto-size result.
    float CurrentFontSize();
    // The largest size auto-size may pick (fontSize without auto-size).
    float LargestFontSize() const { return autoSize ? maxSize : fontSize; }
    // Lays the text out now (if anything changed) and returns where it went.
    const TextLayoutInfo& Layout();
    // The block's natural size at the current size: unwrapped width, height of all lines.
    float PreferredWidth();
    float PreferredHeight();

    Handle<Texture> MainTexture() const override;

    template <class V> void VisitFields(V& v) {
        v("text", text);
        Graphic::VisitFields(v);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("autoSize", autoSize);
        v("minSize", minSize);
        v("maxSize", maxSize);
        v("lineSpacing", lineSpacing);
    }

  protected:
    void PopulateMesh(UIMesh& mesh) override;

  private:
    void CapText();

    struct Key {
        std::string text;
        float fontSize = -1, minSize = 0, maxSize = 0, lineSpacing = 0;
        Vector2 rectSize;
        int alignment = -1;
        float scale = 0;
        bool wrap = false, autoSize = false;
        std::uint64_t fontGeneration = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    TextLayoutInfo layout_;
    struct Quad {
        Rect rect;
        Rect uv;
    };
    std::vector<Quad> quads_;
};

} // namespace Velmora::Platform
