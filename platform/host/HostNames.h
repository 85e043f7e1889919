#pragma once
#include <string>

namespace Velmora::Platform {

// A random part for file names the host makes: 16 lower-case hexadecimal digits.
std::string RandomFileTag();

} // namespace Velmora::Platform
