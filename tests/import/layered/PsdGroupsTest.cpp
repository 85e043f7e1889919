/*
 * Builds small layered files in memory, collects garments from them and checks how layer and group
 * names steer the grouping. The first two tests feed single names to the parsing helpers; the
 * later ones write whole documents, open them through the reader and run the collector. Garments
 * are flattened to one string, so a single comparison covers order, pairing and group path. The
 * list of mismatched layers is read through a static call that takes no document, so it has to be
 * read right after the collect it belongs to.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "import/layered/PsdGroups.h"
#include "tests/support/PsdWriter.h"

using namespace Velmora::Import;
using Velmora::Testing::PsdWriter;

namespace {

// Records bottom first: "[" ends a group (the hidden marker below its layers), "]NAME" is the
// group's own record above them, anything else a 1 x 1 layer of that name ("-" for no pixels).
std::unique_ptr<PsdDocument> Doc(std::initializer_list<std::string> records) {
    // The canvas is larger than the 1 x 1 layers, and records go in exactly in the order given, so
    // the list position is the stacking order.
    PsdWriter w;
    w.width = w.height = 4;
    for (const std::string& r : records) {
        if (r == "[")
            w.layers.push_back(PsdWriter::GroupEnd());
        else if (r.rfind("]", 0) == 0)
            w.layers.push_back(PsdWriter::GroupStart(r.substr(1)));
        else if (r.rfind("-", 0) == 0)
            w.layers.push_back(PsdWriter::Solid(r.substr(1), 0, 0, 0, 0, 0, 0, 0, 0));
        else
            w.layers.push_back(PsdWriter::Solid(r, 0, 0, 1, 1, 9, 9, 9, 255));
    }
    return PsdDocument::OpenBytes(w.Write()).Value();
}

// "fill+line@group|outer" per garment, "fill@" without groups.
std::string Describe(const std::vector<PsdGarment>& garments) {
    // Fill names are joined without a separator and each outline gets a leading "+", so a fill "a"
    // with an outline "b" reads "a+b", while two lone layers read "b@ a@ ".
    std::ostringstream s;
    for (const PsdGarment& g : garments) {
        for (auto* f : g.Fills)
            s << f->Name;
        for (auto* l : g.Outlines)
            s << "+" << l->Name;
        s << "@";
        for (std::size_t i = 0; i < g.GroupNames.size(); ++i)
            s << (i ? "|" : "") << g.GroupNames[i];
        // GroupName must equal the first, innermost entry of GroupNames, or be empty without
        // groups. A break adds "!GroupName" to the text, which makes the caller's comparison fail
        // and show the cause.
        if (g.GroupName != (g.GroupNames.empty() ? "" : g.GroupNames.front())) s << "!GroupName";
        s << " ";
    }
    return s.str();
}

// Brackets keep neighbouring names apart and make an empty name visible as "[]"; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v)
        s += "[" + x + "]";
    return s;
}

} // namespace

// A name has a role when it holds one of the three words, and the number is read directly after
// the word: "线稿12b" gives 12 and stops at the letter. A number too large for int gives -1 but
// leaves the role standing.
TEST(PsdGroups, RoleWordsAndNumbers) {
    struct Case {
        const char* name;
        bool role, fill;
        int number;
    } cases[] = {
        {"裙子上色", true, true, -1},
        {"裙子线稿", true, false, -1},
        {"线稿 3", true, false, 3},
        {"上色A", true, true, -1},
        {"线稿12b", true, false, 12},
        {"填色2", true, true, 2},
        // "上色" after "线稿": the word met last decides.
        {"线稿上色", true, true, -1},
        {"上色线稿", true, false, -1},
        // "填色" is looked at only when neither other word occurs.
        {"填色线稿", true, false, -1},
        {"线稿填色", true, false, -1},
        {"上色\t3", true, true, -1}, // only U+0020 is skipped before the number
        {"上色 99999999999", true, true, -1},
        {"衣服", false, false, -1},
        {"", false, false, -1},
    };
    for (const Case& c : cases) {
        // Both start at values that a name without a role must overwrite, so the checks also prove
        // that a failed call resets them to false and -1.
        bool fill = true;
        int number = 7;
        EXPECT_EQ(PsdGroups::TryRole(c.name, fill, number), c.role) << c.name;
        EXPECT_EQ(fill, c.fill) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

// A trailing 1 or 2 is a mode mark: 2 pairs, 1 takes each layer alone, and both are cut from the
// tag. Other numbers stay in the tag and leave the mode to the import, so "上衣3" keeps its name. A
// name that is only digits, blanks and digits, or a number beyond int has no base and is used
// unchanged, blanks included.
TEST(PsdGroups, GroupNameRule) {
    struct Case {
        const char* name;
        bool ok;
        const char* base;
        int number;
        const char* tag;
        bool pairsInLayerMode; // ResolvePairMode(name, eachLayer = true)
    } cases[] = {
        {"上衣2", true, "上衣", 2, "上衣", true},
        {" 上衣 1 ", true, "上衣", 1, "上衣", false},
        {"上衣3", true, "上衣", 3, "上衣3", false},
        {"3", false, "", -1, "3", false}, // digits only: used whole, follows the import's mode
        {"头部", false, "", -1, "头部", false},
        {" 12", false, "", -1, " 12", false},
        {"帽子99999999999", false, "", -1, "帽子99999999999", false},
        {"", false, "", -1, "", false},
    };
    for (const Case& c : cases) {
        // The starting values differ from the empty base and -1 expected on failure, so outputs
        // left untouched would be caught.
        std::string base = "x";
        int number = 0;
        EXPECT_EQ(PsdGroups::TryBaseAndNumber(c.name, base, number), c.ok) << c.name;
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(PsdGroups::TagGroupName(c.name), c.tag) << c.name;
        EXPECT_EQ(PsdGroups::ResolvePairMode(c.name, true), c.pairsInLayerMode) << c.name;
    }
    // With eachLayer false an unmarked group pairs, yet a trailing 1 still turns pairing off: the
    // mark beats the import's mode both ways.
    EXPECT_TRUE(PsdGroups::ResolvePairMode("头部", false));
    EXPECT_FALSE(PsdGroups::ResolvePairMode("头部1", false));
}

// Pairing walks upwards while garments are listed from the top down. For a, b, c the walk joins a
// with b and leaves c over, so c is the mismatch but comes first in the text. When 上色2 meets 线稿3,
// only 上色2 is given up; 线稿3 is then tried with the layer above it.
TEST(PsdGroups, Collections) {
    // An empty mismatches string means that no layer may be reported, which is what the layer-mode
    // cases expect even though every garment there is a single layer.
    struct Case {
        const char* what;
        std::unique_ptr<PsdDocument> doc;
        bool eachLayer;
        std::string garments;
        std::string mismatches;
    };
    Case cases[] = {
        {"no groups pair from the bottom up", Doc({"a", "b", "c"}), false, "c@ a+b@ ", "[c]"},
        {"role words pair; mismatched numbers break a pair and pairing resumes",
         Doc({"裙子上色", "裙子线稿", "上色2", "线稿3", "上色5", "线稿5"}), false,
         "上色5+线稿5@ 线稿3@ 上色2@ 裙子上色+裙子线稿@ ", "[上色2][线稿3]"},
        {"a line below a fill does not pair", Doc({"线稿", "上色"}), false, "上色@ 线稿@ ", "[线稿][上色]"},
        {"numbered sub-group forces each layer alone even in pair mode",
         Doc({"[", "[", "a", "b", "]配饰1", "c", "d", "]头部"}), false, "c+d@头部 b@配饰|头部 a@配饰|头部 ",
         ""},
        {"group 2 pairs even in layer mode", Doc({"[", "a", "b", "]上衣2", "c"}), true, "c@ a+b@上衣 ", ""},
        {"a digits-only group follows the mode", Doc({"[", "a", "b", "]3"}), true, "b@3 a@3 ", ""},
        {"a group record with no open group is ignored", Doc({"a", "]孤", "b"}), true, "b@ a@ ", ""},
        {"an empty group gives nothing; a layer without pixels still counts", Doc({"[", "]空", "-x"}), true,
         "x@ ", ""},
        {"an end marker never closed leaves an unnamed bucket", Doc({"a", "[", "b"}), true, "a@ b@ ", ""},
        {"root first, then groups, each from the top down", Doc({"1", "2", "[", "3", "4", "]G"}), true,
         "2@ 1@ 4@G 3@G ", ""},
        {"line breaks never reach a group name", Doc({"[", "a", "]上\r\n衣"}), true, "a@上衣 ", ""},
    };
    for (Case& c : cases) {
        // The document is checked before it is dereferenced, and a failure ends the whole test,
        // not just this case.
        ASSERT_TRUE(c.doc) << c.what;
        auto garments = PsdGroups::Collect(*c.doc, c.eachLayer);
        EXPECT_EQ(Describe(garments), c.garments) << c.what;
        // Mismatches are listed in file order, bottom first, opposite to the garments. Reading
        // them inside the loop also shows that leftovers of an earlier case do not leak into the
        // next one.
        EXPECT_EQ(Joined(PsdGroups::Mismatches()), c.mismatches) << c.what;
    }
}

// The reader refuses very deep files, but the walk itself must not recurse per level.
TEST(PsdGroups, DeepNestingDoesNotRecurse) {
    PsdWriter w;
    w.width = w.height = 2;
    const int depth = PsdDocument::MaxGroupDepth;
    // Records run bottom first, so all end markers come before the layer and all named group
    // records after it. That puts the single layer inside every group.
    for (int i = 0; i < depth; ++i)
        w.layers.push_back(PsdWriter::GroupEnd());
    w.layers.push_back(PsdWriter::Solid("x", 0, 0, 1, 1, 1, 1, 1, 255));
    for (int i = 0; i < depth; ++i)
        w.layers.push_back(PsdWriter::GroupStart("g" + std::to_string(i)));
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    auto garments = PsdGroups::Collect(*doc, true);
    ASSERT_EQ(garments.size(), 1u);
    ASSERT_EQ(garments[0].GroupNames.size(), std::size_t(depth));
    // The first group record above the layer closes the innermost group, so "g0" leads the path
    // and the outermost name, the last one written, ends it.
    EXPECT_EQ(garments[0].GroupNames.front(), "g0");
    EXPECT_EQ(garments[0].GroupNames.back(), "g" + std::to_string(depth - 1));
}
