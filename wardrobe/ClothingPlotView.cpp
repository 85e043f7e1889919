/*
 * Runs one grid plot on a few flags: holding, armed, swallowRelease and deleting. Bind or
 * BindEmpty first has EnsureRefs find the parts and hook the clicks, then stores the callbacks and
 * resets the plot with Calm. A press starts a timer that OnUpdate checks; once it runs out, Arm
 * shows the badge and Wiggle moves the plot on each update. Taps arrive in OnClicked, badge taps
 * in OnDeleteClicked, which starts PopAway to animate and destroy the object. The plots share one
 * armed handle, so arming one calms another.
 */
#include "wardrobe/ClothingPlotView.h"

#include <algorithm>
#include <cmath>

#include "audio/VelmoraAudio.h"
#include "import/ImportedSave.h"
#include "motion/VelmoraSpring.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tinting/SpriteBrighten.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/WardrobeController.h"

namespace Velmora::Wardrobe {

using namespace Velmora::Platform;
using Motion::UiButtonPressMotion;
using Motion::VelmoraSpring;

Handle<ClothingPlotView>& ClothingPlotView::armedView() {
    return WardrobeGrids::Get().armed;
}

namespace {

constexpr float DegreesPerRadian = 57.29578f;

Image* ChildImage(Object& parent, const char* name) {
    Object* c = parent.FindChild(name);
    return c ? c->GetComponent<Image>() : nullptr;
}

} // namespace

void ClothingPlotView::OnCreate() {
    EnsureRefs();
}

// Can be called again and again: each part is looked up only while its handle is empty. Bind,
// BindEmpty, SetWorn and ShowImportLook call it themselves, so they don't depend on OnCreate
// having run.
void ClothingPlotView::EnsureRefs() {
    Object& self = GetObject();
    if (!plotImage) plotImage = self.GetComponent<Image>();
    if (!picImage) {
        if (Image* pic = ChildImage(self, "Pic")) {
            picImage = pic;
            // The size is taken once, because ApplyPicLayout later writes the picture's size from
            // it. If either side is under 1, as in 0 x 120, both fall back to 160.
            if (!sizeCaptured) {
                Vector2 size = pic->GetObject().Rect().Size();
                capturedPicSize = size.x < 1 || size.y < 1 ? Vector2{DefaultPicSize, DefaultPicSize} : size;
                sizeCaptured = true;
            }
        }
    }
    // The picture lets presses through to the plot image behind it, which is the button's target.
    if (Image* pic = picImage.Get()) pic->raycastTarget = false;
    if (!selectMark)
        if (Object* s = self.FindChild("Select")) selectMark = s;

    if (!button) {
        Button* b = self.GetComponent<Button>();
        if (!b) b = self.AddComponent<Button>();
        button = b;
    }
    Button* b = button.Get();
    if (Image* bg = plotImage.Get()) {
        bg->raycastTarget = true;
        b->targetGraphic = Handle<Graphic>(bg);
    }
    b->transition = Button::Transition::None; // the press look is the press motion's

    if (!pressMotion) {
        UiButtonPressMotion* m = self.GetComponent<UiButtonPressMotion>();
        if (!m) m = self.AddComponent<UiButtonPressMotion>();
        pressMotion = m;
    }

    // Hooks again only when the button changed or nothing is hooked yet; otherwise each Bind would
    // add a handler and one tap would report the item several times. The handler keeps a handle,
    // not a pointer, so a click after the view has gone does nothing.
    if (hookedButton != button || !clickHook) {
        if (Button* old = hookedButton.Get()) old->Clicked.Remove(clickHook);
        Handle<ClothingPlotView> me(this);
        clickHook = b->Clicked.Add([me] {
            if (ClothingPlotView* v = me.Get()) v->OnClicked();
        });
        hookedButton = button;
    }

    if (!deleteObject)
        if (Object* d = self.FindChild("delete")) deleteObject = d;
    Object* badge = deleteObject.Get();
    if (!badge) return;
    if (!deleteRect) deleteRect = deleteObject;
    // The badge's rest pose is read only while the plot is not armed, since Wiggle overwrites
    // position and scale. Calm and Wiggle both start from these values.
    if (!deleteRestCaptured && !armed) {
        deleteRestPosition = badge->Rect().anchoredPosition;
        deleteRestScale = badge->Rect().localScale;
        deleteRestCaptured = true;
    }
    Button* del = badge->GetComponent<Button>();
    if (!del) del = badge->AddComponent<Button>();
    del->transition = Button::Transition::None;
    Image* badgeImage = badge->GetComponent<Image>();
    if (badgeImage) del->targetGraphic = Handle<Graphic>(badgeImage);
    if (hookedDelete.Get() != del || !deleteHook) {
        if (Button* old = hookedDelete.Get()) old->Clicked.Remove(deleteHook);
        Handle<ClothingPlotView> me(this);
        deleteHook = del->Clicked.Add([me] {
            if (ClothingPlotView* v = me.Get()) v->OnDeleteClicked();
        });
        hookedDelete = del;
    }
    // Images inside the badge let taps through to the badge's own image, so they don't cover its
    // button.
    for (Image* img : badge->GetComponentsInChildren<Image>(Inactive::Include))
        if (img != badgeImage) img->raycastTarget = false;
    // SetWorn also comes through here, so an armed plot must keep its badge showing.
    if (!armed) badge->SetActive(false);
}

// A null item gives a plot with no picture whose taps report nothing; unlike the empty slot, it
// has no action of its own.
void ClothingPlotView::Bind(const ClothingItem* clothingItem, ItemAction clicked, bool zoomThumbnail,
                            float thumbScale, ItemAction deleted) {
    EnsureRefs();
    item = clothingItem;
    isEmptySlot = false;
    onItemClicked = std::move(clicked);
    onEmptyClicked = nullptr;
    onDeleted = std::move(deleted);
    Calm();
    Image* pic = picImage.Get();
    if (!pic) return;
    zoomPicture = zoomThumbnail;
    pictureWaiting = item != nullptr;
    const Sprite* source = item ? item->sprite.Get() : nullptr;
    // With the texture loaded the picture is shown at once and the waiting flag cleared. Otherwise
    // the image stays off and the flag stays set for a later ShowPicture.
    if (source && source->TextureLoaded()) {
        ShowPicture();
    } else {
        pic->sprite = {};
        pic->SetEnabled(false);
    }
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    pic->onPage = true; // one draw for the whole grid's pictures
    pic->SetVerticesDirty();
    if (Button* b = button.Get()) b->interactable = true;
    if (UiButtonPressMotion* m = pressMotion.Get()) m->SetEnabled(true);
    // The scale is held to 0.2 to 1, so 1.5 becomes 1 and 0.05 becomes 0.2.
    ApplyPicLayout(std::clamp(thumbScale, 0.2f, 1.0f));
    SetWorn(false);
    // Must run before the preset colour is set below, because it turns the picture white.
    ShowImportLook();
    // Catalog pictures are pale fills meant to be tinted; shown white they vanish on the white
    // plot, so the picture takes the colour the item is put on in (imported pictures keep
    // theirs: their preset is white).
    if (item) pic->color = item->ResolvePresetColor();
}

void ClothingPlotView::ShowPicture() {
    if (!pictureWaiting) return;
    // Cleared before the work, so repeated calls return at once until the next Bind.
    pictureWaiting = false;
    Image* pic = picImage.Get();
    if (!pic || !item) return;
    Import::ImportedSave::Get().EnsurePreview(item); // an imported item's fill, when it is not loaded
    Handle<Sprite> sprite = item->sprite;
    // Pixels with an alpha of 12 or less count as empty margin when the picture is cropped.
    if (zoomPicture && sprite) sprite = SpriteThumbnailUtil::GetZoomedContentSprite(sprite, 12);
    pic->sprite = sprite;
    pic->SetEnabled(bool(sprite));
    pic->SetVerticesDirty();
}

void ClothingPlotView::BindEmpty(Action cleared) {
    EnsureRefs();
    pictureWaiting = false;
    item = nullptr;
    isEmptySlot = true;
    onEmptyClicked = std::move(cleared);
    onItemClicked = nullptr;
    onDeleted = nullptr;
    if (Image* pic = picImage.Get()) pic->raycastTarget = false;
    Calm();
    if (Button* b = button.Get()) b->interactable = true;
    if (UiButtonPressMotion* m = pressMotion.Get()) m->SetEnabled(true);
    ApplyPicLayout(1);
    SetWorn(false);
}

void ClothingPlotView::SetWorn(bool worn) {
    EnsureRefs();
    if (Object* mark = selectMark.Get()) mark->SetActive(worn && !isEmptySlot);
}

void ClothingPlotView::ApplyPicLayout(float scale) {
    Image* pic = picImage.Get();
    if (!pic) return;
    RectTransform& r = pic->GetObject().Rect();
    // With both anchors on the same point, sizeDelta is the picture's full size, and the centred
    // pivot makes the scale shrink it evenly towards the middle.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = capturedPicSize;
    r.localScale = {scale, scale};
}

void ClothingPlotView::ShowImportLook() {
    EnsureRefs();
    Image* pic = picImage.Get();
    if (!pic) return;
    pic->color = Color::White();
    Tinting::SpriteBrighten::Set(pic, 0, Data::TintSetting{});
}

void ClothingPlotView::PlayClickFeedback() {
    if (UiButtonPressMotion* m = pressMotion.Get()) m->Pulse();
}

// Returns the plot to rest from any state and can be repeated. It leaves the deleting flag alone,
// and while that is set the press motion is not turned back on.
void ClothingPlotView::Calm() {
    holding = false;
    armed = false;
    swallowRelease = false;
    // Only the holder gives up the shared handle; otherwise binding one plot would make the grid
    // forget that another is armed.
    if (armedView().Get() == this) armedView() = nullptr;
    if (Object* badge = deleteObject.Get()) badge->SetActive(false);
    GetObject().Rect().localRotation = 0;
    GetObject().Rect().localScale = {1, 1};
    if (Object* badge = deleteRect.Get()) {
        badge->Rect().localRotation = 0;
        badge->Rect().localScale = deleteRestScale;
        badge->Rect().anchoredPosition = deleteRestPosition;
    }
    if (UiButtonPressMotion* m = pressMotion.Get(); m && !deleting) m->SetEnabled(true);
}

void ClothingPlotView::OnPointerDown(const PointerEventData& e) {
    if (deleting || isEmptySlot || !item || e.button != PointerButton::Primary) return;
    holding = true;
    holdStart = Time::RealTime();
}

void ClothingPlotView::OnPointerUp(const PointerEventData&) {
    holding = false;
}

void ClothingPlotView::OnPointerExit(const PointerEventData&) {
    // Sliding off after 0.9 s cancels the hold, but once armed the plot stays armed.
    if (!armed) holding = false;
}

void ClothingPlotView::Arm() {
    holding = false;
    if (ClothingPlotView* other = armedView().Get(); other && other != this) other->Calm();
    armed = true;
    armedView() = this;
    // The pointer is still down when the hold completes, and its release arrives as a click.
    // OnClicked drops that one click, or the same gesture would calm the plot at once.
    swallowRelease = true;
    if (UiButtonPressMotion* m = pressMotion.Get()) m->SetEnabled(false);
    GetObject().Rect().localScale = {1, 1};
    if (Object* badge = deleteObject.Get()) badge->SetActive(true);
}

// The plot wiggles; the badge takes the opposite turn and scale so it stays still on screen.
void ClothingPlotView::Wiggle() {
    float t = static_cast<float>(Time::RealTime());
    // The turn swings 4.5 degrees each way about 4.5 times a second; the scale runs from 0.975 to
    // 1.025 at a slower rate, so the two don't move in step.
    float angle = 4.5f * std::sin(28 * t);
    float s = 1 + 0.025f * std::sin(18 * t);
    RectTransform& self = GetObject().Rect();
    self.localRotation = angle;
    self.localScale = {s, s};
    Object* badge = deleteRect.Get();
    if (!badge) return;
    float k = std::max(s, 0.01f);
    RectTransform& r = badge->Rect();
    r.localRotation = -angle;
    r.localScale = {deleteRestScale.x / k, deleteRestScale.y / k};
    // The badge's position lies in the plot's turned and scaled space, so it is divided by the
    // scale and turned back by the same angle. At scale 1.025 a rest position of 50, 50 first
    // becomes about 48.8, 48.8.
    float rad = -angle / DegreesPerRadian;
    float c = std::cos(rad), sn = std::sin(rad);
    Vector2 p{deleteRestPosition.x / k, deleteRestPosition.y / k};
    r.anchoredPosition = {p.x * c - p.y * sn, p.x * sn + p.y * c};
}

void ClothingPlotView::OnUpdate() {
    // A picture whose sprite or texture went (released by the store) is never drawn.
    if (Image* pic = picImage.Get(); pic && pic->Enabled() && pic->sprite.Id() != 0) {
        const Sprite* s = pic->sprite.Get();
        if (!s || !s->GetTexture()) pic->SetEnabled(false);
    }
    if (deleting) return;
    // Arm clears the holding flag, so one press arms the plot once.
    if (holding && !armed && Time::RealTime() - holdStart >= HoldSeconds) Arm();
    if (armed) Wiggle();
}

void ClothingPlotView::OnDisable() {
    // During a delete, Calm would put the scale back to 1 in the middle of the shrink.
    if (!deleting) Calm();
}

void ClothingPlotView::OnDestroy() {
    if (Button* b = hookedButton.Get()) b->Clicked.Remove(clickHook);
    if (Button* d = hookedDelete.Get()) d->Clicked.Remove(deleteHook);
    if (armedView().Get() == this) armedView() = nullptr;
}

void ClothingPlotView::OnClicked() {
    if (deleting) return;
    // Tested before the armed state, since the click to be dropped arrives while the plot is
    // armed.
    if (swallowRelease) {
        swallowRelease = false;
        return;
    }
    // A tap on an armed plot only calms it; the item is not reported.
    if (armed) {
        Calm();
        return;
    }
    if (isEmptySlot) {
        if (onEmptyClicked) onEmptyClicked();
    } else if (item && onItemClicked) {
        onItemClicked(item);
    }
}

void ClothingPlotView::OnDeleteClicked() {
    if (deleting || isEmptySlot || !item) return;
    holding = false;
    armed = false;
    // Set before the callback runs, so that presses, clicks and an OnDisable caused by it are
    // ignored from here on.
    deleting = true;
    if (armedView().Get() == this) armedView() = nullptr;
    if (Object* badge = deleteObject.Get()) badge->SetActive(false);
    if (Button* b = button.Get()) b->interactable = false;
    if (UiButtonPressMotion* m = pressMotion.Get()) m->SetEnabled(false);
    if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayDelete();
    // The callback may destroy this view. The handle is taken first and tested afterwards, so the
    // routine starts only on a view that still exists; PopAway itself never reads the item.
    Handle<ClothingPlotView> me(this);
    if (onDeleted) onDeleted(item);
    if (me) StartRoutine(PopAway());
}

// Three spring stages: a squash, a stretch with a shake, then shrinking away with a fading shake.
Routine ClothingPlotView::PopAway() {
    struct Stage {
        float length, stiffness, damping;
    };
    // The stages last 0.11, 0.14 and 0.36 s, about 0.61 s together, in unscaled time.
    const Stage stages[] = {{0.11f, 0.62f, 0.55f}, {0.14f, 0.5f, 0.58f}, {0.36f, 0.38f, 0.62f}};
    // The kicks are in scale per second: a spring's velocity is per 1/60 s step, and a kick of
    // several whole scales in one step would turn the plot inside out.
    constexpr float PerStep = 1.0f / VelmoraSpring::ReferenceFps;
    VelmoraSpring sx(1), sy(1);
    sx.Target = 1.16f;
    sy.Target = 0.82f;
    int stage = 0;
    float t = 0;
    for (;;) {
        if (t >= stages[stage].length) {
            if (stage == 2) {
                // Nothing may touch the object after this, so the routine ends right here.
                GetScene().Destroy(&GetObject());
                co_return;
            }
            ++stage;
            t = 0;
            if (stage == 1) {
                sx.Target = 0.82f;
                sx.Velocity = -2 * PerStep;
                sy.Target = 1.18f;
                sy.Velocity = 3 * PerStep;
            } else {
                sx.Target = 0;
                // This kick points outwards while the target is 0. The limit below keeps the width
                // from growing, so the kick only delays the shrink.
                sx.Velocity = 4.5f * PerStep;
                sy.Target = 0;
                sy.Velocity = -2.5f * PerStep;
            }
        }
        float dt = Time::UnscaledDeltaTime();
        t += dt;
        const Stage& s = stages[stage];
        sx.UpdateFixed60(dt, s.stiffness, s.damping, 5);
        sy.UpdateFixed60(dt, s.stiffness, s.damping, 5);
        RectTransform& r = GetObject().Rect();
        if (stage == 1) r.localRotation = 6 * std::sin(46 * t);
        // The shake fades with the stage: at 0.18 s it is down to half, 4.5 degrees. The 0.36 is
        // the last stage's length and must change with it.
        if (stage == 2) r.localRotation = 9 * std::sin(34 * t) * (1 - t / 0.36f);
        // The shrink only shrinks: the springs swing back past 0, which would show a speck of the
        // plot again after it had gone.
        if (stage == 2)
            r.localScale = {std::max(std::min(sx.Value, r.localScale.x), 0.0f),
                            std::max(std::min(sy.Value, r.localScale.y), 0.0f)};
        else
            r.localScale = {sx.Value, sy.Value};
        co_await NextFrame{};
    }
}

} // namespace Velmora::Wardrobe
