// The wearing rules on their own: plain records, no scene, no pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Wearing.h"

namespace {

using Velmora::Data::ClothingItem;
using Velmora::Data::EquippedSlot;
using Velmora::Data::Wearing;
using Velmora::Platform::Color;
using Result = Wearing::TakeOffResult;

std::vector<std::string> Ids(const Wearing& w, const char* layer) {
    std::vector<std::string> ids;
    w.CollectItemIds(layer, &ids);
    return ids;
}

std::string Front(const Wearing& w, const char* layer) {
    EquippedSlot s;
    return w.TryGetFront(layer, s) ? s.itemId : "<none>";
}

TEST(Wearing, WhatReplacesWhat) {
    Wearing w;
    w.Wear("YF", "YF_1");
    w.Wear("YF", "YF_2"); // one a layer: the new one replaces
    EXPECT_EQ(Ids(w, "YF"), (std::vector<std::string>{"YF_2"}));
    EXPECT_FALSE(w.IsWorn("YF", "YF_1"));

    w.Wear("WB", "WB_1");
    w.Wear("WB", "WB_2"); // a pair layer: two, the newer in front
    EXPECT_EQ(Ids(w, "WB"), (std::vector<std::string>{"WB_1", "WB_2"}));
    EXPECT_EQ(Front(w, "WB"), "WB_2");
    w.Wear("WB", "WB_3"); // a third sends the oldest away
    EXPECT_EQ(Ids(w, "WB"), (std::vector<std::string>{"WB_2", "WB_3"}));
    EXPECT_EQ(w.CountOn("wb"), 2u); // pair layers match in either case
    EXPECT_TRUE(Wearing::AllowsTwo("wb"));
    EXPECT_FALSE(Wearing::AllowsTwo("YF"));
    EXPECT_FALSE(Wearing::AllowsTwo(""));
    EXPECT_FALSE(w.IsWorn("", "WB_3"));
}

// Each Wear tells the avatar all it has to show: what is in front, what moved behind, what went
// and which companion pictures went or came.
TEST(Wearing, WearTellsWhatChanged) {
    using Slots = std::vector<EquippedSlot>;
    using Codes = std::vector<std::string>;
    struct Step {
        const char* layer;
        const char* item;
        const char* companion;
        bool changed;
        const char* back; // "" for none
        Slots sentAway;
        Codes released;
    } steps[] = {
        {"YF", "YF_1", "", true, "", {}, {}},
        {"YF", "YF_2", "", true, "", {{"YF", "YF_1"}}, {}}, // one a layer: the old one goes
        {"YF", "YF_2", "", true, "", {}, {}},               // worn again: it replaces itself
        {"WB", "WB_1", "", true, "", {}, {}},
        {"WB", "WB_2", "", true, "WB_1", {}, {}},               // the front moves behind
        {"WB", "WB_3", "", true, "WB_2", {{"WB", "WB_1"}}, {}}, // and the oldest goes
        {"WB", "WB_3", "", false, "", {}, {}},                  // already worn: nothing changes
        {"YJ", "YJ_1", "YJT", true, "", {}, {}},
        {"YJ", "YJ_2", "", true, "", {{"YJ", "YJ_1"}}, {"YJT"}}, // its companion picture goes with it
    };
    Wearing w;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.layer) + " " + s.item);
        Wearing::Change c = w.Wear(s.layer, s.item, s.companion);
        EXPECT_EQ(c.changed, s.changed);
        EXPECT_EQ(c.back ? c.back->itemId : "", s.back);
        EXPECT_EQ(c.sentAway, s.sentAway);
        EXPECT_EQ(c.companionsReleased, s.released);
        EXPECT_EQ(c.companion, s.changed ? s.companion : "");
        if (s.changed) {
            EXPECT_EQ(c.front, (EquippedSlot{s.layer, s.item}));
        }
        EXPECT_EQ(Front(w, s.layer), s.item);
    }
    EXPECT_EQ(w.CompanionOwner("YJT"), nullptr); // released: no longer owned

    // What a clear kept goes as a whole with the first item put on there, which pairs with none.
    w.TakeOffAllBut([](std::string_view code) { return code == "WB"; });
    Wearing::Change c = w.Wear("WB", "WB_3");
    EXPECT_TRUE(c.changed); // not "already worn": the kept pair went first
    EXPECT_FALSE(c.back);
    EXPECT_EQ(c.sentAway, (Slots{{"WB", "WB_2"}, {"WB", "WB_3"}}));
    EXPECT_EQ(Ids(w, "WB"), (Codes{"WB_3"}));
    c = w.Wear("WB", "WB_4"); // carried over no more: it pairs again
    EXPECT_EQ(c.back->itemId, "WB_3");
    EXPECT_TRUE(c.sentAway.empty());
}

