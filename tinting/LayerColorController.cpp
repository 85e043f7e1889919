/*
 * Turns the positions of three bars into a tint, and a colour back into bar positions. A bar moved
 * by the user only raises pendingApply_; OnLateUpdate then snaps, repaints the strips and applies
 * the result once. Colours set from code go through ShowColorOnBars, which moves the bars
 * silently, so they do not echo back as user input. With two-colour tinting on, the shared tint
 * style's edit point decides whether a colour becomes the gradient's end, or its start together
 * with the target's tint. The style's Changed event brings chips and strips up to date.
 */
#include "tinting/LayerColorController.h"

#include <algorithm>
#include <cmath>

#include "data/Game.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/image/ColorHsv.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "tinting/HsvBarFill.h"

namespace Velmora::Tinting {

using Data::TintStyle;
using Stop = Data::TintStyle::GradientStop;
using Platform::ColorHsv;
using Platform::Inactive;
using Platform::NameMatch;

namespace {

constexpr const char* HueBarName = "HueBar";
constexpr const char* SatBarName = "SatBar";
constexpr const char* ValBarName = "ValBar";
constexpr const char* StartChipName = "渐变起";
constexpr const char* EndChipName = "渐变止";
constexpr const char* RootName = "CHANGECOLOR";
// Below this saturation a colour is shown with the default saturation: a grey has no hue to keep.
constexpr float GreySaturation = 0.08f;

float Finite(float v, float fallback = 0) {
    return std::isfinite(v) ? v : fallback;
}

float Clamp01(float v) {
    return std::clamp(Finite(v), 0.0f, 1.0f);
}

// Colours from settings, records or other code reach the bars only in range.
Color Clean(Color c) {
    // A broken colour channel becomes 0, but a broken alpha becomes 1, so bad data does not turn
    // the colour invisible.
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(Finite(c.a, 1))};
}

ScrollBar* BarChild(const Object& owner, const char* name) {
    Object* o = owner.FindChild(name);
    return o ? o->GetComponent<ScrollBar>() : nullptr;
}

template <class F> void PaintStrip(const std::optional<LayerColorController::HsvBar>& record, F colorAt) {
    if (!record) return;
    Platform::Texture* tex = record->gradient.Get();
    Image* image = record->image.Get();
    // The pixels are written from the CPU, so a texture that is not readable is skipped, as is a
    // strip whose image or material is gone.
    if (!tex || !record->material || !image || !tex->IsReadable()) return;
    int w = tex->Width(), h = tex->Height();
    std::span<Platform::Color32> px = tex->MutablePixels();
    for (int i = 0; i < h; ++i) {
        // Row 0 is the start of the bar and the last row its end: with 5 rows, row 1 stands for
        // 0.25. A single row would divide by zero, so it stands for 0.
        float x = h > 1 ? static_cast<float>(i) / static_cast<float>(h - 1) : 0.0f;
        Color c = colorAt(x);
        c.a = 1;
        Platform::Color32 c32 = Platform::Color32::From(c);
        for (int j = 0; j < w; ++j)
            px[static_cast<std::size_t>(i * w + j)] = c32;
    }
    tex->Apply();
    image->SetVerticesDirty();
}

} // namespace

// ---- Bar maths -------------------------------------------------------------------------------

Color LayerColorController::ResolveTint(float h, float s, float t) {
    h = Clamp01(h);
    s = Clamp01(s);
    // A broken slider value falls back to OriginalValue, the point where neither black nor white
    // is mixed in.
    t = Finite(t, OriginalValue);
    float v, w;
    if (t < 0) {
        v = 0;
        w = 0;
    } else if (t > 1) {
        v = 1;
        w = 1;
    } else if (t < OriginalValue) {
        // The dark half: brightness climbs along a curve from black at 0 to full at OriginalValue,
        // with no white added.
        v = std::pow(2 * t, DarkGamma);
        w = 0;
    } else {
        v = 1;
        // The light half: brightness stays full and w is the share of white. A slider 0.25 above
        // OriginalValue gives w = 0.5.
        w = (t - OriginalValue) * 2; // LightGamma: linear
    }
    // Moves each channel towards 1 by the share w: 0.2 with w = 0.5 becomes 0.6.
    Color c = ColorHsv::ToRgb(h, s, v, 1);
    return {c.r + (1 - c.r) * w, c.g + (1 - c.g) * w, c.b + (1 - c.b) * w, 1};
}

