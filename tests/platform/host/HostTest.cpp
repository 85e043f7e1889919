/*
 * Tests how Host orders queued work, messages and failures, using a Scene stepped by hand at 1/60
 * s a frame. Work goes in through RunOnUiThread or RunInBackground and takes effect during a Step,
 * so expected frame numbers follow from counting Step calls. Results are read from the fixture's
 * Receiver, from captured log lines or from the scene itself. HostFixture installs a fresh
 * activity before a test body and shuts Host down after it, so it has to be declared before
 * anything that uses Host.
 */
#include <gtest/gtest.h>

#include "platform/host/Toast.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneRenderer.h"
#include "tests/platform/host/HostTestSupport.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;

TEST(Host, UiThreadWorkRunsAfterTheFrameAndItsMessageArrivesTheNextFrame) {
    HostFixture f;
    f.scene.Step(1.0f / 60.0f);
    std::uint64_t queuedIn = 0, ranIn = 0;
    struct Queuer : Component {
        std::function<void()> onUpdate;
        void OnUpdate() override {
            // The exchange empties the member before the call, so the callback runs in one frame
            // only and later updates find nothing to run.
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
    };
    auto* q = f.scene.CreateObject("Q")->AddComponent<Queuer>();
    q->onUpdate = [&] {
        queuedIn = f.scene.FrameCount();
        Host::CurrentActivity()->RunOnUiThread([&] {
            ranIn = f.scene.FrameCount();
            // Still empty here because the message is sent on the next line; the check after the
            // Step shows that sending does not deliver within the same frame either.
            EXPECT_TRUE(f.receiver->replies.empty());
            Host::SendMessage("Pad", "OnAndroidFilePicked", "/tmp/x.psd");
        });
    };
    f.scene.Step(1.0f / 60.0f);
    EXPECT_EQ(ranIn, queuedIn);
    EXPECT_TRUE(f.receiver->replies.empty());
    f.scene.Step(1.0f / 60.0f);
    ASSERT_EQ(f.receiver->replies.size(), 1u);
    EXPECT_EQ(f.receiver->replies[0].text, "/tmp/x.psd");
    // If the work was queued and run in frame 2, the message is answered in frame 3.
    EXPECT_EQ(f.receiver->replies[0].frame, queuedIn + 1);
}

TEST(Host, FailingWorkIsLoggedAndTheRestRuns) {
    HostFixture f;
    LogCapture log;
    bool ran = false;
    // The failing work is queued first, so the second item can only run if the exception did not
    // end the queue.
    Host::RunOnUiThread([] { throw std::runtime_error("boom"); });
    Host::RunOnUiThread([&] { ran = true; });
    f.scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST(Host, MessageToAMissingObjectIsLoggedAndDropped) {
    HostFixture f;
    LogCapture log;
    Host::SendMessage("NoSuchObject", "OnAndroidFilePicked", "x");
    // Here the object exists but answers only its own operation, so this covers the missing
    // handler, while the message above covers the missing object.
    Host::SendMessage("Pad", "OnSomethingElse", "x");
    // Messages can arrive a frame after they are sent, so two steps give both time to be dropped
    // and logged.
    f.scene.Step(1.0f / 60.0f);
    f.scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(f.receiver->replies.empty());
    EXPECT_TRUE(log.Contains("NoSuchObject"));
    EXPECT_TRUE(log.Contains("OnSomethingElse"));
}

TEST(Host, StaticCallsFailLoudlyOnUnknownNamesAndWrongArguments) {
    HostFixture f;
    auto activity = std::shared_ptr<HostObject>(Host::CurrentActivity());
    struct Case {
        std::string cls, method;
        HostArgs args;
    };
    // In order: unknown class, unknown method, too few arguments, a number where the message name
    // goes, a null activity, too few arguments for saving, and a number as the toast's text.
    std::vector<Case> bad = {
        {"com.example.Missing", "open", {}},
        {"com.kemb.velmora.VelmoraPickActivity", "close", {}},
        {"com.kemb.velmora.VelmoraPickActivity", "open", {activity, std::string("Pad")}},
        {"com.kemb.velmora.VelmoraPickActivity", "open", {activity, std::string("Pad"), 3, true}},
        {"com.kemb.velmora.VelmoraPickActivity",
         "open",
         {std::shared_ptr<HostObject>(), std::string("Pad"), std::string("M"), true}},
        {"com.kemb.velmora.VelmoraSaveActivity", "saveToGallery", {activity, std::string("Pad")}},
        {"android.widget.Toast", "makeText", {activity, 5, 0}},
    };
    for (auto& c : bad)
        EXPECT_THROW(Host::CallStatic(c.cls, c.method, c.args), HostError) << c.cls << "." << c.method;
    EXPECT_THROW(activity->Call("finish", {}), HostError);
}

TEST(Host, BackgroundWorkReportsBackOnTheUiThread) {
    HostFixture f;
    std::thread::id mainThread = std::this_thread::get_id(), reportedOn;
    // The outer function runs in the background and returns a second one, which is the part that
    // has to run on the thread stepping the scene.
    Host::RunInBackground(
        [&]() -> std::function<void()> { return [&] { reportedOn = std::this_thread::get_id(); }; });
    // A default thread id means no report yet. Stepping is what lets the returned function run,
    // and the 2 ms sleep gives the background thread time; 1000 rounds bound the wait if it never
    // reports.
    for (int i = 0; i < 1000 && reportedOn == std::thread::id(); ++i) {
        f.scene.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(reportedOn, mainThread);
}

TEST(Host, ToastIsLoggedAndShownForAboutTwoSeconds) {
    HostFixture f;
    LogCapture log;
    auto activity = std::shared_ptr<HostObject>(Host::CurrentActivity());
    Host::CurrentActivity()->RunOnUiThread([activity] {
        HostValue toast =
            Host::CallStatic("android.widget.Toast", "makeText", {activity, std::string("正在导出"), 0});
        std::get<std::shared_ptr<HostObject>>(toast)->Call("show", {});
    });
    f.scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 正在导出"));
    Object* shown = f.scene.Find("Toast");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<ToastView>()->text, "正在导出");
    // With the step that showed it, this makes 111 frames, about 1.85 s, so the toast must still
    // be there. The 20 steps further down bring it to 131 frames, about 2.18 s, by which time it
    // must be gone.
    for (int i = 0; i < 110; ++i)
        f.scene.Step(1.0f / 60.0f);
    EXPECT_NE(f.scene.Find("Toast"), nullptr);
    for (int i = 0; i < 20; ++i)
        f.scene.Step(1.0f / 60.0f);
    EXPECT_EQ(f.scene.Find("Toast"), nullptr);
}

TEST(Host, ToastDrawsOverTheGameNearTheBottom) {
    VELMORA_REQUIRE_GPU();
    HostFixture f;
    Object* canvas = f.scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    Object* back = f.scene.CreateObject("Back", canvas);
    // Anchors at opposite corners with no extra size stretch the white image over the whole
    // canvas, so a red value of 255 below means that the toast did not touch that pixel.
    back->Rect().anchorMin = {0, 0};
    back->Rect().anchorMax = {1, 1};
    back->Rect().sizeDelta = {0, 0};
    back->AddComponent<Image>()->color = {1, 1, 1, 1};
    Toast::Show("已保存");
    f.scene.Step(1.0f / 60.0f);
    Handle<Texture> shot = SceneRenderer::RenderScreen(f.scene, 540, 960, Color::Black());
    ASSERT_TRUE(shot);
    auto pixels = shot->ReadPixels().value();
    // Pixels are stored row by row, 540 to a row, and y counts up from the foot of the screen.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 540 + x)]; };
    // A short message gets a short pill (160 wide at this size) 210 up from the foot, round ends.
    EXPECT_EQ(at(270, 900).r, 255); // the game, untouched above the toast
    EXPECT_LT(at(200, 238).r, 80);  // the toast's dark pill, left of its text
    // A pill 160 wide centred on x = 270 starts at x = 190, and its foot is at y = 210. This point
    // is one pixel in from both, inside the bounding box but cut off by the rounding.
    EXPECT_EQ(at(191, 211).r, 255); // outside its rounded end
    EXPECT_EQ(at(120, 238).r, 255); // beside it: the pill is not the screen's width
    EXPECT_EQ(at(270, 40).r, 255);  // below the toast
    Texture::Destroy(shot);
}
