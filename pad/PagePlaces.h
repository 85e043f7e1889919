#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Velmora::Pad {

// Where an object of a pad page sits in each state of its page, written in the scene beside the
// object's own place: the page's code names the state it enters and never places the object.
// A state no place names puts the object back where the scene put it.
class PagePlaces : public Platform::Component {
  public:
    struct Place {
        std::vector<std::string> states;
        Platform::Vector2 anchorMin{0.5f, 0.5f};
        Platform::Vector2 anchorMax{0.5f, 0.5f};
        Platform::Vector2 pivot{0.5f, 0.5f};
        Platform::Vector2 anchoredPosition{0, 0};
        Platform::Vector2 sizeDelta{100, 100};
        template <class V> void VisitFields(V& v) {
            v("states", states);
            v("anchorMin", anchorMin);
            v("anchorMax", anchorMax);
            v("pivot", pivot);
            v("anchoredPosition", anchoredPosition);
            v("sizeDelta", sizeDelta);
        }
    };
    std::vector<Place> places;

    template <class V> void VisitFields(V& v) { v("places", places); }

    // Every PagePlaces under root, inactive ones and root's own included, takes its place for
    // the state.
    static void Use(Platform::Object& root, std::string_view state);
    void Use(std::string_view state);

  private:
    Place home;
    bool homeKept = false;
};

} // namespace Velmora::Pad
