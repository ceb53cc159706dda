#pragma once
// The table editor's key operations on a cell selection that the view's tool dispatcher calls.
#include "platform/base/Types.h"

class KVTableEditor;

// provisional: KVTableEditor::KeyResizeCell, KeyMoveCellEdge and KeyMoveColumnEdge come with the
// table commands; until then the keys change nothing in a cell selection (0).
inline int KeyResizeCell(KVTableEditor&, UINT /*key*/) { return 0; }
inline int KeyMoveCellEdge(KVTableEditor&, UINT /*key*/) { return 0; }
inline int KeyMoveColumnEdge(KVTableEditor&, UINT /*key*/) { return 0; }
