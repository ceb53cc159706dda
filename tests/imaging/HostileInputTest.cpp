// Damaged copies of every fixture: cut short and with bytes flipped. None may crash, hang, read
// or write out of bounds (the sanitizers watch) or leak; what comes back is a valid DIB or null.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/codecs/BmpFamilyReaders.h"
#include "imaging/codecs/GifReader.h"
#include "imaging/codecs/JpegReader.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/codecs/PngReader.h"
#include "platform/base/ByteIO.h"
#include "tests/imaging/PictureFixtures.h"

namespace {
// A returned DIB must be self-consistent: its block holds the header, table and rows it claims.
void ExpectWellFormed(const BYTE* dib, const std::string& what)
{
    if (!dib)
        return;
    DibInfoHeader h = DibHeader(dib);
    ASSERT_GT(h.biWidth, 0) << what;
    ASSERT_GT(h.biHeight, 0) << what;
    uint64_t need = DibRowsOffset(dib) + DibStride(h.biWidth, h.biBitCount) * uint64_t(h.biHeight);
    EXPECT_LE(need, LocalSize(const_cast<BYTE*>(dib))) << what;
}

// Runs the reader the file's extension names over the bytes in memory.
void LoadDamaged(const std::string& file, const std::vector<BYTE>& bytes, const std::string& what)
{
    KVByteSource source(bytes.data(), bytes.size());
    KVPictureLoadInfo info;
    info.wantFrames = 1;
    std::string ext = file.substr(file.rfind('.') + 1);
    PackedDib dib = ext == "bmp"   ? ReadBmpFile(0, source, &info)
                    : ext == "clp" ? ReadClpFile(0, source, &info)
                    : ext == "ico" ? ReadIcoFile(0, source, &info)
                    : ext == "cut" ? ReadCutFile(0, source)
                    : ext == "gif" ? ReadGifFile(source, &info)
                    : ext == "png" ? ReadPngFile(0, source)
                                   : ReadJpegFile(&source);
    ExpectWellFormed(dib, what);
    LocalFree(dib);
    FreeGifAnimation(info.animation);
}
}  // namespace

TEST(HostileInput, TruncatedAndFlippedFixturesAreSafe)
{
    for (const auto& [name, file] : FixtureManifest()) {
        const std::vector<BYTE> original = ReadFileBytes(FixturePath(file));
        ASSERT_FALSE(original.empty()) << file;
        // Cut at every byte of the headers and at spread points of the data.
        for (size_t cut = 0; cut < original.size(); cut += (cut < 80 ? 1 : std::max<size_t>(1, original.size() / 23))) {
            std::vector<BYTE> shorter(original.begin(), original.begin() + long(cut));
            LoadDamaged(file, shorter, file + " cut at " + std::to_string(cut));
        }
        // Flip bytes one at a time, densely in the headers; each to 0xFF and to its complement.
        uint32_t seed = 2166136261u;
        for (int i = 0; i < 60; ++i) {
            seed = seed * 16777619u ^ uint32_t(i);
            size_t at = i < 30 ? size_t(i) * 3 % original.size() : seed % original.size();
            std::vector<BYTE> flipped = original;
            flipped[at] = (i & 1) ? BYTE(~flipped[at]) : BYTE(0xFF);
            LoadDamaged(file, flipped, file + " byte " + std::to_string(at));
        }
    }
}

// Headers that claim more than any reader may allocate, or sizes that do not fit: refused.
TEST(HostileInput, OversizedHeadersAreRefused)
{
    auto be32 = [](std::vector<BYTE>& v, DWORD x) {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(BYTE(x >> s));
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    {  // BMP of 0x7FFFFFFF x 0x7FFFFFFF pixels with no data
        ByteWriter w;
        w.Bytes("BM", 2);
        w.U32(54);
        w.U32(0);
        w.U32(54);
        w.U32(40);
        w.I32(0x7FFFFFFF);
        w.I32(-0x7FFFFFFF - 1);
        w.U16(1);
        w.U16(24);
        w.Zeros(24);
        cases.push_back({"huge.bmp", w.Take()});
    }
    {  // PNG of 100000 x 100000 RGBA with one empty IDAT
        std::vector<BYTE> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        be32(v, 13);
        v.insert(v.end(), {'I', 'H', 'D', 'R'});
        be32(v, 100000);
        be32(v, 100000);
        v.insert(v.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
        be32(v, 0);
        v.insert(v.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
        be32(v, 0);
        v.insert(v.end(), {'I', 'E', 'N', 'D', 0, 0, 0, 0});
        cases.push_back({"huge.png", v});
    }
    {  // GIF frame of 65535 x 65535
        std::vector<BYTE> v = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                               0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
        cases.push_back({"huge.gif", v});
    }
    {  // CUT of 65535 x 65535
        cases.push_back({"huge.cut", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}});
    }
    for (const auto& c : cases) {
        std::string path = FixturePath(c.name);
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(LoadPicture(path), nullptr) << c.name;
    }
}

// The GIF code size must leave room for the clear and end codes: sizes below 2 are refused.
TEST(HostileInput, GifMinimumCodeSizeBelowTwoIsRefused)
{
    for (BYTE codeSize : {BYTE(0), BYTE(1), BYTE(12), BYTE(2)}) {
        std::vector<BYTE> v = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                               0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, codeSize, 2, 0x44, 0x01, 0, 0x3B};
        std::string path = FixturePath("codesize.gif");
        WriteFileBytes(path, v);
        PackedDib dib = LoadPicture(path);
        EXPECT_EQ(dib != nullptr, codeSize == 2) << int(codeSize);
        LocalFree(dib);
    }
}

// The heap running out at any allocation of a load: null or a whole picture, nothing leaked.
TEST(HostileInput, HeapExhaustionAtEveryStep)
{
    for (const char* file : {"bmp8.bmp", "rle4.bmp", "second.clp", "ico32.ico", "pic.cut", "anim.gif",
                             "int_rgb8.png", "paltrns.png", "progressive.jpg"}) {
        std::u16string path = Utf16(FixturePath(file));
        for (int successes = 0; successes < 12; ++successes) {
            KVPictureLoadInfo info;
            info.wantFrames = 1;
            SetLocalAllocFailAfter(successes);
            PackedDib dib = theDibPalette.LoadPictureFile(path.c_str(), nullptr, &info);
            SetLocalAllocFailAfter(-1);
            ExpectWellFormed(dib, std::string(file) + " after " + std::to_string(successes));
            LocalFree(dib);
            FreeGifAnimation(info.animation);
        }
    }
}
