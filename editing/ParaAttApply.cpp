// Paragraph changes: every line holds an index into the paragraph table, so a change makes the
// changed copy of each affected line's attribute, finds or adds it, and stores its index in the
// lines. The letter and word spacing of a change live in the character attributes and are
// rewritten there.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/BlockWalk.h"
#include "editing/DefaultFormatLayout.h"
#include "editing/ParaAttChanges.h"
#include "platform/ui/WaitCursor.h"
#include "tables/CellSelectionTargets.h"
#include "tables/CTableCell.h"
#include "docmodel/KVTableEditor.h"
#include "undo/KVUndoTextRecords.h"

namespace {
// Selects the two low bits of spacingKind. It lies inside 0x7FFF, so a change that carries this
// bit alone still passes the mask tests below as a paragraph change.
constexpr DWORD kSpacingKindBit = 0x4000;
// The two bits whose values live in character attributes. Masking them out of 0x7FFF leaves the
// bits that need a new paragraph index.
constexpr DWORD kCharSpacings = para_mask::kLetterSpacing | para_mask::kWordSpacing;

// Walks back through the text flow to the line that starts the paragraph. Where the flow has no
// earlier line, the line reached so far is the answer; null comes back as null.
KVLine* ParagraphFirst(KVLine* line)
{
    while (line && !line->IsParagraphStart())
        if (KVLine* prev = GetPrevLineInFlow(line))
            line = prev;
        else
            break;
    return line;
}

// Counterpart of ParagraphFirst: walks forward to the line that ends the paragraph, or to the last
// line the flow can give.
KVLine* ParagraphLast(KVLine* line)
{
    while (line && !line->IsParagraphEnd())
        if (KVLine* next = GetNextLineInFlow(line))
            line = next;
        else
            break;
    return line;
}

bool UndoActive(CKivDoc* doc) { return doc && doc->GetUndoManager() && !g_undoSuspended; }

// The frame that owns the line list the line is in; null for a null line or one that belongs to no
// list.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Changes the letter and word spacing of the nodes [from, to) of a line.
struct CharSpacingChanger {
    KVTextAttArray& table;
    const KVParaAttChange& change;
    int mode;
    // -1 means that no index has been looked up yet. The pair is kept from line to line, so one
    // changer can serve a whole paragraph or block.
    int lastOld = -1;
    WORD lastNew = 0;

    // Nodes from up to but not including to are changed. The loop also stops at the node count, so
    // to may lie beyond the end of the line.
    void Line(KVLine* line, int from, int to)
    {
        for (int i = from; i < to && i < line->GetNodeCount(); ++i) {
            KVCharNode& node = (*line->m_pNodes)[i];
            if (!node.IsTextCarrying())
                continue;
            // Compares the old index, before the node is overwritten, so a stepping mode moves
            // each node once. Nodes with indexes 4, 4, 7 cause two table lookups, not three.
            if (lastOld != node.attIndex) {
                KVTextAtt att;
                ApplyCharAttrChange(att, table.GetAttOrDefault(node.attIndex), change, mode);
                lastOld = node.attIndex;
                lastNew = static_cast<WORD>(table.FindOrAdd(att));
            }
            node.attIndex = lastNew;
        }
        MarkLineForLayout(line);
    }
};

// One computation per run of equal old indexes.
struct ParaIndexChanger {
    KVKivOp& op;
    const KVParaAttChange& change;
    int mode;
    int lastOld = -1;
    WORD lastNew = 0;

    void Line(KVLine* line)
    {
        // The old index is read before line 's own field is replaced. Lines with indexes 3, 3, 5
        // compute two attributes, and each line is stepped once from its own old value.
        if (lastOld != line->m_paraAtt) {
            lastOld = line->m_paraAtt;
            lastNew = op.ApplyParaAttrToLines(change, line->m_paraAtt, mode);
        }
        line->m_paraAtt = lastNew;
        MarkLineForLayout(line);
    }
};

// Reflows the frame if it has a first line; a frame without text is left alone.
void ReflowObjectText(CKivDoc* doc, KVFrame* frame)
{
    if (GetObjectFirstLine(frame))
        doc->ReflowFrame(frame);
}
}  // namespace

