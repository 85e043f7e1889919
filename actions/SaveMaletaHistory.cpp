// The suitcase page: its keys, its slots and their previews, the selection.
#include "actions/SaveMaletaHistory.h"

#include "actions/AndroidImageSaver.h"
#include "audio/VelmoraAudio.h"
#include "import/ImportedSave.h"
#include "import/PlayerImportButton.h"
#include "pad/PadHost.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/ui/GridLayoutGroup.h"

namespace Velmora::Actions {

using namespace Platform;
using Pad::PadHost;

namespace {

// May return null, so each caller tests the result before playing a key sound.
Audio::VelmoraAudio* Sound() {
    return Audio::VelmoraAudio::Get();
}

// Accepts null, so a lookup that found nothing can be passed straight in and the result handed to
// a click hook.
Button* ButtonOn(Object* o) {
    return o ? o->GetComponent<Button>() : nullptr;
}

// A child "name" of the object "SaveMaleta", else any object of that name.
Object* PageObject(std::string_view name) {
    if (Object* pad = SaveMaletaHistory::FindNamed("SaveMaleta"))
        if (Object* o = pad->FindChild(name)) return o;
    return SaveMaletaHistory::FindNamed(name);
}

// Previews are ours and small; anything much larger is not one of them.
constexpr std::size_t MaxPreviewBytes = 4 << 20;
// Compared with each side in pixels. Pages create previews at 180, so 1024 leaves ample headroom.
constexpr int MaxPreviewSide = 1024;

} // namespace

// Searches hidden objects too, since the pages and the pad are switched off for much of their
// life. Null when there is no current scene.
Object* SaveMaletaHistory::FindNamed(std::string_view objectName) {
    Scene* scene = Scene::Current();
    return scene ? scene->Find(objectName, Inactive::Include) : nullptr;
}

// Can be called again: an existing component is reused and bound anew. Returns null, and leaves
// the pad unwired, when the scene has no "Page2".
SaveMaletaHistory* SaveMaletaHistory::Wire() {
    Object* page = FindNamed("Page2");
    if (!page) return nullptr;
    auto* history = page->GetComponent<SaveMaletaHistory>();
    if (!history) history = page->AddComponent<SaveMaletaHistory>();
    history->Bind();
    PadHost::Wire();
    return history;
}

// The order matters. The slots must exist before the built-in art is read from the first one, and
// that art must be read before Paint overwrites the slot's image. The labels' colors are
// remembered before ClearSelection at the end dims them.
void SaveMaletaHistory::Bind() {
    Object& page = GetObject();
    backButton = ButtonOn(page.FindChild("back"));
    openButton = ButtonOn(page.FindChild("open"));
    deleteButton = ButtonOn(page.FindChild("delete"));
    backClick.Hook(backButton.Get(), this, &SaveMaletaHistory::Back);
    openClick.Hook(openButton.Get(), this, &SaveMaletaHistory::Open);
    deleteClick.Hook(deleteButton.Get(), this, &SaveMaletaHistory::Delete);
    RememberLabel(deleteButton.Get());
    RememberLabel(openButton.Get());
    if (Button* back = backButton.Get()) back->interactable = true;

    // Rebuilt on each call. The position in this list is also the index into records, so the
    // grid's child order decides which slot shows which wardrobe.
    slots.clear();
    if (Object* grid = page.FindChild("ImageGrid")) {
        EnsureSixSlots(grid);
        for (Object* child : grid->Children())
            if (Button* b = child->GetComponent<Button>()) {
                slots.push_back(b);
                auto* slot = child->GetComponent<SaveMaletaSlot>();
                if (!slot) slot = child->AddComponent<SaveMaletaSlot>();
                slot->Bind(this);
            }
    }
    saveNowClick.Hook(ButtonOn(FindNamed("SaveNow")), this, &SaveMaletaHistory::SaveNow);
    clearClick.Hook(ButtonOn(FindNamed("ClearMaleta")), this, &SaveMaletaHistory::ClearWorking);
    CaptureBuiltinArt();
    LoadRecords();
    Paint();
    historyClick.Hook(ButtonOn(FindNamed("PreMaleta")), this, &SaveMaletaHistory::ShowHistory);
    padClick.Hook(ButtonOn(FindNamed("ButtonMaleta")), this, &SaveMaletaHistory::OpenPad);
    // Until this is set, OnEnable does nothing, so enabling the component before it is bound does
    // not touch the selection.
    ready = true;
    ClearSelection();
}

void SaveMaletaHistory::OnEnable() {
    if (ready) ClearSelection();
}

void SaveMaletaHistory::OnDestroy() {
    for (ClickHook* h :
         {&backClick, &openClick, &deleteClick, &saveNowClick, &clearClick, &historyClick, &padClick})
        h->Unhook();
    // Only previews loaded from disk are listed here. The built-in art and the shared frame sprite
    // are not.
    for (auto& s : runtimeSprites)
        DestroySprite(s);
    runtimeSprites.clear();
}

// Fills the grid up to six by copying its first button. A grid without a button is left as it is,
// and one with more than six keeps them all.
void SaveMaletaHistory::EnsureSixSlots(Object* grid) {
    if (!grid) return;
    Object* model = nullptr;
    int count = 0;
    for (Object* child : grid->Children())
        if (child->GetComponent<Button>()) {
            if (!model) model = child;
            ++count;
        }
    if (!model) return;
    if (auto* layout = grid->GetComponent<GridLayoutGroup>()) {
        layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        layout->constraintCount = 3;
    }
    Scene& scene = grid->GetScene();
    while (count < SlotCount) {
        Object* copy = scene.Instantiate(*model, grid);
        copy->SetName(model->Name());
        copy->SetAsLastSibling();
        // The copy brings the model's picture along, so it is blanked here; otherwise an empty
        // slot would show the first slot's art.
        if (Object* art = copy->FindChild("Image"))
            if (auto* image = art->GetComponent<Image>()) {
                image->sprite = {};
                image->SetEnabled(false);
            }
        ++count;
        // The count is already raised, so labels run on from the existing ones: with four buttons
        // present, the copies read 5 and 6.
        if (Text* label = copy->GetComponentInChildren<Text>(Inactive::Include))
            label->text = std::to_string(count);
    }
}

// Taken once and kept. After the first Paint the first slot may hold a saved preview instead, so a
// later Bind must not read it again.
void SaveMaletaHistory::CaptureBuiltinArt() {
    if (builtinArt.Get() || slots.empty() || !slots[0].Get()) return;
    if (Image* image = FindPreview(*slots[0].Get())) builtinArt = image->sprite;
}

Image* SaveMaletaHistory::FindPreview(Button& slot) {
    Object* art = slot.GetObject().FindChild("Image");
    return art ? art->GetComponent<Image>() : nullptr;
}

// Creates the preview on demand for a slot without one. It takes no raycasts, so taps on the
// picture still reach the slot's button.
Image* SaveMaletaHistory::EnsurePreview(Button& slot) {
    if (Image* image = FindPreview(slot)) return image;
    Object* art = GetScene().CreateObject("Image", &slot.GetObject());
    art->Rect().sizeDelta = {PreviewSize, PreviewSize};
    auto* image = art->AddComponent<Image>();
    image->raycastTarget = false;
    image->preserveAspect = true;
    return image;
}

Handle<Sprite> SaveMaletaHistory::SpriteFromPng(const std::vector<std::uint8_t>& png) {
    if (png.empty()) return {};
    // The header's size, before a decoder sets aside room for a picture that is not ours.
    if (png.size() >= 24) {
        // A PNG stores its width at byte 16 and its height at byte 20, both big-endian, hence the
        // 24 byte minimum above. The bytes 0, 0, 4, 0 give 1024, which passes; 0, 0, 4, 1 give
        // 1025, which is refused.
        auto be = [&](std::size_t at) {
            return (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        };
        if (be(16) > MaxPreviewSide || be(20) > MaxPreviewSide) return {};
    }
    Handle<Texture> texture = Png::DecodeTexture(png, "suitcase preview").ValueOr({});
    if (!texture) return {};
    texture.Get()->SetFilter(FilterMode::Bilinear);
    texture.Get()->Apply(true);
    return Sprite::CreateFull(texture, "suitcase preview");
}

Handle<Sprite> SaveMaletaHistory::LoadPreview(std::string_view id) {
    std::filesystem::path folder = SlotFolder(id);
    if (folder.empty()) return {};
    std::filesystem::path file = folder / PreviewName;
    std::error_code ec;
    // The size is checked before reading, so an oversized file is never loaded into memory. A
    // failed size query sets ec and counts as no preview.
    if (!Files::IsFile(file) || std::filesystem::file_size(file, ec) > MaxPreviewBytes || ec) return {};
    auto bytes = Files::ReadBytes(file);
    return bytes ? SpriteFromPng(bytes.Value()) : Handle<Sprite>();
}

// Frees the sprite together with its texture, which has to be fetched while the sprite still
// exists. The built-in art is skipped because it is shared and cannot be loaded again from a
// slot's folder.
void SaveMaletaHistory::DestroySprite(Handle<Sprite> sprite) const {
    Sprite* s = sprite.Get();
    if (!s || sprite == builtinArt) return;
    Handle<Texture> texture = s->GetTexture();
    Sprite::Destroy(sprite);
    Texture::Destroy(texture);
}

// Redraws each slot from records. The previous previews are freed first; the slots that showed
// them are given a new sprite or an empty one before this returns.
void SaveMaletaHistory::Paint() {
    for (auto& s : runtimeSprites)
        DestroySprite(s);
    runtimeSprites.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Button* slot = slots[i].Get();
        if (!slot) continue;
        // With two records, slots 0 and 1 are painted and slots 2 to 5 are blanked.
        if (i >= records.size()) {
            if (Image* image = FindPreview(*slot)) {
                image->sprite = {};
                image->SetEnabled(false);
            }
            continue;
        }
        Image* image = EnsurePreview(*slot);
        image->preserveAspect = true;
        if (records[i].builtin) {
            // Not added to runtimeSprites, since the next Paint needs the same sprite again.
            image->sprite = builtinArt;
            image->SetEnabled(bool(builtinArt.Get()));
        } else {
            Handle<Sprite> preview = LoadPreview(records[i].id);
            image->sprite = preview;
            image->color = Color::White();
            // A missing or unreadable preview hides the image only. The record stays, and its slot
            // can still be selected.
            image->SetEnabled(bool(preview.Get()));
            if (preview.Get()) runtimeSprites.push_back(preview);
        }
    }
}

Handle<Sprite> SaveMaletaHistory::FrameSprite() {
    struct Frame {
        Handle<Sprite> sprite;
    };
    // Held in the engine's state and built once, so all callers share one sprite.
    Handle<Sprite>& sprite = Platform::Engine::Get().State<Frame>().sprite;
    if (sprite.Get()) return sprite;
    Handle<Texture> texture = Texture::Create(64, 64, "suitcase frame");
    Texture* t = texture.Get();
    t->SetFilter(FilterMode::Bilinear);
    t->SetWrap(WrapMode::Clamp);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixels 6 to 57 are clear, 52 in all, which leaves a rim of 6 on each side: 6 + 52 +
            // 6 = 64.
            bool inside = x >= 6 && x <= 57 && y >= 6 && y <= 57;
            t->SetPixel(x, y, inside ? Color32{255, 255, 255, 0} : Color32{255, 255, 255, 255});
        }
    t->Apply();
    sprite = Sprite::CreateFull(texture, "suitcase frame");
    // The border equals the rim's width, so slicing stretches only the clear middle and the rim
    // keeps its thickness at any slot size.
    sprite.Get()->SetBorder({6, 6, 6, 6});
    return sprite;
}

