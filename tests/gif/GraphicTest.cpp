#include "GIFGraphicTestUtil.h"
#include "GIFTestUtil.h"

#include "framework/Picture.h"
#include "gif/codec/GIFException.h"
#include "platform/gdi/Object.h"
#include "platform/user/Clipboard.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace gifgraphictest;
using giftest::Bytes;
using giftest::Cat;
using giftest::Contents;
using giftest::Fill;
using giftest::PackCodes;
using giftest::Str;
using giftest::SubBlocks;

namespace {

// 2 x 1 frame at (0, 0), pixels (1, 0), no local table.
const Bytes kImage = Cat({{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0},
                          {2},
                          SubBlocks(PackCodes({{4, 3}, {1, 3}, {0, 3}, {5, 3}}))});
// Image data of a single pixel of colour 1: a few bytes for any declared size.
const Bytes kOnePixel = Cat({{2}, SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}))});
// GIF89a, a 2 x 1 screen with a black and white global table, then the blocks.
Bytes SmallGIF(const Bytes& blocks) {
    return Cat({Str("GIF89a"), {2, 0, 1, 0, 0x80, 0, 0}, {0, 0, 0, 255, 255, 255}, blocks});
}

Bytes SaveBytes(TGraphic& graphic) {
    TMemoryStream s;
    graphic.SaveToStream(s);
    return Contents(s);
}

void LoadBytes(TGraphic& graphic, const Bytes& data) {
    TMemoryStream s;
    Fill(s, data);
    graphic.LoadFromStream(s);
}

Bytes ReadFile(const String& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Graphic, NewImageIsEmptyAndDrawsNothing) {
    RecordingGraphic image;
    EXPECT_TRUE(image->Empty());
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->GetRenderedBitmap(), nullptr);
    auto target = MakeBitmap(2, 2);
    target->Canvas()->Brush()->SetColor(RGB(1, 2, 3));
    target->Canvas()->FillRect(Rect(0, 0, 2, 2));
    target->Canvas()->StretchDraw(Rect(0, 0, 2, 2), image.image.get());
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(image->PaintOptions(), 0x060F);
    EXPECT_EQ(image->ReductionMethod(), redNetscape);
    EXPECT_EQ(image->BackdropColor(), TColor(0x1FFFFFFF));
    EXPECT_THROW(SaveBytes(*image), GIFException);
}

TEST(Graphic, AssignedBitmapBecomesTheOnlyFrame) {
    auto bitmap = MakeBitmap(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            SetPixel24(*bitmap, x, y, Byte(x), Byte(y), 0);
    RecordingGraphic image;
    image->SetReductionMethod(redQuantize);
    image->Assign(bitmap.get());
    ASSERT_EQ(image->Frames().Count(), 1);
    TGIFSubImage* frame = image->Frames().GetFrame(0);
    EXPECT_EQ(frame->FrameRect(), Rect(0, 0, 320, 240));
    EXPECT_EQ(image->ScreenWidth(), 320);
    EXPECT_EQ(image->ScreenHeight(), 240);
    EXPECT_TRUE(image.warnings.empty());
    TBitmap* rendered = image->GetRenderedBitmap();
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->PixelFormat(), pf8bit);
    for (int y : {0, 100, 239})
        for (int x : {0, 160, 319})
            EXPECT_EQ(static_cast<Byte*>(rendered->ScanLine(y))[x], frame->PixelAt(x, y));
}

TEST(Graphic, AddFrameCountsAndRefusesStrangers) {
    RecordingGraphic image;
    auto bitmap = MakePaletted(pf8bit, 2, {RGB(0, 0, 0), RGB(9, 9, 9)}, {{0, 1}});
    EXPECT_EQ(image->AddFrame(bitmap.get()), 0);
    EXPECT_EQ(image->AddFrame(bitmap.get()), 1);
    TGIFSubImage* own = image->Frames().GetFrame(1);
    EXPECT_EQ(image->AddFrame(own), 1); // already there
    ObjectPtr<TGIFHeader> header(CreateObject<TGIFHeader>(image.image.get()));
    try {
        image->AddFrame(header.get());
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Message(), "Object type not supported for operation");
    }
    RecordingGraphic other;
    TGIFSubImage* foreign = AddPlainFrame(*other, 1, 1, {RGB(0, 0, 0)});
    EXPECT_THROW(image->AddFrame(foreign), GIFException);
    EXPECT_EQ(image->Frames().Count(), 2);
}

