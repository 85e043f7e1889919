/*
 * Runs a category menu of one root page and several sub pages. On creation it marks the tag keys,
 * connects their buttons and shows the root page; a click then arrives in OnCategory, which goes
 * back, opens a sub page or raises LeafChosen. That event belongs to the engine, not to one menu,
 * so listeners need no menu instance.
 */
#include "import/InputPadMenu.h"

#include <cmath>

#include "audio/VelmoraAudio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velmora::Import {

Platform::Event<std::string>& InputPadMenu::LeafChosen() {
    struct Chosen {
        Platform::Event<std::string> event;
    };
    return Platform::Engine::Get().State<Chosen>().event;
}

using Platform::Button;
using Platform::Inactive;
using Platform::Object;

// Marking comes before wiring, because wiring finds keys by their ImportCategoryButton and skips
// those without a Button.
void InputPadMenu::OnCreate() {
    EnsurePageTagMarks(&GetObject());
    WireCategoryButtons();
    ShowRoot();
    AlignPageLabels(rootPage.Get());
    for (const SubPage& s : subPages)
        AlignPageLabels(s.page.Get());
}

void InputPadMenu::EnsurePageTagMarks(Object* padRoot) {
    Object* tags = padRoot ? padRoot->FindChild("PageTag") : nullptr;
    if (!tags) return;
    for (Object* key : tags->Children()) {
        // "返回" means "back"; such a key gets no category mark here.
        if (key->Name().empty() || key->Name() == "返回") continue;
        auto* mark = key->GetComponent<ImportCategoryButton>();
        if (!mark) mark = key->AddComponent<ImportCategoryButton>();
        // The object's name becomes the category, overwriting what an existing mark held.
        mark->category = key->Name();
        if (!key->GetComponent<Button>()) {
            auto* button = key->AddComponent<Button>();
            if (auto* image = key->GetComponent<Platform::Image>())
                button->targetGraphic = image->HandleAs<Platform::Graphic>();
        }
    }
}

void InputPadMenu::WireCategoryButtons() {
    for (ImportCategoryButton* key :
         GetObject().GetComponentsInChildren<ImportCategoryButton>(Inactive::Include)) {
        Button* button = key->GetObject().GetComponent<Button>();
        // Remembering button ids makes repeated calls harmless: a button gets one handler, so one
        // click is not handled twice.
        if (!button || !wiredButtons.insert(button->Id()).second) continue;
        // Captures a handle instead of this, so a click after the menu is gone does nothing. The
        // category is copied, so later edits to the key do not reach the handler.
        button->Clicked.Add([self = HandleAs<InputPadMenu>(), category = key->category] {
            if (InputPadMenu* menu = self.Get()) menu->OnCategory(category);
        });
    }
}

void InputPadMenu::ShowRoot() {
    if (Object* root = rootPage.Get()) root->SetActive(true);
    for (const SubPage& s : subPages)
        if (Object* page = s.page.Get()) page->SetActive(false);
}

// With sub pages for A and B, choosing B hides the root and shows B's page alone, while C matches
// none and is raised as a leaf. A sub page whose object is gone is skipped, so its category
// becomes a leaf too.
void InputPadMenu::OnCategory(const std::string& category) {
    Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get();
    if (category == BackCategory) {
        if (audio) audio->PlayBack();
        ShowRoot();
        return;
    }
    if (audio) audio->PlayPopup();
    for (const SubPage& s : subPages) {
        Object* page = s.page.Get();
        if (!page || s.parentCategory != category) continue;
        if (Object* root = rootPage.Get()) root->SetActive(false);
        for (const SubPage& other : subPages)
            if (Object* o = other.page.Get()) o->SetActive(o == page);
        return;
    }
    LeafChosen().Invoke(category);
}

bool InputPadMenu::IsBackLabel(const Platform::Text& label) {
    if (label.text.find("返回") != std::string::npos) return true;
    auto* key = label.GetObject().GetComponentInParent<ImportCategoryButton>();
    return key && key->category == BackCategory;
}

void InputPadMenu::AlignPageLabels(Object* page) {
    if (!page) return;
    for (Platform::Text* label : page->GetComponentsInChildren<Platform::Text>(Inactive::Include)) {
        if (label->GetObject().Name() != KeyLabelName || IsBackLabel(*label)) continue;
        auto& rect = label->GetObject().Rect();
        // Small deviations stay: a y of 3.76 is kept, 3.80 becomes 3.75. The height offset below
        // works alike with a tolerance of 0.05.
        if (std::fabs(rect.anchoredPosition.y - 3.75f) > 0.02f) rect.anchoredPosition.y = 3.75f;
        if (std::fabs(rect.sizeDelta.y - -10.0f) > 0.05f) rect.sizeDelta.y = -10.0f;
    }
}

} // namespace Velmora::Import
