// New tables: one placed in the text at the caret as a character (the new-table command), and
// one drawn with the table tool. A table in the text stands in a paragraph of its own when a
// table is next to it, so that two tables never touch.
#include <algorithm>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellShapeInfo.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableStructure.h"
#include "tables/NewCellSettings.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
// A line reaches its frame only through the list that owns it, so a line outside any list gives
// null, and InsertTableAtPos then refuses to work on it.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// The table frame a node anchors when the table stands in the text flow; null otherwise.
KVFrame* AnchoredTable(CKivDoc* doc, const KVCharNode* node)
{
    if (!doc || !node || node->kind != node_kind::kAnchor)
        return nullptr;
    KVFrameList* list = doc->GetAnchoredFrameList();
    KVFrame* frame = list ? list->FindByNumber(node->value) : nullptr;
    // A table frame that is not placed in the text is passed over, so it never causes paragraph
    // marks to be added beside a new table.
    return frame && frame->m_kind == frame_kind::kTable && frame->IsPlacedInText() ? frame : nullptr;
}

// Looks at the last node, then past one closing line feed: in a line of anchor and line feed
// (count 2) the anchor is found at index 0. A null or empty line gives false.
bool EndsWithTableAnchor(CKivDoc* doc, const KVLine* line)
{
    const int count = line ? line->GetNodeCount() : 0;
    if (count == 0)
        return false;
    if (AnchoredTable(doc, line->GetNode(count - 1)))
        return true;
    return count >= 2 && line->GetNode(count - 1)->IsLineFeed() && AnchoredTable(doc, line->GetNode(count - 2));
}


// Rows x columns equal cells filling the table frame's rectangle, each with one empty line.
void FillWithCells(CKivDoc* doc, KVFrame* tableFrame, int rows, int columns)
{
    CTable* table = GetFrameTable(tableFrame);
    const NewCellSettings settings = CurrentNewCellSettings();
    const RECT r = tableFrame->m_rect;
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    CTableRow* last = nullptr;
    for (int i = 0; i < rows; ++i) {
        auto* row = new CTableRow(table, 0);
        // Each edge is worked out from the whole height instead of adding up a rounded row height,
        // so neighbouring rows share an edge exactly and the last one ends on r.bottom. With h =
        // 100 and 3 rows the edges lie at 0, 33, 66 and 100. The product is taken in 64 bits so
        // that a tall frame with many rows does not overflow.
        const LONG top = r.top + static_cast<LONG>(static_cast<long long>(h) * i / rows);
        const LONG bottom = r.top + static_cast<LONG>(static_cast<long long>(h) * (i + 1) / rows);
        for (int j = 0; j < columns; ++j) {
            // Columns are divided the same way: w = 10 over 4 columns gives edges 0, 2, 5, 7 and
            // 10, so widths may differ by one unit but leave no gap.
            const LONG left = r.left + static_cast<LONG>(static_cast<long long>(w) * j / columns);
            const LONG right = r.left + static_cast<LONG>(static_cast<long long>(w) * (j + 1) / columns);
            auto* cell = new CTableCell(row);
            const RECT box = {left, top, right, bottom};
            KVFrame* frame = cell->CreateFrame(doc, tableFrame->m_pPage, &box, nullptr, FALSE, nullptr);
            // Cell and frame must point at each other: code that starts from a line in the cell,
            // such as CTable::GetEnclosingTable, finds its way back to the table through m_pCell.
            cell->m_pFrame = frame;
            frame->m_pCell = cell;
            frame->SetRect(box, TRUE);
            frame->SetPage(tableFrame->m_pPage, 0);
            ApplyNewCellSettings(frame, settings);
            frame->m_direction = tableFrame->m_direction;
            doc->InitFrameLines(frame, FALSE);
            doc_layout::ComposeFrameLines(*doc, frame);
            row->AppendCell(cell);
        }
        // The first row becomes the head of the table's chain; each later one is linked behind the
        // row made before it, which keeps them in top to bottom order.
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
}
}  // namespace

