#include "objedit/KVTextHitTest.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "layout/MarkText.h"
#include "layout/TablePartLines.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {

// The caret remembers where a press landed inside a character group (offset -1: nowhere), for
// selecting the group afterwards.
void SetPendingCharGroup(KVCaret* caret, KVLine* line, int offset)
{
    if (!caret)
        return;
    caret->m_groupHitLine = line;
    caret->m_groupHitOffset = offset;
}

constexpr int kInlineObjectTolerance = 60;
constexpr BYTE kSplitPartBits = line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

KVLine* NextLine(const KVLine* line) { return line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr; }

// A paragraph mark or a line break ends the line's text; the caret goes before it.
bool EndsText(const KVCharNode* node)
{
    return node && node->IsTextLike() && (node->Code() == 10 || node->Code() == 11);
}

int EndOfLineOffset(const KVLine* line)
{
    const int count = line->GetNodeCount();
    return EndsText(line->GetLastNode()) ? count - 1 : count;
}

LONG LineGap(const KVLine* line)
{
    return FrameServices().getLineGap ? FrameServices().getLineGap(line) : 0;
}

// The node boundary nearest to x: the first boundary right of x, or the one before it when x is
// strictly nearer to that; the line's closing mark is never passed.
int OffsetInLine(const KVLine* line, LONG x)
{
    const int count = line->GetNodeCount();
    // A damaged table may hold fewer boundaries than the line has nodes.
    const int boundaries = static_cast<int>(std::min<size_t>(line->m_xPositions.size(), static_cast<size_t>(count) + 1));
    const bool closed = EndsText(line->GetLastNode());
    int i = 0;
    for (; i < boundaries; ++i) {
        const LONG at = line->m_xPositions[static_cast<size_t>(i)];
        if (at > x) {
            if (i > 0) {
                const int64_t left = int64_t{x} - line->m_xPositions[static_cast<size_t>(i - 1)];
                if (left < int64_t{at} - x)
                    --i;
            }
            break;
        }
        if (closed && i == count - 1)
            break;
    }
    if (closed)
        i = std::min(i, count - 1);
    return std::min(i, count);
}

// Where the holder's content is walked from: a body text frame without lines stands for the
// page's last text line and its frame.
KVLine* FirstLineOf(KVFrame*& holder)
{
    holder->PrepareContent();
    if (KVLine* first = holder->GetFirstLine())
        return first;
    if (holder->m_kind != frame_kind::kBodyText || !holder->m_pPage)
        return nullptr;
    KVLine* last = holder->m_pPage->GetLastLine();
    if (!last || !last->m_pOwner || !last->m_pOwner->m_pOwnerFrame)
        return nullptr;
    holder = last->m_pOwner->m_pOwnerFrame;
    return holder->GetFirstLine();
}

// The position found in a line, moved off generated mark text and out of character groups, or
// off the parts of a split table.
BOOL SettlePosition(KVKivOp& op, KVLine* line, int offset, KVTextPos& pos, BOOL allowTableParts,
                    BOOL keepAtPartStart)
{
    CKivDoc* doc = op.m_document;
    pos.Set(line, offset);
    if (!IsTablePartLine(line) || !doc || !doc->IsBetweenTableParts(line, offset)) {
        if (IsWithinMarkText(line, offset))
            SkipMarkTextForward(pos);
        if (doc && pos.m_line && doc->IsInsideCharGroup(pos.m_line, pos.m_offset)) {
            SetPendingCharGroup(op.m_caret, pos.m_line, pos.m_offset);
            doc->FindCharGroupEnd(pos);
        }
        return TRUE;
    }
    if (!allowTableParts)
        return FALSE;
    if (keepAtPartStart) {
        pos.Set(line, 0);
        return TRUE;
    }
    KVLine* target = offset != 0 ? doc->SkipTablePartLinesFrom(line) : doc->SkipTablePartLines(line);
    if (!target)
        return FALSE;
    // Past the table parts: after the first node of the line that follows them, when it has one.
    const int landing = offset != 0 ? std::min(1, target->GetNodeCount()) : 0;
    pos.Set(target, landing);
    return TRUE;
}

// One walk of inline objects: the frame being placed is left out, and each object's content is
// looked into once, so a damaged document whose objects anchor each other cannot loop.
class InlineWalk {
public:
    InlineWalk(CKivDoc* doc, KVKivOp* op, KVFrame* placed) : m_doc(doc), m_op(op), m_placed(placed) {}

