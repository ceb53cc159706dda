#include "undo/KVUndoTextRecords.h"

#include <algorithm>
#include <functional>

#include "docmodel/BodyLayoutDeferral.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/FrameNumberInUse.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "drawing/EditTools.h"
#include "layout/NoteNumbering.h"
#include "tables/CTableCell.h"
#include "tables/TableCellServices.h"
#include "tables/TableRelayout.h"
#include "undo/AttrTableTail.h"
#include "undo/FrameRecordSupport.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool IsParagraphEndNode(const KVCharNode* n)
{
    return n && ((n->kind == node_kind::kText && n->Code() == 10) ||
                 (n->kind == node_kind::kField && (n->flags & 0x04) && !(n->flags & 0x20) && n->Code() == 10));
}

bool IsLineBreakNode(const KVCharNode* n) { return n && n->kind == node_kind::kText && n->Code() == 11; }

KVUndoChars::ParaLook LookOf(const KVLine* line)
{
    // The start-number mark and the reserved value where the line begins its paragraph. A
    // paragraph end deleted at the end of a one-line paragraph joins it to the next one on the
    // next one's line, mark and all; put back, it splits that line again, and the line made for
    // the next paragraph would not carry the mark while the line before kept it. A block put
    // back goes in as nodes, and the lines its paragraph ends split off carry neither.
    KVUndoChars::ParaLook look{line->m_paraAtt, line->m_styleNumber,
                               static_cast<BYTE>(line->m_flags[2] & line_flag::kOutlineLevel), line->m_numbering,
                               line->m_bulletIndex, std::nullopt, std::nullopt};
    if (line->IsParagraphStart()) {
        look.restart = (line->m_flags[3] & line_flag::kNumberRestart) != 0;
        look.reserved = line->m_reserved;
    }
    return look;
}

// Gives the line the paragraph's look, the start-number mark and the reserved value where they
// are known and the line begins the paragraph; whether it changed.
bool GiveLook(KVLine* line, const KVUndoChars::ParaLook& look)
{
    const BYTE flags = static_cast<BYTE>((line->m_flags[2] & ~line_flag::kOutlineLevel) | look.level);
    BYTE marks = line->m_flags[3];
    if (look.restart && line->IsParagraphStart())
        marks = static_cast<BYTE>((marks & ~line_flag::kNumberRestart) | (*look.restart ? line_flag::kNumberRestart : 0));
    const WORD reserved = look.reserved && line->IsParagraphStart() ? *look.reserved : line->m_reserved;
    if (line->m_paraAtt == look.att && line->m_styleNumber == look.style && line->m_flags[2] == flags &&
        line->m_numbering == look.numbering && line->m_bulletIndex == look.bullet && line->m_flags[3] == marks &&
        line->m_reserved == reserved)
        return false;
    line->m_reserved = reserved;
    line->m_paraAtt = look.att;
    line->m_styleNumber = look.style;
    line->m_flags[2] = flags;
    line->m_flags[3] = marks;
    line->m_numbering = look.numbering;
    line->m_bulletIndex = look.bullet;
    line->MarkForLayout();
    return true;
}

// The place count nodes after (line, offset) through the flow. Past a paragraph mark or a line
// break that ends its line the place is the start of the next line: no caret stands behind them.
KVTextPos Advance(KVLine* line, int offset, int count)
{
    while (line) {
        const int room = line->GetNodeCount() - offset;
        const KVCharNode* last = line->GetNodeCount() > 0 ? line->GetNode(line->GetNodeCount() - 1) : nullptr;
        const bool endsInBreak = IsParagraphEndNode(last) || IsLineBreakNode(last);
        if (count < room || (count == room && !(endsInBreak && GetNextLineInFlow(line))))
            return KVTextPos(line, offset + count);
        count -= room;
        KVLine* next = GetNextLineInFlow(line);
        if (!next)
            return KVTextPos(line, line->GetNodeCount());
        line = next;
        offset = 0;
    }
    return KVTextPos();
}

// A recorded range may end behind a paragraph end or line break that ends its line (a format
// change takes the paragraph end along), where no caret stands: the place is the start of the
// next line, or before the break on the flow's last line. A block ending behind the text's last
// paragraph end would take it along when typed over, and the paragraph would lose its end.
KVTextPos CaretPlace(const KVTextPos& at)
{
    KVLine* line = at.m_line;
    const int count = line ? line->GetNodeCount() : 0;
    const KVCharNode* last = count > 0 ? line->GetNode(count - 1) : nullptr;
    if (!line || at.m_offset < count || !(IsParagraphEndNode(last) || IsLineBreakNode(last)))
        return at;
    if (KVLine* next = GetNextLineInFlow(line))
        return KVTextPos(next, 0);
    return KVTextPos(line, count - 1);
}

// A step in the text shows the caret or block it leaves, and nothing selected with it: objects or
// cells selected since the step was done (a new frame redone, a block of cells) are let go, their
// marks taken away.
void TakeTextTool(KVKivOp* context)
{
    const bool objects = context->m_selection && !context->m_selection->IsEmpty();
    const bool cells = context->m_document && context->m_document->m_tableEditor.m_selectionState == 1;
    if (objects || cells)
        SetTextTool(*context, context->m_view, FALSE);
}

void PlaceCaret(KVKivOp* context, const KVTextPos& place)
{
    KVCaret* caret = context ? context->m_caret : nullptr;
    const KVTextPos at = CaretPlace(place);
    if (!caret || !at.m_line)
        return;
    TakeTextTool(context);
    caret->SetPos(at.m_line, at.m_offset, caret_mode::kCaret, TRUE, TRUE);
    caret->SyncTableEditor();
    caret->Update();
    context->ScrollToTextPos(at.m_line, at.m_offset, 0, 0);
}

void SelectBlock(KVKivOp* context, const KVTextPos& start, const KVTextPos& end)
{
    KVCaret* caret = context ? context->m_caret : nullptr;
    const KVTextPos from = CaretPlace(start);
    const KVTextPos to = CaretPlace(end);
    if (!caret || !from.m_line || !to.m_line)
        return;
    TakeTextTool(context);
    caret->Hide();
    // The text put back is running text from start to end: a column block the caret held
    // before (an Alt-drag) would make the next edit of the block take the column's span.
    caret->m_columnBlock = 0;
    caret->SetAnchor(from.m_line, from.m_offset);
    caret->SetPos(to.m_line, to.m_offset, caret_mode::kBlock, TRUE, TRUE);
    caret->SyncTableEditor();
    caret->RedrawBlock();
    context->ScrollToTextPos(to.m_line, to.m_offset, 0, 0);
}

