#pragma once
// The text output of the converter: the lines the text readers produce, the callback that
// writes them, and the driver that picks the reader for a document file.
#include <cstdio>

#include "platform/base/Types.h"

// One paragraph of text, made by a text reader and handed to the output callback, which writes
// and frees it.
struct KVOutputLine {
    int wide = 0;            // 1: UTF-16 little-endian bytes; 0: code-page bytes
    int length = 0;          // number of bytes
    BYTE* bytes = nullptr;   // malloc'ed, owned by the line
    FILE* file = nullptr;    // the open target file
};

// Returns 1; a reader stops with failure when it returns 0.
using KVOutputCallback = int (*)(KVOutputLine* line);

// Result codes of a conversion.
enum KVConvertResult {
    kConvertNoMemory = 0,        // a reader's compound-file object could not be allocated
    kConvertOk = 1,              // the text file was written
    kConvertCannotOpen = 2,      // the document file cannot be opened for reading
    kConvertBadExtension = 3,    // no '.', or the extension is neither ".mlv" nor ".MLV"
    kConvertUnreadable = 4,      // not a compound file, no "Contents", unknown signature ...
    kConvertCannotCreate = 5,    // the output file cannot be created (or written)
    kConvertBadRecord = 7,       // a record or a stream of the document cannot be read
    kConvertPassword = 8,        // the document is protected by a password
    kConvertOldSignature = 12,   // the three-letter older signature "QZQ"
    kConvertVersion200 = 13,
    kConvertVersion300 = 14,
    kConvertVersion400 = 15,
    kConvertVersion450 = 16,
};

// Writes the line (with the byte-order mark before the first wide line of a file), then its
// line end (0D 00 0A 00 wide, 0D 0A narrow), and frees it. 0 when the file could not be written.
int WriteLine(KVOutputLine* line);
// Writes FF FE when the file position is 0, and then marks the mark as written.
void WriteByteOrderMark(FILE* file);
// The library-wide mark flag. Every conversion clears it first: a host may keep the library
// loaded between calls, and each output file needs its own mark.
int MarkWritten();
void ClearMark();

// Converts the document at source (a path in the host's file-name encoding) into target.
int ConvertFile(const char* source, const char* target);