    // The text frame placed as a character under the point inside the holder, or null.
    KVFrame* TextFrameIn(KVFrame* holder, POINT point)
    {
        KVLineList* lines = LinesOnFirstVisit(holder);
        if (!lines)
            return nullptr;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
            if (!IsPlaced(line) || !(line->m_flags[0] & line_flag::kHasAnchors))
                continue;
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode* node = line->GetNode(i);
                if (!node->IsObjectAnchor())
                    continue;
                KVFrame* object = m_doc->FindFrameById(node->value, holder);
                if (!object || object == m_placed || !object->IsPlacedInText())
                    continue;
                if (KVFrame* found = TextFrameOfObject(holder, line, object, point))
                    return found;
            }
        }
        return nullptr;
    }

    // The text frame of the table's cell under the point (or the text frame placed in it).
    KVFrame* CellTextFrameAt(KVFrame* table, POINT point)
    {
        CTable* content = TableOf(table);
        if (!content)
            return nullptr;
        for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                KVFrame* frame = cell->m_pFrame;
                if (!frame || frame == m_placed || !frame->HitTest(point, 0) || !frame->GetFirstLine())
                    continue;
                KVFrame* inner = TextFrameIn(frame, point);
                return inner ? inner : frame;
            }
        return nullptr;
    }

    KVFrame* ObjectIn(KVFrame* holder, POINT point)
    {
        if (!holder || !holder->HoldsLines())
            return nullptr;
        KVLineList* lines = LinesOnFirstVisit(holder);
        if (!lines)
            return nullptr;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
            if (!IsPlaced(line))
                continue;
            int i = 0;
            while (i < line->GetNodeCount()) {
                const KVCharNode* node = line->GetNode(i);
                if (!node->IsObjectAnchor()) {
                    ++i;
                    continue;
                }
                KVFrame* object = m_doc->FindFrameById(node->value, holder);
                if (!object) {
                    // The frame is gone: its node goes, and the next one moves up to this index.
                    line->RemoveNodes(i, 1);
                    line->MarkForLayout();
                    continue;
                }
                ++i;
                if (!object->HitTest(point, kInlineObjectTolerance))
                    continue;
                if (object->m_kind == frame_kind::kTable) {
                    KVFrame* inner = ObjectInTable(object, point);
                    return inner ? inner : object;
                }
                if (!object->HoldsLines() || !object->GetFirstLine())
                    return object;
                KVFrame* inner = ObjectIn(object, point);
                return inner ? inner : object;
            }
        }
        return nullptr;
    }

    KVFrame* ObjectInTable(KVFrame* table, POINT point)
    {
        CTable* content = TableOf(table);
        if (!content || !FirstVisit(table))
            return nullptr;
        for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                KVFrame* found = ObjectIn(cell->m_pFrame, point);
                if (found && found != cell->m_pFrame)
                    return found;
            }
        return nullptr;
    }

private:
    static CTable* TableOf(KVFrame* frame)
    {
        if (!frame || frame->m_kind != frame_kind::kTable)
            return nullptr;
        frame->PrepareContent();
        return dynamic_cast<CTable*>(frame->m_pContent);
    }

    bool FirstVisit(const KVFrame* frame) { return m_visited.insert(frame).second; }
    // The holder's lines, laid out, the first time the walk looks into it; null after that.
    KVLineList* LinesOnFirstVisit(KVFrame* holder)
    {
        if (!FirstVisit(holder))
            return nullptr;
        holder->PrepareContent();
        return holder->GetLineList();
    }

    KVFrame* TextFrameOfObject(KVFrame* holder, const KVLine* line, KVFrame* object, POINT point)
    {
        if (object->m_kind == frame_kind::kTable) {
            if (object->HitTest(point, 0)) {
                KVFrame* cell = CellTextFrameAt(object, point);
                if (cell && cell != object)
                    return cell;
            }
            if (holder->m_kind != frame_kind::kBodyText)
                return nullptr;
            const bool onlyLine = line->m_pOwner && line->m_pOwner->GetCount() == 1;
            if (KVFrame::IsInTableBand(object, holder, point) || (onlyLine && (line->m_flags[1] & kSplitPartBits))) {
                KVFrame* cell = FindCellAtPoint(m_op, object, m_placed, point);
                if (cell && cell != holder)
                    return cell;
            }
            return nullptr;
        }
        if (object->HoldsLines() && object->HitTest(point, 0)) {
            KVFrame* inner = TextFrameIn(object, point);
            return inner ? inner : object;
        }
        return nullptr;
    }

    CKivDoc* m_doc;
    KVKivOp* m_op;
    KVFrame* m_placed;
    std::unordered_set<const KVFrame*> m_visited;
};

// The floating-frame list of the document that the page's frames float in.
KVFrameList* FloatingListOf(const CKivDoc* doc, const KVPage* page)
{
    if (!doc || !page || !page->m_owner)
        return nullptr;
    return page->m_owner == doc->m_masterPages.get() ? doc->m_masterFrames.get() : doc->m_bodyFrames.get();
}

bool ListContains(const KVFrameList* list, const KVFrame* frame)
{
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f == frame)
            return true;
    return false;
}

}  // namespace

