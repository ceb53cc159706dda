// The note area of a body frame laid out while a line with footnote anchors is committed: the
// area grows to the room below the line, its texts are laid out, it shrinks to the notes that
// belong there, and the notes that do not fit move on to the next column or page.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LineNodes.h"
#include "docmodel/LineStrips.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteAreaNumbers.h"
#include "layout/NoteAreas.h"
#include "layout/NoteNumbering.h"
#include "layout/PageMadeAgain.h"
#include "tables/KVFrameMove.h"

namespace {

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Clears the note-layout number on every way out.
struct NoteLayoutScope {
    CKivDoc* doc;
    NoteLayoutScope(CKivDoc* d, LONG number) : doc(d) { doc->SetLayoutNoteNumber(number); }
    ~NoteLayoutScope() { doc->SetLayoutNoteNumber(0); }
};

void MarkForLayout(KVLine* from, KVLine* to)
{
    for (KVLine* l = from; l; l = GetNextLineInFlow(l)) {
        l->m_flags[2] |= line_flag::kNeedsLayout;
        if (l == to)
            break;
    }
}

void MarkLinesUpTo(KVFrame* area, LONG number)
{
    KVLineList* lines = area->GetLineList();
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l && l->m_noteNumber <= number; l = lines->GetNext(l))
        l->m_flags[2] |= line_flag::kNeedsLayout;
}

void UpdateFirstDirtyPage(CKivDoc* doc, KVPage* page)
{
    const int number = GetPageIndex(page) + 1;
    if (number <= 0)
        return;
    if (doc->m_pendingLayoutPage <= 0 || number < doc->m_pendingLayoutPage) {
        doc->m_pendingLayoutPage = static_cast<SHORT>(number);
        if (KVLine* first = page->GetFirstLine())
            first->m_flags[2] |= line_flag::kNeedsLayout;
    }
}

// The body holder after B in the flow; a page is added at the end of the document when there
// is none.
KVFrame* NextBodyHolder(CKivDoc* doc, KVFrame* body)
{
    if (KVFrame* next = GetNextLineHolder(body))
        return next;
    // Made where the layout removed a page before, the page takes back what that page left.
    return InsertPageMadeAgain(*doc, doc->GetPageCount());
}

// The area of a body holder, made (empty, along its foot) when it has none.
KVFrame* EnsureNoteArea(CKivDoc* doc, KVFrame* body)
{
    if (KVFrame* area = GetLinkedNoteArea(body->m_pPage, body))
        return area;
    RECT r;
    GetNewNoteAreaRect(doc, body, &r);
    KVFrame* area = CreateFootnoteAreaFrame(doc, body, r);
    if (area)
        LinkNoteArea(body, area);
    return area;
}

// The first area of a body holder after B that has one.
KVFrame* NextNoteArea(KVFrame* body)
{
    for (KVFrame* g = GetNextLineHolder(body); g; g = GetNextLineHolder(g))
        if (KVFrame* area = GetLinkedNoteArea(g->m_pPage, g))
            return area;
    return nullptr;
}

// Sets the area's edge towards the body (top, or right in vertical writing) and moves what is
// anchored to it with that edge.
void SetAreaEdge(CKivDoc* doc, KVFrame* area, LONG edge)
{
    RECT r = area->m_rect;
    const RECT old = r;
    if (area->m_direction)
        r.right = edge;
    else
        r.top = edge;
    if (EqualRect(&r, &old))
        return;
    area->SetRect(r, TRUE);
    if (area->m_direction)
        MoveAnchoredObjects(doc, area, r.right - old.right, 0, FALSE);
    else
        MoveAnchoredObjects(doc, area, 0, r.top - old.top, FALSE);
    doc->InvalidateView();
}

// The area shrinks so that H is its last line.
void ShrinkToLine(CKivDoc* doc, KVFrame* area, const KVLine* H)
{
    const LONG bottom = GetLineBottom(doc, H);
    if (area->m_direction)
        SetAreaEdge(doc, area, std::min(area->m_rect.right, area->m_rect.left + bottom));
    else
        SetAreaEdge(doc, area, std::max(area->m_rect.top, area->m_rect.bottom - bottom));
}

