/*
 * Converts between the 68-byte picture descriptor and its fields, and fills one for a picture
 * being placed in the text. Parse and Write use the same field order and widths, so a change to
 * one needs the same change in the other and in kSize. The identifier and file name live only in
 * memory: neither function touches them.
 */
#include "filters/word/KVWordPicture.h"

#include "filters/word/WordBytes.h"
#include "platform/base/CArchive.h"

bool KVWordPicture::Parse(const BYTE* data, size_t size, size_t offset)
{
    if (!HasBytes(size, offset, kSize))
        return false;
    const BYTE* p = data + offset;
    lcb = ReadLEDWord(p, 0);
    cbHeader = ReadLEWord(p, 4);
    mm = ReadLEWord(p, 6);
    xExt = ReadLEWord(p, 8);
    yExt = ReadLEWord(p, 10);
    swHMF = ReadLEWord(p, 12);
    rcWinMFFirst = ReadLEWord(p, 14);
    for (size_t i = 0; i < 3; ++i)
        rcWinMFRest[i] = ReadLEDWord(p, 16 + 4 * i);
    dxaGoal = ReadLEWord(p, 28);
    dyaGoal = ReadLEWord(p, 30);
    mx = ReadLEWord(p, 32);
    my = ReadLEWord(p, 34);
    dxaCropLeft = ReadLEWord(p, 36);
    dyaCropTop = ReadLEWord(p, 38);
    dxaCropRight = ReadLEWord(p, 40);
    dyaCropBottom = ReadLEWord(p, 42);
    const WORD flags = ReadLEWord(p, 44);
    brcl = flags & 0xF;
    fFrameEmpty = (flags >> 4) & 1;
    fBitmap = (flags >> 5) & 1;
    fDrawHatch = (flags >> 6) & 1;
    fError = (flags >> 7) & 1;
    bpp = static_cast<BYTE>(flags >> 8);
    // The borders are 4 bytes apart and are read relative to p, with the descriptor's own size as
    // the limit.
    brcTop.Parse(p, kSize, 46);
    brcLeft.Parse(p, kSize, 50);
    brcBottom.Parse(p, kSize, 54);
    brcRight.Parse(p, kSize, 58);
    dxaOrigin = ReadLEWord(p, 62);
    dyaOrigin = ReadLEWord(p, 64);
    cProps = ReadLEWord(p, 66);
    return true;
}

int KVWordPicture::Write(CArchive& ar) const
{
    ar << lcb << cbHeader << mm << xExt << yExt << swHMF << rcWinMFFirst;
    for (DWORD v : rcWinMFRest)
        ar << v;
    ar << dxaGoal << dyaGoal << mx << my << dxaCropLeft << dyaCropTop << dxaCropRight
       << dyaCropBottom;
    // Each value is masked to its own bits so that a larger one cannot spill into its neighbour:
    // brcl 1, fError 1 and bpp 8 give 0x0881.
    const WORD flags =
        static_cast<WORD>((brcl & 0xF) | ((fFrameEmpty & 1) << 4) | ((fBitmap & 1) << 5) |
                          ((fDrawHatch & 1) << 6) | ((fError & 1) << 7) | (bpp << 8));
    ar << flags << PackBrc80(brcTop) << PackBrc80(brcLeft) << PackBrc80(brcBottom)
       << PackBrc80(brcRight) << dxaOrigin << dyaOrigin << cProps;
    return static_cast<int>(kSize);
}

void KVWordPicture::SetFromPicture(LONG id, const RECT& bounds, const CString& name)
{
    // The total length equals the header length, so it counts no picture data after the
    // descriptor.
    lcb = static_cast<DWORD>(kSize);
    cbHeader = static_cast<WORD>(kSize);
    mm = 100;
    xExt = 0;
    yExt = 0;
    dxaGoal = static_cast<WORD>(bounds.right - bounds.left);
    dyaGoal = static_cast<WORD>(bounds.bottom - bounds.top);
    // Scales are per mille, so 1000 makes ShownWidth and ShownHeight return the goal size
    // unchanged.
    mx = 1000;
    my = 1000;
    rcWinMFFirst = 2;
    rcWinMFRest[0] = rcWinMFRest[1] = rcWinMFRest[2] = 0;
    identifier = id;
    fileName = name;
}
