/*
 * Fills a scrolling grid with a plot for each pictured clothing item of the current tag, wires
 * taps and deletes to the avatar and the imported store, and makes plot pictures in small steps
 * under a time budget. A tag click goes through ShowCategory, which may hand it to the navigator,
 * and otherwise ends in RebuildPlots, where the store's merged list is bound to plots kept from
 * earlier fills. Store changes from elsewhere only raise a flag, which OnLateUpdate or
 * ShowWaitingPicturesIn later turns into one rebuild. Event callbacks capture handles, so one that
 * outlives the grid does nothing. OnCreate has to find the content and hook the tags before
 * FirstFill runs a frame later.
 */
#include "wardrobe/WardrobeController.h"

#include <algorithm>
#include <chrono>

#include "audio/VelmoraAudio.h"
#include "data/Game.h"
#include "import/ImportedSave.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/host/WorkerJob.h"
#include "platform/io/Resources.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/ScrollView.h"
#include "wardrobe/SpriteThumbnailUtil.h"
#include "wardrobe/TagNames.h"
#include "wardrobe/WardrobeTag.h"
#include "wardrobe/WardrobeTagNavigator.h"

namespace Velmora::Wardrobe {

using namespace Velmora::Platform;
using Data::ClothingCatalog;
using Import::ImportedSave;

namespace {

// CurrentCategory returns a reference, so the case with no tag needs a string that outlives the
// call.
const std::string NoCategory;

// Marks the store changes made while it lives as the grid's own, also when it is left by a throw.
class OwnChange {
  public:
    // The earlier value is kept, not assumed false: a guard made inside another one puts back true
    // when it ends, and only the outer one puts back false.
    explicit OwnChange(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~OwnChange() { flag_ = was_; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

  private:
    bool& flag_;
    bool was_;
};

// The walk starts at the object itself, so a content object that carries the scroll view also
// counts; null gives false.
bool HasScrollViewUp(const Object* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<ScrollView>()) return true;
    return false;
}

} // namespace

// The reference points into currentCategory and holds only until that is assigned or reset, so
// copy the name before changing the tag.
const std::string& WardrobeController::CurrentCategory() const {
    return currentCategory ? *currentCategory : NoCategory;
}

void WardrobeController::PlayPopup() {
    if (Audio::VelmoraAudio* audio = Audio::VelmoraAudio::Get()) audio->PlayPopup();
}

// ---- creation and the first fill

namespace {

// The world box of a rect (min and max corners).
std::pair<Vector2, Vector2> WorldBox(const RectTransform& r) {
    Vector2 c[4];
    r.WorldCorners(c);
    // All four corners are compared because a turned or mirrored rect need not have its minimum at
    // corner 0: x values 5, 5, 1, 1 still give 1 as the low side and 5 as the high side.
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi};
}

} // namespace

// The lookup result is dereferenced unchecked, so the game object must already hold a
// WardrobeGrids when the first grid is created.
WardrobeGrids& WardrobeGrids::Get() {
    return *Data::Game::Get().Find<WardrobeGrids>();
}

// Two passes: inactive grids first catch up with store changes, since they are served here and not
// by OnLateUpdate, then active grids make pictures. Each grid runs in its own guard call.
void WardrobeController::ShowWaitingPicturesIn(Scene&) {
    auto& grids = WardrobeGrids::Get().live;
    std::erase_if(grids, [](const Handle<WardrobeController>& h) { return !h.Get(); });
    // Indexed, with the size read again each round, because the guarded work could create another
    // grid, whose OnCreate appends to this vector and would invalidate iterators.
    for (std::size_t i = 0; i < grids.size(); ++i)
        if (WardrobeController* w = grids[i].Get(); w && w->storeChanged_ && !w->IsActiveAndEnabled())
            Scene::Guard("wardrobe store change", &w->GetObject(), w, [&] {
                // Cleared before the work, so a rebuild that throws leaves the flag down and is
                // not tried again every frame.
                w->storeChanged_ = false;
                w->ShowStoreChange();
            });
    for (std::size_t i = 0; i < grids.size(); ++i)
        if (WardrobeController* w = grids[i].Get(); w && w->IsActiveAndEnabled())
            Scene::Guard("wardrobe pictures", &w->GetObject(), w,
                         [&] { w->ShowWaitingPictures(PictureBudgetMs); });
}

// Sorts the waiting plots into those in view and those near it, then makes pictures in that order.
// Plots farther away land in neither list and keep waiting until scrolling brings them closer;
// plots cut off by the budget are simply found again on the next call.
void WardrobeController::ShowWaitingPictures(double budgetMs) {
    // The frame that rebuilt the grid has spent its share: the pictures start with the next one.
    if (rebuiltFrame_ == Time::FrameCount()) return;
    std::vector<ClothingPlotView*> waiting;
    for (const auto& h : plotViews)
        if (ClothingPlotView* p = h.Get(); p && p->PictureWaiting() && p->GetObject().ActiveInHierarchy())
            waiting.push_back(p);
    if (waiting.empty()) return;
    // The view: the scroll view's viewport, else the grid's own panel.
    const Object* view = &GetObject();
    if (ScrollView* scroll = GetObject().GetComponentInChildren<ScrollView>())
        view = scroll->viewport.Get() ? scroll->viewport.Get() : &scroll->GetObject();
    auto [lo, hi] = WorldBox(view->Rect());
    // One view height is added above and below. A view from y 100 to 500 has a reach of 400, so
    // plots touching the band from -300 to 900 count as near.
    const float reach = hi.y - lo.y;
    // The comparisons are inclusive, so boxes that only share an edge overlap.
    auto overlaps = [](std::pair<Vector2, Vector2> a, Vector2 blo, Vector2 bhi) {
        return a.first.x <= bhi.x && a.second.x >= blo.x && a.first.y <= bhi.y && a.second.y >= blo.y;
    };
    std::vector<ClothingPlotView*> seen, near;
    for (ClothingPlotView* p : waiting) {
        auto box = WorldBox(p->GetObject().Rect());
        if (overlaps(box, lo, hi))
            seen.push_back(p);
        else if (overlaps(box, {lo.x, lo.y - reach}, {hi.x, hi.y + reach}))
            near.push_back(p);
    }
    using Clock = std::chrono::steady_clock;
    // The clock starts before the prefetch, so time spent there counts against the budget too.
    const Clock::time_point start = Clock::now();
    // Shipped pictures in view that are not decoded yet go together, a core's worth at a time.
    std::vector<Handle<Sprite>> fresh;
    // Only plots in view are prefetched, and plots without a sprite or with a loaded texture take
    // up no place. With 12 undecoded pictures in view, the first 8 in binding order go into the
    // batch.
    for (ClothingPlotView* p : seen)
        if (const ClothingItem* item = p->Item();
            item && item->sprite && !item->sprite->TextureLoaded() && fresh.size() < PrefetchAtOnce)
            fresh.push_back(item->sprite);
    Resources::Prefetch(fresh);
    // A fixed clock (scripts, headless runs) takes no time budget: its frames must not depend on
    // how busy the machine is.
    bool first = true, timed = !WorkerJob::RunsInline();
    for (const auto* list : {&seen, &near})
        for (ClothingPlotView* p : *list) {
            // The first picture skips the time check. If the prefetch alone took 9 ms of a 6 ms
            // budget, one picture is still made before the return, so the queue keeps moving on a
            // slow machine.
            if (timed && !first &&
                std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs)
                return;
            first = false;
            // The handle is taken before the call, since afterwards the raw pointer could not tell
            // whether the plot still exists.
            Handle<ClothingPlotView> alive(p);
            p->ShowPicture();
            if (!alive) return; // a picture's load changed the grid under us
        }
}

// Joins the live list, then prepares content, navigator and hooks. The navigator is settled before
// the tags are bound, and nothing is filled here: that waits for FirstFill.
void WardrobeController::OnCreate() {
    WardrobeGrids::Get().live.emplace_back(this);
    FindClothesContent();
    Object& self = GetObject();
    if (ScrollView* scroll = self.GetComponentInChildren<ScrollView>(Inactive::Include)) {
        scroll->horizontal = false;
        scroll->horizontalScrollbar = nullptr;
    }
    if (Object* content = contentRoot.Get())
        if (auto* fitter = content->GetComponent<ContentSizeFitter>())
            fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    // An assigned navigator wins, then one on this object, then one below it, even inactive;
    // failing these, one is added. Without a navigator ShowCategory would never drill down into
    // child tags.
    if (!tagNavigator) {
        WardrobeTagNavigator* nav = self.GetComponent<WardrobeTagNavigator>();
        if (!nav) nav = self.GetComponentInChildren<WardrobeTagNavigator>(Inactive::Include);
        if (!nav) nav = self.AddComponent<WardrobeTagNavigator>();
        tagNavigator = nav;
    }
    RebindAllTags();
    HookColorEvents();
    Handle<WardrobeController> me(this);
    // The id is kept so that OnDestroy can take the callback off the store again.
    storeHook_ = ImportedSave::Get().Changed.Add([me] {
        if (WardrobeController* w = me.Get()) w->OnStoreChanged();
    });
}

void WardrobeController::OnStart() {
    StartRoutine(FirstFill());
}

// One frame late, so the binder's start has wired the avatar and catalog.
Routine WardrobeController::FirstFill() {
    co_await NextFrame{};
    // Without a default tag the grid starts empty and no key is marked. With one, it is shown
    // without drilling down, so a parent tag gives a marked key and an empty grid.
    if (defaultCategory.empty()) {
        ClearSpawnedPlotsOnly();
        currentCategory.reset();
        RefreshTagSelectionVisuals();
    } else {
        ShowCategory(defaultCategory, false);
    }
    RefreshTagButtons();
    filled_ = true;
}

// Shown late in the frame, when whoever changed the store is done (an outfit put on after a
// suitcase opened, say): an active grid in its late update, before the plots are laid out for
// the frame; one that is not active (nothing draws it) at the layout step.
void WardrobeController::OnStoreChanged() {
    // Only a flag is raised, so three changes in one frame cost one rebuild.
    if (!ownChange_ && filled_) storeChanged_ = true;
}

void WardrobeController::OnLateUpdate() {
    if (!storeChanged_) return;
    // Cleared here as well as in RebuildPlots, because that returns early when content, template
    // or catalog is missing and would then leave the flag up, logging its warning every frame.
    storeChanged_ = false;
    ShowStoreChange();
}

// The tag keys are refreshed on both sides of the rebuild, because loading the page in between can
// itself change what the store holds.
void WardrobeController::ShowStoreChange() {
    RefreshTagButtons();
    RebuildPlots();
    RefreshTagButtons();
}

// Takes this grid's callbacks off the store, the colour panel and the tags. Its entry in the live
// list stays: the handle goes dead and ShowWaitingPicturesIn drops it. The thumbnail cache is
// cleared as a whole, not just for this grid.
void WardrobeController::OnDestroy() {
    if (storeHook_) ImportedSave::Get().Changed.Remove(storeHook_);
    storeHook_ = 0;
    UnhookColorEvents();
    UnhookTags();
    SpriteThumbnailUtil::ClearCache();
}

// The grid's content: the "Content" object best placed to hold plots (inside a scroll view, with
// plots or children already); a later one wins only with a strictly higher score.
void WardrobeController::FindClothesContent() {
    hierarchyResolved = true;
    if (contentRoot) return;
    Object* best = nullptr;
    // Starting at -1 lets a lone "Content" with a score of 0 still be chosen.
    int bestScore = -1;
    GetObject().Walk(
        [&](Object& o) {
            if (o.Name() != "Content") return;
            // A scroll view above counts 10, each child 1, and each child named "Plot..." 2 more.
            // In a scroll view with three children, two of them plots, the score is 10 + 4 + 3 =
            // 17, which beats five plots outside one with 10 + 5 = 15.
            int score = HasScrollViewUp(&o) ? 10 : 0;
            for (Object* c : o.Children())
                if (c->Name().starts_with("Plot")) score += 2;
            score += static_cast<int>(o.ChildCount());
            if (score > bestScore) {
                best = &o;
                bestScore = score;
            }
        },
        Inactive::Include);
    contentRoot = best;
}

// The content object can be destroyed after it was found; the handle then reads as empty and the
// search runs again. When nothing is found the handle stays empty, and callers must check it.
void WardrobeController::ResolveContentIfNeeded() {
    if (!contentRoot) {
        hierarchyResolved = false;
        FindClothesContent();
    }
}

void WardrobeController::UnhookTags() {
    for (TagHook& h : tagHooks)
        if (WardrobeTag* tag = h.tag.Get()) tag->onSelected.Remove(h.id);
    tagHooks.clear();
}

// Old hooks go first: binding twice without that would make one click call OnTagClicked twice.
// Tags that appear under this object later are not heard until this runs again.
void WardrobeController::RebindAllTags() {
    UnhookTags();
    Handle<WardrobeController> me(this);
    for (WardrobeTag* tag : GetObject().GetComponentsInChildren<WardrobeTag>(Inactive::Include)) {
        EventHandlerId id = tag->onSelected.Add([me](const std::string& category) {
            if (WardrobeController* w = me.Get()) w->OnTagClicked(category);
        });
        tagHooks.push_back({tag, id});
    }
}

// ---- the avatar, the catalog and the tag

void WardrobeController::SetTargetAvatar(Avatar::BodyAvatar* avatar) {
    targetAvatar = avatar;
    // With the id gone, the restore call below can only clear the panel's tint target, so an edit
    // begun on the previous avatar does not carry over to the new one.
    tintItemId.reset();
    InvalidateTintLinkCache();
    RefreshSelectionVisuals();
    RestoreTintIfStillSelected();
}

// Leaves the grid empty with no tag chosen; a later ShowCategory fills it. Plots bound to items of
// the old catalog are parked on the way.
void WardrobeController::SetCatalog(const ClothingCatalog* nextCatalog) {
    catalog = nextCatalog;
    if (WardrobeTagNavigator* nav = tagNavigator.Get()) nav->ResetToRootImmediate();
    ClearCategoryView();
}

void WardrobeController::ClearCategoryView() {
    currentCategory.reset();
    tintItemId.reset();
    InvalidateTintLinkCache();
    // Nothing the panel could edit now would be remembered: it waits hidden for the next restore.
    if (Tinting::LayerColorController* panel = ColorPanel()) panel->HidePanel();
    // Plots are parked, not destroyed, so the next RebuildPlots can bind them again.
    ClearSpawnedPlotsOnly();
    RefreshTagSelectionVisuals();
}

// Makes the same LoadPage call as a rebuild with no tag chosen. It is not marked as an own change,
// so a change reported during it after the first fill leads to a rebuild like one from outside.
void WardrobeController::ParkPage() {
    ClearCategoryView();
    ImportedSave::Get().LoadPage(catalog.Get(), {}, targetAvatar.Get());
}

void WardrobeController::OnTagClicked(const std::string& category) {
    ShowCategory(category, true);
}

void WardrobeController::ShowCategory(const std::string& category, bool allowDrillDown) {
    WardrobeTagNavigator* nav = tagNavigator.Get();
    // While the navigator is busy the request is dropped, not queued.
    if (nav && nav->IsBusy()) return;
    if (allowDrillDown) {
        // The navigator may take the click as a move in the tag tree; the current tag and the
        // plots are then left alone here.
        if (nav && nav->TryHandleTagClick(category)) return;
    } else if (const ClothingCatalog* cat = catalog.Get(); cat && cat->HasChildTags(category)) {
        // A parent tag never drills down from here.
        currentCategory = category;
        RefreshTagSelectionVisuals();
        ClearSpawnedPlotsOnly();
        return;
    }
    if (!currentCategory) {
        currentCategory = category;
        RefreshTagSelectionVisuals();
    } else {
        // Copied, because the next line overwrites the string it comes from.
        std::string previous = *currentCategory;
        currentCategory = category;
        RefreshTagSelectionVisuals();
        // Moving to another tag ends the colour edit. Choosing the same tag again keeps it, and
        // RebuildPlots then points the panel at the item again if it is still worn.
        if (!SameTagName(previous, category)) ClearTintIfNotWorn();
    }
    RebuildPlots();
}

bool WardrobeController::CategoryHasSlots(std::string_view category) const {
    std::vector<std::string> visiting;
    return CategoryHasSlots(category, visiting);
}

// A tag tree that loops back on itself counts the looping branch as empty instead of recursing
// for ever.
bool WardrobeController::CategoryHasSlots(std::string_view category,
                                          std::vector<std::string>& visiting) const {
    // A tag has slots if it is the back tag, if a tag below it has slots, or if it is a leaf with
    // at least one pictured item. Without a catalog even the back tag counts as empty.
    const ClothingCatalog* cat = catalog.Get();
    if (!cat || category.empty()) return false;
    if (IsBackCategory(category)) return true;
    if (cat->HasChildTags(category)) {
        // Loops are checked on resolved names, so two spellings of one tag count as the same.
        std::string resolved = cat->ResolveTagName(category);
        for (const std::string& v : visiting)
            if (SameTagName(v, resolved)) return false;
        visiting.push_back(resolved);
        bool any = false;
        for (const Data::WardrobeTagDef* child : cat->GetChildTags(category))
            if (child && CategoryHasSlots(child->tagName, visiting)) {
                any = true;
                break;
            }
        // Only the tags on the path down to here stay listed. With A above B above A, the second A
        // is found and counts as empty; but a tag reached through two separate branches is judged
        // in both.
        visiting.pop_back();
        return any;
    }
    // The same picture test as in RebuildPlots, so a leaf tag counted as empty here would also get
    // no plots there.
    for (const ClothingItem* item : ImportedSave::Get().MergeTag(cat, category))
        if (ImportedSave::Get().HasPicture(item)) return true;
    return false;
}

// ---- the grid

void WardrobeController::RebuildPlots() {
    // Works in four steps: load the page and list the items, gather old plots for reuse, bind one
    // plot to each item in merged order, park what is left over.
    ResolveContentIfNeeded();
    Object* content = contentRoot.Get();
    const ClothingCatalog* cat = catalog.Get();
    if (!content || !plotTemplate || !cat) {
        Log::Warning("[WardrobeController] 缺少 Content / Plot 预制体 / Catalog。", &GetObject());
        return;
    }
    storeChanged_ = false;
    // Loading the page can make the store report a change. Unmarked, that would raise the flag
    // again and every rebuild would bring on the next.
    OwnChange own(ownChange_);
    // Runs before MergeTag, so the list below already includes what loading changed.
    ImportedSave::Get().LoadPage(cat, CurrentCategory(), targetAvatar.Get());
    rebuiltFrame_ = Time::FrameCount();
    std::vector<const ClothingItem*> items;
    if (!CurrentCategory().empty()) items = ImportedSave::Get().MergeTag(cat, CurrentCategory());
    // Runs from the back, so an erase does not shift the items still to be checked.
    for (std::size_t i = items.size(); i-- > 0;)
        if (!ImportedSave::Get().HasPicture(items[i]))
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));

    // Puts plots that lie under the content but are in neither list into the pool first, so they
    // can be reused below.
    Harvest();
    // Shown plots come first, in their order, then pooled ones not already listed. With A and B
    // shown, C pooled and four items, A, B and C are bound again and one plot is made.
    std::vector<Handle<ClothingPlotView>> reuse = plotViews;
    for (const auto& p : plotPool)
        if (std::find(reuse.begin(), reuse.end(), p) == reuse.end()) reuse.push_back(p);
    // Both lists start over: each reused plot is either bound into plotViews or handed to Park,
    // which adds it to plotPool.
    plotViews.clear();
    plotPool.clear();

    std::size_t next = 0;
    if (!items.empty()) {
        if (insertEmptySlotFirst)
            EnsureEmpty();
        else
            HideEmpty();
        Handle<WardrobeController> me(this);
        for (const ClothingItem* item : items) {
            ClothingPlotView* plot = nullptr;
            // Handles whose plot has been destroyed are skipped; a new plot is made only when the
            // list runs out.
            while (!plot && next < reuse.size())
                plot = reuse[next++].Get();
            if (plot)
                plot->GetObject().SetActive(true);
            else
                plot = MakePlot("Plot_" + item->itemId);
            // MakePlot fails only without content or template, so the items after this one would
            // fail as well.
            if (!plot) break;
            Object& o = plot->GetObject();
            o.SetName("Plot_" + item->itemId);
            o.SetParent(content);
            o.SetAsLastSibling(); // reused plots move to the end: the grid shows the merged order
            plot->Bind(
                item,
                [me](const ClothingItem* it) {
                    if (WardrobeController* w = me.Get()) w->OnPlotClicked(it);
                },
                zoomThumbnails, thumbnailScale,
                [me](const ClothingItem* it) {
                    if (WardrobeController* w = me.Get()) w->OnPlotDeleted(it);
                });
            plotViews.emplace_back(plot);
        }
        for (; next < reuse.size(); ++next)
            Park(reuse[next].Get());
        if (insertEmptySlotFirst)
            if (ClothingPlotView* empty = emptyView.Get()) empty->GetObject().SetAsFirstSibling();
    } else {
        // A tag without items shows nothing at all, not even the empty plot.
        HideEmpty();
        for (; next < reuse.size(); ++next)
            Park(reuse[next].Get());
    }
    // Plots may now be bound to other items, so their worn marks are set anew, and the colour
    // panel is pointed at the tinted item again or released.
    RefreshSelectionVisuals();
    RestoreTintIfStillSelected();
}