// After nodes came into or left a line: the paragraph start and end flags of the lines from it
// to the next paragraph end follow their nodes again, so that the layout joins or splits them;
// the lines keep their places until it does.
void RefreshParagraphFlags(KVLine* line)
{
    KVLine* prev = line && line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
    for (KVLine* l = line; l; l = l->m_pOwner ? l->m_pOwner->GetNext(l) : nullptr) {
        const KVCharNode* last = l->GetLastNode();
        const bool ends = IsParagraphEndNode(last);
        l->m_flags[0] &= static_cast<BYTE>(~(line_flag::kParaStart | line_flag::kParaEnd));
        if (!prev || prev->IsParagraphEnd())
            l->m_flags[0] |= line_flag::kParaStart;
        if (ends)
            l->m_flags[0] |= line_flag::kParaEnd;
        MarkLineForLayout(l);
        if (ends)
            break;
        prev = l;
    }
}

// Puts nodes back at (line, offset), each paragraph end among them ending its own line, with the
// paragraph flags following the nodes: the paragraphs they end can then take their attributes
// back before the layout runs, whatever it leaves unsplit (it stops for a waiting key after the
// first line it composes, and only marks lines while an undo group is replayed). The line after
// the last restored one.
KVLine* InsertNodesAt(CKivDoc* doc, KVLine* line, int offset, const KVCharNodeArray& nodes)
{
    offset = std::clamp(offset, 0, line->GetNodeCount());
    line->EnsureNodes().InsertAt(offset, &nodes);
    KVLine* after = GetNextLineInFlow(line);
    KVCaret* caret = doc ? doc->GetCaret() : nullptr;
    KVLine* piece = line;
    int end = offset + nodes.Count();
    for (int i = offset; i < end && i + 1 < piece->GetNodeCount(); ++i) {
        if (!IsParagraphEndNode(piece->GetNode(i)))
            continue;
        KVLine* rest = SplitLineAt(piece, i + 1, nullptr, caret);
        if (!rest)
            break;
        RefreshParagraphFlags(piece);
        end -= i + 1;
        i = -1;
        piece = rest;
    }
    RefreshParagraphFlags(piece);
    return after;
}

// The later of two lines of one flow; either may be null.
KVLine* LaterInFlow(KVLine* a, KVLine* b)
{
    if (!a || !b)
        return a ? a : b;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l))
        if (l == b)
            return b;
    return a;
}

// The paragraphs of the nodes put back take their recorded attributes, styles, outline levels,
// numbers and bullets again. The last line that changed, null when none did.
KVLine* RestoreParagraphAttrs(KVLine* line, const std::vector<KVUndoChars::ParaEntry>& entries)
{
    KVLine* changed = nullptr;
    KVLine* l = line;
    for (const KVUndoChars::ParaEntry& entry : entries) {
        while (l && !l->IsParagraphEnd())
            l = GetNextLineInFlow(l);
        if (!l)
            break;
        for (KVLine* p = l;; p = p->m_pOwner ? p->m_pOwner->GetPrev(p) : nullptr) {
            if (!p)
                break;
            if (GiveLook(p, entry.endedPara))
                changed = l;
            if (p->IsParagraphStart())
                break;
        }
        l = GetNextLineInFlow(l);
        for (KVLine* f = l; f; f = GetNextLineInFlow(f)) {
            if (GiveLook(f, entry.followingPara))
                changed = f;
            if (f->IsParagraphEnd())
                break;
        }
    }
    return changed;
}

void AddParaEntry(KVUndoChars& record, const KVLine* line, const KVCharNodeArray& nodes)
{
    if (nodes.Count() == 0 || !IsParagraphEndNode(nodes.NodeAt(nodes.Count() - 1)))
        return;
    const KVLine* next = line ? GetNextLineInFlow(line) : nullptr;
    record.m_paraEntries.push_back({static_cast<DWORD>(record.m_count - 1), LookOf(line), LookOf(next ? next : line)});
}

// Before typed characters go back in: the attribute entries their undo took out return to the
// indexes the characters name. When the table has meanwhile grown or shrunk, each kept entry is
// looked up or added again and the characters take its index instead.
void GiveTypedAttrsBack(CKivDoc* doc, KVUndoChars& record)
{
    if (record.m_takenTextAtts.empty() || !doc->m_textAtts)
        return;
    const INT_PTR before = record.m_textAttsBefore;
    if (doc->m_textAtts->GetSize() == before) {
        RestoreTableTail(doc, before, record.m_takenTextAtts);
        return;
    }
    const INT_PTR taken = static_cast<INT_PTR>(record.m_takenTextAtts.size());
    for (int i = 0; i < record.m_nodes->Count(); ++i) {
        KVCharNode& node = (*record.m_nodes)[i];
        if (node.attIndex >= before && node.attIndex < before + taken)
            node.attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(record.m_takenTextAtts[node.attIndex - before]));
    }
    record.m_takenTextAtts.clear();
}

void Relayout(CKivDoc* doc, KVKivOp* context, KVLine* first, KVLine* last, int kind)
{
    if (first)
        doc->RelayoutAfterEdit(first, last ? last : first, kind, 7, context);
}

// Whether the layout after an edit at this line waits for the end of the undo group being
// replayed: it only marks lines then, so every line and node stays where it is and a position
// found before it is the one found after it.
bool LayoutWaitsForGroupEnd(const CKivDoc* doc, const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    return holder && holder->m_kind == frame_kind::kBodyText && IsBodyLayoutDeferred(doc);
}

CTableCell* WholeCellOf(const KVFrame* holder)
{
    return holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell && !holder->m_pCell->IsSplitPiece()
               ? holder->m_pCell
               : nullptr;
}

LONG CellHeightOf(const KVFrame* holder) { return WholeCellOf(holder) ? holder->GetHeight() : -1; }

// The cell an undone edit in a whole table cell took place in, when the record knows the height
// the cell had before the edit.
CTableCell* CellToGiveItsHeightBack(const KVLine* line, LONG height)
{
    return height > 0 ? WholeCellOf(HolderOf(line)) : nullptr;
}
// The newest undo step, when the next keys may go on with it. After an undo they may not: the
// steps left to redo were recorded on the text before the undo, and a new edit that goes on
// with an older step leaves them to be done on text that has changed since; pushed anew, it
// empties the redo stack as every new edit does.
KVUndoNode* RunningNode(KVUndoManager& manager)
{
    return manager.GetRedoStack().top ? nullptr : manager.GetUndoStack().top;
}
}  // namespace

// ---- Recording ----

int RecordTyping(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset, int count)
{
    if (!manager || !document || !holder || !line || count <= 0)
        return 0;
    KVTextPosInfo position;
    if (!position.Set(document, holder, line, offset))
        return 0;
    KVUndoNode* top = RunningNode(*manager);
    auto* running = top && top->code == undo_code::kTyping ? dynamic_cast<KVUndoChars*>(top->record) : nullptr;
    if (running && !IsParagraphEndNode(line->GetNode(offset)) && !running->m_nodes &&
        KVTextPosInfo::Compare(position, running->m_position, running->m_count) == KVTextPosInfo::kAfterRun) {
        running->m_count += count;
        return 1;
    }
    auto* record = new KVUndoChars;
    record->m_position = position;
    record->m_count = count;
    record->m_forward = 1;
    // Recorded before the layout: the height the typing found.
    record->m_cellHeight = CellHeightOf(holder);
    if (!manager->Push(undo_code::kTyping, record)) {
        delete record;
        return 0;
    }
    return 1;
}

