// What the selected characters look like: the attribute of the first of them, with the mask
// telling which fields all of them share; and the small questions the menu items ask.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"
#include "editing/BlockWalk.h"
#include "editing/CharAttrChange.h"
#include "tables/CellSelectionTargets.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
bool IsBulletChar(const KVCharNode& node) { return node.kind == node_kind::kText && (node.flags & node_flag::kGenerated); }

// A node whose attribute the queries read: text-carrying, neither a bullet nor ruby text.
const KVTextAtt* QueriedAttr(const KVTextAttArray& table, const KVCharNode& node)
{
    if (!node.IsTextCarrying() || IsBulletChar(node))
        return nullptr;
    // The result points at the table's entry and is not a copy, so the callers read or copy it at
    // once.
    const KVTextAtt& att = table.GetAttOrDefault(node.attIndex);
    return att.IsRubyText() ? nullptr : &att;
}

// Merges the nodes [from, to) of a line; false once the mask has emptied.
bool MergeLineNodes(const KVTextAttArray& table, const KVLine* line, int from, int to, KVTextAtt& out, DWORD& mask,
                    bool& haveFirst, int& lastIndex)
{
    for (int i = from; i < to && i < line->GetNodeCount(); ++i) {
        const KVCharNode& node = *line->GetNode(i);
        // A line feed behind other nodes ends the line's share. One at index 0 does not stop the
        // loop, so a line that holds nothing else can still give its attribute.
        if (node.IsLineFeed() && i > 0)
            break;
        const KVTextAtt* att = QueriedAttr(table, node);
        if (!att)
            continue;
        // The first node is copied whole and clears no mask bit; later nodes are compared with it.
        if (!haveFirst) {
            out = *att;
            haveFirst = true;
            lastIndex = node.attIndex;
            continue;
        }
        // Neighbouring nodes mostly share an index, so a run is compared once. For indexes 5, 5,
        // 7, 5 the second node is skipped, while 7 and the last 5 are compared.
        if (node.attIndex == lastIndex)
            continue;
        lastIndex = node.attIndex;
        if (out.GetCommonMask(*att, mask) < 0)
            return false;
    }
    return true;
}

// The first line of the next cell of the table that holds lines, after the cell of the frame.
KVLine* FirstLineOfNextCell(const KVFrame* cellFrame)
{
    CTableCell* cell = cellFrame ? cellFrame->m_pCell : nullptr;
    CTable* table = cell ? cell->GetTable() : nullptr;
    // Cells are met in row order, and those up to and including the starting cell are ignored. A
    // later cell without a frame or lines is passed by, and null means that no later cell holds a
    // line.
    bool passed = false;
    for (int r = 0; table && r < table->GetRowCount(); ++r) {
        CTableRow* row = table->GetRow(r);
        for (int c = 0; row && c < row->GetCellCount(); ++c) {
            CTableCell* other = row->GetCell(c);
            if (other == cell) {
                passed = true;
                continue;
            }
            if (passed && other && other->m_pFrame)
                if (KVLine* line = GetObjectFirstLine(other->m_pFrame))
                    return line;
        }
    }
    return nullptr;
}

// Looks at the cell in row 0, column 0 alone. If that cell has no frame or no lines the result is
// null, and the callers fall back on another attribute.
KVLine* FirstLineOfTable(KVFrame* tableFrame)
{
    CTable* table = GetFrameTable(tableFrame);
    CTableRow* row = table && table->GetRowCount() > 0 ? table->GetRow(0) : nullptr;
    CTableCell* cell = row && row->GetCellCount() > 0 ? row->GetCell(0) : nullptr;
    return cell && cell->m_pFrame ? GetObjectFirstLine(cell->m_pFrame) : nullptr;
}

// The first selected object (of the first selected cell's set when cells are selected).
KVFrame* FirstSelectedObject(const KVKivOp& op)
{
    // Selected cells take precedence over the ordinary selection. Only the first cell's set is
    // asked, so an empty first set gives null even if later cells hold objects.
    if (HasCellSelection(op.m_document)) {
        const std::vector<KVSelectionSet*> sets = SelectedCellSets(op.m_document);
        return sets.empty() ? nullptr : sets.front()->GetHeadObject();
    }
    return op.Selection() ? op.Selection()->GetHeadObject() : nullptr;
}

