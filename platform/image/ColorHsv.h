#pragma once
#include "platform/core/Math.h"

namespace Velmora::Platform {

struct Hsv {
    float h = 0, s = 0, v = 0; // each 0..1
    constexpr bool operator==(const Hsv&) const = default;
};

// RGB and HSV in single precision. A grey has H = 0 and S = 0; a hue of 1 is red again.
class ColorHsv {
  public:
    // Alpha is ignored.
    static Hsv FromRgb(Color c);
    // Hues outside 0..1 wrap; the channels are clamped to 0..1.
    static Color ToRgb(float h, float s, float v, float alpha = 1.0f);
    static Color ToRgb(Hsv hsv, float alpha = 1.0f) { return ToRgb(hsv.h, hsv.s, hsv.v, alpha); }
};

} // namespace Velmora::Platform
