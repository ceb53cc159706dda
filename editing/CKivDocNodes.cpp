// The document's node operations: every edit of text reaches the model through these, which
// mark lines for layout, set the modified flag and record undo (or clear the history).
#include <algorithm>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/LineNodes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "layout/NoteNumbering.h"
#include "undo/HanjaUndoRecord.h"
#include "undo/KVUndoTextRecords.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

int EffectiveUndoMode(int mode) { return g_undoSuspended ? 0 : mode; }

}  // namespace

BOOL CKivDoc::InsertNode(KVLine* line, int index, const KVCharNode& node, int undoMode)
{
    if (!line)
        return FALSE;
    KVCharNodeArray& nodes = line->EnsureNodes();
    nodes.InsertAt(std::clamp(index, 0, nodes.Count()), node);
    line->m_flags[2] |= line_flag::kNeedsLayout;
    SetModifiedFlag(TRUE);
    if (KVUndoManager* undo = GetUndoManager()) {
        const int mode = EffectiveUndoMode(undoMode);
        if (mode == 1)
            RecordTyping(undo, this, HolderOf(line), line, index, 1);
        else if (mode == 0)
            undo->Clear();
    }
    return TRUE;
}

BOOL CKivDoc::DeleteNodes(KVLine* line, int offset, int count, int direction, int undoMode)
{
    if (!line)
        return FALSE;
    const int mode = EffectiveUndoMode(undoMode);
    KVUndoManager* undo = GetUndoManager();
    if (mode == 1 && undo && RecordDeletedChars(undo, this, HolderOf(line), line, offset, count, direction))
        return TRUE;
    if (mode == 0 && undo)
        undo->Clear();
    KVCharNodeArray scratch;
    if (!ExtractLineNodes(line, offset, count, &scratch, TRUE))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKivDoc::ReplaceNodes(KVLine* line, int offset, int count, const KVCharNodeArray* newNodes, BOOL recordUndo,
                           BOOL moveCaret)
{
    KVCaret* caret = GetCaret();
    if (!line || !caret)
        return FALSE;
    KVCharNodeArray removed;
    if (count > 0) {
        if (!ExtractLineNodes(line, offset, count, &removed, TRUE))
            return FALSE;
        if (moveCaret)
            caret->SetPos(line, offset, KVCaret::kKeepMode);
    }
    if (newNodes && newNodes->Count() > 0) {
        if (!line->m_pNodes)
            return FALSE;
        line->m_pNodes->InsertAt(std::clamp(offset, 0, line->GetNodeCount()), newNodes);
        MarkLineForLayout(line);
        if (moveCaret)
            caret->SetPos(line, offset + newNodes->Count(), KVCaret::kKeepMode);
    }
    KVUndoManager* undo = GetUndoManager();
    if (!g_undoSuspended && recordUndo && undo) {
        if (KVUndoHanja* record = CreateHanjaUndo(undo, this, line, offset, removed.Count())) {
            record->m_number = newNodes ? newNodes->Count() : 0;
            record->m_kept = std::make_unique<KVCharNodeArray>();
            record->m_kept->CopyRange(&removed, 0, removed.Count(), FALSE);
            if (undo->Push(kUndoHanjaCode, record)) {
                SetModifiedFlag(TRUE);
                return TRUE;
            }
            delete record;
        }
    }
    if (undo)
        undo->Clear();
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKivDoc::DeleteTextRange(KVLine* fromLine, KVLine* toLine, int fromOffset, int toOffset)
{
    if (!fromLine || !toLine || (fromLine == toLine && fromOffset == toOffset))
        return FALSE;
    KVLineList cut;
    if (!MoveTextToLineList(fromLine, toLine, fromOffset, toOffset, &cut))
        return FALSE;
    KVCharNodeArray bookmarkNodes;
    KVCharNodeArray noteNodes;
    KVCharNodeArray objectNodes;
    CollectControlNodes(&cut, &bookmarkNodes, &noteNodes, &objectNodes, nullptr);
    {
        KVFrameList objects;
        DetachInlineObjects(&objectNodes, &objects);
    }
    RemoveEnclosedBookmarks(&bookmarkNodes);
    for (int i = 0; i < bookmarkNodes.Count(); ++i)
        InsertNode(fromLine, fromOffset + i, *bookmarkNodes.NodeAt(i), -1);
    DWORD firstFootnote = 0;
    WORD firstEndnote = 0;
    RemoveNotesOfNodes(this, &noteNodes, &firstFootnote, nullptr, &firstEndnote, nullptr, nullptr);
    RenumberAfterRemoval(this, fromLine, fromOffset, firstFootnote, firstEndnote);
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKivDoc::TextObjectContainsLine(KVFrame* object, const KVLine* line)
{
    return ::TextObjectContainsLine(this, object, line);
}

BOOL CKivDoc::ObjectContainsLine(KVFrame* object, const KVLine* line) { return ::ObjectContainsLine(this, object, line); }

BOOL CKivDoc::FrameListContainsLine(KVFrameList* list, const KVLine* line)
{
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (ObjectContainsLine(f, line))
            return TRUE;
    return FALSE;
}

BOOL CKivDoc::PageContainsLine(KVPage* page, const KVLine* line)
{
    return page && (FrameListContainsLine(page->m_bodyList, line) || FrameListContainsLine(page->m_objectList, line));
}

