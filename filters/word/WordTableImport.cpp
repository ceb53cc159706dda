// Word tables on import: a run of table paragraphs is collected into rows of cells (each cell a
// line list filled by the character import), then built into a table frame with its rows and
// cell frames, estimated row heights, cell borders and vertically merged cells, and anchored in
// the text by an anchor line.
#include <algorithm>
#include <cstdlib>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "drawing/KVTemplate.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordTable.h"
#include "filters/word/WordRanges.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"

namespace {

// A cell's text as the converter collects it.
struct WordCellLines : KVWordCellRecord {
    // Created with the record, so the list is never null while a cell is collected; its lines are
    // later unlinked one by one into the cell frame's own list.
    std::unique_ptr<KVLineList> lines = std::make_unique<KVLineList>();
};

// Tables nest no deeper than this; a deeper paragraph is taken as text of the innermost cell.
constexpr int kMaxTableDepth = 16;

// A paragraph flagged as in a table counts as depth 1 even when itap is 0; outside a table the
// depth is 0 whatever itap holds.
int TableDepth(const KVWordPap& pap)
{
    return pap.fInTable ? std::max<int>(pap.itap, 1) : 0;
}

// Two neighbouring rows whose position differs in one of these values belong to different tables,
// which is how CollectTableRows finds the seam between them.
bool SamePosition(const KVWordTap& a, const KVWordTap& b)
{
    return a.tpc == b.tpc && a.dxaAbs == b.dxaAbs && a.dyaAbs == b.dyaAbs;
}

// Bounds each loop over a row's cell arrays: a negative itcMac gives no cells, one that is too
// large stops at kMaxCells.
int CellCount(const KVWordTap& tap) { return std::clamp<int>(tap.itcMac, 0, KVWordTap::kMaxCells); }

// A cell's text ends with a paragraph end like every flow of text: a cell without text holds one
// empty paragraph.
void GiveEmptyCellItsParagraph(KVLineList* lines)
{
    // A null list and a list that already has lines are left alone, so callers may call this after
    // filling without checking first.
    if (!lines || !lines->IsEmpty())
        return;
    auto* empty = new KVLine;
    empty->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    lines->AddTail(empty);
}

} // namespace

