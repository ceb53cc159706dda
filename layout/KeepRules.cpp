// After body text is reflowed its paragraphs follow the keep rules (no first line alone at the
// bottom of a holder, no last line alone at the top of the next, paragraphs kept together or
// with the next); after a frame's text is reflowed the frame is fitted to it (its vertical
// alignment is the frame's own, tables/FrameVerticalAlignment.cpp).
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineNodes.h"
#include "docmodel/LineStrips.h"
#include "docmodel/LiveLines.h"
#include "docmodel/TextFlow.h"
#include "drawing/OutlineShapeOps.h"
#include "layout/LayoutQueries.h"
#include "tables/KVFrameMove.h"

namespace {
constexpr BYTE kProtectLines = 0x08;   // paragraph byte 14
constexpr BYTE kKeepWithNext = 0x10;
constexpr BYTE kKeepTogether = 0x20;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
bool IsHolderFirst(const KVLine* line) { return line->m_pOwner && line->m_pOwner->GetHead() == line; }
bool EndsWithBreakNode(const KVLine* line)
{
    const KVCharNode* last = line->GetLastNode();
    return last && (last->IsColumnBreak() || last->IsPageBreak());
}
}  // namespace

KVLine* CKivDoc::ApplyParagraphKeepRules(KVLine* firstLine, KVLine* endLine)
{
    if ((m_flags & kivdoc_flags::kWebLayout) || !firstLine || !m_paraAtts)
        return endLine;
    const bool perParagraph = (m_flags2 & layout_flags::kParagraphKeeps) != 0;
    // Moved lines laid out in a wider holder take in the text of the lines after them, and the
    // lines left empty go: the end of the walk may be one of them. Taken in, it was laid out by
    // that composition, and the reflow ended where the composition stopped.
    const KVLineRef walkEnd = endLine;
    KVLine* reached = endLine;
    // Moves the lines from line on to holder and composes them again; false when the walk ends
    // there: the document-wide rules leave the rest to that composition, and an end of the walk
    // it took in was laid out by it.
    auto moveAndCompose = [&](KVLine* line, KVFrame* holder) -> bool {
        MoveLinesToHolder(line, holder, TRUE);
        KVLine* stable = ComposeUntilStable(line);
        if (!perParagraph || walkEnd.IsGone()) {
            reached = stable;
            return false;
        }
        return true;
    };
    // After a move the walk goes on after the moved line's paragraph, unless the end of the walk
    // lies within it.
    auto nextAfterParagraph = [&](KVLine* moved) -> KVLine* {
        KVLine* last = GetParagraphLastLine(moved);
        for (KVLine* l = moved; l; l = GetNextLineInFlow(l)) {
            if (l == walkEnd.Get())
                return l;
            if (l == last)
                break;
        }
        return last ? GetNextLineInFlow(last) : nullptr;
    };
    for (KVLine* b = firstLine; b && b != walkEnd.Get();) {
        KVFrame* h = HolderOf(b);
        KVLine* next = GetNextLineInFlow(b);
        const BYTE keeps = m_paraAtts->GetAttOrDefault(b->m_paraAtt).spacingKind;
        const bool start = b->IsParagraphStart();
        const bool end = b->IsParagraphEnd();
        if (b->m_flags[1] != 0 || !h) {
            b = next;
            continue;
        }
        // The line that moves with what follows it in its holder, and where to; none: nothing.
        KVLine* mover = nullptr;
        KVFrame* target = nullptr;
        if (start && !end) {
            // A first line alone at the bottom of its holder goes to the next.
            if (next && HolderOf(next) != h && !IsHolderFirst(b) && (!perParagraph || (keeps & kProtectLines))) {
                mover = b;
                target = HolderOf(next);
            }
        } else if (end && !start && !EndsWithBreakNode(b)) {
            KVLine* first = GetParagraphFirstLine(b);
            KVLine* p = GetPrevLineInFlow(b);
            if (perParagraph && (keeps & kKeepTogether)) {
                if (first && HolderOf(first) != h && !IsHolderFirst(first)) {
                    mover = first;
                    target = h;
                }
            } else if (perParagraph && (keeps & kKeepWithNext)) {
                if (next && first && !IsHolderFirst(first) && HolderOf(first) != HolderOf(next)) {
                    mover = first;
                    target = HolderOf(next);
                }
            } else if (IsHolderFirst(b) && p && HolderOf(p) != h && !IsHolderFirst(p) &&
                       (!perParagraph || (keeps & kProtectLines))) {
                // A last line alone at the top of a holder takes the line before it along.
                KVLine* along = p;
                if (first == GetPrevLineInFlow(p) || !perParagraph)
                    along = first;
                if (along && HolderOf(along) == HolderOf(p) && !IsHolderFirst(along)) {
                    mover = along;
                    target = h;
                }
            }
        } else if (start && end && perParagraph && (keeps & kKeepWithNext) && !EndsWithBreakNode(b)) {
            if (!IsHolderFirst(b) && next && HolderOf(next) != h) {
                mover = b;
                target = HolderOf(next);
            }
        }
        if (!mover) {
            b = next;
            continue;
        }
        // The document-wide rules leave the rest to the composition after their move.
        if (!moveAndCompose(mover, target))
            return reached;
        b = nextAfterParagraph(mover);
    }
    return reached;
}

