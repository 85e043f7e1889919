// The settings page of RandomSettingsPanel: binding, opening, and the toggles built beside the
// rendered lines of the page's text columns: check boxes where lines can be on together, rings
// where one line excludes the others.
#include <algorithm>
#include <cmath>

#include "actions/RandomSettingsPanel.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "pad/PadHost.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tinting/LayerColorController.h"

namespace Velmora::Actions {

using Data::RandomRules;
using Data::TintStyle;
using Pad::PadHost;
using Platform::Button;
using Platform::Handle;
using Platform::Image;
using Platform::Inactive;
using Platform::Object;
using Platform::Scene;
using Platform::Sprite;
using Platform::TextCharacterInfo;
using Label = Platform::Text;

namespace {

constexpr float ToggleSide = 40;
constexpr float DotSide = 20;
constexpr float TickSide = 30;
constexpr float ToggleGap = 48;
// The ring alone is small for a finger: the whole line beside it takes the tap too.
constexpr float HitHeight = 56;
constexpr float HitMargin = 8;

// first points into the label's current layout, so it is valid only until the label is laid out
// again.
struct RenderedLine {
    std::string text; // trimmed
    int first = 0;    // index of its first character
    float width = 0;
};

// The label's lines as laid out now, each with the index of its first character.
std::vector<RenderedLine> RenderedLines(Label& label) {
    const Platform::TextLayoutInfo& layout = label.Layout();
    std::vector<RenderedLine> out;
    const int count = static_cast<int>(layout.characters.size());
    std::vector<char32_t> codes;
    for (const auto& line : layout.lines) {
        // Empty lines and ranges reaching past the character list are skipped, because the loop
        // below indexes that list directly.
        if (line.firstCharacterIndex < 0 || line.lastCharacterIndex < line.firstCharacterIndex ||
            line.lastCharacterIndex >= count)
            continue;
        codes.clear();
        for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i)
            codes.push_back(layout.characters[static_cast<std::size_t>(i)].code);
        out.push_back({RandomSettingsPanel::LineText(codes), line.firstCharacterIndex, line.width});
    }
    return out;
}

Label* ColumnLabel(Object& page, std::string_view name) {
    Object* column = page.FindChild(name);
    return column ? column->GetComponent<Label>() : nullptr;
}

// The first rendered line matching the lookup, with its first character.
bool TryFindLine(Label& label, std::string_view lookup, TextCharacterInfo& out,
                 RenderedLine* found = nullptr) {
    for (const RenderedLine& line : RenderedLines(label))
        if (RandomSettingsPanel::LineMatches(line.text, lookup)) {
            // The character is copied, so the caller can go on using it after the label's layout
            // has changed. Both outputs are left untouched when no line matches.
            out = label.Layout().characters[static_cast<std::size_t>(line.first)];
            if (found) *found = line;
            return true;
        }
    return false;
}

// Centred 48 units left of the character, half way between its ascender and descender.
void PlaceCircle(Object& toggle, const TextCharacterInfo& ch) {
    auto& r = toggle.Rect();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {ToggleSide, ToggleSide};
    // With the anchors at 0.5, anchoredPosition counts from the parent's centre, so that centre is
    // subtracted from the character's position. For a parent rect from x = 0 with width 400 and a
    // character origin of 60, x becomes 60 - 48 - 200 = -188.
    Platform::Rect parent = toggle.Parent() ? toggle.Parent()->Rect().ComputedRect() : Platform::Rect{};
    Platform::Vector2 centre{parent.x + parent.width * 0.5f, parent.y + parent.height * 0.5f};
    r.anchoredPosition = {ch.origin - ToggleGap - centre.x, (ch.ascender + ch.descender) * 0.5f - centre.y};
}

void ShowDot(Image* dot, bool on) {
    if (dot) dot->SetEnabled(on);
}

} // namespace

// Inactive objects are included, so a page that is closed at the time can still be wired. The
// result is null without a current scene.
Object* RandomSettingsPanel::FindNamed(std::string_view objectName) {
    Scene* scene = Scene::Current();
    return scene ? scene->Find(objectName, Inactive::Include) : nullptr;
}

