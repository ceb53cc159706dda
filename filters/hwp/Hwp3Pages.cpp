// HWP 3.0 import: pages with their paper, page definition and column frames, and the paragraphs
// of the document text poured into them.
#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/KVHwp3Reader.h"

namespace {

// Turns the paragraph records of the input into pages, column frames and lines of character nodes.
// ReadParagraph drives the work: it reads one paragraph's records in file order, and for document
// text calls NewPage whenever m_textFrame is null, so clearing that pointer is how a page is
// ended. NewPage sets the paper first, then the page definition computed from it, then the column
// frames computed from both. The lists inside the text go through ReadParagraphList, or
// SkipParagraphList when their content is dropped, and both must consume the same bytes. Read
// errors collect in m_readFailed, which tells a failed list from a finished one.
LONG Clamp32(LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, -0x7FFFFFFF, 0x7FFFFFFF)); }
// Negative values become 0 and values above 65535 become 65535, so an odd margin can't wrap around
// when it is stored in 16 bits.
WORD ToWord(LONGLONG v) { return static_cast<WORD>(std::clamp<LONGLONG>(v, 0, 0xFFFF)); }

// Compared with the raw unit from the file, before its conversion to Unicode.
constexpr WORD kNoMappingMark = 0x37FA;
constexpr WORD kParagraphMark = 10;

// The result is only the paper's kind: NewPage takes the measurements from the document info
// whatever is returned here. Kind 3 gives 0, while 0, 1 and anything above 8 give kPaperKindUser.
BYTE ProgramPaperKind(BYTE hwpKind)
{
    switch (hwpKind) {
    case 2: return 14;
    case 3: return 0;
    case 4: return 4;
    case 5: return 2;
    case 6: return 3;
    case 7: return 5;
    case 8: return 1;
    default: return kPaperKindUser;
    }
}

// The margins of the definition must be set before this call, since the column gets what they
// leave of the page width: 12000 with margins of 1500 on both sides gives 9000.
void OneColumn(KVPageDef& def, LONG pageWidth)
{
    def.columnCount[0] = 1;
    def.columnExtent[0] = Clamp32(LONGLONG{pageWidth} - def.leftMargin - def.rightMargin);
    def.columnGap[0] = 0;
    def.columnOrder[0] = 1;
}

void AppendNode(KVLine* line, BYTE kind, BYTE flags, WORD att, WORD value)
{
    if (line)
        line->EnsureNodes().Add(KVCharNode{kind, flags, att, value});
}

// A line's node array grows by a few nodes at a time, which for a long paragraph copies its
// nodes thousands of times: it gets room for the paragraph's units (and the marks of a field
// around them) at once, the nodes it holds kept.
void MakeRoomForParagraph(KVLine* line, WORD charCount)
{
    if (!line)
        return;
    KVCharNodeArray& nodes = line->EnsureNodes();
    // The two extra units are the begin and end marks of a box field. The upper bound keeps a
    // paragraph of up to 65534 units from claiming all its room in one step.
    const INT_PTR growBy = std::clamp<INT_PTR>(INT_PTR{charCount} + 2, KVCharNodeArray::kGrowBy, 4096);
    // Passing the present size leaves the node count as it is, so only the growth step changes.
    nodes.SetSize(nodes.GetSize(), growBy);
}

// Marks of an imported field: its begin, its text and its end.
constexpr BYTE kFieldBegin = 0xC1;
constexpr BYTE kFieldEnd = 0xC2;
constexpr BYTE kFieldText = 0xC4;

// The line's last node, when it is a line feed, becomes a break of that kind.
void MarkLastLineFeed(KVLine* line, BYTE breakFlag)
{
    // A missing line, a line without nodes and a last node of another kind are all left alone, so
    // callers need not check first.
    if (!line || !line->m_pNodes || line->m_pNodes->Count() == 0)
        return;
    KVCharNode& last = line->m_pNodes->ElementAt(line->m_pNodes->Count() - 1);
    if (last.IsLineFeed()) {
        last.kind = node_kind::kText;
        last.flags = breakFlag;
    }
}

}  // namespace

