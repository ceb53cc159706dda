// Applying a character change: to the selected cells or objects, to the caret's block, to the
// caret's own attribute, or to the table's default entry. Nodes never own attributes: each
// changed node gets the index of the changed copy of its attribute, found or added in the table.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/BlockWalk.h"
#include "editing/CaretSupport.h"
#include "editing/CharAttrChange.h"
#include "layout/ManuscriptGrid.h"
#include "platform/ui/WaitCursor.h"
#include "tables/CellSelectionTargets.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"
#include "undo/KVUndoTextRecords.h"

namespace {
// The wide and Latin halves are joined so that a rule about sizes, or about faces, covers both.
constexpr DWORD kSizes = text_mask::kSizeWide | text_mask::kSizeLatin;
constexpr DWORD kFaces = text_mask::kFaceWide | text_mask::kFaceLatin;

// Walks back through the flow to the line that starts the paragraph, because the bullet index is
// read from that line. If the flow ends first, the earliest line reached is returned; null gives
// null.
KVLine* ParagraphFirstLine(KVLine* line)
{
    while (line && !line->IsParagraphStart()) {
        KVLine* prev = GetPrevLineInFlow(line);
        if (!prev)
            break;
        line = prev;
    }
    return line;
}

// A symbol bullet, or the kind-23 preset whose first level is a symbol.
bool IsSymbolLike(const KVBullet& bullet)
{
    if (bullet.IsSymbolBullet())
        return true;
    const KVBulletLevel* first = bullet.GetLevel(0);
    return bullet.m_preset == 23 && first && first->m_format == bullet_format::kSymbol;
}

// The mask a bullet character of the line's paragraph takes: its own colour, and by the
// settings its sizes and faces, are left alone.
DWORD BulletCharMask(CKivDoc* doc, KVLine* line, DWORD mask, bool mayKeepSizes)
{
    KVLine* first = ParagraphFirstLine(line);
    // The stored bullet index counts from 1 and 0 means none, so index 3 reads entry 2. Without a
    // bullet the mask goes back unchanged.
    const KVBullet* bullet = (doc && doc->m_bullets && first && first->m_bulletIndex > 0)
                                 ? doc->m_bullets->GetAt(first->m_bulletIndex - 1)
                                 : nullptr;
    if (!bullet)
        return mask;
    const bool symbol = IsSymbolLike(*bullet);
    // The level is kept in the upper four bits of the flag byte, so 0x25 means level 2. Symbol
    // bullets use level 0, and so does a bullet that lacks the wanted level.
    const int levelIndex = symbol ? 0 : (first->m_flags[2] >> 4) & 0x0F;
    const KVBulletLevel* level = bullet->GetLevel(levelIndex);
    if (!level)
        level = bullet->GetLevel(0);
    // Only a symbol bullet whose level has a nonzero colour keeps its colour; other bullets take
    // the new one.
    if ((mask & text_mask::kTextColor) && symbol && level && level->m_att.textColor != 0)
        mask &= ~text_mask::kTextColor;
    const KVAppEnv* env = GetAppEnv();
    // Without a settings object option A counts as off and option B as on.
    const bool optionA = env && env->charAttrOptionA;
    const bool optionB = !env || env->charAttrOptionB;
    const bool faceRule = symbol || (level && level->m_format == bullet_format::kNoMarkText);
    // The faces are dropped in both branches when option B and the face rule hold. Only the sizes
    // depend on option A and on what the caller allows.
    if (optionA && mayKeepSizes) {
        mask &= ~kSizes;
        if (optionB && faceRule)
            mask &= ~kFaces;
    } else if (optionB && faceRule) {
        mask &= ~kFaces;
    }
    return mask;
}

// The mask of one node of a walk: bullets and some field markers keep parts of their look.
DWORD MaskForNode(CKivDoc* doc, KVLine* line, const KVCharNode& node, DWORD mask, bool mayKeepSizes)
{
    if (node.kind == node_kind::kText && (node.flags & node_flag::kGenerated))
        return BulletCharMask(doc, line, mask, mayKeepSizes);
    // Field markers with these two codes and nonzero flags keep their faces but take the rest of
    // the change.
    if (node.kind == node_kind::kField && node.flags && (node.Code() == 254 || node.Code() == 168))
        return mask & ~kFaces;
    return mask;
}

// Anchor nodes and field nodes with flag 0x20 are left out of attribute changes.
// AnchoredTextObject tests for the same nodes and reads their value as a frame's number instead.
bool CarriesAttr(const KVCharNode& node)
{
    return !(node.kind == node_kind::kAnchor || (node.kind == node_kind::kField && (node.flags & 0x20)));
}

// Changes one node's attribute index; runs of equal old indexes under the full mask reuse the
// index computed for the first of them.
struct IndexChanger {
    // The table and the change are held by reference, so a changer must not outlive the walk it
    // was made for.
    KVTextAttArray& table;
    const KVCharAttrChange& change;
    DWORD fullMask;
    // An old index is a WORD, so -1 can match none and the first node always goes to the table.
    int lastOld = -1;
    WORD lastNew = 0;

