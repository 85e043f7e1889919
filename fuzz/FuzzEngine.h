#pragma once
// The engine a fuzz target runs in: made once, before the first input, filled as the program
// fills its own, and destroyed when the process ends.
#include "app/AppTypes.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Velmora::Platform::Engine engine;
    Velmora::App::RegisterAllTypes(engine);
    return 0;
}
