// Notes found by number, and footnotes turned into endnotes and back: the anchor changes kind,
// the text moves between the note areas and the end of the body, and both kinds are renumbered.
#include <algorithm>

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
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"
#include "layout/NoteStyles.h"
#include "platform/base/CString.h"
#include "platform/ui/WaitCursor.h"

namespace {

// Yields null for a null line and for a line whose m_pOwner is null, so callers can test the
// holder without checking the line first.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Null when the document has no typeset info; both converters refuse to start in that case.
KVNote* Settings(CKivDoc* doc, bool footnote)
{
    KVTypesetInfo* info = doc->m_typesetInfo.get();
    return info ? (footnote ? info->m_footnote : info->m_endnote) : nullptr;
}

// Returns the style number and hands the matching paragraph attribute back through paraAtt, so
// both come from one lookup.
WORD EndnoteStyle(CKivDoc* doc, WORD* paraAtt)
{
    const NoteStyleAtts style = GetNoteStyle(doc, note_style::kEndnote);
    *paraAtt = style.paraAtt;
    return style.number;
}

WORD WithFirstEndnoteSpace(CKivDoc* doc, WORD paraAtt) { return GetFirstEndnoteParaAtt(doc, paraAtt); }

// Takes the lines of the note text starting at first out of their lists, in order.
void DetachNoteText(KVLine* first, KVLineList& into)
{
    // The end is found before the first unlink, and each successor is read before its line leaves
    // the list, because the walk depends on links that Unlink takes apart.
    KVLine* last = GetNoteLastLine(first);
    for (KVLine* l = first; l;) {
        KVLine* next = l == last ? nullptr : GetNextLineInFlow(l);
        l->m_pOwner->Unlink(l);
        into.AddTail(l);
        l = next;
    }
}

// Closes the gap a departed note leaves in the numbers of the text lines. With number 3, lines of
// notes 4 and 5 become 3 and 4, while lines numbered 3 or less, including 0, stay as they are.
void LowerNumbersAbove(KVLine* from, WORD number)
{
    for (KVLine* l = from; l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber > number)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber - 1);
}

// Makes room for a note that is to follow the given line: 2 becomes 3, 3 becomes 4. The line
// itself keeps its number, lines with 0 stay 0, and a null line changes nothing.
void RaiseNumbersAfter(KVLine* line)
{
    for (KVLine* l = line ? GetNextLineInFlow(line) : nullptr; l; l = GetNextLineInFlow(l))
        if (l->m_noteNumber != 0)
            l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + 1);
}

// The pending page counts from 1, with 0 or less meaning none, and is only ever lowered so that
// the earliest page wins. With 5 pending, page index 2 gives 3 and replaces it; index 7 gives 8
// and changes nothing, not even the line flag.
void MarkPageForLayout(CKivDoc* doc, KVPage* page)
{
    const int number = GetPageIndex(page) + 1;
    if (number > 0 && (doc->m_pendingLayoutPage <= 0 || number < doc->m_pendingLayoutPage)) {
        doc->m_pendingLayoutPage = static_cast<SHORT>(number);
        if (KVLine* first = page->GetFirstLine())
            first->m_flags[2] |= line_flag::kNeedsLayout;
    }
}

// Shared last step of both converters, run once nodes, lines and numbers are in place. The caret
// goes to the last node of the moved text and stays where it was when that line has no nodes.
void FinishConversion(CKivDoc* doc, KVCaret* caret, KVLine* anchorLine, KVLine* textLast)
{
    KVPage* page = anchorLine->GetPage();
    if (page) {
        page->RebuildRunAround();
        MarkPageForLayout(doc, page);
    }
    doc->ReflowFrom(anchorLine, nullptr, TRUE);
    if (caret && textLast && textLast->GetNodeCount() > 0)
        caret->SetPos(textLast, textLast->GetNodeCount() - 1, caret_mode::kCaret);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
}

}  // namespace

