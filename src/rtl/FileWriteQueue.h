#pragma once
// Files written on a thread of their own, one after another in the order handed over, so the
// caller goes on while the disk works. A failed write (raised as the file stream raises it) is
// raised again by the next Write or Finish; nothing handed over after it is written.
#include "rtl/Stream.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

class TFileWriteQueue {
public:
    // Write waits while more than maxPendingBytes wait to be written.
    explicit TFileWriteQueue(std::size_t maxPendingBytes = std::size_t{16} << 20);
    // Waits for the writes handed over; a failure is dropped here.
    ~TFileWriteQueue();
    TFileWriteQueue(const TFileWriteQueue&) = delete;
    TFileWriteQueue& operator=(const TFileWriteQueue&) = delete;

    // fileName is made anew (or replaced) with the contents.
    void Write(const String& fileName, std::unique_ptr<TMemoryStream> contents);
    // Returns once everything handed over is written; raises the first failure (once).
    void Finish();

private:
    struct Pending {
        String fileName;
        std::unique_ptr<TMemoryStream> contents;
    };
    void Serve();
    // Under the lock.
    void RaiseFailure();

    const std::size_t maxPendingBytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending> pending_;
    std::size_t pendingBytes_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};
