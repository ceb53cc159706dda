// Drag and drop of a text block or an object: the drag's clip data (copy mode 2, so that the
// dragged text carries no bookmark marks and its frames are fresh copies), and the drop at the
// drop marker's place, as a copy or (with the caller's cut already done) as a move.
#include <algorithm>

#include "app/MessageBoxes.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPosInfo.h"
#include "editing/DropMarker.h"
#include "editing/KVCaret.h"
#include "editing/KVClipData.h"
#include "editing/LineHolder.h"
#include "imaging/KVImgStack.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoManager.h"
#include "undo/KVUndoTextRecords.h"

namespace {
// The internal error of a drop line without its node array.
constexpr int kNoNodeArray = 1200;

void DeleteEmptyLines(KVLineList*& lines)
{
    if (lines && lines->IsEmpty()) {
        delete lines;
        lines = nullptr;
    }
}

// Pushes the record of text put in between two places (8229), or clears the history.
void PushTextBlockRecord(CKivDoc* doc, const KVTextPosInfo& start, BOOL startKnown, KVLine* endLine, int endOffset)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return;
    auto* record = new KVUndoTextBlock;
    record->m_start = start;
    if (!startKnown || !endLine || !record->m_end.Set(doc, LineHolder(endLine), endLine, endOffset) ||
        !undo->Push(undo_code::kPasteBlock, record)) {
        delete record;
        undo->Clear();
    }
}
// The dragged object placed in the text at the drop position: a copy brings the clip data's
// frames into the document and drops the first; a move drops the selected object itself.
int DropObject(KVKivOp& op, KVClipData* clip, KVLine* line, int offset, BOOL copy)
{
    CKivDoc* doc = op.m_document;
    if (!line->m_pNodes) {
        ShowUnexpectedError(kNoNodeArray);
        return 0;
    }
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    if (!anchored)
        return 0;
    KVFrame* frame = nullptr;
    if (copy) {
        KVFrameList* frames = clip->m_pInlineObjects.get();
        frame = frames ? frames->GetHead() : nullptr;
        if (!frame)
            return 0;
        while (KVFrame* f = frames->GetHead()) {
            frames->Unlink(f);
            anchored->AddFrame(f, KVFrame::kNoOrder);
        }
    } else {
        frame = op.m_selection ? op.m_selection->GetHeadObject() : nullptr;
        if (!frame)
            return 0;
    }
    if (op.m_selection)
        op.m_selection->RemoveAll(FALSE);
    if (!op.InsertAnchoredObject(line, offset, frame, TRUE, KVFrame::kNoOrder))
        return 0;
    const int at = std::clamp<int>(frame->m_anchorIndex, 0, line->GetNodeCount());
    op.m_caret->SetPos(line, at, caret_mode::kObjects);
    if (op.m_selection)
        op.m_selection->AddTail(frame);
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo)
        return 1;
    // A copy is a new frame in the text; a moved object has no drop record to join its cut, so
    // the history is cleared rather than left to undo half of the move.
    KVUndoNewFrame* record = copy ? CreateNewFrameUndo(undo, &op, frame, FALSE) : nullptr;
    if (!record || !undo->Push(kUndoNewFrameCode, record)) {
        delete record;
        undo->Clear();
    }
    return 1;
}
}  // namespace

