/*
 * Drives the import pad from start-up to the file picker: it binds the scene's keys and texts,
 * then walks the player from the mode page through the later steps. Clicks change `step`, and the
 * step's entry method redraws the pad to match; the shared cancel and sure buttons read `step` to
 * decide what a click means. An entry method must set `step` before it calls ShowConfirm, which
 * picks the key layout by it. While `busy` is set, clicks and category choices are refused. Scene
 * objects are held through handles and checked at use, so a missing piece of the pad is skipped.
 */
#include "import/PlayerImportButton.h"

#include <cmath>

#include "audio/VelmoraAudio.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/AndroidFileDialog.h"
#include "import/ImportedSave.h"
#include "motion/NumberKeyButton.h"
#include "pad/PadHost.h"
#include "pad/PageStates.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"

namespace Velmora::Import {

using Audio::VelmoraAudio;
using Pad::PadHost;
using Platform::Button;
using Platform::Handle;
using Platform::Inactive;
using Platform::Object;
using Platform::Text;

namespace {

VelmoraAudio* Audio() {
    return VelmoraAudio::Get();
}

// Breaks go first and the ends are trimmed afterwards, so blanks next to a break at either end are
// trimmed too: "\n 分类\r\n导入 " becomes "分类导入". A string of nothing but blanks and breaks comes back
// empty.
std::string WithoutBreaks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    std::size_t b = out.find_first_not_of(" \t"), e = out.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

Avatar::ActiveCharacter& Character() {
    return *Data::Game::Get().Find<Avatar::ActiveCharacter>();
}

// The avatar of the game's character templates, when the scene has them.
Avatar::BodyAvatar* ActiveAvatar() {
    // Bound() is asked first, so a scene without templates yields null and callers fall back to an
    // avatar they already hold or find.
    return Character().Bound() ? Character().ActiveAvatar() : nullptr;
}

// The character goes back to its template's defaults; a scene without templates only undresses
// the avatar.
void ResetOutfit(const Handle<Avatar::BodyAvatar>& remembered) {
    // True ends it here; the remembered avatar is touched only when there was no template outfit
    // to go back to.
    if (Character().ResetToDefaultOutfit()) return;
    if (Avatar::BodyAvatar* a = remembered.Get()) {
        a->ClearChosenColors();
        a->ClearClothes();
    }
}

} // namespace

const char* PlayerImportButton::StepName(Step s) {
    switch (s) {
    case Step::Modes:
        return "Modes";
    case Step::Auto:
        return "Auto";
    case Step::ManualPair:
        return "ManualPair";
    case Step::Manual:
        return "Manual";
    case Step::PictureCategory:
        return "PictureCategory";
    }
    // Reached only by a value outside the enum, since the switch returns for each named step.
    return "";
}

// Can be called again without harm: an input object that already has the controller is left alone,
// and a scene without "ButtonInput" is skipped.
void PlayerImportButton::EnsureOnInput(Platform::Scene& scene) {
    Object* input = scene.Find("ButtonInput");
    if (input && !input->GetComponent<PlayerImportButton>()) input->AddComponent<PlayerImportButton>();
}

// Wires the outside events first and the pad last. Without an InputPadMenu in the scene it stops
// early, `pad` stays empty and OpenChoice refuses from then on. The event handlers capture a
// handle instead of `this`, so one that outlives the component does nothing.
void PlayerImportButton::OnCreate() {
    PadHost::Wire();
    padClosedId = PadHost::Closed().Add([self = HandleAs<PlayerImportButton>()] {
        if (auto* p = self.Get()) p->ResetImport();
    });
    Button* b = GetObject().GetComponent<Button>();
    // The object may come without a Button; one is added so that there is a click to listen to.
    if (!b) b = GetObject().AddComponent<Button>();
    button = b->HandleAs<Button>();
    clickId = b->Clicked.Add([self = HandleAs<PlayerImportButton>()] {
        if (auto* p = self.Get()) p->OpenChoice();
    });
    AnswerMessage("OnAndroidFilePicked", [this](const std::string& m) { OnAndroidFilePicked(m); });
    AnswerMessage("OnWebFilePicked", [this](const std::string& m) { OnWebFilePicked(m); });
    AnswerMessage("OnDesktopFilePicked", [this](const std::string& m) {
        if (m.empty()) return;
        // rfind with position 0 is a starts-with test. "error:" is six characters, so "error:no
        // access" shows "no access". The text is dropped while busy, to leave the running import's
        // prompt alone.
        if (m.rfind("error:", 0) == 0) {
            if (!busy) SetChoose(m.substr(6));
            return;
        }
        if (busy) {
            ReleaseWebFile(m); // not acted on: its copy goes
            return;
        }
        ImportFromPath(m);
    });
    // The store reports failed writes whenever they happen, not only during an import, so this
    // stays subscribed until OnDestroy.
    storageId =
        ImportedSave::Get().WriteFailed.Add([self = HandleAs<PlayerImportButton>()](const std::string& m) {
            if (auto* p = self.Get()) p->NotifyStorage(m);
        });

    // The pad may be inactive in the scene, and a search of active objects alone would miss it.
    InputPadMenu* menu = GetScene().FindComponent<InputPadMenu>(Inactive::Include);
    if (!menu) return;
    pad = menu->HandleAs<InputPadMenu>();
    leafId = InputPadMenu::LeafChosen().Add([self = HandleAs<PlayerImportButton>()](const std::string& c) {
        if (auto* p = self.Get()) p->OnLeaf(c);
    });
    // `pad` must be set before this call, because BindScene wires the category buttons through it.
    // The pad is hidden only once everything is bound.
    BindScene(&menu->GetObject());
    menu->GetObject().SetActive(false);
}

// Takes back the subscriptions made in OnCreate and BindConfirm. The events on PadHost,
// InputPadMenu and ImportedSave do not belong to this component; the buttons may already be gone,
// so they are checked first.
void PlayerImportButton::OnDestroy() {
    PadHost::Closed().Remove(padClosedId);
    if (Button* b = button.Get()) b->Clicked.Remove(clickId);
    InputPadMenu::LeafChosen().Remove(leafId);
    if (Button* b = cancelButton.Get()) b->Clicked.Remove(cancelId);
    if (Button* b = sureButton.Get()) b->Clicked.Remove(sureId);
    ImportedSave::Get().WriteFailed.Remove(storageId);
}

Object* PlayerImportButton::PadRoot() const {
    InputPadMenu* menu = pad.Get();
    return menu ? &menu->GetObject() : nullptr;
}

// Looks through inactive children as well, because binding happens while parts of the pad may be
// hidden.
Text* PlayerImportButton::FirstTextUnder(Object* o) {
    return o ? o->GetComponentInChildren<Text>(Inactive::Include) : nullptr;
}

// Looks up the pad's parts by child name and keeps handles to those it finds. The prompt and
// caution texts stop taking raycasts, so they cannot swallow a click meant for a key they overlap.
void PlayerImportButton::BindScene(Object* root) {
    if (Object* o = root->FindChild("ChooseText"))
        if (Text* t = o->GetComponent<Text>()) {
            t->wrap = true;
            t->raycastTarget = false;
            chooseText = t->HandleAs<Text>();
        }
    if (Object* o = root->FindChild("ChooseText (1)"))
        if (Text* t = o->GetComponent<Text>()) {
            t->raycastTarget = false;
            choosePictureText = t->HandleAs<Text>();
        }
    if (Object* o = root->FindChild("CautionText")) {
        // The object is kept even if it has no text under it: showing and stacking the caution
        // need the object, while changing its words needs cautionLabel.
        caution = o;
        if (Text* t = FirstTextUnder(o)) {
            t->raycastTarget = false;
            t->wrap = true;
            cautionLabel = t->HandleAs<Text>();
        }
    }
    selectPad = root->FindChild("SelectPad");
    picturePage = root->FindChild("PagePicType");
    if (auto* image = root->GetComponent<Platform::Image>()) padImage = image->HandleAs<Platform::Image>();
    if (auto* c = root->GetComponent<ImportPadCopy>()) copy = c->HandleAs<ImportPadCopy>();

    InputPadMenu::EnsurePageTagMarks(root);
    if (InputPadMenu* menu = pad.Get()) menu->WireCategoryButtons();
    BindProcessBar(root);
    BuildTagIconMap(root);
    BindSelectPad();
    BindConfirm(root);
    BindPress(root);
    if (Object* p = picturePage.Get()) p->SetActive(false);
}

// Returns the first label with visible characters, in child order, hidden ones included. Line
// breaks are removed, so a caption split over two lines still matches the unbroken words RoleOf
// looks for.
std::string PlayerImportButton::FirstLabel(Object* key) {
    if (!key) return {};
    for (Text* t : key->GetComponentsInChildren<Text>(Inactive::Include)) {
        std::string s = WithoutBreaks(t->text);
        if (!s.empty()) return s;
    }
    return {};
}

// The caption decides before the object name does: a key named "InputCategory (1)" whose label
// contains "个人私橱" is Auto, not Manual. Names count only when no caption matches, and Clear can be
// reached by name alone.
PlayerImportButton::SelectRole PlayerImportButton::RoleOf(Object* key) {
    if (!key) return SelectRole::None;
    std::string label = FirstLabel(key);
    if (label.find("个人私橱") != std::string::npos) return SelectRole::Auto;
    if (label.find("一键导入") != std::string::npos) return SelectRole::Manual;
    if (label.find("分类导入") != std::string::npos) return SelectRole::Category;
    const std::string& name = key->Name();
    if (name == "InputCategory") return SelectRole::Auto;
    if (name == "InputCategory (1)") return SelectRole::Manual;
    if (name == "InputCategory (2)") return SelectRole::Category;
    if (name == "InputCategory (3)") return SelectRole::Clear;
    return SelectRole::None;
}

// Fills three lists that share one index per key: button, role and scene caption. Every push must
// stay together, since WireSelectPad reads them side by side. Children without a Button are left
// out.
void PlayerImportButton::BindSelectPad() {
    Object* keys = selectPad.Get();
    if (!keys) return;
    selectButtons.clear();
    selectRoles.clear();
    selectCaptions.clear();
    for (Object* key : keys->Children()) {
        Button* b = key->GetComponent<Button>();
        if (!b) continue;
        SelectRole role = RoleOf(key);
        // The clear key is hidden and kept out of the lists, so WireSelectPad never turns it back
        // on. Clearing is done by the cancel button on the mode page.
        if (role == SelectRole::Clear) {
            key->SetActive(false);
            continue;
        }
        if (role == SelectRole::Manual) {
            key->Rect().localRotation = 0;
            key->Rect().localScale = {1, 1};
            // A label nested deeper in the key is moved directly under it. With anchors and pivot
            // all at 0.5, a position of 0, 0 puts it in the key's centre.
            if (Text* label = FirstTextUnder(key); label && label->GetObject().Parent() != key) {
                Object& l = label->GetObject();
                l.SetParent(key);
                l.Rect().anchorMin = l.Rect().anchorMax = l.Rect().pivot = {0.5f, 0.5f};
                l.Rect().anchoredPosition = {0, 0};
                label->raycastTarget = false;
            }
        }
        selectButtons.push_back(b->HandleAs<Button>());
        selectRoles.push_back(role);
        selectCaptions.push_back(FirstLabel(key));
    }
    // Zero means no handler yet. The list must have its full size before WireSelectPad indexes it.
    selectHandlers.assign(selectButtons.size(), 0);
    WireSelectPad(false);
}

// Writes the same words into every text under the key, hidden ones too, so no old caption shows if
// another of them becomes visible.
void PlayerImportButton::SetCaption(Object* key, const std::string& text) {
    if (!key) return;
    for (Text* t : key->GetComponentsInChildren<Text>(Inactive::Include)) {
        t->text = text;
        t->wrap = true;
        t->raycastTarget = false;
    }
}

// Gives the same keys one of two jobs. With `pairing` the first two offer the layer modes and the
// rest are hidden: of three keys, 0 is dual, 1 is single and 2 disappears. Without it each key
// gets back its scene caption and the action of its role. Pairing goes by position and ignores the
// roles.
void PlayerImportButton::WireSelectPad(bool pairing) {
    if (!selectPad.Get()) return;
    for (std::size_t i = 0; i < selectButtons.size(); ++i) {
        Button* b = selectButtons[i].Get();
        if (!b) continue;
        // One handler per key at any time.
        if (selectHandlers[i]) b->Clicked.Remove(selectHandlers[i]);
        selectHandlers[i] = 0;
        // Brings back keys that an earlier pairing call hid; the pairing branch below hides them
        // again where needed.
        b->GetObject().SetActive(true);
        if (!pairing) SetCaption(&b->GetObject(), selectCaptions[i]);
        auto self = HandleAs<PlayerImportButton>();
        // `wire` borrows `i` and `b` by reference and is used only within this pass of the loop.
        // The handler it adds outlives the loop, so that one copies `self` and `f`.
        auto wire = [&](void (PlayerImportButton::*f)()) {
            selectHandlers[i] = b->Clicked.Add([self, f] {
                if (auto* p = self.Get()) (p->*f)();
            });
        };
        if (pairing) {
            if (i >= 2) {
                b->GetObject().SetActive(false);
            } else if (i == 0) {
                SetCaption(&b->GetObject(), "线稿+色稿双图层");
                wire(&PlayerImportButton::BeginManualDual);
            } else {
                SetCaption(&b->GetObject(), "单图层");
                wire(&PlayerImportButton::BeginManualMerged);
            }
            continue;
        }
        switch (selectRoles[i]) {
        case SelectRole::Auto:
            wire(&PlayerImportButton::BeginAuto);
            break;
        case SelectRole::Manual:
            wire(&PlayerImportButton::BeginManual);
            break;
        case SelectRole::Category:
            wire(&PlayerImportButton::BeginPng);
            break;
        default:
            break;
        }
    }
    // The number of visible keys may have changed, so the layout is worked out again at once.
    Platform::LayoutRebuilder::ForceRebuild(*selectPad.Get());
}

// Tells the close and back keys from the category keys. They get no stay-down press from
// BindPressOn; a null button counts as plain and is skipped too.
bool PlayerImportButton::IsPlainClick(Button* b) {
    if (!b) return true;
    Object& o = b->GetObject();
    if (o.Name() == "CloseButton") return true;
    if (auto* key = o.GetComponent<ImportCategoryButton>();
        key && key->category == InputPadMenu::BackCategory)
        return true;
    return FirstLabel(&o).find("返回") != std::string::npos;
}

// Freezes an auto-sized label at the size it has now, so the text no longer refits itself. If no
// size has been worked out yet (0 or less), the largest allowed size is used instead.
void PlayerImportButton::LockLabelSize(Object* key) {
    for (Text* t : key->GetComponentsInChildren<Text>(Inactive::Include)) {
        if (!t->autoSize) continue;
        float size = t->CurrentFontSize();
        t->autoSize = false;
        t->fontSize = size > 0 ? size : t->LargestFontSize();
    }
}

// Makes a page's category keys stay down when pressed and joins them into one group. The grid must
// be laid out before it is destroyed, because the keys keep whatever places they have at that
// moment.
void PlayerImportButton::BindPressOn(Object* page, bool gray, bool shiftContent) {
    if (!page) return;
    if (auto* grid = page->GetComponent<Platform::GridLayoutGroup>()) {
        Platform::LayoutRebuilder::ForceRebuild(*page);
        page->GetScene().DestroyImmediate(grid); // the keys keep their laid-out places
    }
    std::vector<Handle<Motion::NumberKeyButton>> keys;
    for (Button* b : page->GetComponentsInChildren<Button>(Inactive::Include)) {
        if (IsPlainClick(b)) continue;
        LockLabelSize(&b->GetObject());
        auto* key = b->GetObject().GetComponent<Motion::NumberKeyButton>();
        if (!key) key = b->GetObject().AddComponent<Motion::NumberKeyButton>();
        key->SetStayDown(true);
        key->SetGray(gray);
        key->SetShiftContent(shiftContent);
        keys.push_back(key->HandleAs<Motion::NumberKeyButton>());
    }
    // A second loop, so that the first key is handed the complete group just like the last one.
    for (auto& k : keys)
        if (auto* key = k.Get()) key->SetGroup(keys);
}

void PlayerImportButton::BindPress(Object* root) {
    for (const char* page : {"PageRoot", "PageHair", "PageOther", "PageTag"})
        BindPressOn(root->FindChild(page), false, true);
}

// Covers keys on hidden pages as well, so a key pressed on an earlier visit is not still down when
// its page opens again.
void PlayerImportButton::ResetPresses() {
    if (Object* root = PadRoot())
        for (auto* key : root->GetComponentsInChildren<Motion::NumberKeyButton>(Inactive::Include))
            key->Release();
}

// Both buttons start hidden until ShowConfirm turns them on. The sure label's scene text is saved
// in sureHome here, before the mode page writes "还原初始衣柜" over it.
void PlayerImportButton::BindConfirm(Object* root) {
    auto self = HandleAs<PlayerImportButton>();
    if (Object* o = root->FindChild("cancel"))
        if (Button* b = o->GetComponent<Button>()) {
            cancelButton = b->HandleAs<Button>();
            cancelId = b->Clicked.Add([self] {
                if (auto* p = self.Get()) p->OnCancel();
            });
            if (Text* t = FirstTextUnder(o)) cancelLabel = t->HandleAs<Text>();
            o->SetActive(false);
        }
    if (Object* o = root->FindChild("sure"))
        if (Button* b = o->GetComponent<Button>()) {
            sureButton = b->HandleAs<Button>();
            sureId = b->Clicked.Add([self] {
                if (auto* p = self.Get()) p->OnSure();
            });
            if (Text* t = FirstTextUnder(o)) {
                sureLabel = t->HandleAs<Text>();
                sureHome = t->text;
            }
            o->SetActive(false);
        }
}

void PlayerImportButton::ShowConfirm(bool home) {
    // The mode page's keys act at once, so the scene keeps them clear of every later step's back
    // key (a double tap on 返回 must not land on 清空衣柜) and gives them their own look.
    if (Object* root = PadRoot()) Pad::PageStates::Use(*root, StepName(step));
    // The two buttons act on the wardrobe on the mode page and mean back and confirm on later
    // steps, so the words must change along with `step`, which OnCancel and OnSure follow.
    SetCancel(home ? "清空衣柜" : "返回");
    SetSure(home ? "还原初始衣柜" : sureHome);
    if (Button* b = cancelButton.Get()) b->GetObject().SetActive(true);
    if (Button* b = sureButton.Get()) b->GetObject().SetActive(true);
    BringChromeForward();
}

// Each call to `last` puts its object above those moved before it, so the order below is the
// stacking order, from the select pad at the bottom to "CloseButton" on top. Most parts move only
// if they are active; the caution is switched on here.
void PlayerImportButton::BringChromeForward() {
    auto last = [](Object* o) {
        if (o) o->SetAsLastSibling();
    };
    if (Object* o = selectPad.Get(); o && o->ActiveSelf()) last(o);
    if (Object* o = picturePage.Get(); o && o->ActiveSelf()) last(o);
    if (Text* t = chooseText.Get()) last(&t->GetObject());
    if (Text* t = choosePictureText.Get(); t && t->GetObject().ActiveSelf()) last(&t->GetObject());
    if (Object* o = caution.Get()) {
        o->SetActive(true);
        last(o);
    }
    if (Button* b = cancelButton.Get(); b && b->GetObject().ActiveSelf()) last(&b->GetObject());
    if (Button* b = sureButton.Get(); b && b->GetObject().ActiveSelf()) last(&b->GetObject());
    if (Object* root = PadRoot()) last(root->FindChild("CloseButton"));
}

// Fills only empty handles, so a target once found is kept for as long as it exists. The avatar of
// the character templates comes first, then any avatar in the scene, even an inactive one.
void PlayerImportButton::ResolveTargets() {
    if (!avatar.Get()) {
        Avatar::BodyAvatar* a = ActiveAvatar();
        if (!a) a = GetScene().FindComponent<Avatar::BodyAvatar>(Inactive::Include);
        avatar = a;
    }
    if (!catalog.Get()) {
        // What the wardrobe shows, else the catalog in use.
        if (Character().Bound() && Character().HasWardrobe()) catalog = Character().WardrobeCatalog();
        // Also reached when the wardrobe exists but gave no catalog.
        if (!catalog.Get() && Character().Bound()) catalog = Character().ActiveCatalog();
    }
}

void PlayerImportButton::OpenChoice() {
    if (busy || !pad.Get()) return;
    if (auto* a = Audio()) a->PlayPopup();
    ResolveTargets();
    if (Object* dialog = GetScene().Find("ImportDialog")) GetScene().Destroy(dialog);
    ShowModeSelect();
}

// Searches the whole tree under the pad, and does nothing when the name is not there.
void PlayerImportButton::SetNamed(const char* name, bool active) {
    if (Object* root = PadRoot())
        if (Object* o = root->FindDescendant(name)) o->SetActive(active);
}

void PlayerImportButton::HideCategoryPages() {
    for (const char* page : {"PageRoot", "PageHair", "PageOther", "PageTag"})
        SetNamed(page, false);
}

// With raycasts on, the pad's background image takes clicks that miss the keys, so they do not
// reach what lies behind it.
void PlayerImportButton::PresentPad() {
    PadHost::Show("InputPad");
    if (auto* image = padImage.Get()) image->raycastTarget = true;
}

// The starting page, also used as the way back from every later step. It forgets the category and
// layer mode chosen earlier. If the copy component is missing, the prompt goes blank but the
// caution keeps its words, because SetCaution ignores an empty string.
void PlayerImportButton::ShowModeSelect() {
    step = Step::Modes;
    chosenTag.clear();
    manualEachLayer = false;
    finished = false;
    PresentPad();
    ImportPadCopy* c = copy.Get();
    SetChoose(Choose(c ? &c->modes : nullptr));
    SetCaution(Caution(c ? &c->modes : nullptr));
    if (Text* t = choosePictureText.Get()) t->GetObject().SetActive(false);
    if (Object* o = caution.Get()) o->SetActive(true);
    if (Object* o = selectPad.Get()) o->SetActive(true);
    WireSelectPad(false);
    if (Object* o = picturePage.Get()) o->SetActive(false);
    HideCategoryPages();
    ShowConfirm(true);
    ResetPresses();
    BringChromeForward();
}

// Callers must return when this is false, before they touch `step`. It also clears `finished`, so
// the sure button opens the picker again instead of closing the pad.
bool PlayerImportButton::StepEntry() {
    if (busy || !pad.Get()) return false;
    if (auto* a = Audio()) a->PlayPopup();
    finished = false;
    if (Text* t = choosePictureText.Get()) t->GetObject().SetActive(false);
    if (Object* o = picturePage.Get()) o->SetActive(false);
    return true;
}

void PlayerImportButton::BeginAuto() {
    if (!StepEntry()) return;
    step = Step::Auto;
    if (Object* o = selectPad.Get()) o->SetActive(false);
    HideCategoryPages();
    ImportPadCopy* c = copy.Get();
    SetChoose(Choose(c ? &c->autoImport : nullptr));
    SetCaution(Caution(c ? &c->autoImport : nullptr));
    ShowConfirm(false);
}

// A step between the mode page and the category page: the select pad stays open, rewired for the
// choice of layer mode. It has no Situation of its own, so its prompt is a constant and the
// caution is left as it was.
void PlayerImportButton::BeginManual() {
    if (!StepEntry()) return;
    step = Step::ManualPair;
    chosenTag.clear();
    manualEachLayer = false;
    if (Object* o = selectPad.Get()) o->SetActive(true);
    WireSelectPad(true);
    HideCategoryPages();
    SetChoose(PromptManualMode);
    ShowConfirm(false);
}

// `eachLayer` is remembered for the import that follows the pick. The select pad gets its normal
// captions and actions back before it is hidden, so the pairing captions are not left on it.
void PlayerImportButton::EnterManualTags(bool eachLayer) {
    if (!StepEntry()) return;
    step = Step::Manual;
    manualEachLayer = eachLayer;
    WireSelectPad(false);
    if (Object* o = selectPad.Get()) o->SetActive(false);
    HideCategoryPages();
    SetNamed("PageTag", true);
    ImportPadCopy* c = copy.Get();
    SetChoose(Choose(c ? &c->manualImport : nullptr));
    SetCaution(Caution(c ? &c->manualImport : nullptr));
    ShowConfirm(false);
}

void PlayerImportButton::BeginPng() {
    if (!StepEntry()) return;
    step = Step::PictureCategory;
    chosenTag.clear();
    if (Object* o = selectPad.Get()) o->SetActive(false);
    HideCategoryPages();
    // Must follow HideCategoryPages, which would otherwise hide "PageRoot" again.
    if (InputPadMenu* menu = pad.Get()) menu->ShowRoot();
    ImportPadCopy* c = copy.Get();
    SetChoose(Choose(c ? &c->pictureCategory : nullptr));
    SetCaution(Caution(c ? &c->pictureCategory : nullptr));
    ShowConfirm(false);
}

// A category counts only on the two steps that use one, and not during or after an import. A later
// choice replaces the earlier one.
void PlayerImportButton::OnLeaf(const std::string& category) {
    if (busy || finished || category.empty()) return;
    if (step != Step::Manual && step != Step::PictureCategory) return;
    chosenTag = category;
}

// One button, two jobs: on the mode page it empties the wardrobe, on any later step it only goes
// back to the mode page.
void PlayerImportButton::OnCancel() {
    if (busy) return;
    if (step == Step::Modes) {
        ClearWardrobe();
        return;
    }
    if (auto* a = Audio()) a->PlayBack();
    ShowModeSelect();
}

// The order of the checks matters. On the mode page it restores the wardrobe; after a finished
// import it closes the pad; where a choice is still needed it shakes the prompt; otherwise it
// opens the picker. The Manual step goes on even without a category, while PictureCategory does
// not.
void PlayerImportButton::OnSure() {
    if (busy) return;
    if (step == Step::Modes) {
        RestoreInitialWardrobe();
        return;
    }
    if (auto* a = Audio()) a->PlayConfirm();
    if (finished) {
        HidePad();
        return;
    }
    if (step == Step::ManualPair || (step == Step::PictureCategory && chosenTag.empty())) {
        ShakeChoose();
        return;
    }
    // A cancelled pick answers nothing, so an earlier failure would stay on the prompt.
    if (const ImportPadCopy::Situation* c = StepCopy()) SetChoose(Choose(c));
    // The reply comes back as a message to this object by name, so the string must match the one
    // registered in OnCreate. The last argument is true only on the picture step.
    AndroidFileDialog::Open(GetObject().Name(), "OnAndroidFilePicked", step == Step::PictureCategory);
}

const ImportPadCopy::Situation* PlayerImportButton::StepCopy() const {
    ImportPadCopy* c = copy.Get();
    if (!c) return nullptr;
    switch (step) {
    case Step::Auto:
        return &c->autoImport;
    case Step::Manual:
        return &c->manualImport;
    case Step::PictureCategory:
        return &c->pictureCategory;
    default:
        return nullptr;
    }
}

void PlayerImportButton::HidePad() {
    if (Object* root = PadRoot()) root->SetActive(false);
    PadHost::Close();
}

// A second click during a shake first puts the line back at its resting place. Otherwise Shake
// would read the shifted x as the new rest and the prompt would creep sideways.
void PlayerImportButton::ShakeChoose() {
    if (shake.IsRunning()) {
        StopRoutine(shake);
        if (Text* t = chooseText.Get()) t->GetObject().Rect().anchoredPosition.x = shakeRestX;
    }
    shake = StartRoutine(Shake());
}

// A sine swing that fades to nothing in 0.35 seconds. At time 0.035, k is 0.9 and sin(1.61) is
// about 1, so the line stands about 12.6 to the right of its rest. Unscaled time keeps it moving
// while the game's time is slowed or stopped.
Platform::Routine PlayerImportButton::Shake() {
    Text* t = chooseText.Get();
    if (!t) co_return;
    Handle<Object> line = &t->GetObject();
    shakeRestX = line->Rect().anchoredPosition.x;
    const float x0 = shakeRestX;
    float time = 0;
    while (time < 0.35f) {
        co_await Platform::NextFrame{};
        // The text may have been destroyed while the routine waited, so it is looked up again
        // after every frame.
        Object* o = line.Get();
        if (!o) co_return;
        time += GetScene().UnscaledDeltaTime();
        // The last frame can overshoot: at 0.40 the value would be about -0.14, and the clamp
        // makes it 0, which puts the line at rest.
        float k = std::max(0.0f, 1 - time / 0.35f);
        o->Rect().anchoredPosition.x = x0 + k * 14 * std::sin(46 * time);
    }
    if (Object* o = line.Get()) o->Rect().anchoredPosition.x = x0;
}

void PlayerImportButton::ClearWardrobe() {
    if (busy) return;
    if (auto* a = Audio()) a->PlayClear();
    ResolveTargets();
    Avatar::BodyAvatar* a = ActiveAvatar();
    // The template's current avatar comes first, because the remembered one may have been found
    // earlier for another character.
    if (!a) a = avatar.Get();
    if (a) a->StripAllClothes();
    ImportedSave::Get().Erase();
    // Must come last: stripping after it would take off the default outfit it has just put on.
    ResetOutfit(avatar);
}

// Switches the store to its built-in wardrobe instead of erasing it, then resets the outfit in the
// same way as ClearWardrobe.
void PlayerImportButton::RestoreInitialWardrobe() {
    if (busy) return;
    if (auto* a = Audio()) a->PlayConfirm();
    ResolveTargets();
    ImportedSave::Get().UseBuiltin();
    ResetOutfit(avatar);
}

// Runs when the pad host reports that it closed. The category and layer mode stay as they are
// until ShowModeSelect clears them at the next opening.
void PlayerImportButton::ResetImport() {
    EndProgressUi();
    finished = false;
    SetSure(sureHome);
    step = Step::Modes;
}

void PlayerImportButton::SetChoose(const std::string& message) {
    if (Text* t = chooseText.Get()) t->text = message;
}

// Unlike SetChoose, an empty message changes nothing, so a step without a caution keeps the one
// already showing.
void PlayerImportButton::SetCaution(const std::string& message) {
    if (message.empty()) return;
    if (Text* t = cautionLabel.Get()) t->text = message;
}

// Empty text is ignored, so the button cannot lose its caption when the scene's label was missing
// or blank.
void PlayerImportButton::SetSure(const std::string& text) {
    if (Text* t = sureLabel.Get(); t && !text.empty()) t->text = text;
}

void PlayerImportButton::SetCancel(const std::string& text) {
    if (Text* t = cancelLabel.Get(); t && !text.empty()) t->text = text;
}

// Shows a storage failure on the prompt line, whatever the step. An empty message is dropped,
// because SetChoose would blank the prompt with it.
void PlayerImportButton::NotifyStorage(const std::string& message) {
    if (!message.empty()) SetChoose(message);
}

std::string PlayerImportButton::Choose(const ImportPadCopy::Situation* s) const {
    return s ? s->choose : std::string();
}

std::string PlayerImportButton::Caution(const ImportPadCopy::Situation* s) const {
    return s ? s->caution : std::string();
}

std::string PlayerImportButton::PromptText() const {
    Text* t = chooseText.Get();
    return t ? t->text : std::string();
}

std::string PlayerImportButton::CautionText() const {
    Text* t = cautionLabel.Get();
    return t ? t->text : std::string();
}

} // namespace Velmora::Import
