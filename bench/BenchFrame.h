#pragma once
// Timing helpers of the benches that draw the shipped scene headless: milliseconds between two
// instants, the median of a sample, and one frame (scene step, draw into a 1080 x 1920 target,
// GPU finish) timed.
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/SceneRenderer.h"

namespace BenchFrame {

using Steady = std::chrono::steady_clock;

inline double Ms(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Draws a scene's screen canvases as the window would, into a target of its own.
class Screen {
  public:
    explicit Screen(Velmora::Platform::Scene& scene)
        : scene_(scene), target_(Velmora::Platform::RenderTexture::Create(1080, 1920)),
          fbo_(Velmora::Platform::GlDevice::Get()->Framebuffer(*target_)) {}
    ~Screen() { Velmora::Platform::RenderTexture::Destroy(target_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void Draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Velmora::Platform::SceneRenderer::RenderScreenCanvases(scene_, fbo_,
                                                               Velmora::Platform::Rect{0, 0, 1080, 1920});
        glFinish();
    }
    // One frame of 1/60 s, in milliseconds.
    double Frame() {
        auto t0 = Steady::now();
        scene_.Step(1 / 60.0f);
        Draw();
        return Ms(t0, Steady::now());
    }

  private:
    Velmora::Platform::Scene& scene_;
    Velmora::Platform::Handle<Velmora::Platform::RenderTexture> target_;
    GLuint fbo_;
};

} // namespace BenchFrame