// Adds a page and makes it current. With the limit on body pages reached, both the current page
// and the text frame become null, which ReadParagraph takes as the end of the text. Master pages
// don't count towards the limit and get no column frames.
void KVHwp3Reader::NewPage(BOOL bodyPage, const hwp3::ColumnData* columns)
{
    if (bodyPage && m_pageCount >= m_maxPages) {
        m_currentPage = nullptr;
        m_textFrame = nullptr;
        return;
    }
    KVPageArray& pages = bodyPage ? *m_body->m_bodyPages : *m_body->m_masterPages;
    auto* page = new KVPage(nullptr);
    pages.InsertPage(pages.GetSize(), page);
    if (bodyPage)
        ++m_pageCount;
    // The page is already in the array, so its size is the page's number counted from 1.
    page->m_pageNumber = static_cast<WORD>(pages.GetSize());
    page->m_masterNumber = 1;
    m_currentPage = page;

    KVPaperSize& paper = *page->m_paper;
    paper.m_kind = ProgramPaperKind(m_docInfo.paperKind);
    const LONG length = HwpUnitToTwips(m_docInfo.paperLength);
    const LONG width = HwpUnitToTwips(m_docInfo.paperWidth);
    paper.m_landscape = m_docInfo.orientation != 0 ? 1 : 0;
    // The file's length and width are exchanged for landscape: a sheet 16800 long and 11900 wide
    // becomes 16800 wide and 11900 high. All later geometry uses these exchanged values.
    paper.m_width = paper.m_landscape ? length : width;
    paper.m_height = paper.m_landscape ? width : length;
    paper.m_option = 0;
    paper.m_margins = RECT{HwpUnitToTwips(m_docInfo.bindingMargin), 0, 0, 0};

    SetupPageDefinition(bodyPage, columns);
    if (bodyPage) {
        page->m_flags |= 1;
        MakeColumnFrames();
        if (m_headerFooterMarker != -1)
            CopyHeaderFooter();
    }
}

// Fills the current page's definition, for which the paper size must already be set. Later body
// pages without column data copy the whole previous definition, margins included; the first one
// gets a single column.
void KVHwp3Reader::SetupPageDefinition(BOOL bodyPage, const hwp3::ColumnData* columns)
{
    KVPage* page = m_currentPage;
    KVPageDef& def = *page->m_pageDef;
    const LONG pageWidth = page->m_paper->m_width;
    const LONG pageHeight = page->m_paper->m_height;
    const bool withColumns = bodyPage && columns && columns->count != 0;

    // Without column data a body page takes the columns of the body page before it.
    if (bodyPage && !withColumns) {
        const KVPageArray& pages = *m_body->m_bodyPages;
        if (pages.GetSize() > 1) {
            // The new page is already the last entry, so the one before it is at size minus 2:
            // with three pages, index 1.
            def = *pages.GetAt(pages.GetSize() - 2)->m_pageDef;
            return;
        }
    }

    // Only block 0 is filled below, so the counts of the other blocks must be zero.
    std::fill(std::begin(def.columnCount), std::end(def.columnCount), 0);
    def.topMargin = ToWord(HwpUnitToTwips(LONG{m_docInfo.headerLength} + m_docInfo.topMargin));
    def.bottomMargin = ToWord(HwpUnitToTwips(LONG{m_docInfo.footerLength} + m_docInfo.bottomMargin));
    def.leftMargin = ToWord(HwpUnitToTwips(m_docInfo.leftMargin));
    def.rightMargin = ToWord(HwpUnitToTwips(m_docInfo.rightMargin));
    def.vertical = 0;
    def.blockExtent[0] = Clamp32(LONGLONG{pageHeight} - def.topMargin - def.bottomMargin);
    def.blockGap[0] = 0;

    if (!withColumns || columns->count == 1) {
        OneColumn(def, pageWidth);
        return;
    }
    // The page definition holds at most eight columns in a block.
    const int count = std::min<int>(columns->count, kMaxBlockColumns);
    const LONG gap = HwpUnitToTwips(columns->gap);
    // The gaps are summed in file units and converted once, which avoids adding up a rounding
    // error for each gap. In twips, a page 12000 wide with margins of 1500 and two columns 600
    // apart gives (12000 - 3000 - 600) / 2 = 4200 for each column.
    const LONGLONG shared = (LONGLONG{pageWidth} - def.rightMargin - def.leftMargin -
                             HwpUnitToTwips(std::min<LONG>((count - 1) * LONG{columns->gap}, 0x7FFFFF))) /
                            count;
    def.columnCount[0] = static_cast<BYTE>(count);
    for (int c = 0; c < count; ++c) {
        // Gaps and margins wider than the page leave columns of width 0 instead of negative ones.
        def.columnExtent[c] = Clamp32(std::max<LONGLONG>(shared, 0));
        def.columnGap[c] = gap;
        def.columnOrder[c] = static_cast<BYTE>(c + 1);
    }
    switch (columns->separator) {
    case 0:
        def.columnLineColor = -1;
        def.columnLineStyle = 0;
        break;
    case 1:
    case 2: def.columnLineStyle = 1; break;
    case 3: def.columnLineStyle = 3; break;
    case 4:
        def.columnLineStyle = 6;
        def.columnLineWidth = 60;
        break;
    default: break;  // the separator stays as the page definition had it
    }
}

