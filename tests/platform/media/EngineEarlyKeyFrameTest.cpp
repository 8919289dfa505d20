// Groups of pictures short against the B-frames: the second key frame is decoded by the time
// the first picture is shown (an MP4 without an edit list counts its decoding from 0 and shows
// its first picture a frame or two later). The movie still opens on frame 0 at position 0,
// and a seek or playing shows at each time the picture the command line shows there.
#include "platform/media/EngineTestUtil.h"
#include "support/Poll.h"
#include "support/media/MovieFixtures.h"

#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fixtures;
using media::MediaEngine;

namespace {

constexpr int kFrames = 30;
constexpr int kFps = 10;

struct EarlyKeyFrameCase {
    const char* name;
    const char* container;
    Video video;
    bool editList;
    const char* file;
};

MovieDesc Clip(const EarlyKeyFrameCase& c) {
    // A key frame every third picture, two B-frames between the others.
    return MovieDesc{.container = c.container,
                     .video = c.video,
                     .frames = kFrames,
                     .fps = kFps,
                     .gop = 3,
                     .bFrames = 2,
                     .editList = c.editList};
}

// The number on each picture the command line shows, in the order it shows them; without the
// command, the numbers drawn in order.
std::vector<int> CommandLineNumbers(const std::string& path) {
    const std::vector<std::vector<BYTE>> pictures = CommandLinePictures(path);
    std::vector<int> numbers;
    for (const std::vector<BYTE>& rows : pictures)
        numbers.push_back(ReadFrameNumber(160, 120, [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * 160 + x) * 3 + 1;
            return at < rows.size() ? int(rows[at]) : -1;
        }));
    if (pictures.empty())
        for (int n = 0; n < kFrames; ++n)
            numbers.push_back(n);
    return numbers;
}

class MediaEngineEarlyKeyFrame : public ::testing::TestWithParam<EarlyKeyFrameCase> {};

TEST_P(MediaEngineEarlyKeyFrame, OpensSeeksAndPlaysOnTheFramesTheCommandLineShows) {
    const EarlyKeyFrameCase& c = GetParam();
    // Playing moves on only as the time is moved: each 100 ms step shows the next frame.
    kernel::FakeClock clock(5000);
    kernel::ScopedClock useClock(clock);
    PausedMovie movie(Clip(c), c.file);
    MediaEngine& engine = movie.engine;
    ASSERT_EQ(engine.GetOpenState(), media::mpOpen);
    // The command line's pictures (an edit list may leave the last one out): picture n is
    // shown for position n / fps.
    const std::vector<int> shown = CommandLineNumbers(movie.path);
    ASSERT_GE(shown.size(), static_cast<std::size_t>(kFrames - 1));
    const int last = static_cast<int>(shown.size()) - 1;
    const auto at = [&](int n) { return shown[static_cast<std::size_t>(std::min(n, last))]; };
    for (int n = 0; n <= last; ++n)
        ASSERT_EQ(at(n), n) << "the command line's picture " << n;

    EXPECT_EQ(PresentedNumber(engine), 0) << "on opening";
    EXPECT_NEAR(engine.Position(), 0, 1e-9);
    // Key frames (0, 3, 6...), the frames before and after them, backwards, the last, 0 again.
    for (int n : {5, 3, 1, 2, 12, 16, 8, last, 27, 0, 4}) {
        for (double part : {0.0, 0.5}) {
            const double p = (n + part) / kFps;
            engine.SetPosition(p);
            WaitForSeek(engine);
            EXPECT_EQ(PresentedNumber(engine), at(n)) << "position " << p;
            EXPECT_DOUBLE_EQ(engine.Position(), p);
        }
    }

    engine.SetPosition(0);
    WaitForSeek(engine);
    engine.Play();
    for (int n = 1; n <= 10; ++n) {
        clock.Advance(1000 / kFps);
        ASSERT_TRUE(test_support::PollUntil([&] { return PresentedNumber(engine) == at(n); }))
            << "playing: frame " << at(n) << " not shown, frame " << PresentedNumber(engine)
            << " at " << engine.Position() << " s";
        EXPECT_NEAR(engine.Position(), static_cast<double>(n) / kFps, 1e-3);
    }
    engine.Pause();
}

INSTANTIATE_TEST_SUITE_P(
    Containers, MediaEngineEarlyKeyFrame,
    ::testing::Values(EarlyKeyFrameCase{"Mpeg4Mp4", "mp4", Video::Mpeg4, false, "a.mp4"},
                      EarlyKeyFrameCase{"H264Mp4", "mp4", Video::H264, false, "b.mp4"},
                      // Guards: an edit list starts the clock at the first picture; AVI and
                      // Matroska stamp the pictures themselves.
                      EarlyKeyFrameCase{"H264Mp4WithEditList", "mp4", Video::H264, true, "c.mp4"},
                      EarlyKeyFrameCase{"Mpeg4Mp4WithEditList", "mp4", Video::Mpeg4, true, "d.mp4"},
                      EarlyKeyFrameCase{"Mpeg4Avi", "avi", Video::Mpeg4, false, "e.avi"},
                      EarlyKeyFrameCase{"Mpeg4Mkv", "matroska", Video::Mpeg4, false, "f.mkv"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
