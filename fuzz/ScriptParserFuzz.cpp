// Script files: any text must parse or fail naming a line, and a parsed script must drive a
// scene to its end without a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ScriptDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/FileChooser.h"
#include "platform/host/SaveActivity.h"

using namespace Velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::Log::SetQuiet(true);
    auto parsed = App::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!parsed) return 0;
    Platform::Scene scene;
    scene.CreateObject("Button", scene.CreateObject("Canvas"));
    App::PointerSink pointer{[](Platform::Scene&, Platform::Vector2) {},
                             [](Platform::Scene&, Platform::Vector2) {},
                             [](Platform::Scene&, Platform::Vector2) {},
                             [](const Platform::Object&) {
                                 return std::optional<Platform::Vector2>({1, 2});
                             }};
    App::ScriptDriver driver(
        std::move(parsed).Value(), "fuzz.txt", [](const std::string&) { return Platform::Result<void>(); },
        pointer);
    // Long waits are fine to parse; a few hundred frames are enough to run.
    for (int frame = 0; frame < 300 && driver.BeforeFrame(scene) == App::ScriptDriver::Status::Running;
         ++frame)
        scene.Step(1.0f / 60.0f);
    Platform::FileChooser::ClearQueuedAnswers();
    Platform::SaveActivity::ClearQueuedAnswers();
    return 0;
}
