/*
 * Hands each log line to the living captures and then, unless quiet, prints it to standard error.
 * Info, Warning and Error all go through Write, which builds one entry and copies it to each
 * capture. The list of captures and the quiet flag belong to the process and have no lock, so
 * calls must not overlap between threads.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Object.h"

namespace Velmora::Platform {

namespace {
// Holds plain pointers and owns none; each capture adds and removes itself.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
bool& Quiet() {
    static bool q = false;
    return q;
}
} // namespace

void Log::Info(std::string_view text, const Object* context) {
    Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
    Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}
void Log::SetQuiet(bool quiet) {
    Quiet() = quiet;
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    // Keeps the id and name rather than the pointer, so an entry stays readable after its object
    // is gone.
    LogEntry e{level, std::string(text), context ? context->Id() : 0,
               context ? context->Name() : std::string()};
    for (LogCapture* c : Captures())
        c->entries_.push_back(e);
    if (Quiet()) return;
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // The text need not end in a zero byte, so its length is passed along.
    if (context)
        std::fprintf(stderr, "%s: %.*s (%s)\n", tag, int(text.size()), text.data(), e.contextName.c_str());
    else
        std::fprintf(stderr, "%s: %.*s\n", tag, int(text.size()), text.data());
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removed by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}
bool LogCapture::Has(LogLevel level, std::string_view exactText) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == exactText; });
}
std::size_t LogCapture::Count(LogLevel level) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const LogEntry& e) { return e.level == level; });
}

} // namespace Velmora::Platform