BOOL HitTestTextPos(KVKivOp& op, KVFrame* holder, POINT devicePoint, KVTextPos& pos, BOOL allowTableParts,
                    BOOL keepAtPartStart, BOOL relayoutPending)
{
    SetPendingCharGroup(op.m_caret, nullptr, -1);
    if (!holder)
        return FALSE;
    KVLine* first = FirstLineOf(holder);
    if (!IsPlaced(first))
        return FALSE;
    pos.Set(first, 0);

    LONG x = devicePoint.x;
    LONG y = devicePoint.y;
    DevicePointToFrame(op, *holder, x, y);
    RECT frame = holder->m_rect;
    PageToFrameRect(*holder, frame);
    LONG limit;
    if (holder->m_direction == 0) {
        limit = frame.right - frame.left;
        if (y < 0)
            return TRUE;
    } else {
        if (x > frame.right)
            return TRUE;
        // Vertical writing: lines run down from the right edge, characters down the line.
        const LONG across = static_cast<LONG>(std::clamp<int64_t>(int64_t{frame.right} - x - frame.left, INT32_MIN, INT32_MAX));
        x = y;
        y = across;
        limit = frame.bottom - frame.top;
    }

    KVLine* taken = nullptr;
    KVLine* lastPlaced = nullptr;
    for (KVLine* line = first; IsPlaced(line); line = NextLine(line)) {
        lastPlaced = line;
        if ((line->m_flags[2] & line_flag::kNeedsLayout) && line->GetNodeCount() > 0) {
            if (!relayoutPending)
                return FALSE;
            if (op.m_document)
                op.m_document->ReflowParagraphsFrom(line);
            // Without a composer that settles the line its positions mean nothing yet.
            if (line->m_flags[2] & line_flag::kNeedsLayout)
                return FALSE;
            if (!IsPlaced(line))
                break;
        }
        if ((line->m_flags[2] & line_flag::kNeedsLayout) || !(line->m_flags[2] & line_flag::kXPositionsValid))
            continue;
        if (int64_t{y} <= int64_t{line->m_position} + LineGap(line)) {
            taken = line;
            break;
        }
    }

    int offset;
    if (taken) {
        if (!taken->GetNodeCount())
            return FALSE;
        offset = x < limit ? OffsetInLine(taken, x) : EndOfLineOffset(taken);
    } else {
        taken = lastPlaced;
        if (!taken || !taken->GetNodeCount())
            return FALSE;
        offset = EndOfLineOffset(taken);
    }
    return SettlePosition(op, taken, offset, pos, allowTableParts, keepAtPartStart);
}

KVFrame* FindTextFrameAtPoint(KVKivOp& op, KVPage* page, KVFrame* placed, POINT pagePoint, BOOL ownListOnly)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !page)
        return nullptr;
    InlineWalk walk(doc, &op, placed);

    if (!ownListOnly) {
        if (KVFrameList* floating = FloatingListOf(doc, page)) {
            // From the front of the stacking order to the back; only what lies behind the frame
            // being placed can take it.
            bool behind = !placed || !ListContains(floating, placed);
            for (KVFrame* frame = floating->GetTail(); frame; frame = floating->GetPrev(frame)) {
                if (frame == placed) {
                    behind = true;
                    continue;
                }
                if (!behind || frame->m_pPage != page)
                    continue;
                if (frame->m_rect.left == pagePoint.x && frame->m_rect.top == pagePoint.y)
                    continue;
                if (!frame->HitTest(pagePoint, 0))
                    continue;
                if (frame->m_kind == frame_kind::kTable) {
                    KVFrame* cell = walk.CellTextFrameAt(frame, pagePoint);
                    if (cell && cell != frame)
                        return cell;
                } else if (frame->HoldsLines()) {
                    KVFrame* inner = walk.TextFrameIn(frame, pagePoint);
                    return inner ? inner : frame;
                }
            }
        }
    }

    for (KVFrameList* list : {page->m_objectList, page->m_bodyList}) {
        if (!list)
            continue;
        for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame)) {
            if (frame == placed)
                continue;
            if (frame->HoldsLines() && frame->GetFirstLine() && frame->HitTestTextHolder(pagePoint, 0)) {
                KVFrame* inner = walk.TextFrameIn(frame, pagePoint);
                return inner ? inner : frame;
            }
            if (!ownListOnly && frame->m_kind == frame_kind::kTable && frame->HitTest(pagePoint, 0)) {
                KVFrame* cell = walk.CellTextFrameAt(frame, pagePoint);
                if (cell && cell != frame)
                    return cell;
            }
        }
    }

    if (KVLine* line = page->GetFirstLine())
        if (line->m_pOwner && line->m_pOwner->m_pOwnerFrame)
            return line->m_pOwner->m_pOwnerFrame;
    return page->GetFirstFrame();
}

KVFrame* FindInlineObjectAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* holder, POINT pagePoint)
{
    if (!doc || !holder)
        return nullptr;
    return InlineWalk(doc, op, nullptr).ObjectIn(holder, pagePoint);
}

KVFrame* FindInlineObjectInTableAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* table, POINT pagePoint)
{
    if (!doc || !table)
        return nullptr;
    return InlineWalk(doc, op, nullptr).ObjectInTable(table, pagePoint);
}
