#pragma once
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBar.h"
#include "tests/platform/ui/UiFixture.h"
#include "tests/support/TintSandbox.h"
#include "tinting/LayerColorController.h"
#include "tinting/PinnedBarHandle.h"

namespace Velmora::Testing {

using namespace Velmora::Platform;
using Velmora::Platform::Testing::UiScene;
using Velmora::Tinting::LayerColorController;

// A colour panel shaped like the game's: "CHANGECOLOR" holding the three forward bars (each a
// 760 x 56 image with a scroll bar, a track and a pinned handle), the two chips with ring and
// swatch, and a layer image whose colour the panel is pointed at (the panel itself never paints
// it). Parts can be left out to try a damaged panel.
struct PanelParts {
    bool bars = true;
    bool chips = true;
    bool marker = false;
    float markerAt = 0.6f; // the marker's centre along the value bar's track
    float handleSize = 0;
    ScrollBar::Direction direction = ScrollBar::Direction::LeftToRight;
};

struct ColorPanelScene : UiScene {
    TintSandbox sandbox;
    Object* root = nullptr;
    LayerColorController* panel = nullptr;
    ScrollBar* hue = nullptr;
    ScrollBar* sat = nullptr;
    ScrollBar* val = nullptr;
    Image* target = nullptr;
    int tintEvents = 0, endEvents = 0;
    Color lastTint{-1, -1, -1, -1}, lastEnd{-1, -1, -1, -1};

    explicit ColorPanelScene(PanelParts parts = {}) {
        sandbox.WithStripShader();
        root = Box("CHANGECOLOR", {160, 30, 860, 360}, nullptr, false);
        if (parts.bars) {
            hue = Bar("HueBar", 250, parts);
            sat = Bar("SatBar", 170, parts);
            val = Bar("ValBar", 90, parts);
            if (parts.marker) {
                Object* track = val->handleRect->Parent();
                Object* pop = Box("Pop", {0, 0, 8, 56}, track);
                pop->Rect().anchorMin = pop->Rect().anchorMax = {parts.markerAt, 0};
                pop->Rect().pivot = {0.5f, 0};
                pop->Rect().anchoredPosition = {0, 0};
            }
        }
        if (parts.chips) {
            Chip("渐变起", 200);
            Chip("渐变止", 100);
        }
        target = Box("Layer", {0, 600, 400, 400})->GetComponent<Image>();
        panel = root->AddComponent<LayerColorController>();
        panel->ColorChosen.Add([this](Color c) {
            ++tintEvents;
            lastTint = c;
        });
        panel->GradientEndChosen.Add([this](Color c) {
            ++endEvents;
            lastEnd = c;
        });
        Frame();
    }

    ScrollBar* Bar(const std::string& name, float y, const PanelParts& parts) {
        Object* o = Box(name, {40, y, 760, 56}, root);
        auto* bar = o->AddComponent<ScrollBar>();
        Object* track = Box("Track", {0, 0, 0, 0}, o, false);
        track->Rect().FillParent();
        Object* handle = Box("Handle", {0, 0, 0, 0}, track);
        bar->handleRect = handle;
        bar->SetSize(parts.handleSize);
        bar->SetDirection(parts.direction);
        handle->AddComponent<Tinting::PinnedBarHandle>();
        return bar;
    }

    Object* Chip(const std::string& name, float y) {
        Object* chip = Box(name, {740, y, 90, 90}, root);
        chip->AddComponent<Button>();
        Box("Ring", {0, 0, 90, 90}, chip);
        Box("Swatch", {10, 10, 70, 70}, chip);
        return chip;
    }

    Object* ChipObject(const char* name) const { return root->FindChild(name); }
    Image* ChipPart(const char* chip, const char* part) const {
        return ChipObject(chip)->FindChild(part)->GetComponent<Image>();
    }
    void ClickChip(const char* name) { ChipObject(name)->GetComponent<Button>()->Clicked.Invoke(); }

    // A move of the bar as a drag makes it: notifying, applied late in the frame.
    void Move(ScrollBar* bar, float value) {
        bar->SetValue(value);
        Frame();
    }
    float Alpha() const { return root->GetComponent<CanvasGroup>()->alpha; }
};

inline bool Near(Color a, Color b, float tolerance = 1e-4f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

} // namespace Velmora::Testing
