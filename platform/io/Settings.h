#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/io/Files.h"

namespace Velmora::Platform {

// The persistent key-value store: integers and strings under string keys, kept in memory and
// written as one JSON file ("settings.json") in the data folder, atomically, by Save. The engine
// calls Save when the application loses focus and at orderly shutdown; game code calls it after
// the writes it wants kept at once. The file is read on first use. A damaged file is renamed
// aside ("settings.json.damaged-<time>"), never deleted, and the store starts empty.
class Settings {
  public:
    static constexpr const char* FileName = "settings.json";

    static bool HasKey(std::string_view key);
    // The stored integer, or `fallback` when the key is absent or holds a string.
    static int GetInt(std::string_view key, int fallback = 0);
    // The stored string, or `fallback` when the key is absent or holds an integer.
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store when it changed since it was read or last saved; failures are logged,
    // passed to the OnSaveFailed listener and returned. The values stay in memory, unsaved.
    static Result<void> Save();
    // Who hears of a failed save (the host tells the player); one listener, kept across Reload.
    static void OnSaveFailed(std::function<void(const std::string&)> listener);

    // Forgets the store in memory without saving; the next use reads the file again (tests, and a
    // data folder chosen after start-up).
    static void Reload();
    static std::filesystem::path FilePath();
};

} // namespace Velmora::Platform
