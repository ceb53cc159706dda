// Caret movement by key: the key table, the goal column of vertical moves, the screen point of
// page moves, block extension in document order, the skipping of marks, generated number text
// and character groups, and the numbering level by key.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/CaretSupport.h"
#include "editing/KeyStrokes.h"
#include "editing/TypingNumbering.h"
#include "layout/KVTextHitTest.h"
#include "layout/MarkText.h"
#include "tables/KVPageNavigation.h"
#include "tables/KVPointerHitTest.h"
#include "tables/KVTableEditorServices.h"

namespace {
using caret_support::DocOf;
using caret_support::IsPlaced;
using caret_support::IsReadOnly;

constexpr UINT kHanjaKey = 25;
constexpr UINT kPageUp = 33;
constexpr UINT kPageDown = 34;
constexpr UINT kEnd = 35;
constexpr UINT kHome = 36;
constexpr UINT kLeft = 37;
constexpr UINT kUp = 38;
constexpr UINT kRight = 39;
constexpr UINT kDown = 40;
constexpr UINT kInsert = 45;
constexpr UINT kDelete = 46;
// The Ctrl forms are the plain key code plus 0x8000: 32768 + 35 is 32803 for End. MoveByKey tells
// them apart from the plain keys by this, and MoveWordLeft and MoveWordRight pass them to it.
constexpr UINT kCtrlEnd = 32803;
constexpr UINT kCtrlHome = 32804;
constexpr UINT kCtrlLeft = 32805;
constexpr UINT kCtrlRight = 32807;
constexpr UINT kHanjaCommand = 4145;

// In text with a nonzero direction the arrow keys change roles: Left and Right change the line, Up
// and Down move along it. A caret without a frame counts as horizontal.
bool IsVertical(const KVCaret& caret) { return caret.m_frame && caret.m_frame->m_direction != 0; }

// Accepts null and answers false, so a loop over the generated text at the head of a line ends by
// itself where the nodes run out.
bool IsGenerated(const KVCharNode* n) { return n && n->kind == node_kind::kText && (n->flags & node_flag::kGenerated); }

bool EndsWithFeedOrBreak(const KVLine* line)
{
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    return last && last->IsTextLike() && (last->Code() == 10 || last->Code() == 11);
}

// The last offset of a line that text may stand at: before a closing line feed or line break.
int UsableEnd(const KVLine* line) { return line->GetNodeCount() - (EndsWithFeedOrBreak(line) ? 1 : 0); }

// True when the node's text attributes have option bit 0x04 set. The character moves do not stop
// right after such a node but go on past its neighbour. Without an attribute table it is false,
// and each node is a stop of its own.
bool OverlapsNext(const CKivDoc* doc, const KVCharNode* n)
{
    return n && n->IsTextCarrying() && doc && doc->m_textAtts && (doc->m_textAtts->GetAttOrDefault(n->attIndex).options & 0x04);
}

// Tab, codes 10 and 11 and the space part words. A node that is not text counts as part of a word,
// so the word moves run over it as over a letter.
bool IsSeparator(const KVCharNode* n)
{
    return n && n->kind == node_kind::kText && (n->Code() == 9 || n->Code() == 10 || n->Code() == 11 || n->Code() == 32);
}

bool StepIntoTablePart(KVCaret& caret, bool forward)
{
    if (!caret.m_context)
        return false;
    return forward ? TableStepIntoPartForward(caret.m_context, caret.m_line, caret.m_offset) != 0
                   : TableStepIntoPartBackward(caret.m_context, caret.m_line, caret.m_offset) != 0;
}

void ScrollTo(KVCaret& caret, int placement)
{
    if (caret.m_context && caret.m_line)
        caret.m_context->ScrollToTextPos(caret.m_line, caret.m_offset, placement, 0);
}

// A shown character move first collapses a block to its end in the direction of the move, or
// enters a split table part; true when that was the whole move.
bool StartShownCharMove(KVCaret& caret, bool forward)
{
    if (caret.m_mode == caret_mode::kBlock) {
        // The argument picks the end by text order. For a block from 3 to 8, Left leaves the caret
        // at 3 and Right at 8, whichever end was the anchor, and no further step is taken.
        caret.EndBlockForMove(forward ? FALSE : TRUE);
        caret.SetPos(caret.m_line, caret.m_offset, KVCaret::kKeepMode, TRUE, TRUE);
        ScrollTo(caret, scroll_place::kAnywhere);
        caret.Update();
        return true;
    }
    // The caret is hidden from here on, so a caller that gets false has to reach Update even when
    // its move then fails.
    caret.Hide();
    return StepIntoTablePart(caret, forward);
}

// An unshown move (inside block extension) changes only the place.
void SetPlaceQuietly(KVCaret& caret, KVLine* line, int offset)
{
    caret.m_line = line;
    caret.m_offset = static_cast<WORD>(offset);
    if (line->m_pOwner)
        caret.SetFrame(line->m_pOwner->m_pOwnerFrame);
}

// A line move keeps the goal column (taken anew for each unshown move); a shown one first ends a
// block and may enter a split table part, which is then the whole move.
bool StartLineMove(KVCaret& caret, BOOL show, bool down)
{
    CKivDoc* doc = DocOf(caret);
    if (!show) {
        CaretGoalColumn() = doc->GetCharX(caret.m_line, caret.m_offset);
        return false;
    }
    // The block is ended before the column is measured, because the column has to be that of the
    // end where the caret is left.
    caret.EndBlockForMove(down ? FALSE : TRUE);
    caret.Hide();
    // A negative goal means no run of vertical moves is under way. Once set it stays through the
    // run: going down from x 500 over a line that ends at 200, the caret returns to 500 on the
    // next long line.
    if (CaretGoalColumn() < 0)
        CaretGoalColumn() = doc->GetCharX(caret.m_line, caret.m_offset);
    return StepIntoTablePart(caret, down);
}
}  // namespace

// The order matters: the scroll reads the place that SetPos has just set, and Update comes last so
// that the caret is shown where the scrolled view puts it. Callers hide the old caret beforehand.
void KVCaret::FinishMove(KVLine* line, int offset, int placement)
{
    SetPos(line, offset, kKeepMode, TRUE, TRUE);
    ScrollTo(*this, placement);
    Update();
}

