#pragma once
// provisional: the text position of the editing engine, {line, node offset}, with the least the
// frame lookups need: setting it and asking whether it names a line. The engine's own type
// replaces this one.
#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "platform/base/Types.h"

struct KVTextPos {
    KVLine* m_line = nullptr;
    WORD m_offset = 0;

    KVTextPos() = default;
    KVTextPos(KVLine* line, int offset) { Set(line, offset); }

    void Set(KVLine* line, int offset)
    {
        m_line = line;
        m_offset = static_cast<WORD>(offset);
    }
    BOOL IsValid() const { return m_line != nullptr; }
    // The node at the position, or null.
    const KVCharNode* GetNode() const { return m_line ? m_line->GetNode(m_offset) : nullptr; }
};
