/*
 * Runs each change of level as two column animations in parallel and decides which tags a column
 * shows. A tap enters through TryHandleTagClick(), which uses it up or returns false to leave it
 * to the caller. `transitioning` blocks taps and further level changes until both plays report
 * their end, OnUpdate() finds them idle, or ResetToRootImmediate() drops them. The activeSub
 * handles remember the sub column that was entered, so that leaving hides the same one.
 */
#include "wardrobe/WardrobeTagNavigator.h"

#include "audio/VelmoraAudio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "wardrobe/TagNames.h"
#include "wardrobe/WardrobeController.h"
#include "wardrobe/WardrobeTag.h"

namespace Velmora::Wardrobe {

using namespace Velmora::Platform;
using Data::TagSlotDef;
using Motion::UiTagColumnStaggerMotion;

// ---- columns

void WardrobeTagNavigator::ResolveColumn(Handle<Object>& root, std::initializer_list<const char*> names,
                                         Handle<UiTagColumnStaggerMotion>& motion,
                                         Handle<CanvasGroup>& group) {
    Object& self = GetObject();
    // A root that is already set is kept. Otherwise the names are tried in order, each as a direct
    // child and then at any depth, so with {"TagA", "Tag1"} a deeply nested TagA wins over a
    // direct child Tag1.
    if (!root)
        for (const char* name : names) {
            Object* found = self.FindChild(name);
            if (!found) found = self.FindDescendant(name, Inactive::Include);
            if (found) {
                root = found;
                break;
            }
        }
    Object* column = root.Get();
    if (!column) return;
    auto* m = column->GetComponent<UiTagColumnStaggerMotion>();
    if (!m) m = column->AddComponent<UiTagColumnStaggerMotion>();
    m->SetStaggerDelay(staggerDelay);
    m->SetShownX(shownX);
    m->SetHiddenX(hiddenX);
    motion = m;
    auto* g = column->GetComponent<CanvasGroup>();
    if (!g) g = column->AddComponent<CanvasGroup>();
    // blocksRaycasts is left as it is, because this runs again in the middle of a session and must
    // not make a locked or hidden column tappable.
    g->alpha = 1;
    g->interactable = true;
    group = g;
}

void WardrobeTagNavigator::ResolveRefs() {
    ResolveColumn(tag1Root, {"TagA", "Tag1"}, tag1Motion, tag1Group);
    ResolveColumn(tag2Root, {"TagB", "Tag2"}, tag2Motion, tag2Group);
    ResolveColumn(tag3Root, {"TagC", "Tag3"}, tag3Motion, tag3Group);
    if (!wardrobe) wardrobe = GetObject().GetComponent<WardrobeController>();
}

void WardrobeTagNavigator::SetClickable(CanvasGroup* group, bool on) {
    if (!group) return;
    // A column is locked only by no longer catching taps; alpha and interactable stay on, so it
    // keeps its look while it animates.
    group->blocksRaycasts = on;
    group->interactable = true;
    group->alpha = 1;
}

void WardrobeTagNavigator::HideSubColumns() {
    struct Sub {
        Handle<Object>& root;
        Handle<UiTagColumnStaggerMotion>& motion;
        Handle<CanvasGroup>& group;
    } subs[] = {{tag2Root, tag2Motion, tag2Group}, {tag3Root, tag3Motion, tag3Group}};
    for (Sub& s : subs) {
        if (UiTagColumnStaggerMotion* m = s.motion.Get()) m->SnapHidden();
        if (Object* r = s.root.Get()) r->SetActive(false);
        if (CanvasGroup* g = s.group.Get()) g->blocksRaycasts = false;
    }
}

void WardrobeTagNavigator::OnCreate() {
    // This wider search, through the parents and then the scene, has to come first: ResolveRefs()
    // looks only on this object.
    if (!wardrobe) {
        WardrobeController* w = GetObject().GetComponentInParent<WardrobeController>();
        if (!w) w = GetScene().FindComponent<WardrobeController>();
        wardrobe = w;
    }
    ResolveRefs();
    if (UiTagColumnStaggerMotion* m = tag1Motion.Get()) m->SnapShown();
    HideSubColumns();
    SetClickable(tag1Group.Get(), true);
    inSubLevel = false;
}

// ---- taps and levels

bool WardrobeTagNavigator::TryHandleTagClick(const std::string& category) {
    // True means the tap is used up. Taps on an empty category or during a transition are
    // swallowed here, so the caller does not treat them as a choice of category.
    if (category.empty() || transitioning) return true;
    // Checked before the catalog is needed, so the way back works even without a controller.
    if (IsBackCategory(category)) {
        if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayBack();
        ExitSubLevel();
        return true;
    }
    WardrobeController* w = wardrobe.Get();
    const Data::ClothingCatalog* cat = w ? w->Catalog() : nullptr;
    if (!cat || !cat->HasChildTags(category)) return false;
    // Inside a sub level, a tag with child tags is used up without effect, since there is no third
    // level.
    if (!inSubLevel) EnterSubLevel(category);
    return true;
}

bool WardrobeTagNavigator::TryResolveSubColumn(const std::string& parent, Column& out) {
    WardrobeController* w = wardrobe.Get();
    const Data::ClothingCatalog* cat = w ? w->Catalog() : nullptr;
    std::string resolved = cat ? cat->ResolveTagName(parent) : parent;
    // Both the given and the resolved name are compared, and "头发" on either side overrules the
    // match. A parent "其它饰品" that the catalog resolves to "头发" therefore goes to the second
    // column.
    bool others = (resolved == "其它饰品" || parent == "其它饰品") && resolved != "头发" && parent != "头发";
    if (others)
        out = {tag3Root.Get(), tag3Motion.Get(), tag3Group.Get()};
    else
        out = {tag2Root.Get(), tag2Motion.Get(), tag2Group.Get()};
    // Only the root is required; motion and group may be null, and callers have to allow for that.
    return out.root != nullptr;
}

bool WardrobeTagNavigator::HasOpenTag(Object* column) {
    for (WardrobeTag* tag : TagSlots(column))
        if (tag->GetObject().ActiveSelf() && !IsBackCategory(tag->Category()) && !tag->Category().empty())
            return true;
    return false;
}

void WardrobeTagNavigator::EnterSubLevel(const std::string& parent) {
    if (transitioning || inSubLevel) return;
    ResolveRefs();
    WardrobeController* w = wardrobe.Get();
    if (!tag1Root || !w) {
        Log::Warning("[WardrobeTagNavigator] 缺少 TagA 或 WardrobeController。", &GetObject());
        return;
    }
    const Data::ClothingCatalog* cat = w->Catalog();
    if (!cat || !cat->HasChildTags(parent)) return;
    Column sub;
    if (!TryResolveSubColumn(parent, sub)) {
        Log::Warning("[WardrobeTagNavigator] 「" + parent + "」没有对应二级栏（TagB/TagC）。", &GetObject());
        return;
    }
    activeSubRoot = sub.root;
    activeSubMotion = sub.motion;
    activeSubGroup = sub.group;
    // Visibility is settled before the check below, and before any flag or column changes, so
    // giving up only means clearing the activeSub handles.
    ApplyDataVisibility(sub.root);
    if (!HasOpenTag(sub.root)) {
        Log::Warning("[WardrobeTagNavigator] 「" + parent + "」没有已有衣服的 Tag。", &GetObject());
        activeSubRoot = nullptr;
        activeSubMotion = nullptr;
        activeSubGroup = nullptr;
        return;
    }
    // Both flags are set before PlayParallel(), which may finish within the call. Its completion
    // clears `transitioning`, and setting the flag afterwards would leave the tags locked.
    inSubLevel = true;
    transitioning = true;
    w->ParkPage();
    SetClickable(tag1Group.Get(), false);
    SetClickable(sub.group, false);
    // The column is activated and then snapped to its hidden state, so that the show play starts
    // from there.
    sub.root->SetActive(true);
    if (sub.motion) sub.motion->SnapHidden();
    // The callbacks run later, so they hold handles and check them again instead of keeping raw
    // pointers.
    Handle<Object> first = tag1Root;
    Handle<CanvasGroup> firstGroup = tag1Group, subGroup = sub.group;
    Handle<WardrobeTagNavigator> me(this);
    PlayParallel(
        tag1Motion.Get(), sub.motion,
        [first] {
            // Runs in place of the hide play when the first column has no motion.
            if (Object* o = first.Get()) o->SetActive(false);
        },
        [me, first, firstGroup, subGroup] {
            WardrobeTagNavigator* nav = me.Get();
            if (!nav) return;
            nav->transitioning = false;
            SetClickable(firstGroup.Get(), false);
            SetClickable(subGroup.Get(), true);
            if (Object* o = first.Get()) o->SetActive(false);
        });
}

void WardrobeTagNavigator::ExitSubLevel() {
    if (transitioning || !inSubLevel) return;
    // Copies are taken because the completion clears the activeSub fields. Without a recorded sub
    // column, the second column is assumed.
    Handle<Object> subRoot = activeSubRoot ? activeSubRoot : tag2Root;
    UiTagColumnStaggerMotion* subMotion = activeSubRoot ? activeSubMotion.Get() : tag2Motion.Get();
    Handle<CanvasGroup> subGroup = activeSubRoot ? activeSubGroup : tag2Group;
    transitioning = true;
    // Cleared at the start of the way back, so a RefreshTagButtons() during the animation leaves
    // the departing column alone.
    inSubLevel = false;
    if (WardrobeController* w = wardrobe.Get()) w->ParkPage();
    SetClickable(tag1Group.Get(), false);
    SetClickable(subGroup.Get(), false);
    if (Object* first = tag1Root.Get()) first->SetActive(true);
    if (UiTagColumnStaggerMotion* m = tag1Motion.Get()) m->SnapHidden();
    Handle<CanvasGroup> firstGroup = tag1Group;
    Handle<WardrobeTagNavigator> me(this);
    PlayParallel(
        subMotion, tag1Motion.Get(),
        [subRoot] {
            if (Object* o = subRoot.Get()) o->SetActive(false);
        },
        [me, subRoot, firstGroup, subGroup] {
            WardrobeTagNavigator* nav = me.Get();
            if (!nav) return;
            nav->transitioning = false;
            if (Object* o = subRoot.Get()) o->SetActive(false);
            SetClickable(firstGroup.Get(), true);
            SetClickable(subGroup.Get(), false);
            nav->activeSubRoot = nullptr;
            nav->activeSubMotion = nullptr;
            nav->activeSubGroup = nullptr;
        });
}

void WardrobeTagNavigator::PlayParallel(UiTagColumnStaggerMotion* hide, UiTagColumnStaggerMotion* show,
                                        std::function<void()> onHideFallback, std::function<void()> onDone) {
    // Ends the bookkeeping of an earlier pair, so that its late reports cannot complete the new
    // one.
    CancelParallel();
    auto state = std::make_shared<Parallel>();
    state->onDone = std::move(onDone);
    state->hide = hide;
    state->show = show;
    // Both counted before either plays: a play may finish at once.
    state->pending = (hide ? 1 : 0) + (show ? 1 : 0);
    parallel = state;
    // The motions hold only a weak reference through the callback, so a dropped pair is not kept
    // alive by a play that still has to report.
    std::weak_ptr<Parallel> weak = state;
    auto countDown = [weak] {
        auto s = weak.lock();
        // With two plays, pending goes from 2 to 1 and returns, then from 1 to 0 and completes. A
        // report after `done` is ignored, so onDone runs at most once.
        if (!s || s->done || --s->pending > 0) return;
        s->done = true;
        if (s->onDone) s->onDone();
    };
    if (hide)
        hide->PlayHide(countDown);
    else if (onHideFallback)
        onHideFallback();
    if (show) show->PlayShow(countDown);
    // With no motion on either side nothing will ever count down, so the completion runs here.
    if (!hide && !show && !state->done) {
        state->done = true;
        if (state->onDone) state->onDone();
    }
}

void WardrobeTagNavigator::CancelParallel() {
    // onDone is not called, so whoever cancels must put `transitioning` and the columns in order,
    // as ResetToRootImmediate() does.
    if (parallel) parallel->done = true;
    parallel.reset();
}

// A column play that was cut short never reports its end; the transition ends anyway, so the
// tags never stay locked.
void WardrobeTagNavigator::OnUpdate() {
    if (!transitioning || !parallel || parallel->done) return;
    UiTagColumnStaggerMotion* hide = parallel->hide.Get();
    UiTagColumnStaggerMotion* show = parallel->show.Get();
    // A motion that is null or already gone counts as idle, so a destroyed column cannot hold up
    // the transition.
    if ((hide && hide->IsPlaying()) || (show && show->IsPlaying())) return;
    // The local copy keeps the state alive while onDone runs, even if that replaces `parallel`.
    auto state = parallel;
    state->done = true;
    if (state->onDone) state->onDone();
}

void WardrobeTagNavigator::ResetToRootImmediate() {
    // Cancelled first, so that no completion from an interrupted change can alter the columns
    // after they are reset.
    CancelParallel();
    transitioning = false;
    inSubLevel = false;
    HideSubColumns();
    if (Object* first = tag1Root.Get()) first->SetActive(true);
    if (UiTagColumnStaggerMotion* m = tag1Motion.Get()) m->SnapShown();
    SetClickable(tag1Group.Get(), true);
    activeSubRoot = nullptr;
    activeSubMotion = nullptr;
    activeSubGroup = nullptr;
}

// ---- visibility and profiles

std::vector<WardrobeTag*> WardrobeTagNavigator::TagSlots(Object* column) {
    std::vector<WardrobeTag*> out;
    if (!column) return out;
    for (Object* child : column->Children()) {
        WardrobeTag* tag = child->GetComponent<WardrobeTag>();
        if (!tag) tag = child->GetComponentInChildren<WardrobeTag>(Inactive::Include);
        // Children without a tag are left out, so a position in the result counts tags and not
        // children; ApplyTagASlots() matches its slots by that position.
        if (tag) out.push_back(tag);
    }
    return out;
}

void WardrobeTagNavigator::ApplyDataVisibility(Object* root) {
    WardrobeController* w = wardrobe.Get();
    if (!root || !w) return;
    for (WardrobeTag* tag : TagSlots(root)) {
        const std::string& c = tag->Category();
        // The back tag is always shown, an empty category and "角" never, and any other only if the
        // wardrobe has slots for it.
        bool show = IsBackCategory(c) || (!c.empty() && c != "角" && w->CategoryHasSlots(c));
        Object& o = tag->GetObject();
        o.SetActive(show);
        if (!show || IsBackCategory(c)) continue;
        if (auto* g = o.GetComponent<CanvasGroup>()) {
            g->alpha = 1;
            g->interactable = true;
            g->blocksRaycasts = true;
        }
        if (auto* b = o.GetComponent<Button>()) b->interactable = true;
    }
    // Hiding tags changes the arrangement, so the layout is rebuilt now and not left to a later
    // pass.
    if (root->GetComponent<LayoutGroup>()) LayoutRebuilder::ForceRebuild(*root);
}

void WardrobeTagNavigator::RefreshTagButtons() {
    ResolveRefs();
    ApplyDataVisibility(tag1Root.Get());
    if (inSubLevel) ApplyDataVisibility(activeSubRoot.Get());
}

std::vector<TagSlotDef> WardrobeTagNavigator::CaptureTagASlots() {
    ResolveRefs();
    std::vector<TagSlotDef> out;
    for (WardrobeTag* tag : TagSlots(tag1Root.Get())) {
        TagSlotDef slot;
        slot.category = tag->Category();
        // A tag without a category is recorded as inactive, whatever its object says. The icon is
        // left at its default here.
        slot.active = tag->GetObject().ActiveSelf() && !tag->Category().empty();
        out.push_back(std::move(slot));
    }
    return out;
}

Image* WardrobeTagNavigator::FindIconImage(WardrobeTag& tag) {
    Object& o = tag.GetObject();
    // A direct child "Icon" settles the matter, even when it has no Image and the result is null.
    // Otherwise the first image below the tag is taken, skipping one on the tag's own object.
    if (Object* icon = o.FindChild("Icon")) return icon->GetComponent<Image>();
    for (Image* img : o.GetComponentsInChildren<Image>(Inactive::Include))
        if (&img->GetObject() != &o) return img;
    return nullptr;
}

void WardrobeTagNavigator::ApplyTagASlots(const std::vector<TagSlotDef>* slots) {
    ResolveRefs();
    // Happens before the null check, so passing null still returns to the first column and leaves
    // its tags as they are.
    ResetToRootImmediate();
    if (!tag1Root || !slots) return;
    std::vector<WardrobeTag*> tags = TagSlots(tag1Root.Get());
    // The sprites are backed up once, before the first overwrite; a later backup would record
    // icons from an applied profile. An empty handle is stored for a tag without an icon, to keep
    // the positions aligned.
    if (!iconsBackedUp) {
        for (WardrobeTag* tag : tags) {
            Image* icon = FindIconImage(*tag);
            tagAIconBackup.push_back(icon ? icon->sprite : Handle<Sprite>());
        }
        iconsBackedUp = true;
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        WardrobeTag& tag = *tags[i];
        Object& o = tag.GetObject();
        // Slots match tags by position: with five tags and three slots, the tags at index 3 and 4
        // are hidden. Surplus slots are ignored.
        const TagSlotDef* entry = i < slots->size() ? &(*slots)[i] : nullptr;
        if (!entry || !entry->active || entry->category.empty()) {
            o.SetActive(false);
            continue;
        }
        o.SetActive(true);
        o.SetName(entry->category);
        tag.SetCategory(entry->category);
        // The tag may now stand for another category, so an earlier selected look must not carry
        // over.
        tag.SetSelectedVisual(false);
        // The slot's own icon comes first, then the backed-up one, which also clears away an icon
        // left by an earlier profile. If both are empty, the image keeps its current sprite.
        Handle<Sprite> icon =
            entry->icon ? entry->icon : (i < tagAIconBackup.size() ? tagAIconBackup[i] : Handle<Sprite>());
        if (Image* img = FindIconImage(tag); img && icon) img->sprite = icon;
    }
}

} // namespace Velmora::Wardrobe