    WORD Change(WORD old, DWORD mask)
    {
        // Nodes with old indexes 4, 4, 4 search the table once. A node with a reduced mask neither
        // uses nor replaces the remembered pair, because the same old index can give a different
        // result there.
        if (mask == fullMask && lastOld == old)
            return lastNew;
        const KVTextAtt changed = ChangedTextAtt(table.GetAttOrDefault(old), change.att, mask);
        const WORD result = static_cast<WORD>(table.FindOrAdd(changed));
        if (mask == fullMask) {
            lastOld = old;
            lastNew = result;
        }
        return result;
    }
};

// The frame an anchor node places in the text, when it is a text frame or a table in the text.
KVFrame* AnchoredTextObject(const KVLine* line, const KVCharNode& node)
{
    if (!(node.kind == node_kind::kAnchor || (node.kind == node_kind::kField && (node.flags & 0x20))))
        return nullptr;
    KVFrame* frame = FrameOfAnchor(line, node.value);
    if (!frame)
        return nullptr;
    if (frame->m_kind == frame_kind::kTextFrame)
        return frame;
    // A table counts only when it is anchored to a paragraph. Other objects give null, and the
    // block walk then passes over their anchor.
    if (frame->m_kind == frame_kind::kTable && frame->m_anchorKind == anchor_kind::kParagraph)
        return frame;
    return nullptr;
}

bool UndoActive(CKivDoc* doc) { return doc && doc->GetUndoManager() && !g_undoSuspended; }

// Pushes the record of a character change over a range, or clears the history when it cannot be
// made.
void PushCharAttrRecord(CKivDoc* doc, KVLine* a, int ao, KVLine* b, int bo)
{
    // Callers run this before they change any node of the range.
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    KVUndoAttrChange* record = CreateAttrChangeUndo(undo, doc, a, b, ao, bo);
    // The record is deleted here only when it was not accepted; after a successful push it belongs
    // to the undo manager. The history is emptied on failure because older records would otherwise
    // be replayed over a change they know nothing of.
    if (!record || !undo->Push(undo_code::kCharAttr, record)) {
        delete record;
        undo->Clear();
    }
}

// The paragraph mark just past the caret, when it is the line's only node there.
KVCharNode* LoneMarkAfterCaret(KVCaret& caret)
{
    // With 6 nodes and the caret at 5, node 5 is returned if it is a line feed. The pointer leads
    // into the line's node array, so it is good only while no node is added or removed there.
    KVLine* line = caret.m_line;
    if (!line || !line->IsParagraphEnd() || line->GetNodeCount() != caret.m_offset + 1)
        return nullptr;
    KVCharNode& node = (*line->m_pNodes)[caret.m_offset];
    return node.IsLineFeed() ? &node : nullptr;
}

// The paper form's character size caps a size change in body text.
void CapSizesToPaperForm(KVKivOp& op, KVCharAttrChange& change)
{
    // Lowers the sizes in `change` itself, and only in form mode with a caret or block in body
    // text. Sizes the mask does not include are left alone.
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    if (!(doc->m_flags & kivdoc_flags::kFormMode) || !(change.mask & kSizes) || !caret ||
        (caret->m_mode != caret_mode::kCaret && caret->m_mode != caret_mode::kBlock))
        return;
    KVFrame* frame = caret->GetFrame();
    if (!frame || frame->m_kind != frame_kind::kBodyText)
        return;
    // Without the form's data there is no cell height to work from, so an error is shown and the
    // sizes go on without a cap.
    if (!doc->m_formInfo) {
        ShowUnexpectedError(1000);
        return;
    }
    const WORD cap = static_cast<WORD>(GetPaperFormCharSize(doc->m_formInfo->m_cellHeight));
    // Each size is capped by itself: with a cap of 100, a wide size of 120 becomes 100 while a
    // Latin size of 80 stays.
    if ((change.mask & text_mask::kSizeWide) && change.att.sizeWide > cap)
        change.att.sizeWide = cap;
    if ((change.mask & text_mask::kSizeLatin) && change.att.sizeLatin > cap)
        change.att.sizeLatin = cap;
}

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

CTableCell* CellOfFrame(const KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
}

// The selection sets a change of objects works on: those of the selected cells, else the view's.
std::vector<KVSelectionSet*> TargetSets(KVKivOp& op)
{
    // A cell selection takes precedence over the view's own set. The list is empty when there is
    // neither, and callers then simply have nothing to walk.
    std::vector<KVSelectionSet*> sets;
    CKivDoc* doc = op.m_document;
    if (HasCellSelection(doc))
        return SelectedCellSets(doc);
    if (op.Selection())
        sets.push_back(op.Selection());
    return sets;
}

// Reflows a text-holding object from its first line, with the object-reflow flag set.
void ReflowObjectText(CKivDoc* doc, KVFrame* frame)
{
    if (GetObjectFirstLine(frame))
        doc->ReflowFrame(frame);
}

// Visits the cells row by row, passing over missing rows and cells that have no frame.
template <typename Visit>
void ForEachCellFrame(CTable* table, Visit visit)
{
    if (!table)
        return;
    for (int r = 0; r < table->GetRowCount(); ++r) {
        CTableRow* row = table->GetRow(r);
        for (int c = 0; row && c < row->GetCellCount(); ++c)
            if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                visit(cell, cell->m_pFrame);
    }
}
}  // namespace

