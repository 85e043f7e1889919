/*
 * Drives the two PSD import routes, grouped and template, as routines on the registry's object and
 * compares the resulting items with the records in the store. The documents are written in memory
 * by PsdWriter, reopened by PsdDocument and cut into sprites, whose pictures background jobs then
 * write to files. The routes work through pointers to the document, garments, map, item list and
 * progress, so these locals must outlive the run. Two tests run a route to its end; the other two
 * break it off at a pause and look for leftover sprites, items and files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "import/PsdClothingBuilder.h"
#include "platform/host/Host.h"
#include "tests/import/StoreFixture.h"
#include "tests/support/PsdWriter.h"

using namespace StoreTest;
using Velmora::Import::ImportProgress;
using Velmora::Import::OwnedSprites;
using Velmora::Import::PsdClothingBuilder;
using Velmora::Import::PsdDocument;
using Velmora::Import::PsdGarment;
using Velmora::Import::PsdLayerInfo;
using Velmora::Import::TemplateLayerMap;
using Velmora::Testing::PsdWriter;

namespace {

class BuilderRoutes : public StoreFixture {
  protected:
    // Runs a route on the registry's object to its end, one frame at a time; returns the frames.
    // Pictures are written by background jobs, so the end is also a matter of time.
    int RunToEnd(Velmora::Platform::Routine r) {
        auto handle = ImportedSave::Get().EnsureRegistry()->Run(std::move(r));
        return FramesWhileRunning(handle);
    }
    int FramesWhileRunning(const Velmora::Platform::RoutineHandle& handle) {
        int frames = 0;
        // The deadline keeps a route that does not end from hanging the test run. On a timeout the
        // loop just returns its count with the handle still running, so the failure has to show in
        // the caller's own checks.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (handle.IsRunning() && std::chrono::steady_clock::now() < until) {
            scene_.Step(0.016f);
            // Step moves the scene on by 16 ms of its own time; this real millisecond gives the
            // background jobs a chance to finish their writes.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++frames;
        }
        return frames;
    }
    // Waits for the background jobs of a stopped route to end.
    static void SettleJobs() { Velmora::Platform::Host::WaitForBackground(); }
    const SavedItem& Record(const std::string& id) {
        const SavedItem* r = Stored(id);
        EXPECT_TRUE(r) << id;
        // After a missing id is reported, the caller's field checks read this empty record instead
        // of a null pointer. ASSERT_TRUE cannot be used here, because it returns without a value.
        static SavedItem none;
        return r ? *r : none;
    }
};

// A w x h patch: opaque (a plate) unless `ring`, which leaves its middle clear.
PsdWriter::Layer Patch(const std::string& name, int x, int y, int w, int h, bool ring = true) {
    // Colours stay zero and just the alpha is written. A 10 x 10 ring has 36 of 100 pixels opaque,
    // well under the share that makes a plate, while ring = false fills them all.
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 0);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (!ring || i == 0 || j == 0 || i == w - 1 || j == h - 1)
                px[(std::size_t(j) * w + i) * 4 + 3] = 255;
    return PsdWriter::Pixels(name, x, y, w, h, px);
}

} // namespace

TEST_F(BuilderRoutes, GroupedRouteNumbersItemsAndDropsPlates) {
    PsdWriter w;
    w.width = w.height = 64;
    w.layers = {Patch("plate", 0, 0, 8, 8, false), Patch("line", 0, 0, 10, 10), Patch("fill", 4, 4, 12, 12),
                Patch("fill-line", 4, 4, 14, 14), PsdWriter::Solid("clear", 0, 0, 6, 6, 0, 0, 0, 0)};
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    const auto& L = doc->Layers();
    std::vector<PsdGarment> garments(4);
    garments[0].Fills = {&L[0]};    // only a plate: no item, no number used
    garments[1].Outlines = {&L[1]}; // only a line: it becomes the fill
    garments[2].Fills = {&L[2]};
    garments[2].Outlines = {&L[3]};
    garments[3].Fills = {&L[4]}; // nothing visible: the blank picture, still an item
    for (auto& g : garments)
        g.GroupName = "头部角饰", g.GroupNames = {"头部角饰"};

    PsdClothingBuilder::Items items;
    ImportProgress progress;
    // 1 + 1 + 2 + 1 = 5 layers. The dropped plate counts too, so Done still reaches 5 although
    // that layer makes no item.
    progress.Total = PsdClothingBuilder::CountLayers(&garments);
    std::vector<std::string> tags;
    progress.Changed = [&](const std::string& tag, int, int) { tags.push_back(tag); };
    RunToEnd(PsdClothingBuilder::FromGarments(doc.get(), &garments, "WB", "WB_m", nullptr, 0, &items, "",
                                              nullptr, &progress));
    // Four garments give three items: the plate takes no number, so garments[1] becomes WB_m1,
    // garments[2] WB_m2 and garments[3] WB_m3.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->itemId, "WB_m1");
    EXPECT_EQ(items[2]->itemId, "WB_m3");
    EXPECT_EQ(items[0]->layerName, "J") << "a tail garment in a horn group goes on the horn layer";
    EXPECT_EQ(Record("WB_m1").sprite.w, 10) << "the line picture became the fill";
    EXPECT_TRUE(Record("WB_m1").outlineSprite.file.empty());
    EXPECT_EQ(Record("WB_m2").sprite.w, 12);
    EXPECT_EQ(Record("WB_m2").outlineSprite.w, 14);
    // The frame runs from canvas centre to picture centre: x 4 plus half of 12, less half of 64,
    // is -22.
    EXPECT_EQ(Record("WB_m2").sprite.ax, 4 + 6 - 32) << "grouped frames are in document pixels";
    EXPECT_EQ(Record("WB_m3").sprite.w, 1);
    EXPECT_FALSE(items[1]->sprite) << "the store keeps the pictures, the item holds none until worn";
    EXPECT_EQ(progress.Done, 5);
    EXPECT_EQ(tags, std::vector<std::string>(5, "头部角饰"))
        << "without tag or resolver the group name is the tag";
    EXPECT_EQ(progress.Lost, 0);
    EXPECT_EQ(Sprite::LiveCount(), 0u) << "every cut sprite was stored or destroyed";
}

TEST_F(BuilderRoutes, TemplateRouteBuildsByTheMap) {
    PsdWriter w;
    // The template route fits the canvas to 888 across, so 1776 gives a scale of exactly one half.
    w.width = 1776;
    w.height = 1000;
    // Bottom first; widths tell the pictures apart (halved on this canvas).
    w.layers = {Patch("图层 1", 0, 0, 20, 20),
                Patch("图层 2", 0, 0, 40, 40),
                Patch("图层 3", 0, 0, 60, 60),
                Patch("图层 4", 0, 0, 80, 80),
                Patch("图层 5", 0, 0, 100, 10),
                Patch("图层 6", 0, 0, 120, 10),
                Patch("图层 7", 0, 0, 140, 10),
                Patch("图层 8", 0, 0, 160, 10),
                Patch("图层 9", 0, 0, 1776, 1000, false),
                Patch("图层 10", 0, 0, 8, 8),
                Patch("other", 0, 0, 8, 8)};
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    auto map = TemplateLayerMap::Parse("1 LH 1 S1\n2 LH 1 B1\n3 YJ 2 S1\n4 YJT 2 C\n"
                                       "5 LH 2 B10\n6 LH 2 S3\n7 LH 2 B2\n8 LH 2 S1\n9 RM 1 S1\n10 WZ 1 C\n");
    PsdClothingBuilder::Items items;
    ImportProgress progress;
    int frames =
        RunToEnd(PsdClothingBuilder::FromTemplate(doc.get(), &map, nullptr, &items, &progress, nullptr));
    EXPECT_GE(frames, 1) << "a pause after eight layers";
    EXPECT_EQ(progress.Total, 10);
    EXPECT_EQ(progress.Done, 10);
    std::vector<std::string> ids;
    for (auto& i : items)
        ids.push_back(i->itemId);
    // Going up the layers, the items first appear as LH_1, YJ_2, LH_2, RM_1.
    EXPECT_EQ(ids, (std::vector<std::string>{"RM_1", "LH_2", "YJ_2", "LH_1"})) << "reversed creation order";
    EXPECT_EQ(Record("LH_1").sprite.w, 10);
    EXPECT_EQ(Record("LH_1").outlineSprite.w, 20);
    // The parts of LH_2 lie in the document as B10, S3, B2, S1 from the bottom, but the lowest
    // number of each kind becomes the main picture and the other an extra. The numbers count as
    // numbers: B2 comes before B10, which a text comparison would reverse.
    const SavedItem& lh2 = Record("LH_2");
    EXPECT_EQ(lh2.sprite.w, 80); // S1
    ASSERT_EQ(lh2.extraFillSprites.size(), 1u);
    EXPECT_EQ(lh2.extraFillSprites[0].w, 60); // S3
    EXPECT_EQ(lh2.outlineSprite.w, 70);       // B2
    ASSERT_EQ(lh2.extraOutlineSprites.size(), 1u);
    EXPECT_EQ(lh2.extraOutlineSprites[0].w, 50); // B10
    EXPECT_EQ(items[2]->tintCompanionLayer, "YJT");
    EXPECT_EQ(Record("YJ_2").companionSprite.w, 40);
    // This layer is fully opaque and still becomes RM_1, so the plate rule seen on the grouped
    // route does not remove it here.
    EXPECT_EQ(Record("RM_1").sprite.framed, 0) << "a picture over the whole canvas has no frame here";
    EXPECT_FALSE(Stored("WZ_1")) << "a companion of another layer makes nothing";
}

TEST_F(BuilderRoutes, StoppedRouteFreesWhatItCut) {
    PsdWriter w;
    w.width = w.height = 32;
    // Twelve layers in one garment reach past the eight-layer pause, so the route is caught with
    // pictures cut and its garment unfinished.
    for (int i = 0; i < 12; ++i)
        w.layers.push_back(Patch("l" + std::to_string(i), i, i, 6, 6));
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    std::vector<PsdGarment> garments(1);
    // Taken by reference so that &l is the address of the document's own layer; the address of a
    // loop copy would dangle.
    for (const PsdLayerInfo& l : doc->Layers())
        garments[0].Fills.push_back(&l);
    PsdClothingBuilder::Items items;
    std::size_t sprites = Sprite::LiveCount(), textures = Texture::LiveCount();
    auto handle = ImportedSave::Get().EnsureRegistry()->Run(PsdClothingBuilder::FromGarments(
        doc.get(), &garments, "BS", "BS_m", nullptr, 1, &items, "背饰", nullptr, nullptr));
    ASSERT_TRUE(handle.IsRunning()) << "a pause after eight layers";
    ImportedSave::Get().EnsureRegistry()->StopRoutine(handle);
    // Compared with no frame or wait after the stop, so StopRoutine itself has to release the
    // sprites and textures.
    EXPECT_EQ(Sprite::LiveCount(), sprites);
    EXPECT_EQ(Texture::LiveCount(), textures);
    EXPECT_TRUE(items.empty());
    // Jobs already started may still be writing. Listing the store before they end could miss a
    // file that appears a moment later.
    SettleJobs();
    EXPECT_TRUE(Files::ListFiles(Store()).empty()) << "pictures written for the stopped route are deleted";
    EXPECT_TRUE(NoNamesHeld());
}

TEST_F(BuilderRoutes, CancelledRouteStopsAtItsNextPause) {
    PsdWriter w;
    w.width = w.height = 32;
    for (int i = 0; i < 20; ++i)
        w.layers.push_back(Patch("l" + std::to_string(i), 0, 0, 5, 5));
    auto doc = PsdDocument::OpenBytes(w.Write()).Value();
    std::vector<PsdGarment> garments(20);
    for (int i = 0; i < 20; ++i)
        garments[i].Fills = {&doc->Layers()[i]};
    PsdClothingBuilder::Items items;
    ImportProgress progress;
    progress.Total = 20;
    // Read before the route starts. The deletion below changes the live epoch, and from then on
    // Cancelled answers true.
    int epoch = ImportedSave::Get().Epoch();
    progress.Cancelled = [&] { return ImportedSave::Get().Epoch() != epoch; };
    auto handle = ImportedSave::Get().EnsureRegistry()->Run(PsdClothingBuilder::FromGarments(
        doc.get(), &garments, "BS", "BS_m", nullptr, 1, &items, "", nullptr, &progress));
    ClothingItem deleted; // a deletion while the route waits
    deleted.itemId = "YF_1";
    ImportedSave::Get().DeleteOne(&deleted);
    EXPECT_EQ(Sprite::LiveCount(), 0u) << "cut pictures went to the store's jobs at once";
    FramesWhileRunning(handle);
    // Twenty layers are waiting, so a route that ignored Cancelled would go on to 20.
    EXPECT_LE(progress.Done, 8) << "nothing more is cut after the pause";
    EXPECT_TRUE(items.empty()) << "items are made only once every picture is stored";
    for (const std::string& f : Files::ListFiles(Store())) // the deletion wrote the manifest
        EXPECT_FALSE(StoreFiles::IsStoreFileName(f)) << "the route ends once what its jobs wrote is deleted";
}
