#include "platform/kernel/Bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kernel {

namespace {

constexpr int kMaxKeptThreads = 7;

int Cores() {
    static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return cores;
}

struct Job {
    const std::function<void(int, int)>* band = nullptr;
    int bands = 0, rowFrom = 0, rowTo = 0;
    int claimed = 0; // bands handed out, under the pool's lock
    int finished = 0;
    std::vector<std::exception_ptr> failures;

    void Run(int i) {
        auto limit = [&](int k) {
            return rowFrom + static_cast<int>(std::int64_t{rowTo - rowFrom} * k / bands);
        };
        try {
            (*band)(limit(i), limit(i + 1));
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    }
};

// Jobs wait in a queue until all their bands are handed out; whoever hands out a job's last
// band takes it off the queue, so once its caller has seen every band finish, no thread can
// reach the job any more.
class Pool {
public:
    void Run(Job& job) {
        std::unique_lock lock(mutex_);
        queue_.push_back(&job);
        Grow(job.bands - 1);
        work_.notify_all();
        while (job.claimed < job.bands) {
            const int i = Claim(job);
            lock.unlock();
            job.Run(i);
            lock.lock();
            ++job.finished;
        }
        done_.wait(lock, [&] { return job.finished == job.bands; });
    }

private:
    int Claim(Job& job) {
        const int i = job.claimed++;
        if (job.claimed == job.bands) queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
        return i;
    }

    // Under the lock. No thread to be had leaves the bands to their caller.
    void Grow(int wanted) {
        const int limit = std::min({wanted, kMaxKeptThreads, Cores() - 1});
        while (threads_ < limit) {
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (const std::system_error&) {
                return;
            }
            ++threads_;
        }
    }

    [[noreturn]] void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !queue_.empty(); });
            Job& job = *queue_.front();
            const int i = Claim(job);
            lock.unlock();
            job.Run(i);
            lock.lock();
            if (++job.finished == job.bands) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job*> queue_;
    int threads_ = 0;
};

// Kept for the life of the process: its threads wait for work until the process ends, and a
// row loop run while statics are torn down still finds it.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

int BandCount(int rows, int maxBands, int minRows) {
    return std::max(1, std::min({maxBands, Cores(), minRows > 0 ? rows / minRows : rows}));
}

void RunBands(int bands, int rowFrom, int rowTo, const std::function<void(int, int)>& band) {
    if (rowTo <= rowFrom) return;
    Job job;
    job.band = &band;
    job.bands = std::clamp(bands, 1, rowTo - rowFrom);
    job.rowFrom = rowFrom;
    job.rowTo = rowTo;
    job.failures.resize(static_cast<std::size_t>(job.bands));
    if (job.bands == 1)
        job.Run(0);
    else
        ThePool().Run(job);
    for (const std::exception_ptr& failure : job.failures)
        if (failure) std::rethrow_exception(failure);
}

} // namespace kernel
