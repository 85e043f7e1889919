#pragma once
#include <cstdint>

#include "data/TintSetting.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"

namespace Velmora::Tinting {

using Data::TintSetting;
using Data::TintSettingHash;
using Platform::Color;
using Platform::Image;
using Platform::Material;

// The one way a layer image receives its tint material. Neutral settings give the image back the
// default UI material; every other setting shares one cached material per quantised setting.
class SpriteBrighten {
  public:
    static constexpr const char* ShaderName = "Velmora/UI-Lift";
    static constexpr int LiftSteps = 40;

    // Remembers what its image was last given, so a repeated setting costs nothing.
    class LiftMaterial : public Platform::Component {
      public:
        Platform::Handle<Image> image;
        float lift = 0;
        TintSetting setting;
        // The lift step and style stamp last applied; -1 until something is applied (and after a
        // clear), so the next Apply always runs.
        std::int32_t step = -1;
        std::int32_t styleStamp = -1;

        template <class V> void VisitFields(V& v) {
            v("image", image);
            v("lift", lift);
            v("mode", setting.mode);
            v("step", step);
            v("grad", setting.gradient);
            v("gradEnd", setting.gradientEnd);
            v("keepValue", setting.keepValue);
            v("styleStamp", styleStamp);
        }

        float Lift() const { return lift; }
        void Apply(float value, const TintSetting& next);
        void Clear();

      protected:
        void OnCreate() override;

      private:
        Image* FindImage();
        // The stored setting found no shader: a repeat of it is skipped rather than looked up
        // (and warned about) again; another setting tries again.
        bool noShader_ = false;
    };

    static void Set(Image* image, float lift, const TintSetting& setting);
    static float Get(const Image* image);

    static int LiftStep(float lift);
    // The shared material of a setting at a lift step; none (with a warning) when the shader is
    // missing.
    static Platform::Handle<Material> SharedMaterial(int step, const TintSetting& setting);
};

} // namespace Velmora::Tinting
