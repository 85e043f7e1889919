#include "app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/SceneRenderer.h"

namespace Velmora::App {

using namespace Velmora::Platform;

namespace {

constexpr int TouchId = 0; // the mouse stands in for one finger
constexpr double FrameSeconds = 1.0 / 60.0;

} // namespace

Rect Letterbox(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // Whole pixels, so the picture is never smeared across a half pixel.
    float vw = std::min(w, std::floor(h * 9.0f / 16.0f + 0.5f));
    float vh = std::min(h, std::floor(vw * 16.0f / 9.0f + 0.5f));
    return {std::floor((w - vw) / 2), std::floor((h - vh) / 2), vw, vh};
}

Vector2 WindowToReference(int width, int height, float x, float y) {
    Rect box = Letterbox(width, height);
    if (box.width <= 0 || box.height <= 0) return {};
    float fromBottom = static_cast<float>(height) - y;
    return {(x - box.x) / box.width * PointerInput::ReferenceSize.x,
            (fromBottom - box.y) / box.height * PointerInput::ReferenceSize.y};
}

WindowSize ChooseWindowSize(WindowSize asked, WindowSize desktop) {
    auto round = [](double v) { return std::max(1, static_cast<int>(std::lround(v))); };
    if (asked.width > 0 && asked.height > 0) return asked;
    if (asked.width > 0) return {asked.width, round(asked.width * 16.0 / 9.0)};
    if (asked.height > 0) return {round(asked.height * 9.0 / 16.0), asked.height};
    if (desktop.width <= 0 || desktop.height <= 0) return {540, 960};
    // A comfortable share of the desktop, leaving room for its bars and the window's frame.
    constexpr double Share = 0.85;
    double h = std::min(desktop.height * Share, desktop.width * Share * 16.0 / 9.0);
    return {round(h * 9.0 / 16.0), round(h)};
}

Result<void> Window::Open(WindowSize asked, Scene& scene) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("no display: ") + SDL_GetError());
    WindowSize desktop;
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0) desktop = {usable.w, usable.h};
    WindowSize size = ChooseWindowSize(asked, desktop);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The mouse stands in for a finger: the click that brings the window to the front is a tap
    // too. Without this, X11 drops a click that comes with the focus (the first one, when the
    // pointer enters and clicks at once).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Hidden until the first frame is drawn: the scene loads after this, and a window on screen
    // before the game can answer would swallow the taps given to it meanwhile.
    window_ = SDL_CreateWindow(
        "Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail("cannot open the window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        Close();
        return Fail("cannot make a GL ES 3.0 context: " + why);
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Info("[Window] no vsync; frames are paced by the clock");
    if (Result<void> started = RenderDevice::InitWithCurrentContext(); !started)
        Log::Warning("[Window] drawing is off: " + started.Error());
    Resized(scene);
    lastPresent_ = SDL_GetTicks64() / 1000.0;
    return {};
}

void Window::Close() {
    if (context_) {
        RenderDevice::Shutdown();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::Hide() {
    if (window_) SDL_HideWindow(window_);
}

void Window::Resized(Scene& scene) {
    SDL_GetWindowSize(window_, &width_, &height_);
    int fbw = 0, fbh = 0;
    SDL_GL_GetDrawableSize(window_, &fbw, &fbh);
    SceneRenderer::SetScreenOutput(scene, fbw, fbh, Letterbox(fbw, fbh));
}

bool Window::PumpEvents(Scene& scene) {
    bool open = true;
    SDL_Event e;
    auto at = [&](int x, int y) {
        return WindowToReference(width_, height_, static_cast<float>(x), static_cast<float>(y));
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                scene.PostFocus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (pressed_) PointerInput::Cancel(scene, TouchId);
                pressed_ = false;
                scene.PostFocus(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Resized(scene);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                SceneRenderer::RepaintScreen(scene);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                open = false;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                pressed_ = true;
                PointerInput::Down(scene, TouchId, at(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (pressed_) PointerInput::Move(scene, TouchId, at(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                pressed_ = false;
                PointerInput::Up(scene, TouchId, at(e.button.x, e.button.y));
            }
            break;
        default:
            break;
        }
    }
    return open;
}

void Window::Present(Scene& scene) {
    if (!window_) return;
    // A frame that drew nothing keeps the picture on screen as it is: no swap, and the game rests.
    if (SceneRenderer::TakeNewFrame(scene) || !RenderDevice::Available()) {
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
        SDL_GL_SwapWindow(window_);
    }
    // Vsync may be off or faster than 60 Hz: never run ahead of 60 frames a second.
    double now = SDL_GetTicks64() / 1000.0;
    double wait = lastPresent_ + FrameSeconds - now;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    lastPresent_ = std::max(now, lastPresent_ + FrameSeconds);
}

} // namespace Velmora::App
