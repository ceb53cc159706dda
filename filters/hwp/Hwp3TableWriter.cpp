/*
 * Write drives the whole output: CollectCells fills m_cells first, and the later steps walk that
 * one list, so the cell count in the box information, the records and the paragraph lists agree in
 * number and order. Positions and sizes are converted to HWP units for all cells together, because
 * SnapEdges compares neighbouring boxes before a record is written. The bytes go out through the
 * shared KVHwp3Writer. GatherTableAnchors stands apart from this: it walks a table's cells for the
 * anchor ids inside them.
 */
#include "filters/hwp/Hwp3TableWriter.h"

#include <cstdlib>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "filters/hwp/Hwp3PictureWriter.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "platform/base/MulDiv.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellDiagonalInfo.h"

namespace {

// Multiplies by 1.25 with rounding, so lengths converted one by one need not add up: 1 twip gives
// 1 and 2 twips give 3. SnapEdges evens out such differences.
LONG ToHwp(LONG twips) { return MulDiv(twips, 1800, 1440); }

// Equal edges give false, as there is nothing to move; a gap of 3 or more counts as a real
// distance.
bool Near(LONG a, LONG b)
{
    const LONG d = std::labs(a - b);
    return d == 1 || d == 2;
}

// Null for a frame of another kind or with other content; the writer then produces a box without
// cells.
CTable* TableOf(const KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kTable ? dynamic_cast<CTable*>(frame->m_pContent) : nullptr;
}

// The colour a cell is filled with: that of its frame's outline shape; white without a fill.
LONG CellFillColour(const CTableCell& cell)
{
    const auto* outline = cell.m_pFrame ? dynamic_cast<const KVGrapAtt*>(cell.m_pFrame->m_pOutlineShape) : nullptr;
    // -1 stands for no fill, which keeps black, whose value is 0, a real fill colour.
    const LONG fill = outline ? KVHwp3PictureWriter::BrushColours(outline->m_brush).fill : -1;
    return fill < 0 ? 0xFFFFFF : fill;
}

}  // namespace

// The loops stop only once ids holds more than limit entries, so a result above limit shows that
// the search was cut short. Nested content is searched one level deeper through GatherAnchorIds.
void KVHwp3Writer::GatherTableAnchors(const CTable* table, std::vector<DWORD>& ids, size_t limit, int depth) const
{
    if (!table)
        return;
    for (const CTableRow* row = table->m_pFirstRow; row && ids.size() <= limit; row = row->GetNextRow(FALSE))
        for (const CTableCell* cell = row->m_pFirstCell; cell && ids.size() <= limit; cell = cell->m_pNext)
            GatherAnchorIds(cell->m_pFrame, ids, limit, depth + 1);
}

// The frame may hold something other than a table, but it must not be null: BuildBoxInfo and
// BuildCellRecords read its margins and rectangle.
KVHwp3TableWriter::KVHwp3TableWriter(KVHwp3Writer& writer, KVFrame* table, BYTE anchor)
    : m_writer(writer), m_frame(table), m_table(TableOf(table)), m_anchor(anchor)
{
}

// Has to run before the other steps. It also changes the document: a split piece without content
// or without a closing character 10 is given one here.
void KVHwp3TableWriter::CollectCells()
{
    m_cells.clear();
    if (!m_table)
        return;
    for (CTableRow* row = m_table->m_pFirstRow; row; row = row->GetNextRow(FALSE)) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            // BuildCellRecords and WriteCellLists use the frame unchecked and rely on this skip.
            // The count in the box information leaves such a cell out too.
            if (!cell->m_pFrame)
                continue;
            if (cell->IsSplitPiece()) {
                KVFrame* frame = cell->m_pFrame;
                if (!frame->m_pContent)
                    frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kCellText);
                KVLineList* lines = frame->GetLineList();
                // An empty list gets one line that holds nothing but the character 10.
                if (lines && lines->IsEmpty()) {
                    KVLine* line = new KVLine(lines);
                    lines->AddTail(line);
                    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
                } else if (KVLine* last = lines ? lines->GetTail() : nullptr) {
                    const KVCharNode* node = last->GetLastNode();
                    // The added character takes the attribute of the line's last node, or 0 when
                    // the line has no nodes. A line that already ends in 10 is left alone, so a
                    // second call adds no further one.
                    if (!node || node->kind != node_kind::kText || node->Code() != 10)
                        last->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, node ? node->attIndex : WORD(0), 10});
                }
            }
            m_cells.push_back(cell);
        }
    }
}

