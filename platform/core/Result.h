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

// A Result's state holds its error at index 1. Error() shows a Failure's message, any other
// error as it is; Failed() gives the error itself.
template <class State> const auto& ErrorOf(const State& state) {
    if (state.index() == 0) ResultMisused("Error() of a success", {});
    if constexpr (std::is_same_v<std::variant_alternative_t<1, State>, Failure>)
        return std::get<1>(state).message;
    else
        return std::get<1>(state);
}
template <class State> std::variant_alternative_t<1, State> FailedOf(const State& state) {
    if (state.index() == 0) ResultMisused("Failed() of a success", {});
    return std::get<1>(state);
}
} // namespace Detail

// The outcome of a fallible engine call: a value, or an error saying why (a Failure unless the
// caller needs more than a message, as a reader's error kind). Test it before use: Value() on a
// failure (or Error() on a success) stops the program, so an unchecked use shows on its first run
// rather than as a default value travelling on.
//
//   Result<std::string> text = Files::ReadText(path);
//   if (!text) return Fail("[Settings] " + text.Error());
//   Parse(text.Value());
template <class T, class E = Failure> class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, E>);

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}
    // Any value T can be made from ("return bytes;" for a vector, a literal for a string).
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, E> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
        Result(U&& value)
        : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return Check(), std::get<0>(state_); }
    const T& Value() const& { return Check(), std::get<0>(state_); }
    // Moves the value out: `Use(std::move(result).Value())`.
    T&& Value() && { return Check(), std::get<0>(std::move(state_)); }
    T ValueOr(T fallback) const& { return Ok() ? std::get<0>(state_) : std::move(fallback); }
    T ValueOr(T fallback) && { return Ok() ? std::get<0>(std::move(state_)) : std::move(fallback); }

    // The message of a Failure; any other error as it is.
    const auto& Error() const { return Detail::ErrorOf(state_); }
    // The error, to pass up as another Result: `if (!r) return r.Failed();`.
    E Failed() const { return Detail::FailedOf(state_); }

    // Equal to a value only when it holds an equal one, as an optional compares.
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Result>) friend bool operator==(const Result& r,
                                                                                     const U& value) {
        return r.Ok() && std::get<0>(r.state_) == value;
    }

  private:
    void Check() const {
        if (Ok()) return;
        if constexpr (std::is_same_v<E, Failure>)
            Detail::ResultMisused("Value() of a failure", std::get<1>(state_).message);
        else if constexpr (requires(const E& e) { std::string(e.what()); })
            Detail::ResultMisused("Value() of a failure", std::get<1>(state_).what());
        else
            Detail::ResultMisused("Value() of a failure", {});
    }
    std::variant<T, E> state_;
};

// Success with nothing to give, or an error. Default-made is success: `return {};`.
template <class E> class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    Result(E error) : error_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return error_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    const auto& Error() const { return Detail::ErrorOf(error_); }
    E Failed() const { return Detail::FailedOf(error_); }

  private:
    std::variant<std::monostate, E> error_;
};

} // namespace Velmora::Platform
