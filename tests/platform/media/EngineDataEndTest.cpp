// Seeks past the data a file really holds: a file cut short that still states its whole
// length, or one emptied or overwritten while it is open. Such a seek gives no picture, never
// the last one that decodes under a later time; a picture held until a much later one (a
// variable rate) is no such case.
#include "platform/media/EngineTestUtil.h"
#include "support/TempFolder.h"
#include "support/media/MovieFixtures.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

using namespace fixtures;
using media::MediaEngine;

namespace {

constexpr int kNoPicture = -1;

// Where in the file the packet of picture n (in the order shown) begins.
std::int64_t PictureOffset(const std::string& path, int n) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return -1;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> f(
        raw, [](AVFormatContext* c) { avformat_close_input(&c); });
    const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    std::vector<std::pair<std::int64_t, std::int64_t>> pictures; // time, offset
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(raw, packet) >= 0) {
        if (packet->stream_index == video)
            pictures.emplace_back(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts,
                                  packet->pos);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    std::sort(pictures.begin(), pictures.end());
    return n < static_cast<int>(pictures.size()) ? pictures[static_cast<std::size_t>(n)].second
                                                 : -1;
}

void CutAt(const std::string& path, std::int64_t bytes) {
    std::vector<BYTE> data = ReadBytes(path);
    data.resize(static_cast<std::size_t>(bytes));
    WriteBytes(path, data);
}

// The picture a seek presents, with what must hold of any seek: it is carried out at its
// target, through the end of the data rather than by waiting out a stall.
int PictureAt(MediaEngine& engine, double position) {
    engine.SetPosition(position);
    WaitForSeek(engine);
    EXPECT_FALSE(engine.SeekStalled()) << "position " << position;
    EXPECT_DOUBLE_EQ(engine.Position(), position);
    const int number = PresentedNumber(engine);
    if (number == kNoPicture) {
        std::vector<std::uint32_t> pixels(16 * 16);
        EXPECT_FALSE(engine.DrawPresentedFrame(16, 16, pixels.data(), 16 * 4))
            << "the display still has a picture at " << position;
    }
    return number;
}

struct CutCase {
    const char* name;
    MovieDesc desc;
    const char* file;
};

class MediaEngineCutShort : public ::testing::TestWithParam<CutCase> {};

// 100 pictures at 25 a second, a key frame every 25; the file ends where picture 50 would
// begin, so what it holds ends at 2 s, while it still opens as 4 s long.
TEST_P(MediaEngineCutShort, SeeksPastTheDataGiveNoPicture) {
    const CutCase& c = GetParam();
    test_support::TempFolder dir{"korvid-media-"};
    const std::string path = dir.File(c.file);
    WriteMovie(path, c.desc);
    const std::int64_t cut = PictureOffset(path, 50);
    ASSERT_GT(cut, 0);
    CutAt(path, cut);
    MediaEngine engine(SilentOptions());
    OpenPaused(engine, path);
    ASSERT_EQ(engine.GetOpenState(), media::mpOpen);
    EXPECT_NEAR(engine.Duration(), 4.0, 0.05);
    // In the data and past it, in and out of order: ahead past the end from the last picture
    // (decoding on), into a group whose key frame is missing, back into the data. Within two
    // frames of the end (a stated length's slack) the last picture still shows.
    const std::pair<double, int> seeks[] = {
        {1.5, 37},         {3.5, kNoPicture}, {1.99, 49}, {2.2, kNoPicture}, {0.5, 12}, {2.05, 49},
        {2.5, kNoPicture}, {3.9, kNoPicture}, {1.9, 47},  {4.0, kNoPicture}, {0, 0}};
    for (const auto& [position, picture] : seeks) {
        const std::uint64_t moves = engine.ReadingMoveCount();
        EXPECT_EQ(PictureAt(engine, position), picture) << "position " << position;
        // At most one reading: past the data it begins at the last key frame the file holds,
        // not at ever earlier times until it reaches the data (a long file cut short would
        // be decoded from its start).
        EXPECT_LE(engine.ReadingMoveCount() - moves, 1u) << "position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, MediaEngineCutShort,
    ::testing::Values(CutCase{
        "H264Mp4IndexFirst",
        MovieDesc{
            .container = "mp4", .video = Video::H264, .frames = 100, .gop = 25, .indexFirst = true},
        "cut.mp4"}),
    [](const auto& test) { return std::string(test.param.name); });

// A picture shown until a much later one is held through the gap, also where the file ends
// within a later group.
TEST(MediaEngineStill, ASeekIntoAGapGivesThePictureBeforeIt) {
    MovieDesc desc{.container = "mp4", .video = Video::H264, .fps = 25, .gop = 4};
    desc.frameTimesMs = {0, 40, 80, 1000, 5000, 5040, 5080, 5120};
    PausedMovie movie(desc, "still.mp4");
    MediaEngine& engine = movie.engine;
    ASSERT_EQ(engine.GetOpenState(), media::mpOpen);
    const std::pair<double, int> seeks[] = {{3.0, 3}, {4.99, 3}, {1.0, 3}, {5.05, 5},
                                            {2.0, 3}, {0.05, 1}, {4.5, 3}};
    for (const auto& [position, picture] : seeks)
        EXPECT_EQ(PictureAt(engine, position), picture) << "position " << position;
}

struct ChangedFile {
    const char* name;
    std::function<void(const std::string& path, test_support::TempFolder& dir)> change;
};

class MediaEngineFileChanged : public ::testing::TestWithParam<ChangedFile> {};

// The file under an open movie is emptied or overwritten. What was read before may still be
// shown where it belongs; any other seek gives no picture, not the one shown before as if it
// were at every time.
TEST_P(MediaEngineFileChanged, LaterSeeksGiveThePictureThereOrNone) {
    const ChangedFile& c = GetParam();
    // Far larger than what the reading holds ahead.
    MovieDesc desc{
        .container = "avi", .video = Video::Mjpeg, .width = 320, .height = 240, .frames = 400};
    PausedMovie movie(desc, "clip.avi");
    MediaEngine& engine = movie.engine;
    ASSERT_EQ(engine.GetOpenState(), media::mpOpen);
    ASSERT_EQ(PictureAt(engine, 1.0), 25);
    c.change(movie.path, movie.dir);
    int none = 0;
    for (double position : {1.5, 12.2, 0.4, 15.0, 6.8, 1.2}) {
        const int picture = PictureAt(engine, position);
        if (picture == kNoPicture)
            ++none;
        else
            EXPECT_EQ(picture, static_cast<int>(position * desc.fps + 1e-9))
                << "position " << position;
    }
    EXPECT_GT(none, 0) << "every picture came from what was read before the change";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MediaEngineFileChanged,
    ::testing::Values(ChangedFile{"Emptied",
                                  [](const std::string& path, test_support::TempFolder&) {
                                      WriteBytes(path, {});
                                  }},
                      ChangedFile{"Overwritten",
                                  [](const std::string& path, test_support::TempFolder& dir) {
                                      // Another movie copied over it, the same file taking the new
                                      // bytes.
                                      const std::string other = dir.File("other.mpg");
                                      WriteMovie(other,
                                                 MovieDesc{.container = "mpeg", .frames = 20});
                                      WriteBytes(path, ReadBytes(other));
                                  }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