void KVHwp3TableWriter::BuildControl(std::vector<BYTE>& out) const
{
    // Replaces whatever out held with eight bytes: the word 10, four zeros and the word 10 again,
    // low byte first.
    out = {10, 0, 0, 0, 0, 0, 10, 0};
}

void KVHwp3TableWriter::BuildBoxInfo(BYTE info[84]) const
{
    std::fill(info, info + 84, BYTE(0));
    // The buffer is cleared before this call, as clearing it later would wipe the placement. The
    // size returned is in HWP units and is used again for the outer size below.
    const SIZE size = m_writer.FillPlacement(info, m_frame, m_anchor);
    WriteLEWord(info, 16, 10);
    // The box has room for one set of inner margins, so the first cell's stand for the whole
    // table; without cells they stay 0.
    if (!m_cells.empty() && m_cells.front()->m_pFrame) {
        const RECT& inner = m_cells.front()->m_pFrame->m_textMargins;
        WriteLEWord(info, 34, static_cast<UINT>(ToHwp(inner.left)));
        WriteLEWord(info, 36, static_cast<UINT>(ToHwp(inner.right)));
        WriteLEWord(info, 38, static_cast<UINT>(ToHwp(inner.top)));
        WriteLEWord(info, 40, static_cast<UINT>(ToHwp(inner.bottom)));
    }
    const RECT& outer = m_frame->m_outerMargins;
    // The outer size is the frame's size plus its margins: a width of 9000 with 144 twips on each
    // side gives 9000 + 180 + 180 = 9360.
    WriteLEWord(info, 52, static_cast<UINT>(size.cx + ToHwp(outer.left) + ToHwp(outer.right)));
    WriteLEWord(info, 54, static_cast<UINT>(size.cy + ToHwp(outer.top) + ToHwp(outer.bottom)));
    // Without a table the id is -1, stored as 0xFFFF.
    WriteLEWord(info, 76, static_cast<UINT>(m_table ? m_table->m_tableId : -1));
    WriteLEWord(info, 78, 0);
    WriteLEWord(info, 80, static_cast<UINT>(m_cells.size()));
}

// Each pair of neighbours in the list supplies a reference edge, and other boxes whose edges lie 1
// or 2 units from it are moved onto it. With cur.x at 1000, a box at 500 with width 501 ends at
// 1001 and gets width 500.
void KVHwp3TableWriter::SnapEdges(std::vector<CellBox>& boxes)
{
    for (size_t c = 1; c < boxes.size(); ++c) {
        // Copies, since the loops below write to the same boxes; the reference edges must not
        // shift halfway through a pass.
        const CellBox p = boxes[c - 1];
        const CellBox cur = boxes[c];
        if (Near(p.x + p.width, cur.x)) {
            for (size_t i = 1; i < boxes.size(); ++i) {
                CellBox& b = boxes[i];
                if (Near(b.x + b.width, cur.x))
                    b.width = cur.x - b.x;
                // Moving the left edge keeps the width, so the right edge moves along with it:
                // 1001 to 1501 becomes 1000 to 1500.
                if (Near(b.x, cur.x))
                    b.x = cur.x;
            }
        }
        if (Near(p.y + p.height, cur.y)) {
            for (size_t i = 1; i < boxes.size(); ++i) {
                CellBox& b = boxes[i];
                if (Near(b.y + b.height, cur.y))
                    b.height = cur.y - b.y;
                if (Near(b.y, cur.y))
                    b.y = cur.y;
            }
        }
        // Cells side by side in a row share a bottom edge rather than a top and bottom; here the
        // previous cell's bottom is the reference.
        const LONG pBottom = p.y + p.height;
        if (Near(pBottom, cur.y + cur.height)) {
            for (size_t i = 1; i < boxes.size(); ++i) {
                CellBox& b = boxes[i];
                if (Near(b.y + b.height, pBottom))
                    b.height = pBottom - b.y;
                if (Near(b.y, pBottom))
                    b.y = pBottom;
            }
        }
    }
}

