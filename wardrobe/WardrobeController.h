#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "tinting/LayerColorController.h"
#include "wardrobe/ClothingPlotView.h"

namespace Velmora::Wardrobe {

class WardrobeTagNavigator;
class WardrobeTag;

// The wardrobe grid inside the "Maleta" panel: the plots of the current tag, catalog and imported
// items merged behind the empty plot. A tap wears or takes off an item, the empty plot takes off
// the tag's clothes, a held plot deletes its item. Plots are pooled and rebound. A change of the
// imported store's items shows in the grid and the tag keys at the end of the frame's updates.
class WardrobeController : public Platform::Component {
  public:
    Platform::Handle<Avatar::BodyAvatar> targetAvatar;
    Platform::Handle<Data::ClothingCatalog> catalog;
    Platform::Handle<Platform::Object> plotTemplate;
    bool insertEmptySlotFirst = true;
    bool zoomThumbnails = true;
    float thumbnailScale = 0.65f; // 0.2 .. 1
    std::string defaultCategory;
    Platform::Handle<Platform::Object> contentRoot; // none: found by score
    Platform::Handle<WardrobeTagNavigator> tagNavigator;

    std::vector<Platform::Handle<ClothingPlotView>> plotViews; // shown, in binding order
    std::vector<Platform::Handle<ClothingPlotView>> plotPool;  // parked: inactive, under the content
    std::vector<std::string> tintLinkedScratch;
    Platform::Handle<ClothingPlotView> emptyView;
    std::optional<std::string> currentCategory;
    std::optional<std::string> tintItemId;
    std::optional<std::string> tintLinkCacheKey;
    bool tintLinkCacheTogether = false;
    Platform::Handle<Tinting::LayerColorController> colorController; // none: any in the scene
    Platform::Handle<Tinting::LayerColorController> hookedColor;
    bool hierarchyResolved = false;

    template <class V> void VisitFields(V& v) {
        v("targetAvatar", targetAvatar);
        v("catalog", catalog);
        v("plotTemplate", plotTemplate);
        v("insertEmptySlotFirst", insertEmptySlotFirst);
        v("zoomThumbnails", zoomThumbnails);
        v("thumbnailScale", thumbnailScale);
        v("defaultCategory", defaultCategory);
        v("contentRoot", contentRoot);
        v("tagNavigator", tagNavigator);
    }

    Avatar::BodyAvatar* TargetAvatar() const { return targetAvatar.Get(); }
    const Data::ClothingCatalog* Catalog() const { return catalog.Get(); }
    const std::string& CurrentCategory() const;

    void RebuildPlots();
    void RefreshSelection();
    void RefreshTagButtons();
    void SetTargetAvatar(Avatar::BodyAvatar* avatar);
    void SetCatalog(const Data::ClothingCatalog* nextCatalog);
    void ClearCategoryView();
    void RebindAllTags();
    void ShowCategory(const std::string& category) { ShowCategory(category, true); }
    void ShowCategory(const std::string& category, bool allowDrillDown);
    void OnTagClicked(const std::string& category);
    bool CategoryHasSlots(std::string_view category) const;
    void ParkPage();

    // The colour panel's side (tint routing).
    void SetColorController(Tinting::LayerColorController* controller);
    void RestoreTintIfStillSelected();
    void ClearTintIfNotWorn();
    void InvalidateTintLinkCache();

    // Makes the waiting pictures of the plots in view, then of those within a view's height of it,
    // until `budgetMs` is spent (at least one a call; all of them under a fixed clock): run after
    // layout, before drawing. Each grid in the scene, through ShowWaitingPicturesIn.
    void ShowWaitingPictures(double budgetMs);
    static void ShowWaitingPicturesIn(Platform::Scene& scene);
    static constexpr double PictureBudgetMs = 6;
    static constexpr std::size_t PrefetchAtOnce = 8;

    // Whether an item pointer still names a catalog item or a registered imported item.
    bool IsLiveItem(const ClothingItem* item) const;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

  private:
    Platform::Routine FirstFill();
    void FindClothesContent();
    void ResolveContentIfNeeded();
    void UnhookTags();
    void OnPlotClicked(const ClothingItem* item);
    void OnEmptySlotClicked();
    void OnPlotDeleted(const ClothingItem* item);
    void OnStoreChanged();
    // The tag keys and the plots, again from what the store holds now.
    void ShowStoreChange();
    void ClearSpawnedPlotsOnly();
    void Harvest();
    void Park(ClothingPlotView* plot);
    void ParkShown();
    ClothingPlotView* MakePlot(const std::string& name);
    void EnsureEmpty();
    void HideEmpty();
    void RefreshSelectionVisuals();
    void RefreshTagSelectionVisuals();
    bool CategoriesMatch(std::string_view a, std::string_view b) const;
    bool CategoryHasSlots(std::string_view category, std::vector<std::string>& visiting) const;
    // Points the colour panel at the selected item's layer, which shows `layerColor`.
    void ApplyTintSelection(const std::string& layerName, std::optional<Platform::Color> layerColor);
    void HookColorEvents();
    void UnhookColorEvents();
    Tinting::LayerColorController* ColorPanel();
    const ClothingItem* FindTintedItem() const;
    bool ResolveTintLinked(const ClothingItem* tinted);
    void OnColorChosen(Platform::Color color);
    void OnGradientEndChosen(Platform::Color end);
    static void PlayPopup();

    struct TagHook {
        Platform::Handle<WardrobeTag> tag;
        Platform::EventHandlerId id = 0;
    };
    std::vector<TagHook> tagHooks;
    Platform::EventHandlerId tintHook_ = 0, gradientEndHook_ = 0, storeHook_ = 0;
    // The store changed since the last rebuild; shown once, late in the frame.
    bool storeChanged_ = false;
    // Store changes the grid made itself (its rebuilds, its deletions) need no rebuild; nor do
    // those before the first fill, which shows the store as it is.
    bool ownChange_ = false;
    bool filled_ = false;
    std::uint64_t rebuiltFrame_ = UINT64_MAX;
};

// The wardrobe's state across its grids, held by the game object: the grids alive now (each frame
// they show their waiting pictures) and the one plot, among all their plots, armed to delete.
struct WardrobeGrids {
    std::vector<Platform::Handle<WardrobeController>> live;
    Platform::Handle<ClothingPlotView> armed;

    // The game's; the wardrobe registration adds it.
    static WardrobeGrids& Get();
};

} // namespace Velmora::Wardrobe
