#pragma once
// The layout of a document file: the 56-byte header of "Contents", its signatures, the version
// codes of the detection and the names of the document's streams.
#include <array>
#include <string>

#include "platform/base/Types.h"

class CArchive;

namespace docfile {
inline constexpr UINT kSignatureSize = 37;
inline constexpr UINT kHeaderSize = 56;
inline constexpr WORD kCurrentFormatVersion = 10;
inline constexpr UINT kNotADocumentMessage = 9048;  // "채별 Orbita 문서가 아닙니다."

// Detection results.
inline constexpr int kVersionCurrent = 10;  // "9.00" and "9.01"
inline constexpr int kVersion700 = 9;
inline constexpr int kVersion600 = 8;
inline constexpr int kVersion500 = 7;
inline constexpr int kVersionFlat = 6;  // the flat file of the oldest version ("4.00")
inline constexpr int kUnrecognised = -3;
inline constexpr int kCannotOpen = -1;
inline constexpr int kNoContents = -4;
inline constexpr int kContentsUnreadable = -5;

inline constexpr const char16_t* kContents = u"Contents";
inline constexpr const char16_t* kAttribute = u"Attribute";
inline constexpr const char16_t* kAnchoredFrame = u"Anchored Frame";
inline constexpr const char16_t* kMasterAnchoredFrame = u"Master Anchored Frame";
inline constexpr const char16_t* kImageStack = u"Image Stack";
inline constexpr const char16_t* kAttachFiles = u"AttachFiles";
inline constexpr const char16_t* kPageStreamFormat = u"%sPAGE%d";
inline constexpr const char16_t* kMasterPrefix = u"Master";
inline constexpr const char16_t* kWebPrefix = u"Web";

// The 37 signature bytes (code page 949) of a version text such as "9.01".
std::array<BYTE, kSignatureSize> Signature(const char* versionText);

// A "Contents" header: the signature, its terminating zero, and the three version words.
std::array<BYTE, kHeaderSize> BuildHeader(const char* versionText, WORD word40, WORD word42,
                                          WORD word44);

// What the reader accepts: the signature of 5.00, 9.00 or 9.01 up to and including the zero at
// offset 37. Gives the format version (the word at 42) and whether it is a 9.00 file.
bool AcceptHeader(const BYTE* header56, WORD& formatVersion, bool& is900);

// Reads the 56-byte header of "Contents" from a loading archive. A header the reader does not
// accept shows message 9048 (when showMessage) and raises CUserException; running out of data
// raises the archive's end-of-file exception.
void ReadHeader(CArchive& ar, bool showMessage, WORD& formatVersion, bool& is900);
// Writes the header of the current version ("9.01", format version 10).
void WriteHeader(CArchive& ar);
}  // namespace docfile

// The version code of 37 signature bytes: 10, 9, 8, 7, 6, or -3 when unrecognised (also when the
// text ends before 37 characters).
int DetectDocVersion(const BYTE* first37);

// One 16-bit unit per character of zero-terminated code-page-949 text: a lead byte followed by
// a non-zero byte gives (lead << 8) | trail, CR directly followed by LF gives one LF, every other
// byte its own value. Terminates the output with 0 and returns the number of units. `out` must
// hold strlen(text) + 1 units.
int PackMbcsText(WORD* out, const char* text);