TEST(Graphic, FailedConversionLeavesNoFrameNorGrownScreen) {
    RecordingGraphic image;
    image->SetReductionMethod(redNone);
    auto bitmap = MakeBitmap(300, 1);
    for (int x = 0; x < 300; ++x)
        SetPixel24(*bitmap, x, 0, Byte(x), Byte(x >> 8), 1);
    EXPECT_THROW(image->AddFrame(bitmap.get()), GIFException);
    EXPECT_TRUE(image->Empty());
    EXPECT_EQ(image->ScreenWidth(), 0);
}

TEST(Graphic, CopyKeepsOwnEncodingSettingsAndDropsHandlers) {
    RecordingGraphic source;
    AddPlainFrame(*source, 2, 2, {RGB(1, 1, 1), RGB(2, 2, 2)}, 1);
    MakeTransparent(*AddPlainFrame(*source, 1, 1, {RGB(3, 3, 3), RGB(0, 0, 0)}, 0, 1, 1), 1);
    source->SetSpeedPercent(50);
    source->SetCompressionKind(kCompressRLE);
    source->SetQuantizeBits(4);
    source->SetBackdropColor(clRed);
    RecordingGraphic copy;
    copy->Assign(source.image.get());
    EXPECT_EQ(copy->Frames().Count(), 2);
    EXPECT_EQ(copy->SpeedPercent(), 100);
    EXPECT_EQ(copy->CompressionKind(), kCompressLZW);
    EXPECT_EQ(copy->QuantizeBits(), 8);
    EXPECT_EQ(copy->BackdropColor(), clRed);
    EXPECT_FALSE(copy->WarningHandler());
    EXPECT_FALSE(copy->OnProgress);
    source->SetCompressionKind(kCompressLZW);
    EXPECT_EQ(SaveBytes(*copy), SaveBytes(*source));
}

TEST(GraphicStream, SaveLoadRoundTripIsByteExact) {
    RecordingGraphic image;
    for (int i = 0; i < 4; ++i)
        image->GlobalColorMap().AppendColor(RGB(i * 60, 0, 255 - i * 60));
    TGIFSubImage* first = AddPlainFrame(*image, 5, 3, {}, 0);
    for (int i = 0; i < 15; ++i)
        first->Data()[i] = Byte(i % 4);
    TGIFSubImage* second = AddPlainFrame(*image, 2, 2, {RGB(9, 9, 9), RGB(0, 0, 0)}, 1, 3, 1);
    MakeTransparent(*second, 1)->SetFrameDelay(25);
    auto* loop = CreateObject<TGIFAppExtNSLoop>(first);
    first->FrameExtensions().AppendItem(loop);
    Bytes saved = SaveBytes(*image);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 6), Str("GIF89a"));
    EXPECT_EQ(saved.back(), 0x3B);

    RecordingGraphic loaded;
    LoadBytes(*loaded, saved);
    ASSERT_EQ(loaded->Frames().Count(), 2);
    EXPECT_EQ(Pixels(*loaded->Frames().GetFrame(0)), Pixels(*first));
    EXPECT_TRUE(loaded->Frames().GetFrame(1)->IsTransparent());
    EXPECT_EQ(SaveBytes(*loaded), saved);
    EXPECT_TRUE(loaded.warnings.empty());
}

