#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"

namespace Velmora::Platform {

// Reads a target back without making a frame wait for the GPU: Start asks for the pixels after
// the drawing queued so far, Poll (once a frame) tells when they are there, Take hands them over.
// Start and Poll never block; Take waits only when called before Poll said yes. Move-only; the
// GL objects go with it. Main thread only, except ToStraightAlpha.
class PixelReadback {
  public:
    struct Pixels {
        std::vector<Color32> pixels; // bottom row first
        int width = 0, height = 0;
        bool premultiplied = false; // as drawn by canvases over a clear; see ToStraightAlpha
    };

    PixelReadback() = default;
    PixelReadback(PixelReadback&& o) noexcept { *this = std::move(o); }
    PixelReadback& operator=(PixelReadback&& o) noexcept;
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;
    ~PixelReadback() { Release(); }

    // False without a device or target.
    bool Start(Handle<RenderTexture> source);
    bool Started() const { return stage_ != Stage::Idle; }
    // True once Take will not wait.
    bool Poll();
    // None when the device went away or GL failed. Ends the read either way.
    std::optional<Pixels> Take();
    void Release();

    // Premultiplied pixels to straight alpha, in place; safe on any thread.
    static void ToStraightAlpha(std::vector<Color32>& pixels);

  private:
    enum class Stage { Idle, Drawing, Copying, Ready };
    bool Copy(); // issues the copy into the buffer once the drawing is done
    Handle<RenderTexture> source_;
    Stage stage_ = Stage::Idle;
    void* fence_ = nullptr; // GLsync
    std::uint32_t buffer_ = 0;
    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
};

} // namespace Velmora::Platform
