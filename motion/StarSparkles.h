#pragma once
#include <array>
#include <vector>

#include "motion/FrameClip.h"
#include "motion/UiFramePlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

namespace Velmora::Motion {

// Small star flip-books that pop up two or three at a time over the whole screen, forever. An
// after-load hook installs one when the scene has none; it draws in an overlay under "Canvas".
class StarSparkles : public Platform::Component {
  public:
    static constexpr const char* ClipResourcePath = "Velmora/StarSparkle";
    static constexpr int PoolSize = 3;
    static constexpr float MinSize = 36;
    static constexpr float MaxSize = 100;
    static constexpr float SpawnIntervalMin = 0.35f;
    static constexpr float SpawnIntervalMax = 1.1f;
    static constexpr std::array<Platform::Color, 2> StarTints = {Platform::Color{1, 1, 1, 1},
                                                                 Platform::Color{0, 0, 0, 1}};

    struct StarSlot {
        Platform::Handle<Platform::Object> Go;
        Platform::Handle<Platform::Image> Image;
        Platform::Handle<UiFramePlayer> Player;
        bool Busy = false;
    };

    // The current scene's decoration, or null; found, not kept.
    static StarSparkles* Find();
    static void StartSparkles();
    static void StopSparkles();

    void Begin();
    void End();

    bool Running() const { return running; }
    Platform::Object* Root() const { return root.Get(); }
    const std::vector<StarSlot>& Pool() const { return pool; }
    int BusyCount() const;

  protected:
    void OnCreate() override;
    void OnStart() override { Begin(); }
    void OnDestroy() override;

  private:
    void EnsurePool();
    bool SpawnOne();
    void Free(std::size_t slot);
    Platform::Routine SpawnLoop();

    Platform::Handle<FrameClip> clip;
    Platform::Handle<Platform::Object> root;
    std::vector<StarSlot> pool;
    bool running = false;
    Platform::RoutineHandle loop;
};

} // namespace Velmora::Motion
