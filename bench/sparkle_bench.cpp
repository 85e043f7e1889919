// What the sparkles cost: frames of the main scene (1080 x 1920) with the star decoration running
// and stopped, in alternating blocks so that machine noise hits both alike. Prints the median
// frame time (scene step + draw + GPU finish) and the draw calls of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "motion/StarSparkles.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/Random.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneRenderer.h"

using namespace Velmora::Platform;
using Velmora::Motion::StarSparkles;

namespace {

// Figures gathered over the recorded frames of one state: drawCalls holds the latest frame's
// count, mostCalls the highest seen.
struct Figures {
    std::vector<double> ms;
    int drawCalls = 0;
    int mostCalls = 0;
};

// Takes a copy, so sorting leaves the caller's samples in frame order. An empty list gives 0; an
// even count gives the upper middle value, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main() {
    Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    if (Result<void> started = RenderDevice::InitHeadless(); !started) {
        std::printf("sparkle_bench: no render device (%s)\n", started.Error().c_str());
        return 0;
    }
    Random::Shared().Seed(1);
    Scene scene;
    // The same 1080 x 1920 as the render target and the rectangle drawn below; the three have to
    // change together.
    Canvas::SetScreenSize(scene, 1080, 1920);
    const char* assets = std::getenv("VELMORA_ASSETS");
    std::string path = std::string(assets ? assets : VELMORA_SOURCE_DIR "/assets") + "/Scenes/Main.json";
    if (Result<void> r = scene.LoadFile(path); !r.Ok()) {
        std::printf("sparkle_bench: %s\n", r.Error().c_str());
        return 1;
    }

    Handle<RenderTexture> target = RenderTexture::Create(1080, 1920);
    GlDevice* gl = GlDevice::Get();
    GLuint fbo = gl->Framebuffer(*target);
    auto frame = [&](Figures& f, bool keep) {
        auto t0 = std::chrono::steady_clock::now();
        scene.Step(1 / 60.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SceneRenderer::RenderScreenCanvases(scene, fbo, Rect{0, 0, 1080, 1920});
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        // An unrecorded frame has done all the work of a recorded one by this point; only its
        // figures are dropped.
        if (!keep) return;
        f.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        f.drawCalls = RenderDevice::LastStats().drawCalls;
        f.mostCalls = std::max(f.mostCalls, f.drawCalls);
    };

    Figures on, off;
    for (int i = 0; i < 10; ++i)
        frame(on, false); // warm up: start steps, first uploads
    // Each state runs 60 frames a block and drops the first 5, so the change-over from the other
    // state is left out. That gives 8 x 55 = 440 samples for each.
    for (int block = 0; block < 8; ++block) {
        StarSparkles::StartSparkles();
        for (int i = 0; i < 60; ++i)
            frame(on, i >= 5);
        StarSparkles::StopSparkles();
        for (int i = 0; i < 60; ++i)
            frame(off, i >= 5);
    }
    // Both states keep the same number of frames, so the count of one stands for both.
    std::printf("sparkle_bench: main scene 1080x1920, %zu frames each\n", on.ms.size());
    std::printf("  sparkles on : median frame %.3f ms, draw calls up to %d\n", Median(on.ms), on.mostCalls);
    // This is also the highest count, so a single frame with extra draw calls while stopped would
    // show here.
    std::printf("  sparkles off: median frame %.3f ms, draw calls %d\n", Median(off.ms), off.mostCalls);
    // The scene is shut down first, while the device that drew it still exists.
    scene.Shutdown();
    RenderDevice::Shutdown();
    return 0;
}
