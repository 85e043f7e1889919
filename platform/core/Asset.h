#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Handle.h"

namespace Velmora::Platform {

// Base of textures, sprites, materials, audio clips, text and record assets.
class Asset : public Tracked {
  public:
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // The resource path it was loaded from ("Velmora/UI-Lift"); empty for made assets.
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string p) { resourcePath_ = std::move(p); }

  private:
    std::string name_;
    std::string resourcePath_;
};

// How scene files and records turn a resource path into an asset: the resource layer registers
// one loader per asset type. Core knows no concrete asset type.
class AssetLoaders {
  public:
    using LoadFn = std::function<Asset*(std::string_view path)>;
    static void Register(std::type_index type, LoadFn fn);
    static Asset* Load(std::type_index type, std::string_view path);
    static bool Has(std::type_index type);
};

} // namespace Velmora::Platform
