// A PSD made by the test writer goes through the import pad into the store and is worn; the next
// run (a new engine on the same data folder) wears the reloaded items with the same pixels and
// frames.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/AppTypes.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "data/TintStyle.h"
#include "import/PlayerImportButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/Host.h"
#include "platform/io/Files.h"
#include "platform/io/Folders.h"
#include "platform/io/Settings.h"
#include "tests/platform/io/TempFolder.h"
#include "tests/support/PsdWriter.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora;
using Import::ImportedSave;
using Import::ImportedWardrobe;
using Import::PlayerImportButton;
using Platform::Color32;
using Testing::PsdWriter;

namespace {

struct Patch {
    int x, y, w, h, seed;
};

// An opaque ring around a clear middle (so no patch is a solid plate), each ring pixel of its own
// colour, so a flipped row or a shifted column shows.
Color32 PatchPixel(const Patch& p, int i, int j) {
    bool ring = i == 0 || j == 0 || i == p.w - 1 || j == p.h - 1;
    if (!ring) return {0, 0, 0, 0};
    return {std::uint8_t(p.seed + 9 * i), std::uint8_t(40 + 13 * j), std::uint8_t(p.seed * 3 + i * j), 255};
}

PsdWriter::Layer Layer(const std::string& name, const Patch& p) {
    std::vector<std::uint8_t> px(std::size_t(p.w) * p.h * 4);
    for (int j = 0; j < p.h; ++j)
        for (int i = 0; i < p.w; ++i) {
            Color32 c = PatchPixel(p, i, j);
            std::uint8_t* d = &px[(std::size_t(j) * p.w + i) * 4];
            d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
        }
    return PsdWriter::Pixels(name, p.x, p.y, p.w, p.h, px);
}

// One run of the program: its own engine and the shipped scene over the shared folders.
struct ProgramRun {
    Platform::Engine engine;
    Platform::Scene scene;
    bool loaded = false;
    bool gpu = false;

    ProgramRun(const TempFolder& data, const TempFolder& cache) {
        App::RegisterAllTypes(engine);
        Platform::Folders::SetData(data.Path());
        Platform::Folders::SetCache(cache.Path());
        Platform::Settings::Reload();
        ImportedSave::Get().Forget();
        Velmora::Data::Game::Get().tintStyle.Forget();
        // Before the scene: pictures of worn items go to the GPU as they load.
        gpu = Testing::GpuAvailable();
        loaded = scene.LoadFile(VELMORA_SOURCE_DIR "/assets/Scenes/Main.json").Ok();
        Frames(5);
    }
    ~ProgramRun() {
        scene.Shutdown(); // an orderly quit: the store writes what is pending
        ImportedWardrobe::DestroyReleased();
        Platform::Folders::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.Step(1 / 60.0f);
            Platform::Host::DrainUiThread();
        }
    }
    Avatar::BodyAvatar* Avatar() const {
        return Velmora::Data::Game::Get().Find<Velmora::Avatar::ActiveCharacter>()->ActiveAvatar();
    }
};

} // namespace

