#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/host/PlatformTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

using namespace Velmora::Platform;

namespace {

std::vector<std::string> g_gone;

struct Early {
    ~Early() { g_gone.push_back("early"); }
};
// Made while being made itself: it asks for Early first, so it goes before Early.
struct Late {
    Late() { Engine::Get().State<Early>(); }
    ~Late() {
        // Still able to reach what it was made with.
        g_gone.push_back(Engine::Get().FindState<Early>() ? "late, early still there" : "late alone");
    }
};
struct Counter {
    int frames = 0;
};

const char* SceneText = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [{"name": "Button", "components": [{"type": "Image"}, {"type": "Button"}]}]}]})";

int RunScene(Engine& engine) {
    Scene scene;
    EXPECT_EQ(Scene::Current(), &scene);
    Result<void> loaded = scene.LoadText(SceneText, "Engine.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.Error();
    engine.AddPhaseHook(FramePhase::AfterFrame, [](Scene&) { ++Engine::Get().State<Counter>().frames; });
    for (int i = 0; i < 3; ++i)
        scene.Step(1 / 60.0f);
    EXPECT_NE(scene.FindPath("Canvas/Button")->GetComponent<Button>(), nullptr);
    return engine.State<Counter>().frames;
}

} // namespace

TEST(EngineTest, ASecondEngineAfterTheFirstStartsWithNothingCarriedOver) {
    Engine* outer = Engine::Current();
    {
        Engine first;
        EXPECT_EQ(Engine::Current(), &first);
        RegisterPlatformTypes(first);
        EXPECT_EQ(RunScene(first), 3);
        EXPECT_EQ(first.CurrentScene(), nullptr); // the scene is gone, and so is its pointer
    }
    EXPECT_EQ(Engine::Current(), outer);

    Engine second;
    EXPECT_EQ(second.Components().ByName("Button"), nullptr);
    EXPECT_TRUE(second.Phases().empty());
    EXPECT_TRUE(second.AfterLoad().empty());
    EXPECT_EQ(second.FindState<Counter>(), nullptr);
    EXPECT_EQ(Scene::Current(), nullptr);
    {
        Scene scene; // an unregistered type is a load error in this engine
        EXPECT_FALSE(scene.LoadText(SceneText, "Engine.json").Ok());
    }
    RegisterPlatformTypes(second);
    EXPECT_EQ(RunScene(second), 3); // one hook, fresh counter: nothing of the first engine ran
}

TEST(EngineTest, StatesGoLastMadeFirst) {
    g_gone.clear();
    {
        Engine engine;
        engine.State<Late>();
        engine.State<Early>(); // already made by Late
        EXPECT_NE(engine.FindState<Early>(), nullptr);
    }
    EXPECT_EQ(g_gone, (std::vector<std::string>{"late, early still there", "early"}));
}

TEST(EngineTest, BackgroundJobsBelongToTheEngineThatStartedThem) {
    using namespace std::chrono_literals;
    std::atomic<bool> go{false}, queued{false}, finished{false};
    bool answered = false, late = false;
    {
        Engine first;
        Host::RunInBackground([&]() -> std::function<void()> {
            while (!go)
                std::this_thread::sleep_for(1ms);
            Host::RunOnUiThread([&] { answered = true; });
            queued = true;
            return {};
        });
        {
            Engine inner; // the newest engine while the job answers
            go = true;
            while (!queued)
                std::this_thread::sleep_for(1ms);
            Host::DrainUiThread();
            EXPECT_FALSE(answered); // not inner's work
        }
        Host::DrainUiThread();
        EXPECT_TRUE(answered);

        // One still running when the engine goes: the engine waits for it, and what it leaves
        // for the UI thread goes with the engine.
        Host::RunInBackground([&]() -> std::function<void()> {
            std::this_thread::sleep_for(30ms);
            finished = true;
            return [&] { late = true; };
        });
    }
    EXPECT_TRUE(finished);
    Engine second;
    Host::DrainUiThread();
    EXPECT_FALSE(late);
}
