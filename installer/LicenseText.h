#pragma once
// The licence agreement the launcher shows: read from a text file in whichever encoding it was
// saved in, and laid out as one string in which every line ends with a carriage return and a
// line feed.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The agreement file's bare name: it is looked for in the current folder.
inline constexpr char kLicenseFileName[] = "eula.txt";

// A larger file is not read into memory: an agreement is a few pages, anything this big is not one.
inline constexpr qint64 kMaxLicenseFileSize = 4 * 1024 * 1024;

enum class LicenseReadResult { Read, CannotOpen, TooLarge };

// The file's characters, without its byte-order mark. A mark decides the encoding (UTF-8,
// UTF-16 little- or big-endian); without one, bytes that are valid UTF-8 are read as UTF-8 and
// any others in the Korean code page 949. Bytes that are no character of their encoding become
// replacement characters ('?' in code page 949, U+FFFD otherwise).
QString DecodeLicenseBytes(const QByteArray& bytes);

// Each line of the text followed by "\r\n", the last one too. CR LF, LF and a lone CR each end a
// line; a text that ends with a line end gives no extra empty line, and an empty text gives an
// empty string. NUL characters are dropped and the rest of their line is kept.
QString JoinLicenseLines(const QString& text);

// Reads the regular file at path into text, decoded and joined as above. Anything else (missing,
// a folder, a device, unreadable, larger than kMaxLicenseFileSize) leaves text empty.
LicenseReadResult ReadLicenseText(const QString& path, QString& text);
