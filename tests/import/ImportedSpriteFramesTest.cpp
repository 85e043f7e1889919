/*
 * Takes one sprite and its texture through the whole side table: a lookup with nothing stored, a
 * replaced frame, kept PNG bytes, forgetting both, and last the dropping of the texture's CPU
 * copy.
 */
#include <gtest/gtest.h>

#include "import/ImportedSpriteFrames.h"

using namespace Velmora::Platform;
using Velmora::Import::ImportedSpriteFrames;

namespace {

TEST(ImportedSpriteFrames, FramesAndBytes) {
    Handle<Texture> tex = Texture::Create(8, 8);
    Handle<Sprite> s = Sprite::CreateFull(tex);
    // Starting from non-zero values shows that a failed lookup resets both outputs; with default
    // values the two checks below would pass even if it left them alone.
    Vector2 at{5, 5}, size{5, 5};
    EXPECT_FALSE(ImportedSpriteFrames::TryGet(s, at, size));
    EXPECT_EQ(at, Vector2());
    EXPECT_EQ(size, Vector2());
    EXPECT_FALSE(ImportedSpriteFrames::TryGet(Handle<Sprite>(), at, size));

    ImportedSpriteFrames::Remember(s, {1, 2}, {3, 4});
    ImportedSpriteFrames::Remember(s, {10, -20}, {30, 40}); // replaces
    ASSERT_TRUE(ImportedSpriteFrames::TryGet(s, at, size));
    EXPECT_EQ(at, Vector2(10, -20));
    EXPECT_EQ(size, Vector2(30, 40));

    const std::vector<std::uint8_t>* png = nullptr;
    // Empty bytes count as nothing kept, so the lookup fails and the pointer stays null.
    ImportedSpriteFrames::KeepPng(s, {});
    EXPECT_FALSE(ImportedSpriteFrames::TryGetPng(s, png));
    EXPECT_EQ(png, nullptr);
    ImportedSpriteFrames::KeepPng(s, {1, 2, 3});
    ASSERT_TRUE(ImportedSpriteFrames::TryGetPng(s, png));
    EXPECT_EQ(png->size(), 3u);

    // One call drops both the frame and the PNG bytes. A null handle is accepted.
    ImportedSpriteFrames::Forget(s);
    EXPECT_FALSE(ImportedSpriteFrames::TryGet(s, at, size));
    EXPECT_FALSE(ImportedSpriteFrames::TryGetPng(s, png));
    ImportedSpriteFrames::Forget(Handle<Sprite>());

    ImportedSpriteFrames::ReleaseCpuCopy(tex);
    EXPECT_FALSE(tex->IsReadable());
    ImportedSpriteFrames::ReleaseCpuCopy(tex); // already unreadable: nothing
    EXPECT_FALSE(tex->IsReadable());
    Sprite::Destroy(s);
    Texture::Destroy(tex);
}

} // namespace
