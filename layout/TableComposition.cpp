// The composer's side of tables cut across line holders: a line that anchors a part of a table
// pulls the rows of the next part back when room becomes free, and cuts its table where the
// holder ends, the rows below going to a part anchored at the start of the next line.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/KVLineComposer.h"
#include "tables/CTable.h"
#include "tables/TableParts.h"
#include "tables/TableCellCut.h"
#include "tables/TableSplit.h"

namespace {
// The part anchored by the node of line at index, when it is a table with the id.
KVFrame* PartAnchoredAt(KVLine* line, int index, LONG tableId)
{
    const KVCharNode* node = line && index >= 0 && index < line->GetNodeCount() ? line->GetNode(index) : nullptr;
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    KVFrame* frame = FrameOfAnchor(line, node->value);
    const CTable* table = GetFrameTable(frame);
    return table && table->m_tableId == tableId ? frame : nullptr;
}

// The part anchored by the first node of line, when it is a table with the id.
KVFrame* PartStartingLine(KVLine* line, LONG tableId) { return PartAnchoredAt(line, 0, tableId); }

// The first table anchored in the line moves to its start.
void MoveFirstTableAnchorToStart(KVLine* line)
{
    for (int i = 0; line && i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor() || !GetFrameTable(FrameOfAnchor(line, node->value)))
            continue;
        if (i > 0) {
            const KVCharNode moved = *node;
            line->m_pNodes->RemoveAt(i);
            line->m_pNodes->InsertAt(0, moved);
            MarkLineForLayout(line);
        }
        return;
    }
}

int IndexOfAnchor(const KVLine* line, const KVFrame* frame)
{
    for (int i = 0; line && frame && i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->IsObjectAnchor() && line->GetNode(i)->value == frame->m_frameNumber)
            return i;
    return -1;
}
}  // namespace

bool KVLineComposer::RemeasureHeights()
{
    if (NodeCount() == 0)
        return false;
    return MeasureChars(0);
}

int KVLineComposer::PullTablePartBack(int room)
{
    const int count = NodeCount();
    const KVCharNode* last = count > 0 ? Node(count - 1) : nullptr;
    if (!last || !last->IsObjectAnchor())
        return 0;
    KVFrame* table = doc->FindFrameById(last->value, frame);
    if (!table || table->m_kind != frame_kind::kTable)
        return 0;
    table->PrepareContent();
    CTable* content = GetFrameTable(table);
    if (!content)
        return 0;
    SetTablePage(table, page);
    table->m_pAnchorLine = line;
    table->m_anchorIndex = static_cast<WORD>(count - 1);
    KVFrame* nextFrame = GetNextTablePart(doc, table);
    CTable* next = GetFrameTable(nextFrame);
    KVLine* nextLine = nextFrame ? nextFrame->m_pAnchorLine : nullptr;
    if (!next || !nextLine)
        return 0;
    const int can = CanPullRowsBack(doc, content, next, room);
    if (can == 2)
        return 2;
    if (can != 1 || !next->m_pFirstRow)
        return 0;
    content->AppendRowsFromPart(next->m_pFirstRow);
    line->m_flags[1] = static_cast<BYTE>((line->m_flags[1] & ~line_flag::kSplitTableAfter) |
                                         (nextLine->m_flags[1] & line_flag::kSplitTableAfter));
    next->SetFirstRow(nullptr);
    MarkLineForLayout(nextLine);
    if (nextLine->GetNodeCount() == 1) {
        KVLine* after = GetNextLineInFlow(nextLine);
        RemoveTablePartLine(doc, nextLine, content, FALSE);
        MoveFirstTableAnchorToStart(after);
    } else {
        RemoveTablePartAnchor(doc, nextLine, IndexOfAnchor(nextLine, nextFrame), next, content);
    }
    doc->InvalidateView();
    return 1;
}

