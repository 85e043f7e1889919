/*
 * Gives avatar tests a scene, a store that records outfit changes, and helpers that build layers,
 * items and sprites in code. During a test the Game points at the recording store, which forwards
 * its other calls to the store that was there before; TearDown puts that one back. The avatar
 * component is added only by MakeAvatar, so a test can lay out the layers first. Sprites come from
 * one small shared texture and are remembered for release at the end.
 */
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "data/ClothingStore.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/render/Shader.h"
#include "tests/support/TintSandbox.h"

namespace AvatarTest {

using namespace Velmora::Platform;
using Velmora::Avatar::BodyAvatar;
using Velmora::Data::ClothingItem;

// The store the avatar talks to, remembering that it was told of an outfit change; everything
// else goes on to the engine's store.
class NotingStore final : public Velmora::Data::ClothingStore {
  public:
    // Not owned, and may be null: lookups then answer false or null, and LayerNow gives back the
    // name it was asked about.
    Velmora::Data::ClothingStore* next = nullptr;
    // Nothing here sets it back to false, so a test that looks for a second change must clear it
    // first.
    bool noted = false;

    void EnsureResident(const ClothingItem* item) override {
        if (next) next->EnsureResident(item);
    }
    // Stops here: the store behind is not told of the change.
    void NoteOutfitChanged() override { noted = true; }
    bool TryGetFrame(Handle<Sprite> sprite, Vector2& anchored, Vector2& size) override {
        return next && next->TryGetFrame(sprite, anchored, size);
    }
    std::string LayerNow(std::string_view layerName) override {
        return next ? next->LayerNow(layerName) : std::string(layerName);
    }
    const ClothingItem* Find(std::string_view layerName, std::string_view itemId) override {
        return next ? next->Find(layerName, itemId) : nullptr;
    }
    bool IsDeleted(const std::string& itemId) override { return next && next->IsDeleted(itemId); }
};

// A scene with an avatar whose layers are built in code, a tint shader and a fresh settings store.
class AvatarFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before SetStore. The other way round, `next` would be this same store and every
        // forwarded call would call itself without end.
        store_.next = Velmora::Data::Game::Get().Store();
        Velmora::Data::Game::Get().SetStore(&store_);
        texture_ = Texture::Create(4, 4);
        avatarObject_ = scene_.CreateObject("Avatar");
        avatarObject_->Rect().sizeDelta = {0, 0};
    }
    void TearDown() override {
        // Sprites go before the texture they were cut from.
        for (auto& s : sprites_)
            Sprite::Destroy(s);
        Texture::Destroy(texture_);
        // The Game holds a plain pointer to a fixture member, so it has to let go before the
        // fixture is destroyed.
        Velmora::Data::Game::Get().SetStore(store_.next);
    }

    // A layer object with image-carrying part children; an own image when `ownImage`.
    Object* Layer(const std::string& code, std::initializer_list<const char*> parts, bool ownImage = false) {
        Object* layer = scene_.CreateObject(code, avatarObject_);
        layer->Rect().sizeDelta = {0, 0};
        if (ownImage) layer->AddComponent<Image>();
        for (const char* p : parts)
            scene_.CreateObject(p, layer)->AddComponent<Image>();
        return layer;
    }
    // The usual doll: body, eyes with their companion, bangs, top, an accessory layer.
    void StandardLayers() {
        Layer("RM", {"S1", "B1"});
        Layer("YJ", {"S1", "B1"});
        // This layer gets no B1, unlike the others, so a lookup of that part finds nothing.
        Layer("YJT", {"S1"});
        Layer("LH", {"S1", "B1"});
        Layer("YF", {"S1", "B1"});
        Layer("WB", {"S1", "B1"});
    }
    BodyAvatar* MakeAvatar() {
        avatar_ = avatarObject_->AddComponent<BodyAvatar>();
        return avatar_;
    }

    // Returns the handle by value, since a reference into the vector could dangle once the next
    // sprite is added.
    Handle<Sprite> NewSprite() {
        sprites_.push_back(Sprite::CreateFull(texture_));
        return sprites_.back();
    }
    // The first fill and first outline go in the single fields, the rest in the lists: fills = 3
    // gives `sprite` plus two extras. With 0 the single field keeps its default and the list stays
    // empty.
    ClothingItem Item(const std::string& layer, const std::string& id, int fills = 1, int outlines = 1) {
        ClothingItem i;
        i.layerName = layer;
        i.itemId = id;
        if (fills > 0) i.sprite = NewSprite();
        for (int k = 1; k < fills; ++k)
            i.extraFillSprites.push_back(NewSprite());
        if (outlines > 0) i.outlineSprite = NewSprite();
        for (int k = 1; k < outlines; ++k)
            i.extraOutlineSprites.push_back(NewSprite());
        return i;
    }

    // The path starts below the avatar object. The result is null when nothing is found there, so
    // tests can also use it to check that a part is absent.
    Image* Part(const std::string& path) {
        Object* o = avatarObject_->FindPath(path);
        return o ? o->GetComponent<Image>() : nullptr;
    }
    std::vector<std::string> ChildNames(Object* o) {
        std::vector<std::string> out;
        // Objects waiting to be destroyed can still be listed among the children, so they are
        // skipped to show what will remain.
        for (Object* c : o->Children())
            if (!c->IsDestroyPending()) out.push_back(c->Name());
        return out;
    }

    // Declared first, so it is set up before the scene and store and torn down after them.
    TintSandbox sandbox_;
    Scene scene_;
    NotingStore store_;
    Handle<Texture> texture_;
    std::vector<Handle<Sprite>> sprites_;
    Object* avatarObject_ = nullptr;
    BodyAvatar* avatar_ = nullptr;
};

// The tolerance is absolute and applies to each channel. One step of an 8-bit colour is about
// 0.0039, far above the default 0.00001, so even that difference fails.
inline void ExpectColorNear(Color a, Color b, float eps = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

} // namespace AvatarTest
