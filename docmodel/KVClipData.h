#pragma once
// The self-contained copy of a piece of a document that copy, cut, drag and drop and page copy
// make and paste consumes: text lines with their notes, frames and drawing objects, table cells
// or whole pages, with their own attribute tables, fields, bookmarks, bullets and pictures.
// Serialized, it is the data of the private clipboard format; the standard text formats are
// rendered from it on demand.
//   docmodel/KVClipData.cpp     node and line questions, number pairs, the hand-over on close
//   editing/ClipData.cpp        construction, serialization, deep copy, tables, text renderings
//   editing/ClipboardCopy.cpp   making copied lines and frames self-contained
//   editing/ClipDataBitmap.cpp  the copied objects as a picture for other programs
//   editing/Paste.cpp           adapting pasted lines and frames to the target document
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrameList.h"
#include "platform/base/CObject.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class CArchive;
class CKivDoc;
class KVBulletArray;
class KVCharNodeArray;
struct KVCharNode;
class KVFrame;
class KVFieldArray;
class KVFontArray;
class KVImgStack;
class KVKivOp;
class KVLine;
class KVLineList;
class KVPage;
class KVPageArray;
class KVParaAttArray;
class KVStyleAttArray;
class KVTextAttArray;

namespace clip_kind {
inline constexpr BYTE kEmpty = 0;
inline constexpr BYTE kObjects = 1;
inline constexpr BYTE kTextBlock = 2;
inline constexpr BYTE kColumnBlock = 3;
inline constexpr BYTE kDraggedObject = 4;
inline constexpr BYTE kTableCells = 5;
inline constexpr BYTE kPages = 6;
}  // namespace clip_kind

class KVClipData : public CObject {
    DECLARE_SERIAL(KVClipData)

public:
    static constexpr int kCopyMode = 1;      // a copy to the clipboard
    static constexpr int kPasteMode = 2;     // drag and drop; pasted frames get new numbers
    static constexpr int kPageCopyMode = 3;

    using Pairs = std::vector<std::pair<DWORD, DWORD>>;

    KVClipData();
    KVClipData(BYTE kind, KVParaAttArray* paraAtts, KVTextAttArray* textAtts, KVStyleAttArray* styles,
               KVFontArray* fonts, KVLineList* bodyLines, KVLineList* footnoteLines, KVLineList* endnoteLines,
               KVFieldArray* fields, KVBkMkArray* bookmarks, KVFrameList* inlineObjects, KVFrameList* objects,
               KVPageArray* pages, KVBulletArray* bullets, KVImgStack* pictures);
    ~KVClipData() override;
    KVClipData(const KVClipData&) = delete;
    KVClipData& operator=(const KVClipData&) = delete;

    // The private format: the archive layout of the clip data. Loading expects each object's
    // class and raises the archive's exception on a mismatch.
    void Serialize(CArchive& ar) override;
    // The serialized clip data as the bytes of the private clipboard format.
    std::vector<BYTE> SerializeToBytes();
    // A deep copy of another clip data (the tables shared); 0 without one.
    int CopyFrom(const KVClipData* other);
    // Forgets the shared tables (attribute tables, fields, bookmarks, bullets, pictures).
    void DetachTables();
    // Makes the clip data independent of a document about to be saved or closed; 0 when the
    // clipboard could not be opened.
    int PutOnClipboard(CKivDoc* source);
    // Every frame the clip data holds: its objects and the frames anchored in its lines or in
    // theirs, with what each holds itself (members, cell frames), each once. Nothing is looked up
    // in a document: the frames anchored in copied text are in the clip data's own list.
    void VisitFrames(const std::function<void(KVFrame*)>& visit) const;
    // They all take the page; null takes them off every page (a copy on the clipboard stands on
    // none: the pages of its document may go while it lives).
    void StandFramesOn(KVPage* page);
    // Painting or measuring the copies through their document looks their numbers up there,
    // where the originals have the same numbers, and leaves them the originals' pages and anchor
    // lines: the copies stand on no page and in no line again.
    void ForgetDocumentPlaces();

    // ---- Copying (editing/ClipboardCopy.cpp) ----
    void CopyBlock(KVKivOp* context, KVLineList* lines);
    void CopyFramesContent(KVKivOp* context, KVFrameList* frames, BOOL* hasText);
    void CopyTableCellsText(KVKivOp* context, KVFrame* table, BOOL* hasText);
    void CopyDocTables(CKivDoc* source);
    // A copy of the source's field of that number joins the clip data's fields (once).
    void CopyFieldOf(CKivDoc* source, DWORD number);

    // ---- Pasting (editing/Paste.cpp) ----
    int PasteText(CKivDoc* document, KVLineList* lines, BOOL firstParagraph, BOOL collectOnly);
    int PasteInlineObjects(CKivDoc* document, KVFrameList* frames);
    int RenumberPastedCells(CKivDoc* document, KVFrame* table);
    void SpreadParaAttrs(KVLine* first, KVLine* last);
    // Before the body lines go into the text at a line: each takes its note number and waits
    // for layout.
    void PrepareBodyLinesFor(const KVLine* insertionLine);
    // The note lines adapted to the document (before the body lines go in), and, once the body
    // lines are in the text from firstPasted on, the note texts laid in where their kind keeps
    // them and every anchor from firstPasted on numbered again.
    void PasteNoteLines(CKivDoc* document);
    void PlaceNoteTexts(CKivDoc* document, KVLine* firstPasted);
    void RemapFieldReferences(KVFieldArray* fields);
    void RemapAnchorNodes();
    void RemapPastedLinks(KVFrameList* a, KVFrameList* b);

