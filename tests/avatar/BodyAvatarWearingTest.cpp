// Wearing rules: one item a layer, two on accessory layers, companions, bangs, batches and notes.
#include "avatar/BodyAvatarWearPop.h"
#include "data/Game.h"
#include "motion/AvatarWearPopMotion.h"
#include "platform/core/Log.h"
#include "tests/avatar/AvatarFixture.h"

namespace AvatarTest {
namespace {

using Velmora::Data::EquippedSlot;

class BodyAvatarWearing : public AvatarFixture {
  protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        StandardLayers();
        MakeAvatar();
        avatar_->Equipped.Add([this](BodyAvatar*, const ClothingItem* item) {
            events_.push_back(item ? item->itemId : "<off>");
        });
    }
    std::vector<std::string> Worn(const std::string& layer) {
        std::vector<std::string> ids;
        avatar_->CollectWornItemIds(layer, &ids);
        return ids;
    }
    bool Noted() {
        bool n = store_.noted;
        store_.noted = false;
        return n;
    }
    std::vector<std::string> events_;
};

TEST_F(BodyAvatarWearing, AccessoryLayerHoldsTwoWithABackSlot) {
    ClothingItem a = Item("WB", "WB_1"), b = Item("WB", "WB_2"), c = Item("WB", "WB_3");
    Object* front = avatarObject_->FindChild("WB");
    struct Step {
        const ClothingItem* wear;
        std::vector<std::string> worn;
        const ClothingItem* back; // shown by the back slot, none when there is none
    } steps[] = {
        {&a, {"WB_1"}, nullptr},
        {&b, {"WB_1", "WB_2"}, &a},
        {&c, {"WB_2", "WB_3"}, &b}, // the oldest is pushed out
        {&c, {"WB_2", "WB_3"}, &b}, // already worn: nothing happens
    };
    for (const Step& s : steps) {
        events_.clear();
        EXPECT_TRUE(avatar_->Equip(s.wear));
        EXPECT_EQ(Worn("WB"), s.worn);
        EXPECT_EQ(Part("WB/S1")->sprite, s.wear->sprite); // the newest in front
        const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer("WB");
        ASSERT_EQ(back != nullptr, s.back != nullptr);
        if (!back) continue;
        Object* backObject = back->Root();
        EXPECT_EQ(backObject->Name(), "WB_back");
        EXPECT_EQ(back->Fills()[0]->sprite, s.back->sprite);
        EXPECT_EQ(backObject->SiblingIndex() + 1, front->SiblingIndex()); // directly beneath the front
    }
    EXPECT_TRUE(events_.empty());            // the repeat raised nothing
    EXPECT_EQ(avatar_->Layers().Size(), 6u); // a back slot is never a layer

    // Taking off the front brings the older one forward with its colour.
    avatar_->SetWornPieceColor("WB", 0, Color(0.2f, 0.4f, 0.6f), 0);
    avatar_->RemoveOne(&c);
    EXPECT_EQ(Worn("WB"), std::vector<std::string>{"WB_2"});
    EXPECT_EQ(Part("WB/S1")->sprite, b.sprite);
    ExpectColorNear(Part("WB/S1")->color, Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(avatar_->FindBackLayer("WB"), nullptr);
    EXPECT_EQ(events_.back(), "<off>");

    // Taking off the older one leaves the front alone.
    avatar_->Equip(&c);
    avatar_->RemoveOne(&b);
    EXPECT_EQ(Worn("WB"), std::vector<std::string>{"WB_3"});
    EXPECT_EQ(Part("WB/S1")->sprite, c.sprite);
    EXPECT_EQ(avatar_->FindBackLayer("WB"), nullptr);
    avatar_->RemoveOne(&c);
    EXPECT_TRUE(Worn("WB").empty());
    EXPECT_FALSE(Part("WB/S1")->Enabled());
}

TEST_F(BodyAvatarWearing, ToggleAndRefusals) {
    ClothingItem top = Item("YF", "YF_1"), bare = Item("YF", "YF_bare", 0, 1), lost = Item("XX", "XX_1");
    top.presetColor = Color(0.3f, 0.5f, 0.7f);
    const Color none{-1, -1, -1, -1};
    struct Tap {
        const ClothingItem* item;
        bool wasWorn, wentOn, worn;
        Color layerColor; // what its layer shows afterwards; `none` without a layer
        const char* warning;
    } taps[] = {
        {&top, false, true, true, {0.3f, 0.5f, 0.7f}, nullptr}, // put on, in its preset colour
        {&top, true, false, false, {1, 1, 1}, nullptr},         // worn: taken off
        {&bare, false, false, false, {1, 1, 1}, "[BodyAvatar] 「YF_bare」没有 sprite"},
        {&lost, false, false, false, none, "[BodyAvatar] 找不到图层 'XX'"}, // no layer: no colour
        {nullptr, false, false, false, none, nullptr},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.item ? t.item->itemId : "none");
        LogCapture log;
        BodyAvatar::Toggled got = avatar_->ToggleEquip(t.item);
        EXPECT_EQ(got.wasWorn, t.wasWorn);
        EXPECT_EQ(got.wentOn, t.wentOn);
        EXPECT_EQ(got.worn, t.worn);
        EXPECT_EQ(avatar_->IsWearing(t.item), t.worn);
        EXPECT_EQ(got.layerColor.value_or(none), t.layerColor);
        if (t.warning) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, t.warning));
        }
    }
    EXPECT_FALSE(Part("YF/S1")->Enabled());
    avatar_->swappableLayers = {"RM"};
    EXPECT_FALSE(avatar_->Equip(&top));
    EXPECT_FALSE(avatar_->ToggleEquip(&top).wentOn);
}

