// Pages copied whole into the page clip and pasted from it. The pasted pages bring their body
// text, note areas, object frames and floating frames; they get new frame numbers and table
// identifiers, their attributes are translated into the target's tables, their footnotes are
// numbered for where they land, and the text before and after them ends with page breaks.
#include "editing/PageClip.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/PageListChanges.h"
#include "editing/PageOperations.h"
#include "imaging/KVImgStack.h"
#include "layout/NoteNumbering.h"
#include "platform/ui/WaitCursor.h"
#include "tables/Cloning.h"
#include "docmodel/KVTableEditor.h"
#include "undo/AttrTableTail.h"
#include "undo/KVUndoPageRange.h"

namespace {

constexpr WORD kLineFeed = 10;

// The paste record: the page range, and what the paste did around it that undo takes back.
class KVUndoPagePaste : public KVUndoPageRange {
public:
    // The end of the text before the pasted pages: a paragraph end made a page break (the old
    // node kept), or a page-break mark appended.
    int m_seam = kNoMend;
    KVCharNode m_seamOld{};
    // Footnotes: the pasted ones start at m_firstFootnote, m_footnoteShift of them.
    int m_firstFootnote = 0;
    int m_footnoteShift = 0;
    // The document's frame-number and table-id counters before and after the paste: the pasted
    // frames and tables took numbers from them, which are free again once the paste is undone.
    DWORD m_framesBefore = 0;
    DWORD m_framesAfter = 0;
    int m_tableIdsBefore = 0;
    int m_tableIdsAfter = 0;
};

template <class Visit> void ForEachBodyLine(KVPage* page, Visit visit)
{
    for (KVFrame* f = page && page->m_bodyList ? page->m_bodyList->GetHead() : nullptr; f;
         f = page->m_bodyList->GetNext(f))
        if (KVLineList* lines = f->GetLineList())
            for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
                visit(l);
}

template <class Visit> void ForEachNoteAreaLine(KVPage* page, Visit visit)
{
    for (KVFrame* f = page && page->m_objectList ? page->m_objectList->GetHead() : nullptr; f;
         f = page->m_objectList->GetNext(f))
        if (f->m_kind == frame_kind::kNoteArea)
            if (KVLineList* lines = f->GetLineList())
                for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
                    visit(l);
}

KVPage* PageAt(KVPageArray* pages, int number)
{
    return pages && number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr;
}

KVLine* LastTextLineBefore(KVPageArray* pages, int number)
{
    for (int n = number - 1; n >= 1; --n)
        if (KVLine* line = PageAt(pages, n) ? PageAt(pages, n)->GetLastLine() : nullptr)
            return line;
    return nullptr;
}

KVKivOp* EditContextOf(CKivDoc* doc)
{
    if (!doc)
        return nullptr;
    if (KVCaret* caret = doc->GetCaret(); caret && caret->m_context)
        return caret->m_context;
    return doc->m_kivOp.get();
}

// Bookmarks copied whole (both marks on the copied pages) go into the clip data; a half one keeps
// its mark, which the paste then drops.
void CopyWholeBookmarks(CKivDoc* doc, KVClipData* clip)
{
    KVBkMkArray* source = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    if (!source || !clip->m_pBookmarks)
        return;
    std::vector<WORD> open;
    auto visit = [&](KVLine* l) {
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* node = l->GetNode(i);
            if (node->kind != node_kind::kBookmark)
                continue;
            const auto number = static_cast<WORD>(node->value & 0xFFFF);
            if (node->flags & 1) {
                open.push_back(number);
            } else if (node->flags & 2) {
                auto it = std::find(open.begin(), open.end(), number);
                const KVBookmark* bookmark = source->FindById(number);
                if (it == open.end() || !bookmark || clip->m_pBookmarks->FindById(number))
                    continue;
                open.erase(it);
                auto* copy = new KVBookmark(bookmark->m_id, bookmark->m_name);
                copy->m_begin = bookmark->m_begin;
                copy->m_end = bookmark->m_end;
                clip->m_pBookmarks->Add(copy);
            }
        }
    };
    for (int i = 0; i < clip->m_pages->GetSize(); ++i) {
        ForEachBodyLine(clip->m_pages->GetAt(i), visit);
        for (KVFrame* f = clip->m_pages->GetAt(i)->m_objectList ? clip->m_pages->GetAt(i)->m_objectList->GetHead()
                                                                  : nullptr;
             f; f = clip->m_pages->GetAt(i)->m_objectList->GetNext(f))
            if (KVLineList* lines = f->GetLineList())
                for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
                    visit(l);
    }
}

