#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace Velmora::Platform {

// Why a call failed: a message for the log or the player. Never empty, so a failure always says
// something.
struct Failure {
    std::string message;
    explicit Failure(std::string text) : message(text.empty() ? "failed" : std::move(text)) {}
};

// `return Fail("cannot open " + path);` from any function returning a Result.
inline Failure Fail(std::string message) {
    return Failure(std::move(message));
}

namespace Detail {
[[noreturn]] inline void ResultMisused(const char* what, const std::string& message) {
    std::fprintf(stderr, "Result: %s (%s)\n", what, message.c_str());
    std::abort();
}
} // namespace Detail

// The outcome of a fallible engine call: a value, or a Failure saying why. Test it before use:
// Value() on a failure (or Error() on a success) stops the program, so an unchecked use shows on
// its first run rather than as a default value travelling on.
//
//   Result<std::string> text = Files::ReadText(path);
//   if (!text) return Fail("[Settings] " + text.Error());
//   Parse(text.Value());
template <class T> class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Failure>);

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
    // Any value T can be made from ("return bytes;" for a vector, a literal for a string).
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
        : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return Check(), std::get<0>(state_); }
    const T& Value() const& { return Check(), std::get<0>(state_); }
    // Moves the value out: `Use(std::move(result).Value())`.
    T&& Value() && { return Check(), std::get<0>(std::move(state_)); }
    T ValueOr(T fallback) const& { return Ok() ? std::get<0>(state_) : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }

    const std::string& Error() const {
        if (Ok()) Detail::ResultMisused("Error() of a success", {});
        return std::get<1>(state_).message;
    }
    // The failure, to pass up as another Result: `if (!r) return r.Failed();`.
    Failure Failed() const { return Failure(Error()); }

    // Equal to a value only when it holds an equal one, as an optional compares.
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Result>) friend bool operator==(const Result& r,
                                                                                     const U& value) {
        return r.Ok() && std::get<0>(r.state_) == value;
    }

  private:
    void Check() const {
        if (!Ok()) Detail::ResultMisused("Value() of a failure", std::get<1>(state_).message);
    }
    std::variant<T, Failure> state_;
};

// Success with nothing to give, or a failure. Default-made is success: `return {};`.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure.message)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }

    const std::string& Error() const {
        if (Ok()) Detail::ResultMisused("Error() of a success", {});
        return failure_;
    }
    Failure Failed() const { return Failure(Error()); }

  private:
    std::string failure_;
    bool failed_ = false;
};

} // namespace Velmora::Platform