TEST(GraphicStream, OneFrameWithoutExtensionsIsWrittenAs87a) {
    RecordingGraphic image;
    AddPlainFrame(*image, 2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, 1);
    Bytes saved = SaveBytes(*image);
    // Signature, screen 2 x 1 with no global table (size field from the local one), the
    // descriptor with a 2-entry local table, the table, code size 2, data, trailer.
    Bytes head = Cat({Str("GIF87a"),
                      {2, 0, 1, 0, 0x00, 0, 0},
                      {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0x80},
                      {0, 0, 0, 255, 255, 255},
                      {2}});
    ASSERT_GT(saved.size(), head.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<long>(head.size())), head);
}

TEST(GraphicStream, StreamCutShortKeepsTheFramesThatArrived) {
    Bytes whole = SmallGIF(Cat({kImage, kImage, {0x3B}}));
    // Cut inside the second frame's descriptor.
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(SmallGIF(kImage).size() + 4));
    RecordingGraphic image;
    LoadBytes(*image, cut);
    ASSERT_EQ(image->Frames().Count(), 1);
    EXPECT_EQ(image->Frames().GetFrame(0)->PixelAt(0, 0), 1);
    EXPECT_EQ(image.warnings, std::vector<String>{"Premature end of data"});
}

TEST(GraphicStream, OtherFailuresAfterAFrameStillRaise) {
    // Image data of minimum code size 0 after a good frame: no decoder could mean it.
    Bytes broken = Cat({{0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0}, {0}, {1, 0, 0}});
    RecordingGraphic image;
    try {
        LoadBytes(*image, SmallGIF(Cat({kImage, broken, {0x3B}})));
        FAIL() << "loaded";
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Message(), "Invalid GIF data");
    }
    EXPECT_TRUE(image->Empty());
    EXPECT_TRUE(image.warnings.empty());
}

TEST(GraphicStream, WhatIsNoGIFRaisesAndLeavesTheImageEmpty) {
    RecordingGraphic image;
    AddPlainFrame(*image, 2, 2, {RGB(0, 0, 0)});
    TMemoryStream s;
    Bytes junk = Cat({{9, 9}, Str("PNG89a and more bytes")});
    Fill(s, junk);
    s.SetPosition(2);
    try {
        image->LoadFromStream(s);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Message(), "Invalid GIF signature");
    }
    EXPECT_TRUE(image->Empty());
    EXPECT_EQ(image->ScreenWidth(), 0);
    EXPECT_EQ(s.Position(), 2);
    // A header cut short is no GIF either.
    EXPECT_THROW(LoadBytes(*image, Str("GIF89a\x02")), GIFException);
    EXPECT_TRUE(image->Empty());
}

TEST(GraphicStream, StubFilesDeclaringHugeFramesAreRefusedWhileLoading) {
    auto stub = [](int side, int frames) {
        Bytes gif = Cat({Str("GIF89a"),
                         {Byte(side), Byte(side >> 8), Byte(side), Byte(side >> 8), 0x80, 0, 0},
                         {0, 0, 0, 255, 255, 255}});
        for (int i = 0; i < frames; ++i)
            gif = Cat(
                {gif,
                 {0x2C, 0, 0, 0, 0, Byte(side), Byte(side >> 8), Byte(side), Byte(side >> 8), 0},
                 kOnePixel});
        gif.push_back(0x3B);
        return gif;
    };
    struct Case {
        const char* what;
        Bytes file;
        bool refused;
    } cases[] = {{"a 65535 x 65535 frame", stub(65535, 1), true},
                 {"three 16384 x 16384 frames", stub(16384, 3), true},
                 {"two of them, within what a file may leave unread", stub(16384, 2), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraphic image;
        if (!c.refused) {
            LoadBytes(*image, c.file);
            ASSERT_EQ(image->Frames().Count(), 2);
            EXPECT_EQ(image->Frames().GetFrame(1)->HeldPixelBytes(), 1);
            continue;
        }
        try {
            LoadBytes(*image, c.file);
            ADD_FAILURE() << "loaded";
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Message(), "Image is too large");
        }
        EXPECT_TRUE(image->Empty());
    }

    // Rows an interlaced frame did not reach are held as fill, yet the file gave no data for
    // them: a 1 x 16 frame whose data stops after rows 0 and 8.
    RecordingGraphic image;
    LoadBytes(*image, Cat({Str("GIF89a"),
                           {1, 0, 16, 0, 0x80, 0, 0},
                           {0, 0, 0, 255, 255, 255},
                           {0x2C, 0, 0, 0, 0, 1, 0, 16, 0, 0x40},
                           {2},
                           SubBlocks(PackCodes({{4, 3}, {1, 3}, {1, 3}, {5, 3}})),
                           {0x3B}}));
    TGIFSubImage* frame = image->Frames().GetFrame(0);
    EXPECT_EQ(frame->HeldPixelBytes(), 9);
    EXPECT_EQ(frame->MissingPixels(), 7);
    EXPECT_EQ(frame->UnreadPixels(), 14);
}