// Turns a block into a plain caret at one of its ends and returns 1, or returns 0 if there was no
// block. MovePage uses that result to decide whether it still has to hide the caret.
int KVCaret::EndBlockForMove(BOOL toAnchor)
{
    if (m_mode != caret_mode::kBlock)
        return 0;
    // Must come before SetPos, while the anchor and the caret still mark the area to be redrawn.
    RedrawBlock();
    if (toAnchor && m_anchorLine) {
        KVLine* a = m_anchorLine;
        int ao = m_anchorOffset;
        KVLine* b = m_line;
        int bo = m_offset;
        // Ordering the two ends makes toAnchor mean the earlier end in the text, not the anchor
        // itself. With the anchor at 8 and the caret at 3, TRUE gives 3 and FALSE gives 8.
        OrderTextPositions(a, ao, b, bo);
        SetPos(a, ao, caret_mode::kCaret);
    } else {
        KVLine* a = m_anchorLine;
        int ao = m_anchorOffset;
        KVLine* b = m_line;
        int bo = m_offset;
        // Without an anchor there is nothing to order, and the caret stays at its own place.
        if (a)
            OrderTextPositions(a, ao, b, bo);
        SetPos(b, bo, caret_mode::kCaret);
    }
    m_columnBlock = 0;
    return 1;
}

// ---- The key table ----

int KVCaret::OnKeyDown(UINT key, UINT repeatCount)
{
    // The remembered point lives through a run of page keys. Another key sets it to -1, which
    // makes MovePage measure it anew.
    if (key != kPageUp && key != kPageDown)
        m_pageKeyX = m_pageKeyY = -1;
    if (key == kInsert) {
        // The option belongs to the application environment, not to this caret, so the switch acts
        // wherever that option is read.
        if (KVAppEnv* env = GetAppEnv())
            env->insertCharOption = env->insertCharOption ? 0 : 1;
        return 1;
    }
    if (key == kDelete) {
        // A repeat count of 0 is raised to 1, so a key press asks for at least one deletion.
        return m_context ? m_context->DeleteSelection(TRUE, static_cast<int>(std::max<UINT>(repeatCount, 1))) : 0;
    }
    // With no text caret, or with objects selected, the key is offered to the view for scrolling
    // and 0 is returned. The remembered point is dropped here even for the page keys.
    if (m_mode == caret_mode::kNone || m_mode == caret_mode::kObjects) {
        m_pageKeyX = m_pageKeyY = -1;
        if (m_context)
            m_context->ScrollByArrowKey(key);
        return 0;
    }
    const bool extend = m_context && m_context->m_extendSelection;
    // This path leaves before the goal column is reset below. It can, because the unshown line
    // moves that MoveByKey makes measure the column themselves.
    if (extend && key != kHanjaKey && key != kInsert)
        return MoveByKey(key);
    const bool vertical = IsVertical(*this);
    // Up and Down keep the goal column in both writing directions, Left and Right just in vertical
    // text, where they change the line. After another key the next line move starts from the
    // caret's own x.
    if (key != kUp && key != kDown && !(vertical && (key == kLeft || key == kRight)))
        CaretGoalColumn() = -1;
    switch (key) {
    case kHanjaKey:
        if (m_context && m_context->m_view && m_context->m_view->m_imeInputKind == 3)
            m_context->m_view->SendMessage(WM_COMMAND, kHanjaCommand, 0);
        return 1;
    case kPageUp:
        return MovePageUp();
    case kPageDown:
        return MovePageDown();
    case kEnd:
        return MoveToLineEnd();
    case kHome:
        return MoveToLineStart();
    case kLeft:
        // In vertical text the following line stands to the left, so Left goes down the flow and
        // Right goes up it.
        if (vertical)
            return MoveLineDown(TRUE);
        if (repeatCount <= 1)
            return MoveCharLeft(TRUE, TRUE);
        // A held key is worked off in one go: the caret is hidden once, moved up to repeatCount
        // steps and drawn once at the end. The steps set plain caret mode themselves and stop
        // early at the start of the text.
        Hide();
        for (UINT i = 0; i < repeatCount; ++i)
            if (!MoveToPrevHolder())
                break;
        LoadCharAttr();
        Update();
        ScrollTo(*this, scroll_place::kAnywhere);
        return 1;
    case kUp:
        return vertical ? MoveCharLeft(TRUE, TRUE) : MoveLineUp(TRUE);
    case kRight:
        if (vertical)
            return MoveLineUp(TRUE);
        if (repeatCount <= 1)
            return MoveCharRight(TRUE, TRUE);
        Hide();
        for (UINT i = 0; i < repeatCount; ++i)
            if (!MoveToNextHolder())
                break;
        LoadCharAttr();
        Update();
        ScrollTo(*this, scroll_place::kAnywhere);
        return 1;
    case kDown:
        return vertical ? MoveCharRight(TRUE, TRUE) : MoveLineDown(TRUE);
    default:
        return 0;
    }
}

// ---- Characters ----

int KVCaret::MoveCharLeft(BOOL show, BOOL skipFields)
{
    CKivDoc* doc = DocOf(*this);
    if (!m_line || (m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock))
        return 0;
    if (show && StartShownCharMove(*this, false))
        return 1;
    KVLine* line = m_line;
    int offset = m_offset;
    if (offset > 0) {
        // One step back, followed by corrections for places where the caret may not stand. If node
        // 0 overlaps node 1, a caret at 2 goes to 1 and then on to 0, since 1 lies between the
        // two.
        --offset;
        while (offset > 0 && OverlapsNext(doc, line->GetNode(offset - 1)))
            --offset;
        while (offset > 0 && IsWithinMarkText(line, offset))
            --offset;
        // On landing at a field marker with bit 2 set, the markers directly before it are passed
        // in the same key press.
        if (skipFields && offset > 0 && IsFieldMarkerNode(line->GetNode(offset)) && (line->GetNode(offset)->flags & 2))
            while (offset > 0 && IsFieldMarkerNode(line->GetNode(offset - 1)))
                --offset;
        if (doc && doc->IsInsideCharGroup(line, offset)) {
            KVTextPos pos(line, offset);
            // The start of a character group may lie on another line, so line and offset are taken
            // over together. If no start is found the place stays as computed.
            if (doc->FindCharGroupStart(pos) && pos.m_line) {
                line = pos.m_line;
                offset = pos.m_offset;
            }
        }
    } else {
        KVLine* prev = GetPrevLineInFlow(line);
        if (!prev) {
            // StartShownCharMove has already hidden the caret, so it has to be shown again even
            // though nothing moved.
            if (show)
                Update();
            return 0;
        }
        line = prev;
        // A previous line of 6 nodes that closes with a feed or break gives 5, in front of it. One
        // that merely wraps gives 6, after its last node.
        offset = EndsWithFeedOrBreak(prev) ? prev->GetNodeCount() - 1 : prev->GetNodeCount();
    }
    if (!show) {
        SetPlaceQuietly(*this, line, offset);
        return 1;
    }
    SetPos(line, offset, kKeepMode, TRUE, TRUE);
    // This check looks at the caret's own place, so it has to follow SetPos. MoveLeftOverFields
    // then moves the caret further before it is scrolled to and shown.
    if (IsAtFieldMarker(TRUE) && skipFields)
        MoveLeftOverFields(TRUE);
    ScrollTo(*this, scroll_place::kAnywhere);
    Update();
    return 1;
}