float LayerColorController::ValueSliderFrom(Color color) {
    float v = ColorHsv::FromRgb(Clean(color)).v;
    // The result never exceeds OriginalValue. A pale colour such as (1, 0.5, 0.5) has full
    // brightness, so its paleness shows on the saturation bar and not in the slider's light half.
    if (v >= 0.995f) return OriginalValue;
    // The inverse of the dark curve in ResolveTint, so the exponent must stay matched to
    // DarkGamma. A brightness of 0.25 lands at about 0.344 of OriginalValue.
    return OriginalValue * std::pow(std::clamp(v, 0.0f, 1.0f), 0.7692308f);
}

// ---- Bars ------------------------------------------------------------------------------------

void LayerColorController::FindBars() {
    Object& o = GetObject();
    // Only empty handles are looked up, so bars that were already assigned keep priority over
    // children with these names.
    if (!hueScrollbar) hueScrollbar = BarChild(o, HueBarName);
    if (!saturationScrollbar) saturationScrollbar = BarChild(o, SatBarName);
    if (!valueScrollbar) valueScrollbar = BarChild(o, ValBarName);
}

float LayerColorController::DefaultSaturation() const {
    return std::isfinite(defaultSaturation) ? std::clamp(defaultSaturation, 0.0f, 1.0f) : 0.55f;
}

LayerColorController::BarPositions LayerColorController::ReadBars() const {
    const ScrollBar* h = hueScrollbar.Get();
    const ScrollBar* s = saturationScrollbar.Get();
    const ScrollBar* t = valueScrollbar.Get();
    // A missing bar counts as hue 0, the default saturation or OriginalValue, so a panel with
    // fewer bars still yields a usable colour.
    return {h ? h->Value() : 0, s ? s->Value() : DefaultSaturation(), t ? t->Value() : OriginalValue};
}

Color LayerColorController::BarColor() const {
    BarPositions p = ReadBars();
    return ResolveTint(p.h, p.s, p.t);
}

void LayerColorController::CollectBars(std::vector<ScrollBar*>& into) {
    into.clear();
    FindBars();
    // The order is always hue, saturation, value, with missing bars left out. An index is
    // therefore not a fixed bar; callers compare pointers to tell which is which.
    for (const Handle<ScrollBar>& b : {hueScrollbar, saturationScrollbar, valueScrollbar})
        if (ScrollBar* bar = b.Get()) into.push_back(bar);
}

void LayerColorController::AttachBarListeners(bool attach) {
    // Repeated calls with the same state do nothing, so a bar never carries two listeners from
    // here.
    if (attach == subscribed_) return;
    subscribed_ = attach;
    // The slots hold references, so the ids written in the loop land in the members and are there
    // for the later removal.
    struct Slot {
        Handle<ScrollBar>& bar;
        Platform::EventHandlerId& id;
    } slots[] = {
        {hueScrollbar, hueListener_}, {saturationScrollbar, satListener_}, {valueScrollbar, valListener_}};
    for (Slot& s : slots) {
        ScrollBar* bar = s.bar.Get();
        if (attach) {
            s.id = bar ? bar->ValueChanged.Add([this](float) {
                // Only a flag is raised, so dragging through many values in one frame leads to a
                // single apply in OnLateUpdate.
                if (!suppressCallback_) pendingApply_ = true;
            })
                       : 0;
        } else {
            if (bar && s.id) bar->ValueChanged.Remove(s.id);
            s.id = 0;
        }
    }
}

