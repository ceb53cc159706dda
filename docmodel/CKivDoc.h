#pragma once
// The document of the word processor: owns the whole model, the edit context and, while a file
// is open, the file's root storage; new, open, save (in place, as, copy) and close on the
// compound-file layout of a document.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/CKivDocKeptRecord.h"
#include "docmodel/DocumentImageList.h"
#include "docmodel/DocumentFieldServices.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageBackground.h"
#include "docmodel/KVRemovedPage.h"
#include "docmodel/KVUndoManager.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"
#include "platform/ui/CDocument.h"
#include "docmodel/KVTableEditor.h"

class CArchive;
class CDC;
class CFont;
class KVCaret;
class KVCharNodeArray;
struct KVCharGroupMetrics;
class KVFontCache;
class KVTextPos;
class KVTextRange;
struct KVCharNode;
class CException;
class CLabel;
class CPresentObj;
class IStorage;
class KVAttachArray;
class KVCharNodeArray;
class KVClipData;
class KVSelectionSet;
class KVLineList;
struct KVCharNode;
class KVBkMkArray;
class KVBullet;
class KVBulletArray;
class KVFormInfo;
class KVPageArray;
class KVScriptList;
class KVFieldArray;
class KVFontArray;
class KVFrame;
class KVFrameList;
class KVPage;
class KVGrapAtt;
class KVImgStack;
class KVKivOp;
class KVLine;
class KVPagination;
class KVPaperSize;
class KVPageDef;
class KVParaAtt;
class KVParaAttArray;
class KVPasswordDlg;
class KVStyleAttArray;
class KVSummInfo;
class KVTextAtt;
class KVTextAttArray;
class KVTypesetInfo;

namespace kivdoc_flags {
inline constexpr DWORD kEditingMaster = 0x00000002;
inline constexpr DWORD kPassword = 0x00000400;
inline constexpr DWORD kReadOnly = 0x00000800;
inline constexpr DWORD kMarksHidden = 0x00001000;
inline constexpr DWORD kFormMode = 0x00400000;
inline constexpr DWORD kChangedSinceOpen = 0x02000000;
inline constexpr DWORD kWebLayout = 0x80000000;
}  // namespace kivdoc_flags

// Bits of the second flags word.
namespace kivdoc_flags2 {
// Save As refused; a read-only document with this bit may still be saved in place and mailed.
inline constexpr DWORD kRestricted = 0x20;
}  // namespace kivdoc_flags2

// The format codes of a save target (the document type member and the save dialog's choice).
namespace kivdoc_formats {
inline constexpr int kDocument = 0;
inline constexpr int kFormDocument = 1;
inline constexpr int kOlderVersion7 = 4;
inline constexpr int kHwp = 5;
inline constexpr int kCodePageText = 7;
inline constexpr int kWord = 10;
inline constexpr int kHtml = 11;
inline constexpr int kUnicodeText = 23;
inline constexpr int kAllDocuments = 25;
inline constexpr int kOlderVersion56 = 28;
}  // namespace kivdoc_formats

class KVViewPort;

class CKivDoc : public CDocument {
    DECLARE_DYNCREATE(CKivDoc)
    DECLARE_MESSAGE_MAP()

public:
    static constexpr DWORD kDocInfoTag = 0x10000000;
    static constexpr DWORD kDocInfoSize = 572;
    static constexpr DWORD kPageCountTag = 0x12000000;
    static constexpr DWORD kFormInfoTag = 0x13000000;
    static constexpr int kStoredTextUnits = 259;

    CKivDoc();
    ~CKivDoc() override;
    CKivDoc(const CKivDoc&) = delete;
    CKivDoc& operator=(const CKivDoc&) = delete;

    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    // replace FALSE is a copy save: the document keeps its file, storage and modified state.
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;

    virtual void SaveContentsStream(CObject* object);
    // The entry that asks for the password of a protected document being opened.
    virtual std::unique_ptr<KVPasswordDlg> CreatePasswordDialog();
    virtual void LoadContentsStream();

    // Writes the document to path in the format of the code (kivdoc_formats): the own format
    // natively, HWP and Word through their exporters from a temporary native file, text through
    // the text writer. TRUE on success; an unknown code fails.
    BOOL SaveAs(LPCTSTR path, int formatCode);

    // The Save command (the view sets m_bSaveCommand around it): nothing for a read-only
    // document unless it is restricted or a document is being opened; a backup (".sav", ".bkg")
    // is saved under a new name instead of over itself. TRUE when a save ran and succeeded.
    BOOL SaveDocument();
    // The Save As command: nothing for a restricted document; a read-only document writes a copy
    // and stays bound to its own file.
    BOOL SaveDocumentAs();

    // The mail command (57612): sends a copy of the document (or, for a document without a
    // file, the document saved under a name asked for) as the attachment of a new mail.
    void OnFileSendMail();
    void SendByMail();

