/*
 * Sets up default pages and writes them with their headers, footers, frames and optional
 * run-around and presentation parts. The page array writes only its count into the archive it is
 * given; the pages go to named streams of their own, through the owning document. A page is
 * written as one fixed record, then the optional parts, header, footer, body frames and object
 * frames, in that order.
 */
#include "legacy/KVConvPage.h"

#include <cstring>

#include "docmodel/DocFileLayout.h"
#include "legacy/KVConvertedDoc.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"

namespace {
// Twips, 1440 to the inch: 210 mm / 25.4 x 1440 is about 11906, and 297 mm gives 16838.
constexpr LONG kA4Width = 11906;
constexpr LONG kA4Height = 16838;
constexpr WORD kTopBottomMargin = 1417;  // 25 mm
constexpr WORD kLeftRightMargin = 1134;  // 20 mm
}  // namespace

void KVConvPaperSize::SetDefaults()
{
    width = kA4Width;
    height = kA4Height;
    kind = 0;
    secondKind = 0;
    word = 0;
    margins = {0, 0, 0, 0};
}

void SetDefaultPageDef(BYTE* pageDef)
{
    std::memset(pageDef, 0, kPageDefSize);
    StoreU16(pageDef + 0, kTopBottomMargin);
    StoreU16(pageDef + 2, kTopBottomMargin);
    StoreU16(pageDef + 4, kLeftRightMargin);
    StoreU16(pageDef + 6, kLeftRightMargin);
    pageDef[8] = 1;
    pageDef[14] = 0;
    // The area inside the margins: 16838 - 2 x 1417 = 14004 high and, below, 11906 - 2 x 1134 =
    // 9638 wide.
    StoreU32(pageDef + 16, kA4Height - 2 * kTopBottomMargin);
    StoreU32(pageDef + 64, kA4Width - 2 * kLeftRightMargin);
    pageDef[448] = 1;
    pageDef[496] = 1;
    pageDef[497] = 1;
}

void KVConvHeaderFooter::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    // The style object is not optional: even a header or footer without a source needs one, which
    // InitBlankAttributes can fill.
    if (!m_style)
        AfxThrowUserException();
    m_style->Serialize(ar);
}

KVConvPage::KVConvPage(KVConvPageArray* owner) : m_owner(owner), m_bodyFrames(this), m_objectFrames(this)
{
    m_paper.SetDefaults();
    SetDefaultPageDef(m_pageDef.data());
}

void KVConvPage::Serialize(CArchive& ar) const
{
    KVConvRecordHolder record(kRecordTag, kRecordSize);
    // The order and width of these writes are the record's layout, so a field moved or resized
    // here shifts everything after it.
    ByteWriter w;
    w.I32(m_paper.width);
    w.I32(m_paper.height);
    w.U8(m_paper.kind);
    w.U8(m_paper.secondKind);
    w.U16(m_paper.word);
    w.I32(m_paper.margins.left);
    w.I32(m_paper.margins.top);
    w.I32(m_paper.margins.right);
    w.I32(m_paper.margins.bottom);
    w.U16(m_pageNumber);
    w.U16(m_masterPageNumber);
    w.U32(m_flags);
    w.Bytes(m_position1.data(), m_position1.size());
    w.Bytes(m_position2.data(), m_position2.size());
    w.U32(m_word124);
    w.U32(m_word128);
    w.Bytes(m_pageDef.data(), m_pageDef.size());
    // Both presence bytes come from the pointers themselves, so they match the records written
    // below.
    w.U8(m_runAround ? 1 : 0);
    w.U8(m_presentPage ? 1 : 0);
    w.U16(0);
    record.SetBody(w.Data().data(), w.Data().size());
    record.Store(ar);
    if (m_runAround)
        m_runAround->Serialize(ar);
    if (m_presentPage)
        m_presentPage->Serialize(ar);
    m_header.Serialize(ar);
    m_footer.Serialize(ar);
    m_bodyFrames.Serialize(ar);
    m_objectFrames.Serialize(ar);
}

void KVConvRunAround::Serialize(CArchive& ar) const
{
    std::vector<BYTE> extra;
    for (const auto& entry : m_entries)
        extra.insert(extra.end(), entry.begin(), entry.end());
    ByteWriter count;
    count.U32(static_cast<DWORD>(m_entries.size()));
    WriteRecordBytes(ar, 0x11011700, count.Data(), extra);
}

void KVConvPresentPage::Serialize(CArchive& ar) const
{
    ByteWriter body;
    body.Bytes(m_record.data(), m_record.size());
    // The item count overwrites whatever m_record holds at 36. The caption and its zero unit
    // follow the fixed bytes, so the caption "AB" lengthens the body by 6.
    body.PatchU32(36, static_cast<DWORD>(m_items.size()));
    for (char16_t unit : m_caption)
        body.U16(unit);
    body.U16(0);
    WriteRecordBytes(ar, 0x16000000, body.Data());
    for (const auto& item : m_items) {
        // An item is written with the size its own count gives; a shorter block is refused.
        const uint64_t size = item.size() >= 12 ? (uint64_t{LoadU32(item.data() + 8)} + 3) * 8 : 0;
        // An item under 12 bytes cannot hold its count and gets size 0. A count of 2 needs (2 + 3)
        // x 8 = 40 bytes: a 39-byte item is refused, a 48-byte one is cut to its first 40. The
        // 64-bit sum keeps a huge count from wrapping to a small size.
        if (size == 0 || size > item.size())
            AfxThrowUserException();
        WriteRecordBytes(ar, 0x11011802, std::vector<BYTE>(item.begin(), item.begin() + static_cast<long>(size)));
    }
}

void KVConvPageArray::SerializeCount(CArchive& ar) const
{
    KVConvRecordHolder count(0x12000000, 4);
    StoreU32(count.Body() + 0, static_cast<DWORD>(m_pages.size()));
    count.Store(ar);
}

int KVConvPageArray::SerializePages(CArchive&, LPCTSTR prefix) const
{
    int result = 1;
    for (int i = 0; i < GetSize(); ++i)
        result = SavePage(i, prefix);
    return result;
}

int KVConvPageArray::SavePage(int index, LPCTSTR prefix) const
{
    // The stream name carries the zero-based index, so the order of m_pages decides which stream a
    // page lands in. Without an owner nothing is saved and the result is 0.
    CString name;
    name.Format(docfile::kPageStreamFormat, prefix, index);
    return m_owner ? m_owner->SaveNamedStream(name, GetAt(index)) : 0;
}

KVConvPage* KVConvPageArray::Append()
{
    m_pages.push_back(std::make_unique<KVConvPage>(this));
    // The array keeps ownership; the pointer stays valid while m_pages grows, as the vector moves
    // only the smart pointers.
    return m_pages.back().get();
}
