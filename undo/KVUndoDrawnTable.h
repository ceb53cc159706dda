#pragma once
// The new-frame record (8493) of a table drawn with the table tool or the table pen. Besides the
// frame it gives back what drawing the table changed: the table-id counter, the frame counter
// its cells took numbers from, the view's tool and mode, and the caret the table took into its
// first cell; redo puts the table and that state back as the drawing left them.
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/Types.h"
#include "undo/KVUndoFrameRecords.h"

class KVFrame;
class KVKivOp;

class KVUndoDrawnTable : public KVUndoNewFrame {
public:
    void AfterUndo(KVKivOp* context) override;
    void AfterRedo(KVKivOp* context) override;

    int m_idCounterBefore = 0;
    int m_idCounterAfter = 0;
    DWORD m_frameCounterBefore = 0;
    DWORD m_frameCounterAfter = 0;
    SHORT m_toolBefore = 0;
    SHORT m_modeBefore = 0;
    SHORT m_toolAfter = 0;
    SHORT m_modeAfter = 0;
    KVTextPosInfo m_caretBefore;
    BYTE m_caretModeBefore = 0;
};

// The record for the frame when it is the table the table editor noted as being drawn
// (KVTableEditor::NoteDrawStart), without entries yet; null for any other frame. The editor's
// note is used up.
KVUndoDrawnTable* NewDrawnTableRecord(KVKivOp* context, KVFrame* frame);
