#include "undo/KVUndoHeaderFooter.h"

#include <algorithm>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "layout/HeaderFooterAreas.h"
#include "undo/AttrTableTail.h"
#include "undo/TextAnchoredFramePages.h"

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

// The frames anchored in the area's text leave the document's anchored frames with it: left
// there, they would stand beside the area that replaces it, anchored in a text out of the
// document, holding numbers the counter may give out again.
void TakeObjects(CKivDoc* doc, const KVFrame* area, std::vector<KVAreaObject>& into)
{
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f;) {
        KVFrame* next = anchored->GetNext(f);
        if (IsAnchoredInTextOf(f, area)) {
            const KVFrame* before = anchored->GetPrev(f);
            into.push_back({f, before ? before->m_frameNumber : 0});
            anchored->Unlink(f);
        }
        f = next;
    }
}

// The frames go back into the anchored frames after the frames they followed.
void PutObjectsBack(CKivDoc* doc, std::vector<KVAreaObject>& objects)
{
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    if (!anchored)
        return;
    for (KVAreaObject& object : objects) {
        KVFrame* before = object.previousFrame ? anchored->FindByNumber(object.previousFrame) : nullptr;
        if (before)
            anchored->InsertAfter(before, object.frame);
        else if (object.previousFrame)
            anchored->AddTail(object.frame);
        else
            anchored->AddHead(object.frame);
    }
    objects.clear();
}

// The page's area of the part taken out of the page into an item, with a copy of its settings.
KVHeaderFooterItem TakeArea(CKivDoc* doc, KVPage* page, int number, bool header)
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
        TakeObjects(doc, area, item.objects);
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
            into.m_footers.push_back(TakeArea(doc, page, n, false));
        if (parts & header_footer::kHeader)
            into.m_headers.push_back(TakeArea(doc, page, n, true));
        page->RebuildRunAround();
    }
}

void PutBack(CKivDoc* doc, KVPage* page, KVHeaderFooterItem& item, bool header)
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
    PutObjectsBack(doc, item.objects);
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
    for (KVHeaderFooterItem& item : items) {
        for (KVAreaObject& object : item.objects)
            delete object.frame;
        delete item.frame;
    }
    items.clear();
}

// Which pages of the range hold a text-wrap array (an empty one is stored, no array is not).
std::vector<BYTE> RunAroundShown(CKivDoc* doc, int first, int last)
{
    std::vector<BYTE> shown;
    for (int n = first; n <= last; ++n) {
        const KVPage* page = PageAt(doc, n);
        shown.push_back(page && page->m_runAround ? 1 : 0);
    }
    return shown;
}

// A page that held no text-wrap array before is left without one when its array is empty.
void DropEmptyRunAround(CKivDoc* doc, int first, const std::vector<BYTE>& shown)
{
    for (size_t i = 0; i < shown.size(); ++i)
        if (KVPage* page = PageAt(doc, first + static_cast<int>(i));
            page && !shown[i] && page->m_runAround && page->m_runAround->GetCount() == 0) {
            delete page->m_runAround;
            page->m_runAround = nullptr;
        }
}

// The in-use marks of the document's styles.
std::vector<BYTE> StylesInUse(const CKivDoc* doc)
{
    std::vector<BYTE> marks;
    const KVStyleAttArray* styles = doc ? doc->m_styles.get() : nullptr;
    for (int i = 0; styles && i < styles->Count(); ++i)
        marks.push_back(styles->StyleAt(i) && (styles->StyleAt(i)->m_flags & style_flag::kInUse) ? 1 : 0);
    return marks;
}

// The styles take the marks (a style made after them has none); the marks they had come back.
std::vector<BYTE> ExchangeStylesInUse(CKivDoc* doc, const std::vector<BYTE>& marks)
{
    std::vector<BYTE> current = StylesInUse(doc);
    KVStyleAttArray* styles = doc->m_styles.get();
    for (int i = 0; styles && i < styles->Count(); ++i)
        if (KVStyleAtt* style = styles->StyleAt(i)) {
            const bool inUse = static_cast<size_t>(i) < marks.size() && marks[static_cast<size_t>(i)];
            style->m_flags = static_cast<BYTE>(inUse ? style->m_flags | style_flag::kInUse
                                                     : style->m_flags & ~style_flag::kInUse);
        }
    return current;
}

}  // namespace

KVUndoHeaderFooter::~KVUndoHeaderFooter()
{
    DeleteItems(m_headers);
    DeleteItems(m_footers);
}

