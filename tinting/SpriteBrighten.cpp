/*
 * Gives a UI image its lift and tint by swapping its material. Set either clears a neutral image
 * or hands the setting to the LiftMaterial on the image's object, which rounds the lift to a step
 * and asks SharedMaterial for the material of that step and setting. Images with equal keys share
 * one material, so altering a cached one would change them all.
 */
#include "tinting/SpriteBrighten.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "data/Game.h"
#include "data/TintStyle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Shader.h"

namespace Velmora::Tinting {

using Data::TintStyle;
using Platform::Handle;

namespace {

struct MaterialKey {
    TintSetting setting;
    int step;
    bool operator==(const MaterialKey& o) const { return step == o.step && setting == o.setting; }
};

struct MaterialKeyHash {
    std::size_t operator()(const MaterialKey& k) const {
        return TintSettingHash{}(k.setting) * 31 + static_cast<std::size_t>(k.step);
    }
};

using MaterialTable = std::unordered_map<MaterialKey, Handle<Material>, MaterialKeyHash>;

// Kept in the engine's state, so all images draw on one table. The shader is looked up only while
// its handle is empty.
struct SharedLifts {
    MaterialTable materials;
    Handle<Platform::Shader> shader;
};

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

// Rounds to one of 41 steps: a lift of 0.33 gives 13.2, so step 13, which the material draws as 13
// / 40 = 0.325.
int SpriteBrighten::LiftStep(float lift) {
    int s = static_cast<int>(std::nearbyint(Clamp01(lift) * static_cast<float>(LiftSteps)));
    return std::clamp(s, 0, LiftSteps);
}

Handle<Material> SpriteBrighten::SharedMaterial(int step, const TintSetting& setting) {
    SharedLifts& shared = Platform::Engine::Get().State<SharedLifts>();
    MaterialKey key{setting, step};
    // An entry whose handle has gone empty does not count as a hit; it is built again and
    // overwritten below.
    if (auto it = shared.materials.find(key); it != shared.materials.end() && it->second) return it->second;
    if (!shared.shader) shared.shader = Platform::Shader::LoadOrFind(ShaderName);
    if (!shared.shader) {
        Platform::Log::Warning("[SpriteBrighten] 找不到 Velmora/UI-Lift。");
        return {};
    }
    Handle<Material> m = Material::Create(shared.shader, "Velmora/UI-Lift (shared)");
    if (!m) return {};
    float mode = static_cast<float>(setting.mode);
    m->SetFloat("_Lift", static_cast<float>(step) / static_cast<float>(LiftSteps));
    m->SetFloat("_Curve", setting.Curve() ? 1.0f : 0.0f);
    m->SetFloat("_Grad", static_cast<float>(setting.gradient));
    m->SetFloat("_KeepValue", setting.keepValue ? 1.0f : 0.0f);
    m->SetFloat("_TintMode", mode);
    if (setting.HasGradient()) m->SetColor("_GradEnd", setting.gradientEnd);
    shared.materials[key] = m;
    return m;
}

void SpriteBrighten::Set(Image* image, float lift, const TintSetting& setting) {
    if (!image) return;
    if (!std::isfinite(lift)) lift = 0;
    bool neutral = !setting.HasGradient() && !setting.Curve() && lift <= 0.001f && !setting.keepValue;
    Platform::Object& obj = image->GetObject();
    LiftMaterial* record = obj.GetComponent<LiftMaterial>();
    // A neutral image without a record needs no component, but one with a record must be cleared
    // to lose its old material.
    if (!record) {
        if (neutral) return;
        record = obj.AddComponent<LiftMaterial>();
        record->image = Handle<Image>(image);
    }
    if (neutral)
        record->Clear();
    else
        record->Apply(lift, setting);
}

float SpriteBrighten::Get(const Image* image) {
    if (!image) return 0;
    const LiftMaterial* record = image->GetObject().GetComponent<LiftMaterial>();
    return record ? record->Lift() : 0;
}

void SpriteBrighten::LiftMaterial::OnCreate() {
    FindImage();
}

Image* SpriteBrighten::LiftMaterial::FindImage() {
    if (!image) image = Handle<Image>(GetObject().GetComponent<Image>());
    return image.Get();
}

void SpriteBrighten::LiftMaterial::Apply(float value, const TintSetting& next) {
    value = Clamp01(value);
    int s = LiftStep(value);
    int stamp = Data::Game::Get().tintStyle.MaterialStamp();
    Image* img = image.Get();
    // A repeat is skipped only while the image still has a material or the shader was not found;
    // if the material was taken away, the lookup runs again. The exact lift is stored even on a
    // skip, because Get returns it rather than the step.
    if (next == setting && s == step && stamp == styleStamp && img && (img->material || noShader_)) {
        lift = value;
        return;
    }
    lift = value;
    setting = next;
    step = s;
    styleStamp = stamp;
    img = FindImage();
    if (!img) return;
    Handle<Material> m = SharedMaterial(s, next);
    noShader_ = !m;
    // When only the stamp changed, the lookup can return the material already in place, and the
    // image is then not redrawn.
    if (m && !(m == img->material)) {
        img->material = m;
        img->SetVerticesDirty();
    }
}

void SpriteBrighten::LiftMaterial::Clear() {
    noShader_ = false;
    lift = 0;
    setting = TintSetting{};
    step = -1;
    styleStamp = -1;
    if (Image* img = FindImage()) {
        img->material = Handle<Material>();
        img->SetVerticesDirty();
    }
}

} // namespace Velmora::Tinting
