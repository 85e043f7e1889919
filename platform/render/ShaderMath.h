#pragma once
#include "platform/core/Math.h"

namespace Velmora::Platform {

// The maths of the shipped UI shaders on the CPU, one function per shader; tests hold the GPU to
// these. Inputs are the sampled texels and the interpolated vertex values, channels 0..1.
namespace ShaderMath {

struct LiftProperties {
    float lift = 0;
    float tintMode = 0; // 0 hue, 1 curve
    float grad = 0;     // 0 none, 1 luma, 2 vertical
    Color gradEnd = Color::Clear();
    float keepValue = 0;
};

// "Velmora/UI-Default": sprite x vertex colour.
Color DefaultUI(Color sprite, Color vertex);
// "Velmora/UI-Lift"; v is the sprite's vertical texture coordinate (uv0.y).
Color UILift(Color sprite, Color vertex, float v, const LiftProperties& p);
// "Velmora/UI-HsvBar"; strip is the _GradTex colour at the bar position.
Color UIHsvBar(Color sprite, Color vertex, Color strip, float fade);
// Where UI-HsvBar samples _GradTex vertically for a bar position (uv1.x).
float HsvBarTexCoord(float position);

float Luma(Color c);

} // namespace ShaderMath
} // namespace Velmora::Platform