// ---- The document's side ----

void CKivDoc::ApplyCharAttrToObjectText(KVFrame* frame, const KVCharAttrChange& change, DWORD mask)
{
    if (!frame || !m_textAtts)
        return;
    // The content is prepared before the lines are asked for, so that the first and last line
    // belong to the prepared text.
    frame->PrepareContent();
    KVLine* first = GetObjectFirstLine(frame);
    KVLine* last = GetObjectLastLine(frame);
    if (!first || !last)
        return;
    KVUndoManager* undo = GetUndoManager();
    // A record is made only while grouping is on. ApplyCharAttrToBlock switches it on, so the text
    // of objects met inside a block is recorded along with the block.
    if (undo && undo->GetGrouping() && !g_undoSuspended)
        PushCharAttrRecord(this, first, 0, last, last->GetNodeCount());
    IndexChanger changer{*m_textAtts, change, mask};
    // Follows the owner lists rather than the text flow, and stops after the object's last line.
    for (KVLine* l = first; l; l = l->m_pOwner ? l->m_pOwner->GetNext(l) : nullptr) {
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            KVCharNode& node = (*l->m_pNodes)[i];
            if (!CarriesAttr(node))
                continue;
            // Passing false means bullets in object text take new sizes even under option A; the
            // block and range walks pass true.
            node.attIndex = changer.Change(node.attIndex, MaskForNode(this, l, node, mask, false));
        }
        MarkLineForLayout(l);
        if (l == last)
            break;
    }
}

