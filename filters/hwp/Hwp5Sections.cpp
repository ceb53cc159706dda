// The "BodyText" storage section by section: page setup and column controls become pages with
// their page definitions and body text column frames, and pages break by the heights of the
// lines read.
#include <algorithm>
#include <memory>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "filters/hwp/Hwp5Distribution.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

// Each section stream is loaded whole and walked paragraph by paragraph. On the way, section
// controls fill m_page and column controls fill m_columnDef, and NewPage builds every page from
// these two as they stand at that moment, so the page definition has to be read before the column
// definition that opens the page. Text height gathers in m_runningHeight and is held against
// m_pageCapacity, the summed height of the page's column frames. A column definition in the middle
// of a page closes the open band of columns and starts another below it, for which m_bandHeight
// and m_bandLineCount measure the open band alone.
constexpr DWORD kSectionDefinition = Hwp5CtrlId("secd");
constexpr DWORD kColumnDefinition = Hwp5CtrlId("cold");

// The range is symmetric, so a clamped value can be negated without overflow.
LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL)); }
// Page definition margins are unsigned words: -5 becomes 0 and 70000 becomes 65535.
WORD ToWord(LONGLONG v) { return static_cast<WORD>(std::clamp<LONGLONG>(v, 0, 0xFFFF)); }

}  // namespace

// Section streams that do not open are passed over; if none opens, the answer stays FALSE.
BOOL KVHwp5Reader::ReadBodyText()
{
    IStorage* opened = nullptr;
    if (FAILED(m_source->OpenStorage(m_distribution ? u"ViewText" : u"BodyText", nullptr,
                                     STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &opened)) ||
        !opened)
        return FALSE;
    // Released on every way out: a damaged section may raise the invalid-argument exception.
    std::unique_ptr<IStorage, void (*)(IStorage*)> bodyText(opened, [](IStorage* s) { s->Release(); });
    // The old pages go only after the storage has opened, so a failed open leaves them in place.
    m_body->m_masterPages->RemoveAll();
    m_body->m_bodyPages->RemoveAll();
    BOOL result = FALSE;
    for (int i = 0; i < m_sectionCount; ++i) {
        CString name;
        name.Format(u"Section%d", i);
        const int length = std::min(name.GetLength(), 254);
        // Zeroing the whole buffer first ends the copied name with a zero and clears what a
        // previous name left.
        std::fill(std::begin(m_sectionName), std::end(m_sectionName), 0);
        std::copy_n(static_cast<LPCTSTR>(name), length, m_sectionName);
        IStream* stream = OpenSubStream(bodyText.get(), m_sectionName);
        if (!stream)
            continue;
        std::vector<BYTE> data;
        const BOOL read = ReadWholeStream(stream, data);
        stream->Release();
        if (!read)
            return FALSE;
        // A section that cannot be deciphered refuses the document: its placeholder text is not
        // the document.
        if (m_distribution) {
            std::vector<BYTE> records;
            if (!Hwp5DecodeViewTextStream(data, records))
                return FALSE;
            // The decoded bytes take the place of the raw ones, so both kinds of document go
            // through the same LoadStream, which still inflates them when m_compressed is set.
            data = std::move(records);
        }
        m_sectionIndex = i;
        // ReadSection runs only on a stream that loaded; CloseStream then empties the buffer and
        // resets position and limit for the next section.
        result = LoadStream(std::move(data)) && ReadSection();
        CloseStream();
    }
    return result;
}

BOOL KVHwp5Reader::ReadSection()
{
    // Makes the section's first column definition open a new body page instead of a band on the
    // previous section's last page.
    m_firstColumnDef = true;
    // A field left open by the previous section does not reach into this one.
    m_field = {};
    BOOL ok = TRUE;
    std::vector<WORD> units;
    while (ReadParagraph(units)) {
        if (!BuildParagraphLines(units, nullptr) || m_pageLimitReached) {
            ok = FALSE;
            break;
        }
        // Pages break between paragraphs, after the whole paragraph has been added to the running
        // height.
        BreakPages();
        if (m_pageLimitReached) {
            ok = FALSE;
            break;
        }
    }
    // Pages made in the next section before its own column definition, such as its master page,
    // are then set up with one column and not with this section's columns.
    m_columnDef.reset();
    return ok;
}

