// Deleting the selected frames and drawing objects with the objects anchored in their texts and
// the bookmarks they enclose. Floating objects are one undo step (the record takes them out of
// the document itself); an object placed in the text leaves its line.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "undo/KVConnectorGlue.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoObjectInText.h"
#include "undo/ObjectsInText.h"

namespace {
constexpr LONG kAllLists = 0x31F0300;

bool AnyWraps(KVSelectionSet& selection)
{
    for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
        if (n->m_object && n->m_object->GetWrapMode() != 0)
            return true;
    return false;
}

// Takes the selected objects, the objects anchored in their texts and the bookmarks they
// enclose out of the document and deletes them; the selection is emptied.
void DeleteWithoutRecord(CKivDoc& doc, KVSelectionSet& selection)
{
    KVCharNodeArray bookmarkNodes, noteNodes, objectNodes;
    doc.CollectSelectionControlNodes(&selection, &bookmarkNodes, &noteNodes, &objectNodes);
    KVFrameList inner;
    doc.DetachInlineObjects(&objectNodes, &inner);
    doc.RemoveEnclosedBookmarks(&bookmarkNodes);
    std::vector<KVFrame*> frames;
    for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
        if (n->m_object)
            frames.push_back(n->m_object);
    KVConnectorGlue().Unglue(frames);
    selection.RemoveAll(FALSE);
    for (KVFrame* f : frames) {
        f->DetachFromText();
        if (f->m_pOwner)
            f->m_pOwner->Unlink(f);
        delete f;
    }
    while (KVFrame* f = inner.GetHead()) {
        inner.Unlink(f);
        delete f;
    }
}

// The first object is placed in the text: its node leaves the anchor line and the line is laid
// out again from the line before it. FALSE when its anchor is not found.
bool DeletePlacedObject(KVKivOp& op, KVFrame* object, bool record)
{
    CKivDoc& doc = *op.m_document;
    KVTextPos anchor;
    if (!FindIdOnPage(&doc, object->m_pPage, object->m_frameNumber, &anchor, kAllLists) || !anchor.m_line)
        return false;
    KVUndoManager* undo = doc.GetUndoManager();
    KVLine* line = anchor.m_line;
    KVLine* from = line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
    // The record takes the object out of the document's lists; the anchor node goes here.
    KVUndoInlineObject* item = record ? CreateInlineObjectUndo(undo, &doc, line, anchor.m_offset) : nullptr;
    RemoveAnchoredObject(&doc, line, anchor.m_offset, 0, TRUE);
    op.m_selection->RemoveAll(FALSE);
    if (item) {
        if (!undo->Push(kUndoInlineObjectCode, item)) {
            delete item;
            undo->Clear();
        }
    } else {
        if (undo && record)
            undo->Clear();
        KVSelectionSet alone;
        alone.AddTail(object);
        DeleteWithoutRecord(doc, alone);
    }
    doc.RelayoutAfterEdit(from ? from : line, line, edit_kind::kRemoved, 2, &op);
    return true;
}
}  // namespace

void KVKivOp::DeleteSelectedObjects(BOOL record)
{
    CKivDoc* doc = m_document;
    KVSelectionSet* selection = m_selection;
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    if (!doc || !first || !first->m_pPage)
        return;
    if ((doc->m_flags & kivdoc_flags::kReadOnly) && !g_documentBusy)
        return;
    KVUndoManager* undo = doc->GetUndoManager();
    const bool recording = record && undo && !undo->IsBusy() && !g_undoSuspended;
    if (undo && !recording)
        undo->Clear();
    doc->InvalidateSelectionSet(selection);
    KVPage* page = first->m_pPage;
    const bool wrapped = AnyWraps(*selection);
    if (first->IsPlacedInText()) {
        if (!DeletePlacedObject(*this, first, recording))
            return;
    } else {
        KVUndoPasteFrameItem* item = recording ? CreateObjectItemUndo(undo, this) : nullptr;
        if (item && !undo->Push(kUndoDeleteObjectsCode, item)) {
            // The record took the objects out already; with it they go for good.
            delete item;
            undo->Clear();
        } else if (!item) {
            if (recording)
                undo->Clear();
            DeleteWithoutRecord(*doc, *selection);
        }
    }
    selection->RemoveAll(FALSE);
    if (m_caret)
        m_caret->m_mode = caret_mode::kNone;
    if (wrapped) {
        page->RebuildRunAround();
        page->ReflowText();
    }
    doc->InvalidateView();
    doc->SetModifiedFlag(TRUE);
}
