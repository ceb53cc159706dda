#include "docmodel/KVTextPosInfo.h"

BOOL KVTextPosInfo::IsSameParagraph(const KVTextPosInfo& a, const KVTextPosInfo& b)
{
    return a.holderKind == b.holderKind && a.anchorBits == b.anchorBits &&
           a.pageNumber == b.pageNumber && a.frameNumber == b.frameNumber &&
           a.noteNumber == b.noteNumber && a.paragraphIndex == b.paragraphIndex;
}

int KVTextPosInfo::Compare(const KVTextPosInfo& candidate, const KVTextPosInfo& runStart, int n)
{
    if (n >= 30000 || !IsSameParagraph(candidate, runStart))
        return kUnrelated;
    // 64-bit, so that offsets near the top of the word cannot wrap.
    const long long c = candidate.charOffset;
    const long long s = runStart.charOffset;
    if (c == s)
        return kAtRunStart;
    if (c == s + n)
        return kAfterRun;
    if (c > s && c < s + n)
        return kInsideRun;
    if (c == s - n)
        return kBeforeRun;
    return kUnrelated;
}
