#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"

namespace Velmora::Platform {

namespace {

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
// Scripts written without spaces may break between any two characters. A full-width at sign
// joins an address's halves as the ASCII one does.
bool IsBreakAnywhere(char32_t c) {
    if (c == U'＠') return false;
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// The usual Chinese line-breaking rules: a closing mark never starts a line and an opening
// mark never ends one; the Latin ones follow along.
bool NoBreakBefore(char32_t c) {
    static const char32_t list[] = {
        U'，', U'。', U'、', U'；', U'：', U'！', U'？', U'）', U'」', U'』', U'》', U'〉', U'】', U'〕',
        U'〗', U'〙', U'〛', U'］', U'｝', U'”',  U'’',  U'…',  U'‥',  U'·',  U'・', U'〃', U'々', U'～',
        U'．', U'％', U'〞', ',',   '.',   ';',   ':',   '!',   '?',   ')',   ']',   '}',   '%'};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}
bool NoBreakAfter(char32_t c) {
    static const char32_t list[] = {U'（', U'《', U'「', U'『', U'【', U'〔', U'〖', U'〘', U'〚',
                                    U'［', U'｛', U'“',  U'‘',  U'〈', U'〝', '(',   '[',   '{'};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}
// A doubled dash or ellipsis (—— ……) is one mark.
bool Inseparable(char32_t a, char32_t b) {
    return a == b && (a == U'—' || a == U'…');
}
// Marks alone: a break between a and b leaves no closing mark at a line start, no opening one at
// a line end.
bool MarksAllowBreak(char32_t a, char32_t b) {
    return !NoBreakBefore(b) && !NoBreakAfter(a) && !Inseparable(a, b);
}
// A break before b, after a: after a space, or next to a character of a script written without
// spaces (Latin words stay whole), where the marks allow it.
bool CanBreakBetween(char32_t a, char32_t b) {
    if (IsSpace(b)) return false;
    return (IsSpace(a) || IsBreakAnywhere(a) || IsBreakAnywhere(b)) && MarksAllowBreak(a, b);
}

struct Measured {
    std::u32string codes;
    std::vector<float> advance; // em, per code point (its cluster's advance on the first)
    std::vector<float> offsetX, offsetY;
    std::vector<std::uint32_t> glyph;
    std::vector<bool> hasGlyph;
};

Measured Measure(Font* font, const std::string& text) {
    Measured m;
    m.codes = DecodeUtf8(text);
    std::size_t n = m.codes.size();
    m.advance.assign(n, 0);
    m.offsetX.assign(n, 0);
    m.offsetY.assign(n, 0);
    m.glyph.assign(n, 0);
    m.hasGlyph.assign(n, false);
    if (!font) return m;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        if (i < n && m.codes[i] != '\n' && m.codes[i] != '\r') continue;
        for (const auto& g : font->Shape(m.codes, start, i)) {
            std::size_t c = g.cluster;
            if (c >= n) continue;
            if (m.hasGlyph[c]) {
                m.advance[c] += g.advance; // a second glyph of one cluster
                continue;
            }
            m.advance[c] = g.advance;
            m.offsetX[c] = g.xOffset;
            m.offsetY[c] = g.yOffset;
            m.glyph[c] = g.glyph;
            m.hasGlyph[c] = true;
            if (g.glyph == 0 && !IsSpace(m.codes[c])) font->NoteMissing(m.codes[c]);
        }
        start = i + 1;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (m.codes[i] == '\t') m.advance[i] = std::max(m.advance[i], 0.25f);
    return m;
}

struct Line {
    std::size_t first, last; // last exclusive
    float width;             // em, trailing spaces excluded
};

// A line holding one character of a script without spaces and nothing else but closing marks
// (a lone "文。" under a paragraph).
bool IsLoneCharacter(const std::u32string& codes, std::size_t a, std::size_t b) {
    int letters = 0;
    bool wide = false;
    for (std::size_t i = a; i < b; ++i) {
        char32_t c = codes[i];
        if (IsSpace(c) || c == '\n' || c == '\r' || NoBreakBefore(c)) continue;
        ++letters;
        wide = IsBreakAnywhere(c);
    }
    return letters == 1 && wide;
}

// Greedy breaking; maxWidth in em, <= 0 for no wrapping.
std::vector<Line> BreakLines(const Measured& m, float maxWidth) {
    std::vector<Line> lines;
    const std::u32string& codes = m.codes;
    std::size_t n = codes.size(), start = 0;
    auto widthOf = [&](std::size_t a, std::size_t b) {
        float w = 0, trimmed = 0;
        for (std::size_t i = a; i < b; ++i) {
            if (codes[i] == '\n' || codes[i] == '\r') continue;
            w += m.advance[i];
            if (!IsSpace(codes[i])) trimmed = w;
        }
        return trimmed;
    };
    auto canBreak = [&](std::size_t i) { return CanBreakBetween(codes[i - 1], codes[i]); };
    // A line too narrow for any proper break: keep at least the marks' rules when they allow.
    auto forcedCut = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = end; i > first; --i)
            if (MarksAllowBreak(codes[i - 1], codes[i])) return i;
        return end;
    };
    // The paragraph's last line is a lone character: bring one more down from the line above when
    // both then keep more than one character and the last line still fits.
    auto avoidLoneLast = [&](std::size_t paragraphLines) {
        if (maxWidth <= 0 || paragraphLines < 2) return;
        Line& above = lines[lines.size() - 2];
        Line& last = lines.back();
        if (!IsLoneCharacter(codes, last.first, last.last)) return;
        for (std::size_t i = above.last - 1; i > above.first; --i) {
            if (!canBreak(i)) continue;
            if (widthOf(i, last.last) > maxWidth + 1e-4f || IsLoneCharacter(codes, above.first, i)) return;
            above = {above.first, i, widthOf(above.first, i)};
            last = {i, last.last, widthOf(i, last.last)};
            return;
        }
    };
    while (true) {
        std::size_t end = start, paragraphLines = 1;
        float w = 0;
        std::size_t lastBreak = 0; // break before this index; 0 = none
        while (end < n && codes[end] != '\n') {
            char32_t c = codes[end];
            if (end > start && canBreak(end)) lastBreak = end;
            float next = w + (c == '\r' ? 0 : m.advance[end]);
            if (maxWidth > 0 && !IsSpace(c) && end > start && next > maxWidth + 1e-4f) {
                std::size_t cut = lastBreak > start ? lastBreak : forcedCut(start, end);
                lines.push_back({start, cut, widthOf(start, cut)});
                ++paragraphLines;
                start = cut;
                end = cut;
                w = 0;
                lastBreak = 0;
                continue;
            }
            w = next;
            ++end;
        }
        lines.push_back({start, end, widthOf(start, end)});
        avoidLoneLast(paragraphLines);
        if (end >= n) break;
        start = end + 1; // past the line feed, which stays with the line it ends
        lines.back().last = end + 1;
        if (start == n) {
            lines.push_back({n, n, 0});
            break;
        }
    }
    return lines;
}

} // namespace

