/*
 * Rebuilds the group tree from a document's flat layer list and turns its leaf layers into
 * garments. Collect makes one bucket per group, then walks the buckets children first;
 * ResolvePairMode reads each group's own name to choose between PairFlat and EachFlat. Layer names
 * matter only while pairing, through LayersMatch and TryRole. A layer that finds no partner still
 * becomes a garment, and its name goes to a list in engine state that the next Collect clears.
 */
#include "import/layered/PsdGroups.h"

#include <algorithm>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/io/Strings.h"

namespace Velmora::Import {

namespace Strings = Velmora::Platform::Strings;

namespace {

// One group while the tree is built; children are indexes into the bucket vector, since pointers
// would dangle when it grows.
struct Bucket {
    std::optional<std::string> name; // none for the root and for a group never named
    std::vector<const PsdLayerInfo*> leaves;
    std::vector<int> children;
};

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A line break in a group name would end up in sheets and tags as a broken line.
std::string WithoutLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// The last byte position of `word`, -1 when absent.
long long LastIndex(std::string_view text, std::string_view word) {
    std::size_t p = text.rfind(word);
    return p == std::string_view::npos ? -1 : static_cast<long long>(p);
}

} // namespace

// Splits "Coat 12" into "Coat" and 12. A name without trailing digits, of digits alone, or with a
// number ParseInt32 refuses gives false, basename empty and number -1.
bool PsdGroups::TryBaseAndNumber(std::string_view name, std::string& basename, int& number) {
    basename.clear();
    number = -1;
    if (name.empty()) return false;
    std::string_view s = Strings::Trim(name);
    std::size_t digits = 0;
    while (digits < s.size() && IsAsciiDigit(s[s.size() - 1 - digits]))
        ++digits;
    if (digits == 0 || digits == s.size()) return false;
    std::string_view base = Strings::TrimEnd(s.substr(0, s.size() - digits));
    if (base.empty()) return false;
    auto parsed = Strings::ParseInt32(s.substr(s.size() - digits));
    if (!parsed) return false;
    basename = std::string(base);
    number = *parsed;
    return true;
}

// Drops only a steering number: "Coat 2" becomes "Coat", while "Coat 3" and "Coat 12" stay whole.
std::string PsdGroups::TagGroupName(std::string_view groupName) {
    std::string base;
    int number;
    if (TryBaseAndNumber(groupName, base, number) && (number == 1 || number == 2)) return base;
    return std::string(groupName);
}

// A 1 or 2 in the name outranks eachLayer. The whole number counts, so "Coat 12" is not a 2 and
// follows eachLayer like an unnumbered name.
bool PsdGroups::ResolvePairMode(std::string_view groupName, bool eachLayer) {
    std::string base;
    int number;
    if (TryBaseAndNumber(groupName, base, number)) {
        if (number == 1) return false;
        if (number == 2) return true;
    }
    return !eachLayer;
}

int PsdGroups::LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t start = i;
    while (i < text.size() && IsAsciiDigit(text[i]))
        ++i;
    if (i == start) return -1;
    auto parsed = Strings::ParseInt32(text.substr(start, i - start));
    return parsed ? *parsed : -1;
}

// The role word nearest the end wins, and the number is read right after it: "线稿上色2" has the line
// word at byte 0 and the fill word at byte 6, so it is fill 2. Both outputs are set before any
// return, so callers may pass uninitialised variables.
bool PsdGroups::TryRole(std::string_view name, bool& fill, int& number) {
    fill = false;
    number = -1;
    if (name.empty()) return false;
    constexpr std::string_view colour = "上色", line = "线稿", paint = "填色";
    long long f = LastIndex(name, colour);
    long long l = LastIndex(name, line);
    std::size_t wordSize = colour.size();
    // "填色" counts only when neither of the other two words is there.
    if (f < 0 && l < 0) {
        f = LastIndex(name, paint);
        wordSize = paint.size();
    }
    if (f < 0 && l < 0) return false;
    fill = f >= l;
    std::size_t after = static_cast<std::size_t>(fill ? f : l) + (fill ? wordSize : line.size());
    number = LeadingNumber(name.substr(after));
    return true;
}

// Takes the lower layer first. Two names without a role match by position alone; a role on just
// one side never matches. "上色1" below "线稿1" matches, but "上色" below "线稿1" does not, as -1 differs
// from 1.
bool PsdGroups::LayersMatch(const PsdLayerInfo& fill, const PsdLayerInfo& line) {
    bool lowerFill, upperFill;
    int lowerNumber, upperNumber;
    bool lowerRole = TryRole(fill.Name, lowerFill, lowerNumber);
    bool upperRole = TryRole(line.Name, upperFill, upperNumber);
    if (!lowerRole && !upperRole) return true;
    if (lowerRole != upperRole) return false;
    return lowerFill && !upperFill && lowerNumber == upperNumber;
}

