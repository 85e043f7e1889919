#pragma once
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game.h"
#include "data/RandomRules.h"
#include "data/TintSetting.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace Velmora::Platform {
class Image;
class Object;
class Sprite;
struct TextCharacterInfo;
} // namespace Velmora::Platform

namespace Velmora::Actions {

// The random settings page (the pad page "RandomSettings", opened by "ButtonSettings"): it shows
// the engine's random rules as toggles beside the lines of its text columns and reports each tap
// to them. The rules are in force while a panel is live.
class RandomSettingsPanel : public Platform::Component {
  public:
    // Roles of the tint-mode column's lines.
    enum class LineRole { None = 0, Curve = 1, Hue = 2, Palette = 3, Vertical = 4, Luma = 5, Lock = 6 };
    static constexpr LineRole RoleNone = LineRole::None;
    static constexpr LineRole RoleCurve = LineRole::Curve;
    static constexpr LineRole RoleHue = LineRole::Hue;
    static constexpr LineRole RolePalette = LineRole::Palette;
    static constexpr LineRole RoleVertical = LineRole::Vertical;
    static constexpr LineRole RoleLuma = LineRole::Luma;
    static constexpr LineRole RoleLock = LineRole::Lock;

    std::string curveLookup = "曲线变色";
    std::string hueLookup = "色相变色";
    std::string paletteLookup = "色系保持一致";
    std::string verticalLookup = "颜色渐变";
    std::string lumaLookup = "明暗渐变";
    std::string lockLookup = "锁定渐变色";

    bool built = false;
    std::string lockLineBody;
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

    // The panel whose page put the rules in force, or null.
    static RandomSettingsPanel* Current();
    // The rules the page shows.
    static Data::RandomRules& Rules() { return Data::Game::Get().randomRules; }

    // ---- the settings page "RandomSettings" in the pad, opened by "ButtonSettings"

    // At the random key's start: binds the page's panel (adding one when missing), so the rules
    // work before the page is ever opened.
    static void Wire();
    // Loads the rules, puts them in force and makes the opener's click open the page (once).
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
    void ChooseTintMode(Data::TintMode mode);
    void ToggleGradKind(Data::GradientKind kind);
    void ToggleSamePalette();
    void ToggleLockGradient();

    // Lines of the columns. A label names a group ("头发", "头发组"); a lookup starts a line.
    static constexpr const char* CirclePrefix = "rs-circle:";
    static std::string NormalizeOptionLabel(std::string_view label);
    static int IndexOfOption(std::string_view label);
    LineRole BestLookup(std::string_view label) const;
    static LineRole Longer(std::string_view label, std::string_view lookup, LineRole role, LineRole best,
                           int& bestLen);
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

  protected:
    void OnEnable() override;
    void OnDestroy() override;

  private:
    using CheckArray = Data::RandomRules::Checks Data::RandomRules::*;
    using SaveAction = void (Data::RandomRules::*)();
    int BuildColumn(std::string_view objectName, CheckArray values, SaveAction save);
    int BuildTintMode();
    Platform::Object* CreateToggle(Platform::Object* label, const std::string& name,
                                   const Platform::TextCharacterInfo& ch, float lineWidth, bool on,
                                   bool check, std::function<void()> click);
    Platform::Handle<Platform::Component> openerButton;
    std::uint64_t openHandler = 0;
};

} // namespace Velmora::Actions
