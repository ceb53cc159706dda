// New frame lines, text frames and pages, the page break before a frame, facing-page margins,
// the table of a line and the frame notifications of page undo.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/MessageBoxes.h"
#include "editing/PageOperations.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/KVFrameMove.h"
#include "tables/TableParts.h"

namespace {

constexpr WORD kLineFeed = 10;
constexpr DWORD kMergeColumnsOnInsertAfter = 0x20000000;
constexpr LONG kSmallestCellLine = 20;
// Frames nest inside groups, tables and text at most this deep.
constexpr int kMaxNesting = KVFrameList::kMaxGroupDepth;

bool FacingPages(const CKivDoc& doc) { return doc.m_pagination && doc.m_pagination->m_arrangement == 1; }

void CopyPaper(KVPaperSize& to, const KVPaperSize& from)
{
    to.m_width = from.m_width;
    to.m_height = from.m_height;
    to.m_kind = from.m_kind;
    to.m_landscape = from.m_landscape;
    to.m_option = from.m_option;
    to.m_margins = from.m_margins;
}

bool SamePaper(const KVPaperSize& a, const KVPaperSize& b)
{
    return a.m_width == b.m_width && a.m_height == b.m_height;
}

// The paragraph attribute of a new cell's first line: the default one with the settings' cell
// alignment, its line spacing raised where the default size would give a line under 20 twips.
KVParaAtt CellParaAtt(const KVParaAtt& base, WORD size)
{
    KVParaAtt att = base;
    if (KVAppEnv* env = GetAppEnv())
        att.options = static_cast<BYTE>((att.options & 0xF0) | (env->cellDefaults.alignment & 0x0F));
    if (size == 0)
        return att;
    if (att.GetSpacingKind() == 1) {
        if (LONG{size} * att.lineSpacing / 100 < kSmallestCellLine)
            att.lineSpacing = static_cast<SHORT>(2000 / size);
    } else if (LONG{size} + att.lineSpacing < kSmallestCellLine) {
        att.lineSpacing = kSmallestCellLine;
    }
    return att;
}

void ForEachFrame(CKivDoc& doc, KVFrame* frame, void (*callback)(KVFrame*), int depth);

void ForEachAnchoredInLines(CKivDoc& doc, KVFrame* holder, void (*callback)(KVFrame*), int depth)
{
    KVLineList* lines = holder->GetLineList();
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->IsObjectAnchor())
                if (KVFrame* object = doc.FindFrameById(line->GetNode(i)->value, holder); object && object != holder)
                    ForEachFrame(doc, object, callback, depth + 1);
}

void ForEachFrame(CKivDoc& doc, KVFrame* frame, void (*callback)(KVFrame*), int depth)
{
    if (!frame || depth > kMaxNesting)
        return;
    if (frame->m_kind == 11 || frame->m_kind == 13 || frame->IsImageFrame()) {
        callback(frame);
    } else if (frame->m_kind == frame_kind::kTable) {
        const CTable* table = GetFrameTable(frame);
        for (CTableRow* row = table ? table->m_pFirstRow : nullptr; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                if (cell->m_pFrame)
                    ForEachAnchoredInLines(doc, cell->m_pFrame, callback, depth + 1);
    } else if (frame->HoldsLines()) {
        ForEachAnchoredInLines(doc, frame, callback, depth);
    } else if (KVFrameList* members = frame->GetMemberList()) {
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            ForEachFrame(doc, m, callback, depth + 1);
    }
}

}  // namespace

void ShowPageRefusal(UINT messageId)
{
    CString text;
    text.LoadString(messageId);
    MessageBoxText(text, MB_ICONWARNING);
}

int CKivDoc::InitFrameLines(KVFrame* frame, BOOL pageBreak)
{
    if (!frame)
        return 0;
    frame->PrepareContent();
    if (!frame->HoldsLines())
        return 0;
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame->m_kind);
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return 0;
    lines->m_pOwnerFrame = frame;
    if (lines->IsEmpty()) {
        auto* line = new KVLine;
        line->m_position = KVLine::kUnplaced;
        lines->AddTail(line);
    }
    KVLine* line = lines->GetHead();
    if (line->m_pNodes)
        return 1;
    const KVTextAtt& text = GetDefaultTextAtt();
    const WORD textIndex = static_cast<WORD>(m_textAtts->FindOrAdd(text));
    const BYTE breakFlag = pageBreak && frame->m_kind == frame_kind::kBodyText ? node_flag::kPageBreak : 0;
    line->EnsureNodes().Add(MakeCharNode(kLineFeed, textIndex, node_kind::kText, breakFlag));
    const WORD size = std::max(text.sizeWide, text.sizeLatin);
    const KVParaAtt para = frame->m_kind == frame_kind::kCellText ? CellParaAtt(GetDefaultParaAtt(), size)
                                                                  : GetDefaultParaAtt();
    line->m_paraAtt = static_cast<WORD>(m_paraAtts->FindOrAdd(para));
    line->m_flags[2] |= line_flag::kNeedsLayout;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_height = size;
    line->m_extra = 0;
    return 1;
}

