#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace Velmora::Platform {

// Sizes its own rect to what its object's content wants (a layout group's children, a label's
// text), per axis. Runs with the layout groups, before the groups on the same object.
class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    template <class V> void VisitFields(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }

    void SetLayout(int axis);
    void AppendSignature(std::vector<float>& out) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Velmora::Platform
