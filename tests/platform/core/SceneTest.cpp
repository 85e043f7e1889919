/*
 * Drives a Scene through object creation, frames, messages, cloning and tear-down, and compares
 * what happened with exact expected lists. Recorder components and the recording hooks append to
 * the shared g_steps list, so the order of entries is the order in which the engine ran the steps.
 * Code stored in a Recorder's `act` map runs inside a step, which lets a test destroy, add or move
 * objects while the engine is working on them. SceneTest registers the component types and hooks
 * before each test and clears the list. Two plain tests at the end cover rectangle arithmetic and
 * event dispatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

using namespace Velmora::Platform;

namespace {

// Static storage means it outlives every scene, so steps logged while a scene is being destroyed
// still have somewhere to go.
std::vector<std::string> g_steps;

// Records its steps; `act` runs game code inside a step ("create", "enable", "update"...).
struct Recorder : Component {
    // On an active object AddComponent runs create and enable before it returns, so a tag set
    // afterwards is too late for those two entries, which then read "r:create" and "r:enable".
    std::string tag = "r";
    bool throwOnUpdate = false;
    std::map<std::string, std::function<void(Recorder&)>> act;
    // Only the tag is a field: scene files can set it and clones carry it over.
    template <class V> void VisitFields(V& v) { v("tag", tag); }
    // The entry is written before the stored code runs, so any steps that code triggers appear
    // after the step that caused them.
    void Do(const char* step) {
        g_steps.push_back(tag + ":" + step);
        if (auto it = act.find(step); it != act.end()) {
            auto f = it->second; // the step may destroy this component
            f(*this);
        }
    }
    void OnCreate() override { Do("create"); }
    void OnEnable() override { Do("enable"); }
    void OnStart() override { Do("start"); }
    void OnUpdate() override {
        Do("update");
        if (throwOnUpdate) throw std::runtime_error("boom");
    }
    void OnLateUpdate() override { Do("late"); }
    void OnDisable() override { Do("disable"); }
    void OnDestroy() override { Do("destroy"); }
    // Has no `act` entry; it records which way the focus went.
    void OnFocusChanged(bool f) override { g_steps.push_back(tag + (f ? ":focus" : ":blur")); }
    // Never finishes by itself, so it leaves the scene's routine count only when the engine drops
    // it. Tests use it to see that this happens.
    Routine Forever() {
        for (;;)
            co_await NextFrame{};
    }
    // Leaves one entry at each of the two points where a routine resumes: after the updates but
    // before the late updates, and after rendering.
    Routine Phases() {
        co_await NextFrame{};
        g_steps.push_back(tag + ":routine");
        co_await EndOfFrame{};
        g_steps.push_back(tag + ":end of frame");
    }
};

// Each test's engine gets these hooks; they record only while a test asks them to.
bool g_recordHooks = false;
// Extra work for one test's load. It may capture that test's locals by reference, so the test must
// set it back to nullptr before it ends.
std::function<void(Scene&)> g_afterLoad;
void AddRecordingHooks() {
    Scene::AddAfterLoadHook("scene test", [](Scene& s) {
        if (g_recordHooks) g_steps.push_back("after-load hook");
        if (g_afterLoad) g_afterLoad(s);
    });
    const std::pair<FramePhase, const char*> phases[] = {{FramePhase::Input, "input"},
                                                         {FramePhase::Layout, "layout"},
                                                         {FramePhase::Render, "render"},
                                                         {FramePhase::AfterFrame, "after frame"}};
    // The init-capture gives each hook its own copy of the pointer, and the names are string
    // literals, so they stay valid after the loop.
    for (auto [phase, name] : phases)
        Scene::AddPhaseHook(phase, [name = name](Scene&) {
            if (g_recordHooks) g_steps.push_back(name);
        });
}

using Acts = std::map<std::string, std::function<void(Recorder&)>>;

// Tag and acts are set before the component is added, so its creation step already uses them.
Recorder* AddRecorder(Object* o, std::string tag, Acts act = {}) {
    auto r = std::make_unique<Recorder>();
    r->tag = std::move(tag);
    r->act = std::move(act);
    // The object takes ownership. The returned pointer is for the caller's use only and is valid
    // until the component is destroyed; the cast is sound because a Recorder was just passed in.
    return static_cast<Recorder*>(o->AddComponent(std::move(r)));
}

// Empty because only its address matters: a clone must point to the same one.
struct Swatch : Asset {};

// A struct with handles of its own, so that remapping has to reach through a list of structs and a
// list within each of them.
struct Slot {
    std::string name;
    Handle<Object> object;
    std::vector<Handle<Recorder>> recorders;
    template <class V> void VisitFields(V& v) {
        v("name", name);
        v("object", object);
        v("recorders", recorders);
    }
};

// A component holding references, to check clone remapping.
struct Linker : Component {
    Handle<Object> target;
    Handle<Recorder> recorder;
    std::vector<Handle<Object>> list;
    int number = 0;
    Handle<Swatch> swatch;
    std::vector<Slot> slots;
    template <class V> void VisitFields(V& v) {
        v("target", target);
        v("recorder", recorder);
        v("list", list);
        v("number", number);
        v("swatch", swatch);
        v("slots", slots);
    }
};

enum class Shade { Light, Dark };

// Plain fields only; K = 0 is cloned by the plain copy, K = 1 through the field record.
template <int K> struct Cell : Component {
    Handle<Object> target;
    Handle<Recorder> recorder;
    Handle<Swatch> swatch;
    // This default and the white tint below are what a clone gets in place of a number that is not
    // finite.
    float weight = 1;
    Color tint = Color::White();
    Shade shade = Shade::Light;
    bool on = false;
    int count = 0;
    template <class V> void VisitFields(V& v) {
        v("target", target);
        v("recorder", recorder);
        v("swatch", swatch);
        v("weight", weight);
        v("tint", tint);
        v("shade", shade);
        v("on", on);
        v("count", count);
    }
};

} // namespace

class SceneTest : public ::testing::Test {
  protected:
    // Runs once for each test, before SetUp. "TestRecorder" is also the name that error logs show
    // for a failing step.
    SceneTest() {
        Engine::Get().Components().Add<Recorder>("TestRecorder");
        Engine::Get().Components().Add<Linker>("TestLinker");
        AddRecordingHooks();
    }
    // Needed because the previous test's scene can log disable and destroy steps while it goes
    // away, after that test's last check.
    void SetUp() override { g_steps.clear(); }
    Scene scene;
};

// Create and enable run at once when the component is added, start runs once in the first frame,
// and update and late update run in each frame.
TEST_F(SceneTest, LifecycleOrderOnActiveObject) {
    Object* o = scene.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"r:create", "r:enable"}));
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:update", "r:late",
                                                 "r:update", "r:late"}));
    g_steps.clear();
    // A handle turns false once its target is gone, whereas the raw pointer r could no longer be
    // used to ask.
    Handle<Recorder> h(r);
    scene.Destroy(o);
    scene.Destroy(o); // harmless twice
    EXPECT_TRUE(h);   // deferred to the end of the frame
    // A destroyed object still gets a full frame: update and late come before disable and destroy.
    scene.Step(1 / 60.f);
    EXPECT_FALSE(h);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(SceneTest, LaunchAndFramePhasesRunInOrder) {
    g_recordHooks = true;
    auto loaded = scene.LoadText(R"({"objects": [
        {"name": "A", "components": [{"type": "TestRecorder", "tag": "a"}]},
        {"name": "D", "components": [{"type": "TestRecorder", "tag": "d"}]}]})",
                                 "Order.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    // Hooks run before any component is created, and A completes create and enable before D
    // begins.
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"after-load hook", "a:create", "a:enable", "d:create", "d:enable"}));
    g_steps.clear();
    auto* a = scene.Find("A")->GetComponent<Recorder>();
    a->AnswerMessage("Ping", [](const std::string& arg) { g_steps.push_back("message " + arg); });
    // D is destroyed in the middle of the updates, yet still gets its own update and late update,
    // because the removal waits until after the end-of-frame routines.
    a->act["update"] = [this](Recorder&) { scene.Destroy(scene.Find("D")); };
    a->StartRoutine(a->Phases());
    // The message and the focus change are only queued here. The next Step delivers both, in this
    // order, before the input phase.
    scene.PostMessage("A", "Ping", "x");
    scene.PostFocus(false);
    scene.Step(0.1f);
    // Turned off at once, since the flag is global and later frames of other tests must not log
    // hook entries.
    g_recordHooks = false;
    // The frame as a whole: queued events, input, starts, updates, routines, late updates, layout,
    // render, end-of-frame routines, removals, and the after-frame hooks last.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"message x", "a:blur", "d:blur", "input", "a:start",
                                                 "d:start", "a:update", "d:update", "a:routine", "a:late",
                                                 "d:late", "layout", "render", "a:end of frame", "d:disable",
                                                 "d:destroy", "after frame"}));
}

// Steps of objects that already run are not held back while a scene file loads.
TEST_F(SceneTest, AfterLoadHooksDeactivatingLiveObjectsRunTheirDisableSteps) {
    Object* keep = scene.CreateObject("Keep");
    Recorder* k = AddRecorder(keep, "k");
    Recorder* j = AddRecorder(scene.CreateObject("Other"), "j");
    k->StartRoutine(k->Forever());
    // Covers two ways to stop a component: deactivating its object and disabling the component
    // alone.
    g_afterLoad = [&](Scene&) {
        keep->SetActive(false);
        j->SetEnabled(false);
    };
    g_steps.clear();
    // A scene without objects still runs the hooks, and loading leaves the objects already in the
    // scene in place.
    auto loaded = scene.LoadText(R"({"objects": []})", "Empty.json");
    g_afterLoad = nullptr;
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(g_steps, (std::vector<std::string>{"k:disable", "j:disable"}));
    // Deactivating Keep also ended its routine.
    EXPECT_EQ(scene.Routines().Count(), 0u);
    g_steps.clear();
    // Coming back runs enable only; neither component is created again.
    keep->SetActive(true);
    j->SetEnabled(true);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"k:enable", "j:enable"}));
}

TEST_F(SceneTest, ShutdownDestroysCreatedComponentsEverywhere) {
    {
        Scene s;
        Object* moved = s.CreateObject("Moved");
        AddRecorder(moved, "m");
        moved->SetParent(s.CreateTemplate("Plot")); // created, then kept inside a template
        AddRecorder(s.CreateObject("Live"), "l");
        // Drops the steps from setting up, including those of the move into the template, so only
        // the steps of the scope's end remain.
        g_steps.clear();
    }
    // m was already disabled when it went into the template, so only its destroy step is left to
    // run. It must run there too, because m had been created.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"l:disable", "l:destroy", "m:destroy"}));
}

// Platform modules may register hooks from inside a hook (lazily, on first use).
// Tear-down work must grow with the number of roots, not with its square. This compares the
// work of two sizes against each other (the best of a few tries of each), never against a clock
// budget: sixteen times the roots may cost about sixteen times as much, not 256.
TEST_F(SceneTest, ShutdownWorkGrowsLinearlyWithTheRoots) {
    // Counts only this thread's processor time, so a busy machine or a pause does not distort the
    // result.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    // Only Shutdown is timed, not the creation of the roots. The smallest of three tries is the
    // one least disturbed by other effects.
    auto shutdown = [&](int roots) {
        double best = 1e9;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Scene scene;
            for (int i = 0; i < roots; ++i)
                scene.CreateObject("Root");
            const double start = cpuSeconds();
            scene.Shutdown();
            best = std::min(best, cpuSeconds() - start);
        }
        return best;
    };
    const double small = shutdown(2000), large = shutdown(32000);
    // Linear work gives a ratio near 32000 / 2000 = 16 and quadratic work near 256. The limit of
    // 64 is a factor of four from both.
    EXPECT_LT(large, 64 * small) << small << " s for 2000 roots, " << large << " s for 32000";
}

TEST_F(SceneTest, HooksMayAddHooksWhileHooksRun) {
    // Static because the hooks capture nothing and stay registered after the block that adds them
    // has ended.
    static int added = 0, ran = 0;
    static bool adding = false;
    {
        auto addMore = [](Scene&) {
            if (!adding) return;
            // Many additions in one call: a growing array of hooks would move in memory while it
            // is being run, which one or two additions might not bring about.
            for (int i = 0; i < 64; ++i, ++added)
                Scene::AddPhaseHook(FramePhase::Render, [](Scene&) { ++ran; });
        };
        Scene::AddPhaseHook(FramePhase::Render, addMore);
        Scene::AddPhaseHook(FramePhase::Render, [](Scene&) {}); // one after it, still to run
        Scene::AddAfterLoadHook("adds more", [](Scene&) {
            if (!adding) return;
            for (int i = 0; i < 64; ++i, ++added)
                Scene::AddAfterLoadHook("added", [](Scene&) { ++ran; });
        });
        Scene::AddAfterLoadHook("after it", [](Scene&) {});
    }
    // On for exactly one frame and one load, which makes 64 render hooks and 64 after-load hooks,
    // 128 in all.
    adding = true;
    scene.Step(0.1f);
    EXPECT_TRUE(scene.LoadText(R"({"objects": []})", "Empty.json").Ok());
    adding = false;
    EXPECT_EQ(added, 128);
    // Reset because the test does not fix whether hooks added during a pass already run in that
    // same pass.
    ran = 0;
    scene.Step(0.1f);
    // A frame runs the 64 added render hooks once each; the added after-load hooks wait for a
    // load.
    EXPECT_EQ(ran, 64);
}

TEST_F(SceneTest, CreationWaitsForFirstActivation) {
    Object* parent = scene.CreateObject("P");
    parent->SetActive(false);
    Object* child = scene.CreateObject("C", parent);
    auto* r = child->AddComponent<Recorder>();
    // Setting the tag after adding works here because the parent is inactive and no step has run
    // yet.
    r->tag = "c";
    EXPECT_TRUE(g_steps.empty());
    EXPECT_FALSE(r->IsCreated());
    scene.Step(0.1f);
    EXPECT_TRUE(g_steps.empty()); // inactive: no steps at all
    // Activating the parent alone is enough, since the child's own active flag was never turned
    // off.
    parent->SetActive(true);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"c:create", "c:enable"}));
    g_steps.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"c:disable", "c:enable"})); // created once
    g_steps.clear();
    // The disable step runs within this call. The frame that follows adds nothing, not even a
    // start for a component that never had one.
    r->SetEnabled(false);
    scene.Step(0.1f);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"c:disable"})); // disabled: no start, no update
}

// Game code inside a step changes the very objects the engine is stepping through.
TEST_F(SceneTest, StepsStayPairedWhenAStepReenters) {
    using Steps = std::vector<std::string>;
    // `run` gets an empty scene of its own. Most cases clear g_steps after setting up, so their
    // lists begin at the interesting part; the others expect the setup steps as well.
    struct Case {
        const char* name;
        std::function<void(Scene&)> run;
        Steps expected;
    };
    const Case cases[] = {
        {"disable destroys its own object at once",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             // The deferred removal runs disable, which asks for the same object to be destroyed
             // at once. Both steps must still appear exactly once.
             AddRecorder(o, "a")->act["disable"] = [&s](Recorder& r) { s.DestroyImmediate(&r.GetObject()); };
             g_steps.clear();
             s.Destroy(o);
             s.Step(0.1f);
         },
         {"a:start", "a:update", "a:late", "a:disable", "a:destroy"}},
        {"disable adds a component to the dying object",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             // The new component would log as "r", and no such entry is expected: a component
             // added to a dying object gets no steps.
             AddRecorder(o, "a")->act["disable"] = [](Recorder& r) {
                 r.GetObject().AddComponent<Recorder>();
             };
             g_steps.clear();
             s.DestroyImmediate(o);
         },
         {"a:disable", "a:destroy"}},
        {"destroy re-enables a sibling already disabled",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             AddRecorder(o, "a");
             Recorder* b = AddRecorder(o, "b");
             // Both components are already disabled when a's destroy runs. Toggling b at that
             // point must not give it another enable or disable.
             o->GetComponent<Recorder>()->act["destroy"] = [b](Recorder&) {
                 b->SetEnabled(false);
                 b->SetEnabled(true);
             };
             g_steps.clear();
             s.DestroyImmediate(o);
         },
         {"a:disable", "b:disable", "a:destroy", "b:destroy"}},
        {"enable destroys its object during activation",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             o->SetActive(false);
             // Activation must stop when the object vanishes halfway through: neither the second
             // component b nor Kid's k may be created.
             AddRecorder(o, "a")->act["enable"] = [&s](Recorder& r) { s.DestroyImmediate(&r.GetObject()); };
             AddRecorder(o, "b");
             AddRecorder(s.CreateObject("Kid", o), "k");
             o->SetActive(true);
         },
         {"a:create", "a:enable", "a:disable", "a:destroy"}},
        {"enable removes an earlier sibling during activation",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             o->SetActive(false);
             Recorder* a = AddRecorder(o, "a");
             Recorder* b = AddRecorder(o, "b");
             AddRecorder(o, "c");
             // Removing a moves b from index 1 to 0 and c from 2 to 1. A loop that simply went on
             // to index 2 would miss c, so the expected list ends with c's steps.
             b->act["enable"] = [&s, a](Recorder&) { s.DestroyImmediate(a); };
             o->SetActive(true);
         },
         {"a:create", "a:enable", "b:create", "b:enable", "a:disable", "a:destroy", "c:create", "c:enable"}},
        {"reparent under an inactive parent and back out",
         [](Scene& s) {
             Object* off = s.CreateObject("Off");
             off->SetActive(false);
             Object* o = s.CreateObject("A");
             AddRecorder(o, "a");
             AddRecorder(s.CreateObject("Never", off), "n");
             // Going under an inactive parent disables a, and coming out enables it without a
             // second create. Never has its first create only when it reaches the active A.
             o->SetParent(off);
             o->SetParent(nullptr);
             off->FindChild("Never")->SetParent(o);
         },
         {"a:create", "a:enable", "a:disable", "a:enable", "n:create", "n:enable"}},
        {"destroy a parent with active children and a never-created one",
         [](Scene& s) {
             Object* p = s.CreateObject("P");
             AddRecorder(p, "p");
             Object* c = s.CreateObject("C", p);
             AddRecorder(c, "c");
             Object* off = s.CreateObject("Off", c);
             // This object is never active, so its component is never created and therefore gets
             // no destroy step either.
             off->SetActive(false);
             AddRecorder(off, "never");
             g_steps.clear();
             // All disable steps of the subtree come before the first destroy step, parent before
             // child in both rounds.
             s.DestroyImmediate(p);
         },
         {"p:disable", "c:disable", "p:destroy", "c:destroy"}},
        {"create adds a component",
         [](Scene& s) {
             // b is added between a's create and a's enable, so it completes both of its own steps
             // before a is enabled.
             AddRecorder(s.CreateObject("A"), "a",
                         {{"create", [](Recorder& r) { AddRecorder(&r.GetObject(), "b"); }}});
             s.Step(0.1f);
         },
         {"a:create", "b:create", "b:enable", "a:enable", "a:start", "b:start", "a:update", "b:update",
          "a:late", "b:late"}},
        {"update adds a component: it starts in the next frame, before its first update",
         [](Scene& s) {
             // The size check makes this add just one component: in the second frame there are two
             // already.
             AddRecorder(s.CreateObject("A"), "a", {{"update", [](Recorder& r) {
                                                         if (r.GetObject().Components().size() == 1)
                                                             AddRecorder(&r.GetObject(), "c");
                                                     }}});
             g_steps.clear();
             s.Step(0.1f);
             s.Step(0.1f);
         },
         {"a:start", "a:update", "c:create", "c:enable", "a:late", "c:start", "a:update", "c:update",
          "a:late", "c:late"}},
        {"a component added after a deferred destroy goes with its object",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             AddRecorder(o, "a");
             g_steps.clear();
             s.Destroy(o);
             // The object is already marked for removal, but x still gets its create, enable and
             // one whole frame before it goes together with a.
             AddRecorder(o, "x");
             s.Step(0.1f);
         },
         {"x:create", "x:enable", "a:start", "x:start", "a:update", "x:update", "a:late", "x:late",
          "a:disable", "x:disable", "a:destroy", "x:destroy"}},
        {"update destroys a later component at once: it gets no update",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             AddRecorder(o, "a", {{"update", [&s](Recorder& r) {
                                       // back() is b. It has had its start, because all starts run
                                       // before the first update, but the frame must skip it from
                                       // here on.
                                       s.DestroyImmediate(r.GetObject().GetComponents<Recorder>().back());
                                   }}});
             AddRecorder(o, "b");
             g_steps.clear();
             s.Step(0.1f);
         },
         {"a:start", "b:start", "a:update", "b:disable", "b:destroy", "a:late"}},
        {"update destroys a later component deferred: it finishes the frame",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             AddRecorder(o, "a", {{"update", [&s](Recorder& r) {
                                       // The same as the case above but with a deferred Destroy,
                                       // so b keeps its update and late step in this frame.
                                       s.Destroy(r.GetObject().GetComponents<Recorder>().back());
                                   }}});
             AddRecorder(o, "b");
             g_steps.clear();
             s.Step(0.1f);
         },
         {"a:start", "b:start", "a:update", "b:update", "a:late", "b:late", "b:disable", "b:destroy"}},
        {"start runs once, before the first update, across deactivation and disabling",
         [](Scene& s) {
             Object* o = s.CreateObject("A");
             Recorder* a = AddRecorder(o, "a");
             // Disabled before its first frame, so the first Step logs nothing and the start waits
             // for the frame after it is enabled.
             a->SetEnabled(false);
             g_steps.clear();
             s.Step(0.1f);
             a->SetEnabled(true);
             s.Step(0.1f);
             o->SetActive(false);
             o->SetActive(true);
             s.Step(0.1f);
         },
         {"a:enable", "a:start", "a:update", "a:late", "a:disable", "a:enable", "a:update", "a:late"}},
    };
    for (const Case& c : cases) {
        g_steps.clear();
        {
            Scene s;
            c.run(s);
            // Checked while s is still alive, so the steps of its own tear-down do not get into
            // the comparison.
            EXPECT_EQ(g_steps, c.expected) << c.name;
            EXPECT_EQ(s.Routines().Count(), 0u) << c.name;
        }
    }
}

TEST_F(SceneTest, RoutinesStartedByDestructionStepsDoNotOutliveTheComponent) {
    // Destroying the object and destroying only the component must both clean up.
    for (bool wholeObject : {true, false}) {
        Object* o = scene.CreateObject("A");
        Recorder* r = AddRecorder(o, "a");
        // The same code goes into both steps, so a routine is started once while disabling and
        // once more while destroying.
        r->act["disable"] = r->act["destroy"] = [](Recorder& self) { self.StartRoutine(self.Forever()); };
        if (wholeObject)
            scene.Destroy(o);
        else
            scene.Destroy(r);
        scene.Step(0.1f);
        EXPECT_EQ(scene.Routines().Count(), 0u) << wholeObject;
        // One more frame, in which a leftover routine would be resumed on a component that no
        // longer exists.
        scene.Step(0.1f);
    }
}

TEST_F(SceneTest, ExceptionsInStepsAreLoggedAndTheFrameGoesOn) {
    LogCapture log;
    // A comes before B in the scene, so b's update in the list shows that the failure did not end
    // the frame.
    auto* a = scene.CreateObject("A")->AddComponent<Recorder>();
    a->tag = "a";
    a->throwOnUpdate = true;
    auto* b = scene.CreateObject("B")->AddComponent<Recorder>();
    b->tag = "b";
    // A step that destroys its own object and then fails is still logged, without the object.
    AddRecorder(scene.CreateObject("C"), "c")->act["update"] = [this](Recorder& self) {
        // After this line the object is gone, so the report of the exception can no longer refer
        // to it.
        scene.DestroyImmediate(&self.GetObject());
        throw std::runtime_error("gone");
    };
    scene.Step(0.1f);
    EXPECT_NE(std::find(g_steps.begin(), g_steps.end(), "b:update"), g_steps.end());
    EXPECT_TRUE(log.Has(LogLevel::Error, "[Engine] update of TestRecorder failed: boom"));
    ASSERT_TRUE(log.Has(LogLevel::Error, "[Engine] update of TestRecorder failed: gone"));
    // Zero means that the entry names no object. The entry must also be the last one, which is the
    // one about C.
    EXPECT_EQ(log.Entries().back().contextId, 0u);
}

// The tree is Canvas with Panel and Other below it. Panel holds the inactive Hidden, with Deep
// inside, and Ítem. A template has a Deep of its own, which scene-wide lookups must not return.
TEST_F(SceneTest, Lookups) {
    Object* root = scene.CreateObject("Canvas");
    Object* panel = scene.CreateObject("Panel", root);
    Object* hidden = scene.CreateObject("Hidden", panel);
    hidden->SetActive(false);
    Object* deep = scene.CreateObject("Deep", hidden);
    Recorder* deepRec = AddRecorder(deep, "deep");
    // The accented first letter lies outside ASCII. Ignoring case, "ÍTEM" matches because only t,
    // e and m differ, while "ítem" differs in the accented letter itself and does not.
    Object* item = scene.CreateObject("Ítem", panel);
    Recorder* itemRec = AddRecorder(item, "item");
    Object* other = scene.CreateObject("Other", root);
    Recorder* other1 = AddRecorder(other, "other1");
    Recorder* other2 = AddRecorder(other, "other2");
    Object* tmpl = scene.CreateTemplate("Plot");
    Object* tmplDeep = scene.CreateObject("Deep", tmpl);
    AddRecorder(tmplDeep, "template");

    struct Case {
        const char* name;
        Inactive inactive;
        NameMatch match;
        Object* expected;
    };
    const Case cases[] = {
        {"Panel", Inactive::Skip, NameMatch::Exact, panel},
        {"panel", Inactive::Skip, NameMatch::Exact, nullptr},
        {"pANEL", Inactive::Skip, NameMatch::IgnoreAsciiCase, panel},
        {"ÍTEM", Inactive::Skip, NameMatch::IgnoreAsciiCase, item},
        {"ítem", Inactive::Skip, NameMatch::IgnoreAsciiCase, nullptr}, // ASCII letters only
        {"Deep", Inactive::Skip, NameMatch::Exact, nullptr},
        {"Deep", Inactive::Include, NameMatch::Exact, deep}, // the template's "Deep" stays invisible
        {"Plot", Inactive::Include, NameMatch::Exact, nullptr},
        {"Canvas", Inactive::Skip, NameMatch::Exact, root},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.Find(c.name, c.inactive, c.match), c.expected) << c.name;

    struct Below {
        const char* what;
        Object* got;
        Object* expected;
    };
    // Searches below one object. Deep is active itself, but counts as inactive because Hidden
    // above it is off; a template's content counts as inactive too.
    const Below below[] = {
        {"child: direct only", root->FindChild("Hidden"), nullptr},
        {"child", panel->FindChild("Hidden"), hidden},
        {"child ignoring case", panel->FindChild("hidden", NameMatch::IgnoreAsciiCase), hidden},
        {"descendant skipping inactive", root->FindDescendant("Deep", Inactive::Skip), nullptr},
        {"descendant with inactive", root->FindDescendant("Deep", Inactive::Include), deep},
        {"descendant of an inactive object, skipping", hidden->FindDescendant("Deep", Inactive::Skip),
         nullptr},
        {"descendant in a template, skipping", tmpl->FindDescendant("Deep", Inactive::Skip), nullptr},
        {"descendant in a template, with inactive", tmpl->FindDescendant("Deep", Inactive::Include),
         tmplDeep},
        {"scene path", scene.FindPath("Canvas/Panel/Hidden/Deep"), deep},
        {"template", scene.FindTemplate("Plot"), tmpl},
    };
    for (const Below& b : below)
        EXPECT_EQ(b.got, b.expected) << b.what;

    using Found = std::vector<Recorder*>;
    // Deep comes first in the tree, but skipping inactive objects makes Ítem's component the first
    // hit.
    EXPECT_EQ(scene.FindComponent<Recorder>(), itemRec);
    EXPECT_EQ(scene.FindComponent<Recorder>(Inactive::Include), deepRec);
    EXPECT_EQ(scene.FindComponents<Recorder>(), (Found{itemRec, other1, other2})); // depth-first
    EXPECT_EQ(scene.FindComponents<Recorder>(Inactive::Include), (Found{deepRec, itemRec, other1, other2}));
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Recorder>(Inactive::Include), deepRec);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (Found{itemRec, other1, other2}));
    EXPECT_EQ(other->GetComponents<Recorder>(), (Found{other1, other2}));
    // The search upward begins at the object itself, so Deep's own component is the answer.
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), deepRec);
}

// Scene-wide component lookups always answer for the tree as it is now.
TEST_F(SceneTest, ComponentLookupsFollowEveryChange) {
    Object* a = scene.CreateObject("A");
    Object* b = scene.CreateObject("B");
    Object* tmpl = scene.CreateTemplate("T");
    Recorder* ra = AddRecorder(a, "a");
    Recorder* rb = AddRecorder(b, "b");
    Recorder* rc = nullptr;
    using Found = std::vector<Recorder*>;
    // The expected lists are functions because they are read after `apply`: rc is null until the
    // "add" case, and the clone does not exist before the last one.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::function<Found()> skip, include;
    };
    // The cases build on one another, each starting from the tree the previous one left, so their
    // order cannot be changed freely.
    const Case cases[] = {
        {"none", [] {},
         [&] {
             return Found{ra, rb};
         },
         [&] {
             return Found{ra, rb};
         }},
        {"add", [&] { rc = AddRecorder(b, "c"); },
         [&] {
             return Found{ra, rb, rc};
         },
         [&] {
             return Found{ra, rb, rc};
         }},
        {"reorder", [&] { b->SetAsFirstSibling(); },
         [&] {
             return Found{rb, rc, ra};
         },
         [&] {
             return Found{rb, rc, ra};
         }},
        {"deactivate", [&] { b->SetActive(false); }, [&] { return Found{ra}; },
         [&] {
             return Found{rb, rc, ra};
         }},
        {"disable (still found)", [&] { ra->SetEnabled(false); }, [&] { return Found{ra}; },
         [&] {
             return Found{rb, rc, ra};
         }},
        {"into a template", [&] { b->SetParent(tmpl); }, [&] { return Found{ra}; },
         [&] { return Found{ra}; }},
        {"out again, under A", [&] { b->SetParent(a); }, [&] { return Found{ra}; },
         [&] {
             return Found{ra, rb, rc};
         }},
        {"activate", [&] { b->SetActive(true); },
         [&] {
             return Found{ra, rb, rc};
         },
         [&] {
             return Found{ra, rb, rc};
         }},
        {"destroy a component", [&] { scene.DestroyImmediate(rb); },
         [&] {
             return Found{ra, rc};
         },
         [&] {
             return Found{ra, rc};
         }},
        {"destroy deferred, then a frame",
         [&] {
             scene.Destroy(b);
             scene.Step(0.1f);
         },
         [&] { return Found{ra}; }, [&] { return Found{ra}; }},
        {"clone", [&] { scene.Instantiate(*a); },
         [&] {
             return Found{ra, scene.Roots().back()->GetComponent<Recorder>()};
         },
         [&] {
             return Found{ra, scene.Roots().back()->GetComponent<Recorder>()};
         }},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(scene.FindComponents<Recorder>(), c.skip()) << c.change;
        EXPECT_EQ(scene.FindComponents<Recorder>(Inactive::Include), c.include()) << c.change;
        // Asking for the base type finds components of every type. The scene holds Recorders only,
        // so both counts must agree.
        EXPECT_EQ(scene.FindComponents<Component>().size(), c.skip().size()) << c.change;
    }
}

TEST_F(SceneTest, SiblingOrderAndReparentKeepsLocalPlacement) {
    Object* root = scene.CreateObject("R");
    Object* a = scene.CreateObject("A", root);
    Object* b = scene.CreateObject("B", root);
    Object* c = scene.CreateObject("C", root);
    // The children go from a, b, c to c, a, b; moving a to the end then gives c, b, a.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Children(), (std::vector<Object*>{c, a, b}));
    a->SetAsLastSibling();
    EXPECT_EQ(root->Children(), (std::vector<Object*>{c, b, a}));
    EXPECT_EQ(a->SiblingIndex(), 2);
    // The position is relative to the parent, and the move below must leave these numbers as they
    // are. The object may therefore end up elsewhere on the screen.
    a->Rect().anchoredPosition = {5, 6};
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), b);
    EXPECT_EQ(a->Rect().anchoredPosition, (Vector2{5, 6}));
    // Accepting this would make a loop of a and b, cut off from the root.
    b->SetParent(a); // under its own descendant: refused
    EXPECT_EQ(b->Parent(), root);
}

TEST_F(SceneTest, MessagesArriveNextFrameAndMissingTargetsAreDropped) {
    LogCapture log;
    Object* o = scene.CreateObject("Picker");
    auto* r = o->AddComponent<Recorder>();
    std::vector<std::string> got;
    r->AnswerMessage("OnPicked", [&](const std::string& s) { got.push_back(s); });
    scene.PostMessage("Picker", "OnPicked", "/tmp/a.png");
    // A message to an unknown object is not an error for the sender; it ends as a log entry when
    // the frame delivers the queue.
    scene.PostMessage("Nobody", "OnPicked", "x");
    // Nothing arrives before the frame, even for a target that is ready.
    EXPECT_TRUE(got.empty());
    scene.Step(0.1f);
    EXPECT_EQ(got, std::vector<std::string>{"/tmp/a.png"});
    EXPECT_TRUE(log.Contains("dropped"));
    o->SetActive(false);
    scene.PostMessage("Picker", "OnPicked", "y");
    scene.Step(0.1f);
    EXPECT_EQ(got.size(), 1u); // inactive target: dropped
}

TEST_F(SceneTest, FocusChangesReachComponentsAndListeners) {
    scene.CreateObject("A")->AddComponent<Recorder>();
    // Starts as true so that false can only come from the listener.
    bool heard = true;
    scene.FocusChanged.Add([&](bool f) { heard = f; });
    g_steps.clear();
    scene.PostFocus(false);
    scene.Step(0.1f);
    // Focus changes come before the component's start and update of the same frame.
    EXPECT_EQ(g_steps.front(), "r:blur");
    EXPECT_FALSE(heard);
    EXPECT_FALSE(scene.HasFocus());
}

// Where the copy goes: a root, under an unrelated object, or inside the very subtree it copies.
TEST_F(SceneTest, CloneRemapsReferencesInsideTheSubtree) {
    for (const char* where : {"root", "outside", "inside"}) {
        Scene s;
        Object* outside = s.CreateObject("Outside");
        // The comma expression adds both components in order and keeps a pointer to the second.
        Recorder* outsideSecond = (AddRecorder(outside, "o1"), AddRecorder(outside, "o2"));
        Swatch swatch;
        Object* src = s.CreateObject("Src");
        Object* kid = s.CreateObject("Kid", src);
        AddRecorder(kid, "kid");
        Recorder* kidSecond = AddRecorder(kid, "kid2");
        auto* link = src->AddComponent<Linker>();
        link->target = kid;
        // Uses the second of two Recorders on Kid, so finding the first one of the right type in
        // the copy would not be enough.
        link->recorder = kidSecond;
        link->list = {Handle<Object>(outside), Handle<Object>(src)};
        link->number = 7;
        link->swatch = &swatch;
        // The first slot mixes a reference inside the subtree with one outside it, so each handle
        // has to be judged by itself.
        link->slots = {{"in", kid, {kidSecond, outsideSecond}}, {"out", outside, {}}};
        kid->Rect().sizeDelta = {30, 40};

        Object* parent = where == std::string("root")      ? nullptr
                         : where == std::string("outside") ? outside
                                                           : kid;
        Object* copy = s.Instantiate(*src, parent);
        ASSERT_NE(copy, src);
        EXPECT_EQ(copy->Parent(), parent) << where;
        // With the copy placed in Kid, the source now contains an object called "Src", and it must
        // be the copy; in the other two cases there is none.
        EXPECT_EQ(src->FindDescendant("Src", Inactive::Include), parent == kid ? copy : nullptr) << where;
        Object* copyKid = copy->FindChild("Kid");
        ASSERT_NE(copyKid, nullptr);
        // When the copy goes into Kid, the copied Kid must not contain it in turn: what to copy is
        // settled before the copy joins the tree.
        EXPECT_EQ(copyKid->ChildCount(), 0u) << where;
        auto* copyLink = copy->GetComponent<Linker>();
        ASSERT_NE(copyLink, nullptr);
        // at(1) throws if the copy has lost one of the two components, where an index would read
        // past the end.
        Recorder* copyKidSecond = copyKid->GetComponents<Recorder>().at(1);
        EXPECT_EQ(copyLink->target.Get(), copyKid) << where;
        EXPECT_EQ(copyLink->recorder.Get(), copyKidSecond) << where; // the same one of two
        EXPECT_EQ(copyLink->list[0].Get(), outside) << where;        // outside the subtree: unchanged
        EXPECT_EQ(copyLink->list[1].Get(), copy) << where;
        EXPECT_EQ(copyLink->number, 7);
        EXPECT_EQ(copyLink->swatch.Get(), &swatch) << where; // assets are shared, never copied
        ASSERT_EQ(copyLink->slots.size(), 2u);
        EXPECT_EQ(copyLink->slots[0].name, "in");
        EXPECT_EQ(copyLink->slots[0].object.Get(), copyKid) << where;
        EXPECT_EQ(copyLink->slots[0].recorders, (std::vector<Handle<Recorder>>{copyKidSecond, outsideSecond}))
            << where;
        EXPECT_EQ(copyLink->slots[1].object.Get(), outside) << where;
        EXPECT_EQ(copyKidSecond->tag, "kid2");
        EXPECT_EQ(copyKid->Rect().sizeDelta, (Vector2{30, 40}));
        EXPECT_EQ(link->recorder.Get(), kidSecond); // the source is untouched
    }
}

// The plain copy gives what the field record gives: handles inside the copy remapped, outside ones
// and assets kept, a stale handle none, non-finite numbers left at their defaults.
TEST_F(SceneTest, PlainCopyClonesLikeTheFieldRecord) {
    // Cell<0> and Cell<1> are separate types with the same fields, so each can be registered for
    // its own way of cloning and then given the same checks.
    Engine::Get().Components().AddPlain<Cell<0>>("TestCellPlain");
    Engine::Get().Components().Add<Cell<1>>("TestCellRecord");
    Swatch swatch;
    Object* outside = scene.CreateObject("Outside");
    Recorder* outsideRec = AddRecorder(outside, "o");
    // `inside` chooses whether the handles point into the copied subtree, and `finite` whether the
    // numbers are ordinary ones. `route` only labels failures.
    auto check = [&]<int K>(const char* route, bool inside, bool finite) {
        Object* src = scene.CreateObject("Src");
        Object* kid = scene.CreateObject("Kid", src);
        Recorder* kidRec = AddRecorder(kid, "k");
        auto* cell = src->AddComponent<Cell<K>>();
        cell->target = inside ? kid : outside;
        cell->recorder = inside ? kidRec : outsideRec;
        cell->swatch = &swatch;
        cell->weight = finite ? 0.25f : std::numeric_limits<float>::quiet_NaN();
        // Just one channel is infinite, but the clone gets the whole default colour, not a
        // repaired channel.
        cell->tint =
            finite ? Color{0.1f, 0.2f, 0.3f, 0.4f} : Color{0, std::numeric_limits<float>::infinity(), 0, 1};
        cell->shade = Shade::Dark;
        cell->on = true;
        cell->count = 9;
        Object* copy = scene.Instantiate(*src);
        auto* c = copy->GetComponent<Cell<K>>();
        ASSERT_NE(c, nullptr) << route;
        Object* copyKid = copy->FindChild("Kid");
        EXPECT_EQ(c->target.Get(), inside ? copyKid : outside) << route << inside;
        EXPECT_EQ(c->recorder.Get(), inside ? copyKid->GetComponent<Recorder>() : outsideRec)
            << route << inside;
        EXPECT_EQ(c->swatch.Get(), &swatch) << route;
        EXPECT_EQ(c->weight, finite ? 0.25f : 1.0f) << route << finite;
        EXPECT_EQ(c->tint, finite ? (Color{0.1f, 0.2f, 0.3f, 0.4f}) : Color::White()) << route << finite;
        EXPECT_EQ(c->shade, Shade::Dark) << route;
        EXPECT_TRUE(c->on) << route;
        EXPECT_EQ(c->count, 9) << route;
        EXPECT_EQ(cell->target.Get(), inside ? kid : outside) << route; // the source is untouched
        // Makes the handle stale: its object is really gone after the Step, so the next clone must
        // hold no object at all.
        Object* gone = scene.CreateObject("Gone");
        cell->target = gone;
        scene.Destroy(gone);
        scene.Step(0.1f);
        EXPECT_EQ(scene.Instantiate(*src)->GetComponent<Cell<K>>()->target.Get(), nullptr) << route;
    };
    for (bool inside : {true, false})
        for (bool finite : {true, false}) {
            // K does not appear among the parameters and cannot be deduced, so the call operator
            // has to be named with its argument.
            check.operator()<0>("plain", inside, finite);
            check.operator()<1>("record", inside, finite);
        }
}

TEST_F(SceneTest, TemplatesGetNoStepsUntilCloned) {
    Object* t = scene.CreateTemplate("Plot");
    // Naming it after adding is fine here, because a component in a template runs no create step
    // that would log the old tag.
    t->AddComponent<Recorder>()->tag = "t";
    scene.Step(0.1f);
    EXPECT_TRUE(g_steps.empty());
    EXPECT_FALSE(t->ActiveInHierarchy());
    Object* copy = scene.Instantiate(*t);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copy->IsTemplate());
    // The entries read "t", not "r", so the clone's fields were filled in before its creation step
    // ran.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"t:create", "t:enable"}));
}

TEST(RectTransformTest, AnchorsPivotAndPoints) {
    Scene scene;
    Object* root = scene.CreateObject("Root");
    // With its pivot at (0, 0) the root covers 0 to 1000 across and 0 to 2000 up, so the numbers
    // below are easy to follow.
    root->Rect().sizeDelta = {1000, 2000};
    root->Rect().pivot = {0, 0};
    Object* a = scene.CreateObject("A", root);
    a->Rect().anchorMin = {0, 0};
    a->Rect().anchorMax = {1, 1};
    // With anchors stretched over the root, the offsets put the edges at (10, 20) and (990, 1980).
    // That gives a size of 980 by 1960 and a middle at (500, 1000).
    a->Rect().SetOffsetMin({10, 20});
    a->Rect().SetOffsetMax({-10, -20});
    EXPECT_EQ(a->Rect().Size(), (Vector2{980, 1960}));
    EXPECT_EQ(a->Rect().WorldPosition(), (Vector2{500, 1000}));
    Object* b = scene.CreateObject("B", a);
    // Anchor and pivot are both the upper right corner, so B's pivot lies on A's corner (990,
    // 1980) and B extends 100 to the left and 50 down, to (890, 1930).
    b->Rect().anchorMin = b->Rect().anchorMax = {1, 1};
    b->Rect().pivot = {1, 1};
    b->Rect().sizeDelta = {100, 50};
    Vector2 corners[4];
    b->Rect().WorldCorners(corners);
    EXPECT_EQ(corners[2], (Vector2{990, 1980}));
    EXPECT_EQ(corners[0], (Vector2{890, 1930}));
    // Points scale around the pivot: (-10, -10) becomes (-20, -20), and from (990, 1980) that
    // leads to (970, 1960).
    b->Rect().localScale = {2, 2};
    Vector2 w = b->Rect().LocalToWorld({-10, -10});
    EXPECT_EQ(w, (Vector2{970, 1960}));
    Vector2 back = b->Rect().WorldToLocal(w);
    // The way back divides by the scale, so a small rounding error is allowed.
    EXPECT_NEAR(back.x, -10, 1e-4);
    EXPECT_NEAR(back.y, -10, 1e-4);
    // Scaling makes (10, 0) into (20, 0), and a quarter turn counter-clockwise makes that (0, 20),
    // which ends at (990, 2000).
    b->Rect().localRotation = 90;
    Vector2 r = b->Rect().LocalToWorld({10, 0});
    EXPECT_NEAR(r.x, 990, 1e-3);
    EXPECT_NEAR(r.y, 2000, 1e-3);
}

TEST(EventTest, DispatchesOnACopy) {
    Event<int> e;
    std::vector<int> got;
    // Declared ahead of the first handler, which captures it by reference, and filled in by the
    // second Add before anything is invoked.
    EventHandlerId second = 0;
    e.Add([&](int v) {
        got.push_back(v);
        e.Remove(second); // removing during dispatch does not affect this dispatch
        // Runs in every dispatch, so each Invoke leaves one more of these handlers for the next.
        e.Add([&](int w) { got.push_back(100 + w); });
    });
    second = e.Add([&](int v) { got.push_back(10 + v); });
    e.Invoke(1);
    // The second handler still ran although it had just been removed, and the newly added one did
    // not.
    EXPECT_EQ(got, (std::vector<int>{1, 11}));
    got.clear();
    e.Invoke(2);
    // Now the second handler is gone and the one added during the first dispatch answers with 100
    // + 2. The one added during this dispatch waits its turn.
    EXPECT_EQ(got, (std::vector<int>{2, 102}));
    e.RemoveAll();
    e.Invoke(3);
    // Still the two entries from before, so the handlers added during dispatch were removed as
    // well.
    EXPECT_EQ(got.size(), 2u);
}
