#pragma once
// The document's one caret: where typing goes, the block selection from an anchor to the caret
// (or a column block), and the system caret the view shows. Every move goes through SetPos or
// SetAnchor; every edit ends with Update.
//   docmodel/KVCaret.cpp         state, hiding the caret, the block's repaint, the character
//                                attribute (tables/CaretTableSync.cpp: the table editor follows)
//   editing/CaretSelection.cpp   clearing the selection mode, block and selection helpers
//   docmodel/KVCaretDisplay.cpp  showing the system caret (editing/CaretDisplay.cpp: the IME)
//   editing/CharacterInput.cpp   typing (InsertChar and its road)
//   editing/Deletion.cpp         Delete, Backspace, blocks, word and line deletion
//   editing/CaretMoves.cpp       the key table and the moves
#include "docmodel/KVTextAtt.h"
#include "docmodel/LiveObjects.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CWnd;
class KVFrame;
class KVKivOp;
class KVLine;
class KVLineList;
class KVPage;
struct KVCharNode;
struct KVParaAtt;

namespace caret_mode {
inline constexpr BYTE kNone = 0;
inline constexpr BYTE kCaret = 1;
inline constexpr BYTE kBlock = 2;
inline constexpr BYTE kObjects = 4;
}  // namespace caret_mode

// Edit kinds of CKivDoc::RelayoutAfterEdit.
namespace edit_kind {
inline constexpr int kAttributes = 0;
inline constexpr int kInserted = 1;
inline constexpr int kRemoved = 2;
inline constexpr int kEither = 3;
}  // namespace edit_kind

// Placements of KVKivOp::ScrollToTextPos.
namespace scroll_place {
inline constexpr int kAnywhere = 0;
inline constexpr int kTextEnd = '#';
inline constexpr int kTextStart = '$';
inline constexpr int kLineUp = '&';
inline constexpr int kLineDown = '(';
}  // namespace scroll_place

class KVCaret : public CObject {
    DECLARE_DYNCREATE(KVCaret)

public:
    static constexpr BYTE kKeepMode = 255;

    KVCaret();
    ~KVCaret() override;
    KVCaret(const KVCaret&) = delete;
    KVCaret& operator=(const KVCaret&) = delete;

    // ---- State ----
    void Reset();
    void SetViewContext(KVKivOp* context, BOOL repaint);
    // mode 255 keeps the mode; a null line resets the caret.
    void SetPos(KVLine* line, int offset, BYTE mode, BOOL reloadAttr = FALSE, BOOL syncTable = FALSE);
    void SetToFrameStart(KVFrame* frame, BOOL syncTable);
    // The anchor when (line, offset) is a valid position, else cleared.
    void SetAnchor(KVLine* line, int offset);
    void SetFrame(KVFrame* frame);
    KVFrame* GetFrame() const;
    KVPage* GetPage() const;
    BYTE ClearSelectionMode();
    BOOL Revalidate();
    int SyncTableEditor();
    void SetModified();

    // ---- Display (docmodel/KVCaretDisplay.cpp, KVCaret.cpp; the last two editing/CaretDisplay.cpp)
    void Update();
    void Hide();
    void CreateSystemCaret(CWnd* window);
    void ComputeScreenPos();
    void RedrawBlock();
    void FlushNoteLayout();
    void RelayoutFloatingTableAnchor();

    // ---- Input method state ----
    void SetImeNativeMode(BOOL native);
    void ToggleImeMode();
    void OnInputModeChanged();

    // ---- Character attribute ----
    void LoadCharAttr();
    void SetCharAttr(const KVTextAtt& attribute) { m_attribute = attribute; }
    const KVTextAtt& GetCharAttr() const { return m_attribute; }
    WORD GetCharAttrIndex();
    int GetCharHeight() const;
    const KVParaAtt* GetParaAttr() const;

    // ---- Block helpers ----
    BOOL HasBlock() const;
    BOOL IsBlockForward() const;
    void OrderBlock();
    int GetTextOffset(KVLine* fromLine) const;
    BOOL BlockHasFieldKind(BYTE kind, BYTE flags) const;
    void SelectAllText();
    void SelectFrameText();
    int SelectCharGroup();
    int SelectObjectAtCaret(const KVCharNode* node);
    void SelectNodeAtCaret();
    void SelectToLineText(KVLine* line);
    // Appends to targetList a copy of every line the block touches with only its block nodes.
    int CopyBlockLines(KVLineList* targetList);
    void SnapToLineStart();

