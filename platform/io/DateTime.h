#pragma once
#include <ctime>
#include <string>

namespace Velmora::Platform {

class DateTime {
  public:
    // Local time as "yyyyMMdd_HHmmss" (export names, damaged-file suffixes).
    static std::string LocalStamp(std::time_t when);
    static std::string LocalStampNow() { return LocalStamp(std::time(nullptr)); }
};

} // namespace Velmora::Platform
