#pragma once

namespace Velmora::Platform {

// The one ASCII case fold: A-Z to a-z, every other byte as it is (names, ids and extensions
// compare this way whatever the locale).
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr unsigned char AsciiLower(unsigned char c) {
    return static_cast<unsigned char>(AsciiLower(static_cast<char>(c)));
}

} // namespace Velmora::Platform