// Detaches the area's lines from `from` on into a list of their own.
void DetachFrom(KVFrame* area, KVLine* from, KVLineList& into)
{
    KVLineList* lines = area->GetLineList();
    for (KVLine* l = from; l && lines;) {
        KVLine* next = lines->GetNext(l);
        lines->Unlink(l);
        into.AddTail(l);
        l = next;
    }
}

// Lines an edit emptied at the head of the area go before it is laid out, as a reflow from there
// would remove them: the layout holds on to the area's first line, which must be one that stays.
// As a reflow, it keeps them when no text follows them in the flow.
void DropEmptiedHeadLines(CKivDoc* doc, KVFrame* area)
{
    for (KVLine* l = area->GetFirstLine(); l && l->GetNodeCount() == 0 && GetNextNonEmptyLine(l);
         l = area->GetFirstLine())
        if (!RemoveEmptyLine(l, doc->GetCaret(), FALSE))
            return;
}

void GiveLinesToHead(KVFrame* area, KVLineList& lines)
{
    KVLineList* target = area->GetLineList();
    if (!target) {
        area->m_pContent = KVFrame::CreateContent(area, frame_kind::kNoteArea);
        target = area->GetLineList();
    }
    target->m_pOwnerFrame = area;
    target->PrependList(lines);
}

}  // namespace

KVLine* CKivDoc::FindNoteText(int kind, LONG number)
{
    if (number <= 0)
        return nullptr;
    if (kind == 1) {
        for (KVLine* l = GetFirstNoteAreaLine(); l; l = GetNextLineInFlow(l))
            if (l->m_noteNumber == number)
                return l;
        return nullptr;
    }
    if (kind == 4) {
        for (KVLine* l = GetDocLastLine(this); l && l->m_noteNumber != 0; l = GetPrevLineInFlow(l))
            if (l->m_noteNumber == number)
                return GetNoteFirstLine(l);
        return nullptr;
    }
    return nullptr;
}

// The pages being edited and laid out: the body pages, or the master pages while they are edited,
// whose text can hold footnotes too (the layout moves those notes' texts within those pages).
KVLine* CKivDoc::GetFirstNoteAreaLine()
{
    KVPageArray* pages = (m_flags & kivdoc_flags::kWebLayout) ? m_bodyPages.get() : GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        KVFrameList* objects = pages->GetAt(i)->m_objectList;
        for (KVFrame* f = objects ? objects->GetHead() : nullptr; f; f = objects->GetNext(f))
            if (f->m_kind == frame_kind::kNoteArea && f->GetFirstLine())
                return f->GetFirstLine();
    }
    return nullptr;
}