// Starts from a full copy, so fields other than the two spacings pass through unchanged. Mode 1
// adds 2, mode 2 subtracts 2, and other modes take the target: letter spacing 3 becomes 5, 1 or
// change.letterSpacing.
void ApplyCharAttrChange(KVTextAtt& out, const KVTextAtt& in, const KVParaAttChange& change, int mode)
{
    out = in;
    auto step = [mode](SHORT value, SHORT target) {
        if (mode == 1)
            return static_cast<SHORT>(value + 2);
        if (mode == 2)
            return static_cast<SHORT>(value - 2);
        return target;
    };
    if (change.mask & para_mask::kLetterSpacing)
        out.letterSpacing = step(in.letterSpacing, change.letterSpacing);
    // Word spacing is stored as a WORD but stepped as a SHORT. The casts keep the bit pattern, so
    // a target of 65534 passes through as -2 and is stored as 65534 again.
    if (change.mask & para_mask::kWordSpacing)
        out.wordSpacing = static_cast<WORD>(step(static_cast<SHORT>(in.wordSpacing), static_cast<SHORT>(change.wordSpacing)));
}

// Touches no line in spite of its name: it returns the table index of the changed attribute, which
// ParaIndexChanger stores in the lines. Without a paragraph table the old index comes back.
WORD KVKivOp::ApplyParaAttrToLines(const KVParaAttChange& change, WORD oldIndex, int mode)
{
    if (!ParaAtts())
        return oldIndex;
    const KVParaAtt& old = ParaAtts()->GetAttOrDefault(oldIndex);
    KVParaAtt att = old;
    const DWORD mask = change.mask;
    // Line spacing and space after are held back because they may be stepped from the old value
    // instead of set; the blocks below handle them.
    att.ApplyMasked(change.att, mask & ~(para_mask::kLineSpacing | para_mask::kSpaceAfter));
    if (mask & para_mask::kLineSpacing) {
        // The step follows the kind of the old attribute, since the new kind is merged further
        // down. Kind 1 moves by 5 up to 500, other kinds by 20 up to 5000, and neither falls below
        // 0: for kind 1, 498 rises to 500 and 3 drops to 0.
        const bool percent = old.GetSpacingKind() == 1;
        if (mode == 1)
            att.lineSpacing = static_cast<SHORT>(std::min(old.lineSpacing + (percent ? 5 : 20), percent ? 500 : 5000));
        else if (mode == 2)
            att.lineSpacing = static_cast<SHORT>(std::max(old.lineSpacing - (percent ? 5 : 20), 0));
        else
            att.lineSpacing = change.att.lineSpacing;
    }
    // Steps by 20. The field is unsigned, so a value below 20 is not lowered: 30 becomes 10, and
    // 10 stays 10.
    if (mask & para_mask::kSpaceAfter) {
        if (mode == 1)
            att.spaceAfter = static_cast<WORD>(old.spaceAfter + 20);
        else if (mode == 2)
            att.spaceAfter = old.spaceAfter >= 20 ? static_cast<WORD>(old.spaceAfter - 20) : old.spaceAfter;
        else
            att.spaceAfter = change.att.spaceAfter;
    }
    // Replaces the two low bits and keeps the upper six of the same byte.
    if (mask & kSpacingKindBit)
        att.spacingKind = static_cast<BYTE>((att.spacingKind & ~0x03) | (change.att.spacingKind & 0x03));
    // An equal attribute already in the table is reused, so lines with the same formatting share
    // one index.
    return static_cast<WORD>(ParaAtts()->FindOrAdd(att));
}

