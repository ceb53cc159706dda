// Anchoring a frame in the text under it.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAttArray.h"

namespace {

// The line of the holder at the point: the first laid-out line whose text ends below it (left of
// it in vertical writing), else the last laid-out line, else the holder's first line.
KVLine* LineAtPoint(const KVFrame* holder, POINT point)
{
    KVLineList* lines = holder->GetLineList();
    if (!lines)
        return nullptr;
    const LONG depth = holder->m_direction ? holder->m_rect.right - point.x : point.y - holder->m_rect.top;
    KVLine* lastPlaced = nullptr;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        if (line->m_position == KVLine::kUnplaced)
            continue;
        if (line->m_position >= depth)
            return line;
        lastPlaced = line;
    }
    return lastPlaced ? lastPlaced : lines->GetHead();
}

// The node index at the point along a laid-out line: before the first node that starts at or
// beyond it, and never past the paragraph mark or line break that closes the line, as the caret
// is placed: an object put after the mark would stand in a paragraph of its own without one.
int OffsetAtPoint(const KVFrame* holder, const KVLine* line, POINT point)
{
    if (!(line->m_flags[2] & line_flag::kXPositionsValid))
        return 0;
    const LONG along = holder->m_direction ? point.y - holder->m_rect.top : point.x - holder->m_rect.left;
    const KVCharNode* last = line->GetLastNode();
    const bool closed = last && last->IsTextLike() && (last->Code() == 10 || last->Code() == 11);
    const int end = line->GetNodeCount() - (closed ? 1 : 0);
    for (int i = 0; i < end && static_cast<size_t>(i) < line->m_xPositions.size(); ++i)
        if (line->m_xPositions[static_cast<size_t>(i)] >= along)
            return i;
    return end;
}

}  // namespace

BOOL KVFrame::HitTestAnchorPos(KVLine** outLine, int* outIndex) const
{
    KVPage* page = m_pPage;
    CKivDoc* doc = page && page->m_owner ? page->m_owner->m_document : nullptr;
    if (!doc || !doc->m_kivOp || !outLine || !outIndex)
        return FALSE;
    POINT point{m_rect.left - m_outerMargins.left, m_rect.top - m_outerMargins.top + 1};
    auto findHolder = FrameServices().findTextFrameAtPoint;
    KVFrame* holder =
        findHolder ? findHolder(*doc->m_kivOp, page, const_cast<KVFrame*>(this), point, FALSE) : nullptr;
    if (holder && holder->m_direction)
        point = {m_rect.right + m_outerMargins.right, m_rect.top - m_outerMargins.top + 1};
    KVLine* line = holder ? LineAtPoint(holder, point) : nullptr;
    if (!line)
        return FALSE;
    int index = 0;
    if (IsPlacedInText())
        index = OffsetAtPoint(holder, line, point);
    else if (KVLine* first = GetParagraphFirstLineInHolder(line))
        line = first;
    *outLine = line;
    *outIndex = index;
    return TRUE;
}

BOOL KVFrame::AnchorMoved() const
{
    KVLine* line = nullptr;
    int index = 0;
    return !HitTestAnchorPos(&line, &index) || line != m_pAnchorLine;
}

BOOL KVFrame::AttachToText()
{
    KVPage* page = m_pPage;
    CKivDoc* doc = page && page->m_owner ? page->m_owner->m_document : nullptr;
    KVLine* line = nullptr;
    int index = 0;
    if (!doc || !HitTestAnchorPos(&line, &index))
        return FALSE;

    // The anchor takes the attribute of the line's first node, without ruby marks.
    InsertAnchorNode(line, index);
    KVCharNode& node = line->m_pNodes->GetAt(m_anchorIndex);
    if (doc->m_textAtts && node.attIndex < doc->m_textAtts->GetSize()) {
        KVTextAtt att = doc->m_textAtts->ElementAt(node.attIndex);
        if (att.IsRubyPart()) {
            att.rubyFlags = static_cast<BYTE>(att.rubyFlags & ~0x0F);
            node.attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
        }
    }
    return TRUE;
}