// One frame serves all slots. It starts under the page, and Select moves it to the chosen slot.
void SaveMaletaHistory::EnsureFrame() {
    if (frame.Get()) return;
    Object* o = GetScene().CreateObject("SelectedFrame", &GetObject());
    o->Rect().FillParent({4, 4}, {-4, -4});
    auto* image = o->AddComponent<Image>();
    image->sprite = FrameSprite();
    image->type = ImageType::Sliced;
    image->color = FrameColor;
    image->raycastTarget = false;
    frame = image;
}

void SaveMaletaHistory::Select(Button* slot) {
    if (!slot) return;
    auto at = std::find(slots.begin(), slots.end(), Handle<Button>(slot));
    // Ignores a button that is not in the list and a slot without a record: with two records, a
    // tap on slot index 3 makes no sound and keeps the present selection.
    if (at == slots.end() || static_cast<std::size_t>(at - slots.begin()) >= records.size()) return;
    if (auto* audio = Sound()) audio->PlayKey();
    selected = slot;
    EnsureFrame();
    Object& f = frame.Get()->GetObject();
    f.SetParent(&slot->GetObject());
    f.SetAsFirstSibling(); // behind the preview and the number
    f.SetActive(true);
    SetActions(true);
}

void SaveMaletaHistory::RememberLabel(Button* button) {
    // The first color seen wins. A second Bind may find the label already dimmed, and storing that
    // would make the dimmed color the normal one.
    if (!button || labelColors.contains(button->Id())) return;
    if (Text* label = button->GetObject().GetComponentInChildren<Text>(Inactive::Include))
        labelColors[button->Id()] = label->color;
}