void NoteTypedAttrTableSize(KVUndoManager* manager, INT_PTR before)
{
    KVUndoNode* top = manager ? manager->GetUndoStack().top : nullptr;
    auto* running = top && top->code == undo_code::kTyping ? dynamic_cast<KVUndoChars*>(top->record) : nullptr;
    if (running && !running->m_nodes && before >= 0 &&
        (running->m_textAttsBefore < 0 || before < running->m_textAttsBefore))
        running->m_textAttsBefore = before;
}

int RecordInsertedText(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                       KVLineList* inserted)
{
    if (!manager || !document || !inserted)
        return 0;
    int count = 0;
    for (KVLine* l = inserted->GetHead(); l; l = inserted->GetNext(l))
        count += l->GetNodeCount();
    if (count == 0)
        return 0;
    KVTextPosInfo position;
    if (!position.Set(document, holder, line, offset))
        return 0;
    auto* record = new KVUndoChars;
    record->m_position = position;
    record->m_count = count;
    if (!manager->Push(undo_code::kInsertedText, record)) {
        delete record;
        return 0;
    }
    return 1;
}

int RecordDeletedChars(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                       int count, int forward)
{
    if (!manager || !document || !holder || !line || count <= 0 || line->GetNodeCount() < offset)
        return 0;
    KVTextPosInfo position;
    if (!position.Set(document, holder, line, offset))
        return 0;
    KVUndoNode* top = RunningNode(*manager);
    auto* running = top && top->code == undo_code::kDeletedChars ? dynamic_cast<KVUndoChars*>(top->record) : nullptr;
    if (running && running->m_nodes) {
        const int relation = KVTextPosInfo::Compare(position, running->m_position, count);
        if (relation == KVTextPosInfo::kAtRunStart && forward && running->m_forward) {
            KVCharNodeArray taken;
            if (!ExtractLineNodes(line, offset, count, &taken, TRUE))
                return 0;
            running->m_nodes->CopyRange(&taken, 0, taken.Count(), TRUE);
            running->m_count += count;
            AddParaEntry(*running, line, taken);
            return 1;
        }
        if (relation == KVTextPosInfo::kBeforeRun && !forward && !running->m_forward) {
            KVCharNodeArray taken;
            if (!ExtractLineNodes(line, offset, count, &taken, TRUE))
                return 0;
            running->m_nodes->InsertAt(0, &taken);
            for (KVUndoChars::ParaEntry& entry : running->m_paraEntries)
                entry.nodeIndex += static_cast<DWORD>(count);
            running->m_position.charOffset -= static_cast<DWORD>(count);
            running->m_count += count;
            if (IsParagraphEndNode(taken.NodeAt(taken.Count() - 1))) {
                const KVLine* next = GetNextLineInFlow(line);
                running->m_paraEntries.insert(running->m_paraEntries.begin(),
                                              {static_cast<DWORD>(count - 1), LookOf(line), LookOf(next ? next : line)});
            }
            return 1;
        }
    }
    auto nodes = std::make_unique<KVCharNodeArray>();
    // The paragraph a deleted paragraph end joins may begin in the next frame or on the next page.
    const KVLine* next = GetNextLineInFlow(line);
    const KVUndoChars::ParaLook endedPara = LookOf(line);
    const KVUndoChars::ParaLook followingPara = LookOf(next ? next : line);
    if (!ExtractLineNodes(line, offset, count, nodes.get(), TRUE))
        return 0;
    auto* record = new KVUndoChars;
    record->m_position = position;
    record->m_count = count;
    record->m_forward = forward ? 1 : 0;
    record->m_cellHeight = CellHeightOf(holder);
    if (IsParagraphEndNode(nodes->NodeAt(nodes->Count() - 1)))
        record->m_paraEntries.push_back({static_cast<DWORD>(count - 1), endedPara, followingPara});
    record->m_nodes = std::move(nodes);
    if (!manager->Push(undo_code::kDeletedChars, record)) {
        // The characters are out of the line already: put them back so that the caller's own
        // deletion takes them.
        line->EnsureNodes().InsertAt(offset, record->m_nodes.get());
        delete record;
        return 0;
    }
    return 1;
}

// ---- Characters ----

