// Reader behaviour beyond pixel equality: animation frames, transparency, JPEG colour spaces,
// scaled decoding, memory input and damaged files that still give a picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "imaging/codecs/JpegReader.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/base/ByteIO.h"
#include "tests/imaging/PictureFixtures.h"

namespace {
// Turns the disposal word in the last column of gif_frames.txt into the number expected in a
// frame's disposal field, following GIF's own codes: 1 leaves the frame, 2 restores the
// background, 3 restores the previous picture. "None" is therefore 1 and not 0. Any other word,
// including the empty string left when a line has too few fields, gives 0.
WORD DisposalCode(const std::string& name)
{
    if (name == "None")
        return 1;
    if (name == "Background")
        return 2;
    if (name == "Previous")
        return 3;
    return 0;
}
}  // namespace

TEST(GifReader, AnimationKeepsFramesDelaysAndDisposal)
{
    std::u16string path = Utf16(FixturePath("anim.gif"));
    KVPictureLoadInfo info;
    info.wantFrames = 1;
    // The first frame comes back as the DIB itself, and only the frames after it go into
    // info.animation. A count of 2 therefore means three frames in all.
    PackedDib first = theDibPalette.LoadPictureFile(path.c_str(), nullptr, &info);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(info.animation, nullptr);
    auto* animation = static_cast<KVGifAnimation*>(info.animation);
    EXPECT_EQ(animation->magic, KVGifAnimation::kMagic);
    ASSERT_EQ(animation->count, 2u);
    EXPECT_EQ(animation->capacity, 2u);
    // The block is exactly as large as BlockSize gives for two frames, so no spare room hides a
    // wrong count or capacity.
    EXPECT_EQ(LocalSize(info.animation), KVGifAnimation::BlockSize(2));

    std::ifstream list(FixturePath("gif_frames.txt"));
    std::string line;
    for (int i = 0; std::getline(list, line); ++i) {
        std::istringstream fields(line);
        LONG w, h, x, y;
        DWORD delay;
        std::string dispose;
        fields >> w >> h >> x >> y >> delay >> dispose;
        const BYTE* dib = i == 0 ? first : animation->Frames()[i - 1].dib;
        RgbPicture got = DibToRgb(dib), want = LoadReference("anim" + std::to_string(i));
        EXPECT_EQ(got.rgb, want.rgb) << "frame " << i;
        // The first frame has no KVGifFrameInfo entry. Its delay is reported in the load info, and
        // its place and disposal are not compared.
        if (i == 0) {
            EXPECT_EQ(info.firstFrameDelay, delay);
            continue;
        }
        const KVGifFrameInfo& f = animation->Frames()[i - 1];
        EXPECT_EQ(f.left, x) << i;
        EXPECT_EQ(f.top, y) << i;
        EXPECT_EQ(f.width, w) << i;
        EXPECT_EQ(f.height, h) << i;
        EXPECT_EQ(f.delay, delay) << i;
        EXPECT_EQ(f.disposal, DisposalCode(dispose)) << i;
    }
    // The first DIB is not part of the animation, so each needs its own release.
    LocalFree(first);
    FreeGifAnimation(info.animation);
}

TEST(GifReader, TransparentIndexIsKeptAsAnIndex)
{
    std::u16string path = Utf16(FixturePath("transparent.gif"));
    KVPictureLoadInfo info;
    info.wantFrames = 1;
    PackedDib dib = theDibPalette.LoadPictureFile(path.c_str(), nullptr, &info);
    ASSERT_NE(dib, nullptr);
    // The value is a flag combined with palette index 3, not a colour. A caller has to test the
    // flag before treating the number as RGB.
    EXPECT_EQ(info.transparentColor, kTransparentIndexFlag | 3);
    // Asking for frames does not promise an animation: for this file the pointer stays null, so
    // callers must check it.
    EXPECT_EQ(info.animation, nullptr);
    LocalFree(dib);

    KVPictureLoadInfo untouched;
    untouched.wantFrames = 0;
    // The same file loaded without asking for frames leaves transparentColor at -1, so the
    // transparent index is reported only on request.
    dib = theDibPalette.LoadPictureFile(path.c_str(), nullptr, &untouched);
    EXPECT_EQ(untouched.transparentColor, -1);
    LocalFree(dib);
}

