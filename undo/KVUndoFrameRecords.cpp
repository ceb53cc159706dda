#include "undo/KVUndoFrameRecords.h"

#include <algorithm>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "tables/CTable.h"
#include "tables/Cloning.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"
#include "undo/AttrTableTail.h"
#include "undo/FrameRecordSupport.h"
#include "undo/KVUndoDrawnTable.h"
#include "undo/KVUndoNewConnector.h"
#include "undo/ObjectsInText.h"

using namespace frame_records;

namespace {
// The frame the caret's line belongs to.
KVFrame* HolderOf(KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

std::unique_ptr<KVUndoPasteFrames> EntryFor(CKivDoc* document, KVFrame* frame)
{
    auto entry = std::unique_ptr<KVUndoPasteFrames>(new (std::nothrow) KVUndoPasteFrames);
    if (!entry)
        return nullptr;
    entry->page = PageNumberOf(document, frame);
    entry->previous = PreviousNumberOf(frame);
    entry->number = frame->m_frameNumber;
    entry->anchorBits = static_cast<BYTE>(frame->GetAnchorBits());
    return entry;
}

// The anchor position of a frame placed in the text: at the caret, for a picture one character
// earlier (the previous line's last character at a line start).
void TakeAnchorFromCaret(CKivDoc* document, KVUndoPasteFrames& entry, BOOL picture)
{
    KVCaret* caret = document->GetCaret();
    if (!caret || !entry.anchorBits)
        return;
    KVLine* line = caret->m_line;
    int offset = caret->m_offset;
    if (picture) {
        if (offset > 0) {
            --offset;
        } else if (KVLine* previous = line && line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr) {
            line = previous;
            offset = previous->GetNodeCount() > 0 ? previous->GetNodeCount() - 1 : 0;
        }
    }
    entry.anchor.Set(document, HolderOf(line), line, offset);
}

// The bookmarks whose two marks are among the nodes go from the document into the record.
void TakeEnclosedBookmarks(CKivDoc* document, const KVCharNodeArray& nodes, KVBkMkArray& target)
{
    KVBkMkArray* bookmarks = document->m_typesetInfo ? document->m_typesetInfo->m_bookmarks : nullptr;
    if (!bookmarks)
        return;
    for (int i = 0; i < nodes.Count(); ++i) {
        const KVCharNode& begin = *nodes.NodeAt(i);
        if (begin.kind != node_kind::kBookmark || begin.flags != 1)
            continue;
        for (int j = i + 1; j < nodes.Count(); ++j) {
            const KVCharNode& end = *nodes.NodeAt(j);
            if (end.kind == node_kind::kBookmark && end.flags == 2 && end.value == begin.value) {
                if (KVBookmark* bookmark = bookmarks->RemoveById(static_cast<WORD>(begin.value)))
                    target.Add(bookmark);
                break;
            }
        }
    }
}

// Takes the selected objects out of the document into new entries, with what is anchored
// inside them and the bookmarks they enclose; the selection is emptied. The caret and the table
// editor (with its block of cells) let go of them first: the record frees them with their lines.
void TakeSelectionOut(KVKivOp* context, KVUndoPasteFrameItem& record)
{
    CKivDoc* document = context->m_document;
    KVSelectionSet& selection = *context->m_selection;
    KVCharNodeArray bookmarkNodes, noteNodes, objectNodes;
    document->CollectSelectionControlNodes(&selection, &bookmarkNodes, &noteNodes, &objectNodes);
    record.m_innerPlaces = ListPlacesOf(document->GetAnchoredFrameList(), objectNodes);
    document->DetachInlineObjects(&objectNodes, &record.m_innerObjects);
    TakeEnclosedBookmarks(document, bookmarkNodes, record.m_bookmarks);
    // Every entry notes its neighbour before any frame leaves, so that neighbours taken out
    // together still name each other.
    KVUndoFrameEntries entries;
    for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
        if (n->m_object)
            if (std::unique_ptr<KVUndoPasteFrames> entry = EntryFor(document, n->m_object)) {
                entry->frame = n->m_object;
                entries.push_back(std::move(entry));
            }
    std::vector<KVFrame*> leaving;
    for (const std::unique_ptr<KVUndoPasteFrames>& entry : entries)
        leaving.push_back(entry->frame);
    record.m_glue.Unglue(leaving);
    for (std::unique_ptr<KVUndoPasteFrames>& entry : entries) {
        KVFrame* frame = entry->Release();
        MoveCaretOutOf(document, frame);
        TableEditorLetsGoOf(document, frame);
        if (frame->m_pOwner)
            frame->m_pOwner->Unlink(frame);
        frame->DetachFromText();
        frame->ReleaseImageRefs();
        entry->Keep(frame);
    }
    record.m_entries = std::move(entries);
    selection.RemoveAll(FALSE);
}

// Puts every kept frame back on its page after the frame recorded before it (adding a page when
// its page is one past the last) and selects it.
void PutEntriesBack(KVKivOp* context, KVUndoFrameEntries& entries)
{
    CKivDoc* document = context->m_document;
    auto pending = [&](DWORD number) {
        for (const std::unique_ptr<KVUndoPasteFrames>& e : entries)
            if (e->frame && e->number == number)
                return true;
        return false;
    };
    auto putBack = [&](KVUndoPasteFrames& entry) {
        if (entry.page == document->GetPageCount() + 1)
            document->InsertPage(document->GetPageCount(), FALSE);
        KVFrame* frame = entry.frame;
        if (!PutFrameOnPage(document, entry.page, entry.previous, frame))
            return false;
        entry.Release();
        frame->RetainImageRefs();
        context->m_selection->AddHead(frame);
        return true;
    };
    // A frame goes back once the frame it followed is back; what is left after that (a chain
    // broken by a page that cannot be had) goes back as it comes.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::unique_ptr<KVUndoPasteFrames>& entry : entries)
            if (entry->frame && !(entry->previous && pending(entry->previous)) && putBack(*entry))
                progress = true;
    }
    for (std::unique_ptr<KVUndoPasteFrames>& entry : entries)
        if (entry->frame)
            putBack(*entry);
}
}  // namespace