// The document's footnote texts numbered `from` or above move by `by`.
void ShiftDocumentFootnotes(CKivDoc* doc, int from, int by)
{
    KVPageArray* pages = doc->GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        ForEachNoteAreaLine(pages->GetAt(i), [&](KVLine* l) {
            if (l->m_noteNumber >= from)
                l->m_noteNumber = static_cast<WORD>(l->m_noteNumber + by);
        });
}

void AddFootnoteCount(CKivDoc* doc, int by)
{
    if (KVNote* settings = doc->m_typesetInfo ? doc->m_typesetInfo->m_footnote : nullptr)
        settings->m_noteCount = static_cast<WORD>(std::max(0, settings->m_noteCount + by));
}

// Frame numbers of the pasted frames: every chain link (body frame to its note area and back,
// linked text frames) follows its frame's new number.
void RemapLinks(KVFrameList* list, const KVClipData& clip)
{
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (f->m_linkId)
            if (const DWORD mapped = clip.FindNewNumber(f->m_linkId))
                f->m_linkId = mapped;
}

}  // namespace

void CopyPageToClipData(CKivDoc* doc, int firstPage, int lastPage)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!pages || firstPage < 1 || lastPage < firstPage)
        return;
    CWaitCursor wait;
    if (KVFrameList* anchored = doc->GetAnchoredFrameList())
        anchored->RenumberOrder();
    auto* clipPages = new KVPageArray;
    clipPages->RemoveAll();
    auto clip = std::make_unique<KVClipData>(clip_kind::kPages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, new KVFieldArray(doc), new KVBkMkArray, new KVFrameList,
                                             nullptr, clipPages, nullptr, new KVImgStack);
    clip->m_source = doc;
    clip->m_sourceSerial = doc->m_serial;
    clip->m_sourceBound = 0;
    clip->m_mode = KVClipData::kPageCopyMode;
    clip->m_layoutFlagA = doc->m_flags2 & 0x40;
    clip->m_layoutFlagB = doc->m_flags2 & 0x01;
    KVKivOp* op = EditContextOf(doc);
    if (!op)
        return;
    op->ReflowToPage(lastPage, FALSE);
    // Copying leaves the document as it was: the copied tables' ids are only the clip's own, and
    // a paste gives each of them a new one from the target.
    const int tableIds = doc->m_tableEditor.m_tableIdCounter;
    std::map<const KVPage*, KVPage*> copies;
    for (int n = firstPage; n <= lastPage; ++n) {
        KVPage* page = PageAt(pages, n);
        if (!page)
            break;
        KVPage* copy = ClonePageForCopy(doc, page, n - firstPage + 1, clip.get());
        if (!copy)
            break;
        copies[page] = copy;
        copy->m_owner = clipPages;
        if (KVLine* first = copy->GetFirstLine())
            first->m_flags[0] |= line_flag::kParaStart;
        clipPages->InsertPage(clipPages->GetSize(), copy);
    }
    doc->m_tableEditor.m_tableIdCounter = tableIds;
    // The clip outlives the document: the objects copied with the text stand on the copies of
    // their pages, not on the document's, and so do their cells and members (a floating object,
    // given its copy already, had them still on the page it was copied from); one standing on no
    // copied page stands on none, its paste gives it the page of its line. The copies keep the
    // numbers of the document's frames: nothing is looked up by them.
    if (KVFrameList* objects = clip->m_pInlineObjects.get())
        for (KVFrame* f = objects->GetHead(); f; f = objects->GetNext(f)) {
            KVPage* page = f->m_pPage;
            if (auto it = copies.find(page); it != copies.end())
                page = it->second;
            GiveCopiedFramePage(f, page && page->m_owner == clipPages ? page : nullptr);
        }
    clipPages->RenumberPages(1);
    clip->m_pageCount = clipPages->GetSize();
    CopyWholeBookmarks(doc, clip.get());
    if (clip->m_pInlineObjects && clip->m_pInlineObjects->IsEmpty())
        clip->m_pInlineObjects.reset();
    if (clip->m_pBookmarks && clip->m_pBookmarks->GetSize() == 0)
        clip->m_pBookmarks.reset();
    clip->CopyDocTables(doc);
    g_systemEnv.m_pageClipData = std::move(clip);
}

