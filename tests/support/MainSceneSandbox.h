#pragma once
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"
#include "tinting/TintStyle.h"

namespace Velmora::Testing {

// The shipped scene, loaded over a fresh data folder and settings store with the tint style
// forgotten; all put back when it goes.
class MainSceneSandbox {
  public:
    MainSceneSandbox() {
        Platform::Folders::SetData(data_.Path());
        Platform::Settings::Reload();
        Tinting::TintStyle::Forget();
        loaded = scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json");
    }
    ~MainSceneSandbox() {
        scene.Shutdown();
        Tinting::TintStyle::Forget();
        Platform::Settings::Reload();
        Platform::Folders::Reset();
    }
    MainSceneSandbox(const MainSceneSandbox&) = delete;
    MainSceneSandbox& operator=(const MainSceneSandbox&) = delete;

  private:
    TempFolder data_;

  public:
    Platform::Scene scene;
    Platform::SceneLoadResult loaded;
};

} // namespace Velmora::Testing
