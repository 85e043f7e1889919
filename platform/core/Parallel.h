#pragma once
#include <cstddef>
#include <functional>

namespace Velmora::Platform {

// Cuts large, independent work (rows of a picture, runs of pixels) across the machine's cores for
// callers that wait for the answer anyway, such as an encode on a worker job.
class Parallel {
  public:
    static constexpr int MaxParts = 8;

    // How many parts `items` should be cut into so that each holds at least `minItems`: 1 to
    // MaxParts, never more than the machine has cores.
    static int Parts(std::size_t items, std::size_t minItems);

    // Runs work(0) .. work(parts - 1), each on its own thread (the caller's thread takes part 0),
    // and returns once all have ended. An exception thrown by a part is thrown again here, after
    // every part has ended; a part that cannot get a thread runs on the caller's.
    static void Run(int parts, const std::function<void(int part)>& work);

    // The part's share of `items`: [begin, end), in order, with the remainder spread over the
    // first parts.
    static std::size_t Begin(std::size_t items, int parts, int part);
};

} // namespace Velmora::Platform