// Mode 1 only switches the tool and leaves the document alone, mode 0 inserts at the caret, and
// other values do nothing. InsertTableAtPos builds and anchors the table; the layout, the caret
// and the modified flag are handled here.
void KVTableEditor::InsertNewTable(CKivDoc* document, int insertionMode, int markFlag)
{
    // Placed as an object: the user draws it with the table tool, in the rows and columns
    // chosen.
    if (insertionMode == 1) {
        if (m_viewContext)
            m_viewContext->SetCellSelectTool();
        return;
    }
    KVCaret* caret = GetCaret();
    if (insertionMode != 0 || !document || !caret)
        return;
    KVLine* line = TableCaretLine(caret);
    const int offset = TableCaretOffset(caret);
    if (!line || !line->m_pOwner || offset < 0 || offset > line->GetNodeCount())
        return;
    // A table is not put inside a field: the caret steps back over the markers that close one.
    int at = offset;
    // Only field nodes with flag bit 0 clear are stepped over. With the caret at 5 and such nodes
    // at 3 and 4, the table goes in at 3; the walk ends at any other node or at the start of the
    // line.
    while (at > 0 && line->GetNode(at - 1)->kind == node_kind::kField && !(line->GetNode(at - 1)->flags & 1))
        --at;
    TableHideCaret(caret);
    CTable* table = InsertTableAtPos(document, m_newTableId, m_newTableRows, m_newTableColumns, m_newTableWidthMode,
                                     m_newTableHeightMode, m_newTableWidth, m_newTableHeight, line, at, markFlag);
    if (!table) {
        TableUpdateCaret(caret);
        return;
    }
    KVFrame* frame = table->m_pOwnerFrame;
    doc_layout::ReflowFrom(*document, line, nullptr, TRUE);
    doc_layout::RelayoutAfterEdit(*document, line, line, edit_kind::kInserted, 2, m_viewContext);
    // The caret goes into the new table's first cell.
    if (SetCurrentTable(table->m_tableId, frame)) {
        CTableRow* row = table->m_pFirstRow;
        if (CTableCell* cell = row ? row->m_pFirstCell : nullptr)
            table_commands::PutCaretInCell(*this, cell);
    }
    document->SetModifiedFlag(TRUE);
}

// Builds the table completely before touching the text, then adds marks, anchor and undo record.
// It returns null when the arguments are unusable or the anchor cannot be inserted. On success the
// line is only marked for layout, so the caller has to reflow the text.
CTable* KVTableEditor::InsertTableAtPos(CKivDoc* document, int tableId, int rows, int columns, int widthMode,
                                        int heightMode, LONG width, LONG height, KVLine* line, int offset,
                                        int markFlag)
{
    KVFrame* holder = HolderOf(line);
    if (!document || rows <= 0 || columns <= 0 || !holder || !holder->m_pPage || offset < 0 ||
        offset > line->GetNodeCount())
        return nullptr;
    const KVParaAtt para = document->m_paraAtts ? document->m_paraAtts->GetAttOrDefault(line->m_paraAtt)
                                                : document->GetDefaultParaAtt();
    // Only the settings' own cell margins widen the rows and the table.
    const NewCellSettings settings = CurrentNewCellSettings();
    const RECT margins = settings.inUse ? settings.margins : RECT{0, 0, 0, 0};
    // A placed line starts at its position less its height: position 300 and height 40 give 260. A
    // line with a negative position has no place yet and counts as standing at the top of the
    // holder's text.
    const LONG lineTop = line->m_position >= 0 ? std::max<LONG>(0, line->m_position - line->m_height) : 0;
    const LONG top = holder->m_rect.top + holder->m_textMargins.top + lineTop;
    const LONG left = holder->m_rect.left + holder->m_textMargins.left + para.leftIndent + para.firstIndent;

    // One row is one line of text in the caret's character size.
    KVCaret* caret = GetCaret();
    const KVTextAtt att = caret ? caret->m_attribute : document->GetDefaultTextAtt();
    const LONG size = std::max(att.sizeWide, att.sizeLatin);
    // The floor of 20 applies to the text alone; margins and paragraph spacing are added after it.
    // Size 10 with a gap of 6 gives 16, raised to 20, and margins of 5 and 5 make 30.
    LONG rowHeight = para.GetLineGapForHeight(size) + size;
    if (rowHeight < 20)
        rowHeight = 20;
    rowHeight += margins.top + margins.bottom + para.spaceBefore + para.spaceAfter;

    LONG right = 0;
    switch (widthMode) {
    case 1: right = left + (holder->m_rect.right - holder->m_rect.left); break;
    case 2: right = left + width; break;
    default: right = holder->m_rect.right - para.rightIndent - holder->m_textMargins.right; break;
    }
    LONG bottom = top + rows * rowHeight;
    // The requested height can only enlarge the table. Three rows of 40 need 120, so a height of
    // 100 is ignored while 200 is used, and FillWithCells shares it out among the rows.
    if (heightMode == 1 && rows * rowHeight < height)
        bottom = top + height;
    // The width must hold the side margins of all columns. With 3 columns, cell margins of 10 and
    // 10 ask for 60, but a right holder margin of 15 asks for 90, so 90 is the least.
    const LONG least = std::max<LONG>(columns * (margins.left + margins.right), 2 * columns * holder->m_textMargins.right);
    if (right - left < least)
        right = left + least;
    // With all margins zero the least width above is zero too; one unit per column still keeps
    // every column from having no width.
    if (right - left < columns)
        right = left + columns;

    // Read before the frame is created, because the undo record needs the value from before the
    // insertion.
    const DWORD counterBefore = document->m_frameCounter;
    KVFrame* frame = NewTablePartFrame(document, holder->m_pPage, nullptr, tableId, RECT{left, top, right, bottom},
                                       0, 0, 0, 0);
    if (!frame)
        return nullptr;
    frame->SetRect(frame->m_rect, TRUE);  // the corners on the rectangle
    frame->m_direction = holder->m_direction;
    FillWithCells(document, frame, rows, columns);
    CTable* table = GetFrameTable(frame);
    // The lines of the table settings on every cell.
    KVCellShapeInfo shape;
    shape.InitFromShape(settings, TRUE);
    table->ApplyCellShapeToAll(shape);

    // Paragraph marks keep the new table apart from a table beside it.
    const WORD markAtt = offset < line->GetNodeCount() ? line->GetNode(offset)->attIndex
                         : offset > 0                  ? line->GetNode(offset - 1)->attIndex
                                                       : 0;
    int before = 0, after = 0;
    // Two marks are needed when a table stands directly before on the same line: one ends its
    // paragraph and the other leaves an empty paragraph between the two. At the start of a line
    // whose predecessor ends with a table, one is enough.
    if (markFlag) {
        if (offset > 0 && AnchoredTable(document, line->GetNode(offset - 1)))
            before = 2;
        else if (offset == 0 && EndsWithTableAnchor(document, GetPrevLineInFlow(line)))
            before = 1;
    }
    table_commands::InsertParagraphMarks(line, offset, before, markAtt);
    // The marks are already in the text, so the anchor goes behind them: offset 3 with 2 marks
    // puts it at 5. If it cannot be inserted, the marks are taken out again and the frame is
    // deleted, leaving the line's nodes as they were.
    if (!m_viewContext || !m_viewContext->InsertAnchoredObject(line, offset + before, frame, FALSE, KVFrame::kNoOrder)) {
        line->RemoveNodes(offset, before);
        delete frame;
        return nullptr;
    }
    frame->m_pAnchorLine = line;
    frame->m_anchorIndex = offset + before;
    if (markFlag) {
        // The node that stood at the insertion point now follows the anchor. A line feed there
        // already ends the table's paragraph, so one more mark suffices; a table anchor needs two.
        const int next = offset + before + 1;
        const KVCharNode* node = next < line->GetNodeCount() ? line->GetNode(next) : nullptr;
        if (node && node->IsLineFeed())
            after = 1;
        else if (AnchoredTable(document, node))
            after = 2;
        table_commands::InsertParagraphMarks(line, next, after, markAtt);
    }
    line->MarkForLayout();
    if (table_commands::UndoRecording(document)) {
        std::unique_ptr<KVUndoNewTable> record(
            CreateNewTableUndo(document->GetUndoManager(), document, frame, line, offset));
        if (record) {
            record->m_marksBefore = before;
            record->m_marksAfter = after;
            record->m_frameCounterBefore = counterBefore;
            record->m_idCounterAfter = m_tableIdCounter;
            // If the table took the newest id, the counter stood at that id before: id 7 with the
            // counter now at 8 gives 7. For an older id, such as 3, the counter is recorded
            // unchanged.
            record->m_idCounterBefore = tableId == m_tableIdCounter - 1 ? tableId : m_tableIdCounter;
        }
        table_commands::PushOrClear(document, record, kUndoNewTableCode);
    }
    return table;
}

