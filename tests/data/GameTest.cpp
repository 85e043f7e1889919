// The game object: its own models, the models higher folders add, and the order they go in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Game.h"

namespace {

using Velmora::Data::ClothingItem;
using Velmora::Data::ClothingStore;
using Velmora::Data::Game;

std::vector<std::string>& Gone() {
    static std::vector<std::string> gone;
    return gone;
}

struct FirstModel {
    ~FirstModel() { Gone().push_back("first"); }
};

struct StoreModel final : ClothingStore {
    ~StoreModel() override { Gone().push_back("store"); }
    void EnsureResident(const ClothingItem*) override {}
    void NoteOutfitChanged() override {}
    bool TryGetFrame(Velmora::Platform::Handle<Velmora::Platform::Sprite>, Velmora::Platform::Vector2&,
                     Velmora::Platform::Vector2&) override {
        return false;
    }
    std::string LayerNow(std::string_view layerName) override { return std::string(layerName); }
    const ClothingItem* Find(std::string_view, std::string_view) override { return nullptr; }
    bool IsDeleted(const std::string& itemId) override { return itemId == "YF_2"; }
};

TEST(Game, OwnsWhatIsAddedFindsItByTypeAndLetsItGoLastAddedFirst) {
    Gone().clear();
    {
        Game game;
        EXPECT_EQ(game.Find<FirstModel>(), nullptr);
        EXPECT_EQ(game.Store(), nullptr);
        FirstModel& first = game.Add(std::make_unique<FirstModel>());
        StoreModel& store = game.Add(std::make_unique<StoreModel>());
        EXPECT_EQ(game.Find<FirstModel>(), &first);
        EXPECT_EQ(game.Find<StoreModel>(), &store);
        // The avatar's view of the store is the same object.
        ASSERT_EQ(game.Store(), &store);
        EXPECT_TRUE(game.Store()->IsDeleted("YF_2"));
        EXPECT_TRUE(Gone().empty());
    }
    EXPECT_EQ(Gone(), (std::vector<std::string>{"store", "first"}));
}

// The engine's game is made by the registration: its store and models are there before any
// scene, and every ask reaches the same object.
TEST(Game, TheEnginesGameIsFilledByTheRegistration) {
    Game& game = Game::Get();
    EXPECT_EQ(&Game::Get(), &game);
    EXPECT_NE(game.Store(), nullptr);
    EXPECT_EQ(game.RulesInForce(), nullptr);
    game.randomRules.PutInForce(7);
    EXPECT_EQ(game.RulesInForce(), &game.randomRules);
    game.randomRules.EndInForce(8); // another page's end leaves them in force
    EXPECT_EQ(game.RulesInForce(), &game.randomRules);
    game.randomRules.EndInForce(7);
    EXPECT_EQ(game.RulesInForce(), nullptr);
}

} // namespace
