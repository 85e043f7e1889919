/*
 * Keeps materials in a table held by the engine and hands out handles to them. Properties sit in
 * small lists searched by name, one list per value type, and setting one raises the material's
 * version.
 */
#include "platform/render/Material.h"

#include <memory>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace Velmora::Platform {

// Owns the materials: `live` holds them by id, while `shared` holds only handles into it.
struct MaterialTable {
    std::unordered_map<std::uint64_t, std::unique_ptr<Material>> live;
    // The materials scene files share, one per shader path or name.
    std::unordered_map<std::string, Handle<Material>> shared;
    static MaterialTable& Get() { return Engine::Get().State<MaterialTable>(); }
};

namespace {
template <class T, class V>
void Put(std::vector<std::pair<std::string, T>>& list, std::string_view key, V v) {
    // Overwriting in place keeps names unique and their order stable; a new name goes to the end.
    for (auto& [k, value] : list)
        if (k == key) {
            value = v;
            return;
        }
    list.emplace_back(std::string(key), v);
}
template <class T> const T* Find(const std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (auto& [k, value] : list)
        if (k == key) return &value;
    return nullptr;
}
} // namespace

Handle<Material> Material::Shared(std::string_view shaderPathOrName) {
    auto& slot = MaterialTable::Get().shared[std::string(shaderPathOrName)];
    // A shader that is not found leaves the slot empty, so the next call looks it up again.
    if (!slot) slot = Material::Create(shaderPathOrName);
    if (Material* m = slot.Get()) m->SetResourcePath(std::string(shaderPathOrName));
    return slot;
}

Handle<Material> Material::Create(Handle<Shader> shader, std::string name) {
    if (!shader) return {};
    auto m = std::unique_ptr<Material>(new Material(shader));
    m->SetName(name.empty() ? shader->Name() : std::move(name));
    // Taken before the move into the table, which empties `m`.
    Material* raw = m.get();
    MaterialTable::Get().live.emplace(raw->Id(), std::move(m));
    return raw;
}

Handle<Material> Material::Create(std::string_view shaderPathOrName, std::string name) {
    return Create(Shader::LoadOrFind(shaderPathOrName), std::move(name));
}

void Material::Destroy(Handle<Material> material) {
    auto& t = MaterialTable::Get();
    auto it = t.live.find(material.Id());
    if (it == t.live.end()) return;
    // Keeps the material alive until its entry is gone, so its destructor runs after the erase, on
    // return.
    std::unique_ptr<Material> dead = std::move(it->second);
    t.live.erase(it);
}

std::size_t Material::LiveCount() {
    return MaterialTable::Get().live.size();
}

void Material::SetFloat(std::string_view p, float v) {
    Put(floats_, p, v);
    // Counts up even when the new value equals the old one.
    ++version_;
}
float Material::GetFloat(std::string_view p) const {
    auto* v = Find(floats_, p);
    return v ? *v : 0.0f;
}
void Material::SetColor(std::string_view p, Color v) {
    Put(colors_, p, v);
    ++version_;
}
Color Material::GetColor(std::string_view p) const {
    auto* v = Find(colors_, p);
    return v ? *v : Color::Clear();
}
void Material::SetTexture(std::string_view p, Handle<Texture> v) {
    Put(textures_, p, v);
    ++version_;
}
Handle<Texture> Material::GetTexture(std::string_view p) const {
    auto* v = Find(textures_, p);
    return v ? *v : Handle<Texture>();
}
bool Material::HasProperty(std::string_view p) const {
    // Tells a property set to 0 or none from one never set, which the getters cannot.
    return Find(floats_, p) || Find(colors_, p) || Find(textures_, p);
}

} // namespace Velmora::Platform
