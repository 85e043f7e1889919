/*
 * Holds the tint style: mode, gradient kind, the two gradient stops, which stop is being edited
 * and whether the original colour is held. Values are read from the settings on first use and then
 * served from v_, where a negative number or an unset flag means not read yet. Setters that raise
 * Changed do so last, after v_ and the settings are updated, so a listener reads the new state.
 */
#include "data/TintStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/image/ColorHsv.h"
#include "platform/io/Settings.h"

namespace Velmora::Data {

using Platform::Settings;

namespace {

// NaN would pass through clamp, so anything not finite becomes 0, infinity included.
float Channel(float c) {
    return std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 0.0f;
}

Color Opaque(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), 1};
}

} // namespace

void TintStyle::EnsureMode() {
    if (v_.cached < 0) v_.cached = Settings::GetInt(Key, 0) == 1 ? 1 : 0;
}

void TintStyle::EnsureKind() {
    if (v_.gradKind < 0) v_.gradKind = std::clamp(Settings::GetInt(KindKey, 0), 0, 2);
}

// Red is the high byte and alpha is dropped: {1, 0.5, 0} gives the bytes 255, 128 and 0, packed as
// 0xFF8000.
std::int32_t TintStyle::Pack(Color c) {
    auto byte = [](float v) { return static_cast<std::int32_t>(std::nearbyint(Channel(v) * 255.0f)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Color TintStyle::Unpack(std::int32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f, 1};
}

// The limit is just above 1/255 (about 0.0039), so colours one 8-bit step apart count as equal and
// two steps do not. Alpha is ignored.
bool TintStyle::ApproximatelyEqual(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.004f && std::fabs(a.g - b.g) < 0.004f && std::fabs(a.b - b.b) < 0.004f;
}

TintMode TintStyle::Mode() {
    EnsureMode();
    return ToTintMode(v_.cached);
}

GradientKind TintStyle::GradKind() {
    EnsureKind();
    return ToGradientKind(v_.gradKind);
}

TintStyle::GradientStop TintStyle::EditPoint() {
    if (v_.editingEnd < 0) v_.editingEnd = Settings::GetInt(EditKey, 0) == 1 ? 1 : 0;
    return v_.editingEnd == 1 ? GradientStop::End : GradientStop::Start;
}

void TintStyle::SetEditPoint(GradientStop stop) {
    int v = stop == GradientStop::End ? 1 : 0;
    // Not read first: after launch the first set always writes and tells listeners.
    if (v == v_.editingEnd) return;
    v_.editingEnd = v;
    Settings::SetInt(EditKey, v);
    Changed.Invoke();
}

void TintStyle::EnsureColors() {
    Values& s = v_;
    if (s.colorsLoaded) return;
    s.colorsLoaded = true;
    s.gradientStart = Settings::HasKey(StartKey) ? Unpack(Settings::GetInt(StartKey))
                                                 : Platform::ColorHsv::ToRgb(0.02f, 0.65f, 0.95f);
    s.gradientEnd = Settings::HasKey(EndKey) ? Unpack(Settings::GetInt(EndKey))
                                             : Platform::ColorHsv::ToRgb(0.55f, 0.55f, 1.0f);
    s.gradientStart.a = 1;
    s.gradientEnd.a = 1;
}

void TintStyle::EnsureOriginal() {
    Values& s = v_;
    if (s.originalChecked) return;
    s.originalChecked = true;
    // The start stop has to be loaded first, because without a stored flag it decides the answer.
    EnsureColors();
    s.holdingOriginal =
        Settings::HasKey(OriginalKey) ? Settings::GetInt(OriginalKey) == 1 : NearWhite(s.gradientStart);
}

Color TintStyle::GradientStart() {
    Values& s = v_;
    if (!s.colorsLoaded) EnsureColors();
    return s.gradientStart;
}

Color TintStyle::GradientEnd() {
    Values& s = v_;
    if (!s.colorsLoaded) EnsureColors();
    return s.gradientEnd;
}

// False for a style that is not two-colour even while the original is held; the held flag itself
// is untouched.
bool TintStyle::GradientAtOriginal() {
    if (!TwoColor()) return false;
    Values& s = v_;
    if (!s.originalChecked) EnsureOriginal();
    return s.holdingOriginal;
}

void TintStyle::SetMode(TintMode mode) {
    EnsureMode();
    int v = mode == TintMode::Curve ? 1 : 0;
    if (v == v_.cached) return;
    v_.cached = v;
    Settings::SetInt(Key, v);
    (void)Settings::Save();
    Changed.Invoke();
}

void TintStyle::SetGradKind(GradientKind kind) {
    EnsureKind();
    int k = static_cast<int>(ToGradientKind(static_cast<int>(kind)));
    if (k == v_.gradKind) return;
    v_.gradKind = k;
    Settings::SetInt(KindKey, k);
    (void)Settings::Save();
    Changed.Invoke();
}

void TintStyle::SetHeld(bool held) {
    // Marks the flag as checked, so a later read does not load it again. Changed is not raised
    // here.
    EnsureOriginal();
    v_.holdingOriginal = held;
    Settings::SetInt(OriginalKey, held ? 1 : 0);
}

void TintStyle::HoldOriginal() {
    SetHeld(true);
}

void TintStyle::ReleaseOriginal() {
    SetHeld(false);
}

void TintStyle::SetGradient(Color start, Color end, bool keepEditingEnd, bool keepOriginal) {
    EnsureColors();
    Values& s = v_;
    // Packing does not mask, so stops are kept inside 0..1.
    start = Opaque(start);
    end = Opaque(end);
    // Compared before the stops are overwritten. A difference below the limit is still stored, but
    // listeners are not told.
    bool changed = !ApproximatelyEqual(start, s.gradientStart) || !ApproximatelyEqual(end, s.gradientEnd);
    s.gradientStart = start;
    s.gradientEnd = end;
    if (!keepOriginal) SetHeld(false);
    Settings::SetInt(StartKey, Pack(start));
    Settings::SetInt(EndKey, Pack(end));
    // An edit point not read yet is negative and passes too, so a stored end choice is replaced by
    // 0.
    if (!keepEditingEnd && s.editingEnd != 0) {
        s.editingEnd = 0;
        Settings::SetInt(EditKey, 0);
    }
    if (changed) Changed.Invoke();
}

void TintStyle::SetGradientStart(Color c) {
    SetGradient(c, GradientEnd(), false, false);
}

void TintStyle::SetGradientEnd(Color c) {
    SetGradient(GradientStart(), c, true, false);
}

void TintStyle::SetGradientPair(Color start, Color end) {
    SetGradient(start, end, true, false);
}

void TintStyle::RememberOriginalColor(Color c) {
    // Held is set before the stops change, so listeners of Changed already see it; the last
    // argument keeps SetGradient from clearing it again.
    SetHeld(true);
    SetGradient(c, c, false, true);
}

void TintStyle::ClearTintSettings() {
    // Mode, kind and stops are loaded first so that the comparison below sees their stored values.
    EnsureMode();
    EnsureKind();
    EnsureColors();
    Values& s = v_;
    const Color white{1, 1, 1, 1};
    bool changed = s.cached != 0 || s.gradKind != 0 || s.editingEnd != 0 ||
                   !ApproximatelyEqual(s.gradientStart, white) || !ApproximatelyEqual(s.gradientEnd, white);
    s.cached = 0;
    s.gradKind = 0;
    s.editingEnd = 0;
    s.gradientStart = white;
    s.gradientEnd = white;
    // Stores 0, which keeps EnsureOriginal from judging by the now white start stop on a later
    // launch.
    SetHeld(false);
    Settings::SetInt(Key, 0);
    Settings::SetInt(KindKey, 0);
    Settings::SetInt(EditKey, 0);
    Settings::SetInt(StartKey, Pack(white));
    Settings::SetInt(EndKey, Pack(white));
    (void)Settings::Save();
    if (changed) Changed.Invoke();
}

} // namespace Velmora::Data
