#pragma once
// A text block dragged out of one document view and dropped in another. The source view is told
// first (copy or move) and hands over a copy of its block; the target view is told next and
// drops it at the point, one undo step in its document; for a move the source then deletes its
// block, one undo step in its own.
#include "platform/base/Types.h"

class CKivView;

// The source view's part: its block's drag copy is kept for the drop that follows; 1 when kept.
LRESULT OnDragOutOfView(CKivView* view, BOOL move);
// The target view's part: the kept block dropped at the client point; 1 when dropped.
LRESULT OnDropFromView(CKivView* view, POINT point);
