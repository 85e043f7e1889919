/*
 * Runs the pops as numbered entries in groups, while rectToGroup maps an object's id to the group
 * that now drives it. PlayGroup first takes the rects out of older groups, then stores a new group
 * at startScale; OnUpdate advances each spring, writes its value as the scale and drops finished
 * groups. Objects may die at any time, so a handle is resolved before its object is touched.
 */
#include "motion/AvatarWearPopMotion.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

namespace Velmora::Motion {

using Platform::Object;

void AvatarWearPopMotion::DetachRect(PopState& state, Object* rt) {
    RectRef ref(rt);
    state.Rects.erase(std::remove(state.Rects.begin(), state.Rects.end(), ref), state.Rects.end());
    SetScale(rt, 1);
}

void AvatarWearPopMotion::PlayGroup(const std::vector<RectRef>& rects) {
    if (rects.empty()) return;
    // A rect handed to a newer pop leaves its old group at scale 1 before restarting.
    for (const RectRef& r : rects) {
        Object* o = r.Get();
        if (!o) continue;
        auto mapped = rectToGroup.find(o->Id());
        if (mapped == rectToGroup.end()) continue;
        auto g = groups.find(mapped->second);
        if (g == groups.end()) continue;
        DetachRect(g->second, o);
        // The stale id left in rectToGroup does no harm: it is overwritten below when the rect
        // joins the new group.
        if (g->second.Rects.empty()) groups.erase(g);
    }
    PopState state;
    state.GroupId = nextGroupId++;
    state.Spring.Value = startScale;
    state.Spring.Velocity = 0;
    state.Spring.Target = 1;
    state.Animating = true;
    state.Rects.reserve(std::max<std::size_t>(4, rects.size()));
    for (const RectRef& r : rects) {
        Object* o = r.Get();
        if (!o) continue;
        state.Rects.push_back(r);
        rectToGroup[o->Id()] = state.GroupId;
        SetScale(o, startScale);
    }
    // If every handle was dead, nothing is stored and the id just stays unused.
    if (!state.Rects.empty()) groups.emplace(state.GroupId, std::move(state));
}

void AvatarWearPopMotion::Play(RectRef layer) {
    if (!layer.Get()) return;
    partScratch.clear();
    partScratch.push_back(layer);
    PlayGroup(partScratch);
}

void AvatarWearPopMotion::OnUpdate() {
    if (groups.empty()) return;
    removeBuffer.clear();
    float dt = Platform::Time::UnscaledDeltaTime();
    for (auto& [id, g] : groups) {
        if (g.Animating && !g.Rects.empty()) {
            g.Spring.UpdateFixed60(dt, stiffness, damping, 5);
            float v = g.Spring.Value;
            // Runs backwards so that erasing a dead rect does not shift one still to be visited.
            for (std::size_t i = g.Rects.size(); i-- > 0;) {
                Object* o = g.Rects[i].Get();
                if (!o)
                    g.Rects.erase(g.Rects.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    SetScale(o, v);
            }
            if (!g.Rects.empty() && !g.Spring.IsSettled(0.002f, 0.002f)) continue;
            // The spring settles within a tolerance, so the scale is set to exactly 1 here.
            for (const RectRef& r : g.Rects)
                if (Object* o = r.Get()) SetScale(o, 1);
            g.Animating = false;
        }
        removeBuffer.push_back(id);
    }
    // Erasing inside the loop above would invalidate its iterator. Rects taken over by a newer pop
    // have already left this list, so their new mapping survives.
    for (int id : removeBuffer) {
        auto g = groups.find(id);
        if (g == groups.end()) continue;
        for (const RectRef& r : g->second.Rects)
            if (Object* o = r.Get()) rectToGroup.erase(o->Id());
        groups.erase(g);
    }
}

} // namespace Velmora::Motion