KVUndoPasteFrames::~KVUndoPasteFrames()
{
    Keep(nullptr);
}

void KVUndoPasteFrames::Keep(KVFrame* kept)
{
    if (frame) {
        // The frame gave its references away when it left; it takes them back so that its
        // destructor releases each once.
        frame->RetainImageRefs();
        delete frame;
    }
    frame = kept;
}

KVFrame* KVUndoPasteFrames::Release()
{
    KVFrame* kept = frame;
    frame = nullptr;
    return kept;
}

// Builders.

KVUndoPasteFrameItem* CreatePasteFramesUndo(KVUndoManager* /*manager*/, KVKivOp* context)
{
    if (!HasContext(context))
        return nullptr;
    std::unique_ptr<KVUndoPasteFrameItem> record(new (std::nothrow) KVUndoPasteFrameItem);
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = context->m_selection->GetHeadNode(); n;
         n = context->m_selection->GetNextNode(n))
        if (n->m_object)
            if (auto entry = EntryFor(context->m_document, n->m_object))
                record->m_entries.push_back(std::move(entry));
    return record->m_entries.empty() ? nullptr : record.release();
}

KVUndoPasteFrameItem* CreateObjectItemUndo(KVUndoManager* /*manager*/, KVKivOp* context)
{
    if (!HasContext(context) || context->m_selection->IsEmpty())
        return nullptr;
    std::unique_ptr<KVUndoPasteFrameItem> record(new (std::nothrow) KVUndoPasteFrameItem);
    if (!record)
        return nullptr;
    TakeSelectionOut(context, *record);
    return record->m_entries.empty() ? nullptr : record.release();
}

KVUndoNewFrame* CreateNewFrameUndo(KVUndoManager* /*manager*/, KVKivOp* context, KVFrame* frame, BOOL picture)
{
    if (!context || !context->m_document || !frame)
        return nullptr;
    // A table drawn with the table tool or the pen has a record of its own kind.
    std::unique_ptr<KVUndoNewFrame> record(NewDrawnTableRecord(context, frame));
    // A connector's record takes it out of the shapes its ends are glued to, and back.
    if (!record)
        record.reset(NewConnectorRecord(frame));
    if (!record)
        record.reset(new (std::nothrow) KVUndoNewFrame);
    std::unique_ptr<KVUndoPasteFrames> entry = EntryFor(context->m_document, frame);
    if (!record || !entry)
        return nullptr;
    TakeAnchorFromCaret(context->m_document, *entry, picture);
    record->m_entries.push_back(std::move(entry));
    return record.release();
}

KVUndoNewFrame* CreateDraggedFrameUndo(KVUndoManager* /*manager*/, KVKivOp* context, KVSelectionSet* selection)
{
    if (!context || !context->m_document || !selection)
        return nullptr;
    std::unique_ptr<KVUndoNewFrame> record(new (std::nothrow) KVUndoNewFrame);
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        if (!n->m_object)
            continue;
        std::unique_ptr<KVUndoPasteFrames> entry = EntryFor(context->m_document, n->m_object);
        if (!entry)
            return nullptr;
        TakeAnchorFromCaret(context->m_document, *entry, FALSE);
        record->m_entries.push_back(std::move(entry));
    }
    return record->m_entries.empty() ? nullptr : record.release();
}

