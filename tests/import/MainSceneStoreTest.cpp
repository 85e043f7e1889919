// The imported store in the shipped scene: stored layer names at launch, and a template imported
// a second time over the pieces the doll wears.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "avatar/ActiveCharacter.h"
#include "data/Game.h"
#include "import/PlayerImportButton.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/io/JsonRecord.h"
#include "platform/ui/Button.h"
#include "tests/support/MainSceneSandbox.h"

using namespace Velmora::Platform;
using Velmora::Avatar::ActiveCharacter;
using Velmora::Avatar::BodyAvatar;
using Velmora::Avatar::LayerSlot;
using Velmora::Data::ClothingItem;
using Velmora::Import::ImportedSave;
using Velmora::Import::ImportedWardrobe;
using Velmora::Import::PlayerImportButton;
using Velmora::Testing::MainSceneSandbox;

namespace {

const char* TemplateExample = VELMORA_SOURCE_DIR "/examples/import/模板示例.psd";

void Frames(MainSceneSandbox& main, int n) {
    for (int i = 0; i < n; ++i) {
        main.Run(1);
        Host::DrainUiThread();
    }
}

// Imports the template example through the pad, as the player does, and waits for its end.
void ImportTemplate(MainSceneSandbox& main) {
    auto* pad = main.scene.FindComponent<PlayerImportButton>(Inactive::Include);
    ASSERT_TRUE(pad);
    pad->OpenChoice();
    Object* key = main.scene.FindPath("Canvas/Pad/InputPad/SelectPad/InputCategory");
    ASSERT_TRUE(key);
    key->GetComponent<Button>()->Clicked.Invoke();
    pad->OnAndroidFilePicked(TemplateExample);
    // Pictures are written by background jobs: the end is the pad's own state, however long.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (pad->Busy() && std::chrono::steady_clock::now() < until) {
        Frames(main, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(pad->Busy());
    ASSERT_EQ(pad->PromptText(), "已完成");
    Frames(main, 2); // released pictures go at the frame's end
}

bool ShowsAPicture(const LayerSlot* slot) {
    Image* fill = slot ? slot->PrimaryFill() : nullptr;
    return fill && fill->Enabled() && fill->sprite.Get();
}

// Worn layers (and back pieces) that show no picture.
std::vector<std::string> BareLayers(const BodyAvatar& avatar) {
    std::vector<std::string> bare;
    for (const auto& [code, slot] : avatar.Layers()) {
        Velmora::Data::EquippedSlot worn;
        if (!avatar.TryGetWearOnLayer(code, worn)) continue;
        if (!ShowsAPicture(&slot)) bare.push_back(code);
        std::vector<std::string> ids;
        avatar.CollectWornItemIds(code, &ids);
        if (ids.size() > 1 && !ShowsAPicture(avatar.FindBackLayer(code))) bare.push_back(code + "_back");
    }
    return bare;
}

// Wearing the imported pieces as the next start does: the outfit put on from the store.
void WearAsAtTheNextStart(BodyAvatar& avatar, const Velmora::Data::ClothingCatalog* catalog) {
    Velmora::Data::OutfitSnapshot outfit = avatar.CaptureOutfit();
    avatar.ApplyOutfit(&outfit, catalog);
}

} // namespace

// The store loads before the binder starts; the catalog is known all the same, so a record kept
// under a tag name or without a layer in its id lands on the layer the tag shows.
TEST(MainSceneStore, StoredLayerNamesAreMappedAtLaunch) {
    Log::SetQuiet(true);
    MainSceneSandbox main([](const TempFolder& data) {
        std::filesystem::create_directories(data / "VelmoraImports");
        ImportedSave::ImportManifest m;
        for (const char* id : {"YF_m7", "mine7"}) {
            ImportedSave::SavedItem r;
            r.layerName = "衣服";
            r.itemId = id;
            r.sprite.file = std::string(id) + ".png";
            m.items.push_back(r);
            std::vector<Color32> px(4, Color32{200, 100, 50, 255});
            ASSERT_TRUE(
                Files::WriteBytes(data / ("VelmoraImports/" + r.sprite.file), Png::Encode(px, 2, 2).Value()));
        }
        data.Write("VelmoraImports/manifest.json", JsonRecord::Write(m));
    });
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    main.Run(3);
    for (const char* id : {"YF_m7", "mine7"}) {
        ClothingItem* item = ImportedWardrobe::Find("", id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(item->layerName, "YF") << id;
        const ImportedSave::SavedItem* record = ImportedSave::Get().Record(id);
        ASSERT_TRUE(record) << id;
        EXPECT_EQ(record->layerName, "YF") << id;
    }
    Log::SetQuiet(false);
}

// A second import of the same template replaces pieces the doll wears, the body and the brows
// among them: each shows its new pictures at once, and random outfits drawn afterwards too.
TEST(MainSceneStore, ATemplateImportedAgainShowsItsNewPicturesWhereWorn) {
    Log::SetQuiet(true);
    MainSceneSandbox main;
    ASSERT_TRUE(main.loaded.Ok()) << main.loaded.Error();
    main.Run(3);
    auto* character = Velmora::Data::Game::Get().Find<ActiveCharacter>();
    ASSERT_TRUE(character && character->Bound());
    BodyAvatar* avatar = character->ActiveAvatar();
    ASSERT_TRUE(avatar);

    ImportTemplate(main);
    WearAsAtTheNextStart(*avatar, character->ActiveCatalog());
    for (const char* layer : {"RM", "MS", "HF"}) {
        Velmora::Data::EquippedSlot worn;
        ASSERT_TRUE(avatar->TryGetWearOnLayer(layer, worn)) << layer;
        ASSERT_TRUE(ImportedWardrobe::Find(layer, worn.itemId)) << layer << " wears an imported piece";
    }
    ASSERT_EQ(BareLayers(*avatar), std::vector<std::string>{});
    Object* random = main.scene.Find("RandomButton");
    ASSERT_TRUE(random);
    random->GetComponent<Button>()->Clicked.Invoke(); // the random pool is built now
    WearAsAtTheNextStart(*avatar, character->ActiveCatalog());

    ImportTemplate(main);
    EXPECT_EQ(BareLayers(*avatar), std::vector<std::string>{});

    LogCapture log;
    for (int i = 0; i < 30; ++i) {
        Frames(main, 6);
        random->GetComponent<Button>()->Clicked.Invoke();
        Frames(main, 1);
        EXPECT_EQ(BareLayers(*avatar), std::vector<std::string>{}) << "tap " << i;
    }
    EXPECT_FALSE(log.Contains("没有 sprite"));
    Log::SetQuiet(false);
}