int UndoInsertChars(KVUndoManager*, KVKivOp* context, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoChars*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos at;
    if (!record || !doc || record->m_count <= 0 || !frame_records::ResolveRecordedPosition(doc, record->m_position, &at))
        return 0;
    auto nodes = std::make_unique<KVCharNodeArray>();
    record->m_paraEntries.clear();
    // The paragraph ends among the nodes keep the attributes of the paragraphs they join.
    {
        KVLine* l = at.m_line;
        int offset = at.m_offset;
        int left = record->m_count;
        while (l && left > 0) {
            const int take = std::min(left, l->GetNodeCount() - offset);
            for (int i = 0; i < take; ++i)
                if (IsParagraphEndNode(l->GetNode(offset + i))) {
                    const KVLine* next = GetNextLineInFlow(l);
                    record->m_paraEntries.push_back(
                        {static_cast<DWORD>(record->m_count - left + i), LookOf(l), LookOf(next ? next : l)});
                }
            left -= std::max(take, 0);
            l = GetNextLineInFlow(l);
            offset = 0;
        }
    }
    // Nodes typed at a paragraph's start (Enter there) leave its first line without nodes when
    // they go: the layout removes that line, and the line after it, split off by the typing,
    // begins the paragraph again. It takes the paragraph's look from the first line, with the
    // start-number mark, which a split-off line does not carry.
    KVLine* restartingLine = at.m_offset == 0 && at.m_line->IsParagraphStart() ? at.m_line : nullptr;
    // A deleted paragraph end taken again joins the paragraphs as the deletion did. The recorded
    // place may be the end of the line before it (behind a line break).
    KVTextPos end = at;
    if (end.m_offset >= end.m_line->GetNodeCount())
        if (KVLine* next = GetNextLineInFlow(end.m_line))
            end = KVTextPos(next, 0);
    KVLine* joinedNext = nullptr;
    bool intoNext = false;
    if (!restartingLine && record->m_count == 1 && end.m_offset < end.m_line->GetNodeCount() &&
        IsParagraphEndNode(end.m_line->GetNode(end.m_offset))) {
        joinedNext = GetNextLineInFlow(end.m_line);
        intoNext = end.m_line->IsParagraphStart() && end.m_line->IsParagraphEnd() && end.m_offset <= 1;
    }
    if (!ExtractLineNodes(at.m_line, at.m_offset, record->m_count, nodes.get(), TRUE))
        return 0;
    if (joinedNext)
        GiveParagraphJoinedAtLineOneLook(end.m_line, joinedNext, intoNext);
    if (restartingLine && restartingLine->GetNodeCount() == 0)
        if (KVLine* next = GetNextLineInFlow(restartingLine); next && next->m_pOwner == restartingLine->m_pOwner) {
            GiveLook(next, LookOf(restartingLine));
            next->m_flags[3] = static_cast<BYTE>((next->m_flags[3] & ~line_flag::kNumberRestart) |
                                                 (restartingLine->m_flags[3] & line_flag::kNumberRestart));
        }
    record->m_nodes = std::move(nodes);
    if (record->m_textAttsBefore >= 0)
        TakeTableTail(doc, record->m_textAttsBefore, record->m_takenTextAtts);
    RefreshParagraphFlags(at.m_line);
    // A piece of a cut cell left without text takes up the text that follows it in the later
    // pieces; the cell is fitted to it.
    KVFrame* holder = at.m_line->m_pOwner ? at.m_line->m_pOwner->m_pOwnerFrame : nullptr;
    if (at.m_line->GetNodeCount() == 0 && holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell)
        if (KVLine* text = CollapseEmptyCellLines(at.m_line)) {
            PlaceCaret(context, KVTextPos{text, 0});
            doc->m_tableEditor.AddCellToRelayoutList(holder->m_pCell);
            doc->m_tableEditor.RelayoutTouchedCells(1);
            doc->m_tableEditor.BuildGridLines(0);
            KVTextPos place;
            if (frame_records::ResolveRecordedPosition(doc, record->m_position, &place))
                PlaceCaret(context, place);
            return 1;
        }
    KVTextPos place;
    const bool found = frame_records::ResolveRecordedPosition(doc, record->m_position, &place);
    if (!found)
        place = at;
    const bool unmoved = LayoutWaitsForGroupEnd(doc, place.m_line);
    // In a cell the row shrinks back to the height it had before the typing, not to its text
    // (a row may be taller than its text).
    if (CTableCell* cell = CellToGiveItsHeightBack(place.m_line, record->m_cellHeight)) {
        Relayout(doc, context, place.m_line, place.m_line, edit_kind::kInserted);
        ShrinkCellBackTo(doc, cell, record->m_cellHeight);
    } else {
        Relayout(doc, context, place.m_line, place.m_line, edit_kind::kRemoved);
    }
    if (unmoved ? found : frame_records::ResolveRecordedPosition(doc, record->m_position, &place))
        PlaceCaret(context, place);
    return 1;
}

int UndoDeleteChars(KVUndoManager*, KVKivOp* context, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoChars*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos at;
    if (!record || !doc || !record->m_nodes || record->m_count <= 0 || !frame_records::ResolveRecordedPosition(doc, record->m_position, &at))
        return 0;
    GiveTypedAttrsBack(doc, *record);
    KVLine* after = InsertNodesAt(doc, at.m_line, at.m_offset, *record->m_nodes);
    record->m_nodes.reset();
    KVTextPos start;
    const bool found = frame_records::ResolveRecordedPosition(doc, record->m_position, &start);
    if (!found)
        start = at;
    const bool unmoved = LayoutWaitsForGroupEnd(doc, start.m_line);
    // The paragraph ends put back end their lines already: the paragraphs they end take their
    // attributes again, and the layout lays them out with them.
    KVLine* changed = RestoreParagraphAttrs(start.m_line, record->m_paraEntries);
    Relayout(doc, context, start.m_line, LaterInFlow(after, changed), edit_kind::kInserted);
    // The row the deletion fitted to its text grows back to the height it had.
    if (CTableCell* cell = CellToGiveItsHeightBack(start.m_line, record->m_cellHeight))
        GrowCellBackTo(doc, cell, record->m_cellHeight);
    if (unmoved ? found : frame_records::ResolveRecordedPosition(doc, record->m_position, &start))
        PlaceCaret(context, Advance(start.m_line, start.m_offset, record->m_count));
    return 1;
}

// ---- Blocks ----

KVUndoTextBlock::KVUndoTextBlock() = default;

KVUndoTextBlock::~KVUndoTextBlock()
{
    delete m_lines;
    delete m_footnotes;
    delete m_endnotes;
    delete m_bookmarks;
    if (m_objects) {
        for (KVFrame* f = m_objects->GetHead(); f;) {
            KVFrame* next = m_objects->GetNext(f);
            m_objects->Unlink(f);
            // It left the document with its picture released: let it take it back, so that
            // deleting it releases it once.
            f->RetainImageRef();
            delete f;
            f = next;
        }
        delete m_objects;
    }
}

