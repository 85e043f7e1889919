// The shipped privacy panel, laid out: its keys and the policy's scroll bar must sit on the card
// itself, clear of the card picture's soft shadow edge.
#include <gtest/gtest.h>

#include <cctype>

#include "actions/AvatarExportButton.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/WorldBoxes.h"

namespace {

using namespace Velmora::Platform;
using Velmora::Actions::AvatarExportButton;
using Velmora::Testing::WorldBox;

// How far in from each side of its rect a sliced picture turns opaque, in scene units: the
// first fully opaque pixel of the sprite's middle row and column.
struct Inset {
    float left = 0, right = 0, bottom = 0, top = 0;
};
Inset OpaqueInset(const Image& image) {
    const Sprite& s = *image.sprite;
    const Texture& t = *s.GetTexture();
    Rect px = s.TextureRect();
    int x0 = int(px.x), y0 = int(px.y), w = int(px.width), h = int(px.height);
    auto alpha = [&](int x, int y) { return t.GetPixel(x0 + x, y0 + y).a; };
    Inset in;
    int n = 0;
    for (n = 0; n < w / 2 && alpha(n, h / 2) < 255; ++n) {
    }
    in.left = float(n);
    for (n = 0; n < w / 2 && alpha(w - 1 - n, h / 2) < 255; ++n) {
    }
    in.right = float(n);
    for (n = 0; n < h / 2 && alpha(w / 2, n) < 255; ++n) {
    }
    in.bottom = float(n); // texture rows run up from the bottom
    for (n = 0; n < h / 2 && alpha(w / 2, h - 1 - n) < 255; ++n) {
    }
    in.top = float(n);
    float k = image.sliceScale;
    return {in.left * k, in.right * k, in.bottom * k, in.top * k};
}

// The shipped scene, running, with the privacy notice shown; null (a failure) without its button.
AvatarExportButton* ShowNotice(Velmora::Testing::MainSceneSandbox& main) {
    if (!main.loaded.Ok()) {
        ADD_FAILURE() << main.loaded.Error();
        return nullptr;
    }
    main.Run(2);
    auto* exporter = main.scene.FindComponent<AvatarExportButton>(Inactive::Include);
    if (!exporter) {
        ADD_FAILURE() << "no export button";
        return nullptr;
    }
    exporter->ShowTrialNotice();
    return exporter;
}

TEST(PrivacyPanelLayout, KeysAndTheScrollBarSitOnTheCardClearOfItsEdge) {
    Velmora::Testing::MainSceneSandbox main;
    AvatarExportButton* exporter = ShowNotice(main);
    ASSERT_NE(exporter, nullptr);
    exporter->ShowPrivacyPolicy();
    main.Run(2);

    Object* panel = main.scene.Find("TC");
    ASSERT_NE(panel, nullptr);
    // The card picture: the largest sliced picture on the panel or directly under it.
    const Image* card = nullptr;
    float area = 0;
    for (Image* image : panel->GetComponentsInChildren<Image>(Inactive::Include)) {
        Object& o = image->GetObject();
        if (&o != panel && o.Parent() != panel) continue;
        if (image->type != ImageType::Sliced || !image->sprite || !image->sprite->GetTexture()) continue;
        Rect box = WorldBox(o);
        if (box.width * box.height > area) {
            area = box.width * box.height;
            card = image;
        }
    }
    ASSERT_NE(card, nullptr);
    Rect drawn = WorldBox(card->GetObject());
    Inset in = OpaqueInset(*card);
    ASSERT_GT(in.left, 0) << "the card picture has a soft shadow edge";
    Rect opaque{drawn.x + in.left, drawn.y + in.bottom, drawn.width - in.left - in.right,
                drawn.height - in.bottom - in.top};

    // Far enough in that the round corners and the shadow stay clear: the gap the scroll bar is
    // given from the card's right edge.
    constexpr float Margin = 16;
    for (const char* name :
         {"PolicyScrollbar", "Close/Icon", "ReadPolicy", "Agree", "Title", "PolicyViewport"}) {
        SCOPED_TRACE(name);
        Object* o = panel->FindPath(name);
        ASSERT_NE(o, nullptr);
        Rect box = WorldBox(*o);
        EXPECT_GE(box.x, opaque.x + Margin);
        EXPECT_LE(box.x + box.width, opaque.x + opaque.width - Margin);
        EXPECT_GE(box.y, opaque.y + Margin);
        EXPECT_LE(box.y + box.height, opaque.y + opaque.height - Margin);
    }
    // The close cross stays beside the scroll bar's top, not over it.
    Rect bar = WorldBox(*panel->FindChild("PolicyScrollbar"));
    Rect cross = WorldBox(*panel->FindPath("Close/Icon"));
    EXPECT_TRUE(cross.x + cross.width <= bar.x || cross.y + cross.height <= bar.y ||
                bar.y + bar.height <= cross.y);
}

// The policy hides the contact line while it shows, so it must give the address itself (its at
// sign full-width, so the body is never taken for the contact line) and send nobody looking for
// a line below it.
TEST(PrivacyPanelLayout, ThePolicyGivesTheContactItHides) {
    Velmora::Testing::MainSceneSandbox main;
    AvatarExportButton* exporter = ShowNotice(main);
    ASSERT_NE(exporter, nullptr);
    Object* panel = main.scene.Find("TC");
    ASSERT_NE(panel, nullptr);
    Object* contact = panel->FindChild("Contact");
    ASSERT_NE(contact, nullptr);
    std::string line = contact->GetComponent<Text>()->text;
    std::size_t at = line.find('@');
    ASSERT_NE(at, std::string::npos);
    // The address: the plain ASCII run around the at sign.
    auto inAddress = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    };
    std::size_t from = at, to = at + 1;
    while (from > 0 && inAddress(line[from - 1]))
        --from;
    while (to < line.size() && inAddress(line[to]))
        ++to;
    ASSERT_GT(at - from, 0u);
    std::string address = line.substr(from, at - from) + "＠" + line.substr(at + 1, to - at - 1);

    exporter->ShowPrivacyPolicy();
    main.Run(2);
    EXPECT_FALSE(contact->ActiveInHierarchy());
    std::string_view policy = AvatarExportButton::PolicyText;
    EXPECT_NE(policy.find(address), std::string_view::npos) << address;
    for (const char* where : {"下方", "下面", "below"})
        EXPECT_EQ(policy.find(where), std::string_view::npos) << where;
}

} // namespace
