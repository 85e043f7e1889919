#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::uint64_t contextId = 0; // the context object's id, 0 when none
    std::string contextName;
};

// The game log. Texts are written as given (game code passes its own bracketed tag, such as
// "[BodyAvatar] ..."); the context names the object a warning is about.
class Log {
  public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);
    // Stops echoing to standard error (captures still see everything).
    static void SetQuiet(bool quiet);
};

// Collects every log line written while it lives (nesting allowed); for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text) const;                 // some line contains text
    bool Has(LogLevel level, std::string_view exactText) const; // a line at that level equals text
    std::size_t Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

  private:
    friend class Log;
    std::vector<LogEntry> entries_;
};

} // namespace Velmora::Platform
