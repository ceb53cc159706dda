#pragma once
// The tagged record under every persistent class of the document: a tag, the sizes of a fixed
// body and of a variable extra block, both blocks, and a one-byte checksum.
//
//   u32 tag | u32 total (body + extra) | u32 extra size | body | extra | u8 checksum
//
// A reader presets the tag it expects and the size of its body structure; shorter stored bodies
// read with a zero tail, longer ones are read whole.
#include "platform/base/Types.h"

class CArchive;

struct KVRecordInfo {
    DWORD tag = 0;        // expected tag before a read (0 = any), stored tag after
    DWORD bodySize = 0;   // caller's body size before a read (0 = no minimum), stored size after
    DWORD extraSize = 0;
    BYTE* body = nullptr;   // malloc'ed, owned by the descriptor
    BYTE* extra = nullptr;  // malloc'ed, owned by the descriptor
    BYTE checksum = 0;
};

inline constexpr DWORD kRecordHeadSize = 12;

// A new zero-filled descriptor, or nullptr when memory is exhausted.
KVRecordInfo* CreateRecord();
// Frees the descriptor and both buffers; nullptr is ignored.
void DestroyRecord(KVRecordInfo* record);

// Writes one record from a filled descriptor and leaves the computed checksum in it. An empty
// body raises CUserException before anything is written.
void WriteRecord(CArchive& ar, KVRecordInfo* record);

// 1 when the record was read and its checksum matches; 0 when the data ends inside the body or
// the extra block, a buffer cannot be had, or the checksum differs. A head that is not acceptable
// at all (total 0, total below the extra size, a tag other than the expected one) raises
// CUserException; running out of data in the head or at the checksum raises the archive's
// end-of-file exception. On return the body buffer holds at least the caller's body size.
int ReadRecord(CArchive& ar, KVRecordInfo* record);
// The entry of the note-settings and caption-table readers; the same as ReadRecord for them.
int ReadRecordSkipBookmark(CArchive& ar, KVRecordInfo* record);
// Reads the head and body, skips the extra block and does not compare the checksum. Returns
// body size + 13 on success, 12 when the data ends inside the body, 0 when the body buffer cannot
// be allocated.
DWORD ReadRecordSkipExtra(CArchive& ar, KVRecordInfo* record);
// Reads and discards count bytes; returns count.
DWORD SkipRead(CArchive& ar, DWORD count);

// Bytes consumed by the last ReadRecord (or ReadRecordSkipBookmark) so far; after a successful
// read, the size of the record in the stream.
DWORD GetRecordByteCount();

// The checksum of a body and an extra block.
BYTE RecordChecksum(const BYTE* body, DWORD bodySize, const BYTE* extra, DWORD extraSize);