TEST(GraphicStream, FramesBuiltPastWhatAFileMayLeaveUnreadBuildSaveAndLoadBack) {
    // As Make GIF builds them: 8-bit pictures added one after another and kept coded. Together
    // they declare more pixels than a file may declare without data.
    const int width = 4096, height = 4000;
    const int count = int(kMaxUnreadPixels / (Int64(width) * height)) + 1;
    ASSERT_GT(Int64(width) * height * count, kMaxUnreadPixels);
    // Squares of 512 in two colours, moved by one square from frame to frame.
    Bytes rows[2];
    for (int parity = 0; parity < 2; ++parity)
        for (int x = 0; x < width; ++x)
            rows[parity].push_back(Byte(((x >> 9) + parity) & 1));
    auto rowOf = [&](int frame, int y) { return rows[((y >> 9) + frame) & 1].data(); };

    Bytes saved;
    {
        RecordingGraphic built;
        ObjectPtr<TBitmap> picture = MakeBitmap(width, height, pf8bit);
        picture->SetPalette(PaletteOf({RGB(0, 0, 0), RGB(255, 255, 255)}));
        for (int i = 0; i < count; ++i) {
            for (int y = 0; y < height; ++y)
                std::memcpy(picture->ScanLine(y), rowOf(i, y), size_t(width));
            try {
                built->Frames().GetFrame(built->AddFrame(picture.get()))->Pack();
            } catch (const GIFException& e) {
                FAIL() << "frame " << i << ": " << e.Message();
            }
        }
        saved = SaveBytes(*built);
        EXPECT_TRUE(built.warnings.empty());
    }

    RecordingGraphic loaded;
    LoadBytes(*loaded, saved);
    EXPECT_TRUE(loaded.warnings.empty());
    ASSERT_EQ(loaded->Frames().Count(), count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        TGIFSubImage* frame = loaded->Frames().GetFrame(i);
        ASSERT_EQ(frame->Width(), width);
        ASSERT_EQ(frame->Height(), height);
        EXPECT_EQ(frame->EffectiveColorMap().FindColor(RGB(255, 255, 255)), 1);
        for (int y = 0; y < height; ++y)
            if (std::memcmp(frame->PixelRow(y), rowOf(i, y), size_t(width)) != 0) {
                ADD_FAILURE() << "row " << y;
                break;
            }
    }
}