int KVCaret::MoveCharRight(BOOL show, BOOL skipFields)
{
    CKivDoc* doc = DocOf(*this);
    if (!m_line || (m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock))
        return 0;
    if (show && StartShownCharMove(*this, true))
        return 1;
    // Markers in front of the caret are passed before the step, whereas MoveCharLeft passes them
    // after it. This changes m_line and m_offset, so the local copies below must be taken
    // afterwards.
    if (skipFields && IsAtFieldMarker(FALSE))
        MoveRightOverFields(TRUE);
    KVLine* line = m_line;
    int offset = m_offset;
    const KVCharNode* at = line->GetNode(offset);
    // Having no node here means the end of a wrapped line, and code 10 or 11 is a closing node.
    // Both lead to the start of the next line, so the caret does not stop behind a feed.
    if (!at || (at->IsTextLike() && (at->Code() == 10 || at->Code() == 11))) {
        KVLine* next = GetNextLineInFlow(line);
        if (!next) {
            if (show)
                Update();
            return 0;
        }
        line = next;
        offset = 0;
    } else {
        const bool fieldBegin = IsFieldMarkerNode(at) && (at->flags & 1);
        ++offset;
        // Mirrors the step to the left: if node 0 overlaps node 1, the caret goes from 0 to 1 and
        // straight on to 2.
        while (offset < line->GetNodeCount() && OverlapsNext(doc, line->GetNode(offset - 1)))
            ++offset;
        while (offset < line->GetNodeCount() && IsWithinMarkText(line, offset))
            ++offset;
        // Passing a marker with bit 1 set takes the markers that directly follow it along, up to
        // the end of this line.
        if (skipFields && fieldBegin)
            while (offset < line->GetNodeCount() && IsFieldMarkerNode(line->GetNode(offset)))
                ++offset;
        if (doc && doc->IsInsideCharGroup(line, offset)) {
            KVTextPos pos(line, offset);
            if (doc->FindCharGroupEnd(pos) && pos.m_line) {
                line = pos.m_line;
                offset = pos.m_offset;
            }
        }
    }
    if (!show) {
        SetPlaceQuietly(*this, line, offset);
        return 1;
    }
    FinishMove(line, offset, scroll_place::kAnywhere);
    return 1;
}

// ---- Lines ----

int KVCaret::GetOffsetAtX(KVLine* line, LONG x)
{
    CKivDoc* doc = DocOf(*this);
    if (!IsPlaced(line))
        return 0;
    if (!doc)
        return 0;
    // A line of n nodes needs n + 1 positions, the last being its end. A table that is marked
    // invalid or too short is composed again before it is read.
    if (!(line->m_flags[2] & line_flag::kXPositionsValid) || line->m_xPositions.size() < static_cast<size_t>(line->GetNodeCount() + 1)) {
        doc->GetCharX(line, 0);  // composes the position table
        if (line->m_xPositions.size() < static_cast<size_t>(line->GetNodeCount() + 1))
            return 0;
    }
    const int n = line->GetNodeCount();
    const LinePositions& xs = line->m_xPositions;
    int i = 0;
    // Afterwards i is the first position beyond x, and the nearer neighbour wins. With positions
    // 0, 100, 200 and 300, x 140 gives 1 and x 160 gives 2, while the tie at 150 goes to 1. An x
    // past the end gives the last offset, and i > n is tested first so that xs[i] is not read
    // there.
    while (i <= n && xs[i] <= x)
        ++i;
    if (i > 0 && (i > n || x - xs[i - 1] <= xs[i] - x))
        --i;
    i = std::min(i, n);
    if (i == n && EndsWithFeedOrBreak(line))
        --i;
    // If the last node has no width, its two sides share one x. The place before it is taken.
    if (i > 0 && i < static_cast<int>(xs.size()) && xs[i] == xs[i - 1] && i == n)
        --i;
    while (i < n && IsWithinMarkText(line, i))
        ++i;
    if (i > 0 && IsGenerated(line->GetNode(i - 1)) && i < n && !IsGenerated(line->GetNode(i))) {
        // past the generated text already
    }
    if (doc->IsInsideCharGroup(line, i)) {
        KVTextPos pos(line, i);
        // The result is an offset into this line, so the group's end is used just when it lies on
        // the same line.
        if (doc->FindCharGroupEnd(pos) && pos.m_line == line)
            i = pos.m_offset;
    }
    // A place between table parts is not handed out: offset 0 becomes 1, and another offset
    // becomes 0.
    if (doc->IsBetweenTableParts(line, i))
        return i == 0 ? 1 : 0;
    return std::max(i, 0);
}

int KVCaret::MoveLineUp(BOOL show)
{
    if (!m_line || !DocOf(*this))
        return 0;
    if (StartLineMove(*this, show, false))
        return 1;
    // Without a line above, the caret goes to offset 0 of its own line. An unshown move returns 1
    // even then, and MoveByKey finds out by comparing places whether anything changed.
    KVLine* target = GetPrevLineInFlow(m_line);
    int offset = 0;
    KVLine* line = m_line;
    if (target) {
        line = target;
        offset = GetOffsetAtX(target, CaretGoalColumn());
    } else if (show) {
        const KVFrame* frame = GetFrame();
        if (frame && frame->m_kind == frame_kind::kBodyText && GetPageIndex(GetPage()) == 0 && m_context &&
            m_context->m_originY > 0)
            if (m_context->m_view)
                m_context->m_view->OnScrollBy(0, -DocToDeviceY(*m_context, m_context->m_originY), TRUE);
    }
    if (!show) {
        SetPlaceQuietly(*this, line, offset);
        return 1;
    }
    FinishMove(line, offset, scroll_place::kLineUp);
    return 1;
}

int KVCaret::MoveLineDown(BOOL show)
{
    if (!m_line || !DocOf(*this))
        return 0;
    if (StartLineMove(*this, show, true))
        return 1;
    KVLine* target = GetNextLineInFlow(m_line);
    KVLine* line = m_line;
    int offset;
    if (target) {
        line = target;
        offset = GetOffsetAtX(target, CaretGoalColumn());
    } else {
        // On the last line the caret goes towards its end. For 6 nodes without a closing feed, a
        // shown move gives 5 and an unshown one 6. With a closing feed both give 5.
        offset = show ? std::max(m_line->GetNodeCount() - 1, 0) : UsableEnd(m_line);
    }
    if (!show) {
        SetPlaceQuietly(*this, line, offset);
        return 1;
    }
    FinishMove(line, offset, scroll_place::kLineDown);
    return 1;
}

// ---- Half a screen ----