void KVHwp5Reader::BreakPages()
{
    // A capacity below 1 (margins wider than the paper) breaks nothing.
    if (m_pageCapacity <= 0 || m_runningHeight < m_pageCapacity)
        return;
    // NewPage works out m_pageCapacity afresh, so the old value is kept for the loop count and the
    // remainder.
    const LONG capacity = m_pageCapacity;
    // With a capacity of 1000, a height of 2500 gives 1500 / 1000 + 1 = 2 pages and leaves 500 on
    // the last; a height of exactly 1000 gives one page and leaves 0.
    const LONGLONG pages = (LONGLONG{m_runningHeight} - capacity) / capacity + 1;
    for (LONGLONG i = 0; i < pages && !m_pageLimitReached; ++i)
        NewPage(1);
    m_runningHeight %= capacity;
    m_bandHeight = 0;
    m_bandLineCount = 0;
}

// Takes one control record if one comes next. Any other record, or an empty control, is put back
// for the caller to read.
void KVHwp5Reader::ReadSectionControl()
{
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return;
    if (tag != hwp5_tag::kCtrlHeader || size == 0) {
        UnreadRecordHeader();
        return;
    }
    // Added in 64 bits, because an extended record size can be large enough to wrap a 32-bit sum.
    const uint64_t end = uint64_t{StreamPosition()} + size;
    DWORD id = 0;
    {
        // The window keeps the id from being read out of the next record: one shorter than four
        // bytes yields 0xFFFFFFFF, matches neither control and is skipped. It closes before the
        // branches below, since a section definition reads on past this record's end.
        RecordWindow window(*this, end);
        id = ReadDWord();
    }
    if (id == kSectionDefinition) {
        m_controlStartsPage = true;
        ReadSectionDefinition(end);
    } else if (id == kColumnDefinition) {
        ReadColumnDefinition(end);
    } else {
        SkipTo(end);
    }
}

// The settings come in records of their own after the control header. They are taken in whatever
// order they stand until a record of another kind appears, which goes back to the stream.
void KVHwp5Reader::ReadSectionDefinition(uint64_t end)
{
    // Attribute, gaps, tab width and numbering are not used.
    SkipTo(end);
    WORD tag = 0, level = 0;
    DWORD size = 0;
    while (ReadRecordHeader(tag, level, size)) {
        const uint64_t recordEnd = uint64_t{StreamPosition()} + size;
        switch (tag) {
        case hwp5_tag::kListHeader: {
            m_readingMasterPage = true;
            // The master page copies m_page now; a page definition read later does not alter it.
            NewPage(0);
            if (m_currentPage)
                m_currentPage->m_flags |= 1;
            DWORD count = 0;
            {
                RecordWindow window(*this, recordEnd);
                count = ReadDWord();
            }
            SkipTo(recordEnd);
            // Without a column definition yet, the master page's text has nowhere to go and is
            // read past.
            if (count > 0)
                ReadParagraphList(nullptr, count);
            m_readingMasterPage = false;
            break;
        }
        case hwp5_tag::kPageDef: {
            RecordWindow window(*this, recordEnd);
            // The pointers stand in the order of the values in the record, so this order must not
            // change. A value missing from a short record is read as -1 before its conversion.
            LONG* fields[] = {&m_page.paperWidth,  &m_page.paperHeight,  &m_page.leftMargin,
                              &m_page.rightMargin, &m_page.topMargin,    &m_page.bottomMargin,
                              &m_page.headerLength, &m_page.footerLength, &m_page.gutter};
            for (LONG* field : fields)
                *field = Hwp5UnitToTwips(ReadLong());
            m_page.attribute = ReadDWord();
            SkipTo(recordEnd);
            break;
        }
        case hwp5_tag::kFootnoteShape:
        case hwp5_tag::kPageBorderFill:
        case hwp5_tag::kCtrlData:
            SkipTo(recordEnd);
            break;
        default:
            // This record belongs to whatever follows the section definition, so its header has to
            // be readable again.
            UnreadRecordHeader();
            return;
        }
    }
}