// Returns an active plot under the content, or null without content or template. The caller has to
// record it in plotViews or emptyView, or the next Harvest takes it for a stray and parks it.
ClothingPlotView* WardrobeController::MakePlot(const std::string& name) {
    Object* content = contentRoot.Get();
    Object* templ = plotTemplate.Get();
    if (!content || !templ) return nullptr;
    Object* o = GetScene().Instantiate(*templ, content);
    o->SetName(name);
    o->SetActive(true);
    ClothingPlotView* view = o->GetComponent<ClothingPlotView>();
    if (!view) view = o->AddComponent<ClothingPlotView>();
    return view;
}

void WardrobeController::EnsureEmpty() {
    ClothingPlotView* empty = emptyView.Get();
    if (!empty) {
        empty = MakePlot("Plot_Empty");
        if (!empty) return;
        // Recorded so that Harvest can tell it from item plots and keep it out of the pool, where
        // it could be bound to an item.
        emptyView = empty;
    }
    Object& o = empty->GetObject();
    o.SetActive(true);
    o.SetName("Plot_Empty");
    Handle<WardrobeController> me(this);
    empty->BindEmpty([me] {
        if (WardrobeController* w = me.Get()) w->OnEmptySlotClicked();
    });
    o.SetAsFirstSibling();
}

