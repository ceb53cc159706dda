// Drag and drop of a text block or an object: the drag's clip data (copy mode 2, so that the
// dragged text carries no bookmark marks and its frames are fresh copies), and the drop at the
// drop marker's place, as a copy or (with the caller's cut already done) as a move.
#include <algorithm>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/MessageBoxes.h"
#include "editing/ColumnPaste.h"
#include "editing/DropMarker.h"
#include "imaging/KVImgStack.h"
#include "layout/KVSelectionMarks.h"
#include "undo/KVUndoDrop.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoPasteBlock.h"
#include "undo/KVUndoTextRecords.h"
#include "undo/KVUndoTreatAsChar.h"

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

// The frames anchored in the dropped text leave the clip data for the document's anchored frames:
// the clip data goes with the drop, and an anchor whose frame went with it would name nothing.
void JoinAnchoredFrames(CKivDoc* doc, KVClipData* clip)
{
    KVFrameList* frames = clip->m_pInlineObjects.get();
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    if (!frames || !anchored)
        return;
    while (KVFrame* f = frames->GetHead()) {
        frames->Unlink(f);
        anchored->AddFrame(f, KVFrame::kNoOrder);
    }
}

// Pushes the record of text put in between two places (8229), begun before the paste changed
// the document, or clears the history.
void PushTextBlockRecord(CKivDoc* doc, std::unique_ptr<KVUndoPasteBlock> record, const KVTextPosInfo& start,
                         BOOL startKnown, KVLine* endLine, int endOffset)
{
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo || !record)
        return;
    record->m_start = start;
    if (!startKnown || !endLine || !record->m_end.Set(doc, LineHolder(endLine), endLine, endOffset) ||
        !undo->Push(undo_code::kPasteBlock, record.get()))
        undo->Clear();
    else
        record.release();
}

// Completes the record of an object moved to (line, offset), where its node now stands: the
// place it came from moves one on when the object landed before it in the same paragraph.
// FALSE when a place cannot be kept.
BOOL CompleteObjectDrop(CKivDoc* doc, KVUndoDrop& record, const KVTextPosInfo& source, KVLine* line, int offset,
                        DWORD number)
{
    KVTextPosInfo start;
    if (!start.Set(doc, LineHolder(line), line, offset))
        return FALSE;
    record.m_kind = drop_kind::kObject;
    record.m_start = start;
    record.m_end = start;
    ++record.m_end.charOffset;
    record.m_source = source;
    if (KVTextPosInfo::IsSameParagraph(source, start) && source.charOffset >= start.charOffset)
        ++record.m_source.charOffset;
    record.m_frameNumber = number;
    return TRUE;
}

