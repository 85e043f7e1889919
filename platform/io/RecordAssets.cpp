#include "platform/io/RecordAssets.h"

#include <map>
#include <utility>

#include "platform/io/Files.h"

namespace Velmora::Platform {

namespace {
using Key = std::pair<std::type_index, std::string>;

std::map<Key, std::unique_ptr<Asset>>& Table() {
    // Never destroyed: records alive at exit must not outlive the handle table.
    static auto* t = new std::map<Key, std::unique_ptr<Asset>>;
    return *t;
}
} // namespace

Asset* RecordAssets::Cached(std::type_index type, std::string_view path) {
    auto it = Table().find(Key(type, std::string(path)));
    return it == Table().end() ? nullptr : it->second.get();
}

void RecordAssets::Keep(std::type_index type, std::string_view path, std::unique_ptr<Asset> asset) {
    Table()[Key(type, std::string(path))] = std::move(asset);
}

bool RecordAssets::ReadDocument(std::string_view path, Json& doc) {
    std::optional<std::filesystem::path> file = Resources::Resolve(path, {".json"});
    if (!file) return false;
    std::string error;
    std::optional<std::string> text = Files::ReadText(*file, &error);
    if (text && JsonRecord::ParseObject(*text, doc, error)) return true;
    Log::Warning("[Resources] cannot read record \"" + std::string(path) +
                 "\": " + (error.empty() ? "empty" : error));
    return false;
}

void RecordAssets::Clear() {
    Table().clear();
}

} // namespace Velmora::Platform