TEST(GraphicStream, StubFilesRefuseThePassesThatDecodeEveryFrame) {
    auto frame = [&](int width, int height) {
        return Cat(
            {{0x2C, 0, 0, 0, 0, Byte(width), Byte(width >> 8), Byte(height), Byte(height >> 8), 0},
             kOnePixel});
    };
    auto screen = [](int width, int height) {
        return Cat({Str("GIF89a"),
                    {Byte(width), Byte(width >> 8), Byte(height), Byte(height >> 8)},
                    {0x80, 0, 0},
                    {0, 0, 0, 255, 255, 255}});
    };
    Bytes twelve = screen(8000, 8000);
    for (int i = 0; i < 12; ++i)
        twelve = Cat({twelve, frame(8000, 8000)});
    twelve.push_back(0x3B);
    // A comment, then a byte that is no introducer: the frame's descriptor starts at it.
    const Bytes stray = Cat({screen(90, 90),
                             {0x21, 0xFE, 3},
                             Str("abc"),
                             {0},
                             {'T', 0, 0, 0, 0, 0x50, 0x45, 0x32, 0x2E, 0},
                             kOnePixel,
                             {0x3B}});
    // Damaged, not a stub: a 2000 x 2000 frame (4 million pixels) that holds one.
    const Bytes damaged = Cat({screen(2000, 2000), frame(2000, 2000), {0x3B}});

    struct Case {
        const char* what;
        const Bytes& file;
        bool refused;
    } cases[] = {{"twelve frames of 8000 x 8000", twelve, true},
                 {"one 17744 x 11826 frame on a 90 x 90 screen", stray, true},
                 {"a 2000 x 2000 frame cut short", damaged, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The codec's own image keeps every frame it read (no budget of its own).
        giftest::RecordingImage core;
        TMemoryStream in;
        Fill(in, c.file);
        core.ReadGIF(in);
        TMemoryStream out;
        if (!c.refused) {
            EXPECT_NO_THROW(core.WriteGIF(out));
            continue;
        }
        try {
            core.WriteGIF(out);
            ADD_FAILURE() << "saved";
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Message(), "Image is too large");
        }
        // The picture loads what its budget allows, then refuses to save or optimise it.
        if (c.file.size() > 100) continue; // the twelve frames exceed the picture's budget
        RecordingGraphic image;
        LoadBytes(*image, c.file);
        ASSERT_EQ(image->Frames().Count(), 1);
        EXPECT_THROW(SaveBytes(*image), GIFException);
        EXPECT_THROW(image->OptimizeFrames(kOptimizeCrop | kOptimizeMerge | kOptimizeCleanup,
                                           redNone, 8, dtNearest),
                     GIFException);
        EXPECT_EQ(image->Frames().GetFrame(0)->HeldPixelBytes(), 1) << "decoded all the same";
    }
}

TEST(GraphicStream, FramesMadeInMemorySaveWhateverTheirSize) {
    // More pixels than a file may leave missing, all of them held.
    RecordingGraphic image;
    const int side = 4097;
    AddPlainFrame(*image, side, side, {RGB(0, 0, 0), RGB(255, 255, 255)}, 1);
    ASSERT_GT(Int64(side) * side, kMaxMissingPixels);
    EXPECT_NO_THROW(SaveBytes(*image));
}

TEST(GraphicRegistration, PictureLoadsByExtensionAndSavesGIFWhateverTheName) {
    test_support::TempFolder folder{"korvid-gif-graphic-"};
    RecordingGraphic image;
    AddPlainFrame(*image, 2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, 1);
    Bytes gif = SaveBytes(*image);
    String gifName = folder.File("one.GIF");
    {
        std::ofstream out(gifName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(gif.data()), static_cast<long>(gif.size()));
    }
    auto picture = MakeObject<TPicture>();
    GIFGraphicInit();
    EXPECT_EQ(TPicture::FileFormatClass("gif"), GraphicClass<TGIFGraphic>());
    EXPECT_NE(GIFClipboardFormat(), 0);
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(GIFClipboardFormat()));
    picture->LoadFromFile(gifName);
    ASSERT_NE(dynamic_cast<TGIFGraphic*>(picture->Graphic()), nullptr);
    EXPECT_EQ(picture->Width(), 2);

    // The picture holds its own copy, which writes GIF data under any name.
    picture->Assign(image.image.get());
    String bmpName = folder.File("grid.bmp");
    picture->SaveToFile(bmpName);
    EXPECT_EQ(ReadFile(bmpName), gif);

    GIFGraphicDone();
    EXPECT_FALSE(TPicture::FileFormatClass("GIF"));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(GIFClipboardFormat()));
    EXPECT_THROW(picture->LoadFromFile(gifName), EInvalidGraphic);
}