// The dragged object placed in the text at the drop position: a copy brings the clip data's
// frames into the document and drops the first; a move drops the object the clip data names
// (cut out of the text already), completing the caller's drop record or pushing one.
int DropObject(KVKivOp& op, KVClipData* clip, KVLine* line, int offset, BOOL copy, CObject* moveRecord)
{
    CKivDoc* doc = op.m_document;
    if (!line->m_pNodes) {
        ShowUnexpectedError(kNoNodeArray);
        return 0;
    }
    KVFrameList* anchored = doc->GetAnchoredFrameList();
    if (!anchored)
        return 0;
    KVSelectionSet* selection = op.Selection();
    KVFrame* frame = nullptr;
    if (copy) {
        KVFrameList* frames = clip->m_pInlineObjects.get();
        frame = frames ? frames->GetHead() : nullptr;
        if (!frame)
            return 0;
        while (KVFrame* f = frames->GetHead()) {
            frames->Unlink(f);
            f->m_pOwner = nullptr;
            anchored->AddFrame(f, KVFrame::kNoOrder);
        }
    } else {
        frame = clip->m_draggedFrame ? doc->FindFrameById(clip->m_draggedFrame) : selection->GetHeadObject();
        if (!frame)
            return 0;
    }
    // Where a moved object came from: the caller's record knows it, else the caret stands there.
    auto* record = dynamic_cast<KVUndoDrop*>(moveRecord);
    KVTextPosInfo source;
    BOOL sourceKnown = FALSE;
    if (record) {
        source = record->m_source;
        sourceKnown = TRUE;
    } else if (!copy && op.m_caret->m_line)
        sourceKnown = source.Set(doc, LineHolder(op.m_caret->m_line), op.m_caret->m_line, op.m_caret->m_offset);
    selection->RemoveAll(FALSE);
    if (!op.InsertAnchoredObject(line, offset, frame, TRUE, KVFrame::kNoOrder))
        return 0;
    const int at = std::clamp<int>(frame->m_anchorIndex, 0, line->GetNodeCount());
    KVUndoManager* undo = doc->GetUndoManager();
    if (copy) {
        // A copy is a new frame in the text.
        KVUndoNewFrame* made = undo ? CreateNewFrameUndo(undo, &op, frame, FALSE) : nullptr;
        if (undo && (!made || !undo->Push(kUndoNewFrameCode, made))) {
            delete made;
            undo->Clear();
        }
    } else if (record) {
        if (!sourceKnown || !CompleteObjectDrop(doc, *record, source, line, at, frame->m_frameNumber))
            record->m_kind = 0;  // the caller clears the history
    } else if (undo) {
        auto made = std::make_unique<KVUndoDrop>();
        if (!sourceKnown || !CompleteObjectDrop(doc, *made, source, line, at, frame->m_frameNumber) ||
            !undo->Push(kUndoDropCode, made.get()))
            undo->Clear();
        else
            made.release();
    }
    KVTextPosInfo place;
    const BOOL placeKnown = place.Set(doc, LineHolder(line), line, at);
    doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 7, &op);
    KVTextPos now;
    if (placeKnown && place.Resolve(doc, &now, 0) && now.m_line)
        op.m_caret->SetPos(now.m_line, now.m_offset, caret_mode::kObjects);
    else
        op.m_caret->SetPos(line, at, caret_mode::kObjects);
    selection->AddTail(frame);
    return 1;
}
// A column block dropped: its rows go into the lines from the drop line down, at the drop
// position's x, as one undo step; the caret stands at the drop offset of the first row's line.
int DropColumnRows(KVKivOp& op, KVClipData* clip, KVLine* line, int offset, bool bodyDrop,
                   const KVUndoPasteBlock* begun)
{
    CKivDoc* doc = op.m_document;
    KVUndoManager* undo = doc->GetUndoManager();
    clip->PrepareBodyLinesFor(line);
    const int grouping = undo ? undo->SetGrouping(1) : 0;
    KVLine* lastRow = nullptr;
    KVLine* firstRow = PasteColumnRows(op, *clip, line, offset, &lastRow, begun);
    if (undo)
        undo->SetGrouping(grouping);
    if (!firstRow)
        return 0;
    if (bodyDrop)
        clip->PlaceNoteTexts(doc, firstRow);
    // The relayout keeps the caret on its characters.
    op.m_caret->m_columnBlock = 0;
    op.m_caret->SetPos(offset == 0 ? firstRow : line, offset, caret_mode::kCaret);
    doc->RelayoutAfterEdit(firstRow, lastRow, edit_kind::kInserted, 7, &op);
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
    // A moved block's cut is already in the history: the drop joins it as one step. A moved
    // object's drop record is the caller's to push.
    const int previous = undo && moveRecord && text ? undo->SetGrouping(1) : 0;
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
        auto record = undo ? std::make_unique<KVUndoPasteBlock>() : nullptr;
        if (record)
            record->Begin(doc, line, offset);
        clip->m_bodyList = bodyDrop ? 1 : 0;
        const BOOL columns = m_caret->m_columnBlock != 0;
        const BOOL firstParagraph = !columns && !(offset == 0 && line->IsParagraphStart());
        clip->PasteText(doc, clip->m_bodyLines, firstParagraph, FALSE);
        if (bodyDrop)
            clip->PasteNoteLines(doc);
        clip->m_bodyList = 0;
        JoinAnchoredFrames(doc, clip);
        if (columns) {
            result = DropColumnRows(*this, clip, line, offset, bodyDrop, record.get());
            if (undo && moveRecord)
                undo->SetGrouping(previous);
            if (result)
                doc->SetModifiedFlag(TRUE);
            return result;
        }
        KVLine* first = clip->m_bodyLines->GetHead();
        KVLine* last = clip->m_bodyLines->GetTail();
        clip->PrepareBodyLinesFor(line);
        KVTextPosInfo start;
        const BOOL startKnown = start.Set(doc, holder, line, offset);
        line->m_pOwner->InsertListAt(line, offset, *clip->m_bodyLines);
        if (bodyDrop)
            clip->PlaceNoteTexts(doc, first);
        clip->SpreadParaAttrs(first, last);
        PushTextBlockRecord(doc, std::move(record), start, startKnown, last, last->GetNodeCount());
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
        result = DropObject(*this, clip, line, offset, copy, moveRecord);
    }
    if (undo && moveRecord && text)
        undo->SetGrouping(previous);
    if (result)
        doc->SetModifiedFlag(TRUE);
    return result;
}