void LayerColorController::ShowColorOnBars(Color color) {
    FindBars();
    color = Clean(color);
    Platform::Hsv hsv = ColorHsv::FromRgb(color);
    suppressCallback_ = true;
    // Listeners are put back only if they were on before, so showing a colour on a disabled panel
    // does not subscribe it.
    bool wasAttached = subscribed_;
    AttachBarListeners(false);
    if (ScrollBar* h = hueScrollbar.Get()) h->SetValueWithoutNotify(hsv.h);
    // A grey, say with saturation 0.03, puts the bar at the default saturation, so the bars alone
    // do not reproduce it exactly.
    if (ScrollBar* s = saturationScrollbar.Get())
        s->SetValueWithoutNotify(hsv.s < GreySaturation ? DefaultSaturation() : hsv.s);
    if (ScrollBar* t = valueScrollbar.Get()) t->SetValueWithoutNotify(ValueSliderFrom(color));
    if (wasAttached) AttachBarListeners(true);
    suppressCallback_ = false;
    // Forced, because the strips have to match even when the new positions differ too little for
    // the usual check.
    RefreshHsvStrips(true);
}

void LayerColorController::OnLateUpdate() {
    if (!pendingApply_) return;
    pendingApply_ = false;
    if (ScrollBar* s = saturationScrollbar.Get()) {
        float v = s->Value();
        // Close to 0 the bar snaps to exactly 0. The silent setter keeps the snap from raising
        // pendingApply_ again, and the 0.0005 limit skips bars already there.
        if (v <= SnapRadius && v > 0.0005f) s->SetValueWithoutNotify(0);
    }
    if (ScrollBar* t = valueScrollbar.Get()) {
        float pop = PopSliderValue(t);
        float v = t->Value();
        // A negative pop means there is no marker to snap to.
        if (pop >= 0 && std::fabs(v - pop) <= SnapRadius && std::fabs(v - pop) > 0.0005f)
            t->SetValueWithoutNotify(pop);
    }
    RefreshHsvStrips(false);
    if (target_) ApplyCurrentColor();
}

void LayerColorController::ReportTint(Color tint) {
    if (!target_) return;
    // The tint replaces only red, green and blue; the target keeps its own alpha, and listeners
    // receive that combined colour.
    target_ = Color{tint.r, tint.g, tint.b, target_->a};
    ColorChosen.Invoke(*target_);
}

void LayerColorController::ApplyCurrentColor() {
    if (suppressCallback_ || !target_) return;
    Color tint = BarColor();
    // While the end stop is being edited, the colour goes to the gradient alone: target_ stays as
    // it is and ColorChosen is not raised.
    if (Data::Game::Get().tintStyle.TwoColor() && Data::Game::Get().tintStyle.EditingEnd()) {
        Data::Game::Get().tintStyle.SetGradientEnd(tint);
        GradientEndChosen.Invoke(tint);
        RefreshChips();
        return;
    }
    if (Data::Game::Get().tintStyle.TwoColor()) {
        Data::Game::Get().tintStyle.SetGradientStart(tint);
        RefreshChips();
    }
    ReportTint(tint);
}

// ---- Operations ------------------------------------------------------------------------------

void LayerColorController::SetTintTarget(Color layerColor) {
    FindBars();
    AttachBarListeners(true);
    target_ = layerColor;
    ShowPanel();
    if (Data::Game::Get().tintStyle.TwoColor() && Data::Game::Get().tintStyle.EditingEnd()) {
        ShowColorOnBars(Data::Game::Get().tintStyle.GradientEnd());
    } else {
        Color own = Clean(layerColor);
        ShowColorOnBars(own);
        // A locked gradient is left alone when another target is picked; only the bars follow its
        // colour.
        if (Data::Game::Get().tintStyle.TwoColor() && !GradientLockActive()) {
            if (Data::Game::Get().tintStyle.GradientAtOriginal()) {
                // While the gradient is held at the original, the target's colour is remembered
                // instead of becoming the start stop, and a nearly white one is passed over.
                if (!TintStyle::NearWhite(own)) Data::Game::Get().tintStyle.RememberOriginalColor(own);
            } else {
                Data::Game::Get().tintStyle.SetGradientStart(own);
            }
        }
    }
    RefreshChips();
}

