#include "GraphicTestUtil.h"

#include "framework/Jpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace gfx_test;

namespace {

// Left half red, right half blue: survives compression within a few levels.
ObjectPtr<TBitmap> TwoColours() {
    auto b = SolidBitmap(32, 16, clRed);
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(Rect(16, 0, 32, 16));
    return b;
}

// The start-of-frame marker of a baseline picture; its height follows 3 bytes later.
const Byte kSof0[] = {0xFF, 0xC0};
// The same of a progressive picture.
const Byte kSof2[] = {0xFF, 0xC2};

// Found by fuzzing: 250 bytes whose frame declares 4096 x 21742 x 3 and whose scan breaks off
// at a restart marker, in a picture that declares no restart intervals.
const Byte kRestartStub[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x02, 0x2e, 0xe1, 0x37,
    0x2e, 0x31, 0x30, 0x30, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0xaa, 0x08, 0x28, 0xe3, 0x29, 0x2f,
    0x28, 0x2f, 0x37, 0x43, 0x41, 0x41, 0x41, 0x41, 0x43, 0x43, 0x43, 0xcd, 0x06, 0x04, 0x03, 0x01,
    0x12, 0x00, 0x02, 0x12, 0x00, 0xdb, 0x12, 0x21, 0x22, 0x31, 0x13, 0x04, 0x34, 0x74, 0xa2, 0x91,
    0xc4, 0xb3, 0x53, 0xd3, 0x51, 0x23, 0x14, 0xd1, 0x32, 0x52, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00,
    0x07, 0x7e, 0x60, 0xf0, 0x07, 0x00, 0x7b, 0xc2, 0x00, 0x00, 0x00, 0x00, 0x80, 0x04, 0x61, 0x13,
    0x71, 0x51, 0x31, 0x13, 0x04, 0x34, 0x74, 0xa2, 0x91, 0x51, 0x31, 0x22, 0x04, 0x13, 0x91, 0xa1,
    0x81, 0xe1, 0x28, 0x61, 0x71, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x54, 0xee, 0x10, 0x00, 0x03, 0x01,
    0x12, 0x00, 0x02, 0x12, 0x00, 0x03, 0x12, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02,
    0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x46, 0x0a, 0x06, 0x5d, 0x24, 0x14, 0xa5, 0x29, 0x83, 0x5b,
    0x73, 0x11, 0x71, 0x66, 0xea, 0x45, 0x3a, 0xaf, 0x53, 0xa3, 0x34, 0xf8, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xd0, 0x8b, 0x67, 0xff,
    0xd9};

bool Near(TColor a, TColor b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

std::vector<Byte> Save(TGraphic& g) {
    TMemoryStream s;
    g.SaveToStream(s);
    return std::vector<Byte>(s.Memory(), s.Memory() + s.Size());
}

// TwoColours as a progressive JPEG (the image class itself writes one-scan pictures only).
std::vector<Byte> ProgressiveTwoColours() {
    auto source = TwoColours();
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 32;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<Byte> rgb(32 * 3);
    while (info.next_scanline < info.image_height) {
        const Byte* bgr = static_cast<Byte*>(source->ScanLine(int(info.next_scanline)));
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[3 * x + c] = bgr[3 * x + 2 - c];
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<Byte> file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

// Sets the size the frame header declares.
void DeclareSize(std::vector<Byte>& file, const Byte* sof, int width, int height) {
    const auto at = std::search(file.begin(), file.end(), sof, sof + 2);
    ASSERT_NE(at, file.end());
    at[5] = Byte(height >> 8);
    at[6] = Byte(height);
    at[7] = Byte(width >> 8);
    at[8] = Byte(width);
}

// Loads the file showing it as it decodes; counts the rows it reports.
void LoadCountingRows(TJPEGImage& image, const std::vector<Byte>& file, int& rowsReported) {
    image.SetProgressiveDisplay(true);
    image.OnProgress = [&](TObject*, TProgressStage stage, Byte, bool, const TRect&,
                           const String&) { rowsReported += stage == psRunning; };
    TMemoryStream s;
    s.WriteBuffer(file.data(), Int64(file.size()));
    s.SetPosition(0);
    image.LoadFromStream(s);
}

TEST(Jpeg, BitmapRoundTrip) {
    auto source = TwoColours();
    auto jpeg = MakeObject<TJPEGImage>();
    jpeg->Assign(source.get());
    EXPECT_EQ(jpeg->Width(), 32);
    std::vector<Byte> bytes = Save(*jpeg);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    auto loaded = MakeObject<TJPEGImage>();
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Int64(bytes.size()));
    s.SetPosition(0);
    loaded->LoadFromStream(s);
    EXPECT_EQ(loaded->Width(), 32);
    EXPECT_EQ(loaded->Height(), 16);
    auto back = MakeObject<TBitmap>();
    back->Assign(loaded.get());
    EXPECT_EQ(back->PixelFormat(), pf24bit);
    EXPECT_TRUE(Near(PixelOf(*back, 4, 8), clRed, 12));
    EXPECT_TRUE(Near(PixelOf(*back, 28, 8), clBlue, 12));
    // Kept bytes are saved back unchanged.
    EXPECT_EQ(Save(*loaded), bytes);
}

TEST(Jpeg, QualityIsClampedAndDecidesTheSize) {
    auto source = MakeObject<TBitmap>();
    source->SetPixelFormat(pf24bit);
    source->SetSize(64, 64);
    for (int y = 0; y < 64; ++y) {
        Byte* row = static_cast<Byte*>(source->ScanLine(y));
        for (int x = 0; x < 64 * 3; ++x)
            row[x] = Byte((x * 37 + y * 91) ^ (x * y));
    }
    auto jpeg = MakeObject<TJPEGImage>();
    jpeg->SetCompressionQuality(0);
    EXPECT_EQ(jpeg->CompressionQuality(), 1);
    jpeg->SetCompressionQuality(500);
    EXPECT_EQ(jpeg->CompressionQuality(), 100);
    jpeg->Assign(source.get());
    const size_t best = Save(*jpeg).size();
    jpeg->SetCompressionQuality(10);
    const size_t small = Save(*jpeg).size();
    EXPECT_LT(small, best);
    jpeg->SetPerformance(jpBestSpeed);
    EXPECT_EQ(jpeg->Performance(), jpBestSpeed);
}

TEST(Jpeg, BrokenDataIsRefusedAndKeepsThePicture) {
    auto jpeg = MakeObject<TJPEGImage>();
    auto source = TwoColours();
    jpeg->Assign(source.get());
    std::vector<Byte> good = Save(*jpeg);
    for (size_t cut : {size_t(2), size_t(20), good.size() / 3}) {
        SCOPED_TRACE(cut);
        TMemoryStream s;
        s.WriteBuffer(good.data(), Int64(cut));
        s.SetPosition(0);
        auto other = MakeObject<TJPEGImage>();
        other->Assign(jpeg.get());
        try {
            other->LoadFromStream(s);
            // libjpeg fills a cut tail with grey: a long enough head may still decode.
            EXPECT_GT(cut, size_t(20));
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "JPEG image is not valid");
            EXPECT_EQ(other->Width(), 32);
        }
    }
    TMemoryStream junk;
    junk.WriteBuffer("not a jpeg at all", 17);
    junk.SetPosition(0);
    EXPECT_THROW(jpeg->LoadFromStream(junk), EInvalidGraphic);
    EXPECT_EQ(jpeg->Width(), 32);
}

TEST(Jpeg, DecodingStopsWhereTheDataEnds) {
    // A 32 x 16 picture whose header claims more: its data ends after row 15.
    auto jpeg = MakeObject<TJPEGImage>();
    jpeg->Assign(TwoColours().get());
    const std::vector<Byte> bytes = Save(*jpeg);
    struct Case {
        const char* what;
        int width, height;
        std::size_t cut;         // bytes dropped before the end-of-image marker
        std::vector<Byte> added; // in front of the end-of-image marker
        bool loads;
    } cases[] = {{"ends at its marker", 32, 30000, 0, {}, true},
                 {"file cut short", 32, 30000, 2, {}, true},
                 {"a comment after its data", 32, 30000, 0, {0xFF, 0xFE, 0, 3, 'x'}, true},
                 // Without restart intervals a restart marker ends the data like any marker.
                 {"a restart marker after its data", 32, 30000, 0, {0xFF, 0xD0}, true},
                 // Millions of pixels without data: a stub, not a damaged picture.
                 {"most of it missing", 4096, 30000, 0, {}, false},
                 {"four million pixels missing", 4096, 1000, 0, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Byte> file = bytes;
        DeclareSize(file, kSof0, c.width, c.height);
        file.insert(file.end() - 2, c.added.begin(), c.added.end());
        auto loaded = MakeObject<TJPEGImage>();
        loaded->SetProgressiveDisplay(true);
        int rowsReported = 0;
        loaded->OnProgress = [&](TObject*, TProgressStage stage, Byte, bool, const TRect&,
                                 const String&) { rowsReported += stage == psRunning; };
        TMemoryStream s;
        s.WriteBuffer(file.data(), Int64(file.size() - c.cut));
        s.SetPosition(0);
        if (!c.loads) {
            EXPECT_THROW(loaded->LoadFromStream(s), EInvalidGraphic);
            EXPECT_TRUE(loaded->Empty());
            continue;
        }
        loaded->LoadFromStream(s);
        ASSERT_EQ(loaded->Height(), c.height);
        // Progress comes every 32 decoded rows: only the first block rows were decoded.
        EXPECT_LE(rowsReported, 2);
        TBitmap* b = loaded->Bitmap();
        EXPECT_TRUE(Near(b->Canvas()->Pixels(2, 2), clRed, 24));
        EXPECT_EQ(b->Canvas()->Pixels(5, c.height - 1), RGB(128, 128, 128))
            << "the missing rest is grey";
    }
}

TEST(Jpeg, PicturesTheirDataCannotFillAreRefusedUndecoded) {
    // Each declares some 25 million pixels or more and holds the data of 32 x 16.
    std::vector<Byte> progressive = ProgressiveTwoColours();
    DeclareSize(progressive, kSof2, 4096, 8192);
    // Comments at its end give the file bytes enough for the size it declares; its first scan
    // still ends after 32 x 16.
    std::vector<Byte> padded = ProgressiveTwoColours();
    DeclareSize(padded, kSof2, 4096, 6144);
    std::vector<Byte> comment = {0xFF, 0xFE, 0xFD, 0xE8};
    comment.resize(65002, 'x');
    for (int i = 0; i < 2; ++i)
        padded.insert(padded.end() - 2, comment.begin(), comment.end());
    const struct {
        const char* what;
        std::vector<Byte> file;
    } cases[] = {{"baseline, its scan broken off by a restart marker",
                  std::vector<Byte>(std::begin(kRestartStub), std::end(kRestartStub))},
                 {"progressive", progressive},
                 {"progressive, padded with comments", padded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = MakeObject<TJPEGImage>();
        int rowsReported = 0;
        EXPECT_THROW(LoadCountingRows(*image, c.file, rowsReported), EInvalidGraphic);
        EXPECT_TRUE(image->Empty());
        EXPECT_EQ(rowsReported, 0);
    }
}

TEST(Jpeg, ProgressivePictureCutShortKeepsWhatItHas) {
    // Its data ends after 16 of the 30000 rows it declares: the rest is grey.
    std::vector<Byte> file = ProgressiveTwoColours();
    DeclareSize(file, kSof2, 32, 30000);
    auto image = MakeObject<TJPEGImage>();
    int rowsReported = 0;
    LoadCountingRows(*image, file, rowsReported);
    ASSERT_EQ(image->Height(), 30000);
    TBitmap* b = image->Bitmap();
    EXPECT_TRUE(Near(b->Canvas()->Pixels(2, 2), clRed, 24));
    EXPECT_TRUE(Near(b->Canvas()->Pixels(30, 2), clBlue, 24));
    EXPECT_EQ(b->Canvas()->Pixels(5, 29999), RGB(128, 128, 128));
}

TEST(Jpeg, ProgressiveDisplayReportsRows) {
    auto source = TwoColours();
    auto jpeg = MakeObject<TJPEGImage>();
    jpeg->Assign(source.get());
    std::vector<Byte> bytes = Save(*jpeg);
    auto loaded = MakeObject<TJPEGImage>();
    loaded->SetProgressiveDisplay(true);
    std::vector<TProgressStage> stages;
    loaded->OnProgress = [&](TObject*, TProgressStage stage, Byte, bool redraw, const TRect&,
                             const String&) {
        stages.push_back(stage);
        if (stage == psRunning) {
            EXPECT_TRUE(redraw);
        }
    };
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Int64(bytes.size()));
    s.SetPosition(0);
    loaded->LoadFromStream(s);
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages.front(), psStarting);
    EXPECT_EQ(stages[1], psRunning);
    EXPECT_EQ(stages.back(), psEnding);
}

TEST(Jpeg, DrawingOnTheDecodedPictureIsSavedAnew) {
    auto source = TwoColours();
    auto jpeg = MakeObject<TJPEGImage>();
    jpeg->Assign(source.get());
    std::vector<Byte> first = Save(*jpeg);
    jpeg->Bitmap()->Canvas()->Brush()->SetColor(clLime);
    jpeg->Bitmap()->Canvas()->FillRect(Rect(0, 0, 32, 16));
    std::vector<Byte> second = Save(*jpeg);
    EXPECT_NE(first, second);
    auto target = SolidBitmap(32, 16, clBlack);
    target->Canvas()->Draw(0, 0, jpeg.get());
    EXPECT_TRUE(Near(PixelOf(*target, 5, 5), clLime, 12));
}

} // namespace
