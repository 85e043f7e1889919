/*
 * Checks how a template sheet, a text table of numbered layer rows, is read, written, matched to a
 * player's PSD layers and turned back into garments. Parse and ToText handle the text, while
 * TryLayerNumber and Fingerprint turn a layer into values that FindRow and Choose compare. Build
 * makes a sheet from a grouped PSD, and Rebuild applies a sheet to sort layers into garments.
 * Sheets put together by hand fill Rows first and call Index before any lookup. The last two tests
 * read shipped resources and an example PSD.
 */
#include <gtest/gtest.h>

#include "import/layered/TemplateSheet.h"
#include "platform/io/Resources.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Testing::PsdWriter;

namespace {

// The rectangle defaults to an empty one at the origin, which is enough for tests that match by
// number alone.
PsdLayerInfo Layer(const std::string& name, int left = 0, int top = 0, int right = 0, int bottom = 0) {
    PsdLayerInfo l;
    l.Name = name;
    l.Left = left;
    l.Top = top;
    l.Right = right;
    l.Bottom = bottom;
    return l;
}

// Rows are numbered from 1 and each is its own pair. The first printHits rows carry fingerprint 0,
// which equals the zero prints the choice test passes in; the rest carry a value that misses.
// Sheet("b", 120, 5) thus gives 120 possible number hits and 5 print hits.
TemplateSheet Sheet(const std::string& name, int rows, int printHits = 0) {
    TemplateSheet s;
    s.Name = name;
    for (int i = 1; i <= rows; ++i) {
        TemplateRow r;
        r.Number = i;
        r.Pair = i;
        r.Fingerprint = i <= printHits ? 0 : 0xABCD;
        s.Rows.push_back(r);
    }
    s.Index();
    return s;
}

// Holds layers numbered 1 to count, and the pointer list that Choose takes. The pointers lead into
// this object's own vector, so a copy of a Player would still point at the layers of the first
// one.
struct Player {
    std::vector<PsdLayerInfo> layers;
    std::vector<const PsdLayerInfo*> view;
    explicit Player(int count) {
        for (int i = 1; i <= count; ++i)
            layers.push_back(Layer("图层 " + std::to_string(i)));
        // Pointers are taken only after the vector is full, because a push_back that grows it
        // would move the layers and leave earlier pointers dangling.
        for (auto& l : layers)
            view.push_back(&l);
    }
};

} // namespace

