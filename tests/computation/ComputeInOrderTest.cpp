/*
 * Checks computeInOrder, which takes a count, a function that computes the result for an index, a
 * function that receives the results, and a ComputeSharing of workers and slice length. The tests
 * pin down its contract: results arrive in index order on the caller's thread, whichever thread
 * computed them. When a computation fails, everything before the smallest failing index is still
 * delivered, and that index's exception reaches the caller. When a delivery fails, its exception
 * comes out too and later blocks are not computed. A block here is one slice for each worker, so
 * {2, 100} gives blocks of 200 indices.
 */
#include "computation/ComputeInOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace oszibel {
namespace {

// Entry i of both vectors comes from the same delivery.
struct Delivered
{
    std::vector<std::int64_t> indices;
    std::vector<std::int64_t> results;
};

TEST(ComputeInOrder, DeliversEveryResultInOrderUpToTheFirstFailure)
{
    // With {2, 100} the index 150 lies in the second slice of the first block, and 400 opens the
    // third block. The failures 170 and 60 share the first block but lie in different slices, so
    // 60 must win even if 170 is thrown sooner.
    const struct
    {
        const char *name;
        std::int64_t count;
        ComputeSharing sharing;
        std::set<std::int64_t> failing;
    } cases[] = {
        {"nothing to compute", 0, {2, 16}, {}},
        {"less than a slice", 5, {4, 16}, {}},
        {"several blocks on one core", 1000, {1, 64}, {}},
        {"uneven last block on three cores", 1001, {3, 7}, {}},
        {"more cores than the block needs", 10, {8, 4}, {}},
        {"fails at the very first index", 1000, {2, 100}, {0}},
        {"fails in a helper's slice", 1000, {2, 100}, {150}},
        {"fails at the start of a later block", 1000, {2, 100}, {400}},
        {"fails at the last index", 1000, {3, 64}, {999}},
        {"the earlier slice's failure wins", 1000, {2, 100}, {170, 60}},
        {"failures in later blocks are never reached", 1000, {2, 100}, {230, 810}},
        {"one core fails where many would", 1000, {1, 100}, {170, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A std::set is sorted, so its first element is the smallest failing index. Without
        // failures the count takes its place, and the checks below then cover all indices.
        const std::int64_t firstFailure = c.failing.empty() ? c.count : *c.failing.begin();
        Delivered delivered;
        std::string failure;
        try {
            computeInOrder<std::int64_t>(
                c.count,
                [&c](std::int64_t index) {
                    // The exception carries its index as text, which shows afterwards which of
                    // several failures came through.
                    if (c.failing.count(index) != 0)
                        throw std::runtime_error(std::to_string(index));
                    // The result differs from its index and is not 0 for index 0, so neither a
                    // swapped value nor an untouched zero passes.
                    return index * 3 + 1;
                },
                [&delivered](std::int64_t index, const std::int64_t &result) {
                    // No lock is needed although several threads compute, because deliveries run
                    // on the caller's thread, as the next test checks.
                    delivered.indices.push_back(index);
                    delivered.results.push_back(result);
                },
                c.sharing);
        } catch (const std::runtime_error &error) {
            failure = error.what();
        }
        EXPECT_EQ(failure, c.failing.empty() ? "" : std::to_string(firstFailure));
        // Asserted before the loop because the loop indexes both vectors up to firstFailure. A
        // failure at 150 means 150 deliveries, 0 to 149.
        ASSERT_EQ(delivered.indices.size(), static_cast<std::size_t>(firstFailure));
        for (std::int64_t i = 0; i < firstFailure; ++i) {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(delivered.indices[at], i);
            ASSERT_EQ(delivered.results[at], i * 3 + 1);
        }
    }
}

TEST(ComputeInOrder, ComputesOnSeveralThreadsButDeliversOnTheCallersOnly)
{
    std::mutex guard;
    std::set<std::thread::id> computing;
    std::set<std::thread::id> delivering;
    std::condition_variable secondThread;
    computeInOrder<int>(
        10000,
        [&](std::int64_t index) {
            std::unique_lock lock(guard);
            // The id is entered before the notification, under the lock, so a woken waiter finds
            // it in the set.
            computing.insert(std::this_thread::get_id());
            secondThread.notify_all();
            // The first result waits for another thread to compute one: the slices are shared
            // out as threads come to them, and a quick caller could otherwise take them all.
            if (index == 0) {
                // Waiting releases the lock, which lets the other thread enter its id. The limit
                // of 20 seconds turns a missing second thread into a failed check below instead of
                // a hang.
                secondThread.wait_for(lock, std::chrono::seconds(20),
                                      [&] { return computing.size() > 1; });
            }
            return 0;
        },
        [&](std::int64_t, int) { delivering.insert(std::this_thread::get_id()); },
        ComputeSharing {2, 100});
    EXPECT_EQ(computing.size(), 2u);
    EXPECT_EQ(delivering, std::set {std::this_thread::get_id()});
}

TEST(ComputeInOrder, AFailingDeliveryEndsTheWork)
{
    // A plain counter is enough, since the sharing further down asks for a single worker.
    std::int64_t computedBeyond = 0;
    std::vector<std::int64_t> delivered;
    EXPECT_THROW(computeInOrder<std::int64_t>(
                     1000,
                     [&](std::int64_t index) {
                         // Blocks are 200 long here, so 400 is the first index of the third block.
                         if (index >= 400)
                             ++computedBeyond;
                         return index;
                     },
                     [&](std::int64_t index, std::int64_t) {
                         // Thrown before the push_back, so index 250 itself is not recorded and
                         // 249 remains the last.
                         if (index == 250)
                             throw std::runtime_error("disk full");
                         delivered.push_back(index);
                     },
                     ComputeSharing {1, 200}),
                 std::runtime_error);
    EXPECT_EQ(delivered.size(), 250u);
    EXPECT_EQ(delivered.back(), 249);
    // The failing delivery was in the second block; the third was never computed.
    EXPECT_EQ(computedBeyond, 0);
}

} // namespace
} // namespace oszibel
