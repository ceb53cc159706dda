/*
 * Builds, checks and recognises the signature that opens a document file, and packs code-page-949
 * text into 16-bit units. Signature is the single source of the 37 bytes: BuildHeader writes them,
 * while AcceptHeader and DetectDocVersion compare against them byte for byte. Detection knows more
 * versions than the reader accepts, so a recognised 6.00 or 7.00 file is still refused by
 * ReadHeader.
 */
#include "docmodel/DocFileLayout.h"

#include <cstring>

#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "platform/base/CodePage.h"

namespace docfile {
std::array<BYTE, kSignatureSize> Signature(const char* versionText)
{
    // The product name "도래채별" in code page 949, written out, so that looking at a header
    // converts nothing.
    std::string text = std::string("TALVERN ") + "\xB5\xB5\xB7\xA1\xC3\xA4\xBA\xB0" + " " + versionText + " Document File";
    text.push_back('\x07');
    text.push_back('\x1A');
    std::array<BYTE, kSignatureSize> out{};
    // A four-character version fills the array exactly: 8 + 8 + 1 + 4 + 14 bytes of text and the
    // two control bytes make 37. A longer one would lose its end, a shorter one would leave zeros.
    std::memcpy(out.data(), text.data(), std::min<size_t>(text.size(), kSignatureSize));
    return out;
}

std::array<BYTE, kHeaderSize> BuildHeader(const char* versionText, WORD word40, WORD word42,
                                          WORD word44)
{
    // Zero-filling supplies the zero at offset 37 that AcceptHeader insists on, and clears the
    // bytes around the three words.
    std::array<BYTE, kHeaderSize> header{};
    auto signature = Signature(versionText);
    std::memcpy(header.data(), signature.data(), kSignatureSize);
    StoreU16(header.data() + 40, word40);
    StoreU16(header.data() + 42, word42);
    StoreU16(header.data() + 44, word44);
    return header;
}

bool AcceptHeader(const BYTE* header56, WORD& formatVersion, bool& is900)
{
    for (const char* version : {"5.00", "9.00", "9.01"}) {
        auto signature = Signature(version);
        if (std::memcmp(header56, signature.data(), kSignatureSize) == 0 &&
            header56[kSignatureSize] == 0) {
            formatVersion = LoadU16(header56 + 42);
            is900 = std::strcmp(version, "9.00") == 0;
            return true;
        }
    }
    // Both outputs are left untouched when no signature matches.
    return false;
}

void ReadHeader(CArchive& ar, bool showMessage, WORD& formatVersion, bool& is900)
{
    BYTE header[kHeaderSize] = {};
    // A short read is reported as end of file before the signature is looked at, so it shows no
    // message.
    if (ar.Read(header, kHeaderSize) < kHeaderSize)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (!AcceptHeader(header, formatVersion, is900)) {
        if (showMessage)
            AfxMessageBox(kNotADocumentMessage);
        AfxThrowUserException();
    }
}

void WriteHeader(CArchive& ar)
{
    auto header = BuildHeader("9.01", 0, kCurrentFormatVersion, kCurrentFormatVersion);
    ar.Write(header.data(), kHeaderSize);
}
}  // namespace docfile

int DetectDocVersion(const BYTE* first37)
{
    // No signature of a known version holds a zero, so one within the 37 bytes rules them all out
    // at once.
    if (!first37 || std::memchr(first37, 0, docfile::kSignatureSize))
        return docfile::kUnrecognised;
    struct Known {
        const char* version;
        int code;
    };
    for (auto [version, code] : {Known{"9.00", docfile::kVersionCurrent},
                                 Known{"9.01", docfile::kVersionCurrent},
                                 Known{"7.00", docfile::kVersion700},
                                 Known{"6.00", docfile::kVersion600},
                                 Known{"5.00", docfile::kVersion500},
                                 Known{"4.00", docfile::kVersionFlat}}) {
        auto signature = docfile::Signature(version);
        if (std::memcmp(first37, signature.data(), docfile::kSignatureSize) == 0)
            return code;
    }
    return docfile::kUnrecognised;
}

int PackMbcsText(WORD* out, const char* text)
{
    if (!out)
        return 0;
    int n = 0;
    const auto* p = reinterpret_cast<const BYTE*>(text ? text : "");
    while (*p) {
        // Tested before CR, so a trail byte is never taken for a character of its own. A lead byte
        // right before the terminator goes to the last branch as one unit; stepping by two there
        // would jump past the end. The bytes B5 B5 give the unit 0xB5B5.
        if (IsDBCSLeadByte(p[0]) && p[1] != 0) {
            out[n++] = static_cast<WORD>((p[0] << 8) | p[1]);
            p += 2;
        } else if (p[0] == '\r' && p[1] == '\n') {
            out[n++] = '\n';
            p += 2;
        } else {
            out[n++] = *p++;
        }
    }
    out[n] = 0;
    return n;
}
