// The footnote and endnote insertion commands and the undo record of a note insertion.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "editing/NoteUndoRecord.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"
#include "layout/NoteStyles.h"
#include "platform/base/CString.h"
#include "platform/ui/Controls.h"

namespace {

// These values are stored in the undo record; FindNoteText is called with the same 1 and 4.
constexpr BYTE kNoteKindFootnote = 1;
constexpr BYTE kNoteKindEndnote = 4;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVNote* Settings(CKivDoc* doc, bool footnote)
{
    KVTypesetInfo* info = doc ? doc->m_typesetInfo.get() : nullptr;
    return info ? (footnote ? info->m_footnote : info->m_endnote) : nullptr;
}

using EndnoteStyle = NoteStyleAtts;

EndnoteStyle GetEndnoteStyle(CKivDoc* doc) { return GetNoteStyle(doc, note_style::kEndnote); }

WORD FirstEndnoteParaAtt(CKivDoc* doc, const EndnoteStyle& style) { return GetFirstEndnoteParaAtt(doc, style.paraAtt); }

// Builds a one-paragraph note text that is in no list yet, so the caller must link it. Node 0 is
// the number mark and node 1 the line feed, which is why the caret is later set to offset 1,
// between them. The height is the larger of the two text sizes until layout runs.
KVLine* CreateEndnoteTextLine(CKivDoc* doc, const EndnoteStyle& style, WORD number)
{
    auto* line = new KVLine;
    line->m_styleNumber = style.number;
    line->m_paraAtt = style.paraAtt;
    line->m_noteNumber = number;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_flags[2] |= line_flag::kNeedsLayout;
    line->m_flags[3] |= line_flag::kHasEndnoteMark;
    line->m_position = KVLine::kUnplaced;
    const KVTextAtt& text = doc->m_textAtts->GetAttOrDefault(style.textAtt);
    line->m_height = std::max(text.sizeWide, text.sizeLatin);
    KVCharNodeArray& nodes = line->EnsureNodes();
    nodes.Add(KVCharNode{node_kind::kNote, node_flag::kEndnoteMark, style.textAtt, number});
    nodes.Add(KVCharNode{node_kind::kText, 0, style.textAtt, 10});
    return line;
}

// The given line itself keeps its number, and lines numbered 0 are passed over, since they are not
// note text.
void AddToNoteNumbersAfter(KVLine* line, int by)
{
    for (KVLine* l = line ? GetNextLineInFlow(line) : nullptr; l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber != 0)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + by);
}

// Points into the line's own node array so that callers can change the flags in place; use it
// before nodes are added or removed.
KVCharNode* LastNode(KVLine* line)
{
    return line && line->GetNodeCount() > 0 ? &line->m_pNodes->GetAt(line->GetNodeCount() - 1) : nullptr;
}

// The attribute an anchor takes: that of the node before the caret (the first node at offset 0).
WORD AttributeBefore(const KVLine* line, int offset)
{
    if (!line || line->GetNodeCount() == 0)
        return 0;
    return line->GetNode(std::clamp(offset - 1, 0, line->GetNodeCount() - 1))->attIndex;
}

void PushNoteRecord(CKivDoc* doc, KVLine* line, int offset, int kind, int number, bool pageBreak)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    KVNoteUndoRecord* record = CreateNoteUndoRecord(undo, doc, line, offset, kind, number);
    if (!record)
        return;
    record->m_pageBreak = pageBreak ? 1 : 0;
    // A refused record is still owned here. The history is cleared because the older steps would
    // no longer fit a text that holds an unrecorded note.
    if (!undo->Push(kUndoNote, record)) {
        delete record;
        undo->Clear();
    }
}

// The caret, put right after the new note's number mark, is shown there and scrolled to: an
// endnote's text may stand pages after the body line the caret left.
void ShowCaretInNoteText(KVKivOp& op, KVLine* text)
{
    op.m_caret->Update();
    op.ScrollToTextPos(text, 1, scroll_place::kAnywhere, 0);
}

}  // namespace

BOOL KVKivOp::CanInsertNoteHere()
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret || m_caret->m_mode == caret_mode::kNone || !m_caret->m_line)
        return FALSE;
    if ((doc->m_flags & (kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout)) || (doc->m_flags & 0x8000000))
        return FALSE;
    // A line with a note number is itself note text, so a note cannot be put inside a note.
    const KVFrame* holder = HolderOf(m_caret->m_line);
    return holder && holder->m_kind == frame_kind::kBodyText && m_caret->m_line->m_noteNumber == 0;
}