namespace {
// A frame that holds note texts while they are out of the document.
struct NoteHolder {
    KVFrame frame;
    NoteHolder()
    {
        frame.m_kind = frame_kind::kTextFrame;
        auto* lines = new KVLineList;
        lines->m_pOwnerFrame = &frame;
        frame.m_pContent = lines;
    }
    // The texts taken in, in a list of their own; null when none came.
    KVLineList* Release()
    {
        KVLineList* held = frame.GetLineList();
        if (!held->GetHead())
            return nullptr;
        auto* lines = new KVLineList;
        lines->AppendList(*held);
        return lines;
    }
};

// The highest note number of saved note texts: how many notes they hold.
int NoteCount(const KVLineList* lines)
{
    int count = 0;
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        count = std::max<int>(count, l->m_noteNumber);
    return count;
}

// Takes out of the block's lines the marks listed (those whose partner lies outside the block).
void TakeLoneMarks(KVLineList* lines, const KVCharNodeArray& marks)
{
    auto listed = [&marks](const KVCharNode& node) {
        for (int i = 0; i < marks.Count(); ++i)
            if (const KVCharNode* m = marks.NodeAt(i); m->value == node.value && m->flags == node.flags)
                return true;
        return false;
    };
    for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
        for (int i = l->GetNodeCount() - 1; i >= 0; --i)
            if (const KVCharNode& node = *l->GetNode(i); node.kind == node_kind::kBookmark && listed(node))
                l->m_pNodes->RemoveAt(i);
}

// Puts the objects back into the anchored-frame list: those with a recorded place at it, in
// the list's order (the list is as the capture left it, undo and redo keeping their order), the
// others at its head. The lines they named when they went are not theirs any more (their anchors
// come back in the lines the text is put back in, and the old lines may have been freed since):
// each names no line until `NameRestoredAnchorLines` finds its anchor. The frames put back.
std::vector<KVFrame*> PutObjectsBack(KVFrameList& anchored, KVFrameList& objects,
                                     const std::vector<std::pair<DWORD, int>>& places)
{
    std::vector<KVFrame*> restored;
    for (KVFrame* f = objects.GetHead(); f; f = objects.GetNext(f)) {
        f->m_pAnchorLine = nullptr;
        f->m_anchorIndex = 0;
        restored.push_back(f);
    }
    for (const auto& [number, index] : places) {
        KVFrame* frame = objects.FindByNumber(number);
        if (!frame)
            continue;
        objects.Unlink(frame);
        frame->RetainImageRef();
        KVFrame* at = anchored.GetHead();
        for (int i = 0; at && i < index; ++i)
            at = anchored.GetNext(at);
        if (at)
            anchored.InsertBefore(at, frame);
        else
            anchored.AddTail(frame);
    }
    for (KVFrame* f = objects.GetTail(); f;) {
        KVFrame* prev = objects.GetPrev(f);
        objects.Unlink(f);
        f->RetainImageRef();
        anchored.AddHead(f);
        f = prev;
    }
    return restored;
}

void NameAnchorsOfLine(const std::vector<KVFrame*>& frames, KVLine* l)
{
    for (int i = 0; i < l->GetNodeCount(); ++i) {
        const KVCharNode* node = l->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        for (KVFrame* f : frames)
            if (f->m_frameNumber == node->value) {
                f->m_pAnchorLine = l;
                f->m_anchorIndex = static_cast<WORD>(i);
            }
    }
}

// The frames put back name the lines their anchors were restored in: from `line` up to `after`
// (the line that followed the restored text; null for the flow's end).
void NameRestoredAnchorLines(const std::vector<KVFrame*>& frames, KVLine* line, const KVLine* after)
{
    if (frames.empty())
        return;
    for (KVLine* l = line; l && l != after; l = GetNextLineInFlow(l))
        NameAnchorsOfLine(frames, l);
}

// Frames anchored in the text of a frame put back came back with it, in its very lines: those
// lines (a text frame's, a table's cells', a group's members') name them again.
void NameAnchorsInFrameTexts(const std::vector<KVFrame*>& frames, KVFrame* frame, int depth = 0)
{
    if (!frame || depth > KVFrameList::kMaxGroupDepth)
        return;
    auto lines = [&frames](KVLineList* list) {
        for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l))
            NameAnchorsOfLine(frames, l);
    };
    if (frame->HoldsLines()) {
        lines(frame->GetLineList());
    } else if (frame->m_kind == frame_kind::kGroup) {
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                NameAnchorsInFrameTexts(frames, m, depth + 1);
    } else if (frame->m_kind == frame_kind::kTable) {
        if (const KVCellContainer* table = CellContainerOf(frame))
            table->VisitCells([&](CTableCell*, KVFrame* cell) {
                if (cell)
                    lines(cell->GetLineList());
            });
    }
}
}  // namespace

namespace {
// Every note area of the body pages, as the block record keeps one that goes.
std::vector<KVUndoTextBlock::NoteArea> NoteAreasOf(CKivDoc* doc)
{
    std::vector<KVUndoTextBlock::NoteArea> areas;
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        const KVFrameList* list = pages->GetAt(i) ? pages->GetAt(i)->m_objectList : nullptr;
        for (const KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
            if (f->m_kind != frame_kind::kNoteArea)
                continue;
            KVUndoTextBlock::NoteArea& area = areas.emplace_back();
            area.body = f->m_linkId;
            area.number = f->m_frameNumber;
            area.rect = f->m_rect;
            std::copy(std::begin(f->m_corners), std::end(f->m_corners), std::begin(area.corners));
            area.rotationCentre = f->m_rotationCentre;
            area.margins = f->m_outerMargins;
        }
    }
    return areas;
}

bool SameArea(const KVUndoTextBlock::NoteArea& a, const KVUndoTextBlock::NoteArea& b)
{
    return a.body == b.body && a.number == b.number;
}

KVFrame* BodyFrameNumbered(CKivDoc* doc, DWORD number)
{
    KVPageArray* pages = doc && number ? doc->GetPageArray() : nullptr;
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        const KVFrameList* list = pages->GetAt(i) ? pages->GetAt(i)->m_bodyList : nullptr;
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            if (f->m_frameNumber == number)
                return f;
    }
    return nullptr;
}

KVFrame* AreaLinkedTo(const KVFrame* body)
{
    const KVFrameList* list = body->m_pPage ? body->m_pPage->m_objectList : nullptr;
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (f->m_kind == frame_kind::kNoteArea && f->m_linkId == body->m_frameNumber)
            return f;
    return nullptr;
}

// An area took back a number above the counter: after the area went, pages the deletion's layout
// removed stepped the counter further back, under it. The counter comes back up to the number, or
// the next new frame would take it again; the numbers it passes that were given out before the
// deletion and no frame holds now were those pages' and are kept for the pages the layout makes
// again, so that they take them back.
void RaiseCounterOverTakenNumber(CKivDoc* doc, DWORD taken, DWORD counterBeforeDeletion)
{
    const DWORD from = doc->m_frameCounter;
    doc->m_frameCounter = taken;
    const auto keptForAnArea = [&](DWORD n) {
        return std::any_of(doc->m_removedNoteAreas.begin(), doc->m_removedNoteAreas.end(),
                           [&](const KVRemovedNoteArea& r) { return r.number == n; });
    };
    // The last kept is taken first: the lowest goes to the back.
    for (DWORD n = std::min(taken - 1, counterBeforeDeletion); n > from; --n)
        if (!FrameNumberInUse(doc, n) && !keptForAnArea(n))
            doc->m_freedPageFrameNumbers.push_back(n);
}

// An undo that gave footnote texts back made the areas they had left anew, each with the next
// number of the counter (from `counterBefore` on) and a place of its own: each takes the number,
// place, corner points and outer margins it had instead (an area the layout made for a footnote
// moving on was made at no height, and its corners stay where they were then; a file may hold an
// area whose margins are not those a new one gets for its body's direction), and the counter goes
// back over the numbers the new areas took, so that the document is the one before the deletion,
// as it saves.
void RestoreRemadeNoteAreas(CKivDoc* doc, const std::vector<KVUndoTextBlock::NoteArea>& removed, DWORD counterBefore,
                            DWORD counterBeforeDeletion)
{
    std::vector<DWORD> freed;
    DWORD highest = 0;
    for (const KVUndoTextBlock::NoteArea& old : removed) {
        KVFrame* body = BodyFrameNumbered(doc, old.body);
        KVFrame* area = body ? AreaLinkedTo(body) : nullptr;
        if (!area || old.number == 0)
            continue;
        // An area the layout made for a body frame whose area it removed takes that number back
        // itself; it still takes the place and corners it had.
        if (area->m_frameNumber != old.number) {
            if (area->m_frameNumber <= counterBefore || FrameNumberInUse(doc, old.number))
                continue;
            freed.push_back(area->m_frameNumber);
            area->m_frameNumber = old.number;
            body->m_linkId = old.number;
            highest = std::max(highest, old.number);
        }
        area->m_rect = old.rect;
        std::copy(std::begin(old.corners), std::end(old.corners), std::begin(area->m_corners));
        area->m_rotationCentre = old.rotationCentre;
        area->m_outerMargins = old.margins;
    }
    std::sort(freed.begin(), freed.end(), std::greater<>());
    for (DWORD n : freed) {
        if (n != doc->m_frameCounter)
            break;
        --doc->m_frameCounter;
    }
    if (highest > doc->m_frameCounter)
        RaiseCounterOverTakenNumber(doc, highest, counterBeforeDeletion);
}
}  // namespace