void WardrobeController::HideEmpty() {
    if (ClothingPlotView* empty = emptyView.Get()) empty->GetObject().SetActive(false);
}

// Accepts null, since callers pass on handles whose plot may be gone. Parking a plot twice is
// harmless: Harvest also meets plots that are already in the pool.
void WardrobeController::Park(ClothingPlotView* plot) {
    if (!plot) return;
    plot->GetObject().SetActive(false);
    Handle<ClothingPlotView> h(plot);
    if (std::find(plotPool.begin(), plotPool.end(), h) == plotPool.end()) plotPool.push_back(h);
}

void WardrobeController::ParkShown() {
    for (const auto& p : plotViews)
        Park(p.Get());
    plotViews.clear();
}

// Children that are no plot go; plots that are neither shown nor deleting are parked.
void WardrobeController::Harvest() {
    Object* content = contentRoot.Get();
    if (!content) return;
    // A copy of the child list, as destroying a child may change the original during the walk.
    std::vector<Object*> children = content->Children();
    for (std::size_t i = children.size(); i-- > 0;) {
        Object* child = children[i];
        ClothingPlotView* plot = child->GetComponent<ClothingPlotView>();
        if (!plot) {
            GetScene().Destroy(child);
            continue;
        }
        if (plot == emptyView.Get()) {
            child->SetActive(false);
            continue;
        }
        if (plot->IsDeleting()) continue;
        Handle<ClothingPlotView> h(plot);
        // Shown plots are left as they are; a caller that wants them parked runs ParkShown first.
        if (std::find(plotViews.begin(), plotViews.end(), h) == plotViews.end()) Park(plot);
    }
}

