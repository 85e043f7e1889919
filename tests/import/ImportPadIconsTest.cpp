// The icons on the shipped scene's keys: every import category shows its own icon, and every key
// icon, the second template's tag icons included, is a white line icon that its key tints.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/TagIconSet.h"
#include "platform/core/Log.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/MainSceneSandbox.h"

namespace {

using namespace Velmora::Platform;

// Pixels that show (alpha 16 and up) that are not white, for an icon meant to be tinted.
int TintedPixels(const Sprite& s) {
    const Texture& t = *s.GetTexture();
    Rect r = s.TextureRect();
    int count = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            Color32 c = t.GetPixel(x, y);
            if (c.a >= 16 && (c.r < 240 || c.g < 240 || c.b < 240)) ++count;
        }
    return count;
}

// Every key below `root` (inactive ones too) with an icon child, by the key's name.
std::map<std::string, const Sprite*> KeyIcons(const Object& root) {
    std::map<std::string, const Sprite*> out;
    for (Button* key : root.GetComponentsInChildren<Button>(Inactive::Include)) {
        const Object* icon = key->GetObject().FindChild("Icon");
        auto* image = icon ? icon->GetComponent<Image>() : nullptr;
        if (image && image->sprite.Get()) out[key->GetObject().Name()] = image->sprite.Get();
    }
    return out;
}

TEST(ImportPadIcons, EachCategoryHasItsOwnLineIcon) {
    Log::SetQuiet(true);
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    Object* pad = main.scene.FindPath("Canvas/Pad/InputPad");
    ASSERT_TRUE(pad);
    std::map<std::string, std::string> byPicture; // picture name -> the first category showing it
    int keys = 0;
    for (const auto& [category, sprite] : KeyIcons(*pad)) {
        if (category == "cancel" || category == "Back") continue; // the back keys share the back arrow
        ++keys;
        EXPECT_EQ(TintedPixels(*sprite), 0) << category << " shows a filled, coloured icon";
        auto [it, fresh] = byPicture.emplace(sprite->Name(), category);
        EXPECT_TRUE(fresh) << category << " and " << it->second << " share one icon";
    }
    EXPECT_GE(keys, 27); // eleven first-level categories and sixteen second-level ones
    Log::SetQuiet(false);
}

TEST(ImportPadIcons, TopBarStripAndTagIconsAreLineIcons) {
    Log::SetQuiet(true);
    Velmora::Testing::MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    int icons = 0;
    for (const char* root : {"Canvas/TopBar", "Canvas/Button", "Canvas/Maleta"})
        for (const auto& [key, sprite] : KeyIcons(*main.scene.FindPath(root))) {
            ++icons;
            EXPECT_EQ(TintedPixels(*sprite), 0) << key;
        }
    EXPECT_GE(icons, 20);
    auto set = Velmora::Data::TagIconSet::Load("Velmora/OrvaneTagIcons");
    ASSERT_TRUE(set);
    for (const auto& s :
         {set->hair, set->top, set->pant, set->dec, set->back, set->hat, set->hand, set->shoes}) {
        ASSERT_TRUE(s.Get());
        EXPECT_EQ(TintedPixels(*s), 0) << s->Name();
    }
    Log::SetQuiet(false);
}

} // namespace
