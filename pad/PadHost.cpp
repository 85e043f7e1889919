/*
 * Opens one page of a scene's pad at a time, with a dimmer laid right behind it. Show goes through
 * Wire, which finds or adds the host and prepares it, then ShowPage; Close goes through Find,
 * which creates nothing. Both look the pad up in the current scene on each call. The close button
 * and Close end in the same Hide, which raises an event kept in the engine's state rather than in
 * a host, so subscribers need no host.
 */
#include "pad/PadHost.h"

#include "audio/VelmoraAudio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

namespace Velmora::Pad {

using namespace Platform;

namespace {
struct Shared {
    Event<> closed;
};
} // namespace

Event<>& PadHost::Closed() {
    return Engine::Get().State<Shared>().closed;
}

PadHost* PadHost::Find() {
    Scene* scene = Scene::Current();
    Object* pad = scene ? scene->Find("Pad", Inactive::Include) : nullptr;
    PadHost* host = pad ? pad->GetComponent<PadHost>() : nullptr;
    // A host that Wire has not prepared yet counts as none, so Close then does nothing.
    return host && host->Prepared() ? host : nullptr;
}

PadHost* PadHost::Wire() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    Object* pad = scene->Find("Pad", Inactive::Include);
    if (!pad) return nullptr;
    PadHost* host = pad->GetComponent<PadHost>();
    if (!host) host = pad->AddComponent<PadHost>();
    host->Prepare();
    return host;
}

void PadHost::Show(std::string_view pageName) {
    if (PadHost* host = Wire()) host->ShowPage(pageName);
}

void PadHost::Close() {
    if (PadHost* host = Find()) host->Hide();
}

// Runs on each Wire, hence on each Show: the button is bound afresh every time, the initial hiding
// happens once.
void PadHost::Prepare() {
    MakeDimmer();
    Object& pad = GetObject();
    // Without this removal a second Show would leave two subscriptions, and one tap would run Hide
    // twice.
    if (Button* old = closeButton.Get()) old->Clicked.Remove(closeSubscription);
    closeButton = {};
    if (Object* close = pad.FindChild("CloseButton"))
        if (Button* button = close->GetComponent<Button>()) {
            closeButton = button->HandleAs<Button>();
            // The handler holds a handle and not this, and looks the host up when the tap comes.
            closeSubscription = button->Clicked.Add([self = HandleAs<PadHost>()] {
                if (PadHost* host = self.Get()) host->Hide();
            });
        }
    // A later Wire must stop here, or it would hide a pad that is already open.
    if (prepared) return;
    prepared = true;
    for (std::string_view page : Pages)
        if (Object* o = pad.FindChild(page)) o->SetActive(false);
    if (Object* dim = dimmer.Get()) dim->SetActive(false);
    pad.SetActive(false);
}

void PadHost::MakeDimmer() {
    if (dimmer.Get()) return;
    Object* parent = GetObject().Parent();
    if (!parent) return;
    Object* dim = GetScene().CreateObject("PadDim", parent);
    dim->SetActive(false);
    dim->Rect().anchorMin = {0, 0};
    dim->Rect().anchorMax = {1, 1};
    dim->Rect().FillParent();
    dim->Rect().localScale = {1, 1};
    auto* image = dim->AddComponent<Image>();
    image->color = DimColor;
    image->raycastTarget = true; // swallows taps meant for what lies below
    dimmer = dim->GetHandle();
}

void PadHost::ShowPage(std::string_view pageName) {
    Object& pad = GetObject();
    // A name outside Pages turns the listed pages off, yet the pad still opens.
    for (std::string_view page : Pages)
        if (Object* o = pad.FindChild(page)) o->SetActive(page == pageName);
    MakeDimmer();
    if (Object* dim = dimmer.Get()) dim->SetActive(true);
    pad.SetActive(true);
    BringToFront();
    if (Object* close = pad.FindChild("CloseButton")) close->SetAsLastSibling();
}

void PadHost::OnLateUpdate() {
    // Panels raise themselves when they show (the colour panel does when an import under the pad
    // reselects the worn item); the open pad must still cover them and take their taps.
    BringToFront();
}

void PadHost::BringToFront() {
    Object& pad = GetObject();
    Object* parent = pad.Parent();
    if (!parent) return;
    int last = static_cast<int>(parent->ChildCount()) - 1;
    Object* dim = dimmer.Get();
    // A dimmer under another parent is left out, since its index there says nothing about the
    // order here.
    if (dim && dim->Parent() != parent) dim = nullptr;
    // This runs every late update, so a correct order is left untouched: with 6 siblings, last is
    // 5, the pad must be at 5 and the dimmer at 4.
    if (pad.SiblingIndex() == last && (!dim || dim->SiblingIndex() == last - 1)) return;
    // The dimmer moves first; the pad then goes after it and ends on top.
    if (dim) dim->SetAsLastSibling();
    pad.SetAsLastSibling();
}

void PadHost::Hide() {
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlaySelect();
    GetObject().SetActive(false);
    if (Object* dim = dimmer.Get()) dim->SetActive(false);
    // Raised last, so listeners find the pad and its dimmer already inactive.
    Closed().Invoke();
}

void PadHost::OnDestroy() {
    if (Button* button = closeButton.Get()) button->Clicked.Remove(closeSubscription);
}

} // namespace Velmora::Pad