    // Moves the document into a scratch storage that belongs to no file; it keeps its title (of
    // path, or of its own path when path is null) but has no path until it is saved.
    void RehomeToTempStorage(LPCTSTR path);
    // Copies the attachment storage of oldRoot into the document's root storage.
    void CopyAttachFiles(IStorage* oldRoot);

    // Reads the data of one stored image from the named stream of the document's file into the
    // image list; FALSE when the stream cannot be opened, nothing is read or an exception passes.
    BOOL LoadStoredImage(LPCTSTR streamName, KVDocumentImageList* images, LONG id);
    // The same, answering 1 or 0, under the name the picture layer uses.
    int LoadImageFromStorage(LPCTSTR streamName, KVDocumentImageList* images, LONG id)
    {
        return LoadStoredImage(streamName, images, id) ? 1 : 0;
    }

    // ---- The text engine: character nodes in lines (InsertNode and DeleteNodes in
    // docmodel/CKivDocNodeEdits.cpp, the others in editing/CKivDocNodes.cpp) ----
    // Undo modes: 1 records undo, 0 clears the history, any other value leaves undo to the
    // caller. While undo is suspended the mode is 0.
    BOOL InsertNode(KVLine* line, int index, const KVCharNode& node, int undoMode);
    BOOL DeleteNodes(KVLine* line, int offset, int count, int direction, int undoMode);
    BOOL ReplaceNodes(KVLine* line, int offset, int count, const KVCharNodeArray* newNodes,
                      BOOL recordUndo, BOOL moveCaret);
    // Puts the lines of a holder from line on in order before their paragraphs are broken again.
    void PrepareLinesForLayout(KVFrame* holder, KVLine* line);
    // Deletes the text between two positions without undo: anchored objects go with it, cut
    // bookmarks are removed (a mark whose partner stays is put back at the start).
    BOOL DeleteTextRange(KVLine* fromLine, KVLine* toLine, int fromOffset, int toOffset);
    // The bookmarks whose two marks are both among the nodes leave the document's list for
    // `target` (deleted without one); the nodes keep only the marks whose partner is not there.
    void RemoveEnclosedBookmarks(KVCharNodeArray* nodes, KVBkMkArray* target = nullptr);
    // Flow-relative positions, paragraph ends passed and characters since (docmodel/KVTextPosInfo).
    BOOL LocateInTextFlow(KVFrame* holder, const KVLine* line, int offset, DWORD* paragraphs,
                          DWORD* characters) const;
    BOOL FindInTextFlow(KVLine* firstLine, DWORD paragraphs, DWORD characters, KVTextPos* out,
                        BOOL clamp) const;
    // Containment of a line in objects, frame lists and pages.
    BOOL TextObjectContainsLine(KVFrame* object, const KVLine* line);
    BOOL ObjectContainsLine(KVFrame* object, const KVLine* line);
    BOOL FrameListContainsLine(KVFrameList* list, const KVLine* line);
    BOOL PageContainsLine(KVPage* page, const KVLine* line);

    // ---- Measuring (CKivDocMeasure.cpp); widths in twips ----
    CFont* GetFont(int faceIndex, int size, WORD attributeBits, WORD widthRatio, int extra);
    CFont* GetFontForFaceCode(int faceCode, int size, WORD attributeBits, WORD widthRatio, int extra);
    int MeasureChar(const KVTextAtt* attribute, WORD code, const KVCharNode* node,
                    const KVCharNodeArray* nodes, int index);
    int MeasureNode(KVPage* page, const KVCharNode* node, BOOL vertical, const KVCharNodeArray* nodes,
                    int index);
    int MeasureNodeAt(KVLine* line, int index);
    int MeasureAutoText(KVPage* page, const KVTextAtt* attribute, const KVCharNode* node);
    int MeasureString(const WCHAR* text, int faceIndex, int size, WORD attributeBits, WORD widthRatio);
    int GetNodeHeight(KVLine* line, int index);
    // The ruby group that starts at a node (CharGroupMeasuring.cpp); false, with count
    // 0, for fewer than two characters or a start past the end.
    BOOL MeasureCharGroup(const KVCharNodeArray* nodes, int start, BOOL vertical, KVCharGroupMetrics* out);
    int CountHangingNodes(KVFrame* holder, const KVCharNodeArray* nodes, int index, BOOL withOutlineChars);
    KVFontCache* GetFontCache() const { return m_fontCache.get(); }
    // The number of the body page being painted, for page numbers on master pages.
    int m_paintedBodyPage = 1;

