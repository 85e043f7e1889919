#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Velmora::Platform {

// Whole-file reads at the bottom of the engine (the scene loader reads with it; Files builds on
// it). Only regular files are read: a FIFO or a device is refused at once, never waited on or
// read without end.
class FileRead {
  public:
    // Text files (scenes, scripts, records, settings) past this size are refused with a clear
    // error instead of filling memory.
    static constexpr std::size_t MaxTextBytes = std::size_t(64) << 20;
    static constexpr std::size_t NoLimit = SIZE_MAX;

    // The file's bytes; a file larger than maxBytes fails.
    static Result<std::vector<std::uint8_t>> Whole(const std::filesystem::path& file, std::size_t maxBytes);
    // The same, as text (bytes as they are, no check of their encoding).
    static Result<std::string> WholeText(const std::filesystem::path& file, std::size_t maxBytes);
};

} // namespace Velmora::Platform
