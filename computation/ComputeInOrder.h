#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace oszibel {

// How computeInOrder shares its work: blocks of `workers` slices of `sliceSize` results each.
struct ComputeSharing
{
    unsigned workers = defaultWorkers();
    std::int64_t sliceSize = std::int64_t {1} << 16;

    static unsigned defaultWorkers()
    {
        return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    }
};

// Calls deliver(index, result) with result = compute(index) for index = 0 .. count - 1, in
// that order, as a loop over the indices would, but computes the results ahead a block at a
// time with one slice of the block per core. compute must be safe to call from several
// threads at once; deliver is only called on the calling thread.
//
// When compute(k) throws, every result before k is still delivered and then the exception is
// rethrown on the calling thread; nothing from k on is delivered. Work already done beyond k
// in the same block is thrown away.
template<class Result, class Compute, class Deliver>
void computeInOrder(std::int64_t count, Compute &&compute, Deliver &&deliver,
                    const ComputeSharing &sharing = {})
{
    struct Slice
    {
        std::int64_t first = 0;
        std::int64_t end = 0;
        std::int64_t computedEnd = 0; // first index not computed: end, or the failing one
        std::exception_ptr failure;
    };
    const std::int64_t sliceSize = std::max<std::int64_t>(sharing.sliceSize, 1);
    const unsigned workers = std::max(sharing.workers, 1u);
    std::vector<Result> results;
    std::vector<Slice> slices;
    for (std::int64_t blockStart = 0; blockStart < count;) {
        const std::int64_t blockEnd = std::min(count, blockStart + sliceSize * workers);
        results.resize(static_cast<std::size_t>(blockEnd - blockStart));
        slices.clear();
        for (std::int64_t first = blockStart; first < blockEnd; first += sliceSize)
            slices.push_back({first, std::min(first + sliceSize, blockEnd), first, nullptr});

        const auto computeSlice = [&](Slice &slice) {
            std::int64_t index = slice.first;
            try {
                for (; index < slice.end; ++index)
                    results[static_cast<std::size_t>(index - blockStart)] = compute(index);
            } catch (...) {
                slice.failure = std::current_exception();
            }
            slice.computedEnd = index;
        };
        {
            std::vector<std::jthread> helpers;
            helpers.reserve(slices.size()); // only starting a thread can fail below
            for (std::size_t i = 1; i < slices.size(); ++i) {
                try {
                    helpers.emplace_back(computeSlice, std::ref(slices[i]));
                } catch (const std::system_error &) {
                    // No thread to be had: this slice is computed here, after all.
                    computeSlice(slices[i]);
                }
            }
            computeSlice(slices.front());
        } // the helpers are joined here

        for (const Slice &slice : slices) {
            for (std::int64_t index = slice.first; index < slice.computedEnd; ++index)
                deliver(index,
                        std::as_const(results[static_cast<std::size_t>(index - blockStart)]));
            if (slice.failure)
                std::rethrow_exception(slice.failure);
        }
        blockStart = blockEnd;
    }
}

} // namespace oszibel
