#include "layout/KVTextHitTest.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "layout/MarkText.h"
#include "tables/TablePartLines.h"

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
