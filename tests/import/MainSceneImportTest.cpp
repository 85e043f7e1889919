// Pictures imported through the pad of the shipped scene, as the doll then shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "actions/AvatarTransparentExporter.h"
#include "avatar/ActiveCharacter.h"
#include "avatar/BodyAvatar.h"
#include "data/Game.h"
#include "import/PlayerImportButton.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "platform/ui/Button.h"
#include "tests/support/MainSceneSandbox.h"
#include "tests/support/PsdWriter.h"
#include "tests/support/RenderTestSupport.h"

using namespace Velmora;
using Import::ImportedSave;
using Import::ImportedWardrobe;
using Import::PlayerImportButton;
using Platform::Color32;
using Platform::Vector2;

namespace {

class MainSceneImport : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::Log::SetQuiet(true);
        ASSERT_TRUE(s_.loaded) << s_.loaded.Error();
        Platform::Folders::SetCache(cache_.Path());
        s_.Run(5);
        Platform::Object* key = s_.scene.Find("ButtonInput");
        ASSERT_TRUE(key);
        pad_ = key->GetComponent<PlayerImportButton>();
        ASSERT_TRUE(pad_);
        avatar_ = Velmora::Data::Game::Get().Find<Velmora::Avatar::ActiveCharacter>()->ActiveAvatar();
        ASSERT_TRUE(avatar_);
    }
    void TearDown() override { Platform::Log::SetQuiet(false); }

    void Press(const std::string& path) {
        Platform::Object* o = s_.scene.FindPath("Canvas/Pad/InputPad/" + path);
        ASSERT_TRUE(o) << path;
        o->GetComponent<Platform::Button>()->Clicked.Invoke();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            s_.scene.Step(Testing::MainSceneSandbox::Frame);
            Platform::Host::DrainUiThread();
        }
    }
    // The pad's reply with this file, then frames until the import has ended.
    void Pick(const std::filesystem::path& file) {
        pad_->OnAndroidFilePicked(file.string());
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pad_->Busy() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(pad_->PromptText(), "已完成");
    }
    // The imported item whose id holds `part`, the newest first.
    std::shared_ptr<Data::ClothingItem> Imported(const std::string& part) {
        std::vector<std::shared_ptr<Data::ClothingItem>> items;
        ImportedWardrobe::Instance()->CopyItems(items);
        std::shared_ptr<Data::ClothingItem> found;
        for (auto& item : items)
            if (item->itemId.find(part) != std::string::npos) found = item;
        return found;
    }
    // The part image of the doll that shows this sprite.
    Platform::Image* Showing(const Data::ClothingItem& item) {
        const Avatar::LayerSlot* slot = avatar_->FindLayer(item.layerName);
        if (!slot) return nullptr;
        for (const auto& list : {slot->Fills(), slot->Outlines()})
            for (const auto& h : list)
                if (Platform::Image* i = h.Get();
                    i && i->sprite.Get() && i->sprite.Get() == item.sprite.Get())
                    return i;
        return nullptr;
    }

    Testing::MainSceneSandbox s_;
    TempFolder cache_, files_;
    PlayerImportButton* pad_ = nullptr;
    Avatar::BodyAvatar* avatar_ = nullptr;
};

} // namespace

// The doll's canvas is its own 888-unit rect, not the screen-wide panel it stands on: a picture
// at least that large covers the canvas, whatever its pixel size.
TEST_F(MainSceneImport, APictureAsLargeAsTheCanvasCoversItOnTheDoll) {
    ASSERT_EQ(avatar_->GetObject().Rect().Size().x, 888);
    struct Case {
        int side;
        bool framed;
    } cases[] = {{600, true}, {887, false}, {888, false}, {1000, false}, {1776, false}};
    for (const Case& c : cases) {
        pad_->OpenChoice();
        Press("SelectPad/InputCategory (2)");
        Press("PageRoot/其它饰品");
        Press("PageOther/头饰");
        auto file = files_.Path() / ("发卡" + std::to_string(c.side) + ".png");
        std::vector<Color32> px(std::size_t(c.side) * c.side, Color32{90, 140, 220, 255});
        ASSERT_TRUE(Platform::Files::WriteBytes(file, Platform::Png::Encode(px, c.side, c.side).Value()));
        ASSERT_NO_FATAL_FAILURE(Pick(file));
        auto item = Imported("_p" + std::to_string(&c - cases + 1));
        ASSERT_TRUE(item) << c.side;
        const ImportedSave::SavedItem* record = ImportedSave::Get().Record(item->itemId);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->sprite.framed == 1, c.framed) << c.side;
        ASSERT_TRUE(avatar_->Equip(item.get())) << item->itemId;
        Platform::Image* shown = Showing(*item);
        ASSERT_TRUE(shown) << item->itemId;
        auto& r = shown->GetObject().Rect();
        float drawn = c.framed ? float(c.side) : 888;
        EXPECT_EQ(r.sizeDelta.x, drawn) << c.side << " px";
        EXPECT_EQ(r.sizeDelta.y, drawn) << c.side << " px";
        EXPECT_EQ(r.anchoredPosition.x, 0) << c.side << " px";
        EXPECT_EQ(r.anchoredPosition.y, 0) << c.side << " px";
    }
}