namespace {
// The text a page key's point lands in. The page is the visible one across whose height the
// point lies (its x pulled onto the paper, since the remembered point may lie beside it); in
// the gap between two pages, the page below for Page Down and the one above for Page Up. On it,
// the body text or the caret's own holder under the point, else the body column nearest to it
// across. (The text of the first visible page would keep the caret on that page as long as any
// of it shows: a point in its bottom margin or on the next page gives its last line again.)
KVFrame* HolderUnderPoint(KVKivOp& op, CKivDoc* doc, const KVCaret& caret, POINT& point, bool up)
{
    KVPage* page = nullptr;
    for (SHORT n = op.m_firstVisiblePage; n <= op.m_lastVisiblePage; ++n) {
        KVPage* candidate = GetDocPage(n, doc);
        if (!candidate)
            continue;
        LONG x = point.x, y = point.y;
        ClampDevicePointToPage(op, candidate, x, y);
        // Clamping leaves y unchanged just when the point lies within the page's height, so
        // equality is the hit test. The x pulled onto the paper is written back through the
        // reference, and MovePage goes on with it.
        if (y == point.y) {
            page = candidate;
            point.x = x;
            break;
        }
        // With pages at y 0 to 500 and 520 to 1020 and the point at 510, the first page clamps to
        // a smaller y and the second to a larger one. Page Down takes the second and stops. Page
        // Up keeps the last page above, which is the first.
        const bool pageBelow = y > point.y;
        if (!up && pageBelow) {
            page = candidate;
            break;
        }
        if (up && !pageBelow)
            page = candidate;
    }
    if (!page || !page->m_bodyList)
        return nullptr;
    // Another object that holds lines, under the point by chance, does not catch the caret. It has
    // to be body text or the holder the caret is already in.
    if (KVFrame* object = HitTestObject(op, point, FALSE))
        if (object->HoldsLines() && (object->m_kind == frame_kind::kBodyText || object == caret.m_frame))
            return object;
    POINT at = point;
    DevicePointToPage(op, page, at);
    KVFrame* nearest = nullptr;
    LONG nearestDistance = 0;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
        if (!f->HoldsLines() || !f->GetFirstLine())
            continue;
        // The distance is 0 inside a column and otherwise the gap to its nearer edge. With columns
        // 0 to 400 and 450 to 850 and x at 430, the gaps are 30 and 20, so the second is taken.
        // Equal gaps keep the first one found.
        const LONG distance = at.x < f->m_rect.left ? f->m_rect.left - at.x : at.x > f->m_rect.right ? at.x - f->m_rect.right : 0;
        if (!nearest || distance < nearestDistance) {
            nearest = f;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Scrolls the view by half a window and puts the caret in the text that then lies under the same
// window point. At either end of the view it goes to the first or last line instead.
int MovePage(KVCaret& caret, bool up)
{
    KVKivOp* op = caret.m_context;
    CKivDoc* doc = DocOf(caret);
    if (!op || !doc || !caret.m_line)
        return 0;
    if (!caret.EndBlockForMove(up))
        caret.Hide();
    RECT client{};
    if (op->m_view)
        op->m_view->GetViewClientRect(&client);
    const LONG clientHeight = client.bottom - client.top;
    const LONG docHeightPx = DocToDeviceY(*op, op->m_extentHeight);
    const LONG originPx = DocToDeviceY(*op, op->m_originY);
    // At either end of the view the caret goes to the end of the text, which may lie outside
    // the window (the last page's text ending high on it): the view follows it there.
    if (up && op->m_originY <= 0) {
        KVPage* first = GetDocPage(1, doc);
        if (KVLine* line = GetPageFirstLine(first))
            caret.SetPos(line, 0, KVCaret::kKeepMode, TRUE, TRUE);
        caret.Update();
        op->ScrollToTextPos(caret.m_line, caret.m_offset, 0, 0);
        return 1;
    }
    // The window's lower edge has reached the end of the extent: an origin of 1400 pixels and a
    // height of 600 meet an extent of 2000.
    if (!up && originPx + clientHeight >= docHeightPx) {
        KVPage* last = GetDocPage(doc->GetPageCount(), doc);
        if (KVLine* line = GetPageLastLine(last))
            caret.SetPos(line, std::max(line->GetNodeCount() - 1, 0), KVCaret::kKeepMode, TRUE, TRUE);
        caret.Update();
        op->ScrollToTextPos(caret.m_line, caret.m_offset, 0, 0);
        return 1;
    }
    // The point is taken at the first key of a run and reused by the later ones, so the caret does
    // not drift as it settles on lines of differing height and length.
    if (caret.m_pageKeyX < 0 && caret.m_frame) {
        LONG x = doc->GetCharX(caret.m_line, caret.m_offset);
        LONG y = caret.m_line->m_position - (up ? 0 : 0);
        // Page Up measures from the line's lower edge and Page Down from its upper one. A line at
        // 300 with a height of 20 gives 320 and 300.
        if (up)
            y += caret.m_line->m_height;
        // In a vertical frame the position is turned round across the frame's width: x 100 in a
        // frame 800 wide becomes 700.
        if (caret.m_frame->m_direction)
            x = caret.m_frame->m_rect.right - caret.m_frame->m_rect.left - x;
        FramePointToDevice(*op, *caret.m_frame, x, y);
        caret.m_pageKeyX = x;
        caret.m_pageKeyY = y;
    }
    // The point stays fixed in the window while the text moves under it. In a window 600 high the
    // scroll is 300 pixels either way.
    if (op->m_view)
        op->m_view->OnScrollBy(0, up ? -clientHeight / 2 : clientHeight / 2, TRUE);
    POINT point{std::max<LONG>(caret.m_pageKeyX, client.left), caret.m_pageKeyY};
    if (point.y < 0)
        point.y = client.bottom - 1;
    // The remembered point may lie outside the window, so its y is pulled into the client area
    // before the hit test.
    point.y = std::clamp<LONG>(point.y, client.top, client.bottom - 1);
    KVTextPos pos;
    KVFrame* holder = HolderUnderPoint(*op, doc, caret, point, up);
    if (holder && HitTestTextPos(*op, holder, point, pos, FALSE, FALSE, TRUE) && pos.m_line) {
        // A point in the margin beside the caret's own line (the top margin of its page for
        // Page Up, say) gives that line again: the key then takes the caret one line on, so
        // that it never stays where it is.
        if (pos.m_line == caret.m_line)
            if (KVLine* neighbour = up ? GetPrevLineInFlow(caret.m_line) : GetNextLineInFlow(caret.m_line))
                pos.Set(neighbour, up ? std::max(neighbour->GetNodeCount() - 1, 0) : 0);
        caret.SetPos(pos.m_line, pos.m_offset, KVCaret::kKeepMode, TRUE, TRUE);
    } else {
        // When the point gives no text position, the caret goes to the last line of the first
        // visible page for Page Up, or to the first line of the last visible page for Page Down.
        KVPage* page = GetDocPage(up ? op->m_firstVisiblePage : op->m_lastVisiblePage, doc);
        KVLine* line = up ? GetPageLastLine(page) : GetPageFirstLine(page);
        if (line)
            caret.SetPos(line, 0, KVCaret::kKeepMode, TRUE, TRUE);
    }
    caret.Update();
    // The caret keeps its place in the window unless the view could not scroll that far.
    op->ScrollToTextPos(caret.m_line, caret.m_offset, 0, 0);
    return 1;
}
}  // namespace

int KVCaret::MovePageUp() { return MovePage(*this, true); }
int KVCaret::MovePageDown() { return MovePage(*this, false); }

// ---- Line, paragraph and text ends ----

int KVCaret::MoveToLineStart()
{
    if (!m_line)
        return 0;
    if (m_mode == caret_mode::kBlock) {
        // Ending the block may change m_line, and the start wanted is that of the line with the
        // block's earlier end.
        EndBlockForMove(TRUE);
    }
    Hide();
    FinishMove(m_line, 0, scroll_place::kAnywhere);
    return 1;
}

int KVCaret::MoveToLineEnd()
{
    if (!m_line)
        return 0;
    if (m_mode == caret_mode::kBlock)
        EndBlockForMove(FALSE);
    Hide();
    const KVCharNode* last = m_line->GetLastNode();
    // The caret stays in front of a node that closes the line: 8 nodes give 7 at a paragraph's end
    // or a line break, and 8 on a wrapped line. An empty line gives 0.
    const bool closing = m_line->IsParagraphEnd() || (last && last->IsTextLike() && last->Code() == 11);
    FinishMove(m_line, m_line->GetNodeCount() - (closing && m_line->GetNodeCount() > 0 ? 1 : 0), scroll_place::kAnywhere);
    return 1;
}

int KVCaret::MoveToParagraphStart()
{
    // MoveByKey stores a block's earlier end in the anchor, so the search starts there.
    // MoveToParagraphEnd starts from m_line, the later end, for the same reason.
    KVLine* line = m_mode == caret_mode::kBlock && m_anchorLine ? m_anchorLine : m_line;
    if (m_mode == caret_mode::kBlock)
        EndBlockForMove(TRUE);
    // The walk stays within one line list. For a paragraph that began in an earlier holder it
    // stops at the first line of this one.
    while (line && !line->IsParagraphStart() && line->m_pOwner && line->m_pOwner->GetPrev(line))
        line = line->m_pOwner->GetPrev(line);
    if (!line) {
        m_mode = caret_mode::kNone;
        return 0;
    }
    Hide();
    SetPos(line, 0, caret_mode::kCaret, TRUE, TRUE);
    Update();
    ScrollTo(*this, scroll_place::kAnywhere);
    return 1;
}

int KVCaret::MoveToParagraphEnd()
{
    KVLine* line = m_line;
    if (m_mode == caret_mode::kBlock)
        EndBlockForMove(FALSE);
    // As at the start, the walk does not leave the line list, so a paragraph that runs on in
    // another holder ends here at this holder's last line.
    while (line && !line->IsParagraphEnd() && line->m_pOwner && line->m_pOwner->GetNext(line))
        line = line->m_pOwner->GetNext(line);
    if (!line) {
        m_mode = caret_mode::kNone;
        return 0;
    }
    Hide();
    SetPos(line, UsableEnd(line), caret_mode::kCaret, TRUE, TRUE);
    Update();
    ScrollTo(*this, scroll_place::kAnywhere);
    return 1;
}

namespace {
// A line not laid out where it stands: never placed, placed by an import or a reader without
// layout (position 0), or marked for layout by an edit.
bool WaitsForLayout(const KVLine* line)
{
    return line->m_position == KVLine::kUnplaced || line->m_position == 0 ||
           (line->m_flags[2] & line_flag::kNeedsLayout);
}

// The caret's text laid out up to its end. The lines before the end may wait for layout (an
// import leaves every page's lines so, an edit the pages after the ones shown), and the pages are
// otherwise laid out only as they are shown: the end of the text is where the last line lands
// once all of them are laid out, not where it waits.
void LayOutTextToItsEnd(KVCaret& caret)
{
    CKivDoc* doc = DocOf(caret);
    KVLine* first = GetChainFirstLine(caret.m_line);
    if (!doc || !first)
        return;
    const KVFrame* holder = first->m_pOwner ? first->m_pOwner->m_pOwnerFrame : nullptr;
    // Pending pages of the body text are laid out before the search, so just the lines still
    // waiting after that need the reflow below.
    if (caret.m_context && doc->m_pendingLayoutPage > 0 && holder && holder->m_kind == frame_kind::kBodyText)
        caret.m_context->ReflowToPage(doc->GetPageCount(), FALSE);
    for (KVLine* line = first; line; line = GetNextLineInFlow(line))
        if (WaitsForLayout(line)) {
            // One reflow from the first waiting line, with no end line given, is made, and the
            // search is not continued.
            doc->ReflowFrom(line, nullptr, TRUE);
            return;
        }
}
}  // namespace

int KVCaret::MoveToTextStart(BOOL noCaret)
{
    if (noCaret || !m_line || m_mode == caret_mode::kNone) {
        // Without a text caret, or when noCaret asks for it, the view goes to page 1 and the
        // caret's place is not changed.
        if (m_context)
            GotoPage(*m_context, 1);
        return 1;
    }
    KVLine* first = GetChainFirstLine(m_line);
    if (!first)
        return 0;
    EndBlockForMove(TRUE);
    Hide();
    SetPos(first, 0, caret_mode::kCaret, TRUE, TRUE);
    ScrollTo(*this, scroll_place::kTextStart);
    Update();
    return 1;
}

int KVCaret::MoveToTextEnd()
{
    if (!m_line || m_mode == caret_mode::kNone) {
        if (m_context && m_context->m_document)
            GotoPage(*m_context, static_cast<UINT>(m_context->m_document->GetPageCount()));
        return 1;
    }
    // Has to run before the last line is looked up, since layout decides where that line stands.
    LayOutTextToItsEnd(*this);
    KVLine* last = GetChainLastLine(m_line);
    // Lines at the end that are still unplaced are passed over backwards. The walk stops at the
    // first line of the flow even if that one is unplaced too.
    while (last && !IsPlaced(last) && GetPrevLineInFlow(last))
        last = GetPrevLineInFlow(last);
    if (!last)
        return 0;
    EndBlockForMove(FALSE);
    Hide();
    SetPos(last, last->IsParagraphEnd() ? std::max(last->GetNodeCount() - 1, 0) : last->GetNodeCount(),
           caret_mode::kCaret, TRUE, TRUE);
    ScrollTo(*this, scroll_place::kTextEnd);
    Update();
    return 1;
}

// Takes one raw step back: a node, or to the end of the previous line. Marks, fields and character
// groups are not skipped and nothing is scrolled. A result of 0 at the start of the text ends the
// repeat loop in OnKeyDown.
int KVCaret::MoveToPrevHolder()
{
    if (!m_line)
        return 0;
    if (m_context && TableStepIntoPartBackward(m_context, m_line, m_offset))
        return 1;
    if (m_offset > 0) {
        SetPos(m_line, m_offset - 1, caret_mode::kCaret);
        return 1;
    }
    KVLine* prev = GetPrevLineInFlow(m_line);
    if (!prev)
        return 0;
    SetPos(prev, prev->IsParagraphEnd() ? std::max(prev->GetNodeCount() - 1, 0) : prev->GetNodeCount(),
           caret_mode::kCaret);
    return 1;
}

int KVCaret::MoveToNextHolder()
{
    if (!m_line)
        return 0;
    if (m_context && TableStepIntoPartForward(m_context, m_line, m_offset))
        return 1;
    const KVCharNode* at = m_line->GetNode(m_offset);
    // A closing feed or break is not stepped behind. The caret goes to the start of the next line,
    // or 0 is returned if there is none.
    if (at && !(at->IsTextLike() && (at->Code() == 10 || at->Code() == 11))) {
        SetPos(m_line, m_offset + 1, caret_mode::kCaret);
        return 1;
    }
    KVLine* next = GetNextLineInFlow(m_line);
    if (!next)
        return 0;
    SetPos(next, 0, caret_mode::kCaret);
    return 1;
}

// ---- Words ----

int KVCaret::MoveWordLeft()
{
    if (m_context && m_context->m_extendSelection)
        return MoveByKey(kCtrlLeft);
    if (!m_line)
        return 0;
    if (m_mode == caret_mode::kBlock)
        EndBlockForMove(TRUE);
    Hide();
    // At the start of a line the caret first moves to the end of the previous one, and the scan
    // below then stays within that line.
    if (m_offset == 0 && !MoveToPrevHolder())
        return 0;
    int i = m_offset;
    bool seenWord = false;
    // Passes the separators first and then one word. In "one two" with two spaces after it, offset
    // 9 runs back over the spaces to 7 and over the word to 4, where the space before it stops the
    // scan.
    while (i > 0) {
        const KVCharNode* n = m_line->GetNode(i - 1);
        if (IsSeparator(n)) {
            if (seenWord)
                break;
        } else {
            seenWord = true;
        }
        --i;
    }
    KVTextPos pos(m_line, i);
    if (CKivDoc* doc = DocOf(*this); doc && doc->IsInsideCharGroup(m_line, i))
        doc->FindCharGroupStart(pos);
    FinishMove(pos.m_line ? pos.m_line : m_line, pos.m_line ? pos.m_offset : i, scroll_place::kAnywhere);
    return 1;
}

int KVCaret::MoveWordRight()
{
    if (m_context && m_context->m_extendSelection)
        return MoveByKey(kCtrlRight);
    if (!m_line)
        return 0;
    if (m_mode == caret_mode::kBlock)
        EndBlockForMove(FALSE);
    Hide();
    if (m_offset >= UsableEnd(m_line) && !MoveToNextHolder())
        return 0;
    // Worked out again because MoveToNextHolder may have changed the line.
    const int end = UsableEnd(m_line);
    int i = m_offset;
    bool seenSeparator = false;
    // Passes the rest of the word and then the separators. In "one two", offset 0 goes to 4. If no
    // further word follows, the caret stops at the line's usable end.
    while (i < end) {
        const KVCharNode* n = m_line->GetNode(i);
        if (IsSeparator(n))
            seenSeparator = true;
        else if (seenSeparator)
            break;
        ++i;
    }
    FinishMove(m_line, i, scroll_place::kAnywhere);
    return 1;
}

// ---- Block extension ----

int KVCaret::MoveByKey(UINT key)
{
    if (!m_line || (m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock))
        return 0;
    Hide();
    bool swapped = false;
    if (m_mode == caret_mode::kCaret) {
        SetAnchor(m_line, m_offset);
        BlockReversed() = 0;
    } else if (m_columnBlock) {
        // A column block is not extended. It is redrawn and dropped, and a new extension starts at
        // the caret's place.
        RedrawBlock();
        SetPos(m_line, m_offset, caret_mode::kCaret);
        SetAnchor(m_line, m_offset);
        m_columnBlock = 0;
        BlockReversed() = 0;
    } else if (BlockReversed() && m_anchorLine) {
        // Brings the moving end into m_line for the length of the move, so the cases below need
        // not know the direction. The flag swapped lets this be undone if nothing moves.
        std::swap(m_line, m_anchorLine);
        std::swap(m_offset, m_anchorOffset);
        swapped = true;
    }
    if (!m_anchorLine)
        SetAnchor(m_line, m_offset);
    KVLine* oldLine = m_line;
    const int oldOffset = m_offset;
    const bool vertical = IsVertical(*this);
    switch (key) {
    case kPageUp: {
        KVFrame* holder = GetFrame();
        KVLine* first = holder ? holder->GetFirstLine() : nullptr;
        // The first press goes to the start of this holder. Once the moving end is there, the next
        // press goes to the first line of the previous holder.
        if (first && (m_line != first || m_offset != 0)) {
            m_line = first;
            m_offset = 0;
        } else if (KVFrame* prev = holder ? GetPrevLineHolder(holder) : nullptr) {
            if (KVLine* l = prev->GetFirstLine()) {
                m_line = l;
                m_offset = 0;
            }
        }
        break;
    }
    case kPageDown:
    case kEnd: {
        KVLine* target = m_line;
        if (key == kPageDown) {
            KVFrame* holder = GetFrame();
            KVLine* last = holder ? holder->GetLastLine() : nullptr;
            if (last && (m_line != last || m_offset < UsableEnd(last)))
                target = last;
            else if (KVFrame* next = holder ? GetNextLineHolder(holder) : nullptr)
                target = next->GetLastLine() ? next->GetLastLine() : target;
        }
        m_line = target;
        // Page Down and End share this: the closing node stays outside at a paragraph's end or on
        // the last line of the flow, so 8 nodes give 7. On a wrapped line they give 8.
        const bool reduce = target->IsParagraphEnd() || !GetNextLineInFlow(target);
        m_offset = static_cast<WORD>(std::max(target->GetNodeCount() - (reduce ? 1 : 0), 0));
        break;
    }
    case kHome:
        m_offset = static_cast<WORD>(std::max(m_line->GetFirstTextOffset(nullptr), 0));
        break;
    case kLeft:
        // The moves run with show FALSE, so they neither end the block nor draw. Their results are
        // not needed, since the places are compared below.
        vertical ? MoveLineDown(FALSE) : MoveCharLeft(FALSE, TRUE);
        break;
    case kUp:
        vertical ? MoveCharLeft(FALSE, TRUE) : MoveLineUp(FALSE);
        break;
    case kRight:
        vertical ? MoveLineUp(FALSE) : MoveCharRight(FALSE, TRUE);
        break;
    case kDown:
        vertical ? MoveCharRight(FALSE, TRUE) : MoveLineDown(FALSE);
        break;
    case kCtrlEnd:
        if (KVLine* last = GetChainLastLine(m_line)) {
            m_line = last;
            m_offset = static_cast<WORD>(UsableEnd(last));
        }
        break;
    case kCtrlHome:
        if (KVLine* first = GetChainFirstLine(m_line)) {
            m_line = first;
            m_offset = 0;
        }
        break;
    case kCtrlLeft:
    case kCtrlRight: {
        KVTextPos pos(m_line, m_offset);
        if (key == kCtrlLeft ? KVTextPos::MoveToPrevWordStart(pos) : KVTextPos::MoveToNextWordStart(pos)) {
            m_line = pos.m_line;
            m_offset = pos.m_offset;
        }
        break;
    }
    default:
        break;
    }
    // Several cases set m_line directly, so the frame is brought in step with it here.
    if (m_line && m_line->m_pOwner)
        SetFrame(m_line->m_pOwner->m_pOwnerFrame);
    // Must come before the comparison, because pulling the end back to the note boundary can undo
    // the whole move.
    ClampBlockToNoteItem();
    if (m_line == oldLine && m_offset == oldOffset) {
        // Nothing moved, so the ends go back to their stored order. Otherwise BlockReversed would
        // no longer match them.
        if (swapped) {
            std::swap(m_line, m_anchorLine);
            std::swap(m_offset, m_anchorOffset);
        }
        if (m_mode == caret_mode::kCaret)
            Update();
        return 0;
    }
    if (CKivDoc* doc = DocOf(*this)) {
        // False just when the ends of a reversed block were swapped above. It tells which end is
        // being moved, not which key was pressed.
        const bool forward = !BlockReversed() || !swapped;
        // The moving end may not rest between the parts of a table, so it is taken past them, on
        // the side that fits the end being moved.
        if (doc->IsBetweenTableParts(m_line, m_offset)) {
            if (forward) {
                if (KVLine* after = doc->SkipTablePartLinesFrom(m_line)) {
                    m_line = after;
                    m_offset = 1;
                }
            } else if (KVLine* last = doc->SkipTablePartLines(m_line)) {
                m_line = last;
                m_offset = 0;
            }
        }
    }
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    // The moving end has met the fixed one, so the block is empty and becomes a plain caret again.
    if (a == b && ao == bo) {
        SetPos(b, bo, caret_mode::kCaret);
        BlockReversed() = 0;
        if (m_context && m_context->m_document)
            m_context->m_document->InvalidateView();
        Update();
    } else {
        // Restores the stored order. With the anchor at 5 and the moving end at 2, the anchor
        // becomes 2, m_offset 5 and BlockReversed 1. The next Left then swaps the ends and moves
        // the 2, not the 5.
        const int reversed = OrderTextPositions(a, ao, b, bo);
        m_anchorLine = a;
        m_anchorOffset = static_cast<WORD>(ao);
        m_line = b;
        m_offset = static_cast<WORD>(bo);
        if (b->m_pOwner)
            SetFrame(b->m_pOwner->m_pOwnerFrame);
        BlockReversed() = reversed ? 1 : 0;
        m_mode = caret_mode::kBlock;
        if (m_context && m_context->m_document)
            m_context->m_document->InvalidateView();
    }
    LoadCharAttr();
    // The view follows the end that moved, which in a reversed block is the one stored in the
    // anchor.
    KVLine* moving = BlockReversed() ? m_anchorLine : m_line;
    const int movingOffset = BlockReversed() ? m_anchorOffset : m_offset;
    if (m_context && moving)
        m_context->ScrollToTextPos(moving, movingOffset, scroll_place::kAnywhere, 0);
    return 1;
}

// ---- Pointer placement ----

int KVCaret::SetFromPoint(KVFrame* frame, POINT point, BOOL show)
{
    CKivDoc* doc = DocOf(*this);
    if (!frame || !m_context)
        return 0;
    // Body text takes no caret from the pointer while bit 2 of the document's flags is set. Other
    // frames are not affected.
    if (doc && frame->m_kind == frame_kind::kBodyText && (doc->m_flags & 2))
        return 0;
    KVTextPos pos;
    if (!HitTestTextPos(*m_context, frame, point, pos, FALSE, FALSE, TRUE) || !pos.m_line) {
        // A miss also takes away the caret that was there before.
        m_mode = caret_mode::kNone;
        return 0;
    }
    if (show) {
        SetPos(pos.m_line, pos.m_offset, caret_mode::kCaret, TRUE, TRUE);
        Update();
    } else {
        // Without show, just the place and the frame are set. The mode stays as it was, and the
        // caller has to draw.
        m_line = pos.m_line;
        m_offset = pos.m_offset;
        SetFrame(frame);
    }
    return 1;
}

int KVCaret::SetFromXY(KVFrame* frame, LONG x, LONG y, BOOL show) { return SetFromPoint(frame, POINT{x, y}, show); }

// Takes the caret and the anchor off the place behind a line's last node. In a line of 6 nodes,
// offset 6 becomes offset 0 of the next line. Without a next line the caret goes back to 5, while
// the anchor stays.
void KVCaret::MoveOffLineEnd(KVLine* line)
{
    if (!line)
        return;
    KVLine* next = line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr;
    if (m_line == line && m_offset >= line->GetNodeCount()) {
        if (next)
            SetPos(next, 0, kKeepMode);
        else
            m_offset = static_cast<WORD>(std::max(line->GetNodeCount() - 1, 0));
    }
    if (m_anchorLine == line && m_anchorOffset >= line->GetNodeCount() && next) {
        m_anchorLine = next;
        m_anchorOffset = 0;
    }
}

// Keeps a block in body text from running between lines with a note number and lines without one.
// The anchor counts as the fixed end and m_line as the moving one, which is the order MoveByKey
// has set up when it calls this.
void KVCaret::ClampBlockToNoteItem()
{
    if (m_mode != caret_mode::kBlock && m_anchorLine == nullptr)
        return;
    if (!m_anchorLine || !m_line || m_anchorLine == m_line)
        return;
    const KVFrame* holder = m_line->m_pOwner ? m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder || holder->m_kind != frame_kind::kBodyText)
        return;
    if (m_anchorLine->m_noteNumber != 0 && m_line->m_noteNumber == 0) {
        KVLine* first = m_anchorLine;
        // The fixed end is in a note, so the moving end goes to the start of the unbroken run of
        // numbered lines around it, even when the key moved it downwards.
        for (KVLine* p = GetPrevLineInFlow(first); p && p->m_noteNumber != 0; p = GetPrevLineInFlow(p))
            first = p;
        m_line = first;
        m_offset = 0;
    } else if (m_anchorLine->m_noteNumber == 0 && m_line->m_noteNumber != 0) {
        // The fixed end is in plain text, so the moving end stops on the last line before the
        // numbered ones, in front of its last node.
        KVLine* last = m_anchorLine;
        for (KVLine* n = GetNextLineInFlow(last); n && n->m_noteNumber == 0; n = GetNextLineInFlow(n))
            last = n;
        m_line = last;
        m_offset = static_cast<WORD>(std::max(last->GetNodeCount() - 1, 0));
    }
}

// ---- Numbering by key ----

namespace {
int NumberingKeyOption()
{
    const KVAppEnv* env = GetAppEnv();
    // Without an environment the option is 0, which IsAtNumberStart refuses, since it accepts just
    // 1 and 2.
    return env ? static_cast<int>(env->bulletOption) : 0;
}
}  // namespace

BOOL KVCaret::IsAtNumberStart(BOOL tabKey) const
{
    if (!g_keyInputRunning || !m_line)
        return FALSE;
    const int option = NumberingKeyOption();
    if (option != 1 && option != 2)
        return FALSE;
    const KVFrame* holder = m_line->m_pOwner ? m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder || holder->m_kind == frame_kind::kHeader || holder->m_kind == frame_kind::kFooter)
        return FALSE;
    if (tabKey) {
        // For a block the test is made at the anchor, where MoveByKey keeps the earlier end.
        const KVLine* line = m_mode == caret_mode::kBlock && m_anchorLine ? m_anchorLine : m_line;
        const int offset = m_mode == caret_mode::kBlock && m_anchorLine ? m_anchorOffset : m_offset;
        // For a block over several lines the offset does not matter: it is enough that its first
        // line starts a numbered paragraph.
        if (m_mode == caret_mode::kBlock && m_anchorLine != m_line)
            return line->IsParagraphStart() && ParagraphHasNumbering(line);
        if (!line->IsParagraphStart() || !ParagraphHasNumbering(line))
            return FALSE;
        int textStart = 0;
        // Counts the generated nodes at the head of the line. If the number takes three of them,
        // offsets 0 to 3 count as being at the number and offset 4 does not.
        while (textStart < line->GetNodeCount() && IsGenerated(line->GetNode(textStart)))
            ++textStart;
        return offset == 0 || offset <= textStart;
    }
    // For a key other than Tab the rule is stricter: a plain caret, no block, and a line that
    // carries the outline level flag.
    if (m_mode != caret_mode::kCaret || !m_line->IsParagraphStart() || !(m_line->m_flags[2] & line_flag::kOutlineLevel))
        return FALSE;
    int textStart = 0;
    while (textStart < m_line->GetNodeCount() && IsGenerated(m_line->GetNode(textStart)))
        ++textStart;
    return m_offset <= textStart;
}

