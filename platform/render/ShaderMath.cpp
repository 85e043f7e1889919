/*
 * Computes the UI shaders' colours as pure functions with no shared state. Luma feeds both the
 * lift and the bar formula, and mode switches arrive as floats compared against half steps.
 */
#include "platform/render/ShaderMath.h"

#include <algorithm>
#include <cmath>

namespace Velmora::Platform::ShaderMath {

namespace {
float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

float Luma(Color c) {
    return c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
}

Color DefaultUI(Color s, Color v) {
    return {s.r * v.r, s.g * v.g, s.b * v.b, s.a * v.a};
}

Color UILift(Color s, Color vc, float v, const LiftProperties& p) {
    float l = Luma(s);
    float t[3] = {vc.r, vc.g, vc.b};
    const float end[3] = {p.gradEnd.r, p.gradEnd.g, p.gradEnd.b};
    // Mode 2 blends by v and mode 1 by luma; at 1 the vertex colour remains, at 0 gradEnd.
    if (p.grad > 1.5f) {
        for (int i = 0; i < 3; ++i)
            t[i] = Mix(end[i], t[i], Clamp01(v));
    } else if (p.grad > 0.5f) {
        for (int i = 0; i < 3; ++i)
            t[i] = Mix(end[i], t[i], l);
    }
    const float src[3] = {s.r, s.g, s.b};
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = p.tintMode > 0.5f ? l * std::pow(t[i], 1 + 1.5f * (1 - l)) : src[i] * t[i];
    if (p.keepValue > 0.5f) {
        // Rescales so the largest channel equals the sprite's. A black result is skipped, as it
        // would divide by zero.
        float m = std::max({rgb[0], rgb[1], rgb[2]});
        float target = std::max({s.r, s.g, s.b});
        if (m > 0)
            for (float& c : rgb)
                c *= target / m;
    }
    float lift = Clamp01(p.lift);
    for (float& c : rgb)
        c = Clamp01(c + (1 - c) * lift);
    return {rgb[0], rgb[1], rgb[2], s.a * vc.a};
}

Color UIHsvBar(Color s, Color vc, Color strip, float fade) {
    float k = Mix(1, Luma(s), Clamp01(fade));
    return {strip.r * vc.r * k, strip.g * vc.g * k, strip.b * vc.b * k, s.a * vc.a};
}

float HsvBarTexCoord(float position) {
    // Hits texel centres of a 128 texel strip: 0 gives 0.5/128 and 1 gives 127.5/128.
    return (Clamp01(position) * 127 + 0.5f) / 128;
}

} // namespace Velmora::Platform::ShaderMath
