/*
 * Finds the wardrobe panel and its action strip, gives them the slide, fade and press motions they
 * need, and drives both open or shut together. Creation fills the references that are still empty,
 * start hooks the two events and snaps to the initial state, and after that the open key and the
 * saved event drive it. The prepare steps run again on later opens, so they look a component up
 * before adding it and record a rest position once. `open` holds the state last asked for and
 * changes before the motion has played.
 */
#include "wardrobe/WardrobePanelController.h"

#include "audio/VelmoraAudio.h"
#include "motion/UiButtonPressMotion.h"
#include "motion/UiFadeMotion.h"
#include "motion/UiSlideMotion.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Wardrobe {

using namespace Platform;
using Motion::UiFadeMotion;
using Motion::UiSlideFrom;
using Motion::UiSlideMotion;

namespace {

template <class T> T* Ensure(Object& o) {
    if (T* t = o.GetComponent<T>()) return t;
    return o.AddComponent<T>();
}

} // namespace

void WardrobePanelController::EnsureInScene(Scene& scene) {
    // Inactive objects are searched too, so a controller on a hidden object still counts and no
    // second one is added.
    if (scene.FindComponent<WardrobePanelController>(Inactive::Include)) return;
    if (Object* maleta = scene.Find("Maleta")) maleta->AddComponent<WardrobePanelController>();
}

void WardrobePanelController::PreparePanel() {
    Object* panel = maletaRoot.Get();
    if (!panel) return;
    UiSlideMotion* slide = Ensure<UiSlideMotion>(*panel);
    maletaSlide = slide;
    slide->SetTarget(panel);
    slide->SetSlideFrom(UiSlideFrom::Left);
    slide->SetUseAbsoluteClosedX(true);
    slide->SetClosedAnchoredX(maletaClosedAnchoredX);
    // The rest position is captured once. Open() comes through here again while the panel may
    // stand at its closed x, -420 by default, and a capture then would turn that into the open
    // position.
    if (!maletaRestCaptured) {
        slide->CaptureRestFromCurrent();
        maletaRestCaptured = true;
    }
}

void WardrobePanelController::PrepareStrip() {
    Object* strip = actionButtonsRoot.Get();
    if (!strip) return;
    CanvasGroup* group = Ensure<CanvasGroup>(*strip);
    actionButtonsGroup = group;
    UiFadeMotion* fade = Ensure<UiFadeMotion>(*strip);
    actionButtonsFade = fade;
    fade->SetCanvasGroup(group);
    fade->SetDuration(StripFadeSeconds);
    UiSlideMotion* slide = Ensure<UiSlideMotion>(*strip);
    actionButtonsSlide = slide;
    slide->SetTarget(strip);
    slide->SetSlideFrom(UiSlideFrom::Right);
    slide->SetSlideDistance(actionButtonsSlideDistance);
    // Same rule as for the panel: on a later call the strip may be shifted by its slide distance,
    // which must not become its rest position.
    if (!actionRestCaptured) {
        slide->CaptureRestFromCurrent();
        actionRestCaptured = true;
    }
}

void WardrobePanelController::AddPressMotions() {
    auto add = [](Button* b) {
        // Null is accepted because the references passed in may be unresolved. Buttons with a
        // transition of their own are left alone, and the lookup keeps a button that is passed
        // twice, such as a save key inside the strip, from getting two motions.
        if (b && b->transition == Button::Transition::None &&
            !b->GetObject().GetComponent<Motion::UiButtonPressMotion>())
            b->GetObject().AddComponent<Motion::UiButtonPressMotion>();
    };
    add(openButton.Get());
    if (auto* save = confirmSaveButton.Get()) add(save->GetObject().GetComponent<Button>());
    if (Object* strip = actionButtonsRoot.Get())
        for (Button* b : strip->GetComponentsInChildren<Button>(Inactive::Include))
            add(b);
}

void WardrobePanelController::OnCreate() {
    Scene& scene = GetScene();
    // A reference that is already set wins; the search by name only fills an empty one. Each root
    // has to be settled before its prepare step, which returns early without it.
    if (!maletaRoot.Get())
        if (Object* maleta = scene.Find("Maleta")) maletaRoot = maleta;
    PreparePanel();
    if (!actionButtonsRoot.Get())
        if (Object* strip = scene.Find("Button")) actionButtonsRoot = strip;
    PrepareStrip();
    if (!colorController.Get())
        colorController = scene.FindComponent<Tinting::LayerColorController>(Inactive::Include);
    if (!openButton.Get()) {
        Object* key = scene.Find("UI_CLOTH");
        if (!key) key = scene.Find("ButtonCloth");
        if (key) openButton = key->GetComponent<Button>();
    }
    if (!confirmSaveButton.Get()) confirmSaveButton = scene.FindComponent<OutfitSaveKey>(Inactive::Include);
    // Comes last because it reads the open key, the save key and the strip resolved above.
    AddPressMotions();
}

