// Where the store's cut pictures sit, the PNG bytes kept for them, and what a loaded picture keeps.
#include "tests/import/StoreFixture.h"

namespace StoreTest {
namespace {

using StoreFrames = StoreFixture;

TEST_F(StoreFrames, FramesAndBytes) {
    Handle<Texture> tex = Texture::Create(8, 8);
    Handle<Sprite> s = Sprite::CreateFull(tex);
    // Both start non-zero, so the checks after the failed lookup show that it resets them to zero
    // instead of leaving old values behind.
    Vector2 at{5, 5}, size{5, 5};
    EXPECT_FALSE(ImportedSave::Get().TryGetFrame(s, at, size));
    EXPECT_EQ(at, Vector2());
    EXPECT_EQ(size, Vector2());
    EXPECT_FALSE(ImportedSave::Get().TryGetFrame(Handle<Sprite>(), at, size));

    ImportedSave::Get().RememberFrame(s, {1, 2}, {3, 4});
    ImportedSave::Get().RememberFrame(s, {10, -20}, {30, 40}); // replaces
    ASSERT_TRUE(ImportedSave::Get().TryGetFrame(s, at, size));
    EXPECT_EQ(at, Vector2(10, -20));
    EXPECT_EQ(size, Vector2(30, 40));

    const std::vector<std::uint8_t>* png = nullptr;
    // An empty byte list counts as nothing kept: the lookup fails and png stays null.
    ImportedSave::Get().KeepPng(s, {});
    EXPECT_FALSE(ImportedSave::Get().TryGetPng(s, png));
    EXPECT_EQ(png, nullptr);
    ImportedSave::Get().KeepPng(s, {1, 2, 3});
    ASSERT_TRUE(ImportedSave::Get().TryGetPng(s, png));
    EXPECT_EQ(png->size(), 3u);

    // Forgetting the frame drops the PNG bytes as well, so both lookups must fail afterwards; a
    // null handle is accepted too.
    ImportedSave::Get().ForgetFrame(s);
    EXPECT_FALSE(ImportedSave::Get().TryGetFrame(s, at, size));
    EXPECT_FALSE(ImportedSave::Get().TryGetPng(s, png));
    ImportedSave::Get().ForgetFrame(Handle<Sprite>());
    Sprite::Destroy(s);
    Texture::Destroy(tex);
}

TEST_F(StoreFrames, ALoadedPictureKeepsItsFrameAndNoPixelCopy) {
    Manifest m;
    m.items = {Record("YF", "YF_p1", "p0.png")};
    // Of the position and size only ax and h are given, so the loaded frame must read (4, 0) and
    // (0, 9), with 0 for the fields left unset.
    m.items[0].sprite.framed = 1;
    m.items[0].sprite.ax = 4;
    m.items[0].sprite.h = 9;
    WriteManifest(m);
    ImportedSave::Get().EnsureLoaded();
    ClothingItem* item = ImportedSave::Get().Find("", "YF_p1");
    // The item comes from the manifest; its sprite is checked only after this call.
    ImportedSave::Get().EnsureResident(item);
    ASSERT_TRUE(item->sprite.Get());
    EXPECT_FALSE(item->sprite->GetTexture()->IsReadable());
    Vector2 at, size;
    ASSERT_TRUE(ImportedSave::Get().TryGetFrame(item->sprite, at, size));
    EXPECT_EQ(at, Vector2(4, 0));
    EXPECT_EQ(size, Vector2(0, 9));
}

} // namespace
} // namespace StoreTest