// A repeated call reuses the panel already on the page, and Bind swaps the opener's click handler
// instead of adding a second one.
void RandomSettingsPanel::Wire() {
    Object* page = FindNamed("RandomSettings");
    if (!page) return;
    auto* panel = page->GetComponent<RandomSettingsPanel>();
    if (!panel) panel = page->AddComponent<RandomSettingsPanel>();
    panel->Bind(FindNamed("ButtonSettings"));
    PadHost::Wire();
}

void RandomSettingsPanel::Bind(Object* opener) {
    Rules().LoadChecks();
    Rules().PutInForce(Id());
    // The earlier handler goes first; binding the same button again would otherwise make one click
    // run Open twice. openHandler belongs to the button in openerButton, so the two have to change
    // together.
    if (auto* old = static_cast<Button*>(openerButton.Get())) old->Clicked.Remove(openHandler);
    openerButton.Reset();
    Button* b = opener ? opener->GetComponent<Button>() : nullptr;
    if (!b) return;
    openerButton = b;
    // The button can outlive the panel, so the handler holds a handle and does nothing once the
    // panel is gone.
    Handle<RandomSettingsPanel> self(this);
    openHandler = b->Clicked.Add([self] {
        if (RandomSettingsPanel* p = self.Get()) p->Open();
    });
}

// Showing comes before building: when it enables the panel, OnEnable discards the old toggles and
// clears built, and EnsureCircles then works from the lines as they are laid out on the visible
// page.
void RandomSettingsPanel::Open() {
    PadHost::Show("RandomSettings");
    IgnoreTitleClicks();
    EnsureCircles();
}

void RandomSettingsPanel::Close() {
    PadHost::Close();
}

void RandomSettingsPanel::IgnoreTitleClicks() {
    if (Label* title = ColumnLabel(GetObject(), "title")) title->raycastTarget = false;
}

// Each enable throws the toggles away, so that the next EnsureCircles places them by the current
// text and layout. The sprites are kept for that rebuild.
void RandomSettingsPanel::OnEnable() {
    DestroyGeneratedCircles();
    built = false;
    Rules().PutInForce(Id());
}

void RandomSettingsPanel::OnDestroy() {
    Rules().EndInForce(Id());
    if (auto* old = static_cast<Button*>(openerButton.Get())) old->Clicked.Remove(openHandler);
    for (Handle<Sprite>* s : {&ringSprite, &dotSprite, &boxSprite, &tickSprite}) {
        if (Sprite* sprite = s->Get()) {
            // The panel created both the sprite and its texture, so it destroys both. The
            // texture's handle has to be fetched while the sprite still exists.
            Handle<Platform::Texture> texture = sprite->GetTexture();
            Sprite::Destroy(*s);
            Platform::Texture::Destroy(texture);
        }
        s->Reset();
    }
}

void RandomSettingsPanel::DestroyGeneratedCircles() {
    // The toggles are gathered first and destroyed after the walk, so the tree does not change
    // while it is being walked.
    std::vector<Object*> made;
    GetObject().Walk(
        [&](Object& o) {
            if (&o == &GetObject() || !o.Name().starts_with(CirclePrefix)) return;
            // A dot or hit area sits under a toggle that is itself in the list, so only the toggle
            // is gathered.
            if (o.Parent() && o.Parent()->Name().starts_with(CirclePrefix)) return;
            made.push_back(&o);
        },
        Inactive::Include);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        GetScene().DestroyImmediate(*it);
    // Empty handles make ShowDot skip these dots until the toggles are built again.
    for (auto* dot : {&curveDot, &hueDot, &verticalDot, &lumaDot, &paletteDot, &lockDot})
        dot->Reset();
    // An empty lockRow tells RefreshLockRow that the lock line has no toggle yet.
    lockRow.Reset();
}

Handle<Sprite> RandomSettingsPanel::MakeDisc(bool ring) {
    constexpr int Side = 64;
    const float inner = ring ? 21.0f : 0.0f;
    Handle<Platform::Texture> t = Platform::Texture::Create(Side, Side, ring ? "rs-ring" : "rs-dot");
    t->SetWrap(Platform::WrapMode::Clamp);
    t->SetFilter(Platform::FilterMode::Bilinear);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            // 31.5 is the middle of pixels 0 to 63. The ring is opaque from 21 to 28 pixels out, a
            // band 7 wide, and the dot is opaque everywhere within 28. The pixels are white so
            // that the image's colour sets the shade.
            float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
            std::uint8_t a = d >= inner && d <= 28.0f ? 255 : 0;
            t->SetPixel(x, y, {255, 255, 255, a});
        }
    t->Apply();
    return Sprite::CreateFull(t, ring ? "rs-ring" : "rs-dot");
}

