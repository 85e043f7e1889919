/*
 * Checks where row, column and grid groups place their children, how a ContentSizeFitter resizes a
 * group, and when a frame lays out again. The tests build a group of plain boxes, set its fields,
 * and run either ForceRebuild for an immediate result or a frame for the normal path. Placement
 * then reads the rects back relative to the group's bottom-left corner, with y pointing up, so
 * children stacked from the top have falling y values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using namespace Velmora::Platform::Testing;

namespace {

// Bottom-left corners and sizes of the active children, in the group's space measured from the
// group rect's own bottom-left corner.
std::vector<Rect> Placement(Object& group) {
    // The group's rect is relative to its pivot, so its corner is subtracted to give the same
    // numbers for any pivot. Inactive children are left out, which shifts the indices of those
    // after them.
    Rect g = group.Rect().ComputedRect();
    std::vector<Rect> out;
    for (Object* c : group.Children()) {
        if (!c->ActiveSelf()) continue;
        Rect r = PlacedRect(*c);
        out.push_back({r.x - g.x, r.y - g.y, r.width, r.height});
    }
    return out;
}

class LayoutGroupTest : public ::testing::Test {
  protected:
    UiScene ui;
    Object* Group(Vector2 size, std::vector<Vector2> children) {
        Object* g = ui.Box("Group", {0, 0, size.x, size.y}, nullptr, false);
        for (std::size_t i = 0; i < children.size(); ++i)
            ui.Box("C" + std::to_string(i), {0, 0, children[i].x, children[i].y}, g);
        return g;
    }
};

} // namespace

TEST_F(LayoutGroupTest, HorizontalPlacement) {
    // Padding leaves an inner area 370 wide and 80 high, from y 15 to 95. Upper left puts the
    // first child at y 95 - 20 = 75 and the second at x 10 + 50 + 10 = 70. With expanding, a
    // child's slot grows by 105, so the second starts at 10 + 155 + 10 = 175. With controlled
    // sizes, the width left after spacing is 360, or 180 for each child.
    struct Case {
        const char* name;
        ChildAlignment align;
        bool controlWidth, expandWidth, controlHeight;
        std::vector<Rect> expected;
    } cases[] = {
        // 400 x 100 group, padding l10 r20 t5 b15, spacing 10, children 50x20 and 100x40.
        {"upper left", ChildAlignment::UpperLeft, false, false, false, {{10, 75, 50, 20}, {70, 55, 100, 40}}},
        // 190 units of content and padding in 400: centred, the row starts 105 units in.
        {"middle center",
         ChildAlignment::MiddleCenter,
         false,
         false,
         false,
         {{115, 45, 50, 20}, {175, 35, 100, 40}}},
        {"lower right",
         ChildAlignment::LowerRight,
         false,
         false,
         false,
         {{220, 15, 50, 20}, {280, 15, 100, 40}}},
        // Expanding hands the 210 spare units out evenly; the children keep their sizes.
        {"expand", ChildAlignment::UpperLeft, false, true, false, {{10, 75, 50, 20}, {175, 55, 100, 40}}},
        // Controlled sizes: the images have no sprite, so they want nothing; expanding shares all.
        {"control+expand",
         ChildAlignment::UpperLeft,
         true,
         true,
         true,
         {{10, 15, 180, 80}, {200, 15, 180, 80}}},
    };
    for (auto& c : cases) {
        Object* g = Group({400, 100}, {{50, 20}, {100, 40}});
        auto* h = g->AddComponent<HorizontalLayoutGroup>();
        h->padding = {10, 20, 5, 15};
        h->spacing = 10;
        h->childAlignment = c.align;
        h->childControlWidth = c.controlWidth;
        h->childForceExpandWidth = c.expandWidth;
        h->childControlHeight = c.controlHeight;
        // Height is expanded only where it is controlled. The images want no height of their own,
        // so control without expansion would flatten them to nothing.
        h->childForceExpandHeight = c.controlHeight;
        LayoutRebuilder::ForceRebuild(*g);
        auto got = Placement(*g);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << " child " << i;
        // Removes the group at once, so it is gone before the next case builds its own in the same
        // scene.
        ui.scene.DestroyImmediate(g);
    }
}

TEST_F(LayoutGroupTest, VerticalStackSkipsInactiveChildrenAndFitterSizesTheColumn) {
    Object* g = Group({200, 50}, {{80, 30}, {60, 40}, {70, 50}});
    g->Rect().pivot = {0, 1}; // grows downwards from its top edge
    g->Rect().anchoredPosition = {0, 1000};
    // The skipped child must add neither its 40 units of height nor a second gap of 4.
    g->Children()[1]->SetActive(false);
    auto* v = g->AddComponent<VerticalLayoutGroup>();
    v->padding = {5, 5, 10, 10};
    v->spacing = 4;
    v->childAlignment = ChildAlignment::UpperCenter;
    auto* fit = g->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(*g);
    // The fitter changes only the height: top padding, two children, one gap and bottom padding
    // make 104. The width stays 200.
    EXPECT_EQ(g->Rect().Size(), (Vector2{200, 10 + 30 + 4 + 50 + 10}));
    // From the top, the first child sits at 104 - 10 - 30 = 64 and the second at 64 - 4 - 50 = 10.
    // Centring in the inner width of 190 gives x 5 + 55 = 60 and 5 + 60 = 65.
    EXPECT_EQ(Placement(*g), (std::vector<Rect>{{60, 64, 80, 30}, {65, 10, 70, 50}}));
    // The top edge stayed where it was.
    EXPECT_EQ(g->Rect().OffsetMax().y, 1000);
}

TEST_F(LayoutGroupTest, GridPlacement) {
    using G = GridLayoutGroup;
    // Columns start 110 units apart and rows 55, with the top row at y 200 - 10 - 50 = 140. The
    // start corner only changes the order of filling: from the lower right, the first cell takes
    // the right end of the lower row, but the block stays at the upper left. Centring adds half
    // the spare room: x 10 + 30 = 40, and y 10 + 37.5 = 47.5 for the lower row.
    struct Case {
        const char* name;
        G::Constraint constraint;
        G::Corner corner;
        G::Axis axis;
        ChildAlignment align;
        std::vector<Vector2> corners; // bottom-left of each of 5 cells
    } cases[] = {
        // 3 columns fixed; cells 100x50, spacing 10x5, padding 10 all round, 400x200 group.
        {"columns",
         G::Constraint::FixedColumnCount,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         ChildAlignment::UpperLeft,
         {{10, 140}, {120, 140}, {230, 140}, {10, 85}, {120, 85}}},
        // Flexible: 3 fit in 380 inner width (3 x 110 - 10 = 320).
        {"flexible",
         G::Constraint::Flexible,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         ChildAlignment::UpperLeft,
         {{10, 140}, {120, 140}, {230, 140}, {10, 85}, {120, 85}}},
        {"from lower right",
         G::Constraint::FixedColumnCount,
         G::Corner::LowerRight,
         G::Axis::Horizontal,
         ChildAlignment::UpperLeft,
         {{230, 85}, {120, 85}, {10, 85}, {230, 140}, {120, 140}}},
        {"by column",
         G::Constraint::FixedRowCount,
         G::Corner::UpperLeft,
         G::Axis::Vertical,
         ChildAlignment::UpperLeft,
         {{10, 140}, {10, 85}, {120, 140}, {120, 85}, {230, 140}}},
        // Centred: the 320 x 105 block sits in the middle of the 380 x 180 inner rect.
        {"centred",
         G::Constraint::FixedColumnCount,
         G::Corner::UpperLeft,
         G::Axis::Horizontal,
         ChildAlignment::MiddleCenter,
         {{40, 102.5f}, {150, 102.5f}, {260, 102.5f}, {40, 47.5f}, {150, 47.5f}}},
    };
    for (auto& c : cases) {
        Object* g = Group({400, 200}, std::vector<Vector2>(5, Vector2{30, 30}));
        auto* grid = g->AddComponent<GridLayoutGroup>();
        grid->padding = {10, 10, 10, 10};
        grid->cellSize = {100, 50};
        grid->spacing = {10, 5};
        grid->constraint = c.constraint;
        // Two rows or three columns both arrange the 5 cells in a 3 x 2 block, so the cases share
        // the same set of positions.
        grid->constraintCount = c.constraint == G::Constraint::FixedRowCount ? 2 : 3;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.align;
        LayoutRebuilder::ForceRebuild(*g);
        auto got = Placement(*g);
        ASSERT_EQ(got.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(got[i].Min(), c.corners[i]) << c.name << " cell " << i;
            // The children were made 30 x 30; the grid gives them its cell size whatever they had.
            EXPECT_EQ(got[i].Size(), (Vector2{100, 50})) << c.name;
        }
        ui.scene.DestroyImmediate(g);
    }
}

TEST_F(LayoutGroupTest, GridSurvivesOddSettings) {
    using G = GridLayoutGroup;
    // These values strain the arithmetic: a huge count can overflow when multiplied, zero cells
    // with zero spacing give a step of 0 to divide by, and -50 with -60 gives a negative step. The
    // enum values 9 and, below, -1 match no named choice.
    struct Case {
        G::Constraint constraint;
        int count;
        Vector2 cell, spacing;
    } cases[] = {
        {G::Constraint::FixedColumnCount, INT32_MAX, {100, 100}, {0, 0}},
        {G::Constraint::FixedRowCount, INT32_MAX, {100, 100}, {0, 0}},
        {G::Constraint::FixedColumnCount, -5, {100, 100}, {0, 0}},
        {G::Constraint::Flexible, 2, {0, 0}, {0, 0}},
        {G::Constraint::Flexible, 2, {-50, 100}, {-60, 0}},
        {static_cast<G::Constraint>(9), 2, {100, 100}, {0, 0}},
    };
    for (auto& c : cases) {
        Object* g = Group({300, 300}, std::vector<Vector2>(4, Vector2{1, 1}));
        auto* grid = g->AddComponent<GridLayoutGroup>();
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->cellSize = c.cell;
        grid->spacing = c.spacing;
        grid->startCorner = static_cast<G::Corner>(-1);
        LayoutRebuilder::ForceRebuild(*g);
        for (auto& r : Placement(*g)) {
            // Only finite positions are required; where the cells land with such settings is left
            // open.
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << c.count;
        }
        ui.scene.DestroyImmediate(g);
    }
}

TEST_F(LayoutGroupTest, GridWithFitterGrowsWithItsRows) {
    // The width of 340 is exactly 3 x 100 + 2 x 20, so a column that just fits has to count. With
    // only 2 columns there would be 4 rows and a height of 460.
    Object* g = Group({340, 10}, std::vector<Vector2>(7, Vector2{1, 1}));
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {20, 20};
    g->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuild(*g);
    // 3 columns fit in 340; 7 cells make 3 rows.
    EXPECT_EQ(g->Rect().Size().y, 3 * 100 + 2 * 20);
}

TEST_F(LayoutGroupTest, LayoutFollowsItsInputsEachFrameAndLeavesHandMovesAlone) {
    Object* g = Group({400, 100}, {{50, 20}, {50, 20}});
    auto* h = g->AddComponent<HorizontalLayoutGroup>();
    ui.Frame();
    EXPECT_EQ(Placement(*g)[1].x, 50);

    // A hand-moved child stays moved while nothing the layout reads changes.
    Object* second = g->Children()[1];
    // Moves the child without touching its size or the group's settings, which are what the layout
    // watches.
    second->Rect().anchoredPosition.x += 20;
    ui.Frame();
    EXPECT_EQ(Placement(*g)[1].x, 70);

    h->spacing = 5; // settings
    ui.Frame();
    // The new layout also drops the hand move: the child goes to 50 + 5 = 55, not 75.
    EXPECT_EQ(Placement(*g)[1].x, 55);
    ui.Box("C2", {0, 0, 50, 20}, g); // a new child
    ui.Frame();
    // Two children of 50 and two gaps of 5 come before the new one, giving 110.
    EXPECT_EQ(Placement(*g)[2].x, 110);
    g->Children()[0]->Rect().sizeDelta.x = 100; // a child's size
    ui.Frame();
    // The first child grew by 50, which pushes the third from 110 to 160.
    EXPECT_EQ(Placement(*g)[2].x, 160);
    g->Children()[0]->SetActive(false); // an active flag
    ui.Frame();
    // With the first child hidden, index 1 now means C2: it follows C1's 50 units and one gap.
    EXPECT_EQ(Placement(*g)[1].x, 55);

    // An inactive group waits; it lays out once it is active again.
    g->SetActive(false);
    h->spacing = 0;
    ui.Frame();
    // The spacing is already 0, but the group is inactive, so the old 55 remains until it is
    // switched on again.
    EXPECT_EQ(Placement(*g)[1].x, 55);
    g->SetActive(true);
    ui.Frame();
    EXPECT_EQ(Placement(*g)[1].x, 50);
    h->spacing = 5;
    ui.Frame();

    // A disabled group leaves its children where they are.
    h->SetEnabled(false);
    g->Children()[0]->SetActive(true);
    ui.Frame();
    // C0 is listed again, so index 1 is C1, still at 0 where the last layout put it. The two
    // overlap, because the disabled group makes no room for the child that came back.
    EXPECT_EQ(Placement(*g)[1].x, 0);
    EXPECT_EQ(Placement(*g)[2].x, 55);
}

TEST_F(LayoutGroupTest, NestedGroupsSizeFromTheInsideOut) {
    // A row of two columns; each column stacks its children; the row controls the columns'
    // sizes from what they want.
    Object* row = ui.Box("Row", {0, 0, 1000, 500}, nullptr, false);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    // The row has to control both sizes, since the columns are made 1 x 1 and would otherwise stay
    // that small.
    h->childControlWidth = h->childControlHeight = true;
    h->spacing = 10;
    for (int i = 0; i < 2; ++i) {
        Object* col = ui.Box("Col" + std::to_string(i), {0, 0, 1, 1}, row, false);
        auto* v = col->AddComponent<VerticalLayoutGroup>();
        v->padding = {2, 2, 2, 2};
        for (int k = 0; k <= i; ++k)
            ui.Box("Cell", {0, 0, 100.f + 50 * i, 40}, col);
    }
    // A single frame must be enough: the columns' wishes are measured first, then the row sets
    // their sizes and places them.
    ui.Frame();
    auto cols = Placement(*row);
    ASSERT_EQ(cols.size(), 2u);
    // The first column holds one 100 x 40 cell with 2 units of padding around it, so it is 104 x
    // 44 and hangs from the top at 500 - 44 = 456.
    EXPECT_EQ(cols[0], (Rect{0, 456, 104, 44}));
    // Two 150 x 40 cells make 154 x 84, starting at 104 + 10 = 114 and y 500 - 84 = 416.
    EXPECT_EQ(cols[1], (Rect{114, 416, 154, 84}));
}
