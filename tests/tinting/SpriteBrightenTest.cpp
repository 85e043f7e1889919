#include <gtest/gtest.h>

#include <set>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Folders.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/render/Shader.h"
#include "tests/support/TintSandbox.h"
#include "tinting/SpriteBrighten.h"

using namespace Velmora::Platform;
using Velmora::Data::GradientKind;
using Velmora::Data::TintMode;
using Velmora::Data::TintSetting;
using Velmora::Data::TintSettingHash;
using Velmora::Data::TintStyle;
using Velmora::Tinting::SpriteBrighten;

namespace {

const Color White{1, 1, 1, 1};

// A setting from the numbers the settings store keeps.
TintSetting S(int mode, int grad, Color end, bool keep) {
    return {Velmora::Data::ToTintMode(mode), Velmora::Data::ToGradientKind(grad), end, keep};
}

class SpriteBrightenTest : public ::testing::Test {
  protected:
    Image* NewImage(const char* name = "S1") { return scene_.CreateObject(name)->AddComponent<Image>(); }
    static bool HasRecord(Image* i) { return i->GetObject().GetComponent<SpriteBrighten::LiftMaterial>(); }

    TintSandbox sandbox_;
    Scene scene_;
};

TEST_F(SpriteBrightenTest, NeutralSettings) {
    Image* fresh = NewImage();
    SpriteBrighten::Set(fresh, 0.0005f, S(0, 0, White, false));
    EXPECT_FALSE(HasRecord(fresh));
    EXPECT_FALSE(fresh->material);
    SpriteBrighten::Set(fresh, 0, S(0, -1, White, false)); // negative kind: no gradient
    EXPECT_FALSE(HasRecord(fresh));

    Image* tinted = NewImage();
    SpriteBrighten::Set(tinted, 0.5f, S(0, 0, White, false));
    ASSERT_TRUE(tinted->material);
    SpriteBrighten::Set(tinted, 0.0005f, S(0, 0, White, false));
    EXPECT_TRUE(HasRecord(tinted));
    EXPECT_FALSE(tinted->material);
    EXPECT_EQ(SpriteBrighten::Get(tinted), 0);
    EXPECT_EQ(SpriteBrighten::Get(nullptr), 0);
    SpriteBrighten::Set(nullptr, 1, S(1, 2, White, true));
}

TEST_F(SpriteBrightenTest, MaterialProperties) {
    struct Case {
        float lift;
        int mode, grad;
        bool keep;
        float liftProp, curve, gradProp, keepProp;
    } cases[] = {
        {0, 1, 0, false, 0, 1, 0, 0},          // curve without lift is not neutral
        {0.3f, 0, 0, false, 0.3f, 0, 0, 0},    // step 12
        {0.5f, 0, 1, false, 0.5f, 0, 1, 0},    // step 20
        {1.7f, 0, 0, false, 1, 0, 0, 0},       // clamped to step 40
        {0, 0, 3, true, 0, 0, 2, 1},           // kind 3 builds 2
        {0.0125f, 7, 0, false, 0, 0, 0, 0},    // step 0.5 rounds to even (0); mode 7 is hue
        {0.0375f, 0, 0, true, 0.05f, 0, 0, 1}, // step 1.5 rounds to even (2)
    };
    for (const Case& c : cases) {
        Image* img = NewImage();
        SpriteBrighten::Set(img, c.lift, S(c.mode, c.grad, Color{0.2f, 0.4f, 0.6f, 0.5f}, c.keep));
        Material* m = img->material.Get();
        ASSERT_TRUE(m) << c.lift;
        EXPECT_FLOAT_EQ(m->GetFloat("_Lift"), c.liftProp) << c.lift;
        EXPECT_EQ(m->GetFloat("_Curve"), c.curve);
        EXPECT_EQ(m->GetFloat("_TintMode"), c.curve);
        EXPECT_EQ(m->GetFloat("_Grad"), c.gradProp);
        EXPECT_EQ(m->GetFloat("_KeepValue"), c.keepProp);
        EXPECT_EQ(m->HasProperty("_GradEnd"), c.gradProp != 0);
        if (c.gradProp != 0) {
            EXPECT_EQ(m->GetColor("_GradEnd"), Color(0.2f, 0.4f, 0.6f, 0.5f));
        }
    }
    EXPECT_EQ(SpriteBrighten::LiftStep(0.3f), 12);
    EXPECT_EQ(SpriteBrighten::LiftStep(0.5f), 20);
    EXPECT_EQ(SpriteBrighten::LiftStep(1), 40);
}

TEST_F(SpriteBrightenTest, SharingAndSkips) {
    Image* a = NewImage();
    Image* b = NewImage();
    SpriteBrighten::Set(a, 0.30f, S(0, 0, White, false));
    SpriteBrighten::Set(b, 0.31f, S(0, 0, White, false));
    EXPECT_EQ(a->material, b->material); // same step: one material
    Handle<Material> first = a->material;
    SpriteBrighten::Set(a, 0.31f, S(0, 0, White, false));
    EXPECT_EQ(a->material, first);
    EXPECT_FLOAT_EQ(SpriteBrighten::Get(a), 0.31f);

    // Gradient ends: a move within the same 8-bit colour keeps the material, a larger one rebuilds.
    Image* g = NewImage();
    Image* h = NewImage();
    SpriteBrighten::Set(g, 0, S(0, 1, Color{0.5f, 0.5f, 0.5f, 1}, false));
    Handle<Material> grad = g->material;
    SpriteBrighten::Set(g, 0, S(0, 1, Color{0.503f, 0.5f, 0.5f, 1}, false));
    EXPECT_EQ(g->material, grad);
    SpriteBrighten::Set(g, 0, S(0, 1, Color{0.51f, 0.5f, 0.5f, 1}, false));
    EXPECT_NE(g->material, grad);
    SpriteBrighten::Set(h, 0, S(0, 1, Color{0.5f, 0.5f, 0.5f, 1}, false));
    EXPECT_EQ(h->material, grad); // same packed end
    SpriteBrighten::Set(h, 0, S(0, 0, Color{0.5f, 0.5f, 0.5f, 1}, true));
    Image* k = NewImage();
    SpriteBrighten::Set(k, 0, S(0, 0, Color{0.1f, 0.9f, 0.1f, 1}, true));
    EXPECT_EQ(h->material, k->material); // no gradient: the end takes no part
    EXPECT_NE(h->material, grad);
}

// Settings that draw differently never meet in the material table; the end colour counts only
// with a gradient, and as the 8-bit colour that is stored.
TEST(TintSettingTest, EqualityAndHash) {
    const Color a{0.5f, 0.5f, 0.5f, 1}, nearA{0.501f, 0.5f, 0.5f, 0.2f}, b{0.51f, 0.5f, 0.5f, 1};
    struct Case {
        TintSetting x, y;
        bool equal;
    } cases[] = {
        {S(0, 0, a, false), S(0, 0, b, false), true}, // no gradient: the end takes no part
        {S(0, 1, a, false), S(0, 1, nearA, false), true},
        {S(0, 1, a, false), S(0, 1, b, false), false},
        {S(0, 1, a, false), S(0, 2, a, false), false},
        {S(0, 0, a, false), S(1, 0, a, false), false},
        {S(0, 0, a, false), S(0, 0, a, true), false},
        {S(7, 3, a, false), S(0, 2, a, false), true}, // stored numbers out of range
    };
    TintSettingHash hash;
    for (const Case& c : cases) {
        EXPECT_EQ(c.x == c.y, c.equal);
        if (c.equal) {
            EXPECT_EQ(hash(c.x), hash(c.y));
        }
    }
    // Every distinct setting of the small fields has its own hash, whatever the end colour.
    std::set<std::size_t> seen;
    for (int mode : {0, 1})
        for (int grad : {0, 1, 2})
            for (bool keep : {false, true})
                for (Color end : {a, b, Color{1, 1, 1, 1}, Color{0, 0, 0, 1}})
                    seen.insert(hash(S(mode, grad, end, keep)));
    EXPECT_EQ(seen.size(), 2u * (1 + 4 + 4) * 2); // a gradient multiplies by the four ends
}

TEST_F(SpriteBrightenTest, StyleSwitchRebuilds) {
    Image* img = NewImage();
    SpriteBrighten::Set(img, 0.5f, S(0, 0, White, false));
    Handle<Material> before = img->material;
    img->material = Handle<Material>(); // proves the next call builds rather than skips
    SpriteBrighten::Set(img, 0.5f, S(0, 0, White, false));
    EXPECT_EQ(img->material, before);
    Handle<Material> replaced = img->material;
    Velmora::Data::Game::Get().tintStyle.SetMode(Velmora::Data::TintStyle::CurveMode);
    Material::Destroy(replaced); // a destroyed cached material is made again
    SpriteBrighten::Set(img, 0.5f, S(0, 0, White, false));
    ASSERT_TRUE(img->material);
    EXPECT_NE(img->material, replaced);
}

TEST_F(SpriteBrightenTest, MissingShader) {
    Shader::ClearAll();
    TempFolder empty;
    Resources::SetRoot(empty.Path()); // no shader here
    Image* img = NewImage();
    LogCapture log;
    SpriteBrighten::Set(img, 0.7f, S(0, 0, White, false)); // a setting no other test uses
    EXPECT_TRUE(log.Has(LogLevel::Warning, "[SpriteBrighten] 找不到 Velmora/UI-Lift。"));
    EXPECT_FALSE(img->material);
    EXPECT_FLOAT_EQ(SpriteBrighten::Get(img), 0.7f);
    // The same setting again (a bar dragged over the part, frame after frame) is skipped: no
    // second look-up, no second warning; another setting looks again.
    for (int frame = 0; frame < 3; ++frame)
        SpriteBrighten::Set(img, 0.7f, S(0, 0, White, false));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    SpriteBrighten::Set(img, 0.8f, S(0, 0, White, false));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_FLOAT_EQ(SpriteBrighten::Get(img), 0.8f);
}

} // namespace
