// The bare window the idle game is measured against: SDL2 with a GL ES 3.0 context, cleared and
// presented at most 60 times a second, as a game loop with nothing to draw would do.
//   bare_sdl_window [SECONDS [WIDTH HEIGHT]]   (default: until closed, 540 x 960)
// Every run shows at least one frame: SECONDS 0 is the launch to its first frame shown. Like the
// game's, the window is mapped with its first frame.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : -1;
    int width = argc > 3 ? std::atoi(argv[2]) : 540, height = argc > 3 ? std::atoi(argv[3]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    const Uint64 start = SDL_GetTicks64();
    double last = start / 1000.0;
    bool shown = false;
    for (bool open = true; open;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!shown) {
            SDL_ShowWindow(window);
            shown = true;
        }
        SDL_GL_SwapWindow(window);
        if (seconds >= 0 && (SDL_GetTicks64() - start) / 1000.0 >= seconds) break;
        double now = SDL_GetTicks64() / 1000.0, wait = last + 1.0 / 60 - now;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
        last = now > last + 1.0 / 60 ? now : last + 1.0 / 60;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