TEST_F(BodyAvatarWearing, OverflowLayerComesAndGoes) {
    ClothingItem odd = Item("QJ", "QJ_1");
    ASSERT_TRUE(avatar_->Equip(&odd));
    Object* qj = avatarObject_->FindChild("QJ");
    ASSERT_TRUE(qj);
    EXPECT_EQ(qj->SiblingIndex(), static_cast<int>(avatarObject_->ChildCount()) - 1); // on top of all
    EXPECT_EQ(qj->Rect().sizeDelta, Vector2(888, 888));
    EXPECT_EQ(Part("QJ/S1")->sprite, odd.sprite);

    ClothingItem a = Item("WB", "WB_1"), b = Item("WB", "WB_2");
    avatar_->Equip(&a);
    avatar_->Equip(&b);
    avatar_->RememberChosenColor("WB_1", Color(0.5f, 0, 0), 0);
    avatar_->StripAllClothes();
    EXPECT_EQ(avatar_->FindLayer("QJ"), nullptr);
    EXPECT_TRUE(qj->IsDestroyPending());
    EXPECT_FALSE(qj->ActiveSelf());
    for (Object* c : avatarObject_->Children()) {
        if (c->Name().ends_with("_back")) {
            EXPECT_TRUE(c->IsDestroyPending());
        }
    }
    Color chosen;
    EXPECT_FALSE(avatar_->TryGetChosenColor("WB_1", chosen));
    EXPECT_FALSE(Part("WB/S1")->Enabled());
    scene_.Step(0.016f);
    EXPECT_EQ(avatarObject_->FindChild("QJ"), nullptr);
}

