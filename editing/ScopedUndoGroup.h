#pragma once
// An undo group open until the scope ends, so that the records pushed in it go back together.
#include "docmodel/KVUndoManager.h"

class ScopedUndoGroup {
public:
    ScopedUndoGroup() = default;
    ScopedUndoGroup(const ScopedUndoGroup&) = delete;
    ScopedUndoGroup& operator=(const ScopedUndoGroup&) = delete;
    ~ScopedUndoGroup()
    {
        if (m_manager)
            m_manager->SetGrouping(m_previous);
    }
    void Open(KVUndoManager* manager)
    {
        if (!manager || m_manager)
            return;
        m_manager = manager;
        m_previous = manager->SetGrouping(1);
    }
    bool IsOpen() const { return m_manager != nullptr; }

private:
    KVUndoManager* m_manager = nullptr;
    int m_previous = 0;
};
