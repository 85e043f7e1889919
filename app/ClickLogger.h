#pragma once
// ClickLogger: logs the clicks of the button on its object ("[Velmora] clicked Canvas/Button"),
// so fixture scenes can show that a tap from a script or a real mouse reached the UI.
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace Velmora::App {

using namespace Velmora::Platform;

class ClickLogger : public Component {
  protected:
    void OnCreate() override {
        button_ = GetObject().GetComponent<Button>();
        if (Button* b = button_.Get())
            hook_ = b->Clicked.Add([this] { Log::Info("[Velmora] clicked " + Path()); });
    }
    void OnDestroy() override {
        if (Button* b = button_.Get()) b->Clicked.Remove(hook_);
    }

  private:
    std::string Path() const {
        std::string path = GetObject().Name();
        for (Object* p = GetObject().Parent(); p; p = p->Parent())
            path = p->Name() + "/" + path;
        return path;
    }
    Handle<Button> button_;
    EventHandlerId hook_ = 0;
};

} // namespace Velmora::App
