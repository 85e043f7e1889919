#include "data/TintSetting.h"

#include <algorithm>
#include <functional>

#include "data/TintStyle.h"

namespace Velmora::Data {

TintMode ToTintMode(int mode) {
    return mode == 1 ? TintMode::Curve : TintMode::Hue;
}

GradientKind ToGradientKind(int kind) {
    return static_cast<GradientKind>(std::clamp(kind, 0, 2));
}

namespace {

std::int32_t PackedEnd(const TintSetting& s) {
    return s.HasGradient() ? TintStyle::Pack(s.gradientEnd) : 0;
}

} // namespace

bool operator==(const TintSetting& a, const TintSetting& b) {
    return a.mode == b.mode && a.gradient == b.gradient && a.keepValue == b.keepValue &&
           PackedEnd(a) == PackedEnd(b);
}

std::size_t TintSettingHash::operator()(const TintSetting& s) const {
    // The end takes the low 24 bits; the small fields sit above it, so no two settings share a value.
    std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(PackedEnd(s)));
    bits |= static_cast<std::uint64_t>(s.mode) << 24;
    bits |= static_cast<std::uint64_t>(s.gradient) << 26;
    bits |= static_cast<std::uint64_t>(s.keepValue ? 1 : 0) << 28;
    return std::hash<std::uint64_t>{}(bits);
}

} // namespace Velmora::Data