// A cut picture is drawn up to its own edges and no further: its bottom row must not show along
// its top edge, nor its top row along its bottom edge (sampling wrapping round the picture).
TEST_F(MainSceneImport, ACutPicturesEdgeRowsShowOnlyItsOwnPixels) {
    VELMORA_REQUIRE_GPU(); // the worn pictures live on the GPU: the export draws them there
    // The numbered template of a 64 x 64 file, so each document pixel spans 888 / 64 units. The
    // hair's fill (layer 1) is 16 x 8 pixels at (24, 16): a blue dot at its top-left corner, a red
    // bottom row, clear between; its line (layer 2) is empty.
    auto w = Testing::PsdWriter::NumberedTemplate(85);
    std::vector<std::uint8_t> px(16 * 8 * 4, 0);
    auto set = [&](int x, int y, Color32 c) {
        std::uint8_t* d = &px[(std::size_t(y) * 16 + x) * 4];
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    };
    set(0, 0, {40, 60, 220, 255});
    for (int x = 0; x < 16; ++x)
        set(x, 7, {220, 30, 30, 255});
    w.layers[0] = Testing::PsdWriter::Pixels("图层 1", 24, 16, 16, 8, px);
    w.layers[1] = Testing::PsdWriter::Solid("图层 2", 0, 0, 0, 0, 0, 0, 0, 0);
    auto file = files_.Path() / "模板.psd";
    ASSERT_TRUE(Platform::Files::WriteBytes(file, w.Write()));
    pad_->OpenChoice();
    Press("SelectPad/InputCategory");
    ASSERT_NO_FATAL_FAILURE(Pick(file));
    Data::ClothingItem* hair = ImportedWardrobe::Find("HF", "HF_1");
    ASSERT_TRUE(hair);
    ASSERT_TRUE(avatar_->Equip(hair));
    Frames(2);

    // Rows from the bottom. The picture's edges are found in the export itself: its top is the
    // highest row drawn (the blue dot), its bottom the lowest, its sides those of the red row.
    auto png = Platform::Png::Decode(Actions::AvatarTransparentExporter::RenderPng(avatar_, "HF", 888, 888));
    ASSERT_TRUE(png);
    const auto& image = png.Value();
    auto at = [&](int x, int y) { return image.pixels[std::size_t(y) * image.width + x]; };
    int top = -1, bottom = image.height, left = image.width, right = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (at(x, y).a > 0) {
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
    ASSERT_GT(top, bottom) << "the picture is drawn";
    for (int x = 0; x < image.width; ++x)
        if (at(x, bottom).a > 0) left = std::min(left, x), right = std::max(right, x);
    // Half a document pixel in from each edge, where a sampler that wraps mixes in the far row.
    const int cell = (right - left + 1) / 16, band = cell / 2 - 1;
    ASSERT_GE(band, 3) << "each pixel of the picture spans several of the export";
    int topLit = 0, bottomFaded = 0;
    for (int x = left + 2 * cell; x <= right - 2; ++x)
        for (int d = 0; d < band; ++d) {
            if (at(x, top - d).a > 8) ++topLit;           // clear pixels of the top row
            if (at(x, bottom + d).a < 247) ++bottomFaded; // the opaque bottom row
        }
    EXPECT_EQ(topLit, 0) << "a hairline along the top edge";
    EXPECT_EQ(bottomFaded, 0) << "the bottom row fades towards the top row";
}