namespace {

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    // t is how far along the segment the point nearest to p lies, held between the two ends, which
    // also rounds the ends of a stroke. The ends a and b must differ, or this divides by zero.
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

} // namespace

Handle<Sprite> RandomSettingsPanel::MakeCheck(bool box) {
    constexpr int Side = 64;
    constexpr float Half = 26, Corner = 10, Stroke = 7; // the box: outline as thick as the ring's
    Handle<Platform::Texture> t = Platform::Texture::Create(Side, Side, box ? "rs-box" : "rs-tick");
    t->SetWrap(Platform::WrapMode::Clamp);
    t->SetFilter(Platform::FilterMode::Bilinear);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            float px = static_cast<float>(x) - 31.5f, py = static_cast<float>(y) - 31.5f;
            float cover;
            if (box) {
                // Signed distance to the rounded square's edge, negative inside.
                float qx = std::fabs(px) - (Half - Corner), qy = std::fabs(py) - (Half - Corner);
                // Outside the corner squares only one axis counts. At (25.5, 0.5) qx is 9.5 and qy
                // is -15.5, so outside is 9.5 and d is 9.5 + 0 - 10 = -0.5, half a pixel inside
                // the edge.
                float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                float d = outside + std::min(std::max(qx, qy), 0.0f) - Corner;
                // The first factor fades the outer edge and the second the inner one, each over
                // one pixel. Cover is full from d = -6.5 to -0.5 and reaches zero at -7.5 and 0.5,
                // which leaves the middle of the box clear.
                cover = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(0.5f + d + Stroke, 0.0f, 1.0f);
            } else {
                // Rows count up from the bottom: the short stroke falls to the corner, the long
                // one rises to the right.
                float d = std::min(SegmentDistance(px, py, -22, 2, -7, -14),
                                   SegmentDistance(px, py, -7, -14, 22, 17));
                // Taking the nearer of the two strokes joins them without a seam. Cover is full up
                // to 4.5 pixels from the centre line and gone at 5.5, so the tick is about 10
                // pixels thick.
                cover = std::clamp(5.5f - d, 0.0f, 1.0f);
            }
            t->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lrintf(cover * 255))});
        }
    t->Apply();
    return Sprite::CreateFull(t, box ? "rs-box" : "rs-tick");
}

// Builds one toggle under the label: the ring or box carrying the button, with a dot or tick and a
// hit area as its children. All three names start with CirclePrefix, which is how
// DestroyGeneratedCircles recognises them and how the callers find the dot again.
Object* RandomSettingsPanel::CreateToggle(Object* label, const std::string& name, const TextCharacterInfo& ch,
                                          float lineWidth, bool on, bool check, std::function<void()> click) {
    Scene& scene = GetScene();
    Label* text = label->GetComponent<Label>();
    Platform::Color colour = text ? text->color : Platform::Color::White();
    Object* toggle = scene.CreateObject(CirclePrefix + name, label);
    PlaceCircle(*toggle, ch);
    auto* ring = toggle->AddComponent<Image>();
    ring->sprite = check ? boxSprite : ringSprite;
    ring->color = colour;
    auto* button = toggle->AddComponent<Button>();
    button->transition = Button::Transition::None;
    button->targetGraphic = ring;
    button->Clicked.Add(std::move(click));

    Object* dotObject = scene.CreateObject(std::string(CirclePrefix) + "Dot", toggle);
    dotObject->Rect().anchorMin = dotObject->Rect().anchorMax = dotObject->Rect().pivot = {0.5f, 0.5f};
    dotObject->Rect().sizeDelta =
        check ? Platform::Vector2{TickSide, TickSide} : Platform::Vector2{DotSide, DotSide};
    auto* dot = dotObject->AddComponent<Image>();
    dot->sprite = check ? tickSprite : dotSprite;
    dot->color = colour;
    // The mark must not take taps itself; they are meant for the button beneath it.
    dot->raycastTarget = false;
    ShowDot(dot, on);

    Object* hit = scene.CreateObject(std::string(CirclePrefix) + "Hit", toggle);
    auto& hr = hit->Rect();
    hr.anchorMin = hr.anchorMax = {0.5f, 0.5f};
    hr.pivot = {0, 0.5f};
    hr.anchoredPosition = {-ToggleSide * 0.5f - HitMargin, 0};
    hr.sizeDelta = {ToggleSide * 0.5f + ToggleGap + lineWidth + 2 * HitMargin, HitHeight};
    // Alpha 0 keeps the area invisible; it is there only to be hit, and the button on its parent
    // does the work.
    hit->AddComponent<Image>()->color = {1, 1, 1, 0};
    return toggle;
}

