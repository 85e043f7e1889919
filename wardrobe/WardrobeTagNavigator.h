#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/TagSlotDef.h"
#include "motion/UiTagColumnStaggerMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/image/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace Velmora::Wardrobe {

class WardrobeController;
class WardrobeTag;

// Walks the wardrobe's tag columns in two levels: a tag with child tags hides the first column
// "TagA" and staggers in a sub column ("TagC" for "其它饰品", "TagB" for every other parent); a
// back tag returns. Only tags with something to show are visible.
class WardrobeTagNavigator : public Platform::Component {
  public:
    static constexpr const char* BackCategory = "__back__";

    Platform::Handle<Platform::Object> tag1Root, tag2Root, tag3Root;
    Platform::Handle<WardrobeController> wardrobe;
    float staggerDelay = 0.04f;
    float shownX = 100;
    float hiddenX = 0;

    Platform::Handle<Motion::UiTagColumnStaggerMotion> tag1Motion, tag2Motion, tag3Motion;
    Platform::Handle<Platform::CanvasGroup> tag1Group, tag2Group, tag3Group;
    Platform::Handle<Platform::Object> activeSubRoot;
    Platform::Handle<Motion::UiTagColumnStaggerMotion> activeSubMotion;
    Platform::Handle<Platform::CanvasGroup> activeSubGroup;
    bool inSubLevel = false;
    bool transitioning = false;
    std::vector<Platform::Handle<Platform::Sprite>> tagAIconBackup;
    bool iconsBackedUp = false;

    template <class V> void VisitFields(V& v) {
        v("tag1Root", tag1Root);
        v("tag2Root", tag2Root);
        v("tag3Root", tag3Root);
        v("wardrobe", wardrobe);
        v("staggerDelay", staggerDelay);
        v("shownX", shownX);
        v("hiddenX", hiddenX);
    }

    bool InSubLevel() const { return inSubLevel; }
    bool IsBusy() const { return transitioning; }

    bool TryHandleTagClick(const std::string& category);
    void EnterSubLevel(const std::string& parentCategory);
    void ExitSubLevel();
    void ResetToRootImmediate();
    void RefreshTagButtons();
    std::vector<Data::TagSlotDef> CaptureTagASlots();
    void ApplyTagASlots(const std::vector<Data::TagSlotDef>* slots);

    // The tag of each direct child of a column: its own, else the first below it.
    static std::vector<WardrobeTag*> TagSlots(Platform::Object* column);
    static Platform::Image* FindIconImage(WardrobeTag& tag);

  protected:
    void OnCreate() override;
    void OnUpdate() override;

  private:
    struct Column {
        Platform::Object* root = nullptr;
        Motion::UiTagColumnStaggerMotion* motion = nullptr;
        Platform::CanvasGroup* group = nullptr;
    };
    // Two column plays that end together; `done` once its completion has run.
    struct Parallel {
        int pending = 0;
        bool done = false;
        std::function<void()> onDone;
        Platform::Handle<Motion::UiTagColumnStaggerMotion> hide, show;
    };

    void ResolveRefs();
    void ResolveColumn(Platform::Handle<Platform::Object>& root, std::initializer_list<const char*> names,
                       Platform::Handle<Motion::UiTagColumnStaggerMotion>& motion,
                       Platform::Handle<Platform::CanvasGroup>& group);
    bool TryResolveSubColumn(const std::string& parentCategory, Column& out);
    void HideSubColumns();
    void PlayParallel(Motion::UiTagColumnStaggerMotion* hide, Motion::UiTagColumnStaggerMotion* show,
                      std::function<void()> onHideFallback, std::function<void()> onDone);
    void CancelParallel();
    void ApplyDataVisibility(Platform::Object* root);
    static void SetClickable(Platform::CanvasGroup* group, bool on);
    static bool HasOpenTag(Platform::Object* column);

    std::shared_ptr<Parallel> parallel;
};

} // namespace Velmora::Wardrobe