int KVCaret::ChangeNumberLevelByKey(BOOL tabKey)
{
    CKivDoc* doc = DocOf(*this);
    KVUndoManager* undo = doc ? doc->GetUndoManager() : nullptr;
    // The level change is made with grouping on, and the earlier setting is put back afterwards,
    // so a group that the caller had open keeps its state.
    const int previous = undo ? undo->SetGrouping(1) : 0;
    // Tab alone goes deeper. Shift with Tab, or a call for another key, goes the other way.
    const bool deeper = tabKey && !IsShiftDown();
    const int result = ChangeOutlineLevel(m_context, m_mode == caret_mode::kBlock && m_anchorLine ? m_anchorLine : m_line,
                                          deeper, NumberingKeyOption());
    if (undo)
        undo->SetGrouping(previous);
    return result;
}

// ---- Marks ----

BOOL KVCaret::IsAtFieldMarker(BOOL before) const
{
    if (!m_line)
        return FALSE;
    const KVCharNode* node = m_line->GetNode(m_offset);
    // At the end of a line there is no node under the caret. The node before it is used for a move
    // to the left, and the first node of the next line for a move to the right.
    if (!node) {
        if (before)
            node = m_line->GetNode(m_offset - 1);
        else if (KVLine* next = GetNextLineInFlow(m_line))
            node = next->GetNode(0);
    }
    if (!node)
        return FALSE;
    if (node->kind == node_kind::kBookmark)
        return TRUE;
    if (node->kind != node_kind::kField)
        return FALSE;
    if (!before && (node->flags & 1))
        return TRUE;
    if (before && (node->flags & 2))
        return TRUE;
    // A field node with neither bit 1 nor bit 2 counts in both directions, unless 0x40 and 0x80
    // are both set: flags of 0x40 give TRUE, 0xC0 gives FALSE.
    return !(node->flags & 1) && !(node->flags & 2) && !((node->flags & 0x40) && (node->flags & 0x80));
}