TEST(GifReader, WrongSignatureAndTruncatedImage)
{
    std::vector<BYTE> bytes = ReadFileBytes(FixturePath("plain.gif"));
    std::vector<BYTE> wrong = bytes;
    // The signature is six bytes, GIF87a or GIF89a, and offset 4 holds the second version digit.
    // One wrong digit is enough to have the file refused.
    wrong[4] = '8';  // GIF88a
    WriteFileBytes(FixturePath("wrong.gif"), wrong);
    EXPECT_EQ(LoadPicture(FixturePath("wrong.gif")), nullptr);

    // Two thirds of the bytes keep the tables and the start of the image data, and the compressed
    // data then breaks off in the middle.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + long(bytes.size() * 2 / 3));
    WriteFileBytes(FixturePath("cut.gif"), cut);
    PackedDib dib = LoadPicture(FixturePath("cut.gif"));
    ASSERT_NE(dib, nullptr);
    RgbPicture got = DibToRgb(dib), want = LoadReference("gif_plain");
    // The top rows are there, the last row is at index 0.
    EXPECT_TRUE(std::equal(got.rgb.begin(), got.rgb.begin() + 3 * got.width, want.rgb.begin()));
    // Colour table entries are stored as blue, green, red and a reserved byte, so bytes 2, 1 and 0
    // give entry 0 in the RGB order of RgbPicture. Only the bottom right pixel is compared with
    // it.
    const BYTE* table = DibColorTable(dib);
    std::vector<BYTE> index0 = {table[2], table[1], table[0]};
    EXPECT_TRUE(std::equal(index0.begin(), index0.end(), got.rgb.end() - 3));
    LocalFree(dib);
}

TEST(JpegReader, ColourSpacesAndDepths)
{
    struct Case {
        const char* file;
        int bits;
        DWORD space;
    };
    for (auto [file, bits, space] :
         std::initializer_list<Case>{{"baseline.jpg", 24, 3}, {"grey.jpg", 8, 1}, {"progressive.jpg", 24, 3}}) {
        // Cleared for each case, so that a value left by the file before cannot satisfy the check
        // below.
        LastJpegColorSpace = 0;
        PackedDib dib = LoadPicture(FixturePath(file));
        ASSERT_NE(dib, nullptr) << file;
        EXPECT_EQ(DibHeader(dib).biBitCount, bits) << file;
        EXPECT_EQ(LastJpegColorSpace, space) << file;
        LocalFree(dib);
    }
}

TEST(JpegReader, CmykIsRefusedNotGarbled)
{
    std::string cmyk = FixturePath("cmyk.jpg");
    // The CMYK file is made on the spot with ImageMagick. Where the tool is absent the command
    // returns a nonzero status and the test fails instead of being skipped.
    std::string cmd = "/usr/bin/convert " + FixturePath("src.png") + " -colorspace CMYK " + cmyk + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(LoadPicture(cmyk), nullptr);
    // A null result alone could also come from a file that was never decoded. The recorded colour
    // space shows that the reader got as far as recognising the data before it refused.
    EXPECT_TRUE(LastJpegColorSpace == 4 || LastJpegColorSpace == 5) << LastJpegColorSpace;
}

TEST(JpegReader, ScaledRetryWhenFullSizeDoesNotFit)
{
    // 45 x 35 does not fit into 1000 pixels; 23 x 18 does.
    SetMaxDibPixels(1000);
    PackedDib dib = LoadPicture(FixturePath("baseline.jpg"));
    // The limit is shared by later loads, so it is put back before the first ASSERT. A failing
    // ASSERT leaves the function at once and would otherwise carry the limit into the tests that
    // follow.
    SetMaxDibPixels(0);
    ASSERT_NE(dib, nullptr);
    RgbPicture got = DibToRgb(dib), want = LoadReference("jpeg_half");
    // Halving rounds up: 45 / 2 gives 23 and 35 / 2 gives 18. That makes 414 pixels, where the
    // full size needs 1575.
    EXPECT_EQ(got.width, 23);
    EXPECT_EQ(got.height, 18);
    EXPECT_EQ(got.rgb, want.rgb);
    LocalFree(dib);
}