void PsdGroups::AddGarment(const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments,
                           const PsdLayerInfo* fill, const PsdLayerInfo* line) {
    PsdGarment g;
    g.GroupNames = groupNames;
    if (!g.GroupNames.empty()) g.GroupName = g.GroupNames.front();
    if (fill) g.Fills.push_back(fill);
    if (line) g.Outlines.push_back(line);
    garments.push_back(std::move(g));
}

// A mismatch moves on by one layer, not two, so the next one can still pair: "上色1", "上色2", "线稿2"
// gives a lone layer and then a pair. A lone layer is stored as a fill even when its name marks a
// line.
void PsdGroups::PairFlat(const std::vector<const PsdLayerInfo*>& leaves,
                         const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments) {
    for (std::size_t i = 0; i < leaves.size();) {
        if (i + 1 < leaves.size() && LayersMatch(*leaves[i], *leaves[i + 1])) {
            AddGarment(groupNames, garments, leaves[i], leaves[i + 1]);
            i += 2;
        } else {
            AddGarment(groupNames, garments, leaves[i], nullptr);
            Mismatches().push_back(leaves[i]->Name);
            i += 1;
        }
    }
}

void PsdGroups::EachFlat(const std::vector<const PsdLayerInfo*>& leaves,
                         const std::vector<std::string>& groupNames, std::vector<PsdGarment>& garments) {
    for (const PsdLayerInfo* leaf : leaves)
        AddGarment(groupNames, garments, leaf, nullptr);
}

std::vector<std::string>& PsdGroups::Mismatches() {
    struct Last {
        std::vector<std::string> names;
    };
    return Platform::Engine::Get().State<Last>().names;
}

std::vector<PsdGarment> PsdGroups::Collect(const PsdDocument& doc, bool eachLayer) {
    Mismatches().clear();

    // The tree: a file lists a group's end marker below its layers and the named record above.
    std::vector<Bucket> buckets(1);
    // Index 0 is the root and is never popped, so open.back() stays valid even when a group record
    // comes without its end marker; such a record is ignored.
    std::vector<int> open{0};
    for (const PsdLayerInfo& layer : doc.Layers()) {
        if (layer.IsGroupEnd) {
            int index = static_cast<int>(buckets.size());
            buckets.emplace_back();
            buckets[open.back()].children.push_back(index);
            open.push_back(index);
        } else if (layer.IsGroup) {
            if (open.size() > 1) {
                buckets[open.back()].name = WithoutLineBreaks(layer.Name);
                open.pop_back();
            }
        } else {
            buckets[open.back()].leaves.push_back(&layer);
        }
    }

    // Children before a bucket's own layers, walked with an explicit stack so that deep nesting
    // cannot exhaust the call stack.
    std::vector<PsdGarment> garments;
    struct Frame {
        int bucket;
        std::size_t nextChild;
        std::vector<std::string> names;
    };
    std::vector<Frame> stack;
    auto enter = [&](int bucket, const std::vector<std::string>* outer) {
        Frame f{bucket, 0, {}};
        const auto& name = buckets[bucket].name;
        if (name && !name->empty()) f.names.push_back(TagGroupName(*name));
        if (outer) f.names.insert(f.names.end(), outer->begin(), outer->end());
        stack.push_back(std::move(f));
    };
    enter(0, nullptr);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const Bucket& b = buckets[top.bucket];
        if (top.nextChild < b.children.size()) {
            // Advanced before enter, because pushing a frame can invalidate top.
            int child = b.children[top.nextChild++];
            std::vector<std::string> names = top.names; // `top` may move when the stack grows
            enter(child, &names);
            continue;
        }
        // Uses the raw name, as the tag name has already lost the number that sets the mode.
        // Nested groups do not inherit the mode.
        std::string_view name = b.name ? std::string_view(*b.name) : std::string_view();
        if (ResolvePairMode(name, eachLayer))
            PairFlat(b.leaves, top.names, garments);
        else
            EachFlat(b.leaves, top.names, garments);
        stack.pop_back();
    }

    // Puts upper layers first, and a bucket's own layers ahead of its nested groups. With
    // eachLayer, a root layer a beside a group of x below y is collected as x, y, a and returned
    // as a, y, x.
    std::reverse(garments.begin(), garments.end());
    return garments;
}

} // namespace Velmora::Import