    // ---- Line geometry and character groups (CKivDocLineGeometry.cpp; GetCharRangeRect and
    // GetCharX, which may compose the line first, in layout/CharPositions.cpp) ----
    BOOL GetLineExtent(KVFrame* holder, KVLine* line, LONG* start, LONG* width, BOOL firstLineRule);
    BOOL GetLineBand(KVFrame* holder, KVLine* line, RECT* out);
    BOOL GetLineRect(KVFrame* holder, KVLine* line, RECT* out);
    BOOL GetCharRangeRect(KVFrame* holder, KVLine* line, int from, int to, RECT* out);
    BOOL GetLineUpdateRect(KVFrame* holder, KVLine* line, RECT* out);
    LONG GetLineGap(const KVLine* line, BOOL withoutParagraphSpace);
    LONG GetCharX(KVLine* line, int index);
    int GetCharGroupFlags(KVLine* line, int index, int* start, int* end);
    BOOL IsInsideCharGroup(KVLine* line, int offset);
    BOOL FindCharGroupEnd(KVTextPos& position);
    BOOL FindCharGroupStart(KVTextPos& position);
    BOOL SkipCharGroup(KVTextPos& position);
    BOOL IsCaretSkipChar(KVLine* line, int index);
    // The character attribute of a node (the table's fallback for an index past its end).
    const KVTextAtt* GetNodeTextAtt(const KVCharNode& node) const;
    // Emphasis marks and outline numbers (editing/OutlineNumberingMarks.cpp). SetLineBullet
    // registers the definition and its level on the paragraph of line and returns the new left
    // indent (-1 on failure); GetParagraphBullet is null unless the paragraph starts with mark
    // text or any is set; GetLineOutline falls back to the settings' current outline preset.
    int SetLineBullet(KVLine* line, const KVBullet& bullet, int level, BOOL useLevelPositions);
    KVBullet* GetParagraphBullet(KVLine* line, BOOL any);
    KVBullet* GetLineOutline(KVLine* line);

    // The document's one caret.
    KVCaret* GetCaret() const { return m_caret.get(); }
    // The remembered insertion position of the next object placed at a text position; the node
    // operations move it like the caret.
    KVLine* m_insertLine = nullptr;
    WORD m_insertOffset = 0;

    // The first line of the first page of the array being edited that has body text.
    KVLine* GetFirstTextLine() const;

    BOOL IsMasterPage(const KVPage* page) const;
    // The frame with that number: first among the frames of the given object's page (without
    // one, in the anchored-frame list being edited), then in the master and body anchored-frame
    // lists; groups are searched inside. Null when there is none.
    KVFrame* FindFrameById(DWORD frameNumber, const KVFrame* object = nullptr) const;
    // A new frame of the kind with its content, numbered from the document's counter.
    KVFrame* NewFrame(BYTE kind);
    // A new picture frame showing the stored image id of images (its reference comes with the
    // id), sized to the picture and numbered from the counter.
    KVFrame* NewImageFrame(LPCTSTR path, KVImgStack* images, LONG imageId, BOOL embedded);
    // The defaults held in the attribute tables (their first entries) and the default graphic
    // attributes.
    const KVParaAtt& GetDefaultParaAtt() const;
    const KVTextAtt& GetDefaultTextAtt() const;
    KVGrapAtt* GetDefaultGrapAtt() const { return m_grapAtt.get(); }
    void SetDefaultParaAtt(const KVParaAtt& att);
    void SetDefaultTextAtt(const KVTextAtt& att);
    WORD GetEndnoteCount() const;
    WORD GetFootnoteCount() const;
    // Footnote numbers run through the document (the settings' placement byte), else they
    // start again on every page and marks show the number within the page.
    BOOL IsFootnoteNumberingContinuous() const;
    // The distance from the top of a page's footnote area to the bottom of its text area: the
    // footnote settings' gap.
    LONG GetFootnoteAreaAdjust() const;
    LONG GetLayoutNoteNumber() const;
    void SetLayoutNoteNumber(LONG number);
    // Paper-form mode is on and the form is not of the kind that lays nothing out (4).
    BOOL IsFormLayoutActive() const;
    // Every frame of both anchored-frame lists that is a picture frame.
    int GetAnimatedImageFrames(std::vector<KVFrame*>& frames) const;
    // The first and last page numbers shown: those of the caret's edit context when the
    // document has one view, else the smallest first and the largest last over all its views.
    // TRUE when the pages being edited reach the last one.
    BOOL GetVisiblePageRange(int* first, int* last) const;
    // The body's picture frames on the pages shown; with onlyAnimated only those whose picture
    // is animated. None while the master pages are edited. Their number.
    int GetVisibleAnimatedFrames(std::vector<KVFrame*>& frames, BOOL onlyAnimated) const;
    // Each record of the font table becomes the installed record of exactly its face; a record
    // whose face is not installed stays.
    void UpdateFontRecords();
    // The picture numbers the slide-show settings refer to: the presentation object's
    // background picture when it is in use, then each body page's picture, in page order.
    int CollectPresentationPictures(std::vector<LONG>& pictures) const;
    // Bookmarks, footnotes, caption entries, anchored body frames or bullets.
    BOOL HasSharedItems() const;
    // Gives the document its web page when it has none.
    void EnsureWebPage();
    // The name a save proposes for a document without a file: its first paragraph of more than
    // one character when that holds only text (at most 22 characters), else its title; cut
    // before the first character a file name cannot hold.
    CString ProposeSaveName() const;

