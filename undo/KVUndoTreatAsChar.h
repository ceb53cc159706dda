#pragma once
// The undo record of a frame switched between floating and placed in the text like a character
// (8362), by the view's command or by a floating frame dropped into the text. Undo and redo are
// one toggle: the record says which state the frame is in now, where its anchor node goes next
// and what the frame looked like on the other side of the switch.
#include <vector>

#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoTreatAsCharCode = 8362;

// What a switch changes on the frame beside its anchor node and its placement, all of which the
// saved file keeps: exchanged with the frame's own at each toggle.
struct KVTreatAsCharLook {
    BYTE lockBit = 0;      // position lock (flag byte 0, bit 0), cleared by the switch
    BYTE anchorKind = 0;   // a floating frame in web layout is anchored to its paragraph
    POINT anchorOffset{};  // where a floating frame stands from its anchor
    RECT textMargins{};    // the command gives a frame without margins 1 mm on each side
    DWORD previous = 0;    // the frame before it in the anchored-frame list (0: first)
    WORD nodeAttribute = 0;  // the text attribute of its anchor node
    SHORT page = 0;        // 1-based page number (a drop may take the frame to another page)
};

class KVUndoTreatAsChar : public CObject {
public:
    KVTextPosInfo m_position;  // where the frame's anchor node goes at the next toggle
    int m_value = 0;           // 1: the frame is now placed as a character; 0: it floats
    DWORD m_number = 0;        // the frame's number
    RECT m_rect{};             // the frame's rectangle when the record was made
    KVTreatAsCharLook m_look;  // the frame on the other side of the switch
    // Text attributes the placing as a character added (a ruby-free copy for the node): taken
    // out while the frame floats, so that the stored table is the one of before.
    INT_PTR m_textAttCount = 0;
    std::vector<KVTextAtt> m_takenAtts;
};

// The record of the frame whose anchor node stands at (line, index), made before the switch;
// state 1 when the frame becomes a character, 0 when it is released. Null when no frame is
// anchored there (or not by that node), or the place cannot be described.
KVUndoTreatAsChar* CreateTreatAsCharUndo(KVUndoManager* manager, CKivDoc* document, KVLine* line, int index,
                                         int state);
// Builds the record as above and pushes it under 8362; 1 when pushed.
int RecordTreatAsChar(KVUndoManager* manager, CKivDoc* document, KVLine* line, int index, int state);

// Undo and redo alike (the direction flag is not read): releases a frame placed as a character
// back to its recorded rectangle, or places a floating frame as a character again, moving its
// anchor node to the recorded position when it stands elsewhere. 0 without document or
// selection set, when the frame or its anchor node is gone, it is not in the recorded state, or
// the position no longer resolves.
int ToggleTreatAsChar(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
