#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

// What went wrong while loading a record asset.
enum class RecordProblem {
    Missing,     // no <path>.json (or an unsafe path); silent in the engine's wording
    Unreadable,  // the file exists but could not be read; detail is why
    Empty,       // only white space
    Malformed,   // unparsable; detail is the parser's reason
    NotAnObject, // valid JSON but not an object (detail empty for null)
    BadField,    // one field kept its default; detail is "field: what"
};

// Words a load's problems for the log. An empty reporter gives the engine's "[Resources]" lines;
// game code passes its own so its warnings carry its own tag and language.
using RecordReporter = std::function<void(RecordProblem, std::string_view path, std::string_view detail)>;

// Shipped record assets (catalogs, icon sets): a type deriving from Asset that lists its fields,
// read once from the resource <path>.json and kept for the run. Asset fields inside name other
// resources by path. Register<T>() lets scene files and other records name them too.
//
// Optional hooks on the record type: Sanitize() runs after its fields are read; a cached record
// whose HasDeadPictures() is true (its pictures were freed under it) is retired and read afresh.
// Retired records stay alive for the run: callers may still hold their items during the frame.
class RecordAssets {
  public:
    template <class T> static Handle<T> Load(std::string_view path, const RecordReporter& report = {}) {
        static_assert(std::is_base_of_v<Asset, T> && FieldRecord<T>,
                      "a record asset is an Asset with fields");
        if (Asset* a = Cached(typeid(T), path)) {
            T* cached = static_cast<T*>(a);
            if constexpr (requires(const T& t) {
                              { t.HasDeadPictures() } -> std::convertible_to<bool>;
                          }) {
                if (!cached->HasDeadPictures()) return Handle<T>(cached);
                Retire(typeid(T), path);
            } else {
                return Handle<T>(cached);
            }
        }
        Json doc;
        if (!ReadDocument(path, doc, report)) return {};
        auto owned = std::make_unique<T>();
        T* record = owned.get();
        record->SetResourcePath(std::string(path));
        record->SetName(
            std::string(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1)));
        // Kept before its fields are read, so a record that names itself finds itself.
        Keep(typeid(T), path, std::move(owned));
        std::vector<std::string> problems;
        FieldReader reader(doc, problems);
        record->VisitFields(reader);
        for (const std::string& p : problems)
            Report(report, RecordProblem::BadField, path, p);
        if constexpr (requires(T & t) { t.Sanitize(); }) record->Sanitize();
        return Handle<T>(record);
    }

    template <class T> static void Register() {
        AssetLoaders::Register(typeid(T), [](std::string_view p) -> Asset* { return Load<T>(p).Get(); });
    }

    // Forgets every loaded record, so the next load reads it afresh (Resources::ClearCache calls
    // it); the records themselves are retired, not destroyed.
    static void Clear();

  private:
    static Asset* Cached(std::type_index type, std::string_view path);
    static void Keep(std::type_index type, std::string_view path, std::unique_ptr<Asset> asset);
    static void Retire(std::type_index type, std::string_view path);
    // Reads and parses <path>.json; every failure goes to the reporter.
    static bool ReadDocument(std::string_view path, Json& doc, const RecordReporter& report);
    static void Report(const RecordReporter& report, RecordProblem problem, std::string_view path,
                       std::string_view detail);
};

} // namespace Velmora::Platform
