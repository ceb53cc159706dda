#pragma once
// The edit context: binds one document to one view and carries how that view shows it: the
// resolution, zoom, visible pages, scroll origin and document extent, the origin of every page,
// the current tool and pointer mode and the view options. The document keeps one stored context;
// every view works on its own copy.
#include <memory>
#include <vector>

#include "platform/base/CString.h"

#include "docmodel/KVVectorArray.h"
#include "docmodel/KVViewOptions.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CWnd;
class KVGrapAtt;
class KVImgObj;
class KVLineList;
struct KVFrameSizeRequest;
struct KVGrapAttMask;
class KVLine;
class KVFrame;
class CDC;
class CKivDoc;
class KVViewPort;
class KVBulletArray;
class KVCaret;
class KVContents;
class KVDrawContext;
class KVPage;
class KVPageArray;
class KVPageDef;
class KVPagination;
class KVPaperSize;
class KVParaAttArray;
class KVSelectionSet;
class KVStyleAttArray;
class KVTextAttArray;

class KVKivOp : public CObject {
    DECLARE_SERIAL(KVKivOp)

public:
    static constexpr DWORD kRecordTag = 0x14000000;
    static constexpr DWORD kBodySize = 48;

    KVKivOp();
    ~KVKivOp() override;
    KVKivOp(const KVKivOp&) = delete;
    KVKivOp& operator=(const KVKivOp&) = delete;

    void ResetView();
    // The selection sets this context owns forget their objects (their selected marks are
    // cleared), before the frames they name are deleted.
    void EmptyOwnedSelections();
    void BindContents(KVContents* contents) { m_contents = contents; }
    // Everything a view takes over from the document's context (not the saved visible range,
    // the drag anchor or what the context owns besides the page origins).
    void CopyFrom(const KVKivOp& other);

    // Record 0x14000000, then the page origins. A failed read shows 9627 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    // 0 when n is outside 1..count.
    LONG GetPageOriginX(int n) const { return m_pageOrigins->GetAt(n).x; }
    LONG GetPageOriginY(int n) const { return m_pageOrigins->GetAt(n).y; }

    // Page origins from page from (1-based) on, for pages of the given paper sizes: one below
    // the other, or two side by side. Pages before from keep their origins.
    void LayOutPageOrigins(const std::vector<SIZE>& papers, int from, bool sideBySide);
    // The extent that holds every page with a 1 mm border (fitted to what a web page holds when
    // its pages are given); true when it changed.
    bool UpdateExtentFor(const std::vector<SIZE>& papers, const KVPageArray* webPages = nullptr);
    // The same for the pages of an array. arrangement is the page arrangement of the document's
    // page numbering: 0 (and 1 while the facing-pages setting is off) one below the other.
    void ComputePagePositions(const KVPageArray* pages, int fromPage, int arrangement = 0);
    // The extent of the pages of an array; when it changed, the view's scroll bars take it.
    bool UpdateDocExtent(const KVPageArray* pages);
    // In web layout the extent follows what is on the page, not its paper: floating frames that
    // reach past the width widen it, and the height ends below the last text line and the lowest
    // floating frame (WebPageExtent.cpp).
    void FitExtentToWebPage(const KVPageArray* pages, LONG& width, LONG& height) const;
    // Web layout: the first page takes the width of the window and its text is laid out again
    // for it; called on every resize of the view and after a zoom step. Nothing without flag,
    // outside web layout or while the width is being fitted already (layout/WebLayout.cpp).
    void FitPageWidthToWindow(BOOL flag);
    // One fitting; false when the page had the window's width already.
    bool FitPageWidthOnce();
    // Fills a painting context from this one: resolutions, zoom, document and view options,
    // origin (0, 0) and frame pass 0; the device kind is left as it is.
    void GetPaintInfo(KVDrawContext* context) const;

