// Scene files: any text must load or fail with an error, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Velmora::Platform::Log::SetQuiet(true);
    Velmora::Platform::Scene scene;
    Velmora::Platform::SceneLoadOptions options;
    options.runAfterLoadHooks = false;
    (void)scene.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", options);
    scene.Step(1.0f / 60.0f);
    return 0;
}