int PushFrameLayoutUndo(KVUndoManager* manager, KVKivOp* context, KVSelectionSet* selection)
{
    if (!manager || !context || !context->m_document || !selection || selection->IsEmpty())
        return 0;
    std::unique_ptr<KVUndoFrameLayout> record(new (std::nothrow) KVUndoFrameLayout);
    if (!record)
        return 0;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* frame = n->m_object;
        if (!frame)
            continue;
        std::unique_ptr<KVUndoPasteFrames> entry = EntryFor(context->m_document, frame);
        KVFrame* copy = entry ? CloneDrawObject(frame) : nullptr;
        if (!copy)
            return 0;
        copy->ReleaseImageRefs();
        entry->Keep(copy);
        if (entry->anchorBits)
            TakeAnchorFromCaret(context->m_document, *entry, frame->IsImageFrame());
        record->m_entries.push_back(std::move(entry));
    }
    if (!manager->Push(kUndoFrameLayoutCode, record.get()))
        return 0;
    record.release();
    return 1;
}

// Handlers.

int UndoPasteFrames(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* item = dynamic_cast<KVUndoPasteFrameItem*>(record);
    if (!HasContext(context) || !item)
        return 0;
    SetSelectTool(context);
    context->m_selection->RemoveAll(FALSE);
    for (const std::unique_ptr<KVUndoPasteFrames>& entry : item->m_entries) {
        KVFrame* frame = FindFrame(context->m_document, entry->number);
        if (frame && !frame->IsPlacedInText())
            Select(context->m_selection, frame);
    }
    item->m_entries.clear();
    InvalidateSelectionSet(context);
    TakeSelectionOut(context, *item);
    return 1;
}

int RedoDeleteObjects(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag)
{
    return UndoPasteFrames(manager, context, record, flag);
}

namespace {
// A whole table that was deleted comes back as the cell block it was: the object selection
// goes, the table becomes current and all its cells are selected.
void SelectRestoredTableWhole(KVKivOp* context, KVFrame* frame)
{
    const CTable* table = GetFrameTable(frame);
    KVTableEditor* editor = context->GetTableEditor();
    if (!table || !editor)
        return;
    context->m_selection->RemoveAll(FALSE);
    if (!editor->SetCurrentTable(table->m_tableId, frame))
        return;
    editor->SelectWholeTable();
    // Without the caret in one of its cells the whole table is collected from its first cell.
    if (editor->m_selectionState != 1)
        if (CTableCell* first = table->GetFirstCell())
            editor->SelectFromCell(first, nullptr, 6);
}
}  // namespace

int UndoDeleteObjects(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* item = dynamic_cast<KVUndoPasteFrameItem*>(record);
    if (!HasContext(context) || !item || item->m_entries.empty())
        return 0;
    SetSelectTool(context);
    CKivDoc* document = context->m_document;
    if (KVFrameList* anchored = document->GetAnchoredFrameList())
        anchored->PrependList(item->m_innerObjects);
    if (KVBkMkArray* bookmarks = document->m_typesetInfo ? document->m_typesetInfo->m_bookmarks : nullptr)
        while (item->m_bookmarks.GetSize() > 0) {
            KVBookmark* bookmark = item->m_bookmarks.GetAt(0);
            item->m_bookmarks.RemoveById(bookmark->m_id);
            bookmarks->Add(bookmark);
        }
    context->m_selection->RemoveAll(FALSE);
    PutEntriesBack(context, item->m_entries);
    MoveToListPlaces(document->GetAnchoredFrameList(), item->m_innerPlaces);
    item->m_glue.Restore(document);
    // Each frame is anchored in the text again, which leaves its anchor line waiting for layout:
    // laid out now, the text is as it was before the deletion, and so is its file.
    ReflowAroundSelectedFrames(document, context->m_selection);
    InvalidateSelectionSet(context);
    if (item->m_wholeTable && context->m_selection->GetCount() == 1)
        SelectRestoredTableWhole(context, context->m_selection->GetHeadObject());
    return 1;
}

int UndoNewFrame(KVUndoManager* manager, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* added = dynamic_cast<KVUndoNewFrame*>(record);
    if (!HasContext(context) || !added)
        return 0;
    SetSelectTool(context);
    context->m_selection->RemoveAll(FALSE);
    // The numbers the new frames took from the document's counter go back to it, when nothing
    // else took a number after them.
    DWORD lowest = 0;
    for (const std::unique_ptr<KVUndoPasteFrames>& entry : added->m_entries)
        if (entry->number && (!lowest || entry->number < lowest))
            lowest = entry->number;
    for (std::unique_ptr<KVUndoPasteFrames>& entry : added->m_entries) {
        KVFrame* frame = FindFrame(context->m_document, entry->number);
        if (!frame)
            continue;
        // The record frees the frame with its lines when it goes: the caret and the table editor
        // (with its block of cells) let go of it first.
        MoveCaretOutOf(context->m_document, frame);
        TableEditorLetsGoOf(context->m_document, frame);
        entry->page = PageNumberOf(context->m_document, frame);
        entry->previous = PreviousNumberOf(frame);
        KVLine* anchorLine = frame->m_pAnchorLine;
        frame->DetachFromText();
        if (frame->m_pOwner)
            frame->m_pOwner->Unlink(frame);
        // The line the frame was anchored in is laid out again without it: left waiting for
        // layout, it would be saved with its layout marks and differ from the file before.
        if (anchorLine) {
            anchorLine->MarkForLayout();
            context->m_document->ReflowParagraphsFrom(anchorLine);
        }
        frame->ReleaseImageRefs();
        entry->Keep(frame);
    }
    if (manager && lowest)
        RestoreFrameCounter(context->m_document, lowest - 1, *manager);
    added->AfterUndo(context);
    context->m_document->InvalidateView();
    return 1;
}