// Picks what the change applies to: selected cells first, then selected objects, then the caret's
// paragraph or the block, and otherwise the default formats. Returns 0 when refused before
// anything is changed, 1 otherwise.
int KVKivOp::ApplyParaAttr(const KVParaAttChange* change, int mode)
{
    CKivDoc* doc = m_document;
    if (!change || !doc || !m_caret || !Selection() || !(change->mask & 0x7FFF) || !ParaAtts())
        return 0;
    // A read-only document refuses the change unless one of the two global flags says that an
    // internal edit or a busy document is behind it.
    if ((doc->m_flags & kivdoc_flags::kReadOnly) && !g_internalEdit && !g_documentBusy)
        return 0;
    CWaitCursor wait;
    if (HasCellSelection(doc)) {
        ApplyParaAttrToObjects(*change, mode);
    } else if (!Selection()->IsEmpty()) {
        // Invalidated before and after: the first call covers the area the objects take up now,
        // the second the area they have once their text is laid out anew.
        doc->InvalidateSelectionSet(Selection());
        ApplyParaAttrToObjects(*change, mode);
        doc->InvalidateSelectionSet(Selection());
    } else if (m_caret->m_mode == caret_mode::kCaret || m_caret->m_mode == caret_mode::kBlock) {
        ApplyParaAttrToBlock(*change, mode);
    } else {
        bool paragraphDefaultChanged = false;
        bool characterDefaultChanged = false;
        // Entry 0 is overwritten in place instead of going through FindOrAdd, so lines that hold
        // index 0 take the new values without being visited. The whole attribute is stored; mask
        // and mode are not consulted.
        if (ParaAtts()->GetSize() > 0) {
            // Compared before SetAt, because afterwards the old entry is gone and the relayout
            // below could not be told whether it differed.
            paragraphDefaultChanged = !ParaAtts()->GetAt(0).StoredEquals(change->att);
            ParaAtts()->SetAt(0, change->att);
        }
        if (TextAtts() && TextAtts()->GetSize() > 0) {
            // Works on a copy of entry 0, so that font and other character settings survive and
            // just the two spacings are replaced.
            KVTextAtt att = TextAtts()->GetAt(0);
            att.letterSpacing = change->letterSpacing;
            att.wordSpacing = change->wordSpacing;
            characterDefaultChanged = !TextAtts()->GetAt(0).StoredEquals(att);
            TextAtts()->SetAt(0, att);
        }
        RelayoutDefaultFormatText(doc, paragraphDefaultChanged, characterDefaultChanged);
    }
    doc->SetModifiedFlag(TRUE);
    return 1;
}