// Kept layers (the body, the brows) stay on through a clear and go on counting as worn, so an
// outfit captured afterwards still lists them: otherwise they are gone at the next load.
TEST_F(BodyAvatarWearing, ClearClothesKeepsKeptLayersWornAndTakesOffTheRest) {
    avatar_->keepOnClear = {"RM"};
    ClothingItem body = Item("RM", "RM_1"), top = Item("YF", "YF_1");
    avatar_->Equip(&body);
    avatar_->Equip(&top);
    avatar_->RememberChosenColor("YF_1", Color(0.3f, 0.3f, 0.3f), 0);
    Noted();
    avatar_->ClearClothes();
    EXPECT_TRUE(Noted());
    EXPECT_TRUE(Part("RM/S1")->Enabled());
    EXPECT_TRUE(avatar_->IsWearing(&body));
    EXPECT_FALSE(avatar_->IsWearing(&top));
    EXPECT_FALSE(Part("YF/S1")->Enabled());
    std::vector<std::string> fronts;
    EXPECT_EQ(avatar_->Worn().CollectFrontLayers(&fronts), 1);
    EXPECT_EQ(fronts, std::vector<std::string>{"RM"});
    Color chosen;
    EXPECT_TRUE(avatar_->TryGetChosenColor("YF_1", chosen)); // chosen colours stay

    Velmora::Data::OutfitSnapshot saved = avatar_->CaptureOutfit();
    ASSERT_EQ(saved.slots.size(), 1u);
    EXPECT_EQ(saved.slots[0].itemId, "RM_1");
}

// A kept accessory layer wearing two keeps both through a clear, the back slot too; the first
// item put on there afterwards replaces the pair instead of joining it (an outfit put on after a
// clear must not stack a second pair of brows). From then on the layer is an ordinary pair again.
TEST_F(BodyAvatarWearing, ClearClothesKeepsAKeptPairUntilTheNextItemReplacesIt) {
    avatar_->keepOnClear = {"WB"};
    ClothingItem a = Item("WB", "WB_1"), b = Item("WB", "WB_2"), c = Item("WB", "WB_3");
    auto backShows = [&]() -> const ClothingItem* {
        const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer("WB");
        if (!back) return nullptr;
        EXPECT_FALSE(back->Root()->IsDestroyPending());
        for (const ClothingItem* i : {&a, &b, &c})
            if (back->Fills()[0]->sprite == i->sprite && back->Fills()[0]->Enabled()) return i;
        return &c; // something else
    };
    avatar_->Equip(&a);
    avatar_->Equip(&b);
    avatar_->ClearClothes();
    EXPECT_EQ(backShows(), &a);
    EXPECT_EQ(Part("WB/S1")->sprite, b.sprite);
    EXPECT_EQ(Worn("WB"), (std::vector<std::string>{"WB_1", "WB_2"}));

    struct Step {
        const ClothingItem* wear;
        std::vector<std::string> worn;
        const ClothingItem* back;
    } steps[] = {
        {&c, {"WB_3"}, nullptr},    // a new item replaces the kept pair
        {&a, {"WB_3", "WB_1"}, &c}, // then the layer pairs as usual
        {&b, {"WB_1", "WB_2"}, &a},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(avatar_->Equip(s.wear));
        EXPECT_EQ(Worn("WB"), s.worn);
        EXPECT_EQ(Part("WB/S1")->sprite, s.wear->sprite);
        EXPECT_EQ(backShows(), s.back);
    }

    // Wearing again one of the kept pair also replaces it; taking one off ends the carry-over.
    for (bool takeOffFirst : {false, true}) {
        SCOPED_TRACE(takeOffFirst);
        avatar_->ClearClothes();
        if (takeOffFirst) avatar_->RemoveOne(&a);
        std::vector<std::string> kept = {"WB_1", "WB_2"};
        if (takeOffFirst) kept = {"WB_2"};
        EXPECT_EQ(Worn("WB"), kept);
        ASSERT_TRUE(avatar_->Equip(&b));
        EXPECT_EQ(Worn("WB"), std::vector<std::string>{"WB_2"});
        EXPECT_EQ(backShows(), nullptr);
        avatar_->Equip(&a);
        avatar_->Equip(&b);
    }

    // Once the outfit after the clear is complete, a kept pair pairs with the next item again.
    avatar_->ClearClothes();
    avatar_->EndCarryOver();
    ASSERT_EQ(Worn("WB"), (std::vector<std::string>{"WB_2", "WB_1"}));
    ASSERT_TRUE(avatar_->Equip(&c));
    EXPECT_EQ(Worn("WB"), (std::vector<std::string>{"WB_1", "WB_3"}));
    EXPECT_EQ(backShows(), &a);
}

