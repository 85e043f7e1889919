#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Asset.h"

namespace Velmora::Platform {

// A GLSL ES 3.00 program shipped as a ".shader" file under assets/Resources. The file holds the
// shader's name and its two stages:
//     @name Velmora/UI-Lift
//     @vertex
//     ...GLSL...
//     @fragment
//     ...GLSL...
// Shaders are owned by a table inside this type and live for the whole run; the renderer compiles
// them on first use.
class Shader final : public Asset {
  public:
    // The program's GPU state, kept by the renderer.
    struct GpuSlot {
        std::uint32_t program = 0;
        bool failed = false; // compile or link failed once; logged, never retried
    };

    // Parses a .shader text; none (with the problem logged) when it is malformed.
    static Handle<Shader> FromText(std::string_view text, std::string_view sourceName);
    // The shader at a resource path ("Velmora/UI-Lift" -> Resources/Velmora/UI-Lift.shader),
    // cached by path; none on a miss.
    static Handle<Shader> Load(std::string_view resourcePath);
    // A shader by its @name: the loaded ones first, then every .shader file under Resources.
    static Handle<Shader> Find(std::string_view shaderName);
    // Resource path first, then shader name: how materials look their shader up.
    static Handle<Shader> LoadOrFind(std::string_view pathOrName);
    // The default UI shader (sprite x vertex colour), "Velmora/UI-Default".
    static Handle<Shader> Default();
    // Forgets every shader (tests that change the assets folder).
    static void ClearAll();

    const std::string& ShaderName() const { return Name(); }
    const std::string& VertexSource() const { return vertex_; }
    const std::string& FragmentSource() const { return fragment_; }

    GpuSlot gpu;

  private:
    Shader() = default;
    friend struct ShaderTable;
    std::string vertex_;
    std::string fragment_;
};

inline constexpr std::string_view DefaultUIShaderName = "Velmora/UI-Default";

} // namespace Velmora::Platform
