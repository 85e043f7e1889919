/*
 * Draws random hues at full brightness and writes them to the worn layers of an avatar.
 * ApplyChecked turns the rules' checks into layer lists and hands each list to PaintSameColor or
 * PaintEachPiece, which colour the layers and report back through the return value and lastColor.
 * Under the gradient lock both stops are read from the shared tint style instead. Without the
 * lock, in two-colour style, each hue drawn also writes its start and end to that style, so the
 * last pair drawn is the one it keeps.
 */
#include "actions/RandomColorPainters.h"

#include <array>
#include <cmath>

#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "data/RandomRules.h"
#include "data/TintStyle.h"
#include "import/ImportedSave.h"
#include "platform/image/ColorHsv.h"
#include "platform/io/Random.h"

namespace Velmora::Actions {

using Avatar::BodyAvatar;
using Data::ClothingCatalog;
using Data::RandomRules;
using Data::TintStyle;
using Platform::ColorHsv;

namespace {

constexpr Platform::Color White{1, 1, 1, 1};

float NextHue() {
    return Platform::Random::Shared().Value();
}

Platform::Color Opaque(Platform::Color c) {
    c.a = 1;
    return c;
}

} // namespace

float RandomColorPainters::SaturationFor(std::optional<Color> barColor) {
    if (!barColor) return DefaultSaturation;
    float s = ColorHsv::FromRgb(*barColor).s;
    // Bars at saturation 0.05 give the default 0.5, while bars at 0.3 keep their 0.3.
    return s < MinBarSaturation ? DefaultSaturation : s;
}

float RandomColorPainters::EndHue(float hue) {
    float h = hue + EndHueShift;
    // Hue is a circle, so a sum past 1 wraps: 0.9 + 0.18 = 1.08 becomes 0.08.
    h -= std::floor(h);
    return h < 0 ? 0 : (h > 1 ? 1 : h);
}

bool RandomColorPainters::ApplyChecked(const RandomRules& rules, BodyAvatar* avatar,
                                       const ClothingCatalog* catalog, float saturation, Color& lastColor) {
    lastColor = White;
    if (!avatar) return false;
    if (rules.LockGradientActive()) return PaintLocked(rules, avatar, catalog, lastColor);

    std::vector<std::string> layers, ids;
    if (rules.samePalette) {
        // Also with nothing colour-checked: in two-colour style the pair still moves, as it always has.
        rules.ColorCheckedLayers(catalog, layers);
        float hue = NextHue();
        return PaintSameColor(avatar, layers, saturation, hue, ids, lastColor);
    }

    bool painted = false;
    // A linked bundle is painted when the loop meets its first checked member; done then keeps the
    // other members from being painted again in a hue of their own.
    std::array<bool, RandomRules::GroupCount> done{};
    for (int g = 0; g < RandomRules::GroupCount; ++g) {
        if (!rules.colorChecks[g] || done[g]) continue;
        RandomRules::Bundle bundle = RandomRules::BundleOf(g);
        if (!bundle.empty() && rules.AllBundleLinked(bundle)) {
            layers.clear();
            for (int m : bundle) {
                done[m] = true;
                // An unchecked member of a linked bundle counts as done but adds no layers, so it
                // keeps its colour.
                if (rules.colorChecks[m]) RandomRules::AppendLayersFor(m, catalog, layers);
            }
            // The call stands left of || so that it still runs when an earlier group has already
            // painted.
            painted = PaintSameColor(avatar, layers, saturation, std::nullopt, ids, lastColor) || painted;
            continue;
        }
        done[g] = true;
        RandomRules::LayersFor(g, catalog, layers);
        if (layers.empty()) continue;
        // Accessories differ piece by piece unless their link check ties them together.
        if (g == 5 && !rules.linkChecks[g])
            painted = PaintEachPiece(avatar, layers, saturation, std::nullopt, ids, lastColor) || painted;
        else
            painted = PaintSameColor(avatar, layers, saturation, std::nullopt, ids, lastColor) || painted;
    }
    return painted;
}

bool RandomColorPainters::PaintLocked(const RandomRules& rules, BodyAvatar* avatar,
                                      const ClothingCatalog* catalog, Color& lastColor) {
    std::vector<std::string> layers, ids;
    rules.ColorCheckedLayers(catalog, layers);
    // The saturation of 1 has no effect here: the locked branch takes both stops from the tint
    // style and draws no hue.
    return PaintSameColor(avatar, layers, 1, std::nullopt, true, ids, lastColor);
}

bool RandomColorPainters::PaintSameColor(BodyAvatar* avatar, const std::vector<std::string>& layers,
                                         float saturation, std::optional<float> fixedHue, bool locked,
                                         std::vector<std::string>& ids, Color& lastColor) {
    lastColor = White;
    Color c;
    std::optional<Color> end;
    if (locked) {
        c = Opaque(Data::Game::Get().tintStyle.GradientStart());
        end = Opaque(Data::Game::Get().tintStyle.GradientEnd());
    } else {
        float h = fixedHue ? *fixedHue : NextHue();
        c = ColorHsv::ToRgb(h, saturation, 1);
        // This has to stay ahead of the return for an empty list, or a pass that paints nothing
        // would leave the style's pair as it was.
        if (Data::Game::Get().tintStyle.TwoColor()) {
            end = ColorHsv::ToRgb(EndHue(h), saturation, 1);
            Data::Game::Get().tintStyle.SetGradientPair(c, *end);
        }
    }
    ids.clear();
    if (!avatar || layers.empty()) return false;
    Data::EquippedSlot worn;
    for (const std::string& code : layers) {
        if (!avatar->TryGetWearOnLayer(code, worn)) continue;
        avatar->SetLayerColor(code, c, 0, false, end);
        avatar->CollectWornItemIds(code, &ids);
    }
    // Success is judged by the ids collected; without one, lastColor stays white and no choice is
    // remembered.
    if (ids.empty()) return false;
    for (const std::string& id : ids)
        avatar->RememberChosenColor(id, c, 0);
    lastColor = c;
    if (!avatar->IsOutfitBatching()) Import::ImportedSave::Get().NoteOutfitChanged();
    return true;
}

bool RandomColorPainters::PaintEachPiece(BodyAvatar* avatar, const std::vector<std::string>& layers,
                                         float saturation, std::optional<float> fixedHue,
                                         std::vector<std::string>& ids, Color& lastColor) {
    lastColor = White;
    ids.clear();
    if (!avatar || layers.empty()) return false;
    bool painted = false;
    bool twoColor = Data::Game::Get().tintStyle.TwoColor();
    Data::EquippedSlot worn;
    for (const std::string& code : layers) {
        if (!avatar->TryGetWearOnLayer(code, worn)) continue;
        // ids grows across the layers, so i - first turns a position in it back into the piece's
        // index on this layer. With three ids already there, entries 3 and 4 become pieces 0 and
        // 1.
        std::size_t first = ids.size();
        avatar->CollectWornItemIds(code, &ids);
        for (std::size_t i = first; i < ids.size(); ++i) {
            float h = fixedHue ? *fixedHue : NextHue();
            Color c = ColorHsv::ToRgb(h, saturation, 1);
            std::optional<Color> end;
            if (twoColor) {
                end = ColorHsv::ToRgb(EndHue(h), saturation, 1);
                Data::Game::Get().tintStyle.SetGradientPair(c, *end);
            }
            avatar->SetWornPieceColor(code, static_cast<int>(i - first), c, 0, end);
            lastColor = c;
            painted = true;
        }
    }
    return painted;
}

} // namespace Velmora::Actions
