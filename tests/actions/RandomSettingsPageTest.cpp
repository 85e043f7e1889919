/*
 * Tests RandomSettingsPanel from its text lookups and drawn pictures up to clicks on a built page.
 * The fixture lays out columns of text lines, lets Wire attach the panel while the page is hidden,
 * then opens the page and clicks the toggles built beside the lines. The results are read from the
 * panel's rules, the shared tint style and the saved settings. Settings, data folder and tint
 * style outlive a test, so SetUp and TearDown both reset them around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/RandomSettingsPanel.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "pad/PadHost.h"
#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/io/TempFolder.h"

using namespace Velmora::Platform;
using Velmora::Actions::RandomSettingsPanel;
using Velmora::Data::RandomRules;
using Velmora::Data::TintStyle;

namespace {

// A label loses its outer blanks and a closing 组, along with a blank before it, and must then
// equal an option's name. So 衣服 组 becomes 衣服, option 1, while 衣裤组 becomes 衣裤, which is no option
// by itself and gives -1.
TEST(RandomSettingsLines, LabelsAndLookups) {
    struct Label {
        const char* text;
        const char* normalized;
        int option;
    } labels[] = {
        {"头发", "头发", 0}, {" 头发组 ", "头发", 0}, {"衣服 组", "衣服", 1}, {"外套", "外套", 7},
        {"组", "", -1},      {"衣裤组", "衣裤", -1},  {"发型", "发型", -1},
    };
    for (const Label& l : labels) {
        EXPECT_EQ(RandomSettingsPanel::NormalizeOptionLabel(l.text), l.normalized) << l.text;
        EXPECT_EQ(RandomSettingsPanel::IndexOfOption(l.text), l.option) << l.text;
    }

    Scene scene;
    auto* p = scene.CreateObject("RandomSettings")->AddComponent<RandomSettingsPanel>();
    struct Role {
        const char* line;
        RandomSettingsPanel::LineRole role;
    } roles[] = {
        {"曲线变色", RandomSettingsPanel::RoleCurve},
        {"  色系保持一致 ", RandomSettingsPanel::RolePalette},
        {"锁定渐变色（随机时用渐变起止色）", RandomSettingsPanel::RoleLock},
        {"颜色渐变", RandomSettingsPanel::RoleVertical},
        {"颜色", RandomSettingsPanel::RoleNone},
        {"变色方式", RandomSettingsPanel::RoleNone},
    };
    for (const Role& r : roles)
        EXPECT_EQ(p->BestLookup(r.line), r.role) << r.line;
    // A shorter lookup earlier in the order never beats a longer one; blank lookups never match.
    p->hueLookup = "颜色";
    p->lumaLookup = "  ";
    // This line fits both the hue lookup, now 颜色, and the longer vertical one, and the longer
    // wins.
    EXPECT_EQ(p->BestLookup("颜色渐变"), RandomSettingsPanel::RoleVertical);
    EXPECT_EQ(p->BestLookup("颜色"), RandomSettingsPanel::RoleHue);
    // The luma lookup is blank by now. An empty string is found in any text, so without the blank
    // rule this line would still match.
    EXPECT_EQ(p->BestLookup("明暗渐变"), RandomSettingsPanel::RoleNone);

    const std::string column = "曲线变色\n 锁定渐变色（说明）\n明暗渐变\n锁定渐变色";
    // The lookup fits two lines. MatchingLine gives the first, trimmed but with its note;
    // WithoutMatchingLine drops both and joins the rest without leaving an empty line.
    EXPECT_EQ(RandomSettingsPanel::MatchingLine(column, "锁定渐变色"), "锁定渐变色（说明）");
    EXPECT_EQ(RandomSettingsPanel::WithoutMatchingLine(column, "锁定渐变色"), "曲线变色\n明暗渐变");
    EXPECT_EQ(RandomSettingsPanel::MatchingLine(column, ""), "");
}

TEST(RandomSettingsLines, Discs) {
    Handle<Sprite> ring = RandomSettingsPanel::MakeDisc(true);
    Handle<Sprite> dot = RandomSettingsPanel::MakeDisc(false);
    // Samples run from the middle of the 64 pixel picture outwards. In column 31 the ring covers
    // rows 7 and 10 but not 11, where its hole begins, nor 3, which is outside; the dot fills the
    // hole and reaches as far out as row 7.
    struct Pixel {
        int x, y;
        bool inRing, inDot;
    } pixels[] = {{31, 31, false, true}, {31, 7, true, true},   {31, 3, false, false}, {56, 31, true, true},
                  {31, 10, true, true},  {31, 11, false, true}, {0, 0, false, false}};
    for (const Pixel& p : pixels) {
        // Clear pixels must be white as well, with only alpha at 0, so that smoothing at the rim
        // blends in no dark colour.
        EXPECT_EQ(ring->GetTexture()->GetPixel(p.x, p.y),
                  (Color32{255, 255, 255, p.inRing ? std::uint8_t(255) : std::uint8_t(0)}))
            << p.x << "," << p.y;
        EXPECT_EQ(dot->GetTexture()->GetPixel(p.x, p.y).a, p.inDot ? 255 : 0) << p.x << "," << p.y;
    }
    EXPECT_EQ(ring->GetTexture()->Width(), 64);
    for (auto& s : {ring, dot}) {
        // The texture is fetched first because the sprite is the way to reach it; each is
        // destroyed separately.
        Handle<Texture> t = s->GetTexture();
        Sprite::Destroy(s);
        Texture::Destroy(t);
    }
}

// A pad with the settings page, its columns as the scene has them.
class RandomSettingsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is set before the reload, so settings are read from the empty temporary
        // folder and not from an earlier test's.
        Folders::SetData(data_.Path());
        Settings::Reload();
        Velmora::Data::Game::Get().tintStyle.Forget();
        Object* canvas = scene_.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Object* pad = scene_.CreateObject("Pad", canvas);
        pad->Rect().sizeDelta = {960, 1480};
        page_ = scene_.CreateObject("RandomSettings", pad);
        page_->Rect().sizeDelta = {960, 1480};
        Column("title", "随机设置");
        Column("randomColor", "头发\n衣裤\n鞋袜\n配饰\n其它");
        Column("randomPart", "头发组\n衣裤组\n外套\n鞋袜\n配饰组");
        Column("ColorChangeSettings", "头发\n衣裤");
        Column("ColorChangeSettings 2",
               "变色方式\n曲线变色\n色相变色\n色系保持一致\n颜色渐变\n明暗渐变\n锁定渐变色");
        opener_ = scene_.CreateObject("ButtonSettings", canvas)->AddComponent<Button>();
        // Hidden before Wire runs, so the fixture also shows that Wire finds an inactive page. No
        // panel was added by hand: the one fetched below is there because Wire attached it.
        page_->SetActive(false);
        RandomSettingsPanel::Wire();
        panel_ = page_->GetComponent<RandomSettingsPanel>();
    }
    void TearDown() override {
        scene_.Shutdown();
        Velmora::Data::Game::Get().tintStyle.Forget();
        Settings::Reload();
        Folders::Reset();
    }
    // Wrapping is off so that each line of text stays one line in the layout, which the toggles
    // are placed against. raycastTarget starts true so that a test can see the panel turn it off.
    void Column(const char* name, const char* text) {
        Object* o = scene_.CreateObject(name, page_);
        o->Rect().sizeDelta = {600, 500};
        auto* t = o->AddComponent<Text>();
        t->text = text;
        t->wrap = false;
        t->raycastTarget = true;
    }
    // Null when there is no such toggle. The name is the column's name with an option index, as in
    // randomPart0, or the line's own text in the tint column.
    Object* Toggle(const std::string& name) {
        return page_->FindDescendant(RandomSettingsPanel::CirclePrefix + name);
    }
    // Also false when the toggle is missing, so a false result alone does not show that the toggle
    // exists.
    bool DotOn(const std::string& name) {
        Object* t = Toggle(name);
        return t && t->FindChild("rs-circle:Dot")->GetComponent<Image>()->Enabled();
    }
    // Invokes the listeners directly, with no pointer involved, so it reaches a hidden toggle too.
    // The toggle must exist.
    void Click(const std::string& name) { Toggle(name)->GetComponent<Button>()->Clicked.Invoke(); }
    // The dots carry the same name prefix, so the Button test keeps them out of the count. Hidden
    // toggles are counted.
    int Toggles() {
        int n = 0;
        page_->Walk(
            [&](Object& o) { n += o.Name().starts_with("rs-circle:") && o.GetComponent<Button>() ? 1 : 0; });
        return n;
    }

    TempFolder data_;
    Scene scene_;
    Object* page_ = nullptr;
    Button* opener_ = nullptr;
    RandomSettingsPanel* panel_ = nullptr;
};

TEST_F(RandomSettingsPageTest, WiredBeforeOpeningAndOpenedByItsKey) {
    ASSERT_NE(panel_, nullptr);
    EXPECT_EQ(RandomSettingsPanel::Current(), panel_);
    EXPECT_TRUE(panel_->Rules().colorChecks[0]); // loaded, though the page was never shown
    EXPECT_EQ(Toggles(), 0);
    opener_->Clicked.Invoke();
    EXPECT_TRUE(page_->ActiveInHierarchy());
    // Colour 5, part 4 (no coat line), link 2, tint 6 (the lock too, hidden outside two-colour).
    EXPECT_EQ(Toggles(), 17);
    // The 衣裤组 line has one toggle, under index 1, that stands for parts 1, 2 and 7, so the coat
    // line gets none.
    EXPECT_EQ(Toggle("randomPart7"), nullptr);
    EXPECT_NE(Toggle("randomPart1"), nullptr);
    EXPECT_FALSE(Toggle("锁定渐变色")->ActiveSelf());
    EXPECT_FALSE(page_->FindChild("title")->GetComponent<Text>()->raycastTarget);

    // The toggle sits 48 units left of its line's first character.
    Text* part = page_->FindChild("randomPart")->GetComponent<Text>();
    const auto& first = part->Layout().characters[0];
    EXPECT_FLOAT_EQ(Toggle("randomPart0")->Rect().anchoredPosition.x, first.origin - 48);
    EXPECT_EQ(Toggle("randomPart0")->Rect().sizeDelta, Vector2(40, 40));

    // Opening again while shown keeps the same toggles.
    Object* before = Toggle("randomColor0");
    panel_->Open();
    EXPECT_EQ(Toggle("randomColor0"), before);

    // Closed and opened again: built afresh from the current texts, which outside two-colour style
    // no longer hold the lock line.
    panel_->Close();
    EXPECT_FALSE(page_->ActiveInHierarchy());
    opener_->Clicked.Invoke();
    EXPECT_EQ(Toggles(), 16);
    EXPECT_EQ(Toggle("锁定渐变色"), nullptr);
    // Switching to two-colour style brings the line back with its toggle.
    Click("颜色渐变");
    ASSERT_NE(Toggle("锁定渐变色"), nullptr);
    EXPECT_TRUE(Toggle("锁定渐变色")->ActiveSelf());
    Click("锁定渐变色");
    EXPECT_TRUE(panel_->Rules().lockGradient);
    EXPECT_TRUE(DotOn("锁定渐变色"));
    scene_.Step(0.1f);
    EXPECT_NE(Toggle("randomColor0"), nullptr);
}

TEST_F(RandomSettingsPageTest, BundleToggleSwitchesItsGroupsTogetherAndTheSettingSurvives) {
    // Set before Open, which draws the dots from the rules. The bundle is on only when all three
    // parts are: with 1 on and 2 and 7 off its dot is off, and the first click turns all three on
    // instead of flipping each.
    panel_->Rules().partChecks[1] = true;
    panel_->Rules().partChecks[2] = false;
    panel_->Rules().partChecks[7] = false;
    panel_->Open();
    EXPECT_FALSE(DotOn("randomPart1"));
    Click("randomPart1");
    EXPECT_TRUE(panel_->Rules().partChecks[1] && panel_->Rules().partChecks[2] &&
                panel_->Rules().partChecks[7]);
    EXPECT_TRUE(DotOn("randomPart1"));
    Click("randomPart1");
    EXPECT_FALSE(panel_->Rules().partChecks[1] || panel_->Rules().partChecks[2] ||
                 panel_->Rules().partChecks[7]);
    EXPECT_FALSE(DotOn("randomPart1"));

    // A restart reads the same masks back.
    int tapped = RandomRules::MaskOf(panel_->Rules().partChecks);
    Settings::Reload();
    RandomRules fresh;
    fresh.LoadChecks();
    EXPECT_EQ(RandomRules::MaskOf(fresh.partChecks), tapped);
}

TEST_F(RandomSettingsPageTest, TintModeToggles) {
    panel_->Open();
    EXPECT_TRUE(DotOn("色相变色"));
    Click("色相变色"); // the current mode: nothing changes
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.Mode(), TintStyle::Hue);
    Click("曲线变色");
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.Mode(), TintStyle::CurveMode);
    EXPECT_TRUE(DotOn("曲线变色"));
    EXPECT_FALSE(DotOn("色相变色"));

    // The lock works only in two-colour style; its line comes and goes with that style.
    Click("锁定渐变色");
    // The toggle was built at the first opening and is merely hidden, so the click arrives but
    // must change nothing outside two-colour style.
    EXPECT_FALSE(panel_->Rules().lockGradient);
    Click("明暗渐变");
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.GradKind(), TintStyle::GradLuma);
    EXPECT_TRUE(Toggle("锁定渐变色")->ActiveSelf());
    Text* tint = page_->FindChild("ColorChangeSettings 2")->GetComponent<Text>();
    EXPECT_TRUE(tint->text.ends_with("锁定渐变色"));
    Click("锁定渐变色");
    EXPECT_TRUE(panel_->Rules().lockGradient);
    EXPECT_EQ(Settings::GetInt(RandomRules::LockKey), 1);
    Click("明暗渐变"); // luma again: gradient off, the held original released
    EXPECT_EQ(Velmora::Data::Game::Get().tintStyle.GradKind(), TintStyle::GradNone);
    EXPECT_FALSE(Toggle("锁定渐变色")->ActiveSelf());
    // The line leaves the text itself, not just its toggle, so no label stays behind without one.
    EXPECT_EQ(tint->text.find("锁定渐变色"), std::string::npos);

    bool palette = panel_->Rules().samePalette;
    Click("色系保持一致");
    EXPECT_NE(panel_->Rules().samePalette, palette);
    EXPECT_EQ(Settings::GetInt(RandomRules::PaletteKey, -1), palette ? 0 : 1);
}

TEST_F(RandomSettingsPageTest, PageWithoutColumnsRetriesAtEachOpening) {
    for (const char* name : {"randomColor", "randomPart", "ColorChangeSettings", "ColorChangeSettings 2"})
        scene_.DestroyImmediate(page_->FindChild(name));
    // With no column to work on, built stays false, so the next Open tries again even though the
    // page is already showing. One column is then enough.
    panel_->Open();
    EXPECT_FALSE(panel_->built);
    Object* column = scene_.CreateObject("randomColor", page_);
    column->AddComponent<Text>()->text = "头发";
    panel_->Open();
    EXPECT_TRUE(panel_->built);
    EXPECT_EQ(Toggles(), 1);
}

} // namespace

// Lines that can be on together are check boxes, lines that exclude each other rings; the
// frame's corner tells them apart (a ring leaves its texture's corners clear).
TEST_F(RandomSettingsPageTest, ChecksAreBoxesAndExclusiveChoicesRings) {
    Velmora::Data::Game::Get().tintStyle.SetGradKind(
        TintStyle::GradLuma); // two-colour style: the lock line is there
    panel_->Open();
    struct Case {
        const char* toggle;
        bool box;
    } cases[] = {{"randomColor0", true},
                 {"randomColor1", true},
                 {"randomPart0", true},
                 {"randomPart3", true},
                 {"ColorChangeSettings0", true},
                 {"曲线变色", false},
                 {"色相变色", false},
                 {"颜色渐变", false},
                 {"明暗渐变", false},
                 {"色系保持一致", true},
                 {"锁定渐变色", true}};
    for (const Case& c : cases) {
        Object* toggle = Toggle(c.toggle);
        ASSERT_NE(toggle, nullptr) << c.toggle;
        const Image* frame = toggle->GetComponent<Image>();
        ASSERT_TRUE(frame->sprite) << c.toggle;
        // Pixel 10, 10 is about 30 from the middle, beyond the ring's outer edge, while the box's
        // frame runs through it.
        EXPECT_EQ(frame->sprite->GetTexture()->GetPixel(10, 10).a, c.box ? 255 : 0) << c.toggle;
        const Image* mark = toggle->FindChild("rs-circle:Dot")->GetComponent<Image>();
        ASSERT_TRUE(mark->sprite) << c.toggle;
        // A tick leaves the top of its box open, a dot fills it.
        EXPECT_EQ(mark->sprite->GetTexture()->GetPixel(31, 50).a, c.box ? 0 : 255) << c.toggle;
    }
}

TEST(RandomSettingsLines, CheckBoxPictures) {
    Handle<Sprite> box = RandomSettingsPanel::MakeCheck(true);
    Handle<Sprite> tick = RandomSettingsPanel::MakeCheck(false);
    // The frame covers 31, 56 and its corner at 10, 10, is hollow at 31, 50 and ends before 2, 2.
    // The tick passes through 24, 17 and 45, 40, rising to the right as rows run up from the
    // bottom.
    struct Pixel {
        int x, y;
        std::uint8_t box, tick;
    } pixels[] = {{31, 56, 255, 0}, {10, 10, 255, 0}, {31, 50, 0, 0},
                  {2, 2, 0, 0},     {24, 17, 0, 255}, {45, 40, 0, 255}};
    for (const Pixel& p : pixels) {
        EXPECT_EQ(box->GetTexture()->GetPixel(p.x, p.y), (Color32{255, 255, 255, p.box}))
            << p.x << "," << p.y;
        EXPECT_EQ(tick->GetTexture()->GetPixel(p.x, p.y).a, p.tick) << p.x << "," << p.y;
    }
    for (auto& s : {box, tick}) {
        Handle<Texture> t = s->GetTexture();
        Sprite::Destroy(s);
        Texture::Destroy(t);
    }
}