int CKivDoc::LayoutNoteArea(KVFrame* B, KVLine* L, LONG /*first*/, LONG a)
{
    KVPage* page = B ? B->m_pPage : nullptr;
    if (!B || !L || !page) {
        ShowUnexpectedError(3000);
        return 0;
    }
    NoteLayoutScope scope(this, a);
    const bool vertical = B->m_direction != 0;
    LONG v = GetLineBottom(this, L);
    if (v == 0)
        return 0;
    v = vertical ? B->m_rect.right - v : B->m_rect.top + v;
    const LONG w = GetFootnoteAllowance(this);
    v = vertical ? v - w : v + w;

    KVFrame* Q = GetLinkedNoteArea(page, B);
    if (Q)
        DropEmptiedHeadLines(this, Q);
    // An area left without lines takes its notes' texts back from the next one, as a missing area
    // would.
    if (!Q || !Q->GetFirstLine()) {
        KVFrame* source = NextNoteArea(B);
        if (!source)
            return 0;
        Q = EnsureNoteArea(this, B);
        if (!Q)
            return 0;
        AppendHolderLines(Q, source);
        if (!source->GetFirstLine())
            RemoveNoteArea(this, source, Q);
    }
    KVLine* P = Q->GetFirstLine();
    if (!P)
        return 0;

    KVLine* overflow = nullptr;
    KVLineList detached;
    const LONG oneLine = P->m_height + GetLineGap(P, 0);
    const bool fitsOne = vertical ? Q->m_rect.left + oneLine <= v : Q->m_rect.bottom - oneLine >= v;
    if (!fitsOne) {
        overflow = P;
    } else {
        SetAreaEdge(this, Q, v);
        MarkForLayout(P, Q->GetLastLine());
        ReflowParagraphsFrom(P);
        if (KVLine* H = FindLastFittingNoteLine(this, Q, a)) {
            ShrinkToLine(this, Q, H);
            page->RebuildRunAround();
            overflow = Q->GetLineList()->GetNext(H);
        } else {
            overflow = Q->GetFirstLine();
        }
    }
    KVFrame* current = B;
    KVFrame* area = Q;
    while (overflow) {
        // The area left empty goes only once its lines have their new holder, which the caret
        // standing in them then names; when no holder can be had they go back.
        DetachFrom(area, overflow, detached);
        if (overflow->m_noteNumber > a) {
            for (KVLine* l = detached.GetHead(); l; l = detached.GetNext(l))
                l->m_flags[2] |= line_flag::kNeedsLayout;
            KVFrame* target = NextNoteArea(current);
            bool madeNow = false;
            if (!target) {
                KVFrame* next = NextBodyHolder(this, current);
                madeNow = next && !GetLinkedNoteArea(next->m_pPage, next);
                target = next ? EnsureNoteArea(this, next) : nullptr;
            }
            if (!target) {
                area->GetLineList()->AppendList(detached);
                return 0;
            }
            GiveLinesToHead(target, detached);
            if (!area->GetFirstLine())
                RemoveNoteArea(this, area, target);
            RECT r = target->m_rect;
            if (target->m_direction)
                r.right = r.left;
            else
                r.top = r.bottom;
            target->SetRect(r, TRUE);
            if (madeNow)
                KeepTakenBackCorners(*this, *target);
            target->m_pPage->RebuildRunAround();
            if (KVFrame* body = target->m_linkId ? target->m_pPage->FindFrame(target->m_linkId) : nullptr)
                MarkForLayout(GetNextLineInFlow(L), body->GetLastLine());
            UpdateFirstDirtyPage(this, target->m_pPage);
            break;
        }
        KVFrame* G = NextBodyHolder(this, current);
        KVFrame* next = G ? EnsureNoteArea(this, G) : nullptr;
        if (!next) {
            area->GetLineList()->AppendList(detached);
            return 0;
        }
        GiveLinesToHead(next, detached);
        if (!area->GetFirstLine())
            RemoveNoteArea(this, area, next);
        MarkLinesUpTo(next, a);
        LONG edge = G->m_direction ? G->m_rect.right - w : G->m_rect.top + w;
        if (const KVFrame* header = G->m_pPage->GetHeaderArea())
            edge = G->m_direction ? std::min(edge, header->m_rect.left) : std::max(edge, header->m_rect.bottom);
        SetAreaEdge(this, next, edge);
        ReflowParagraphsFrom(next->GetFirstLine());
        KVLine* X = FindLastFittingNoteLine(this, next, a);
        if (X) {
            ShrinkToLine(this, next, X);
            MarkForLayout(GetNextLineInFlow(L), G->GetLastLine());
        } else {
            X = next->GetFirstLine();
        }
        G->m_pPage->RebuildRunAround();
        UpdateFirstDirtyPage(this, G->m_pPage);
        current = G;
        area = next;
        overflow = X ? next->GetLineList()->GetNext(X) : nullptr;
    }
    if (KVFrame* after = NextNoteArea(current)) {
        KVPage* from = after->m_pPage;
        RemoveEmptyNoteAreasFrom(this, after);
        RemoveEmptyPagesFrom(GetPageIndex(from) + 1);
    }
    return 1;
}

