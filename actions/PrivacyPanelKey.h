#pragma once
#include <string>

#include "actions/ClickHook.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Button.h"

namespace Velmora::Actions {

// A key of the privacy panel (or the link that opens it): its click runs one of the export
// key's panel operations, named in the scene: "ShowTrialNotice", "ShowPrivacyPolicy",
// "AgreeAndClose" or "HideTrialNotice".
class PrivacyPanelKey : public Platform::Component {
  public:
    std::string call;

    template <class V> void VisitFields(V& v) { v("call", call); }

    void Run();

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    ClickHook click;
};

} // namespace Velmora::Actions