// Makes a body text frame on the current page, which must exist, and takes the next number from
// the body's frame counter. The caller puts it in the page's list.
KVFrame* KVHwp3Reader::NewColumnFrame(const RECT& rect)
{
    auto* frame = new KVFrame;
    frame->m_pageNumber = m_currentPage->m_pageNumber;
    frame->m_frameNumber = ++m_body->m_frameCounter;
    frame->m_kind = frame_kind::kBodyText;
    frame->m_anchorKind = anchor_kind::kPage;
    frame->SetRect(HwpSaneRect(rect), TRUE);
    frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kBodyText);
    frame->SetPage(m_currentPage, 5);
    return frame;
}

// Lays the columns of block 0 side by side and sets m_pageCapacity to the sum of their heights, so
// two columns 12000 high hold 24000. ReadParagraph compares the running line height with that sum.
void KVHwp3Reader::MakeColumnFrames()
{
    KVPage* page = m_currentPage;
    const KVPageDef& def = *page->m_pageDef;
    const LONG top = HwpUnitToTwips(LONG{m_docInfo.headerLength} + m_docInfo.topMargin);
    const LONG bottom = Clamp32(LONGLONG{page->m_paper->m_height} -
                                HwpUnitToTwips(LONG{m_docInfo.footerLength} + m_docInfo.bottomMargin));
    const int count = def.GetColumnCount(0);
    m_pageCapacity = 0;
    LONGLONG left = HwpUnitToTwips(m_docInfo.leftMargin);
    LONGLONG right = 0;
    for (int c = 0; c < count; ++c) {
        if (c > 0)
            left = right + def.columnGap[c];
        // A single column runs to the right margin. Several are chained from the left: with a left
        // margin of 1500, an extent of 4200 and a gap of 600 they cover 1500 to 5700 and 6300 to
        // 10500.
        right = count == 1 ? LONGLONG{page->m_paper->m_width} - HwpUnitToTwips(m_docInfo.rightMargin)
                           : left + def.columnExtent[c];
        KVFrame* frame = NewColumnFrame(RECT{Clamp32(left), top, Clamp32(right), bottom});
        page->m_bodyList->AddFrame(frame, KVFrame::kNoOrder);
        // After the loop this is the width of the last column made.
        m_columnWidth = frame->GetWidth();
        m_pageCapacity += LONGLONG{bottom} - top;
    }
    // The page's text is put into the line list of this one frame, which must therefore have
    // content even when the frame came without a line list.
    m_textFrame = page->m_bodyList->GetHead();
    if (m_textFrame && !m_textFrame->GetLineList())
        m_textFrame->m_pContent = KVFrame::CreateContent(m_textFrame, frame_kind::kBodyText);
}

