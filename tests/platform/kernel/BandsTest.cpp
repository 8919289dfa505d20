// Row loops split into bands on kept threads.
#include "platform/kernel/Bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// How often each row of [0, rows) was run, run through RunBands.
std::vector<int> RowsRun(int bands, int rows) {
    std::vector<std::atomic<int>> counts(static_cast<std::size_t>(rows + 2));
    kernel::RunBands(bands, 1, rows + 1, [&](int from, int to) {
        for (int y = from; y < to; ++y)
            counts[static_cast<std::size_t>(y)].fetch_add(1);
    });
    std::vector<int> out;
    for (auto& c : counts)
        out.push_back(c.load());
    return out;
}

TEST(RunBands, EveryRowRunsOnceWhateverTheSplit) {
    struct Case {
        int bands, rows;
    };
    for (Case c : {Case{1, 10}, Case{4, 1000}, Case{3, 7}, Case{8, 3}, Case{4, 1}, Case{0, 5},
                   Case{-2, 5}}) {
        std::vector<int> expected(static_cast<std::size_t>(c.rows + 2), 1);
        expected.front() = expected.back() = 0; // outside [1, rows + 1)
        EXPECT_EQ(RowsRun(c.bands, c.rows), expected) << c.bands << " bands, " << c.rows << " rows";
    }
    bool ran = false;
    kernel::RunBands(4, 5, 5, [&](int, int) { ran = true; });
    EXPECT_FALSE(ran); // no rows, no call
}

TEST(RunBands, BandsRunAtOnceOnSeveralThreads) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    // Each band waits (for a while) until both have started: one thread at work runs the
    // bands one after the other, and the first gives up waiting.
    std::atomic<int> started{0};
    std::atomic<bool> together{true};
    std::mutex m;
    std::set<std::thread::id> threads;
    kernel::RunBands(2, 0, 2, [&](int, int) {
        started.fetch_add(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (started.load() < 2)
            if (std::chrono::steady_clock::now() > deadline) {
                together = false;
                break;
            }
        std::lock_guard lock(m);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_TRUE(together.load());
    EXPECT_EQ(threads.size(), 2u);
}

TEST(RunBands, AFailingBandIsRaisedOnceAllHaveRun) {
    std::atomic<int> ran{0};
    EXPECT_THROW(kernel::RunBands(4, 0, 400,
                                  [&](int from, int) {
                                      ran.fetch_add(1);
                                      if (from == 100) throw std::runtime_error("band");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
    // The kept threads go on serving after a failure.
    std::vector<int> once(66, 1);
    once.front() = once.back() = 0;
    EXPECT_EQ(RowsRun(4, 64), once);
}

TEST(RunBands, CallsFromBandsAndFromSeveralThreadsAtOnceAllFinish) {
    std::atomic<long> rows{0};
    auto nested = [&] {
        for (int round = 0; round < 50; ++round)
            kernel::RunBands(4, 0, 8, [&](int from, int to) {
                kernel::RunBands(3, 0, 30, [&](int a, int b) { rows.fetch_add(b - a); });
                rows.fetch_add(to - from);
            });
    };
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back(nested);
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(rows.load(), 4L * 50 * (8 + 4 * 30));
}

} // namespace