void WardrobeController::ClearSpawnedPlotsOnly() {
    ResolveContentIfNeeded();
    // Must come before Harvest, which passes over plots still listed in plotViews.
    ParkShown();
    HideEmpty();
    Harvest();
}

// ---- taps

namespace {

// Catalog items live as long as the catalog; imported ones while the registry holds them.
// Pointers are only compared, never followed, so a stale one is safe to ask about.
class LiveItems {
  public:
    // Takes a snapshot that holds only until the catalog or the registry changes, so build it
    // right before use. Building copies and sorts the imported items: for many questions at once,
    // make one and ask it repeatedly, as RefreshSelectionVisuals does.
    explicit LiveItems(const ClothingCatalog* catalog) {
        if (catalog && !catalog->items.empty()) {
            first_ = catalog->items.data();
            count_ = catalog->items.size();
        }
        if (Import::ImportedSave& store = Import::ImportedSave::Get(); store.Registry()) {
            std::vector<std::shared_ptr<ClothingItem>> all;
            store.CopyItems(all);
            for (const auto& p : all)
                imported_.push_back(p.get());
            std::sort(imported_.begin(), imported_.end());
        }
    }
    bool Contains(const ClothingItem* item) const {
        if (!item) return false;
        // Catalog items lie in one array, so a range test is enough: with 40 items, the pointers
        // from first_ to first_ + 39 match.
        if (first_ && item >= first_ && item < first_ + count_) return true;
        return std::binary_search(imported_.begin(), imported_.end(), item);
    }