int CKivDoc::MoveNoteTextsToArea(KVPage* page, KVFrame* B, LONG n)
{
    if (!page || !B)
        return 0;
    KVFrame* area = GetLinkedNoteArea(page, B);
    KVLine* text = FindNoteText(1, n);
    if (!area || !text || HolderOf(text) != area)
        return 1;
    KVFrame* N = NextBodyHolder(this, B);
    KVFrame* target = N ? NextNoteArea(B) : nullptr;
    if (N && (!target || target->m_pPage != N->m_pPage))
        target = EnsureNoteArea(this, N);
    if (!target)
        return 0;
    MoveLinesToHolder(text, target, FALSE);
    if (KVLine* last = area->GetLastLine())
        ShrinkToLine(this, area, last);
    else
        RemoveNoteArea(this, area, target);
    page->RebuildRunAround();
    target->m_pPage->RebuildRunAround();
    return 1;
}

namespace {
// The composer keeps a holder's first line even when it is taller than the holder (so that
// overflow cannot run on for ever): a note area's only line that grew stays placed, reaching
// past the area's edge. Such a line did not fit as much as one left unplaced.
bool LastLineOutgrowsArea(CKivDoc* doc, KVFrame* area)
{
    const KVLine* last = area->GetLastLine();
    if (!last || last->m_position == KVLine::kUnplaced)
        return false;
    const LONG height = area->m_direction ? area->m_rect.right - area->m_rect.left : area->m_rect.bottom - area->m_rect.top;
    return GetLineBottom(doc, last) > height;
}
}  // namespace

int CKivDoc::GrowNoteArea(KVFrame* area, LONG f)
{
    if (!area || !area->m_pPage || !(GetFirstUnplacedLine(area) || LastLineOutgrowsArea(this, area)) || !m_kivOp)
        return 0;
    m_kivOp->RelayoutNoteArea(area->m_pPage, f);
    return 1;
}

int CKivDoc::ShrinkNoteArea(KVFrame* area, LONG f)
{
    KVLine* last = area ? area->GetLastLine() : nullptr;
    if (!last || !m_kivOp)
        return 0;
    const LONG height = area->m_direction ? area->m_rect.right - area->m_rect.left : area->m_rect.bottom - area->m_rect.top;
    if (GetLineBottom(this, last) >= height - GetLineGap(last, 0))
        return 0;
    m_kivOp->RelayoutNoteArea(area->m_pPage, f);
    return 1;
}

void KVKivOp::RelayoutNoteArea(KVPage* page, LONG f)
{
    CKivDoc* doc = m_document;
    if (!doc || !page)
        return;
    KVLine* last = page->GetLastLine();
    KVLine* anchorLine = nullptr;
    for (KVLine* l = last; l && l->GetPage() == page; l = GetPrevLineInFlow(l)) {
        if (!(l->m_flags[0] & line_flag::kHasFootnote))
            continue;
        for (int i = 0; i < l->GetNodeCount() && !anchorLine; ++i)
            if (IsFootnoteAnchor(*l->GetNode(i)) && static_cast<LONG>(l->GetNode(i)->value & 0xFFFF) == f)
                anchorLine = l;
        if (anchorLine)
            break;
    }
    if (!anchorLine)
        return;
    MarkForLayout(anchorLine, last);
    UpdateFirstDirtyPage(doc, page);
    doc->ReflowFrom(anchorLine, last, TRUE);
    doc->InvalidateView();
}

void CKivDoc::RefitPageArea(KVFrame* area)
{
    if (!area)
        return;
    if (area->m_kind == frame_kind::kNoteArea) {
        KVLine* last = area->GetLastLine();
        if (last && LastLineOutgrowsArea(this, area))
            GrowNoteArea(area, last->m_noteNumber);
        else if (last && last->m_position != KVLine::kUnplaced)
            ShrinkNoteArea(area, last->m_noteNumber);
        else if (KVLine* unplaced = GetFirstUnplacedLine(area))
            GrowNoteArea(area, unplaced->m_noteNumber);
    } else if (area->m_kind == frame_kind::kHeader || area->m_kind == frame_kind::kFooter) {
        KVLine* last = area->GetLastLine();
        if (!last || last->m_position == KVLine::kUnplaced)
            GrowHeaderFooterArea(area);
        else
            ShrinkHeaderFooterArea(area);
    }
}
