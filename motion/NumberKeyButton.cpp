/*
 * Records a button's rest height, image colours and content positions once, then derives the
 * pressed look from those records. OnPointerDown applies the look and, for a staying key, releases
 * its peers; OnPointerUp and OnDisable only raise keys that do not stay. Release puts everything
 * recorded back.
 */
#include "motion/NumberKeyButton.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace Velmora::Motion {

using namespace Platform;

void NumberKeyButton::OnCreate() {
    CaptureImages();
}

void NumberKeyButton::OnStart() {
    CaptureContent();
}

void NumberKeyButton::CaptureImages() {
    // Captured once, before the first height or colour change; a later capture would take the
    // pressed look for the rest state.
    if (captured) return;
    captured = true;
    restHeight = GetObject().Rect().Size().y;
    images.clear();
    restColors.clear();
    for (Image* image : GetObject().GetComponentsInChildren<Image>(Inactive::Include)) {
        images.push_back(image->HandleAs<Image>());
        restColors.push_back(image->color);
    }
}

void NumberKeyButton::CaptureContent() {
    if (contentCaptured) return;
    contentCaptured = true;
    Text* label = GetObject().GetComponentInChildren<Text>(Inactive::Include);
    Object* labelObject = label ? &label->GetObject() : nullptr;
    for (Object* child : GetObject().Children()) {
        // Only direct children move: those named "Icon", and the first label found if it is itself
        // a direct child.
        if (child->Name() != "Icon" && child != labelObject) continue;
        content.push_back(child->GetHandle());
        contentRest.push_back(child->Rect().anchoredPosition);
    }
}

// Only the height moves; stretched anchors keep their share of the parent.
void NumberKeyButton::SetHeight(float height) {
    // sizeDelta is the size beyond the anchored span. With a parent 200 high and anchors from 0 to
    // 0.5, the span is 100, so a height of 90 gives -10.
    RectTransform& rect = GetObject().Rect();
    float stretch = 0;
    if (Object* parent = GetObject().Parent())
        stretch = parent->Rect().Size().y * (rect.anchorMax.y - rect.anchorMin.y);
    rect.sizeDelta.y = height - stretch;
}

void NumberKeyButton::Release() {
    // Ensures restHeight is the measured height and not its initial value when a key is released
    // before it was ever captured.
    CaptureImages();
    down = false;
    SetHeight(restHeight);
    for (std::size_t i = 0; i < images.size(); ++i)
        if (Image* image = images[i].Get()) image->color = restColors[i];
    for (std::size_t i = 0; i < content.size(); ++i)
        if (Object* o = content[i].Get()) o->Rect().anchoredPosition = contentRest[i];
}

void NumberKeyButton::OnPointerDown(const PointerEventData&) {
    CaptureImages();
    CaptureContent();
    if (stayDown && !group.empty())
        for (auto& peer : group)
            if (NumberKeyButton* key = peer.Get(); key && key != this) key->Release();
    down = true;
    SetHeight(PressedHeight);
    if (stayDown && gray)
        for (std::size_t i = 0; i < images.size(); ++i)
            if (Image* image = images[i].Get()) {
                // Computed from the rest colour, so pressing a key that is already down does not
                // darken it further: 1.0 gives 0.55 each time. Alpha is kept.
                Color c = restColors[i];
                image->color = {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a};
            }
    if (shiftContent)
        for (std::size_t i = 0; i < content.size(); ++i)
            if (Object* o = content[i].Get())
                o->Rect().anchoredPosition = contentRest[i] - Vector2{0, ContentDrop};
}

void NumberKeyButton::OnPointerUp(const PointerEventData&) {
    if (!down || stayDown) return;
    down = false;
    SetHeight(restHeight);
}

void NumberKeyButton::OnDisable() {
    if (stayDown) return;
    down = false;
    SetHeight(restHeight);
}

} // namespace Velmora::Motion
