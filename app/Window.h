#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

struct SDL_Window;

namespace Velmora::Platform {
class Scene;
}

namespace Velmora::App {

// The largest 9:16 rectangle centred in a width x height area (pixels, from the bottom-left);
// the bars left over stay black.
Platform::Rect Letterbox(int width, int height);
// A window point (pixels from the top-left, as the window system gives them) in screen reference
// units (1080 x 1920, from the bottom-left) through the letterbox of a window of that size.
Platform::Vector2 WindowToReference(int width, int height, float x, float y);

// A window's size in the window system's units; 0 for a side not chosen.
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};
// The window's size: the command line's sides (the other by 9:16 when one is given), else 9:16 at
// 85 % of the desktop's usable height and width, so captions are drawn large enough to read; 540
// x 960 when the desktop's size is unknown.
WindowSize ChooseWindowSize(WindowSize asked, WindowSize desktop);

// The desktop window: SDL2 with a GL ES 3.0 context, portrait, resizable, letterboxed to 9:16,
// vsync and at most 60 frames a second. The mouse acts as one touch; the window's keyboard focus
// is the application's focus.
class Window {
  public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context and starts the render device on it. The window shows
    // itself with the first frame presented. Sides of 0 are chosen from the desktop.
    Platform::Result<void> Open(WindowSize asked, Platform::Scene& scene);
    // Takes the window off the screen; the window and its context live on until the process ends.
    void Hide();

    // Handles the window system's events: pointer and focus changes go to the scene. Returns
    // false once the player closed the window.
    bool PumpEvents(Platform::Scene& scene);
    // Shows the frame just drawn, when it drew anything, and waits for the next one.
    void Present(Platform::Scene& scene);

    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    void Close(); // after a failed Open
    void Resized(Platform::Scene& scene);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool pressed_ = false;
    bool shown_ = false;
    double lastPresent_ = 0;
};

} // namespace Velmora::App
