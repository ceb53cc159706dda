#pragma once
// The converter's pages: the three page lists of the converted document, each page with its
// paper, page definition, header and footer holders and its two frame lists, written into a
// stream of its own.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "legacy/KVConvDrawObj.h"
#include "legacy/KVConvFrame.h"
#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"
#include "platform/base/CString.h"

class CArchive;
class KVConvertedDoc;
class KVConvPageArray;

struct KVConvPaperSize {
    LONG width = 0;
    LONG height = 0;
    BYTE kind = 0;
    BYTE secondKind = 0;
    WORD word = 0;
    RECT margins = {0, 0, 0, 0};

    // A4 (210 x 297 mm) and an empty rectangle.
    void SetDefaults();
};

inline constexpr size_t kPageDefSize = 516;
// The page definition of a new page: A4 with margins of 25 mm top and bottom and 20 mm left and
// right, one block of one column.
void SetDefaultPageDef(BYTE* pageDef);

class KVConvHeaderFooter {
public:
    KVConvHeaderFooter() : m_record(0x11011300, 20) {}

    // Record 0x11011300, then the style object's records; a holder without its style object
    // raises the user exception.
    void Serialize(CArchive& ar) const;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvDrawObj> m_style;
};

// The run-around entries of a page: record 0x11011700 with the count, extra 24 x count.
class KVConvRunAround {
public:
    void Serialize(CArchive& ar) const;
    std::vector<std::array<BYTE, 24>> m_entries;
};

// The presentation settings of a page: record 0x16000000 (68 fixed bytes and the caption in
// UTF-16 with its terminator; the u32 at 36 counts the items), then one 0x11011802 per item of
// (u32 at 8 + 3) x 8 bytes.
class KVConvPresentPage {
public:
    void Serialize(CArchive& ar) const;
    std::array<BYTE, 68> m_record{};
    std::u16string m_caption;
    std::vector<std::vector<BYTE>> m_items;
};

class KVConvPage : public KVConvStorable {
public:
    static constexpr DWORD kRecordTag = 0x11000000;
    static constexpr size_t kRecordSize = 652;

    explicit KVConvPage(KVConvPageArray* owner = nullptr);

    // The 652-byte page record, the run-around and presentation page records when the page has
    // them (bytes 648 and 649 say so), the header and footer holders, then the body and object
    // frame lists.
    void Serialize(CArchive& ar) const override;

    KVConvPageArray* m_owner;
    KVConvPaperSize m_paper;
    std::array<BYTE, kPageDefSize> m_pageDef{};
    KVConvFrameList m_bodyFrames;
    KVConvFrameList m_objectFrames;
    KVConvHeaderFooter m_header;
    KVConvHeaderFooter m_footer;
    WORD m_pageNumber = 1;
    WORD m_masterPageNumber = 1;
    DWORD m_word124 = 0;
    DWORD m_word128 = 0;
    DWORD m_flags = 1;
    std::array<BYTE, 44> m_position1{};
    std::array<BYTE, 44> m_position2{};
    std::unique_ptr<KVConvRunAround> m_runAround;
    std::unique_ptr<KVConvPresentPage> m_presentPage;
};

class KVConvPageArray {
public:
    explicit KVConvPageArray(KVConvertedDoc* owner) : m_owner(owner) {}

    // Record 0x12000000 with the page count.
    void SerializeCount(CArchive& ar) const;
    // Every page into its stream "%sPAGE%d" (prefix, index from 0); the result of the last page
    // (1 when the list is empty).
    int SerializePages(CArchive& ar, LPCTSTR prefix) const;
    int SavePage(int index, LPCTSTR prefix) const;

    int GetSize() const { return static_cast<int>(m_pages.size()); }
    KVConvPage* GetAt(int index) const { return m_pages[index].get(); }
    KVConvPage* Append();

    KVConvertedDoc* m_owner;
    std::vector<std::unique_ptr<KVConvPage>> m_pages;
};