// Text objects are changed directly, and a table passes the change on to each cell frame through
// this same method. Other kinds are left alone. Objects anchored inside the text are not entered,
// since the text walk skips their anchor nodes.
void CKivDoc::ApplyCharAttrToObject(KVFrame* frame, const KVCharAttrChange& change, DWORD mask)
{
    if (!frame)
        return;
    if (frame->HoldsLines()) {
        ApplyCharAttrToObjectText(frame, change, mask);
        return;
    }
    if (frame->m_kind == frame_kind::kTable) {
        frame->PrepareContent();
        ForEachCellFrame(GetFrameTable(frame),
                         [&](CTableCell*, KVFrame* cellFrame) { ApplyCharAttrToObject(cellFrame, change, mask); });
    }
}

// Changes only the attribute indexes between two positions, given in text order. Marking lines for
// layout, undo and redrawing are left to the caller. It returns 0 without a start line or
// attribute table, otherwise 1.
int CKivDoc::ApplyCharAttrToRange(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset,
                                  const KVCharAttrChange& change, DWORD mask)
{
    if (!startLine || !m_textAtts)
        return 0;
    IndexChanger changer{*m_textAtts, change, mask};
    for (KVLine* l = startLine; l; l = GetNextLineInFlow(l)) {
        const int from = l == startLine ? startOffset : 0;
        // An end offset past the line is cut to its node count: 12 on a line of 9 nodes gives 9.
        // With a null end line the walk goes on to the end of the flow.
        const int to = l == endLine ? std::min(endOffset, l->GetNodeCount()) : l->GetNodeCount();
        for (int i = from; i < to; ++i) {
            KVCharNode& node = (*l->m_pNodes)[i];
            if (!CarriesAttr(node))
                continue;
            const bool bullet = node.kind == node_kind::kText && (node.flags & node_flag::kGenerated);
            // Under option A a bullet is passed over entirely here, while the block walk only
            // takes the sizes, and sometimes the faces, out of its mask.
            if (bullet && GetAppEnv() && GetAppEnv()->charAttrOptionA)
                continue;
            node.attIndex = changer.Change(node.attIndex, MaskForNode(this, l, node, mask, true));
        }
        if (l == endLine)
            break;
    }
    return 1;
}

// ---- The edit context's side ----

int KVKivOp::ApplyCharAttr(const KVCharAttrChange& requested)
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret || !Selection() || requested.IsEmpty() || !TextAtts())
        return 0;
    if ((doc->m_flags & kivdoc_flags::kReadOnly) && !g_internalEdit && !g_documentBusy)
        return 0;
    CWaitCursor wait;
    // A copy is changed, so capping the sizes does not alter the caller's request.
    KVCharAttrChange change = requested;
    CapSizesToPaperForm(*this, change);
    const bool cells = HasCellSelection(doc);
    // Selected cells or objects come before the caret. The history is emptied first, so that older
    // records are not replayed over the objects this changes.
    if (cells || !Selection()->IsEmpty()) {
        if (KVUndoManager* undo = doc->GetUndoManager())
            undo->Clear();
        ApplyCharAttrToObjects(change, change.mask, TRUE);
        doc->SetModifiedFlag(TRUE);
        return 1;
    }
    KVCaret* caret = m_caret;
    if (caret->m_mode == caret_mode::kCaret) {
        caret->Hide();
        // With a bare caret the change goes into the attribute the caret carries. No text is
        // touched, apart from a paragraph mark standing alone after it.
        KVTextAtt att = caret->GetCharAttr();
        att.ApplyMasked(change.att, change.mask, 0);
        caret->SetCharAttr(att);
        if (KVCharNode* mark = LoneMarkAfterCaret(*caret)) {
            mark->attIndex = static_cast<WORD>(TextAtts()->FindOrAdd(
                ChangedTextAtt(TextAtts()->GetAttOrDefault(mark->attIndex), change.att, change.mask)));
            // A change that does not affect layout, such as one of colour alone, needs no new
            // layout of the line.
            if (change.AffectsLayout()) {
                MarkLineForLayout(caret->m_line);
                doc->RelayoutAfterEdit(caret->m_line, caret->m_line, edit_kind::kAttributes, 2, this);
            }
        }
        caret->Update();
        return 1;
    }
    if (caret->m_mode == caret_mode::kBlock) {
        ApplyCharAttrToBlock(change, change.mask);
        doc->SetModifiedFlag(TRUE);
        return 1;
    }
    // Nothing selected: the next text takes the default entry as the command left it.
    if (TextAtts()->GetSize() > 0)
        TextAtts()->SetAt(0, change.att);
    return 1;
}

