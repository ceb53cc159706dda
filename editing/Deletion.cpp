// Deletion: Delete and Backspace at the caret, blocks and column blocks, the word and line
// deletions, and the trimming of provisional input-method text.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LiveLines.h"
#include "docmodel/LineNodes.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/CaretSupport.h"
#include "editing/OutlineNumbering.h"
#include "editing/ScopedUndoGroup.h"
#include "editing/TypingNumbering.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"
#include "undo/KVUndoTextRecords.h"

namespace {
using caret_support::DocOf;
using caret_support::IsPlaced;
using caret_support::IsReadOnly;

constexpr DWORD kBreaksAtWords = 0x800000;
constexpr UINT kEndnoteMessage = 20211;
constexpr UINT kFootnoteMessage = 20241;

bool IsGenerated(const KVCharNode* n) { return n && n->kind == node_kind::kText && (n->flags & node_flag::kGenerated); }

bool StandsBehindLineFeed(const KVLine* line, int offset)
{
    const int count = line ? line->GetNodeCount() : 0;
    return count > 0 && offset >= count && line->GetNode(count - 1)->IsLineFeed();
}

bool Overlaps(const CKivDoc* doc, const KVCharNode* n)
{
    return n && n->IsTextCarrying() && !n->IsLineFeed() && doc->m_textAtts &&
           (doc->m_textAtts->GetAttOrDefault(n->attIndex).options & 0x04);
}

KVLine* ParagraphFirstLine(KVLine* line)
{
    while (line && !line->IsParagraphStart()) {
        KVLine* prev = line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
        if (!prev)
            break;
        line = prev;
    }
    return line;
}

bool RangeHasGenerated(KVLine* a, int ao, KVLine* b, int bo)
{
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        const int from = l == a ? ao : 0;
        const int to = l == b ? bo : l->GetNodeCount();
        for (int i = from; i < to; ++i)
            if (IsGenerated(l->GetNode(i)))
                return true;
        if (l == b)
            break;
    }
    return false;
}

// One stretch of a block taken out: with undo through a text block record (code 8225), else
// directly. false when nothing could be deleted.
bool DeleteStretch(CKivDoc* doc, KVLine* a, int ao, KVLine* b, int bo, bool undo)
{
    KVUndoManager* manager = doc->GetUndoManager();
    if (undo && manager) {
        auto* record = new KVUndoTextBlock;
        if (record->Capture(manager, doc, a, b, ao, bo)) {
            if (!manager->Push(undo_code::kDeleteBlock, record)) {
                delete record;
                manager->Clear();
            }
            return true;
        }
        delete record;
        manager->Clear();
    } else if (manager) {
        manager->Clear();
    }
    return doc->DeleteTextRange(a, b, ao, bo) != FALSE;
}
}  // namespace

namespace {
// The table part whose anchor stands in the line at or after `from`, null when none does.
KVFrame* TablePartAnchoredIn(CKivDoc* doc, KVLine* line, int from, int* index)
{
    for (int i = std::max(from, 0); i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* frame = doc->FindFrameById(node->value, line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr);
        if (frame && frame->m_kind == frame_kind::kTable) {
            *index = i;
            return frame;
        }
    }
    return nullptr;
}

// A block may not take a later part of a table cut across pages without the parts before it:
// its rows and the lower pieces of its cut cells would go, and the cells above be left without
// the rest of their text. The block's start (a, ao) moves past the table's last part then. False
// when nothing of the block is left.
bool StartPastLaterTableParts(CKivDoc* doc, KVLine*& a, int& ao, KVLine* b, int bo)
{
    for (KVLine* l = a; l; l = l == b ? nullptr : GetNextLineInFlow(l)) {
        if (!(l->m_flags[1] & line_flag::kSplitTableBefore))
            continue;
        int index = 0;
        KVFrame* part = TablePartAnchoredIn(doc, l, l == a ? ao : 0, &index);
        if (!part || (l == b && index >= bo))
            continue;
        // Its first part in the block takes the whole table, as the block deletion does.
        KVFrame* first = GetFirstTablePart(doc, part);
        bool firstInBlock = false;
        for (KVLine* m = a; first && first->m_pAnchorLine && m; m = m == l ? nullptr : GetNextLineInFlow(m))
            if (m == first->m_pAnchorLine && (m != a || first->m_anchorIndex >= ao))
                firstInBlock = true;
        if (firstInBlock)
            continue;
        KVFrame* last = GetLastTablePart(doc, part);
        KVLine* lastLine = last && last->m_pAnchorLine ? last->m_pAnchorLine : l;
        int lastIndex = index;
        if (lastLine != l)
            TablePartAnchoredIn(doc, lastLine, 0, &lastIndex);
        a = lastLine;
        ao = lastIndex + 1;
        if (lastLine == b)
            return ao < bo;
        bool endAfter = false;
        for (KVLine* m = GetNextLineInFlow(lastLine); m && !endAfter; m = GetNextLineInFlow(m))
            endAfter = m == b;
        if (!endAfter)
            return false;
        l = lastLine;  // on after the table
    }
    return true;
}
}  // namespace

