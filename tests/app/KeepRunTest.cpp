// Keeping what the player made, tried through the velmora program as a new player would: the
// outfit saved, cleared and loaded again at the next start; the export in the gallery; two
// suitcase slots saved, the first opened (its wardrobe and outfit come back), the second deleted.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/image/Png.h"
#include "platform/io/Files.h"
#include "tests/platform/io/TempFolder.h"

using Velmora::Platform::Files;

namespace {

int RunScript(const TempFolder& t, const std::string& name, const std::string& script) {
    auto file = t.Write(name, script);
    std::string cmd = "timeout 120 " + std::string(VELMORA_EXE) + " --headless --seed 3 --data-dir " +
                      (t / "data").string() + " --cache-dir " + (t / "cache").string() + " --gallery-dir " +
                      (t / "gallery").string() + " --script " + file.string() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The top worn in an outfit file the script wrote.
std::string Top(const TempFolder& t, const std::string& name) {
    auto text = Files::ReadText(t / name);
    if (!text) return "(none)";
    auto j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!j.is_object()) return "(bad)";
    for (const auto& s : j["slots"])
        if (s.value("layerName", "") == "YF") return s.value("itemId", "");
    return "";
}

std::vector<std::string> SlotIds(const TempFolder& t) {
    std::vector<std::string> ids;
    auto text = Files::ReadText(t / "data/VelmoraMaletas/index.json");
    if (!text) return ids;
    auto j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_object())
        for (const auto& s : j["slots"])
            ids.push_back(s.value("id", ""));
    return ids;
}

// The items an outfit file lists on a layer.
std::vector<std::string> WornOn(const TempFolder& t, const std::string& name, const std::string& layer) {
    std::vector<std::string> ids;
    auto text = Files::ReadText(t / name);
    if (!text) return ids;
    auto j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (j.is_object())
        for (const auto& s : j["slots"])
            if (s.value("layerName", "") == layer) ids.push_back(s.value("itemId", ""));
    return ids;
}

const std::string Wardrobe = "tap Canvas/TopBar/UI_CLOTH\nwait 0.6\n";
const std::string Tops = "tap Canvas/Maleta/TagA/衣服\nwait 0.4\n";

TEST(KeepRun, OutfitExportAndTwoSuitcaseSlots) {
    TempFolder t;
    std::string first =
        "wait 0.5\n" + Wardrobe + Tops + "tap Canvas/Maleta/Scroll/Content/Plot_YF_2\nwait 0.4\n" +
        "outfit " + (t / "dressed.json").string() + "\ntap Canvas/Button/SaveButton\nwait 0.6\n" + Wardrobe +
        "tap Canvas/Button/ClearButton\nwait 0.4\noutfit " + (t / "cleared.json").string() + "\n";
    ASSERT_EQ(RunScript(t, "first.txt", first), 0);
    EXPECT_EQ(Top(t, "dressed.json"), "YF_2");
    EXPECT_NE(Top(t, "cleared.json"), "YF_2");

    const std::string suitcase = "tap Canvas/TopBar/ButtonMaleta\nwait 0.4\n";
    const std::string saveSlot = "tap Canvas/Pad/SaveMaleta/Page1/SaveNow\nwait 1\n";
    const std::string history = "tap Canvas/Pad/SaveMaleta/Page1/PreMaleta\nwait 0.4\n";
    std::string second =
        "wait 0.5\noutfit " + (t / "loaded.json").string() + "\n" + Wardrobe + "save look.png\n" +
        "tap Canvas/Button/ExportButton\nwait 1\n"
        // A picture of the player's own, so the suitcase has a wardrobe to keep.
        "tap Canvas/TopBar/ButtonInput\nwait 5 frames\ntap Canvas/Pad/InputPad/SelectPad/InputCategory (2)\n"
        "wait 3 frames\ntap Canvas/Pad/InputPad/PageRoot/其它饰品\nwait 3 frames\n"
        "tap Canvas/Pad/InputPad/PageOther/头饰\nwait 3 frames\npick examples/import/发卡.png\n"
        "tap Canvas/Pad/InputPad/sure\nwait 20 frames\ntap Canvas/Pad/CloseButton\nwait 0.4\n" +
        suitcase + saveSlot + "tap Canvas/Pad/CloseButton\nwait 0.4\n" + Tops +
        "tap Canvas/Maleta/Scroll/Content/Plot_YF_3\nwait 0.4\n" + Wardrobe + suitcase + saveSlot +
        // The working wardrobe emptied, then the first slot (second in the grid) opened.
        "tap Canvas/Pad/SaveMaleta/Page1/ClearMaleta\nwait 0.4\n" + history + "tap 540 1380\nwait 0.2\n" +
        "tap Canvas/Pad/SaveMaleta/Page2/open\nwait 0.6\noutfit " + (t / "opened.json").string() + "\n" +
        suitcase + history + "tap 256 1380\nwait 0.2\ntap Canvas/Pad/SaveMaleta/Page2/delete\nwait 0.4\n";
    ASSERT_EQ(RunScript(t, "second.txt", second), 0);
    EXPECT_EQ(Top(t, "loaded.json"), "YF_2");

    // The export: 8-bit RGBA, transparent corners, the avatar in the middle.
    auto bytes = Files::ReadBytes(t / "gallery/look.png");
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes.Value().size(), 26u);
    EXPECT_EQ(bytes.Value()[24], 8); // bit depth
    EXPECT_EQ(bytes.Value()[25], 6); // colour type: RGBA
    auto picture = Velmora::Platform::Png::Decode(bytes.Value());
    ASSERT_TRUE(picture);
    const auto& p = picture.Value();
    int w = p.width, h = p.height;
    for (int i : {0, w - 1, (h - 1) * w, h * w - 1})
        EXPECT_EQ(p.pixels[std::size_t(i)].a, 0) << i;
    EXPECT_EQ(p.pixels[std::size_t(h / 2 * w + w / 2)].a, 255);

    // The first slot opened with its outfit and its imported picture; the second is gone.
    EXPECT_EQ(Top(t, "opened.json"), "YF_2");
    auto store = Files::ReadText(t / "data/VelmoraImports/manifest.json");
    ASSERT_TRUE(store);
    EXPECT_NE(store.Value().find("\"TSQ_p1\""), std::string::npos);
    std::vector<std::string> ids = SlotIds(t);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], "builtin");
    EXPECT_EQ(Files::ListFolders(t / "data/VelmoraMaletas"), std::vector<std::string>{ids[0]});
}

// The brows stay through a random outfit (it starts from a clear that keeps them); saved then,
// they must come back at the next start instead of leaving the doll without eyebrows.
TEST(KeepRun, TheBrowsComeBackAfterARandomOutfitIsSaved) {
    TempFolder t;
    std::string first = "wait 0.5\n" + Wardrobe + "tap Canvas/Button/RandomButton\nwait 0.6\noutfit " +
                        (t / "random.json").string() + "\ntap Canvas/Button/SaveButton\nwait 0.6\n";
    ASSERT_EQ(RunScript(t, "first.txt", first), 0);
    std::vector<std::string> brows = WornOn(t, "random.json", "MS");
    ASSERT_EQ(brows.size(), 1u);
    ASSERT_EQ(RunScript(t, "second.txt", "wait 0.5\noutfit " + (t / "loaded.json").string() + "\n"), 0);
    EXPECT_EQ(WornOn(t, "loaded.json", "MS"), brows);
}

} // namespace
