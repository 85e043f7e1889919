/*
 * Checks the result type that holds either a value or an error, which is a message unless another
 * type is given. The functions at the top return results as callers would: a plain value makes a
 * success, Fail makes a failure, and Failed hands an error on to a result with another value type.
 * The tests read both sides, move values out, use a custom error and confirm that reading the
 * wrong side ends the process.
 */
#include "platform/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::Platform;

namespace {

Result<int> Half(int n) {
    if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
    return n / 2;
}

// A failure passes up unchanged through a caller of another type.
Result<std::string> HalfText(int n) {
    Result<int> half = Half(n);
    // Failed passes on only the error, so a Result<int> can end as a Result<std::string>:
    // HalfText(3) says "3 is odd".
    if (!half) return half.Failed();
    return std::to_string(half.Value());
}

Result<void> Check(bool ok) {
    // The message is empty on purpose: it must read back as "failed", never as nothing.
    if (!ok) return Fail("");
    return {};
}

} // namespace

TEST(Result, HoldsAValueOrAMessage) {
    Result<int> ok = Half(8);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.Value(), 4);
    EXPECT_EQ(ok.ValueOr(-1), 4);
    EXPECT_TRUE(ok == 4);
    EXPECT_FALSE(ok == 5);

    Result<int> odd = Half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.Error(), "7 is odd");
    EXPECT_EQ(odd.ValueOr(-1), -1);
    EXPECT_FALSE(odd == 0); // a failure equals no value

    EXPECT_EQ(HalfText(10).Value(), "5");
    EXPECT_EQ(HalfText(3).Error(), "3 is odd");
}

TEST(Result, VoidIsSuccessUnlessFailedAndAFailureAlwaysSaysSomething) {
    EXPECT_TRUE(Check(true));
    Result<void> failed = Check(false);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "failed");
    Result<void> passed = failed;
    passed = {};
    EXPECT_TRUE(passed.Ok());
}

TEST(Result, MovesItsValueOut) {
    Result<std::unique_ptr<int>> r = std::make_unique<int>(3);
    // Value is called on an rvalue, which lets a move-only unique_ptr leave the result.
    std::unique_ptr<int> taken = std::move(r).Value();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 3);

    std::vector<std::uint8_t> bytes(1000, 7);
    // A moved vector keeps its buffer, so the same address at the end shows that neither step
    // copied the bytes.
    const std::uint8_t* data = bytes.data();
    Result<std::vector<std::uint8_t>> held = std::move(bytes);
    std::vector<std::uint8_t> out = std::move(held).Value();
    EXPECT_EQ(out.data(), data); // moved, not copied
}

// An error richer than a message: a kind the caller branches on, passed up as it is.
TEST(Result, CarriesAnErrorOfItsOwnType) {
    enum class Why { Cut, Odd };
    struct Error {
        Why why;
        std::string what;
    };
    auto half = [](int n) -> Result<int, Error> {
        if (n < 0) return Error{Why::Cut, "negative"};
        if (n % 2 != 0) return Error{Why::Odd, std::to_string(n)};
        return n / 2;
    };
    auto quarter = [&](int n) -> Result<void, Error> {
        Result<int, Error> h = half(n);
        if (!h) return h.Failed();
        // The second halving can fail as well: 6 gives 3, which is odd, so the error's text is
        // "3".
        if (Result<int, Error> q = half(h.Value()); !q) return q.Failed();
        return {};
    };
    struct Case {
        int n;
        bool ok;
        Why why;
        // The kind in the success row is a filler; the loop goes on before comparing it.
        const char* what;
    } cases[] = {{8, true, Why::Cut, ""}, {-4, false, Why::Cut, "negative"}, {6, false, Why::Odd, "3"}};
    for (const Case& c : cases) {
        Result<void, Error> r = quarter(c.n);
        ASSERT_EQ(r.Ok(), c.ok) << c.n;
        if (c.ok) continue;
        EXPECT_EQ(r.Error().why, c.why) << c.n;
        EXPECT_EQ(r.Error().what, c.what) << c.n;
    }
    EXPECT_EQ(half(10), 5);
}

// Reading the value of a failure is a bug in the caller: it stops at once, naming the reason.
TEST(ResultDeathTest, UncheckedUseStops) {
    // The death test runs the statement in a child process and matches its error output as a
    // regular expression, hence the escaped brackets.
    EXPECT_DEATH((void)Half(3).Value(), "Value\\(\\) of a failure \\(3 is odd\\)");
    EXPECT_DEATH((void)Half(2).Error(), "Error\\(\\) of a success");
    EXPECT_DEATH((void)Check(true).Error(), "Error\\(\\) of a success");
}