// The helper that creates the note text also puts the anchor at the caret's place; the number is
// then read back from that anchor. Later footnotes are renumbered before the reflow, so that the
// layout already sees the final numbers.
int KVKivOp::InsertFootnote()
{
    CKivDoc* doc = m_document;
    if (!CanInsertNoteHere()) {
        MessageBeep(static_cast<UINT>(-1));
        return 0;
    }
    // A block is given up, not replaced: the note goes in at the caret's end of it.
    if (m_caret->m_mode == caret_mode::kBlock) {
        m_caret->m_mode = caret_mode::kCaret;
        m_caret->m_secondHighlight = 0;
        doc->InvalidateView();
    }
    // Kept in locals because the rest of the command works on the anchor's place, while the caret
    // ends up in the note text.
    KVLine* anchorLine = m_caret->m_line;
    const int offset = m_caret->m_offset;
    KVFrame* body = HolderOf(anchorLine);
    KVPage* page = body->m_pPage;
    // A body frame that already has a note area takes the text there; otherwise a new area is made
    // for it.
    KVFrame* area = GetLinkedNoteArea(page, body);
    KVLine* text = area ? InsertFootnoteText(this, area) : InsertFootnoteTextNewArea(this, body);
    if (!text)
        return 0;
    if (KVPage* textPage = HolderOf(text) ? HolderOf(text)->m_pPage : nullptr)
        textPage->RebuildRunAround();
    if (KVNote* note = Settings(doc, true))
        ++note->m_noteCount;
    if (offset >= anchorLine->GetNodeCount() || !IsFootnoteAnchor(*anchorLine->GetNode(offset)))
        return 0;
    // The low 16 bits are the note's number and the high 16 bits a second count, which undo reads
    // as the number in the page. A value of 0x00020005 means number 5 and count 2, so the anchors
    // after it go on from 6 and 3.
    const DWORD value = anchorLine->GetNode(offset)->value;
    const int number = static_cast<int>(value & 0xFFFF);
    PushNoteRecord(doc, anchorLine, offset, kNoteKindFootnote, number, false);
    RenumberFootnotes(doc, anchorLine, nullptr, offset + 1, number + 1, static_cast<int>(value >> 16) + 1);
    m_caret->SetPos(text, 1, caret_mode::kCaret);
    // The pending page counts from 1, and 0 or less means none. It is only ever lowered here: page
    // index 3 stores 4 unless an earlier page, such as 2, is already waiting.
    if (page && page->m_owner)
        if (doc->m_pendingLayoutPage <= 0 || GetPageIndex(page) + 1 < doc->m_pendingLayoutPage)
            doc->m_pendingLayoutPage = static_cast<SHORT>(GetPageIndex(page) + 1);
    KVLine* stopped = doc->ReflowFrom(anchorLine, nullptr, TRUE);
    // Redrawn before the scroll to the note: scrolling lays out the pages it passes, which may
    // remove the line the reflow stopped at.
    doc->RedrawLines(anchorLine, stopped, 3, nullptr);
    ShowCaretInNoteText(*this, text);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return 1;
}