// The attribute of the first text node of a line, or null when it starts without one.
const KVTextAtt* FirstTextAttr(const KVTextAttArray& table, const KVLine* line)
{
    if (!line)
        return nullptr;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (const KVTextAtt* att = QueriedAttr(table, *line->GetNode(i)))
            return att;
    return nullptr;
}

// In these two modes the caret carries a character attribute of its own, so GetSelectionCharAttr
// takes that as its starting point and does not search objects.
bool CaretHasText(const KVCaret* caret)
{
    return caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

// The attribute of the character before the caret of a block, out of a character group.
const KVTextAtt* AttrBeforeCaret(const KVKivOp& op)
{
    KVCaret* caret = op.m_caret;
    if (!caret || !caret->m_line || !op.TextAtts())
        return nullptr;
    int offset = caret->m_offset;
    const KVLine* line = caret->m_line;
    // Steps back to the start of a ruby group, so that the character read lies before the whole
    // group. With a group starting at 4 and the caret at 7, the offset goes to 4 and node 3 is
    // read. At the end of the line there is no node to test and the loop does not run.
    while (offset > 0 && offset < line->GetNodeCount()) {
        const KVTextAtt& att = op.TextAtts()->GetAttOrDefault(line->GetNode(offset)->attIndex);
        if (!att.IsRubyPart() || att.IsRubyGroupStart())
            break;
        --offset;
    }
    // The line before is not consulted, so at a line's start the result is null and each caller
    // supplies its own substitute.
    if (offset == 0)
        return nullptr;
    const KVCharNode* node = line->GetNode(offset - 1);
    return node ? &op.TextAtts()->GetAttOrDefault(node->attIndex) : nullptr;
}

// Gives the wide ratio shared by the block's text, or 255 when it is mixed or there is no text to
// read. The caller must have checked the caret and the attribute table.
int CommonBlockWidth(KVKivOp& op)
{
    int ratio = -1;
    bool mixed = false;
    ForEachBlockSpan(*op.m_caret, [&](KVLine* line, int from, int to) {
        for (int i = from; i < to; ++i) {
            const KVTextAtt* att = QueriedAttr(*op.TextAtts(), *line->GetNode(i));
            if (!att)
                continue;
            // 0 and 100 both stand for the normal width, so a block of 100 and 0 is uniform and
            // gives 0, while 90 and 80 give 255.
            const int w = att->widthWide == 100 ? 0 : att->widthWide;
            if (ratio >= 0 && w != ratio) {
                mixed = true;
                return false;
            }
            ratio = w;
        }
        return true;
    });
    return (mixed || ratio < 0) ? 255 : ratio;
}
}  // namespace

// `mask` goes in as the fields to ask about and comes out with the differing ones cleared. The
// result is 0 when there is nothing to work with, 1 when the walk ended normally and -1 when the
// mask emptied.
int CKivDoc::MergeBlockCharAttr(KVCaret* caret, KVTextAtt& out, DWORD& mask)
{
    if (!caret || !m_textAtts)
        return 0;
    // Starting without a first attribute lets the block's first text node replace the caret's
    // attribute that GetSelectionCharAttr put in `out`. If no node qualifies, that attribute and
    // the mask stay as they were.
    bool haveFirst = false;
    int lastIndex = -1;
    bool open = true;
    ForEachBlockSpan(*caret, [&](KVLine* line, int from, int to) {
        open = MergeLineNodes(*m_textAtts, line, from, to, out, mask, haveFirst, lastIndex);
        return open;
    });
    return open ? 1 : -1;
}

// The caller keeps `haveFirst` across calls, so all objects, and all cells of a table reached by
// recursion, are compared with one and the same first attribute.
int CKivDoc::MergeObjectCharAttr(KVFrame* frame, KVTextAtt& out, DWORD& mask, bool& haveFirst)
{
    if (!frame || !m_textAtts)
        return 0;
    if (frame->m_kind == frame_kind::kTable) {
        CTable* table = GetFrameTable(frame);
        for (int r = 0; table && r < table->GetRowCount(); ++r) {
            CTableRow* row = table->GetRow(r);
            for (int c = 0; row && c < row->GetCellCount(); ++c)
                if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                    if (MergeObjectCharAttr(cell->m_pFrame, out, mask, haveFirst) < 0)
                        return -1;
        }
        // A cell that returned 0 does not spoil the table's result; only an emptied mask stops the
        // walk early.
        return 1;
    }
    if (!frame->HoldsLines())
        return 0;
    frame->PrepareContent();
    KVLineList* lines = frame->GetLineList();
    // The remembered index starts afresh for each frame. The first node is then compared even if
    // the previous frame ended with the same index, which costs a comparison and changes no
    // result.
    int lastIndex = -1;
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        if (!MergeLineNodes(*m_textAtts, l, 0, l->GetNodeCount(), out, mask, haveFirst, lastIndex))
            return -1;
    return 1;
}

