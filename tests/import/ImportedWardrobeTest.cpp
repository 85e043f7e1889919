// The imported registry: registration order, texture ownership, serial ids and the merged lists.
#include "import/ImportedSave.h"
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

// Ensure runs after the base fixture's SetUp, and a fatal assertion here keeps the test body from
// running, so the tests can use registry_ without checking it.
class Registry : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        registry_ = ImportedWardrobe::Ensure();
        ASSERT_NE(registry_, nullptr);
    }
    ImportedWardrobe* registry_ = nullptr;
};

TEST_F(Registry, EnsureMakesOneInstanceAndASecondDestroysItself) {
    EXPECT_EQ(registry_->GetObject().Name(), "ImportedWardrobe");
    EXPECT_EQ(ImportedWardrobe::Ensure(), registry_);
    Object* other = scene_.CreateObject("Other");
    other->AddComponent<ImportedWardrobe>();
    // The duplicate is judged after a frame has run. Only the component goes: the object it sat on
    // is still there to be asked for it.
    scene_.Step(0.016f);
    EXPECT_EQ(ImportedWardrobe::Instance(), registry_);
    EXPECT_EQ(other->GetComponent<ImportedWardrobe>(), nullptr);
    EXPECT_EQ(scene_.FindComponents<ImportedWardrobe>().size(), 1u);
}

TEST_F(Registry, ReplacingKeepsThePlaceAndReleasesTheOldPictures) {
    // a and a2 share an id but are separate objects with their own pictures. The handles are
    // copied before the replacement, so that the old sprite and texture can still be asked about
    // afterwards.
    auto a = Fresh("YF", "YF_p1"), b = Fresh("YF", "YF_p2"), a2 = Fresh("YF", "YF_p1");
    Handle<Texture> oldTexture = a->sprite->GetTexture();
    Handle<Sprite> oldSprite = a->sprite;
    registry_->AddOrReplace(a);
    registry_->AddOrReplace(b);
    registry_->AddOrReplace(a); // the same object again: nothing released, nothing moved
    EXPECT_TRUE(oldSprite.Get());
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p1", "YF_p2"}));

    // A different object under a known id takes over the first place instead of moving to the end,
    // and both the old sprite and its texture are destroyed.
    registry_->AddOrReplace(a2);
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"YF_p1", "YF_p2"}));
    EXPECT_EQ(registry_->Get("YF_p1"), a2.get());
    EXPECT_FALSE(oldSprite.Get());
    EXPECT_FALSE(oldTexture.Get());

    // Null and an item without an id are both ignored, so the count stays at 2.
    registry_->AddOrReplace(nullptr);
    auto blank = std::make_shared<ClothingItem>();
    registry_->AddOrReplace(blank);
    EXPECT_EQ(registry_->ImportedCount(), 2);
}

TEST_F(Registry, RemovalsReleaseOnlyOwnedTexturesAndFramesGo) {
    auto owned = Fresh("WB", "WB_p1");
    // This texture is made by the test and not handed to the store, so releasing the item leaves
    // it alive and the test destroys it at the end.
    Handle<Texture> foreign = Texture::Create(2, 2);
    auto borrowed = std::make_shared<ClothingItem>();
    borrowed->layerName = "WB";
    borrowed->itemId = "WB_p2";
    borrowed->sprite = Sprite::CreateFull(foreign);
    auto bare = std::make_shared<ClothingItem>(); // never loaded: releasing it does nothing
    bare->layerName = "WB";
    // The layer is WB but the id is not, which shows that the prefix removal below goes by id
    // alone.
    bare->itemId = "XX_1";
    Velmora::Import::ImportedSave::Get().RememberFrame(owned->sprite, {1, 2}, {3, 4});
    Handle<Sprite> ownedSprite = owned->sprite;
    for (auto& i : {owned, borrowed, bare})
        registry_->AddOrReplace(i);

    registry_->RemoveWhereIdStartsWith("WB_");
    EXPECT_EQ(RegisteredIds(), (std::vector<std::string>{"XX_1"}));
    EXPECT_FALSE(ownedSprite.Get());
    Vector2 at, size;
    // The remembered frame goes with its sprite, so the table keeps no entry for a destroyed one.
    EXPECT_FALSE(Velmora::Import::ImportedSave::Get().TryGetFrame(ownedSprite, at, size));
    EXPECT_FALSE(borrowed->sprite.Get()); // the sprite goes, the texture it drew from stays
    EXPECT_TRUE(foreign.Get());
    registry_->Remove("XX_1");
    registry_->Remove("");
    EXPECT_EQ(registry_->ImportedCount(), 0);
    Texture::Destroy(foreign);
}