// A worn piece whose pictures were replaced (imported again under its id) shows the new ones:
// on a pair layer in its own place and colour, on any other layer by wearing it again.
TEST_F(BodyAvatarWearing, NewPicturesOfAWornPieceShowWhereItIsWorn) {
    const Color green{0.1f, 0.8f, 0.1f, 1}, red{0.8f, 0.1f, 0.1f, 1};
    ClothingItem a = Item("WB", "WB_1"), b = Item("WB", "WB_2"), body = Item("RM", "RM_1");
    ASSERT_TRUE(avatar_->Equip(&body));
    ASSERT_TRUE(avatar_->Equip(&a));
    ASSERT_TRUE(avatar_->Equip(&b));
    avatar_->SetWornPieceColor("WB", 0, green, 0);
    avatar_->SetWornPieceColor("WB", 1, red, 0);
    ClothingItem a2 = Item("WB", "WB_1"), b2 = Item("WB", "WB_2"), body2 = Item("RM", "RM_1");
    ClothingItem other = Item("WB", "WB_9");

    EXPECT_TRUE(avatar_->ShowNewPictures(&a2));
    const Velmora::Avatar::LayerSlot* back = avatar_->FindBackLayer("WB");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Fills()[0]->sprite, a2.sprite);
    ExpectColorNear(back->Fills()[0]->color, green);
    EXPECT_EQ(Part("WB/S1")->sprite, b.sprite);

    EXPECT_TRUE(avatar_->ShowNewPictures(&b2));
    EXPECT_EQ(Part("WB/S1")->sprite, b2.sprite);
    ExpectColorNear(Part("WB/S1")->color, red);
    EXPECT_EQ(avatar_->FindBackLayer("WB")->Fills()[0]->sprite, a2.sprite);
    EXPECT_EQ(Worn("WB"), (std::vector<std::string>{"WB_1", "WB_2"}));

    EXPECT_TRUE(avatar_->ShowNewPictures(&body2));
    EXPECT_EQ(Part("RM/S1")->sprite, body2.sprite);
    EXPECT_FALSE(avatar_->ShowNewPictures(&other));
    EXPECT_FALSE(avatar_->ShowNewPictures(nullptr));
}

TEST_F(BodyAvatarWearing, CompanionLayers) {
    ClothingItem eyes = Item("YJ", "YJ_1");
    eyes.tintCompanionLayer = "YJT";
    eyes.companionSprite = NewSprite();
    eyes.presetColor = Color(0.3f, 0.5f, 0.9f);
    ASSERT_TRUE(avatar_->Equip(&eyes));
    EquippedSlot record;
    ASSERT_TRUE(avatar_->TryGetWearOnLayer("YJT", record));
    EXPECT_EQ(record.itemId, "YJT_sync_YJ_1");
    EXPECT_EQ(*avatar_->Worn().CompanionOwner("YJT"), "YJ");
    EXPECT_EQ(Part("YJT/S1")->sprite, eyes.companionSprite);
    ExpectColorNear(Part("YJT/S1")->color, eyes.presetColor);
    std::vector<std::string> fronts;
    avatar_->Worn().CollectFrontLayers(&fronts);
    EXPECT_EQ(fronts, (std::vector<std::string>{"YJ", "YJT"}));

    // Tinting either one tints both.
    avatar_->SetLayerColor("YJT", Color(0.9f, 0.1f, 0.1f), 0, true);
    ExpectColorNear(Part("YJ/S1")->color, Color(0.9f, 0.1f, 0.1f));

    ClothingItem plainEyes = Item("YJ", "YJ_2");
    ASSERT_TRUE(avatar_->Equip(&plainEyes)); // no companion: the old one is cleared
    EXPECT_FALSE(avatar_->TryGetWearOnLayer("YJT", record));
    EXPECT_FALSE(Part("YJT/S1")->Enabled());

    ClothingItem odd = eyes;
    odd.tintCompanionLayer = "ZZ";
    LogCapture log;
    EXPECT_TRUE(avatar_->Equip(&odd));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[BodyAvatar] 联动层 'ZZ' 不存在"));
}