void KVUndoHeaderFooter::KeepViewState(const KVKivOp& op)
{
    m_hasViewState = true;
    m_viewOptions = op.m_options;
    m_tool = op.m_tool;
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
    record->m_stylesInUse = StylesInUse(doc);
    record->m_runAroundShown = RunAroundShown(doc, first, last);
    Capture(doc, first, last, parts, filter, *record);
    return record.release();
}

namespace {
std::vector<const KVFrame*> AreaAndObjects(const KVHeaderFooterItem& item)
{
    std::vector<const KVFrame*> frames{item.frame};
    for (const KVAreaObject& object : item.objects)
        frames.push_back(object.frame);
    return frames;
}

// The smallest and the largest frame number of the items' areas and the frames anchored in them
// (0 when there are none).
std::pair<DWORD, DWORD> FrameNumberSpan(const KVUndoHeaderFooter& record)
{
    DWORD lowest = 0, highest = 0;
    for (const auto* items : {&record.m_headers, &record.m_footers})
        for (const KVHeaderFooterItem& item : *items)
            for (const KVFrame* f : AreaAndObjects(item))
                if (f && f->m_frameNumber) {
                    const DWORD n = f->m_frameNumber;
                    lowest = lowest ? std::min(lowest, n) : n;
                    highest = std::max(highest, n);
                }
    return {lowest, highest};
}
}  // namespace

int UndoHeaderFooter(KVUndoManager* undo, KVKivOp* context, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoHeaderFooter*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc)
        return 0;
    const int parts = (record->m_headers.empty() ? 0 : header_footer::kHeader) |
                      (record->m_footers.empty() ? 0 : header_footer::kFooter);
    // The caret leaves an area that is about to go, and a frame in its text, which goes with it.
    if (KVCaret* caret = context->m_caret; caret && caret->m_line && caret->m_line->m_pOwner) {
        const KVFrame* holder = OutermostTextHolder(caret->m_line->m_pOwner->m_pOwnerFrame);
        if (holder && (holder->m_kind == frame_kind::kHeader || holder->m_kind == frame_kind::kFooter)) {
            KVPage* page = holder->m_pPage;
            KVLine* first = page ? page->GetFirstLine() : nullptr;
            if (first)
                caret->SetPos(first, 0, caret_mode::kCaret);
            else
                caret->Reset();
        }
    }
    const std::vector<BYTE> shownNow = RunAroundShown(doc, record->m_first, record->m_last);
    KVUndoHeaderFooter current;
    Capture(doc, record->m_first, record->m_last, parts, record->m_filter, current);
    const DWORD highestBack = FrameNumberSpan(*record).second;
    for (KVHeaderFooterItem& item : record->m_headers)
        if (KVPage* page = PageAt(doc, item.pageNumber)) {
            PutBack(doc, page, item, true);
            page->RebuildRunAround();
        }
    for (KVHeaderFooterItem& item : record->m_footers)
        if (KVPage* page = PageAt(doc, item.pageNumber)) {
            PutBack(doc, page, item, false);
            page->RebuildRunAround();
        }
    for (int n = record->m_first; n <= record->m_last; ++n)
        if (KVPage* page = PageAt(doc, n))
            page->ReflowText();
    DeleteItems(record->m_headers);
    DeleteItems(record->m_footers);
    record->m_headers = std::move(current.m_headers);
    record->m_footers = std::move(current.m_footers);
    // The numbers of the areas that went are free again when nothing after them is in use; the
    // areas that came back take theirs, and the counter goes past them.
    if (highestBack > doc->m_frameCounter)
        doc->m_frameCounter = highestBack;
    else if (const DWORD lowest = FrameNumberSpan(*record).first; lowest && undo)
        RestoreFrameCounter(doc, lowest - 1, *undo);
    record->m_stylesInUse = ExchangeStylesInUse(doc, record->m_stylesInUse);
    DropEmptyRunAround(doc, record->m_first, record->m_runAroundShown);
    record->m_runAroundShown = shownNow;
    if (record->m_hasViewState) {
        std::swap(record->m_viewOptions, context->m_options);
        std::swap(record->m_tool, context->m_tool);
        // The document keeps the view's state, as a repaint would give it.
        if (doc->m_kivOp && doc->m_kivOp.get() != context)
            doc->m_kivOp->CopyFrom(*context);
    }
    doc->InvalidateView();
    return 1;
}