int PastePageFromClipData(CKivDoc* doc, int a, BOOL before)
{
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    KVClipData* held = g_systemEnv.m_pageClipData.get();
    KVKivOp* op = EditContextOf(doc);
    if (!pages || !held || !held->m_pages || !op || a < 1 || a > pages->GetSize())
        return 0;
    CWaitCursor wait;
    KVClipData clip;
    clip.CopyFrom(held);
    clip.m_mode = KVClipData::kPageCopyMode;
    const int n = clip.m_pages ? clip.m_pages->GetSize() : 0;
    if (n == 0) {
        clip.DetachTables();
        return 0;
    }
    const int first = a + (before ? 0 : 1);
    const int last = a + n - (before ? 1 : 0);
    op->ReflowToPage(a, FALSE);
    const DWORD framesBefore = doc->m_frameCounter;
    const int tableIdsBefore = doc->m_tableEditor.m_tableIdCounter;

    // The pasted text, its first and last lines.
    KVLine* firstLine = nullptr;
    KVLine* lastLine = nullptr;
    for (int i = 0; i < n && !firstLine; ++i)
        firstLine = clip.m_pages->GetAt(i)->GetFirstLine();
    for (int i = n - 1; i >= 0 && !lastLine; --i)
        lastLine = clip.m_pages->GetAt(i)->GetLastLine();
    // Endnote texts at the end of the copied text are plain text in the pasted pages.
    if (lastLine && lastLine->m_noteNumber && lastLine->m_pOwner)
        for (KVLine* l = lastLine; l && l->m_noteNumber; l = lastLine->m_pOwner->GetPrev(l)) {
            l->m_noteNumber = 0;
            if (l == firstLine)
                break;
        }

    // Footnotes: the texts on the clip pages are numbered d..l; anchors without their text on the
    // pages, and every endnote anchor, become plain number marks.
    int d = 0;
    int l = 0;
    for (int i = 0; i < n; ++i)
        ForEachNoteAreaLine(clip.m_pages->GetAt(i), [&](KVLine* line) {
            if (!line->m_noteNumber)
                return;
            if (!d)
                d = line->m_noteNumber;
            l = std::max<int>(l, line->m_noteNumber);
        });
    for (int i = 0; i < n; ++i)
        ForEachBodyLine(clip.m_pages->GetAt(i), [&](KVLine* line) {
            for (int k = 0; k < line->GetNodeCount(); ++k) {
                KVCharNode& node = line->m_pNodes->GetAt(k);
                if (node.kind != node_kind::kNote)
                    continue;
                const int number = static_cast<int>(node.value & 0xFFFF);
                if (node.flags == node_flag::kFootnoteAnchor && (!d || number < d || number > l)) {
                    node.flags = node_flag::kFootnoteMark;
                    node.value &= 0xFFFF;
                    line->MarkForLayout();
                } else if (node.flags == node_flag::kEndnoteAnchor) {
                    node.flags = node_flag::kEndnoteMark;
                    line->MarkForLayout();
                }
            }
        });
    int h = 0;
    WORD inPage = 1;
    const int footnoteShift = d && l ? l - d + 1 : 0;
    if (footnoteShift) {
        h = 1;
        if (!(before && a == 1))
            if (KVLine* prior = LastTextLineBefore(pages, before ? a : a + 1)) {
                KVLine* textLine = nullptr;
                h = std::max<int>(1, FindPrevFootnoteNumber(doc, prior, prior->GetNodeCount(), &inPage, &textLine));
            }
        if (h != d)
            for (int i = 0; i < n; ++i)
                ForEachNoteAreaLine(clip.m_pages->GetAt(i), [&](KVLine* line) {
                    if (line->m_noteNumber)
                        line->m_noteNumber = static_cast<WORD>(line->m_noteNumber + h - d);
                });
        if (doc->GetFootnoteCount() > 0)
            ShiftDocumentFootnotes(doc, h, footnoteShift);
        AddFootnoteCount(doc, footnoteShift);
    }

    // Every pasted frame gets the target's numbers; anchored frames go to the paste target list.
    KVFrameList target;
    clip.m_pasteTarget = &target;
    for (int i = 0; i < n; ++i) {
        KVPage* page = clip.m_pages->GetAt(i);
        clip.m_bodyList = 1;
        clip.PasteInlineObjects(doc, page->m_bodyList);
        clip.m_bodyList = 0;
        clip.PasteInlineObjects(doc, page->m_objectList);
        RemapLinks(page->m_bodyList, clip);
        RemapLinks(page->m_objectList, clip);
        // The floating frames that lay on this page.
        if (KVFrameList* inlineObjects = clip.m_pInlineObjects.get()) {
            KVFrameList floating;
            for (KVFrame* f = inlineObjects->GetHead(); f;) {
                KVFrame* next = inlineObjects->GetNext(f);
                if (f->m_pageNumber == i + 1 && !f->IsPlacedInText() && f->m_anchorKind != anchor_kind::kParagraph) {
                    inlineObjects->Unlink(f);
                    floating.AddTail(f);
                }
                f = next;
            }
            GiveCopiedFramesPage(&floating, page);
            clip.PasteInlineObjects(doc, &floating);
            while (KVFrame* f = floating.GetHead()) {
                floating.Unlink(f);
                target.AddFrame(f, KVFrame::kNoOrder);
            }
        }
    }
    // Objects anchored in the pasted text stand on the page of their line.
    for (KVFrame* f = target.GetHead(); f; f = target.GetNext(f))
        if (f->m_pAnchorLine)
            if (KVPage* page = f->m_pAnchorLine->GetPage())
                GiveCopiedFramePage(f, page);

    // The pages join the document.
    std::vector<KVPage*> pasted;
    while (clip.m_pages->GetSize() > 0) {
        pasted.push_back(clip.m_pages->GetAt(0));
        clip.m_pages->DeletePages(1, 1, FALSE);
    }
    if (before) {
        for (auto it = pasted.rbegin(); it != pasted.rend(); ++it)
            pages->InsertPageAt(a, *it);
    } else {
        int after = a;
        for (KVPage* page : pasted)
            pages->InsertPage(after++, page);
    }
    RemapLinks(&target, clip);
    if (KVFrameList* anchored = doc->GetAnchoredFrameList()) {
        KVFrameList moved;
        while (KVFrame* f = target.GetHead()) {
            target.Unlink(f);
            moved.AddFrame(f, f->m_order);
        }
        anchored->AppendList(moved);
    }
    if (clip.m_pInlineObjects)
        while (KVFrame* f = clip.m_pInlineObjects->GetHead())
            clip.m_pInlineObjects->UnlinkAndDelete(f);
    clip.m_pasteTarget = nullptr;

    // The seams: the text before ends with a page break, and so does the pasted text unless it
    // ends the document.
    auto record = std::make_unique<KVUndoPagePaste>();
    record->SetRange(first, last);
    KVLine* seam = nullptr;
    if (firstLine)
        seam = GetPrevLineInFlow(firstLine);
    if (!seam)
        seam = LastTextLineBefore(pages, first);
    record->m_seam = EndWithPageBreak(seam, &record->m_seamOld);
    if (lastLine) {
        if (GetNextLineInFlow(lastLine)) {
            KVCharNode ignored{};
            EndWithPageBreak(lastLine, &ignored);
        } else if (lastLine->GetNodeCount() > 0 && lastLine->GetLastNode()->IsPageBreak()) {
            lastLine->m_pNodes->GetAt(lastLine->GetNodeCount() - 1).flags = 0;
            lastLine->MarkForLayout();
        } else if (lastLine->GetNodeCount() == 0 || !lastLine->GetLastNode()->IsLineFeed()) {
            const WORD att = lastLine->GetNodeCount() > 0 ? lastLine->GetLastNode()->attIndex : WORD{0};
            lastLine->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, att, kLineFeed});
            lastLine->m_flags[0] |= line_flag::kParaEnd;
            lastLine->MarkForLayout();
        }
    }
    if (footnoteShift && firstLine) {
        RenumberFootnotes(doc, firstLine, nullptr, 0, h, inPage);
        record->m_firstFootnote = h;
        record->m_footnoteShift = footnoteShift;
    }
    record->m_framesBefore = framesBefore;
    record->m_framesAfter = doc->m_frameCounter;
    record->m_tableIdsBefore = tableIdsBefore;
    record->m_tableIdsAfter = doc->m_tableEditor.m_tableIdCounter;
    if (KVUndoManager* undo = doc->GetUndoManager()) {
        if (undo->Push(kUndoPagePasteCode, record.get()))
            record.release();
        else
            undo->Clear();
    }

    clip.RemapFieldReferences(doc->m_fields.get());
    delete clip.m_pages;
    clip.m_pages = nullptr;
    clip.DetachTables();
    if (firstLine)
        doc->ReflowFrom(seam ? seam : firstLine, nullptr, TRUE);
    RepaintPageList(doc);
    doc->SetModifiedFlag(TRUE);
    doc->InvalidateView();
    return n;
}

