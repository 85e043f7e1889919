// The shipped main screen with the wardrobe open: the doll in every catalog item stays in view
// between the panel and the action strip, and an armed plot's delete badge takes a finger anywhere
// in a 96 x 96 square; small items read in their plots; the stickers show under any top; a held top-bar key
// shrinks under the finger instead of greying out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
#include "platform/core/Log.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/ColorTintEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerInput.h"
#include "tests/support/MainSceneSandbox.h"
#include "wardrobe/ClothingPlotView.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobePanelController.h"
#include "wardrobe/WardrobeTag.h"

using namespace Velmora::Platform;
using Velmora::Avatar::ActiveCharacter;
using Velmora::Avatar::BodyAvatar;
using Velmora::Wardrobe::ClothingPlotView;
using Velmora::Wardrobe::SpriteThumbnailUtil;
using Velmora::Wardrobe::WardrobeController;
using Velmora::Wardrobe::WardrobePanelController;
using Velmora::Wardrobe::WardrobeTag;

namespace {

// Measures the loaded main scene by reducing objects and pictures to boxes in world units, or to
// single pixels, and comparing those. WorldBox takes an object's whole rect, InkBox just the
// visible part of a picture, and AlphaAt goes the other way, from a world point back to a texture
// pixel. The MainSceneLayout fixture loads the scene, finds the wardrobe and the avatar and opens
// the panel before a test body starts. The tests then equip items, pick tags or press keys, and
// run frames so that animations settle before anything is measured.
struct Box {
    // Starts inside out so that the first Add sets all four sides: adding (10, 20) gives left and
    // right 10, bottom and top 20. Until then Empty is true.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    bool Empty() const { return right < left; }
    void Add(Vector2 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
};

// Going through the four corners gives an upright box around the rect even when it is turned or
// scaled.
Box WorldBox(const Object& o) {
    Vector2 c[4];
    o.Rect().WorldCorners(c);
    Box b;
    for (Vector2 p : c)
        b.Add(p);
    return b;
}

// Where the picture's visible pixels land on screen, in world units.
Box InkBox(const Image& image) {
    Box out;
    const Sprite* s = image.sprite.Get();
    Rect ink;
    // With no sprite or no opaque area the box comes back empty, its sides still at their huge
    // starting values, so callers must test Empty before using them.
    if (!s || !SpriteThumbnailUtil::TryFindOpaqueTextureRect(s, 12, ink)) return out;
    Rect tr = s->TextureRect();
    Rect drawn = image.DrawnRect();
    const RectTransform& rt = image.GetObject().Rect();
    for (float fx : {ink.x, ink.x + ink.width})
        for (float fy : {ink.y, ink.y + ink.height}) {
            // Carries a texture pixel over by its share of the sprite's rect: ink that begins 25
            // pixels into a rect 100 wide, drawn 200 wide, lands 50 from the drawn left edge.
            Vector2 local{drawn.x + (fx - tr.x) / tr.width * drawn.width,
                          drawn.y + (fy - tr.y) / tr.height * drawn.height};
            out.Add(rt.LocalToWorld(local));
        }
    return out;
}

// The picture's alpha at a world point, 0 outside it.
int AlphaAt(const Image& image, Vector2 world) {
    const Sprite* s = image.sprite.Get();
    if (!s) return 0;
    Rect d = image.DrawnRect();
    Vector2 local = image.GetObject().Rect().WorldToLocal(world);
    float u = (local.x - d.x) / d.width, v = (local.y - d.y) / d.height;
    // The upper ends are excluded because a share of exactly 1 would read one pixel past the
    // sprite's rect, perhaps a neighbour's in a shared texture.
    if (u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
    Rect tr = s->TextureRect();
    return s->GetTexture()->GetCanvasPixel(int(tr.x + u * tr.width), int(tr.y + v * tr.height)).a;
}

// Leaves out pictures that are inactive, disabled or without a sprite, so callers may dereference
// the sprite unchecked.
std::vector<Image*> ShownImages(const Object& layer) {
    std::vector<Image*> out;
    for (Image* image : layer.GetComponentsInChildren<Image>())
        if (image->IsActiveAndEnabled() && image->sprite.Get()) out.push_back(image);
    return out;
}

class MainSceneLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies may use
        // wardrobe and avatar without checking them. TearDown still runs and turns the log back
        // on.
        ASSERT_TRUE(main_.loaded.Ok()) << main_.loaded.Error();
        main_.Run(3);
        wardrobe = scene.FindComponent<WardrobeController>();
        auto* character = Velmora::Data::Game::Get().Find<ActiveCharacter>();
        auto* panel = scene.FindComponent<WardrobePanelController>();
        ASSERT_TRUE(wardrobe && character && character->Bound() && panel);
        avatar = character->ActiveAvatar();
        ASSERT_TRUE(avatar);
        // Opens the panel without its slide, so the boxes measured later are those of its resting
        // place.
        panel->SnapOpen();
        main_.Run(2);
    }
    void TearDown() override { Log::SetQuiet(false); }

