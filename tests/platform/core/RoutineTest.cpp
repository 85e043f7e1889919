/*
 * Checks coroutine routines that belong to a component and are advanced by the scene: how they
 * wait, nest, stop and pass exceptions on. Runner's routines add to a trace as they go, and most
 * hold a Guard whose destructor counts cleanups, so a test can tell how far a routine got and
 * whether its locals were destroyed. A test starts a routine with StartRoutine, drives it with
 * Step or RunFrame, and then looks at the trace, the cleanups and the scene's routine count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/core/Scene.h"

using namespace Velmora::Platform;

namespace {

// As a local of a coroutine it is destroyed when the body ends or when the suspended coroutine is
// destroyed. A routine whose body never began adds nothing to the count.
struct Guard {
    int* counter;
    ~Guard() { ++*counter; }
};

struct Runner : Component {
    std::vector<std::string> trace;
    int cleanups = 0;

    // Frames(2) traces frame0 at the start, frame1 on the first step and "done" on the second.
    Routine Frames(int n) {
        Guard g{&cleanups};
        for (int i = 0; i < n; ++i) {
            trace.push_back("frame" + std::to_string(i));
            co_await NextFrame{};
        }
        trace.push_back("done");
    }
    Routine Seconds(float s) {
        trace.push_back("wait");
        co_await WaitSeconds(s);
        trace.push_back("woke");
    }
    Routine AtEnd() {
        co_await EndOfFrame{};
        trace.push_back("eof");
    }
    // Throws either before its first wait or in a later frame, because the exception reaches the
    // waiter at a different time in each case.
    Routine Thrower(bool immediately) {
        if (!immediately) co_await NextFrame{};
        throw std::runtime_error("inner failed");
    }
    Routine Outer(bool immediately) {
        Guard g{&cleanups};
        try {
            co_await Thrower(immediately);
        } catch (const std::exception& e) {
            trace.push_back(std::string("caught ") + e.what());
        }
        trace.push_back("outer done");
    }
    Routine WaitFor(RoutineHandle other) {
        co_await other;
        trace.push_back("other finished");
    }
    // Two guards are alive while this waits, its own and the one in Frames, so stopping it adds 2
    // cleanups.
    Routine NestedForever() {
        Guard g{&cleanups};
        co_await Frames(1000);
    }
    // Deactivates its own object, at once or after a frame, then tries to go on.
    Routine Deactivator(bool afterAFrame) {
        Guard g{&cleanups};
        if (afterAFrame) co_await NextFrame{};
        // Deactivation does not cut off the code that is running: "deactivated" is still traced,
        // and the routine ends at its next wait.
        GetObject().SetActive(false);
        trace.push_back("deactivated");
        co_await NextFrame{};
        trace.push_back("went on");
    }
    Routine StopSelf(bool thenNest) {
        Guard g{&cleanups};
        // This wait must come before the stop. StartRoutine runs the body up to here before it
        // returns, and only then can the test store the handle in self.
        co_await NextFrame{};
        StopRoutine(self);
        trace.push_back("stopped itself");
        if (thenNest)
            co_await Frames(3);
        else
            co_await NextFrame{};
        trace.push_back("went on");
    }
    Routine Starter() {
        Guard g{&cleanups};
        // Frames runs here as a routine of its own, awaited by handle, and not as a nested one.
        co_await StartRoutine(Frames(100));
        trace.push_back("went on");
    }
    // Holds no guard, so the cleanups counted are those of the inner routine alone.
    Routine Catcher(Routine inner) {
        try {
            co_await std::move(inner);
        } catch (const std::exception& e) {
            trace.push_back(std::string("caught ") + e.what());
        }
    }
    // Calls itself down to level 0, which makes levels + 1 guards; "went on" appears only if the
    // exception got lost on the way up.
    Routine Depth(int levels, bool immediately) {
        Guard g{&cleanups};
        if (levels == 0)
            co_await Thrower(immediately);
        else
            co_await Depth(levels - 1, immediately);
        trace.push_back("went on");
    }
    Routine Nest(Routine inner) {
        Guard g{&cleanups};
        co_await std::move(inner);
        trace.push_back("went on");
    }
    // Marks the late step in the trace, so the order within a frame can be checked.
    void OnLateUpdate() override { trace.push_back("late"); }
    RoutineHandle self;
};

class RoutineTest : public ::testing::Test {
  protected:
    // Must stay the first member, since the two below are made from it in declaration order.
    Scene scene;
    Object* obj = scene.CreateObject("R");
    Runner* r = obj->AddComponent<Runner>();
};

} // namespace

TEST_F(RoutineTest, StartRunsToFirstWaitThenOneStepPerFrame) {
    auto h = r->StartRoutine(r->Frames(2));
    EXPECT_EQ(r->trace, std::vector<std::string>{"frame0"});
    EXPECT_TRUE(h.IsRunning());
    scene.Step(1 / 60.f);
    // The routine resumes before the late step of the same frame.
    EXPECT_EQ(r->trace, (std::vector<std::string>{"frame0", "frame1", "late"}));
    scene.Step(1 / 60.f);
    EXPECT_EQ(r->trace.back(), "late");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(r->cleanups, 1);
}

TEST_F(RoutineTest, RealTimeAndEndOfFrameWaits) {
    r->StartRoutine(r->Seconds(0.5f));
    r->StartRoutine(r->AtEnd());
    // 29 steps make about 0.483 s, just short of the 0.5 s wait. The two further steps below pass
    // it whatever the rounding of 1/60 does.
    for (int i = 0; i < 29; ++i)
        scene.Step(1 / 60.f);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "woke"), 0);
    // end of frame: after the late step of the same frame
    EXPECT_EQ(r->trace[1], "late");
    // Index 0 is the "wait" traced when Seconds started.
    EXPECT_EQ(r->trace[2], "eof");
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "woke"), 1);
}

TEST_F(RoutineTest, StopByHandleAndByDeactivationRunCleanup) {
    auto h = r->StartRoutine(r->Frames(100));
    r->StopRoutine(h);
    // Stopping takes effect within the call; no step is needed for the cleanup.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(r->cleanups, 1);
    r->StartRoutine(r->NestedForever());
    obj->SetActive(false);
    EXPECT_EQ(scene.Routines().Count(), 0u);
    EXPECT_EQ(r->cleanups, 3); // the outer routine and the nested one it waited for
    obj->SetActive(true);
    LogCapture log;
    Object* inactive = scene.CreateObject("Off");
    inactive->SetActive(false);
    auto* off = inactive->AddComponent<Runner>();
    // Starting on an inactive object gives back a handle that isn't running and logs a message,
    // but does not throw.
    EXPECT_FALSE(off->StartRoutine(off->Frames(1)).IsRunning());
    EXPECT_TRUE(log.Contains("routine not started"));
}

TEST_F(RoutineTest, DestroyStopsRoutines) {
    r->StartRoutine(r->Frames(100));
    scene.Destroy(obj);
    scene.Step(1 / 60.f);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, NestedExceptionsAreRethrownInTheWaiter) {
    for (bool immediately : {true, false}) {
        r->trace.clear();
        LogCapture log;
        // With immediately set, the exception is thrown and caught inside this call; otherwise
        // that happens in the first step.
        r->StartRoutine(r->Outer(immediately));
        scene.Step(1 / 60.f);
        scene.Step(1 / 60.f);
        EXPECT_NE(std::find(r->trace.begin(), r->trace.end(), "caught inner failed"), r->trace.end())
            << immediately;
        EXPECT_NE(std::find(r->trace.begin(), r->trace.end(), "outer done"), r->trace.end());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

TEST_F(RoutineTest, UncaughtRoutineExceptionIsLogged) {
    LogCapture log;
    r->StartRoutine(r->Thrower(false));
    // The exception must not leave Step: it is logged and the routine is removed.
    scene.Step(1 / 60.f);
    EXPECT_TRUE(log.Contains("inner failed"));
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitingForAnotherRoutineByHandle) {
    auto other = r->StartRoutine(r->Frames(2));
    r->StartRoutine(r->WaitFor(other));
    scene.Step(1 / 60.f);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 0);
    // Frames(2) ends in this step, and the routine waiting for it goes on in the same step.
    scene.Step(1 / 60.f);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 1);
    // a finished routine: no wait at all
    r->StartRoutine(r->WaitFor(other));
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 2);
}

// A routine that is stopped, however it happens, runs no further than its current wait: nothing
// after that wait, no nested routine started, every RAII guard run, nothing left behind.
TEST_F(RoutineTest, StoppedRoutinesGoNoFurther) {
    struct Case {
        const char* name;
        // Makes a fresh routine from the shared runner when the case runs.
        std::function<Routine(Runner&)> make;
        std::vector<std::string> trace;
        int cleanups;
    };
    // In the last case frame0 comes from the start and frame1 to frame3 from the three steps; the
    // final deactivation then destroys the guards of Nest, Starter and Frames, which makes 3.
    // Where a routine stops itself and then waits on a nested one, the count stays 1 because the
    // body of Frames never begins.
    const Case cases[] = {
        {"deactivates its object", [](Runner& r) { return r.Deactivator(true); }, {"deactivated"}, 1},
        {"a nested routine deactivates the object at once",
         [](Runner& r) { return r.Nest(r.Deactivator(false)); },
         {"deactivated"},
         2},
        {"a nested routine deactivates the object later",
         [](Runner& r) { return r.Nest(r.Deactivator(true)); },
         {"deactivated"},
         2},
        {"stops itself", [](Runner& r) { return r.StopSelf(false); }, {"stopped itself"}, 1},
        {"stops itself, then waits on a nested routine",
         [](Runner& r) { return r.StopSelf(true); },
         {"stopped itself"},
         1},
        {"deactivation stops a started routine and the one waiting for it",
         [](Runner& r) { return r.Nest(r.Starter()); },
         {"frame0", "frame1", "frame2", "frame3"},
         3},
    };
    for (const Case& c : cases) {
        r->trace.clear();
        r->cleanups = 0;
        // The case before may have left the object inactive, and nothing could be started on it
        // then.
        obj->SetActive(true);
        r->self = r->StartRoutine(c.make(*r));
        for (int i = 0; i < 3; ++i)
            scene.Step(1 / 60.f);
        if (obj->ActiveSelf()) obj->SetActive(false); // stops what is still running
        std::vector<std::string> trace;
        // The late marks depend on the frames run, not on the routine, so they are left out.
        for (auto& t : r->trace)
            if (t != "late") trace.push_back(t);
        EXPECT_EQ(trace, c.trace) << c.name;
        EXPECT_EQ(r->cleanups, c.cleanups) << c.name;
        EXPECT_EQ(scene.Routines().Count(), 0u) << c.name;
    }
}

TEST_F(RoutineTest, ExceptionsReachTheWaiterFromAnyDepth) {
    for (int levels : {0, 1, 3})
        for (bool immediately : {true, false}) {
            r->trace.clear();
            r->cleanups = 0;
            LogCapture log;
            r->StartRoutine(r->Catcher(r->Depth(levels, immediately)));
            scene.Step(1 / 60.f);
            scene.Step(1 / 60.f);
            // The catch must be the very first entry: it happens before any late step, and no
            // level may have traced "went on".
            EXPECT_EQ(r->trace.front(), "caught inner failed") << levels << immediately;
            // For 3 levels the guards of levels 3, 2, 1 and 0 give 4.
            EXPECT_EQ(r->cleanups, levels + 1);
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
            EXPECT_EQ(scene.Routines().Count(), 0u);
        }
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineGoesOnNextFrame) {
    auto other = r->StartRoutine(r->Frames(100));
    r->StartRoutine(r->WaitFor(other));
    scene.Step(1 / 60.f);
    r->StopRoutine(other);
    // Stopping a routine does not resume its waiter on the spot; that waits for the next step.
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 0);
    scene.Step(1 / 60.f);
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 1);
    r->StartRoutine(r->WaitFor(other)); // already stopped: no wait at all
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "other finished"), 2);
}

namespace {
// Time stands still unless the test changes now, so a case decides the exact reading of each
// frame.
struct FakeClock : Clock {
    double now = 100;
    double NowSeconds() override { return now; }
};
} // namespace

// Real-time waits count the injected clock's seconds from the frame they start in, and never
// end in that frame.
TEST_F(RoutineTest, WaitSecondsFollowsTheInjectedClock) {
    struct Case {
        float seconds;
        std::vector<double> clock; // readings of the frames after the start
        std::size_t wakesInFrame;  // 1-based; 0: not within these frames
    };
    // A wait that is not a number must end like a wait of zero, not hang forever.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Waits start at 100, so 0.5 s is due at 100.5: the reading 100.49 is too early and 100.5
    // itself is enough, which makes it the third frame. The 2 s wait is due at 102 and never gets
    // there.
    const Case cases[] = {
        {0.5f, {100.2, 100.49, 100.5, 100.7}, 3},
        {0.5f, {103.0}, 1},
        {0.0f, {100.0, 100.0}, 1},
        {-1.0f, {100.0}, 1},
        {nan, {100.0, 100.1}, 1},
        {2.0f, {100.5, 101.0, 101.9}, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        FakeClock clock;
        s.SetClock(&clock);
        s.RunFrame(); // the first frame has no length
        auto* runner = s.CreateObject("W")->AddComponent<Runner>();
        runner->StartRoutine(runner->Seconds(c.seconds));
        // Stays 0 if the routine never wakes, which matches the 0 in the table; the loop ends at
        // the first wake.
        std::size_t woke = 0;
        for (std::size_t i = 0; i < c.clock.size() && !woke; ++i) {
            clock.now = c.clock[i];
            s.RunFrame();
            if (std::count(runner->trace.begin(), runner->trace.end(), "woke")) woke = i + 1;
        }
        EXPECT_EQ(woke, c.wakesInFrame) << c.seconds;
    }
}
