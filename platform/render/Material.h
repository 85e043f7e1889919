#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/Shader.h"

namespace Velmora::Platform {

// A shader with property values. Materials are owned by a table inside this type (Create /
// Destroy) and reached through handles. A property never set reads as 0, transparent black or
// none; the renderer passes each set property to the uniform of the same name.
class Material final : public Asset {
  public:
    // None when the shader is none.
    static Handle<Material> Create(Handle<Shader> shader, std::string name = {});
    // The shader looked up as a resource path first, then by shader name; none when missing.
    static Handle<Material> Create(std::string_view shaderPathOrName, std::string name = {});
    static void Destroy(Handle<Material> material);
    // The one material scene files mean when they name a shader by resource path or name.
    static Handle<Material> Shared(std::string_view shaderPathOrName);
    static std::size_t LiveCount();

    Handle<Shader> GetShader() const { return shader_; }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, Handle<Texture> texture);
    Handle<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& Colors() const { return colors_; }
    const std::vector<std::pair<std::string, Handle<Texture>>>& Textures() const { return textures_; }
    // Goes up with every property set, so a renderer can tell a frame's uniforms are unchanged.
    std::uint64_t Version() const { return version_; }

  private:
    explicit Material(Handle<Shader> shader) : shader_(shader) {}
    friend struct MaterialTable;
    Handle<Shader> shader_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, Handle<Texture>>> textures_;
    std::uint64_t version_ = 0;
};

} // namespace Velmora::Platform
