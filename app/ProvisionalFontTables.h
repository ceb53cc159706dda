#pragma once
// The font records of the installed-font tables, and the look-ups the document font table uses.
#include <algorithm>
#include <cstring>

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// A 96-byte font record: the logical font, its style class and kind bits, two reserved bytes.
struct KVFontRecord {
    LOGFONTW logFont;
    BYTE styleClass = 0;
    BYTE kindFlags = 0;
    BYTE reserved[2] = {};
};
static_assert(sizeof(KVFontRecord) == 96);

namespace provisional_fonts {
inline KVFontRecord MakeRecord(const char16_t* face)
{
    KVFontRecord r;
    r.logFont.lfWeight = 400;
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
        r.logFont.lfFaceName[i] = face[i];
    r.kindFlags = 3;
    return r;
}
}  // namespace provisional_fonts

// provisional: the installed-font tables come with the application shell's font enumeration;
// until then every face counts as installed, so a name gives a record of that name (cut to 31
// characters, "바탕" for a null or empty name). The record stays valid until the next call.
inline const KVFontRecord* FindFontRecord(LPCTSTR name)
{
    static KVFontRecord record;
    record = provisional_fonts::MakeRecord(name && *name ? name : u"바탕");
    return &record;
}

// provisional: the language's default faces; without installed-font tables the Korean ones.
inline const KVFontRecord* GetDefaultSerifFont(WORD language)
{
    (void)language;
    static const KVFontRecord record = provisional_fonts::MakeRecord(u"바탕");
    return &record;
}
inline const KVFontRecord* GetDefaultSansFont(WORD language)
{
    (void)language;
    static const KVFontRecord record = provisional_fonts::MakeRecord(u"돋움");
    return &record;
}

// provisional: copies the default font record; 1.
inline int GetDefaultFontRecordCopy(KVFontRecord* out)
{
    if (!out)
        return 0;
    *out = *FindFontRecord(nullptr);
    return 1;
}

// provisional: prepares a logical font whose face is set (weight, style flags 0x8000 bold,
// 0x4000 italic, 0x2000 underline, 0x1000 strike-out, 0x0003 half size; height -size; width by
// percent; escapement); the quality is the high setting until the settings exist.
inline void FillLogFont(LOGFONTW* lf, int size, WORD flags, WORD percent, int angle)
{
    if (!lf)
        return;
    lf->lfWeight = (flags & 0x8000) ? 700 : 400;
    lf->lfItalic = (flags & 0x4000) ? 1 : 0;
    lf->lfUnderline = (flags & 0x2000) ? 1 : 0;
    lf->lfStrikeOut = (flags & 0x1000) ? 1 : 0;
    if (flags & 0x0003)
        size /= 2;
    lf->lfHeight = -std::max(size, 1);
    lf->lfWidth = (percent != 0 && percent != 100)
                      ? static_cast<LONG>(static_cast<WORD>((size / 2) * (percent * 0.01)))
                      : 0;
    lf->lfEscapement = lf->lfOrientation = static_cast<WORD>(angle);
    lf->lfQuality = 5;
}
