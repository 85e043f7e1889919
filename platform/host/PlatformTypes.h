#pragma once

namespace Velmora::Platform {

class Engine;

// Fills a new engine with every platform folder's types, loaders and phase hooks. The program,
// the tests, the benches and the fuzz targets call it, then RegisterGameTypes. A folder's own
// function (RegisterUiTypes...) is where one of its new types is added.
void RegisterPlatformTypes(Engine& engine);

} // namespace Velmora::Platform
