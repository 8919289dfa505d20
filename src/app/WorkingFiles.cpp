#include "app/WorkingFiles.h"

#include "rtl/Conversion.h"
#include "rtl/Exception.h"
#include "rtl/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Whether a file can be made in the folder: a probe file is created and removed.
bool FolderTakesFiles(const String& folder) {
    String probe = folder + ".korvid-probe-" + IntToStr(static_cast<Int64>(getpid()));
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) return false;
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

// Copy folders tried within a candidate: the candidate itself, then "2/" .. "64/" in it.
constexpr int kMostCopies = 64;

} // namespace

TWorkingFiles::TWorkingFiles() : candidates_(DefaultCandidates()) {}

TWorkingFiles::TWorkingFiles(std::vector<String> candidates) : candidates_(std::move(candidates)) {
    for (String& c : candidates_)
        c = IncludeTrailingPathDelimiter(c);
}

std::vector<String> TWorkingFiles::DefaultCandidates() {
    std::vector<String> result{ProgramFolder() + "temp/"};
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    String base;
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0])
        base = String(home) + "/.cache";
    if (!base.empty()) result.push_back(IncludeTrailingPathDelimiter(base) + "korvid/temp/");
    return result;
}

const String& TWorkingFiles::Prepare() {
    if (lock_.Held() && DirectoryExists(folder_)) return folder_;
    // (A folder taken and then removed from under the holder is taken anew.)
    lock_ = TFolderLock();
    folder_.clear();
    for (const String& candidate : candidates_)
        for (int copy = 1; copy <= kMostCopies; ++copy) {
            const String folder = copy == 1 ? candidate : candidate + IntToStr(copy) + "/";
            if (!DirectoryExists(folder) && !ForceDirectories(folder)) break;
            TFolderLock lock = TFolderLock::Take(folder);
            if (!lock.Held()) continue; // another copy's
            if (!FolderTakesFiles(folder)) break;
            folder_ = folder;
            lock_ = std::move(lock);
            return folder_;
        }
    String tried;
    for (const String& c : candidates_)
        tried += (tried.empty() ? "" : ", ") + c;
    throw EInOutError("No folder for the working bitmaps can be written (tried " + tried + ")",
                      EACCES);
}

const String& TWorkingFiles::Folder() const {
    static const String none;
    if (!folder_.empty()) return folder_;
    return candidates_.empty() ? none : candidates_.front();
}

String TWorkingFiles::FileName(int number) const {
    return Folder() + IntToStr(number) + ".bmp";
}

bool TWorkingFiles::Exists(int number) const {
    return FileExists(FileName(number));
}

void TWorkingFiles::Save(int number, TBitmap* bitmap) {
    auto contents = std::make_unique<TMemoryStream>();
    bitmap->SaveToStream(*contents);
    writes_->Write(FileName(number), std::move(contents));
}

void TWorkingFiles::Flush() {
    writes_->Finish();
}

void TWorkingFiles::DeleteRange(int first, int last) {
    try {
        writes_->Finish();
    } catch (const Exception&) {
        // A working bitmap that could not be written is one less to delete.
    }
    String folder = folder_;
    TFolderLock own;
    if (!lock_.Held()) {
        // Nothing taken this run: the program's own folder, when no running copy holds it, so
        // the bitmaps a copy that was killed left there go too.
        if (candidates_.empty() || !DirectoryExists(candidates_.front())) return;
        own = TFolderLock::Take(candidates_.front());
        if (!own.Held()) return;
        folder = candidates_.front();
    }
    for (int i = first; i <= last; ++i)
        DeleteFile(folder + IntToStr(i) + ".bmp");
}
