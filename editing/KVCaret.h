#pragma once
// The document's one caret: where typing goes and the block selection from an anchor to the
// caret (or a column block). Every move goes through SetPos or SetAnchor.
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVLine;
class KVPage;

namespace caret_mode {
inline constexpr BYTE kNone = 0;
inline constexpr BYTE kCaret = 1;
inline constexpr BYTE kBlock = 2;
inline constexpr BYTE kObjects = 4;
}  // namespace caret_mode

// provisional: the caret's state and the moves the node operations make. Showing the system
// caret, loading the typing attribute and syncing the table editor come with the caret's display
// in the editing issue; SetPos records the position and mode only.
class KVCaret : public CObject {
public:
    static constexpr BYTE kKeepMode = 255;

    KVCaret() { Reset(); }

    void Reset();
    // mode 255 keeps the mode; a null line resets the caret.
    void SetPos(KVLine* line, int offset, BYTE mode, BOOL reloadAttr = FALSE, BOOL syncTable = FALSE);
    // The anchor when (line, offset) is a valid position, else cleared.
    void SetAnchor(KVLine* line, int offset);
    void SetFrame(KVFrame* frame);
    KVFrame* GetFrame() const;
    KVPage* GetPage() const;

    // provisional: caret movement by key comes with the editing engine; until then a key moves
    // nothing (0: not taken).
    int OnKeyDown(UINT key, UINT keyData);
    // provisional: typing comes with the editing engine; until then nothing is typed (0).
    int InsertTextRun(UINT ch, UINT repeat, BOOL fromKeyboard);
    int InsertChar(UINT ch, BOOL typed);
    // provisional: whether the caret stands where text may be typed: in caret or block mode on
    // a line, until the editing engine's read-only and protected-place checks exist.
    BOOL CanEditHere() const;

    KVKivOp* m_context = nullptr;
    WORD m_offset = 0;
    WORD m_anchorOffset = 0;
    LONG m_columnX1 = 0;
    LONG m_columnX2 = 0;
    LONG m_fieldValue = 0;
    KVFrame* m_frame = nullptr;
    KVLine* m_line = nullptr;
    KVLine* m_anchorLine = nullptr;
    BYTE m_mode = caret_mode::kNone;
    BYTE m_columnBlock = 0;
    BYTE m_secondHighlight = 0;
    BYTE m_frameKind = 0;
    LONG m_frameNumber = 0;
    LONG m_lineIndex = 0;
    WORD m_pendingFootnote = 0;
    WORD m_pendingEndnote = 0;
    KVLine* m_groupHitLine = nullptr;
    LONG m_groupHitOffset = -1;
};