TEST(Wearing, TakingOffOneOfAPair) {
    struct Case {
        const char* takeOff;
        Result result;
        std::vector<std::string> left;
        const char* front;
    } cases[] = {
        {"WB_2", Result::Front, {"WB_1"}, "WB_1"}, // the one behind comes forward
        {"WB_1", Result::Behind, {"WB_2"}, "WB_2"},
        {"WB_9", Result::NotWorn, {"WB_1", "WB_2"}, "WB_2"},
    };
    for (const Case& c : cases) {
        Wearing w;
        w.Wear("WB", "WB_1");
        w.Wear("WB", "WB_2");
        EXPECT_EQ(w.TakeOff("WB", c.takeOff), c.result) << c.takeOff;
        EXPECT_EQ(Ids(w, "WB"), c.left) << c.takeOff;
        EXPECT_EQ(Front(w, "WB"), c.front) << c.takeOff;
    }
    Wearing w;
    w.Wear("WB", "WB_1");
    EXPECT_EQ(w.TakeOff("WB", "WB_1"), Result::Last);
    EXPECT_EQ(Front(w, "WB"), "<none>");
    EXPECT_EQ(w.Order("WB"), nullptr);
    EXPECT_EQ(w.TakeOff("WB", "WB_1"), Result::NoPair); // nothing left to take
}

TEST(Wearing, CompanionsGoWithTheirOwnerAndStayOutOfTheRecord) {
    Wearing w;
    w.Wear("YJ", "YJ_1");
    w.SetCompanion("YJT", "YJ", "YJ_1");
    w.Wear("WB", "WB_1");
    w.Wear("WB", "WB_2");
    w.Wear("YF", "YF_1");
    EXPECT_EQ(Front(w, "YJT"), "YJT_sync_YJ_1");
    EXPECT_EQ(*w.CompanionOwner("YJT"), "YJ");
    EXPECT_EQ(w.CompanionsOf("YJ"), (std::vector<std::string>{"YJT"}));
    EXPECT_EQ(w.CountOn("YJT"), 0u); // a companion's picture is in no wearing order

    std::vector<std::string> fronts;
    EXPECT_EQ(w.CollectFrontLayers(&fronts), 4);
    EXPECT_EQ(fronts, (std::vector<std::string>{"YJ", "YJT", "WB", "YF"}));
    EXPECT_EQ(w.Record(),
              (std::vector<EquippedSlot>{{"YJ", "YJ_1"}, {"WB", "WB_1"}, {"WB", "WB_2"}, {"YF", "YF_1"}}));

    EXPECT_EQ(w.ReleaseCompanionsOf("YJ"), (std::vector<std::string>{"YJT"}));
    EXPECT_EQ(w.CompanionOwner("YJT"), nullptr);
    EXPECT_EQ(Front(w, "YJT"), "<none>");
    EXPECT_TRUE(w.ReleaseCompanionsOf("YJ").empty());

    w.TakeOffAll();
    EXPECT_TRUE(w.Record().empty());
    EXPECT_EQ(w.CollectFrontLayers(&fronts), 0);
}

TEST(Wearing, ColourAnItemIsWornIn) {
    Wearing w;
    ClothingItem top;
    top.itemId = "YF_1";
    const Color white{1, 1, 1, 1}, preset{0.1f, 0.2f, 0.3f, 1}, chosen{0.7f, 0.1f, 0.1f, 1};
    EXPECT_EQ(w.ColorFor(&top, false), white); // no preset (alpha 0), nothing chosen
    EXPECT_EQ(w.ColorFor(nullptr, false), white);
    top.presetColor = preset;
    EXPECT_EQ(w.ColorFor(&top, false), preset);

    w.RememberColor("YF_1", {0.7f, 0.1f, 0.1f, 2}, 0.5f); // channels clamp into 0..1
    EXPECT_EQ(w.ColorFor(&top, false), chosen);
    EXPECT_FLOAT_EQ(w.LiftFor(&top, false), 0.5f);
    EXPECT_EQ(w.ColorFor(&top, true), preset); // outfits dressed as they come
    EXPECT_EQ(w.LiftFor(&top, true), 0);

    w.RememberColor("YF_1", {0, 0, 0, 1}, NAN); // refused: the earlier choice stays
    EXPECT_EQ(w.ColorFor(&top, false), chosen);
    w.RememberColor("YF_1", chosen, 3);
    EXPECT_EQ(w.ChosenLift("YF_1"), 1);
    w.RememberColor("YF_1", chosen, 0.0005f);
    EXPECT_EQ(w.ChosenLift("YF_1"), 0);
    EXPECT_EQ(w.ChosenLift("yf_1"), 0); // ids are case-sensitive
    w.ClearColors();
    EXPECT_EQ(w.ColorFor(&top, false), preset);
}

} // namespace
