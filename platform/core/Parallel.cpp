/*
 * Splits a count of items into contiguous shares and runs one callback per share on several
 * threads. A caller takes the number of parts from Parts, passes it to Run, and inside the
 * callback uses Begin for its part and the next to find its range.
 */
#include "platform/core/Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace Velmora::Platform {

int Parallel::Parts(std::size_t items, std::size_t minItems) {
    // hardware_concurrency may report 0 when the count is unknown; that is taken as one core.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Rounding down keeps the minimum: 10000 items at 3000 each give 3 parts, or 2 on a two-core
    // machine.
    std::size_t byItems = items / std::max<std::size_t>(minItems, 1);
    return static_cast<int>(std::clamp<std::size_t>(std::min(byItems, cores), 1, MaxParts));
}

std::size_t Parallel::Begin(std::size_t items, int parts, int part) {
    std::size_t n = static_cast<std::size_t>(std::max(parts, 1));
    std::size_t p = static_cast<std::size_t>(std::clamp(part, 0, static_cast<int>(n)));
    // Ten items in 3 parts start at 0, 4 and 7, and part 3 gives 10, the end of the last share.
    return p * (items / n) + std::min(p, items % n);
}

void Parallel::Run(int parts, const std::function<void(int part)>& work) {
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(std::max(parts, 1)));
    auto runPart = [&](int part) {
        try {
            work(part);
        } catch (...) {
            // Each part writes only its own slot, so no lock is needed, and the slots are read
            // after the joins. If several parts fail, the lowest-numbered error is the one thrown.
            errors[static_cast<std::size_t>(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(errors.size());
    // Reserved before any thread starts: once one runs, nothing here may throw past the joins.
    std::vector<int> onCaller;
    onCaller.reserve(errors.size());
    onCaller.push_back(0);
    for (int part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(runPart, part);
        } catch (...) {
            onCaller.push_back(part); // no thread (or no memory for one) to be had: this one runs here
        }
    }
    for (int part : onCaller)
        runPart(part);
    for (auto& t : threads)
        t.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

} // namespace Velmora::Platform
