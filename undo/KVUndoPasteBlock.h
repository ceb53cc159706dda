#pragma once
// The record of text put into the document by a paste or a drop (8229). Besides the block it
// keeps what the paste changed around the text: the entries it added to the attribute tables,
// the frame numbers it used, and the paragraph attribute it gave the paragraph it was pasted
// into. Undo takes the text out and gives those back, so the saved file is the one before the
// paste; redo puts the text in and takes them again.
#include <vector>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "undo/KVUndoTextRecords.h"

class KVUndoPasteBlock : public KVUndoTextBlock {
public:
    // What the paste will change, taken before it changes anything: the tables' sizes, the frame
    // counter and the attribute of the paragraph at (line, offset), where the text goes.
    void Begin(CKivDoc* document, KVLine* line, int offset);
    // The tables' part of another record's Begin (the later rows of a column paste share the
    // first row's tables: only the first row's record gives them back).
    void TakeTablesFrom(const KVUndoPasteBlock& begun);

    INT_PTR m_textAttsBefore = -1;
    INT_PTR m_paraAttsBefore = -1;
    DWORD m_frameCounterBefore = 0;
    DWORD m_frameCounterAfter = 0;
    BYTE m_hasParagraph = 0;
    WORD m_paraAttBefore = 0;
    WORD m_styleBefore = 0;
    WORD m_paraAttAfter = 0;
    WORD m_styleAfter = 0;
    std::vector<KVTextAtt> m_takenTextAtts;
    std::vector<KVParaAtt> m_takenParaAtts;
};

// Undo and redo of 8229: the text block taken out and put back in, with the tables and the
// paragraph attribute of a paste record (a plain block record has none).
int UndoPasteBlock(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoPasteBlock(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