TEST(JpegReader, FileAndMemoryGiveTheSameDib)
{
    PackedDib fromFile = LoadPicture(FixturePath("progressive.jpg"));
    HLOCAL block = LocalBlockOf(ReadFileBytes(FixturePath("progressive.jpg")));
    // The caller keeps the memory block: it is still valid after the load and is freed below,
    // separately from the DIB.
    PackedDib fromMemory = theDibPalette.LoadPictureFromMemory(block, u"p.jpg", nullptr);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromMemory, nullptr);
    // The sizes must agree before memcmp, which reads the size of the first block from both.
    ASSERT_EQ(LocalSize(fromFile), LocalSize(fromMemory));
    EXPECT_EQ(std::memcmp(fromFile, fromMemory, LocalSize(fromFile)), 0);
    LocalFree(fromFile);
    LocalFree(fromMemory);
    LocalFree(block);
}

TEST(JpegReader, EmptyFileFailsAndCutFileGivesAPicture)
{
    WriteFileBytes(FixturePath("empty.jpg"), {});
    EXPECT_EQ(LoadPicture(FixturePath("empty.jpg")), nullptr);
    std::vector<BYTE> bytes = ReadFileBytes(FixturePath("baseline.jpg"));
    // A quarter of the file is cut off the end. Only the fact that a picture comes back is
    // checked, not which pixels it holds.
    bytes.resize(bytes.size() * 3 / 4);
    WriteFileBytes(FixturePath("cut.jpg"), bytes);
    PackedDib dib = LoadPicture(FixturePath("cut.jpg"));
    EXPECT_NE(dib, nullptr);
    LocalFree(dib);
}

TEST(JpegReader, DensityBecomesPixelsPerMetre)
{
    struct Case {
        const char* args;
        LONG expected;
    };
    // DIB resolutions are in pixels per metre. 300 per inch is 300 / 0.0254 = 11811.02, stored as
    // 11811, and 20 per centimetre is 20 * 100 = 2000.
    for (auto [args, expected] : std::initializer_list<Case>{{"-density 300 -units PixelsPerInch", 11811},
                                                             {"-density 20 -units PixelsPerCentimeter", 2000}}) {
        std::string out = FixturePath("density.jpg");
        std::string cmd = "/usr/bin/convert " + FixturePath("src.png") + " " + args + " " + out + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        PackedDib dib = LoadPicture(out);
        ASSERT_NE(dib, nullptr) << args;
        EXPECT_EQ(DibHeader(dib).biXPelsPerMeter, expected) << args;
        EXPECT_EQ(DibHeader(dib).biYPelsPerMeter, expected) << args;
        LocalFree(dib);
    }
}

TEST(PngReader, FileAndMemoryGiveTheSameDib)
{
    // Imported documents hand their PNG pictures over as memory blocks.
    for (const char* file : {"rgb8.png", "pal4.png", "rgba16.png", "int_rgb8.png", "paltrns.png", "idats.png"}) {
        PackedDib fromFile = LoadPicture(FixturePath(file));
        HLOCAL block = LocalBlockOf(ReadFileBytes(FixturePath(file)));
        PackedDib fromMemory = theDibPalette.LoadPictureFromMemory(block, u"imported.png", nullptr);
        ASSERT_NE(fromFile, nullptr) << file;
        ASSERT_NE(fromMemory, nullptr) << file;
        // As with JPEG, the equal sizes protect the memcmp, which then covers header, colour table
        // and pixels together.
        ASSERT_EQ(LocalSize(fromFile), LocalSize(fromMemory)) << file;
        EXPECT_EQ(std::memcmp(fromFile, fromMemory, LocalSize(fromFile)), 0) << file;
        LocalFree(fromFile);
        LocalFree(fromMemory);
        LocalFree(block);
    }
    std::vector<BYTE> cut = ReadFileBytes(FixturePath("rgb8.png"));
    // Twenty bytes hold the 8-byte signature, the length and type of the IHDR chunk and only its
    // width, so the header itself is incomplete.
    cut.resize(20);
    HLOCAL block = LocalBlockOf(cut);
    EXPECT_EQ(theDibPalette.LoadPictureFromMemory(block, u"cut.png", nullptr), nullptr);
    // A failed load leaves the block with the caller as well, so it is freed here.
    LocalFree(block);
}

TEST(PngReader, MissingIendFailsBadSignatureIsRead)
{
    std::vector<BYTE> bytes = ReadFileBytes(FixturePath("rgb8.png"));
    // The closing IEND chunk is 12 bytes: length, type and checksum of 4 bytes each, with no data.
    // All the picture data is still present, yet the load has to fail.
    std::vector<BYTE> noEnd(bytes.begin(), bytes.end() - 12);
    WriteFileBytes(FixturePath("noend.png"), noEnd);
    EXPECT_EQ(LoadPicture(FixturePath("noend.png")), nullptr);
    std::vector<BYTE> badSignature = bytes;
    // This overwrites the P of PNG in the signature. The pixels must still equal the reference of
    // the intact file.
    badSignature[1] = 'X';
    WriteFileBytes(FixturePath("badsig.png"), badSignature);
    PackedDib dib = LoadPicture(FixturePath("badsig.png"));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibToRgb(dib).rgb, LoadReference("png_rgb8").rgb);
    LocalFree(dib);
}