// Stores the definition and gives it its place: the section's first one opens a page, a later one
// opens a band on the current page, or a new page once the bands are used up.
void KVHwp5Reader::ReadColumnDefinition(uint64_t end)
{
    auto def = std::make_unique<Hwp5ColumnDef>();
    {
        RecordWindow window(*this, end);
        def->attribute = ReadWord();
        def->gap = Hwp5UnitToTwips(ReadWord());
        // Columns of one width store none; the word after the widths holds the upper
        // attribute bits, which are not used.
        const int widths = def->SameWidth() ? 0 : def->Count();
        // The list can end up shorter than the column count when the data runs out; FillBand gives
        // the columns left without a width an extent of 0.
        for (int i = 0; i < widths && !AtStreamEnd(); ++i)
            def->widths.push_back(Hwp5UnitToTwips(ReadWord()));
        ReadWord();
        def->dividerType = ReadByte();
        def->dividerThickness = ReadByte();
        // Tested beforehand because a failed read would answer 0xFFFFFFFF, not 0.
        def->dividerColour = AtStreamEnd() ? 0 : ReadDWord();
    }
    SkipTo(end);
    // Must be worked out before the move below, which leaves def empty. A later definition with
    // separate widths whose first is missing or 0 is kept for coming pages but opens no band.
    const bool opensBand = def->SameWidth() || (!def->widths.empty() && def->widths[0] != 0);
    // The widths stay with the definition: later pages of the section are set up from them.
    m_columnDef = std::move(def);
    if (m_firstColumnDef) {
        // The list is the whole document's, so a blank master page is made only while no section
        // has supplied one. It comes before the body page, which has to be the current page
        // afterwards.
        if (m_body->m_masterPages->GetSize() == 0)
            NewPage(0);
        NewPage(1);
        m_firstColumnDef = false;
    } else if (opensBand) {
        // Bands are numbered from 0 to kMaxColumnBlocks - 1; with the last one in use, the
        // definition gets a page of its own and the height count starts over.
        if (m_columnBand >= kMaxColumnBlocks - 1) {
            NewPage(1);
            m_runningHeight = 0;
            m_controlStartsPage = true;
        } else {
            // Raised in advance; StartColumnBand takes the step back if it opens no band.
            ++m_columnBand;
            StartColumnBand();
        }
    }
}

// Adds a body page for a nonzero flag, otherwise a master page. Both count towards m_maxPages; at
// the limit no page is made, m_currentPage stays as it was and m_pageLimitReached tells the
// callers to stop.
void KVHwp5Reader::NewPage(int bodyFlag)
{
    if (m_pageCount >= m_maxPages) {
        m_pageLimitReached = true;
        return;
    }
    KVPageArray& pages = bodyFlag ? *m_body->m_bodyPages : *m_body->m_masterPages;
    auto* page = new KVPage(nullptr);
    pages.InsertPage(pages.GetSize(), page);
    ++m_pageCount;

    KVPaperSize& paper = *page->m_paper;
    paper.m_kind = Hwp5PaperKind(m_page.paperWidth, m_page.paperHeight);
    paper.m_landscape = m_page.Landscape() ? 1 : 0;
    // The stored size is that of the upright sheet, so landscape swaps it: 11906 by 16838 becomes
    // 16838 wide and 11906 high. The paper kind above is looked up from the unswapped size.
    paper.m_width = m_page.Landscape() ? m_page.paperHeight : m_page.paperWidth;
    paper.m_height = m_page.Landscape() ? m_page.paperWidth : m_page.paperHeight;
    paper.m_option = 0;
    paper.m_margins = RECT{m_page.gutter, 0, 0, 0};

    // Taken after the insertion, so numbers start at 1 and run separately for master and body
    // pages.
    page->m_pageNumber = static_cast<WORD>(pages.GetSize());
    page->m_masterNumber = 1;
    page->m_flags |= 1;
    // The page the text leaves is compressed while the rest is read; the save stores those
    // bytes for every page that has not changed since.
    if (m_currentPage)
        m_body->PrecompressPage(*m_currentPage);
    // Has to be set before the next call, which takes the paper size from the current page.
    m_currentPage = page;
    SetupPageDefinition(*page->m_pageDef);
    m_columnBand = 0;
    // Master pages get no column frames, and m_columnFrame and the page capacity are left alone
    // for them.
    if (bodyFlag) {
        MakeColumnFrames(page->m_bodyList);
        if (m_lastHeaderFooter != -1)
            CopyHeaderFooter();
    }
}

