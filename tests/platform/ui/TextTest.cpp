#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using namespace Velmora::Testing;

namespace {

Text* AddLabel(CanvasScene& s, const std::string& text, Rect rect, float size = 40) {
    Object* o = s.Add("Label", rect);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

std::size_t CountTextWarnings(const LogCapture& log) {
    std::size_t n = 0;
    for (auto& e : log.Entries())
        if (e.text.starts_with("[Text]")) ++n;
    return n;
}

} // namespace

TEST(Text, TwoLineLabelExposesLinesAndCharacters) {
    CanvasScene s(600, 400);
    Text* t = AddLabel(s, "选择 PSD\n或 PNG", {50, 100, 500, 200});
    Canvas::ForceUpdateCanvases(s.scene);
    const TextLayoutInfo& info = t->Layout();
    // Every code point has an entry, the line feed included.
    ASSERT_EQ(info.characters.size(), 12u);
    ASSERT_EQ(info.lines.size(), 2u);
    EXPECT_EQ(info.lines[0].firstCharacterIndex, 0);
    EXPECT_EQ(info.lines[0].lastCharacterIndex, 6); // the line feed ends the first line
    EXPECT_EQ(info.lines[1].firstCharacterIndex, 7);
    EXPECT_EQ(info.lines[1].lastCharacterIndex, 11);
    EXPECT_EQ(info.characters[0].code, U'选');
    EXPECT_EQ(info.characters[6].code, U'\n');
    EXPECT_EQ(info.characters[7].code, U'或');

    // Top-left alignment: each line starts at the rect's left edge (rect space: pivot bottom-left).
    const float left = 0, top = 200;
    EXPECT_FLOAT_EQ(info.characters[0].origin, left);
    EXPECT_FLOAT_EQ(info.characters[7].origin, left);
    for (int i = 1; i < 6; ++i)
        EXPECT_GT(info.characters[i].origin, info.characters[i - 1].origin) << i;
    // CJK characters are about one em wide.
    EXPECT_NEAR(info.characters[1].origin - info.characters[0].origin, 40, 4);

    const auto& a = info.characters[0];
    const auto& b = info.characters[8];
    EXPECT_NEAR(a.ascender, top, 0.01f);
    EXPECT_GT(a.ascender, a.baseline);
    EXPECT_LT(a.descender, a.baseline);
    EXPECT_LT(b.baseline, a.baseline);
    EXPECT_FLOAT_EQ(a.baseline - b.baseline, info.lines[0].baseline - info.lines[1].baseline);
    EXPECT_FLOAT_EQ(b.ascender, info.lines[1].ascender);
    EXPECT_TRUE(a.visible);
    EXPECT_FALSE(info.characters[2].visible); // the space
}

TEST(Text, AlignmentPlacesLines) {
    CanvasScene s(600, 400);
    Text* t = AddLabel(s, "PNG", {0, 0, 400, 200});
    for (int col = 0; col < 3; ++col) {
        t->alignment = static_cast<TextAlignment>(col + 3); // middle row
        const auto& info = t->Layout();
        float w = info.lines[0].width;
        float want = col == 0 ? 0 : col == 1 ? 200 - w / 2 : 400 - w;
        EXPECT_NEAR(info.characters[0].origin, want, 0.01f) << col;
        // Middle row: the block is centred vertically.
        float mid = (info.lines[0].ascender + info.lines[0].descender) / 2;
        EXPECT_NEAR(mid, 100, 0.01f);
    }
}

TEST(Text, WrapsWithinTheRect) {
    CanvasScene s(600, 600);
    Text* t =
        AddLabel(s, "导入的图片会保存在本机，删除后无法恢复。Keep it simple please", {0, 0, 300, 600}, 30);
    const auto& info = t->Layout();
    ASSERT_GE(info.lines.size(), 3u);
    for (auto& l : info.lines)
        EXPECT_LE(l.width, 300.01f);
    // Latin words stay whole.
    auto letter = [&](int i) { return info.characters[i].code >= 'a' && info.characters[i].code <= 'z'; };
    for (auto& l : info.lines) {
        int last = l.lastCharacterIndex;
        if (last + 1 < int(info.characters.size()) && letter(last)) {
            EXPECT_FALSE(letter(last + 1));
        }
    }
    // Closing punctuation never starts a line.
    for (auto& l : info.lines) {
        if (l.firstCharacterIndex < int(info.characters.size())) {
            EXPECT_NE(info.characters[l.firstCharacterIndex].code, U'。');
        }
    }

    t->wrap = false;
    EXPECT_EQ(t->Layout().lines.size(), 1u);
}

TEST(Text, AutoSizePicksTheLargestSizeThatFits) {
    CanvasScene s(600, 600);
    Text* t = AddLabel(s, "随机设置", {0, 0, 200, 100});
    t->autoSize = true;
    t->minSize = 10;
    t->maxSize = 80;
    float size = t->CurrentFontSize();
    EXPECT_LT(size, 80);
    EXPECT_GT(size, 40);
    EXPECT_LE(t->Layout().lines[0].width, 200.01f);
    EXPECT_EQ(t->LargestFontSize(), 80);
    // Slightly larger no longer fits on one line in the rect.
    t->autoSize = false;
    t->fontSize = size + 1;
    t->wrap = false;
    EXPECT_GT(t->Layout().lines[0].width, 200);

    t->autoSize = true;
    t->maxSize = 20; // fits easily: the maximum is used
    EXPECT_EQ(t->CurrentFontSize(), 20);
    t->maxSize = 80;
    t->minSize = 70; // nothing fits: the minimum
    EXPECT_EQ(t->CurrentFontSize(), 70);
}

TEST(Text, ChineseTextRendersWithNoMissingGlyphs) {
    VELMORA_REQUIRE_GPU();
    LogCapture log;
    CanvasScene s(400, 120);
    Text* t = AddLabel(s, "", {0, 0, 400, 120}, 28);
    t->color = {0, 0, 0, 1};
    // The second text brings new glyphs into an atlas already on the GPU.
    for (const char* text : {"选择 PSD 或 PNG，随机换装！", "衣柜里的帽子和鞋子都能换色。"}) {
        SCOPED_TRACE(text);
        t->text = text;
        Handle<Texture> out = s.Render(Color::White());
        ASSERT_TRUE(out);
        // Each visible character put ink inside its own advance.
        const auto& info = t->Layout();
        for (auto& ch : info.characters) {
            if (!ch.visible) continue;
            int dark = 0;
            for (int y = int(ch.descender); y < int(ch.ascender); ++y)
                for (int x = int(ch.origin); x < int(ch.origin + ch.advance); ++x)
                    if (out->GetPixel(x, y).r < 128) ++dark;
            EXPECT_GT(dark, 3) << "U+" << std::hex << unsigned(ch.code);
        }
        Texture::Destroy(out);
    }
    EXPECT_EQ(CountTextWarnings(log), 0u);
}

TEST(Text, MissingGlyphDrawsABoxAndIsLoggedOnce) {
    VELMORA_REQUIRE_GPU();
    LogCapture log;
    CanvasScene s(200, 100);
    Text* t = AddLabel(s, "A\U0001F600\U0001F600", {0, 0, 200, 100}, 40);
    t->color = {0, 0, 0, 1};
    Handle<Texture> out = s.Render(Color::White());
    ASSERT_TRUE(out);
    AddLabel(s, "\U0001F600", {0, 0, 200, 50})->Layout();
    EXPECT_EQ(CountTextWarnings(log), 1u);
    EXPECT_TRUE(log.Contains("U+1F600"));
    const auto& box = t->Layout().characters[1];
    EXPECT_TRUE(box.visible);
    EXPECT_GT(box.advance, 10);
    // The box is hollow: ink on its left edge, none in its middle.
    int cx = int(box.origin + box.advance * 0.45f);
    int cy = int(box.baseline + 14);
    EXPECT_GT(out->GetPixel(cx, cy).r, 200);
    int ink = 0;
    for (int x = int(box.origin); x < int(box.origin) + 6; ++x)
        if (out->GetPixel(x, cy).r < 128) ++ink;
    EXPECT_GT(ink, 0);
    Texture::Destroy(out);
}

// A text far past any real label is cut, at a character boundary and with one warning, before
// it is laid out: a damaged scene cannot make layout eat gigabytes.
TEST(Text, OverlongTextIsCutBeforeLayout) {
    CanvasScene s(600, 400);
    std::string huge;
    while (huge.size() <= Text::MaxTextBytes)
        huge += "好"; // three bytes: the limit falls inside one of them
    huge += std::string(1000, 'x');
    Text* t = AddLabel(s, huge, {0, 0, 600, 400}, 10);
    t->wrap = false;
    LogCapture log;
    Canvas::ForceUpdateCanvases(s.scene);
    const std::size_t kept = Text::MaxTextBytes / 3;
    EXPECT_EQ(t->Layout().characters.size(), kept);
    EXPECT_EQ(t->text, huge.substr(0, kept * 3));
    EXPECT_LE(t->PreferredWidth(), 10 * float(kept));
    EXPECT_EQ(CountTextWarnings(log), 1u);
    EXPECT_TRUE(log.Contains("was cut to " + std::to_string(kept * 3)));
}
