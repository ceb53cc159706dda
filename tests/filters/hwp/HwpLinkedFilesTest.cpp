// Linked pictures are read only from the imported document's own folder or below it: a path
// that is absolute, climbs out with "..", or leads out through a symbolic link finds nothing.
#include "filters/hwp/HwpLinkedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "filters/hwp/HwpPictureFrames.h"

namespace fs = std::filesystem;

namespace {

class HwpLinkedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("hwp-linked-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "doc" / "pics");
        Bitmap(m_root / "doc" / "here.bmp");
        Bitmap(m_root / "doc" / "pics" / "a.bmp");
        Bitmap(m_root / "secret.bmp");
        std::ofstream(m_root / "doc" / "notes.txt") << "not a picture";
        fs::create_symlink(m_root / "secret.bmp", m_root / "doc" / "out.bmp");
        fs::create_symlink(m_root / "doc" / "pics" / "a.bmp", m_root / "doc" / "in.bmp");
        fs::create_symlink(m_root, m_root / "doc" / "up");
    }
    void TearDown() override { fs::remove_all(m_root); }

    static void Bitmap(const fs::path& path)
    {
        // A file header and a 1 x 1 bitmap of 24 bits.
        std::string bytes("BM", 2);
        bytes.resize(14 + 40 + 4, '\0');
        bytes[14] = 40;
        bytes[18] = 1;
        bytes[22] = 1;
        bytes[26] = 1;
        bytes[28] = 24;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    CString Folder() const { return CString::FromUtf8((m_root / "doc").string()); }

    fs::path m_root;
};

}  // namespace

TEST_F(HwpLinkedFilesTest, OnlyFilesOfTheDocumentsFolderAreFound)
{
    struct Case {
        const char* name;
        bool found;
    };
    const std::string root = m_root.string();
    const std::string absoluteInside = (m_root / "doc" / "here.bmp").string();
    const Case cases[] = {
        {"here.bmp", true},
        {"pics\\a.bmp", true},
        {"pics/a.bmp", true},
        {"./pics/a.bmp", true},
        {"in.bmp", true},          // a link that stays inside
        {"pics", false},           // a folder
        {"missing.bmp", false},
        {"..\\secret.bmp", false},
        {"../secret.bmp", false},
        {"pics/../../secret.bmp", false},
        {"pics/../here.bmp", false},  // ".." anywhere
        {"out.bmp", false},        // a link leading out
        {"up/secret.bmp", false},  // a folder link leading out
        {absoluteInside.c_str(), false},
        {"C:\\pics\\a.bmp", false},
        {"C:here.bmp", false},
        {"\\\\server\\share\\a.bmp", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const CString resolved = ResolveLinkedFile(CString::FromUtf8(c.name), Folder());
        EXPECT_EQ(!resolved.IsEmpty(), c.found) << c.name;
    }
    // Without the document's folder nothing is found, not even a name of the current folder.
    EXPECT_TRUE(ResolveLinkedFile(u"here.bmp", CString()).IsEmpty());
}

TEST_F(HwpLinkedFilesTest, LinkedPicturesAreReadFromTheFolderOnly)
{
    EXPECT_FALSE(ReadLinkedPictureFile(u"pics\\a.bmp", Folder()).empty());
    EXPECT_TRUE(ReadLinkedPictureFile(u"..\\secret.bmp", Folder()).empty());
    EXPECT_TRUE(ReadLinkedPictureFile(CString::FromUtf8((m_root / "secret.bmp").string()), Folder()).empty());
    // What is not a picture is not taken either.
    EXPECT_TRUE(ReadLinkedPictureFile(u"notes.txt", Folder()).empty());
    EXPECT_EQ(DocumentFolderOf(u"/a/b/c.hwp"), CString(u"/a/b"));
    EXPECT_TRUE(DocumentFolderOf(u"c.hwp").IsEmpty());
}