    // Fill this new, empty document with the text of a UTF-16 file (after its FF FE) or of a
    // file in the system code page; line breaks (CR LF, CR or LF) end paragraphs and NUL
    // characters are passed over. The document, or null when the file is of the other kind,
    // cannot be read or is too large.
    CKivDoc* ImportUnicodeText(LPCTSTR path);
    CKivDoc* ImportCodePageText(LPCTSTR path);

    // ---- Opening by type: what the document template asks of a document it opened ----
    // Each record of the font table becomes the installed record found for its face name (the
    // face, else its alias, else the default face); a record stays when no face is installed.
    void MatchInstalledFonts();
    // For a document converted from an older version (second flags bit 0x40): the lines still
    // waiting for layout lose the anchors of frames that are gone, the document is laid out from
    // its first text line and its option word becomes 0xFFFF. For a version code other than 10
    // the floating frames of the list being edited are anchored to the paragraph under them
    // (not on a page with 100 or more floating frames); the text around those with text wrap
    // is laid out again.
    void FixUpConvertedDocument(int version);
    // Takes over the active view's edit context, renumbers the pages being edited, computes
    // their places and the document's extent again (in the view's context too) and rebuilds
    // their text-wrap lists; how 1 also those of the master pages.
    void RefreshLayoutState(int how);
    // Adds the predefined styles the style table lacks.
    void AddMissingStandardStyles();
    // Empties the font cache so that the fonts are made again with the new quality.
    void SetFontQuality(BYTE quality);
    // Frees every display font the document made; they are made again when next needed.
    void ClearFontCache();
    // The page setup (app/KVKivOpPageSetup.cpp): the master pages take the paper and the
    // definition; a page's column frames are made again from its definition (layout/
    // PageFrameRebuild.cpp), keeping the old ones' numbers and text (zero columns lose it).
    void ApplyToMasterPages(const KVPaperSize& paper, const KVPagination& pagination, const KVPageDef& first,
                            const KVPageDef& second);
    void RebuildPageFrames(KVKivOp* op, KVPage* page);
    // Frees the pictures the image list holds decoded in memory (they are read again from the
    // file when painted); asked when memory runs short.
    void MarkImages();
    // Every stored picture is let go of the same way, whatever holds it.
    void MarkAllImages() { MarkImages(); }

    // The view that shows the document: the one bound to its edit context while that view is
    // among the document's views, else its first view; null without one.
    KVViewPort* GetActiveKivView() const;
    // Set while a converted document is repaired and laid out.
    BOOL m_layoutInProgress = FALSE;

    // Writes the whole document to path; with the remember flag on the document then belongs
    // to that file, else it stays with the one it had.
    BOOL SaveToStorage(LPCTSTR path);
    // The document's undo and redo history (depth 512).
    KVUndoManager* GetUndoManager() const { return m_undoManager.get(); }

    // After a paste: moves the frame by the paste offsets of the settings while its rectangle
    // equals that of another anchored frame of its page; a move that would leave the page goes
    // the other way. Ends when no move is possible or every frame of the list has been tried.
    void OffsetDuplicateFrame(KVPage* page, KVFrame* frame);
    // After a large paste of floating frames: one anchor node per frame of the list, all in the
    // paragraph under the first frame, after the anchors of that line whose frames exist; each
    // frame records its anchor and the line waits for layout. The number of anchors made.
    int InsertFrameAnchors(KVFrameList* frames);

    // The body text of a body page laid out again and redrawn (nothing for master pages); a page
    // without body lines first takes the text that follows from the next page that has some.
    void RelayoutPageText(KVPage* page);
    // The room from a line position (from the holder's top, or its right edge in vertical
    // writing) to the holder's far edge; in paper-form mode body text has the room its grid row
    // leaves; a frame of the page that keeps the lines beside it free ends it sooner.
    LONG GetSpaceBelow(KVPage* page, KVFrame* holder, LONG position);

    void ShowMarks(BOOL show);
    void ResetSummaryInfo();
    void SetSourcePath(LPCTSTR path) { m_sourcePath = path; }
    DWORD NextFrameNumber() { return ++m_frameCounter; }

