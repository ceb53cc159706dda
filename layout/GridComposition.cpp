// The composer's steps on manuscript and grid paper: every node measured in whole or half cells
// of the form, the line's text centred in its row, and each character placed inside its cell.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LayoutSettings.h"
#include "layout/KVLineComposer.h"
#include "layout/ManuscriptGrid.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr BYTE kZeroWidthBit = 0x04;  // character attribute byte 16
constexpr WORD kTab = 9;
constexpr WORD kLineFeed = 10;
constexpr WORD kSpace = 32;

// Small letters, digits and the apostrophe are what PlaceGridLine sets two to a cell; capitals go
// through its whole-cell branches.
bool IsNarrow(WORD c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'\''; }
bool IsDigit(WORD c) { return c >= u'0' && c <= u'9'; }
bool IsCapital(WORD c) { return c >= u'A' && c <= u'Z'; }
bool IsSmall(WORD c) { return c >= u'a' && c <= u'z'; }
bool IsPeriodOrComma(WORD c) { return c == u'.' || c == u','; }
bool IsOpening(WORD c) { return c == u'(' || c == u'<' || c == u'[' || c == u'{'; }
bool IsClosing(WORD c) { return c == u')' || c == u'>' || c == u']' || c == u'}'; }
}  // namespace

// The loop first classes each node and gathers the heights, then the cell helpers give cumulative
// positions whose differences become the advances. False means an object anchor has no frame; the
// arrays are then only partly filled.
bool KVLineComposer::MeasureGridLine(int /*fromIndex*/)
{
    // The whole line is measured again: how narrow characters pair up depends on all before them.
    const int n = NodeCount();
    advances.assign(static_cast<size_t>(n) + 1, 0);
    spacings.assign(static_cast<size_t>(n) + 1, 0);
    heights.assign(static_cast<size_t>(n) + 1, 0);
    positions.assign(static_cast<size_t>(n) + 1, 0);
    minHeight = textHeight = objectHeight = rubyExtra = 0;
    holdsTable = 0;
    std::vector<GridNode> grid(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const KVCharNode& node = *Node(i);
        GridNode& g = grid[static_cast<size_t>(i)];
        int h = 0;
        if (node.IsObjectAnchor()) {
            KVFrame* object = doc->FindFrameById(node.value, frame);
            if (!object)
                return false;
            // An object outside the text adds no width or height here, yet its anchor still flags
            // the line.
            if (object->IsPlacedInText()) {
                g.objectWidth = object->GetWidth(TRUE);
                TakeObjectHeight(*object, object->GetHeight(TRUE));
            }
            line->m_flags[0] |= line_flag::kHasAnchors;
        } else if (node.kind == node_kind::kNote && node.flags != 0) {
            const KVTextAtt& att = textAtts->GetAttOrDefault(node.attIndex);
            g.noteMark = true;
            h = std::max(att.sizeLatin, att.sizeWide);
        } else if (node.IsTextCarrying()) {
            const KVTextAtt& att = textAtts->GetAttOrDefault(node.attIndex);
            g.text = true;
            g.code = node.kind == node_kind::kSecondCode ? node.SecondCode() : node.Code();
            g.zeroWidth = (att.options & kZeroWidthBit) != 0;
            g.raised = (att.shape & text_shape::kScript) != 0;
            h = std::max(att.sizeLatin, att.sizeWide);
            // A line feed larger than the smallest node before it takes that smaller height, so it
            // cannot make the line taller: after text of 200, a line feed of 400 counts as 200.
            if (g.code == kLineFeed && minHeight > 0 && minHeight < h)
                h = minHeight;
        }
        heights[static_cast<size_t>(i)] = h;
        if (h > 0) {
            // Zero in minHeight means no height seen yet, so nodes without a height are kept out
            // of both figures.
            minHeight = minHeight == 0 ? h : std::min(minHeight, h);
            textHeight = std::max(textHeight, h);
        }
    }
    // The advances in cells, then each node's share of the line once narrow characters pair up
    // and marks move to the next cell: the breaking step then finds the positions it placed.
    const std::vector<LONG> raw = MeasureGridAdvances(grid, cell, 0x3FFFFFFF);
    const std::vector<LONG> at = PlaceGridNodes(grid, raw, cell);
    for (int i = 0; i < n; ++i) {
        const LONG share = at[static_cast<size_t>(i) + 1] - at[static_cast<size_t>(i)];
        advances[static_cast<size_t>(i)] = static_cast<int>(share);
        // The node that crosses the limit keeps its advance, so the sum still shows the overflow:
        // with an extent of 1000 and nodes ending at 800, 1200 and 1600, the second keeps 400 and
        // the third becomes 0.
        if (at[static_cast<size_t>(i) + 1] > extent) {
            // Nothing after the first node that passes the available width counts on this line.
            for (int j = i + 1; j <= n; ++j)
                advances[static_cast<size_t>(j)] = heights[static_cast<size_t>(j)] = 0;
            break;
        }
    }
    // A line holding nothing but its line feed gets at least one unit of width and height, so it
    // cannot collapse.
    if (n == 1 && Node(0)->IsTextLike() && Node(0)->Code() == kLineFeed) {
        advances[0] = std::max(advances[0], 1);
        if (heights[0] == 0)
            heights[0] = minHeight = textHeight = 1;
    }
    minHeight = std::max(minHeight, 1);
    height = textHeight > 0 ? textHeight : minHeight;
    // Only what exceeds the text height counts: an object of 900 on text of 200 gives 700, unless
    // rubyExtra is larger.
    extra = std::max({objectHeight - height, 0, rubyExtra});
    ComputeGridOffset();
    return true;
}

