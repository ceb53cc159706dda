#pragma once
// Page numbering: the document's table of page ranges, each saying from which page and for how
// many pages it applies, with which start number and how the number is drawn.
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

// Copies at most capacity - 1 units of source and terminates; nothing for a capacity below 1 or
// a missing buffer.
void CopyWideString(TCHAR* destination, const TCHAR* source, int capacity);

// One range, 320 stored bytes.
struct KVPageNumberInfo {
    static constexpr WORD kStoredSize = 320;
    static constexpr int kAffixUnits = 40;
    static constexpr int kFaceUnits = 32;
    // Room FormatText needs: both texts and the longest number, with the terminator.
    static constexpr int kMaxTextUnits = 2 * (kAffixUnits - 1) + 128 + 1;

    SHORT firstPage = 1;  // below 1 ends the list
    SHORT pageCount = 0;  // 0: to the end of the document
    SHORT startNumber = 1;
    BYTE verticalPlace = 2;
    BYTE alignment = 1;
    WORD distance = 113;
    WORD options = 0;  // bit 0 shown, bit 2 underlined
    WORD fontSize = 200;
    WORD fontStyle = 0;
    BYTE numberStyle = 0;
    BYTE underlineKind = 1;
    BYTE underlineWidth = 6;
    BYTE underlineStyle = 2;
    BYTE reserved20[4] = {};
    LONG underlineColor = 0;
    LONG textColor = 0;
    TCHAR prefix[kAffixUnits] = {u'-', u' '};
    TCHAR suffix[kAffixUnits] = {u' ', u'-'};
    TCHAR faceName[kFaceUnits] = {};
    BYTE reserved256[64] = {};

    void SetDefault() { *this = KVPageNumberInfo{}; }
    // 0 for a range that ends the list, the given default for an open range.
    int GetLastPage(int openDefault) const;
    void SetPrefix(const TCHAR* text);
    void SetSuffix(const TCHAR* text);
    void SetFaceName(const TCHAR* text);
    // Text before, the number in the range's style, text after; returns the length (0 for a
    // number below 1). out holds kMaxTextUnits units.
    int FormatText(TCHAR* out, int number, BOOL withPrefix, BOOL withSuffix) const;

    void Store(ByteWriter& w) const;
    static KVPageNumberInfo Load(ByteReader& r);
    bool operator==(const KVPageNumberInfo&) const = default;
};

class KVPagination : public CObject {
    DECLARE_SERIAL(KVPagination)

public:
    static constexpr DWORD kRecordTag = 0x11012100;

    KVPagination() { Reset(); }

    void Reset();
    // The range that holds the page; the first range when none does.
    const KVPageNumberInfo* FindInfo(int page) const;
    // The number shown on the page, 0 when none.
    int GetShownNumber(int page, int second) const;
    // Lifts first pages below 1 to 1 and returns where a range starting at info's page goes.
    int FindInsertIndex(const KVPageNumberInfo& info);
    // Puts the range into the table, cutting or dropping what it covers; with wholeDocument the
    // range becomes the only one.
    void ApplyInfo(const KVPageNumberInfo& info, BOOL wholeDocument);
    void Copy(const KVPagination& other);
    BOOL Equals(const KVPagination* other) const;

    void Serialize(CArchive& ar) override;
    // Called before (1) and after (0) every change.
    virtual void OnChange(int before) { (void)before; }

    int GetCount() const { return static_cast<int>(m_ranges.size()); }
    const KVPageNumberInfo& GetAt(int i) const { return m_ranges[static_cast<size_t>(i)]; }

    BYTE m_arrangement = 0;       // 0 pages one below the other, else side by side
    BYTE m_defaultDefChoice = 0;  // which default page definition a new document takes
    WORD m_rangeSize = KVPageNumberInfo::kStoredSize;
    WORD m_option = 0;
    std::vector<KVPageNumberInfo> m_ranges;
};