    // Pages (docmodel/CKivDocFrameLines.cpp, layout/CKivDocPageInsertion.cpp): new frames and pages,
    // page deletion with its undo and refusals, and text and footnotes running over onto the next.
    int InitFrameLines(KVFrame* frame, BOOL pageBreak);
    KVFrame* CreateTextFrame(KVPage* page, const RECT& rect);
    // The new page takes its paper, page definition, master page and flags from the settings
    // when given, else from its neighbour.
    KVFrame* InsertPage(int pageNumber, BOOL before, const KVPageSettings* settings = nullptr);
    void RealignFacingPages(int fromPage);
    int DeletePages(int firstPage, int lastPage, BOOL recordUndo);
    BOOL CheckPagesDeletable(int firstPage, int lastPage);
    int MoveOverflowToNextHolder(KVPage* page, KVFrame* holder, KVLine* line);
    int MoveOverflowToNextPage(KVPage* page, KVFrame* holder, KVLine* line);
    int MoveFootnoteToNextPage(KVPage* page, LONG noteNumber);
    int RelocateFootnote(KVPage* page, KVFrame* bodyFrame, LONG noteNumber);
    void ForEachFrameInList(KVFrameList* frames, void (*callback)(KVFrame* frame));
    // The number shown on the page of that 0-based index.
    int GetShownPageNumber(int pageIndex) const;

    // Redraw after edits (the view's invalidation docmodel/CKivDocInvalidation.cpp, the lines'
    // layout/TextRedraw.cpp). Every request ends in the invalidation of the whole view without
    // erasing; nothing happens while the redraw is locked. flags are redraw_flag bits.
    void InvalidateView();
    void InvalidateFrame(KVFrame* frame);
    void InvalidateSelectionSet(KVSelectionSet* selection);
    void InvalidateLines(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view);
    void RedrawLines(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view);
    void RelayoutAndRedraw(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view);
    // After an edit changed the nodes of line .. endLine: they are laid out again and shown, and
    // the holder around them follows its new size (layout/RelayoutAfterEdit.cpp). editKind is an
    // edit_kind value (docmodel/KVCaret.h), redrawFlags redraw_flag bits.
    void RelayoutAfterEdit(KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags, KVKivOp* context);
    // Character changes of whole objects and ranges, and the merging queries
    // (editing/CharAttrApply.cpp, CharAttrQueries.cpp).
    void ApplyCharAttrToObject(KVFrame* frame, const struct KVCharAttrChange& change, DWORD mask);
    void ApplyCharAttrToObjectText(KVFrame* frame, const struct KVCharAttrChange& change, DWORD mask);
    // Without undo, relayout or redraw: the caller lays the text out again itself.
    int ApplyCharAttrToRange(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset,
                             const struct KVCharAttrChange& change, DWORD mask);
    // 1, or -1 once the mask has emptied.
    int MergeBlockCharAttr(KVCaret* caret, KVTextAtt& out, DWORD& mask);
    int MergeObjectCharAttr(KVFrame* frame, KVTextAtt& out, DWORD& mask, bool& haveFirst);
    // The line at which a redraw from first ends: last when it lies in the holder, else in body
    // text, cells and note areas the last placed line of the flow on the visible pages, in other
    // holders their last placed line.
    KVLine* FindRedrawEndLine(KVFrame* holder, KVLine* first, KVLine* last);
    BOOL m_redrawLocked = FALSE;
    // Set while the pending lines of a frame are composed on demand (the second flag word allows
    // it with bit 0x40): a frame moved then only records its move in its anchor offsets.
    BOOL m_lazyLayout = FALSE;
    // The first body frame of a page, its column frames made from its page definition (each with
    // a new frame number) when it has none; null when none can be made.
    KVFrame* EnsurePageFrames(KVPage* page);

    // Painting (layout/): the repaint of the view's pages into a device context: the pages of
    // the edit context's visible range and one more on each side, each with its background and
    // its layers of frames.
    void DrawPages(CDC* dc);
    // The page background (imaging/PageBackgroundPicture.cpp): a picture from a path (added to
    // the image list) or a picture of the image list by id becomes the background bitmap; with
    // neither, the picture is dropped and the colour set. 1 on success, 0 when the picture
    // cannot be read or made a bitmap.
    int SetPageBackground(LPCTSTR picturePath, COLORREF colour, LONG imageId);
    // Composes the lines of a frame that still wait for layout before they are painted; 0 when
    // the frame's text cannot be painted yet.
    int EnsureFrameLayout(KVFrame* frame);
    // The anchor of a frame in the text or a split part (tables/FrameAnchorLookup.cpp), on its
    // page or else in the whole document; the frame moves to the anchor line's page and records
    // line and index. 1 when found.
    int LocateSplitFrameAnchor(KVFrame* frame);
    // After selected frames moved: the text round their anchors is laid out again and shown.
    void ReflowAroundSelectedFrames(KVSelectionSet* selection);

