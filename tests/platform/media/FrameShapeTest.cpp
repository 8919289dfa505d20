// A video is shown as a viewer shows it: turned by the display matrix of its stream, and
// stretched to its display aspect when its pixels are not square. The size the player
// reports, the grabbed frame, the frame the hook is given and the picture drawn for the
// display all show that picture; FFmpeg's command line (which turns by the matrix by default)
// is the reference.
#include "platform/media/EngineTestUtil.h"
#include "support/media/MovieFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

using namespace fixtures;

namespace {

struct Difference {
    int largest = 0;
    double mean = 0;
};

// Two top-down BGR pictures of the same size, channel by channel.
Difference Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return {255, 255};
    long total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int diff = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, diff);
        total += diff;
    }
    d.mean = static_cast<double>(total) / static_cast<double>(a.size());
    return d;
}

// Bottom-up BGR rows padded to four bytes, as top-down rows without padding.
std::vector<BYTE> TopDown(const BYTE* rows, int width, int height) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    std::vector<BYTE> out;
    for (int y = height - 1; y >= 0; --y)
        out.insert(out.end(), rows + stride * y, rows + stride * y + width * 3);
    return out;
}

std::vector<BYTE> GrabbedPicture(media::MediaEngine& engine, int& width, int& height) {
    const std::vector<BYTE> dib = PresentedImage(engine);
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    width = h.biWidth;
    height = h.biHeight;
    return TopDown(dib.data() + sizeof h, width, height);
}

std::vector<BYTE> DrawnPicture(media::MediaEngine& engine, int width, int height) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
    if (!engine.DrawPresentedFrame(width, height, px.data(), width * 4)) return {};
    std::vector<BYTE> out;
    for (std::uint32_t p : px)
        out.insert(out.end(), {BYTE(p & 0xFF), BYTE((p >> 8) & 0xFF), BYTE((p >> 16) & 0xFF)});
    return out;
}

// Keeps the last frame the hook was given.
class LastFrame : public media::ISampleGrabberCB {
public:
    explicit LastFrame(BITMAPINFOHEADER h) : header(h) {}
    HRESULT BufferCB(double, BYTE* buffer, LONG length) override {
        std::lock_guard lock(mutex_);
        if (length == static_cast<LONG>(header.biSizeImage))
            rows_ = TopDown(buffer, header.biWidth, header.biHeight);
        return S_OK;
    }
    std::vector<BYTE> Take() {
        std::lock_guard lock(mutex_);
        return std::move(rows_);
    }
    const BITMAPINFOHEADER header;

private:
    std::mutex mutex_;
    std::vector<BYTE> rows_;
};

struct ShapeCase {
    const char* name;
    int width, height;
    int rotation;
    int sarNum, sarDen;
    int shownWidth, shownHeight;
};

// The command line's picture and the player's differ only by the rounding of their scalers.
// Measured: the grab and the hook exactly alike for a turn, at most 1 level off with a stretch;
// the display (which averages areas) within 0.25 on average and 11 at the edges of the blocks.
constexpr double kMeanLevels = 0.5;
constexpr int kGrabLevels = 3;
constexpr int kDrawnLevels = 24;

class MediaFrameShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(MediaFrameShape, IsReportedGrabbedHookedAndDrawnAsTheCommandLineShowsIt) {
    const ShapeCase& c = GetParam();
    // Without B-frames the pictures come in order, numbered alike by both.
    MovieDesc clip{.container = "mp4",
                   .video = Video::Mpeg4,
                   .width = c.width,
                   .height = c.height,
                   .frames = 6,
                   .fps = 10,
                   .gop = 3,
                   .bFrames = 0};
    clip.rotation = c.rotation;
    clip.sarNum = c.sarNum;
    clip.sarDen = c.sarDen;
    PausedMovie movie(clip, std::string(c.name) + ".mp4");
    const bool scaled = c.sarNum != c.sarDen;
    const std::vector<std::vector<BYTE>> expected =
        CommandLinePictures(movie.path, scaled ? c.shownWidth : 0, scaled ? c.shownHeight : 0);
    if (expected.empty()) GTEST_SKIP() << "no ffmpeg command line";
    ASSERT_EQ(expected.size(), 6u);
    const std::size_t shownBytes = static_cast<std::size_t>(c.shownWidth) * c.shownHeight * 3;
    ASSERT_EQ(expected[0].size(), shownBytes) << "the command line's own size";

    media::MediaEngine& engine = movie.engine;
    EXPECT_EQ(engine.VideoWidth(), c.shownWidth);
    EXPECT_EQ(engine.VideoHeight(), c.shownHeight);
    LONG w = 0, h = 0;
    ASSERT_EQ(engine.BasicVideo().GetVideoSize(&w, &h), S_OK);
    EXPECT_EQ(w, c.shownWidth);
    EXPECT_EQ(h, c.shownHeight);

