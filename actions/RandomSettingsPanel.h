#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace Velmora::Data {
class ClothingCatalog;
}
namespace Velmora::Avatar {
class BodyAvatar;
}
namespace Velmora::Platform {
class Image;
class Object;
class Sprite;
struct TextCharacterInfo;
} // namespace Velmora::Platform

namespace Velmora::Actions {

// The random-outfit rules: which option groups get new items, which get random colours and which
// share one tint, plus the same-palette and gradient-lock flags. The same component later carries
// the colour painters and the settings page; the rules work whether or not the page was ever
// opened, as long as a panel has been bound.
class RandomSettingsPanel : public Platform::Component {
  public:
    static constexpr int GroupCount = 8;
    static constexpr std::array<std::string_view, GroupCount> Options = {"头发", "衣服", "裤子", "鞋子",
                                                                         "袜子", "配饰", "其它", "外套"};
    static constexpr int OtherGroup = 6;
    static constexpr int CoatGroup = 7;
    static constexpr int LinkCount = 8;
    static constexpr std::array<int, 3> OutfitGroups = {1, 2, 7};
    static constexpr std::array<int, 2> FootwearGroups = {3, 4};

    static constexpr const char* ColorKey = "Velmora.RandomColorParts";
    static constexpr const char* PartKey = "Velmora.RandomPartChecks";
    static constexpr const char* LinkKey = "Velmora.TintLinkChecks";
    static constexpr const char* CoatKey = "Velmora.CoatWithClothes";
    static constexpr const char* PaletteKey = "Velmora.SamePalette";
    static constexpr const char* LockKey = "Velmora.LockGradient";

    // Roles of the tint-mode column's lines.
    static constexpr int RoleNone = 0;
    static constexpr int RoleCurve = 1;
    static constexpr int RoleHue = 2;
    static constexpr int RolePalette = 3;
    static constexpr int RoleVertical = 4;
    static constexpr int RoleLuma = 5;
    static constexpr int RoleLock = 6;

    using Checks = std::array<bool, GroupCount>;
    static_assert(LinkCount == GroupCount, "one link check per group");
    using Bundle = std::span<const int>;

    // Layer codes each group always holds, and that place a layer no tag places.
    static std::span<const std::string_view> FixedLayers(int group);

    std::string curveLookup = "曲线变色";
    std::string hueLookup = "色相变色";
    std::string paletteLookup = "色系保持一致";
    std::string verticalLookup = "颜色渐变";
    std::string lumaLookup = "明暗渐变";
    std::string lockLookup = "锁定渐变色";

    Checks colorChecks{};
    Checks partChecks{};
    Checks linkChecks{};
    bool built = false;
    std::string lockLineBody;
    bool samePalette = false;
    bool lockGradient = false;
    Platform::Handle<Platform::Image> curveDot, hueDot, verticalDot, lumaDot, paletteDot, lockDot;
    Platform::Handle<Platform::Object> lockRow;
    Platform::Handle<Platform::Object> tintColumn; // the object of the tint-mode column's label
    Platform::Handle<Platform::Sprite> ringSprite, dotSprite;
    Platform::Handle<Platform::Sprite> boxSprite, tickSprite; // lines that can be on together

    template <class V> void VisitFields(V& v) {
        v("curveLookup", curveLookup);
        v("hueLookup", hueLookup);
        v("paletteLookup", paletteLookup);
        v("verticalLookup", verticalLookup);
        v("lumaLookup", lumaLookup);
        v("lockLookup", lockLookup);
    }

    // The live panel, or null. Readers that find none use: every part enabled, no colour, no
    // links, no gradient lock.
    static RandomSettingsPanel* Current();

    // ---- the settings page "RandomSettings" in the pad, opened by "ButtonSettings"

    // At the random key's start: binds the page's panel (adding one when missing), so the rules
    // work before the page is ever opened.
    static void Wire();
    // Loads the settings, becomes Current and makes the opener's click open the page (once).
    void Bind(Platform::Object* opener = nullptr);
    // The first scene object of exactly this name, inactive ones included.
    static Platform::Object* FindNamed(std::string_view objectName);
    void Open();
    void Close();
    // The title takes no taps, so the toggles under it stay reachable.
    void IgnoreTitleClicks();
    // Builds the toggles from the columns' rendered lines, once per enabling.
    void EnsureCircles();
    void SyncTintDots();
    void RefreshLockRow();
    void DestroyGeneratedCircles();