    // Layout (layout/): composing lines, the reflow loops, keep rules and frame fitting. The
    // results of composing are those of compose_result (layout/KVLineComposer.h).
    int ComposeParagraph(KVLine* line, BOOL pull, BOOL pullAcross);
    KVLine* ReflowFrom(KVLine* line, KVLine* stopLine, BOOL reanchor);
    KVLine* ReflowParagraphsFrom(KVLine* line);
    KVLine* ReflowFrame(KVFrame* frame);
    void ComposeFrameLines(KVFrame* frame);
    // The parts of a split table in the text (tables/TablePartLines.cpp): whether the frames
    // anchored just before and after the position are parts of one table; from a line on, the
    // last of the consecutive lines holding parts of the same table, and the first line that
    // holds no table part.
    BOOL IsBetweenTableParts(KVLine* line, int offset);
    // The part frame anchored by the last node of prevLine when the first node of line anchors
    // another part of the same table; else null.
    KVFrame* GetTablePartBetweenLines(KVLine* prevLine, KVLine* line);
    // The text position of a table part placed in the text: looked for on the page, then in the
    // whole document (the frame then takes the found line's page). In body text the position
    // steps back over the anchors of parts of the same table directly before it. FALSE when
    // the part is not found.
    BOOL FindTablePartAnchor(KVPage* page, KVFrame* frame, LONG tableId, KVTextPos* pos);
    KVLine* SkipTablePartLines(KVLine* line);
    KVLine* SkipTablePartLinesFrom(KVLine* line);
    // A cell of the title rows of a table cut across pages is shown again at the top of every
    // later part: those places are repainted too (tables/TableCellServices.cpp).
    void InvalidateTableOfCell(const CTableCell* cell);
    // After an object placed in the text changed size: the text around its anchor is laid out
    // again, and so on up through the holders that are themselves placed in the text
    // (layout/ObjectRelayout.cpp).
    void RelayoutObjectAnchor(KVFrame* frame);
    // A note, header or footer area grows or shrinks to its text.
    void RefitPageArea(KVFrame* area);
    // Headers and footers (layout/HeaderFooterAreas.cpp); flags 1 header, 2 footer, 3 both;
    // parity 0xFF every page, else the parity a page must match. Page numbers are 1-based.
    int SetHeaderFooter(int pageNumber, KVPage* source, int flags, BYTE parity);
    void RemoveHeaderFooterFromPages(int firstPage, int lastPage, int flags, BYTE parity);
    int CopyHeaderFooterToPage(int pageNumber, KVPage* source, int flags);
    void RelayoutHeaderFooter(KVPage* page, int flags);
    void GrowHeaderFooterArea(KVFrame* area);
    void ShrinkHeaderFooterArea(KVFrame* area);
    // Footnote and endnote texts (layout/NoteAreaLayout.cpp): the first line of note text
    // number of kind 1 (footnote) or 4 (endnote); the first line of the first footnote area.
    KVLine* FindNoteText(int kind, LONG number);
    KVLine* GetFirstNoteAreaLine();
    // Lays out the note area of a body frame while its line with footnote anchors up to
    // lastNumber is committed; 1 done, 0 failed.
    int LayoutNoteArea(KVFrame* bodyFrame, KVLine* line, LONG firstNumber, LONG lastNumber);
    int MoveNoteTextsToArea(KVPage* page, KVFrame* bodyFrame, LONG number);
    int GrowNoteArea(KVFrame* area, LONG number);
    int ShrinkNoteArea(KVFrame* area, LONG number);
    KVLine* ComposeFrameFromStart(KVFrame* frame);
    KVLine* ComposeUntilStable(KVLine* line);
    BOOL RemoveEmptyPagesFrom(int pageNumber);
    void DetachFramesOfPage(KVPage* page);
    // The keep rules over the lines from firstLine up to endLine. Lines they move are composed
    // again, which may remove any line from the moved ones on, firstLine and endLine among them:
    // the caller keeps neither across the call. Returns a line still there, where the reflow
    // ended (endLine when nothing took it in), or null at the end of the flow.
    KVLine* ApplyParagraphKeepRules(KVLine* firstLine, KVLine* endLine);
    BOOL ApplyVerticalAlignment(KVFrame* frame, BOOL moveObjects);
    BOOL ResetVerticalAlignment(KVFrame* frame, BOOL moveObjects);
    void FitAutoSizeFrame(KVPage* page, KVFrame* frame, BOOL reanchor);
    void AutoSizeTextFrame(KVPage* page, KVFrame* frame);
    // The first page (1-based) whose text still waits for layout; 0 or less when none.
    SHORT m_pendingLayoutPage = 0;