void KVKivOp::ApplyCharAttrToBlock(const KVCharAttrChange& change, DWORD mask)
{
    CKivDoc* doc = m_document;
    KVCaret* caret = m_caret;
    KVLine* a = nullptr;
    KVLine* b = nullptr;
    int ao = 0;
    int bo = 0;
    if (!doc || !caret || !TextAtts() || !OrderedBlockEnds(*caret, a, ao, b, bo))
        return;
    KVUndoManager* undo = UndoActive(doc) ? doc->GetUndoManager() : nullptr;
    // Grouping stays on for the whole change, so the block's record and those of objects inside it
    // go together. The former value is put back at the end.
    const int oldGrouping = undo ? undo->SetGrouping(1) : 0;
    // The lone paragraph mark after the caret takes the change too, so the record covers it.
    KVCharNode* mark = LoneMarkAfterCaret(*caret);
    // The mark counts only when the caret is at the block's later end. With a block from 0 to 5
    // and the mark at node 5, the record covers 0 to 6.
    const bool markAtEnd = mark && caret->m_line == b && caret->m_offset == bo;
    if (undo)
        PushCharAttrRecord(doc, a, ao, b, markAtEnd ? bo + 1 : bo);

    const bool layout = (mask & text_mask::kAll) && IsTextAttMaskSet(mask);
    std::vector<KVFrame*> anchored;
    IndexChanger changer{*TextAtts(), change, mask};
    ForEachBlockSpan(*caret, [&](KVLine* line, int from, int to) {
        for (int i = from; i < to; ++i) {
            KVCharNode& node = (*line->m_pNodes)[i];
            if (KVFrame* frame = AnchoredTextObject(line, node)) {
                // When layout is affected, a table part that follows another part is passed over:
                // it is neither changed here nor listed for relayout.
                if (layout && frame->m_kind == frame_kind::kTable && GetPrevTablePart(doc, frame))
                    continue;
                // The view's selection set is borrowed to hand this one frame to
                // ApplyCharAttrToObjects. ApplyCharAttr comes here only when that set is empty and
                // no cells are selected, so no selection is lost and TargetSets picks this set.
                Selection()->RemoveAll(FALSE);
                Selection()->AddTail(frame);
                ApplyCharAttrToObjects(change, mask, FALSE);
                Selection()->RemoveAll(FALSE);
                // The anchors are laid out after the walk, all together, so the lines being walked
                // are not moved under it.
                if (layout)
                    anchored.push_back(frame);
                continue;
            }
            if (!CarriesAttr(node))
                continue;
            node.attIndex = changer.Change(node.attIndex, MaskForNode(doc, line, node, mask, true));
        }
        if (to > from)
            MarkLineForLayout(line);
        return true;
    });
    // The block's end is exclusive, so the walk did not reach the mark. The pointer was taken
    // before the walk, which is sound only because nothing in between adds or removes nodes of the
    // caret's line.
    if (markAtEnd)
        mark->attIndex = changer.Change(mark->attIndex, mask);
    // The caret's own attribute follows as well, so that text typed next matches the block.
    KVTextAtt caretAtt = caret->GetCharAttr();
    caretAtt.ApplyMasked(change.att, mask, 0);
    caret->SetCharAttr(caretAtt);

    if (layout) {
        // The old area is invalidated before anything moves. Anchored objects are then laid out
        // ahead of the text that holds them.
        doc->InvalidateLines(a, b, 0, m_view);
        RelayoutAnchoredFrames(anchored);
        KVLine* from = a;
        // When the block starts a page, layout begins one line earlier, on the page before, since
        // text that became smaller may now fit there.
        if (KVLine* before = GetPrevLineInFlow(a); before && GetHolderPage(HolderOf(before)) != GetHolderPage(HolderOf(a)))
            from = before;
        doc->RelayoutAfterEdit(from, b, edit_kind::kAttributes, 2, this);
        caret->RelayoutFloatingTableAnchor();
    } else {
        doc->RedrawLines(a, b, 0, m_view);
    }
    // A column block is not kept after the change: the caret goes back to the anchor as a plain
    // caret.
    if (caret->m_columnBlock) {
        caret->m_columnBlock = 0;
        caret->SetPos(caret->m_anchorLine, caret->m_anchorOffset, caret_mode::kCaret);
        caret->Update();
    }
    if (undo)
        undo->SetGrouping(oldGrouping);
}

