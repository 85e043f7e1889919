/*
 * Moves a colour between the panel's bars and a plate, with one dot flying per bar. A tap enters
 * OnPlateClicked, which picks the direction from hasColor, works out both ends of every path in
 * world space and starts Fly. Fly animates the dots, and its guard makes sure that a flight that
 * stops early still reports its outcome. Complete or cut short, a flight ends in Finish, which
 * clears flying and settles hasColor, so no second flight can begin before then.
 */
#include "tinting/ColorPlateSlot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/image/ColorHsv.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "tinting/LayerColorController.h"

namespace Velmora::Tinting {

using Platform::Color;
using Platform::Handle;
using Platform::Object;
using Platform::Vector2;

namespace {

constexpr int DotTextureSide = 32;
// Must stay below half of DotTextureSide, so that the outermost texels come out fully transparent
// and the disc has a soft rim instead of a cut edge.
constexpr float DotRadius = 14.8f;

Color Opaque(Color c) {
    // The finite test has to come before the clamp, because std::clamp hands a NaN straight back.
    auto clean = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    return {clean(c.r), clean(c.g), clean(c.b), 1};
}

void Paint(Platform::Image* image, Color c) {
    if (!image) return;
    image->color = c;
    image->SetVerticesDirty();
}

} // namespace

Handle<Platform::Sprite> ColorPlateSlot::DotSprite() {
    // Made once per engine and shared by every plate.
    struct Dot {
        Handle<Platform::Sprite> sprite;
    };
    Handle<Platform::Sprite>& dotSprite = Platform::Engine::Get().State<Dot>().sprite;
    if (dotSprite) return dotSprite;
    Handle<Platform::Texture> tex = Platform::Texture::Create(DotTextureSide, DotTextureSide, "ColorDot");
    tex->SetWrap(Platform::WrapMode::Clamp);
    for (int y = 0; y < DotTextureSide; ++y)
        for (int x = 0; x < DotTextureSide; ++x) {
            // Adding 0.5 measures from the texel's centre, and 16 is half of DotTextureSide, so
            // the two must change together.
            float dx = static_cast<float>(x) + 0.5f - 16, dy = static_cast<float>(y) + 0.5f - 16;
            // Coverage falls from 1 to 0 over the last unit of the radius. Texel (30, 16) lies
            // about 14.51 from the middle and gets alpha 0.29, while (31, 16) lies beyond 14.8 and
            // gets 0.
            float a = std::clamp(DotRadius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            tex->SetPixel(x, y, Platform::Color32::From({1, 1, 1, a}));
        }
    tex->Apply();
    dotSprite = Platform::Sprite::Create(tex, {0, 0, DotTextureSide, DotTextureSide}, {0.5f, 0.5f},
                                         static_cast<float>(DotTextureSide), "ColorDot");
    return dotSprite;
}

Vector2 ColorPlateSlot::DotPosition(Vector2 from, Vector2 to, float e, int i) {
    Vector2 d = to - from;
    float len2 = d.x * d.x + d.y * d.y;
    // The unit normal of the path. Ends closer than 0.1 get no normal, which avoids dividing by a
    // length near zero.
    Vector2 n = len2 > 0.01f ? Vector2{-d.y, d.x} / std::sqrt(len2) : Vector2{0, 0};
    // The sine is practically zero at both ends, so dots start and land on their points, and a
    // larger i bows further out to keep the paths apart. From (0, 0) to (100, 0) at e = 0.5, dot 0
    // is at (50, 18) and dot 1 at (50, 28).
    float bulge = std::sin(std::numbers::pi_v<float> * e) * (18.0f + 10.0f * static_cast<float>(i));
    return from + d * e + n * bulge;
}

float ColorPlateSlot::FlightSeconds() const {
    // An infinite duration would keep the flight loop from ever ending, so a value that is not
    // finite takes the default; 0 becomes MinFlyDuration.
    return std::isfinite(flyDuration) ? std::max(flyDuration, MinFlyDuration) : 0.42f;
}

Platform::Image* ColorPlateSlot::FindSwatch() const {
    Object& o = GetObject();
    if (Object* c = o.FindChild("COLOR"))
        if (auto* image = c->GetComponent<Platform::Image>()) return image;
    // Without a usable COLOR child, the first image below the plate serves. The plate's own image
    // is passed over because it is the button's face.
    for (auto* image : o.GetComponentsInChildren<Platform::Image>(Platform::Inactive::Include))
        if (&image->GetObject() != &o) return image;
    return nullptr;
}

LayerColorController* ColorPlateSlot::FindPanel() {
    if (!bars) bars = GetScene().FindComponent<LayerColorController>(Platform::Inactive::Include);
    return bars.Get();
}

void ColorPlateSlot::OnCreate() {
    Object& o = GetObject();
    if (auto* group = o.GetComponent<Platform::CanvasGroup>()) GetScene().Destroy(group);
    if (!colorSwatch) colorSwatch = FindSwatch();
    if (Platform::Image* swatch = colorSwatch.Get()) {
        // The swatch must not catch the pointer, or it would take taps meant for the plate's
        // button.
        swatch->raycastTarget = false;
        Paint(swatch, EmptyColor);
        if (auto* b = swatch->GetObject().GetComponent<Platform::Button>()) GetScene().Destroy(b);
    }
    if (!plateButton) {
        auto* own = o.GetComponent<Platform::Button>();
        plateButton = own ? own : o.AddComponent<Platform::Button>();
    }
    Platform::Button* button = plateButton.Get();
    if (auto* face = o.GetComponent<Platform::Image>()) {
        Paint(face, Color::White());
        if (button) button->targetGraphic = face;
    }
    if (button) {
        button->transition = Platform::Button::Transition::None;
        Platform::ButtonColors& c = button->colors;
        c.normalColor = c.highlightedColor = c.pressedColor = c.disabledColor = Color::White();
        c.colorMultiplier = 1;
        // The listener holds a handle and not this, so a click that arrives after the plate is
        // gone does nothing.
        Handle<ColorPlateSlot> self = HandleAs<ColorPlateSlot>();
        clickListener_ = button->Clicked.Add([self] {
            if (ColorPlateSlot* plate = self.Get()) plate->OnPlateClicked();
        });
    }
    FindPanel();
    // Matches the swatch, which was painted EmptyColor above: a plate starts with nothing stored.
    hasColor = false;
}

void ColorPlateSlot::OnDisable() {
    // A flight never outlives the plate's turn on screen; its guard tidies up.
    StopAllRoutines();
}

void ColorPlateSlot::OnDestroy() {
    if (Platform::Button* button = plateButton.Get(); button && clickListener_)
        button->Clicked.Remove(clickListener_);
    clickListener_ = 0;
}

void ColorPlateSlot::OnPlateClicked() {
    if (flying) return;
    LayerColorController* panel = FindPanel();
    Platform::Image* swatch = colorSwatch.Get();
    if (!panel || !swatch) return;
    std::vector<Platform::ScrollBar*> collected;
    panel->CollectBars(collected);
    if (collected.empty()) return;
    barList.assign(collected.begin(), collected.end());

    Vector2 swatchCentre =
        swatch->GetObject().Rect().LocalToWorld(swatch->GetObject().Rect().ComputedRect().Center());
    std::vector<Vector2> handles, plate(collected.size(), swatchCentre);
    // Set before StartRoutine, because Fly can finish without waiting a frame when there is no
    // root canvas. Setting it afterwards would overwrite the cleared flag and block later taps.
    flying = true;
    if (!hasColor) {
        Color stored = Opaque(panel->BarColor());
        for (Platform::ScrollBar* bar : collected)
            handles.push_back(LayerColorController::HandleCenter(bar));
        StartRoutine(Fly(std::move(handles), std::move(plate), stored, false));
        return;
    }
    Color stored = Opaque(swatch->color);
    Platform::Hsv hsv = Platform::ColorHsv::FromRgb(stored);
    for (Platform::ScrollBar* bar : collected) {
        // The value bar's position is the starting choice; the hue and saturation bars replace it
        // below.
        float value = LayerColorController::ValueSliderFrom(stored);
        if (bar == panel->hueScrollbar.Get())
            value = hsv.h;
        else if (bar == panel->saturationScrollbar.Get())
            value = hsv.s < 0.08f ? panel->DefaultSaturation() : hsv.s;
        handles.push_back(LayerColorController::PredictHandleCenter(bar, value));
    }
    // The swatch looks empty during a recall although hasColor is still true. The colour was read
    // above and travels with the flight, so Finish can put it back.
    Paint(swatch, EmptyColor);
    StartRoutine(Fly(std::move(plate), std::move(handles), stored, true));
}

void ColorPlateSlot::Finish(Color stored, bool recall, bool completed) {
    flying = false;
    // Storing succeeds even when cut short: the colour was already chosen at the tap, and the dots
    // are only for show.
    if (!recall) {
        Paint(colorSwatch.Get(), stored);
        hasColor = true;
        return;
    }
    if (!completed) {
        // Cut short: the plate keeps its colour for the next tap.
        Paint(colorSwatch.Get(), stored);
        hasColor = true;
        return;
    }
    hasColor = false;
    // Only a recall that ran to its end changes the bars, and the plate is marked empty before
    // they are told.
    if (LayerColorController* panel = FindPanel()) panel->SetBarColor(stored);
}

// The vectors are taken by value because the coroutine goes on after its caller has returned;
// references would dangle at the first wait.
Platform::Routine ColorPlateSlot::Fly(std::vector<Vector2> from, std::vector<Vector2> to, Color color,
                                      bool recall) {
    // A flight stopped before its end (the panel hiding, the plate going away) tidies up here.
    struct Guard {
        Handle<ColorPlateSlot> plate;
        Color stored;
        bool recall;
        bool finished = false;
        std::vector<Handle<Object>> dots;
        void DestroyDots() {
            for (auto& d : dots)
                if (Object* o = d.Get()) o->GetScene().Destroy(o);
            dots.clear();
        }
        // Runs whenever the coroutine frame is destroyed, including after a plain co_return. If
        // finished is still false, the flight counts as cut short.
        ~Guard() {
            if (finished) return;
            DestroyDots();
            if (ColorPlateSlot* p = plate.Get()) p->Finish(stored, recall, false);
        }
    } guard{HandleAs<ColorPlateSlot>(), color, recall, false, {}};
    auto finish = [&] {
        guard.DestroyDots();
        // Set before Finish is called, so the guard cannot report the same flight a second time as
        // cut short.
        guard.finished = true;
        Finish(color, recall, true);
    };

    Platform::Image* swatch = colorSwatch.Get();
    Platform::Canvas* canvas = swatch ? swatch->GetCanvas() : nullptr;
    Platform::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    // With no canvas to draw dots on, the colour still changes hands at once, as after a full
    // flight.
    if (!root) {
        finish();
        co_return;
    }
    Object& rootObject = root->GetObject();
    Platform::Rect rootRect = rootObject.Rect().ComputedRect();
    std::size_t count = std::min(from.size(), to.size());
    std::vector<Platform::RectTransform*> rects;
    for (std::size_t i = 0; i < count; ++i) {
        // The dots are anchored to the root's centre, so world points become offsets from that
        // centre.
        from[i] = rootObject.Rect().WorldToLocal(from[i]) - rootRect.Center();
        to[i] = rootObject.Rect().WorldToLocal(to[i]) - rootRect.Center();
        Object* dot = GetScene().CreateObject("ColorDot", &rootObject);
        dot->SetAsLastSibling();
        Platform::RectTransform& r = dot->Rect();
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
        r.sizeDelta = {DotSize, DotSize};
        r.anchoredPosition = from[i];
        auto* image = dot->AddComponent<Platform::Image>();
        image->sprite = DotSprite();
        image->color = color;
        image->raycastTarget = false;
        guard.dots.push_back(dot);
    }

    float duration = FlightSeconds();
    float t = 0;
    while (t < duration) {
        // Unscaled time keeps the dots moving when the game's time is slowed or paused.
        t += GetScene().UnscaledDeltaTime();
        float p = std::clamp(t / duration, 0.0f, 1.0f);
        // Smoothstep: slow at both ends, so p = 0.25 gives e = 0.15625 and p = 0.5 gives 0.5.
        float e = p * p * (3 - 2 * p);
        for (std::size_t i = 0; i < guard.dots.size(); ++i)
            if (Object* dot = guard.dots[i].Get())
                dot->Rect().anchoredPosition = DotPosition(from[i], to[i], e, static_cast<int>(i));
        co_await Platform::NextFrame{};
        // The panel fading out turns its input off at once: the flight ends with it.
        if (!Platform::CanvasGroup::AllowsInteraction(GetObject())) co_return;
    }
    finish();
}

} // namespace Velmora::Tinting
