/*
 * Parses shader files and keeps the results in one table held by the engine's state. Load finds a
 * shader by path and caches it, Find goes by name and may scan the resource folder once, and both
 * end in FromText for new files. No GPU work happens here; the sources are only stored.
 */
#include "platform/render/Shader.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

namespace Velmora::Platform {

namespace fs = std::filesystem;

// byPath points into all. The shaders sit behind unique_ptr, so those pointers and the handles
// survive when the vector grows.
struct ShaderTable {
    std::vector<std::unique_ptr<Shader>> all;
    std::unordered_map<std::string, Shader*> byPath;
    bool scanned = false;

    static ShaderTable& Get() { return Engine::Get().State<ShaderTable>(); }
};

namespace {

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

Handle<Shader> Shader::FromText(std::string_view text, std::string_view sourceName) {
    std::string name, vertex, fragment;
    std::string* section = nullptr;
    std::size_t pos = 0;
    int lineNo = 0;
    // The test is <= so that a last line without a newline still ends cleanly: end becomes the
    // text size and pos moves one past it. Lines before the first stage marker are ignored, apart
    // from @name.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNo;
        if (line.starts_with("@name ")) {
            name = std::string(line.substr(6));
        } else if (line == "@vertex") {
            section = &vertex;
        } else if (line == "@fragment") {
            section = &fragment;
        } else if (section) {
            // Keep line numbers of the GLSL compiler's messages pointing into the file.
            if (section->empty()) section->append("#version 300 es\n#line " + std::to_string(lineNo) + "\n");
            section->append(line).push_back('\n');
        }
        pos = end + 1;
    }
    if (name.empty() || vertex.empty() || fragment.empty()) {
        Log::Error("[Render] 着色器文件 " + std::string(sourceName) + " 缺少 @name、@vertex 或 @fragment。");
        return {};
    }
    auto s = std::unique_ptr<Shader>(new Shader());
    s->SetName(name);
    // The GLSL of each stage must start with #version; the file does not repeat it.
    s->vertex_ = std::move(vertex);
    s->fragment_ = std::move(fragment);
    Shader* raw = s.get();
    ShaderTable::Get().all.push_back(std::move(s));
    return raw;
}

Handle<Shader> Shader::Load(std::string_view resourcePath) {
    auto& t = ShaderTable::Get();
    std::string key(resourcePath);
    if (auto it = t.byPath.find(key); it != t.byPath.end()) return it->second;
    auto file = Resources::Resolve(resourcePath, {".shader"});
    // Misses are not cached, so a file added later is found by the next call.
    if (!file) return {};
    auto text = ReadFile(*file);
    if (!text) return {};
    Handle<Shader> s = FromText(*text, file->string());
    if (Shader* raw = s.Get()) {
        raw->SetResourcePath(key);
        t.byPath[key] = raw;
    }
    return s;
}

Handle<Shader> Shader::Find(std::string_view shaderName) {
    auto& t = ShaderTable::Get();
    for (auto& s : t.all)
        if (s->Name() == shaderName) return s.get();
    if (t.scanned) return {};
    // Set before the scan, so it runs once even if it fails; later unknown names return without
    // touching the disk.
    t.scanned = true;
    std::error_code ec;
    fs::path folder = Resources::Folder();
    // The error_code forms make a missing or unreadable folder end the loop instead of throwing.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".shader") continue;
        // Velmora/UI-Lift.shader becomes "Velmora/UI-Lift", with forward slashes on every
        // platform. That matches the key of a direct Load, so a shader already loaded by path is
        // not parsed twice.
        fs::path rel = fs::relative(it->path(), folder, ec).replace_extension();
        Load(rel.generic_string());
    }
    for (auto& s : t.all)
        if (s->Name() == shaderName) return s.get();
    return {};
}

Handle<Shader> Shader::LoadOrFind(std::string_view pathOrName) {
    if (Handle<Shader> s = Load(pathOrName)) return s;
    return Find(pathOrName);
}

Handle<Shader> Shader::Default() {
    return LoadOrFind(DefaultUIShaderName);
}

// Destroys the shaders, so raw pointers kept from before dangle. Resetting scanned lets Find read
// the folder again.
void Shader::ClearAll() {
    auto& t = ShaderTable::Get();
    t.byPath.clear();
    t.all.clear();
    t.scanned = false;
}

} // namespace Velmora::Platform