TEST(GraphicRegistration, ClipboardCarriesTheGIFData) {
    GIFGraphicInit();
    RecordingGraphic image;
    AddPlainFrame(*image, 2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)}, 1);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    Word format = 0;
    HANDLE data = 0;
    HPALETTE palette = 0;
    image->SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_BITMAP);
    SetClipboardData(format, data);
    CloseClipboard();

    RecordingGraphic pasted;
    pasted->LoadFromClipboardFormat(GIFClipboardFormat(), 0, 0);
    EXPECT_EQ(SaveBytes(*pasted), SaveBytes(*image));
    EXPECT_THROW(pasted->LoadFromClipboardFormat(CF_TEXT, 0, 0), GIFException);
    GIFGraphicDone();
    if (palette) DeleteObject(palette);
}

// The extension registries live from their first use to the codec's end: what the program
// registers is found (before the built-in class of the same key) until GIFGraphicDone, and the
// next first use starts with the built-in classes only.
TEST(GraphicRegistration, TheExtensionRegistriesEndWithTheCodec) {
    static const TGIFExtensionClass comments = {"TOwnComments", TGIFCommentExtension::Label,
                                                TGIFCommentExtension::Class.Create};
    static const TGIFExtensionClass stamps = {"TOwnStamps", 0x77,
                                              TGIFCommentExtension::Class.Create};
    const auto id = [](const char* text) {
        TGIFAppId result{};
        std::memcpy(result.data(), text, result.size());
        return result;
    };
    GIFGraphicInit();
    RegisterExtensionClass(comments);
    RegisterExtensionClass(stamps);
    RegisterAppExtensionClass(TGIFUnknownAppExtension::Class, id("NETSCAPE2.0"));
    RegisterAppExtensionClass(TGIFAppExtNSLoop::Class, id("KORVIDLOOP1"));
    EXPECT_EQ(FindExtensionClass(TGIFCommentExtension::Label), &comments);
    EXPECT_EQ(FindExtensionClass(0x77), &stamps);
    EXPECT_EQ(FindAppExtensionClass(id("NETSCAPE2.0")), &TGIFUnknownAppExtension::Class);
    EXPECT_EQ(FindAppExtensionClass(id("KORVIDLOOP1")), &TGIFAppExtNSLoop::Class);
    GIFGraphicDone();

    const std::pair<Byte, const TGIFExtensionClass*> labels[] = {
        {TGIFTextExtension::Label, &TGIFTextExtension::Class},
        {TGIFGraphicControlExtension::Label, &TGIFGraphicControlExtension::Class},
        {TGIFCommentExtension::Label, &TGIFCommentExtension::Class},
        {TGIFApplicationExtension::Label, &TGIFUnknownAppExtension::Class},
        {0x77, nullptr}};
    for (auto [label, cls] : labels)
        EXPECT_EQ(FindExtensionClass(label), cls) << int(label);
    const std::pair<const char*, const TGIFExtensionClass*> ids[] = {
        {"NETSCAPE2.0", &TGIFAppExtNSLoop::Class},
        {"ANIMEXTS1.0", &TGIFAppExtNSLoop::Class},
        {"KORVIDLOOP1", nullptr}};
    for (auto [text, cls] : ids)
        EXPECT_EQ(FindAppExtensionClass(id(text)), cls) << text;
}

