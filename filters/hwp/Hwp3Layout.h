#pragma once
// The file-level layout of HWP 3.0 documents: the fixed blocks at the start of a file, the face
// names and styles at the start of the body, and the extra information blocks after the text.
// A file is the signature, the document information, the summary, extra information block 1 and
// the body (raw deflate data when the document information says so).
#include <cstddef>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

namespace hwp3 {

inline constexpr size_t kSignatureSize = 30;
inline constexpr size_t kDocInfoSize = 128;
inline constexpr size_t kSummarySize = 1008;
inline constexpr size_t kFaceNameSize = 40;
inline constexpr int kFaceGroupCount = 7;
inline constexpr size_t kStyleRecordSize = 238;
inline constexpr size_t kStyleNameSize = 20;
inline constexpr size_t kHyperlinkEntrySize = 617;

// The versions of the signature table, newest first; only the first is read and written.
inline constexpr int kSignatureVersionCount = 5;
// The 30 signature bytes of a version (0 "V3.00", 1 "V2.10", 2 "V2.00", 3 "V1.20", 4 "V1.10").
void GetSignature(int version, BYTE out[kSignatureSize]);
// True when the bytes are the V3.00 signature, byte for byte.
bool IsV300Signature(const BYTE* bytes, size_t size);

// The document information block, 128 bytes. Lengths are HWP units (1/1800 inch).
struct DocInfo {
    WORD cursorLine = 0;          // 0
    WORD cursorColumn = 0;        // 2
    BYTE paperKind = 0;           // 4
    BYTE orientation = 0;         // 5: 0 portrait, other landscape
    WORD paperLength = 0;         // 6: the height
    WORD paperWidth = 0;          // 8
    WORD topMargin = 0;           // 10
    WORD bottomMargin = 0;        // 12
    WORD leftMargin = 0;          // 14
    WORD rightMargin = 0;         // 16
    WORD headerLength = 0;        // 18
    WORD footerLength = 0;        // 20
    WORD bindingMargin = 0;       // 22
    DWORD protection = 0;         // 24
    WORD reserved28 = 0;          // 28
    BYTE pageNumberLink = 0;      // 30
    BYTE footnoteNumberLink = 0;  // 31
    BYTE printImageName[40] = {}; // 32
    BYTE comment[24] = {};        // 72
    WORD password = 0;            // 96: not 0, the file is refused
    BYTE startNumbers[6] = {};    // 98
    WORD words104[3] = {};        // 104
    BYTE bytes110[2] = {};        // 110
    WORD words112[4] = {};        // 112
    WORD word120 = 0;             // 120
    BYTE byte122 = 0;             // 122
    BYTE byte123 = 0;             // 123
    BYTE compressed = 0;          // 124: not 0, the body is raw deflate data
    BYTE subRevision = 1;         // 125: anything but 1 is refused
    WORD extraLength = 0;         // 126: length of extra information block 1

    bool IsCompressed() const { return compressed != 0; }
    // A file the reader takes: no password and sub-revision 1.
    bool IsReadable() const { return password == 0 && subRevision == 1; }

    // Exactly kDocInfoSize bytes.
    void Store(ByteWriter& w) const;
    // r holds at least kDocInfoSize bytes.
    static DocInfo Load(ByteReader& r);
};

// Identifiers of the extra information blocks after the text: a dword identifier, a dword
// length L and L bytes. Identifier 0 with length 0 ends the sequence; above 10 nothing is read.
namespace extra_block {
inline constexpr DWORD kEnd = 0;
inline constexpr DWORD kPicture = 1;    // 16-byte name, 16-byte type, L - 32 bytes of data
inline constexpr DWORD kOleObject = 2;  // dword signature, L - 4 bytes of object data
inline constexpr DWORD kHyperlinks = 3; // one 617-byte entry per hyperlink field
inline constexpr DWORD kLastKnown = 10;
inline constexpr DWORD kOleSignature = 0xF8995568;
inline constexpr size_t kPictureNameSize = 16;
inline constexpr size_t kPictureTypeSize = 16;
// The link fields that take the targets of block 3, in their order, are those whose name
// begins with this.
inline constexpr char16_t kHyperlinkFieldName[] = u"HyperLink";
}  // namespace extra_block

// One hyperlink target of block 3.
struct HyperlinkEntry {
    static constexpr size_t kTargetSize = 256;
    static constexpr size_t kLinkKindOffset = 613;
    static constexpr BYTE kWebOrMailLink = 2;
    BYTE target[kTargetSize] = {};  // 8-bit text; when byte 0 is 0 it starts at byte 1
    BYTE linkKind = 0;

    // The offset of the target text inside the entry and its greatest byte count.
    size_t TargetStart() const { return target[0] == 0 ? 1 : 0; }
    size_t TargetLength() const { return target[0] == 0 ? 255 : kTargetSize; }

    // r holds at least kHyperlinkEntrySize bytes; the skipped bytes are passed over.
    static HyperlinkEntry Load(ByteReader& r);
    // Exactly kHyperlinkEntrySize bytes, the unread ones zero.
    void Store(ByteWriter& w) const;
};

}  // namespace hwp3