    Velmora::Testing::MainSceneSandbox main_;
    // Refers into main_, so it has to stay declared after it.
    Scene& scene = main_.scene;
    WardrobeController* wardrobe = nullptr;
    BodyAvatar* avatar = nullptr;
};

TEST_F(MainSceneLayout, EveryCatalogItemStaysInViewBesideTheOpenWardrobe) {
    // The card's visible edge: its picture's soft shadow lies inside the rect.
    Object* maleta = scene.Find("Maleta");
    ASSERT_TRUE(maleta);
    const float shadow = 18;
    // Moves the limit 18 units left of the rect's edge, so an item may lie over the card's shadow
    // but not over the card.
    const float panelRight = WorldBox(*maleta).right - shadow;
    std::vector<Box> keys;
    for (Object* key : scene.FindPath("Canvas/Button")->Children())
        keys.push_back(WorldBox(*key));
    const float barBottom = WorldBox(*scene.FindPath("Canvas/TopBar")).bottom;
    // The colour panel may be hidden at this point, so the search includes inactive objects; its
    // rect is measured either way.
    const float colourTop = WorldBox(*scene.Find("CHANGECOLOR", Inactive::Include)).top;
    ASSERT_FALSE(keys.empty());

    int measured = 0;
    for (const auto& item : wardrobe->Catalog()->items) {
        avatar->Equip(&item);
        main_.Run(40); // the wear pop settles
        // Nothing is taken off between items, so just the layer of the item under test is
        // measured.
        Object* layer = avatar->GetObject().FindChild(item.layerName);
        ASSERT_TRUE(layer) << item.itemId;
        Box ink;
        for (Image* image : layer->GetComponentsInChildren<Image>())
            if (image->IsActiveAndEnabled() && image->sprite.Get()) {
                Box b = InkBox(*image);
                // Two opposite corners are enough to widen the upright box, which ends up around
                // all pictures of the layer. An empty box must stay out, or its starting values
                // would spoil the result.
                if (!b.Empty()) ink.Add({b.left, b.bottom}), ink.Add({b.right, b.top});
            }
        if (ink.Empty()) continue;
        ++measured;
        EXPECT_GE(ink.left, panelRight) << item.itemId << " runs under the open wardrobe";
        EXPECT_LE(ink.top, barBottom) << item.itemId << " runs under the top bar";
        EXPECT_GE(ink.bottom, colourTop) << item.itemId << " runs under the colour panel";
        for (const Box& k : keys)
            if (ink.bottom < k.top && ink.top > k.bottom) {
                EXPECT_LE(ink.right, k.left) << item.itemId << " runs under the action strip";
            }
    }
    // Items without visible pixels are skipped above, so this keeps the test from passing with
    // little or nothing measured.
    EXPECT_GT(measured, 60);
}

TEST_F(MainSceneLayout, AnArmedBadgeTakesAFingerAnywhereInItsSquare) {
    scene.Find("衣服")->GetComponent<WardrobeTag>()->NotifySelected();
    main_.Run(30);
    // Plots on the grid's top row, its left column and its right column.
    for (const char* id : {"YF_1", "YF_2", "YF_3"}) {
        Object* plot = scene.Find(std::string("Plot_") + id);
        ASSERT_TRUE(plot) << id;
        auto at = PointerInput::ScreenPosition(*plot);
        ASSERT_TRUE(at);
        PointerInput::Down(scene, 0, *at);
        // The cast drops any part of a frame, and the four extra frames make sure the hold is
        // passed.
        main_.Run(int(ClothingPlotView::HoldSeconds * 60) + 4);
        PointerInput::Up(scene, 0, *at);
        main_.Run(2);
        Object* badge = plot->FindChild("delete");
        ASSERT_TRUE(badge && badge->ActiveInHierarchy()) << id;
        auto centre = PointerInput::ScreenPosition(*badge);
        ASSERT_TRUE(centre);
        for (float dx : {-46.0f, 0.0f, 46.0f})
            for (float dy : {-46.0f, 0.0f, 46.0f}) {
                // Nine points are probed. The square reaches 48 from its centre, so 46 lies 2
                // inside each edge. The hit must be the badge itself, not the plot, a neighbour or
                // the badge's own picture.
                Object* hit = PointerInput::HitTest(scene, *centre + Vector2{dx, dy});
                EXPECT_EQ(hit, badge) << id << " at " << dx << ", " << dy << ": "
                                      << (hit ? hit->Name() : std::string("nothing"));
            }
        // The badge's first child carries the picture, which must stay small although the area
        // that takes the finger is large.
        Box art = WorldBox(*badge->Children().front());
        EXPECT_LE(art.right - art.left, 60) << "the badge's picture stays small";
    }
}

TEST_F(MainSceneLayout, AHeldTopBarKeyShrinksAndKeepsItsColour) {
    for (const char* name : {"UI_CLOTH", "PrivacyLink", "ButtonInput", "ButtonMaleta", "ButtonSettings"}) {
        Object* key = scene.FindPath(std::string("Canvas/TopBar/") + name);
        ASSERT_TRUE(key) << name;
        auto at = PointerInput::ScreenPosition(*key);
        ASSERT_TRUE(at);
        PointerInput::Down(scene, 0, *at);
        main_.Run(20);
        EXPECT_LT(key->Rect().localScale.x, 0.95f) << name;
        // Keys without a tint effect are checked for shrinking alone.
        if (auto* tint = key->GetComponent<ColorTintEffect>()) {
            Color c = tint->Tint();
            EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1) << name << " greys out while held";
        }
        // Released off the key, so nothing opens.
        PointerInput::Move(scene, 0, {540, 1000});
        PointerInput::Up(scene, 0, {540, 1000});
        // Gives the key time to grow back to full size before the next one is pressed.
        main_.Run(40);
        EXPECT_FLOAT_EQ(key->Rect().localScale.x, 1) << name;
    }
}

