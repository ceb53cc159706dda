#pragma once
// What the table editor needs of the caret, the view, the text layout and the cell resizer, each
// a hook a test can fill with a stand-in; unset, the real operation runs. The real operations of
// the layers above the table model (the text engine's caret moves and selection display, the
// layout's scrolling and reflow) are themselves hooks, TableEditorOperations(), which those
// layers fill at start-up.
#include "platform/base/Types.h"

class CKivDoc;
class CTableCell;
class KVCaret;
class KVFrame;
class KVKivOp;
class KVLine;
class KVPage;

struct KVTableEditorServices {
    // The caret's line and offset (KVCaret fields); null and 0 without a caret.
    KVLine* (*getCaretLine)(const KVCaret* caret) = nullptr;
    int (*getCaretOffset)(const KVCaret* caret) = nullptr;
    // KVCaret::GetFrame: the frame holding the caret line; default: the line's holder frame.
    KVFrame* (*getCaretFrame)(const KVCaret* caret) = nullptr;
    // KVCaret::LoadCharAttr and KVCaret::RedrawBlock.
    void (*loadCharAttr)(KVCaret* caret) = nullptr;
    void (*redrawBlock)(KVCaret* caret) = nullptr;
    // KVKivOp::ScrollToTextPos.
    void (*scrollToTextPos)(KVKivOp* op, KVLine* line, int offset, int placement, int flag) = nullptr;
    // KVKivOp::HideCaretAndBlock (with a stand-in caret: hidden, mode 0).
    void (*hideCaretAndBlock)(KVKivOp* op) = nullptr;
    // KVKivOp::StepIntoTablePartForward / Backward from a text position: 1 when the caret
    // entered or left an object anchored in the text (with a stand-in caret: 0).
    int (*stepIntoTablePartForward)(KVKivOp* op, KVLine* line, int offset) = nullptr;
    int (*stepIntoTablePartBackward)(KVKivOp* op, KVLine* line, int offset) = nullptr;
    // KVCaret::GetOffsetAtX (with a stand-in caret: offset 0).
    int (*getOffsetAtX)(KVCaret* caret, KVLine* line, LONG x) = nullptr;
    // A test's stand-in for the line positions; default: CKivDoc::GetCharX.
    LONG (*getCharX)(CKivDoc* doc, KVLine* line, int offset) = nullptr;
    // FindAnchorOfFrame: the line holding a frame's anchor and the anchor's offset: the anchor
    // the frame recorded while its node is there, else the node searched for in the document.
    KVLine* (*findAnchorOfFrame)(CKivDoc* doc, KVFrame* frame, int* offset) = nullptr;

    // CKivDoc::FindFrameByIdOfKinds: the table frame with the table id: the first of that id
    // in the anchored-frame list being edited, else among the pages' own frames.
    KVFrame* (*findFrameByIdOfKinds)(CKivDoc* doc, int tableId, LONG kinds) = nullptr;
    // CKivDoc::LocateSplitFrameAnchor: records the anchor line of a frame in the text flow; 1 at
    // once when the frame has an anchor line recorded (with a stand-in caret nothing is searched).
    int (*locateSplitFrameAnchor)(CKivDoc* doc, KVFrame* frame) = nullptr;
    // CKivDoc::ReflowFrame; default: nothing.
    void (*reflowFrame)(CKivDoc* doc, KVFrame* frame) = nullptr;
    // CKivDoc::GetCellTextHeight: the height a cell's text needs; default: the frame's own
    // height (the text is taken to fit).
    LONG (*getCellTextHeight)(CKivDoc* doc, KVPage* page, KVFrame* tableFrame, KVFrame* cellFrame,
                              BOOL atLeastMinimum) = nullptr;
    // CKivDoc::RelayoutTableParts; default: nothing, 1.
    int (*relayoutTableParts)(CKivDoc* doc, KVFrame* part, int wrapFlag) = nullptr;
    // KVCellResizer bound to a cell: MoveEdge(edge y, dy, 0, 0, pull-up amount) and GetShrink
    // (which also reports the total); default: nothing moves and nothing may shrink.
    void (*moveCellEdge)(CTableCell* cell, LONG edgeY, LONG dy, LONG pullUp) = nullptr;
    LONG (*getCellShrink)(CTableCell* cell, LONG* total) = nullptr;
};

KVTableEditorServices& TableEditorServices();
// The real operations the layers above fill in once at start-up (tableedit's
// InstallTableEditorOperations): scrollToTextPos, hideCaretAndBlock, getOffsetAtX, getCharX and
// reflowFrame. One still unset does nothing (no scroll, no reflow, offset and position 0).
KVTableEditorServices& TableEditorOperations();

// RememberedCaretX: the caret-movement column of vertical moves, -1 while unset.
int& RememberedCaretX();

// The caret's state and moves: the editing engine's hooks when installed, else the caret's own.
int TableCaretMode(const KVCaret* caret);
void TableSetCaretPos(KVCaret* caret, KVLine* line, int offset, int mode, BOOL reloadAttribute, BOOL show);
void TableUpdateCaret(KVCaret* caret);
void TableHideCaret(KVCaret* caret);
void TableResetCaretModes(KVCaret* caret);

// The hooks with their defaults.
KVLine* TableCaretLine(const KVCaret* caret);
int TableCaretOffset(const KVCaret* caret);
KVFrame* TableCaretFrame(const KVCaret* caret);
void TableLoadCharAttr(KVCaret* caret);
void TableRedrawBlock(KVCaret* caret);
void TableScrollToTextPos(KVKivOp* op, KVLine* line, int offset, int placement, int flag);
void TableHideCaretAndBlock(KVKivOp* op);
int TableStepIntoPartForward(KVKivOp* op, KVLine* line, int offset);
int TableStepIntoPartBackward(KVKivOp* op, KVLine* line, int offset);
int TableOffsetAtX(KVCaret* caret, KVLine* line, LONG x);
LONG TableCharX(CKivDoc* doc, KVLine* line, int offset);
KVLine* TableFindAnchorOfFrame(CKivDoc* doc, KVFrame* frame, int* offset);
KVFrame* TableFindFrameByIdOfKinds(CKivDoc* doc, int tableId, LONG kinds);
int TableLocateSplitFrameAnchor(CKivDoc* doc, KVFrame* frame);
void TableReflowFrame(CKivDoc* doc, KVFrame* frame);
LONG TableGetCellTextHeight(CKivDoc* doc, KVPage* page, KVFrame* tableFrame, KVFrame* cellFrame,
                            BOOL atLeastMinimum);
int TableRelayoutParts(CKivDoc* doc, KVFrame* part, int wrapFlag);
void TableMoveCellEdge(CTableCell* cell, LONG edgeY, LONG dy, LONG pullUp);
LONG TableGetCellShrink(CTableCell* cell, LONG* total);
