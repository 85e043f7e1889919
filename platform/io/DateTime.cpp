/*
 * Formats a time in the local zone; one that localtime_r cannot convert gives zeros in the same
 * shape.
 */
#include "platform/io/DateTime.h"

namespace Velmora::Platform {

std::string DateTime::LocalStamp(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return "00000000_000000";
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &local);
    return std::string(buf, n);
}

} // namespace Velmora::Platform