// Reads from cp until the table of this depth ends and returns the position after what it
// consumed, or -1 without a collector. Text goes into the current cell, a cell mark closes the
// cell, and a row end moves the gathered cells into a new row. A deeper paragraph makes the method
// call itself with a collector of its own.
LONG KVWordConverter::CollectTableRows(LONG cp, LONG, int depth, KVWordTable* collector)
{
    // Cells are imported with a fresh story state, so the counters and flags of the surrounding
    // text neither leak into the cells nor get changed by them; the saved state comes back after
    // the loop.
    KVWordStoryState saved;
    SaveStory(saved);
    const KVWordStoryState fresh;
    RestoreStory(fresh);
    const KVWordPap startPap = *g_pWordPap;
    if (depth == 1) {
        // An existing pending table is continued, so rows from several calls at depth 1 gather in
        // one table until FlushPendingTable takes it.
        if (!pendingTable)
            pendingTable = std::make_unique<KVWordTable>();
        collector = pendingTable.get();
    }
    if (!collector)
        return -1;
    const LONG savedInCell = inCell;
    inCell = 1;
    KVWordTap previousTap;
    std::vector<std::unique_ptr<KVWordCellRecord>> cells;
    std::vector<std::unique_ptr<KVWordTable>> nested;
    WordCellLines* cell = nullptr;
    // Holds the position just behind the last complete row, the point to go back to when the next
    // row turns out to start another table.
    LONG afterLastRow = cp;
    const LONG end = reader->pieceCps.back();
    KVWordTextCursor cursor;
    SeekCp(cp, cursor);
    while (cp < end) {
        KVWordTextRun run;
        if (!BeginTextRun(cp, cursor, run))
            break;
        const LONG fc = run.fc, runEnd = run.end;
        // A reference to the global properties, not a copy: the nested call and the next
        // BeginTextRun can change what it shows.
        const KVWordPap& pap = *g_pWordPap;
        const int itap = TableDepth(pap);
        // Ends the table at text outside tables, at a shallower paragraph or at the end of the
        // main text. cp is not advanced, so the caller goes on with that very paragraph.
        if (itap == 0 || itap < depth || cp >= reader->ccpText)
            break;
        // The outer table and nested tables mark their row ends with different flags, and the
        // depth must match too, so an inner row end cannot close an outer row.
        const bool rowEnd = (depth == 1 ? pap.fTtp != 0 : pap.fInnerTtp != 0) && itap == depth;
        // A row's position is known only at its end, when its cells have already been read. If it
        // differs from the row before, reading goes back behind that row, and the cells gathered
        // since are dropped here to be read again as part of the next table.
        if (!collector->rows.empty() && rowEnd && !SamePosition(*g_pWordTap, previousTap)) {
            cp = afterLastRow;
            SeekCp(cp, cursor);
            break;
        }
        if (itap > depth && depth < kMaxTableDepth) {
            auto inner = std::make_unique<KVWordTable>();
            const LONG next = CollectTableRows(cp, runEnd, depth + 1, inner.get());
            if (next < 0) {
                inCell = savedInCell;
                RestoreStory(saved);
                return -1;
            }
            // A cell can begin with a nested table, before any text has created its record.
            if (!cell) {
                cells.push_back(std::make_unique<WordCellLines>());
                cell = static_cast<WordCellLines*>(cells.back().get());
            }
            KVLine* reference = MakeAnchorLine(nullptr, FALSE);
            KVCharNode node = *reference->GetNode(0);
            // The placeholder line carries the index of the nested table within its row: the first
            // gets 0, the second 1. FinishTableCells uses the index to replace the line by an
            // anchor to the built frame, so the order of this vector must not change.
            node.value = static_cast<DWORD>(nested.size());
            reference->m_pNodes->SetAt(0, node);
            cell->lines->AddTail(reference);
            nested.push_back(std::move(inner));
            newParagraph = 1;
            // Without progress the same paragraph would start the same nested table again and the
            // loop would not end.
            if (next <= cp)
                break;
            cp = next;
            SeekCp(cp, cursor);
            continue;
        }
        LONG span = run.Span();
        // The step stays within the main text and the current piece and is at least 1, so cp moves
        // on. With a run of 200 characters, 50 left in the text and 120 in the piece, 50 are read.
        span = std::clamp<LONG>(std::min(span, reader->ccpText - cp), 1, reader->charsLeftInPiece);
        if (rowEnd) {
            auto row = std::make_unique<KVWordTableRow>();
            // The row needs its own copy, because the global table properties are overwritten when
            // later rows are read.
            row->tap.CopyFrom(*g_pWordTap);
            row->pap = pap;
            row->cells = std::move(cells);
            row->nestedTables = std::move(nested);
            // The flag is handed to the row and cleared, so an object found in this row does not
            // count for the next one.
            row->holdsFloatingObject = holdsFloatingObject;
            holdsFloatingObject = 0;
            previousTap.CopyFrom(*g_pWordTap);
            collector->rows.push_back(std::move(row));
            cells.clear();
            nested.clear();
            cell = nullptr;
            lineCounter = 0;
            newParagraph = 1;
            afterLastRow = cp + span;
        } else {
            if (!cell) {
                cells.push_back(std::make_unique<WordCellLines>());
                cell = static_cast<WordCellLines*>(cells.back().get());
                lineCounter = 0;
            }
            // Lines are not broken by width here: the cell edges are taken from the row's
            // properties at its end. MeasureCellHeight estimates the wrapping once they are known.
            widthLimit = kLargest;
            const std::vector<WCHAR> chars = ReadTextChars(fc, span, reader->currentPieceWide);
            if (!chars.empty())
                ImportRun(cp, static_cast<LONG>(chars.size()), cell->lines.get(), chars.data());
            const WCHAR last = chars.empty() ? 0 : chars.back();
            // Character 7 closes a cell of the outer table, while a nested cell closes with a
            // paragraph end (13) whose properties flag it. The record stays in the row's list;
            // only the pointer is dropped, so the next text opens a new cell.
            if (last == 7 || (last == 13 && pap.fInnerTableCell))
                cell = nullptr;
        }
        AdvanceText(span, cp);
    }
    inCell = savedInCell;
    RestoreStory(saved);
    // When reading stopped at a paragraph outside tables, the global properties return to those
    // that held when the collection began.
    if (TableDepth(*g_pWordPap) == 0)
        g_pWordPap->CopyFrom(startPap);
    return std::max(cp, afterLastRow);
}