KVClipData* KVKivOp::CopySelectionForDrag()
{
    CKivDoc* doc = m_document;
    if (!doc || !m_caret)
        return nullptr;
    KVClipData* clip = nullptr;
    if (m_caret->m_mode == caret_mode::kBlock) {
        auto* body = new KVLineList;
        m_caret->CopyBlockLines(body);
        clip = new KVClipData(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, body, new KVLineList,
                              new KVLineList, new KVFieldArray(doc), new KVBkMkArray, new KVFrameList, nullptr,
                              nullptr, nullptr, new KVImgStack);
        clip->m_mode = KVClipData::kPasteMode;
        clip->m_bodyList = 0;
        clip->CopyBlock(this, clip->m_bodyLines);
        if (!clip->m_footnoteLines->IsEmpty())
            clip->CopyBlock(this, clip->m_footnoteLines);
        if (!clip->m_endnoteLines->IsEmpty()) {
            clip->CopyBlock(this, clip->m_endnoteLines);
            if (KVLine* last = clip->m_endnoteLines->GetTail(); last && last->GetNodeCount() > 0 &&
                                                                last->GetLastNode()->IsPageBreak())
                last->m_pNodes->GetAt(last->GetNodeCount() - 1).flags = 0;
        }
        DeleteEmptyLines(clip->m_footnoteLines);
        DeleteEmptyLines(clip->m_endnoteLines);
    } else if (m_caret->m_mode == caret_mode::kObjects && m_selection) {
        KVFrame* object = m_selection->GetHeadObject();
        if (!object)
            return nullptr;
        if (KVFrameList* list = dynamic_cast<KVFrameList*>(object->m_pOwner))
            list->RenumberOrder();
        clip = new KVClipData(clip_kind::kDraggedObject, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, new KVFieldArray(doc), new KVBkMkArray, new KVFrameList, nullptr, nullptr,
                              nullptr, new KVImgStack);
        clip->m_mode = KVClipData::kPasteMode;
        KVClipData::Pairs links;
        KVFrame* copy = doc->CloneFrameForPaste(object, clip, &links);
        if (!copy) {
            delete clip;
            return nullptr;
        }
        clip->m_numberMap = links;
        clip->RemapPastedLinks(copy->GetMemberList(), nullptr);
        clip->m_numberMap.clear();
        if ((copy->m_flags[1] & 0x0C) == 0x08) {
            copy->m_flags[1] &= static_cast<BYTE>(~0x0C);
            copy->m_linkId = 0;
        }
        clip->m_pInlineObjects->AddHead(copy);
    } else {
        return nullptr;
    }
    if (clip->m_pInlineObjects && clip->m_pInlineObjects->IsEmpty())
        clip->m_pInlineObjects.reset();
    if (clip->m_fields && clip->m_fields->GetSize() <= 1) {
        delete clip->m_fields;
        clip->m_fields = nullptr;
    }
    if (clip->m_pBookmarks && clip->m_pBookmarks->GetSize() == 0)
        clip->m_pBookmarks.reset();
    clip->m_source = doc;
    clip->m_sourceSerial = doc->m_serial;
    clip->CopyDocTables(doc);
    return clip;
}

int KVKivOp::DropClipData(KVClipData* clip, BOOL text, BOOL copy, CObject* moveRecord)
{
    CKivDoc* doc = m_document;
    DropMarkerState& marker = DropMarker();
    KVLine* line = marker.line;
    if (!doc || !clip || !line || !line->m_pOwner || !m_caret)
        return 0;
    const int offset = std::clamp<int>(marker.offset, 0, line->GetNodeCount());
    KVUndoManager* undo = doc->GetUndoManager();
    // A move's cut is already in the history: the drop joins it as one step.
    const int previous = undo && moveRecord ? undo->SetGrouping(1) : 0;
    // A copy and a move put the text in alike; a move's cut is the caller's.
    (void)copy;
    int result = 0;
    KVFrame* holder = LineHolder(line);
    if (text) {
        if (!clip->m_bodyLines || clip->m_bodyLines->IsEmpty()) {
            if (undo && moveRecord)
                undo->SetGrouping(previous);
            return 0;
        }
        // Dropped into body text outside the notes, the dragged notes come along with their texts.
        const bool bodyDrop = holder && holder->m_kind == frame_kind::kBodyText && line->m_noteNumber == 0;
        clip->m_bodyList = bodyDrop ? 1 : 0;
        const BOOL firstParagraph = !(offset == 0 && line->IsParagraphStart());
        clip->PasteText(doc, clip->m_bodyLines, firstParagraph, FALSE);
        if (bodyDrop)
            clip->PasteNoteLines(doc);
        clip->m_bodyList = 0;
        KVLine* first = clip->m_bodyLines->GetHead();
        KVLine* last = clip->m_bodyLines->GetTail();
        clip->PrepareBodyLinesFor(line);
        KVTextPosInfo start;
        const BOOL startKnown = start.Set(doc, holder, line, offset);
        line->m_pOwner->InsertListAt(line, offset, *clip->m_bodyLines);
        if (bodyDrop)
            clip->PlaceNoteTexts(doc, first);
        clip->SpreadParaAttrs(first, last);
        PushTextBlockRecord(doc, start, startKnown, last, last->GetNodeCount());
        // The dropped text is the new block.
        KVTextPosInfo end;
        const BOOL endKnown = end.Set(doc, LineHolder(last), last, last->GetNodeCount());
        KVLine* from = first;
        if (KVLine* before = GetPrevLineInFlow(first); before && !before->IsParagraphEnd())
            from = before;
        doc->RelayoutAfterEdit(from, last, edit_kind::kInserted, 7, this);
        KVTextPos a;
        KVTextPos b;
        if (startKnown && endKnown && start.Resolve(doc, &a, 0) && end.Resolve(doc, &b, 0) && a.m_line && b.m_line) {
            m_caret->SetPos(b.m_line, b.m_offset, caret_mode::kBlock);
            m_caret->SetAnchor(a.m_line, a.m_offset);
        }
        result = 1;
    } else {
        result = DropObject(*this, clip, line, offset, copy);
    }
    if (undo && moveRecord)
        undo->SetGrouping(previous);
    if (result)
        doc->SetModifiedFlag(TRUE);
    return result;
}
