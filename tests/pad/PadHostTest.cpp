/*
 * Drives the pad through its static calls: Wire finds the pad and sets up its host and dimmer,
 * Show opens one page, and Close hides the pad and tells the Closed listeners. The tests read the
 * results from the object tree, since sibling order decides what lies on top, and from counters
 * fed by taps. The host lives on the pad object, so Find returns null once that object or its
 * scene is gone.
 */
#include <gtest/gtest.h>

#include "pad/PadHost.h"
#include "platform/ui/Button.h"
#include "tests/actions/SoundLog.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Velmora::Platform;
using Velmora::Pad::PadHost;
using Velmora::Platform::Testing::UiScene;

namespace {

// A full-screen button lies below the pad, so a tap that gets past the dimmer is counted in
// belowClicks.
struct PadScene {
    UiScene ui;
    Object* below = ui.Box("Below", {0, 0, 1080, 1920});
    Object* pad = ui.Box("Pad", {60, 220, 960, 1480});
    // Created before the title and the pages, so it does not start as the pad's last child.
    // Finding it last later on proves that the host raised it.
    Object* close = ui.Box("CloseButton", {860, 1380, 96, 96}, pad);
    Object* other = ui.Box("Title", {0, 1400, 400, 60}, pad);
    int belowClicks = 0;
    int closed = 0;
    EventHandlerId closedId;