// Estimates the height of one cell by adding up line heights, counting how often the characters
// overrun cellWidth. It also changes the text: black characters on dark shading become white. The
// paddings must already be resolved, since they are added as they stand. A cell for which no text
// was collected gives 0.
LONG KVWordConverter::MeasureCellHeight(KVWordTable& table, size_t r, size_t c, LONG cellWidth)
{
    KVWordTableRow& row = *table.rows[r];
    if (c >= row.cells.size())
        return 0;
    auto* cell = static_cast<WordCellLines*>(row.cells[c].get());
    const bool dark = c < static_cast<size_t>(KVWordTap::kMaxCells) && IsDarkShading(row.tap.rgshd[c], row.tap.fShdNew);
    LONGLONG height = 0;
    LONG lastLine = 0;
    for (KVLine* line = cell->lines->GetHead(); line; line = cell->lines->GetNext(line)) {
        LONG lineWidthSoFar = 0;
        LONG size = 0;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            KVCharNode node = *line->GetNode(i);
            // A copy: adding the light attribute may move the attribute array.
            const KVTextAtt att = body->m_textAtts->GetAttOrDefault(node.attIndex);
            // Colour 0 would be hard to read on a dark cell. Other colours are kept, and the
            // changed node has to be written back because node is a copy.
            if (dark && att.textColor == 0 && node.IsTextCarrying()) {
                KVTextAtt light = att;
                light.textColor = 0xFFFFFF;
                node.attIndex = static_cast<WORD>(body->m_textAtts->FindOrAdd(light));
                line->m_pNodes->SetAt(i, node);
            }
            if (node.kind == node_kind::kAnchor) {
                // An anchored object takes part with its height, so a line with further text
                // becomes at least as tall as the object requires.
                if (KVFrame* frame = body->FindAnchoredFrame(node.value))
                    size = std::max<LONG>(size, frame->GetHeight(FALSE) / 10);
                continue;
            }
            const WCHAR code = node.Code();
            // The range of the Hangul syllables, which take their height from the wide font size.
            const bool wide = code >= 0xAC00 && code <= 0xD7A3;
            size = std::max<LONG>(size, (wide ? att.sizeWide : att.sizeLatin) / 10);
            // Codes 10 and 11 end a line: its height is added and the width starts again at 0.
            // size is kept, so later lines of the same KVLine are at least as tall as the largest
            // character so far.
            if (code == 10 || code == 11) {
                lastLine = GetParaLineHeight(line->m_paraAtt, std::max<LONG>(size * 2 / 2, 1) * 2 / 2);
                height += lastLine;
                lineWidthSoFar = 0;
                continue;
            }
            lineWidthSoFar += att.sizeLatin;
            // The overhang is carried into the next line. With a cell width of 2000 and characters
            // of 200, the eleventh brings the sum to 2200, one line is added and 200 remain. A
            // width of 0 or less turns wrapping off.
            if (cellWidth > 0 && lineWidthSoFar > cellWidth) {
                lastLine = GetParaLineHeight(line->m_paraAtt, std::max<LONG>(size, 1) * 2);
                height += lastLine;
                lineWidthSoFar -= cellWidth;
            }
        }
        // Counts the last, unfinished line. After a line end the width is 0, so that line is not
        // counted twice.
        if (lineWidthSoFar > 0) {
            lastLine = GetParaLineHeight(line->m_paraAtt, std::max<LONG>(size, 1) * 2);
            height += lastLine;
        }
    }
    // Belongs to the row, not the cell: each measured cell overwrites it.
    row.lastLineHeight = lastLine;
    return Clamp32(height + row.tap.Padding(static_cast<int>(c), KVWordTap::kTop) +
                   row.tap.Padding(static_cast<int>(c), KVWordTap::kBottom));
}