// Works in a fixed order: invalidate the old area, record and change character spacings, record
// and change paragraph indexes, then lay out. Each undo record must be made before its change,
// since the nodes and lines hold nothing but the current index.
void KVKivOp::ApplyParaAttrToBlock(const KVParaAttChange& change, int mode)
{
    CKivDoc* doc = m_document;
    KVCaret* caret = m_caret;
    if (!doc || !caret || !caret->m_line)
        return;
    const bool block = caret->m_mode == caret_mode::kBlock;
    if (!block && caret->m_mode != caret_mode::kCaret)
        return;
    KVLine* a = caret->m_line;
    KVLine* b = caret->m_line;
    int ao = caret->m_offset;
    int bo = caret->m_offset;
    // Puts the block's ends in text order, a before b. It may fail, so it runs before the caret is
    // hidden and the grouping changed, when nothing has to be restored.
    if (block && !OrderedBlockEnds(*caret, a, ao, b, bo))
        return;
    if (block)
        doc->InvalidateLines(a, b, 0, m_view);
    caret->Hide();
    KVUndoManager* undo = UndoActive(doc) ? doc->GetUndoManager() : nullptr;
    // One call can push both a character and a paragraph record, so grouping is on for its whole
    // length. The former setting is put back at the end for a caller that had set its own.
    const int oldGrouping = undo ? undo->SetGrouping(1) : 0;

    if ((change.mask & kCharSpacings) && TextAtts()) {
        CharSpacingChanger chars{*TextAtts(), change, mode};
        if (!block) {
            caret->SetAnchor(caret->m_line, caret->m_offset);
            // The caret carries a character attribute of its own, which GetCurrentParaAttr reads
            // back, so it is updated along with the paragraph's nodes.
            KVTextAtt att = caret->GetCharAttr();
            if (change.mask & para_mask::kLetterSpacing)
                att.letterSpacing = change.letterSpacing;
            if (change.mask & para_mask::kWordSpacing)
                att.wordSpacing = change.wordSpacing;
            caret->SetCharAttr(att);
            KVLine* last = ParagraphLast(a);
            // The whole paragraph's characters change, so their attributes are kept for undo.
            if (undo && last) {
                KVUndoAttrChange* record = CreateAttrChangeUndo(undo, doc, ParagraphFirst(a), last, 0, last->GetNodeCount());
                // A record that was not pushed still belongs to this method and is deleted here.
                // The change then goes ahead unrecorded, so the undo list is cleared.
                if (!record || !undo->Push(undo_code::kCharAttr, record)) {
                    delete record;
                    undo->Clear();
                }
            }
            for (KVLine* l = ParagraphFirst(a); l; l = GetNextLineInFlow(l)) {
                chars.Line(l, 0, l->GetNodeCount());
                // Tested after the line was changed, so the last line is included and the walk
                // does not run on into the next paragraph.
                if (l == last)
                    break;
            }
        } else {
            if (undo) {
                KVUndoAttrChange* record = CreateAttrChangeUndo(undo, doc, a, b, ao, bo);
                if (!record || !undo->Push(undo_code::kCharAttr, record)) {
                    delete record;
                    undo->Clear();
                }
            }
            // Character spacing changes just within the block's spans, while the paragraph part
            // below widens to whole paragraphs.
            ForEachBlockSpan(*caret, [&](KVLine* line, int from, int to) {
                chars.Line(line, from, to);
                return true;
            });
        }
    }

    // With a block this reaches from the start of its first paragraph to the end of its last one;
    // with a plain caret, a and b are the same line and it is one paragraph.
    KVLine* first = ParagraphFirst(a);
    KVLine* last = ParagraphLast(b);
    // Tested while the line still has its old index; once the new one is stored, the gap the text
    // was drawn with can no longer be read from it.
    if (first && ParaAtts() && ParaAtts()->GetAttOrDefault(first->m_paraAtt).GetLineGap(first, FALSE) < 0)
        doc->InvalidateLines(first, last, 0, m_view);
    // A change of letter or word spacing alone leaves the paragraph indexes as they are, so it
    // gets no paragraph record.
    if (undo && (change.mask & ~kCharSpacings & 0x7FFF)) {
        KVUndoAttrChange* record = CreateParaAttrUndo(undo, doc, first, last, 0, std::max(0, last->GetNodeCount() - 1));
        if (!record || !undo->Push(undo_code::kParaAttr, record)) {
            delete record;
            undo->Clear();
        }
    }
    if (change.mask & ~kCharSpacings & 0x7FFF) {
        ParaIndexChanger lines{*this, change, mode};
        for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
            lines.Line(l);
            if (l == last)
                break;
        }
    }

    // Text in a table cell is laid out through the table editor, by cell; other text goes through
    // RelayoutAfterEdit with a range of lines.
    KVFrame* holder = HolderOf(first);
    if (holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell) {
        doc->m_tableEditor.AddCellToRelayoutList(holder->m_pCell);
        doc->m_tableEditor.RelayoutTouchedCells(1);
    } else {
        KVLine* from = first;
        KVLine* to = last;
        if (change.mask & (para_mask::kLineSpacing | para_mask::kSpaceBefore | para_mask::kSpaceAfter))
            if (KVLine* after = GetNextLineInFlow(last))
                to = after;
        if (change.mask & para_mask::kLineSpacing)
            if (KVLine* before = GetPrevLineInFlow(first))
                from = before;
        doc->RelayoutAfterEdit(from, to, edit_kind::kAttributes, 2, this);
    }
    // A column block is given up after the change and the caret returns to its anchor as a plain
    // caret; an ordinary block stays selected.
    if (block && caret->m_columnBlock) {
        caret->m_columnBlock = 0;
        caret->SetPos(caret->m_anchorLine, caret->m_anchorOffset, caret_mode::kCaret);
    }
    caret->Update();
    if (undo)
        undo->SetGrouping(oldGrouping);
}