// Kinds 1 and 4 search for footnote and endnote anchors, 2 and 8 for the note texts. Once the
// arguments are accepted the outputs are cleared, so a failed search leaves null and 0; a text
// target has offset 0.
BOOL KVKivOp::FindJumpTarget(int kind, LONG value, KVLine** line, int* offset)
{
    CKivDoc* doc = m_document;
    if (!doc || !line || !offset)
        return FALSE;
    *line = nullptr;
    *offset = 0;
    if (kind == 1 || kind == 4) {
        const BYTE flag = kind == 1 ? line_flag::kHasFootnote : line_flag::kHasEndnote;
        for (KVLine* l = GetDocFirstLine(doc); l; l = GetNextLineInFlow(l)) {
            // The line flag saves walking the nodes of lines without such an anchor. An anchor on
            // a line lacking the flag would not be found, so a conversion must set it.
            if (!(l->m_flags[0] & flag))
                continue;
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                const KVCharNode& node = *l->GetNode(i);
                // The note number is the low half of the value: 0x00020005 matches 5. The kind
                // doubles as the flags value of the anchor node.
                if (node.kind == node_kind::kNote && node.flags == kind && static_cast<LONG>(node.value & 0xFFFF) == value) {
                    *line = l;
                    *offset = i;
                    return TRUE;
                }
            }
        }
        return FALSE;
    }
    if (kind == 2)
        *line = doc->FindNoteText(1, value);
    else if (kind == 8)
        *line = doc->FindNoteText(4, value);
    return *line != nullptr;
}

// The caret moves only after the search has succeeded, so a failure leaves both caret and view
// alone.
BOOL KVKivOp::JumpToTarget(int kind, LONG value)
{
    KVLine* line = nullptr;
    int offset = 0;
    if (!m_caret || !FindJumpTarget(kind, value, &line, &offset))
        return FALSE;
    m_caret->SetPos(line, offset, caret_mode::kCaret);
    m_caret->Update();
    ScrollToTextPos(line, offset, scroll_place::kAnywhere, 0);
    return TRUE;
}

// Tells the kind by where a numbered line lies: 2 for footnote text in a note area, 8 for endnote
// text in a body frame, the same codes FindJumpTarget takes. The number is filled in even when the
// result is 0.
int KVKivOp::GetNoteKindOfParagraph(KVLine* line, int* number)
{
    const KVFrame* holder = HolderOf(line);
    if (number)
        *number = line ? line->m_noteNumber : 0;
    if (!holder || !line || line->m_noteNumber == 0)
        return 0;
    if (holder->m_kind == frame_kind::kNoteArea)
        return 2;
    return holder->m_kind == frame_kind::kBodyText ? 8 : 0;
}

void KVKivOp::ConvertNotesAtCaret()
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret || m_caret->m_mode == caret_mode::kNone ||
        (doc->m_flags & (kivdoc_flags::kReadOnly | kivdoc_flags::kWebLayout)))
        return;
    CWaitCursor wait;
    // For a block the first note is taken from its anchor end. Both numbers are read before the
    // loop, because each conversion moves the caret.
    const bool block = m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine;
    KVLine* line = GetParagraphFirstLine(block ? m_caret->m_anchorLine : m_caret->m_line);
    int e = 0;
    const int kind = GetNoteKindOfParagraph(line, &e);
    if (kind == 0)
        return;
    const int c = block && m_caret->m_line ? m_caret->m_line->m_noteNumber : 0;
    // With the block's anchor in note 3 and the caret in note 5 this gives 3 passes; a caret
    // number of 0 gives one. Each pass converts the same number e, since the next note moves down
    // into it when one leaves.
    const int count = std::max(c, e) - e + 1;
    for (int i = 0; i < count; ++i)
        if (!(kind == 2 ? ConvertFootnoteToEndnote(e) : ConvertEndnoteToFootnote(e)))
            break;
    // The converters rewrite nodes and move lines directly, so older undo records may no longer
    // fit the document. This also runs when a pass has failed.
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
}