// Writes the columns of one band. The column arrays are flat, with kMaxBlockColumns slots per
// band, so column c of a band lies at base + c.
void KVHwp5Reader::FillBand(KVPageDef& def, int band, LONG paperWidth) const
{
    const int base = band * kMaxBlockColumns;
    const int count = m_columnDef ? std::min(m_columnDef->Count(), kMaxBlockColumns) : 0;
    if (count > 1) {
        def.columnCount[band] = static_cast<BYTE>(count);
        // Paper 12000 wide with margins of 1000 each, two columns and a gap of 400 gives (12000 -
        // 400 - 2000) / 2 = 4800 per column.
        const LONGLONG shared = (LONGLONG{paperWidth} - LONGLONG{count - 1} * m_columnDef->gap -
                                 m_page.rightMargin - m_page.leftMargin) / count;
        for (int c = 0; c < count; ++c) {
            const auto& widths = m_columnDef->widths;
            def.columnExtent[base + c] = m_columnDef->SameWidth()
                                             ? Clamp32(shared)
                                             : (static_cast<size_t>(c) < widths.size() ? widths[c] : 0);
            // The gap lies before its column; AddColumnFrames does not use that of column 0.
            def.columnGap[base + c] = m_columnDef->gap;
            def.columnOrder[base + c] = static_cast<BYTE>(c + 1);
        }
        return;
    }
    def.columnCount[band] = 1;
    def.columnExtent[base] = Clamp32(LONGLONG{paperWidth} - m_page.rightMargin - m_page.leftMargin);
    def.columnGap[base] = 0;
    def.columnOrder[base] = 1;
}

void KVHwp5Reader::SetupPageDefinition(KVPageDef& def)
{
    // The page's own paper already has landscape applied, unlike the sizes in m_page, which serve
    // only when there is no current page.
    const KVPaperSize* paper = m_currentPage ? m_currentPage->m_paper : nullptr;
    const LONG width = paper ? paper->m_width : m_page.paperWidth;
    const LONG height = paper ? paper->m_height : m_page.paperHeight;
    const LONGLONG top = m_page.TextTopMargin();
    const LONGLONG bottom = m_page.TextBottomMargin();
    def.topMargin = ToWord(top);
    def.bottomMargin = ToWord(bottom);
    def.leftMargin = ToWord(m_page.leftMargin);
    def.rightMargin = ToWord(m_page.rightMargin);
    // Bands not yet started count zero columns; FillBand sets the count when a band is opened.
    std::fill(std::begin(def.columnCount), std::end(def.columnCount), 0);
    def.vertical = 0;
    // The first band takes the full text height until StartColumnBand cuts it to the height of its
    // text.
    def.blockExtent[0] = Clamp32(LONGLONG{height} - bottom - top);
    def.blockGap[0] = 0;
    FillBand(def, 0, width);
    TakeColumnDivider(def, true);
}

void KVHwp5Reader::TakeColumnDivider(KVPageDef& def, bool firstBand) const
{
    // A page has one divider for all its bands: a band of columns with a divider gives it its
    // line, one without leaves the line an earlier band gave.
    if (!m_columnDef || m_columnDef->Count() <= 1)
        return;
    if (m_columnDef->dividerType != 0) {
        def.columnLineStyle = Hwp5LineStyle(m_columnDef->dividerType);
        def.columnLineWidth = Hwp5ThicknessTwips(m_columnDef->dividerThickness);
        def.columnLineColor = static_cast<LONG>(m_columnDef->dividerColour);
    } else if (firstBand) {
        def.columnLineColor = -1;
    }
}