  private:
    const ClothingItem* first_ = nullptr;
    std::size_t count_ = 0;
    std::vector<const ClothingItem*> imported_;
};

} // namespace

bool WardrobeController::IsLiveItem(const ClothingItem* item) const {
    return LiveItems(catalog.Get()).Contains(item);
}

void WardrobeController::OnPlotClicked(const ClothingItem* item) {
    if (!IsLiveItem(item)) return; // the registry changed under a plot not yet rebuilt
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    if (!avatar) {
        Log::Warning("[WardrobeController] 当前没有角色。", &GetObject());
        return;
    }
    PlayPopup();
    Avatar::BodyAvatar::Toggled tap = avatar->ToggleEquip(item);
    // An item not worn before counts as still wanted on: if it neither went on nor has a layer
    // colour, the warning below is logged. One that was worn and is now off gives false, so a
    // normal take-off stays quiet.
    bool stillWorn = tap.wasWorn ? tap.worn : true;
    if (!tap.wentOn && stillWorn && !tap.layerColor)
        Log::Warning("[WardrobeController] 无法穿上「" + item->itemId + "」：角色「" + avatar->characterId +
                         "」没有图层「" + item->layerName + "」。",
                     &GetObject());
    for (const auto& p : plotViews)
        if (ClothingPlotView* plot = p.Get(); plot && plot->Item() == item) {
            if (auto* press = plot->PressMotion()) press->Pulse();
            break;
        }
    RefreshSelectionVisuals();
    if (tap.wentOn) {
        // The id is kept rather than the pointer, so FindTintedItem can look the item up afresh
        // after the store has changed.
        tintItemId = item->itemId;
        InvalidateTintLinkCache();
        // Uses the colour the toggle returned, so the panel opens on what the layer shows now.
        ApplyTintSelection(item->layerName, tap.layerColor);
    } else if (tap.wasWorn && !tap.worn) {
        ClearTintIfNotWorn();
    }
}

