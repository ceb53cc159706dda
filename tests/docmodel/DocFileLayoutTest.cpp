/*
 * Checks the fixed header at the start of a document file and the packing of multi-byte text into
 * WORDs. Building, detecting, accepting and reading a header are tested against each other:
 * detection only names the version from the signature, while the reader is stricter and takes
 * fewer versions. The last test goes through an archive, where a refusal shows a box and throws.
 */
#include "docmodel/DocFileLayout.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DocFileLayout, SignatureHasTheFixedLayout)
{
    auto s = docfile::Signature("9.01");
    EXPECT_EQ(std::memcmp(s.data(), "TALVERN ", 8), 0);
    // "도래채별" in code page 949.
    const BYTE korean[8] = {0xB5, 0xB5, 0xB7, 0xA1, 0xC3, 0xA4, 0xBA, 0xB0};
    EXPECT_EQ(std::memcmp(s.data() + 8, korean, 8), 0);
    EXPECT_EQ(std::memcmp(s.data() + 16, " 9.01 Document File", 19), 0);
    // The text before it takes bytes 16 to 34, so these two bytes close the 37-byte signature.
    EXPECT_EQ(s[35], 0x07);
    EXPECT_EQ(s[36], 0x1A);
}

TEST(DocFileLayout, DetectsEverySignature)
{
    struct Case {
        const char* version;
        int code;
    };
    // Both 9.0x versions that are known give 10; a version outside the known ones gives -3, even
    // if it looks close, like 9.02.
    for (auto [version, code] : {Case{"9.01", 10}, Case{"9.00", 10}, Case{"7.00", 9}, Case{"6.00", 8},
                                 Case{"5.00", 7}, Case{"8.00", -3}, Case{"9.02", -3}}) {
        auto s = docfile::Signature(version);
        EXPECT_EQ(DetectDocVersion(s.data()), code) << version;
    }
    auto s = docfile::Signature("9.01");
    // Byte 20 is the last digit of the version text, which starts at 17.
    s[20] = 0;  // a zero among the first 37 bytes
    EXPECT_EQ(DetectDocVersion(s.data()), -3);
    EXPECT_EQ(DetectDocVersion(nullptr), -3);
}

TEST(DocFileLayout, TheReaderNeedsTheTerminatingZero)
{
    struct Case {
        const char* version;
        bool accepted;
        bool is900;
    };
    for (auto [version, accepted, is900] : {Case{"9.01", true, false}, Case{"9.00", true, true},
                                            Case{"5.00", true, false}, Case{"7.00", false, false},
                                            Case{"6.00", false, false}}) {
        auto header = docfile::BuildHeader(version, 0, 10, 10);
        WORD formatVersion = 0;
        bool got900 = false;
        EXPECT_EQ(docfile::AcceptHeader(header.data(), formatVersion, got900), accepted) << version;
        if (accepted) {
            // The number is read from its own field, not worked out from the version text: a 5.00
            // header gives 10 here, while DetectDocVersion gives 7 for that signature.
            EXPECT_EQ(formatVersion, 10);
            EXPECT_EQ(got900, is900);
        }
    }
    auto header = docfile::BuildHeader("9.01", 0, 10, 10);
    // Byte 37 is the first one after the signature and has to be zero for the reader.
    header[37] = 'x';
    WORD formatVersion = 0;
    bool is900 = false;
    EXPECT_FALSE(docfile::AcceptHeader(header.data(), formatVersion, is900));
    EXPECT_EQ(DetectDocVersion(header.data()), 10);  // detection looks at bytes 0-36 only
}

TEST(DocFileLayout, PackMbcsText)
{
    WORD out[16];
    // The literal is split because "\xA1a" would be read as one longer hex escape. Two bytes form
    // the WORD 0xB0A1, CR LF shrinks to one line feed and a lone CR stays, which makes six. The
    // closing zero isn't counted, but the comparison below covers it.
    EXPECT_EQ(PackMbcsText(out, "\xB0\xA1" "a\r\nb\rc"), 6);
    const WORD expected[] = {0xB0A1, 'a', '\n', 'b', '\r', 'c', 0};
    EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
    EXPECT_EQ(PackMbcsText(out, ""), 0);
    EXPECT_EQ(out[0], 0);
    // A lead byte at the very end stands for itself.
    EXPECT_EQ(PackMbcsText(out, "\xB0"), 1);
    EXPECT_EQ(out[0], 0xB0);
}

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

TEST(DocFileLayout, ReaderShowsItsMessageForAHeaderItDoesNotOpen)
{
    struct Case {
        const char* version;
        bool accepted;
    };
    for (auto [version, accepted] : {Case{"9.01", true}, Case{"7.00", false}, Case{"6.00", false}}) {
        auto header = docfile::BuildHeader(version, 0, 10, 10);
        CMemFile file(header.data(), docfile::kHeaderSize);
        CArchive ar(&file, CArchive::load);
        RecordingMessageBoxPresenter boxes;
        WORD formatVersion = 0;
        bool is900 = false;
        if (accepted) {
            docfile::ReadHeader(ar, true, formatVersion, is900);
            EXPECT_EQ(formatVersion, 10);
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            // The reader shows the box itself and then throws, so a caller needs no message of its
            // own.
            EXPECT_THROW(docfile::ReadHeader(ar, true, formatVersion, is900), CUserException);
            ASSERT_EQ(boxes.boxes.size(), 1u) << version;
            EXPECT_EQ(boxes.boxes[0].text, CString(u"채별 Orbita 문서가 아닙니다."));
            EXPECT_EQ(boxes.boxes[0].caption, CString(u"채별 Orbita CE"));
        }
    }
    CMemFile written;
    {
        CArchive ar(&written, CArchive::store);
        docfile::WriteHeader(ar);
        // Closing the archive flushes its buffer into the memory file, so the length below is
        // complete.
        ar.Close();
    }
    EXPECT_EQ(written.GetLength(), 56u);
}