void CKivDoc::FitAutoSizeFrame(KVPage* page, KVFrame* frame, BOOL reanchor)
{
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!last || last->m_position == KVLine::kUnplaced)
        return;
    RECT r = frame->m_rect;
    if (frame->m_direction)
        r.left = r.right - GetLineBottom(this, last) - frame->m_textMargins.left;
    else
        r.bottom = r.top + GetLineBottom(this, last) + frame->m_textMargins.bottom;
    if (r.left == frame->m_rect.left && r.bottom == frame->m_rect.bottom)
        return;
    frame->SetRect(r, TRUE);
    InvalidateView();
    AutoSizeTextFrame(page, frame);
    // Re-laying out the anchor may compose the frame's text again, which fits the frame again:
    // that nested fit leaves the anchor to this one, so a frame whose size and place depend on
    // each other cannot recurse.
    static bool reanchoring = false;
    if (reanchor && frame->IsPlacedInText() && !reanchoring) {
        reanchoring = true;
        RelayoutObjectAnchor(frame);
        reanchoring = false;
    }
    const bool pageArea = frame->m_kind == frame_kind::kNoteArea || frame->m_kind == frame_kind::kHeader ||
                          frame->m_kind == frame_kind::kFooter;
    if (pageArea && page && !frame->IsPlacedInText() && frame->GetWrapMode() != 0) {
        page->RebuildRunAround();
        RelayoutPageText(page);
    }
}

void CKivDoc::AutoSizeTextFrame(KVPage* /*page*/, KVFrame* frame)
{
    if (!frame || !frame->m_pOutlineShape)
        return;
    const RECT old = frame->m_rect;
    const RECT& m = frame->m_textMargins;
    const RECT area = {old.left + m.left, old.top + m.top, old.right - m.right, old.bottom - m.bottom};
    RECT fitted;
    if (!FitOutlineShapeToText(frame->m_pOutlineShape, area, &fitted) || EqualRect(&fitted, &old))
        return;
    InvalidateView();
    frame->SetRect(fitted, TRUE);
    FitOutlineShapeToRect(frame->m_pOutlineShape, fitted, 0);
    // The text keeps its area: the margins are what the shape leaves around it now.
    frame->m_textMargins = RECT{area.left - fitted.left, area.top - fitted.top, fitted.right - area.right,
                                fitted.bottom - area.bottom};
    if (fitted.left != old.left || fitted.top != old.top)
        MoveAnchoredObjects(this, frame, fitted.left - old.left, fitted.top - old.top, FALSE);
}
