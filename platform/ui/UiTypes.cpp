/*
 * Connects the UI to an engine: component types go into its registry under string names, input,
 * layout and rendering become phase hooks, and layout groups and scroll views run as a pass inside
 * the canvas update.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorTintEffect.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Velmora::Platform {

// The types and phase hooks belong to the engine passed in, while the layout pass goes to Canvas
// through a static call that takes no engine.
void RegisterUiTypes(Engine& engine) {
    ComponentRegistry& c = engine.Components();
    c.Add<Button>("Button");
    c.Add<Camera>("Camera");
    c.Add<Canvas>("Canvas");
    c.Add<CanvasGroup>("CanvasGroup");
    c.Add<ColorTintEffect>("ColorTintEffect");
    c.Add<ContentSizeFitter>("ContentSizeFitter");
    c.Add<GridLayoutGroup>("GridLayoutGroup");
    c.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    c.AddPlain<Image>("Image");
    c.Add<RectMask>("RectMask");
    c.Add<ScrollBar>("ScrollBar");
    c.Add<ScrollView>("ScrollView");
    c.Add<Text>("Text");
    c.Add<VerticalLayoutGroup>("VerticalLayoutGroup");

    engine.AddPhaseHook(FramePhase::Input, PointerInput::InputPhase);
    engine.AddPhaseHook(FramePhase::Layout, [](Scene& s) { Canvas::ForceUpdateCanvases(s); });
    engine.AddPhaseHook(FramePhase::Render, SceneRenderer::RenderPhase);
    // Canvas updates (each frame's layout phase, and forced ones) size the root canvases, then
    // run this, then rebuild meshes.
    Canvas::AddLayoutPass([](Scene& scene) {
        // Must come before the scroll views, which clamp against the content's size. If content in
        // a 200-high viewport shrinks from 500 to 300, the furthest scroll drops from 300 to 100;
        // clamping first would still accept an offset of 250.
        LayoutRebuilder::UpdateAll(scene);
        ScrollView::UpdateAll(scene);
    });
}

} // namespace Velmora::Platform
