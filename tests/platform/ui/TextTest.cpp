#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/io/Strings.h"
#include "platform/render/Font.h"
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

// The label's lines as text, line feeds and trailing spaces dropped.
std::vector<std::string> LineTexts(Text* t) {
    std::u32string codes = DecodeUtf8(t->text);
    std::vector<std::string> out;
    for (const auto& l : t->Layout().lines) {
        std::string line;
        for (int i = l.firstCharacterIndex; i <= l.lastCharacterIndex; ++i)
            if (codes[i] != '\n') Strings::AppendUtf8(line, codes[i]);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The unwrapped width of a text at a size.
float TextWidth(CanvasScene& s, const std::string& text, float size) {
    Text* t = AddLabel(s, text, {0, 0, 4000, 100}, size);
    t->wrap = false;
    float w = t->Layout().lines[0].width;
    s.scene.DestroyImmediate(&t->GetObject());
    return w;
}

const std::u32string ClosingMarks = U"，。、；：？！”’）》」』】〕…";
const std::u32string OpeningMarks = U"“‘（《「『【〔";

// What every wrapped label must keep: no closing mark starts a line, no opening mark ends one,
// and (unless the label is too narrow for it) a paragraph's last line is never one character
// with its closing marks.
void ExpectChineseBreaks(Text* t, bool roomForTwoLines = true) {
    std::u32string codes = DecodeUtf8(t->text);
    const auto& lines = t->Layout().lines;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li];
        if (l.lastCharacterIndex < l.firstCharacterIndex) continue;
        char32_t first = codes[l.firstCharacterIndex];
        int last = l.lastCharacterIndex;
        while (last > l.firstCharacterIndex && (codes[last] == '\n' || codes[last] == ' '))
            --last;
        bool wrapped = codes[l.lastCharacterIndex] != '\n' && li + 1 < lines.size();
        bool afterWrap = li > 0 && codes[lines[li - 1].lastCharacterIndex] != '\n';
        if (afterWrap) {
            EXPECT_EQ(ClosingMarks.find(first), std::u32string::npos) << "line " << li;
        }
        if (wrapped) {
            EXPECT_EQ(OpeningMarks.find(codes[last]), std::u32string::npos) << "line " << li;
        }
        bool paragraphEnd = !wrapped;
        if (paragraphEnd && afterWrap && roomForTwoLines) {
            int letters = 0;
            for (int i = l.firstCharacterIndex; i <= last; ++i)
                if (ClosingMarks.find(codes[i]) == std::u32string::npos) ++letters;
            EXPECT_GT(letters, 1) << "a lone last line " << li;
        }
        EXPECT_LE(l.width, t->GetObject().Rect().ComputedRect().width + 0.01f);
    }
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

// The usual Chinese rules, in every label: each case's label is as wide as `fits`, so a greedy
// break would end its first line there.
TEST(Text, ChineseLineBreakingRules) {
    CanvasScene s(1200, 600);
    struct Case {
        std::string text, fits;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        // Two closing marks in a row go down together with the character before them.
        {"甲乙丙丁。”戊", "甲乙丙丁", {"甲乙丙", "丁。”戊"}},
        // A break before an opening mark is a good one.
        {"甲乙丙，“丁戊”", "甲乙丙，", {"甲乙丙，", "“丁戊”"}},
        // A doubled dash or ellipsis stays whole.
        {"甲乙丙——丁", "甲乙丙—", {"甲乙丙", "——丁"}},
        // A lone last character takes one more along from the line above...
        {"甲乙丙丁戊文。", "甲乙丙丁戊", {"甲乙丙丁", "戊文。"}},
        {"甲乙丙丁文。\n戊己", "甲乙丙丁", {"甲乙丙", "丁文。", "戊己"}},
        // ... unless that leaves the line above lone.
        {"甲乙", "甲", {"甲", "乙"}},
        // An address stays whole, its at sign full-width or not.
        {"请发邮件至我们的邮箱 velmora.team＠example.org",
         "请发邮件至我们的邮箱 velmora.team＠e",
         {"请发邮件至我们的邮箱", "velmora.team＠example.org"}},
        // The notice's last sentence at the width that left "文。" alone.
        {"点击“查看完整政策”可以阅读《Velmora》隐私政策全文。",
         "点击“查看完整政策”可以阅读《Velmora》隐私政策全",
         {"点击“查看完整政策”可以阅读《Velmora》隐私政策", "全文。"}},
    };
    for (char32_t mark : ClosingMarks) {
        std::string m;
        Strings::AppendUtf8(m, mark);
        cases.push_back({"甲乙丙丁" + m + "戊", "甲乙丙丁", {"甲乙丙", "丁" + m + "戊"}});
    }
    for (char32_t mark : OpeningMarks) {
        std::string m;
        Strings::AppendUtf8(m, mark);
        cases.push_back({"甲乙丙" + m + "丁戊", "甲乙丙" + m, {"甲乙丙", m + "丁戊"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float width = TextWidth(s, c.fits, 40) + 0.5f;
        Text* t = AddLabel(s, c.text, {0, 0, width, 600}, 40);
        EXPECT_EQ(LineTexts(t), c.lines);
        ExpectChineseBreaks(t, Strings::CodePointCount(c.fits) > 1);
        s.scene.DestroyImmediate(&t->GetObject());
    }
}

// The rules hold for real texts at every width, down to labels a few characters wide.
TEST(Text, ChineseLineBreakingHoldsAtEveryWidth) {
    CanvasScene s(1200, 4000);
    const std::string texts[] = {
        "Velmora 是一款单机换装游戏：不联网，不需要账号，也不收集任何个人信息。\n\n你导入的衣服、保存的穿搭和"
        "衣柜都只存放在这台设备上；只有在你亲自选择文件或保存图片时，游戏才会读取或写入你指定的位置。\n\n点击"
        "“查看完整政策”可以阅读《Velmora》隐私政策全文。",
        "提示：欢迎游玩 Velmora（以下简称“本游戏”）。点击“同意”即表示你已阅读并理解本政策；如不同意，请停止"
        "使用本游戏。「导入」完成后……请在『衣柜』里查看【新衣服】——或者稍后再看！",
    };
    for (const std::string& text : texts) {
        for (float width = 5 * 34; width <= 1000; width += 17) {
            SCOPED_TRACE(width);
            Text* t = AddLabel(s, text, {0, 0, width, 4000}, 34);
            ExpectChineseBreaks(t);
            s.scene.DestroyImmediate(&t->GetObject());
        }
    }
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