void RandomSettingsPanel::EnsureCircles() {
    if (built) return;
    // The sprites are made once and shared by all toggles, through every rebuild, until OnDestroy
    // frees them.
    if (!ringSprite) ringSprite = MakeDisc(true);
    if (!dotSprite) dotSprite = MakeDisc(false);
    if (!boxSprite) boxSprite = MakeCheck(true);
    if (!tickSprite) tickSprite = MakeCheck(false);
    int made = BuildColumn("randomColor", &RandomRules::colorChecks, &RandomRules::SaveColor);
    made += BuildColumn("randomPart", &RandomRules::partChecks, &RandomRules::SavePart);
    made += BuildColumn("ColorChangeSettings", &RandomRules::linkChecks, &RandomRules::SaveLink);
    made += BuildTintMode();
    // This has to follow BuildTintMode, which fills in the dot handles. It also brings the lock
    // line in step with the tint style.
    SyncTintDots();
    // When no line gave a toggle, built stays false and the next Open tries again.
    built = made > 0;
}

// values and save are member pointers into RandomRules, so one builder serves three columns, each
// with its own check array and its own way of saving. It returns the number of toggles made, 0
// when the column or its label is missing.
int RandomSettingsPanel::BuildColumn(std::string_view objectName, CheckArray values, SaveAction save) {
    Object* column = GetObject().FindChild(objectName);
    Label* label = column ? column->GetComponent<Label>() : nullptr;
    if (!label) return 0;
    label->raycastTarget = false;
    int made = 0;
    Handle<RandomSettingsPanel> self(this);
    for (const RenderedLine& line : RenderedLines(*label)) {
        std::string name = NormalizeOptionLabel(line.text);
        std::vector<int> groups;
        // A combined line stands for several groups, which its single toggle switches together.
        if (name == "衣裤" || name == "服装") {
            groups.assign(RandomRules::OutfitGroups.begin(), RandomRules::OutfitGroups.end());
        } else if (name == "鞋袜") {
            groups.assign(RandomRules::FootwearGroups.begin(), RandomRules::FootwearGroups.end());
        } else {
            int g = IndexOfOption(name);
            // The coat has no toggle of its own: it goes with the clothes bundle.
            if (g < 0 || g == RandomRules::CoatGroup || g >= RandomRules::GroupCount) continue;
            groups.push_back(g);
        }
        // From here on the groups index the check arrays unchecked, both below and in the click
        // handler, so none may be out of range.
        std::erase_if(groups, [](int g) { return g < 0 || g >= RandomRules::GroupCount; });
        if (groups.empty()) continue;
        // The tick shows only when all groups of the line are on. With one on and one off it
        // starts clear, the first tap turns both on and the next turns both off.
        bool on = true;
        for (int g : groups)
            on = on && (Rules().*values)[static_cast<std::size_t>(g)];
        const TextCharacterInfo ch = label->Layout().characters[static_cast<std::size_t>(line.first)];
        Handle<Image> dot;
        Object* toggle = CreateToggle(column, std::string(objectName) + std::to_string(groups.front()), ch,
                                      line.width, on, true, {});
        // The dot exists only once CreateToggle has returned, so the click handler that needs it
        // is added afterwards. It captures handles and copies, as it runs long after this loop has
        // ended.
        dot = toggle->FindChild(std::string(CirclePrefix) + "Dot")->GetComponent<Image>();
        toggle->GetComponent<Button>()->Clicked.Add([self, groups, values, save, dot] {
            if (!self.Get()) return;
            RandomRules& rules = Rules();
            RandomRules::Checks& checks = rules.*values;
            // The state is read from the rules at each click instead of being remembered from the
            // build, so changes made elsewhere in between are respected.
            bool anyOff = false;
            for (int g : groups)
                anyOff = anyOff || !checks[static_cast<std::size_t>(g)];
            for (int g : groups)
                checks[static_cast<std::size_t>(g)] = anyOff;
            ShowDot(dot.Get(), anyOff);
            (rules.*save)();
        });
        ++made;
    }
    return made;
}