namespace {
// The numbers of a frame list's frames, in its order.
std::vector<DWORD> FrameNumbersOf(const KVFrameList* list)
{
    std::vector<DWORD> numbers;
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        numbers.push_back(f->m_frameNumber);
    return numbers;
}

// The places the taken frames had in a list whose order was `order`, in that order.
std::vector<std::pair<DWORD, int>> PlacesIn(const std::vector<DWORD>& order, const KVFrameList& taken)
{
    std::vector<std::pair<DWORD, int>> places;
    for (size_t i = 0; i < order.size(); ++i)
        for (KVFrame* f = taken.GetHead(); f; f = taken.GetNext(f))
            if (f->m_frameNumber == order[i]) {
                places.emplace_back(order[i], static_cast<int>(i));
                break;
            }
    return places;
}
}  // namespace

int KVUndoTextBlock::Capture(KVUndoManager*, CKivDoc* document, KVLine* startLine, KVLine* endLine, int startOffset,
                             int endOffset)
{
    if (!document || !startLine || !endLine)
        return 0;
    if (!m_start.Set(document, HolderOf(startLine), startLine, startOffset) ||
        !m_end.Set(document, HolderOf(endLine), endLine, endOffset))
        return 0;
    // A block that ends behind a paragraph end (a line taken whole) ends where the next line
    // starts: the text after it is that line's paragraph.
    const KVLine* after = endLine;
    if (endOffset >= endLine->GetNodeCount() && IsParagraphEndNode(endLine->GetLastNode()))
        if (const KVLine* next = GetNextLineInFlow(endLine))
            after = next;
    m_endPara = LookOf(after);
    // A block from a paragraph's start that takes all the text of its first line takes that line
    // whole, and the start-number mark with it: the mark stays with the paragraph, on the line
    // that begins it after the deletion. Put back, the text goes in at that line's start and
    // the line keeps the mark, as the paragraph's first line.
    const bool fromParagraphStart = startOffset == 0 && startLine->IsParagraphStart();
    const BYTE restartMark = startLine->m_flags[3] & line_flag::kNumberRestart;
    auto lines = std::make_unique<KVLineList>();
    if (!MoveTextToLineList(startLine, endLine, startOffset, endOffset, lines.get()))
        return 0;
    KVCharNodeArray bookmarkNodes;
    KVCharNodeArray noteNodes;
    KVCharNodeArray objectNodes;
    document->CollectControlNodes(lines.get(), &bookmarkNodes, &noteNodes, &objectNodes, nullptr);
    // The objects leave the anchored frames in the order they stood there: those anchored in the
    // block, and those anchored in the texts of its notes, which leave with the block below.
    const std::vector<DWORD> listOrder = FrameNumbersOf(document->GetAnchoredFrameList());
    auto objects = std::make_unique<KVFrameList>();
    document->DetachInlineObjects(&objectNodes, objects.get());
    // Bookmarks wholly in the block leave the list with it (their marks travel with the text);
    // a mark whose partner stays outside is put back at the start, before the block's place.
    auto bookmarks = std::make_unique<KVBkMkArray>();
    document->RemoveEnclosedBookmarks(&bookmarkNodes, bookmarks.get());
    if (bookmarkNodes.Count() > 0) {
        TakeLoneMarks(lines.get(), bookmarkNodes);
        for (int i = 0; i < bookmarkNodes.Count(); ++i)
            document->InsertNode(startLine, startOffset + i, *bookmarkNodes.NodeAt(i), -1);
        startLine->m_flags[0] |= line_flag::kHasBookmarks;
        m_start.Set(document, HolderOf(startLine), startLine, startOffset + bookmarkNodes.Count());
    }
    if (bookmarks->GetSize() > 0)
        m_bookmarks = bookmarks.release();
    // The texts of the notes anchored in the block leave with it, numbered 1.. in block order;
    // the notes after it take the freed numbers.
    if (noteNodes.Count() > 0) {
        NoteHolder footnotes;
        NoteHolder endnotes;
        DWORD firstFootnote = 0;
        WORD firstEndnote = 0;
        const std::vector<NoteArea> areasBefore = NoteAreasOf(document);
        m_counterBeforeNoteAreas = document->m_frameCounter;
        KVTextPos after;
        m_laterFootnotesInPage = m_start.Resolve(document, &after, 0) && after.m_line
                                     ? FootnoteInPageNumbersFrom(after.m_line, after.m_offset)
                                     : std::vector<WORD>{};
        RemoveNotesOfNodes(document, &noteNodes, &firstFootnote, nullptr, &firstEndnote, &footnotes.frame,
                           &endnotes.frame);
        const std::vector<NoteArea> areasAfter = NoteAreasOf(document);
        m_noteAreas.clear();
        for (const NoteArea& area : areasBefore)
            if (std::none_of(areasAfter.begin(), areasAfter.end(), [&](const NoteArea& a) { return SameArea(a, area); }))
                m_noteAreas.push_back(area);
        KVTextPos place;
        if (m_start.Resolve(document, &place, 0) && place.m_line)
            RenumberAfterRemoval(document, place.m_line, place.m_offset, firstFootnote, firstEndnote);
        m_footnoteMark = firstFootnote;
        // Objects anchored in those texts go with them: left behind, they would name lines the
        // record holds, and freed with it.
        KVCharNodeArray noteObjects;
        document->CollectControlNodes(footnotes.frame.GetLineList(), nullptr, nullptr, &noteObjects, nullptr);
        document->CollectControlNodes(endnotes.frame.GetLineList(), nullptr, nullptr, &noteObjects, nullptr);
        document->DetachInlineObjects(&noteObjects, objects.get());
        m_footnotes = footnotes.Release();
        m_endnotes = endnotes.Release();
    }
    m_objectPlaces = PlacesIn(listOrder, *objects);
    if (objects->GetHead()) {
        // The record frees them when it goes: the table editor lets go of a table among them.
        for (KVFrame* f = objects->GetHead(); f; f = objects->GetNext(f)) {
            frame_records::TableEditorLetsGoOf(document, f);
            f->ReleaseImageRef();
        }
        m_objects = objects.release();
    }
    m_lines = lines.release();
    document->PrepareLinesForLayout(HolderOf(startLine), startLine);
    KVTextPos joined;
    if (m_start.Resolve(document, &joined, 0)) {
        if (fromParagraphStart && joined.m_offset == 0 && joined.m_line->IsParagraphStart())
            joined.m_line->m_flags[3] =
                static_cast<BYTE>((joined.m_line->m_flags[3] & ~line_flag::kNumberRestart) | restartMark);
        GiveJoinedParagraphOneLook(joined.m_line);
    }
    return 1;
}

