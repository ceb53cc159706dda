#pragma once
// The order of text holders in a document: the frames whose lines continue a story.
#include "platform/base/Types.h"

class KVFrame;

// provisional: the holder chain (the linked frame, the next cell piece, the next page's body)
// comes with the text engine's navigation over pages and tables; until then a holder has no
// neighbour, so a story ends with its holder.
inline KVFrame* GetNextLineHolder(KVFrame* holder, int flag)
{
    (void)holder;
    (void)flag;
    return nullptr;
}
inline KVFrame* GetPrevLineHolder(KVFrame* holder, int flag)
{
    (void)holder;
    (void)flag;
    return nullptr;
}
