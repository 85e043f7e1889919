/*
 * Subscribes to an avatar's Equipped event while enabled and plays a pop on the layer of each item
 * put on, plus the companion layer if the item names one to tint. Events and direct PopLayers
 * calls both end in PopLayerParts, which gathers the layer's active parts into a shared buffer and
 * passes them to the motion.
 */
#include "avatar/BodyAvatarWearPop.h"

#include "platform/core/ComponentRegistry.h"

namespace Velmora::Avatar {

void BodyAvatarWearPop::OnCreate() {
    partBuffer.reserve(8);
    // A handle that is already set wins; otherwise the component is looked up on this same object.
    if (!avatar) avatar = Handle<BodyAvatar>(GetObject().GetComponent<BodyAvatar>());
    if (!popMotion) {
        auto* motion = GetObject().GetComponent<Motion::AvatarWearPopMotion>();
        if (!motion) motion = GetObject().AddComponent<Motion::AvatarWearPopMotion>();
        popMotion = Handle<Motion::AvatarWearPopMotion>(motion);
    }
}

void BodyAvatarWearPop::OnEnable() {
    BodyAvatar* body = avatar.Get();
    if (!body) return;
    handler = body->Equipped.Add([this](BodyAvatar* b, const ClothingItem* item) { OnEquipped(b, item); });
    // Kept apart from the public avatar handle, which may change before OnDisable: the handler id
    // must go back to the avatar that issued it.
    subscribed = avatar;
}

void BodyAvatarWearPop::OnDisable() {
    if (BodyAvatar* body = subscribed.Get()) body->Equipped.Remove(handler);
    subscribed.Reset();
    handler = 0;
}

void BodyAvatarWearPop::OnEquipped(BodyAvatar* /*body*/, const ClothingItem* item) {
    BodyAvatar* body = avatar.Get();
    if (!item || !popMotion.Get() || !body) return;
    PopLayerParts(body, item->layerName);
    if (item->HasCompanion() && !item->tintCompanionLayer.empty())
        PopLayerParts(body, item->tintCompanionLayer);
}

void BodyAvatarWearPop::PopLayerParts(BodyAvatar* body, std::string_view layerName) {
    if (!body || layerName.empty()) return;
    Platform::RectTransform* root = nullptr;
    if (body->TryGetLayerRootRect(layerName, root)) root->localScale = {1, 1};
    if (body->CollectActivePartRects(layerName, &partBuffer) > 0)
        if (auto* motion = popMotion.Get()) motion->PlayGroup(partBuffer);
}

void BodyAvatarWearPop::PopLayers(const std::vector<std::string>* layerNames) {
    if (!avatar.Get() || !popMotion.Get() || !layerNames) return;
    std::vector<std::string> done;
    for (const std::string& code : *layerNames) {
        if (code.empty()) continue;
        // Names differing only in ASCII case count as one layer, so {"DM", "dm", "BF"} pops two
        // layers, not three.
        bool seen = false;
        for (const auto& d : done)
            if (Platform::NamesEqual(d, code, Platform::NameMatch::IgnoreAsciiCase)) seen = true;
        if (seen) continue;
        done.push_back(code);
        PopLayerParts(avatar.Get(), code);
    }
}

} // namespace Velmora::Avatar
