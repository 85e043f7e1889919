#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/Math.h"

namespace Velmora::Data {

using Platform::Color;

// How a fill takes its colour: the hue replaced, or the curve that keeps the picture's shading.
enum class TintMode : std::int32_t { Hue = 0, Curve = 1 };
// A second colour over the layer: none, following brightness, or from top to bottom.
enum class GradientKind : std::int32_t { None = 0, Luma = 1, Vertical = 2 };

// From the numbers the settings store keeps: anything but 1 is hue; kinds outside the range
// clamp into it.
TintMode ToTintMode(int mode);
GradientKind ToGradientKind(int kind);

// Everything a tint material is made from apart from the lift. Gradient ends compare as the
// 8-bit colour the settings keep, and only when there is a gradient: equal settings share one
// material, and a repaint with an equal setting can be skipped.
struct TintSetting {
    TintMode mode = TintMode::Hue;
    GradientKind gradient = GradientKind::None;
    Color gradientEnd{1, 1, 1, 1};
    bool keepValue = false;

    bool Curve() const { return mode == TintMode::Curve; }
    bool HasGradient() const { return gradient != GradientKind::None; }

    friend bool operator==(const TintSetting& a, const TintSetting& b);
    friend bool operator!=(const TintSetting& a, const TintSetting& b) { return !(a == b); }
};

struct TintSettingHash {
    std::size_t operator()(const TintSetting& s) const;
};

} // namespace Velmora::Data
