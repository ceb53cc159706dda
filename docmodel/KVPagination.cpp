/*
 * Answers which number a page shows and how it is drawn, from a table of page ranges. FindInfo
 * picks the range for a page, GetShownNumber counts on from that range's start number, and
 * FormatText puts the range's texts around a number. ApplyInfo lays a new range over the table and
 * closes it up. Reset, ApplyInfo, Copy and a load wrap their changes in OnChange(1) and
 * OnChange(0). Serialize stores the table behind a short fixed head.
 */
#include "docmodel/KVPagination.h"

#include <algorithm>

#include "docmodel/KVRecordScope.h"
#include "docmodel/NumberStyles.h"
#include "platform/base/CArchive.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVPagination, CObject, 0)

namespace {

constexpr UINT kIdPaginationUnreadable = 9609;
constexpr UINT kIdPaginationReset = 9608;

void SetLimitedText(TCHAR* field, int units, const TCHAR* text)
{
    // Clearing the whole field leaves no remains of a longer text behind the terminator. The
    // range's operator== compares every unit, so such remains would make equal texts differ.
    std::fill(field, field + units, TCHAR{0});
    if (text && text[0])
        CopyWideString(field, text, units);
}

int TextLength(const TCHAR* field, int units)
{
    int n = 0;
    while (n < units && field[n])
        ++n;
    return n;
}

}  // namespace