// On an accessory pair the companion layer belongs to the front item: taking that item off
// clears it; taking off the older one leaves it.
TEST_F(BodyAvatarWearing, ARemovedAccessoryTakesItsCompanion) {
    ClothingItem plain = Item("WB", "WB_1"), linked = Item("WB", "WB_2");
    linked.tintCompanionLayer = "YJT";
    linked.companionSprite = NewSprite();
    EquippedSlot record;
    for (bool removeFront : {true, false}) {
        SCOPED_TRACE(removeFront ? "front" : "older");
        avatar_->ClearClothes();
        avatar_->Equip(&plain);
        avatar_->Equip(&linked);
        ASSERT_TRUE(avatar_->TryGetWearOnLayer("YJT", record));
        avatar_->RemoveOne(removeFront ? &linked : &plain);
        EXPECT_EQ(avatar_->TryGetWearOnLayer("YJT", record), !removeFront);
        EXPECT_EQ(avatar_->Worn().CompanionOwner("YJT") != nullptr, !removeFront);
        EXPECT_EQ(Part("YJT/S1")->Enabled(), !removeFront);
        std::vector<std::string> fronts;
        avatar_->Worn().CollectFrontLayers(&fronts);
        const std::vector<std::string> expected =
            removeFront ? std::vector<std::string>{"WB"} : std::vector<std::string>{"WB", "YJT"};
        EXPECT_EQ(fronts, expected);
    }
}

TEST_F(BodyAvatarWearing, BangsPatch) {
    avatar_->lhS2 = NewSprite();
    struct Case {
        const char* id;
        bool patched;
    } cases[] = {{"LH_3", true},   {"lh_7", true},  {"LH_m1", false},
                 {"LH_P2", false}, {"LH_k", false}, {"XLH_1", false}};
    for (const Case& c : cases) {
        ClothingItem bangs = Item("LH", c.id);
        EXPECT_EQ(Velmora::Data::Wearing::IsTemplateBangs(&bangs), c.patched) << c.id;
        ASSERT_TRUE(avatar_->Equip(&bangs));
        Image* s2 = Part("LH/S2");
        EXPECT_EQ(s2 && s2->Enabled() && s2->sprite == avatar_->lhS2, c.patched) << c.id;
    }
    ClothingItem withPatch = Item("LH", "LH_9");
    withPatch.extraFillSprites = {avatar_->lhS2};
    ASSERT_TRUE(avatar_->Equip(&withPatch));
    EXPECT_EQ(avatar_->FindLayer("LH")->Fills().size(), 2u); // never twice
}

TEST_F(BodyAvatarWearing, BatchesEventsAndNotes) {
    ClothingItem top = Item("YF", "YF_1"), acc = Item("WB", "WB_1");
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> events;
        bool noted;
    } steps[] = {
        {"equip", [&] { avatar_->Equip(&top); }, {"YF_1"}, true},
        {"equip again repaints and notes", [&] { avatar_->Equip(&top); }, {"YF_1"}, true},
        {"open batch",
         [&] {
             avatar_->BeginOutfitBatch(false);
             avatar_->BeginOutfitBatch(false);
         },
         {},
         false},
        {"equip in batch", [&] { avatar_->Equip(&acc); }, {}, false},
        {"remove in batch", [&] { avatar_->RemoveOne(&acc); }, {"<off>"}, true},
        {"unequip in batch", [&] { avatar_->UnequipLayer("YF"); }, {"<off>"}, true},
        {"clear layers in batch",
         [&] {
             std::vector<std::string> l{"YF"};
             avatar_->ClearLayers(&l);
         },
         {},
         false},
        {"inner end", [&] { avatar_->EndOutfitBatch(); }, {}, false},
        {"outer end", [&] { avatar_->EndOutfitBatch(); }, {}, true},
        {"unbalanced end", [&] { avatar_->EndOutfitBatch(); }, {}, false},
    };
    for (const Step& s : steps) {
        events_.clear();
        Noted();
        s.run();
        EXPECT_EQ(events_, s.events) << s.what;
        EXPECT_EQ(Noted(), s.noted) << s.what;
    }
    EXPECT_FALSE(avatar_->IsOutfitBatching());
}

