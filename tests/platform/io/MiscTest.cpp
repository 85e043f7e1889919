/*
 * Checks small utilities: random numbers, unique ids, time stamps, and maps and sets that remember
 * insertion order. Each test stands alone, but the DateTime one changes the TZ variable of the
 * whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/io/DateTime.h"
#include "platform/io/Guid.h"
#include "platform/io/OrderedMap.h"
#include "platform/io/OrderedSet.h"
#include "platform/io/Random.h"

using namespace Velmora::Platform;

TEST(Random, SeededSequencesRepeatAndStayInRange) {
    Random a(42), b(42), c(43);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 8; ++i) {
        sa.push_back(a.NextUInt());
        sb.push_back(b.NextUInt());
        sc.push_back(c.NextUInt());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);

    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range excludes its upper end, so only -2 to 2 can appear, which are the five
        // values counted below. The float range may return its upper end.
        int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = r.Range(0.25f, 0.5f);
        ASSERT_GE(f, 0.25f);
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(4, 4), 4);
    // With the bounds reversed the first one comes back.
    EXPECT_EQ(r.Range(5, 1), 5);
    // This span is 4294967295, which does not fit in an int.
    int wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Guid, ThirtyTwoLowerCaseHexDigitsAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string g = Guid::NewText();
        ASSERT_EQ(g.size(), 32u);
        EXPECT_EQ(g.find_first_not_of("0123456789abcdef"), std::string::npos) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(DateTime, LocalStampIsYearMonthDayUnderscoreTime) {
    const char* old = std::getenv("TZ");
    // Copied at once, since setenv may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(DateTime::LocalStamp(1766739605), "20251226_090005");
    // POSIX offsets count westwards, so CST-8 is eight hours ahead of UTC and 09:00 becomes 17:00.
    setenv("TZ", "CST-8", 1); // POSIX form: needs no zone database
    tzset();
    EXPECT_EQ(DateTime::LocalStamp(1766739605), "20251226_170005");
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
}

TEST(OrderedMap, KeepsInsertionOrderThroughReplaceAndErase) {
    OrderedMap<std::string, int> m;
    // Each value is the size before the insert: c 0, a 1, b 2, d 3.
    for (const char* k : {"c", "a", "b", "d"})
        m.TryAdd(k, static_cast<int>(m.Size()));
    EXPECT_FALSE(m.TryAdd("a", 99));
    m.Set("a", 10);
    m.Erase("b");
    // A new key starts from 0, so e ends as 5.
    m["e"] += 5;
    std::vector<std::pair<std::string, int>> got(m.begin(), m.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"c", 0}, {"a", 10}, {"d", 3}, {"e", 5}}));
    EXPECT_EQ(m.Find("A"), nullptr);

    OrderedMap<std::string, int> copy = m; // a copy has its own index
    copy.Erase("c");
    EXPECT_TRUE(m.Contains("c"));
    EXPECT_EQ(copy.Size(), 3u);
}

TEST(OrderedMap, CaseInsensitiveKeysKeepTheirFirstSpelling) {
    OrderedMapIgnoreCase<int> m;
    m.Set("LH", 1);
    m.Set("lh", 2);
    m.Set("Yj", 3);
    ASSERT_EQ(m.Size(), 2u);
    EXPECT_EQ(m.begin()->first, "LH");
    EXPECT_EQ(*m.Find("lH"), 2);
    EXPECT_EQ(m.Find("YJT"), nullptr);
    EXPECT_TRUE(m.Erase("yj"));

    OrderedSetIgnoreCase s;
    EXPECT_TRUE(s.Add("BS"));
    EXPECT_FALSE(s.Add("bs"));
    EXPECT_TRUE(s.Add("TSQ"));
    EXPECT_TRUE(s.Contains("tsq"));
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.end()), (std::vector<std::string>{"BS", "TSQ"}));
    OrderedSet<std::string> exact;
    exact.Add("BS");
    EXPECT_FALSE(exact.Contains("bs"));
}