int KVCaret::CheckBlockDeletable() const
{
    if (m_mode != caret_mode::kBlock || (m_columnBlock && !IsColumnBlockBalanced()) || !m_anchorLine || !m_line)
        return 0;
    if (m_anchorLine->m_noteNumber == 0 && m_line->m_noteNumber == 0)
        return 1;
    const KVFrame* holder = m_line->m_pOwner ? m_line->m_pOwner->m_pOwnerFrame : nullptr;
    const bool body = holder && holder->m_kind == frame_kind::kBodyText;
    const bool noteArea = holder && holder->m_kind == frame_kind::kNoteArea;
    const bool differentItems = m_anchorLine->m_noteNumber != m_line->m_noteNumber;
    if (BlockHasFieldKind(node_kind::kNote, node_flag::kEndnoteMark) || (body && differentItems)) {
        MessageBoxById(kEndnoteMessage, kEndnoteMessage - 1, MB_OK | MB_ICONSTOP);
        return 0;
    }
    if (BlockHasFieldKind(node_kind::kNote, node_flag::kFootnoteMark) || (noteArea && differentItems)) {
        MessageBoxById(kFootnoteMessage, kFootnoteMessage - 1, MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

int KVCaret::DeleteBlock(BOOL undo)
{
    CKivDoc* doc = DocOf(*this);
    if (!m_anchorLine || !m_line || (m_columnBlock && !IsColumnBlockBalanced()) || !doc)
        return 0;
    const bool useUndo = undo && !g_undoSuspended && doc->GetUndoManager();
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    OrderTextPositions(a, ao, b, bo);
    // The paragraph end that ends the text stays: a block reaching behind it ends before it, or
    // the last paragraph would be left without its end.
    if (!GetNextLineInFlow(b) && bo >= b->GetNodeCount() && b->GetNodeCount() > 0 &&
        b->GetNode(b->GetNodeCount() - 1)->IsLineFeed()) {
        bo = b->GetNodeCount() - 1;
        if (a == b && ao >= bo) {
            // The block held the paragraph end alone: nothing goes.
            SetAnchor(nullptr, 0);
            SetPos(b, bo, caret_mode::kCaret);
            return 1;
        }
    }
    if (m_columnBlock) {
        // From the last line back, so that the earlier lines stay where they are. Laying a line
        // out again may remove the first line when its span took it whole; the caret's end on it
        // follows the removal to the line that takes its place.
        const bool anchorFirst = m_anchorLine == a && m_anchorOffset == ao;
        const KVLineRef first = a;
        bool recording = useUndo;
        int firstFrom = 0;
        int firstTo = 0;
        for (KVLine* l = b; l;) {
            KVLine* prev = l == a ? nullptr : GetPrevLineInFlow(l);
            int from = 0;
            int to = 0;
            if (GetColumnBlockSpan(l, &from, &to) && to > from) {
                if (!DeleteStretch(doc, l, from, l, to, recording))
                    recording = false;
                else if (l == a) {
                    firstFrom = from;
                    firstTo = to;
                }
            }
            l = prev;
        }
        if (!first) {
            a = anchorFirst ? m_anchorLine : m_line;
            ao = anchorFirst ? m_anchorOffset : m_offset;
        } else if (ao > firstFrom) {
            // The first line's end of the block need not lie on its column span (a press in the
            // strip left of the text extends a column block to its line's start): it follows the
            // characters the span took out, or it would stand past them, even past the line's feed.
            ao = ao >= firstTo ? ao - (firstTo - firstFrom) : firstFrom;
        }
        m_columnBlock = 0;
    } else {
        if (!StartPastLaterTableParts(doc, a, ao, b, bo)) {
            SetAnchor(nullptr, 0);
            SetPos(b, bo, caret_mode::kCaret);
            return 1;
        }
        // The deletion lays its lines out again, which removes the block's first line when the
        // block began at its start and took it whole; the anchor follows such a removal to the
        // line that takes its place, a copy of the pointer would not.
        SetAnchor(a, ao);
        if (!DeleteStretch(doc, a, ao, b, bo, useUndo))
            return 0;
        a = m_anchorLine;
        ao = m_anchorOffset;
    }
    SetAnchor(nullptr, 0);
    // The deletion emptied and removed the flow's only line: the caret was cleared with it.
    if (!a)
        return 1;
    SetPos(a, ao, caret_mode::kCaret);
    return 1;
}

int KVCaret::PrepareDeleteForward()
{
    CKivDoc* doc = DocOf(*this);
    if (m_mode != caret_mode::kCaret || !doc || IsReadOnly(doc) || !m_line)
        return 0;
    const int count = m_line->GetNodeCount();
    if (count == 0 || m_offset >= count)
        return 0;
    const KVCharNode* node = m_line->GetNode(m_offset);
    if (m_offset == count - 1) {
        KVLine* next = GetNextLineInFlow(m_line);
        const KVFrame* holder = m_line->m_pOwner ? m_line->m_pOwner->m_pOwnerFrame : nullptr;
        if (!next && holder && holder->m_kind == frame_kind::kCellText && holder->m_pCell)
            if (const CTableCell* piece = GetNextCellPiece(doc, holder->m_pCell))
                next = piece->m_pFrame ? piece->m_pFrame->GetFirstLine() : nullptr;
        if (!next)
            return 0;
        if (next->m_noteNumber != m_line->m_noteNumber)
            return 0;
        if (node->IsLineFeed() && count > 1 && IsGenerated(next->GetNode(0))) {
            SelectToLineText(next);
            return 0;
        }
    }
    if (doc->IsInsideCharGroup(m_line, m_offset + 1)) {
        SelectCharGroup();
        return 0;
    }
    switch (node->kind) {
    case node_kind::kBookmark:
        return 0;
    case node_kind::kNote:
        MessageBeep(static_cast<UINT>(-1));
        SelectNodeAtCaret();
        return 0;
    case node_kind::kAnchor:
        MessageBeep(static_cast<UINT>(-1));
        SelectObjectAtCaret(node);
        if (m_mode != caret_mode::kBlock)
            SelectNodeAtCaret();
        return 0;
    default:
        return 1;
    }
}

int KVCaret::DeleteChar(BOOL forward, BOOL undo)
{
    CKivDoc* doc = DocOf(*this);
    if ((m_mode != caret_mode::kCaret && m_mode != caret_mode::kBlock) || !m_line || !doc || IsReadOnly(doc))
        return 0;
    if (g_undoSuspended)
        undo = FALSE;
    BYTE flags = 7;
    bool deletedGenerated = false;
    bool wasBlock = false;
    ScopedUndoGroup numberingGroup;
    for (int pass = 0; pass < 2; ++pass) {
        if (m_mode == caret_mode::kBlock) {
            if (!CheckBlockDeletable())
                return 0;
            RedrawBlock();
            if (!HasBlock()) {
                MessageBeep(static_cast<UINT>(-1));
                SetPos(m_anchorLine, m_anchorOffset, caret_mode::kCaret);
                m_columnBlock = 0;
                Update();
                return 1;
            }
            KVLine* a = m_anchorLine;
            int ao = m_anchorOffset;
            KVLine* b = m_line;
            int bo = m_offset;
            OrderTextPositions(a, ao, b, bo);
            deletedGenerated = RangeHasGenerated(a, ao, b, bo);
            // The renumbering after a block with mark text is undone with the block.
            if (deletedGenerated && undo)
                numberingGroup.Open(doc->GetUndoManager());
            if (!DeleteBlock(undo))
                return 0;
            if (!m_line)
                return 1;  // the block was the flow's whole text: no caret is left to move on from
            wasBlock = true;
            break;
        }
        if (pass == 1)
            return 0;
        KVLine* const keyLine = m_line;
        const int keyOffset = m_offset;
        if (forward) {
            if (m_offset >= m_line->GetNodeCount()) {
                KVLine* next = GetNextLineInFlow(m_line);
                if (!next)
                    return 0;
                SetPos(next, 0, kKeepMode);
            }
            if (IsAtFieldMarker(FALSE))
                MoveRightOverFields(TRUE);
        } else {
            if (IsAtNumberStart(FALSE))
                return ChangeNumberLevelByKey(FALSE) ? 1 : 1;
            if (m_offset == 0 && !GetPrevLineInFlow(m_line)) {
                const KVFrame* holder = GetFrame();
                const CTableCell* prevPiece =
                    holder && holder->m_pCell ? GetPrevCellPiece(doc, holder->m_pCell) : nullptr;
                KVLine* prevLast = prevPiece && prevPiece->m_pFrame ? prevPiece->m_pFrame->GetLastLine() : nullptr;
                if (!prevLast || prevLast->GetNodeCount() == 0)
                    return 0;
                SetPos(prevLast, prevLast->GetNodeCount(), kKeepMode);
            }
            if (!MoveLeftOverFields(TRUE))
                return 0;
        }
        if (!PrepareDeleteForward()) {
            // A note, an object or a character group is selected first: the next key deletes it.
            if (!forward && m_mode != caret_mode::kBlock) {
                MoveRightOverFields(FALSE);
                // Back right from a paragraph end is behind it, where no caret belongs: a
                // character typed there went in after the end, and the layout gave it to the next
                // line's paragraph with this one's look. So a Backspace refused at the start of a
                // line after a paragraph end (a note text after the body or after another note
                // text) leaves the caret where the key found it.
                if (StandsBehindLineFeed(m_line, m_offset))
                    SetPos(keyLine, keyOffset, kKeepMode);
            }
            if (m_mode == caret_mode::kBlock)
                Update();
            return 0;
        }
        if (m_mode == caret_mode::kBlock)
            continue;  // the preparation left a block: that is deleted instead
        break;
    }

    KVLine* start = m_line;
    if (!wasBlock) {
        const KVCharNode* node = m_line->GetNode(m_offset);
        KVLine* paragraph = ParagraphFirstLine(m_line);
        // Generated characters that do not start the paragraph's text are not its mark (an older
        // file may hold text typed before the mark): they go one by one, the numbering stays.
        if (IsGenerated(node) && ParagraphHasNumbering(paragraph) && CountMarkText(paragraph) > 0) {
            RemoveParagraphNumbering(m_context, paragraph);
            SetPos(paragraph, 0, caret_mode::kCaret);
            doc->RelayoutAfterEdit(paragraph, paragraph, edit_kind::kRemoved, 7, m_context);
            Update();
            return 1;
        }
        if (IsPlaced(m_line))
            Hide();
        int width = 1;
        const bool lineFeed = node->IsLineFeed();
        if (!lineFeed) {
            if (forward) {
                // The chain of characters that overlap the next one.
                for (int i = m_offset; Overlaps(doc, m_line->GetNode(i)) && i + 1 < m_line->GetNodeCount(); ++i)
                    ++width;
            } else {
                while (m_offset > 0 && Overlaps(doc, m_line->GetNode(m_offset - 1))) {
                    --m_offset;
                    ++width;
                }
            }
        }
        KVLine* next = lineFeed ? GetNextLineInFlow(m_line) : nullptr;
        if (!doc->DeleteNodes(m_line, m_offset, width, forward ? 1 : 0, undo ? 1 : 0))
            return 0;
        if (lineFeed) {
            if (next)
                next->MarkForLayout();
            // A whole paragraph of at most one character goes into the next, which keeps its look.
            const bool wholeOneLine = m_line->IsParagraphStart() && m_line->IsParagraphEnd() && m_offset <= 1;
            GiveParagraphJoinedAtLineOneLook(m_line, next, wholeOneLine);
            m_line->m_flags[0] &= static_cast<BYTE>(~line_flag::kParaEnd);
        } else if (IsKeyInputPending()) {
            flags = 5;
        }
    }
    start = m_line;
    KVLine* prevInParagraph = start && !start->IsParagraphStart() && start->m_pOwner ? start->m_pOwner->GetPrev(start) : nullptr;
    bool fromEarlier = wasBlock || (start && start->GetNodeCount() == 0);
    if (!fromEarlier && start) {
        const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(start->m_paraAtt) : KVParaAtt();
        if ((para.options & 0xC0) || (doc->m_flags & kBreaksAtWords)) {
            bool separator = false;
            for (int i = 0; i < m_offset && !separator; ++i)
                separator = start->GetNode(i)->IsWordSeparator(FALSE);
            fromEarlier = !separator;
        }
    }
    KVLine* from = fromEarlier && prevInParagraph ? prevInParagraph : start;
    KVLine* end = start;
    // The paragraphs the renumbering rewrites are kept for the undo as they are: numbering them
    // again after the block is back would not give every one its own attribute back.
    if (deletedGenerated && m_context)
        end = RenumberOutlineAfterEdit(m_context, from, numberingGroup.IsOpen());
    doc->RelayoutAfterEdit(from, end, edit_kind::kRemoved, flags, m_context);
    doc->SetModifiedFlag(TRUE);
    LoadCharAttr();
    Update();
    FlushNoteLayout();
    RelayoutFloatingTableAnchor();
    if (m_context)
        m_context->ScrollToTextPos(m_line, m_offset, scroll_place::kAnywhere, 0);
    return 1;
}

int DeleteBlockForNewText(KVCaret& caret, BOOL undo)
{
    CKivDoc* doc = DocOf(caret);
    if (!doc || caret.m_mode != caret_mode::kBlock)
        return 0;
    KVLine* a = caret.m_anchorLine;
    int ao = caret.m_anchorOffset;
    KVLine* b = caret.m_line;
    int bo = caret.m_offset;
    OrderTextPositions(a, ao, b, bo);
    const bool tookMarks = a && b && RangeHasGenerated(a, ao, b, bo);
    ScopedUndoGroup numberingGroup;
    if (tookMarks && undo && !g_undoSuspended)
        numberingGroup.Open(doc->GetUndoManager());
    if (!caret.DeleteBlock(undo))
        return 0;
    if (!tookMarks || !caret.m_line || !caret.m_context)
        return 1;
    KVLine* from = caret.m_line;
    if (!from->IsParagraphStart() && from->m_pOwner && from->m_pOwner->GetPrev(from))
        from = from->m_pOwner->GetPrev(from);
    KVLine* end = RenumberOutlineAfterEdit(caret.m_context, from, numberingGroup.IsOpen());
    if (end && end != GetParagraphFirstLine(from))
        doc->RelayoutAfterEdit(from, GetParagraphLastLine(end), edit_kind::kEither, 2, caret.m_context);
    return 1;
}

int KVCaret::DeleteTypedRange(KVLine* firstLine, int from, int to)
{
    CKivDoc* doc = DocOf(*this);
    if (from >= to || !firstLine || !doc)
        return 0;
    KVLine* fromLine = nullptr;
    KVLine* toLine = nullptr;
    int fromOffset = 0;
    int toOffset = 0;
    int total = 0;
    for (KVLine* l = firstLine; l && !toLine; l = GetNextLineInFlow(l)) {
        const int n = l->GetNodeCount();
        if (!fromLine && from <= total + n) {
            fromLine = l;
            fromOffset = from - total;
        }
        if (fromLine && to <= total + n) {
            toLine = l;
            toOffset = to - total;
        }
        total += n;
    }
    if (!fromLine || !toLine)
        return 0;
    if (!doc->DeleteTextRange(fromLine, toLine, fromOffset, toOffset))
        return 0;
    fromLine->MarkForLayout();
    if (KVUndoManager* manager = doc->GetUndoManager()) {
        KVUndoNode* top = manager->GetUndoStack().top;
        auto* chars = top ? dynamic_cast<KVUndoChars*>(top->record) : nullptr;
        const int removed = to - from;
        if (top && chars && (top->code == undo_code::kTyping || top->code == undo_code::kInsertedText) &&
            chars->m_count == removed)
            manager->PopNode(manager->GetUndoStack(), TRUE);
        else if (top && chars && top->code == undo_code::kTyping && chars->m_count > removed)
            chars->m_count -= removed;
        else
            manager->Clear();
    }
    SetPos(fromLine, fromOffset, kKeepMode);
    return 1;
}

namespace {
bool IsSpaceOrTab(const KVCharNode* n) { return n && n->kind == node_kind::kText && (n->Code() == ' ' || n->Code() == 9); }
// An object in the text is no part of a word: a word stops at it. Taken into the word's block, a
// later part of a table cut across pages would go without the rest of its table.
bool EndsWord(const KVCharNode* n) { return !n || IsSpaceOrTab(n) || n->IsLineFeed() || n->IsObjectAnchor(); }
}  // namespace

int KVCaret::DeletePrevWord()
{
    if (m_mode == caret_mode::kBlock)
        return DeleteChar(FALSE, TRUE);
    if (m_mode != caret_mode::kCaret || !m_line)
        return 0;
    if (m_offset == 0 && !MoveToPrevHolder())
        return 0;
    int i = m_offset;
    while (i > 0 && IsSpaceOrTab(m_line->GetNode(i - 1)))
        --i;
    while (i > 0 && !EndsWord(m_line->GetNode(i - 1)))
        --i;
    // An object right before the caret goes as Backspace takes it: selected first.
    if (i == m_offset)
        return m_offset > 0 && m_line->GetNode(m_offset - 1)->IsObjectAnchor() ? DeleteChar(FALSE, TRUE) : 0;
    SetAnchor(m_line, i);
    m_mode = caret_mode::kBlock;
    return DeleteChar(FALSE, TRUE);
}

int KVCaret::DeleteNextWord()
{
    if (m_mode == caret_mode::kBlock)
        return DeleteChar(FALSE, TRUE);
    if (m_mode != caret_mode::kCaret || !m_line)
        return 0;
    const KVCharNode* at = m_line->GetNode(m_offset);
    if (at && at->IsLineFeed()) {
        if (!MoveToNextHolder())
            return 0;
        return DeleteChar(TRUE, TRUE);
    }
    if (m_offset >= m_line->GetNodeCount() && !MoveToNextHolder())
        return 0;
    const int n = m_line->GetNodeCount();
    int i = m_offset;
    while (i < n && IsSpaceOrTab(m_line->GetNode(i)))
        ++i;
    while (i < n && !EndsWord(m_line->GetNode(i)))
        ++i;
    // An object right after the caret goes as Delete takes it: selected first.
    if (i == m_offset)
        return i < n && m_line->GetNode(i)->IsObjectAnchor() ? DeleteChar(TRUE, TRUE) : 0;
    SetAnchor(m_line, m_offset);
    SetPos(m_line, i, caret_mode::kBlock);
    return DeleteChar(FALSE, TRUE);
}

int KVCaret::DeleteLine()
{
    if (m_mode == caret_mode::kBlock)
        return DeleteChar(FALSE, TRUE);
    if (m_mode != caret_mode::kCaret || !m_line)
        return 0;
    int end = m_line->GetNodeCount();
    // The last line of its text keeps its paragraph end: a body's last line, followed in its
    // holder by nothing or only by the endnote items, and an item's last line. Taken with it,
    // the body text would be left without any line, and undo without a place to put it back.
    const KVLine* next = m_line->m_pOwner ? m_line->m_pOwner->GetNext(m_line) : nullptr;
    const bool lastOfText = m_line->m_pOwner && (!next || next->m_noteNumber != m_line->m_noteNumber);
    if (lastOfText && end > 0 && m_line->GetLastNode()->IsLineFeed())
        --end;
    if (end <= 0)
        return 0;
    SetAnchor(m_line, 0);
    SetPos(m_line, end, caret_mode::kBlock);
    return DeleteChar(FALSE, TRUE);
}