// Changes all lines of each selected object or cell, whole paragraphs and all characters, and
// leaves layout until the indexes are stored.
void KVKivOp::ApplyParaAttrToObjects(const KVParaAttChange& change, int mode)
{
    CKivDoc* doc = m_document;
    if (!doc)
        return;
    const bool cells = HasCellSelection(doc);
    // Both cases become a list of selection sets, so one loop serves them: a set for the selected
    // cells' contents, or the document selection as the single entry.
    std::vector<KVSelectionSet*> sets = cells ? SelectedCellSets(doc) : std::vector<KVSelectionSet*>{Selection()};
    for (KVSelectionSet* set : sets) {
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
            KVFrame* object = n->m_object;
            if (!object)
                continue;
            object->PrepareContent();
            if (!object->m_pContent)
                return;
            if (!object->HoldsLines())
                continue;
            ParaIndexChanger lines{*this, change, mode};
            CharSpacingChanger chars{*TextAtts(), change, mode};
            KVLineList* list = object->GetLineList();
            for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l)) {
                // The two halves of the mask are tested apart: a pure character spacing change
                // keeps m_paraAtt, and a pure paragraph change keeps the node attributes.
                if (change.mask & ~kCharSpacings & 0x7FFF)
                    lines.Line(l);
                if ((change.mask & kCharSpacings) && TextAtts())
                    chars.Line(l, 0, l->GetNodeCount());
            }
            // Cells are just listed here; they are laid out together after the loop, not once for
            // each object.
            if (cells && object->m_kind == frame_kind::kCellText && object->m_pCell)
                doc->m_tableEditor.AddCellToRelayoutList(object->m_pCell);
        }
    }
    if (cells) {
        // Cells are laid out first and the grid lines built after, so that the lines follow the
        // new cell sizes.
        doc->m_tableEditor.RelayoutTouchedCells(1);
        doc->m_tableEditor.BuildGridLines(0);
        return;
    }
    // A second pass, run when all objects have their new indexes. Frames of other kinds are not
    // reflowed here.
    for (KVSelectionSet* set : sets)
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            if (n->m_object && n->m_object->m_kind == frame_kind::kTextFrame)
                ReflowObjectText(doc, n->m_object);
}

// ---- Queries ----

int MergeParaAttr(KVParaAttChange& change, const KVParaAtt& other)
{
    const KVParaAtt& a = change.att;
    DWORD& m = change.mask;
    // Bits are cleared and never set, so a property that differed once stays mixed through later
    // merges. With left indents 100, 200, 100, att keeps 100 but its bit is gone, which tells the
    // caller not to rely on it.
    auto clearIf = [&m](DWORD bit, bool differs) {
        if (differs)
            m &= ~bit;
    };
    // The options byte packs several properties: the alignment in the low four bits and the two
    // word-keeping switches in 0x40 and 0x80. Each is compared under its own mask so that one
    // cannot clear another's bit.
    clearIf(para_mask::kAlignment, (a.options & 0x0F) != (other.options & 0x0F));
    clearIf(para_mask::kKeepWideWords, (a.options & 0x80) != (other.options & 0x80));
    clearIf(para_mask::kKeepLatinWords, (a.options & 0x40) != (other.options & 0x40));
    clearIf(para_mask::kObjectPlacement, a.objectPlacement != other.objectPlacement);
    clearIf(para_mask::kLineSpacing, a.lineSpacing != other.lineSpacing);
    clearIf(para_mask::kSpaceBefore, a.spaceBefore != other.spaceBefore);
    clearIf(para_mask::kSpaceAfter, a.spaceAfter != other.spaceAfter);
    clearIf(para_mask::kFirstIndent, a.firstIndent != other.firstIndent);
    clearIf(para_mask::kLeftIndent, a.leftIndent != other.leftIndent);
    clearIf(para_mask::kRightIndent, a.rightIndent != other.rightIndent);
    clearIf(para_mask::kTabInterval, a.tabInterval != other.tabInterval);
    clearIf(kSpacingKindBit, (a.spacingKind & 3) != (other.spacingKind & 3));
    // One bit stands for the whole tab set, so a single differing position, fill or kind marks all
    // tabs as mixed.
    clearIf(para_mask::kTabs, !std::equal(std::begin(a.tabPos), std::end(a.tabPos), std::begin(other.tabPos)) ||
                                  !std::equal(std::begin(a.tabFill), std::end(a.tabFill), std::begin(other.tabFill)) ||
                                  !std::equal(std::begin(a.tabKind), std::end(a.tabKind), std::begin(other.tabKind)));
    // -1 means no bit is left in common; further merging cannot bring one back, so callers stop
    // there.
    return (m & 0x7FFF) ? 1 : -1;
}