// The anchor goes into the body first, then the text is linked behind the line found for it, and
// only then are the later anchors renumbered and both places laid out. The checks and the anchor's
// insertion come before any other change, so a return of 0 up to there leaves the document as it
// was.
int KVKivOp::InsertEndnote()
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret || m_caret->m_mode == caret_mode::kNone)
        return 0;
    KVLine* anchorLine = m_caret->m_line;
    const KVFrame* holder = HolderOf(anchorLine);
    if (!anchorLine || anchorLine->m_noteNumber != 0 || !holder || holder->m_kind != frame_kind::kBodyText ||
        !doc->m_styles || !doc->m_paraAtts || !doc->m_textAtts) {
        MessageBeep(static_cast<UINT>(-1));
        return 0;
    }
    KVNote* note = Settings(doc, false);
    if (!note)
        return 0;
    const int offset = m_caret->m_offset;
    KVLine* after = nullptr;
    // Gives the number the new note takes and, through after, the line its text is to follow.
    const WORD n = FindPrevEndnoteNumber(doc, anchorLine, offset, &after);
    if (!after || !after->m_pOwner)
        return 0;
    // Both are read before the count goes up. With three notes, a new number 2 has later notes to
    // renumber (3 >= 2), while a new number 4 has none.
    const bool existed = note->m_noteCount > 0;
    const bool later = note->m_noteCount >= n;
    const KVCharNode anchor{node_kind::kNote, node_flag::kEndnoteAnchor, AttributeBefore(anchorLine, offset), n};
    if (!doc->InsertNode(anchorLine, offset, anchor, 2))
        return 0;
    const EndnoteStyle style = GetEndnoteStyle(doc);
    KVLine* text = CreateEndnoteTextLine(doc, style, n);
    // The first endnote has a paragraph attribute of its own. The note that was first until now
    // gets the ordinary one back, and it must be looked up here, while it still carries number 1
    // and the new text is not yet linked.
    if (n == 1) {
        if (KVLine* former = existed ? doc->FindNoteText(4, 1) : nullptr)
            GiveParagraphAttribute(former, style.paraAtt);
        text->m_paraAtt = FirstEndnoteParaAtt(doc, style);
    }
    bool pageBreak = false;
    // With this placement the first endnote turns the line feed that ends the body into a page
    // break, so that the notes begin on a new page. The record remembers it, as undo has to turn
    // it back.
    if (!existed && note->m_placement == 0) {
        KVCharNode* end = LastNode(GetLastBodyLine(doc));
        if (end && end->IsLineFeed()) {
            end->flags = node_flag::kPageBreak;
            pageBreak = true;
        }
    }
    PushNoteRecord(doc, anchorLine, offset, kNoteKindEndnote, n, pageBreak);
    m_caret->Hide();
    anchorLine->m_flags[0] |= line_flag::kHasEndnote;
    // The later lines are raised before the new text is linked. The other way round, the walk from
    // after would meet the new text too and raise it from n to n + 1.
    AddToNoteNumbersAfter(after, 1);
    after->m_pOwner->InsertAfter(after, text);
    ++note->m_noteCount;
    // Starts one node past the new anchor, which already has its number n.
    if (later)
        RenumberEndnotes(doc, anchorLine, nullptr, offset + 1, n + 1);
    doc->ReflowParagraphsFrom(anchorLine);
    doc->ReflowFrom(text, nullptr, TRUE);
    m_caret->SetPos(text, 1, caret_mode::kCaret);
    ShowCaretInNoteText(*this, text);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return 1;
}

// The list is held only between an undo and the next redo; redo sets it to null, so the text then
// stays with the document.
KVNoteUndoRecord::~KVNoteUndoRecord() { delete m_text; }

// The caller owns the result. The note's text and anchor are not saved here: they are filled in by
// undo, when they leave the document.
KVNoteUndoRecord* CreateNoteUndoRecord(KVUndoManager* /*undo*/, CKivDoc* doc, KVLine* anchorLine, int offset, int kind,
                                       int number)
{
    auto* record = new KVNoteUndoRecord;
    record->m_kind = static_cast<BYTE>(kind);
    record->m_number = static_cast<WORD>(number);
    if (!record->m_anchorPos.Set(doc, HolderOf(anchorLine), anchorLine, offset)) {
        delete record;
        return nullptr;
    }
    return record;
}