void LayerColorController::ClearTintTarget() {
    // Cleared before the fade, so bars moved while the panel fades out no longer report a tint.
    target_.reset();
    HidePanel();
}

void LayerColorController::SetBarColor(Color color) {
    color = Clean(color);
    // The bars are only a display here. The steps below pass on the given colour itself, because
    // reading it back from the bars could shift it, above all for greys.
    ShowColorOnBars(color);
    if (Data::Game::Get().tintStyle.TwoColor() && Data::Game::Get().tintStyle.EditingEnd()) {
        Data::Game::Get().tintStyle.SetGradientEnd(color);
        GradientEndChosen.Invoke(color);
        return;
    }
    if (Data::Game::Get().tintStyle.TwoColor()) Data::Game::Get().tintStyle.SetGradientStart(color);
    ReportTint(color);
}

void LayerColorController::ShowOriginalGradient() {
    if (Data::Game::Get().tintStyle.TwoColor()) {
        Data::Game::Get().tintStyle.HoldOriginal();
        if (target_ && !TintStyle::NearWhite(Clean(*target_)))
            Data::Game::Get().tintStyle.RememberOriginalColor(Clean(*target_));
    }
    RefreshChips();
}

// ---- Lifecycle -------------------------------------------------------------------------------

void LayerColorController::OnCreate() {
    FindBars();
    SetUpFade();
    if (hideUntilSelection) SnapHidden();
}

void LayerColorController::OnEnable() {
    AttachBarListeners(true);
    // The id check keeps a single subscription to the shared style, which OnDisable must remove
    // because the listener captures this.
    if (!styleListener_)
        styleListener_ = Data::Game::Get().tintStyle.Changed.Add([this] {
            RefreshChips();
            // Forced, since a style change need not move any bar.
            RefreshHsvStrips(true);
        });
    RefreshChips();
    EnsureHsvStrips();
    RefreshHsvStrips(true);
}

void LayerColorController::OnDisable() {
    AttachBarListeners(false);
    if (styleListener_) Data::Game::Get().tintStyle.Changed.Remove(styleListener_);
    styleListener_ = 0;
}

void LayerColorController::OnDestroy() {
    ReleaseStrips();
}

// ---- Gradient chips --------------------------------------------------------------------------

bool LayerColorController::BindChips() {
    if (gradientChipsBound) return true;
    // Needed first because it fills fadeRoot, below which the chips are searched; without that
    // root, the search starts at this object.
    SetUpFade();
    const Object* under = fadeRoot ? fadeRoot.Get() : &GetObject();
    Object* start = under->FindChild(StartChipName);
    Object* end = under->FindChild(EndChipName);
    // Nothing is bound until both chips exist, and the flag stays false, so the next RefreshChips
    // tries again.
    if (!start || !end) return false;
    struct Chip {
        Object* chip;
        Handle<Object>& chipField;
        Handle<Image>& ring;
        Handle<Image>& swatch;
        Stop point;
    } chips[] = {{start, startChip, startRing, startSwatch, Stop::Start},
                 {end, endChip, endRing, endSwatch, Stop::End}};
    for (Chip& c : chips) {
        c.chipField = c.chip;
        Object* ring = c.chip->FindChild("Ring");
        c.ring = ring ? ring->GetComponent<Image>() : nullptr;
        Object* swatch = c.chip->FindChild("Swatch");
        Image* swatchImage = swatch ? swatch->GetComponent<Image>() : nullptr;
        // A chip without a Swatch child shows the colour on its own image.
        c.swatch = swatchImage ? swatchImage : c.chip->GetComponent<Image>();
        if (auto* button = c.chip->GetComponent<Platform::Button>()) {
            // Clears every listener on the chip's button, including ones added elsewhere before
            // this point.
            button->Clicked.RemoveAll();
            Handle<LayerColorController> self = HandleAs<LayerColorController>();
            Stop point = c.point;
            button->Clicked.Add([self, point] {
                if (LayerColorController* panel = self.Get()) panel->SelectEditPoint(point);
            });
        }
    }
    gradientChipsBound = true;
    return true;
}

