// The random key tried as a player would, through the velmora program: taps, the settings page
// and a restart, each outfit written by the script's outfit line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "avatar/BodyAvatar.h"
#include "platform/io/Files.h"
#include "tests/platform/io/TempFolder.h"

using Velmora::Platform::Files;

namespace {

// The action strip shows with the wardrobe panel.
const std::string OpenWardrobe = "wait 0.5\ntap Canvas/TopBar/UI_CLOTH\nwait 0.6\n";

using Outfit = std::map<std::string, std::vector<std::string>>; // layer -> worn ids, oldest first

// Every call on one TempFolder shares its data folder, so a second run starts from the settings
// the first one stored. The fixed seed is passed on each run. A run stopped after 120 seconds
// comes back as 124, the exit code of timeout itself, and so fails the check for 0.
int RunScript(const TempFolder& t, const std::string& script) {
    auto file = t.Write("run.txt", script);
    std::string cmd = "timeout 120 " + std::string(VELMORA_EXE) + " --headless --seed 7 --data-dir " +
                      (t / "data").string() + " --script " + file.string() + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing or malformed file and one without "slots" all give an empty Outfit, so callers assert
// that it isn't empty where that matters.
Outfit Read(const TempFolder& t, int n) {
    Outfit o;
    auto text = Files::ReadText(t / ("o" + std::to_string(n) + ".json"));
    if (!text) return o;
    auto j = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!j.is_object() || !j.contains("slots")) return o;
    for (const auto& s : j["slots"])
        o[s.value("layerName", "")].push_back(s.value("itemId", ""));
    return o;
}

// The outfits are numbered from to from + count - 1, the numbers Read takes. A later run in the
// same folder needs a fresh range, or Read could pick up an earlier run's file.
std::string Taps(const TempFolder& t, int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i)
        s += "tap Canvas/Button/RandomButton\nwait 0.3\noutfit " +
             (t / ("o" + std::to_string(i) + ".json")).string() + "\n";
    return s;
}

void ExpectWearRules(const Outfit& o) {
    for (const auto& [layer, ids] : o)
        EXPECT_LE(ids.size(), Velmora::Data::Wearing::AllowsTwo(layer) ? 2u : 1u) << layer;
}

TEST(RandomOutfitRun, FiveTapsGiveFiveOutfits) {
    TempFolder t;
    ASSERT_EQ(RunScript(t, OpenWardrobe + Taps(t, 1, 5)), 0);
    std::set<Outfit> seen;
    for (int i = 1; i <= 5; ++i) {
        Outfit o = Read(t, i);
        ASSERT_FALSE(o.empty()) << i;
        ExpectWearRules(o);
        EXPECT_FALSE(o.count("MS") && o.at("MS") != Read(t, 1).at("MS")) << "eyebrows are never drawn";
        seen.insert(o);
    }
    // The set drops equal outfits, so one repeat would leave 4.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(RandomOutfitRun, AnUncheckedPartGroupKeepsItsItemsAcrossARestart) {
    TempFolder t;
    const char* clothes[] = {"YF", "KZ", "WT"};
    // Uncheck the clothes line of the part column, close the pad, then tap.
    std::string first = OpenWardrobe +
                        "tap Canvas/TopBar/ButtonSettings\nwait 0.3\n"
                        "tap Canvas/Pad/RandomSettings/randomPart/rs-circle:randomPart1\nwait 0.2\n"
                        "tap Canvas/Pad/CloseButton\nwait 0.3\noutfit " +
                        (t / "o0.json").string() + "\n" + Taps(t, 1, 3);
    ASSERT_EQ(RunScript(t, first), 0);
    Outfit before = Read(t, 0);
    ASSERT_FALSE(before.empty());
    for (int i = 1; i <= 3; ++i) {
        Outfit o = Read(t, i);
        ExpectWearRules(o);
        // Indexing with [] adds an empty list for a layer that isn't worn, so a layer bare both
        // before and after compares equal.
        for (const char* layer : clothes)
            EXPECT_EQ(o[layer], before[layer]) << layer << " after tap " << i;
    }
    EXPECT_NE(Read(t, 1), Read(t, 2)); // the other groups still change

    // The setting is stored, and a new run honours it.
    auto settings =
        nlohmann::json::parse(Files::ReadText(t / "data" / "settings.json").ValueOr("{}"), nullptr, false);
    // The default -1 has all bits set, so a missing setting fails the next check: -1 & 0b10000110
    // is 134, not 0. The two masks together cover bits 0 to 7: 1, 2 and 7 must be clear, the
    // others set.
    int mask = settings.value("Velmora.RandomPartChecks", -1);
    EXPECT_EQ(mask & 0b10000110, 0);
    EXPECT_EQ(mask & 0b01111001, 0b01111001);
    ASSERT_EQ(RunScript(t, OpenWardrobe + Taps(t, 4, 2)), 0);
    for (int i = 4; i <= 5; ++i)
        for (const char* layer : clothes)
            EXPECT_EQ(Read(t, i)[layer], before[layer]) << layer << " after restart";
}

} // namespace