void WardrobePanelController::OnStart() {
    // Any earlier hook is removed first, so a repeated start cannot make one click toggle twice.
    // toggleButton remembers the button that was really hooked, so removal still reaches it if
    // openButton is reassigned later.
    if (Button* old = toggleButton.Get()) old->Clicked.Remove(toggleId);
    toggleButton = openButton;
    // The handler holds a handle and not `this`, so a click that arrives after the controller is
    // gone does nothing.
    if (Button* key = openButton.Get())
        toggleId = key->Clicked.Add([self = HandleAs<WardrobePanelController>()] {
            if (auto* c = self.Get()) c->Toggle();
        });
    if (auto* old = savedSource.Get()) old->Saved.Remove(savedId);
    savedSource = confirmSaveButton;
    if (auto* save = confirmSaveButton.Get())
        savedId = save->Saved.Add([self = HandleAs<WardrobePanelController>()] {
            if (auto* c = self.Get()) c->CloseAfterConfirm();
        });
    if (startClosed)
        SnapClosed();
    else
        SnapOpen();
}

void WardrobePanelController::OnDestroy() {
    if (Button* key = toggleButton.Get()) key->Clicked.Remove(toggleId);
    if (auto* save = savedSource.Get()) save->Saved.Remove(savedId);
}

void WardrobePanelController::Toggle() {
    // The sound belongs to the key press; Open() and Close() called directly stay silent.
    if (auto* audio = Audio::VelmoraAudio::Get()) audio->PlayKey();
    // `open` flips as soon as a move starts, so a second tap in the middle of a slide sends it
    // back the other way.
    if (open)
        Close();
    else
        Open();
}

void WardrobePanelController::Open() {
    open = true;
    // Preparing again passes on a closed x changed since the last call, and adds the motions if
    // the root was assigned after creation.
    PreparePanel();
    if (auto* slide = maletaSlide.Get()) slide->Open();
    PrepareStrip();
    if (auto* slide = actionButtonsSlide.Get()) {
        slide->SetSlideDistance(actionButtonsSlideDistance);
        slide->SetSlideFrom(UiSlideFrom::Right);
        slide->Open();
    }
    if (auto* fade = actionButtonsFade.Get()) fade->FadeIn();
    if (auto* wardrobe = GetScene().FindComponent<WardrobeController>())
        wardrobe->RestoreTintIfStillSelected();
}

void WardrobePanelController::Close() {
    open = false;
    if (auto* slide = maletaSlide.Get()) slide->Close();
    if (auto* slide = actionButtonsSlide.Get()) slide->Close();
    if (auto* fade = actionButtonsFade.Get()) fade->FadeOut();
    // The colour panel goes away with the wardrobe; Open() does not show it directly but asks the
    // wardrobe controller to restore the tint.
    if (auto* colors = colorController.Get()) colors->HidePanel();
}

void WardrobePanelController::SnapClosed() {
    open = false;
    // Preparing comes before the snap so that a rest position not yet captured is read before the
    // panel is moved off it.
    PreparePanel();
    if (auto* slide = maletaSlide.Get()) slide->SnapClosed();
    PrepareStrip();
    if (auto* slide = actionButtonsSlide.Get()) {
        slide->SetSlideDistance(actionButtonsSlideDistance);
        slide->SetSlideFrom(UiSlideFrom::Right);
        slide->SnapClosed();
    }
    if (auto* fade = actionButtonsFade.Get()) fade->SnapHidden();
    if (auto* colors = colorController.Get()) colors->SnapHidden();
}

void WardrobePanelController::SnapOpen() {
    // Nothing is prepared here, so this relies on the motions set up in OnCreate(); a missing one
    // is skipped.
    open = true;
    if (auto* slide = maletaSlide.Get()) slide->SnapOpen();
    if (auto* slide = actionButtonsSlide.Get()) slide->SnapOpen();
    if (auto* fade = actionButtonsFade.Get()) fade->SnapShown();
}

} // namespace Velmora::Wardrobe