void CopyWideString(TCHAR* destination, const TCHAR* source, int capacity)
{
    if (!destination || !source || capacity < 1)
        return;
    int i = 0;
    for (; i < capacity - 1 && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

int KVPageNumberInfo::GetLastPage(int openDefault) const
{
    if (firstPage < 1)
        return 0;
    if (pageCount == 0)
        return openDefault;
    return firstPage + pageCount - 1;
}

void KVPageNumberInfo::SetPrefix(const TCHAR* text) { SetLimitedText(prefix, kAffixUnits, text); }
void KVPageNumberInfo::SetSuffix(const TCHAR* text) { SetLimitedText(suffix, kAffixUnits, text); }
void KVPageNumberInfo::SetFaceName(const TCHAR* text) { SetLimitedText(faceName, kFaceUnits, text); }

int KVPageNumberInfo::FormatText(TCHAR* out, int number, BOOL withPrefix, BOOL withSuffix) const
{
    if (!out || number < 1)
        return 0;
    int n = 0;
    // Each piece goes in at n without a terminator. Taking at most 39 units per affix keeps the
    // result within kMaxTextUnits: 39 + 128 + 39 + 1 = 207.
    auto append = [&](const TCHAR* field, int units) {
        const int len = TextLength(field, units);
        std::copy(field, field + len, out + n);
        n += len;
    };
    if (withPrefix)
        append(prefix, kAffixUnits - 1);
    n += FormatNumberByStyle(number, out + n, numberStyle);
    if (withSuffix)
        append(suffix, kAffixUnits - 1);
    out[n] = 0;
    return n;
}

// The order of the calls is the stored format and must match Load step for step. The fields up to
// underlineStyle take 20 bytes, the colours end at 32, the two affixes at 192 and the face name at
// 256; reserved256 fills up to 320.
void KVPageNumberInfo::Store(ByteWriter& w) const
{
    w.I16(firstPage);
    w.I16(pageCount);
    w.I16(startNumber);
    w.U8(verticalPlace);
    w.U8(alignment);
    w.U16(distance);
    w.U16(options);
    w.U16(fontSize);
    w.U16(fontStyle);
    w.U8(numberStyle);
    w.U8(underlineKind);
    w.U8(underlineWidth);
    w.U8(underlineStyle);
    w.Bytes(reserved20, sizeof reserved20);
    w.I32(underlineColor);
    w.I32(textColor);
    for (TCHAR c : prefix) w.U16(c);
    for (TCHAR c : suffix) w.U16(c);
    for (TCHAR c : faceName) w.U16(c);
    w.Bytes(reserved256, sizeof reserved256);
}

KVPageNumberInfo KVPageNumberInfo::Load(ByteReader& r)
{
    KVPageNumberInfo info;
    info.firstPage = r.I16();
    info.pageCount = r.I16();
    info.startNumber = r.I16();
    info.verticalPlace = r.U8();
    info.alignment = r.U8();
    info.distance = r.U16();
    info.options = r.U16();
    info.fontSize = r.U16();
    info.fontStyle = r.U16();
    info.numberStyle = r.U8();
    info.underlineKind = r.U8();
    info.underlineWidth = r.U8();
    info.underlineStyle = r.U8();
    r.Bytes(info.reserved20, sizeof info.reserved20);
    info.underlineColor = r.I32();
    info.textColor = r.I32();
    for (TCHAR& c : info.prefix) c = r.U16();
    for (TCHAR& c : info.suffix) c = r.U16();
    for (TCHAR& c : info.faceName) c = r.U16();
    r.Bytes(info.reserved256, sizeof info.reserved256);
    // The texts are read as terminated; a stored field without a terminator is cut.
    info.prefix[kAffixUnits - 1] = 0;
    info.suffix[kAffixUnits - 1] = 0;
    info.faceName[kFaceUnits - 1] = 0;
    return info;
}

void KVPagination::Reset()
{
    OnChange(1);
    m_arrangement = 0;
    m_defaultDefChoice = 0;
    m_option = 0;
    m_rangeSize = KVPageNumberInfo::kStoredSize;
    // One default range starts at page 1 and is open, so the whole document is covered and
    // numbered from 1.
    m_ranges.assign(1, KVPageNumberInfo{});
    OnChange(0);
}

const KVPageNumberInfo* KVPagination::FindInfo(int page) const
{
    if (m_ranges.empty())
        return nullptr;
    for (const KVPageNumberInfo& r : m_ranges) {
        if (r.firstPage < 1)
            break;
        if (r.firstPage <= page && (r.pageCount == 0 || page < r.firstPage + r.pageCount))
            return &r;
    }
    return &m_ranges.front();
}

int KVPagination::GetShownNumber(int page, int second) const
{
    if (page < 1 || second < 1)
        return 0;
    const KVPageNumberInfo* r = FindInfo(page);
    if (!r || r->startNumber < 1)
        return 0;
    // FindInfo falls back to the first range when none holds the page, so the page is tested
    // again; otherwise a page outside the table would get a number. Start number 5 at first page 3
    // gives page 7 the number 9.
    if (r->firstPage <= page && (r->pageCount == 0 || page < r->firstPage + r->pageCount))
        return r->startNumber + page - r->firstPage;
    return 0;
}

int KVPagination::FindInsertIndex(const KVPageNumberInfo& info)
{
    // Entries that ended the list become ranges from page 1, so the search and the cuts in
    // ApplyInfo work on the whole table.
    for (KVPageNumberInfo& r : m_ranges)
        if (r.firstPage < 1)
            r.firstPage = 1;
    for (size_t i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].firstPage >= info.firstPage)
            return static_cast<int>(i);
    return static_cast<int>(m_ranges.size());
}

// Walks a copy of the table and builds the new one: ranges before, the new range, what is left of
// the range reaching past its end, then the rest unchanged. Take one open range from page 1,
// numbered from 1, and a new range at page 3 with 2 pages: the result is pages 1-2, pages 3-4 and
// an open range from page 5, numbered from 5.
void KVPagination::ApplyInfo(const KVPageNumberInfo& info, BOOL wholeDocument)
{
    OnChange(1);
    if (wholeDocument) {
        m_ranges.assign(1, info);
        OnChange(0);
        return;
    }
    int insertAt = FindInsertIndex(info);
    const int first = info.firstPage;
    const int count = info.pageCount;
    const int end = first + count;
    std::vector<KVPageNumberInfo> old = m_ranges;
    std::vector<KVPageNumberInfo> out;
    enum class State { Before, Insert, After, Copy } state = State::Before;
    size_t j = 0;
    while (j < old.size()) {
        KVPageNumberInfo& r = old[j];
        if (state == State::Before && static_cast<int>(j) >= insertAt)
            state = State::Insert;
        if (state == State::Before) {
            out.push_back(r);
            const int rEnd = r.firstPage + r.pageCount;
            if (r.firstPage < first && r.pageCount != 0 && rEnd > end) {
                // The new range cuts this one in two: a head before it and a tail after it.
                const int head = first - r.firstPage;
                // With pages 1-10 and a new range of 2 pages at page 4, the head keeps 3 pages and
                // the tail gets 5 from page 6. Its start number rises by 5, so the tail pages keep
                // their numbers.
                out.back().pageCount = static_cast<SHORT>(head);
                r.firstPage = static_cast<SHORT>(end);
                r.startNumber = static_cast<SHORT>(r.startNumber + head + count);
                r.pageCount = static_cast<SHORT>(r.pageCount - (head + count));
                // j stays where it is and insertAt drops, so the next pass inserts the new range
                // and then meets this entry again as the tail.
                --insertAt;
                continue;
            }
            if (j + 1 == old.size()) {
                // j is not advanced: an open last range also reaches past the new one, and the
                // After step must still see it.
                state = State::Insert;
                continue;
            }
            ++j;
            continue;
        }
        if (state == State::Insert) {
            out.push_back(info);
            state = State::After;
            continue;
        }
        if (state == State::After) {
            if (count == 0)
                break;
            // Ranges that end before the new one does are passed over and so dropped. The first
            // that reaches its end is moved to start there, its start number shifted by as many
            // pages as its first page.
            if (r.pageCount == 0 || r.firstPage + r.pageCount >= end) {
                KVPageNumberInfo moved = r;
                moved.startNumber = static_cast<SHORT>(r.startNumber + end - r.firstPage);
                moved.firstPage = static_cast<SHORT>(end);
                out.push_back(moved);
                state = State::Copy;
            }
            ++j;
            continue;
        }
        out.push_back(r);
        ++j;
    }
    // Only an empty table leaves the new range unplaced at this point.
    if (state == State::Before || state == State::Insert)
        out.push_back(info);
    // Close the gaps: each range runs up to the next; a range the next one overtakes goes.
    size_t t = 0;
    while (t + 1 < out.size()) {
        // This happens when the moved range ended exactly where the new one ends, as its successor
        // already starts there. t stays, so the entry that slides into its place is tested next.
        if (out[t + 1].firstPage <= out[t].firstPage) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(t));
        } else {
            out[t].pageCount = static_cast<SHORT>(out[t + 1].firstPage - out[t].firstPage);
            ++t;
        }
    }
    m_ranges = std::move(out);
    OnChange(0);
}