// Earrings and hair ornaments are small: each plot shows one piece large enough to make out,
// shaded deep enough to stand off the white tile.
TEST_F(MainSceneLayout, SmallItemsAreLegibleInTheirPlots) {
    int checked = 0;
    for (const char* tag : {"耳饰", "发饰"}) {
        wardrobe->ShowCategory(tag, false);
        // Pictures are made a few a frame as their plots come into view: until none waits.
        auto waiting = [&] {
            // An entry may be an empty handle, so it is tested before the view is asked.
            for (const auto& v : wardrobe->plotViews)
                if (v.Get() && v->PictureWaiting()) return true;
            return false;
        };
        main_.Run(5);
        // Waits at most 120 more frames; a picture that never arrives then fails the sprite check
        // below instead of hanging the test.
        for (int i = 0; i < 120 && waiting(); ++i)
            main_.Run(1);
        for (Object* plot : wardrobe->contentRoot->Children()) {
            auto* view = plot->GetComponent<ClothingPlotView>();
            // Parked plots and plots without an item have no picture to judge.
            if (!plot->ActiveSelf() || !view || !view->Item()) continue;
            const std::string& id = view->Item()->itemId;
            auto* pic = plot->FindChild("Pic")->GetComponent<Image>();
            ASSERT_TRUE(pic && pic->sprite.Get()) << id;
            Box shown;
            // Measures the area the picture is drawn in, which can be smaller than its object's
            // rect.
            Rect d = pic->DrawnRect();
            for (Vector2 p : {Vector2{d.x, d.y}, Vector2{d.x + d.width, d.y + d.height}})
                shown.Add(pic->GetObject().Rect().LocalToWorld(p));
            // An earring is a compact piece; a hairband may be long and flat.
            const float least = std::string(tag) == "耳饰" ? 40 : 20;
            // The shorter side decides, so a long thin picture cannot pass on its length.
            EXPECT_GE(std::min(shown.right - shown.left, shown.top - shown.bottom), least)
                << id << " is a sliver";

            const Sprite& s = *pic->sprite;
            const Texture& t = *s.GetTexture();
            std::vector<float> luma;
            Rect r = s.TextureRect();
            // The built-in pack's pictures come from the store, which keeps no copy to read here.
            if (id.find("_bi") != std::string::npos) {
                // Still counted, because its size has been checked by now; just the shading is
                // left out.
                ++checked;
                continue;
            }
            for (int y = int(r.y); y < int(r.y + r.height); ++y)
                for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                    Color32 c = t.GetCanvasPixel(x, y);
                    // Takes nearly solid pixels only, so soft edges don't sway the result. The
                    // weights add up to 1, and dividing by 255 brings the brightness into 0 to 1.
                    if (c.a > 200) luma.push_back((0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255);
                }
            ASSERT_FALSE(luma.empty()) << id;
            std::sort(luma.begin(), luma.end());
            // Looks a tenth of the way up from the darkest pixel: of 500 values it reads the 51st,
            // so a few dark specks are not enough to make a pale picture pass.
            EXPECT_LT(luma[luma.size() / 10], 0.8f) << id << " is too pale to make out";
            ++checked;
        }
    }
    EXPECT_GE(checked, 10); // the built-in pack's earrings too
}