    // ---- Key entry and page setup (app/KVKivOpKeys.cpp) ----
    // The first stop of a key: the table editor, then the caret, or the selected objects.
    void OnKeyDown(UINT key, UINT keyData);
    // The first stop of a character: a cell selection ends, a table may take a Tab, else typing.
    void OnCharKey(UINT ch, UINT keyData);
    // 1 when the page's body may be given zero columns; else the refusal's message has been
    // shown (notes, a table continued from or onto another page, anchored objects, fields).
    int CheckColumnsRemovable(KVPage* page);
    // The page setup commands (4344 the whole document, 4239 the current page).
    void RunPageSetup(UINT command);
    // The records of the page setup carried into the pages (app/KVKivOpPageSetup.cpp).
    void ApplyPageSetup(BOOL wholeDocument, const KVPaperSize& paper, const KVPagination& pagination,
                        const KVPageDef& first, const KVPageDef& second);
    // The current page's records, or the settings' defaults; the current page number.
    int GetPageSetup(KVPagination* pagination, KVPaperSize* paper, KVPageDef* first, KVPageDef* second);
    void ApplyToPage(KVPage* page, const KVPaperSize& paper, const KVPagination& pagination,
                     const KVPageDef& first, const KVPageDef& second);
    // The visible range of pages from the scroll origin and the view's client size.
    void UpdateVisiblePages();
    // The selection drawn over a repaint (editing).
    void PaintSelection(CDC* dc);
    // Moves the selected objects by an arrow key (object editing).
    void NudgeSelection(UINT key, UINT keyData);
    // Editing at the caret. ScrollToTextPos makes a character of a line visible, placed by a
    // scroll_place code (layout/KVKivOpScroll.cpp); ScrollByArrowKey scrolls the view for an arrow
    // key without a caret. DeleteSelection deletes the selected objects, or the block, or count
    // characters forward or backward (editing/SelectionDeletion.cpp); InsertTypedText types
    // several characters as one insertion.
    int ScrollToTextPos(KVLine* line, int offset, int placement, int flag);
    void ScrollByArrowKey(UINT key);
    int DeleteSelection(BOOL forward, int count);
    int InsertTypedText(const WCHAR* text, int length, BOOL undo);
    // While set, the navigation keys and word moves extend the block instead of moving the caret.
    BYTE m_extendSelection = 0;
    // When set, Copy and Delete end with the view's Escape action, which drops the selection.
    LONG m_escapeAfterClipboard = 0;
    // Drag and drop of text and objects (editing/DragDrop.cpp): the drag's clip data of the block
    // or the first selected object, and its drop at the drop marker's place; the drop marker
    // (editing/DropMarker.cpp), drawn with an exclusive-or pen so that drawing it twice removes it.
    class KVClipData* CopySelectionForDrag();
    int DropClipData(class KVClipData* clip, BOOL text, BOOL copy, CObject* moveRecord);
    // The object (of the text of line when null) moves from its place in the text to the drop
    // position as a character; one undo step, or the record being replayed rewritten.
    int DropObjectIntoText(KVLine* line, KVFrame* object, class KVUndoDrop* replay = nullptr);
    void DrawDropMarker(KVViewPort* view, KVLine* line, int offset);
    void EraseDropMarker();
    void TrackDropMarker(KVViewPort* view, POINT point);

    // Text selection by the pointer (editing/PointerSelection.cpp); points are device pixels.
    void BeginPointerSelection(CDC* dc, POINT point);
    void ExtendBlockWhileDragging(CDC* dc, POINT point);
    void ExtendBlockToPoint(CDC* dc, POINT point);
    void SelectUnitAtPointer(CDC* dc, POINT point, BOOL paragraph);
    void SelectWordAtPointer(CDC* dc, POINT point);
    void SelectParagraphAtPointer(CDC* dc, POINT point);
    int IsPointInBlock(KVFrame* object, POINT point);
    KVLine* BlockContainsPoint(POINT point, KVLine* anchorLine, int anchorOffset, KVLine* caretLine, int caretOffset);
    int IsDropOutsideBlock(KVLine* firstLine, KVLine* lastLine, int firstOffset, int lastOffset, KVLine* target,
                           int targetOffset, BOOL edgesAllowed);
    int IsSameTextFlow(KVFrame* a, KVFrame* b);
    // The page whose rectangle holds the device point (only the visible ones when asked).
    KVPage* PageFromPoint(LONG x, LONG y, BOOL visibleOnly);