void SaveMaletaHistory::DimLabel(Button* button, bool on) {
    if (!button) return;
    auto remembered = labelColors.find(button->Id());
    if (remembered == labelColors.end()) return;
    if (Text* label = button->GetObject().GetComponentInChildren<Text>(Inactive::Include)) {
        // Starts from the remembered color, not the current one, so repeated dimming does not add
        // up: an alpha of 1 becomes 0.45 each time, not 0.2025 on the second call.
        Color c = remembered->second;
        if (!on) c.a *= 0.45f;
        label->color = c;
    }
}

// Open and delete need a selected slot; back stays usable in either state.
void SaveMaletaHistory::SetActions(bool on) {
    if (Button* back = backButton.Get()) back->interactable = true;
    for (Button* b : {openButton.Get(), deleteButton.Get()})
        if (b) {
            b->interactable = on;
            DimLabel(b, on);
        }
}

void SaveMaletaHistory::ClearSelection() {
    selected = {};
    if (Image* f = frame.Get()) f->GetObject().SetActive(false);
    SetActions(false);
}

void SaveMaletaHistory::SetChange(const std::string& message) {
    // The label is looked up on first use and again whenever the handle is empty.
    if (!changeText.Get())
        if (Object* o = PageObject("Change")) changeText = o->GetComponent<Text>();
    if (Text* label = changeText.Get()) label->text = message;
}

