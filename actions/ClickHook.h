#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace Velmora::Actions {

// One click subscription to a button, removable and never doubled: hooking again first removes
// the earlier hook. The handler only runs while its owner lives.
class ClickHook {
  public:
    template <class T> void Hook(Platform::Button* target, T* owner, void (T::*handler)()) {
        Unhook();
        if (!target || !owner) return;
        button = target->HandleAs<Platform::Button>();
        id = target->Clicked.Add([self = owner->template HandleAs<T>(), handler] {
            if (T* o = self.Get()) (o->*handler)();
        });
    }
    void Unhook() {
        if (Platform::Button* b = button.Get()) b->Clicked.Remove(id);
        button = {};
        id = 0;
    }
    Platform::Button* Target() const { return button.Get(); }

    // The button on the component's own object, added when it has none.
    static Platform::Button* OwnButton(Platform::Component& c) {
        Platform::Object& o = c.GetObject();
        if (auto* b = o.GetComponent<Platform::Button>()) return b;
        return o.AddComponent<Platform::Button>();
    }

  private:
    Platform::Handle<Platform::Button> button;
    Platform::EventHandlerId id = 0;
};

} // namespace Velmora::Actions