// Reads height and top, so it runs after the height is settled. A line exactly one cell high keeps
// offset 0.
void KVLineComposer::ComputeGridOffset()
{
    gridOffset = 0;
    if (!form)
        return;
    const LONG cellHeight = form->m_cellHeight;
    if (height < cellHeight) {
        // Half the free space, rounded up: a cell of 400 and a line of 201 give 100.
        gridOffset = static_cast<int>((cellHeight - height + 1) / 2);
    } else if (height > cellHeight) {
        // Brings the bottom of a taller line to seven eighths of a cell within its row: with a
        // cell of 400 and a bottom 100 into the row, the offset is 350 - 100 = 250. It turns
        // negative when the bottom lies deeper than 350.
        const LONG below = form->GetOffsetInRow(top + height);
        gridOffset = static_cast<int>(MulDiv(cellHeight, 7, 8) - (below > 0 ? below : 0));
    }
}

// Turns the cell starts in positions into drawing positions in place, so it must run once on each
// fresh set; a second run would add the insets again. The entry after the last node keeps its
// value.
void KVLineComposer::PlaceGridLine()
{
    const int n = NodeCount();
    if (!form || n == 0 || static_cast<int>(positions.size()) < n + 1)
        return;
    const LONG eighth = form->m_cellHeight / 8;
    // Zero stands for no text neighbour, at the ends of the line or beside an object, and fails
    // every character test below.
    auto codeAt = [&](int i) -> WORD {
        const KVCharNode* node = i >= 0 && i < n ? Node(i) : nullptr;
        return node && node->IsTextCarrying() ? node->Code() : 0;
    };
    bool pair = false;     // a narrow character took the first half of a cell
    bool afterMark = false;
    std::vector<int> placed(positions.begin(), positions.begin() + n);
    std::vector<int> widths(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const KVCharNode& node = *Node(i);
        const LONG x = positions[static_cast<size_t>(i)];
        const int a = advances[static_cast<size_t>(i)];
        if (!node.IsTextCarrying()) {
            if (node.kind == node_kind::kNote && node.flags != 0) {
                placed[static_cast<size_t>(i)] = static_cast<int>(x + eighth);
                widths[static_cast<size_t>(i)] = cell;
            }
            // A node with width ends a half-filled cell; one of zero width leaves the pairing
            // alone.
            if (a != 0)
                pair = false;
            continue;
        }
        const WORD c = codeAt(i);
        const KVTextAtt* att = &textAtts->GetAttOrDefault(node.attIndex);
        LONG u = (node.kind == node_kind::kText && (node.flags & (node_flag::kPageNumber | node_flag::kDateTime)))
                     ? doc->MeasureAutoText(page, att, &node)
                     : MeasureLayoutChar(doc, att, c, &node, nodes, i);
        widths[static_cast<size_t>(i)] = static_cast<int>(u);
        LONG at = x;
        const WORD before = codeAt(i - 1);
        const WORD after = codeAt(i + 1);
        // A zero-advance script character after a capital starts where the capital ends: a capital
        // placed at 40 and 250 wide puts it at 290.
        if (a == 0 && i > 0 && IsCapital(before) && (att->shape & text_shape::kScript)) {
            at = placed[static_cast<size_t>(i) - 1] + widths[static_cast<size_t>(i) - 1];
        } else if (c == kLineFeed || a == 0) {
            at = x + eighth;
        } else if (IsClosing(c)) {
            at = x + eighth;
        } else if (IsOpening(c) || (IsCapital(c) && IsSmall(after))) {
            // Set towards the right of the cell, close to what follows: cell 400, width 150 and an
            // eighth of 50 give x + 200. A character too wide for that starts at x.
            at = cell - u - eighth < 1 ? x : x + (cell - u - eighth);
        } else if (IsCapital(c)) {
            at = cell - u <= 1 ? x : x + (cell - u) / 2;
        } else if (IsPeriodOrComma(c)) {
            at = x + eighth;
            // In 12.5 the 1 and 2 fill one cell, then the point opens a new pair and the 5 takes
            // its second half.
            if (pair)
                pair = false;
            else if (IsDigit(before) && (IsDigit(after) || after == kSpace))
                pair = true;
            afterMark = true;
            placed[static_cast<size_t>(i)] = static_cast<int>(at);
            continue;
        } else if (IsNarrow(c)) {
            // With a cell of 400, a width of 120 and an eighth of 50, the second of a pair is
            // inset by 40, the first by 65 and a lone character by 140.
            if (pair)
                at = x + (cell / 2 - u) / 2;
            else if (IsNarrow(before) || IsNarrow(after) || after == kLineFeed || IsPeriodOrComma(after))
                at = cell / 2 - u + eighth < 2 ? x : x + (cell / 2 - u + eighth) / 2;
            else
                at = cell - u < 2 ? x : x + (cell - u) / 2;
            pair = !pair;
        } else if (c == kSpace) {
            at = pair && afterMark ? x + eighth : x + (cell - u) / 2;
        } else if (c < 256) {
            at = cell - u < 2 ? x : x + (cell - u) / 2;
        } else {
            at = cell - u < 1 ? x : x + (cell - u) / 2;
        }
        afterMark = false;
        placed[static_cast<size_t>(i)] = static_cast<int>(at);
    }
    std::copy(placed.begin(), placed.end(), positions.begin());
}

