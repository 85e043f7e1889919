#pragma once
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace Velmora::Platform {
class Text;
}

namespace Velmora::Import {

// Marks a key of the import pad with the wardrobe tag it stands for ("__back__" for a back key).
class ImportCategoryButton : public Platform::Component {
  public:
    std::string category;

    template <class V> void VisitFields(V& v) { v("category", category); }
};

// The texts the import pad shows in each of its situations, written in the scene.
class ImportPadCopy : public Platform::Component {
  public:
    struct Situation {
        std::string choose;  // the prompt line
        std::string caution; // the caution line
        template <class V> void VisitFields(V& v) {
            v("choose", choose);
            v("caution", caution);
        }
    };
    Situation modes;
    Situation autoImport;
    Situation manualImport;
    Situation pictureCategory;

    template <class V> void VisitFields(V& v) {
        v("modes", modes);
        v("autoImport", autoImport);
        v("manualImport", manualImport);
        v("pictureCategory", pictureCategory);
    }
};

// The import pad's category menu: a root page of category keys, sub pages opened from some of
// them, and every other key reported as the chosen category.
class InputPadMenu : public Platform::Component {
  public:
    static constexpr const char* BackCategory = "__back__";
    // The name the UI kit gives a button's label object; key labels are found by it.
    static constexpr const char* KeyLabelName = "Text";

    struct SubPage {
        std::string parentCategory;
        Platform::Handle<Platform::Object> page;
        template <class V> void VisitFields(V& v) {
            v("parentCategory", parentCategory);
            v("page", page);
        }
    };

    Platform::Handle<Platform::Object> rootPage;
    std::vector<SubPage> subPages;
    // Raised with the category of a chosen key that opens no sub page.
    static Platform::Event<std::string>& LeafChosen();

    template <class V> void VisitFields(V& v) {
        v("rootPage", rootPage);
        v("subPages", subPages);
    }

    static void EnsurePageTagMarks(Platform::Object* padRoot);
    void WireCategoryButtons();
    void ShowRoot();
    static void AlignPageLabels(Platform::Object* page);
    static bool IsBackLabel(const Platform::Text& label);
    void OnCategory(const std::string& category);

  protected:
    void OnCreate() override;

  private:
    std::unordered_set<std::uint64_t> wiredButtons;
};

} // namespace Velmora::Import