KVFrame* CKivDoc::CreateTextFrame(KVPage* page, const RECT& rect)
{
    if (!page)
        return nullptr;
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTextFrame;
    frame->m_frameNumber = NextFrameNumber();
    frame->SetPage(page, 0);
    frame->m_direction = static_cast<BYTE>((m_flags >> 14) & 3);
    frame->SetWrapMode(static_cast<int>((m_flags >> 4) & 3));
    frame->m_textMargins = m_defaultInnerMargins;
    POINT topLeft{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)};
    POINT bottomRight{std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    ClampPointToPage(page, topLeft, bottomRight);
    const KVTextAtt& text = GetDefaultTextAtt();
    const LONG smallest = static_cast<LONG>(std::max(text.sizeWide, text.sizeLatin) * 1.2 + 1.0);
    RECT box{topLeft.x, topLeft.y, std::max(bottomRight.x, topLeft.x + smallest),
             std::max(bottomRight.y, topLeft.y + smallest)};
    frame->SetRect(box, TRUE);
    // A new frame's corners are its rectangle. Mapped there from the placeholder corners they
    // come out a unit inside its edges for most sizes and places, and every later move maps
    // them onto the rectangle again: the undo of a move that only carried the frame along with
    // its text then saved other corners than the frame had.
    const POINT corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    frame->SetCorners(corners);
    InitFrameLines(frame, FALSE);
    return frame;
}

KVFrame* CKivDoc::InsertPage(int pageNumber, BOOL before, const KVPageSettings* settings)
{
    KVPageArray* pages = GetPageArray();
    if (pageNumber == 0 || !pages)
        return nullptr;
    KVPage* source = nullptr;
    if (FacingPages(*this) && pageNumber > 1)
        source = pages->GetAt(before ? pageNumber - 1 : pageNumber - 2);
    else if (FacingPages(*this) && !before)
        source = m_masterPages ? m_masterPages->GetAt(1) : nullptr;
    else
        source = pages->GetAt(pageNumber - 1);
    if (!source || !source->m_paper || !source->m_pageDef)
        return nullptr;

    auto* page = new KVPage(pages);
    if (!page->m_paper || !page->m_pageDef) {
        delete page;
        return nullptr;
    }
    CopyPaper(*page->m_paper, settings ? settings->paper : *source->m_paper);
    *page->m_pageDef = settings ? settings->pageDef : *source->m_pageDef;
    page->m_masterNumber = settings ? settings->masterNumber : source->m_masterNumber;
    page->m_flags = (page->m_flags & ~DWORD{1}) | ((settings ? settings->flags : source->m_flags) & 1);
    if (!before && (m_flags & kMergeColumnsOnInsertAfter))
        page->m_pageDef->MergeBlocks();
    page->CreateColumnFrames();
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
        f->m_frameNumber = NextFrameNumber();

    if (before) {
        pages->InsertPageAt(pageNumber, page);
    } else {
        pages->InsertPage(pageNumber, page);
        ++pageNumber;
    }
    CopyHeaderFooterToPage(pageNumber, source, 3);
    if (FacingPages(*this))
        RealignFacingPages(pageNumber + 1);
    return page->GetFirstFrame();
}

void CKivDoc::RealignFacingPages(int fromPage)
{
    KVPageArray* pages = GetPageArray();
    if (!FacingPages(*this) || !pages || !m_masterPages)
        return;
    KVPage* masters[2] = {m_masterPages->GetAt(0), m_masterPages->GetAt(1)};
    for (int n = std::max(fromPage, 1); n <= pages->GetSize(); ++n) {
        KVPage* page = pages->GetAt(n - 1);
        const KVPage* master = masters[(n & 1) ? 0 : 1];
        if (!page || !master || !SamePaper(*page->m_paper, *master->m_paper))
            continue;
        const LONG left = page->m_pageDef->leftMargin, right = page->m_pageDef->rightMargin;
        if (left != master->m_pageDef->rightMargin || right != master->m_pageDef->leftMargin)
            continue;
        if (left == right)
            break;
        const LONG dx = right - left;
        for (KVFrameList* list : {page->m_bodyList, page->m_objectList}) {
            // The frames placed in a moved holder's text go with it.
            for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
                MoveFrameOnPage(this, page, f, dx, 0, TRUE);
        }
        *page->m_pageDef = *master->m_pageDef;
    }
}

CTable* GetLineTable(CKivDoc* document, KVLine* line)
{
    if (!document || !line)
        return nullptr;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* frame = document->FindFrameById(node->value);
        if (frame && frame->m_kind == frame_kind::kTable) {
            frame->PrepareContent();
            return GetFrameTable(frame);
        }
    }
    return nullptr;
}

void CKivDoc::ForEachFrameInList(KVFrameList* frames, void (*callback)(KVFrame* frame))
{
    if (!frames || !callback)
        return;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame))
        ForEachFrame(*this, frame, callback, 0);
}

