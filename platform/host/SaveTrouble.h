#pragma once
namespace Velmora::Platform {

// A write the player counts on (a deletion, the wardrobe's record, the settings) failed, on a
// full or read-only disk: the caller logs the reason, the player gets one toast per run, and the
// game goes on from what it holds in memory. The settings report here by themselves.
class SaveTrouble {
  public:
    static constexpr const char* Message = "本地存不进去，这次的改动关掉游戏后会丢。";

    static void Tell();
    // Whether the player has been told in this run.
    static bool Told();
    // A new run as far as the toast goes (tests).
    static void Reset();
    // Sends the settings' failed saves here (RegisterHostTypes calls it).
    static void Register();
};

} // namespace Velmora::Platform
