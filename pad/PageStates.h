#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Velmora::Pad {

// How an object of a pad page stands in each state of its page, written in the scene beside the
// object's own rect and colours: the page's code names the state it enters and never places or
// paints the object itself. A state none of the entries names puts the object back as the scene
// has it.
class PageStates : public Platform::Component {
  public:
    struct State {
        std::vector<std::string> names;
        Platform::Vector2 anchorMin{0.5f, 0.5f};
        Platform::Vector2 anchorMax{0.5f, 0.5f};
        Platform::Vector2 pivot{0.5f, 0.5f};
        Platform::Vector2 anchoredPosition{0, 0};
        Platform::Vector2 sizeDelta{100, 100};
        // With recolour, the object's picture and its first label take these colours.
        bool recolour = false;
        Platform::Color face = Platform::Color::White();
        Platform::Color text = Platform::Color::White();
        // Hidden in these states (place and colours left alone); shown again in the next state
        // that does not hide it.
        bool hidden = false;
        template <class V> void VisitFields(V& v) {
            v("names", names);
            v("anchorMin", anchorMin);
            v("anchorMax", anchorMax);
            v("pivot", pivot);
            v("anchoredPosition", anchoredPosition);
            v("sizeDelta", sizeDelta);
            v("recolour", recolour);
            v("face", face);
            v("text", text);
            v("hidden", hidden);
        }
    };
    std::vector<State> states;

    template <class V> void VisitFields(V& v) { v("states", states); }

    // Every PageStates under root, inactive ones and root's own included, takes the state.
    static void Use(Platform::Object& root, std::string_view name);
    void Use(std::string_view name);

  private:
    State home;
    bool homeKept = false;
    bool hidHere = false;
};

} // namespace Velmora::Pad
