#pragma once
// A text position described so that it survives relayout: the holder frame, the paragraph
// counted from the holder's first line and the offset within the paragraph. Kept in undo and
// bookmark records; never written to a file.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
class KVTextPos;

struct KVTextPosInfo {
    BYTE holderKind = 0;   // frame kind of the holder (2 body text, 16 cell, 18 note area ...)
    BYTE anchorBits = 0;   // the holder's placed-in-text bits
    SHORT pageNumber = 0;  // 1 when the holder has no page
    DWORD frameNumber = 0; // the holder's number (a split cell piece: the chain's link id)
    DWORD noteNumber = 0;
    DWORD paragraphIndex = 0;
    DWORD charOffset = 0;  // from the start of the paragraph

    // Results of Compare.
    enum CompareResult {
        kUnrelated = 0,
        kAtRunStart = 1,
        kAfterRun = 2,
        kInsideRun = 3,
        kBeforeRun = 4,
    };

    // Describes (line, offset) of the holder; 0 when the line is not in the holder's flow.
    BOOL Set(CKivDoc* document, KVFrame* holder, KVLine* line, int offset);
    // The line and offset again; 0 when the holder or the paragraph no longer exists. Flag 1
    // clamps a paragraph that became shorter to its end.
    BOOL Resolve(CKivDoc* document, KVTextPos* out, int flags) const;

    // All fields but the offset equal.
    static BOOL IsSameParagraph(const KVTextPosInfo& a, const KVTextPosInfo& b);
    // Where the candidate stands against a run of n characters starting at runStart; runs of
    // 30000 or more are never compared.
    static int Compare(const KVTextPosInfo& candidate, const KVTextPosInfo& runStart, int n);
};