// Builds a table over a page rectangle without anchoring it in a line, recording undo or setting
// the modified flag. The new frame is returned to the caller.
KVFrame* KVTableEditor::CreateTableFrame(CKivDoc* document, KVPage* page, int tableId, const RECT& rect, int rows,
                                         int columns)
{
    if (!document || !page || rows <= 0 || columns <= 0)
        return nullptr;
    // The rectangle may have been given from any corner, so its edges are sorted before sizes are
    // taken from it.
    RECT box = {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                std::max(rect.top, rect.bottom)};
    const KVTextAtt& att = document->GetDefaultTextAtt();
    // The box must exceed one default character across the lines: in width for vertical text, in
    // height otherwise. With size 10, a horizontal box 5 high grows to 11. This covers the whole
    // box, not each row.
    const LONG least = std::max(att.sizeWide, att.sizeLatin) + 1;
    const bool vertical = ((document->m_flags >> 14) & 3) != 0;
    if (vertical && box.right - box.left < least)
        box.right = box.left + least;
    if (!vertical && box.bottom - box.top < least)
        box.bottom = box.top + least;
    KVFrame* frame = NewTablePartFrame(document, page, nullptr, tableId, box, 0, 0, 0, 0);
    if (!frame)
        return nullptr;
    frame->SetRect(frame->m_rect, TRUE);
    frame->m_direction = static_cast<BYTE>((document->m_flags >> 14) & 3);
    frame->SetWrapMode((document->m_flags >> 4) & 3);
    frame->m_textMargins = document->m_defaultInnerMargins;
    FillWithCells(document, frame, rows, columns);
    CTable* table = GetFrameTable(frame);
    CTableCell* first = table->m_pFirstRow ? table->m_pFirstRow->m_pFirstCell : nullptr;
    KVLine* firstLine = first && first->m_pFrame ? first->m_pFrame->GetFirstLine() : nullptr;
    // A negative position means that composing found no place for the first line, so the rows are
    // too small for their text. The cells are equal apart from rounding, so the first one speaks
    // for all, and one cell of each row is queued.
    if (firstLine && firstLine->m_position < 0) {
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
            if (row->m_pFirstCell)
                AddCellToRelayoutList(row->m_pFirstCell);
        // Runs once after the loop, when every row has its cell in the list.
        RelayoutTouchedCells(1);
    }
    return frame;
}
