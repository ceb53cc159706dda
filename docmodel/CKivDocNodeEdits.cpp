// The document's two elementary node operations: every edit of text reaches the model through
// these or the others of the text engine (editing/CKivDocNodes.cpp), which mark lines for layout,
// set the modified flag and record undo (or clear the history).
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextUndoHooks.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

int EffectiveUndoMode(int mode) { return g_undoSuspended ? 0 : mode; }

// Without the undo layer's recorder the edit cannot be undone, so the history, which no longer
// matches the text, goes.
void RecordTypedNodes(KVUndoManager* undo, CKivDoc* doc, KVFrame* holder, KVLine* line, int index)
{
    if (auto record = TextUndoHooks().recordTyping)
        record(undo, doc, holder, line, index, 1);
    else
        undo->Clear();
}

int RecordDeletedNodes(KVUndoManager* undo, CKivDoc* doc, KVFrame* holder, KVLine* line, int offset, int count,
                       int direction)
{
    if (auto record = TextUndoHooks().recordDeletedChars)
        return record(undo, doc, holder, line, offset, count, direction);
    undo->Clear();
    return 0;
}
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
            RecordTypedNodes(undo, this, HolderOf(line), line, index);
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
    if (mode == 1 && undo && RecordDeletedNodes(undo, this, HolderOf(line), line, offset, count, direction))
        return TRUE;
    if (mode == 0 && undo)
        undo->Clear();
    KVCharNodeArray scratch;
    if (!ExtractLineNodes(line, offset, count, &scratch, TRUE))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}
