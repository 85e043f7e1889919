/*
 * Drives the game's one shared tint style through its setters and checks the value read back, the
 * integer kept in the settings and the number of change events. The style holds what it has read
 * until Forget, so a test that writes the settings directly calls Forget before it reads the style
 * again. The fixture gives each test a temporary data folder and its own listener, because the
 * style and the settings outlive a single test. Colours are also packed into 24-bit integers, the
 * form in which the stops are stored.
 */
#include <gtest/gtest.h>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
using Velmora::Data::TintStyle;

namespace {

class TintStyleTest : public ::testing::Test {
  protected:
    // The folder is set first so that Reload reads from it, and Forget then drops values held from
    // an earlier test. The listener goes on last, so changes_ counts the test's own steps.
    void SetUp() override {
        Folders::SetData(data_.Path());
        Settings::Reload();
        Velmora::Data::Game::Get().tintStyle.Forget();
        listener_ = Velmora::Data::Game::Get().tintStyle.Changed.Add([this] { ++changes_; });
    }
    // The listener captures this fixture while the style lives on in the game: left attached, it
    // would be called after the fixture is gone.
    void TearDown() override {
        Velmora::Data::Game::Get().tintStyle.Changed.Remove(listener_);
        Velmora::Data::Game::Get().tintStyle.Forget();
        Settings::Reload();
        Folders::Reset();
    }
    // What a later launch would read back.
    int Saved(const char* key) {
        // Reload drops values that were set but not saved, so a missing save shows up as the old
        // value, or as -999 for an absent key.
        Settings::Reload();
        return Settings::GetInt(key, -999);
    }
    TempFolder data_;
    int changes_ = 0;
    EventHandlerId listener_ = 0;
};

// One 8-bit step is about 0.0039, so 0.001 lets float noise through but not a neighbouring byte
// value. Alpha must be exactly 1.
void ExpectColor(Color c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 0.001f);
    EXPECT_NEAR(c.g, g, 0.001f);
    EXPECT_NEAR(c.b, b, 0.001f);
    EXPECT_EQ(c.a, 1);
}

TEST_F(TintStyleTest, FreshInstall) {
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.Mode(), TintStyle::Hue);
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.GradKind(), TintStyle::GradNone);
    EXPECT_FALSE(Velmora::Data::Game::Get().tintStyle.TwoColor());
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::Start);
    ExpectColor(Velmora::Data::Game::Get().tintStyle.GradientStart(), 0.950f, 0.4066f, 0.3325f);
    ExpectColor(Velmora::Data::Game::Get().tintStyle.GradientEnd(), 0.450f, 0.835f, 1.0f);
    EXPECT_FALSE(Velmora::Data::Game::Get().tintStyle.GradientAtOriginal());
    EXPECT_EQ(changes_, 0);
}

TEST_F(TintStyleTest, StoredValuesAreReadLeniently) {
    // The first three numbers are stored, the last three read back. A curve value of 2 reads as
    // hue, the kind is held to 0..2 (7 gives 2, -3 gives 0), and an edit value of 5 falls back to
    // the start.
    struct Case {
        int curve, kind, edit;
        int mode, readKind, readEdit;
    } cases[] = {
        {1, 7, 1, 1, 2, 1},
        {2, -3, 5, 0, 0, 0},
        {0, 1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Settings::SetInt(TintStyle::Key, c.curve);
        Settings::SetInt(TintStyle::KindKey, c.kind);
        Settings::SetInt(TintStyle::EditKey, c.edit);
        Velmora::Data::Game::Get().tintStyle.Forget();
        EXPECT_EQ(static_cast<int>(Velmora::Data::Game::Get().tintStyle.Mode()), c.mode);
        EXPECT_EQ(static_cast<int>(Velmora::Data::Game::Get().tintStyle.GradKind()), c.readKind);
        EXPECT_EQ(static_cast<int>(Velmora::Data::Game::Get().tintStyle.EditPoint()), c.readEdit);
    }
    Settings::SetInt(TintStyle::StartKey, 0x7FFFFFFF); // high bits ignored
    Velmora::Data::Game::Get().tintStyle.Forget();
    ExpectColor(Velmora::Data::Game::Get().tintStyle.GradientStart(), 1, 1, 1);
    EXPECT_TRUE(
        Velmora::Data::Game::Get().tintStyle.GradientAtOriginal()); // no held key and a near-white start
}

TEST_F(TintStyleTest, ModeAndKindSaveAndNotify) {
    Velmora::Data::Game::Get().tintStyle.SetMode(Velmora::Data::ToTintMode(5)); // 5 means hue: no change
    EXPECT_EQ(changes_, 0);
    Velmora::Data::Game::Get().tintStyle.SetCurve(true);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(Saved(TintStyle::Key), 1);
    // 9 becomes the vertical kind, stored as 2, so setting that kind again raises no event.
    Velmora::Data::Game::Get().tintStyle.SetGradKind(Velmora::Data::ToGradientKind(9));
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.GradKind(), TintStyle::GradVertical);
    EXPECT_EQ(Saved(TintStyle::KindKey), 2);
    EXPECT_EQ(changes_, 2);
    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradVertical);
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.MaterialStamp(), 1);
}

