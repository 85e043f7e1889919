#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "motion/VelmoraSpring.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace Velmora::Motion {

// The wear pop: the parts of a newly worn layer jump to startScale and spring back to 1. Each
// group of rects shares one spring; a rect belongs to at most one running group. Rects are
// referred to by their objects, which the motion does not own.
class AvatarWearPopMotion : public Platform::Component {
  public:
    using RectRef = Platform::Handle<Platform::Object>;

    struct PopState {
        std::vector<RectRef> Rects;
        VelmoraSpring Spring;
        bool Animating = false;
        int GroupId = 0;
    };

    float startScale = 1.2f;
    float stiffness = 0.16f;
    float damping = 0.78f;

    template <class V> void VisitFields(V& v) {
        v("startScale", startScale);
        v("stiffness", stiffness);
        v("damping", damping);
    }

    void PlayGroup(const std::vector<RectRef>& rects);
    void Play(RectRef layer);

    std::size_t RunningGroups() const { return groups.size(); }

  protected:
    void OnUpdate() override;

  private:
    static void DetachRect(PopState& state, Platform::Object* rt);
    static void SetScale(Platform::Object* o, float s) { o->Rect().localScale = {s, s}; }

    std::map<int, PopState> groups;
    std::unordered_map<std::uint64_t, int> rectToGroup;
    std::vector<int> removeBuffer;
    int nextGroupId = 1;
    std::vector<RectRef> partScratch;
};

} // namespace Velmora::Motion
