#pragma once
#include <filesystem>

#include "platform/io/Folders.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/render/Shader.h"
#include "tests/platform/io/TempFolder.h"
#include "tinting/TintStyle.h"

// What tint tests share: resources with a stand-in lift shader, a fresh data folder and settings
// store, and a forgotten tint style; all put back when it goes.
class TintSandbox {
  public:
    TintSandbox() {
        using namespace Velmora::Platform;
        oldRoot_ = Resources::Root();
        Resources::SetRoot(assets_.Path());
        assets_.Write("Resources/Velmora/UI-Lift.shader",
                      "@name Velmora/UI-Lift\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n");
        Shader::ClearAll();
        Folders::SetData(data_.Path());
        Settings::Reload();
        Velmora::Tinting::TintStyle::Forget();
    }
    ~TintSandbox() {
        using namespace Velmora::Platform;
        Velmora::Tinting::TintStyle::Forget();
        Settings::Reload();
        Folders::Reset();
        Shader::ClearAll();
        Resources::SetRoot(oldRoot_);
    }
    TintSandbox(const TintSandbox&) = delete;
    TintSandbox& operator=(const TintSandbox&) = delete;

  private:
    TempFolder assets_, data_;
    std::filesystem::path oldRoot_;
};