    // ---- Renderings ----
    HLOCAL RenderUnicodeText();
    HLOCAL RenderAnsiText();
    HLOCAL RenderObjectText();
    HLOCAL RenderObjectAnsiText();
    // The copied objects drawn on white into a screen bitmap of their united painted bounds at
    // 96 dots per inch, and that bitmap as a packed DIB of the screen's depth; null without a
    // source document or objects (editing/ClipDataBitmap.cpp).
    HBITMAP RenderBitmap(CKivDoc* source);
    HLOCAL RenderDib(CKivDoc* source);
    // The text of lines from first along its list (objects as a space, tables with TAB between
    // cells, CR LF for paragraph ends and line breaks), and of a table part.
    void GetLinesText(const KVLine* first, std::u16string& out) const;
    void GetTableText(KVFrame* table, std::u16string& out) const;
    int CountLinesText(const KVLine* first) const;
    int CountTableText(KVFrame* table) const;

    // Copies keep the numbers of what they copy, except for a paste (or without a mode).
    bool KeepsNumbers() const { return m_mode != 0 && m_mode != kPasteMode; }
    // The new frame number recorded for an old one; 0 when there is none.
    DWORD FindNewNumber(DWORD oldNumber) const { return FindPair(m_numberMap, oldNumber); }
    void AddNumberPair(DWORD oldNumber, DWORD newNumber) { m_numberMap.emplace_back(oldNumber, newNumber); }
    static DWORD FindPair(const Pairs& pairs, DWORD oldNumber);
    // A node placing a frame in the text: an anchor, or a field marker standing for an object.
    static bool IsObjectNode(const KVCharNode& node);
    // Lines that may hold control nodes: not yet placed, waiting for layout, or flagged as
    // holding special content (anchored objects included: a placed line whose only mark is an
    // object anchor must still have its frame copied, or the copy would lose it).
    static bool LineMayHoldControlNodes(const KVLine* line);
    // The list holds an OLE object frame (its data needs the source document to be rendered).
    static bool HoldsOleObject(const KVFrameList* list);
    // The picture frame's image registered in another image list (an equal one is shared).
    static void MovePicture(KVFrame* frame, KVImgStack* target);

    BYTE m_kind = clip_kind::kEmpty;
    KVParaAttArray* m_paraAtts = nullptr;
    KVTextAttArray* m_textAtts = nullptr;
    KVStyleAttArray* m_styles = nullptr;
    KVFontArray* m_fonts = nullptr;
    KVLineList* m_bodyLines = nullptr;
    KVLineList* m_footnoteLines = nullptr;
    KVLineList* m_endnoteLines = nullptr;
    KVFieldArray* m_fields = nullptr;
    std::unique_ptr<KVBkMkArray> m_pBookmarks;       // null: bookmarks are not copied
    std::unique_ptr<KVFrameList> m_pInlineObjects;   // null: anchored objects join the document
    KVFrameList* m_objects = nullptr;
    KVPageArray* m_pages = nullptr;
    KVBulletArray* m_bullets = nullptr;
    KVImgStack* m_pImageStack = nullptr;
    KVFrameList* m_pasteTarget = nullptr;            // not deleted with the clip data
    DWORD m_layoutFlagA = 0;
    DWORD m_layoutFlagB = 0;
    LONG m_pageCount = 0;
    BYTE m_bodyList = 0;
    int m_mode = 0;
    LONG m_sourceSerial = 0;
    BYTE m_sourceBound = 0;
    BOOL m_bHasBullets = FALSE;
    BYTE m_keepFrames = 0;
    CKivDoc* m_source = nullptr;
    Pairs m_tablePairs;
    Pairs m_cellPairs;
    Pairs m_fieldPairs;
    Pairs m_bookmarkPairs;
    Pairs m_numberMap;  // frame numbers of pasted objects and chain links
    std::unique_ptr<std::vector<KVCharNodeArray*>> m_pastedNodeArrays;
    LONG m_sourcePage = 0;
    DWORD m_draggedFrame = 0;  // a dragged object cut out of the text: its frame number

private:
    void DeleteOwned();
    bool IsSourceDifferent(const CKivDoc* document) const;
    void PasteTextLine(CKivDoc* document, KVLine* line, KVLine* previous, BOOL firstParagraph, BOOL collectOnly,
                       std::vector<WORD>& droppedBookmarks);
    void AdaptFrame(CKivDoc* document, KVFrame* frame);
    // A field marker of pasted text names the document's copy of its field.
    void PasteFieldMarker(CKivDoc* document, KVCharNode& node);
    void AppendNodeText(const KVCharNodeArray* nodes, int count, std::u16string& out, const KVLine* line) const;
};


// The attribute tables of a copy: the target takes the source's records in order; nothing when
// both are the same table.
void CopyTextAttTable(KVTextAttArray* target, const KVTextAttArray* source);
void CopyParaAttTable(KVParaAttArray* target, const KVParaAttArray* source);
void CopyFontTable(KVFontArray* target, const KVFontArray* source);

// The copy of selected objects: a clone of every object of the selection (its numbers kept for
// the paste to replace) appended to the list; the number copied.
int CopySelectedObjectsTo(const class KVSelectionSet* selection, CKivDoc* document, KVFrameList* list,
                          KVClipData* clip);

// Before a document is saved or closed: clip data on the clipboard that still names it is made
// independent of it (PutOnClipboard) and forgets it.
void HandClipDataOver(CKivDoc* document);

// Answers a request of the clipboard for one format of the clip data (the private format, text
// or UTF-16 text) by putting the rendering on it; FALSE when the data has nothing for it.
BOOL RenderClipDataFormat(KVClipData* clip, UINT format, UINT privateFormat);
