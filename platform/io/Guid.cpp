/*
 * Fills sixteen bytes from the kernel's random source, or from the library's device when that
 * falls short, then stamps the version and variant bits and spells the result in hexadecimal.
 */
#include "platform/io/Guid.h"

#include <sys/random.h>

#include <cstdint>
#include <random>

namespace Velmora::Platform {

std::string Guid::NewText() {
    std::uint8_t bytes[16];
    std::size_t got = 0;
    // getrandom may give fewer bytes than asked, so each pass resumes at `got`; an error ends the
    // loop, and the fallback then refills all sixteen.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) { // no kernel entropy call: the library's device
        std::random_device device;
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(device());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High four bits first, so byte 0x4f becomes "4f".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

} // namespace Velmora::Platform
