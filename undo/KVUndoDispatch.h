#pragma once
// The operation codes of undoable edits and the pair of handlers each dispatches to.
#include <initializer_list>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVKivOp;
class KVUndoManager;

// A handler takes back or does again the edit of its record; nonzero on success, 0 when it could
// not (what the record names is gone, an allocation failed). It leaves the record ready for the
// opposite handler. `flag` is the direction flag of handlers that serve both directions.
using KVUndoHandler = int (*)(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);

struct KVUndoOperation {
    UINT code;
    KVUndoHandler undo;  // null while the record class of the code is not built
    KVUndoHandler redo;
    int undoFlag;
    int redoFlag;
};

class KVUndoDispatchTable {
public:
    KVUndoDispatchTable(std::initializer_list<KVUndoOperation> operations);

    // The operation of a code, or null for a code that is never pushed.
    const KVUndoOperation* Find(UINT code) const;
    const std::vector<KVUndoOperation>& Operations() const { return m_operations; }

    // Every operation code of the word processor.
    static const KVUndoDispatchTable& Standard();
    // Gives a code of the standard table the handlers of a record class that lives above undo
    // (the edits that replay editing's own commands); its folder calls this at start-up. Until
    // then the code cannot be undone or redone. False for a code that is not in the table.
    static bool InstallStandardHandlers(UINT code, KVUndoHandler undo, KVUndoHandler redo);

private:
    static KVUndoDispatchTable& StandardTable();

    std::vector<KVUndoOperation> m_operations;  // by code
};