    media::ISampleGrabber* grabber = engine.InsertSampleGrabber();
    ASSERT_NE(grabber, nullptr);
    BITMAPINFOHEADER header{};
    ASSERT_EQ(grabber->GetConnectedMediaType(&header), S_OK);
    EXPECT_EQ(header.biWidth, c.shownWidth);
    EXPECT_EQ(header.biHeight, c.shownHeight);
    LastFrame hooked(header);
    ASSERT_EQ(grabber->SetCallback(&hooked), S_OK);
    grabber->SetArmed(true);

    for (int frame : {0, 4}) {
        if (frame > 0) {
            engine.SetPosition((frame + 0.5) / clip.fps);
            WaitForSeek(engine);
        }
        int gw = 0, gh = 0;
        const std::vector<BYTE> grabbed = GrabbedPicture(engine, gw, gh);
        EXPECT_EQ(gw, c.shownWidth);
        EXPECT_EQ(gh, c.shownHeight);
        const Difference grab = Compare(grabbed, expected[frame]);
        EXPECT_LE(grab.mean, kMeanLevels) << "grab of frame " << frame;
        EXPECT_LE(grab.largest, kGrabLevels) << "grab of frame " << frame;
        const Difference drawn =
            Compare(DrawnPicture(engine, c.shownWidth, c.shownHeight), expected[frame]);
        EXPECT_LE(drawn.mean, kMeanLevels) << "display of frame " << frame;
        EXPECT_LE(drawn.largest, kDrawnLevels) << "display of frame " << frame;
        if (frame > 0) {
            const Difference hook = Compare(hooked.Take(), expected[frame]);
            EXPECT_LE(hook.mean, kMeanLevels) << "hook of frame " << frame;
            EXPECT_LE(hook.largest, kGrabLevels) << "hook of frame " << frame;
        }
    }
    grabber->SetArmed(false);
    grabber->SetCallback(nullptr);
}

// Turns keep every pixel; a stretch keeps the height and gives the width (rounded to an even
// number) the display aspect: 720 x 576 at 64:45 is 1024 x 576, 16:9.
INSTANTIATE_TEST_SUITE_P(Shapes, MediaFrameShape,
                         testing::Values(ShapeCase{"square", 160, 96, 0, 1, 1, 160, 96},
                                         ShapeCase{"turned90", 160, 96, 90, 1, 1, 96, 160},
                                         ShapeCase{"turned180", 160, 96, 180, 1, 1, 160, 96},
                                         ShapeCase{"turned270", 160, 96, 270, 1, 1, 96, 160},
                                         ShapeCase{"widescreen", 720, 576, 0, 64, 45, 1024, 576},
                                         ShapeCase{"ntscWide", 160, 120, 0, 32, 27, 190, 120},
                                         ShapeCase{"narrow", 160, 120, 0, 8, 9, 142, 120},
                                         ShapeCase{"turnedStretched", 160, 96, 90, 2, 1, 96, 320},
                                         // A stretch beyond 4:1 is damage, and left out.
                                         ShapeCase{"absurdStretch", 160, 96, 0, 100, 1, 160, 96}),
                         [](const testing::TestParamInfo<ShapeCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace

namespace {

// A stream that states its turn only as a "rotate" tag is turned as one with a matrix.
TEST(MediaFrameShapeTag, ARotateTagTurnsThePictureAsTheMatrixDoes) {
    MovieDesc clip{.container = "matroska",
                   .video = Video::Mpeg4,
                   .width = 160,
                   .height = 96,
                   .frames = 6,
                   .fps = 10,
                   .gop = 3,
                   .bFrames = 0};
    clip.rotation = 270;
    clip.rotationAsTag = true;
    PausedMovie tagged(clip, "tag.mkv");
    clip.rotationAsTag = false;
    clip.container = "mp4";
    PausedMovie matrix(clip, "matrix.mp4");
    EXPECT_EQ(tagged.engine.VideoWidth(), 96);
    EXPECT_EQ(tagged.engine.VideoHeight(), 160);
    for (int frame : {0, 4}) {
        for (PausedMovie* m : {&tagged, &matrix}) {
            m->engine.SetPosition((frame + 0.5) / clip.fps);
            WaitForSeek(m->engine);
        }
        const std::vector<BYTE> picture = PresentedImage(tagged.engine);
        ASSERT_FALSE(picture.empty());
        const std::vector<BYTE> other = PresentedImage(matrix.engine);
        int diffs = 0, big = 0;
        for (size_t i = 0; i < std::min(picture.size(), other.size()); ++i) {
            diffs += picture[i] != other[i];
            big = std::max(big, std::abs(int(picture[i]) - int(other[i])));
        }
        EXPECT_EQ(picture, PresentedImage(matrix.engine)) << "frame " << frame;
    }
}

} // namespace