void SaveMaletaHistory::OpenPad() {
    if (auto* audio = Sound()) audio->PlayKey();
    PadHost::Show("SaveMaleta");
    if (Object* page1 = PageObject("Page1")) page1->SetActive(true);
    SetChange(ChangeHome);
    ClearSelection();
    // Hides the page this component lives on, so it comes last, after the selection is cleared.
    GetObject().SetActive(false);
}

void SaveMaletaHistory::ShowHistory() {
    if (auto* audio = Sound()) audio->PlayKey();
    if (Object* page1 = PageObject("Page1")) page1->SetActive(false);
    GetObject().SetActive(true);
    // OnEnable clears the selection only when the page was hidden; this call also covers a page
    // that was already showing.
    ClearSelection();
}

void SaveMaletaHistory::Back() {
    if (auto* audio = Sound()) audio->PlayBack();
    if (Object* page1 = PageObject("Page1")) page1->SetActive(true);
    ClearSelection();
    GetObject().SetActive(false);
}

void SaveMaletaHistory::ClosePad() {
    PadHost::Close();
}

// Returns null when the scene has no "Pad", and then SaveNow starts nothing. Otherwise the runner
// is reused or created, so repeated saves do not pile up objects.
Component* SaveMaletaHistory::Runner() {
    if (!FindNamed("Pad")) return nullptr;
    // Its own object at the scene's root, never hidden: closing the pad must not stop a save
    // that has begun.
    Object* host = nullptr;
    for (const auto& root : GetScene().Roots())
        if (root->Name() == RunnerName) host = root.get();
    if (!host) host = GetScene().CreateObject(RunnerName);
    auto* runner = host->GetComponent<SaveMaletaRunner>();
    if (!runner) runner = host->AddComponent<SaveMaletaRunner>();
    return runner;
}

void SaveMaletaHistory::SaveNow() {
    // A tap during a running save is dropped without sound or message.
    if (saving) return;
    if (auto* audio = Sound()) audio->PlayConfirm();
    if (!HasRoom()) {
        SetChange(ChangeFull);
        return;
    }
    // Checked after the room, so a full suitcase is reported first even when there is nothing
    // imported to save.
    if (Import::ImportedSave::Get().CountPlayerItems() == 0) {
        AndroidImageSaver::Toast("请先导入模板");
        return;
    }
    SetChange(ChangeHome);
    if (Component* runner = Runner(); runner && runner->IsActiveAndEnabled())
        runner->StartRoutine(SaveCurrent());
}

void SaveMaletaHistory::ClearWorking() {
    // The save copies the working store: it is not emptied under it.
    if (saving) {
        AndroidImageSaver::Toast(SavingToast);
        return;
    }
    // The import pad's clear: off with the clothes, the store and the outfit saves emptied, the
    // default outfit on. The suitcase itself is left alone.
    if (auto* pad = GetScene().FindComponent<Import::PlayerImportButton>(Inactive::Include))
        pad->ClearWardrobe();
}

void SaveMaletaSlot::Bind(SaveMaletaHistory* history) {
    owner = history;
    click.Hook(GetObject().GetComponent<Button>(), this, &SaveMaletaSlot::Click);
}

// Passes on its own button, which Select looks up in the slot list. Does nothing once the owner is
// gone.
void SaveMaletaSlot::Click() {
    if (SaveMaletaHistory* history = owner.Get()) history->Select(GetObject().GetComponent<Button>());
}

} // namespace Velmora::Actions