namespace {
// The floating frames anchored in the lines from first to last.
std::vector<KVFrame*> FloatingFramesAnchoredIn(const CKivDoc& doc, KVLine* first, KVLine* last)
{
    std::vector<KVFrame*> frames;
    // The last line is included in the walk; a frame counts only if it also names this line as its
    // anchor line, and those placed in the text are left out.
    for (KVLine* l = first; l; l = l == last ? nullptr : GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (const KVCharNode* node = l->GetNode(i); node->kind == node_kind::kAnchor)
                if (KVFrame* frame = doc.FindFrameById(node->value);
                    frame && frame->m_pAnchorLine == l && !frame->IsPlacedInText())
                    frames.push_back(frame);
    return frames;
}
// The offset of the note's anchor in its line: where the record put it, else where the line holds
// it now (an object anchored before it or taken out since moves it along); -1 when the line has
// no such anchor, which the undo must then not take another node for.
int NoteAnchorOffset(const KVLine& line, int recorded, bool footnote, WORD number)
{
    // The kind of anchor and the number must both match, since a footnote and an endnote may carry
    // the same number.
    auto isIt = [&](int i) {
        const KVCharNode& node = *line.GetNode(i);
        return (footnote ? IsFootnoteAnchor(node) : IsEndnoteAnchor(node)) && (node.value & 0xFFFF) == number;
    };
    if (recorded < line.GetNodeCount() && isIt(recorded))
        return recorded;
    for (int i = 0; i < line.GetNodeCount(); ++i)
        if (isIt(i))
            return i;
    return -1;
}
// Where the layout after an anchor's removal starts: a note pushes its anchor's line to the head
// of the next column when the note area would leave it no room at the foot of its own; without
// the note the line fits there again, and composing that column's last line draws it back.
KVLine* LayoutStartWithoutNote(KVLine* line)
{
    // Only the first line of a list can have been pushed over from the column before.
    if (!line->m_pOwner || line->m_pOwner->GetHead() != line)
        return line;
    const KVFrame* holder = line->m_pOwner->m_pOwnerFrame;
    KVLine* prev = GetPrevLineInFlow(line);
    const KVFrame* prevHolder = prev && prev->m_pOwner ? prev->m_pOwner->m_pOwnerFrame : nullptr;
    // The line before is used only when it stands in a different body text frame and has already
    // been placed; in all other cases the layout starts at the anchor's line itself.
    if (holder && holder->m_kind == frame_kind::kBodyText && prevHolder && prevHolder != holder &&
        prevHolder->m_kind == frame_kind::kBodyText && prev->m_position != KVLine::kUnplaced)
        return prev;
    return line;
}
}  // namespace

// Takes the note's text and anchor out of the document and into the record, where redo finds them.
// Everything that may be absent is looked up before the first change, so a return of 0 leaves the
// document untouched. The counts, numbers and note area are then corrected before the layout runs.
int UndoNoteOperation(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVNoteUndoRecord*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVCaret* caret = context ? context->m_caret : nullptr;
    KVTextPos pos;
    if (!record || !doc || !caret || !record->m_anchorPos.Resolve(doc, &pos, 0) || !pos.m_line)
        return 0;
    const bool footnote = record->m_kind == kNoteKindFootnote;
    KVNote* note = Settings(doc, footnote);
    KVLine* first = doc->FindNoteText(footnote ? 1 : 4, record->m_number);
    const int offset = NoteAnchorOffset(*pos.m_line, pos.m_offset, footnote, record->m_number);
    if (!note || !first || offset < 0)
        return 0;
    // Read now, because once the lines are unlinked the first line no longer leads to its frame.
    KVFrame* area = HolderOf(first);
    // The page break goes back to a plain line feed only if the line before the note is still body
    // text and still ends in one; the user may have changed it since.
    if (!footnote && record->m_pageBreak) {
        KVLine* before = GetPrevLineInFlow(first);
        KVCharNode* end = before && before->m_noteNumber == 0 ? LastNode(before) : nullptr;
        if (end && end->IsPageBreak())
            end->flags = 0;
    }
    KVLine* last = GetNoteLastLine(first);
    // Done while the text is still linked, as the walk starts from its last line. Taking out note
    // 2 makes the lines of 3 carry 2 and those of 4 carry 3.
    for (KVLine* l = GetNextLineInFlow(last); l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber > record->m_number)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber - 1);
    // A floating frame anchored in the note's text lets go of it (the lines leave for the record,
    // which frees them once redo can no longer come) and anchors again in the text under it.
    const std::vector<KVFrame*> floating = FloatingFramesAnchoredIn(*doc, first, last);
    for (KVFrame* frame : floating)
        frame->DetachFromText();
    delete record->m_text;
    record->m_text = new KVLineList;
    for (KVLine* l = first; l;) {
        // The next line is read before the unlinking, which breaks the connection to it.
        KVLine* next = l == last ? nullptr : GetNextLineInFlow(l);
        l->m_pOwner->Unlink(l);
        record->m_text->AddTail(l);
        l = next;
    }
    KVLine* line = pos.m_line;
    if (offset != pos.m_offset)
        record->m_anchorPos.Set(doc, HolderOf(line), line, offset);  // the redo puts it back there
    // Copied before the node is deleted: redo inserts this copy, and the renumbering below still
    // needs its value.
    record->m_anchor = std::make_unique<KVCharNode>(*line->GetNode(offset));
    doc->DeleteNodes(line, offset, 1, 0, 2);
    caret->SetPos(line, offset, caret_mode::kCaret);
    if (note->m_noteCount > 0)
        --note->m_noteCount;
    // The count is already lowered here. Of three footnotes, taking out number 3 leaves 2, and 3 >
    // 2 means no later one needs a new number; taking out number 2 does not pass that test, so the
    // rest are renumbered.
    if (footnote) {
        if (area && area->m_kind == frame_kind::kNoteArea && !area->GetFirstLine())
            RemoveNoteArea(doc, area);
        // The next footnote takes over both numbers of the removed one. The scan starts at offset
        // and not behind it, because the node that followed the anchor now stands there.
        const WORD inPage = static_cast<WORD>(record->m_anchor->value >> 16);
        if (record->m_number > note->m_noteCount)
            caret->m_pendingFootnote = static_cast<WORD>(record->m_number - 1);
        else
            RenumberFootnotes(doc, line, nullptr, offset, record->m_number, inPage);
    } else {
        if (record->m_number <= note->m_noteCount)
            RenumberEndnotes(doc, line, nullptr, offset, record->m_number);
        caret->m_pendingEndnote = static_cast<WORD>(record->m_number - 1);
    }
    doc->ReflowFrom(LayoutStartWithoutNote(line), nullptr, TRUE);
    // Only frames that the layout has left without an anchor line are attached again.
    for (KVFrame* frame : floating)
        if (!frame->m_pAnchorLine)
            frame->AttachToText();
    // The layout may have moved the caret's line into another column's frame.
    caret->SyncTableEditor();
    caret->Update();
    doc->InvalidateView();
    return 1;
}

