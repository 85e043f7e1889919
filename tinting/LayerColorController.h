#pragma once
#include <optional>
#include <vector>

#include "data/TintStyle.h"
#include "motion/UiFadeMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBar.h"

namespace Velmora::Tinting {

using Platform::Color;
using Platform::Handle;
using Platform::Image;
using Platform::Object;
using Platform::ScrollBar;
using Platform::Vector2;

// The colour panel: hue, saturation and value-position bars painted as live strips, the two
// gradient chips of the two-colour style, and the panel's fade. The wardrobe points it at the
// colour of the layer it tints; bar moves are reported once per frame through the two events (the
// new layer colour, or the gradient's end stop while it is being edited). It draws on no layer:
// the avatar paints what the wardrobe makes of the report.
class LayerColorController : public Platform::Component {
  public:
    // One bar's strip: the bar's own image drawn with a private strip material.
    struct HsvBar {
        Handle<Image> image;
        Handle<Platform::Material> material;
        Handle<Platform::Texture> gradient;
    };

    static constexpr float OriginalValue = 0.5f; // value position of the pure colour
    static constexpr float DarkGamma = 1.3f;
    static constexpr float LightGamma = 1.0f;
    static constexpr float SnapRadius = 0.04f;
    static constexpr const char* StripShader = "Velmora/UI-HsvBar";
    static constexpr int StripWidth = 4;
    static constexpr int StripHeight = 128;
    static constexpr float StripFade = 0.14f;
    static constexpr Color RingSelected{0.56f, 0.45f, 0.39f, 1};
    static constexpr Color RingUnselected{1, 1, 1, 0.35f};

    // Serialised.
    Handle<ScrollBar> hueScrollbar;
    Handle<ScrollBar> saturationScrollbar;
    Handle<ScrollBar> valueScrollbar;
    float defaultSaturation = 0.55f;
    Handle<Motion::UiFadeMotion> fadeMotion;
    Handle<Object> fadeRoot;
    bool hideUntilSelection = true;
    float fadeDuration = 0.28f;

    // Run-time state.
    Handle<Object> startChip, endChip;
    Handle<Image> startSwatch, endSwatch;
    Handle<Image> startRing, endRing;
    bool gradientChipsBound = false;
    std::optional<HsvBar> hueBar, satBar, valBar;
    float shownHue = -1, shownSat = -1, shownValue = -1;

    Platform::Event<Color> ColorChosen; // the target layer's new colour, its alpha kept
    Platform::Event<Color> GradientEndChosen;

    template <class V> void VisitFields(V& v) {
        v("hueScrollbar", hueScrollbar);
        v("saturationScrollbar", saturationScrollbar);
        v("valueScrollbar", valueScrollbar);
        v("defaultSaturation", defaultSaturation);
        v("fadeMotion", fadeMotion);
        v("fadeRoot", fadeRoot);
        v("hideUntilSelection", hideUntilSelection);
        v("fadeDuration", fadeDuration);
    }

    // The layer to tint shows `layerColor`: the panel shows, the bars take that colour (or the end
    // stop while it is edited) and bar moves are reported from now on.
    void SetTintTarget(Color layerColor);
    // Nothing to tint: the panel hides and reports no moves.
    void ClearTintTarget();
    bool HasTintTarget() const { return target_.has_value(); }
    void ShowPanel();
    void HidePanel();
    void SnapHidden();
    void SetBarColor(Color color);
    Color BarColor() const;
    void ShowOriginalGradient();
    void CollectBars(std::vector<ScrollBar*>& into);
    // defaultSaturation kept in 0..1 whatever the scene holds.
    float DefaultSaturation() const;

    // The bar maths: h hue, s saturation, t value position (0 black, 0.5 the pure colour, 1 white).
    static Color ResolveTint(float h, float s, float t);
    // The value position that shows a colour; never in the light half.
    static float ValueSliderFrom(Color color);

    // World position of the centre of a bar's handle, now or at another value; (0, 0) without one.
    static Vector2 HandleCenter(const ScrollBar* bar);
    static Vector2 PredictHandleCenter(ScrollBar* bar, float value);
    // The value that centres the handle on the bar's "Pop" marker; -1 without marker or track.
    static float PopSliderValue(const ScrollBar* bar);

    // What the strips were painted from, for tests and the colour plates.
    const HsvBar* StripOf(const ScrollBar* bar) const;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

  private:
    struct BarPositions {
        float h, s, t;
    };
    void FindBars();
    BarPositions ReadBars() const;
    void ShowColorOnBars(Color color);
    void AttachBarListeners(bool attach);
    void ApplyCurrentColor();
    // The target layer takes `tint` (keeping its alpha): remembered and reported.
    void ReportTint(Color tint);

    // The panel root and its fade.
    // Finds the root and gives it its fade; none without a root.
    Motion::UiFadeMotion* SetUpFade();
    bool GradientLockActive() const;

    // Gradient chips.
    bool BindChips();
    void RefreshChips();
    void SelectEditPoint(Data::TintStyle::GradientStop stop);

    // Strips.
    void EnsureHsvStrips();
    void EnsureStrip(ScrollBar* bar, std::optional<HsvBar>& record);
    void RefreshHsvStrips(bool force);
    void ReleaseStrips();

    // The colour of the layer being tinted, as last shown or reported; none without a target.
    std::optional<Color> target_;
    bool suppressCallback_ = false;
    bool subscribed_ = false;
    bool pendingApply_ = false;
    Platform::EventHandlerId hueListener_ = 0, satListener_ = 0, valListener_ = 0;
    Platform::EventHandlerId styleListener_ = 0;
};

} // namespace Velmora::Tinting
