#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/io/Folders.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/render/Shader.h"
#include "tests/platform/io/TempFolder.h"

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
        Velmora::Data::Game::Get().tintStyle.Forget();
    }
    ~TintSandbox() {
        using namespace Velmora::Platform;
        Velmora::Data::Game::Get().tintStyle.Forget();
        Settings::Reload();
        Folders::Reset();
        Shader::ClearAll();
        Resources::SetRoot(oldRoot_);
    }
    // Adds the game's own copy of a shipped shader ("Velmora/UI-HsvBar") to the sandbox assets.
    void WithShader(const std::string& resourcePath) {
        std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/assets/Resources/" + resourcePath + ".shader",
                         std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        assets_.Write("Resources/" + resourcePath + ".shader", text);
        Velmora::Platform::Shader::ClearAll();
    }
    void WithStripShader() {
        WithShader("Velmora/UI-HsvBar");
        WithShader("Velmora/UI-Default");
    }
    TintSandbox(const TintSandbox&) = delete;
    TintSandbox& operator=(const TintSandbox&) = delete;

  private:
    TempFolder assets_, data_;
    std::filesystem::path oldRoot_;
};
