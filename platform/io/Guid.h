#pragma once
#include <string>

namespace Velmora::Platform {

// Globally unique identifiers (random, version 4), written as 32 lower-case hexadecimal digits
// without separators.
class Guid {
  public:
    static std::string NewText();
};

} // namespace Velmora::Platform