    // Bound objects, not owned.
    CKivDoc* m_document = nullptr;
    KVViewPort* m_view = nullptr;
    // Lays the document out from its first pending page up to the page number (layout/).
    void ReflowToPage(int pageNumber, BOOL withinHolder);
    // The page being worked on: the page of the first selected object or of the caret's frame,
    // else the one remembered, else the one under the last placement point; within the visible
    // range when asked (layout/ObjectRelayout.cpp).
    SHORT GetCurPageNumber(BOOL visibleOnly);
    KVPage* GetCurPage(BOOL visibleOnly);
    // Headers and footers, notes and paper forms (layout/, editing/NoteCommands.cpp).
    // flags 1 header, 2 footer, 3 both: the page's areas placed again or made, the caret in the
    // first; 1 done, 0 without page or document.
    int EditHeaderFooter(KVPage* page, int flags);
    // The caret stands in body text (not a note text) where a note may go.
    BOOL CanInsertNoteHere();
    int InsertFootnote();
    int InsertEndnote();
    // Lays the page's text out again from the line holding footnote anchor number on.
    void RelayoutNoteArea(KVPage* page, LONG footnoteNumber);
    // kind 1/4 the anchor of footnote/endnote value, 2/8 the start of its text; FALSE when none.
    BOOL FindJumpTarget(int kind, LONG value, KVLine** line, int* offset);
    BOOL JumpToTarget(int kind, LONG value);
    // The notes whose texts the caret (or block) covers change kind: footnotes become endnotes
    // and endnotes footnotes.
    void ConvertNotesAtCaret();
    BOOL ConvertFootnoteToEndnote(int number);
    BOOL ConvertEndnoteToFootnote(int number);
    // 2 footnote text, 8 endnote text, 0 neither; number gets the note number.
    int GetNoteKindOfParagraph(KVLine* line, int* number);
    // On a note anchor the caret goes to the start of its text, on a note's number mark back to
    // its anchor (editing/NoteJumps.cpp); anything else does nothing.
    void JumpBetweenNoteAndAnchor(KVLine* line, int offset);
    // The note under a client point: 2 a footnote (anchor or text), 8 an endnote, 0 neither.
    int GetNoteKindAtPoint(LONG x, LONG y);
    // The notes whose anchors stand at the caret (or right before it) or in the block, or whose
    // text holds the caret or is covered by the block, are deleted with their texts; the undo
    // history is cleared. FALSE when there was none, or on a read-only or web-layout document.
    BOOL DeleteNoteAtCaret();
    // Commands 4619 manuscript, 4620 grid, 4621 letter paper, 0 plain paper.
    BOOL SetPaperForm(UINT command);
    KVCaret* m_caret = nullptr;
    KVSelectionSet* m_selection = nullptr;
    KVTextAttArray* m_textAtts = nullptr;
    KVParaAttArray* m_paraAtts = nullptr;
    KVStyleAttArray* m_styles = nullptr;
    KVBulletArray* m_bullets = nullptr;
    CObject* m_ownedObject = nullptr;  // owned
    BYTE m_workBlock[20] = {};

    int m_dpiX = 0;
    int m_dpiY = 0;
    KVViewOptions m_options;
    SHORT m_zoom = 100;
    SHORT m_firstVisiblePage = 1;
    SHORT m_lastVisiblePage = 1;
    LONG m_originX = 0;
    LONG m_originY = 0;
    LONG m_extentWidth = 0;
    LONG m_extentHeight = 0;
    LONG m_scrollPosX = 0;
    LONG m_scrollPosY = 0;
    KVVectorArray* m_pageOrigins = nullptr;  // owned, never null
    // The other set of zoom, visible range, origin and extent, swapped in and out with master
    // page editing.
    SHORT m_savedZoom = 100;
    SHORT m_savedFirstPage = 1;
    SHORT m_savedLastPage = 1;
    LONG m_savedOriginX = 0;
    LONG m_savedOriginY = 0;
    LONG m_savedExtentWidth = 0;
    LONG m_savedExtentHeight = 0;
    LONG m_reserved = 0;
    SHORT m_tool = 0;
    SHORT m_autoShapeType = 0;
    SHORT m_mode = 0;
    SHORT m_previousMode = 0;
    SHORT m_currentPage = 0;
    POINT m_dragPoint{};
    RECT m_dragRect{};
    LONG m_pendingDrag = 0;  // cleared by the button's release, Escape, the context menu and deactivation
    BYTE* m_ownedBuffer = nullptr;  // malloc'ed, owned
    KVContents* m_contents = nullptr;
    mutable std::unique_ptr<KVSelectionSet> m_ownSelection;