// Merges the character-held part of the change. The result covers the full mask, so it stays 1
// while any paragraph bit is left, even when both spacings are mixed.
int MergeParaAttrTail(KVParaAttChange& change, SHORT letterSpacing, WORD wordSpacing)
{
    if (change.letterSpacing != letterSpacing)
        change.mask &= ~para_mask::kLetterSpacing;
    if (change.wordSpacing != wordSpacing)
        change.mask &= ~para_mask::kWordSpacing;
    return (change.mask & 0x7FFF) ? 1 : -1;
}

namespace {
// Merges lines [first, last] and their characters up to (lastLine, lastOffset); false when the
// mask emptied. startChar is the node that gave the start values.
bool MergeLines(KVKivOp& op, KVParaAttChange& out, KVLine* first, KVLine* last, int lastOffset, int& lastIndex)
{
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        if (MergeParaAttr(out, op.ParaAtts()->GetAttOrDefault(l->m_paraAtt)) < 0)
            return false;
        // On the last line just the nodes before lastOffset count, cut to the line's length;
        // earlier lines count to their end.
        const int end = l == last ? std::min(lastOffset, l->GetNodeCount()) : l->GetNodeCount();
        for (int i = 0; i < end; ++i) {
            const KVCharNode& node = *l->GetNode(i);
            // An index equal to the one just merged cannot clear another bit. lastIndex is the
            // caller's variable, so this shortcut carries over from one object to the next.
            if (!node.IsTextCarrying() || node.attIndex == lastIndex)
                continue;
            lastIndex = node.attIndex;
            const KVTextAtt& att = op.TextAtts()->GetAttOrDefault(node.attIndex);
            if (MergeParaAttrTail(out, att.letterSpacing, att.wordSpacing) < 0)
                return false;
            if (node.IsLineFeed())
                break;
        }
        if (l == last)
            break;
    }
    return true;
}

// Sets the values that the merges compare against and leaves out.mask as the caller set it; bits
// the caller did not set are never reported.
void StartFrom(KVKivOp& op, KVParaAttChange& out, const KVLine* line, int offset)
{
    out.att = op.ParaAtts()->GetAttOrDefault(line->m_paraAtt);
    // An offset behind the last node falls back to that node: offset 8 in a line of 8 nodes reads
    // node 7. If there is no node at all, character attribute 0 gives the spacings.
    const KVCharNode* node = line->GetNode(std::min(offset, std::max(0, line->GetNodeCount() - 1)));
    const KVTextAtt& att = op.TextAtts()->GetAttOrDefault(node ? node->attIndex : 0);
    out.letterSpacing = att.letterSpacing;
    out.wordSpacing = att.wordSpacing;
}

void MergeObjects(KVKivOp& op, KVParaAttChange& out, const std::vector<KVSelectionSet*>& sets)
{
    bool started = false;
    int lastIndex = -1;
    for (KVSelectionSet* set : sets) {
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
            KVFrame* object = n->m_object;
            if (!object || !object->HoldsLines())
                continue;
            object->PrepareContent();
            KVLine* first = GetObjectFirstLine(object);
            KVLine* last = GetObjectLastLine(object);
            if (!first)
                continue;
            // The first object that has lines supplies the starting values, whichever set it is
            // in; all later lines are compared with it.
            if (!started) {
                StartFrom(op, out, first, 0);
                started = true;
            }
            // Leaves both loops, since with an empty mask the remaining objects have nothing to
            // add.
            if (!MergeLines(op, out, first, last, last->GetNodeCount(), lastIndex))
                return;
        }
    }
}
}  // namespace