KVLine* KVHwp3Reader::NewTextLine(KVLineList* lines)
{
    if (!lines)
        return nullptr;
    auto* line = new KVLine;
    line->EnsureNodes();
    line->m_flags[2] |= line_flag::kNeedsLayout | line_flag::kInLayout;
    lines->AddTail(line);
    return line;
}

// Gives each of the paragraph's units an attribute index in atts. When the header announces
// shapes, one flag byte is read per unit, followed by a shape record unless the flag says it is
// unchanged. Without convert the same bytes are read, to keep the stream in step, but every index
// stays 0.
BOOL KVHwp3Reader::ReadCharShapes(const hwp3::ParaHeader& header, std::vector<WORD>& atts, bool convert)
{
    // Shapes are looked up by their raw bytes, and the conversion is handed over as a callback.
    auto attributeOf = [this](const Hwp3CharShapeMemo::Bytes& bytes) {
        return m_charShapeMemo.Find(bytes, [this, &bytes] {
            ByteReader r(bytes.data(), bytes.size());
            KVTextAtt att;
            ConvertCharShape(att, hwp3::CharShape::Load(r));
            return FindOrAddTextAtt(att);
        });
    };
    WORD representative = 0;
    if (convert) {
        ByteWriter w;
        // The header's shape is written back to bytes so that it has the same form of key as the
        // shapes read from the stream. Store must yield at least as many bytes as the key holds,
        // because that many are copied.
        header.charShape.Store(w);
        Hwp3CharShapeMemo::Bytes bytes;
        std::copy_n(w.Data().begin(), bytes.size(), bytes.begin());
        representative = attributeOf(bytes);
    }
    atts.assign(header.charCount, representative);
    if (!header.hasCharShapes)
        return TRUE;
    // Units flagged as unchanged repeat the last shape seen, starting with the header's. Flags of
    // same, new, same give the header's attribute, the new one, and the new one again.
    WORD previous = representative;
    for (WORD i = 0; i < header.charCount; ++i) {
        const BYTE flag = ReadByte();
        if (m_readFailed)
            return FALSE;
        if (flag != hwp3::kSameCharShape) {
            Hwp3CharShapeMemo::Bytes bytes;
            if (ReadBytes(bytes.data(), bytes.size()) != static_cast<LONGLONG>(bytes.size()))
                return FALSE;
            if (convert)
                previous = attributeOf(bytes);
        }
        atts[i] = previous;
    }
    return TRUE;
}

// The number equals that of the begin mark only while the field table hasn't grown in between.
void KVHwp3Reader::EndBoxField(KVLine* line)
{
    // Each paragraph holds the field's marks whole, so the field's text ends before the
    // paragraph mark.
    if (m_boxFieldMode)
        AppendNode(line, node_kind::kField, kFieldEnd, 0, static_cast<WORD>(m_body->m_fields->GetSize()));
}