TEST(PngReader, DepthsOfTheDib)
{
    struct Case {
        const char* file;
        int bits;
    };
    // A standard DIB has no 2-bit depth, so 2-bit grey and palette pictures are widened to 4 bits.
    // Samples of 16 bits come down to 8, and alpha adds nothing to the depth: RGBA gives 24 bits
    // and grey with alpha gives 8.
    for (auto [file, bits] : std::initializer_list<Case>{{"grey1.png", 1}, {"grey2.png", 4}, {"grey4.png", 4},
                                                         {"grey16.png", 8}, {"pal2.png", 4}, {"rgb16.png", 24},
                                                         {"rgba8.png", 24}, {"greyalpha.png", 8}}) {
        PackedDib dib = LoadPicture(FixturePath(file));
        ASSERT_NE(dib, nullptr) << file;
        EXPECT_EQ(DibHeader(dib).biBitCount, bits) << file;
        LocalFree(dib);
    }
}

TEST(BmpReader, ResolutionIsCappedOnlyWhenBothAreGiven)
{
    struct Case {
        LONG x, y, wantX, wantY;
    };
    // 47244 pixels per metre is about 1200 dpi. 118110 on both axes, about 3000 dpi, is brought
    // down to it. The same value beside a zero is kept, and 47243, just under the cap, stays as it
    // is.
    for (auto [x, y, wantX, wantY] : std::initializer_list<Case>{{118110, 118110, 47244, 47244},
                                                                 {118110, 0, 118110, 0},
                                                                 {47243, 47243, 47243, 47243}}) {
        ByteWriter w;
        // The file starts directly with the 40-byte info header, without the BM file header: size,
        // width, height, planes, bits, compression, image size, the two resolutions and the two
        // colour counts.
        w.U32(40);
        w.I32(2);
        w.I32(1);
        w.U16(1);
        w.U16(24);
        w.U32(0);
        w.U32(0);
        w.I32(x);
        w.I32(y);
        w.U32(0);
        w.U32(0);
        // One row of two 24-bit pixels takes 6 bytes, and DIB rows are padded to a multiple of
        // four, which makes 8.
        w.Zeros(8);
        WriteFileBytes(FixturePath("res.bmp"), w.Take());
        PackedDib dib = LoadPicture(FixturePath("res.bmp"));
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(DibHeader(dib).biXPelsPerMeter, wantX);
        EXPECT_EQ(DibHeader(dib).biYPelsPerMeter, wantY);
        LocalFree(dib);
    }
}

TEST(BmpReader, OneBitWhiteBlackIsTurnedRound)
{
    // A bare 8 x 1 DIB, table white then black, pixels 0xF0: left half black.
    ByteWriter w;
    w.U32(40);
    w.I32(8);
    w.I32(1);
    w.U16(1);
    w.U16(1);
    // The six remaining 4-byte header fields, from compression to the important colours, are all
    // zero. They complete the 40 bytes.
    w.Zeros(24);
    w.U32(0x00FFFFFF);
    w.U32(0);
    // Eight 1-bit pixels fill one byte, and the other three are the row's padding.
    w.U32(0x000000F0);
    WriteFileBytes(FixturePath("white.bmp"), w.Take());
    PackedDib dib = LoadPicture(FixturePath("white.bmp"));
    ASSERT_NE(dib, nullptr);
    const BYTE* table = DibColorTable(dib);
    // Table and bits are turned round together. Black moves to entry 0 and white to entry 1, at
    // byte 4, while 0xF0 becomes 0x0F, so the picture looks the same as before. Changing only one
    // of the two would give a negative.
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[4], 255);
    EXPECT_EQ(DibRows(dib)[0], 0x0F);
    RgbPicture p = DibToRgb(dib);
    EXPECT_EQ(p.rgb[0], 0);
    // Pixel 7 is the last of the row, and its red byte lies at offset 21.
    EXPECT_EQ(p.rgb[3 * 7], 255);
    LocalFree(dib);
}