int RandomSettingsPanel::BuildTintMode() {
    Object* column = GetObject().FindChild("ColorChangeSettings 2");
    Label* label = column ? column->GetComponent<Label>() : nullptr;
    if (!label) return 0;
    // RefreshLockRow works on this column later, and does nothing while the handle is empty.
    tintColumn = column;
    label->raycastTarget = false;
    int made = 0;
    Handle<RandomSettingsPanel> self(this);
    // Wraps an operation on the panel into a click handler that does nothing once the panel is
    // gone.
    auto call = [self](auto f) {
        return [self, f] {
            if (RandomSettingsPanel* p = self.Get()) f(*p);
        };
    };
    for (const RenderedLine& line : RenderedLines(*label)) {
        LineRole role = BestLookup(line.text);
        if (role == RoleNone) continue;
        const TextCharacterInfo ch = label->Layout().characters[static_cast<std::size_t>(line.first)];
        std::function<void()> click;
        bool on = false;
        // Points at the member that will hold this line's dot, through which SyncTintDots and the
        // toggle operations update it later.
        Handle<Image>* keep = nullptr;
        switch (role) {
        case RoleCurve:
        case RoleHue: {
            Data::TintMode mode = role == RoleCurve ? TintStyle::CurveMode : TintStyle::Hue;
            on = Data::Game::Get().tintStyle.Mode() == mode;
            click = call([mode](RandomSettingsPanel& p) { p.ChooseTintMode(mode); });
            keep = role == RoleCurve ? &curveDot : &hueDot;
            break;
        }
        case RolePalette:
            on = Rules().samePalette;
            click = call([](RandomSettingsPanel& p) { p.ToggleSamePalette(); });
            keep = &paletteDot;
            break;
        case RoleVertical:
        case RoleLuma: {
            // Both gradient kinds can be off at once, in which case neither ring starts with a
            // dot.
            Data::GradientKind kind = role == RoleVertical ? TintStyle::GradVertical : TintStyle::GradLuma;
            on = Data::Game::Get().tintStyle.GradKind() == kind;
            click = call([kind](RandomSettingsPanel& p) { p.ToggleGradKind(kind); });
            keep = role == RoleVertical ? &verticalDot : &lumaDot;
            break;
        }
        case RoleLock:
            on = Rules().lockGradient;
            click = call([](RandomSettingsPanel& p) { p.ToggleLockGradient(); });
            keep = &lockDot;
            break;
        default:
            continue;
        }
        // Same palette and the lock are flags of their own; the modes and the gradient kinds
        // each exclude the other.
        bool check = role == RolePalette || role == RoleLock;
        Object* toggle = CreateToggle(column, line.text, ch, line.width, on, check, std::move(click));
        *keep = toggle->FindChild(std::string(CirclePrefix) + "Dot")->GetComponent<Image>();
        // Kept so that RefreshLockRow can hide and move this toggle and does not build a second
        // one.
        if (role == RoleLock) lockRow = toggle;
        ++made;
    }
    return made;
}

// Reads everything from the tint style and the rules, so it can be called after any change to
// them. The palette dot is not among these, because ToggleSamePalette sets it directly.
void RandomSettingsPanel::SyncTintDots() {
    ShowDot(curveDot.Get(), Data::Game::Get().tintStyle.Mode() == TintStyle::CurveMode);
    ShowDot(hueDot.Get(), Data::Game::Get().tintStyle.Mode() == TintStyle::Hue);
    ShowDot(verticalDot.Get(), Data::Game::Get().tintStyle.GradKind() == TintStyle::GradVertical);
    ShowDot(lumaDot.Get(), Data::Game::Get().tintStyle.GradKind() == TintStyle::GradLuma);
    ShowDot(lockDot.Get(), Rules().lockGradient);
    RefreshLockRow();
}

