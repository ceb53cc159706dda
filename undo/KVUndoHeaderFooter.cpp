#include "undo/KVUndoHeaderFooter.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTypesetInfo.h"
#include "editing/KVCaret.h"
#include "layout/HeaderFooterAreas.h"

namespace {

KVPage* PageAt(CKivDoc* doc, int number)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

bool Passes(CKivDoc* doc, int page, int filter)
{
    return filter < 0 || PagePassesParity(doc->m_pagination.get(), page, static_cast<BYTE>(filter));
}

// The page's area of the part taken out of the page into an item, with a copy of its settings.
KVHeaderFooterItem TakeArea(KVPage* page, int number, bool header)
{
    KVHeaderFooterItem item;
    item.pageNumber = static_cast<SHORT>(number);
    if (const KVHeaderFooter* settings = header ? page->m_header : page->m_footer) {
        item.settings = std::make_unique<KVHeaderFooter>();
        item.settings->CopyFrom(*settings);
    }
    KVFrame* area = header ? page->GetHeaderArea() : page->GetFooterArea();
    if (area && page->m_objectList) {
        if (KVFrame* before = page->m_objectList->GetPrev(area))
            item.previousFrame = before->m_frameNumber;
        page->m_objectList->Unlink(area);
        item.frame = area;
        if (!header)
            page->AlignNoteAreasToFooter(page->m_pageDef && page->m_pageDef->vertical ? 0 : page->m_paper->m_height);
    }
    return item;
}

void Capture(CKivDoc* doc, int first, int last, int parts, int filter, KVUndoHeaderFooter& into)
{
    for (int n = first; n <= last; ++n) {
        KVPage* page = PageAt(doc, n);
        if (!page || !page->m_paper || !Passes(doc, n, filter))
            continue;
        if (parts & header_footer::kFooter)
            into.m_footers.push_back(TakeArea(page, n, false));
        if (parts & header_footer::kHeader)
            into.m_headers.push_back(TakeArea(page, n, true));
        page->RebuildRunAround();
    }
}

void PutBack(KVPage* page, KVHeaderFooterItem& item, bool header)
{
    KVHeaderFooter*& settings = header ? page->m_header : page->m_footer;
    if (item.settings) {
        if (!settings)
            settings = new KVHeaderFooter;
        settings->CopyFrom(*item.settings);
    }
    KVFrame* area = item.frame;
    if (!area || !page->m_objectList)
        return;
    item.frame = nullptr;
    KVFrame* before = item.previousFrame ? page->m_objectList->FindByNumber(item.previousFrame) : nullptr;
    if (before)
        page->m_objectList->InsertAfter(before, area);
    else
        page->m_objectList->AddHead(area);
    area->SetPage(page, 7);
    if (!header && settings && page->m_paper) {
        // A returning footer stands where the footer command puts it: its foot at its distance
        // from the paper's edge, its extent kept.
        RECT r = area->m_rect;
        if (area->m_direction)
            OffsetRect(&r, settings->m_distance - r.left, 0);
        else
            OffsetRect(&r, 0, page->m_paper->m_height - settings->m_distance - r.bottom);
        area->SetRect(r, TRUE);
        page->AlignNoteAreasToFooter(area->m_direction ? r.right + area->m_outerMargins.right
                                                       : r.top - area->m_outerMargins.top);
    }
}

void DeleteItems(std::vector<KVHeaderFooterItem>& items)
{
    for (KVHeaderFooterItem& item : items)
        delete item.frame;
    items.clear();
}

}  // namespace

KVUndoHeaderFooter::~KVUndoHeaderFooter()
{
    DeleteItems(m_headers);
    DeleteItems(m_footers);
}

KVUndoHeaderFooter* CreateHeaderFooterUndo(KVUndoManager* /*undo*/, CKivDoc* doc, int first, int last, int parts,
                                           int filter)
{
    if (!doc || first < 1 || last < first || last > doc->GetPageCount())
        return nullptr;
    auto record = std::make_unique<KVUndoHeaderFooter>();
    record->m_first = static_cast<SHORT>(first);
    record->m_last = static_cast<SHORT>(last);
    record->m_filter = static_cast<signed char>(filter < 0 ? -1 : filter);
    Capture(doc, first, last, parts, filter, *record);
    return record.release();
}

int UndoHeaderFooter(KVUndoManager* /*undo*/, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoHeaderFooter*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc)
        return 0;
    const int parts = (record->m_headers.empty() ? 0 : header_footer::kHeader) |
                      (record->m_footers.empty() ? 0 : header_footer::kFooter);
    // The caret leaves an area that is about to go.
    if (KVCaret* caret = context->m_caret; caret && caret->m_line && caret->m_line->m_pOwner) {
        const KVFrame* holder = caret->m_line->m_pOwner->m_pOwnerFrame;
        if (holder && (holder->m_kind == frame_kind::kHeader || holder->m_kind == frame_kind::kFooter)) {
            KVPage* page = holder->m_pPage;
            KVLine* first = page ? page->GetFirstLine() : nullptr;
            if (first)
                caret->SetPos(first, 0, caret_mode::kCaret);
            else
                caret->Reset();
        }
    }
    KVUndoHeaderFooter current;
    Capture(doc, record->m_first, record->m_last, parts, record->m_filter, current);
    for (KVHeaderFooterItem& item : record->m_headers)
        if (KVPage* page = PageAt(doc, item.pageNumber)) {
            PutBack(page, item, true);
            page->RebuildRunAround();
        }
    for (KVHeaderFooterItem& item : record->m_footers)
        if (KVPage* page = PageAt(doc, item.pageNumber)) {
            PutBack(page, item, false);
            page->RebuildRunAround();
        }
    for (int n = record->m_first; n <= record->m_last; ++n)
        if (KVPage* page = PageAt(doc, n))
            page->ReflowText();
    DeleteItems(record->m_headers);
    DeleteItems(record->m_footers);
    record->m_headers = std::move(current.m_headers);
    record->m_footers = std::move(current.m_footers);
    doc->InvalidateView();
    return 1;
}
