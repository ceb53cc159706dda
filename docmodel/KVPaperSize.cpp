/*
 * Describes a page's paper and matches its size against a fixed table of paper kinds. The table is
 * written in millimetres and turned into twips on first use; a kind number is an index into it.
 * SetSize takes twips and derives kind and orientation, while ToTwips and ToMillimetres change
 * only the lengths.
 */
#include "docmodel/KVPaperSize.h"

#include <algorithm>
#include <array>

#include "docmodel/LanguageId.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

IMPLEMENT_SERIAL(KVPaperSize, CObject, 0)

namespace {

constexpr WORD kLanguageUsEnglish = 1033;
constexpr int kPaperKindLetter = 4;

struct PaperMm {
    LONG width;
    LONG height;
};
// The position of an entry is its kind number, which Serialize stores, so entries must not move.
// Index 6 is the user-defined kind and has no size.
constexpr std::array<PaperMm, 17> kPaperMm = {{
    {210, 297}, {297, 420}, {182, 257}, {257, 364}, {216, 279}, {216, 355},
    {0, 0},     {148, 210}, {105, 148}, {152, 224}, {128, 182}, {124, 176},
    {103, 182}, {203, 279}, {335, 279}, {270, 210}, {254, 190},
}};

// The table in twips, built once from the millimetres.
const std::array<SIZE, 17>& PaperTable()
{
    static const std::array<SIZE, 17> table = [] {
        std::array<SIZE, 17> t{};
        for (size_t i = 0; i < kPaperMm.size(); ++i)
            t[i] = SIZE{MillimetresToTwips(kPaperMm[i].width), MillimetresToTwips(kPaperMm[i].height)};
        return t;
    }();
    return table;
}

void ConvertRect(RECT& r, LONG (*convert)(LONG))
{
    r.left = convert(r.left);
    r.top = convert(r.top);
    r.right = convert(r.right);
    r.bottom = convert(r.bottom);
}

}  // namespace

// An inch is 1440 twips or 25.4 mm, and both are taken ten times to stay in whole numbers. 210 mm
// is 11905.5 twips, rounded to 11906, and comes back as 210.
LONG MillimetresToTwips(LONG mm) { return MulDiv(mm, 14400, 254); }
LONG TwipsToMillimetres(LONG twips) { return MulDiv(twips, 254, 14400); }

void KVPaperSize::SetDefault()
{
    m_kind = GetSystemLanguageId() == kLanguageUsEnglish ? kPaperKindLetter : 0;
    const SIZE& size = PaperTable()[m_kind];
    m_width = size.cx;
    m_height = size.cy;
    m_landscape = 0;
    m_option = 0;
    m_margins = RECT{};
}

int KVPaperSize::SetSize(LONG width, LONG height)
{
    m_width = width;
    m_height = height;
    // Equal sides count as upright.
    m_landscape = height < width ? 1 : 0;
    m_kind = static_cast<BYTE>(FindPaperKind(width, height));
    return m_kind;
}

// The object does not record its unit, so the caller must keep track of it; a second call would
// scale the lengths again.
void KVPaperSize::ToTwips()
{
    m_width = MillimetresToTwips(m_width);
    m_height = MillimetresToTwips(m_height);
    ConvertRect(m_margins, MillimetresToTwips);
}

void KVPaperSize::ToMillimetres()
{
    m_width = TwipsToMillimetres(m_width);
    m_height = TwipsToMillimetres(m_height);
    ConvertRect(m_margins, TwipsToMillimetres);
}

void KVPaperSize::Serialize(CArchive& ar)
{
    BYTE rect[16];
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_width) << static_cast<DWORD>(m_height) << m_kind << m_landscape
           << m_option;
        const LONG values[4] = {m_margins.left, m_margins.top, m_margins.right, m_margins.bottom};
        for (int i = 0; i < 4; ++i)
            StoreU32(rect + 4 * i, static_cast<DWORD>(values[i]));
        ar.Write(rect, sizeof rect);
        return;
    }
    // Everything is read into locals first, so a short margin rectangle throws before a member has
    // changed.
    DWORD width = 0, height = 0;
    BYTE kind = 0, landscape = 0;
    WORD option = 0;
    ar >> width >> height >> kind >> landscape >> option;
    if (ar.Read(rect, sizeof rect) != sizeof rect)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_width = static_cast<LONG>(width);
    m_height = static_cast<LONG>(height);
    m_kind = kind;
    m_landscape = landscape;
    m_option = option;
    m_margins = RECT{static_cast<LONG>(LoadU32(rect)), static_cast<LONG>(LoadU32(rect + 4)),
                     static_cast<LONG>(LoadU32(rect + 8)), static_cast<LONG>(LoadU32(rect + 12))};
}

int FindPaperKind(LONG width, LONG height)
{
    const LONG small = std::min(width, height);
    const LONG large = std::max(width, height);
    const auto& table = PaperTable();
    for (size_t i = 0; i < table.size(); ++i) {
        // Some entries, such as 270 by 210, are wider than tall, so the table's sides are sorted
        // too. The match is exact: 16838 by 11906 twips is kind 0, one twip more on either side
        // gives 6.
        if (std::min(table[i].cx, table[i].cy) == small && std::max(table[i].cx, table[i].cy) == large)
            return static_cast<int>(i);
    }
    return kPaperKindUser;
}

BOOL GetPaperSizeEntry(int kind, SIZE& size)
{
    if (kind < 0 || kind >= GetPaperSizeCount()) {
        size = SIZE{};
        return FALSE;
    }
    // Kind 6 lies inside the table, so it succeeds with a zero size.
    size = PaperTable()[static_cast<size_t>(kind)];
    return TRUE;
}

int GetPaperSizeCount() { return static_cast<int>(kPaperMm.size()); }

CString GetPaperKindName(int kind)
{
    CString name;
    // The ids for 0 to 15 run from 21581 to 21596. The id for 16 lies apart, so a further kind
    // needs its own case here.
    if (kind >= 0 && kind <= 15)
        name.LoadString(static_cast<UINT>(21581 + kind));
    else if (kind == 16)
        name.LoadString(21875);
    return name;
}
