/*
 * Keeps the process's single table-editor hook and calls it for the caret.
 */
#include "docmodel/CaretTableSyncHook.h"

#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVLine.h"

KVCaretTableSync& CaretTableSyncHook()
{
    static KVCaretTableSync hook = nullptr;
    return hook;
}

int KVCaret::SyncTableEditor()
{
    // The frame is updated first because the hook receives the caret itself.
    if (m_line && m_line->m_pOwner)
        m_frame = m_line->m_pOwner->m_pOwnerFrame;
    KVCaretTableSync sync = CaretTableSyncHook();
    return sync ? sync(*this) : 0;
}
