#pragma once
// The undo record of an object placed in the text that was dragged to another text position
// (8521): where the object stands now, the place after it, where it came from and its frame
// number. Undo and redo are one operation: the move is replayed with the record, which takes the
// object back and rewrites the three positions, so that the next replay moves it again
// (objedit/DropUndoHandlers.h, which replays it with the drag and drop above the undo layer).
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

inline constexpr UINT kUndoDropCode = 8521;

namespace drop_kind {
inline constexpr BYTE kText = 2;
inline constexpr BYTE kObject = 4;
}  // namespace drop_kind

class KVUndoDrop : public CObject {
public:
    BYTE m_kind = 0;
    KVTextPosInfo m_start;
    KVTextPosInfo m_end;
    KVTextPosInfo m_source;
    DWORD m_frameNumber = 0;
};
