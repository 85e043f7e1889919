#pragma once
#include <cstdint>

#include "data/TintSetting.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace Velmora::Data {

using Platform::Color;

// The tint style every tinted layer and the colour panel follow (mode, gradient kind, gradient
// stops, edit point, held flag), read lazily from the settings store and written back on every
// change. The game holds one; Changed tells its listeners when the style or a stop changed.
class TintStyle {
  public:
    // The gradient stop the colour panel edits.
    enum class GradientStop : std::int32_t { Start = 0, End = 1 };

    static constexpr TintMode Hue = TintMode::Hue;
    static constexpr TintMode CurveMode = TintMode::Curve;
    static constexpr GradientKind GradNone = GradientKind::None;
    static constexpr GradientKind GradLuma = GradientKind::Luma;
    static constexpr GradientKind GradVertical = GradientKind::Vertical;
    static constexpr const char* Key = "Velmora.TintCurve";
    static constexpr const char* StartKey = "Velmora.GradStart";
    static constexpr const char* EndKey = "Velmora.GradEnd";
    static constexpr const char* EditKey = "Velmora.GradEditEnd";
    static constexpr const char* KindKey = "Velmora.GradKind";
    static constexpr const char* OriginalKey = "Velmora.GradOriginal";

    TintMode Mode();
    bool Curve() { return Mode() == CurveMode; }
    GradientKind GradKind();
    bool TwoColor() { return GradKind() != GradNone; }
    GradientStop EditPoint();
    void SetEditPoint(GradientStop stop);
    bool EditingEnd() { return EditPoint() == GradientStop::End; }
    void SetEditingEnd(bool b) { SetEditPoint(b ? GradientStop::End : GradientStop::Start); }
    Color GradientStart();
    Color GradientEnd();
    bool GradientAtOriginal();
    // The stored number of the mode, which tint materials keep to notice a switch.
    int MaterialStamp() { return static_cast<int>(Mode()); }
    // What a layer tinted under the style now is given: its mode, gradient kind and end stop.
    TintSetting Setting() { return {Mode(), GradKind(), GradientEnd(), false}; }

    void SetMode(TintMode mode);
    void SetCurve(bool curve) { SetMode(curve ? CurveMode : Hue); }
    void SetGradKind(GradientKind kind);
    void HoldOriginal();
    void ReleaseOriginal();
    void SetGradientStart(Color c);
    void SetGradientEnd(Color c);
    void SetGradientPair(Color start, Color end);
    void RememberOriginalColor(Color c);
    void ClearTintSettings();

    Platform::Event<> Changed;

    // Packed colour R<<16 | G<<8 | B, each channel x 255 rounded half to even.
    static std::int32_t Pack(Color c);
    static Color Unpack(std::int32_t v);
    static bool NearWhite(Color c) { return c.r > 0.96f && c.g > 0.96f && c.b > 0.96f; }
    static bool ApproximatelyEqual(Color a, Color b);

    // Drops what was read into memory, listeners kept; the next use reads the settings again
    // (tests, and a data folder chosen after start-up).
    void Forget() { v_ = Values{}; }

  private:
    struct Values {
        std::int32_t cached = -1;
        std::int32_t gradKind = -1;
        std::int32_t editingEnd = -1;
        bool colorsLoaded = false;
        bool holdingOriginal = false;
        bool originalChecked = false;
        Color gradientStart;
        Color gradientEnd;
    };
    Values v_;

    void EnsureMode();
    void EnsureKind();
    void EnsureColors();
    void EnsureOriginal();
    void SetHeld(bool held);
    void SetGradient(Color start, Color end, bool keepEditingEnd, bool keepOriginal);
};

} // namespace Velmora::Data