BOOL KVKivOp::ConvertFootnoteToEndnote(int n)
{
    CKivDoc* doc = m_document;
    KVLine* text = nullptr;
    KVLine* anchorLine = nullptr;
    int textOffset = 0;
    int offset = 0;
    // All checks that can refuse come before the first write, so FALSE leaves the document
    // unchanged.
    if (!doc || !doc->m_styles || !FindJumpTarget(2, n, &text, &textOffset) || !FindJumpTarget(1, n, &anchorLine, &offset))
        return FALSE;
    KVNote* footnotes = Settings(doc, true);
    KVNote* endnotes = Settings(doc, false);
    if (!footnotes || !endnotes)
        return FALSE;
    KVLine* after = nullptr;
    // m is the number the new endnote takes, and after is the line its text will follow.
    const WORD m = FindPrevEndnoteNumber(doc, anchorLine, offset, &after);
    if (!after)
        return FALSE;
    KVCharNode& anchor = anchorLine->m_pNodes->GetAt(offset);
    // The upper half must be saved before the value is overwritten with m; it is needed below to
    // continue the footnote numbering from this place.
    const int inPage = static_cast<int>(anchor.value >> 16);
    anchor.flags = node_flag::kEndnoteAnchor;
    anchor.value = m;
    anchorLine->m_flags[0] |= line_flag::kHasEndnote;
    // A negative index means the text has no number mark, and then no node is changed.
    if (const int at = NumberMarkIndex(*text); at >= 0) {
        text->m_pNodes->GetAt(at).flags = node_flag::kEndnoteMark;
        text->m_pNodes->GetAt(at).value = m;
    }
    text->m_flags[3] = static_cast<BYTE>((text->m_flags[3] & ~line_flag::kHasFootnoteMark) | line_flag::kHasEndnoteMark);

    // The area is looked up while the text still belongs to it, because once the lines are
    // detached their owner no longer leads there.
    KVFrame* area = HolderOf(text);
    WORD para = 0;
    const WORD style = EndnoteStyle(doc, &para);
    const WORD firstPara = m == 1 ? WithFirstEndnoteSpace(doc, text->m_paraAtt) : para;
    KVLineList moved;
    DetachNoteText(text, moved);
    for (KVLine* l = moved.GetHead(); l; l = moved.GetNext(l)) {
        l->m_noteNumber = m;
        l->m_styleNumber = style;
        l->m_paraAtt = para;
        l->m_flags[2] |= line_flag::kNeedsLayout;
    }
    GiveParagraphAttribute(moved.GetHead(), firstPara);
    // The endnote that was first until now gives up the first-endnote attribute. It can still be
    // found as number 1 because the numbers are raised only further down.
    if (m == 1)
        if (KVLine* former = doc->FindNoteText(4, 1))
            GiveParagraphAttribute(former, para);
    if (area && area->m_kind == frame_kind::kNoteArea && !area->GetFirstLine())
        RemoveNoteArea(doc, area);
    // This corrects the numbers on the text lines; the anchors in the body are handled by
    // RenumberFootnotes.
    LowerNumbersAbove(doc->GetFirstNoteAreaLine(), static_cast<WORD>(n));
    if (footnotes->m_noteCount > 0)
        --footnotes->m_noteCount;
    if (footnotes->m_noteCount > 0)
        RenumberFootnotes(doc, anchorLine, nullptr, offset, n, std::max(inPage, 1));
    // Must run before the moved lines are inserted, or they would be raised from m to m + 1 as
    // well.
    RaiseNumbersAfter(after);
    KVLine* last = moved.GetTail();
    after->m_pOwner->InsertListAfter(after, moved);
    ++endnotes->m_noteCount;
    // Only needed when endnotes follow the new one: with m 2 and a count of 3, the next anchor
    // gets 3.
    if (endnotes->m_noteCount > m)
        RenumberEndnotes(doc, anchorLine, nullptr, offset + 1, m + 1);
    FinishConversion(doc, m_caret, anchorLine, last);
    return TRUE;
}

