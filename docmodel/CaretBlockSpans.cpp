// The caret's block on a line: the span a column block takes of it, and the line of the block
// under a device point.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"

namespace {
// The document of the caret's view, else the document of its line.
CKivDoc* DocOf(const KVCaret& caret)
{
    if (caret.m_context && caret.m_context->m_document)
        return caret.m_context->m_document;
    return caret.m_line ? GetLineDocument(caret.m_line) : nullptr;
}

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

bool EndsWithFeedOrBreak(const KVLine* line)
{
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    return last && last->IsTextLike() && (last->Code() == 10 || last->Code() == 11);
}

// The offset behind the last node a block may take: 4 for a line of 5 nodes that ends in a feed.
int UsableEnd(const KVLine* line) { return line->GetNodeCount() - (EndsWithFeedOrBreak(line) ? 1 : 0); }
}  // namespace

// Turns the two column edges into node offsets on one line, each at the nearest node boundary;
// both may be the same when no boundary lies between them. On FALSE, *first and *last keep what
// the caller put there, and BlockContainsPoint counts on that.
BOOL KVCaret::GetColumnBlockSpan(KVLine* line, int* first, int* last)
{
    if (!IsPlaced(line) || !first || !last || line->GetNodeCount() == 0)
        return FALSE;
    CKivDoc* doc = DocOf(*this);
    if (!doc)
        return FALSE;
    doc_layout::GetCharX(*doc, line, 0);
    const int n = line->GetNodeCount();
    // A line of n nodes has n + 1 boundaries, and edgeAt reads as far as xs[n].
    if (line->m_xPositions.size() < static_cast<size_t>(n + 1))
        return FALSE;
    const LONG left = std::min(m_columnX1, m_columnX2);
    const LONG right = std::max(m_columnX1, m_columnX2);
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    const LONG extent = holder ? (holder->m_direction ? holder->m_rect.bottom - holder->m_rect.top
                                                      : holder->m_rect.right - holder->m_rect.left)
                               : 0;
    // With boundaries 0, 10, 20, 30 and x = 14 the loop stops at i = 2, and 14 - 10 <= 20 - 14
    // steps back to 1; x = 16 stays at 2. A tie, as at 15, goes to the left boundary.
    auto edgeAt = [&](LONG x) {
        if (x < 0)
            return 0;
        if (x > extent)
            return UsableEnd(line);
        const LinePositions& xs = line->m_xPositions;
        int i = 0;
        while (i <= n && xs[i] <= x)
            ++i;
        if (i > 0 && (i > n || x - xs[i - 1] <= xs[i] - x))
            --i;
        i = std::min(i, n);
        // Never past the line feed that ends the line, as a caret placed there would not be:
        // a block taking the feed too would empty a paragraph's only line.
        if (i == n && EndsWithFeedOrBreak(line))
            --i;
        return i;
    };
    *first = edgeAt(left);
    *last = edgeAt(right);
    return TRUE;
}

// Returns the first line of the block whose marked rectangle holds the point, or null. A block
// whose two ends are the same holds no point.
KVLine* KVKivOp::BlockContainsPoint(POINT point, KVLine* anchorLine, int anchorOffset, KVLine* caretLine, int caretOffset)
{
    if (!m_document || !anchorLine || !caretLine || (anchorLine == caretLine && anchorOffset == caretOffset) ||
        anchorLine->m_position == KVLine::kUnplaced)
        return nullptr;
    // The walk below only goes forward, so the ends must be in text order before it starts.
    OrderTextPositions(anchorLine, anchorOffset, caretLine, caretOffset);
    for (KVLine* l = anchorLine; l; l = GetNextLineInFlow(l)) {
        KVFrame* holder = l->m_pOwner ? l->m_pOwner->m_pOwnerFrame : nullptr;
        KVPage* page = GetHolderPage(holder);
        const int number = GetPageIndex(page) + 1;
        if (holder && number >= m_firstVisiblePage && number <= m_lastVisiblePage) {
            // Lines between the two ends count whole; in a column block the column span then
            // replaces these offsets.
            int from = l == anchorLine ? anchorOffset : 0;
            int to = l == caretLine ? caretOffset : l->GetNodeCount();
            if (m_caret && m_caret->m_columnBlock)
                m_caret->GetColumnBlockSpan(l, &from, &to);
            RECT r{};
            if (to > from && doc_layout::GetCharRangeRect(*m_document, holder, l, from, to, &r)) {
                PageRectToDevice(*this, page, r);
                // Right and bottom are outside the rectangle, so a point on an edge shared by two
                // lines belongs to one of them.
                if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
                    return l;
            }
        }
        if (l == caretLine)
            break;
    }
    return nullptr;
}