// Keeps the lock line in the label's text only while the tint style has two colours, and its
// toggle in step with the line. The text is changed first, then laid out, and only then is the
// toggle built or placed.
void RandomSettingsPanel::RefreshLockRow() {
    Object* column = tintColumn.Get();
    Label* label = column ? column->GetComponent<Label>() : nullptr;
    if (!label) return;
    std::string text;
    // Carriage returns are dropped, so the text is cut and joined at plain line feeds only.
    for (char c : label->text)
        if (c != '\r') text += c;
    std::string line = MatchingLine(text, lockLookup);
    // The wording is remembered while the line is still there, so that after a removal it comes
    // back in full. Only if it was never seen does the bare lookup text take its place.
    if (!line.empty()) lockLineBody = line;
    bool twoColor = Data::Game::Get().tintStyle.TwoColor();
    if (twoColor && line.empty()) {
        std::string body = !lockLineBody.empty() ? lockLineBody : lockLookup;
        if (!body.empty()) {
            // The separator is left out when the text is empty or already ends in a line feed,
            // which would otherwise leave an empty line above the lock line.
            if (!text.empty() && text.back() != '\n') text += '\n';
            text += body;
            label->text = text;
        }
    } else if (!twoColor && !line.empty()) {
        label->text = WithoutMatchingLine(text, lockLookup);
    }
    label->SetVerticesDirty();
    // Asks for the layout of the changed text, whose line positions the searches below depend on.
    label->Layout();
    // A lock line that came back after the toggles were built gets its toggle now, rather than
    // standing bare until the page is built again.
    TextCharacterInfo at;
    RenderedLine found;
    // EnsureCircles makes all four sprites before it builds anything, so a ring sprite shows that
    // the box and the tick exist too.
    if (twoColor && !lockRow && ringSprite && TryFindLine(*label, lockLookup, at, &found)) {
        Handle<RandomSettingsPanel> self(this);
        Object* toggle =
            CreateToggle(column, found.text, at, found.width, Rules().lockGradient, true, [self] {
                if (RandomSettingsPanel* p = self.Get()) p->ToggleLockGradient();
            });
        lockDot = toggle->FindChild(std::string(CirclePrefix) + "Dot")->GetComponent<Image>();
        lockRow = toggle;
    }
    if (Object* row = lockRow.Get()) {
        row->SetActive(twoColor);
        TextCharacterInfo ch;
        // The line may have come back in another place, so the toggle is placed anew each time it
        // is shown. While hidden it keeps its last position.
        if (twoColor && TryFindLine(*label, lockLookup, ch)) PlaceCircle(*row, ch);
    }
}

void RandomSettingsPanel::ChooseTintMode(Data::TintMode mode) {
    // Tapping the mode already in use changes nothing, so these rings can switch between modes but
    // cannot clear the choice.
    if (mode == Data::Game::Get().tintStyle.Mode()) return;
    Data::Game::Get().tintStyle.SetMode(mode);
    SyncTintDots();
}

void RandomSettingsPanel::ToggleGradKind(Data::GradientKind kind) {
    // Unlike the modes, a gradient kind can be switched off: tapping the active one gives
    // GradNone, and tapping the other replaces it.
    bool same = kind == Data::Game::Get().tintStyle.GradKind();
    Data::GradientKind next = same ? TintStyle::GradNone : kind;
    Data::Game::Get().tintStyle.SetGradKind(next);
    if (same || next == TintStyle::GradNone) Data::Game::Get().tintStyle.ReleaseOriginal();
    // The gradient kind may change whether the style has two colours, so the lock line is
    // refreshed along with the dots.
    SyncTintDots();
    // Inactive objects are searched as well, so a closed colour panel is notified too; a scene
    // without one is fine.
    if (Scene* scene = Scene::Current())
        if (auto* panel = scene->FindComponent<Tinting::LayerColorController>(Inactive::Include))
            panel->ShowOriginalGradient();
}

void RandomSettingsPanel::ToggleSamePalette() {
    RandomRules& rules = Rules();
    rules.SetSamePalette(!rules.samePalette);
    ShowDot(paletteDot.Get(), rules.samePalette);
}

void RandomSettingsPanel::ToggleLockGradient() {
    // The lock can be changed only in two-colour style, the same state in which RefreshLockRow
    // shows its row. Otherwise the stored flag stays as it is.
    if (!Data::Game::Get().tintStyle.TwoColor()) return;
    RandomRules& rules = Rules();
    rules.SetLockGradient(!rules.lockGradient);
    ShowDot(lockDot.Get(), rules.lockGradient);
}

} // namespace Velmora::Actions