TEST(ClpReader, WithoutDibFormatIsNull)
{
    std::vector<BYTE> bytes = ReadFileBytes(FixturePath("second.clp"));
    // A clipboard file has a 4-byte header followed by 89-byte entries, each beginning with its
    // format number. Offset 93 is therefore the low byte of the second entry's format.
    bytes[4 + 89] = 2;  // the second entry becomes CF_BITMAP
    WriteFileBytes(FixturePath("nodib.clp"), bytes);
    EXPECT_EQ(LoadPicture(FixturePath("nodib.clp")), nullptr);
}


TEST(GifReader, LocalTableSetsTheFrameDepth)
{
    std::u16string path = Utf16(FixturePath("mixed.gif"));
    KVPictureLoadInfo info;
    info.wantFrames = 1;
    PackedDib first = theDibPalette.LoadPictureFile(path.c_str(), nullptr, &info);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(info.animation, nullptr);
    auto* animation = static_cast<KVGifAnimation*>(info.animation);
    ASSERT_EQ(animation->count, 2u);
    // Describes one frame by formula instead of by a reference file: index gives the palette index
    // expected at a pixel, and colour turns that index into RGB. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Expect {
        const BYTE* dib;
        int bits, width, height;
        int (*index)(int x, int y);
        void (*colour)(int i, BYTE rgb[3]);
    };
    // The screen's own colour table. The casts keep the low eight bits, so index 60 has red 300 -
    // 256 = 44.
    auto screen = [](int i, BYTE rgb[3]) {
        rgb[0] = BYTE(i * 5);
        rgb[1] = BYTE(255 - i);
        rgb[2] = BYTE(i * 3);
    };
    auto local = [](int i, BYTE rgb[3]) {
        static const BYTE table[4][3] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
        std::memcpy(rgb, table[i], 3);
    };
    const KVGifFrameInfo* frames = animation->Frames();
    // The middle frame brings its own table of four colours and becomes a 4-bit DIB, while the
    // frames around it use the screen table and stay at 8 bits. At x 1, y 2 the first frame has
    // index 7 + 6 = 13, and the middle one has (1 + 2) % 4 = 3.
    for (const Expect& e : std::initializer_list<Expect>{
             {first, 8, 12, 10, [](int x, int y) { return (x * 7 + y * 3) & 255; }, screen},
             {frames[0].dib, 4, 6, 5, [](int x, int y) { return (x + y) % 4; }, local},
             {frames[1].dib, 8, 12, 10, [](int x, int y) { return (x * 11 + y) & 255; }, screen}}) {
        ASSERT_NE(e.dib, nullptr);
        EXPECT_EQ(DibHeader(e.dib).biBitCount, e.bits);
        RgbPicture p = DibToRgb(e.dib);
        ASSERT_EQ(p.width, e.width);
        ASSERT_EQ(p.height, e.height);
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                BYTE rgb[3];
                e.colour(e.index(x, y), rgb);
                const BYTE* got = &p.rgb[3 * size_t(y * e.width + x)];
                // ASSERT ends the test at the first wrong pixel, so a bad frame gives one message
                // and not one for each pixel.
                ASSERT_TRUE(got[0] == rgb[0] && got[1] == rgb[1] && got[2] == rgb[2]) << e.bits << " " << x << "," << y;
            }
    }
    // The small frame keeps its own 6 x 5 size and is not merged into the 12 x 10 screen, so
    // whoever paints it needs this offset.
    EXPECT_EQ(frames[0].left, 2);
    EXPECT_EQ(frames[0].top, 3);
    LocalFree(first);
    FreeGifAnimation(info.animation);
}

TEST(GifReader, InterlacedTwinDecodesToTheSameDib)
{
    PackedDib interlaced = LoadPicture(FixturePath("twin_interlaced.gif"));
    PackedDib straight = LoadPicture(FixturePath("twin_straight.gif"));
    ASSERT_NE(interlaced, nullptr);
    ASSERT_NE(straight, nullptr);
    // Comparing whole blocks would also pass if both files came out at the same wrong depth, so
    // the depth is checked by itself.
    EXPECT_EQ(DibHeader(interlaced).biBitCount, 1);
    ASSERT_EQ(LocalSize(interlaced), LocalSize(straight));
    EXPECT_EQ(std::memcmp(interlaced, straight, LocalSize(straight)), 0);
    LocalFree(interlaced);
    LocalFree(straight);
}
