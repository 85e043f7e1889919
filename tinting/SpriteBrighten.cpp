#include "tinting/SpriteBrighten.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Shader.h"
#include "tinting/TintStyle.h"


namespace Velmora::Tinting {

using Platform::Handle;

namespace {

struct SharedLifts {
    std::unordered_map<std::uint64_t, Handle<Material>> materials;
    Handle<Platform::Shader> shader;
};

std::unordered_map<std::uint64_t, Handle<Material>>& Shared() {
    return Platform::Engine::Get().State<SharedLifts>().materials;
}

Handle<Platform::Shader>& CachedShader() {
    return Platform::Engine::Get().State<SharedLifts>().shader;
}

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

int SpriteBrighten::LiftStep(float lift) {
    int s = static_cast<int>(std::nearbyint(Clamp01(lift) * static_cast<float>(LiftSteps)));
    return std::clamp(s, 0, LiftSteps);
}

std::uint64_t SpriteBrighten::CacheKey(int mode, int step, int grad, bool keepValue, Color gradEnd) {
    std::uint64_t n = static_cast<std::uint64_t>(((mode * 41 + step) * 5 + grad) * 2 + (keepValue ? 1 : 0));
    std::uint64_t end = grad != 0 ? static_cast<std::uint64_t>(TintStyle::Pack(gradEnd)) & 0xFFFFFF : 0;
    return n << 24 | end;
}

std::size_t SpriteBrighten::SharedCount() {
    return Shared().size();
}

Handle<Material> SpriteBrighten::SharedMaterial(float lift, int mode, int grad, Color gradEnd,
                                                bool keepValue) {
    int step = LiftStep(lift);
    std::uint64_t key = CacheKey(mode, step, grad, keepValue, gradEnd);
    auto& shared = Shared();
    if (auto it = shared.find(key); it != shared.end() && it->second) return it->second;
    if (!CachedShader()) CachedShader() = Platform::Shader::LoadOrFind(ShaderName);
    if (!CachedShader()) {
        Platform::Log::Warning("[SpriteBrighten] 找不到 Velmora/UI-Lift。");
        return {};
    }
    Handle<Material> m = Material::Create(CachedShader(), "Velmora/UI-Lift (shared)");
    if (!m) return {};
    m->SetFloat("_Lift", static_cast<float>(step) / static_cast<float>(LiftSteps));
    m->SetFloat("_Curve", mode == 1 ? 1.0f : 0.0f);
    m->SetFloat("_Grad", static_cast<float>(grad));
    m->SetFloat("_KeepValue", keepValue ? 1.0f : 0.0f);
    m->SetFloat("_TintMode", static_cast<float>(mode));
    if (grad != 0) m->SetColor("_GradEnd", gradEnd);
    shared[key] = m;
    return m;
}

void SpriteBrighten::Set(Image* image, float lift, int mode, int grad, Color gradEnd, bool keepValue) {
    if (!image) return;
    if (!std::isfinite(lift)) lift = 0;
    bool neutral = (grad <= 0 && mode != 1) && lift <= 0.001f && !keepValue;
    Platform::Object& obj = image->GetObject();
    LiftMaterial* record = obj.GetComponent<LiftMaterial>();
    if (!record) {
        if (neutral) return;
        record = obj.AddComponent<LiftMaterial>();
        record->image = Handle<Image>(image);
    }
    if (neutral)
        record->Clear();
    else
        record->Apply(lift, mode == 1 ? 1 : 0, std::clamp(grad, 0, 2), gradEnd, keepValue);
}

void SpriteBrighten::Set(Image* image, float lift) {
    Set(image, lift, TintStyle::Curve() ? 1 : 0, TintStyle::GradKind(), TintStyle::GradientEnd(), false);
}

void SpriteBrighten::Set(Image* image, float lift, bool curve) {
    Set(image, lift, curve ? 1 : 0, 0, Color{1, 1, 1, 1}, false);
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

void SpriteBrighten::LiftMaterial::Apply(float value, int nextMode, int nextGrad, Color end,
                                         bool nextKeepValue) {
    value = Clamp01(value);
    int s = LiftStep(value);
    bool sameGradient =
        nextGrad != 0 ? (nextGrad == grad && TintStyle::ApproximatelyEqual(end, gradEnd)) : grad == 0;
    int stamp = TintStyle::MaterialStamp();
    int keep = nextKeepValue ? 1 : 0;
    Image* img = image.Get();
    if (nextMode == mode && sameGradient && s == step && keep == keepValue && stamp == styleStamp && img &&
        (img->material || noShader_)) {
        lift = value;
        return;
    }
    gradEnd = end;
    lift = value;
    mode = nextMode;
    step = s;
    grad = nextGrad;
    keepValue = keep;
    styleStamp = stamp;
    img = FindImage();
    if (!img) return;
    Handle<Material> m = SharedMaterial(value, nextMode, nextGrad, end, nextKeepValue);
    noShader_ = !m;
    if (m && !(m == img->material)) {
        img->material = m;
        img->SetVerticesDirty();
    }
}

void SpriteBrighten::LiftMaterial::Clear() {
    noShader_ = false;
    lift = 0;
    grad = 0;
    mode = 0;
    step = -1;
    gradEnd = Color{1, 1, 1, 1};
    keepValue = -1;
    styleStamp = -1;
    if (Image* img = FindImage()) {
        img->material = Handle<Material>();
        img->SetVerticesDirty();
    }
}

} // namespace Velmora::Tinting