// Box i belongs to m_cells[i], and Write pairs them by that index.
std::vector<KVHwp3TableWriter::CellBox> KVHwp3TableWriter::BuildCellRecords() const
{
    std::vector<CellBox> boxes;
    boxes.reserve(m_cells.size());
    for (const CTableCell* cell : m_cells) {
        const RECT& r = cell->m_pFrame->m_rect;
        CellBox b;
        b.x = ToHwp(r.left - m_frame->m_rect.left);
        b.y = ToHwp(r.top - m_frame->m_rect.top);
        // Converted from the difference of the edges and apart from the position, which is why two
        // touching cells can end up a unit apart until SnapEdges has run.
        b.width = ToHwp(r.right - r.left);
        b.height = ToHwp(r.bottom - r.top);
        boxes.push_back(b);
    }
    SnapEdges(boxes);
    return boxes;
}

// Style 1 is graded by width: 0 gives no line, 15 gives 1, and 20 or more gives 2. Styles 2 to 5
// share kind 3, 6 to 9 share kind 4, and any other style gives 0.
BYTE KVHwp3TableWriter::BorderKind(const KVBorderLineInfo& line)
{
    if (line.style == 1)
        return line.width == 0 ? 0 : (line.width < 20 ? 1 : 2);
    if (line.style >= 2 && line.style <= 5)
        return 3;
    if (line.style >= 6 && line.style <= 9)
        return 4;
    return 0;
}

void KVHwp3TableWriter::BuildCellRecord(const CTableCell& cell, const CellBox& box, BYTE record[27]) const
{
    std::fill(record, record + 27, BYTE(0));
    WORD colour = 0;
    BYTE shade = 0;
    // One RGB colour becomes two fields, the colour word at 2 and the shade byte at 24.
    RgbToHwpColor(static_cast<COLORREF>(CellFillColour(cell)), colour, shade);
    WriteLEWord(record, 2, colour);
    WriteLEWord(record, 4, static_cast<UINT>(box.x));
    WriteLEWord(record, 6, static_cast<UINT>(box.y));
    WriteLEWord(record, 8, static_cast<UINT>(box.width));
    WriteLEWord(record, 10, static_cast<UINT>(box.height));
    WriteLEWord(record, 12, static_cast<UINT>(box.height));
    WriteLEWord(record, 14, static_cast<UINT>(box.height));
    record[18] = 10;
    // Bits 2 and 3 of the frame's first flag byte are read as one number, and only the value 1
    // sets the field: 0x04 gives 1, 0x08 gives 0.
    record[19] = cell.m_pFrame && ((cell.m_pFrame->m_flags[0] >> 2) & 3) == 1 ? 1 : 0;
    record[20] = BorderKind(cell.m_borders.Line(KVCellBorders::kLeft));
    record[21] = BorderKind(cell.m_borders.Line(KVCellBorders::kRight));
    record[22] = BorderKind(cell.m_borders.Line(KVCellBorders::kTop));
    record[23] = BorderKind(cell.m_borders.Line(KVCellBorders::kBottom));
    record[24] = shade;
    const LONG diagonal = cell.m_pDiagonals ? cell.m_pDiagonals->kind : 0;
    // A kind outside 1 to 3 is written as no diagonal.
    record[25] = diagonal >= 1 && diagonal <= 3 ? static_cast<BYTE>(diagonal) : 0;
}

// A cell without lines still gets an empty list; leaving it out would shift the lists of the cells
// after it.
void KVHwp3TableWriter::WriteCellLists()
{
    for (CTableCell* cell : m_cells) {
        if (KVLine* first = cell->m_pFrame->GetFirstLine())
            m_writer.WriteParagraphList(first);
        else
            m_writer.WriteEmptyParagraphList();
    }
}

// The order of the writes is the layout of the control: all records come before the first
// paragraph list, and the caption's list comes last.
int KVHwp3TableWriter::Write()
{
    CollectCells();
    std::vector<BYTE> control;
    BuildControl(control);
    m_writer.WriteBytes(control.data(), control.size());
    BYTE info[84];
    BuildBoxInfo(info);
    m_writer.WriteBytes(info, sizeof info);
    const std::vector<CellBox> boxes = BuildCellRecords();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        BYTE record[27];
        BuildCellRecord(*m_cells[i], boxes[i], record);
        m_writer.WriteBytes(record, sizeof record);
    }
    WriteCellLists();
    m_writer.WriteEmptyParagraphList();
    return 1;
}