// Without `merge` this fills the attribute and leaves the mask to the caller, as the character
// commands need. With `merge` the caller must first set the mask to the fields it asks about,
// since merging can only clear bits. When a check at the top fails, `out` comes back untouched.
void KVKivOp::GetSelectionCharAttr(KVCharAttrChange& out, bool merge)
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret || !Selection() || !TextAtts())
        return;
    const bool cells = HasCellSelection(doc);
    if (doc->m_tableEditor.m_selectionState == 1 && !cells)
        return;
    // This runs before `merge` is looked at, so a query that only reads the first attribute resets
    // the accumulator as well.
    ResetShadeAccumulator();
    const KVTextAtt* source = nullptr;
    if (CaretHasText(m_caret)) {
        out.att = m_caret->GetCharAttr();
    } else {
        KVFrame* first = FirstSelectedObject(*this);
        KVLine* line = nullptr;
        if (first && first->HoldsLines()) {
            first->PrepareContent();
            line = GetObjectFirstLine(first);
            // An empty selected cell has no character to show, so the search goes on to the
            // following cells of its table.
            if (!line && first->m_kind == frame_kind::kCellText)
                line = FirstLineOfNextCell(first);
        } else if (first && first->m_kind == frame_kind::kTable) {
            line = FirstLineOfTable(first);
        }
        source = FirstTextAttr(*TextAtts(), line);
        out.att = source ? *source : TextAtts()->GetAttOrDefault(0);
    }
    if (!merge)
        return;
    if (m_caret->m_mode == caret_mode::kBlock) {
        doc->MergeBlockCharAttr(m_caret, out.att, out.mask);
        return;
    }
    // A lone caret has one attribute and nothing to compare it with, so the mask stays as the
    // caller set it.
    if (m_caret->m_mode == caret_mode::kCaret)
        return;
    // When the attribute came from a text node, merging compares against it at once. When it is
    // merely table entry 0, the first text node found must replace it, or the fallback would clear
    // bits for text that is uniform.
    bool haveFirst = source != nullptr;
    std::vector<KVSelectionSet*> sets = cells ? SelectedCellSets(doc) : std::vector<KVSelectionSet*>{Selection()};
    for (KVSelectionSet* set : sets)
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            if (n->m_object && doc->MergeObjectCharAttr(n->m_object, out.att, out.mask, haveFirst) < 0)
                return;
}

// Returns the shape word of the current place, trying a selected object, then a caret, then a
// block, then table entry 0. For an object the very first node counts whatever its kind, so a
// generated mark can decide here, unlike in the merging queries.
WORD KVKivOp::GetCurrentCharAttr()
{
    if (!TextAtts())
        return 0;
    const KVTextAtt& fallback = TextAtts()->GetAttOrDefault(0);
    if (KVFrame* first = FirstSelectedObject(*this)) {
        KVLine* line = nullptr;
        if (first->HoldsLines()) {
            first->PrepareContent();
            KVLineList* lines = first->GetLineList();
            if (!lines || !lines->GetHead())
                return fallback.shape;
            line = lines->GetHead();
        } else if (first->m_kind == frame_kind::kTable) {
            line = FirstLineOfTable(first);
        }
        // An object with neither lines nor a table leaves the line null and falls through to the
        // caret tests below.
        if (line) {
            const KVCharNode* node = line->GetNode(0);
            return node ? TextAtts()->GetAttOrDefault(node->attIndex).shape : 0;
        }
    }
    if (m_caret && m_caret->m_mode == caret_mode::kCaret)
        return m_caret->GetCharAttr().shape;
    if (m_caret && m_caret->m_mode == caret_mode::kBlock) {
        const KVTextAtt* att = AttrBeforeCaret(*this);
        return att ? att->shape : 0;
    }
    return fallback.shape;
}