TEST_F(Registry, SpritesReleasedDuringAFrameLastUntilItsEnd) {
    auto item = Fresh("YF", "YF_p1");
    Handle<Sprite> sprite = item->sprite;
    registry_->AddOrReplace(item);
    bool aliveInFrame = false;
    // Runs its callback inside a frame's update, and once only, because f is cleared after the
    // call.
    struct Probe : Component {
        std::function<void()> f;
        void OnUpdate() override {
            if (f) f();
            f = nullptr;
        }
    };
    auto* probe = scene_.CreateObject("probe")->AddComponent<Probe>();
    // The registry is emptied in mid-frame and the sprite is looked at straight away: destruction
    // is put off, so anything still using the sprite in that frame finds it alive. It is gone once
    // Step returns.
    probe->f = [&] {
        registry_->ClearAll();
        aliveInFrame = sprite.Get() != nullptr;
    };
    scene_.Step(0.016f);
    EXPECT_TRUE(aliveInFrame);
    EXPECT_FALSE(sprite.Get());
}

// The next serial is one more than the highest number found after the prefix, among registered and
// deleted ids alike, so a deleted item's id is not handed out again.
TEST_F(Registry, NextSerialCountsLiveAndDeletedIds) {
    ImportedSave::Get().RememberDeleted("YF_p7");
    ImportedSave::Get().RememberDeleted("YF_p2147483647"); // past int: no overflow
    // YF_p1 and YF_p3 count. YF_pX and YF_p carry no number, the twenty-digit one does not fit in
    // 64 bits, and KZ_p50 has another prefix. The deleted 2147483647 is therefore the highest,
    // giving 2147483648.
    for (const char* id : {"YF_p1", "YF_p3", "YF_pX", "YF_p", "YF_p99999999999999999999", "KZ_p50"})
        registry_->AddOrReplace(Fresh("YF", id));
    EXPECT_EQ(registry_->NextSerial("YF_p"), 2147483648LL);
    ASSERT_TRUE(Files::WriteText(data_.Path() / ImportedSave::DeletedName, "YF_p7\n"));
    // Without this the list in memory would still hold the huge serial. Now the highest are 3
    // registered and 7 deleted, so the next is 8.
    ImportedSave::Get().Forget(); // the list is read again
    EXPECT_EQ(registry_->NextSerial("YF_p"), 8);
    EXPECT_EQ(registry_->NextSerial("TSQ_p"), 1);
    EXPECT_EQ(registry_->NextSerial(""), 1);
}

// An empty layer matches whatever layer the item has, while an empty id finds nothing.
TEST_F(Registry, FindMatchesTheLayerIgnoringCaseAndTheIdExactly) {
    registry_->AddOrReplace(Fresh("YF", "YF_p1"));
    struct Case {
        const char* layer;
        const char* id;
        bool found;
    } cases[] = {{"", "YF_p1", true},
                 {"yf", "YF_p1", true},
                 {"KZ", "YF_p1", false},
                 {"YF", "yf_p1", false},
                 {"YF", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ImportedWardrobe::Find(c.layer, c.id) != nullptr, c.found) << c.layer << " " << c.id;
}

TEST_F(Registry, MergesOverrideInPlaceAppendInOrderAndHideDeleted) {
    ClothingCatalog catalog;
    catalog.tags = {{"衣服", "", {"YF"}}, {"裤子", "", {"KZ"}}};
    for (const char* id : {"YF_1", "YF_2", "YF_3"}) {
        ClothingItem i;
        i.layerName = "YF";
        i.itemId = id;
        catalog.items.push_back(i);
    }
    auto over = Fresh("YF", "YF_2");
    // The order matters: YF_p2 is registered before the override of YF_2, which shows below
    // whether a place comes from the catalog or from registration.
    for (auto& i : {Fresh("YF", "YF_p2"), over, Fresh("KZ", "KZ_p1"), Fresh("YF", "YF_p1")})
        registry_->AddOrReplace(i);
    ImportedSave::Get().RememberDeleted("YF_3");
    ImportedSave::Get().RememberDeleted("YF_p1");

    // YF_2 keeps its catalog place but is now the imported object itself, YF_3 is hidden as
    // deleted, and YF_p2 follows the catalog's items. YF_p1 is registered but deleted, so it is
    // left out too.
    auto tag = ImportedWardrobe::MergeTag(&catalog, "衣服");
    EXPECT_EQ(Ids(tag), (std::vector<std::string>{"YF_1", "YF_2", "YF_p2"}));
    EXPECT_EQ(tag[1], over.get());
    EXPECT_EQ(Ids(ImportedWardrobe::MergeAll(&catalog)),
              (std::vector<std::string>{"YF_1", "YF_2", "YF_p2", "KZ_p1"}));
    // With no catalog there is nothing to tell which layers a tag covers, so its list is empty.
    // The full list falls back to registration order, which puts YF_2 after YF_p2, and still hides
    // the deleted YF_p1.
    EXPECT_TRUE(ImportedWardrobe::MergeTag(nullptr, "衣服").empty());
    EXPECT_EQ(Ids(ImportedWardrobe::MergeAll(nullptr)), (std::vector<std::string>{"YF_p2", "YF_2", "KZ_p1"}));
}

} // namespace
} // namespace StoreTest
