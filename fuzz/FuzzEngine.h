#pragma once
#include <filesystem>

// A data folder of the fuzz process's own (made once, the settings and the quiet log set up with
// it), for targets that read the game's files from disk.
std::filesystem::path FuzzDataFolder();