// Builds the frame in two passes. The first resolves paddings, estimates row heights and aligns
// the left edges; the second creates rows and cells from these values, because the frame needs the
// total height first. FinishTableCells then fills the cells. A table without rows gives nullptr,
// and the caller has to anchor the returned frame.
KVFrame* KVWordConverter::BuildTable(KVWordTable& table)
{
    if (table.rows.empty())
        return nullptr;
    const KVWordSep& sep = *g_pWordSep;
    // Cell edges are relative to the text area; adding the left margin and gutter makes them page
    // coordinates.
    const LONG offset = sep.dxaLeft + sep.dzaGutter;
    bool merged = false;
    for (auto& row : table.rows) {
        for (int c = 0; c < CellCount(row->tap); ++c)
            merged |= row->tap.rgtc[c].fVertMerge && row->tap.rgtc[c].fVertRestart;
    }
    LONGLONG tableHeight = 0;
    const SHORT firstLeft = table.rows[0]->tap.rgdxaCenter[0];
    for (size_t r = 0; r < table.rows.size(); ++r) {
        KVWordTap& tap = table.rows[r]->tap;
        const int count = CellCount(tap);
        LONG padding = 0;
        LONG rowHeight = 0;
        for (int c = 0; c < count; ++c) {
            for (KVWordTap::Side side : {KVWordTap::kLeft, KVWordTap::kRight, KVWordTap::kTop, KVWordTap::kBottom}) {
                // 0xFFFF marks a padding the cell does not set itself, so the row's default
                // replaces it. This has to happen before the width and height are worked out
                // below, and FinishTableCells relies on it for the text margins.
                if (tap.Padding(c, side) == 0xFFFF)
                    tap.SetPadding(c, side, tap.PaddingDefault(side));
            }
            padding = std::max<LONG>(padding, tap.Padding(c, KVWordTap::kTop) + tap.Padding(c, KVWordTap::kBottom));
            const LONG width = tap.rgdxaCenter[c + 1] - tap.rgdxaCenter[c] - tap.Padding(c, KVWordTap::kLeft) -
                               tap.Padding(c, KVWordTap::kRight);
            const LONG h = MeasureCellHeight(table, r, static_cast<size_t>(c), width);
            rowHeight = merged ? h : std::max(rowHeight, h);
        }
        // A positive row height is a minimum, a negative one is exact, and 0 leaves the estimate.
        // With an estimate of 300 and a padding of 30, a value of 400 gives 430, while -400 gives
        // 400 however much text there is.
        if (tap.dyaRowHeight > 0)
            rowHeight = std::max<LONG>(rowHeight, tap.dyaRowHeight + padding);
        else if (tap.dyaRowHeight < 0)
            rowHeight = std::abs(tap.dyaRowHeight);
        // Keeps each row at least 1 high, so no cell rectangle is empty in height.
        table.rows[r]->rowHeight = std::max<LONG>(rowHeight, 1);
        tableHeight += table.rows[r]->rowHeight;
        // A row starting left of the first row is moved right to the same edge. With firstLeft at
        // 0, a row from -108 to 2000 becomes 0 to 2109: the shift of 108, plus 1 for the edges
        // after the first.
        if (tap.rgdxaCenter[0] < firstLeft) {
            const SHORT shift = static_cast<SHORT>(firstLeft - tap.rgdxaCenter[0]);
            tap.rgdxaCenter[0] = firstLeft;
            for (int c = 1; c <= count; ++c)
                tap.rgdxaCenter[c] = static_cast<SHORT>(tap.rgdxaCenter[c] + shift + 1);
        }
    }
    const KVWordTap& first = table.rows[0]->tap;
    // The height is summed in 64 bits and clamped, so a very long table cannot overflow the
    // rectangle. The right edge is that of the first row.
    const LONG top = sep.dyaTop;
    const RECT rect{firstLeft + offset, top, first.rgdxaCenter[CellCount(first)] + offset,
                    Clamp32(LONGLONG{top} + tableHeight)};
    KVFrame* frame = NewFrame(frame_kind::kTable, rect, TRUE, FALSE);
    CTable* content = CreateTableContent(frame);
    frame->m_pContent = content;
    content->m_tableId = body->m_tableEditor.NewTableId();
    content->SetFrameRect(frame->m_rect);
    LONG rowTop = rect.top;
    LONG headerRows = 0;
    CTableRow* previous = nullptr;
    for (auto& wordRow : table.rows) {
        const KVWordTap& tap = wordRow->tap;
        auto* row = new CTableRow(content, 0);
        if (previous)
            previous->InsertAfter(row);
        else
            content->SetFirstRow(row);
        previous = row;
        headerRows += tap.fTableHeader ? 1 : 0;
        const LONG fixed = std::abs(tap.dyaRowHeight);
        for (int c = 0; c < CellCount(tap); ++c) {
            auto* cell = new CTableCell(row);
            cell->m_minHeight = fixed;
            // The first cell starts at the frame's edge, which also closes the gap for a row that
            // begins further right than the first one.
            const LONG left = c == 0 ? rect.left : tap.rgdxaCenter[c] + offset;
            const RECT cellRect{left, rowTop, tap.rgdxaCenter[c + 1] + offset,
                                Clamp32(LONGLONG{rowTop} + std::max(wordRow->rowHeight, fixed))};
            KVFrame* cellFrame = NewFrame(frame_kind::kCellText, cellRect, FALSE, TRUE);
            cell->m_pFrame = cellFrame;
            cellFrame->m_pCell = cell;
            row->AppendCell(cell);
        }
        rowTop = Clamp32(LONGLONG{rowTop} + wordRow->rowHeight);
    }
    content->m_titleRowCount = headerRows;
    // Must run before the fillers are added: it walks the cells in step with the Word cells, and
    // it sets the right border that a filler copies.
    FinishTableCells(content, table);
    // A row whose last cell stops a few twips short of the table's right edge is closed by a
    // filler cell without borders.
    for (CTableRow* row = content->GetRow(0); row; row = row->GetNextRow()) {
        CTableCell* last = row->GetLastCell();
        if (!last || !last->m_pFrame)
            continue;
        const LONG gap = frame->m_rect.right - last->GetRight();
        // A gap of 3, say from 8997 to 9000, gets a filler 3 wide. Larger gaps stay open, as the
        // row is really shorter, and a row that reaches the edge needs nothing.
        if (gap < 1 || gap > 4)
            continue;
        auto* filler = new CTableCell(row);
        KVFrame* fillerFrame = NewFrame(frame_kind::kCellText,
                                        RECT{last->GetRight(), last->GetTop(), frame->m_rect.right, last->GetBottom()},
                                        FALSE, TRUE);
        filler->m_pFrame = fillerFrame;
        fillerFrame->m_pCell = filler;
        GiveEmptyCellItsParagraph(fillerFrame->GetLineList());
        // Both cells share this edge, so the filler takes over the line and the last cell's right
        // border stays visible.
        filler->m_borders.Line(KVCellBorders::kLeft) = last->m_borders.Line(KVCellBorders::kRight);
        for (KVCellBorders::Side side : {KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom}) {
            KVBorderLineInfo& line = filler->m_borders.Line(side);
            line.lineColor = KVBorderLineInfo::kNoColor;
            line.width = 5;
            line.style = 0;
            line.pattern = 0;
        }
        row->AppendCell(filler);
    }
    if (CTableRow* last = content->GetLastRow()) {
        // The last cell can reach below the summed row heights. Frame and table content are then
        // enlarged together so that their rectangles agree.
        if (CTableCell* cell = last->GetLastCell(); cell && cell->GetBottom() > frame->m_rect.bottom) {
            RECT r = frame->m_rect;
            r.bottom = cell->GetBottom();
            frame->SetRect(r, TRUE);
            content->SetFrameRect(r);
        }
    }
    body->m_bodyFrames->AddFrame(frame, KVFrame::kNoOrder);
    return frame;
}

