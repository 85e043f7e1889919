#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Velmora::Import {

// The imported registry's place in the scene: the store (ImportedSave) keeps the items and their
// textures, and this component on the scene object "ImportedWardrobe" bounds their life. Made by
// ImportedSave::EnsureRegistry; when it goes with its scene every registered item is released, as
// the scene's sprites go too. The store's save routines run on it, and it passes the loss of
// application focus on to the store.
class ImportedWardrobe : public Platform::Component {
  public:
    static constexpr const char* ObjectName = "ImportedWardrobe";

    Platform::RoutineHandle Run(Platform::Routine routine);

  protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFocusChanged(bool hasFocus) override;
};

} // namespace Velmora::Import
