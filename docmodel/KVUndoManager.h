#pragma once
// The document's undo history: two stacks of nodes, each holding an operation code and the record
// of one edit. Undo and Redo dispatch on the code to the record's handlers and move the node to
// the other stack; nodes pushed inside an undo group go back and forth together.
// The document owns the manager and the layers that edit it push records, so the stacks live
// here; Undo and Redo, which run the records' handlers, are defined with them in undo/.
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVUndoDispatchTable;

// One edit on a stack. The node owns its record and deletes it through CObject's virtual
// destructor when the node is freed.
struct KVUndoNode {
    KVUndoNode* next = nullptr;  // the older node below, null at the bottom
    UINT code = 0;
    CObject* record = nullptr;
    UINT joined = 0;  // 1: undone and redone together with the node pushed before it
};

// Nodes linked from the newest (top) to the oldest; never more than `limit` of them.
struct KVUndoStack {
    KVUndoNode* top = nullptr;
    int limit = 512;
    int count = 0;
};

class KVUndoManager : public CObject {
public:
    static constexpr int kDefaultDepth = 512;
    static constexpr int kRedoDepth = 512;

    // Undo limit = depth (at least 1), redo limit 512. Operation codes dispatch through `table`,
    // the standard table of every operation code when none is given.
    explicit KVUndoManager(int depth = kDefaultDepth, const KVUndoDispatchTable* table = nullptr);
    ~KVUndoManager() override;
    KVUndoManager(const KVUndoManager&) = delete;
    KVUndoManager& operator=(const KVUndoManager&) = delete;

    // Pushes the record of an edit just made and empties the redo stack. 1, or 0 when the node
    // cannot be had (the record is then not taken; the caller deletes it and clears the history).
    // While an Undo or Redo runs a handler nothing is pushed (0).
    int Push(UINT code, CObject* record);
    // As Push, but the next PushTyping replaces the node (a run of arrow-key nudges stays one
    // step). Push, Undo and Redo end the run.
    int PushTyping(UINT code, CObject* record);
    // Opens (1) or closes (the value the opening returned) an undo group; returns the previous
    // grouping value. An opening inside an open group changes nothing.
    int SetGrouping(int on);

    // 1 when the top node (and the rest of its group) was taken back or done again, else 0
    // (undo/KVUndoManagerReplay.cpp).
    int Undo(KVKivOp* context);
    int Redo(KVKivOp* context);
    bool CanUndo() const;
    bool CanRedo() const;
    // Empties both stacks; while a handler runs the clear is only marked, and the running Undo or
    // Redo then fails so that the view's command clears.
    void Clear();

    // Stack operations.
    int PushNode(KVUndoStack& stack, KVUndoNode* node);
    void DropOldest(KVUndoStack& stack);
    void ClearStack(KVUndoStack& stack);
    void DeleteRecord(KVUndoNode* node);
    // Unlinks the top node; with freeNode deletes its record and the node and returns null,
    // otherwise returns the node (null for an empty stack).
    KVUndoNode* PopNode(KVUndoStack& stack, BOOL freeNode);

    BOOL IsBusy() const { return m_busy; }
    BOOL IsClearPending() const { return m_clearPending; }
    BOOL IsReplaceable() const { return m_replaceable; }
    int GetGrouping() const { return m_grouping; }
    KVUndoStack& GetUndoStack() { return m_undoStack; }
    KVUndoStack& GetRedoStack() { return m_redoStack; }
    const KVUndoStack& GetUndoStack() const { return m_undoStack; }
    const KVUndoStack& GetRedoStack() const { return m_redoStack; }
    // Every caption-release record (8505) of both stacks that names `from` names `to` instead
    // (undo/KVAnchorUndoRecord.cpp): a frame-layout undo has put a copy in that frame's place.
    void RetargetCaptionRecords(const KVFrame* from, KVFrame* to);

private:
    // Runs the handler of the node's code in one direction; 0 for a code without handlers.
    int Dispatch(const KVUndoNode& node, KVKivOp* context, bool undo);
    // The node of `stack` that sits at the top, moved onto `target`; `target` may then hold more
    // than its limit until TrimToLimit.
    void MoveTop(KVUndoStack& stack, KVUndoStack& target);
    // Drops the oldest nodes of `stack` past its limit.
    void TrimToLimit(KVUndoStack& stack);
    // Takes back (undo) or redoes the top step of `from`, moving it onto `to`, and the steps of
    // its group after it; 1 when every step was taken. A group that fails after its first step
    // empties the history and gives 0.
    int Replay(KVUndoStack& from, KVUndoStack& to, KVKivOp* context, bool undo);

    UINT m_busy = 0;
    UINT m_clearPending = 0;
    UINT m_replaceable = 0;
    UINT m_grouping = 0;
    UINT m_groupStartPending = 0;
    KVUndoStack m_undoStack;
    KVUndoStack m_redoStack;
    const KVUndoDispatchTable* m_table;  // null: the standard table
};
