#pragma once
// The picture descriptor (PICF) that precedes a picture's data in the "Data" stream.
#include "filters/word/KVWordBorder.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVImgItem;

class KVWordPicture {
public:
    static constexpr size_t kSize = 68;

    virtual ~KVWordPicture() = default;

    // The 68-byte PICF at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    // Appends the 68-byte PICF; returns 68.
    int Write(CArchive& ar) const;
    // The descriptor of a picture placed in the text: its goal size is the picture's bounds
    // (twips); the identifier and the picture's file name are kept.
    void SetFromPicture(LONG identifier, const RECT& bounds, const CString& fileName);
    // The size the picture is shown at: its goal size scaled by mx and my (per mille), twips.
    LONG ShownWidth() const { return Scaled(dxaGoal, mx); }
    LONG ShownHeight() const { return Scaled(dyaGoal, my); }

    // Worked out in 64 bits: two 16-bit values of a file multiply past a LONG's range.
    static LONG Scaled(WORD goal, WORD scale) { return static_cast<LONG>(LONGLONG{goal} * scale / 1000); }

    WORD dxaGoal = 0;
    WORD dyaGoal = 0;
    WORD mx = 0;
    WORD my = 0;
    WORD brcl = 0;
    DWORD lcb = 0;
    WORD cbHeader = 0;
    WORD mm = 0;
    WORD xExt = 0;
    WORD yExt = 0;
    WORD swHMF = 0;
    WORD rcWinMFFirst = 0; // rcWinMF: one 16-bit value, then three 32-bit values
    DWORD rcWinMFRest[3] = {};
    WORD dxaCropLeft = 0;
    WORD dyaCropTop = 0;
    WORD dxaCropRight = 0;
    WORD dyaCropBottom = 0;
    WORD fFrameEmpty = 0;
    WORD fBitmap = 0;
    WORD fDrawHatch = 0;
    WORD fError = 0;
    BYTE bpp = 0;
    WORD dxaOrigin = 0;
    WORD dyaOrigin = 0;
    WORD cProps = 0;
    KVWordBorder brcTop, brcLeft, brcBottom, brcRight;
    LONG identifier = 0;
    CString fileName;
    KVImgItem* pictureRecord = nullptr; // not owned
};