// Meant for block mode: in other modes it shows error 2054 and leaves out untouched.
void KVKivOp::GetBlockParaAttr(KVParaAttChange& out)
{
    if (!m_caret || m_caret->m_mode != caret_mode::kBlock) {
        ShowUnexpectedError(2054);
        return;
    }
    KVLine* a = nullptr;
    KVLine* b = nullptr;
    int ao = 0;
    int bo = 0;
    if (!OrderedBlockEnds(*m_caret, a, ao, b, bo) || !ParaAtts() || !TextAtts())
        return;
    StartFrom(*this, out, a, ao);
    int lastIndex = -1;
    // The result is not needed, because the bits left in out.mask already say which values the
    // whole block shares.
    MergeLines(*this, out, a, b, bo, lastIndex);
}

void KVKivOp::GetObjectsParaAttr(KVParaAttChange& out)
{
    if (Selection() && ParaAtts() && TextAtts())
        MergeObjects(*this, out, {Selection()});
}

void KVKivOp::GetCellsParaAttr(KVParaAttChange& out)
{
    if (ParaAtts() && TextAtts())
        MergeObjects(*this, out, SelectedCellSets(m_document));
}

// Fills out with the values at the caret or the defaults. With merge set, a block, object or cell
// selection then replaces them and clears the mask bits of mixed properties.
void KVKivOp::GetCurrentParaAttr(KVParaAttChange& out, bool merge)
{
    if (!ParaAtts() || !TextAtts())
        return;
    const bool textMode = m_caret && (m_caret->m_mode == caret_mode::kCaret || m_caret->m_mode == caret_mode::kBlock);
    if (textMode && m_caret->m_line) {
        out.att = ParaAtts()->GetAttOrDefault(m_caret->m_line->m_paraAtt);
        // Taken from the caret's own attribute, not from a node, so spacing set at the caret shows
        // even where no character has it yet.
        out.letterSpacing = m_caret->GetCharAttr().letterSpacing;
        out.wordSpacing = m_caret->GetCharAttr().wordSpacing;
    } else {
        // Without a text caret the values come from entry 0, the same entry ApplyParaAttr
        // overwrites when nothing is selected.
        out.att = ParaAtts()->GetAttOrDefault(0);
        out.letterSpacing = TextAtts()->GetAttOrDefault(0).letterSpacing;
        out.wordSpacing = TextAtts()->GetAttOrDefault(0).wordSpacing;
    }
    if (!merge)
        return;
    const bool hasObjects = Selection() && !Selection()->IsEmpty();
    if (m_tool == 0) {
        if (hasObjects)
            GetObjectsParaAttr(out);
    } else if (m_tool == 1 || m_tool == 112) {
        // A plain caret stands in one paragraph, whose values are already in out, so there is
        // nothing to merge.
        if (m_caret && m_caret->m_mode == caret_mode::kCaret)
            return;
        if (m_caret && m_caret->m_mode == caret_mode::kBlock)
            GetBlockParaAttr(out);
        else if (hasObjects)
            GetObjectsParaAttr(out);
        else if (HasCellSelection(m_document))
            GetCellsParaAttr(out);
    }
}

// Converts between kind 0, the space beyond the line height, kind 1, a percentage of it, and kind
// 2, the full line distance. At line height 200, 160 percent equals 120 as kind 0 and 320 as kind
// 2.
int ConvertLineSpacing(int value, int lineHeight, int wanted, int stored)
{
    // Two of the formulas divide by the line height, so a height of zero or less returns the value
    // unconverted, as does a pair of equal kinds.
    if (wanted == stored || lineHeight <= 0)
        return value;
    const double h = lineHeight;
    const double v = value;
    double result = v;
    if (wanted == 0 && stored == 1)
        result = h * (v - 100) * 0.01;
    else if (wanted == 0 && stored == 2)
        result = v - h;
    else if (wanted == 1 && stored == 0)
        result = (v + h) * 100 / h;
    else if (wanted == 1 && stored == 2)
        result = v * 100 / h;
    else if (wanted == 2 && stored == 0)
        result = v + h;
    else if (wanted == 2 && stored == 1)
        result = v * h * 0.01;
    else
        return value;
    // The cast cuts off the fraction, so adding a half rounds results of zero or more to the
    // nearest whole: 137 percent of height 10 gives 13.7 and becomes 14.
    return static_cast<int>(result + 0.5);
}
