#pragma once
// The "Contents" stream of an older document (versions 5.00 and 6.00): its header, the
// document record, the form information, the attachment list and the page counts. The other
// streams of the file are compressed and read by their own readers.
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "platform/base/Types.h"

class CArchive;

namespace legacy_contents {
inline constexpr DWORD kDocRecordTag = 0x10000000;
inline constexpr size_t kDocRecordSize = 304;
inline constexpr size_t kTitleOffset = 40;
inline constexpr size_t kTitleSize = 260;
inline constexpr size_t kFormFollowsOffset = 300;
inline constexpr size_t kPasswordCheckOffset = 301;
inline constexpr DWORD kFormInfoTag = 0x13000000;
inline constexpr size_t kFormInfoSize = 68;
inline constexpr DWORD kAttachListTag = 0x11011100;
inline constexpr DWORD kAttachItemTag = 0x11011101;
inline constexpr DWORD kPageCountTag = 0x12000000;

// Reads the 56-byte header and accepts only the signatures of 5.00 and 6.00; anything else
// raises the user exception, a short stream the archive's end-of-file exception.
void ReadHeader(CArchive& ar);

// The document record: its first 304 bytes, zero-filled when the stored body is shorter. A
// record that cannot be read raises the user exception.
std::vector<BYTE> ReadDocRecord(CArchive& ar);

// Form information: 68-byte body and a tail of (column positions + row positions) x 4 bytes.
// A tail of another size raises the user exception, so no later reader trusts a count the
// bytes do not back.
std::unique_ptr<KVConvRecordHolder> ReadFormInfo(CArchive& ar);

// The attachment list: the 4-byte header (u16 count) and one item per counted entry, each a
// 12-byte body whose tail is the source path and the stream name (byte lengths at 8 and 10).
struct AttachList {
    std::unique_ptr<KVConvRecordHolder> header;
    std::vector<std::unique_ptr<KVConvRecordHolder>> items;
};
AttachList ReadAttachList(CArchive& ar);

// A page count record; a negative count raises the user exception.
int ReadPageCount(CArchive& ar);

// Fills the column and row position tables (the tail) of a form information record from its
// body: margins, usable extent, cell width, row height and gap, and the two counts.
void ComputeFormPositions(BYTE* body68, std::vector<BYTE>& tail);
}  // namespace legacy_contents
