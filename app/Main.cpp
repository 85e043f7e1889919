// The velmora program: reads the command line and runs the game.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/AppTypes.h"
#include "app/Runner.h"
#include "platform/core/Engine.h"

using Velmora::App::AppOptions;

namespace {

// The caller picks the stream: stdout when --help asked for the text, stderr when it follows a bad
// argument. The options listed here are kept in step with Parse by hand.
void Usage(std::FILE* to) {
    // fputs and not fprintf: the text holds a bare percent sign ("85 %"), which a format string
    // would take for a conversion.
    std::fputs("usage: velmora [options]\n"
               "  --headless          run without a window (drawing through EGL; silent unless\n"
               "                      SDL_AUDIODRIVER names a sound output, e.g. disk)\n"
               "  --scene FILE        the scene file (default: assets/Scenes/Main.json)\n"
               "  --frames N          run N frames, then shut down (headless default: 60)\n"
               "  --width W           window width in pixels; given alone, the height follows at 9:16\n"
               "  --height H          window height in pixels (likewise); with neither, the window\n"
               "                      is 9:16 at 85 % of the desktop's height, headless 540 x 960\n"
               "  --script FILE       drive the run from a line script (below); the clock advances\n"
               "                      exactly 1/60 s a frame\n"
               "  --screenshot FILE   write the last frame as a PNG picture\n"
               "  --data-dir DIR      the private data folder\n"
               "  --cache-dir DIR     the cache folder (picked files are copied here)\n"
               "  --gallery-dir DIR   the gallery folder (exported pictures are saved here)\n"
               "  --seed N            seed the game's random draws (sparkles, random outfits), so\n"
               "                      a scripted run repeats exactly\n"
               "Exit status: 0 done, 1 a failure, 2 bad arguments, a bad script or scene file.\n"
               "Settings that could not be saved (a full disk, an unwritable data folder) are logged\n"
               "as an error and leave the status as it was: 0 when the run itself went well.\n"
               "\n"
               "Script lines (blank lines and lines starting with # are skipped; points are in screen\n"
               "units, 1080 x 1920 with the origin at the bottom-left):\n"
               "  tap PATH | tap X Y                 press and release on a scene object or a point\n"
               "  tap @NAME                          ... on the first active object named NAME\n"
               "                                     (tree order: tap @Plot_YF_2, tap @头发)\n"
               "  hold PATH SECONDS | hold X Y SECONDS | hold @NAME SECONDS\n"
               "  drag X1 Y1 X2 Y2 SECONDS\n"
               "  wait SECONDS | wait N frames\n"
               "  pick FILE | pick cancel | pick error REASON     answer the next file pick\n"
               "  save NAME | save cancel | save error REASON     answer the next gallery save\n"
               "  screenshot FILE.png\n"
               "  outfit FILE.json                   write the active avatar's outfit (worn items and\n"
               "                                     layer colours) as JSON\n"
               "  focus lost | focus gained\n"
               "  quit\n",
               to);
}

// The whole text has to be the number: "60" passes, while "60x", "+60", " 60" and an empty text
// fail, as does a value too big for T. A number below min is refused after out has been written,
// so out counts only when this returns true. T is deduced from both out and min, so the literal
// passed as min must have the field's exact type (0LL, 0L, 1).
template <class T> bool Number(std::string_view text, T& out, T min) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= min;
}

// 0 when parsed, -1 after --help, else the exit status.
int Parse(int argc, char** argv, AppOptions& o) {
    // An option given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        bool missing = false;
        // Takes the next argument whatever it looks like and moves i onto it: "--scene --headless"
        // names a scene file "--headless". At the end of the line it sets missing, returns false
        // and leaves i alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return !(missing = true);
            out = argv[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        // Answered at once: arguments after it are not looked at, but a bad one before it has
        // already ended the parse with 2.
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return -1;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            ok = value(o.scene);
        } else if (a == "--script") {
            ok = value(o.script);
        } else if (a == "--screenshot") {
            ok = value(o.screenshot);
        } else if (a == "--data-dir") {
            ok = value(o.dataDir);
        } else if (a == "--cache-dir") {
            ok = value(o.cacheDir);
        } else if (a == "--gallery-dir") {
            ok = value(o.galleryDir);
        } else if (a == "--seed") {
            // RunGame seeds the random draws only from a value of 0 or more, so a negative one is
            // refused here.
            ok = value(v) && Number(v, o.seed, 0LL);
        } else if (a == "--frames") {
            // 0 is valid: RunGame then draws no frame in its loop but still loads the scene and
            // shuts down in order. A negative count would read there as none given.
            ok = value(v) && Number(v, o.frames, 0L);
        } else if (a == "--width") {
            ok = value(v) && Number(v, o.width, 1) && o.width <= 16384;
        } else if (a == "--height") {
            ok = value(v) && Number(v, o.height, 1) && o.height <= 16384;
        } else {
            // Words without dashes end up here too, as no option takes them on their own.
            std::fprintf(stderr, "velmora: unknown option %s\n", argv[i]);
            return 2;
        }
        // After a refused number i already stands on the value, so argv[i] is the bad text while a
        // still names the option.
        if (!ok) {
            if (missing)
                std::fprintf(stderr, "velmora: %s needs a value\n", a.data());
            else
                std::fprintf(stderr, "velmora: %s needs a valid value, not \"%s\"\n", a.data(), argv[i]);
            return 2;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (int status = Parse(argc, argv, options); status != 0) {
        if (status < 0) return 0;
        // Parse has already printed which argument was wrong; the usage text follows it.
        Usage(stderr);
        return 2;
    }
    Velmora::Platform::Engine engine;
    // The types are registered before RunGame loads the scene file, and the engine, a local here,
    // outlives the whole run.
    Velmora::App::RegisterAllTypes(engine);
    return Velmora::App::RunGame(options);
}