// The stickers lie under every top and coat, so each must sit where none of them covers it.
TEST_F(MainSceneLayout, BodyStickersShowUnderEveryTopAndCoat) {
    const auto& items = wardrobe->Catalog()->items;
    Object* root = &avatar->GetObject();
    for (const auto& sticker : items) {
        if (sticker.layerName != "WS") continue;
        avatar->Equip(&sticker);
        // Lets the wear animation finish, since the comparison below depends on where the pictures
        // rest.
        main_.Run(40);
        for (const auto& top : items) {
            if (top.layerName != "YF" && top.layerName != "WT") continue;
            avatar->Equip(&top);
            main_.Run(40);
            std::vector<Image*> covers = ShownImages(*root->FindChild(top.layerName));
            int shown = 0, hidden = 0;
            for (Image* image : ShownImages(*root->FindChild("WS"))) {
                const Sprite& s = *image->sprite;
                Rect tr = s.TextureRect(), d = image->DrawnRect();
                const RectTransform& rt = image->GetObject().Rect();
                // Steps by two both ways, reading about a quarter of the pixels to keep the many
                // sticker and top pairs affordable.
                for (int y = int(tr.y); y < int(tr.y + tr.height); y += 2)
                    for (int x = int(tr.x); x < int(tr.x + tr.width); x += 2) {
                        if (s.GetTexture()->GetCanvasPixel(x, y).a < 128) continue;
                        // The added half aims at the pixel's centre, away from the border where
                        // rounding could pick the pixel beside it.
                        Vector2 local{d.x + (x + 0.5f - tr.x) / tr.width * d.width,
                                      d.y + (y + 0.5f - tr.y) / tr.height * d.height};
                        Vector2 world = rt.LocalToWorld(local);
                        // One sufficiently opaque picture of the top over the point is enough to
                        // count it as covered.
                        bool covered = std::any_of(covers.begin(), covers.end(),
                                                   [&](Image* c) { return AlphaAt(*c, world) > 128; });
                        ++(covered ? hidden : shown);
                    }
            }
            // Needed beside the next check: a sticker with no pixels drawn would have none hidden
            // and pass.
            EXPECT_GT(shown, 0) << sticker.itemId;
            EXPECT_EQ(hidden, 0) << sticker.itemId << " is covered by " << top.itemId;
            // Takes the top off again so that the next one is tested without it.
            avatar->UnequipLayer(top.layerName);
        }
    }
}

} // namespace