namespace {
// Lays the block's lines back into the text at `at`; the line after the last restored one. The
// paragraphs the block's paragraph ends begin and end are listed in `entries`, with the
// attributes, styles and outline levels they had: the text after the last of them had `endPara`.
KVLine* SpliceLines(CKivDoc* doc, const KVTextPos& at, KVLineList& lines, const KVUndoChars::ParaLook& endPara, int* count,
                    std::vector<KVUndoChars::ParaEntry>& entries)
{
    KVCharNodeArray all;
    for (KVLine* l = lines.GetHead(); l; l = lines.GetNext(l)) {
        if (l->m_pNodes)
            all.CopyRange(l->m_pNodes, 0, l->GetNodeCount(), TRUE);
        if (l->GetNodeCount() > 0 && IsParagraphEndNode(l->GetLastNode())) {
            KVLine* next = lines.GetNext(l);
            entries.push_back({static_cast<DWORD>(all.Count() - 1), LookOf(l), next ? LookOf(next) : endPara});
        }
    }
    *count = all.Count();
    if (!entries.empty())
        entries.back().followingPara = endPara;
    return InsertNodesAt(doc, at.m_line, at.m_offset, all);
}
}  // namespace

int UndoDeleteBlock(KVUndoManager*, KVKivOp* context, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoTextBlock*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos start;
    if (!record || !doc || !record->m_lines || !record->m_lines->GetHead() || !frame_records::ResolveRecordedPosition(doc, record->m_start, &start))
        return 0;
    std::vector<KVFrame*> restoredObjects;
    if (record->m_objects) {
        if (KVFrameList* anchored = doc->GetAnchoredFrameList())
            restoredObjects = PutObjectsBack(*anchored, *record->m_objects, record->m_objectPlaces);
        for (KVFrame* f : restoredObjects)
            frame_records::LetGoOfRemovedPages(doc, f);
        delete record->m_objects;
        record->m_objects = nullptr;
    }
    if (record->m_bookmarks) {
        if (KVBkMkArray* list = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr)
            while (record->m_bookmarks->GetSize() > 0)
                list->Add(record->m_bookmarks->RemoveById(record->m_bookmarks->GetAt(0)->m_id));
        delete record->m_bookmarks;
        record->m_bookmarks = nullptr;
    }
    // The numbers the restored notes take: those a new note at the block's place would get.
    WORD inPage = 1;
    KVLine* ignored = nullptr;
    const int footnote = record->m_footnotes ? FindPrevFootnoteNumber(doc, start.m_line, start.m_offset, &inPage, &ignored) : 0;
    const int endnote = record->m_endnotes ? FindPrevEndnoteNumber(doc, start.m_line, start.m_offset, &ignored) : 0;
    // The footnotes from the block's place on take back the in-page numbers they had: the block's
    // own keep theirs in its lines until the renumbering below.
    std::vector<WORD> footnotesInPage;
    if (record->m_footnotes) {
        for (KVLine* l = record->m_lines->GetHead(); l; l = record->m_lines->GetNext(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (IsFootnoteAnchor(*l->GetNode(i)))
                    footnotesInPage.push_back(static_cast<WORD>(l->GetNode(i)->value >> 16));
        footnotesInPage.insert(footnotesInPage.end(), record->m_laterFootnotesInPage.begin(),
                               record->m_laterFootnotesInPage.end());
    }
    int count = 0;
    std::vector<KVUndoChars::ParaEntry> paragraphs;
    KVLine* after = SpliceLines(doc, start, *record->m_lines, record->m_endPara, &count, paragraphs);
    delete record->m_lines;
    record->m_lines = nullptr;
    NameRestoredAnchorLines(restoredObjects, start.m_line, after);
    for (KVFrame* f : restoredObjects)
        NameAnchorsInFrameTexts(restoredObjects, f);
    // The note texts go back as the very lines the record kept; objects anchored in them are
    // named by those lines once they stand in the text again.
    std::vector<KVLine*> noteLines;
    for (const KVLineList* notes : {record->m_footnotes, record->m_endnotes})
        for (KVLine* l = notes ? notes->GetHead() : nullptr; l; l = notes->GetNext(l))
            noteLines.push_back(l);
    if (record->m_footnotes) {
        const DWORD counterBefore = doc->m_frameCounter;
        InsertPastedFootnoteTexts(doc, start.m_line, footnote, NoteCount(record->m_footnotes), record->m_footnotes);
        RestoreRemadeNoteAreas(doc, record->m_noteAreas, counterBefore, record->m_counterBeforeNoteAreas);
        RenumberFootnotes(doc, start.m_line, nullptr, start.m_offset, footnote, inPage);
        GiveFootnoteInPageNumbers(doc, start.m_line, start.m_offset, footnotesInPage);
        delete record->m_footnotes;
        record->m_footnotes = nullptr;
    }
    if (record->m_endnotes) {
        InsertPastedEndnoteTexts(doc, start.m_line, endnote, NoteCount(record->m_endnotes), record->m_endnotes);
        RenumberEndnotes(doc, start.m_line, nullptr, start.m_offset, endnote);
        delete record->m_endnotes;
        record->m_endnotes = nullptr;
    }
    for (KVLine* l : noteLines)
        NameRestoredAnchorLines(restoredObjects, l, GetNextLineInFlow(l));
    KVTextPos from;
    if (!frame_records::ResolveRecordedPosition(doc, record->m_start, &from))
        return 0;
    // As with typed paragraph ends, each restored paragraph stands on lines of its own already
    // and takes its attribute again before the layout.
    KVLine* changed = RestoreParagraphAttrs(from.m_line, paragraphs);
    Relayout(doc, context, from.m_line, LaterInFlow(after, changed), edit_kind::kInserted);
    KVTextPos end;
    if (!frame_records::ResolveRecordedPosition(doc, record->m_start, &from))
        return 0;
    end = Advance(from.m_line, from.m_offset, count);
    SelectBlock(context, from, end);
    return 1;
}

int RedoDeleteBlock(KVUndoManager* manager, KVKivOp* context, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoTextBlock*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos start;
    KVTextPos end;
    if (!record || !doc || record->m_lines || !frame_records::ResolveRecordedPosition(doc, record->m_start, &start) ||
        !frame_records::ResolveRecordedPosition(doc, record->m_end, &end))
        return 0;
    KVUndoTextBlock fresh;
    if (!fresh.Capture(manager, doc, start.m_line, end.m_line, start.m_offset, end.m_offset))
        return 0;
    record->m_lines = fresh.m_lines;
    record->m_objects = fresh.m_objects;
    record->m_objectPlaces = fresh.m_objectPlaces;
    record->m_bookmarks = fresh.m_bookmarks;
    record->m_footnotes = fresh.m_footnotes;
    record->m_endnotes = fresh.m_endnotes;
    record->m_footnoteMark = fresh.m_footnoteMark;
    record->m_endPara = fresh.m_endPara;
    record->m_noteAreas = fresh.m_noteAreas;
    record->m_laterFootnotesInPage = std::move(fresh.m_laterFootnotesInPage);
    record->m_start = fresh.m_start;
    fresh.m_lines = nullptr;
    fresh.m_objects = nullptr;
    fresh.m_bookmarks = nullptr;
    fresh.m_footnotes = nullptr;
    fresh.m_endnotes = nullptr;
    KVTextPos place;
    if (!frame_records::ResolveRecordedPosition(doc, record->m_start, &place))
        return 0;
    Relayout(doc, context, place.m_line, place.m_line, edit_kind::kRemoved);
    if (frame_records::ResolveRecordedPosition(doc, record->m_start, &place))
        PlaceCaret(context, place);
    return 1;
}

// ---- Attributes ----

namespace {
bool IsObjectNode(const KVCharNode* n)
{
    return n->kind == node_kind::kAnchor || (n->kind == node_kind::kField && (n->flags & 0x20));
}

// Reads (or writes) the text-attribute index of every non-object node of the range.
void ExchangeCharIndexes(KVLine* a, int ao, KVLine* b, int bo, std::vector<WORD>* read, const std::vector<WORD>* write)
{
    size_t next = 0;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        const int from = l == a ? ao : 0;
        const int to = l == b ? bo : l->GetNodeCount();
        for (int i = from; i < to && i < l->GetNodeCount(); ++i) {
            KVCharNode& n = (*l->m_pNodes)[i];
            if (IsObjectNode(&n))
                continue;
            if (read)
                read->push_back(n.attIndex);
            if (write) {
                if (next >= write->size())
                    return;
                n.attIndex = (*write)[next++];
                MarkLineForLayout(l);
            }
        }
        if (l == b)
            break;
    }
}

// Reads (or writes) the attribute index and the style number of every paragraph whose first
// line lies between a and b; the lines after a paragraph's first take what it takes.
struct ParaMarks {
    std::vector<WORD>* indexes;
    std::vector<WORD>* styles;
};

void ExchangeParaIndexes(KVLine* a, KVLine* b, ParaMarks read, const ParaMarks* write)
{
    size_t next = 0;
    WORD index = 0;
    WORD style = 0;
    bool writing = false;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        if (l->IsParagraphStart()) {
            if (read.indexes)
                read.indexes->push_back(l->m_paraAtt);
            if (read.styles)
                read.styles->push_back(l->m_styleNumber);
            if (write) {
                if (next >= write->indexes->size())
                    return;
                index = (*write->indexes)[next];
                writing = true;
                style = next < write->styles->size() ? (*write->styles)[next] : l->m_styleNumber;
                ++next;
            }
        }
        if (write && writing) {
            l->m_paraAtt = index;
            l->m_styleNumber = style;
            MarkLineForLayout(l);
        }
        if (l == b)
            break;
    }
}

KVUndoAttrChange* Build(CKivDoc* document, KVLine* a, KVLine* b, int ao, int bo, bool paragraphs)
{
    KVTextPos start(a, ao);
    KVTextPos end(b, bo);
    if (!document || !start.IsValid() || !end.IsValid())
        return nullptr;
    auto record = std::make_unique<KVUndoAttrChange>();
    if (!record->m_start.Set(document, HolderOf(a), a, ao) || !record->m_end.Set(document, HolderOf(b), b, bo))
        return nullptr;
    if (paragraphs)
        ExchangeParaIndexes(a, b, {&record->m_indexes, &record->m_styleNumbers}, nullptr);
    else
        ExchangeCharIndexes(a, ao, b, bo, &record->m_indexes, nullptr);
    record->m_frameCounterBefore = document->m_frameCounter;
    return record.release();
}


int Exchange(KVUndoManager* manager, KVKivOp* context, CObject* object, bool paragraphs)
{
    auto* record = dynamic_cast<KVUndoAttrChange*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVTextPos start;
    KVTextPos end;
    if (!record || !doc || record->m_indexes.empty() || !frame_records::ResolveRecordedPosition(doc, record->m_start, &start) ||
        !frame_records::ResolveRecordedPosition(doc, record->m_end, &end))
        return 0;
    // Lines drawn over the ones below them are repainted before their paragraphs change.
    if (paragraphs && doc->GetLineGap(start.m_line, FALSE) < 0)
        doc->InvalidateLines(start.m_line, end.m_line, 0, nullptr);
    std::vector<WORD> current;
    std::vector<WORD> currentStyles;
    if (paragraphs) {
        ExchangeParaIndexes(start.m_line, end.m_line, {&current, &currentStyles}, nullptr);
        const ParaMarks kept{&record->m_indexes, &record->m_styleNumbers};
        ExchangeParaIndexes(start.m_line, end.m_line, {nullptr, nullptr}, &kept);
        record->m_styleNumbers = std::move(currentStyles);
    } else {
        ExchangeCharIndexes(start.m_line, start.m_offset, end.m_line, end.m_offset, &current, nullptr);
        ExchangeCharIndexes(start.m_line, start.m_offset, end.m_line, end.m_offset, nullptr, &record->m_indexes);
    }
    // The attributes the change added stay in their tables: they only lose their users here,
    // and an exchange that follows (redo, or undo again) finds them at the same indexes.
    record->m_indexes = std::move(current);
    KVLine* last = paragraphs ? GetNextLineInFlow(end.m_line) : end.m_line;
    Relayout(doc, context, start.m_line, last ? last : end.m_line, edit_kind::kAttributes);
    // On redo the record's own node still stands on the redo stack, so the counter stays.
    if (manager)
        RestoreFrameCounter(doc, record->m_frameCounterBefore, *manager);
    if (!frame_records::ResolveRecordedPosition(doc, record->m_start, &start) || !frame_records::ResolveRecordedPosition(doc, record->m_end, &end))
        return 1;
    if (start.m_line == end.m_line && start.m_offset == end.m_offset)
        PlaceCaret(context, start);
    else
        SelectBlock(context, start, end);
    return 1;
}
}  // namespace

KVUndoAttrChange* CreateAttrChangeUndo(KVUndoManager*, CKivDoc* document, KVLine* startLine, KVLine* endLine,
                                       int startOffset, int endOffset)
{
    return Build(document, startLine, endLine, startOffset, endOffset, false);
}

KVUndoAttrChange* CreateParaAttrUndo(KVUndoManager*, CKivDoc* document, KVLine* firstLine, KVLine* lastLine,
                                     int startOffset, int lastOffset)
{
    return Build(document, firstLine, lastLine, startOffset, lastOffset, true);
}

int UndoCharAttr(KVUndoManager* manager, KVKivOp* context, CObject* record, int)
{
    return Exchange(manager, context, record, false);
}
int UndoParaAttr(KVUndoManager* manager, KVKivOp* context, CObject* record, int)
{
    return Exchange(manager, context, record, true);
}
