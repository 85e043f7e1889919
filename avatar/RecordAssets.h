#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace Velmora::Data {

// Loads a JSON record asset (a catalog, an icon set) by resource path, once per run; the table
// here owns it for the whole run. A missing, empty or malformed asset is logged and gives none;
// fields that cannot be read (a missing sprite) are logged and keep their defaults.
template <class T> class RecordAssets {
  public:
    static Platform::Handle<T> Load(std::string_view path, std::string_view tag) {
        auto& table = Table();
        std::string key(path);
        if (auto it = table.find(key); it != table.end()) {
            // Pictures freed under it (a resource cache cleared) make it load afresh.
            if (!it->second->HasDeadPictures()) return Platform::Handle<T>(it->second.get());
            // Kept alive: callers may still hold items of the old one during this frame.
            Retired().push_back(std::move(it->second));
            table.erase(it);
        }
        auto text = Platform::Resources::LoadText(path);
        if (!text) {
            Platform::Log::Warning(std::string(tag) + " 找不到资源「" + key + "」。");
            return {};
        }
        if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
            Platform::Log::Warning(std::string(tag) + " 资源「" + key + "」是空的。");
            return {};
        }
        Platform::Json json;
        try {
            json = Platform::Json::parse(*text);
        } catch (const std::exception& e) {
            Platform::Log::Warning(std::string(tag) + " 资源「" + key + "」格式错误：" + e.what());
            return {};
        }
        if (!json.is_object()) {
            Platform::Log::Warning(std::string(tag) + " 资源「" + key + "」格式错误：不是 JSON 对象");
            return {};
        }
        auto asset = std::make_unique<T>();
        std::vector<std::string> errors;
        Platform::FieldReader reader(json, errors);
        asset->VisitFields(reader);
        for (const auto& e : errors)
            Platform::Log::Warning(std::string(tag) + " 资源「" + key + "」跳过 " + e);
        asset->Sanitize();
        asset->SetResourcePath(key);
        asset->SetName(key.substr(key.find_last_of('/') + 1));
        Platform::Handle<T> h(asset.get());
        table.emplace(key, std::move(asset));
        return h;
    }

  private:
    static std::vector<std::unique_ptr<T>>& Retired() {
        static std::vector<std::unique_ptr<T>> retired;
        return retired;
    }
    static std::map<std::string, std::unique_ptr<T>, std::less<>>& Table() {
        static std::map<std::string, std::unique_ptr<T>, std::less<>> table;
        return table;
    }
};

} // namespace Velmora::Data
