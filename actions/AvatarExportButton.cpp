/*
 * Exports the avatar as a PNG to the phone's gallery and runs the privacy notice panel. A tap
 * starts a routine that captures the avatar, reads the pixels back over several frames, encodes
 * and writes the file on a worker, and hands it to the save activity. The activity's reply arrives
 * later as a message and removes the cached file. The panel half finds the notice, puts a dimmer
 * behind it and can turn its text into a scrolling policy. Both halves keep scene objects as
 * handles and check them before use.
 */
#include "actions/AvatarExportButton.h"

#include <exception>

#include "actions/AndroidImageSaver.h"
#include "actions/AvatarTransparentExporter.h"
#include "audio/VelmoraAudio.h"
#include "avatar/BodyAvatar.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/WorkerJob.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask.h"

namespace Velmora::Actions {

using namespace Platform;

void AvatarExportButton::OnCreate() {
    Button* own = ClickHook::OwnButton(*this);
    // The notice starts hidden, which is why FindPanel must also search inactive objects.
    if (Object* panel = FindPanel()) panel->SetActive(false);
    if (Object* sy = GetScene().Find("SY", Inactive::Include)) sy->SetActive(false);
    click.Hook(own, this, &AvatarExportButton::Export);
    // SaveToGallery is given the same operation name, so the activity's answer finds its way back
    // to this handler.
    AnswerMessage(ReplyOperation, [this](const std::string& message) { OnAndroidImageSaved(message); });
}

void AvatarExportButton::OnDestroy() {
    click.Unhook();
}

void AvatarExportButton::SetTargetAvatar(Avatar::BodyAvatar* avatar) {
    targetAvatar = Handle<Avatar::BodyAvatar>(avatar);
}

Avatar::BodyAvatar* AvatarExportButton::TargetAvatar() const {
    return targetAvatar.Get();
}

void AvatarExportButton::Export() {
    if (Avatar::ActiveCharacter* c = wiring.Rewired()) targetAvatar = c->Avatar();
    if (!targetAvatar.Get()) {
        Log::Warning("[AvatarExportButton] 未指定 BodyAvatar", &GetObject());
        AndroidImageSaver::Toast("导出失败：没有人物");
        return;
    }
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayError2(); // on every tap, also mid-export
    // One export at a time: a tap during a running one starts no second capture.
    if (exporting) return;
    StartRoutine(ExportRoutine());
}

namespace {

void Failed(const std::string& why) {
    Log::Error("导出失败: " + why);
    AndroidImageSaver::Toast("导出失败");
}

} // namespace

Routine AvatarExportButton::ExportRoutine() {
    // Set before the first wait, so a tap in a later frame already sees it.
    exporting = true;
    // However the routine ends (stopped with its object included), the flag comes down and the
    // capture, a local here, disposes itself.
    struct Busy {
        // A handle and not a pointer, because the button may be gone by the time the routine is
        // torn down.
        Handle<AvatarExportButton> self;
        ~Busy() {
            if (AvatarExportButton* b = self.Get()) b->exporting = false;
        }
    } busy{HandleAs<AvatarExportButton>()};
    AndroidImageSaver::Toast("正在导出");

    AvatarTransparentExporter::FrameCapture capture;
    try {
        capture = AvatarTransparentExporter::BeginCapture(targetAvatar.Get(), layerFilter, textureWidth,
                                                          textureHeight);
    } catch (const std::exception& e) {
        // A failed capture ends the routine here, and Busy clears the flag on the way out.
        Failed(e.what());
        co_return;
    }
    co_await NextFrame{};
    co_await EndOfFrame{}; // drawn by this frame's render phase

    // The read-back is collected frames later, and the encode and the file run on a worker, so
    // no frame waits for the GPU or the disk.
    auto pixels = std::make_shared<PixelReadback::Pixels>();
    try {
        capture.StartRead();
        while (!capture.ReadReady())
            co_await NextFrame{};
        *pixels = capture.TakePixels();
    } catch (const std::exception& e) {
        capture.Dispose();
        Failed(e.what());
        co_return;
    }
    // The pixels are now in memory, so the capture can be released before the slower encoding
    // starts.
    capture.Dispose();

    std::string name = AvatarTransparentExporter::NewFileName();
    std::filesystem::path cache = Folders::Cache();
    std::filesystem::path path = cache / name;
    // The job returns an error text, with empty meaning success. It holds its own share of the
    // pixels and copies of the paths, so it can finish even if the routine is stopped meanwhile.
    auto job = WorkerJob::Start([pixels, cache, path]() -> std::string {
        std::vector<std::uint8_t> png = AvatarTransparentExporter::EncodePng(std::move(*pixels));
        if (png.empty()) return "PNG encoding failed";
        // The folder comes first, as the file cannot be written into a cache folder that does not
        // exist.
        if (Result<void> made = Files::CreateFolder(cache); !made) return made.Error();
        if (Result<void> written = Files::WriteBytes(path, png); !written) return written.Error();
        return {};
    });
    // Stopped before the file is written: nobody offers it to the gallery, so it goes.
    WorkerJob::Waiter wait(job, [path] { (void)Files::DeleteFile(path); });
    // Checks once per frame, so the game goes on drawing while the worker is busy.
    while (!job->Done())
        co_await NextFrame{};
    if (!job->Error().empty()) {
        Failed(job->Error());
        co_return;
    }
    try {
        // Queued before the call, so the path is already there when an answer comes, however
        // early.
        handedToGallery.push_back(path);
        AndroidImageSaver::SaveToGallery(GetObject().Name(), ReplyOperation, path.string(), name);
    } catch (const std::exception& e) {
        // Takes back the entry just added at the end; older exports still waiting for their answer
        // keep theirs.
        handedToGallery.pop_back();
        (void)Files::DeleteFile(path);
        Failed(e.what());
    }
}

void AvatarExportButton::OnAndroidImageSaved(const std::string& message) {
    // The gallery has its own copy now, or none will come: the cache's goes either way.
    if (!handedToGallery.empty()) {
        (void)Files::DeleteFile(handedToGallery.front());
        // Replies name no cache file, so they are matched in the order of the exports: the first
        // answer belongs to the oldest path.
        handedToGallery.pop_front();
    }
    // An empty message means cancelled, one such as "error:打不开保存" is logged as an error, and
    // anything else is logged as the saved result.
    if (message.empty())
        Log::Info("[AvatarExportButton] 已取消保存");
    else if (message.starts_with("error:"))
        Log::Error("[AvatarExportButton] " + message);
    else
        Log::Info("[AvatarExportButton] 已保存 " + message);
}

// ---- The privacy panel ----

Object* AvatarExportButton::FindPanel() {
    // The handle saves a scene search on later calls; once it no longer yields an object, the
    // panel is looked up again by name.
    if (Object* panel = trialNoticePanel.Get()) return panel;
    Object* panel = GetScene().Find(NoticeName, Inactive::Include);
    if (panel) trialNoticePanel = panel->GetHandle();
    return panel;
}

// Builds the dimmer once, under the button's canvas, else the panel's, else any in the scene.
// Without a canvas there is no dimmer and the notice still opens.
void AvatarExportButton::EnsureDimmer() {
    if (dimmerRoot.Get()) return;
    Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    if (!canvas)
        if (Object* panel = FindPanel()) canvas = panel->GetComponentInParent<Canvas>();
    if (!canvas) canvas = GetScene().FindComponent<Canvas>(Inactive::Include);
    if (!canvas) return;
    Object* dim = GetScene().CreateObject("TrialNoticeDimmer", &canvas->GetObject());
    // Kept hidden while it is built; ShowTrialNotice switches it on.
    dim->SetActive(false);
    dim->Rect().FillParent();
    auto* image = dim->AddComponent<Image>();
    image->color = dimColor;
    // Makes the dimmer take the taps, so they close the notice and do not reach the keys behind
    // it.
    image->raycastTarget = true;
    dim->AddComponent<DimmerClickClose>()->Owner = HandleAs<AvatarExportButton>();
    dimmerRoot = dim->GetHandle();
}

void AvatarExportButton::ShowTrialNotice() {
    Object* panel = FindPanel();
    if (!panel) {
        Log::Warning("[AvatarExportButton] 找不到试用面板 TC。", &GetObject());
        return;
    }
    EnsureDimmer();
    if (Object* dim = dimmerRoot.Get()) {
        dim->SetActive(true);
        // Later siblings are drawn on top. The dimmer is moved to the end first and the panel
        // after it, so under a shared parent the panel lies above the dimmer; the other way round
        // it would be covered.
        dim->SetAsLastSibling();
    }
    panel->SetActive(true);
    panel->SetAsLastSibling();
}

void AvatarExportButton::HideTrialNotice() {
    if (Object* panel = FindPanel()) panel->SetActive(false);
    if (Object* dim = dimmerRoot.Get()) dim->SetActive(false);
}

void AvatarExportButton::BindTexts() {
    Object* panel = FindPanel();
    // Skips the search only once both labels are known, so a panel without a contact label is
    // searched again at each call.
    if (!panel || (noticeBody.Get() && noticeHandle.Get())) return;
    for (Text* label : panel->GetComponentsInChildren<Text>(Inactive::Include)) {
        // A label containing '@' is taken as the contact line, and the first one without it as the
        // body. Further plain labels, such as a second paragraph, are left alone.
        if (label->text.find('@') != std::string::npos)
            noticeHandle = label->HandleAs<Text>();
        else if (!noticeBody.Get())
            noticeBody = label->HandleAs<Text>();
    }
}

ScrollBar* AvatarExportButton::CreatePolicyScrollbar(Object& parent) {
    Scene& scene = parent.GetScene();
    Object* bar = scene.CreateObject("PolicyScrollbar", &parent);
    RectTransform& r = bar->Rect();
    // Anchored to the panel's right edge over its full height. The offsets -40 and -22 make the
    // bar 18 units wide, ending 84 above the bottom and 28 below the top.
    r.anchorMin = {1, 0};
    r.anchorMax = {1, 1};
    r.pivot = {1, 0.5f};
    r.SetOffsetMin({-40, 84});
    r.SetOffsetMax({-22, -28});
    auto* track = bar->AddComponent<Image>();
    track->color = {0.56f, 0.45f, 0.39f, 0.25f};
    Object* area = scene.CreateObject("Sliding Area", bar);
    // An inset of 2 on each side leaves the handle 14 of the bar's 18 units.
    area->Rect().FillParent({2, 2}, {-2, -2});
    Object* handle = scene.CreateObject("Handle", area);
    handle->Rect().FillParent();
    handle->AddComponent<Image>()->color = LinkColor;
    auto* scroll = bar->AddComponent<ScrollBar>();
    scroll->handleRect = handle->GetHandle();
    scroll->SetDirection(ScrollBar::Direction::BottomToTop);
    return scroll;
}

void AvatarExportButton::BuildPolicyScroll() {
    Object* panel = FindPanel();
    Text* body = noticeBody.Get();
    // Built once only, as a second run would wrap the text in another viewport. It needs the body
    // label that BindTexts finds.
    if (policyReady || !panel || !body) return;
    Object& content = body->GetObject();
    RectTransform& r = content.Rect();

    Object* viewport = GetScene().CreateObject("PolicyViewport", panel);
    RectTransform& v = viewport->Rect();
    // The viewport takes over the text's place, so these values must be read before the text is
    // anchored anew below. A size delta of (600, 800) gives the viewport (564, 712), which leaves
    // room for the scrollbar.
    v.anchorMin = r.anchorMin;
    v.anchorMax = r.anchorMax;
    v.pivot = r.pivot;
    v.anchoredPosition = r.anchoredPosition + Vector2{-12, 36};
    v.sizeDelta = r.sizeDelta + Vector2{-36, -88};
    auto* catcher = viewport->AddComponent<Image>();
    catcher->color = {1, 1, 1, 0}; // invisible, but a drag anywhere inside scrolls
    catcher->raycastTarget = true;
    viewport->AddComponent<RectMask>();

    content.SetParent(viewport);
    // Pinned to the viewport's top edge with the pivot at the top, the text grows downwards as its
    // height increases.
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, 0};
    // Stretched across the viewport but 12 units narrower, which with the centred pivot is 6 on
    // each side.
    r.sizeDelta = {-12, r.sizeDelta.y};
    auto* fitter = content.AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    // The height follows the text, which gives the scroll view its range; the width stays as set
    // above.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    ScrollBar* bar = CreatePolicyScrollbar(*panel);
    auto* scroll = viewport->AddComponent<ScrollView>();
    scroll->content = content.GetHandle();
    scroll->viewport = viewport->GetHandle();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->verticalScrollbar = bar->HandleAs<ScrollBar>();
    policyScroll = scroll->HandleAs<ScrollView>();
    policyReady = true;
}

