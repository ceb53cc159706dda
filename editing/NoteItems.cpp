/*
 * Finds the next or previous footnote or endnote, either its anchor in the text (kinds 1 and 4) or
 * its note text (kinds 2 and 8), and reports the position without moving the caret. Both searches
 * first settle a starting point from the caret or the visible page. Inside note text of the wanted
 * kind they step by note number; otherwise they walk the lines of the flow to the nearest anchor
 * and, for a text kind, go on from that anchor to its text. The result is 1 when a position was
 * set, else 0.
 */
#include "editing/NoteItems.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/TextFlow.h"

namespace {

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// The range check lets callers pass a caret offset that lies behind the last node.
bool IsNoteNode(const KVLine* line, int i, int flags)
{
    return i >= 0 && i < line->GetNodeCount() && line->GetNode(i)->kind == node_kind::kNote &&
           line->GetNode(i)->flags == flags;
}

// The two flags tell which kind of note text the caret is in; noteNumber is 0 outside notes.
struct Start {
    KVLine* line = nullptr;
    int offset = 0;
    bool inNoteArea = false;
    bool inEndnoteText = false;
    WORD noteNumber = 0;
};

// Where a search starts: the caret in body text, else the first line of the caret's page or of
// the first visible page.
Start StartOf(KVKivOp* context)
{
    Start s;
    CKivDoc* doc = context->m_document;
    KVCaret* caret = context->m_caret;
    KVLine* line = caret && caret->m_mode != caret_mode::kNone ? caret->m_line : nullptr;
    const KVFrame* holder = HolderOf(line);
    if (holder && holder->m_kind == frame_kind::kBodyText) {
        s.line = line;
        s.offset = caret->m_offset;
        // Endnote text lies in body frames too, so only a nonzero note number sets it apart from
        // ordinary text.
        s.inEndnoteText = line->m_noteNumber != 0;
        s.noteNumber = line->m_noteNumber;
        return s;
    }
    if (holder && holder->m_kind == frame_kind::kNoteArea) {
        s.inNoteArea = true;
        s.noteNumber = line->m_noteNumber;
    }
    // The offset stays 0 here, so the walk begins at the top of the page and not at the caret.
    KVPage* page = holder ? holder->m_pPage : GetDocPage(context->m_firstVisiblePage, doc);
    s.line = page ? page->GetFirstLine() : GetDocFirstLine(doc);
    return s;
}

// The start of the note text of an anchor: kind 1 footnote, 4 endnote.
bool TextOfAnchor(CKivDoc* doc, const KVLine* line, int i, KVTextPos* out)
{
    const bool footnote = line->GetNode(i)->flags == node_flag::kFootnoteAnchor;
    // Only the low half of the value is the note number; the upper half has to be masked off
    // before the lookup.
    KVLine* text = doc->FindNoteText(footnote ? 1 : 4, static_cast<LONG>(line->GetNode(i)->value & 0xFFFF));
    return text && out->Set(text, 0);
}

}  // namespace

int FindNextNoteItem(KVKivOp* context, int kind, KVTextPos* out)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !out || (kind != 1 && kind != 2 && kind != 4 && kind != 8))
        return 0;
    Start s = StartOf(context);
    // From endnote text no anchor search is made.
    if (s.inEndnoteText && (kind == 1 || kind == 4))
        return 0;
    if (kind == 2 && s.inNoteArea) {
        // Footnote texts are stepped by number: from 2 of 3 the result is 3, and from the last one
        // there is none.
        KVLine* text = s.noteNumber < doc->GetFootnoteCount() ? doc->FindNoteText(1, s.noteNumber + 1) : nullptr;
        return text && out->Set(text, 0) ? 1 : 0;
    }
    if (kind == 8 && s.inEndnoteText) {
        KVLine* text = s.noteNumber < doc->GetEndnoteCount() ? doc->FindNoteText(4, s.noteNumber + 1) : nullptr;
        return text && out->Set(text, 0) ? 1 : 0;
    }
    const int anchor = kind == 2 ? 1 : kind == 8 ? 4 : kind;
    int from = s.offset;
    // An anchor right at the caret counts as the current one, so that repeated calls move on.
    if (s.line && IsNoteNode(s.line, from, anchor))
        ++from;
    for (KVLine* l = s.line; l; l = GetNextLineInFlow(l), from = 0) {
        for (int i = from; i < l->GetNodeCount(); ++i) {
            if (!IsNoteNode(l, i, anchor))
                continue;
            if (kind == anchor)
                return out->Set(l, i) ? 1 : 0;
            // The first anchor decides: if its text cannot be found, the search ends with 0 and
            // does not try later anchors.
            return TextOfAnchor(doc, l, i, out) ? 1 : 0;
        }
    }
    return 0;
}

int FindPrevNoteItem(KVKivOp* context, int kind, KVTextPos* out)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !out || (kind != 1 && kind != 2 && kind != 4 && kind != 8))
        return 0;
    Start s = StartOf(context);
    if (s.inEndnoteText && (kind == 1 || kind == 4))
        return 0;
    if (kind == 2 && s.inNoteArea) {
        // Number 1 has no predecessor, and there is no wrap to the last note.
        KVLine* text = s.noteNumber > 1 ? doc->FindNoteText(1, s.noteNumber - 1) : nullptr;
        return text && out->Set(text, 0) ? 1 : 0;
    }
    if (kind == 8 && s.inEndnoteText) {
        KVLine* text = s.noteNumber > 1 ? doc->FindNoteText(4, s.noteNumber - 1) : nullptr;
        return text && out->Set(text, 0) ? 1 : 0;
    }
    const int anchor = kind == 2 ? 1 : kind == 8 ? 4 : kind;
    int before = s.offset;
    // The line is stepped first and its node count read afterwards, so earlier lines are searched
    // from their end; the null test covers the start of the flow.
    for (KVLine* l = s.line; l; l = GetPrevLineInFlow(l), before = l ? l->GetNodeCount() : 0) {
        // The node at the caret is left out: offset 5 starts at node 4, and offset 0 goes straight
        // to the previous line.
        for (int i = std::min(before, l->GetNodeCount()) - 1; i >= 0; --i) {
            if (!IsNoteNode(l, i, anchor))
                continue;
            if (kind == anchor)
                return out->Set(l, i) ? 1 : 0;
            return TextOfAnchor(doc, l, i, out) ? 1 : 0;
        }
    }
    return 0;
}