int UndoPagePaste(KVUndoManager* undo, KVKivOp* context, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoPagePaste*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!record || !doc || !RedoPageDelete(undo, context, record, flag))
        return 0;
    KVPageArray* pages = doc->GetPageArray();
    KVLine* seam = LastTextLineBefore(pages, record->m_first);
    TakeBackPageBreak(seam, record->m_seam, record->m_seamOld);
    if (record->m_footnoteShift) {
        ShiftDocumentFootnotes(doc, record->m_firstFootnote + record->m_footnoteShift, -record->m_footnoteShift);
        AddFootnoteCount(doc, -record->m_footnoteShift);
        if (KVLine* after = seam ? GetNextLineInFlow(seam) : doc->GetFirstTextLine())
            RenumberFootnotes(doc, after, nullptr, 0, record->m_firstFootnote, 1);
    }
    if (seam)
        doc->ReflowFrom(seam, nullptr, TRUE);
    if (undo)
        RestoreFrameCounter(doc, record->m_framesBefore, *undo);
    if (doc->m_tableEditor.m_tableIdCounter == record->m_tableIdsAfter)
        doc->m_tableEditor.m_tableIdCounter = record->m_tableIdsBefore;
    doc->SetModifiedFlag(TRUE);
    return 1;
}

int RedoPagePaste(KVUndoManager* undo, KVKivOp* context, CObject* object, int flag)
{
    auto* record = dynamic_cast<KVUndoPagePaste*>(object);
    CKivDoc* doc = context ? context->m_document : nullptr;
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!record || !pages || !record->OwnsPages())
        return 0;
    if (record->m_footnoteShift) {
        ShiftDocumentFootnotes(doc, record->m_firstFootnote, record->m_footnoteShift);
        AddFootnoteCount(doc, record->m_footnoteShift);
    }
    KVLine* seam = LastTextLineBefore(pages, record->m_first);
    record->m_seam = EndWithPageBreak(seam, &record->m_seamOld);
    if (!UndoPageDelete(undo, context, record, flag))
        return 0;
    // The pasted frames and tables hold their numbers again.
    doc->m_frameCounter = std::max(doc->m_frameCounter, record->m_framesAfter);
    if (doc->m_tableEditor.m_tableIdCounter == record->m_tableIdsBefore)
        doc->m_tableEditor.m_tableIdCounter = record->m_tableIdsAfter;
    KVPage* firstPage = PageAt(pages, record->m_first);
    if (KVLine* firstLine = firstPage ? firstPage->GetFirstLine() : nullptr) {
        if (record->m_footnoteShift)
            RenumberFootnotes(doc, firstLine, nullptr, 0, record->m_firstFootnote, 1);
        doc->ReflowFrom(seam ? seam : firstLine, nullptr, TRUE);
    }
    doc->SetModifiedFlag(TRUE);
    return 1;
}
