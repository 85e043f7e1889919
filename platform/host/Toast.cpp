#include "platform/host/Toast.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Platform {

namespace {

class ToastObject : public HostObject {
  public:
    ToastObject(std::string text, bool longDuration) : text_(std::move(text)), long_(longDuration) {}
    std::string ClassName() const override { return Toast::ClassName; }
    HostValue Call(std::string_view method, const HostArgs& args) override {
        if (method != "show" || !args.empty()) return HostObject::Call(method, args);
        Toast::Show(text_, long_);
        return {};
    }

  private:
    std::string text_;
    bool long_;
};


} // namespace

void Toast::RegisterHostCalls() {
    Host::RegisterStatic(Toast::ClassName, "makeText", [](const HostArgs& args) -> HostValue {
        const char* call = "Toast.makeText";
        if (args.size() != 3) throw HostError(std::string(call) + ": expected 3 arguments");
        Host::Arg<std::shared_ptr<HostObject>>(args, 0, call);
        const std::string& text = Host::Arg<std::string>(args, 1, call);
        int duration = Host::Arg<int>(args, 2, call);
        return std::shared_ptr<HostObject>(std::make_shared<ToastObject>(text, duration == 1));
    });
}

void Toast::Show(const std::string& text, bool longDuration) {
    Log::Info("[Toast] " + text);
    Scene* scene = Scene::Current();
    if (!scene) return;
    if (Object* old = scene->Find("Toast", Inactive::Include))
        if (old->GetComponent<ToastView>()) scene->DestroyImmediate(old);
    // Its own screen canvas, made last, so it draws over the game: a dark pill near the bottom.
    Object* toast = scene->CreateObject("Toast");
    toast->AddComponent<Canvas>();
    Object* pill = scene->CreateObject("Background", toast);
    RectTransform& box = pill->Rect();
    box.anchorMin = box.anchorMax = {0.5f, 0};
    box.pivot = {0.5f, 0};
    box.anchoredPosition = {0, 220};
    box.sizeDelta = {900, 150};
    auto* back = pill->AddComponent<Image>();
    back->color = {0.1f, 0.1f, 0.1f, 0.8f};
    back->raycastTarget = false;
    Object* labelObject = scene->CreateObject("Text", pill);
    RectTransform& area = labelObject->Rect();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.sizeDelta = {-60, -20};
    auto* label = labelObject->AddComponent<Text>();
    label->text = text;
    label->fontSize = 44;
    label->autoSize = true;
    label->minSize = 24;
    label->maxSize = 44;
    label->alignment = TextAlignment::Center;
    label->color = Color::White();
    auto* view = toast->AddComponent<ToastView>();
    view->text = text;
    view->seconds = longDuration ? LongSeconds : ShortSeconds;
}

void ToastView::OnStart() {
    shownAt_ = GetScene().RealTime();
}

void ToastView::OnUpdate() {
    if (GetScene().RealTime() - shownAt_ >= seconds) GetScene().Destroy(&GetObject());
}

} // namespace Velmora::Platform
