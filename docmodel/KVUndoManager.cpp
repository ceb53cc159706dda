/*
 * Keeps undo and redo history as two linked lists with the newest node on top. Push and PushTyping
 * empty the redo stack and pass a new node to PushNode, which makes room by dropping the oldest.
 * MoveTop carries a node from one stack to the other without freeing it. While m_busy is set,
 * pushes are refused and Clear only leaves a mark.
 */
#include "docmodel/KVUndoManager.h"

#include <algorithm>
#include <new>

KVUndoManager::KVUndoManager(int depth, const KVUndoDispatchTable* table)
    : m_table(table)
{
    m_undoStack.limit = std::max(depth, 1);
    m_redoStack.limit = kRedoDepth;
}

KVUndoManager::~KVUndoManager()
{
    // Clear may only set its mark when m_busy is on, so both stacks are emptied directly as well;
    // on empty stacks this does nothing.
    Clear();
    ClearStack(m_redoStack);
    ClearStack(m_undoStack);
}

int KVUndoManager::Push(UINT code, CObject* record)
{
    // A handler that pushed would put its node above the one being moved.
    if (m_busy)
        return 0;
    // Allocated before the redo stack is emptied, so a failure leaves the history as it was and
    // the record with the caller.
    KVUndoNode* node = new (std::nothrow) KVUndoNode;
    if (!node)
        return 0;
    ClearStack(m_redoStack);
    node->code = code;
    // The first node after a group opens gets 0 and later ones 1: three pushes give 0, 1, 1, which
    // makes them one step.
    node->joined = m_grouping && !m_groupStartPending ? 1 : 0;
    m_groupStartPending = 0;
    node->record = record;
    m_replaceable = 0;
    return PushNode(m_undoStack, node);
}

int KVUndoManager::PushTyping(UINT code, CObject* record)
{
    if (m_busy)
        return 0;
    // The top node came from the previous PushTyping, so three calls in a row leave one node, the
    // latest.
    if (m_replaceable) {
        PopNode(m_undoStack, TRUE);
        m_replaceable = 0;
    }
    KVUndoNode* node = new (std::nothrow) KVUndoNode;
    if (!node)
        return 0;
    // Not joined to the node below, even while a group is open.
    node->joined = 0;
    ClearStack(m_redoStack);
    node->code = code;
    node->record = record;
    m_replaceable = 1;
    return PushNode(m_undoStack, node);
}

int KVUndoManager::SetGrouping(int on)
{
    const int previous = static_cast<int>(m_grouping);
    m_grouping = static_cast<UINT>(on);
    // Only an opening from the closed state starts a new step. A nested opening returns 1, and
    // passing that 1 back keeps the outer group open.
    if (previous == 0)
        m_groupStartPending = on ? 1 : 0;
    return previous;
}

bool KVUndoManager::CanUndo() const { return m_undoStack.top && !m_busy && !m_clearPending; }

bool KVUndoManager::CanRedo() const { return m_redoStack.top && !m_busy && !m_clearPending; }

void KVUndoManager::Clear()
{
    if (m_busy) {
        // Freeing nodes now could take the record away from the handler that is running.
        m_clearPending = 1;
        return;
    }
    ClearStack(m_undoStack);
    ClearStack(m_redoStack);
    // A nudge after a clear starts a new run: its movement must not reach back past the clear.
    m_replaceable = 0;
}

void KVUndoManager::MoveTop(KVUndoStack& stack, KVUndoStack& target)
{
    KVUndoNode* node = PopNode(stack, FALSE);
    if (!node)
        return;
    node->next = target.top;
    target.top = node;
    ++target.count;
}

void KVUndoManager::TrimToLimit(KVUndoStack& stack)
{
    if (stack.count <= stack.limit || !stack.top)
        return;
    // Finds the last node to keep: with limit 3 and 5 nodes it stops at the third, and the two
    // below are freed.
    KVUndoNode* last = stack.top;
    for (int kept = 1; kept < stack.limit && last->next; ++kept)
        last = last->next;
    KVUndoNode* dropped = last->next;
    last->next = nullptr;
    while (dropped) {
        KVUndoNode* below = dropped->next;
        DeleteRecord(dropped);
        delete dropped;
        --stack.count;
        dropped = below;
    }
}

int KVUndoManager::PushNode(KVUndoStack& stack, KVUndoNode* node)
{
    if (!node)
        return 0;
    // The count includes the new node before the check. With limit 2 and 2 nodes it becomes 3, the
    // oldest is dropped, and 2 remain after linking.
    ++stack.count;
    if (stack.count > stack.limit && stack.top)
        DropOldest(stack);
    node->next = stack.top;
    stack.top = node;
    return 1;
}

void KVUndoManager::DropOldest(KVUndoStack& stack)
{
    if (!stack.top)
        return;
    KVUndoNode* above = nullptr;
    KVUndoNode* bottom = stack.top;
    while (bottom->next) {
        above = bottom;
        bottom = bottom->next;
    }
    if (above)
        above->next = nullptr;
    else
        stack.top = nullptr;
    DeleteRecord(bottom);
    delete bottom;
    --stack.count;
}

void KVUndoManager::ClearStack(KVUndoStack& stack)
{
    while (KVUndoNode* node = stack.top) {
        stack.top = node->next;
        DeleteRecord(node);
        delete node;
    }
    stack.top = nullptr;
    stack.count = 0;
}

void KVUndoManager::DeleteRecord(KVUndoNode* node)
{
    if (!node)
        return;
    delete node->record;
    node->record = nullptr;
}

KVUndoNode* KVUndoManager::PopNode(KVUndoStack& stack, BOOL freeNode)
{
    KVUndoNode* node = stack.top;
    if (!node)
        return nullptr;
    stack.top = node->next;
    // A node handed back must not keep a link into the stack; the caller now owns it.
    node->next = nullptr;
    --stack.count;
    if (!freeNode)
        return node;
    DeleteRecord(node);
    delete node;
    return nullptr;
}