void LayerColorController::RefreshChips() {
    if (!BindChips()) return;
    bool two = Data::Game::Get().tintStyle.TwoColor();
    // The chips are visible only with two-colour tinting, and SetActive is called only on a real
    // change.
    for (const Handle<Object>& chip : {startChip, endChip})
        if (Object* o = chip.Get(); o && o->ActiveSelf() != two) o->SetActive(two);
    if (!two) return;
    bool held = Data::Game::Get().tintStyle.GradientAtOriginal();
    auto paintSwatch = [held](Image* swatch, Color stop) {
        // While the gradient is held at the original, a nearly white stop is not painted, so the
        // swatch keeps the colour it last showed.
        if (!swatch || (held && TintStyle::NearWhite(stop))) return;
        swatch->color = {stop.r, stop.g, stop.b, 1};
        swatch->SetVerticesDirty();
    };
    paintSwatch(startSwatch.Get(), Data::Game::Get().tintStyle.GradientStart());
    paintSwatch(endSwatch.Get(), Data::Game::Get().tintStyle.GradientEnd());
    Stop point = Data::Game::Get().tintStyle.EditPoint();
    auto paintRing = [](Image* ring, Image* swatch, bool selected) {
        // If ring and swatch are the same image, painting the ring would wipe out the stop's
        // colour.
        if (!ring || ring == swatch) return;
        ring->color = selected ? RingSelected : RingUnselected;
        ring->SetVerticesDirty();
    };
    paintRing(startRing.Get(), startSwatch.Get(), point == Stop::Start);
    paintRing(endRing.Get(), endSwatch.Get(), point == Stop::End);
}

void LayerColorController::SelectEditPoint(Stop point) {
    Data::Game::Get().tintStyle.SetEditPoint(point);
    // Loads the chosen stop onto the bars without reporting a colour, so switching chips does not
    // tint anything.
    ShowColorOnBars(point == Stop::End ? Data::Game::Get().tintStyle.GradientEnd()
                                       : Data::Game::Get().tintStyle.GradientStart());
    RefreshChips();
}

// ---- Strips ----------------------------------------------------------------------------------

const LayerColorController::HsvBar* LayerColorController::StripOf(const ScrollBar* bar) const {
    // The returned pointer leads into the member record, so it must not be kept past
    // ReleaseStrips.
    if (!bar) return nullptr;
    if (bar == hueScrollbar.Get() && hueBar) return &*hueBar;
    if (bar == saturationScrollbar.Get() && satBar) return &*satBar;
    if (bar == valueScrollbar.Get() && valBar) return &*valBar;
    return nullptr;
}

void LayerColorController::EnsureStrip(ScrollBar* bar, std::optional<HsvBar>& record) {
    if (!bar) return;
    Object& o = bar->GetObject();
    if (Object* legacy = o.FindChild("Hsv")) GetScene().Destroy(legacy);
    // A strip whose material is alive is left as it is, which lets every refresh call this
    // cheaply.
    if (record && record->material) return;
    Image* image = o.GetComponent<Image>();
    if (!image) return;
    Handle<Platform::Shader> shader = Platform::Shader::LoadOrFind(StripShader);
    // No record is written when the image or shader is missing, so a later refresh tries again.
    if (!shader) return;
    HsvBar r;
    r.image = image;
    r.gradient = Platform::Texture::Create(StripWidth, StripHeight, "HsvBar");
    r.gradient->SetWrap(Platform::WrapMode::Clamp);
    r.gradient->SetFilter(Platform::FilterMode::Bilinear);
    r.material = Platform::Material::Create(shader, "HsvBar");
    r.material->SetTexture("_GradTex", r.gradient);
    r.material->SetFloat("_Fade", StripFade);
    // The fill supplies uv1, and the root canvas must carry that channel for the shader to read
    // it, hence the flag set below.
    if (!o.HasComponent<HsvBarFill>()) o.AddComponent<HsvBarFill>();
    if (Platform::Canvas* canvas = image->GetCanvas())
        if (Platform::Canvas* root = canvas->RootCanvas())
            root->additionalShaderChannels |= Platform::CanvasChannelTexCoord1;
    image->material = r.material;
    // White keeps the image's own colour from tinting the gradient.
    image->color = Color::White();
    image->SetVerticesDirty();
    // A record left from before (its material destroyed elsewhere) gives its texture back.
    if (record) Platform::Texture::Destroy(record->gradient);
    record = r;
}