int KVKivOp::DropObjectIntoText(KVLine* line, KVFrame* object, KVUndoDrop* replay)
{
    CKivDoc* doc = m_document;
    DropMarkerState& marker = DropMarker();
    if (!object)
        object = LineHolder(line);
    if (!doc || !object || !m_caret || !marker.line || !KVTextPos(marker.line, marker.offset).IsValid())
        return 0;
    KVSelectionSet* selection = Selection();
    DrawSelectionMarks(*this, nullptr, 0);
    selection->RemoveAll(FALSE);
    KVTextPosInfo drop;
    if (!drop.Set(doc, LineHolder(marker.line), marker.line, marker.offset))
        return 0;
    KVTextPosInfo source;
    BOOL anchored = FALSE;
    std::unique_ptr<KVUndoTreatAsChar> floated;
    if (object->IsPlacedInText()) {
        // The node that places it, in whichever text of its page holds it.
        KVTextPos at;
        if (!object->m_pPage || !FindIdOnPage(doc, object->m_pPage, object->m_frameNumber, &at, find_flags::kEverywhere) ||
            !at.m_line || !source.Set(doc, LineHolder(at.m_line), at.m_line, at.m_offset))
            return 0;
        anchored = TRUE;
        KVLine* oldLine = at.m_line;
        if (object->m_pAnchorLine == oldLine && object->m_anchorIndex == at.m_offset)
            object->DetachFromText();
        else {
            oldLine->RemoveNodes(at.m_offset, 1);
            oldLine->MarkForLayout();
            object->m_pAnchorLine = nullptr;
        }
        if (KVTextPosInfo::IsSameParagraph(drop, source) && drop.charOffset > source.charOffset)
            --drop.charOffset;
        doc->RelayoutAfterEdit(oldLine, oldLine, edit_kind::kRemoved, 7, this);
    } else {
        // A floating frame made a character: its undo record keeps where and how it floated.
        if (!replay && doc->GetUndoManager())
            floated.reset(CreateTreatAsCharUndo(doc->GetUndoManager(), doc, object->m_pAnchorLine,
                                                object->m_anchorIndex, 1));
        // Its node counted in the drop paragraph when it stood there before the drop place.
        KVTextPosInfo anchorAt;
        if (object->m_pAnchorLine &&
            anchorAt.Set(doc, LineHolder(object->m_pAnchorLine), object->m_pAnchorLine, object->m_anchorIndex) &&
            KVTextPosInfo::IsSameParagraph(drop, anchorAt) && drop.charOffset > anchorAt.charOffset)
            --drop.charOffset;
        object->DetachFromText();
    }
    KVTextPos place;
    if (!drop.Resolve(doc, &place, 1) || !place.m_line)
        return 0;
    if (object->m_pOwner) {
        object->m_pOwner->Unlink(object);
        object->m_pOwner = nullptr;
    }
    doc->InvalidateView();
    if (!InsertAnchoredObject(place.m_line, place.m_offset, object, TRUE, KVFrame::kNoOrder))
        return 0;
    const int at = object->m_anchorIndex;
    KVUndoManager* undo = doc->GetUndoManager();
    if (replay) {
        if (!CompleteObjectDrop(doc, *replay, source, place.m_line, at, object->m_frameNumber))
            replay->m_kind = 0;
    } else if (undo) {
        auto made = anchored ? std::make_unique<KVUndoDrop>() : nullptr;
        if (made && CompleteObjectDrop(doc, *made, source, place.m_line, at, object->m_frameNumber) &&
            undo->Push(kUndoDropCode, made.get()))
            made.release();
        else if (floated && undo->Push(kUndoTreatAsCharCode, floated.get()))
            floated.release();
        else
            undo->Clear();
    }
    KVTextPosInfo now;
    const BOOL nowKnown = now.Set(doc, LineHolder(place.m_line), place.m_line, at);
    doc->RelayoutAfterEdit(place.m_line, place.m_line, edit_kind::kInserted, 7, this);
    KVTextPos back;
    if (nowKnown && now.Resolve(doc, &back, 0) && back.m_line)
        m_caret->SetPos(back.m_line, back.m_offset, KVCaret::kKeepMode);
    selection->AddTail(object);
    DrawSelectionMarks(*this, nullptr, 1);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