TEST(GraphicOptimize, RepeatedFrameIsMergedAwayAndCleanupDropsWhatNobodyNeeds) {
    RecordingGraphic image;
    TGIFSubImage* first = AddPlainFrame(*image, 4, 1, {RGB(1, 1, 1), RGB(2, 2, 2)}, 1);
    auto* comment = CreateObject<TGIFCommentExtension>(first);
    comment->Lines = {"gone"};
    first->FrameExtensions().AppendItem(comment);
    first->FrameExtensions().AppendItem(CreateObject<TGIFAppExtNSLoop>(first));
    TGIFSubImage* second = AddPlainFrame(*image, 4, 1, {RGB(1, 1, 1), RGB(2, 2, 2)}, 1);
    auto* gce = CreateObject<TGIFGraphicControlExtension>(second);
    second->FrameExtensions().AppendItem(gce);
    TGIFSubImage* third = AddPlainFrame(*image, 4, 1, {RGB(1, 1, 1), RGB(2, 2, 2)}, 0);
    third->RowAt(0)[3] = 1;
    std::vector<std::pair<TProgressStage, int>> progress;
    image->OnProgress = [&](TObject*, TProgressStage stage, Byte percent, bool, const TRect&,
                            const String& msg) {
        EXPECT_EQ(msg, "Optimizing...");
        progress.push_back({stage, percent});
    };
    image->OptimizeFrames(kOptimizeCrop | kOptimizeMerge | kOptimizeCleanup, redNone, 8, dtNearest);
    // The second frame repeated the first: nothing of it was left.
    ASSERT_EQ(image->Frames().Count(), 2);
    EXPECT_EQ(image->Frames().GetFrame(0), first);
    ASSERT_EQ(first->FrameExtensions().Count(), 1);
    EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(first->FrameExtensions().ExtensionAt(0)), nullptr);
    // The third keeps only its changed pixels, cropped, and stays transparent.
    TGIFSubImage* last = image->Frames().GetFrame(1);
    EXPECT_TRUE(last->IsTransparent());
    EXPECT_EQ(last->FrameRect(), Rect(0, 0, 3, 1));
    EXPECT_EQ(progress.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(progress.back(), std::make_pair(psEnding, 100));

    EXPECT_THROW(image->OptimizeFrames(kOptimizeReduceColors, redPalette, 8, dtNearest),
                 GIFException);
}

TEST(GraphicPalette, QueryComingBackToTheImageRaises) {
    RecordingGraphic image;
    image->SetPaintOptions(image->PaintOptions() & (~drDither));
    AddPlainFrame(*image, 2, 1, {});
    try {
        image->GetPaletteHandle();
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Message(), "No global or local color table defined");
    }
    // With colours the frame's own palette answers.
    image->Frames().GetFrame(0)->OwnColorMap().AppendColor(RGB(1, 2, 3));
    EXPECT_NE(image->GetPaletteHandle(), HPALETTE(0));
}

TEST(GraphicStream, LoadingReportsItsEndOnEveryPath) {
    struct Case {
        Bytes data;
        bool raises;
    } cases[] = {{SmallGIF(Cat({kImage, {0x3B}})), false}, {Str("GIF8"), true}};
    for (const Case& c : cases) {
        RecordingGraphic image;
        std::vector<std::pair<TProgressStage, int>> ends;
        image->OnProgress = [&](TObject*, TProgressStage stage, Byte percent, bool redraw,
                                const TRect&, const String& msg) {
            if (stage != psRunning && msg == "Loading...") ends.push_back({stage, percent});
            if (stage == psEnding) {
                EXPECT_TRUE(redraw);
            }
        };
        if (c.raises) {
            EXPECT_THROW(LoadBytes(*image, c.data), GIFException);
        } else {
            LoadBytes(*image, c.data);
        }
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1], std::make_pair(psEnding, c.raises ? 0 : 100));
    }
}

TEST(Graphic, AnotherGIFIsAddedThroughItsRendering) {
    auto bitmap = MakeBitmap(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            SetPixel24(*bitmap, x, y, Byte(x * 40), Byte(y * 60), 90);
    RecordingGraphic cell;
    cell->SetReductionMethod(redQuantize);
    cell->Assign(bitmap.get());
    RecordingGraphic animation;
    EXPECT_EQ(animation->AddFrame(cell.image.get()), 0);
    EXPECT_EQ(animation->AddFrame(cell.image.get()), 1);
    TGIFSubImage* source = cell->Frames().GetFrame(0);
    TGIFSubImage* added = animation->Frames().GetFrame(1);
    ASSERT_EQ(added->FrameRect(), Rect(0, 0, 6, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(added->EffectiveColorMap().Colors()[added->PixelAt(x, y)],
                      source->EffectiveColorMap().Colors()[source->PixelAt(x, y)]);
    EXPECT_EQ(animation->ScreenWidth(), 6);
}
