#pragma once
// Undo records of edits in running text: typed and pasted characters (8218, 8219), characters
// deleted by Delete and Backspace (8222), deleted text blocks (8225), and character and
// paragraph attribute changes (8478, 8479). Positions are kept in their relayout-proof form, so a
// record stays valid while lines are rebuilt.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVLine;
class KVUndoManager;

namespace undo_code {
inline constexpr UINT kTyping = 8218;
inline constexpr UINT kInsertedText = 8219;
inline constexpr UINT kDeletedChars = 8222;
inline constexpr UINT kDeleteBlock = 8225;
inline constexpr UINT kPasteBlock = 8229;
inline constexpr UINT kCharAttr = 8478;
inline constexpr UINT kParaAttr = 8479;
}  // namespace undo_code

// A run of characters typed, pasted or deleted at one place.
class KVUndoChars : public CObject {
public:
    // What a paragraph's lines carry of it: its attribute, its style number, its outline level
    // (the bits of the third flag byte), its number and its bullet.
    struct ParaLook {
        WORD att = 0;
        WORD style = 0;
        BYTE level = 0;
        WORD numbering = 0;
        WORD bullet = 0;
        // The start-number mark and the line's reserved value (the anchor byte an import gives
        // the line that anchors a table), known where the line the look was taken from begins
        // the paragraph: both stand on a paragraph's first line, and the lines the layout adds
        // to a paragraph carry neither.
        std::optional<bool> restart;
        std::optional<WORD> reserved;
    };
    // For each kept paragraph end: its index among the kept nodes, the paragraph it ended and
    // the one that followed.
    struct ParaEntry {
        DWORD nodeIndex = 0;
        ParaLook endedPara;
        ParaLook followingPara;
    };

    KVTextPosInfo m_position;
    int m_count = 0;
    int m_forward = 1;
    std::unique_ptr<KVCharNodeArray> m_nodes;  // while the characters are out of the document
    std::vector<ParaEntry> m_paraEntries;
    // Typing: the text-attribute table's size before the run's first new attribute (-1 when the
    // run added none). Undo takes the entries the run added out again once nothing uses them,
    // redo puts them back, so that typing undone leaves the stored table as it was.
    INT_PTR m_textAttsBefore = -1;
    std::vector<KVTextAtt> m_takenTextAtts;
    // Typed or deleted in a whole table cell: the cell's height before (-1 elsewhere), which the
    // undo gives the row back where the layout after it fits the row lower.
    LONG m_cellHeight = -1;
};

// A block of text taken out of the document, one line per source line.
class KVUndoTextBlock : public CObject {
public:
    KVUndoTextBlock();
    ~KVUndoTextBlock() override;
    // Fills the record and takes the text between the two places out of the document; 0 when
    // the places cannot be described (nothing is taken out then).
    int Capture(KVUndoManager* manager, CKivDoc* document, KVLine* startLine, KVLine* endLine, int startOffset,
                int endOffset);

    KVTextPosInfo m_start;
    KVTextPosInfo m_end;
    DWORD m_footnoteMark = 0;
    KVLineList* m_lines = nullptr;      // owned
    KVLineList* m_footnotes = nullptr;  // owned
    KVLineList* m_endnotes = nullptr;   // owned
    class KVBkMkArray* m_bookmarks = nullptr;  // owned
    class KVFrameList* m_objects = nullptr;    // owned
    // The number of each object taken out with the block and its place in the document's
    // anchored-frame list then, in the list's order: the undo puts every object back where it
    // stood, so that the list (the objects' stacking and the stored file) is as it was.
    std::vector<std::pair<DWORD, int>> m_objectPlaces;
    BYTE m_endsAtTable = 0;
    // The paragraph the block ended in, from before the deletion joined it to the paragraph the
    // block began in (and gave it that paragraph's attribute, style, outline level, number and
    // bullet).
    KVUndoChars::ParaLook m_endPara;
    // The note areas the block's footnotes emptied, which went with them. The undo makes each
    // area again as it was: its number, its place and its corner points.
    struct NoteArea {
        DWORD body = 0;    // the number of the body frame the area belonged to
        DWORD number = 0;
        RECT rect = {0, 0, 0, 0};
        POINT corners[4] = {};
        POINT rotationCentre = {0, 0};
        RECT margins = {0, 0, 0, 0};  // its outer margins
    };
    std::vector<NoteArea> m_noteAreas;
    // The frame counter before those areas went: the numbers the counter then stepped back over
    // (the areas', and those of pages the deletion's layout removed after them) are the ones the
    // undo may find free again.
    DWORD m_counterBeforeNoteAreas = 0;
    // The in-page numbers of the footnotes after the block, in order, from before its footnotes
    // went. The undo numbers the footnotes before its layout has put the text back on its pages,
    // so the pages they count on are not yet theirs; and footnotes numbered through the document
    // keep the in-page numbers they had when the layout moves them. Each takes its own back.
    std::vector<WORD> m_laterFootnotesInPage;
};

// The attribute indexes a range had before a format change.
class KVUndoAttrChange : public CObject {
public:
    KVTextPosInfo m_start;
    KVTextPosInfo m_end;
    std::vector<WORD> m_indexes;
    // A paragraph change also keeps each paragraph's style number, which a style application
    // writes into the lines.
    std::vector<WORD> m_styleNumbers;
    // The frame counter before the change: pages its layout added, and its undo took away,
    // give their numbers back.
    DWORD m_frameCounterBefore = 0;
};

// After count characters were typed at (line, offset): extends the running typing record or
// pushes a new one. 0 when nothing was recorded.
int RecordTyping(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset, int count);
// After a typed character took its attribute from a table that had `before` entries: the running
// typing record remembers the earliest such size, so that its undo can give the entries back.
void NoteTypedAttrTableSize(KVUndoManager* manager, INT_PTR before);
// After a plain-text paste inserted these lines at (line, offset).
int RecordInsertedText(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                       KVLineList* inserted);
// Before count characters at (line, offset) are deleted: takes them out of the line itself and
// keeps them. 0 when nothing was recorded (the caller then deletes them).
int RecordDeletedChars(KVUndoManager* manager, CKivDoc* document, KVFrame* holder, KVLine* line, int offset,
                       int count, int forward);

// The indexes of a range before a character (8478) or paragraph (8479) format change.
KVUndoAttrChange* CreateAttrChangeUndo(KVUndoManager* manager, CKivDoc* document, KVLine* startLine, KVLine* endLine,
                                       int startOffset, int endOffset);
KVUndoAttrChange* CreateParaAttrUndo(KVUndoManager* manager, CKivDoc* document, KVLine* firstLine, KVLine* lastLine,
                                     int startOffset, int lastOffset);

// Handlers of the dispatch table.
int UndoInsertChars(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoDeleteChars(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoDeleteBlock(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoDeleteBlock(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoCharAttr(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int UndoParaAttr(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