void KVWordConverter::ConvertCellBorders(const KVWordTap& tap, int c, CTableCell* cell)
{
    // Word keeps a cell's borders top, left, bottom, right; the model left, top, right, bottom.
    static constexpr KVWordTap::Side kWordSides[] = {KVWordTap::kLeft, KVWordTap::kTop, KVWordTap::kRight,
                                                     KVWordTap::kBottom};
    static constexpr KVCellBorders::Side kModelSides[] = {KVCellBorders::kLeft, KVCellBorders::kTop,
                                                         KVCellBorders::kRight, KVCellBorders::kBottom};
    // A cell's own border is the one a border sprm set for it, else the one of its cell
    // descriptor (where Word writers keep most cell borders); without either the table's.
    const KVWordTc& tc = tap.rgtc[c];
    const KVWordBorder* described[4] = {&tc.brcLeft, &tc.brcTop, &tc.brcRight, &tc.brcBottom};
    // A type of 0 or one that is negative as a 16-bit value, such as 0xFFFF, means no border was
    // given, and the next source is tried.
    auto given = [](const KVWordBorder& b) { return b.type != 0 && static_cast<SHORT>(b.type) > 0; };
    for (int i = 0; i < 4; ++i) {
        const KVWordBorder& set = tap.rgbrcCell[c][kWordSides[i]];
        const KVWordBorder* own = given(set) ? &set : given(*described[i]) ? described[i] : nullptr;
        const KVWordBorder& border = own ? *own : tap.rgbrcTable[kWordSides[i]];
        // Cell borders are Word 97 borders: their colour is a colour index (or an RGB value a
        // colour sprm put there), whatever form the table-wide borders take.
        BorderLine line;
        if (!ConvertBorder(&border, &line, own ? FALSE : tap.fBrcNew))
            break;
        KVBorderLineInfo& info = cell->m_borders.Line(kModelSides[i]);
        info.lineColor = static_cast<COLORREF>(line.colour);
        info.style = line.style;
        info.width = line.width < 0 ? 0 : line.width;
        // A line without a style gets no pattern either.
        info.pattern = line.style == 0 ? 0 : 2;
    }
}

