/*
 * Shows a short message as a pill near the foot of the current scene and removes it when its time
 * is up. Host code gets there in two steps: makeText packs text and duration into a host object,
 * and show on that object calls Toast::Show. Show builds the canvas, pill and label, then leaves
 * the lifetime to a ToastView on the root object, which destroys that root. The pill sprite is
 * drawn once and kept in the engine's state.
 */
#include "platform/host/Toast.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Platform {

namespace {

// Carries the message from makeText to show, so nothing appears before show is called. Any other
// method, or show with arguments, falls through to HostObject.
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

// A soft white disc sliced down the middle: stretched, it is a pill of any width.
struct ToastPill {
    static constexpr int Side = 64;
    Handle<Sprite> sprite;
};

Handle<Sprite> PillSprite() {
    ToastPill& pill = Engine::Get().State<ToastPill>();
    if (pill.sprite) return pill.sprite;
    Handle<Texture> tex = Texture::Create(ToastPill::Side, ToastPill::Side, "ToastPill");
    tex->SetWrap(WrapMode::Clamp);
    const float r = ToastPill::Side / 2.0f;
    for (int y = 0; y < ToastPill::Side; ++y)
        for (int x = 0; x < ToastPill::Side; ++x) {
            float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            // Alpha drops from 1 to 0 across about one pixel at the rim: in row 32, x = 1 lies
            // 30.504 from the centre and gets 0.996, while x = 0 lies 31.504 away and gets 0.
            float a = std::clamp(r - 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            tex->SetPixel(x, y, Color32::From({1, 1, 1, a}));
        }
    tex->Apply();
    pill.sprite =
        Sprite::Create(tex, {0, 0, ToastPill::Side, ToastPill::Side}, {0.5f, 0.5f}, 100.0f, "ToastPill");
    // Borders of 31 leave a strip 2 pixels wide to stretch, so the round ends stay out of it.
    const float edge = r - 1;
    pill.sprite->SetBorder({edge, edge, edge, edge});
    return pill.sprite;
}

} // namespace

void Toast::RegisterHostCalls() {
    Host::RegisterStatic(Toast::ClassName, "makeText", [](const HostArgs& args) -> HostValue {
        const char* call = "Toast.makeText";
        if (args.size() != 3) throw HostError(std::string(call) + ": expected 3 arguments");
        Host::Arg<std::shared_ptr<HostObject>>(args, 0, call);
        const std::string& text = Host::Arg<std::string>(args, 1, call);
        int duration = Host::Arg<int>(args, 2, call);
        // A duration of 1 means long; every other value counts as short.
        return std::shared_ptr<HostObject>(std::make_shared<ToastObject>(text, duration == 1));
    });
}

void Toast::Show(const std::string& text, bool longDuration) {
    Log::Info("[Toast] " + text);
    Scene* scene = Scene::Current();
    if (!scene) return;
    // The old toast goes at once, before its successor takes the same name. An object called
    // "Toast" without a ToastView is left alone.
    if (Object* old = scene->Find("Toast", Inactive::Include))
        if (old->GetComponent<ToastView>()) scene->DestroyImmediate(old);
    // Its own screen canvas, made last, so it draws over the game: a dark pill sized to its text,
    // just above the colour panel's place at the foot of the screen.
    Object* toast = scene->CreateObject("Toast");
    toast->AddComponent<Canvas>();
    Object* pill = scene->CreateObject("Background", toast);
    Object* labelObject = scene->CreateObject("Text", pill);
    auto* label = labelObject->AddComponent<Text>();
    label->text = text;
    label->fontSize = 40;
    label->autoSize = true;
    label->minSize = 24;
    label->maxSize = 40;
    label->alignment = TextAlignment::Center;
    label->color = Color::White();
    constexpr float MaxWidth = 960, Padding = 64;
    // Measured after text and font size are set. A label of 500 gives 628 and a low pill; one of
    // 900 gives 1028, which is cut to 960 with the taller pill.
    float wanted = label->PreferredWidth() + 2 * Padding;
    bool oneLine = wanted <= MaxWidth;
    float width = std::clamp(wanted, 320.0f, MaxWidth);
    float height = oneLine ? 112.0f : 160.0f;
    RectTransform& box = pill->Rect();
    box.anchorMin = box.anchorMax = {0.5f, 0};
    box.pivot = {0.5f, 0};
    box.anchoredPosition = {0, 420};
    box.sizeDelta = {width, height};
    auto* back = pill->AddComponent<Image>();
    back->sprite = PillSprite();
    back->type = ImageType::Sliced;
    back->sliceScale = height / ToastPill::Side;
    back->color = {0.16f, 0.14f, 0.13f, 0.9f};
    back->raycastTarget = false;
    RectTransform& area = labelObject->Rect();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    // Relative to the stretched anchors: the label is 64 narrower and 20 lower than the pill.
    area.sizeDelta = {-Padding, -20};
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
