/*
 * Converts between RGB and HSV by splitting the hue circle into six sectors. FromRgb picks the
 * largest channel and lets FromDominant place the hue around that channel's sector; ToRgb reverses
 * this.
 */
#include "platform/image/ColorHsv.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform {

namespace {
// `top` is the largest channel; `a` and `b` the two that follow it around the hue circle.
Hsv FromDominant(float sector, float top, float a, float b) {
    Hsv out;
    out.v = top;
    if (top == 0) return out;
    float spread = top - std::min(a, b);
    float h;
    if (spread != 0) {
        out.s = spread / top;
        h = sector + (a - b) / spread;
    } else {
        out.s = 0;
        h = sector + (a - b);
    }
    h /= 6.0f;
    // Only red's sector can go below zero: (1, 0, 0.5) gives -0.5 / 6, which wraps to 0.9167.
    if (h < 0) h += 1.0f;
    out.h = h;
    return out;
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}
} // namespace

Hsv ColorHsv::FromRgb(Color c) {
    if (c.b > c.g && c.b > c.r) return FromDominant(4, c.b, c.r, c.g);
    if (c.g > c.r) return FromDominant(2, c.g, c.b, c.r);
    // Greys and ties between red and another channel end here; (1, 1, 0) gives hue 1/6.
    return FromDominant(0, c.r, c.g, c.b);
}

Color ColorHsv::ToRgb(float h, float s, float v, float alpha) {
    if (s == 0) return {Clamp01(v), Clamp01(v), Clamp01(v), alpha};
    if (!std::isfinite(h)) h = 0;
    float h6 = (h - std::floor(h)) * 6.0f;
    float sectorF = std::floor(h6);
    float f = h6 - sectorF;
    // For a tiny negative hue, h - floor(h) can round to 1, making h6 equal 6; the remainder
    // brings it back to sector 0.
    int sector = static_cast<int>(sectorF) % 6;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return {Clamp01(r), Clamp01(g), Clamp01(b), alpha};
}

} // namespace Velmora::Platform