    PadScene() {
        for (const char* page : {"RandomSettings", "InputPad", "SaveMaleta"})
            ui.Box(page, {0, 0, 960, 1300}, pad);
        close->AddComponent<Button>();
        below->AddComponent<Button>()->Clicked.Add([this] { ++belowClicks; });
        closedId = PadHost::Closed().Add([this] { ++closed; });
    }
    // Closed is shared beyond this fixture. Without the removal, the handler would go on using a
    // destroyed PadScene in later tests.
    ~PadScene() { PadHost::Closed().Remove(closedId); }
    bool Shown(const char* page) const { return pad->FindChild(page)->ActiveSelf(); }
};

TEST(PadHost, FirstWireHidesEverything) {
    PadScene s;
    PadHost* host = PadHost::Wire();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(PadHost::Find(), host);
    EXPECT_FALSE(s.pad->ActiveSelf());
    ASSERT_NE(host->Dimmer(), nullptr);
    Object* dim = host->Dimmer();
    EXPECT_EQ(dim->Name(), "PadDim");
    EXPECT_EQ(dim->Parent(), s.ui.canvas);
    EXPECT_FALSE(dim->ActiveSelf());
    EXPECT_EQ(dim->GetComponent<Image>()->color, PadHost::DimColor);
    // Anchors from 0 to 1 stretch the dimmer over its parent, here the whole 1080 × 1920 canvas.
    EXPECT_EQ(dim->Rect().anchorMin, Vector2(0, 0));
    EXPECT_EQ(dim->Rect().anchorMax, Vector2(1, 1));
    EXPECT_EQ(dim->Rect().Size(), Vector2(1080, 1920));
    for (const char* page : {"RandomSettings", "InputPad", "SaveMaleta"})
        EXPECT_FALSE(s.Shown(page)) << page;
    // Hiding the pad while wiring it is not a close, so listeners hear nothing.
    EXPECT_EQ(s.closed, 0);
}

TEST(PadHost, ShowingAPageHidesTheOthersAndOrdersTheLayers) {
    struct Case {
        const char* show;
        bool random, input, suitcase;
    } cases[] = {
        {"InputPad", false, true, false},   {"RandomSettings", true, false, false},
        {"SaveMaleta", false, false, true}, {"inputpad", false, false, false}, // names compare exactly
        {"Nothing", false, false, false},
    };
    // One scene serves all the cases, so each show starts from the pad the previous one left open.
    // No Wire call comes first: Show wires the host itself.
    PadScene s;
    for (const Case& c : cases) {
        for (const char* page : {"RandomSettings", "InputPad", "SaveMaleta"})
            s.pad->FindChild(page)->SetActive(true); // shown before: hidden now unless named
        PadHost::Show(c.show);
        EXPECT_EQ(s.Shown("RandomSettings"), c.random) << c.show;
        EXPECT_EQ(s.Shown("InputPad"), c.input) << c.show;
        EXPECT_EQ(s.Shown("SaveMaleta"), c.suitcase) << c.show;
        // An unknown name still opens the pad and its dimmer, only with no page showing.
        EXPECT_TRUE(s.other->ActiveSelf()); // not a page: left alone
        EXPECT_TRUE(s.pad->ActiveSelf());
        Object* dim = PadHost::Find()->Dimmer();
        EXPECT_TRUE(dim->ActiveSelf());
        auto siblings = s.ui.canvas->Children();
        ASSERT_GE(siblings.size(), 2u);
        // The dimmer must sit directly under the pad: above everything else on the canvas, yet
        // never over the pad's own keys.
        EXPECT_EQ(siblings[siblings.size() - 2], dim);
        EXPECT_EQ(siblings.back(), s.pad);
        EXPECT_EQ(s.pad->Children().back(), s.close);
    }
}

TEST(PadHost, DimmerBlocksAndCloseButtonHides) {
    PadScene s;
    SoundLog sounds(s.ui.scene);
    PadHost::Show("InputPad");
    s.ui.Frame();
    s.ui.Tap({30, 30}); // outside the card: lands on the dimmer
    EXPECT_EQ(s.belowClicks, 0);
    EXPECT_TRUE(s.pad->ActiveSelf());
    EXPECT_EQ(s.closed, 0);
    EXPECT_TRUE(sounds.played.empty());

    // The middle of the close button: the pad's corner, plus the button's offset in the pad, plus
    // half of its 96, which gives (968, 1648).
    s.ui.Tap({60 + 860 + 48, 220 + 1380 + 48});
    EXPECT_EQ(sounds.played, std::vector<std::string>{"Audio/select"});
    EXPECT_FALSE(s.pad->ActiveSelf());
    EXPECT_FALSE(PadHost::Find()->Dimmer()->ActiveSelf());
    EXPECT_EQ(s.closed, 1);
    // The same point as the first tap. With the dimmer hidden, it now reaches the button below.
    s.ui.Tap({30, 30});
    EXPECT_EQ(s.belowClicks, 1);
}

TEST(PadHost, StaysOverAPanelThatRaisesItselfWhileItIsOpen) {
    PadScene s;
    Object* panel = s.ui.Box("CHANGECOLOR", {0, 0, 1080, 400});
    int panelClicks = 0;
    panel->AddComponent<Button>()->Clicked.Add([&] { ++panelClicks; });
    PadHost::Show("InputPad");
    s.ui.Frame();
    panel->SetAsLastSibling(); // a panel showing itself on top
    // The order is put right during a frame, not at the moment the panel raises itself, so the
    // check needs this one.
    s.ui.Frame();
    auto siblings = s.ui.canvas->Children();
    EXPECT_EQ(siblings[siblings.size() - 2], PadHost::Find()->Dimmer());
    EXPECT_EQ(siblings.back(), s.pad);
    s.ui.Tap({30, 30}); // on the panel, under the dimmer
    EXPECT_EQ(panelClicks, 0);
    EXPECT_TRUE(s.pad->ActiveSelf());

    PadHost::Close();
    panel->SetAsLastSibling(); // closed, the pad leaves the order alone
    s.ui.Frame();
    EXPECT_EQ(s.ui.canvas->Children().back(), panel);
    s.ui.Tap({30, 30});
    EXPECT_EQ(panelClicks, 1);
}

// Wiring happens three times here, twice directly and once through Show. A handler added each time
// would make a single click count more than one close.
TEST(PadHost, RewiringSubscribesTheCloseButtonOnceAndCloseAlwaysTells) {
    PadScene s;
    PadHost* host = PadHost::Wire();
    EXPECT_EQ(PadHost::Wire(), host);
    PadHost::Show("SaveMaleta");
    EXPECT_EQ(s.pad->GetComponents<PadHost>().size(), 1u);
    // Below, Pad and the dimmer.
    EXPECT_EQ(s.ui.canvas->Children().size(), 3u); // one dimmer
    s.close->GetComponent<Button>()->Clicked.Invoke();
    EXPECT_EQ(s.closed, 1);
    PadHost::Close(); // already hidden: still told
    EXPECT_EQ(s.closed, 2);
    EXPECT_FALSE(s.pad->ActiveSelf());
}

// Without a pad, Wire returns null, and Show and Close do nothing. A pad with no parent leaves the
// dimmer nowhere to go, so there is none, but its page still opens.
TEST(PadHost, MissingPiecesAreQuiet) {
    {
        UiScene ui;
        EXPECT_EQ(PadHost::Wire(), nullptr);
        PadHost::Show("InputPad");
    }
    EXPECT_EQ(PadHost::Find(), nullptr); // the last host went with its scene
    PadHost::Close();

    Scene scene; // a pad without a parent, without a close button
    Object* pad = scene.CreateObject("Pad");
    scene.CreateObject("InputPad", pad);
    PadHost::Show("InputPad");
    ASSERT_NE(PadHost::Find(), nullptr);
    EXPECT_EQ(PadHost::Find()->Dimmer(), nullptr);
    EXPECT_TRUE(pad->ActiveSelf());
    EXPECT_TRUE(pad->FindChild("InputPad")->ActiveSelf());
    // Destroying the pad alone, with its scene still alive, must also clear what Find returns.
    scene.DestroyImmediate(pad);
    EXPECT_EQ(PadHost::Find(), nullptr);
}

} // namespace
