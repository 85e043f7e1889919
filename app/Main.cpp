// The velmora program: loads the scene and runs it.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Screenshot.h"

using namespace Velmora::Platform;

namespace {

struct Options {
    bool headless = false;
    std::string scene;
    long frames = -1;
    std::string dataDir;
    std::string screenshot;
};

void Usage(std::FILE* to) {
    std::fputs(
        "usage: velmora [--headless] [--scene FILE] [--frames N] [--data-dir DIR] [--screenshot FILE]\n"
        "  --headless      run without a window\n"
        "  --scene FILE    the scene file (default: assets/Scenes/Main.json)\n"
        "  --frames N      run N frames, then exit\n"
        "  --data-dir DIR  the private data folder\n"
        "  --screenshot FILE  after the frames, write the screen as a PNG\n",
        to);
}

// Returns 0 when parsed, else the exit status.
int Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return -1;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return 2;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return 2;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return 2;
        } else if (a == "--frames") {
            if (!value(v)) return 2;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
            if (ec != std::errc() || p != v.data() + v.size() || o.frames < 0) return 2;
        } else {
            std::fprintf(stderr, "velmora: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int status = Parse(argc, argv, opt); status != 0) {
        if (status < 0) return 0;
        Usage(stderr);
        return 2;
    }
    if (opt.scene.empty()) {
        const char* assets = std::getenv("VELMORA_ASSETS");
        opt.scene = std::string(assets ? assets : VELMORA_SOURCE_DIR "/assets") + "/Scenes/Main.json";
    }
    // Headless runs still draw off-screen (captures, screenshots); without a device they draw nothing.
    if (opt.headless || !opt.screenshot.empty()) RenderDevice::InitHeadless();
    Scene scene;
    SceneLoadResult loaded = scene.LoadFile(opt.scene);
    if (!loaded.ok) {
        std::fprintf(stderr, "velmora: %s\n", loaded.error.c_str());
        return 2;
    }
    long frames = opt.frames < 0 ? 60 : opt.frames;
    for (long i = 0; i < frames; ++i)
        scene.Step(1.0f / 60.0f);
    int status = 0;
    if (!opt.screenshot.empty()) {
        std::string error;
        if (!Screenshot::SavePng(scene, opt.screenshot, 1080, 1920, &error)) {
            std::fprintf(stderr, "velmora: screenshot: %s\n", error.c_str());
            status = 1;
        }
    }
    scene.Shutdown();
    RenderDevice::Shutdown();
    return status;
}
