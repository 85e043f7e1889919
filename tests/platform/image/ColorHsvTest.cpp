/*
 * Checks the conversion between RGB and HSV in both directions against one table, then the
 * handling of input outside the 0 to 1 range.
 */
#include <gtest/gtest.h>

#include "platform/image/ColorHsv.h"

using namespace Velmora::Platform;

namespace {
// Colour channels may differ by a rounding error, but alpha takes no part in the conversion and
// must match exactly.
void ExpectNear(Color a, Color b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 1e-6f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-6f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-6f) << what;
    EXPECT_EQ(a.a, b.a) << what;
}
} // namespace

TEST(ColorHsv, ConvertsBothWays) {
    struct Case {
        const char* name;
        Color rgb;
        Hsv hsv;
    };
    // Hue is a fraction of a full turn. Dark orange has green at half of red, so its hue is 0.5 /
    // 6 = 1/12. Greys have no hue and report 0.
    const Case cases[] = {
        {"red", {1, 0, 0}, {0, 1, 1}},
        {"green", {0, 1, 0}, {1 / 3.0f, 1, 1}},
        {"blue", {0, 0, 1}, {2 / 3.0f, 1, 1}},
        {"magenta", {1, 0, 1}, {5 / 6.0f, 1, 1}},
        {"dark orange", {0.5f, 0.25f, 0}, {1 / 12.0f, 1, 0.5f}},
        {"grey", {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {"white", {1, 1, 1}, {0, 0, 1}},
        {"black", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Hsv h = ColorHsv::FromRgb(c.rgb);
        EXPECT_NEAR(h.h, c.hsv.h, 1e-6f) << c.name;
        EXPECT_NEAR(h.s, c.hsv.s, 1e-6f) << c.name;
        EXPECT_NEAR(h.v, c.hsv.v, 1e-6f) << c.name;
        ExpectNear(ColorHsv::ToRgb(c.hsv), c.rgb, c.name);
    }
    EXPECT_EQ(ColorHsv::FromRgb({0.3f, 0.3f, 0.3f}).h, 0.0f);
    EXPECT_EQ(ColorHsv::FromRgb({0.3f, 0.3f, 0.3f}).s, 0.0f);
}

TEST(ColorHsv, HueWrapsAndChannelsClamp) {
    ExpectNear(ColorHsv::ToRgb(1, 1, 1), {1, 0, 0}, "hue 1 is red");
    ExpectNear(ColorHsv::ToRgb(1, 0.5f, 0.8f, 0.25f), ColorHsv::ToRgb(0, 0.5f, 0.8f, 0.25f), "with alpha");
    ExpectNear(ColorHsv::ToRgb(-0.5f, 1, 1), {0, 1, 1}, "negative hue wraps");
    ExpectNear(ColorHsv::ToRgb(0, 0, 2), {1, 1, 1}, "value clamps");
    // Hue 0.02 is 0.12 of the way from red to yellow: blue is 0.95 * (1 - 0.65) = 0.3325 and green
    // 0.95 * (1 - 0.65 * 0.88) = 0.4066.
    ExpectNear(ColorHsv::ToRgb(0.02f, 0.65f, 0.95f), {0.95f, 0.4066f, 0.3325f}, "the default start stop");
}