// Turns Word shading into a borderless rectangle attached to the cell frame, whose brush carries
// the fill. Colours are chosen first, as RGB values or colour indexes, and plain fills return at
// once; the rest get a fill pattern from the switch. s is passed by value because its foreground
// may be replaced on the way.
void KVWordConverter::ConvertCellShading(KVWordShading s, BOOL rgb, KVFrame* cellFrame)
{
    constexpr COLORREF kAuto = KVWordShading::kAuto;
    constexpr COLORREF kWhite = 0x00FFFFFF;
    if (!cellFrame)
        return;
    // Automatic colours without a pattern mean no shading. The RGB form then also removes a shape
    // the frame already has.
    if (s.cvFore == kAuto && s.cvBack == kAuto && s.ipat == 0) {
        if (rgb) {
            delete cellFrame->m_pOutlineShape;
            cellFrame->m_pOutlineShape = nullptr;
            cellFrame->m_outlineShapeTag = 0;
        }
        return;
    }
    KVTemplate* outline =
        CreateAutoShape(RECT{0, 0, cellFrame->GetWidth(FALSE), cellFrame->GetHeight(FALSE)}, MapShapeType(1));
    if (!outline)
        return;
    outline->m_pen.foreColor = 0xFFFFFFFF;
    outline->m_pen.style = KVDPen::kNoLine;
    outline->m_pen.width = 0;
    outline->m_pen.UpdateWidthMetrics();
    KVDBrush& brush = outline->m_brush;
    brush.fillKind = KVDBrush::kSolidOrPattern;
    // The frame owns its outline shape: the old one goes before the new one is stored, and the tag
    // must match the stored shape.
    delete cellFrame->m_pOutlineShape;
    cellFrame->m_pOutlineShape = outline;
    cellFrame->m_outlineShapeTag = outline->m_classTag;
    const WORD ipat = s.ipat;
    if (rgb) {
        if (ipat == 0 || (s.cvFore != kAuto && s.cvFore != 0) || (s.cvBack != kAuto && s.cvBack != kWhite)) {
            if (s.cvBack != kAuto && ipat == 0 && s.cvFore == kAuto) {
                brush.foreColor = s.cvBack;
                return;
            }
            if (s.cvBack == kAuto && s.cvFore != kAuto && ipat == 0) {
                brush.foreColor = s.cvFore;
                return;
            }
            // The two colours are stored crosswise, with the foreground in backColor. Several
            // cases below move backColor to foreColor and so bring Word's foreground back to the
            // front.
            brush.foreColor = s.cvBack;
            brush.backColor = s.cvFore;
        } else if (ipat >= 14 && ipat <= 25) {
            s.cvFore = kWhite;
            brush.foreColor = s.cvBack;
            brush.backColor = kWhite;
        } else {
            // A pattern with no colours of its own, or just black on white, becomes an even grey,
            // except for patterns 14 to 25 handled above.
            brush.foreColor = brush.backColor = ShadingToGrey(ipat);
            return;
        }
    } else {
        if (s.cvBack != kAuto && ipat == 0) {
            brush.foreColor = MapColorIndex(s.cvBack);
            return;
        }
        brush.foreColor = MapColorIndex(s.cvFore == kAuto ? 0 : s.cvFore);
        brush.backColor = MapColorIndex(s.cvBack == kAuto ? 0 : s.cvBack);
    }
    auto pattern = [&brush](int code) { brush.fillMode = static_cast<int8_t>(code + 1); };
    // Taken before the switch, since the cases change backColor while still depending on this
    // answer.
    const bool secondWhite = brush.backColor == kWhite;
    switch (ipat) {
    case 1:
        brush.foreColor = rgb ? s.cvFore : MapColorIndex(s.cvFore == kAuto ? 0 : s.cvFore);
        brush.backColor = kWhite;
        break;
    case 2: case 3: case 4: case 5: case 37: case 38: case 43: case 44:
        pattern(3);
        // The order matters: backColor must be copied before white overwrites it.
        brush.foreColor = brush.backColor;
        brush.backColor = kWhite;
        break;
    case 6:
        pattern(4);
        brush.foreColor = brush.backColor;
        brush.backColor = kWhite;
        break;
    case 7: case 46:
        pattern(5);
        brush.foreColor = brush.backColor;
        brush.backColor = kWhite;
        break;
    case 8: case 49:
        pattern(6);
        brush.foreColor = kWhite;
        break;
    case 9: case 10: case 11: case 12: case 13: case 51: case 52: case 57: case 58: case 60:
        pattern(3);
        brush.foreColor = kWhite;
        break;
    case 14: case 15: case 16: case 17: case 20: case 21: case 22: case 23: {
        // Indexed by ipat - 14. Pattern 20 reads entry 6, which is 23, and is stored as fill mode
        // 24. The zeros fill the places of 18 and 19, which have a case of their own.
        static constexpr int kLike[] = {19, 18, 12, 13, 0, 0, 23, 22, 14, 15};
        pattern(3);
        if (!secondWhite) {
            pattern(kLike[ipat - 14]);
            brush.foreColor = kWhite;
        }
        break;
    }
    case 18: case 19: case 25:
        pattern(3);
        if (!secondWhite) {
            brush.foreColor = brush.backColor;
            brush.backColor = kWhite;
        }
        break;
    case 24:
        pattern(3);
        if (!secondWhite)
            brush.foreColor = kWhite;
        break;
    default: break;
    }
}

