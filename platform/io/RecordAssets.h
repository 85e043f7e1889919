#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/JsonRecord.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

// Shipped record assets (catalogs, icon sets): a type deriving from Asset that lists its fields,
// read once from the resource <path>.json and kept for the run. Asset fields inside name other
// resources by path. Register<T>() lets scene files and other records name them too.
class RecordAssets {
  public:
    template <class T> static Handle<T> Load(std::string_view path) {
        static_assert(std::is_base_of_v<Asset, T> && FieldRecord<T>,
                      "a record asset is an Asset with fields");
        if (Asset* a = Cached(typeid(T), path)) return Handle<T>(static_cast<T*>(a));
        Json doc;
        if (!ReadDocument(path, doc)) return {};
        auto owned = std::make_unique<T>();
        T* record = owned.get();
        record->SetResourcePath(std::string(path));
        record->SetName(
            std::string(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1)));
        // Kept before its fields are read, so a record that names itself finds itself.
        Keep(typeid(T), path, std::move(owned));
        std::vector<std::string> problems;
        FieldReader reader(doc, problems, std::string(path));
        record->VisitFields(reader);
        for (const std::string& p : problems)
            Log::Warning("[Resources] " + p);
        return Handle<T>(record);
    }

    template <class T> static void Register() {
        AssetLoaders::Register(typeid(T), [](std::string_view p) -> Asset* { return Load<T>(p).Get(); });
    }

    // Forgets and destroys every loaded record (Resources::ClearCache calls it).
    static void Clear();

  private:
    static Asset* Cached(std::type_index type, std::string_view path);
    static void Keep(std::type_index type, std::string_view path, std::unique_ptr<Asset> asset);
    // Reads and parses <path>.json; a miss is silent, a bad file logged.
    static bool ReadDocument(std::string_view path, Json& doc);
};

} // namespace Velmora::Platform