BOOL KVKivOp::ConvertEndnoteToFootnote(int n)
{
    CKivDoc* doc = m_document;
    KVLine* text = nullptr;
    KVLine* anchorLine = nullptr;
    int textOffset = 0;
    int offset = 0;
    if (!doc || !m_caret || !FindJumpTarget(8, n, &text, &textOffset) || !FindJumpTarget(4, n, &anchorLine, &offset))
        return FALSE;
    KVNote* footnotes = Settings(doc, true);
    KVNote* endnotes = Settings(doc, false);
    if (!footnotes || !endnotes)
        return FALSE;
    // The footnote goes in first, in front of the endnote's anchor: when it cannot be made,
    // nothing has changed.
    m_caret->SetPos(anchorLine, offset, caret_mode::kCaret);
    KVFrame* body = HolderOf(anchorLine);
    // An existing note area linked to the body frame is reused; otherwise one is made along with
    // the footnote.
    KVFrame* area = GetLinkedNoteArea(body->m_pPage, body);
    KVLine* created = area ? InsertFootnoteText(this, area) : InsertFootnoteTextNewArea(this, body);
    if (!created)
        return FALSE;
    // The new footnote anchor has taken the place at offset and pushed the old endnote anchor one
    // node on.
    if (offset + 1 < anchorLine->GetNodeCount() && IsEndnoteAnchor(*anchorLine->GetNode(offset + 1)))
        doc->DeleteNodes(anchorLine, offset + 1, 1, 0, 2);
    KVLineList moved;
    DetachNoteText(text, moved);
    if (endnotes->m_noteCount > 0)
        --endnotes->m_noteCount;
    LowerNumbersAbove(GetLastBodyLine(doc), static_cast<WORD>(n));
    ++footnotes->m_noteCount;
    // A copy, not a reference: the line it comes from is deleted below, while its number is still
    // needed after that.
    const KVCharNode mark = *created->GetNode(0);
    for (KVLine* l = moved.GetHead(); l; l = moved.GetNext(l)) {
        l->m_noteNumber = created->m_noteNumber;
        l->m_styleNumber = created->m_styleNumber;
        l->m_paraAtt = created->m_paraAtt;
        l->m_flags[2] |= line_flag::kNeedsLayout;
    }
    if (KVLine* first = moved.GetHead(); first && first->GetNodeCount() > 0) {
        // The endnote's number mark becomes the footnote's, where it stands: no other node of
        // the text is written over.
        if (const int at = NumberMarkIndex(*first); at >= 0)
            first->m_pNodes->GetAt(at) = mark;
        first->m_flags[3] = static_cast<BYTE>((first->m_flags[3] & ~line_flag::kHasEndnoteMark) | line_flag::kHasFootnoteMark);
    }
    KVLine* last = moved.GetTail();
    KVLineList* lines = created->m_pOwner;
    // The created line serves as insertion point and as pattern for number and style, so it can go
    // only after the real text stands behind it.
    lines->InsertListAfter(created, moved);
    lines->UnlinkAndDelete(created);
    if (endnotes->m_noteCount > 0) {
        RenumberEndnotes(doc, anchorLine, nullptr, offset + 1, n);
        // The former second endnote is now number 1 and takes over the first-endnote attribute.
        if (n == 1) {
            WORD para = 0;
            EndnoteStyle(doc, &para);
            if (KVLine* first = doc->FindNoteText(4, 1))
                GiveParagraphAttribute(first, WithFirstEndnoteSpace(doc, para));
        }
    }
    const int number = static_cast<int>(mark.value & 0xFFFF);
    const int inPage = static_cast<int>(mark.value >> 16);
    // A mark of 0x00020005 is number 5 with 2 in the upper half, so later anchors continue with 6
    // and 3. Nothing follows when the count equals the number.
    if (footnotes->m_noteCount > number)
        RenumberFootnotes(doc, anchorLine, nullptr, offset + 1, number + 1, inPage + 1);
    FinishConversion(doc, m_caret, anchorLine, last);
    return TRUE;
}