// A row needs nine tab-separated fields; a tenth is ignored, and a row with a missing or
// unreadable field is dropped without losing the others. Of the six rows here, 1 and 2 survive.
// The byte order mark, the comment line and its CRLF ending do not disturb the first row.
TEST(TemplateSheet, ParseAndWriteBack) {
    const std::string text =
        "\xEF\xBB\xBF# comment\r\n"
        "1\t上衣|身体\tL\t3\t-1\t2\t30\t40\t8dc682e0\n"
        "2\t|\tl\t+4\t 0\t0\t1\t1\t0\textra\n" // lower-case l is a fill; empty groups kept
        "3\tx\tF\t1\t0\t0\t1\n"                // too few fields
        "4\tx\tF\tone\t0\t0\t1\t1\t0\n"        // pair not a number
        "5\tx\tF\t1\t0\t0\t1\t1\tXYZ\n"        // bad fingerprint
        "6\tx\tF\t1\t0\t0\t1\t1\t1FFFFFFFF\n"; // fingerprint too large
    TemplateSheet s = TemplateSheet::Parse("7", text);
    ASSERT_EQ(s.Rows.size(), 2u);
    const TemplateRow& a = s.Rows[0];
    EXPECT_EQ(a.Number, 1);
    EXPECT_EQ(a.Groups, (std::vector<std::string>{"上衣", "身体"}));
    EXPECT_TRUE(a.Line);
    EXPECT_EQ(a.Pair, 3);
    EXPECT_EQ(a.Left, -1);
    EXPECT_EQ(a.Bottom, 40);
    EXPECT_EQ(a.Fingerprint, 0x8DC682E0u);
    EXPECT_FALSE(s.Rows[1].Line);
    EXPECT_EQ(s.Rows[1].Groups, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(s.Rows[1].Pair, 4);

    // Writing normalises what reading tolerated: "+4" becomes 4, the padded 0 loses its space, the
    // lower-case role becomes F, the extra field goes, and the fingerprint is padded to eight
    // upper-case hex digits.
    EXPECT_EQ(s.ToText(), "# number\tgroups\trole\tpair\tleft\ttop\tright\tbottom\tfingerprint\n"
                          "1\t上衣|身体\tL\t3\t-1\t2\t30\t40\t8DC682E0\n"
                          "2\t|\tF\t4\t0\t0\t1\t1\t00000000\n");
    // The header begins with #, so it is skipped as a comment when the text is read again.
    EXPECT_EQ(TemplateSheet::Parse("7", s.ToText()).ToText(), s.ToText());
}

// The number is the run of digits that ends the name once trailing space is passed over. In "a-3"
// the dash is not a sign, so the result is 3, and "7b" fails because it ends in a letter. The last
// literal is split in two because a hex escape would otherwise swallow the digit 5.
TEST(TemplateSheet, LayerNumbers) {
    struct Case {
        const char* name;
        bool ok;
        int number;
    } cases[] = {{"图层 7", true, 7},
                 {"裙子12 ", true, 12},
                 {"a-3", true, 3},
                 {"7b", false, 0},
                 {"", false, 0},
                 {"99999999999", false, 0},
                 {"图层\xE3\x80\x80"
                  "5\xE3\x80\x80",
                  true, 5}};
    for (const Case& c : cases) {
        // Starting from -1 shows that a failed call still writes 0 to the output.
        int n = -1;
        EXPECT_EQ(TemplateSheet::TryLayerNumber(c.name, n), c.ok) << c.name;
        EXPECT_EQ(n, c.number) << c.name;
    }
}

// The expected value is fixed because sheets store fingerprints as text: a change in the
// calculation would stop stored rows from matching. An empty layer and a null document both give
// 0.
TEST(TemplateSheet, FingerprintOfOneRedPixel) {
    PsdWriter w;
    w.width = w.height = 1;
    w.layers.push_back(PsdWriter::Solid("图层 1", 0, 0, 1, 1, 255, 0, 0, 255));
    w.layers.push_back(PsdWriter::Solid("图层 2", 0, 0, 0, 0, 0, 0, 0, 0));
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    EXPECT_EQ(TemplateSheet::Fingerprint(doc.get(), &doc->Layers()[0]), 0x8DC682E0u);
    EXPECT_EQ(TemplateSheet::Fingerprint(doc.get(), &doc->Layers()[1]), 0u);
    EXPECT_EQ(TemplateSheet::Fingerprint(nullptr, &doc->Layers()[0]), 0u);
}

TEST(TemplateSheet, RowChoiceByDistance) {
    TemplateSheet s;
    // Both rows share number 5, so the number alone cannot decide and the rectangles must.
    TemplateRow near, far;
    near.Number = far.Number = 5;
    near.Left = 10, near.Top = 10, near.Right = 20, near.Bottom = 20;
    far.Left = 100, far.Top = 100, far.Right = 120, far.Bottom = 120;
    s.Rows = {far, near};
    s.Index();

    PsdLayerInfo close = Layer("图层 5", 12, 11, 21, 22); // distance 2+1+1+2 = 6 from `near`
    PsdLayerInfo away = Layer("图层 5", 40, 40, 50, 50);  // more than 8 from both
    // Holds indexes into Rows, not layer numbers: inserting 1 below marks `near` as taken,
    // although its number is 5.
    std::set<int> used;
    EXPECT_EQ(s.FindRow(nullptr, &close, &used), 1);
    used.insert(1);
    EXPECT_EQ(s.FindRow(nullptr, &away, &used), 0) << "one free row is taken whatever its rectangle";
    used.clear();
    // With both rows free again there are two candidates, at distances 120 and 260, so neither is
    // accepted.
    EXPECT_EQ(s.FindRow(nullptr, &away, &used), -1);
    EXPECT_EQ(s.FindRow(nullptr, &close, nullptr), 1);
    PsdLayerInfo other = Layer("图层 6");
    EXPECT_EQ(s.FindRow(nullptr, &other, nullptr), -1);

    // Rectangles at the ends of the 32-bit range: the distance must not wrap round to "near".
    TemplateSheet edge;
    // Two rows are needed here as well, since a single free row would be taken without measuring.
    // Against the lowest corner each edge of `hostile` differs by 4294967295, which in 32 bits
    // would wrap to -1 and look very close.
    TemplateRow hostile = near, nine = near;
    hostile.Left = INT32_MAX, hostile.Right = INT32_MAX, hostile.Top = INT32_MAX, hostile.Bottom = INT32_MAX;
    nine.Left += 9;
    edge.Rows = {hostile, nine};
    edge.Index();
    PsdLayerInfo low = Layer("图层 5", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
    EXPECT_EQ(edge.FindRow(nullptr, &low, nullptr), -1);
}

TEST(TemplateSheet, ChoosingASheet) {
    Player player(130);
    std::vector<std::uint32_t> prints(player.view.size(), 0);
    // The cases follow the order of the tie-breaks: number hits, print hits, numeric name,
    // position in the list. "12" beats "7" because names are compared as numbers; compared as
    // text, "7" would win.
    struct Case {
        const char* what;
        std::vector<TemplateSheet> sheets;
        const char* chosen; // none: nullptr
    };
    Case cases[] = {
        {"79 hits are too few", {Sheet("1", 79)}, nullptr},
        {"80 hits are enough", {Sheet("1", 80)}, "1"},
        {"more number hits win whatever the prints", {Sheet("a", 119, 119), Sheet("b", 120, 0)}, "b"},
        {"then more print hits", {Sheet("a", 120, 3), Sheet("b", 120, 5)}, "b"},
        {"then the larger number name", {Sheet("12", 120), Sheet("7", 120)}, "12"},
        {"names that are no numbers: the earlier", {Sheet("a", 120), Sheet("b", 120)}, "a"},
    };
    for (Case& c : cases) {
        std::vector<TemplateScore> report;
        const TemplateSheet* best = TemplateSheet::Choose(c.sheets, nullptr, player.view, prints, &report);
        if (c.chosen) {
            ASSERT_TRUE(best) << c.what;
            EXPECT_EQ(best->Name, c.chosen) << c.what;
        } else {
            EXPECT_FALSE(best) << c.what;
        }
        // The report has an entry for every sheet, even when none is chosen.
        EXPECT_EQ(report.size(), c.sheets.size()) << c.what;
    }
    // Ninety rows are enough to be chosen, so the null result can only come from passing 3 prints
    // for 130 layers.
    std::vector<TemplateSheet> one{Sheet("1", 90)};
    EXPECT_FALSE(TemplateSheet::Choose(one, nullptr, player.view, std::vector<std::uint32_t>(3), nullptr))
        << "prints must match the player layers";
}

TEST(TemplateSheet, RebuildAndBuild) {
    // Bottom first: a grouped file written by the test writer, sheet built from it, then rebuilt.
    PsdWriter w;
    w.width = w.height = 32;
    w.layers = {PsdWriter::GroupEnd(),
                PsdWriter::Solid("图层 3", 0, 0, 4, 4, 1, 2, 3, 255),
                PsdWriter::Solid("图层 4", 0, 0, 4, 4, 1, 2, 3, 255),
                PsdWriter::GroupStart("裙子"),
                PsdWriter::GroupEnd(),
                PsdWriter::Solid("图层 1", 8, 8, 12, 12, 9, 9, 9, 255),
                PsdWriter::Solid("图层 2", 8, 8, 12, 12, 9, 9, 9, 255),
                PsdWriter::GroupStart("上衣|\t\r\n"),
                PsdWriter::Solid("图层 9", 0, 0, 1, 1, 9, 9, 9, 255)}; // root: no group, no row
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    // Layers 1 and 2 cover the same rectangle and come out as a fill and a line that share a pair.
    // The group name loses its bar, tab and line ends, which would otherwise break the row apart
    // in the text form.
    TemplateSheet s = TemplateSheet::Build("1", *doc);
    ASSERT_EQ(s.Rows.size(), 4u);
    EXPECT_EQ(s.Rows[0].Number, 1);
    EXPECT_EQ(s.Rows[0].Groups, std::vector<std::string>{"上衣"});
    EXPECT_FALSE(s.Rows[0].Line);
    EXPECT_TRUE(s.Rows[1].Line);
    EXPECT_EQ(s.Rows[1].Pair, s.Rows[0].Pair);
    EXPECT_EQ(s.Rows[2].Number, 3);
    EXPECT_EQ(s.Rows[2].Left, 0);
    EXPECT_NE(s.Rows[2].Fingerprint, 0u);
    EXPECT_EQ(TemplateSheet::Parse("1", s.ToText()).Rows.size(), 4u) << "a written sheet reads back whole";

    // Layers of pair 3 come first in the file; the garment of pair 1 comes first all the same.
    TemplateSheet r;
    // Rectangles and fingerprints keep their defaults: each number has one row, so the number is
    // enough to find it.
    auto row = [](int number, int pair, bool line, std::vector<std::string> groups) {
        TemplateRow t;
        t.Number = number;
        t.Pair = pair;
        t.Line = line;
        t.Groups = std::move(groups);
        return t;
    };
    r.Rows = {row(3, 3, false, {}), row(4, 3, true, {}), row(1, 1, false, {"", "裙子"}),
              row(2, 1, true, {"", "裙子"})};
    r.Index();
    auto garments = r.Rebuild(*doc);
    // Layer 9 has no row in the sheet and so adds no third garment.
    ASSERT_EQ(garments.size(), 2u);
    ASSERT_EQ(garments[0].Fills.size(), 1u);
    EXPECT_EQ(garments[0].Fills[0]->Name, "图层 1");
    EXPECT_EQ(garments[0].Outlines[0]->Name, "图层 2");
    EXPECT_EQ(garments[0].GroupNames, std::vector<std::string>{"裙子"}) << "empty group entries are dropped";
    EXPECT_EQ(garments[0].GroupName, "裙子");
    EXPECT_TRUE(garments[1].GroupNames.empty());
    EXPECT_EQ(garments[1].Fills[0]->Name, "图层 3");
}

TEST(TemplateSheet, FullCanvasLayersAreMeasuredByWhatIsDrawn) {
    PsdWriter w;
    w.width = w.height = 16;
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    // Only alpha is set, for x 3 to 6 and y 4 to 5. Right and bottom are exclusive, hence the
    // expected 3, 4, 7, 6.
    for (int y = 4; y < 6; ++y)
        for (int x = 3; x < 7; ++x)
            rgba[(y * 16 + x) * 4 + 3] = 255;
    w.layers = {PsdWriter::Pixels("图层 1", 0, 0, 16, 16, rgba),
                PsdWriter::Pixels("图层 2", 2, 2, 12, 12, std::vector<std::uint8_t>(12 * 12 * 4, 0))};
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    int l, t, r, b;
    TemplateSheet::MatchBounds(doc.get(), &doc->Layers()[0], l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({3, 4, 7, 6}));
    // Without a document there are no pixels to measure, so the layer's stored rectangle comes
    // back.
    TemplateSheet::MatchBounds(nullptr, &doc->Layers()[0], l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 16, 16}));
    // This layer is wholly transparent, yet it keeps its rectangle because it does not fill the
    // canvas.
    TemplateSheet::MatchBounds(doc.get(), &doc->Layers()[1], l, t, r, b); // trimmed: its own rectangle
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({2, 2, 14, 14}));
}