float Text::CurrentFontSize() {
    return Layout().fontSize;
}

void Text::CapText() {
    if (text.size() <= MaxTextBytes) return;
    std::size_t cut = MaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) // not inside a character
        --cut;
    Log::Warning("[Text] a label's text of " + std::to_string(text.size()) + " bytes was cut to " +
                     std::to_string(cut) + ": a label holds at most " + std::to_string(MaxTextBytes) +
                     " bytes",
                 &GetObject());
    text.resize(cut);
}

const TextLayoutInfo& Text::Layout() {
    CapText();
    Font* font = Font::Default();
    Rect rect = GetObject().Rect().ComputedRect();
    Canvas* canvas = GetCanvas();
    float scale = canvas ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
    Key key;
    key.text = text;
    key.fontSize = fontSize;
    key.minSize = minSize;
    key.maxSize = maxSize;
    key.lineSpacing = lineSpacing;
    key.rectSize = rect.Size();
    key.alignment = int(alignment);
    key.scale = scale;
    key.wrap = wrap;
    key.autoSize = autoSize;
    key.fontGeneration = font ? font->Generation() : 0;
    if (key == key_) return layout_;
    key_ = key;
    layout_ = {};
    quads_.clear();

    Measured m = Measure(font, text);
    float ascender = font ? font->Ascender() : 0.8f;
    float descender = font ? font->Descender() : -0.2f;
    float lineAdvance = (font ? font->LineHeight() : 1.2f) * lineSpacing;

    auto blockHeight = [&](std::size_t count, float size) {
        return count == 0 ? 0.0f : ((count - 1) * lineAdvance + ascender - descender) * size;
    };
    auto fits = [&](float size) {
        auto lines = BreakLines(m, wrap ? rect.width / size : 0);
        if (blockHeight(lines.size(), size) > rect.height + 1e-3f) return false;
        for (auto& l : lines)
            if (l.width * size > rect.width + 1e-3f) return false;
        return true;
    };
    float size = std::max(fontSize, 0.0f);
    if (autoSize) {
        float lo = std::max(0.0f, std::min(minSize, maxSize)), hi = std::max(minSize, maxSize);
        if (fits(hi)) {
            size = hi;
        } else {
            // The largest size that fits, to a hundredth of a unit; minSize when none does.
            for (int i = 0; i < 14 && hi - lo > 0.01f; ++i) {
                float mid = (lo + hi) * 0.5f;
                (fits(mid) ? lo : hi) = mid;
            }
            size = lo;
        }
    }
    layout_.fontSize = size;
    if (size <= 0) return layout_;

    auto lines = BreakLines(m, wrap ? rect.width / size : 0);
    float height = blockHeight(lines.size(), size);
    int col = int(alignment) % 3, row = int(alignment) / 3;
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + (rect.height + height) * 0.5f
                           : rect.y + height;
    int pixelSize = int(std::lround(size * scale));

    layout_.characters.resize(m.codes.size());
    float widest = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float w = l.width * size;
        widest = std::max(widest, w);
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) * 0.5f : rect.x + rect.width - w;
        float baseline = top - (ascender + float(li) * lineAdvance) * size;
        TextLineInfo info;
        info.firstCharacterIndex = int(l.first);
        info.lastCharacterIndex = int(l.last) - 1;
        info.width = w;
        info.baseline = baseline;
        info.ascender = baseline + ascender * size;
        info.descender = baseline + descender * size;
        layout_.lines.push_back(info);
        float pen = x;
        for (std::size_t i = l.first; i < l.last; ++i) {
            char32_t c = m.codes[i];
            TextCharacterInfo& ch = layout_.characters[i];
            ch.code = c;
            ch.origin = pen;
            ch.baseline = baseline;
            ch.ascender = info.ascender;
            ch.descender = info.descender;
            ch.line = int(li);
            bool control = c == '\n' || c == '\r';
            ch.advance = control ? 0 : m.advance[i] * size;
            if (!control && !IsSpace(c) && font && (m.hasGlyph[i] || m.advance[i] > 0)) {
                const Font::AtlasGlyph& g = font->Glyph(m.glyph[i], pixelSize);
                if (!g.empty) {
                    ch.visible = true;
                    Rect q{pen + (m.offsetX[i] + g.box.x) * size, baseline + (m.offsetY[i] + g.box.y) * size,
                           g.box.width * size, g.box.height * size};
                    quads_.push_back({q, g.uv});
                }
            }
            pen += ch.advance;
        }
    }
    layout_.size = {widest, height};
    // Rasterising may have emptied the atlas; the uvs above then belong to the new one only if no
    // glyph came before the reset, so lay out again next time.
    if (font && font->Generation() != key_.fontGeneration) key_ = {};
    return layout_;
}

float Text::PreferredWidth() {
    CapText();
    Font* font = Font::Default();
    Measured m = Measure(font, text);
    float widest = 0;
    for (auto& l : BreakLines(m, 0))
        widest = std::max(widest, l.width);
    return widest * fontSize;
}

float Text::PreferredHeight() {
    return Layout().size.y;
}

Handle<Texture> Text::MainTexture() const {
    Font* font = Font::Default();
    return font ? font->Atlas() : Handle<Texture>();
}

void Text::PopulateMesh(UIMesh& mesh) {
    Layout();
    for (const Quad& q : quads_) {
        auto v = [&](float x, float y, float u, float t) { return UIVertex{{x, y}, color, {u, t}, {0, 0}}; };
        const Rect& r = q.rect;
        const Rect& uv = q.uv;
        mesh.AddQuad(v(r.x, r.y, uv.x, uv.y), v(r.x, r.y + r.height, uv.x, uv.y + uv.height),
                     v(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height),
                     v(r.x + r.width, r.y, uv.x + uv.width, uv.y));
    }
}

} // namespace Velmora::Platform