// Changes every object in the target sets first and lays them out afterwards. The sets are
// invalidated before the change for the old look and again afterwards for the new one, except for
// cells whose layout changes, which the table editor handles.
void KVKivOp::ApplyCharAttrToObjects(const KVCharAttrChange& change, DWORD mask, BOOL relayoutAnchors)
{
    CKivDoc* doc = m_document;
    if (!doc)
        return;
    const bool cells = HasCellSelection(doc);
    const std::vector<KVSelectionSet*> sets = TargetSets(*this);
    for (KVSelectionSet* set : sets)
        doc->InvalidateSelectionSet(set);
    KVFrame* lastObject = nullptr;
    for (KVSelectionSet* set : sets) {
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
            if (!n->m_object)
                continue;
            doc->ApplyCharAttrToObject(n->m_object, change, mask);
            if (cells)
                if (CTableCell* cell = CellOfFrame(n->m_object))
                    doc->m_tableEditor.AddCellToRelayoutList(cell);
            lastObject = n->m_object;
        }
    }
    if (IsTextAttMaskSet(mask)) {
        if (cells) {
            // The grid lines are built after the cells are laid out, because they depend on the
            // new cell sizes.
            doc->m_tableEditor.RelayoutTouchedCells(1);
            doc->m_tableEditor.BuildGridLines(0);
        } else {
            for (KVSelectionSet* set : sets) {
                for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
                    KVFrame* object = n->m_object;
                    if (!object)
                        continue;
                    if (object->HoldsLines())
                        ReflowObjectText(doc, object);
                    else if (object->m_kind == frame_kind::kTable)
                        ForEachCellFrame(GetFrameTable(object),
                                         [&](CTableCell*, KVFrame* cellFrame) { ReflowObjectText(doc, cellFrame); });
                }
                doc->InvalidateSelectionSet(set);
            }
        }
    } else {
        for (KVSelectionSet* set : sets)
            doc->InvalidateSelectionSet(set);
    }
    // ApplyCharAttrToBlock passes FALSE for relayoutAnchors, as it sees to the anchors itself
    // through RelayoutAnchoredFrames.
    if (lastObject && relayoutAnchors && lastObject->m_anchorKind == anchor_kind::kParagraph &&
        lastObject->m_kind != frame_kind::kTable)
        doc->RelayoutObjectAnchor(lastObject);
}

// Finishes the objects collected by the block walk. For a table every cell is listed and the table
// is laid out before the next frame is taken.
void KVKivOp::RelayoutAnchoredFrames(const std::vector<KVFrame*>& frames)
{
    CKivDoc* doc = m_document;
    if (!doc)
        return;
    for (KVFrame* frame : frames) {
        if (frame->m_kind == frame_kind::kTable) {
            ForEachCellFrame(GetFrameTable(frame),
                             [&](CTableCell* cell, KVFrame*) { doc->m_tableEditor.AddCellToRelayoutList(cell); });
            doc->m_tableEditor.RelayoutTouchedCells(1);
        } else {
            // The frame's text is reflowed before its anchor, so that the text around the anchor
            // is laid out against the frame's new content.
            ReflowObjectText(doc, frame);
            doc->RelayoutObjectAnchor(frame);
        }
    }
}
