/*
 * Holds the tint style in memory over the settings store. Getters load a value on first use and
 * then answer from the engine's State. Setters normalise their input, update State, write the
 * settings and only then raise Changed, so a listener that reads back sees the new values. The
 * gradient setters all pass through SetGradient, whose two flags decide whether the edit point and
 * the held flag survive.
 */
#include "tinting/TintStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/image/ColorHsv.h"
#include "platform/io/Settings.h"

namespace Velmora::Tinting {

using Platform::Settings;

namespace {

// -1 marks an integer not yet read from the settings; the two checked flags do the same for the
// colours and the held flag.
struct State {
    std::int32_t cached = -1;
    std::int32_t gradKind = -1;
    std::int32_t editingEnd = -1;
    bool colorsLoaded = false;
    bool holdingOriginal = false;
    bool originalChecked = false;
    Color gradientStart;
    Color gradientEnd;
};

// Kept apart from State so that Forget, which replaces State whole, leaves the listeners attached.
struct ChangedEvent {
    Platform::Event<> changed;
};

State& S() {
    return Platform::Engine::Get().State<State>();
}

float Channel(float c) {
    return std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 0.0f;
}

Color Opaque(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), 1};
}

void EnsureMode() {
    if (S().cached < 0) S().cached = Settings::GetInt(TintStyle::Key, 0) == 1 ? 1 : 0;
}

void EnsureKind() {
    if (S().gradKind < 0) S().gradKind = std::clamp(Settings::GetInt(TintStyle::KindKey, 0), 0, 2);
}

} // namespace

Platform::Event<>& TintStyle::Changed() {
    return Platform::Engine::Get().State<ChangedEvent>().changed;
}

