#pragma once
// A lock on a folder that one holder keeps while it works in it: others asking for it are
// refused until the holder lets it go or ends (the system drops the lock with the process).
#include "rtl/Types.h"

#include <utility>

class TFolderLock {
public:
    TFolderLock() = default;
    TFolderLock(TFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TFolderLock& operator=(TFolderLock&& other) noexcept;
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    ~TFolderLock();

    // Takes the lock on Folder; not held when another holder has it or the folder cannot be
    // opened. The lock is not handed to programs started by this one.
    static TFolderLock Take(const String& Folder);
    bool Held() const { return fd_ >= 0; }

private:
    explicit TFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};
