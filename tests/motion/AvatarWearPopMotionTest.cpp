/*
 * Steps a scene at 60 frames a second and watches the scale of avatar parts while they pop. Parts
 * handed to PlayGroup together share one spring, and RunningGroups tells when a group has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "motion/AvatarWearPopMotion.h"
#include "platform/core/Scene.h"

using namespace Velmora::Platform;
using Velmora::Motion::AvatarWearPopMotion;

namespace {

constexpr float Step = 1.0f / 60.0f;

// Members are initialised in the order declared, so the scene must stay first, then root, then
// pop.
struct PopFixture {
    Scene scene;
    Object* root = scene.CreateObject("Avatar");
    AvatarWearPopMotion* pop = root->AddComponent<AvatarWearPopMotion>();
    Object* Part(const char* name) { return scene.CreateObject(name, root); }
};

TEST(AvatarWearPopMotion, DefaultPopDipsAndEndsOnOneAfter31Steps) {
    PopFixture f;
    Object* a = f.Part("S1");
    Object* b = f.Part("B1");
    f.pop->PlayGroup({a->GetHandle(), b->GetHandle()});
    EXPECT_FLOAT_EQ(a->Rect().localScale.x, 1.2f);
    float lowest = 2;
    int frames = 0;
    // The cap of 200 frames keeps a spring that never settles from hanging the test.
    while (f.pop->RunningGroups() > 0 && frames < 200) {
        f.scene.Step(Step);
        ++frames;
        lowest = std::min(lowest, a->Rect().localScale.x);
        // Exact equality holds because both parts take their scale from the same group.
        EXPECT_EQ(a->Rect().localScale.x, b->Rect().localScale.x);
    }
    EXPECT_EQ(frames, 31);
    EXPECT_NEAR(lowest, 0.93f, 0.005f);
    EXPECT_EQ(a->Rect().localScale, Vector2(1, 1));
}

TEST(AvatarWearPopMotion, TakeOverRestartsInANewGroup) {
    PopFixture f;
    Object* a = f.Part("S1");
    Object* c = f.Part("YJT");
    f.pop->PlayGroup({a->GetHandle()});
    f.pop->PlayGroup({c->GetHandle()}); // a companion layer: its own spring
    EXPECT_EQ(f.pop->RunningGroups(), 2u);
    for (int i = 0; i < 5; ++i)
        f.scene.Step(Step);
    EXPECT_NE(a->Rect().localScale.x, 1.2f);
    // The count stays at 2 because the old group of `a` goes as its new one arrives beside that of
    // `c`.
    f.pop->PlayGroup({a->GetHandle()}); // worn again mid-pop: the old group empties and goes
    EXPECT_EQ(f.pop->RunningGroups(), 2u);
    EXPECT_FLOAT_EQ(a->Rect().localScale.x, 1.2f);
}

TEST(AvatarWearPopMotion, DestroyedRects) {
    PopFixture f;
    Object* a = f.Part("S1");
    Object* b = f.Part("S2");
    // The handle must be taken while the object is alive; it then outlives the object.
    Handle<Object> gone = b->GetHandle();
    f.scene.DestroyImmediate(b);
    f.pop->PlayGroup({gone}); // nothing alive: no group
    EXPECT_EQ(f.pop->RunningGroups(), 0u);
    f.pop->PlayGroup({});
    f.pop->Play(Handle<Object>());
    EXPECT_EQ(f.pop->RunningGroups(), 0u);

    f.pop->Play(a->GetHandle());
    EXPECT_EQ(f.pop->RunningGroups(), 1u);
    f.scene.DestroyImmediate(a);
    f.scene.Step(Step); // its last rect is gone: the group ends
    EXPECT_EQ(f.pop->RunningGroups(), 0u);
}

} // namespace
