/*
 * Runs the avatar export key and its privacy panel in a small scene and judges them by log lines,
 * files in temporary folders, scene objects and the count of live render targets. ExportScene
 * builds the surroundings; a test then taps the key, steps frames until the export is over and
 * looks at what is left. The gallery's answer is queued before the tap, and replies reach the key
 * by its object name through Host. Folders, settings and the current activity are process-wide, so
 * the scene's destructor resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "actions/AvatarExportButton.h"
#include "actions/AvatarTransparentExporter.h"
#include "avatar/BodyAvatar.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/host/SaveActivity.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/actions/SoundLog.h"
#include "tests/platform/io/TempFolder.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora::Platform;
using Velmora::Actions::AvatarExportButton;
using Velmora::Avatar::BodyAvatar;

namespace {

// The main screen in small: an avatar, the export key, the privacy panel "TC" with a body, a
// contact line and a stray "SY"; the three folders in a temporary folder.
struct ExportScene {
    TempFolder temp;
    Testing::UiScene ui;
    Handle<Texture> texture = Velmora::Testing::MakeTexture(4, 4, [](int, int) {
        return Color32{90, 160, 220, 255};
    });
    Handle<Sprite> sprite = Sprite::CreateFull(texture);
    Object* avatarObject = ui.Box("Avatar", {240, 500, 600, 900});
    BodyAvatar* avatar;
    Object* panel;
    Object* key;
    AvatarExportButton* exporter;

    ExportScene() {
        // The folders are redirected before the reload, so the settings are read again with the
        // temporary folders in place; the destructor keeps the same order.
        Folders::SetData(temp / "data");
        Folders::SetCache(temp / "cache");
        Folders::SetGallery(temp / "gallery");
        Settings::Reload();
        Host::SetCurrentActivity(std::make_shared<Activity>());
        // The answer queue is static: an answer that an earlier test queued and did not use would
        // otherwise be given to this one.
        SaveActivity::ClearQueuedAnswers();
        Object* layer = ui.scene.CreateObject("YF", avatarObject);
        layer->Rect().FillParent();
        Object* part = ui.scene.CreateObject("S1", layer);
        part->Rect().FillParent({100, 100}, {-100, -100});
        part->AddComponent<Image>()->sprite = sprite;
        avatar = avatarObject->AddComponent<BodyAvatar>();

        // The key is handed only the avatar, so it has to find the panel, its children and SY by
        // name; renaming one here breaks that lookup.
        panel = ui.Box("TC", {90, 200, 900, 1500});
        Object* body = ui.Box("Body", {40, 300, 820, 1000}, panel, false);
        body->AddComponent<Text>()->text = "本游戏完全在本地运行。";
        Object* contact = ui.Box("Contact", {40, 200, 820, 60}, panel, false);
        contact->AddComponent<Text>()->text = "联系我们：team@example.org";
        ui.Box("SY", {0, 0, 10, 10});

        key = ui.Box("ExportButton", {900, 1200, 120, 120});
        exporter = key->AddComponent<AvatarExportButton>();
        exporter->SetTargetAvatar(avatar);
        ui.Frame();
    }
    // The body runs before the members are destroyed, so the host shuts down while the scene and
    // the key still exist. A new activity is left for the next user of the host, and the sprite
    // goes before the texture it was made from.
    ~ExportScene() {
        Host::Shutdown();
        Host::SetCurrentActivity(std::make_shared<Activity>());
        Sprite::Destroy(sprite);
        Texture::Destroy(texture);
        Folders::Reset();
        Settings::Reload();
    }
    void Click() { key->GetComponent<Button>()->Clicked.Invoke(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ui.Frame();
    }
    // Frames until the export is over (its file is written on a worker, ~10 s at most), then
    // those the gallery's reply takes.
    void UntilDone() {
        // The limit is 2000 rounds of 5 ms. Running out of it is not reported here, so callers
        // check Exporting() themselves; with no export running the loop is skipped and only the
        // last two frames pass.
        for (int i = 0; i < 2000 && exporter->Exporting(); ++i) {
            ui.Frame();
            if (exporter->Exporting()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Frames(2);
    }
};

// ---- Export ----

TEST(AvatarExportButton, ExportLandsInTheGalleryAsATransparentPicture) {
    VELMORA_REQUIRE_GPU();
    ExportScene s;
    SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Name, "look.png"});
    LogCapture log;
    s.Click();
    EXPECT_TRUE(s.exporter->Exporting());
    s.UntilDone();
    EXPECT_FALSE(s.exporter->Exporting());
    EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 正在导出"));
    EXPECT_TRUE(log.Has(LogLevel::Info, "[AvatarExportButton] 已保存 look.png"));
    EXPECT_FALSE(log.Contains("导出失败"));

    EXPECT_TRUE(Files::ListFiles(Folders::Cache()).empty())
        << "the gallery has its copy: the full-size one in the cache goes at the answer";
    auto bytes = Files::ReadBytes(Folders::Gallery() / "look.png");
    ASSERT_TRUE(bytes);
    auto picture = Png::Decode(bytes.Value());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.Value().width, 1024);
    EXPECT_EQ(picture.Value().height, 1024);
    int w = picture.Value().width;
    // Pixels lie row by row, so with w = 1024 the indices 0, 1023 and 1048575 are three corners
    // and 524800 is the middle. This counts on the square size checked above. The corners are
    // clear because the avatar is taller than wide and its part stops short of the edges.
    EXPECT_EQ(picture.Value().pixels[0].a, 0);
    EXPECT_EQ(picture.Value().pixels[w - 1].a, 0);
    EXPECT_EQ(picture.Value().pixels[w * w - 1].a, 0);
    Color32 middle = picture.Value().pixels[(w / 2) * w + w / 2];
    EXPECT_LE(Velmora::Testing::ChannelDifference(middle, {90, 160, 220, 255}), 1);
    EXPECT_EQ(RenderTexture::LiveCount(), 0u);
}

TEST(AvatarExportButton, RepliesAreLoggedByKind) {
    ExportScene s;
    struct Case {
        const char* reply;
        LogLevel level;
        const char* line;
    } cases[] = {
        {"", LogLevel::Info, "[AvatarExportButton] 已取消保存"},
        {"error:disk full", LogLevel::Error, "[AvatarExportButton] error:disk full"},
        {"20261229_120000.png", LogLevel::Info, "[AvatarExportButton] 已保存 20261229_120000.png"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The reply is addressed by object name, so the name must match the key's in ExportScene.
        // No export has run: the text alone decides, with a leading error: logged whole at Error
        // level and a plain file name logged as saved.
        Host::SendMessage("ExportButton", AvatarExportButton::ReplyOperation, c.reply);
        s.ui.Frame();
        EXPECT_TRUE(log.Has(c.level, c.line)) << c.reply;
    }
}

TEST(AvatarExportButton, FailuresEndInAToast) {
    {
        ExportScene s;
        s.exporter->SetTargetAvatar(nullptr);
        LogCapture log;
        s.Click();
        s.ui.Frame();
        EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarExportButton] 未指定 BodyAvatar"));
        EXPECT_TRUE(log.Has(LogLevel::Info, "[Toast] 导出失败：没有人物"));
        EXPECT_FALSE(s.exporter->Exporting());
    }
    {
        // The gallery answers with a failure: the player's earlier pictures stay where they are.
        VELMORA_REQUIRE_GPU();
        ExportScene s;
        ASSERT_TRUE(Files::CreateFolder(Folders::Gallery()));
        ASSERT_TRUE(Files::WriteText(Folders::Gallery() / "old.png", "kept"));
        SaveActivity::QueueAnswer({SaveActivity::Answer::Kind::Failed, "no room"});
        LogCapture log;
        s.Click();
        s.UntilDone();
        EXPECT_TRUE(log.Contains("[AvatarExportButton] error:"));
        EXPECT_EQ(Files::ReadText(Folders::Gallery() / "old.png"), "kept");
        EXPECT_TRUE(Files::ListFiles(Folders::Cache()).empty()) << "nor is the cache's copy kept";
        EXPECT_FALSE(s.exporter->Exporting());
    }
}

TEST(AvatarExportButton, WithoutAnActivityTheReplySaysSoAndNoToastShows) {
    VELMORA_REQUIRE_GPU();
    ExportScene s;
    // Taken away after the scene's constructor has set one. The log is opened before the tap, so
    // the check for no toast covers the one an export normally starts with as well as one that
    // reports a failure.
    Host::SetCurrentActivity(nullptr);
    LogCapture log;
    s.Click();
    s.UntilDone();
    EXPECT_TRUE(log.Has(LogLevel::Error, "[AvatarExportButton] error:打不开保存"));
    EXPECT_FALSE(log.Contains("[Toast]"));
}

TEST(AvatarExportButton, ASecondTapWhileExportingStartsNothing) {
    ExportScene s;
    SoundLog sounds(s.ui.scene);
    LogCapture log;
    // No frame runs between the taps, so the second meets the export the first has begun. The
    // opening toast marks one start, hence the count of exactly that line.
    s.Click();
    s.Click();
    s.UntilDone();
    std::size_t exports = 0;
    for (const LogEntry& e : log.Entries())
        exports += e.text == "[Toast] 正在导出";
    EXPECT_EQ(exports, 1u);
    EXPECT_EQ(sounds.Count("Audio/Error2"), 2); // but every tap is heard
    EXPECT_FALSE(s.exporter->Exporting());
}

TEST(AvatarExportButton, AnExportCutOffByHidingTheKeyLetsGoOfItsCapture) {
    ExportScene s;
    std::size_t targets = RenderTexture::LiveCount();
    s.Click();
    // The tap itself sets up the capture, before any frame. Hiding the key gives the render target
    // back at once, while the canvas and camera are looked for only after another frame, when
    // deferred destruction has run; Include makes the search see hidden objects too.
    EXPECT_EQ(RenderTexture::LiveCount(), targets + 1);
    s.key->SetActive(false); // stops the routine between its waits
    EXPECT_FALSE(s.exporter->Exporting());
    EXPECT_EQ(RenderTexture::LiveCount(), targets);
    s.ui.Frame();
    EXPECT_EQ(s.ui.scene.Find("VelmoraExportCanvas", Inactive::Include), nullptr);
    EXPECT_EQ(s.ui.scene.Find("VelmoraExportCamera", Inactive::Include), nullptr);
    s.key->SetActive(true);
    LogCapture log;
    s.Click(); // not stuck
    EXPECT_TRUE(s.exporter->Exporting());
}

// ---- The privacy panel ----

TEST(AvatarExportButton, PanelAndStrayObjectStartHiddenAndShowOverOneDimmer) {
    ExportScene s;
    EXPECT_FALSE(s.panel->ActiveSelf());
    EXPECT_FALSE(s.ui.scene.Find("SY", Inactive::Include)->ActiveSelf());
    s.exporter->ShowTrialNotice();
    s.exporter->ShowTrialNotice();
    int dimmers = 0;
    for (Object* o : s.ui.canvas->Children())
        dimmers += o->Name() == "TrialNoticeDimmer";
    EXPECT_EQ(dimmers, 1);
    Object* dim = s.exporter->Dimmer();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetComponent<Image>()->color, (Color{0, 0, 0, 0.45f}));
    auto children = s.ui.canvas->Children();
    // Later children draw on top: the dimmer right before the panel covers the rest of the canvas
    // but not the panel itself.
    EXPECT_EQ(children.back(), s.panel);
    EXPECT_EQ(children[children.size() - 2], dim);

    s.ui.Frame();
    // The panel spans x 90 to 990 and y 200 to 1700, so 540, 960 hits it and 40, 40 falls on the
    // dimmer beside it.
    s.ui.Tap({540, 960}); // on the panel
    EXPECT_TRUE(s.panel->ActiveSelf());
    s.ui.Tap({40, 40}); // on the dimmed area
    EXPECT_FALSE(s.panel->ActiveSelf());
    EXPECT_FALSE(dim->ActiveSelf());
}

TEST(AvatarExportButton, PolicyShowsScrollableFromTheTop) {
    ExportScene s;
    s.exporter->ShowTrialNotice();
    s.exporter->ShowPrivacyPolicy();
    Text* body = s.exporter->NoticeBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetObject().Name(), "Body");
    EXPECT_EQ(body->text, AvatarExportButton::PolicyText);
    EXPECT_EQ(body->fontSize, 36);
    EXPECT_FALSE(s.panel->FindChild("Contact")->ActiveSelf());

    Object* viewport = s.panel->FindChild("PolicyViewport");
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(body->GetObject().Parent(), viewport);
    // This is 784 x 912, worked out from Body's 820 x 1000 box in ExportScene; a change to that
    // box has to be made here too.
    EXPECT_EQ(viewport->Rect().sizeDelta, Vector2(820 - 36, 1000 - 88));
    Object* bar = s.panel->FindChild("PolicyScrollbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FindPath("Sliding Area/Handle")->GetComponent<Image>()->color,
              AvatarExportButton::LinkColor);
    EXPECT_FLOAT_EQ(bar->Rect().Size().x, 18);

    ScrollView* scroll = s.exporter->PolicyScroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(body->GetObject().Rect().Size().y, viewport->Rect().Size().y); // long enough to scroll
    // 1 is the top. It is read again after two frames because layout runs in between and could
    // move the content.
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(1), 1);
    s.ui.Frame();
    s.ui.Frame();
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(1), 1);

    s.exporter->ShowPrivacyPolicy(); // again: the same view, nothing built twice
    int viewports = 0;
    for (Object* o : s.panel->Children())
        viewports += o->Name() == "PolicyViewport";
    EXPECT_EQ(viewports, 1);
}

TEST(AvatarExportButton, AgreementIsStoredEvenWhileHidden) {
    ExportScene s;
    s.exporter->AgreeAndClose();
    EXPECT_EQ(Settings::GetInt(AvatarExportButton::PrivacyAgreedKey), 1);
    Settings::Reload(); // saved at once
    EXPECT_EQ(Settings::GetInt(AvatarExportButton::PrivacyAgreedKey), 1);
    EXPECT_FALSE(s.panel->ActiveSelf());
}

TEST(AvatarExportButton, PanelsWithoutABodyOrWithoutAPanel) {
    {
        ExportScene s;
        s.ui.scene.DestroyImmediate(s.panel->FindChild("Body"));
        s.exporter->ShowPrivacyPolicy();
        EXPECT_EQ(s.exporter->NoticeBody(), nullptr);
        EXPECT_EQ(s.panel->FindChild("PolicyViewport"), nullptr);
        EXPECT_TRUE(s.panel->FindChild("Contact")->ActiveSelf());
    }
    {
        ExportScene s;
        // s.panel dangles from here on, so the rest of this block uses only the exporter and the
        // log.
        s.ui.scene.DestroyImmediate(s.panel);
        LogCapture log;
        s.exporter->ShowTrialNotice();
        EXPECT_TRUE(log.Has(LogLevel::Warning, "[AvatarExportButton] 找不到试用面板 TC。"));
        EXPECT_EQ(s.exporter->Dimmer(), nullptr);
    }
}

TEST(AvatarExportButton, PolicyTextIsOurPlainTenSectionText) {
    std::string_view text = AvatarExportButton::PolicyText;
    // Counts the bytes that begin a UTF-8 character: continuation bytes have 10 as their top bits.
    // 一 is E4 B8 80, where only E4 passes, so it counts once.
    std::size_t codePoints =
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_EQ(codePoints, 1826u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 46);
    EXPECT_EQ(text.find_first_of("<>@"), std::string_view::npos); // no markup, no contact line
    EXPECT_NE(text.find("更新日期"), std::string_view::npos);
    std::size_t at = 0;
    for (const char* section :
         {"一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、", "九、", "十、"}) {
        // The newline ties the numeral to the start of a line, and searching on from behind the
        // last hit makes the sections keep their order.
        std::size_t found = text.find(std::string("\n") + section, at);
        ASSERT_NE(found, std::string_view::npos) << section;
        at = found + 1;
    }
}

} // namespace