int KVLineComposer::GridBandTop(const KVLine* prev) const
{
    if (prev)
        return static_cast<int>(form->SnapToRowBoundary(prev->m_position));
    // Row positions count from the frame's top, so a header bottom of 1500 on a frame starting at
    // 1200 is snapped as 300.
    LONG topRow = form->m_rowPositions.empty() ? 0 : form->m_rowPositions.front();
    // A header reaching into the frame pushes the first row down.
    if (const KVFrame* header = page->GetHeaderArea(); header && header->m_rect.bottom > rect.top)
        topRow = std::max(topRow, form->SnapToRowBoundary(header->m_rect.bottom - rect.top));
    return static_cast<int>(topRow);
}

int KVLineComposer::GridLimit() const
{
    const size_t rows = form->m_rowPositions.size();
    // Positions 0, 500 and 1000 with a cell of 400 give 500 + 400 = 900.
    LONG bottom = rows >= 2 ? form->m_rowPositions[rows - 2] + form->m_cellHeight : rect.bottom - rect.top;
    // The note area the frame links to, or else the page's footer, when it reaches into the frame.
    const KVFrame* area = page->GetNoteArea();
    if (!area || area->GetFirstLine() == nullptr)
        area = page->GetFooterArea();
    if (area && area->m_rect.top < rect.bottom && area->m_rect.bottom > rect.top)
        bottom = std::min<LONG>(bottom, area->m_rect.top - rect.top);
    // An area starting above the frame would give a negative limit; 0 leaves no room for lines.
    return static_cast<int>(std::max<LONG>(bottom, 0));
}
