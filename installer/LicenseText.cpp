/*
 * Turns the bytes of a licence file into text with uniform line ends. ReadLicenseText checks and
 * reads the file, DecodeLicenseBytes picks the encoding, and JoinLicenseLines rewrites the line
 * ends. The caller's text is cleared first and filled only after the reading has succeeded.
 */
#include "installer/LicenseText.h"

#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/base/CodePage.h"

namespace {

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    // Keeps the loop below from reading past the end of a file shorter than the mark.
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    }
    return true;
}

// UTF-16 units two bytes at a time; a lone byte left at the end is a broken character.
QString DecodeUtf16(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
    QString text;
    const qsizetype units = (bytes.size() - start) / 2;
    text.reserve(units + 1);
    for (qsizetype i = 0; i < units; ++i) {
        const auto b0 = static_cast<unsigned char>(bytes[start + 2 * i]);
        const auto b1 = static_cast<unsigned char>(bytes[start + 2 * i + 1]);
        // The bytes AC 00 give U+AC00 when big-endian and U+00AC when little-endian.
        text.append(QChar(bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0)));
    }
    if ((bytes.size() - start) % 2 != 0)
        text.append(QChar(QChar::ReplacementCharacter));
    return text;
}

QString DecodeCodePage949(const QByteArray& bytes)
{
    const std::u16string text = Cp949ToUtf16(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QString::fromStdU16String(text);
}

}  // namespace

QString DecodeLicenseBytes(const QByteArray& bytes)
{
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8(QByteArrayView(bytes).sliced(3));
    }
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return DecodeUtf16(bytes, 2, false);
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return DecodeUtf16(bytes, 2, true);

    // Stateless, so that a sequence cut off at the end of the file counts as an error instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Asked only after the QString is built, because the conversion runs at that moment and sets
    // the error then.
    if (!utf8.hasError())
        return text;
    return DecodeCodePage949(bytes);
}

QString JoinLicenseLines(const QString& text)
{
    static const QString kLineEnd = QStringLiteral("\r\n");
    QString joined;
    // An eighth more leaves room for line ends that grow from one character to two; a text with
    // more of them still makes the string grow.
    joined.reserve(text.size() + text.size() / 8 + 2);
    bool lineOpen = false;  // characters since the last line end
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            // The LF of a CR LF pair is skipped so that the pair ends one line, not two: "a", CR
            // LF, CR, "b" gives "a", an empty line and "b".
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            joined += kLineEnd;
            lineOpen = false;
        } else if (c != QChar(u'\0')) {
            joined += c;
            lineOpen = true;
        }
    }
    if (lineOpen)
        joined += kLineEnd;
    return joined;
}

LicenseReadResult ReadLicenseText(const QString& path, QString& text)
{
    text.clear();
    // Only a regular file: a folder cannot be read, and a pipe or device could block or never end.
    if (!QFileInfo(path).isFile())
        return LicenseReadResult::CannotOpen;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LicenseReadResult::CannotOpen;
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(kMaxLicenseFileSize + 1);
    // The returned byte array cannot report a failed read, so without this test a failure could
    // pass for an empty or shorter agreement.
    if (file.error() != QFileDevice::NoError)
        return LicenseReadResult::CannotOpen;
    // A file of exactly 4194304 bytes still passes; the one extra byte asked for above shows that
    // there is more.
    if (bytes.size() > kMaxLicenseFileSize)
        return LicenseReadResult::TooLarge;
    text = JoinLicenseLines(DecodeLicenseBytes(bytes));
    return LicenseReadResult::Read;
}
