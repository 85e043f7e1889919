/*
 * Keeps a fixed pool of star objects under one overlay and plays a clip on free ones. Begin checks
 * the clip, builds or reuses the pool and starts SpawnLoop, which calls SpawnOne until enough
 * slots are busy. A slot returns through Free, either when its player reports the end or when End
 * clears the whole pool.
 */
#include "motion/StarSparkles.h"

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Random.h"

namespace Velmora::Motion {

using Platform::Inactive;
using Platform::Object;
using Platform::Random;
using Platform::Scene;

namespace {

// The pad and its dimmer come to the front when shown; the stars stay behind them even when
// they restart while the pad is open.
void PlaceUnderPad(Object& overlay) {
    // Begin moves the overlay to the end first; here it takes the index of the first active pad
    // object found. Returning at once also avoids walking on through a child list that was just
    // reordered.
    Object* parent = overlay.Parent();
    if (!parent) return;
    for (Object* sibling : parent->Children()) {
        if (sibling == &overlay || !sibling->ActiveSelf()) continue;
        if (sibling->Name() == "PadDim" || sibling->Name() == "Pad") {
            overlay.SetSiblingIndex(sibling->SiblingIndex());
            return;
        }
    }
}

} // namespace

StarSparkles* StarSparkles::Find() {
    Scene* scene = Scene::Current();
    return scene ? scene->FindComponent<StarSparkles>(Platform::Inactive::Include) : nullptr;
}

void StarSparkles::StartSparkles() {
    if (StarSparkles* s = Find()) s->Begin();
}

void StarSparkles::StopSparkles() {
    if (StarSparkles* s = Find()) s->End();
}

void StarSparkles::OnCreate() {
    clip = FrameClip::Load(ClipResourcePath);
}

void StarSparkles::OnDestroy() {
    End();
}

int StarSparkles::BusyCount() const {
    int busy = 0;
    for (const StarSlot& s : pool)
        busy += s.Busy ? 1 : 0;
    return busy;
}

void StarSparkles::Begin() {
    if (!clip || clip->FrameCount() == 0) {
        Platform::Log::Warning(
            "[StarSparkles] 缺少帧动画 Resources/Velmora/StarSparkle，或 Art/SY/Mirelith*。", &GetObject());
        return;
    }
    EnsurePool();
    // Must be set before the routine starts, because SpawnLoop ends as soon as it sees running
    // false.
    running = true;
    root->SetActive(true);
    root->SetAsLastSibling();
    PlaceUnderPad(*root);
    // A repeated Begin replaces the old loop, so two loops never fill the same pool.
    StopRoutine(loop);
    loop = StartRoutine(SpawnLoop());
}

void StarSparkles::End() {
    running = false;
    StopRoutine(loop);
    for (std::size_t i = 0; i < pool.size(); ++i)
        Free(i);
}

void StarSparkles::EnsurePool() {
    // Reused only while the overlay is alive and the pool complete; otherwise the old overlay is
    // destroyed and everything is built anew.
    if (root && pool.size() == PoolSize) {
        root->SetActive(true);
        return;
    }
    Scene& scene = GetScene();
    if (Object* old = root.Get()) scene.DestroyImmediate(old);
    Object* parent = scene.Find("Canvas", Inactive::Skip);
    if (!parent) parent = &GetObject();
    Object* overlay = scene.CreateObject("StarSparkles", parent);
    auto& r = overlay->Rect();
    // With all anchors at the centre, sizeDelta is the full size and star positions count from the
    // middle.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {1080, 1920};
    overlay->SetAsLastSibling();
    root = overlay;

    pool.clear();
    pool.reserve(PoolSize);
    for (int i = 0; i < PoolSize; ++i) {
        Object* star = scene.CreateObject("Star_" + std::to_string(i), overlay);
        star->Rect().anchorMin = star->Rect().anchorMax = star->Rect().pivot = {0.5f, 0.5f};
        auto* image = star->AddComponent<Platform::Image>();
        image->raycastTarget = false;
        image->preserveAspect = true;
        auto* player = star->AddComponent<UiFramePlayer>();
        star->SetActive(false);
        pool.push_back({star, image, player, false});
    }
}

bool StarSparkles::SpawnOne() {
    std::size_t slot = pool.size();
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (!pool[i].Busy) {
            slot = i;
            break;
        }
    // A slot equal to the pool size means that no star is free.
    if (slot == pool.size() || !clip || !root) return false;
    StarSlot& s = pool[slot];
    if (!s.Go || !s.Image || !s.Player) return false;

    // Draw order matters: a seeded run repeats only if size, x, y and tint come in this order.
    Random& rng = Random::Shared();
    float size = rng.Range(MinSize, MaxSize);
    // Even the largest star stays inside the 1080 by 1920 overlay: 480 + 50 is 530 of 540 across,
    // and 860 + 50 is 910 of 960 up or down.
    float x = rng.Range(-480.0f, 480.0f);
    float y = rng.Range(-860.0f, 860.0f);

    // Set before Play, so that the end callback has the last word on the flag.
    s.Busy = true;
    Object* go = s.Go.Get();
    go->SetActive(true);
    go->SetAsLastSibling();
    go->Rect().anchoredPosition = {x, y};
    go->Rect().sizeDelta = {size, size};
    go->Rect().localScale = {1, 1};
    s.Image->preserveAspect = true;
    s.Image->raycastTarget = false;
    // StarTints has two entries, so this relies on the integer Range leaving out its upper bound.
    s.Image->color = StarTints[static_cast<std::size_t>(rng.Range(0, 2))];
    // The stars live under the canvas and may outlast the decoration: the callback checks.
    Platform::Handle<StarSparkles> self(this);
    s.Player->Play(
        clip.Get(),
        [self, slot] {
            if (StarSparkles* owner = self.Get()) owner->Free(slot);
        },
        false);
    return true;
}

void StarSparkles::Free(std::size_t slot) {
    // The callback holds only an index, which may no longer exist if the pool has been cleared.
    if (slot >= pool.size()) return;
    StarSlot& s = pool[slot];
    s.Busy = false;
    if (s.Player) s.Player->Stop(true);
    if (s.Go) s.Go->SetActive(false);
}

Platform::Routine StarSparkles::SpawnLoop() {
    // This is the generator SpawnOne uses too, so the draws for count and pauses are also part of
    // a seeded sequence.
    Random& rng = Random::Shared();
    while (running) {
        int busy = BusyCount();
        int want = rng.Range(2, 4);
        // With one star busy and want at 3, two more start, each followed by a short pause. Stars
        // that finish meanwhile are not subtracted from busy; the next round counts afresh. If
        // SpawnOne fails, the burst ends and the longer wait follows.
        while (busy < want && running && SpawnOne()) {
            ++busy;
            co_await Platform::WaitSeconds(rng.Range(0.05f, 0.2f));
        }
        co_await Platform::WaitSeconds(rng.Range(SpawnIntervalMin, SpawnIntervalMax));
    }
}

} // namespace Velmora::Motion
