/*
 * Forwards a frame's three painting calls to function pointers kept in one shared table.
 */
#include "docmodel/FramePaintingHooks.h"

#include "docmodel/KVFrame.h"

KVFramePaintingHooks& FramePaintingHooks()
{
    // Built on the first call, so hooks may be filled in from static initialisers in any order.
    static KVFramePaintingHooks hooks;
    return hooks;
}

void KVFrame::Draw(CDC* dc, KVDrawContext* context)
{
    if (auto paint = FramePaintingHooks().draw)
        paint(*this, dc, context);
}

void KVFrame::DrawBoundary(CDC* dc, KVDrawContext* context, const RECT& rect)
{
    if (auto paint = FramePaintingHooks().drawBoundary)
        paint(*this, dc, context, rect);
}

void KVFrame::DrawPlaceholder(CDC* dc, const RECT& rect, LPCTSTR text, int) const
{
    if (auto paint = FramePaintingHooks().drawPlaceholder)
        paint(*this, dc, rect, text);
}
