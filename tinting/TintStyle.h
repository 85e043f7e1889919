#pragma once
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace Velmora::Tinting {

using Platform::Color;

// The process-wide tint style (mode, gradient kind, gradient stops, edit point, held flag), read
// lazily from the settings store and written back on every change.
class TintStyle {
  public:
    static constexpr int Hue = 0;
    static constexpr int CurveMode = 1;
    static constexpr int GradNone = 0;
    static constexpr int GradLuma = 1;
    static constexpr int GradVertical = 2;
    static constexpr int EditStart = 0;
    static constexpr int EditEnd = 1;
    static constexpr const char* Key = "Velmora.TintCurve";
    static constexpr const char* StartKey = "Velmora.GradStart";
    static constexpr const char* EndKey = "Velmora.GradEnd";
    static constexpr const char* EditKey = "Velmora.GradEditEnd";
    static constexpr const char* KindKey = "Velmora.GradKind";
    static constexpr const char* OriginalKey = "Velmora.GradOriginal";

    static int Mode();
    static bool Curve() { return Mode() == CurveMode; }
    static int GradKind();
    static bool TwoColor() { return GradKind() != GradNone; }
    static int EditPoint();
    static void SetEditPoint(int value);
    static bool EditingEnd() { return EditPoint() == EditEnd; }
    static void SetEditingEnd(bool b) { SetEditPoint(b ? EditEnd : EditStart); }
    static Color GradientStart();
    static Color GradientEnd();
    static bool GradientAtOriginal();
    static int MaterialStamp() { return Mode(); }

    static void SetMode(int mode);
    static void SetCurve(bool curve) { SetMode(curve ? CurveMode : Hue); }
    static void SetGradKind(int kind);
    static void HoldOriginal();
    static void ReleaseOriginal();
    static void SetGradientStart(Color c);
    static void SetGradientEnd(Color c);
    static void SetGradientPair(Color start, Color end);
    static void RememberOriginalColor(Color c);
    static void ClearTintSettings();

    static Platform::Event<>& Changed();

    // Packed colour R<<16 | G<<8 | B, each channel x 255 rounded half to even.
    static std::int32_t Pack(Color c);
    static Color Unpack(std::int32_t v);
    static bool NearWhite(Color c) { return c.r > 0.96f && c.g > 0.96f && c.b > 0.96f; }
    static bool ApproximatelyEqual(Color a, Color b);
    static Color FromHsv(float h, float s, float v);

    // Drops what was read into memory; the next use reads the settings again (tests, and a data
    // folder chosen after start-up).
    static void Forget();

  private:
    static void EnsureColors();
    static void EnsureOriginal();
    static void SetHeld(bool held);
    static void SetGradient(Color start, Color end, bool keepEditingEnd, bool keepOriginal);
};

} // namespace Velmora::Tinting
