#pragma once
#include <functional>
#include <string>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "import/ImportedSave.h"
#include "import/ImportedWardrobe.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/PointerInput.h"
#include "tests/platform/io/TempFolder.h"

namespace Velmora::Testing {

// The shipped scene, loaded over a fresh data folder, settings store and imported store with the
// tint style forgotten; all put back when it goes. Check `loaded` before using the scene.
class MainSceneSandbox {
  public:
    static constexpr float Frame = 1.0f / 60.0f;

    MainSceneSandbox() : MainSceneSandbox(nullptr) {}
    // `before` fills the data folder (what an earlier run left) before the scene loads.
    explicit MainSceneSandbox(const std::function<void(const TempFolder&)>& before) {
        Platform::Folders::SetData(data_.Path());
        if (before) before(data_);
        Platform::Settings::Reload();
        Import::ImportedSave::Get().Forget();
        Velmora::Data::Game::Get().tintStyle.Forget();
        loaded = scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json");
    }
    ~MainSceneSandbox() {
        scene.Shutdown();
        Import::ImportedWardrobe::DestroyReleased();
        Import::ImportedSave::Get().Forget();
        Velmora::Data::Game::Get().tintStyle.Forget();
        Platform::Settings::Reload();
        Platform::Folders::Reset();
    }
    MainSceneSandbox(const MainSceneSandbox&) = delete;
    MainSceneSandbox& operator=(const MainSceneSandbox&) = delete;

    void Run(int frames = 30) {
        for (int i = 0; i < frames; ++i)
            scene.Step(Frame);
    }
    // A finger's press and release on the object's middle, then `settle` frames.
    void Tap(const Platform::Object& object, int settle = 30) {
        if (auto p = Platform::PointerInput::ScreenPosition(object)) {
            Platform::PointerInput::Down(scene, 0, *p);
            Platform::PointerInput::Up(scene, 0, *p);
        }
        Run(settle);
    }
    // The first active object of that name; false when there is none.
    bool Tap(const std::string& name, int settle = 30) {
        Platform::Object* object = scene.Find(name);
        if (!object) return false;
        Tap(*object, settle);
        return true;
    }

  private:
    TempFolder data_;

  public:
    Platform::Scene scene;
    Platform::Result<void> loaded;
};

} // namespace Velmora::Testing