    // ---- Typing (editing/CharacterInput.cpp) ----
    int InsertChar(UINT ch, BYTE kind, BYTE flags, BOOL undo, BYTE relayoutFlags);
    int InsertTextRun(UINT key, UINT count, BOOL undo);
    int InputChar(UINT ch, BOOL overwrite, BOOL undo);
    BOOL CanEditHere(BOOL showMessage) const;
    int InsertBracketPair(UINT open, UINT close);
    int InsertColumnBreak();
    int InsertPageBreak();
    int ToggleOverlap();

    // ---- Deletion (editing/Deletion.cpp) ----
    int DeleteChar(BOOL forward, BOOL undo);
    int PrepareDeleteForward();
    int DeleteBlock(BOOL undo);
    int CheckBlockDeletable() const;
    int DeleteTypedRange(KVLine* firstLine, int from, int to);
    int DeletePrevWord();
    int DeleteNextWord();
    int DeleteLine();

    // ---- Movement by key (editing/CaretMoves.cpp) ----
    int OnKeyDown(UINT key, UINT repeatCount);
    int MoveCharLeft(BOOL show, BOOL skipFields);
    int MoveCharRight(BOOL show, BOOL skipFields);
    int MoveLineUp(BOOL show);
    int MoveLineDown(BOOL show);
    int MovePageUp();
    int MovePageDown();
    int MoveToLineStart();
    int MoveToLineEnd();
    int MoveToParagraphStart();
    int MoveToParagraphEnd();
    int MoveToTextStart(BOOL noCaret);
    int MoveToTextEnd();
    int MoveToPrevHolder();
    int MoveToNextHolder();
    int MoveWordLeft();
    int MoveWordRight();
    int MoveByKey(UINT key);
    int SetFromPoint(KVFrame* frame, POINT point, BOOL show);
    int SetFromXY(KVFrame* frame, LONG x, LONG y, BOOL show);
    int GetOffsetAtX(KVLine* line, LONG x);
    BOOL GetColumnBlockSpan(KVLine* line, int* first, int* last);  // docmodel/CaretBlockSpans.cpp
    void MoveOffLineEnd(KVLine* line);
    void ClampBlockToNoteItem();
    BOOL IsAtNumberStart(BOOL tabKey) const;
    int ChangeNumberLevelByKey(BOOL tabKey);
    BOOL IsAtFieldMarker(BOOL before) const;
    int MoveRightOverFields(BOOL skip);
    int MoveLeftOverFields(BOOL skip);
    // Finished by the field layer; a column block that splits no field.
    BOOL IsColumnBlockBalanced() const;

    KVKivOp* m_context = nullptr;
    WORD m_offset = 0;
    WORD m_anchorOffset = 0;
    LONG m_columnX1 = 0;
    LONG m_columnX2 = 0;
    LONG m_fieldValue = 0;
    // Kept across events: an undo may take the frame out and the history free it later, when a
    // new step clears the redo records. It reads null then.
    KVFrameRef m_frame;
    KVLine* m_line = nullptr;
    KVLine* m_anchorLine = nullptr;
    KVTextAtt m_attribute;
    BYTE m_mode = caret_mode::kNone;
    BYTE m_columnBlock = 0;
    BYTE m_secondHighlight = 0;
    LONG m_screenX = 0;
    LONG m_screenY = 0;
    WORD m_caretWidth = 0;
    WORD m_caretHeight = 0;
    BYTE m_systemCaretMade = 0;
    BYTE m_systemCaretShown = 0;
    BYTE m_imeNative = 0;
    BYTE m_frameKind = 0;
    LONG m_frameNumber = 0;
    LONG m_lineIndex = 0;
    LONG m_pageKeyX = -1;
    LONG m_pageKeyY = -1;
    WORD m_pendingFootnote = 0;
    WORD m_pendingEndnote = 0;
    // Set by the pointer hit test when a press lies in the strip left of horizontal body text.
    BYTE m_lineSelection = 0;
    KVLine* m_groupHitLine = nullptr;
    LONG m_groupHitOffset = -1;
    // Bit 0: an input-method composition runs at the caret; bit 1: its attribute is pending.
    BYTE m_compositionFlags = 0;

    // A block ends before a move: its highlight goes and the caret stands at its first end
    // (toAnchor) or its last; 0 when there was no block.
    int EndBlockForMove(BOOL toAnchor);

private:
    // The moves' common end: position, attribute reload, table sync, scroll into view, show.
    void FinishMove(KVLine* line, int offset, int placement);
};

// The goal column kept across vertical moves (twips; -1 none).
LONG& CaretGoalColumn();
// Set while an extended block's moving end is really the anchor side.
BYTE& BlockReversed();
// Set by a caller of a run of Backspaces for all but the last.
extern BYTE g_moreDeletionsFollow;
// Whether the main window's input method converts to Hangul.
BOOL IsImeNativeMode();
// The keyboard layout's language: 1 Korean, 2 Chinese, 3 Japanese, 0 other.
int GetInputLanguage();