void KVPagination::Copy(const KVPagination& other)
{
    OnChange(1);
    m_arrangement = other.m_arrangement;
    m_defaultDefChoice = other.m_defaultDefChoice;
    m_option = other.m_option;
    m_rangeSize = other.m_rangeSize;
    m_ranges = other.m_ranges;
    OnChange(0);
}

BOOL KVPagination::Equals(const KVPagination* other) const
{
    return other && m_arrangement == other->m_arrangement &&
           m_defaultDefChoice == other->m_defaultDefChoice && m_rangeSize == other->m_rangeSize &&
           m_option == other->m_option && m_ranges == other->m_ranges;
}

void KVPagination::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The body is two bytes and three words, the 8 bytes a load asks for; the ranges travel in
        // the extra part.
        ByteWriter body, extra;
        body.U8(m_arrangement);
        body.U8(m_defaultDefChoice);
        body.U16(static_cast<WORD>(m_ranges.size()));
        body.U16(KVPageNumberInfo::kStoredSize);
        body.U16(m_option);
        for (const KVPageNumberInfo& r : m_ranges)
            r.Store(extra);
        WriteRecordBytes(ar, kRecordTag, body.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, 8, kIdPaginationUnreadable);
    ByteReader body = RecordBody(*record, 8);
    const BYTE arrangement = body.U8();
    const BYTE choice = body.U8();
    const WORD count = body.U16();
    const WORD rangeSize = body.U16();
    const WORD option = body.U16();
    ByteReader extra = RecordExtra(*record);
    // A newer or damaged table, or one whose ranges are not all there, gives way to the default.
    if (count == 0 || rangeSize != KVPageNumberInfo::kStoredSize ||
        !extra.CanRead(uint64_t{count} * rangeSize)) {
        AfxMessageBox(kIdPaginationReset);
        Reset();
        return;
    }
    // The ranges are read into a local table first, so OnChange(1) still finds the old state and
    // the members change together.
    std::vector<KVPageNumberInfo> ranges;
    ranges.reserve(count);
    for (WORD i = 0; i < count; ++i)
        ranges.push_back(KVPageNumberInfo::Load(extra));
    OnChange(1);
    m_arrangement = arrangement;
    m_defaultDefChoice = choice;
    m_rangeSize = rangeSize;
    m_option = option;
    m_ranges = std::move(ranges);
    OnChange(0);
}