    // ---- Object commands (objedit/): pictures, objects placed in the text, flips, stacking
    // order, groups, alignment and sizes of the selection, graphic attributes, vertical writing.
    // A new picture frame from a file (path) or the picture dialog (owned by owner), placed at
    // the caret or floating on the current page; null when nothing was inserted.
    KVFrame* InsertPicture(CWnd* owner, LPCTSTR path, const RECT* rect, BOOL useRect);
    // Places a new picture frame (in the text at the caret, else floating); 0 when there is nowhere.
    int PlacePicture(KVImgObj* frame, const RECT* rect);
    // Deletes the selected frames and drawing objects with what is anchored in their texts; with
    // record one undo step.
    void DeleteSelectedObjects(BOOL record);
    // The border command of selected frames and drawing objects (the drawing property sheet with
    // its border page); 1 when applied.
    int EditObjectBorders();
    // The rectangle, rounded rectangle or ellipse selected alone becomes a text frame with the
    // matching outline (command 4523).
    void ConvertShapeToTextFrame();
    // Makes the frame a floating frame of the page: its anchor bits and kind stored, added to the
    // floating-frame list being edited by order number, anchored in the text under it and that
    // text laid out again. Nothing when doIt is 0 or the frame is null.
    void InsertFloatingObject(BOOL doIt, KVFrame* frame, KVPage* page, int anchorBits, int anchorKind, LONG order);
    // Puts the frame into the line as a character before node index; null on failure.
    KVFrame* InsertAnchoredObject(KVLine* line, int index, KVFrame* frame, BOOL invalidate, LONG order);
    void ToggleTreatAsChar(int unused);
    void ReleaseCaptionedObject(KVFrame* object);
    BOOL RemoveCaptionFrame(KVFrame* object, KVLine* captionLine);
    // Mirror the selected frames; null without a selection.
    KVSelectionSet* FlipSelectionHorizontal();
    KVSelectionSet* FlipSelectionVertical();
    BOOL SelectionHasTextWrap();
    BOOL BringToFront();
    BOOL SendToBack();
    BOOL BringForward();
    BOOL SendBackward();
    BOOL GroupFrames();
    KVFrame* GroupSelection();
    BOOL UngroupFrames();
    int UngroupSelection(BOOL* hadWrap);
    BOOL AlignSelection(KVSelectionSet* selection, int mode);
    BOOL ResizeSelection(KVSelectionSet* selection, KVFrameSizeRequest* request);
    BOOL ApplyGrapAtt(const KVGrapAtt& source, const KVGrapAttMask& mask, BOOL tablesOnly);
    BOOL SetSelectionColor(const COLORREF* penColor, const COLORREF* penBackColor, const COLORREF* fillColor,
                           const COLORREF* fillBackColor, const BYTE* penPattern, const BYTE* fillPattern,
                           const int* fillPreset, UINT flags);
    BOOL GetSelectionColors(COLORREF* penColor, COLORREF* penBackColor, COLORREF* fillColor,
                            COLORREF* fillBackColor, BYTE* penPattern, BYTE* fillPattern, LONG* fillKind,
                            UINT* flags);
    void SetSelectionLineStyle(UINT command);
    void SetSelectionLineWidth(UINT command);
    void ApplyColorPick(COLORREF colour, BOOL background);
    void ApplyFillPick(COLORREF colour, BOOL background);
    BOOL CanConvertToTextFrame();
    void GatherVerticalText(UINT command);
    // The text-wrap kind (0 none, 1 around, 2 the whole width) of every selected object, or the
    // document's default kind without a selection.
    void SetWrapKind(int kind);
    // Text at the caret as one string (objedit/TextInsertion.cpp): the object selection ends and
    // a caret is found first; lines are cut at line feeds and 2048 characters; one undo step.
    BOOL InsertText(const WCHAR* text, int length, BOOL undo, BOOL relayout, BOOL noShortPath, int language);
    BOOL InsertTypedText(const WCHAR* text, int length, BOOL undo, BOOL relayout, BOOL useInputLanguage);
    BOOL InsertPlainLine(const WCHAR* text, int unused, BOOL relayout);
    BOOL SpliceLinesAtCaret(KVLineList* lines, BOOL relayout, int unused1, int mode, int unused2,
                            BOOL keepParagraphAttributes);
    // A remembered drop position for a picture placed in the text (none when m_dropLine is null).
    KVLine* m_dropLine = nullptr;
    int m_dropOffset = 0;

