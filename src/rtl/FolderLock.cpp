#include "rtl/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TFolderLock& TFolderLock::operator=(TFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TFolderLock::~TFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

TFolderLock TFolderLock::Take(const String& Folder) {
    const int fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return TFolderLock();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return TFolderLock();
    }
    return TFolderLock(fd);
}
