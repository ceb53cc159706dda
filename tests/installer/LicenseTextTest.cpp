// The agreement text: its encodings, its lines, and files that are not one.
#include <QFile>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "installer/LicenseText.h"

namespace {

struct DecodeCase {
    const char* what;
    QByteArray bytes;
    QString expected;
};

// A byte order mark settles the encoding, and without one the bytes count as UTF-8 only if they
// are valid, else as code page 949. The same damage therefore reads differently: the cut sequence
// e3 after a UTF-8 mark gives U+FFFD, while the unmarked lead byte bf before 0a gives "?" and the
// line feed survives. In the UTF-16 row of odd length, 41 00 and 42 00 give "AB" and the leftover
// byte 43 gives U+FFFD.
TEST(LicenseText, DecodesEachEncoding)
{
    const QString korean = QStringLiteral("사용권 계약");
    const QByteArray cp949 = QByteArray::fromHex("bbe7bfebb1c720b0e8bee0");  // "사용권 계약"
    for (const auto& [what, bytes, expected] : std::initializer_list<DecodeCase>{
             {"ASCII", "Licence", QStringLiteral("Licence")},
             {"UTF-8 without mark", korean.toUtf8(), korean},
             {"UTF-8 with mark", QByteArray::fromHex("efbbbf") + korean.toUtf8(), korean},
             {"code page 949", cp949, korean},
             {"code page 949, broken pair", QByteArray::fromHex("bbe7bf0a"),
              QStringLiteral("사?\n")},
             {"UTF-16 LE", QByteArray::fromHex("fffeacc0a9c6"), QStringLiteral("사용")},
             {"UTF-16 BE", QByteArray::fromHex("feffc0acc6a9"), QStringLiteral("사용")},
             {"UTF-16 LE, odd length", QByteArray::fromHex("fffe41004200"
                                                           "43"),
              QStringLiteral("AB\uFFFD")},
             {"UTF-8 mark, broken sequence", QByteArray::fromHex("efbbbf41e3"),
              QStringLiteral("A\uFFFD")},
             {"only a mark", QByteArray::fromHex("fffe"), QString()},
             {"empty", QByteArray(), QString()},
         }) {
        EXPECT_EQ(DecodeLicenseBytes(bytes), expected) << what;
    }
}

struct JoinCase {
    const char* what;
    QString text;
    QString expected;
};

TEST(LicenseText, EndsEveryLineWithCarriageReturnAndLineFeed)
{
    // A line end closes a line and does not separate two, so "a\nb\nc" and "a\nb\nc\n" give the
    // same text, and a lone "\n" is one empty line while empty text has no line at all. The NUL
    // row passes its length of 7 units because fromUtf16 would otherwise stop at the NUL.
    for (const auto& [what, text, expected] : std::initializer_list<JoinCase>{
             {"three lines", QStringLiteral("a\nb\nc\n"), QStringLiteral("a\r\nb\r\nc\r\n")},
             {"no line end after the last", QStringLiteral("a\nb\nc"),
              QStringLiteral("a\r\nb\r\nc\r\n")},
             {"CR LF", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n")},
             {"lone CR", QStringLiteral("a\rb"), QStringLiteral("a\r\nb\r\n")},
             {"empty lines kept", QStringLiteral("a\n\n\nb\n"), QStringLiteral("a\r\n\r\n\r\nb\r\n")},
             {"only a line end", QStringLiteral("\n"), QStringLiteral("\r\n")},
             {"NUL dropped, rest kept", QString::fromUtf16(u"ab\0cd\ne", 7), QStringLiteral("abcd\r\ne\r\n")},
             {"empty", QString(), QString()},
         }) {
        EXPECT_EQ(JoinLicenseLines(text), expected) << what;
    }
}

TEST(LicenseText, ReadsThreeLinesOfAFile)
{
    ScopedScratchFolder folder;
    folder.Write(kLicenseFileName, QByteArrayLiteral("one\r\ntwo\r\nthree\r\n"));
    QString text;
    EXPECT_EQ(ReadLicenseText(folder.FilePath(kLicenseFileName), text), LicenseReadResult::Read);
    EXPECT_EQ(text, QStringLiteral("one\r\ntwo\r\nthree\r\n"));
}

TEST(LicenseText, ReadsAKoreanFileInCodePage949)
{
    ScopedScratchFolder folder;
    // The unmarked bytes hold one bare line feed and no final line end, so the result shows both
    // steps at work: decoding, then a CR LF for the 0a and another after the last line.
    folder.Write(kLicenseFileName, QByteArray::fromHex("bbe7bfebb1c70ab0e8bee0"));
    QString text;
    EXPECT_EQ(ReadLicenseText(folder.FilePath(kLicenseFileName), text), LicenseReadResult::Read);
    EXPECT_EQ(text, QStringLiteral("사용권\r\n계약\r\n"));
}

TEST(LicenseText, WhatIsNotAReadableFileLeavesTheTextEmpty)
{
    ScopedScratchFolder folder;
    QDir(folder.Path()).mkdir(QStringLiteral("folder"));
    // One byte over the limit; the test of the largest size holds the other side of this boundary.
    folder.Write(QStringLiteral("large"), QByteArray(kMaxLicenseFileSize + 1, 'x'));
    folder.Write(QStringLiteral("unreadable"), "text");
    QFile::setPermissions(folder.FilePath(QStringLiteral("unreadable")), QFileDevice::WriteOwner);
    // Root can open the file in spite of its permissions, so the attempt itself tells whether the
    // "unreadable" row can be tested.
    const bool runsAsRoot = QFile(folder.FilePath(QStringLiteral("unreadable"))).open(QIODevice::ReadOnly);

    struct Case {
        const char* name;
        LicenseReadResult expected;
    };
    for (auto [name, expected] : std::initializer_list<Case>{
             {"missing", LicenseReadResult::CannotOpen},
             {"folder", LicenseReadResult::CannotOpen},
             {"/dev/zero", LicenseReadResult::CannotOpen},
             {"large", LicenseReadResult::TooLarge},
             {"unreadable", LicenseReadResult::CannotOpen},
         }) {
        if (runsAsRoot && std::string_view(name) == "unreadable")
            continue;  // permissions do not stop the superuser
        // Text from an earlier read must not survive a failed one, so the string starts filled.
        QString text = QStringLiteral("left over");
        // Names are taken inside the scratch folder unless they start with a slash, as the device
        // does, which never reaches an end of file.
        const QString path = name[0] == '/' ? QString::fromLatin1(name) : folder.FilePath(name);
        EXPECT_EQ(ReadLicenseText(path, text), expected) << name;
        EXPECT_TRUE(text.isEmpty()) << name;
    }
}

TEST(LicenseText, AFileOfExactlyTheLargestSizeIsRead)
{
    ScopedScratchFolder folder;
    folder.Write(kLicenseFileName, QByteArray(kMaxLicenseFileSize, 'x'));
    QString text;
    EXPECT_EQ(ReadLicenseText(folder.FilePath(kLicenseFileName), text), LicenseReadResult::Read);
    // The limit counts the bytes of the file, not the text made from it: the single unterminated
    // line gains CR and LF, hence two more.
    EXPECT_EQ(text.size(), kMaxLicenseFileSize + 2);
}

}  // namespace