    // The selection display (editing/SelectionDisplay.cpp). ClearSelection takes every
    // selection away (objects, cells, text block or caret), invalidates the view and returns this
    // context; EndSelectionForPaste keeps the current table.
    KVKivOp* ClearSelection();
    void EndSelectionForPaste();
    // The caret hidden or the block taken away; caret mode 0.
    void HideCaretAndBlock();
    // The document's table editor, pointed at this context first; null without a document
    // (tables/KVTableEditor.cpp).
    class KVTableEditor* GetTableEditor();
    // The same for a context that may be null, callable as GetTableEditor(op) inside the members too.
    static class KVTableEditor* GetTableEditor(KVKivOp* op) { return op ? op->GetTableEditor() : nullptr; }
    // The caret enters the object the node at (before) the position anchors, or leaves the frame
    // it stands at the end (start) of for its anchor's place; 1 when it moved
    // (tables/TableStepIntoPart.cpp).
    int StepIntoTablePartForward(KVLine* line, int offset);
    int StepIntoTablePartBackward(KVLine* line, int offset);
    // The table tool's table: the table editor's new-table rows and columns in the rectangle on
    // the page, a floating object with the caret in its first cell; null on failure. The table
    // pen's tracking loop (modes 12 draw, 13 erase): 1 when a table was made or a stroke applied
    // (tables/TablePenTracking.cpp).
    KVFrame* CreateTableByTool(KVPage* page, const RECT& rect, LONG order);
    int TrackTablePen(CDC* dc, struct KVPointerEvent& event, BOOL drawing);
    // The table tool in the hand: the caret hidden, the objects' selection emptied, mode 0.
    void SetCellSelectTool();
    void ResetCaretDisplay();
    // After the caret moved into a frame: the current page follows it, and a frame selected as a
    // whole text block gets all its text selected.
    void ApplyFrameSelectRule();
    // Set when the select command made the selection; copy and cut then leave it.
    BYTE m_selectOnce = 0;

    // The attribute tables and the selection set the format commands use: the context's own
    // when bound, else the document's tables and a selection set the context keeps itself
    // (docmodel/KVKivOp.cpp).
    KVTextAttArray* TextAtts() const;
    KVParaAttArray* ParaAtts() const;
    KVSelectionSet* Selection() const;
    // Takes out of the object selection every table placed in the text whose anchor, or the
    // place right after it, lies between two parts of one split table; true when any went
    // (objedit/ObjectsInText.cpp).
    BOOL DeselectTableBreaks();

    // Character attributes (editing/CharAttrQueries.cpp, CharAttrApply.cpp, CharAttrCommands.cpp).
    // A change goes to the selected cells, else the selected objects, else the caret's block,
    // else the caret's own attribute, else the table's default entry.
    void GetSelectionCharAttr(struct KVCharAttrChange& out, bool merge);
    int ApplyCharAttr(const struct KVCharAttrChange& change);
    void ApplyCharAttrToBlock(const struct KVCharAttrChange& change, DWORD mask);
    void ApplyCharAttrToObjects(const struct KVCharAttrChange& change, DWORD mask, BOOL relayoutAnchors);
    void RelayoutAnchoredFrames(const std::vector<KVFrame*>& frames);
    WORD GetCurrentCharAttr();
    // 0 normal, 1 superscript, 2 subscript, -1 for the unused value 3.
    int GetSuperSubscriptState();
    // The shade level plus 1 when shading is on, else 0.
    int GetCurrentCharShapeIndex();
    // The Hangul width ratio shared by the selection; 255 for a mixed block.
    int GetCurrentWidthRatio();
    // The index of the width command (4217 + index) of that ratio, -1 for none.
    int GetWidthRatioCommand();
    int GetCurrentCharColors(LONG* textColor, LONG* shadeColor, DWORD* flags);
    BYTE CanGatherVertical();
    // Shape codes: below 64 plain; a shape bit's code turns it on, the code plus 1-3 off; any
    // other code sets the shade level (its low two bits set: shade off).
    int ApplyCharShape(WORD code);
    // which 1 Hangul, 2 Latin, else both.
    int ApplyCharSpacing(int value, int which);
    int SetSuperSubscript(int state);
    int ShiftBaseline(bool up);
    int SetCharFace(const CString& faceName, int which);
    int SetFaceForInputLanguage(WORD language);