// Lays the band's columns side by side from the left margin. With a margin of 1000, extents of
// 4800 and a gap of 400 they span 1000 to 5800 and 6200 to 11000. If first is given, that frame is
// moved to the first column and keeps its content; the other columns get new frames.
void KVHwp5Reader::AddColumnFrames(int band, LONG top, LONG bottom, KVFrame* first)
{
    KVPage* page = m_currentPage;
    const KVPageDef& def = *page->m_pageDef;
    const int count = std::min<int>(def.columnCount[band], kMaxBlockColumns);
    const int base = band * kMaxBlockColumns;
    LONGLONG left = m_page.leftMargin;
    LONGLONG right = 0;
    for (int c = 0; c < count; ++c) {
        if (c > 0)
            left = right + def.columnGap[base + c];
        // A lone column runs to the right margin whatever its stored extent.
        right = count > 1 || c > 0 ? left + def.columnExtent[base + c]
                                   : LONGLONG{page->m_paper->m_width} - m_page.rightMargin;
        const RECT rect{Clamp32(left), top, Clamp32(right), bottom};
        if (c == 0 && first) {
            first->SetRect(HwpSaneRect(rect), TRUE);
        } else {
            KVFrame* frame = NewFrame(frame_kind::kBodyText, rect, FALSE, TRUE);
            page->m_bodyList->AddFrame(frame, KVFrame::kNoOrder);
        }
        // Text flows through all columns, so each adds its height: two columns of 14000 hold
        // 28000. The sum starts from the present value, which is why callers either zero it before
        // or recount afterwards.
        m_pageCapacity = Clamp32(LONGLONG{m_pageCapacity} + bottom - top);
    }
}

// Counts again from the frames themselves, since closing a band shortens frames that had been
// counted at full height.
void KVHwp5Reader::CountPageCapacity()
{
    LONGLONG capacity = 0;
    const KVFrameList& frames = *m_currentPage->m_bodyList;
    for (KVFrame* frame = frames.GetHead(); frame; frame = frames.GetNext(frame))
        capacity += LONGLONG{frame->m_rect.bottom} - frame->m_rect.top;
    m_pageCapacity = Clamp32(capacity);
}

void KVHwp5Reader::MakeColumnFrames(KVFrameList* bodyFrames)
{
    // Cleared before the checks, so that an early return leaves a capacity of 0, at which
    // BreakPages does nothing.
    m_pageCapacity = 0;
    if (!m_currentPage || bodyFrames != m_currentPage->m_bodyList)
        return;
    const LONG top = Clamp32(m_page.TextTopMargin());
    const LONG bottom = Clamp32(LONGLONG{m_currentPage->m_paper->m_height} - m_page.TextBottomMargin());
    AddColumnFrames(0, top, bottom);
    // The first column's frame is the one GetFrameLines falls back on for body text.
    m_columnFrame = bodyFrames->GetHead();
}

