// The document's node operations beyond a single insertion or deletion (those are the model's,
// docmodel/CKivDocNodeEdits.cpp): replacing nodes, deleting a text range, and which holders
// contain a line.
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

// Takes count nodes out at offset and puts the new ones there. A count of 0 only inserts, and null
// or empty newNodes only deletes.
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
        // The caret ends up behind the new nodes: 2 nodes put in at offset 3 leave it at 5.
        if (moveCaret)
            caret->SetPos(line, offset + newNodes->Count(), KVCaret::kKeepMode);
    }
    KVUndoManager* undo = GetUndoManager();
    if (!g_undoSuspended && recordUndo && undo) {
        if (KVUndoHanja* record = CreateHanjaUndo(undo, this, line, offset, removed.Count())) {
            // The record keeps how many nodes went in and a copy of those that came out, which is
            // what it takes to swap them back.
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
    // Reached when no record was pushed, also because recording was not asked for or is suspended.
    // The older steps describe the text before this change, so they are dropped.
    if (undo)
        undo->Clear();
    SetModifiedFlag(TRUE);
    return TRUE;
}

// Moves the range into a separate line list, then deals with what its control nodes stood for:
// inline objects, bookmarks and notes. It pushes no undo record itself.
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
    // The bookmark nodes left after this call go back where the cut began, so a bookmark only
    // partly inside the range keeps its mark. Adding i keeps their order: three nodes at offset 10
    // land at 10, 11 and 12.
    RemoveEnclosedBookmarks(&bookmarkNodes);
    for (int i = 0; i < bookmarkNodes.Count(); ++i)
        InsertNode(fromLine, fromOffset + i, *bookmarkNodes.NodeAt(i), -1);
    DWORD firstFootnote = 0;
    WORD firstEndnote = 0;
    // Reports the first footnote and endnote numbers affected, which the renumbering below starts
    // from.
    RemoveNotesOfNodes(this, &noteNodes, &firstFootnote, nullptr, &firstEndnote, nullptr, nullptr);
    RenumberAfterRemoval(this, fromLine, fromOffset, firstFootnote, firstEndnote);
    GiveJoinedParagraphOneLook(fromLine);
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CKivDoc::TextObjectContainsLine(KVFrame* object, const KVLine* line)
{
    // The leading :: is needed, as the member's name hides the free function inside the class.
    return ::TextObjectContainsLine(this, object, line);
}

BOOL CKivDoc::ObjectContainsLine(KVFrame* object, const KVLine* line) { return ::ObjectContainsLine(this, object, line); }

BOOL CKivDoc::FrameListContainsLine(KVFrameList* list, const KVLine* line)
{
    // A null list simply contains nothing.
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (ObjectContainsLine(f, line))
            return TRUE;
    return FALSE;
}

BOOL CKivDoc::PageContainsLine(KVPage* page, const KVLine* line)
{
    return page && (FrameListContainsLine(page->m_bodyList, line) || FrameListContainsLine(page->m_objectList, line));
}