int KVLineComposer::SplitTablesAtHolderEnd(int /*room*/, int mode)
{
    int index = -1;
    KVFrame* table = nullptr;
    for (int i = 0; i < NodeCount() && !table; ++i) {
        const KVCharNode* node = Node(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* f = doc->FindFrameById(node->value, frame);
        if (f && f->m_kind == frame_kind::kTable && f->IsPlacedInText()) {
            table = f;
            index = i;
        }
    }
    if (!table)
        return 0;
    SetTablePage(table, page);
    table->m_pAnchorLine = line;
    table->m_anchorIndex = static_cast<WORD>(index);
    table->PrepareContent();
    CTable* content = GetFrameTable(table);
    if (!content || !content->m_pFirstRow)
        return 0;
    if ((content->m_flags & 3) == kNeverSplit || !IsBodyText() || vertical)
        return 0;
    const LONG wantTop = rect.top + gridOffset + top + table->m_outerMargins.top;
    MoveTableFrameBy(table, 0, wantTop - table->m_rect.top);
    const LONG splitBottom = rect.top + limit - table->m_outerMargins.bottom;
    LONG cut = splitBottom;
    int found = -1;
    if (FindTableSplitPoint(doc, line, &cut, &found, mode, TRUE) != table || table->m_rect.bottom <= splitBottom)
        return 0;
    // In mode 1 a first row that does not fit is cut across its cells.
    if (!FindCutRow(content, cut, mode) && !(mode == split_mode::kFit && HasCellsAcross(content, cut)))
        return 0;

    // A caret after the table goes on with the rows that move.
    const bool caretAfterTable = caret && caret->m_mode != caret_mode::kNone && caret->m_line == line &&
                                 caret->m_offset > index;
    // The continuation: the part starting the next line, or the next part anchored right after
    // this one in the same line (which then starts a line of its own), or a new one anchored
    // after this one.
    KVLine* after = GetNextLineInFlow(line);
    KVFrame* continuation = PartStartingLine(after, content->m_tableId);
    if (!continuation && index + 1 < NodeCount())
        if (KVFrame* same = PartAnchoredAt(line, index + 1, content->m_tableId))
            if (KVLine* split = SplitLineAt(line, index + 1, nullptr, caret)) {
                after = split;
                continuation = same;
            }
    if (continuation) {
        RECT r = continuation->m_rect;
        r.right = r.left + (table->m_rect.right - table->m_rect.left);
        continuation->SetRect(r, TRUE);
        SetTablePage(continuation, after->GetPage());
        if (index < NodeCount() - 1)
            SplitLineAt(line, index + 1, after, caret);
    } else {
        continuation = NewTablePartFrame(doc, page, table, content->m_tableId,
                                         RECT{table->m_rect.left, 0, table->m_rect.right, 0}, 0, 0,
                                         content->m_titleRowCount, 0);
        after = InsertTablePartAnchor(doc, line, continuation, index + 1);
        if (!after) {
            delete continuation;
            return 0;
        }
    }
    line->m_flags[1] = line_flag::kHasTable;
    const int split = SplitTableAtRow(doc, frame, table, continuation, cut, mode);
    if (IsTablePartNonEmpty(doc, GetFrameTable(continuation))) {
        after->m_flags[1] = line_flag::kHasTable;
        MarkLineForLayout(after);
        tableMoved = 1;
        SetTablePage(continuation, after->GetPage() ? after->GetPage() : page);
        if (caretAfterTable)
            caret->SetPos(after, IndexOfAnchor(after, continuation) + 1, KVCaret::kKeepMode);
        doc->InvalidateView();
        return 1;
    }
    // Nothing went over: the continuation's anchor goes again.
    for (KVLine* l = after; l && l != line; l = GetNextLineInFlow(l)) {
        const int at = IndexOfAnchor(l, continuation);
        if (at < 0)
            continue;
        if (l->GetNodeCount() == 1)
            RemoveTablePartLine(doc, l, content, FALSE);
        else
            RemoveTablePartAnchor(doc, l, at, GetFrameTable(continuation), content);
        break;
    }
    return split ? 1 : 0;
}
