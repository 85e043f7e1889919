/*
 * Makes the motion components known to the engine by name, registers FrameClip as a record asset
 * and installs a hook that puts a StarSparkles object into loaded scenes.
 */
#include "motion/MotionTypes.h"

#include "motion/AvatarWearPopMotion.h"
#include "motion/FrameClip.h"
#include "motion/NumberKeyButton.h"
#include "motion/StarSparkles.h"
#include "motion/UiButtonPressMotion.h"
#include "motion/UiFadeMotion.h"
#include "motion/UiFramePlayer.h"
#include "motion/UiSlideMotion.h"
#include "motion/UiTagColumnStaggerMotion.h"
#include "motion/UiTagSelectMotion.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/io/RecordAssets.h"

namespace Velmora::Motion {

void RegisterMotionTypes(Platform::Engine& engine) {
    engine.Components().Add<UiButtonPressMotion>("UiButtonPressMotion");
    engine.Components().Add<UiFadeMotion>("UiFadeMotion");
    engine.Components().Add<UiSlideMotion>("UiSlideMotion");
    engine.Components().Add<UiTagColumnStaggerMotion>("UiTagColumnStaggerMotion");
    engine.Components().Add<UiTagSelectMotion>("UiTagSelectMotion");
    engine.Components().Add<AvatarWearPopMotion>("AvatarWearPopMotion");
    engine.Components().Add<NumberKeyButton>("NumberKeyButton");
    engine.Components().Add<StarSparkles>("StarSparkles");
    engine.Components().Add<UiFramePlayer>("UiFramePlayer");
    // FrameClip is an asset, not a component, so it goes to RecordAssets, the same place
    // FrameClip::Load asks for it.
    Platform::RecordAssets::Register<FrameClip>();

    // Every loaded scene gets the star decoration, once.
    engine.AddAfterLoadHook("StarSparkles", [](Platform::Scene& scene) {
        // Inactive objects count too: a scene that ships with its decoration switched off keeps it
        // that way and gets no second one.
        if (scene.FindComponent<StarSparkles>(Platform::Inactive::Include)) return;
        scene.CreateObject("StarSparkles")->AddComponent<StarSparkles>();
    });
}

} // namespace Velmora::Motion
