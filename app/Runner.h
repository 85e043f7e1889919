#pragma once
#include <string>

namespace Velmora::App {

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    std::string scene; // empty: assets/Scenes/Main.json
    long frames = -1;  // frames to run; -1: until closed (window) or 60 (headless)
    // Window (or headless screen) size in pixels, 0 when not given: the window then picks one from
    // the desktop, and a headless screen is 540 x 960.
    int width = 0;
    int height = 0;
    std::string script;     // --script FILE
    std::string screenshot; // --screenshot FILE: a PNG of the last frame
    std::string dataDir, cacheDir, galleryDir;
    long long seed = -1; // --seed N; -1: the random source is seeded from the system
};

// Runs the game; returns the exit status: 0 done, 1 a failure, 2 a bad script or scene file.
int RunGame(const AppOptions& options);

} // namespace Velmora::App
