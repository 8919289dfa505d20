#include "rtl/FileWriteQueue.h"

#include <utility>

TFileWriteQueue::TFileWriteQueue(std::size_t maxPendingBytes) : maxPendingBytes_(maxPendingBytes) {}

TFileWriteQueue::~TFileWriteQueue() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void TFileWriteQueue::Write(const String& fileName, std::unique_ptr<TMemoryStream> contents) {
    const auto bytes = static_cast<std::size_t>(contents->Size());
    std::unique_lock lock(mutex_);
    // One file larger than the bound still goes once nothing else waits.
    changed_.wait(lock, [&] {
        return failure_ || pending_.empty() || pendingBytes_ + bytes <= maxPendingBytes_;
    });
    RaiseFailure();
    pending_.push_back({fileName, std::move(contents)});
    pendingBytes_ += bytes;
    if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
    changed_.notify_all();
}

void TFileWriteQueue::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || pending_.empty(); });
    RaiseFailure();
}

void TFileWriteQueue::RaiseFailure() {
    if (!failure_) return;
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    std::rethrow_exception(failure);
}

void TFileWriteQueue::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;
        Pending& next = pending_.front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            next.contents->SaveToFile(next.fileName);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            // What was handed over after the failed file is dropped with it.
            failure_ = failure;
            pending_.clear();
            pendingBytes_ = 0;
        } else {
            pendingBytes_ -= static_cast<std::size_t>(next.contents->Size());
            pending_.pop_front();
        }
        changed_.notify_all();
    }
}
