#pragma once
// The paper of a page: size in twips, the predefined kind it matches, orientation, an option word
// and a margin rectangle; and the table of the predefined paper kinds.
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;

inline constexpr int kPaperKindUser = 6;

class KVPaperSize : public CObject {
    DECLARE_SERIAL(KVPaperSize)

public:
    KVPaperSize() { SetDefault(); }

    // A4, or Letter when the language word is 1033 (US English).
    void SetDefault();
    // Stores the size, derives the orientation and the kind; returns the kind.
    int SetSize(LONG width, LONG height);
    // Convert width, height and the margin rectangle in place.
    void ToTwips();
    void ToMillimetres();

    // Unframed: u32 width, u32 height, kind, landscape, u16 option word, the margin rectangle.
    void Serialize(CArchive& ar) override;

    LONG m_width = 0;
    LONG m_height = 0;
    BYTE m_kind = 0;
    BYTE m_landscape = 0;
    WORD m_option = 0;  // bit 0: a grey frame is painted at the margin rectangle
    RECT m_margins{};   // distances from the paper edges
};

// The first predefined kind whose sides equal the two values in either orientation; 6 (user
// defined) when none does.
int FindPaperKind(LONG width, LONG height);
// Width and height of a predefined kind; false (and a zero size) for a kind outside the table.
BOOL GetPaperSizeEntry(int kind, SIZE& size);
int GetPaperSizeCount();
// The display name of a kind; empty for a kind outside the table.
CString GetPaperKindName(int kind);

// Millimetres to twips and back, rounding half away from zero.
LONG MillimetresToTwips(LONG mm);
LONG TwipsToMillimetres(LONG twips);