TEST(ImportRoundTrip, ReloadedItemsAreWornWithTheirPixelsAndFrames) {
    VELMORA_REQUIRE_GPU(); // the worn pictures live on the GPU: reading them back needs a device
    Platform::Log::SetQuiet(true);
    TempFolder data, cache, files;
    // A 64 x 64 canvas: a top (fill under line) in 衣服, and a line-only garment in 裤子.
    const Patch fill{5, 7, 10, 6, 20}, line{30, 40, 4, 5, 80}, trousers{40, 2, 7, 3, 140};
    PsdWriter w;
    w.width = w.height = 64;
    w.layers = {PsdWriter::GroupEnd(),         Layer("上色", fill),   Layer("线稿", line),
                PsdWriter::GroupStart("衣服"), PsdWriter::GroupEnd(), Layer("线稿", trousers),
                PsdWriter::GroupStart("裤子")};
    auto psd = files.Path() / "衣服.psd";
    ASSERT_TRUE(Platform::Files::WriteBytes(psd, w.Write()));

    struct Imported {
        std::string layer, id;
        bool top; // the garment with a line over its fill
    };
    std::vector<Imported> imported;
    {
        ProgramRun first(data, cache);
        ASSERT_TRUE(first.loaded && first.gpu);
        auto* pad = first.scene.Find("ButtonInput")->GetComponent<PlayerImportButton>();
        ASSERT_TRUE(pad);
        pad->OpenChoice();
        pad->BeginManual();
        pad->BeginManualDual();
        pad->OnAndroidFilePicked(psd.string());
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pad->Busy() && std::chrono::steady_clock::now() < until) {
            first.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(pad->PromptText(), "已完成");
        std::vector<std::shared_ptr<Data::ClothingItem>> items;
        ImportedWardrobe::Instance()->CopyItems(items);
        Avatar::BodyAvatar* avatar = first.Avatar();
        ASSERT_TRUE(avatar);
        for (auto& item : items) {
            if (item->itemId.find("_m") == std::string::npos) continue;
            const ImportedSave::SavedItem* record = ImportedSave::Get().Record(item->itemId);
            ASSERT_TRUE(record);
            imported.push_back({item->layerName, item->itemId, !record->outlineSprite.file.empty()});
            ASSERT_TRUE(avatar->Equip(item.get())) << item->itemId;
        }
        first.Frames(60); // the outfit is written after a short wait
    }
    ASSERT_EQ(imported.size(), 2u);

    ProgramRun second(data, cache);
    ASSERT_TRUE(second.loaded && second.gpu);
    Avatar::BodyAvatar* avatar = second.Avatar();
    ASSERT_TRUE(avatar);
    struct Expect {
        const Patch* patch;
        bool outline;
    };
    // The top's fill and line, and the trousers' line standing in as their fill.
    const std::vector<Expect> top = {{&fill, false}, {&line, true}}, bottom = {{&trousers, false}};
    for (const auto& [layer, id, isTop] : imported) {
        Data::ClothingItem* item = ImportedWardrobe::Find(layer, id);
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(avatar->IsWearing(item)) << id << " is worn again after the restart";
        const Avatar::LayerSlot* slot = avatar->FindLayer(layer);
        ASSERT_TRUE(slot) << layer;
        for (const Expect& e : isTop ? top : bottom) {
            const auto& parts = e.outline ? slot->Outlines() : slot->Fills();
            ASSERT_FALSE(parts.empty()) << id;
            Platform::Image* image = parts.front().Get();
            ASSERT_TRUE(image && image->sprite.Get()) << id;
            const Patch& p = *e.patch;
            // Frames are in document pixels around the canvas centre, y up.
            auto& r = image->GetObject().Rect();
            EXPECT_EQ(r.anchoredPosition.x, p.x + p.w / 2.0f - 32) << id;
            EXPECT_EQ(r.anchoredPosition.y, 32 - (p.y + p.h / 2.0f)) << id;
            EXPECT_EQ(r.sizeDelta.x, p.w) << id;
            EXPECT_EQ(r.sizeDelta.y, p.h) << id;
            const Platform::Texture* t = image->sprite->GetTexture().Get();
            ASSERT_TRUE(t);
            ASSERT_EQ(t->Width(), p.w);
            ASSERT_EQ(t->Height(), p.h);
            auto px = t->ReadPixels();
            ASSERT_TRUE(px) << id;
            int wrong = 0;
            for (int j = 0; j < p.h; ++j)
                for (int i = 0; i < p.w; ++i)
                    if ((*px)[std::size_t(p.h - 1 - j) * p.w + i] != PatchPixel(p, i, j)) ++wrong;
            EXPECT_EQ(wrong, 0) << id << (e.outline ? " line" : " fill") << ": pixels differ from the PSD's";
        }
    }
}
