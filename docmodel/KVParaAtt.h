#pragma once
// One paragraph attribute: alignment, indents, spacing, tab stops and the line-spacing rule,
// 92 bytes compared and stored whole. The struct has no padding, so equality is a byte
// comparison.
#include <cstddef>
#include <type_traits>

#include "platform/base/ByteIO.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;
class KVLine;

// Field bits of a paragraph change mask.
namespace para_mask {
inline constexpr DWORD kAlignment = 0x1;
inline constexpr DWORD kLetterSpacing = 0x2;  // request value at 96
inline constexpr DWORD kWordSpacing = 0x4;    // request value at 98
inline constexpr DWORD kLineSpacing = 0x8;
inline constexpr DWORD kSpaceBefore = 0x10;
inline constexpr DWORD kFirstIndent = 0x20;
inline constexpr DWORD kLeftIndent = 0x40;
inline constexpr DWORD kRightIndent = 0x80;
inline constexpr DWORD kTabs = 0x100;
inline constexpr DWORD kObjectPlacement = 0x200;
inline constexpr DWORD kKeepWideWords = 0x400;
inline constexpr DWORD kKeepLatinWords = 0x800;
inline constexpr DWORD kSpaceAfter = 0x1000;
inline constexpr DWORD kTabInterval = 0x2000;
}  // namespace para_mask

namespace tab_kind {
inline constexpr BYTE kLeft = 0;
inline constexpr BYTE kRight = 1;
inline constexpr BYTE kCentre = 2;
inline constexpr BYTE kDecimal = 3;
inline constexpr BYTE kVerticalLine = 4;
}  // namespace tab_kind

struct KVParaAtt {
    static constexpr int kMaxTabs = 10;

    BYTE options = 0x40;        // 0: bits 0-3 alignment, 6 keep Latin words, 7 keep wide words
    BYTE objectPlacement = 0;   // 1: 2 centred, 3 top, else baseline
    SHORT firstIndent = 0;      // 2: relative to the left indent
    SHORT leftIndent = 0;       // 4
    SHORT rightIndent = 0;      // 6
    SHORT lineSpacing = 160;    // 8: by the kind in spacingKind
    WORD spaceBefore = 0;       // 10
    WORD spaceAfter = 0;        // 12
    BYTE spacingKind = 1;       // 14: bits 0-1 kind (1 percent, 2 pitch, 0/3 gap), 2-5 keep rules
    BYTE byte15 = 4;            // 15
    WORD tabPos[kMaxTabs] = {};   // 16: ascending, the first 0 ends the list
    WORD tabFill[kMaxTabs] = {};  // 36
    BYTE tabKind[kMaxTabs] = {};  // 56: tab_kind
    WORD tabInterval = 600;     // 66
    BYTE byte68 = 0;            // 68..91: kept, compared and stored
    BYTE byte69 = 1;
    BYTE byte70 = 0;
    BYTE byte71 = 60;
    LONG long72 = 11;  // MulDiv(20, 144, 254)
    LONG long76 = 0;
    LONG color80 = 0xFFFFFF;
    LONG color84 = 0xFFFFFF;
    LONG long88 = 0;

    static constexpr UINT kStoredSize = 92;
    static constexpr UINT kEntryBodySize = 96;
    static constexpr DWORD kRecordTag = 0x11011501;

    void SetDefault() { *this = KVParaAtt(); }
    bool StoredEquals(const KVParaAtt& other) const;
    void Store(ByteWriter& w) const;    // the 92 bytes
    static KVParaAtt Load(ByteReader& r);
    // One entry record (0x11011501, 92 bytes and 4 zero bytes). A failed read shows 9610 and
    // throws CUserException.
    void Serialize(CArchive& ar);

    int GetAlignment() const { return options & 0x0F; }
    int GetSpacingKind() const { return spacingKind & 0x03; }

    // Copies the fields named in the mask from source.
    void ApplyMasked(const KVParaAtt& source, DWORD mask);

    // Lengths between twips and points, in place.
    void ToTwips();
    void ToPoints();

    // Tab stops.
    int GetTabCount() const;
    // Keeps the stops ascending; answers the index used, -1 when ten smaller stops leave no room
    // (or for position 0, which would end the list).
    int InsertTab(WORD position, WORD fill, BYTE kind);
    BOOL RemoveTab(int index);
    void ClearTabs();
    // Makes a left stop at position the first stop, dropping the later stops at or before it.
    void SetLeadTab(WORD position);
    int NextTabStop(int x, int limit) const;
    WORD GetTabLeaderAfter(int x) const;
    BOOL HasVerticalLineTab() const;
    int GetVerticalLineTabs(CWordArray& positions) const;

    // The spacing below a line of text height h.
    int GetLineGapForHeight(int h) const;
    // The same for a line's text height; 0 without a document, and 0 for a line of only table
    // or floating-object anchors when asked to skip them (LineHeights.cpp).
    int GetLineGap(const KVLine* line, BOOL skipTableLines) const;
};
static_assert(sizeof(KVParaAtt) == 92);
static_assert(std::is_standard_layout_v<KVParaAtt>);
static_assert(std::has_unique_object_representations_v<KVParaAtt>, "no padding");
static_assert(offsetof(KVParaAtt, spacingKind) == 14 && offsetof(KVParaAtt, tabPos) == 16 &&
              offsetof(KVParaAtt, tabFill) == 36 && offsetof(KVParaAtt, tabKind) == 56 &&
              offsetof(KVParaAtt, tabInterval) == 66 && offsetof(KVParaAtt, long72) == 72 &&
              offsetof(KVParaAtt, long88) == 88);

// A paragraph change: the attribute, which of its fields change, and the two letter-spacing
// values the paragraph path writes into the character attributes of the text.
struct KVParaChangeRequest {
    KVParaAtt att;
    DWORD mask = 0;
    SHORT letterSpacing = 0;  // mask 0x2
    WORD wordSpacing = 0;     // mask 0x4

    void ApplyMasked(const KVParaChangeRequest& source, DWORD changeMask);
};
static_assert(sizeof(KVParaChangeRequest) == 100);