// Reads the paragraph's units and appends them to the line; with a null line they are read and
// dropped. It needs a charCount of at least 1 and one entry in atts per unit, which the callers
// ensure by rejecting empty paragraphs and running ReadCharShapes first.
BOOL KVHwp3Reader::ReadCharStream(const hwp3::ParaHeader& header, const std::vector<WORD>& atts,
                                  KVLine* line)
{
    const int n = header.charCount;
    // Without controls the units can be read as one block of two bytes each.
    if (header.controlFlags == 0) {
        std::vector<BYTE> units(static_cast<size_t>(n) * 2);
        if (ReadBytes(units.data(), static_cast<LONGLONG>(units.size())) != static_cast<LONGLONG>(units.size()))
            return FALSE;
        if (!line)
            return TRUE;
        BYTE kind = node_kind::kText;
        BYTE flags = 0;
        // The last unit is left out and replaced by kParagraphMark after the loop, whatever its
        // value: of 5 units, 4 become text. The field's end mark has to go in between.
        for (int i = 0; i + 1 < n; ++i) {
            const WORD raw = LoadU16(units.data() + 2 * i);
            WORD value = HwpCharToUnicode(raw);
            if (header.hasCharShapes && value == kHwpNoCharacter)
                value = raw;
            if (raw == kNoMappingMark) {
                kind = node_kind::kSymbol;
                flags = node_flag::kGenerated;
            }
            if (m_noteMode && value == u')')
                continue;
            if (m_boxFieldMode)
                AppendNode(line, node_kind::kField, kFieldText, atts[static_cast<size_t>(i)], value);
            else
                AppendNode(line, kind, flags, atts[static_cast<size_t>(i)], value);
        }
        EndBoxField(line);
        AppendNode(line, node_kind::kText, 0, atts[static_cast<size_t>(n - 1)], kParagraphMark);
        return TRUE;
    }
    for (int i = 0; i < n;) {
        const WORD code = ReadWord();
        if (m_readFailed)
            return FALSE;
        const WORD att = atts[static_cast<size_t>(i)];
        if (hwp3::IsControlChar(code)) {
            int extra = 0;
            if (!ReadControl(code, att, line, extra))
                return FALSE;
            // A control may take up more units than its own code, and ReadControl reports how
            // many. At unit 3 with 7 extra units, reading goes on at unit 11, which keeps i in
            // step with atts.
            i += 1 + extra;
        } else {
            const WCHAR c = HwpCharToUnicode(code);
            if (!(m_noteMode && c == u')')) {
                // Text of a marked bookmark block, in paragraphs that carry their shapes.
                if (m_boxFieldMode)
                    AppendNode(line, node_kind::kField, kFieldText, att, c);
                else if (m_bookmarkBlock && header.hasCharShapes)
                    AppendNode(line, node_kind::kBookmark, 4, att, c);
                else
                    AppendNode(line, node_kind::kText, 0, att, c);
            }
            ++i;
        }
    }
    return TRUE;
}

// Reads one paragraph into target, or into the current page when target is null. Returns 1 to go
// on and 0 to stop, both at the end of the list and on a failed read, so callers must check
// m_readFailed to tell them apart.
int KVHwp3Reader::ReadParagraph(KVLineList* target)
{
    hwp3::ParaHeader header;
    if (!ReadRecord<hwp3::ParaHeader, hwp3::kParaHeaderSize>(header))
        return 0;
    // Pages are made and broken only by the document text; the texts inside it stay whole.
    const bool documentText = target == nullptr;

    if (documentText && (header.breakFlags & hwp3::ParaHeader::kPageBreakBefore) && m_textFrame) {
        MarkLastLineFeed(m_textFrame->GetLastLine(), node_flag::kPageBreak);
        m_textFrame = nullptr;
    }
    // Either count ends the list; no further records are read for such a header.
    if (header.charCount == 0 || header.charCount == 0xFFFF)
        return 0;

    hwp3::ColumnData columns;
    hwp3::ParaShape paraShape;
    if (header.HasOwnShape()) {
        if (!ReadRecord<hwp3::ParaShape, hwp3::kParaShapeSize>(paraShape))
            return 0;
        columns = hwp3::ColumnData{paraShape.columnCount, paraShape.columnSeparator, paraShape.columnGap};
    }
    // The page can be made only now, because its columns come from the paragraph's shape. A null
    // pointer makes it take over the previous page's definition.
    if (documentText && !m_textFrame) {
        NewPage(TRUE, header.HasOwnShape() ? &columns : nullptr);
        if (!m_textFrame)
            return 0;  // the page limit is reached: the text ends here
    }

    // The segments must be read before the shape is converted, since the conversion takes the
    // largest line height.
    LONG largestLineHeight = 0;
    for (WORD i = 0; i < header.lineSegmentCount; ++i) {
        hwp3::LineSegment segment;
        if (!ReadRecord<hwp3::LineSegment, hwp3::kLineSegmentSize>(segment))
            return 0;
        const LONG height = HwpUnitToTwips(segment.height);
        m_runningHeight += height;
        largestLineHeight = std::max(largestLineHeight, height);
    }
    // A paragraph without a shape of its own keeps the attribute of the one before.
    if (header.HasOwnShape()) {
        if (m_boxFieldMode)
            paraShape.leftMargin = 0;
        KVParaAtt att;
        ConvertParaShape(att, paraShape, largestLineHeight);
        m_paraAttIndex = FindOrAddParaAtt(att);
    }

    KVLineList* lines = documentText ? m_textFrame->GetLineList() : target;
    // A note is one line: its paragraphs continue it.
    KVLine* line = m_noteMode && lines->GetTail() ? lines->GetTail() : NewTextLine(lines);
    // A note continued on its existing line takes the attribute of the latest paragraph.
    line->m_paraAtt = m_paraAttIndex;
    MakeRoomForParagraph(line, header.charCount);
    // The field a box holds: its number is the next entry of the field table.
    if (m_boxFieldMode)
        AppendNode(line, node_kind::kField, kFieldBegin, 0, static_cast<WORD>(m_body->m_fields->GetSize()));
    std::vector<WORD> atts;
    // The line is already in its list, so nodes appended before a failure stay there.
    if (!ReadCharShapes(header, atts, true) || !ReadCharStream(header, atts, line))
        return 0;

    // The breaks can be marked only after the units are read, as they change the last node
    // appended.
    if (header.breakFlags & hwp3::ParaHeader::kColumnBreakAfter)
        MarkLastLineFeed(line, node_flag::kColumnBreak);
    if (header.breakFlags & hwp3::ParaHeader::kPageBreakAfter) {
        MarkLastLineFeed(line, node_flag::kPageBreak);
        // Inside other text the break is only marked; in the document text it also makes the next
        // paragraph open a page.
        if (documentText)
            m_textFrame = nullptr;
    }
    // Line heights that fill the page start the next paragraph on a new page; what is over is
    // counted there. A page without room breaks only where the file breaks it.
    if (documentText && m_pageCapacity > 0 && m_runningHeight >= m_pageCapacity) {
        // With a capacity of 24000 and a running height of 25000, the new page starts with 1000
        // already used.
        m_runningHeight %= m_pageCapacity;
        m_textFrame = nullptr;
    }
    return 1;
}