int KVKivOp::GetSuperSubscriptState()
{
    const int state = GetCurrentCharAttr() & text_shape::kScript;
    // Both script bits together match neither state, so they are reported as -1.
    return state == 3 ? -1 : state;
}

int KVKivOp::GetCurrentCharShapeIndex()
{
    const WORD shape = GetCurrentCharAttr();
    if (!(shape & text_shape::kShaded))
        return 0;
    // Step 0 must differ from unshaded text, so shaded steps count from 1: bits 0x0300 give 4.
    return ((shape >> 8) & 0x7) + 1;
}

// The result can be 0 or 100 for normal width, and 255 from a block that is mixed or has no text.
// An object that is neither a text frame nor cell text, such as a table, gives the ratio of entry
// 0.
int KVKivOp::GetCurrentWidthRatio()
{
    if (!TextAtts())
        return 0;
    if (m_caret && m_caret->m_mode == caret_mode::kCaret)
        return m_caret->GetCharAttr().widthWide;
    if (m_caret && m_caret->m_mode == caret_mode::kBlock)
        return CommonBlockWidth(*this);
    if (KVFrame* first = FirstSelectedObject(*this)) {
        if (first->m_kind == frame_kind::kTextFrame || first->m_kind == frame_kind::kCellText) {
            first->PrepareContent();
            const KVTextAtt* att = FirstTextAttr(*TextAtts(), GetObjectFirstLine(first));
            return att ? att->widthWide : TextAtts()->GetAttOrDefault(0).widthWide;
        }
    }
    return TextAtts()->GetAttOrDefault(0).widthWide;
}

// Turns the ratio into a position in the list: 80 gives 2, 110 gives 6, and the user's two ratios
// give 11 and 12. The fixed list is searched first, so a user ratio of 90 still gives 1. A 255
// from a mixed block ends as -1 unless a user ratio equals it.
int KVKivOp::GetWidthRatioCommand()
{
    const int ratio = GetCurrentWidthRatio();
    static constexpr int kRatios[] = {0, 90, 80, 70, 60, 50, 110, 120, 130, 140, 150};
    // 100 has no entry of its own because entry 0 already stands for normal width.
    if (ratio == 100)
        return 0;
    for (int i = 0; i < static_cast<int>(std::size(kRatios)); ++i)
        if (kRatios[i] == ratio)
            return i;
    if (const KVAppEnv* env = GetAppEnv()) {
        if (ratio == env->userWidthRatio1)
            return 11;
        if (ratio == env->userWidthRatio2)
            return 12;
    }
    return -1;
}

// Each pointer may be null. `flags` is read as well as written: its two low bits are rewritten and
// the others kept. Bit 1 reports a shared text colour and bit 2 that at least one of the two
// background fields is shared.
int KVKivOp::GetCurrentCharColors(LONG* textColor, LONG* shadeColor, DWORD* flags)
{
    if (flags)
        *flags &= ~3u;
    KVCharAttrChange query;
    query.mask = text_mask::kTextColor | text_mask::kBackColor | text_mask::kBackgroundOn;
    GetSelectionCharAttr(query, true);
    if (textColor)
        *textColor = query.att.textColor;
    // -1 means that the background is off, whatever colour the attribute still holds.
    if (shadeColor)
        *shadeColor = query.att.backgroundOn ? query.att.backColor : -1;
    if (flags) {
        if (query.mask & text_mask::kTextColor)
            *flags |= 1;
        if (query.mask & (text_mask::kBackColor | text_mask::kBackgroundOn))
            *flags |= 2;
    }
    return 1;
}

// The answer is a field of an attribute: the caret's own, or for a block that of the character
// before the caret, with the caret's as substitute when no such character is on the line.
BYTE KVKivOp::CanGatherVertical()
{
    if (!m_caret)
        return 0;
    if (m_caret->m_mode == caret_mode::kBlock) {
        if (!m_caret->m_line)
            return 0;
        const KVTextAtt* att = AttrBeforeCaret(*this);
        return att ? att->dateOption17 : m_caret->GetCharAttr().dateOption17;
    }
    return m_caret->GetCharAttr().dateOption17;
}
