#include <gtest/gtest.h>

#include "app/Window.h"

using namespace Velmora::App;
using namespace Velmora::Platform;

TEST(Window, LetterboxKeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        Rect box;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {1080, 960, {270, 0, 540, 960}},
        {540, 1200, {0, 120, 540, 960}},
        {1000, 1000, {218, 0, 563, 1000}},
        {0, 100, {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(Letterbox(c.w, c.h), c.box) << c.w << "x" << c.h;
}

// The window opens large enough for captions to read: 9:16 within 85 % of the desktop; the
// command line's sides win.
TEST(Window, WindowSizeComesFromTheDesktopUnlessGiven) {
    struct Case {
        WindowSize asked, desktop, expected;
    } cases[] = {
        {{}, {1920, 1080}, {516, 918}},             // a landscape desktop: its height bounds the window
        {{}, {1080, 1920}, {918, 1632}},            // a portrait one
        {{}, {3840, 2160}, {1033, 1836}},           // large
        {{}, {800, 2000}, {680, 1209}},             // a narrow one: its width bounds the window
        {{}, {}, {540, 960}},                       // the desktop unknown (and headless)
        {{1080, 1920}, {1920, 1080}, {1080, 1920}}, // both given: as they are, however large
        {{600, 0}, {1920, 1080}, {600, 1067}},      // one given: the other at 9:16
        {{0, 800}, {1920, 1080}, {450, 800}},
    };
    for (auto& c : cases) {
        WindowSize got = ChooseWindowSize(c.asked, c.desktop);
        EXPECT_EQ(got, c.expected) << c.desktop.width << "x" << c.desktop.height << " asked " << c.asked.width
                                   << "x" << c.asked.height << ": " << got.width << "x" << got.height;
    }
}

TEST(Window, WindowPointsBecomeReferenceUnitsThroughTheLetterbox) {
    struct Case {
        int w, h;
        float x, y;
        Vector2 expected;
    } cases[] = {
        {540, 960, 0, 960, {0, 0}},                                           // bottom-left corner
        {540, 960, 270, 480, {540, 960}},                                     // centre
        {540, 960, 540, 0, {1080, 1920}},                                     // top-right corner
        {1080, 960, 270, 960, {0, 0}},                                        // the left bar ends at x 270
        {1080, 960, 540, 240, {540, 1440}}, {540, 1200, 270, 1080, {540, 0}}, // the bottom bar is 120 high
        {1080, 960, 100, 480, {-340, 960}},                                   // in a bar: outside the screen
    };
    for (auto& c : cases) {
        Vector2 p = WindowToReference(c.w, c.h, c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}
