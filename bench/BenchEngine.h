/*
 * Supplies the main function of a benchmark program, with an engine and the app's types in place
 * before the benchmarks run.
 */
#pragma once
// The engine every bench runs in, filled as the program fills its own.
#include <benchmark/benchmark.h>

#include "app/AppTypes.h"
#include "platform/core/Engine.h"

// The engine is a local of main, so it outlives the benchmarks and goes only after the library's
// shutdown. An argument the library does not know ends the program with 1 before a benchmark has
// run.
#define VELMORA_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv) {                                                                        \
        Velmora::Platform::Engine engine;                                                                    \
        Velmora::App::RegisterAllTypes(engine);                                                              \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