int RedoNewFrame(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* added = dynamic_cast<KVUndoNewFrame*>(record);
    if (!HasContext(context) || !added)
        return 0;
    SetSelectTool(context);
    CKivDoc* document = context->m_document;
    context->m_selection->RemoveAll(FALSE);
    KVFrame* anchored = nullptr;
    for (std::unique_ptr<KVUndoPasteFrames>& entry : added->m_entries) {
        KVFrame* frame = entry->frame;
        if (!frame)
            continue;
        document->m_frameCounter = std::max(document->m_frameCounter, entry->number);
        if (entry->anchorBits) {
            KVTextPos position;
            if (!entry->anchor.Resolve(document, &position, 1))
                return 0;
            frame->RetainImageRefs();
            entry->Release();
            context->InsertAnchoredObject(position.m_line, position.m_offset, frame, FALSE, KVFrame::kNoOrder);
            Select(context->m_selection, frame);
            anchored = frame;
            continue;
        }
        if (entry->page == document->GetPageCount() + 1)
            document->InsertPage(document->GetPageCount(), FALSE);
        if (!PutFrameOnPage(document, entry->page, entry->previous, frame))
            continue;
        entry->Release();
        frame->RetainImageRefs();
        if (frame->m_kind < frame_kind::kNoteArea || frame->m_kind > frame_kind::kFooter)
            Select(context->m_selection, frame);
    }
    ReflowAroundSelectedFrames(document, context->m_selection);
    // A frame put back in the text is selected there: the caret stands at its anchor showing
    // nothing, as it does for an object selected in the text.
    if (KVCaret* caret = context->m_caret; caret && anchored && anchored->m_pAnchorLine) {
        caret->SetPos(anchored->m_pAnchorLine, anchored->m_anchorIndex, caret_mode::kObjects, TRUE, TRUE);
        caret->Update();
    }
    added->AfterRedo(context);
    return 1;
}

int UndoFrameLayout(KVUndoManager* manager, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* layout = dynamic_cast<KVUndoFrameLayout*>(record);
    if (!HasContext(context) || !layout)
        return 0;
    SetSelectTool(context);
    CKivDoc* document = context->m_document;
    context->m_selection->RemoveAll(FALSE);
    for (std::unique_ptr<KVUndoPasteFrames>& entry : layout->m_entries) {
        KVFrame* live = FindFrame(document, entry->number);
        if (!live || !entry->frame || !live->m_pOwner)
            continue;
        KVFrame* copy = entry->Release();
        const bool anchorChanged = copy->GetAnchorBits() != live->GetAnchorBits();
        // The frame that gives its place to the copy stays in the record, which frees it with its
        // lines when it goes: a caret in its text goes out of it while it is still in place, and
        // shows nothing while the copy is selected; the table editor lets go of a table it is.
        if (CaretStandsIn(document, live)) {
            MoveCaretOutOf(document, live);
            document->GetCaret()->m_mode = caret_mode::kNone;
        }
        TableEditorLetsGoOf(document, live);
        KVFrame::TakeListPlace(live, copy);
        live->m_pOwner = nullptr;
        copy->SetPage(live->m_pPage, 5);
        copy->RetainImageRefs();
        live->ReleaseImageRefs();
        Select(context->m_selection, copy);
        if (anchorChanged) {
            KVLine* formerLine = copy->m_pAnchorLine;
            copy->DetachFromText();
            copy->AttachToText();
            copy->UpdateAnchorOffset();
            if (!copy->IsPlacedInText() && formerLine)
                formerLine->MarkForLayout();
        }
        entry->Keep(live);
        if (copy->HoldsLines())
            document->ReflowFrame(copy);
        // A release of this frame's caption recorded earlier acts on the copy now in its place.
        if (manager)
            manager->RetargetCaptionRecords(live, copy);
    }
    ReflowAroundSelectedFrames(document, context->m_selection);
    return 1;
}