// Puts back what undo stored. The anchor and the text are in the record only after an undo, so
// redo refuses to run before one.
int RedoNoteOperation(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVNoteUndoRecord*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVCaret* caret = context ? context->m_caret : nullptr;
    KVTextPos pos;
    if (!record || !doc || !caret || !record->m_anchor || !record->m_text || record->m_text->IsEmpty() ||
        !record->m_anchorPos.Resolve(doc, &pos, 1) || !pos.m_line)
        return 0;
    const bool footnote = record->m_kind == kNoteKindFootnote;
    KVNote* note = Settings(doc, footnote);
    if (!note)
        return 0;
    KVLine* line = pos.m_line;
    const int offset = pos.m_offset;
    if (!doc->InsertNode(line, offset, *record->m_anchor, 2))
        return 0;
    // The caret goes behind the anchor in the body, not into the note text as it does after an
    // insertion.
    caret->SetPos(line, offset + 1, caret_mode::kCaret);
    line->m_flags[0] |= footnote ? line_flag::kHasFootnote : line_flag::kHasEndnote;
    const WORD number = record->m_number;
    // Compared before the count goes up, as in InsertEndnote: a note with this number exists only
    // if the count reaches it.
    const bool later = note->m_noteCount >= number;
    ++note->m_noteCount;
    if (KVLine* next = later ? doc->FindNoteText(footnote ? 1 : 4, number) : nullptr) {
        // The later notes move up by one before the saved lines are linked in front of them, so
        // the saved lines keep their own number. Redoing note 2 turns the present 2 into 3 and 3
        // into 4.
        for (KVLine* l = next; l; l = GetNextLineInFlow(l))
            if (l->m_noteNumber >= number)
                l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + 1);
        next->m_pOwner->InsertListBefore(next, *record->m_text);
        if (footnote)
            RenumberFootnotes(doc, line, nullptr, offset + 1, number + 1,
                              static_cast<int>(record->m_anchor->value >> 16) + 1);
        else
            RenumberEndnotes(doc, line, nullptr, offset + 1, number + 1);
    } else if (!footnote) {
        // With no later endnote the text goes to the very end of the document. The page break is
        // set again only when this is the sole endnote, so the count, already raised, must be 1.
        KVLine* last = GetDocLastLine(doc);
        if (record->m_pageBreak && note->m_noteCount == 1)
            if (KVCharNode* end = LastNode(GetLastBodyLine(doc)); end && end->IsLineFeed())
                end->flags = node_flag::kPageBreak;
        if (last)
            last->m_pOwner->InsertListAfter(last, *record->m_text);
    } else {
        KVFrame* body = HolderOf(line);
        // With no later footnote the text is added at the end of the body's note area. Undo may
        // have removed that area when it became empty, in which case a new one is made and linked.
        KVFrame* area = GetLinkedNoteArea(body->m_pPage, body);
        if (!area) {
            RECT r;
            GetNewNoteAreaRect(doc, body, &r);
            area = CreateFootnoteAreaFrame(doc, body, r);
            if (!area)
                return 0;
            LinkNoteArea(body, area);
        }
        area->GetLineList()->AppendList(*record->m_text);
        body->m_pPage->RebuildRunAround();
    }
    // Must come after the lines have joined a list of the document. Clearing both members makes
    // the record refuse a second redo until an undo fills them again.
    delete record->m_text;
    record->m_text = nullptr;
    record->m_anchor.reset();
    doc->ReflowFrom(line, nullptr, TRUE);
    caret->SyncTableEditor();
    caret->Update();
    doc->InvalidateView();
    return 1;
}
