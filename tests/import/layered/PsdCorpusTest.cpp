/*
 * Runs the PSD reader over a folder of real files and compares the results with a tab-separated
 * index. A row's version, depth, mode and compression columns decide whether its file must be
 * refused, must open with unreadable zip layers, or must read whole. For an opened file, the
 * layers are counted and decoded, and the decoded pixels are compared with those PlainRgba works
 * out from the same bytes. Without an index the test is skipped, but an index that yields no files
 * fails it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "import/layered/PsdDocument.h"
#include "platform/io/Strings.h"
#include "tests/import/layered/PsdPlainRules.h"

using namespace Velmora::Import;
namespace Strings = Velmora::Platform::Strings;

// Files written by other programs, listed in INDEX.tsv with what a structural read found in them;
// every layer that decodes gives the pixels of the channel rules applied a byte at a time.
TEST(PsdCorpus, EveryFileOpensOrIsRefusedWithItsMessage) {
    // VELMORA_CORPUS points elsewhere, for checkouts that do not sit beside the corpus.
    const char* env = std::getenv("VELMORA_CORPUS");
    // An empty variable counts as unset, and both choices end in the psd folder that holds the
    // index.
    const std::filesystem::path root =
        env && *env ? std::filesystem::path(env) / "psd"
                    : std::filesystem::path(VELMORA_SOURCE_DIR "/../shared/corpus/psd");
    std::ifstream index(root / "INDEX.tsv");
    if (!index) GTEST_SKIP() << "no corpus at " << root;

    std::string line;
    std::getline(index, line);
    std::map<std::string, std::size_t> column;
    auto header = Strings::Split(line, '\t');
    for (std::size_t i = 0; i < header.size(); ++i)
        column[std::string(header[i])] = i;

    int inScope = 0, refused = 0, files = 0;
    while (std::getline(index, line)) {
        auto f = Strings::Split(line, '\t');
        // A short row, such as a blank line at the end, is skipped; otherwise get would index past
        // its fields.
        if (f.size() < header.size()) continue;
        auto get = [&](const char* name) { return std::string(f[column.at(name)]); };
        const std::string rel = get("repo") + "/" + get("path");
        SCOPED_TRACE(rel);
        ++files;
        const bool v1 = get("version") == "1", rgb8 = get("depth") == "8" && get("mode") == "rgb";
        const bool zip = get("other_comp") == "y";

        PsdDocument::Opened opened = PsdDocument::Open((root / rel).string());
        if (!opened) {
            const PsdError& e = opened.Error();
            // The version is judged first, so a 16-bit PSB is expected to give the PSB message. An
            // empty text means the index puts the file in scope, and then any refusal fails the
            // test.
            std::string expected =
                !v1 ? "只支持普通 PSD，不支持 PSB。" : (!rgb8 ? "只支持 8 位 RGB 的 PSD。" : "");
            EXPECT_FALSE(expected.empty()) << "refused: " << e.what();
            EXPECT_EQ(e.what(), expected);
            ++refused;
            std::cout << "refused  " << rel << "  " << e.what() << "\n";
            continue;
        }
        std::unique_ptr<PsdDocument> doc = std::move(opened).Value();
        EXPECT_TRUE(v1 && rgb8) << "opened a file outside the scope";
        std::ifstream in(root / rel, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());

        int groups = 0, dividers = 0, nonAscii = 0, decoded = 0, zipFailures = 0;
        for (const PsdLayerInfo& layer : doc->Layers()) {
            groups += layer.IsGroup;
            dividers += layer.IsGroupEnd;
            EXPECT_TRUE(Strings::IsValidUtf8(layer.Name));
            for (unsigned char c : layer.Name) {
                // Stops at the first such byte, since the index counts layers with non-ASCII
                // names, not characters.
                if (c >= 0x80) {
                    ++nonAscii;
                    break;
                }
            }
            // Three outcomes: an error, pixels, or success without pixels for a layer that has no
            // area. The last is counted neither as decoded nor as failed.
            const PsdDocument::Pixels read = doc->ReadRgba(layer);
            if (!read) {
                const PsdError& e = read.Error();
                EXPECT_TRUE(zip && e.Kind() == PsdErrorKind::NotSupported) << layer.Name << ": " << e.what();
                ++zipFailures;
            } else if (const auto& pixels = read.Value()) {
                EXPECT_EQ(pixels->size(), std::size_t(layer.Width()) * std::size_t(layer.Height()) * 4);
                const auto plain = Velmora::Testing::PlainRgba(bytes, layer);
                EXPECT_TRUE(plain && *plain == *pixels) << layer.Name << ": not the plain rules' pixels";
                ++decoded;
            }
        }
        EXPECT_EQ(std::to_string(doc->Layers().size()), get("layers"));
        EXPECT_EQ(std::to_string(groups), get("groups"));
        EXPECT_EQ(std::to_string(dividers), get("dividers"));
        EXPECT_EQ(std::to_string(nonAscii), get("nonascii_names"));
        // A zip file opens, yet it is tallied as refused because at least one layer must fail to
        // decode.
        if (zip) {
            EXPECT_GT(zipFailures, 0) << "a zip-compressed layer decoded";
            ++refused;
        } else {
            ++inScope;
        }
        std::cout << (zip ? "zip      " : "ok       ") << rel << "  layers " << doc->Layers().size()
                  << ", decoded " << decoded << "\n";
    }
    std::cout << files << " files: " << inScope << " read whole, " << refused << " refused\n";
    EXPECT_GT(files, 0);
}