// Moves the collected lines into the cell frames, sets margins, shading and borders, and joins
// vertically merged cells. Returns 0 as soon as a cell has no frame, else 1.
int KVWordConverter::FinishTableCells(CTable* table, KVWordTable& rows)
{
    // Cells swallowed by a merge are only noted here and removed after the loop. Removing them at
    // once would shift the cell indexes that later rows and merges still use.
    std::vector<CTableCell*> mergedAway;
    CTableRow* row = table->GetRow(0);
    for (size_t r = 0; r < rows.rows.size() && row; ++r, row = row->GetNextRow()) {
        KVWordTableRow& wordRow = *rows.rows[r];
        const KVWordTap& tap = wordRow.tap;
        CTableCell* cell = row->GetCell(0);
        for (int c = 0; c < CellCount(tap) && cell; ++c, cell = cell->m_pNext) {
            KVFrame* frame = cell->m_pFrame;
            if (!frame)
                return 0;
            // The vertical alignment sits in bits 2 and 3 of the first flag byte: 1 becomes 0x04,
            // 2 becomes 0x08, and the other bits stay.
            frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | ((tap.rgtc[c].vertAlign & 3) << 2));
            KVLineList* target = frame->GetLineList();
            if (!target) {
                frame->m_pContent = KVFrame::CreateContent(frame, frame->m_kind);
                target = frame->GetLineList();
            }
            // A row may end before the marks of all its cells: the cells after them get no text.
            if (static_cast<size_t>(c) < wordRow.cells.size()) {
                auto* lines = static_cast<WordCellLines*>(wordRow.cells[static_cast<size_t>(c)].get());
                while (KVLine* line = lines->lines->GetHead()) {
                    // Unlinking moves the line out of the record's ownership and lets the loop
                    // reach the next head; each line then goes to the target or is deleted.
                    lines->lines->Unlink(line);
                    const KVCharNode* first = line->GetNode(0);
                    if (first && first->kind == node_kind::kAnchor && line->m_reserved == 255 &&
                        first->value < wordRow.nestedTables.size() && line->GetNodeCount() == 1) {
                        // Builds the nested table, which fills its own cells through this same
                        // method. With a null line list no anchor is made, so that is done here.
                        // The index is read through first, which points into line, so line may be
                        // deleted only afterwards.
                        KVFrame* inner = FlushPendingTable(nullptr, wordRow.nestedTables[first->value].get());
                        delete line;
                        if (inner && target)
                            target->AddTail(MakeAnchorLine(inner, TRUE));
                        continue;
                    }
                    if (target)
                        target->AddTail(line);
                    else
                        delete line;
                }
            }
            GiveEmptyCellItsParagraph(target);
            frame->m_textMargins = RECT{tap.Padding(c, KVWordTap::kLeft) ? tap.Padding(c, KVWordTap::kLeft) : (tablePlacement ? 0 : 99),
                                        tap.Padding(c, KVWordTap::kTop),
                                        tap.Padding(c, KVWordTap::kRight) ? tap.Padding(c, KVWordTap::kRight) : (tablePlacement ? 0 : 99),
                                        tap.Padding(c, KVWordTap::kBottom)};
            if (c < KVWordTap::kMaxCells)
                ConvertCellShading(tap.rgshd[c], tap.fShdNew, frame);
            ConvertCellBorders(tap, c, cell);
            // The restart cell grows down over the rows below until one has no continuing cell at
            // the same left edge. Edges are compared, not indexes, as rows may be divided
            // differently: an edge of 2000 can be cell 1 here and cell 2 below.
            if (tap.rgtc[c].fVertMerge && tap.rgtc[c].fVertRestart) {
                CTableRow* below = row->GetNextRow();
                for (size_t m = r + 1; m < rows.rows.size() && below; ++m, below = below->GetNextRow()) {
                    const KVWordTap& next = rows.rows[m]->tap;
                    int at = -1;
                    for (int k = 0; k < CellCount(next); ++k) {
                        if (next.rgdxaCenter[k] == tap.rgdxaCenter[c])
                            at = k;
                    }
                    if (at < 0 || !next.rgtc[at].fVertMerge || next.rgtc[at].fVertRestart)
                        break;
                    CTableCell* lower = below->GetCell(at);
                    if (!lower)
                        break;
                    cell->SetBottom(lower->GetBottom());
                    // A minimum height of 0 means none is set, and it stays that way.
                    if (cell->m_minHeight)
                        cell->m_minHeight += lower->m_minHeight;
                    mergedAway.push_back(lower);
                }
            }
        }
    }
    std::sort(mergedAway.begin(), mergedAway.end());
    // Two upper cells with the same left edge can both claim one lower cell; without this it would
    // be deleted twice.
    mergedAway.erase(std::unique(mergedAway.begin(), mergedAway.end()), mergedAway.end());
    for (CTableCell* cell : mergedAway) {
        CTableRow* owner = cell->m_pRow;
        owner->RemoveCell(cell);
        delete cell;
        // A row whose cells were all merged upwards would be left empty, so it goes too.
        if (owner->GetCellCount() == 0) {
            table->RemoveRow(owner);
            delete owner;
        }
    }
    return 1;
}

// Builds the collected table and, given a line list, appends the line that anchors it. Without a
// collector it takes the pending table, which leaves the converter ready to start a new one. With
// a null line list the caller must anchor the frame.
KVFrame* KVWordConverter::FlushPendingTable(KVLineList* lines, KVWordTable* collector)
{
    std::unique_ptr<KVWordTable> owned;
    if (!collector) {
        owned = std::move(pendingTable);
        collector = owned.get();
    }
    if (!collector || collector->rows.empty())
        return nullptr;
    KVFrame* frame = BuildTable(*collector);
    if (!frame)
        return nullptr;
    if (!lines)
        return frame;
    const KVWordTap& first = collector->rows[0]->tap;
    KVLine* anchor = nullptr;
    // A vertical position makes the table a placed frame; otherwise it stands in the text like a
    // paragraph, with the row's justification, and counts as a line.
    if (first.dyaAbs != 0) {
        anchor = MakeAnchorLine(frame, FALSE);
        anchor->m_reserved = 1;
        ApplyTablePosition(first, frame);
    } else {
        anchor = MakeAnchorLine(frame, TRUE);
        anchor->m_reserved = 1;
        KVParaAtt att = body->m_paraAtts->GetAttOrDefault(0);
        att.firstIndent = 0;
        att.rightIndent = 0;
        // The low four bits hold the justification; the upper four are kept.
        att.options = static_cast<BYTE>((att.options & 0xF0) | MapJustification(first.jc));
        anchor->m_paraAtt = static_cast<WORD>(body->m_paraAtts->FindOrAdd(att));
        ++lineCounter;
    }
    anchor->m_position = Clamp32(LONGLONG{usedHeight} + frame->GetHeight(FALSE));
    lines->AddTail(anchor);
    return frame;
}

