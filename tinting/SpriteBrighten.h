#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"

namespace Velmora::Tinting {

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
        std::int32_t mode = -1;
        std::int32_t step = -1;
        std::int32_t grad = -1;
        Color gradEnd{0, 0, 0, 0};
        std::int32_t keepValue = -1;
        std::int32_t styleStamp = -1;

        template <class V> void VisitFields(V& v) {
            v("image", image);
            v("lift", lift);
            v("mode", mode);
            v("step", step);
            v("grad", grad);
            v("gradEnd", gradEnd);
            v("keepValue", keepValue);
            v("styleStamp", styleStamp);
        }

        float Lift() const { return lift; }
        void Apply(float value, int nextMode, int nextGrad, Color end, bool nextKeepValue);
        void Clear();

      protected:
        void OnCreate() override;

      private:
        Image* FindImage();
        // The stored setting found no shader: a repeat of it is skipped rather than looked up
        // (and warned about) again; another setting tries again.
        bool noShader_ = false;
    };

    static void Set(Image* image, float lift, int mode, int grad, Color gradEnd, bool keepValue);
    static void Set(Image* image, float lift);
    static void Set(Image* image, float lift, bool curve);
    static float Get(const Image* image);

    static int LiftStep(float lift);
    // The cache key of a quantised setting: the setting number in the high bits, the packed end
    // colour (gradients only) in the low 24.
    static std::uint64_t CacheKey(int mode, int step, int grad, bool keepValue, Color gradEnd);
    // The shared material of a setting; none (with a warning) when the shader is missing.
    static Platform::Handle<Material> SharedMaterial(float lift, int mode, int grad, Color gradEnd,
                                                     bool keepValue);
    static std::size_t SharedCount();
};

} // namespace Velmora::Tinting
