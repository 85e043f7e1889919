#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Data {
class ClothingCatalog;
class RandomRules;
} // namespace Velmora::Data

namespace Velmora::Actions {

// The random colours of a random pass: the colour-checked groups of the rules painted on the
// avatar, one hue per linked bundle (or one for all with the same palette), the tint style's
// stops under the gradient lock.
class RandomColorPainters {
  public:
    using Color = Platform::Color;
    static constexpr float DefaultSaturation = 0.5f;
    static constexpr float MinBarSaturation = 0.08f;
    static constexpr float EndHueShift = 0.18f;

    // The saturation of random colours: the colour bars' own, unless they are nearly grey.
    static float SaturationFor(std::optional<Color> barColor);
    // The gradient end that goes with a random hue: the hue moved on by EndHueShift.
    static float EndHue(float hue);

    // Paints every colour-checked group; true when any layer was painted. lastColor ends as the
    // colour of the last painter call, white when that call painted nothing.
    static bool ApplyChecked(const Data::RandomRules& rules, Avatar::BodyAvatar* avatar,
                             const Data::ClothingCatalog* catalog, float saturation, Color& lastColor);
    // Every colour-checked layer in the tint style's gradient stops.
    static bool PaintLocked(const Data::RandomRules& rules, Avatar::BodyAvatar* avatar,
                            const Data::ClothingCatalog* catalog, Color& lastColor);
    // One colour for all worn layers of the list; ids gets their worn item ids.
    static bool PaintSameColor(Avatar::BodyAvatar* avatar, const std::vector<std::string>& layers,
                               float saturation, std::optional<float> fixedHue, std::vector<std::string>& ids,
                               Color& lastColor) {
        return PaintSameColor(avatar, layers, saturation, fixedHue, false, ids, lastColor);
    }
    static bool PaintSameColor(Avatar::BodyAvatar* avatar, const std::vector<std::string>& layers,
                               float saturation, std::optional<float> fixedHue, bool locked,
                               std::vector<std::string>& ids, Color& lastColor);
    // A colour of its own for every worn item of the list.
    static bool PaintEachPiece(Avatar::BodyAvatar* avatar, const std::vector<std::string>& layers,
                               float saturation, std::optional<float> fixedHue, std::vector<std::string>& ids,
                               Color& lastColor);
};

} // namespace Velmora::Actions
