/*
 * Stores loaded records and reads their JSON documents on behalf of the Load template. A live map
 * finds records by type and path; records dropped from it move to a retired list, so pointers
 * handed out earlier stay valid. ReadDocument either yields a JSON object or reports one problem,
 * worded by the caller's reporter or by the log.
 */
#include "platform/io/RecordAssets.h"

#include <map>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/io/Files.h"

namespace Velmora::Platform {

namespace {
using Key = std::pair<std::type_index, std::string>;

// The type is part of the key, so one path can be loaded as two record types side by side.
struct RecordTable {
    std::map<Key, std::unique_ptr<Asset>> live;
    std::vector<std::unique_ptr<Asset>> retired;
};
std::map<Key, std::unique_ptr<Asset>>& Table() {
    return Engine::Get().State<RecordTable>().live;
}
std::vector<std::unique_ptr<Asset>>& Retired() {
    return Engine::Get().State<RecordTable>().retired;
}
} // namespace

Asset* RecordAssets::Cached(std::type_index type, std::string_view path) {
    auto it = Table().find(Key(type, std::string(path)));
    return it == Table().end() ? nullptr : it->second.get();
}

// Replacing an entry would destroy the old record at once; Load gets here only after a miss or
// after Retire().
void RecordAssets::Keep(std::type_index type, std::string_view path, std::unique_ptr<Asset> asset) {
    Table()[Key(type, std::string(path))] = std::move(asset);
}

void RecordAssets::Retire(std::type_index type, std::string_view path) {
    auto it = Table().find(Key(type, std::string(path)));
    if (it == Table().end()) return;
    // Ownership moves, not the record itself, so its address does not change.
    Retired().push_back(std::move(it->second));
    Table().erase(it);
}

void RecordAssets::Report(const RecordReporter& report, RecordProblem problem, std::string_view path,
                          std::string_view detail) {
    // A custom reporter also receives Missing, which the default wording passes over.
    if (report) {
        report(problem, path, detail);
        return;
    }
    switch (problem) {
    case RecordProblem::Missing:
        return; // callers decide whether a missing record matters
    case RecordProblem::BadField:
        Log::Warning("[Resources] " + std::string(path) + "." + std::string(detail));
        return;
    default:
        Log::Warning("[Resources] cannot read record \"" + std::string(path) +
                     "\": " + (detail.empty() ? "empty" : std::string(detail)));
    }
}

bool RecordAssets::ReadDocument(std::string_view path, Json& doc, const RecordReporter& report) {
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    if (!file) {
        Report(report, RecordProblem::Missing, path, {});
        return false;
    }
    Result<std::string> read = Files::ReadText(*file);
    if (!read) {
        Report(report, RecordProblem::Unreadable, path, read.Error());
        return false;
    }
    const std::string& text = read.Value();
    // Blank text is caught before parsing, so it is told apart from a document that is null.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        Report(report, RecordProblem::Empty, path, {});
        return false;
    }
    Result<Json> parsed = JsonRecord::ParseObject(text);
    if (!parsed) {
        const std::string& error = parsed.Error();
        Report(report,
               error == JsonRecord::NotAnObject ? RecordProblem::NotAnObject : RecordProblem::Malformed, path,
               error);
        return false;
    }
    if (parsed.Value().is_null()) { // past the blank check: the document is null
        Report(report, RecordProblem::NotAnObject, path, {});
        return false;
    }
    // Assigned only on success; a failed read leaves the caller's doc alone.
    doc = std::move(parsed).Value();
    return true;
}

void RecordAssets::Clear() {
    // The loop leaves null pointers behind in the map, which is why it is cleared straight after.
    for (auto& [key, asset] : Table())
        Retired().push_back(std::move(asset));
    Table().clear();
}

} // namespace Velmora::Platform