    // Clicks of the tint-mode toggles.
    void ChooseTintMode(int mode);
    void ToggleGradKind(int kind);
    void ToggleSamePalette();
    void ToggleLockGradient();

    // Lines of the columns. A label names a group ("头发", "头发组"); a lookup starts a line.
    static constexpr const char* CirclePrefix = "rs-circle:";
    static std::string NormalizeOptionLabel(std::string_view label);
    static int IndexOfOption(std::string_view label);
    int BestLookup(std::string_view label) const;
    static int Longer(std::string_view label, std::string_view lookup, int role, int best, int& bestLen);
    static bool LineMatches(std::string_view line, std::string_view lookup);
    // The first line of text that matches the lookup, trimmed; empty when none.
    static std::string MatchingLine(std::string_view text, std::string_view lookup);
    static std::string WithoutMatchingLine(std::string_view text, std::string_view lookup);
    // The text of a rendered line from its character codes, without NUL, CR and LF, trimmed.
    static std::string LineText(const std::vector<char32_t>& codes);
    // A 64 x 64 white disc: a ring (inner radius 21) or a full dot, both of outer radius 28.
    static Platform::Handle<Platform::Sprite> MakeDisc(bool ring);
    // A 64 x 64 white check box: its rounded square outline, or the tick drawn inside it.
    static Platform::Handle<Platform::Sprite> MakeCheck(bool box);

    static int GroupByTag(std::string_view tagName, std::string_view parent);
    static int GroupOf(std::string_view layerName, const Data::ClothingCatalog* catalog);
    static void LayersFor(int group, const Data::ClothingCatalog* catalog, std::vector<std::string>& into);

    bool PartEnabled(std::string_view layerName, const Data::ClothingCatalog* catalog) const;
    bool ColorEnabled(std::string_view layerName, const Data::ClothingCatalog* catalog) const;
    bool HasColorChecks() const;
    bool CollectLinked(std::string_view layerName, const Data::ClothingCatalog* catalog,
                       std::vector<std::string>* into) const;

    // The clothes or footwear bundle a group belongs to; empty for the others.
    static Bundle BundleOf(int group);
    bool AllBundleLinked(Bundle groups) const;
    static void CollectBundleLayers(Bundle groups, const Data::ClothingCatalog* catalog,
                                    std::vector<std::string>& into);
    static bool CollectAllTintLayers(const Data::ClothingCatalog* catalog, std::vector<std::string>& into);

    int TintLinkMask() const;
    bool SamePalette() const { return samePalette; }
    bool LockGradientActive() const;

    void LoadChecks();
    // Bits beyond the array are ignored; a negative mask is read bit by bit.
    static void LoadMask(std::string_view key, std::span<bool> values, bool fallbackOn);
    static void SaveMask(std::string_view key, std::span<const bool> values);
    void SaveColor() { SaveMask(ColorKey, colorChecks); }
    void SavePart() { SaveMask(PartKey, partChecks); }
    void SaveLink() { SaveMask(LinkKey, linkChecks); }

    // The mask of a check array, bit i for group i.
    static int MaskOf(std::span<const bool> values);

    // ---- colour painters: random colours for the colour-checked groups of a random pass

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
    bool ApplyChecked(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog, float saturation,
                      Color& lastColor) const;
    // Every colour-checked layer in the tint style's gradient stops.
    bool PaintLocked(Avatar::BodyAvatar* avatar, const Data::ClothingCatalog* catalog,
                     Color& lastColor) const;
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

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    using CheckArray = Checks RandomSettingsPanel::*;
    using SaveAction = void (RandomSettingsPanel::*)();
    int BuildColumn(std::string_view objectName, CheckArray values, SaveAction save);
    int BuildTintMode();
    Platform::Object* CreateToggle(Platform::Object* label, const std::string& name,
                                   const Platform::TextCharacterInfo& ch, float lineWidth, bool on,
                                   bool check, std::function<void()> click);
    static Platform::Handle<RandomSettingsPanel>& CurrentHandle();
    Platform::Handle<Platform::Component> openerButton;
    std::uint64_t openHandler = 0;
    // Appends the group's layers to into, skipping names already there (ignoring case).
    static void AppendLayersFor(int group, const Data::ClothingCatalog* catalog,
                                std::vector<std::string>& into);
    // The union of the layers of the colour-checked groups, in ascending group order.
    void ColorCheckedLayers(const Data::ClothingCatalog* catalog, std::vector<std::string>& into) const;
};

} // namespace Velmora::Actions
