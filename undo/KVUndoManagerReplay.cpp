#include "docmodel/KVUndoManager.h"

#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"
#include "undo/GroupReplayLayout.h"
#include "undo/KVUndoDispatch.h"
#include "undo/KVUndoTextRecords.h"

int KVUndoManager::Dispatch(const KVUndoNode& node, KVKivOp* context, bool undo)
{
    // The standard table lives with the records' handlers, above the stacks.
    const KVUndoDispatchTable& table = m_table ? *m_table : KVUndoDispatchTable::Standard();
    const KVUndoOperation* op = table.Find(node.code);
    if (!op)
        return 0;
    const KVUndoHandler handler = undo ? op->undo : op->redo;
    if (!handler)
        return 0;  // the record class of this code is not built: it cannot be taken back
    return handler(this, context, node.record, undo ? op->undoFlag : op->redoFlag);
}

int KVUndoManager::Undo(KVKivOp* context) { return Replay(m_undoStack, m_redoStack, context, true); }

int KVUndoManager::Redo(KVKivOp* context) { return Replay(m_redoStack, m_undoStack, context, false); }

namespace {
// While the steps of a group are replayed the view paints and scrolls once, after the last.
class DeferredRedrawScope {
public:
    explicit DeferredRedrawScope(KVViewPort* view) : m_view(view)
    {
        if (m_view)
            m_view->BeginDeferredRedraw();
    }
    ~DeferredRedrawScope()
    {
        if (m_view)
            m_view->EndDeferredRedraw();
    }
    DeferredRedrawScope(const DeferredRedrawScope&) = delete;
    DeferredRedrawScope& operator=(const DeferredRedrawScope&) = delete;

private:
    KVViewPort* m_view;
};

// Every step of the group at the top of the stack types or deletes characters: records that
// find their places by paragraph and offset, whatever the layout, so that their lines can wait
// for one layout after the last of them.
bool GroupOfCharacterEdits(const KVUndoStack& stack, bool undo)
{
    int steps = 0;
    for (const KVUndoNode* node = stack.top; node; node = node->next) {
        if (node->code != undo_code::kTyping && node->code != undo_code::kInsertedText &&
            node->code != undo_code::kDeletedChars)
            return false;
        ++steps;
        // Undo: the group goes on below a step marked joined; redo: while the step below is.
        const bool more = undo ? node->joined == 1 : node->next && node->next->joined == 1;
        if (!more)
            break;
    }
    return steps > 1;
}
}  // namespace

int KVUndoManager::Replay(KVUndoStack& from, KVUndoStack& to, KVKivOp* context, bool undo)
{
    // Undo finds the group's mark on its top step, redo on the step below it.
    const KVUndoNode* top = from.top;
    const bool group = top && (undo ? top->joined == 1 : top->next && top->next->joined == 1);
    KVViewPort* view = group && context ? context->m_view : nullptr;
    DeferredRedrawScope deferred(view);
    // The steps taken go onto `to` untrimmed and its oldest steps past the limit are dropped once,
    // when the group ends: dropping them one by one walks the whole stack for every step.
    struct TrimWhenDone {
        KVUndoManager& manager;
        KVUndoStack& stack;
        ~TrimWhenDone() { manager.TrimToLimit(stack); }
    } trim{*this, to};
    // Ends before the view's scope: the text is laid out before the view scrolls and paints.
    // Groups of other records lay out as they go, as some of them read what the layout placed.
    KVDeferredBodyLayout layout(view && GroupOfCharacterEdits(from, undo) ? context : nullptr);
    bool first = true;
    // A group that stops partway is half taken back: neither stack fits the document any more,
    // so the history goes, and the caller is told as for a single failed step.
    auto fail = [&] {
        m_clearPending = 0;
        if (!first)
            Clear();
        return 0;
    };
    for (;;) {
        // A group whose oldest steps the depth limit dropped ends with the stack.
        if (!(undo ? CanUndo() : CanRedo()))
            return first ? 0 : 1;
        if (!from.top->record)
            return first ? 0 : fail();
        KVUndoNode* node = from.top;
        m_busy = 1;
        m_replaceable = 0;
        const int result = Dispatch(*node, context, undo);
        m_busy = 0;
        if (result == 0 || m_clearPending)
            return fail();
        MoveTop(from, to);
        first = false;
        // Undo reads the joined mark of the step just taken; redo reads it on the step now on
        // top, as on the redo stack the later steps of a group lie below its first step.
        const KVUndoNode* joinedBy = undo ? node : from.top;
        if (!joinedBy || joinedBy->joined != 1)
            return 1;
    }
}