// A null target is refused because ReadParagraph would take it for the document text and start
// making pages. The depth limit bounds the recursion of lists within lists, and the counter goes
// back down on failure too.
BOOL KVHwp3Reader::ReadParagraphList(KVLineList* target)
{
    if (!target || m_nesting >= kMaxNesting) {
        Fail();
        return FALSE;
    }
    ++m_nesting;
    while (ReadParagraph(target)) {
    }
    --m_nesting;
    return !m_readFailed;
}

// Moves past one paragraph without adding lines or attributes of its own. The records and their
// order must match ReadParagraph, or everything read afterwards is out of place.
int KVHwp3Reader::SkipParagraph()
{
    hwp3::ParaHeader header;
    if (!ReadRecord<hwp3::ParaHeader, hwp3::kParaHeaderSize>(header))
        return 0;
    if (header.charCount == 0 || header.charCount == 0xFFFF)
        return 0;
    if (header.HasOwnShape() && Skip(hwp3::kParaShapeSize) != LONGLONG{hwp3::kParaShapeSize})
        return 0;
    const LONGLONG segments = LONGLONG{header.lineSegmentCount} * hwp3::kLineSegmentSize;
    if (Skip(segments) != segments)
        return 0;
    std::vector<WORD> atts;
    // The indexes in atts are all 0 here, but the vector must still have its full size because
    // ReadCharStream reads from it.
    if (!ReadCharShapes(header, atts, false) || !ReadCharStream(header, atts, nullptr))
        return 0;
    return 1;
}

// Shares its depth counter with ReadParagraphList, so read and skipped lists nested in each other
// count towards one limit.
BOOL KVHwp3Reader::SkipParagraphList()
{
    if (m_nesting >= kMaxNesting) {
        Fail();
        return FALSE;
    }
    ++m_nesting;
    while (SkipParagraph()) {
    }
    --m_nesting;
    return !m_readFailed;
}
