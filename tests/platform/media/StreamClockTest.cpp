// Positions read back as the stream's clock gives them.
#include "platform/media/EngineTestUtil.h"
#include "support/media/MovieFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iomanip>
#include <thread>

using namespace fixtures;

namespace {

// Positions are read back as the stream's clock gives them, the double nearest the exact
// time: a clip whose clock starts far from zero (a cut from a broadcast) has a length of
// exactly its frames over its rate, and a play to its end stops there.
struct ClockCase {
    const char* name;
    const char* file;
    MovieDesc clip;
    double length;
};

class MediaStreamClock : public testing::TestWithParam<ClockCase> {};

TEST_P(MediaStreamClock, LengthAndEndPositionAreTheExactTimes) {
    const ClockCase& c = GetParam();
    PausedMovie movie(c.clip, c.file);
    media::MediaEngine& engine = movie.engine;
    EXPECT_EQ(engine.Duration(), c.length);
    EXPECT_EQ(engine.Position(), 0.0);
    engine.SetAutoRewind(false);
    engine.SetPosition(c.length - 0.1);
    WaitForSeek(engine);
    engine.Play();
    CollectUntil(engine, Kind(media::EngineEvent::EndOfStream));
    CollectUntil(engine, Kind(media::EngineEvent::PlayStateChange));
    EXPECT_EQ(engine.Position(), c.length);
}

// The playing clock counts the kernel's whole milliseconds, the sound's clock its samples
// (48 per millisecond), and these clips' frames fall on both: every position read while the
// clip plays and once it is paused is a whole number of samples, never 0.03699999999935 for
// 37 ms (the difference of two large second counts), which a status line would print.
TEST_P(MediaStreamClock, PositionsReadWhilePlayingFallOnTheClocksSteps) {
    const ClockCase& c = GetParam();
    PausedMovie movie(c.clip, c.file);
    media::MediaEngine& engine = movie.engine;
    engine.Play();
    for (int i = 0; i < 24; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(13));
        if (i == 16) engine.Pause();
        const double samples = engine.Position() * 48000;
        EXPECT_NEAR(samples, std::round(samples), 1e-9) << std::setprecision(17) << samples;
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, MediaStreamClock,
                         testing::Values(ClockCase{"TransportStream", "a.ts",
                                                   MovieDesc{.container = "mpegts",
                                                             .video = Video::Mpeg2,
                                                             .frames = 131,
                                                             .startSeconds = 1000},
                                                   131 / 25.0},
                                         ClockCase{"Matroska", "a.mkv",
                                                   MovieDesc{.container = "matroska",
                                                             .video = Video::H264,
                                                             .frames = 654,
                                                             .fps = 125,
                                                             .startSeconds = 300},
                                                   654 / 125.0},
                                         ClockCase{"TransportStreamWithSound", "b.ts",
                                                   MovieDesc{.container = "mpegts",
                                                             .video = Video::Mpeg2,
                                                             .audio = Audio::Mp2,
                                                             .frames = 131,
                                                             .startSeconds = 1000},
                                                   131 / 25.0}),
                         [](const testing::TestParamInfo<ClockCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
