#pragma once
// The named styles of note texts and the room kept above the notes.
#include "docmodel/KVParaAtt.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVNote;

namespace note_style {
inline constexpr UINT kEndnote = 20210;   // "미주"
inline constexpr UINT kFootnote = 20240;  // "각주"
}  // namespace note_style

// A named style's number, its attribute indexes, its paragraph attribute and its larger size;
// all zero without the document's tables.
struct NoteStyleAtts {
    WORD number = 0;
    WORD paraAtt = 0;
    WORD textAtt = 0;
    KVParaAtt para;
    int size = 0;
};
NoteStyleAtts GetNoteStyle(CKivDoc* doc, UINT nameId);

// The gap of the note settings plus, when the separator shows, its pen width.
LONG GetNoteAllowance(const KVNote* note);
// The attribute with the space before the first endnote: the endnote allowance.
WORD GetFirstEndnoteParaAtt(CKivDoc* doc, WORD paraAtt);
