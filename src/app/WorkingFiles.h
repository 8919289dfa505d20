#pragma once
// The numbered working bitmaps that capture leaves for the GIF and AVI steps: "temp/" beside
// the program, or, when that folder cannot be made or written (an installed program in a
// read-only folder), "korvid/temp/" in the user's cache folder. Each running copy of the
// program (each window) has a folder of its own: it holds a lock on the folder it took, and
// a second copy takes the next free one, "temp/2/", "temp/3/" and so on. A lock goes with
// its holder, also when a copy ends without closing.
#include "framework/Bitmap.h"
#include "rtl/FileWriteQueue.h"
#include "rtl/FolderLock.h"
#include "rtl/Types.h"

#include <memory>
#include <vector>

// Highest number the window's closing removes.
constexpr int kLastWorkingFileNumber = 10000;

class TWorkingFiles {
public:
    // Folders to try in order; the program's own choice when none are given.
    TWorkingFiles();
    explicit TWorkingFiles(std::vector<String> candidates);

    // The folder files go to (with a trailing "/"): the one taken before, else the first
    // candidate, or the first free copy folder within it, that exists or can be made, is
    // locked by no other holder and takes a file. Raises EInOutError, naming every candidate
    // tried, when none does; no file is created or changed then.
    const String& Prepare();
    // The folder taken by Prepare, else the first candidate.
    const String& Folder() const;
    // Folder + decimal number + ".bmp".
    String FileName(int number) const;
    bool Exists(int number) const;
    // Saves the bitmap as file number on a thread of its own, so that capture goes on while
    // the disk works; a failed save is raised by a later Save or by Flush.
    void Save(int number, TBitmap* bitmap);
    // Returns once every save has reached its file; raises the first failure.
    void Flush();
    // Deletes files first..last of the folder taken by Prepare, skipping missing ones, once
    // the saves on their way are done; the folder stays. Without a folder taken, those of the
    // first candidate when no other holder has it. Another copy's folder is never touched.
    void DeleteRange(int first, int last);

    // "temp/" beside the program, then the XDG cache folder's "korvid/temp/".
    static std::vector<String> DefaultCandidates();

private:
    std::vector<String> candidates_;
    String folder_;
    TFolderLock lock_;
    std::unique_ptr<TFileWriteQueue> writes_ = std::make_unique<TFileWriteQueue>();
};