void WardrobeController::OnEmptySlotClicked() {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    const ClothingCatalog* cat = catalog.Get();
    if (!avatar || !cat) return;
    const Data::WardrobeTagDef* tag = cat->FindTag(CurrentCategory());
    if (tag && !tag->layers.empty()) {
        PlayPopup();
        if (ClothingPlotView* empty = emptyView.Get())
            if (auto* press = empty->PressMotion()) press->Pulse();
        // A copy is handed over by pointer, so the catalog's own layer list cannot be altered
        // through it.
        std::vector<std::string> layers = tag->layers;
        avatar->ClearLayers(&layers);
        RefreshSelectionVisuals();
        ClearTintIfNotWorn();
        return;
    }
    Log::Warning("[WardrobeController] Tag「" + CurrentCategory() + "」没有配置图层。", &GetObject());
}

// Deleting is for good, catalog items included: the id joins the deleted-item list.
void WardrobeController::OnPlotDeleted(const ClothingItem* item) {
    if (!IsLiveItem(item)) return;
    // Taken off while the pointer is still good; the avatar would otherwise go on wearing an item
    // that no longer exists.
    if (Avatar::BodyAvatar* avatar = targetAvatar.Get(); avatar && avatar->IsWearing(item))
        avatar->ToggleEquip(item);
    if (tintItemId && *tintItemId == item->itemId) ClearTintIfNotWorn();
    // The plot pops away and destroys itself; it is never parked or reused.
    for (std::size_t i = plotViews.size(); i-- > 0;) {
        ClothingPlotView* plot = plotViews[i].Get();
        if (!plot || plot->Item() == item)
            plotViews.erase(plotViews.begin() + static_cast<std::ptrdiff_t>(i));
    }
    {
        OwnChange own(ownChange_); // the plot pops away by itself: no rebuild for it
        // Deleting may end the life of an imported item, so everything that reads the item stands
        // above this line and nothing below touches it.
        ImportedSave::Get().DeleteOne(item);
    }
    PlayPopup();
    RefreshSelectionVisuals();
    // Needed here because the own-change mark suppresses the rebuild that would otherwise refresh
    // the keys, and the tag may just have lost its last item.
    RefreshTagButtons();
}

