#include "import/ImportedWardrobe.h"

#include "import/ImportedSave.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"

namespace Velmora::Import {

void ImportedWardrobe::OnCreate() {
    ImportedSave& store = ImportedSave::Get();
    if (store.Registry() && store.Registry() != this) {
        GetScene().Destroy(this);
        return;
    }
    store.registry_ = this;
}

void ImportedWardrobe::OnDestroy() {
    ImportedSave& store = ImportedSave::Get();
    if (store.Registry() != this) return;
    store.ClearAll();
    store.registry_ = nullptr;
}

void ImportedWardrobe::OnFocusChanged(bool hasFocus) {
    if (!hasFocus && ImportedSave::Get().Registry() == this) ImportedSave::Get().FlushSoon();
}

Platform::RoutineHandle ImportedWardrobe::Run(Platform::Routine routine) {
    return StartRoutine(std::move(routine));
}

} // namespace Velmora::Import
