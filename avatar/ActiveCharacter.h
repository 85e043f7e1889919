#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "data/ClothingCatalog.h"
#include "data/TagSlotDef.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace Velmora::Tinting {
class LayerColorController;
}

namespace Velmora::Data {

struct ActiveTemplateIds {
    static constexpr const char* BodyPanel = "BodyPanel";
    static constexpr const char* Orvane = "Orvane";
};

} // namespace Velmora::Data

namespace Velmora::Avatar {

using Data::TagSlotDef;

// One character template: its panel, avatar, catalog, first tag bar and default outfit.
struct CharacterBinding {
    std::string displayName;
    std::string templateId;
    Platform::Handle<Platform::Object> bodyPanelRoot;
    Platform::Handle<BodyAvatar> avatar;
    Platform::Handle<Data::ClothingCatalog> catalog;
    std::vector<TagSlotDef> tagASlots;
    std::vector<std::string> defaultOutfitItemIds;

    template <class V> void VisitFields(V& v) {
        v("displayName", displayName);
        v("templateId", templateId);
        v("bodyPanelRoot", bodyPanelRoot);
        v("avatar", avatar);
        v("catalog", catalog);
        v("tagASlots", tagASlots);
        v("defaultOutfitItemIds", defaultOutfitItemIds);
    }
};

// The character the player dresses: the scene's character templates, which one is active, and the
// avatar, catalog and colour panel the wardrobe and the action keys work on. The game holds one;
// a scene's templates are taken as soon as the scene has loaded, so the catalog in use is known
// before anything starts. The wardrobe and the keys ask it; it tells its listeners when the
// character is wired, its outfit is reset or the items it can wear changed.
class ActiveCharacter {
  public:
    // What a scene's binder names.
    struct Templates {
        std::vector<CharacterBinding> characters;
        int activeIndex = 0;
        std::vector<std::string> defaultOutfitItemIds;
        // The object of the wardrobe showing the character, when the scene names one, and what
        // that wardrobe shows.
        Platform::Handle<Platform::Object> wardrobe;
        Platform::Handle<BodyAvatar> wardrobeAvatar;
        Platform::Handle<Data::ClothingCatalog> wardrobeCatalog;
        Platform::Handle<Tinting::LayerColorController> colorPanel;
        // The scene object its warnings name.
        Platform::Handle<Platform::Object> logContext;
    };

    std::vector<CharacterBinding> characters;
    int activeIndex = 0;
    std::vector<std::string> defaultOutfitItemIds;

    // A scene's templates; Unbind for a scene without them.
    void Bind(Templates templates);
    void Unbind();
    // Whether the scene has character templates (a binder).
    bool Bound() const { return bound_; }

    int ActiveIndex() const { return activeIndex; }
    BodyAvatar* ActiveAvatar() const { return ResolveAvatar(); }
    const Data::ClothingCatalog* ActiveCatalog() const { return ResolveCatalog(ResolveAvatar()); }
    std::string ActiveTemplateId() const;
    bool InRange(int index) const { return index >= 0 && index < static_cast<int>(characters.size()); }

    BodyAvatar* ResolveAvatar() const;
    const Data::ClothingCatalog* ResolveCatalog(const BodyAvatar* avatar) const;
    void SyncActiveIndexToAvatar(const BodyAvatar* avatar);
    // Only the panel of the template at this index is active.
    void ShowOnlyPanel(int index);
    static bool IdsMatch(std::string_view a, std::string_view b);

    // Points the wardrobe and the action keys at this avatar and catalog, with this colour panel.
    void Wire(BodyAvatar* avatar, const Data::ClothingCatalog* catalog, Tinting::LayerColorController* panel);
    // What the keys work on since the last Wire (none before).
    bool IsWired() const { return wired_; }
    int WireCount() const { return wireCount_; }
    BodyAvatar* Avatar() const { return avatar_.Get(); }
    const Data::ClothingCatalog* Catalog() const { return catalog_.Get(); }
    // The colour panel the scene names, else the scene's own, found once.
    Tinting::LayerColorController* ColorPanel();
    // The object of the wardrobe showing the character; none when the scene names none.
    Platform::Object* Wardrobe() const { return wardrobe_.Get(); }
    bool HasWardrobe() const { return hasWardrobe_; }
    const Data::ClothingCatalog* WardrobeCatalog() const { return wardrobeCatalog_.Get(); }

    // Wears the active template's default items (deleted ones skipped).
    void ApplyDefaultOutfit(BodyAvatar* avatar, const Data::ClothingCatalog* catalog);
    // Forgets the chosen colours, clears the clothes and wears the defaults of the avatar in use;
    // false without templates.
    bool ResetToDefaultOutfit();

    // The character was wired to another avatar or catalog.
    Platform::Event<> Wired;
    // The outfit went back to the defaults.
    Platform::Event<> OutfitReset;

  private:
    bool bound_ = false;
    bool wired_ = false;
    int wireCount_ = 0;
    bool hasWardrobe_ = false;
    Platform::Handle<BodyAvatar> avatar_;
    Platform::Handle<Data::ClothingCatalog> catalog_;
    Platform::Handle<Tinting::LayerColorController> colorPanel_;
    Platform::Handle<Platform::Object> wardrobe_;
    Platform::Handle<BodyAvatar> wardrobeAvatar_;
    Platform::Handle<Data::ClothingCatalog> wardrobeCatalog_;
    Platform::Handle<Platform::Object> logContext_;
};

// A key follows the active character: it takes the character's avatar, catalog and panel again
// each time the character was wired since the key last looked, and keeps its own otherwise.
class CharacterWiring {
  public:
    // The game's character when it was wired since the last call, else null.
    ActiveCharacter* Rewired();

  private:
    int seen_ = 0;
};

} // namespace Velmora::Avatar