void LayerColorController::EnsureHsvStrips() {
    FindBars();
    EnsureStrip(hueScrollbar.Get(), hueBar);
    EnsureStrip(saturationScrollbar.Get(), satBar);
    EnsureStrip(valueScrollbar.Get(), valBar);
}

void LayerColorController::RefreshHsvStrips(bool force) {
    EnsureHsvStrips();
    BarPositions p = ReadBars();
    // All three bars must be within 0.001 of the last painted positions to skip, since each strip
    // also depends on the other two bars.
    if (!force && std::fabs(p.h - shownHue) < 0.001f && std::fabs(p.s - shownSat) < 0.001f &&
        std::fabs(p.t - shownValue) < 0.001f)
        return;
    shownHue = p.h;
    shownSat = p.s;
    shownValue = p.t;
    // Each strip varies its own bar's value and holds the other two, so it shows what moving that
    // handle would give.
    PaintStrip(hueBar, [&](float x) { return ResolveTint(x, p.s, p.t); });
    PaintStrip(satBar, [&](float x) { return ResolveTint(p.h, x, p.t); });
    PaintStrip(valBar, [&](float x) { return ResolveTint(p.h, p.s, x); });
}

void LayerColorController::ReleaseStrips() {
    for (std::optional<HsvBar>* record : {&hueBar, &satBar, &valBar}) {
        if (!*record) continue;
        HsvBar& r = **record;
        // The image is let go before the material is destroyed, and only if it still uses this
        // one; a material set by other code stays.
        if (Image* image = r.image.Get(); image && image->material == r.material) {
            image->material.Reset();
            image->SetVerticesDirty();
        }
        Platform::Material::Destroy(r.material);
        Platform::Texture::Destroy(r.gradient);
        record->reset();
    }
}

// ---- Handles and the marker ------------------------------------------------------------------

Vector2 LayerColorController::HandleCenter(const ScrollBar* bar) {
    Object* handle = bar ? bar->handleRect.Get() : nullptr;
    // A bar or handle that is missing gives (0, 0), which a caller cannot tell from a real
    // position.
    if (!handle) return {0, 0};
    return handle->Rect().LocalToWorld(handle->Rect().ComputedRect().Center());
}

Vector2 LayerColorController::PredictHandleCenter(ScrollBar* bar, float value) {
    if (!bar || !bar->handleRect) return {0, 0};
    float old = bar->Value();
    Platform::Scene& scene = bar->GetScene();
    // The handle's place is measured, not calculated: the bar moves silently, the layout is
    // forced, the centre is read, and the old value is restored with a second forced layout. Each
    // call therefore costs two canvas updates.
    bar->SetValueWithoutNotify(Clamp01(value));
    Platform::Canvas::ForceUpdateCanvases(scene);
    Vector2 centre = HandleCenter(bar);
    bar->SetValueWithoutNotify(old);
    Platform::Canvas::ForceUpdateCanvases(scene);
    return centre;
}

