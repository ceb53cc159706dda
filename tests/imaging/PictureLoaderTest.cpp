// The loader: reader by extension, memory blocks, the load error flag and the 24-bit
// normalisation of direct-colour results.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/codecs/KVDibPalette.h"
#include "platform/base/CString.h"
#include "tests/imaging/PictureFixtures.h"

// The table fixes the odd answers as well as the plain ones. Case does not matter, "jpgx" counts
// as a JPEG but "jpe" does not, ico and cut share type 2, and a name without a dot, "png", is
// taken as the extension itself. An unknown or empty name gives -1.
TEST(PictureLoader, TypeFromExtension)
{
    struct Case {
        const char16_t* name;
        int type;
    };
    for (auto [name, type] : std::initializer_list<Case>{
             {u"a.bmp", 0}, {u"a.BMP", 0}, {u"a.clp", 1}, {u"a.ico", 2}, {u"a.CUT", 2}, {u"a.msp", 4},
             {u"a.gif", 7}, {u"a.jpg", 11}, {u"a.JPEG", 11}, {u"a.jpgx", 11}, {u"a.jpe", -1}, {u"a.png", 18},
             {u"a.emf", 23}, {u"a.wmf", 24}, {u"a.tiff", -1}, {u"png", 18}, {u"", -1}}) {
        // The name is turned into UTF-8 so that a failure prints it as readable text.
        EXPECT_EQ(PictureTypeFromExtension(name), type) << CString(name).ToUtf8();
    }
}

TEST(PictureLoader, RefusedTypesAreNotOpened)
{
    // A path that does not exist: refused types answer null before any open, as do missing files.
    for (const char16_t* name : {u"/nonexistent/x.msp", u"/nonexistent/x.wmf", u"/nonexistent/x.emf",
                                 u"/nonexistent/x.xyz", u"/nonexistent/x.png"})
        EXPECT_EQ(theDibPalette.LoadPictureFile(name, nullptr, nullptr), nullptr);
    // A null path is refused even with type 0, which the table above gives for bmp and which has a
    // reader.
    EXPECT_EQ(theDibPalette.LoadPictureByType(nullptr, 0, nullptr, nullptr), nullptr);
}

// The same JPEG is copied under several names, so only the name can change the result.
TEST(PictureLoader, TypeNameOverridesPathAndOddExtensionsLoad)
{
    std::string jpeg = FixturePath("baseline.jpg");
    for (const char* copy : {"typed.JPEG", "typed.jpgx"}) {
        // Copies left by an earlier run are overwritten; without the option copy_file would throw.
        std::filesystem::copy_file(jpeg, FixturePath(copy), std::filesystem::copy_options::overwrite_existing);
        PackedDib dib = LoadPicture(FixturePath(copy));
        EXPECT_NE(dib, nullptr) << copy;
        // A loaded picture belongs to the caller and is released with LocalFree.
        LocalFree(dib);
    }
    std::filesystem::copy_file(jpeg, FixturePath("stored.tmp"), std::filesystem::copy_options::overwrite_existing);
    std::u16string path = Utf16(FixturePath("stored.tmp"));
    // The extension tmp names no reader, so the load fails although the bytes are a good JPEG.
    // With "picture.jpg" as second argument the reader is chosen from that name and the path only
    // says where to read.
    EXPECT_EQ(theDibPalette.LoadPictureFile(path.c_str(), nullptr, nullptr), nullptr);
    PackedDib dib = theDibPalette.LoadPictureFile(path.c_str(), u"picture.jpg", nullptr);
    EXPECT_NE(dib, nullptr);
    LocalFree(dib);
}

TEST(PictureLoader, MemoryBlocksOnlyForGifJpegAndPng)
{
    struct Case {
        const char* file;
        const char16_t* name;
        bool decodes;
    };
    for (auto [file, name, decodes] : std::initializer_list<Case>{{"bmp8.bmp", u"x.bmp", false},
                                                                  {"second.clp", u"x.clp", false},
                                                                  {"ico8.ico", u"x.ico", false},
                                                                  {"pic.cut", u"x.cut", false},
                                                                  {"rgb8.png", u"x.png", true},
                                                                  {"plain.gif", u"x.gif", true},
                                                                  {"baseline.jpg", u"x.jpg", true}}) {
        // The block stays the test's own: the loader reads it twice and it is freed here at the
        // end, whether or not it was decoded.
        HLOCAL block = LocalBlockOf(ReadFileBytes(FixturePath(file)));
        PackedDib dib = theDibPalette.LoadPictureFromMemory(block, name, nullptr);
        EXPECT_EQ(dib != nullptr, decodes) << file;
        // For the four refused formats dib is null, which LocalFree accepts.
        LocalFree(dib);
        // Without a name there is nothing to choose a reader by, so even the blocks that decoded a
        // moment ago give null.
        EXPECT_EQ(theDibPalette.LoadPictureFromMemory(block, nullptr, nullptr), nullptr);
        LocalFree(block);
    }
}

// Two sources of 32 bits and one of 16 must all come out with 24, so code behind the loader meets
// one direct-colour layout.
TEST(PictureLoader, DirectColourResultsComeBackAs24Bits)
{
    for (const char* file : {"ico32.ico", "bmp32.bmp", "rgb565.bmp"}) {
        PackedDib dib = LoadPicture(FixturePath(file));
        ASSERT_NE(dib, nullptr) << file;
        EXPECT_EQ(DibHeader(dib).biBitCount, 24) << file;
        LocalFree(dib);
    }
}

// The bitmap header inside an icon counts the rows of the colour image and of the mask together,
// here 32. A height of 16 shows that the mask rows are not taken for picture rows.
TEST(PictureLoader, IconHeightComesFromItsImage)
{
    PackedDib dib = LoadPicture(FixturePath("ico8.ico"));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(DibHeader(dib).biWidth, 24);
    EXPECT_EQ(DibHeader(dib).biHeight, 16);
    LocalFree(dib);
}

// The icon is built while the test runs, so icotool must be on the path; if it is absent or fails,
// the exit status stops the test before anything is loaded.
TEST(PictureLoader, PngCompressedIconEntryIsRead)
{
    // icotool stores the PNG itself with --raw.
    std::string ico = FixturePath("raw.ico");
    std::string cmd = "icotool -c -o " + ico + " --raw=" + FixturePath("ico32.png") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    PackedDib fromIcon = LoadPicture(ico);
    PackedDib fromPng = LoadPicture(FixturePath("ico32.png"));
    ASSERT_NE(fromIcon, nullptr);
    ASSERT_NE(fromPng, nullptr);
    // The pixels are compared, not the blocks, so the two routes may differ in header details but
    // not in colour.
    EXPECT_EQ(DibToRgb(fromIcon).rgb, DibToRgb(fromPng).rgb);
    LocalFree(fromIcon);
    LocalFree(fromPng);
}
