#include "layout/PageOverflow.h"

// Text that overflows its holder while it is laid out runs on into the next column, the next piece
// of a split cell or the next page; and the first footnote anchors of what moves.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "layout/PageMadeAgain.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"

namespace {

// A holder whose lines have all gone keeps no empty line list.
void DropEmptyLineList(KVFrame* holder)
{
    KVLineList* lines = holder ? holder->GetLineList() : nullptr;
    if (lines && lines->IsEmpty()) {
        holder->m_pContent = nullptr;
        delete lines;
    }
}

KVLineList* EnsureLineList(KVFrame* holder)
{
    if (!holder->m_pContent)
        holder->m_pContent = KVFrame::CreateContent(holder, holder->m_kind);
    KVLineList* lines = holder->GetLineList();
    if (lines)
        lines->m_pOwnerFrame = holder;
    return lines;
}


LONG FirstAnchorFrom(KVLine* line)
{
    for (; line; line = line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr)
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (node->kind == node_kind::kNote && node->flags == node_flag::kFootnoteAnchor)
                return static_cast<LONG>(node->value & 0xFFFF);
        }
    return 0;
}

}  // namespace

int CKivDoc::MoveOverflowToNextHolder(KVPage* page, KVFrame* holder, KVLine* line)
{
    if (!holder || !line)
        return 0;
    if (holder->m_kind == frame_kind::kBodyText) {
        KVFrame* next = holder->m_pOwner ? holder->m_pOwner->GetNext(holder) : nullptr;
        while (next && !next->HoldsLines())
            next = next->m_pOwner->GetNext(next);
        if (!next)
            return MoveOverflowToNextPage(page, holder, line);
        EnsureLineList(next);
        MoveLinesToHolder(line, next, FALSE);
        DropEmptyLineList(holder);
        return 1;
    }
    if (holder->m_kind == frame_kind::kCellText && holder->m_pCell) {
        CTableCell* cell = holder->m_pCell;
        CTableCell* piece = GetNextCellPiece(this, cell);
        if (piece && piece->m_pFrame) {
            EnsureLineList(piece->m_pFrame);
            MoveLinesToHolder(line, piece->m_pFrame, FALSE);
            return 1;
        }
        // The cell has no later piece to take its text: it ends here.
        if (cell->GetPieceState() == cell_piece::kFirst)
            cell->SetPieceState(cell_piece::kWhole);
        else if (cell->GetPieceState() == cell_piece::kMiddle)
            cell->SetPieceState(cell_piece::kLast);
        return 0;
    }
    return 0;
}

int CKivDoc::MoveOverflowToNextPage(KVPage* page, KVFrame* holder, KVLine* line)
{
    if (!page || !holder || !line || holder->m_kind != frame_kind::kBodyText || GetLayoutNoteNumber() != 0)
        return 0;
    KVFrame* target = GetNextLineHolder(page->GetLastFrame());
    if (!target) {
        // Made where the layout removed a page before (an undo laying the text over that place
        // again), the page takes that page's settings, frame numbers and anchored frames.
        target = InsertPageMadeAgain(*this, page->m_pageNumber);
        if (!target) {
            PrepareLinesForLayout(holder, line);
            return 0;
        }
    }
    KVLineList* targetLines = EnsureLineList(target);
    if (!targetLines)
        return 0;
    // The later columns of the page go first, from the last one back, so that their order stays.
    for (KVFrame* f = page->m_bodyList->GetTail(); f && f != holder; f = page->m_bodyList->GetPrev(f)) {
        if (KVLineList* lines = f->GetLineList()) {
            targetLines->PrependList(*lines);
            DropEmptyLineList(f);
        }
    }
    MoveLinesToHolder(line, target, FALSE);
    DropEmptyLineList(holder);
    return 1;
}

LONG GetFirstFootnoteAnchor(CKivDoc* document, KVFrame* holder, KVLine* line)
{
    const KVNote* footnotes = document && document->m_typesetInfo ? document->m_typesetInfo->m_footnote : nullptr;
    if (!footnotes || footnotes->m_noteCount == 0 || !holder || !line)
        return 0;
    return FirstAnchorFrom(line);
}

LONG GetFirstFootnoteAnchorOnPage(CKivDoc* document, KVPage* page, KVFrame* holder, KVLine* line)
{
    if (const LONG first = GetFirstFootnoteAnchor(document, holder, line))
        return first;
    if (!page || !holder || holder->m_pOwner != page->m_bodyList)
        return 0;
    for (KVFrame* f = page->m_bodyList->GetNext(holder); f; f = page->m_bodyList->GetNext(f))
        if (const LONG number = GetFirstFootnoteAnchor(document, f, f->GetFirstLine()))
            return number;
    return 0;
}