float LayerColorController::PopSliderValue(const ScrollBar* bar) {
    if (!bar) return -1;
    Object& barObject = bar->GetObject();
    // The marker may be the bar object itself or any descendant, hidden ones included.
    Object* marker = Platform::NamesEqual(barObject.Name(), "Pop", NameMatch::IgnoreAsciiCase)
                         ? &barObject
                         : barObject.FindDescendant("Pop", Inactive::Include, NameMatch::IgnoreAsciiCase);
    Object* handle = bar->handleRect.Get();
    Object* track = handle ? handle->Parent() : nullptr;
    // -1 lies outside the slider's range and tells the caller that there is nothing to snap to.
    if (!marker || !track) return -1;
    if (auto* image = marker->GetComponent<Image>()) image->raycastTarget = false;
    Platform::Rect tr = track->Rect().ComputedRect();
    // A track with no size yet cannot be measured, so the middle is assumed.
    if (tr.width < 1 && tr.height < 1) return 0.5f;
    Vector2 world = marker->Rect().LocalToWorld(marker->Rect().ComputedRect().Center());
    Vector2 local = track->Rect().WorldToLocal(world);
    bool vertical = bar->Axis() == 1;
    float c = vertical ? local.y : local.x;
    float min = vertical ? tr.y : tr.x;
    float extent = vertical ? tr.height : tr.width;
    c = extent != 0 ? std::clamp((c - min) / extent, 0.0f, 1.0f) : 0.0f;
    if (bar->Reversed()) c = 1 - c;
    float s = std::clamp(bar->Size(), 0.0f, 0.9f);
    // The handle's centre travels only over 1 - s of the track, so the marker's place is converted
    // to the value that centres the handle on it. At 140 on a track from 0 to 200, c is 0.7, and a
    // handle size of 0.2 gives (0.7 - 0.1) / 0.8 = 0.75.
    return std::clamp((c - s / 2) / std::max(1 - s, 0.0001f), 0.0f, 1.0f);
}

// ---- Panel root and fade ---------------------------------------------------------------------

Motion::UiFadeMotion* LayerColorController::SetUpFade() {
    // Inactive objects are searched too, because the panel may be switched off when it is first
    // needed.
    if (!fadeRoot) fadeRoot = GetScene().Find(RootName, Inactive::Include, NameMatch::IgnoreAsciiCase);
    Object* root = fadeRoot.Get();
    if (!root) return nullptr;
    Motion::UiFadeMotion* motion = fadeMotion.Get();
    // A fade component cached from another object is dropped, so the fade always acts on the
    // current root.
    if (!motion || &motion->GetObject() != root) {
        motion = root->GetComponent<Motion::UiFadeMotion>();
        if (!motion) motion = root->AddComponent<Motion::UiFadeMotion>();
        fadeMotion = motion;
    }
    auto* group = root->GetComponent<Platform::CanvasGroup>();
    motion->SetCanvasGroup(group ? group : root->AddComponent<Platform::CanvasGroup>());
    motion->SetDuration(std::isfinite(fadeDuration) ? fadeDuration : 0.28f);
    return motion;
}

void LayerColorController::ShowPanel() {
    Motion::UiFadeMotion* motion = SetUpFade();
    if (!motion) return;
    Object* root = fadeRoot.Get();
    root->SetAsLastSibling();
    // The root is switched on before the fade starts, as an inactive object would not show it.
    if (!root->ActiveSelf()) root->SetActive(true);
    motion->FadeIn();
    RefreshChips();
}

void LayerColorController::HidePanel() {
    if (Motion::UiFadeMotion* motion = SetUpFade()) motion->FadeOut();
}

void LayerColorController::SnapHidden() {
    if (Motion::UiFadeMotion* motion = SetUpFade()) motion->SnapHidden();
}

bool LayerColorController::GradientLockActive() const {
    const Data::RandomRules* rules = Data::Game::Get().RulesInForce();
    // With no rules in force, the gradient counts as unlocked.
    return rules && rules->LockGradientActive();
}

} // namespace Velmora::Tinting