TEST_F(BodyAvatarWearing, EquipColours) {
    ClothingItem top = Item("YF", "YF_1");
    top.presetColor = Color(0.1f, 0.2f, 0.3f, 0);
    EXPECT_EQ(avatar_->ColorForEquip(&top), Color::White()); // alpha 0 means white
    top.presetColor = Color(0.1f, 0.2f, 0.3f, 1);
    EXPECT_EQ(avatar_->ColorForEquip(&top), top.presetColor);
    avatar_->RememberChosenColor("YF_1", Color(0.7f, 0.1f, 0.1f), 0.5f);
    EXPECT_EQ(avatar_->ColorForEquip(&top), Color(0.7f, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(avatar_->LiftForEquip(&top), 0.5f);

    Velmora::Data::Game::Get().tintStyle.SetMode(Velmora::Data::TintStyle::CurveMode);
    avatar_->BeginOutfitBatch(true); // plain colours: preset, no lift, curve off
    ASSERT_TRUE(avatar_->Equip(&top));
    ExpectColorNear(Part("YF/S1")->color, top.presetColor);
    EXPECT_EQ(avatar_->FindLayer("YF")->LastPaint()->setting.mode, Velmora::Data::TintMode::Hue);
    EXPECT_EQ(avatar_->LiftForEquip(&top), 0);
    avatar_->EndOutfitBatch();
    ASSERT_TRUE(avatar_->Equip(&top));
    ExpectColorNear(Part("YF/S1")->color, Color(0.7f, 0.1f, 0.1f));
    EXPECT_EQ(avatar_->FindLayer("YF")->LastPaint()->setting.mode, Velmora::Data::TintMode::Curve);
}

TEST_F(BodyAvatarWearing, WearPopScalesTheWornLayer) {
    ClothingItem eyes = Item("YJ", "YJ_1");
    eyes.tintCompanionLayer = "YJT";
    eyes.companionSprite = NewSprite();
    auto* motion = avatarObject_->GetComponent<Velmora::Motion::AvatarWearPopMotion>();
    ASSERT_TRUE(motion);
    avatar_->Equip(&eyes);
    EXPECT_FLOAT_EQ(Part("YJ/S1")->GetObject().Rect().localScale.x, 1.2f);
    EXPECT_FLOAT_EQ(Part("YJ/B1")->GetObject().Rect().localScale.x, 1.2f);
    EXPECT_FLOAT_EQ(Part("YJT/S1")->GetObject().Rect().localScale.x, 1.2f);
    EXPECT_EQ(motion->RunningGroups(), 2u);

    ClothingItem top = Item("YF", "YF_1");
    avatar_->BeginOutfitBatch(false);
    avatar_->Equip(&top); // a batch pops nothing by itself
    avatar_->EndOutfitBatch();
    EXPECT_FLOAT_EQ(Part("YF/S1")->GetObject().Rect().localScale.x, 1);
    auto* pop = avatarObject_->GetComponent<Velmora::Avatar::BodyAvatarWearPop>();
    std::vector<std::string> layers{"YF", "yf", "", "RM"};
    pop->PopLayers(&layers);
    EXPECT_EQ(motion->RunningGroups(), 3u); // YF once; RM shows nothing
    for (int i = 0; i < 40; ++i)
        scene_.Step(1.0f / 60);
    EXPECT_EQ(motion->RunningGroups(), 0u);
    EXPECT_EQ(Part("YJT/S1")->GetObject().Rect().localScale, Vector2(1, 1));
}

} // namespace
} // namespace AvatarTest