// Turns Word's table position into the frame's anchor kind, offset and outer margins. Small
// negative multiples of 4 in dxaAbs and dyaAbs are alignments, not distances, so they are tested
// before the value is used as a length.
void KVWordConverter::ApplyTablePosition(const KVWordTap& tap, KVFrame* f)
{
    const KVWordSep& sep = *g_pWordSep;
    const LONGLONG w = f->GetWidth(FALSE), h = f->GetHeight(FALSE);
    const LONGLONG X = sep.xaPage, Y = sep.yaPage, L = sep.dxaLeft, R = sep.dxaRight, G = sep.dzaGutter;
    // Bits 4 and 5 of tpc give the vertical reference and bits 6 and 7 the horizontal one. A tpc
    // of 0x90 yields 1 and 2, so V and H are both 0, the page; a tpc of 0 yields V = 1 and H = 2.
    const int pcVert = (tap.tpc >> 4) & 3, pcHorz = (tap.tpc >> 6) & 3;
    const int V = pcVert == 0 ? 1 : pcVert == 1 ? 0 : 2;
    const int H = pcHorz == 0 ? 2 : pcHorz == 1 ? 1 : 0;
    // Without a current page the section's width and zero margins stand in.
    const LONGLONG PW = currentPage ? currentPage->m_paper->m_width : X;
    const LONGLONG lm = currentPage ? currentPage->m_pageDef->leftMargin : 0;
    const LONGLONG rm = currentPage ? currentPage->m_pageDef->rightMargin : 0;
    LONGLONG W = PW;
    const LONG ax = tap.dxaAbs, ay = tap.dyaAbs;
    const LONGLONG left = f->m_rect.left, top = f->m_rect.top;
    LONGLONG x = 0, y = 0;
    if (H == 2) {
        W = PW - rm;
        if (ax == -16 || ax == -12 || ax == -8 || ax == -4)
            x = left;
        else if (ax == 0)
            x = V == 0 ? left : left - G - L;
        else
            x = ax;
    } else if (H == 0) {
        // Relative to the page: with a page width of 12240 and a table of 6000, -8 aligns right at
        // 6240, and -4 centres at 3120 unless V is 2.
        if (ax == -16 || ax == -8)
            x = X - w;
        else if (ax == -12 || ax == 0)
            x = 0;
        else if (ax == -4)
            x = (X - w) / 2 - (V == 2 ? G + L : 0);
        else
            x = LONGLONG{ax} - ((V == 1 || (V == 2 && tablePlacement == 0)) ? G + L : 0);
    } else {
        W = PW - rm;
        if (ax == -16 || ax == -12 || (ax == 0 && V != 0))
            x = V == 2 ? 0 : left - lm;
        else if (ax == 0)
            x = lm;
        else if (ax == -8)
            x = V == 2 ? X - w - G - R - L : W - w;
        else if (ax == -4)
            x = (V == 1 || V == 2) ? (W - G - L) / 2 - w / 2 : X / 2 - w / 2;
        else
            x = ax;
    }
    if (V == 2) {
        y = ay;
    } else if (V == 0) {
        switch (ay) {
        case -20: y = Y - 1024; break;
        case -16: y = 1024; break;
        case -12: y = Y - h; break;
        case -8: y = (Y - h) / 2; break;
        case -4: y = 0; break;
        default: y = ay; break;
        }
    } else {
        // The space left between the top and bottom margins. A page of 15840 with margins of 1440
        // each and a table of 3000 leaves 9960: bottom alignment uses all of it, centring half,
        // 4980.
        const LONGLONG inMargins = Y - h - sep.dyaBottom - sep.dyaTop;
        switch (ay) {
        case -12: y = inMargins; break;
        case -20: y = H == 2 ? inMargins : Y - h; break;
        case -8: y = H == 2 ? inMargins / 2 : (Y - h) / 2; break;
        case -16: case -4: y = top; break;
        default: y = ay; break;
        }
    }
    f->m_anchorKind = static_cast<BYTE>(V);
    f->m_anchorOffset = POINT{Clamp32(x), Clamp32(y)};
    f->SetWrapMode(1);
    f->m_flags[1] = static_cast<BYTE>(f->m_flags[1] & ~3);
    RECT margins{tap.dxaFromText, tap.dyaFromText, tap.dxaFromTextRight, tap.dyaFromTextBottom};
    const LONGLONG rightGap = W - f->m_rect.right;
    // A narrow gap beside the table replaces the distance to the text, scaled by 14400 / 2540: a
    // gap of 254 gives 1440. Gaps of 0 or of 500 and more keep Word's distance.
    if (rightGap > 0 && rightGap < 500)
        margins.right = Clamp32(rightGap * 14400 / 2540);
    LONGLONG leftGap = x;
    // On a page-relative table beyond the left margin only the part past the margin counts: x =
    // 1700 with a margin of 1440 leaves 260.
    if (V == 0 && x > lm)
        leftGap -= lm;
    if (leftGap >= 1 && leftGap <= 499)
        margins.left = Clamp32(leftGap * 14400 / 2540);
    f->m_outerMargins = margins;
}
