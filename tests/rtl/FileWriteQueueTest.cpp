// Files written on a thread of their own.
#include "rtl/FileWriteQueue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::unique_ptr<TMemoryStream> Bytes(const std::string& text) {
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(text.data(), static_cast<Int64>(text.size()));
    return s;
}

// The file's contents, or "(none)".
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileWriteQueueTest : public ::testing::Test {
protected:
    test_support::TempFolder folder_{"korvid-writequeue-"};
    std::filesystem::path At(const char* name) { return folder_.Path() / name; }
};

TEST_F(FileWriteQueueTest, FilesReachTheDiskInTheOrderHandedOver) {
    TFileWriteQueue queue;
    queue.Write(At("a.bin").string(), Bytes("first"));
    queue.Write(At("b.bin").string(), Bytes(std::string(100000, 'b')));
    queue.Write(At("a.bin").string(), Bytes("second")); // replaces the first
    queue.Finish();
    EXPECT_EQ(Contents(At("a.bin")), "second");
    EXPECT_EQ(Contents(At("b.bin")), std::string(100000, 'b'));
}

// The queue's thread stays on the first file (more than a pipe holds, written into a named
// pipe) until the test reads it, so everything after it is surely waiting when it fails.
TEST_F(FileWriteQueueTest, AFailedWriteIsRaisedOnceByFinishAndWhatWaitedBehindItIsDropped) {
    ASSERT_EQ(::mkfifo(At("held").c_str(), 0600), 0);
    const std::string held(std::size_t{1} << 18, 'h');
    TFileWriteQueue queue;
    queue.Write(At("held").string(), Bytes(held));
    queue.Write(At("missing/x.bin").string(), Bytes("x"));
    queue.Write(At("after.bin").string(), Bytes("after"));
    EXPECT_EQ(Contents(At("held")), held); // lets the thread go on
    try {
        queue.Finish();
        ADD_FAILURE() << "no failure raised";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("missing/x.bin"), String::npos) << e.Message();
    }
    EXPECT_EQ(Contents(At("after.bin")), "(none)");
    // Raised once: the queue goes on writing.
    queue.Write(At("later.bin").string(), Bytes("later"));
    EXPECT_NO_THROW(queue.Finish());
    EXPECT_EQ(Contents(At("later.bin")), "later");
}

// A capture stops at its next save, not only at the end.
TEST_F(FileWriteQueueTest, AFailedWriteIsRaisedOnceByTheNextWrite) {
    TFileWriteQueue queue(1); // the next Write waits until the failed one is done
    queue.Write(At("missing/x.bin").string(), Bytes("x"));
    try {
        queue.Write(At("after.bin").string(), Bytes("after"));
        ADD_FAILURE() << "no failure raised";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("missing/x.bin"), String::npos) << e.Message();
    }
    EXPECT_NO_THROW(queue.Finish());
    EXPECT_EQ(Contents(At("after.bin")), "(none)");
}

TEST_F(FileWriteQueueTest, AWriteWaitsWhileTooMuchIsOnItsWayAndTheEndWaitsForAll) {
    {
        TFileWriteQueue queue(1); // room for one file at a time
        queue.Write(At("1.bin").string(), Bytes("one"));
        queue.Write(At("2.bin").string(), Bytes("two"));
        // The second was only taken once the first had been written.
        EXPECT_EQ(Contents(At("1.bin")), "one");
        queue.Write(At("3.bin").string(), Bytes("three"));
    }
    EXPECT_EQ(Contents(At("2.bin")), "two");
    EXPECT_EQ(Contents(At("3.bin")), "three");
}

} // namespace
