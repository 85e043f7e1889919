#pragma once
#include <string>

#include "platform/io/RecordAssets.h"

namespace Velmora::Data {

// The game's own warnings for a record asset that cannot be used, under the loader's tag
// ("[ClothingCatalog]"): a missing, empty or malformed asset, and each field skipped.
Platform::RecordReporter RecordWarnings(std::string tag);

} // namespace Velmora::Data