// The shipped sheet must be one that our own template file is matched against.
TEST(TemplateSheet, ShippedSheetsParse) {
    auto paths = Velmora::Platform::Resources::ListText(TemplateSheet::Folder);
    // An empty list would let the loop below pass without checking a single sheet.
    ASSERT_FALSE(paths.empty());
    for (const std::string& p : paths) {
        auto text = Velmora::Platform::Resources::LoadText(p);
        ASSERT_TRUE(text) << p;
        // The sheet's name is the part after the last slash. Without a slash, rfind gives npos,
        // adding 1 wraps to 0, and the whole path is used.
        TemplateSheet s = TemplateSheet::Parse(p.substr(p.rfind('/') + 1), text.Value());
        // A sheet with fewer rows could not collect the number hits that Choose asks for.
        EXPECT_GE(int(s.Rows.size()), TemplateSheet::MinNumberHits) << p;
    }
}

TEST(TemplateSheet, ShippedSheetFitsTheExampleTemplate) {
    auto doc = PsdDocument::Open(VELMORA_SOURCE_DIR "/examples/import/模板示例.psd").Value();
    auto text = Velmora::Platform::Resources::LoadText("Velmora/Templates/1");
    ASSERT_TRUE(text);
    std::vector<TemplateSheet> sheets{TemplateSheet::Parse("1", text.Value())};
    auto player = TemplateSheet::PlayerLayers(doc.get());
    std::vector<TemplateScore> report;
    // Choose wants one print for each player layer, so a list of zeros of the right length is
    // passed and the layer numbers carry the match.
    const TemplateSheet* best = TemplateSheet::Choose(sheets, doc.get(), player,
                                                      std::vector<std::uint32_t>(player.size(), 0), &report);
    ASSERT_TRUE(best);
    EXPECT_GE(report[0].NumberHits, TemplateSheet::MinNumberHits);
    auto garments = best->Rebuild(*doc);
    ASSERT_FALSE(garments.empty());
    for (const PsdGarment& g : garments)
        EXPECT_FALSE(g.GroupName.empty());
}