    // Paragraph attributes (editing/ParaAttApply.cpp, ParaFormatCommands.cpp). Mode 0 sets the
    // masked fields; 1 and 2 step the line spacing, space after and letter spacing up or down.
    int ApplyParaAttr(const struct KVParaChangeRequest* change, int mode);
    WORD ApplyParaAttrToLines(const struct KVParaChangeRequest& change, WORD oldIndex, int mode);
    void ApplyParaAttrToBlock(const struct KVParaChangeRequest& change, int mode);
    void ApplyParaAttrToObjects(const struct KVParaChangeRequest& change, int mode);
    void GetCurrentParaAttr(struct KVParaChangeRequest& out, bool merge);
    void GetBlockParaAttr(struct KVParaChangeRequest& out);
    void GetObjectsParaAttr(struct KVParaChangeRequest& out);
    void GetCellsParaAttr(struct KVParaChangeRequest& out);
    int SetHorizontalAlign(int alignment);
    int ApplyLineSpacing(int value, int kind, int step);
    int SetParaSpacing(int value, int step);
    int SetLetterSpacing(int value, int step);
    // -1 when mixed.
    int GetHorizontalAlign();
    // -100 when mixed.
    int GetCurrentLineSpacing(int wantedKind);
    int GetObjectLineSpacing(KVFrame* frame, int wantedKind);
    int GetBlockLineSpacing(int wantedKind);
    int GetCurrentParaSpacing();
    int GetCurrentLetterSpacing();
    int SetVerticalAlign(UINT command);
    int GetVerticalAlign(BOOL* enabled);
    int IsVerticalWriting();
    int ToggleVerticalWriting(int direction);
    int SetWritingDirection(int direction);
    BOOL GetCaretParaBorder(BYTE* border, DWORD* validMask);
    // The border command on text (dialogs/ParaBorderCommand.cpp): the dialog over the caret
    // paragraph's border, applied on OK; a beep without a caret line.
    int EditParaBorders();
    int ApplyParaBorder(const BYTE* border);
    BOOL IsBlockSelected();
    BOOL CanStepLineSpacing();

    // Styles (editing/StyleApplication.cpp). ApplyStyleByNumber takes the style at a position
    // of the document's style table (kind 255: a position) to the caret's text, or to the text
    // of the selected objects and cells; 1 when a style was applied.
    int ApplyStyleByNumber(int index, int kind = 255);
    int ApplyStyleToSelection(WORD styleNumber);
    int ApplyStyleToObject(KVFrame* frame, WORD styleNumber);

    // Emphasis marks and outline numbers (editing/Bullets.cpp, OutlineNumbering*.cpp). The
    // predicates look at the caret paragraph in caret or block mode; the commands write, remove
    // or renumber mark text as one undo step.
    BOOL HasSymbolBulletAtCaret();
    BOOL HasSymbolBulletOfKind(int kind);
    BOOL HasOutlineNumberAtCaret();
    class KVBullet* GetCaretBullet(int* level);
    int InsertBullet(int kind);
    int ApplyBullet(const class KVBullet* bullet, BOOL useLevelPositions, BOOL typing);
    int DeleteBullet();
    int InsertOutlineNumber(int start);
    int ApplyOutlineNumbering(const class KVBullet* bullet, int start, BOOL typing = FALSE, BOOL charAttrOption = FALSE);
    int DeleteOutlineNumber();
    // The last paragraph whose number it wrote, or line's paragraph when none.
    KVLine* RenumberOutlineFrom(KVLine* line);
    // The number of generated characters removed from the paragraph's start.
    int RemoveMarkText(KVLine* line, int undoMode = 2);
    int SetParagraphLevel(KVLine* line, int level);
    int AlignTextAfterMark(KVLine* line, int offset);
    int DemoteOutlineLevel(BOOL indent);
    int PromoteOutlineLevel(BOOL indent);
    void OnOutlineStartNumber();
    void OnOutlineType();

    // A text block shown without a repaint (editing/BlockInversion.cpp): its pieces are inverted on
    // the view's device context, and inverting them again takes them back.
    // The change of a block from the old end (a, offsetA) to the new one; 0 when a line is null.
    int UpdateBlockHighlight(CDC* dc, KVLine* a, KVLine* b, int offsetA, int offsetB);
    // The column block between two lines, in order; 0 when a line is null.
    int InvertTextRange(CDC* dc, KVLine* a, KVLine* b);
    void InvertRangeBetween(CDC* dc, KVLine* a, KVLine* b, int offsetA, int offsetB, int brushMode);
    void InvertColumnBlock(CDC* dc, KVLine* first, KVLine* last);
    // One rectangle (page twips) of a line, split round the objects the text wraps around.
    void InvertLineSegments(CDC* dc, KVPage* page, KVFrame* holder, KVLine* line, const RECT& rect, int brushMode);
};