void AvatarExportButton::ShowPrivacyPolicy() {
    if (!FindPanel()) return;
    // Must come before BuildPolicyScroll, which returns without building anything while the body
    // label is unknown.
    BindTexts();
    Text* body = noticeBody.Get();
    if (!body) return;
    if (Text* contact = noticeHandle.Get()) contact->GetObject().SetActive(false);
    BuildPolicyScroll();
    body->text = std::string(PolicyText);
    body->autoSize = false;
    body->fontSize = 36;
    body->alignment = TextAlignment::TopLeft;
    body->wrap = true;
    body->SetVerticesDirty();
    if (ScrollView* scroll = policyScroll.Get()) {
        // The new text changes the content's height, so the layout is brought up to date before
        // the scroll position is set.
        LayoutRebuilder::ForceRebuild(body->GetObject());
        scroll->SetNormalizedPosition(1, 1);
        if (IsActiveAndEnabled()) StartRoutine(ScrollToTopLater());
    }
}

// Repeats the scroll to the top one frame later, and checks the handle again because the view may
// have gone in between.
Routine AvatarExportButton::ScrollToTopLater() {
    co_await NextFrame{};
    if (ScrollView* scroll = policyScroll.Get()) scroll->SetNormalizedPosition(1, 1);
}

// Saved at once, so the agreement does not depend on a later save.
void AvatarExportButton::RememberPrivacyAgreed() {
    Settings::SetInt(PrivacyAgreedKey, 1);
    (void)Settings::Save();
}

// Only this way of closing records the agreement; a tap on the dimmer just hides the notice.
void AvatarExportButton::AgreeAndClose() {
    RememberPrivacyAgreed();
    HideTrialNotice();
}

void AvatarExportButton::DimmerClickClose::OnPointerClick(const PointerEventData& e) {
    // Reacts only when the dimmer itself was hit, not when the click event comes from another
    // object.
    if (e.hitObject.Get() != &GetObject()) return;
    if (AvatarExportButton* owner = Owner.Get()) owner->HideTrialNotice();
}

} // namespace Velmora::Actions