    // Control nodes (docmodel/ControlNodes.cpp): the object anchors, bookmark marks, note
    // anchors and field begins of frames, selections and pages; 1 when anything was collected.
    int CollectFrameControlNodes(KVFrame* frame, KVCharNodeArray* bookmarkNodes,
                                 KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                 KVCharNodeArray* fieldNodes = nullptr);
    int CollectFrameListControlNodes(KVFrameList* frames, KVCharNodeArray* bookmarkNodes,
                                     KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                     KVCharNodeArray* fieldNodes = nullptr);
    int CollectSelectionControlNodes(KVSelectionSet* selection, KVCharNodeArray* bookmarkNodes,
                                     KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                     KVCharNodeArray* fieldNodes = nullptr);
    int CollectPageControlNodes(KVPage* page, KVCharNodeArray* bookmarkNodes,
                                KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                KVCharNodeArray* fieldNodes = nullptr);
    BOOL CollectControlNodes(KVLineList* lines, KVCharNodeArray* bookmarkNodes,
                             KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                             KVCharNodeArray* fieldNodes);
    int DetachInlineObjects(const KVCharNodeArray* nodes, KVFrameList* target);
    int IsSuperscriptNoteMark(const KVCharNode* node) const;
    void FormatPageNumber(int pageIndex, int numberStyle, TCHAR* buffer) const;
    // Footnote marks (types 1, 2) and endnote marks (4, 8) as text; output holds at least
    // kMaxNoteMarkText + 1 units.
    static constexpr int kMaxNoteMarkText = 160;
    void FormatNoteMark(DWORD noteValue, TCHAR* output, int markType) const;

    // The stretch between the begin and end marks of a bookmark: the body text, the footnote
    // areas, every text holder, the headers and footers, then the anchored frames. FALSE when
    // the pair is not found.
    BOOL FindBookmarkRange(WORD id, KVTextRange* range);

    // Cloning (tables/Cloning.cpp). pairs collects (old, new) numbers of linked frames.
    KVFrame* CloneFrameForPaste(KVFrame* frame, KVClipData* clip,
                                std::vector<std::pair<DWORD, DWORD>>* pairs);
    KVFrame* CloneFrameForCopy(KVFrame* frame, KVClipData* clip);
    KVLineList* CloneLines(KVLineList* lines, KVClipData* clip,
                           std::vector<std::pair<DWORD, DWORD>>* pairs);

    // The file the root storage belongs to; empty for a new document.
    const CString& GetStorageFile() const { return m_storageFile; }
    IStorage* GetRootStorage() const { return m_root; }

    // A test hook called before each stream of a save with its name; it may throw, as a full
    // disk or a failing stream would.
    static inline void (*s_saveStepHook)(LPCTSTR streamName) = nullptr;
    // While set, opening a document reads its first body pages and leaves the rest for later
    // (KVPageArray::ReadLaterPagesFrom) when nothing read with them needs the rest at once:
    // they are read at the first look past them or by FinishReadingPages.
    static inline BYTE s_readLaterPagesLater = 0;
    static constexpr int kPagesReadAtOpen = 3;
    BOOL HasUnreadPages() const;
    void FinishReadingPages();

    LONG m_serial = 0;
    BOOL m_bNewDocument = FALSE;
    BOOL m_bOpened = FALSE;
    CString m_tempSourcePath;
    CString m_sourcePath;
    WORD m_formatVersion = 10;
    bool m_is900Layout = false;  // only during a load

    std::unique_ptr<KVSummInfo> m_summInfo;
    std::unique_ptr<KVPagination> m_pagination;
    std::unique_ptr<KVTypesetInfo> m_typesetInfo;
    std::unique_ptr<KVFontArray> m_fonts;
    std::unique_ptr<KVParaAttArray> m_paraAtts;
    std::unique_ptr<KVTextAttArray> m_textAtts;
    std::unique_ptr<KVStyleAttArray> m_styles;
    std::unique_ptr<KVFieldArray> m_fields;
    std::unique_ptr<KVGrapAtt> m_grapAtt;
    std::unique_ptr<KVFrameList> m_masterFrames;
    std::unique_ptr<KVFrameList> m_bodyFrames;
    std::unique_ptr<KVAttachArray> m_attachments;
    std::unique_ptr<KVKivOp> m_kivOp;
    std::unique_ptr<CPresentObj> m_presentObj;
    std::unique_ptr<KVBulletArray> m_bullets;
    std::unique_ptr<CLabel> m_label;
    std::unique_ptr<KVScriptList> m_scripts;
    std::unique_ptr<KVFormInfo> m_formInfo;  // paper-form documents only
    std::unique_ptr<KVPageArray> m_masterPages;
    std::unique_ptr<KVPageArray> m_bodyPages;
    std::unique_ptr<KVPageArray> m_webPages;
    KVTableEditor m_tableEditor;
    KVImageListPtr m_imageStack;

    // The page array being edited: web, master or body pages by the flags word.
    KVPageArray* GetPageArray() const;
    KVFrameList* GetAnchoredFrameList() const;
    int GetPageCount() const;
    WORD GetBodyPageCount() const;

