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