void KVHwp5Reader::StartColumnBand()
{
    KVPage* page = m_currentPage;
    const int band = m_columnBand;
    // The definition stands at the start of its paragraph, whose lines were counted already:
    // they belong to the new band, not to the one it closes.
    const LONG carried = std::clamp<LONG>(m_paragraphHeight, 0, std::max<LONG>(m_bandHeight, 0));
    const LONG carriedLines = std::clamp<LONG>(m_paragraphLineCount, 0, std::max<LONG>(m_bandLineCount, 0));
    if (!page || band < 1 || band >= kMaxColumnBlocks) {
        m_columnBand = std::max(band - 1, 0);
        return;
    }
    if (m_bandHeight - carried == 0) {
        // Nothing was written in the open band: the new definition shapes it instead.
        m_columnBand = band - 1;
        ReshapeOpenBand(band - 1);
        return;
    }
    m_bandHeight -= carried;
    m_bandLineCount -= carriedLines;
    KVPageDef& def = *page->m_pageDef;
    const int count = m_columnDef ? std::max(m_columnDef->Count(), 1) : 1;
    const int previousCount = std::max<int>(def.columnCount[band - 1], 1);
    if ((m_bandLineCount & 1) && count > 1)
        m_bandHeight = Clamp32(LONGLONG{m_bandHeight} + m_lastLineHeight);
    // The text is spread evenly over the columns, so 6000 in two columns needs a band 3000 high.
    def.blockExtent[band - 1] = m_bandHeight / previousCount;
    def.blockGap[band - 1] = 0;
    m_bandHeight = carried;
    m_bandLineCount = carriedLines;

    // The new band gets the height left on the page: 16838 less margins of 1000 each and earlier
    // bands of 4838 is 10000.
    LONGLONG used = 0;
    for (int b = 0; b < band; ++b)
        used += def.blockExtent[b];
    def.blockExtent[band] =
        Clamp32(LONGLONG{page->m_paper->m_height} - def.bottomMargin - def.topMargin - used);
    def.blockGap[band] = 0;
    FillBand(def, band, page->m_paper->m_width);

    // The previous band's frames end where its text ended; the new band starts below them.
    KVFrameList& frames = *page->m_bodyList;
    KVFrame* last = frames.GetTail();
    // The columns of a band share one top, so the last frame's top serves for the whole band.
    const LONG line = last ? Clamp32(LONGLONG{last->m_rect.top} + def.blockExtent[band - 1]) : 0;
    KVFrame* f = last;
    // The closing band's frames are the last in the list, one per column, so exactly that many are
    // shortened from the tail backwards.
    for (int i = 0; i < previousCount && f; ++i, f = frames.GetPrev(f)) {
        RECT rect = f->m_rect;
        rect.bottom = line;
        f->SetRect(HwpSaneRect(rect), TRUE);
    }
    AddColumnFrames(band, line, Clamp32(LONGLONG{line} + def.blockExtent[band]));
    TakeColumnDivider(def, false);
    CountPageCapacity();
    def.blockLineStyle = 0;
    def.blockLineWidth = 0;
    def.blockLineColor = -1;
}

void KVHwp5Reader::ReshapeOpenBand(int band)
{
    KVPage* page = m_currentPage;
    KVPageDef& def = *page->m_pageDef;
    KVFrameList& frames = *page->m_bodyList;
    // The band's frames are the last ones of the page; its first may be the page's text frame
    // with the lines read so far, so it stays and takes the new first column's place.
    const int previousCount = std::clamp<int>(def.columnCount[band], 1, kMaxBlockColumns);
    KVFrame* first = frames.GetTail();
    for (int i = 1; i < previousCount && first && frames.GetPrev(first); ++i)
        first = frames.GetPrev(first);
    if (!first)
        return;
    // Only the frames behind the first are deleted; in band 0 m_columnFrame may point to the
    // first.
    while (KVFrame* after = frames.GetNext(first))
        frames.UnlinkAndDelete(after);
    FillBand(def, band, page->m_paper->m_width);
    TakeColumnDivider(def, band == 0);
    // The band keeps its top and bottom; only the division into columns changes.
    AddColumnFrames(band, first->m_rect.top, first->m_rect.bottom, first);
    CountPageCapacity();
}

KVFrame* KVHwp5Reader::NewFrame(BYTE kind, const RECT& rect, BOOL anchored, BOOL makeContent)
{
    return HwpNewFrame(*m_body, m_currentPage, kind, rect, anchored, makeContent);
}

// Finds the line list that text is written to, with null standing for the current column frame.
// The result is null if there is no such frame or if it does not hold lines.
KVLineList* KVHwp5Reader::GetFrameLines(KVFrame* frame)
{
    if (!frame)
        frame = m_columnFrame;
    if (!frame)
        return nullptr;
    frame->PrepareContent();
    // Content is created only where there is none, so lines already read are not replaced.
    if (!frame->GetLineList() && frame->HoldsLines() && !frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame->m_kind);
    return frame->GetLineList();
}