    template <class> friend struct DocInfoRecord;
    DWORD m_flags = 0;
    DWORD m_flags2 = 0;
    BYTE m_digest[8] = {};
    BYTE m_checkByte = 0;
    BYTE m_storedByte = 0;
    LONG m_backgroundPicture = 0;
    COLORREF m_backgroundColour = static_cast<COLORREF>(-1);
    RECT m_backgroundRect{};
    KVPageBackground m_pageBackground;  // the background picture as shown; not stored
    WORD m_optionWord = 0;
    SHORT m_docType = 0;
    DWORD m_frameCounter = 0;
    // The numbers of the frames of pages the layout removed that the counter could not step back
    // over, the last freed at the back; a page the layout makes again takes them. Not stored.
    std::vector<DWORD> m_freedPageFrameNumbers;
    // The note areas the layout removed (layout/NoteAreaNumbers.h): an area made again for the
    // same body frame takes back the number and corners of the one removed. Not stored.
    std::vector<KVRemovedNoteArea> m_removedNoteAreas;
    // The body frames read without a number that were given one for the note area made for them
    // (layout/NoteAreaNumbers.h): when that area goes, the number goes back. Not stored.
    std::vector<DWORD> m_bodyNumbersForNoteAreas;
    // The settings of the pages the layout removed, the last removed at the back
    // (layout/PageMadeAgain.h). Not stored.
    std::vector<KVRemovedPage> m_removedPages;
    RECT m_defaultInnerMargins = {0, 0, 0, 0};  // of new text frames; not stored
    // The distances new objects keep to the text around them, shown and changed through the text
    // flow forms while nothing is selected; not stored.
    RECT m_defaultOuterMargins = {0, 0, 0, 0};
    CString m_storedText;
    BYTE m_optionBytes[4] = {0, 0, 1, 27};
    BOOL m_bRemember = TRUE;
    BOOL m_bSameFile = FALSE;
    SHORT m_dialogType = 0;     // the format chosen in the save dialog
    BOOL m_bTempSave = FALSE;   // a native save to a temporary file runs
    // Set while the clipboard's bitmap renderer draws the document's objects: the painters then
    // leave out culling, guides, marks and input decorations.
    BYTE m_renderingForExport = 0;
    // A second state in which the document is painted whole, whatever the device shows, with
    // its guides. Nothing in the program enters it yet; only the constructor and DeleteContents
    // clear it.
    BYTE m_renderingWhole = 0;
    // Whether the painters paint every frame and cell they are handed, culling nothing.
    bool PaintsEverything() const { return m_renderingForExport || m_renderingWhole; }
    // A picture made for export shows no guides in place of invisible lines.
    bool LeavesOutGuides() const { return m_renderingForExport != 0; }
    BOOL m_bSaving = FALSE;     // DoSave runs
    BOOL m_bSaveCommand = FALSE;
    // Print preview: non-zero while it is shown, with its magnifier and printable-area switches.
    LONG m_printPreview = 0;
    BYTE m_previewMagnifier = 0;
    BYTE m_previewPrintArea = 0;

private:
    void CreateContents();
    void DestroyContents();
    void ResetFields();
    BOOL ExportThroughNativeFile(LPCTSTR path, int formatCode);
    BOOL SaveAsOlderVersion(int formatCode);
    // A native save to a temporary file: unkeyed, not remembered, as document type docType.
    BOOL SaveTemporaryCopy(LPCTSTR path, SHORT docType);
    // Chooses the target of a save that must ask for one; FALSE when the user cancelled.
    BOOL AskSaveTarget(BOOL replace, CString& target);
    void InsertImportedText(const std::u16string& text);
    void InitDefaultPages();
    // The selections of the edit context and of the views forget their objects, before the
    // frames they name are deleted.
    void EmptySelections();
    // The web page's paper: the settings' paper, 1000 x 297 mm high, 113-twip margins.
    static void ApplyWebPaper(KVPage* page);
    void OpenStorageAndLoad(LPCTSTR path);
    void ReleaseRoot();
    // Reads every embedded stored image whose data is still only in the file, so that a save
    // (which writes what is in memory) loses none.
    void LoadUnreadImages();
    void StoreContents(CArchive& ar);
    void LoadContents(CArchive& ar);
    void SerializeAttribute(CArchive& ar);
    void WriteStreams(CArchive& ar);
    void ReadStreams(CArchive& ar);
    bool LaterPagesMayWait() const;
    const BYTE* Key() const;
    UINT KeyLength() const;

    // The named streams of the open root storage, for the page arrays.
    class DocStreams : public KVNamedStreams {
    public:
        explicit DocStreams(CKivDoc& doc) : m_doc(doc) {}
        int ReadNamedStream(const CString& name, CObject* object) override;
        int WriteNamedStream(const CString& name, CObject* object) override;
        int HighestPageStream(const CString& prefix) override;
        void RemoveNamedStream(const CString& name) override;

    private:
        CKivDoc& m_doc;
    };

    DocStreams m_namedStreams{*this};
    IStorage* m_root = nullptr;
    CString m_storageFile;
    std::unique_ptr<KVUndoManager> m_undoManager;
    KVDocumentFieldServices m_fieldServices{this};
    std::unique_ptr<KVCaret> m_caret;
    std::unique_ptr<KVFontCache> m_fontCache;
};