// ---- marks

void WardrobeController::RefreshSelection() {
    RefreshSelectionVisuals();
    RestoreTintIfStillSelected();
}

void WardrobeController::RefreshSelectionVisuals() {
    Avatar::BodyAvatar* avatar = targetAvatar.Get();
    // Without an avatar every plot is marked as not worn.
    const Data::Wearing* worn = avatar ? &avatar->Worn() : nullptr;
    LiveItems live(catalog.Get());
    for (const auto& p : plotViews)
        if (ClothingPlotView* plot = p.Get(); plot && plot->Item()) {
            const ClothingItem* item = plot->Item();
            // The live check has to stay ahead of IsWorn: a plot not yet rebuilt can hold a stale
            // pointer, and reading its layer name would follow it.
            plot->SetWorn(worn && live.Contains(item) && worn->IsWorn(item->layerName, item->itemId));
        }
}

bool WardrobeController::CategoriesMatch(std::string_view a, std::string_view b) const {
    // Names equal as given match even without a catalog; only otherwise are both resolved through
    // it.
    if (SameTagName(a, b)) return true;
    const ClothingCatalog* cat = catalog.Get();
    return cat && SameTagName(cat->ResolveTagName(a), cat->ResolveTagName(b));
}

void WardrobeController::RefreshTagSelectionVisuals() {
    for (WardrobeTag* tag : GetObject().GetComponentsInChildren<WardrobeTag>(Inactive::Include)) {
        // The back tag is never marked, even if it is the current one.
        bool selected = !IsBackCategory(tag->Category()) && currentCategory &&
                        CategoriesMatch(tag->Category(), *currentCategory);
        tag->SetSelectedVisual(selected);
    }
}

void WardrobeController::RefreshTagButtons() {
    if (WardrobeTagNavigator* nav = tagNavigator.Get()) nav->RefreshTagButtons();
}

} // namespace Velmora::Wardrobe