TEST_F(TintStyleTest, Stops) {
    Velmora::Data::Game::Get().tintStyle.SetEditingEnd(true);
    EXPECT_EQ(changes_, 1);
    Velmora::Data::Game::Get().tintStyle.HoldOriginal();

    Color end = Velmora::Data::Game::Get().tintStyle.GradientEnd();
    // The getter returns the shifted value itself, not one rounded to a byte. Blue goes down
    // because the default end already has it at 1, and the alpha of 0.2 is replaced by 1.
    Velmora::Data::Game::Get().tintStyle.SetGradientEnd(
        {end.r + 0.003f, end.g + 0.003f, end.b - 0.003f, 0.2f});
    EXPECT_EQ(changes_, 1); // stored and written, but not a change
    EXPECT_NEAR(Velmora::Data::Game::Get().tintStyle.GradientEnd().r, end.r + 0.003f, 1e-6f);
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.GradientEnd().a, 1);
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::End);
    EXPECT_FALSE(Velmora::Data::Game::Get().tintStyle.GradientAtOriginal());

    // Setting both stops raises one event, not two, and leaves the edit point alone; setting a
    // single stop moves the edit point to it.
    Velmora::Data::Game::Get().tintStyle.SetGradientPair({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f});
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::End);
    EXPECT_EQ(changes_, 2);

    Velmora::Data::Game::Get().tintStyle.SetGradientStart({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(), TintStyle::GradientStop::Start);
    EXPECT_EQ(changes_, 3);
    Settings::SetInt("probe", 0); // the stops are written but not saved by themselves
    // 0.5 * 255 is 127.5, a tie that goes to the even 128.
    EXPECT_EQ(Settings::GetInt(TintStyle::StartKey), 128 << 16 | 128 << 8 | 128);

    Velmora::Data::Game::Get().tintStyle.SetGradientStart({0.502f, 0.2f, 1});
    EXPECT_EQ(Settings::GetInt(TintStyle::StartKey), 128 << 16 | 51 << 8 | 255);

    Velmora::Data::Game::Get().tintStyle.SetGradKind(TintStyle::GradLuma);
    // The remembered colour becomes the end stop, unrounded: a stored byte could only give 76 /
    // 255 = 0.298 or 77 / 255 = 0.302 for red, both outside ExpectColor's tolerance.
    Velmora::Data::Game::Get().tintStyle.RememberOriginalColor({0.3f, 0.6f, 0.9f});
    EXPECT_TRUE(Velmora::Data::Game::Get().tintStyle.GradientAtOriginal());
    ExpectColor(Velmora::Data::Game::Get().tintStyle.GradientEnd(), 0.3f, 0.6f, 0.9f);
    EXPECT_EQ(Settings::GetInt(TintStyle::OriginalKey), 1);
}

TEST_F(TintStyleTest, PackingRoundsHalfToEvenAndStaysInRange) {
    EXPECT_EQ(TintStyle::Pack({127.5f / 255, 126.5f / 255, 0}), 128 << 16 | 126 << 8);
    // 2 is clamped to 255, while -1 and NaN both pack as 0.
    EXPECT_EQ(TintStyle::Pack({2, -1, NAN}), 255 << 16);
    ExpectColor(TintStyle::Unpack(0xFF8000), 1, 128 / 255.0f, 0);
}

TEST_F(TintStyleTest, ClearTintSettings) {
    Velmora::Data::Game::Get().tintStyle.ClearTintSettings(); // defaults differ from the cleared state
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(Saved(TintStyle::StartKey), 0xFFFFFF);
    EXPECT_EQ(Saved(TintStyle::OriginalKey), 0);
    Velmora::Data::Game::Get().tintStyle.Forget();
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.EditPoint(),
              TintStyle::GradientStop::Start);                // an edit point never read counts as a change
    Velmora::Data::Game::Get().tintStyle.ClearTintSettings(); // already cleared: written and saved, no event
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(Saved(TintStyle::Key), 0);
    EXPECT_EQ(Saved(TintStyle::EditKey), 0);
}

// Forgetting drops what was read, never who listens: the next change still reaches them.
TEST_F(TintStyleTest, ForgetKeepsListeners) {
    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    EXPECT_EQ(changes_, 1);
    Settings::SetInt(TintStyle::Key, 0);
    // Without Forget the held curve mode would match the next SetMode, and no second event would
    // come.
    Velmora::Data::Game::Get().tintStyle.Forget();
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.Mode(), TintStyle::Hue);
    Velmora::Data::Game::Get().tintStyle.SetMode(TintStyle::CurveMode);
    EXPECT_EQ(changes_, 2);
}

} // namespace
