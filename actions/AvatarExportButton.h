#pragma once
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "actions/ClickHook.h"
#include "avatar/ActiveCharacter.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace Velmora::Avatar {
class BodyAvatar;
}

namespace Velmora::Actions {

// The export key: captures the dressed avatar on transparency and hands the PNG to the gallery
// through the phone host. It also owns the privacy panel "TC", hidden from the start.
class AvatarExportButton : public Platform::Component {
  public:
    static constexpr const char* ReplyOperation = "OnAndroidImageSaved";
    static constexpr const char* NoticeName = "TC";
    static constexpr const char* PrivacyAgreedKey = "Velmora.PrivacyAgreed";
    static const std::string_view PolicyText;
    static constexpr Platform::Color LinkColor{185 / 255.0f, 114 / 255.0f, 114 / 255.0f, 1};

    Platform::Handle<Avatar::BodyAvatar> targetAvatar;
    std::string layerFilter;
    int textureWidth = 1024;
    int textureHeight = 1024;
    Platform::Handle<Platform::Object> trialNoticePanel;
    Platform::Color dimColor{0, 0, 0, 0.45f};

    template <class V> void VisitFields(V& v) {
        v("targetAvatar", targetAvatar);
        v("layerFilter", layerFilter);
        v("textureWidth", textureWidth);
        v("textureHeight", textureHeight);
        v("trialNoticePanel", trialNoticePanel);
        v("dimColor", dimColor);
    }

    void SetTargetAvatar(Avatar::BodyAvatar* avatar);
    Avatar::BodyAvatar* TargetAvatar() const;
    bool Exporting() const { return exporting; }

    // The click: a sound on every tap, one export at a time.
    void Export();
    // The save activity's answer: the saved name, "" when cancelled, "error:" + why.
    void OnAndroidImageSaved(const std::string& message);

    void ShowTrialNotice();
    void HideTrialNotice();
    // Puts the policy into the panel's body, scrollable, at the top.
    void ShowPrivacyPolicy();
    void AgreeAndClose();

    Platform::Object* Dimmer() const { return dimmerRoot.Get(); }
    Platform::ScrollView* PolicyScroll() const { return policyScroll.Get(); }
    Platform::Text* NoticeBody() const { return noticeBody.Get(); }

    // Hides the panel when a click lands on the dimmer itself.
    class DimmerClickClose : public Platform::Component, public Platform::PointerClickHandler {
      public:
        Platform::Handle<AvatarExportButton> Owner;
        void OnPointerClick(const Platform::PointerEventData& e) override;
    };

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    Platform::Routine ExportRoutine();
    Platform::Routine ScrollToTopLater();
    Platform::Object* FindPanel();
    void EnsureDimmer();
    void BindTexts();
    void BuildPolicyScroll();
    static void RememberPrivacyAgreed();
    static Platform::ScrollBar* CreatePolicyScrollbar(Platform::Object& parent);

    ClickHook click;
    bool exporting = false;
    // Full-size pictures in the cache handed to the gallery, oldest first: each goes at its answer.
    std::deque<std::filesystem::path> handedToGallery;
    Platform::Handle<Platform::Object> dimmerRoot;
    Platform::Handle<Platform::Text> noticeBody;
    Platform::Handle<Platform::Text> noticeHandle;
    Platform::Handle<Platform::ScrollView> policyScroll;
    bool policyReady = false;
    Avatar::CharacterWiring wiring;
};

} // namespace Velmora::Actions
