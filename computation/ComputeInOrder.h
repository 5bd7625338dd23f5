#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace oszibel {

// How computeInOrder shares its work: slices of `sliceSize` results, computed by `workers`
// threads (the calling one among them) at most a few slices ahead of the one being delivered.
struct ComputeSharing
{
    unsigned workers = defaultWorkers();
    // Small enough that a slice's results are still in the processor's cache when the calling
    // thread delivers them, large enough that handing slices over costs nothing.
    std::int64_t sliceSize = std::int64_t {1} << 13;

    static unsigned defaultWorkers()
    {
        return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    }
};

// Calls deliver(index, result) for index = 0 .. count - 1, in that order, as a loop over the
// indices would, but computes the results ahead, a slice at a time, on `workers` threads:
// computeRange(first, end, results, computed) computes the results of first .. end - 1 into
// results[0 ..] and counts in `computed` (which starts at 0) how many of them are in place, one
// after the other; a range lets a computation share work between neighbouring indices.
// computeRange must be safe to call from several threads at once; deliver is only called on
// the calling thread. While it delivers one slice the other threads compute the next ones, and
// whenever the next slice is not ready the calling thread computes one itself.
//
// When computeRange throws, every result before first + computed (and so before the failing
// index) is still delivered and then the exception is rethrown on the calling thread; nothing
// from there on is delivered. Work already done beyond it is thrown away, as it is when deliver
// throws; either way every thread has ended when this returns.
template<class Result, class ComputeRange, class Deliver>
void computeRangesInOrder(std::int64_t count, ComputeRange &&computeRange, Deliver &&deliver,
                          const ComputeSharing &sharing = {})
{
    if (count <= 0)
        return;
    const std::int64_t sliceSize = std::max<std::int64_t>(sharing.sliceSize, 1);
    const std::int64_t sliceCount = (count + sliceSize - 1) / sliceSize;
    const unsigned workers = std::max(sharing.workers, 1u);

    struct Slot
    {
        std::vector<Result> results;
        std::int64_t slice = -1; // the slice whose results are in place, once computed
        std::int64_t computedEnd = 0; // first index not computed: the end, or the failing one
        std::exception_ptr failure;
    };
    // Each thread can be a slice ahead, and the calling thread delivers one meanwhile.
    std::vector<Slot> ring(static_cast<std::size_t>(workers) + 2);
    const auto ringSize = static_cast<std::int64_t>(ring.size());

    std::mutex mutex;
    std::condition_variable changed;
    std::int64_t nextToClaim = 0;
    std::int64_t delivered = 0; // slices delivered, whose slots are free again
    std::int64_t claimLimit = sliceCount; // no slice beyond a failed one is needed
    bool stopping = false;

    // Claims the next slice that has a free slot, under the lock; -1 when there is none now.
    const auto claim = [&]() -> std::int64_t {
        if (stopping || nextToClaim >= claimLimit || nextToClaim >= delivered + ringSize)
            return -1;
        return nextToClaim++;
    };
    // Computes a claimed slice into its slot, without the lock.
    const auto computeSlice = [&](std::int64_t slice) {
        Slot &slot = ring[static_cast<std::size_t>(slice % ringSize)];
        const std::int64_t first = slice * sliceSize;
        const std::int64_t end = std::min(count, first + sliceSize);
        slot.results.resize(static_cast<std::size_t>(end - first));
        std::int64_t computed = 0;
        std::exception_ptr failure;
        try {
            computeRange(first, end, slot.results.data(), computed);
            computed = end - first;
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        slot.computedEnd = first + computed;
        slot.failure = failure;
        slot.slice = slice;
        if (failure)
            claimLimit = std::min(claimLimit, slice + 1);
        changed.notify_all();
    };

    std::vector<std::jthread> helpers;
    // Whatever way this ends, the helpers stop claiming and are joined before the ring go.
    struct Stop
    {
        std::mutex &mutex;
        std::condition_variable &changed;
        bool &stopping;
        std::vector<std::jthread> &helpers;
        ~Stop()
        {
            {
                const std::lock_guard lock(mutex);
                stopping = true;
            }
            changed.notify_all();
            helpers.clear();
        }
    } stop {mutex, changed, stopping, helpers};
    for (unsigned i = 1; i < workers && static_cast<std::int64_t>(i) < sliceCount; ++i) {
        try {
            helpers.emplace_back([&] {
                std::unique_lock lock(mutex);
                for (;;) {
                    std::int64_t slice = -1;
                    changed.wait(lock, [&] {
                        slice = claim();
                        return slice >= 0 || stopping || nextToClaim >= claimLimit;
                    });
                    if (slice < 0)
                        return;
                    lock.unlock();
                    computeSlice(slice);
                    lock.lock();
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: the calling thread computes more itself.
            break;
        }
    }

    for (std::int64_t slice = 0; slice < sliceCount; ++slice) {
        Slot &slot = ring[static_cast<std::size_t>(slice % ringSize)];
        {
            std::unique_lock lock(mutex);
            while (slot.slice != slice) {
                const std::int64_t own = claim();
                if (own >= 0) {
                    lock.unlock();
                    computeSlice(own);
                    lock.lock();
                } else {
                    changed.wait(lock);
                }
            }
        }
        const std::int64_t first = slice * sliceSize;
        for (std::int64_t index = first; index < slot.computedEnd; ++index)
            deliver(index, std::as_const(slot.results[static_cast<std::size_t>(index - first)]));
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        {
            const std::lock_guard lock(mutex);
            delivered = slice + 1;
        }
        changed.notify_all();
    }
}

// The same with one result at a time: result = compute(index). When compute(k) throws, every
// result before k is still delivered and then the exception is rethrown.
template<class Result, class Compute, class Deliver>
void computeInOrder(std::int64_t count, Compute &&compute, Deliver &&deliver,
                    const ComputeSharing &sharing = {})
{
    computeRangesInOrder<Result>(
        count,
        [&compute](std::int64_t first, std::int64_t end, Result *results, std::int64_t &computed) {
            for (std::int64_t index = first; index < end; ++index, ++computed)
                results[index - first] = compute(index);
        },
        std::forward<Deliver>(deliver), sharing);
}

} // namespace oszibel
