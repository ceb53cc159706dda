#pragma once
// The text holder frame whose line list a line belongs to; null for a line in no list.
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"

class KVFrame;

inline KVFrame* LineHolder(const KVLine* line)
{
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}