// Takes at least one step and, with skip, goes on while markers follow: from 3, with markers at 3
// to 5, it ends at 6. It returns 0 when the text ends first. The guard limits it to 100000 steps.
int KVCaret::MoveRightOverFields(BOOL skip)
{
    for (int guard = 0; guard < 100000 && m_line; ++guard) {
        if (m_offset >= m_line->GetNodeCount()) {
            KVLine* next = GetNextLineInFlow(m_line);
            if (!next)
                return 0;
            SetPos(next, 0, kKeepMode);
        } else {
            const KVCharNode* n = m_line->GetNode(m_offset);
            // In a line with flag 5 set, a node that is neither a field nor like field text stops
            // the move. Its value is kept in m_fieldValue and the caret stays in front of it.
            if (m_line->GetFlag(5) && skip && !(n->flags & node_flag::kFieldTextLike) && n->kind != node_kind::kField) {
                m_fieldValue = static_cast<LONG>(n->value);
                return 1;
            }
            ++m_offset;
        }
        if (!skip || !IsAtFieldMarker(FALSE))
            return 1;
    }
    return 1;
}

int KVCaret::MoveLeftOverFields(BOOL skip)
{
    for (int guard = 0; guard < 100000 && m_line; ++guard) {
        if (m_offset == 0) {
            KVLine* prev = GetPrevLineInFlow(m_line);
            if (!prev)
                return 0;
            // Lands on the previous line's last node, not behind it, so that node is the next one
            // tested.
            SetPos(prev, std::max(prev->GetNodeCount() - 1, 0), kKeepMode);
        } else {
            --m_offset;
        }
        // Reaching offset 0 ends the move even if a marker stands there. A single call can
        // therefore enter the previous line, but does not run on over several lines that have
        // nodes before the caret.
        if (!skip || !IsAtFieldMarker(TRUE) || m_offset == 0)
            return 1;
    }
    return 1;
}