// For example {1, 0.5, 0} gives the bytes 255, 128 (from 127.5) and 0, so 0xFF8000. Alpha is
// dropped, and Unpack returns it as 1.
std::int32_t TintStyle::Pack(Color c) {
    auto byte = [](float v) { return static_cast<std::int32_t>(std::nearbyint(Channel(v) * 255.0f)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Color TintStyle::Unpack(std::int32_t v) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
            static_cast<float>(v & 255) / 255.0f, 1};
}

// The tolerance lies just above 1/255 (about 0.0039), so a colour still matches itself after being
// packed and unpacked.
bool TintStyle::ApproximatelyEqual(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.004f && std::fabs(a.g - b.g) < 0.004f && std::fabs(a.b - b.b) < 0.004f;
}

// The getters below run several times per avatar repaint: one state lookup each.
int TintStyle::Mode() {
    State& s = S();
    if (s.cached < 0) EnsureMode();
    return s.cached;
}

int TintStyle::GradKind() {
    State& s = S();
    if (s.gradKind < 0) EnsureKind();
    return s.gradKind;
}

int TintStyle::EditPoint() {
    if (S().editingEnd < 0) S().editingEnd = Settings::GetInt(EditKey, 0) == 1 ? 1 : 0;
    return S().editingEnd;
}

void TintStyle::SetEditPoint(int value) {
    int v = value == 1 ? 1 : 0;
    // Not read first: after launch the first set always writes and tells listeners.
    if (v == S().editingEnd) return;
    S().editingEnd = v;
    Settings::SetInt(EditKey, v);
    Changed().Invoke();
}

void TintStyle::EnsureColors() {
    State& s = S();
    if (s.colorsLoaded) return;
    s.colorsLoaded = true;
    s.gradientStart = Settings::HasKey(StartKey) ? Unpack(Settings::GetInt(StartKey))
                                                 : Platform::ColorHsv::ToRgb(0.02f, 0.65f, 0.95f);
    s.gradientEnd = Settings::HasKey(EndKey) ? Unpack(Settings::GetInt(EndKey))
                                             : Platform::ColorHsv::ToRgb(0.55f, 0.55f, 1.0f);
    s.gradientStart.a = 1;
    s.gradientEnd.a = 1;
}

// Without a saved flag the start stop decides, so the colours must be loaded first. The default
// start stop has value 0.95, below the 0.96 that NearWhite asks of each channel, and so does not
// count as held.
void TintStyle::EnsureOriginal() {
    State& s = S();
    if (s.originalChecked) return;
    s.originalChecked = true;
    EnsureColors();
    s.holdingOriginal =
        Settings::HasKey(OriginalKey) ? Settings::GetInt(OriginalKey) == 1 : NearWhite(s.gradientStart);
}

Color TintStyle::GradientStart() {
    State& s = S();
    if (!s.colorsLoaded) EnsureColors();
    return s.gradientStart;
}

Color TintStyle::GradientEnd() {
    State& s = S();
    if (!s.colorsLoaded) EnsureColors();
    return s.gradientEnd;
}

bool TintStyle::GradientAtOriginal() {
    if (!TwoColor()) return false;
    State& s = S();
    if (!s.originalChecked) EnsureOriginal();
    return s.holdingOriginal;
}

// The stored mode is read before comparing, so setting the saved mode again after launch neither
// writes nor notifies. Any mode but 1 becomes 0.
void TintStyle::SetMode(int mode) {
    EnsureMode();
    int v = mode == 1 ? 1 : 0;
    if (v == S().cached) return;
    S().cached = v;
    Settings::SetInt(Key, v);
    (void)Settings::Save();
    Changed().Invoke();
}

void TintStyle::SetGradKind(int kind) {
    EnsureKind();
    int k = std::clamp(kind, 0, 2);
    if (k == S().gradKind) return;
    S().gradKind = k;
    Settings::SetInt(KindKey, k);
    (void)Settings::Save();
    Changed().Invoke();
}

// Stores the flag without raising Changed, so HoldOriginal and ReleaseOriginal on their own are
// silent.
void TintStyle::SetHeld(bool held) {
    EnsureOriginal();
    S().holdingOriginal = held;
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
    State& s = S();
    // Packing does not mask, so stops are kept inside 0..1.
    start = Opaque(start);
    end = Opaque(end);
    // Compared before State is overwritten. A difference within the tolerance is still stored but
    // not announced.
    bool changed = !ApproximatelyEqual(start, s.gradientStart) || !ApproximatelyEqual(end, s.gradientEnd);
    s.gradientStart = start;
    s.gradientEnd = end;
    if (!keepOriginal) SetHeld(false);
    Settings::SetInt(StartKey, Pack(start));
    Settings::SetInt(EndKey, Pack(end));
    // An edit point not read yet (-1) also passes this test, so 0 is written over whatever was
    // saved.
    if (!keepEditingEnd && s.editingEnd != 0) {
        s.editingEnd = 0;
        Settings::SetInt(EditKey, 0);
    }
    if (changed) Changed().Invoke();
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

// The flag is set first so that listeners called by SetGradient already see it. Passing
// keepOriginal stops SetGradient from clearing it again, and the edit point returns to the start
// stop.
void TintStyle::RememberOriginalColor(Color c) {
    SetHeld(true);
    SetGradient(c, c, false, true);
}

// Everything is loaded first, because the comparison needs the old mode, kind and stops. Changed
// is raised once, after all keys are written and saved, so listeners never see a half-cleared
// style.
void TintStyle::ClearTintSettings() {
    EnsureMode();
    EnsureKind();
    EnsureColors();
    State& s = S();
    const Color white{1, 1, 1, 1};
    bool changed = s.cached != 0 || s.gradKind != 0 || s.editingEnd != 0 ||
                   !ApproximatelyEqual(s.gradientStart, white) || !ApproximatelyEqual(s.gradientEnd, white);
    s.cached = 0;
    s.gradKind = 0;
    s.editingEnd = 0;
    s.gradientStart = white;
    s.gradientEnd = white;
    SetHeld(false);
    Settings::SetInt(Key, 0);
    Settings::SetInt(KindKey, 0);
    Settings::SetInt(EditKey, 0);
    Settings::SetInt(StartKey, Pack(white));
    Settings::SetInt(EndKey, Pack(white));
    (void)Settings::Save();
    if (changed) Changed().Invoke();
}

void TintStyle::Forget() {
    S() = State{};
}

} // namespace Velmora::Tinting
