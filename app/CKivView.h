#pragma once
// The one document view: the window in which the pages are shown and edited, with its own edit
// context, an off-screen bitmap that every paint renders all visible pages into, the hidden edit
// child that keeps the keypad's input mode, the four modes (edit, select, view, text view), the
// routing of keys, characters, input-method and pointer messages, and the animation timer.
#include <memory>
#include <vector>

#include "docmodel/KVViewPort.h"
#include "docmodel/LiveLines.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/CString.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ime.h"

class CKivDoc;
class KVCaret;
class KVKivOp;
struct KVPointerEvent;
class CMainFrame;

// The context menus (menu resources), by what is selected or under the caret.
namespace context_menu {
inline constexpr UINT kBlockInCell = 2000;
inline constexpr UINT kCaret = 2001;
inline constexpr UINT kCaretInCell = 2002;
inline constexpr UINT kCells = 2003;
inline constexpr UINT kTextFrame = 2004;
inline constexpr UINT kTable = 2005;
inline constexpr UINT kDrawing = 2006;
inline constexpr UINT kPicture = 2007;
inline constexpr UINT kMixed = 2008;  // objects of different kinds, or any tool but select
inline constexpr UINT kSelectTool = 2009;
// An OLE object in an editable document. Menus 2010-2012 are the dialogs' soft keys.
inline constexpr UINT kOleObject = 2013;
inline constexpr UINT kTextView = 860;
}  // namespace context_menu

namespace view_command {
inline constexpr UINT kEditMode = 8509;
inline constexpr UINT kSelectMode = 33134;
inline constexpr UINT kViewMode = 33133;
inline constexpr UINT kTextView = 33145;
inline constexpr UINT kEscape = 32768;
inline constexpr UINT kToolBase = 7004;
inline constexpr UINT kInsertChar = 4164;
inline constexpr UINT kZoomStepFirst = 4700;
inline constexpr UINT kZoomStepLast = 4708;
// The 100 % step: what the fit commands run in web layout.
inline constexpr UINT kWebZoomStep = 4704;
inline constexpr UINT kFitBodyWidth = 4711;
inline constexpr UINT kFitPageWidth = 4712;
inline constexpr UINT kFitPageHeight = 4713;
inline constexpr UINT kUserZoom = 4709;
inline constexpr UINT kViewOptionFirst = 4716;
inline constexpr UINT kViewOptionLast = 4725;
inline constexpr UINT kZoomDialog = 4710;
inline constexpr UINT kMultiPageView = 4715;
inline constexpr UINT kGridSettings = 4730;
inline constexpr UINT kZoomIn = 5009;
inline constexpr UINT kZoomOut = 5010;
inline constexpr UINT kCloseAll = 4800;
// Character format.
inline constexpr UINT kColor = 4100;
inline constexpr UINT kCharFontDialog = 4200;
inline constexpr UINT kCharShapeFirst = 4201;  // plain, bold, italic, underline, strikeout, reverse, outline
inline constexpr UINT kCharShapeLast = 4207;
inline constexpr UINT kShadeOff = 4208;        // then the eight shade levels 4209-4216
inline constexpr UINT kShadeLast = 4216;
inline constexpr UINT kWidthRatioFirst = 4217;  // 4217-4227 presets, 4228-4229 the user ratios
inline constexpr UINT kWidthRatioDialog = 4230;
inline constexpr UINT kScriptFirst = 4231;      // normal, superscript, subscript
inline constexpr UINT kScriptLast = 4233;
inline constexpr UINT kLetterSpacingFirst = 4300;
inline constexpr UINT kLetterSpacingDialog = 4309;
inline constexpr UINT kBaselineDown = 8003;
inline constexpr UINT kBaselineUp = 8004;
inline constexpr UINT kLetterSpacingUp = 9950;
inline constexpr UINT kLetterSpacingDown = 9951;
inline constexpr UINT kWidthRatioUp = 9954;
inline constexpr UINT kWidthRatioDown = 9955;
// Paragraph format.
inline constexpr UINT kLineSpacingPercentFirst = 4310;
inline constexpr UINT kLineSpacingPercentLast = 4317;
inline constexpr UINT kLineSpacingPointsFirst = 4350;
inline constexpr UINT kLineSpacingPointsLast = 4359;
inline constexpr UINT kLineSpacingDialog = 4361;
inline constexpr UINT kLineSpacingDialogShort = 4320;
inline constexpr UINT kLineSpacingDialogPoints = 4360;
inline constexpr UINT kParaSpacingFirst = 4365;
inline constexpr UINT kParaSpacingDialog = 4373;
inline constexpr UINT kLineSpacingDown = 8006;
inline constexpr UINT kLineSpacingUp = 8007;
inline constexpr UINT kLineSpacingUpKey = 9960;
inline constexpr UINT kLineSpacingDownKey = 9961;
inline constexpr UINT kParagraph = 4321;
inline constexpr UINT kAlignFirst = 5126;
inline constexpr UINT kAlignLast = 5129;
inline constexpr UINT kVerticalAlignFirst = 4324;
inline constexpr UINT kVerticalAlignLast = 4326;
inline constexpr UINT kVerticalAlignBar = 6024;
inline constexpr UINT kColumnBreak = 4340;
inline constexpr UINT kPageBreak = 4341;
inline constexpr UINT kOverlapChars = 4339;
inline constexpr UINT kLineBreakRules = 4342;
inline constexpr UINT kWidowControl = 4343;
inline constexpr UINT kVerticalWriting = 4334;
// The tool dispatcher.
inline constexpr UINT kToolRangeFirst = 5000;
inline constexpr UINT kToolRangeLast = 5499;
}  // namespace view_command

// The zoom steps of commands 4700-4708, in percent.
inline constexpr LONG kViewZoomSteps[9] = {10, 30, 50, 70, 100, 120, 150, 200, 400};

inline constexpr UINT kAnimationTimer = 1289;
inline constexpr UINT kAnimationPeriod = 1000;
inline constexpr UINT kHiddenEditId = 2007;

// The hidden edit child: keeps the keypad's input mode across focus changes and sends the
// characters it sees back to the view.
class CKivEdit : public CEdit {
    DECLARE_DYNAMIC(CKivEdit)

public:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;

    LONG m_savedInputMode = 1;
};

class CKivView : public KVViewPort {
    DECLARE_DYNCREATE(CKivView)

public:
    CKivView();
    ~CKivView() override;

    KVKivOp* GetKivOp() const override { return m_kivOp.get(); }
    void SetCursorForPoint(int x, int y, const KVPointerEvent& drag) override;
    KVCaret* GetCaret() const override;
    // The view showing the document, or null.
    static CKivView* FromDocument(CKivDoc* doc);
    // How often the view's window class has been registered (once per process).
    static int WindowClassRegistrations();

    // Window and routing.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;

    // Context menus (app/CKivViewContextMenu.cpp).
    void OnContextMenu(CWnd* wnd, CPoint point) override;
    UINT GetContextMenuId() const;
    // The command chosen, 0 for none. At the pointer (clientPoint) when the pointer asked for
    // the menu, else at the view's bottom-right corner.
    UINT TrackContextMenu(UINT menuId, CPoint clientPoint, bool atPointer = false);
    void AddNoteConvertItem(class CMenu* menu, CPoint clientPoint);

    // Painting.
    void OnDraw(CDC* target) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void PrepareViewDC() override;
    CDC* GetViewDC() override;
    void InvalidateDocRect(const RECT* rect, BOOL erase) override;
    void PaintRectNow(class KVPage* page, const RECT& pageRect);
    void InvalidatePageRect(class KVPage* page, const RECT& pageRect);
    // The paint the window waits for, done now, when it is for the lines' area just asked for
    // on page alone (see PaintRectNow): true when it was done.
    bool PaintAskedLinesNow(class KVPage* page, const RECT& area);
    // 1 when it made the memory DC and the off-screen bitmap, 0 when they were there.
    int EnsureMemoryDC();
    CDC& GetMemoryDC() { return m_memDC; }

    // Document attachment, updates and activation.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    // Modes.
    void OnEditMode();
    void OnSelectMode();
    void OnViewMode();
    void OnEscape();
    void OnToolBase();
    void OnCloseAll();
    void OnUpdateEditMode(CCmdUI* ui);
    void OnUpdateSelectMode(CCmdUI* ui);
    void OnUpdateViewMode(CCmdUI* ui);
    void OnUpdateTextView(CCmdUI* ui);

    // Zoom and scrolling (the view's side).
    void OnZoomStep(UINT id);
    void OnZoomIn();
    void OnZoomOut();
    void OnFitBodyWidth();
    // Fitting the page's width or height to the window (app/CKivViewZoom.cpp).
    void OnFitPageWidth();
    void OnFitPageHeight();
    LONG GetFitExtentWidthZoom();
    LONG GetFitPageHeightZoom();
    // The user zoom (4709), several pages per row, the view options 4716-4725
    // (app/CKivViewOptions.cpp).
    void OnUserZoom();
    void FitPagesPerRow(int perRow);
    void LeaveMultiPageView();
    void OnViewOption(UINT id);
    // Check marks on the zoom steps, the user zoom's label, the view options' state.
    void OnUpdateZoomStep(CCmdUI* ui);
    void OnUpdateUserZoom(CCmdUI* ui);
    void OnUpdateViewOption(CCmdUI* ui);
    // The zoom (4710), several-pages (4715) and grid (4730) dialogs.
    void OnZoomDialog();
    void OnMultiPageView();
    void OnGridSettings();
    int SetZoom(LONG zoomX, LONG zoomY, LONG scaleX, LONG scaleY);
    LONG GetFitBodyWidthZoom();
    void RecomputeZoom() override;
    void UpdateScrollBars(int which) override;
    void KeepAnchorAfterZoom() override;
    // Scrolls so that the document point (twips) is in the middle of the client area.
    void CenterViewOn(LONG x, LONG y);
    void UpdateVisiblePages();
    // The window's rectangles are the port's (docmodel/KVViewPort.cpp); the scroll limit
    // (app/CKivViewGeometry.cpp) is in twips.
    LONG GetScrollLimit(int bar) const override;

    // Input-method composition in place (app/CKivViewIme.cpp): the unfinished syllable stands in
    // the text as a provisional character, replaced at each keystroke and kept on commit.
    BOOL OnImeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnImeStartComposition();
    BOOL OnImeComposition(LPARAM flags);
    void ReadImeCompositionString(LPARAM flags);
    void ReadImeResultString();
    void ShowImeComposition(const WCHAR* text, int length);
    void InsertImeResult(const WCHAR* text, int length);
    void CompleteImeComposition();
    void CancelImeComposition();
    void ClearImeState() { m_imeComposing = 0; }
    void SetInputLanguage(HKL layout, LPCTSTR fontName, int codePage);
    void MoveImeWindowToCaret() override;
    // The underline of a Japanese or Chinese composition shown in place (app/CKivViewImeUnderline.cpp),
    // painted over the pages; a Korean syllable gets none. Offsets count from the composition's
    // first character.
    struct ImeSegment {
        POINT from;
        POINT to;
    };
    void DrawImeComposition(CDC* dc);
    // Whether a composition's underline may be drawn (Korean input draws none).
    bool MayDrawImeComposition() const;
    void UnderlineImeSpan(CDC* dc, int from, int to, BYTE attribute);
    std::vector<ImeSegment> LocateImeSpan(int from, int to);

    // Scrolling (app/CKivViewScroll.cpp): by pixels with the 8-pixel horizontal steps, and the
    // wheel.
    void OnScrollBy(LONG dx, LONG dy, BOOL doScroll) override;
    // The lowest and highest scroll origin of an axis (0 horizontal, 1 vertical), in twips.
    void GetScrollOriginLimits(int axis, LONG* low, LONG* high) const;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void DoMouseWheel(UINT keyFlags, SHORT delta);
    void ScrollToShowPoint(POINT point);

    // Painting and scrolling put off while an undo group is replayed
    // (app/CKivViewDeferredRedraw.cpp): immediate page paints are skipped, a scroll to the text is
    // remembered, and the end scrolls to the caret and repaints the whole view once.
    void BeginDeferredRedraw() override;
    void EndDeferredRedraw() override;
    BOOL IsRedrawDeferred() const override { return m_redrawDeferred > 0; }
    void DeferScrollToCaret(int placement) override;

    // The animation timer.
    void StartAnimationTimer(BOOL force) override;
    void StopAnimationTimer();
    int StepAnimatedPictures();
    void InvalidateAnimatedFrames();

    // ---- The command families; each family's section of app/CKivViewCommandMap.cpp names the
    // file of its handlers. ----

    // File and document commands.
    static constexpr UINT kIdFileClose = 57602;
    static constexpr UINT kIdFileSave = 57603;
    static constexpr UINT kIdFileSaveAs = 57604;
    static constexpr UINT kIdSummary = 4009;
    static constexpr UINT kIdDocPassword = 4010;
    static constexpr UINT kIdBindDocuments = 4011;
    static constexpr UINT kIdAttachFile = 4012;
    static constexpr UINT kIdPreviewMagnifier = 4092;
    static constexpr UINT kIdPreviewPrintArea = 4093;
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    void OnDocPassword();
    void OnPreviewMagnifier();
    void OnPreviewPrintArea();
    void OnDocumentNothing();
    void OnTextView();
    void OnUpdateFileSave(CCmdUI* ui);
    void OnUpdateFileSaveAs(CCmdUI* ui);
    void OnUpdateSummary(CCmdUI* ui);
    void OnUpdatePreviewMagnifier(CCmdUI* ui);
    void OnUpdatePreviewPrintArea(CCmdUI* ui);
    // The view's edit context into the document's and a pending composition completed: what
    // every save starts with.
    void PrepareDocumentForSave();

    // Edit, clipboard, find, case, bracket and Hanja commands.
    void OnEditClear();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditUndo();
    void OnEditRedo();
    void UndoOrRedo(bool undoing);
    void OnFindReplace();
    void OnFindItem();
    void OnInsertBracket(UINT id);
    void OnChangeCase(UINT id);
    void OnUpdateChangeCase(CCmdUI* ui);
    void OnHanjaConvert();
    void OnRegisterHanjaWord();
    void OnRegisterPhrase();
    void OnUpdateEditClear(CCmdUI* ui);
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnUpdateEditCut(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdateFindReplace(CCmdUI* ui);
    void OnUpdateEditCmds(CCmdUI* ui);
    // Paste of the held clip data: at the caret, or (with a point) on the page under it.
    void OnPaste(const POINT* point);
    void PasteClipText(class KVClipData* clip, const POINT* point);

    // Character format commands.
    void OnColor();
    void OnCharFontDialog();
    void OnCharShape(UINT id);
    void OnUpdateCharShape(CCmdUI* ui);
    void OnCharShade(UINT id);
    void OnUpdateCharShade(CCmdUI* ui);
    void OnWidthRatio(UINT id);
    void OnUpdateWidthRatio(CCmdUI* ui);
    void OnSuperSubscript(UINT id);
    void OnUpdateSuperSubscript(CCmdUI* ui);
    void OnLetterSpacing(UINT id);
    void OnUpdateLetterSpacing(CCmdUI* ui);
    void OnLetterSpacingUp();
    void OnLetterSpacingDown();
    void OnWidthRatioUp();
    void OnWidthRatioDown();
    void OnBaselineDown();
    void OnBaselineUp();
    void OnUpdateBaseline(CCmdUI* ui);
    void StepLetterSpacing(bool up);
    void StepWidthRatio(bool up);

    // Paragraph, bullet, outline and writing-direction commands.
    void OnLineSpacingPercent(UINT id);
    void OnUpdateLineSpacingPercent(CCmdUI* ui);
    void OnLineSpacingPoints(UINT id);
    void OnUpdateLineSpacingPoints(CCmdUI* ui);
    void OnLineSpacingDialog();
    void OnUpdateSpacingDialogs(CCmdUI* ui);
    void OnParaSpacing(UINT id);
    void OnUpdateParaSpacing(CCmdUI* ui);
    void OnLineSpacingUp();
    void OnLineSpacingDown();
    void OnUpdateLineSpacingStep(CCmdUI* ui);
    void OnParagraph();
    void OnAlign(UINT id);
    void OnUpdateAlign(CCmdUI* ui);
    void OnVerticalAlign(UINT id);
    void OnUpdateVerticalAlign(CCmdUI* ui);
    void OnColumnBreak();
    void OnPageBreak();
    void OnOverlapChars();
    void OnLineBreakRules();
    void OnUpdateLineBreakRules(CCmdUI* ui);
    void OnWidowControl();
    void OnUpdateWidowControl(CCmdUI* ui);
    void OnVerticalWriting();
    void OnUpdateVerticalWriting(CCmdUI* ui);
    void OnVerticalTextForm(UINT id);
    void OnUpdateVerticalTextForm(CCmdUI* ui);
    // The view core's commands: hanging indent at the caret (7100), the last shape tool (4522),
    // the input-mode range 8871-8881 and the table items that do nothing (4432, 4433).
    void OnHangingIndent();
    void OnShapeTool();
    void OnInputModeRange(UINT id);
    // Sets (or clears) conversion and sentence bits of the window's input context; a Japanese
    // native bit opens (closes) the input method with it.
    void SetImeInputMode(HWND wnd, DWORD conversionBits, DWORD sentenceBits, BOOL set);
    // The input method's mode or open status changed (WM_USER+3, WM_USER+4, posted from its
    // notification): the mode state follows.
    static constexpr UINT kImeModeChangedMessage = WM_USER + 3;
    static constexpr UINT kImeOpenStatusMessage = WM_USER + 4;
    void OnImeModeChanged();
    // Opens the candidate list where the user looks: at the composition.
    void PlaceImeCandidateWindow();
    void OnImeOpenStatusChanged();
    void OnTableNoCommand(UINT id);
    // The rules of the update range 7000-7999 and of 4522; FALSE for the ids they leave.
    BOOL UpdateCoreCommand(UINT id, CCmdUI* ui);
    // Emphasis marks and outline numbers.
    static constexpr UINT kIdInsertBullet = 4327;
    static constexpr UINT kIdDeleteBullet = 4328;
    static constexpr UINT kIdInsertOutline = 4330;
    static constexpr UINT kIdDeleteOutline = 4331;
    static constexpr UINT kIdOutlineStartNumber = 4332;
    static constexpr UINT kIdOutlineType = 4333;
    static constexpr UINT kIdBulletKindFirst = 4392;
    static constexpr UINT kIdBulletKindLast = 4397;
    void OnInsertBullet();
    void OnBulletKind(UINT id);
    void OnDeleteBullet();
    void OnInsertOutline();
    void OnDeleteOutline();
    void OnOutlineStartNumber();
    void OnOutlineType();
    void OnUpdateMarkCommand(CCmdUI* ui);
    void OnUpdateInsertOutline(CCmdUI* ui);

    // Table commands.
    static constexpr UINT kIdDeleteCells = 4402;
    static constexpr UINT kIdBiggerCells = 4404;
    static constexpr UINT kIdSmallerCells = 4405;
    static constexpr UINT kIdSameHeight = 4406;
    static constexpr UINT kIdCellSize = 4407;
    static constexpr UINT kIdSameWidth = 4434;
    static constexpr UINT kIdSameSize = 4435;
    static constexpr UINT kIdMergeCells = 4408;
    static constexpr UINT kIdDiagonalNone = 4410;
    static constexpr UINT kIdDiagonalBackward = 4411;
    static constexpr UINT kIdDiagonalForward = 4412;
    static constexpr UINT kIdDiagonalBoth = 4413;
    static constexpr UINT kIdFixAllSizes = 4414;
    static constexpr UINT kIdAutoSplitCells = 4409;
    static constexpr UINT kIdFixRowSizes = 4415;
    void OnAutoSplitCells();
    void OnFixRowSizes();
    void OnDeleteCells();
    void OnBiggerCells();
    void OnSmallerCells();
    void OnSameHeight();
    void OnSameWidth();
    void OnSameSize();
    void OnCellSize();
    void OnMergeCells();
    void OnDiagonalNone();
    void OnDiagonalBackward();
    void OnDiagonalForward();
    void OnDiagonalBoth();
    void OnFixAllSizes();
    static constexpr UINT kIdNewTable = 4400;
    static constexpr UINT kIdTitleRow = 4419;
    void OnNewTable();
    void OnTitleRow();
    static constexpr UINT kIdInsertCells = 4401;
    void OnInsertCells();
    static constexpr UINT kIdDivideCells = 4403;
    void OnDivideCells();
    static constexpr UINT kIdTableBorder = 4430;
    void OnTableBorder();
    static constexpr UINT kIdSplitTable = 4416;
    static constexpr UINT kIdJoinTables = 4417;
    void OnSplitTable();
    void OnJoinTables();
    // The document's table editor with the view's edit context and the table dialogs.
    class KVTableEditor* GetViewTableEditor();
    // The table items' states and the cell selection commands (app/CKivViewTableUpdates.cpp).
    static constexpr UINT kIdTableFirst = 4400;
    static constexpr UINT kIdTableLast = 4498;
    static constexpr UINT kIdTableChart = 4429;
    static constexpr UINT kIdTableSaveAsSheet = 4431;
    static constexpr UINT kIdEndCellSelection = 4485;
    static constexpr UINT kIdSelectCellQuiet = 4486;
    static constexpr UINT kIdSelectCurrentCell = 4487;
    static constexpr UINT kIdSelectWholeTable = 4488;
    static constexpr UINT kIdCellSelectLast = 4498;
    void OnUpdateTableCmds(CCmdUI* ui);
    void OnUpdateTableExport(CCmdUI* ui);
    // The keys of these commands (Shift with the arrows, Home, End and the paging keys;
    // Ctrl+Alt+A) come as commands through the main window's accelerator table.
    void OnCellSelectRange(UINT id);

    // Frame, picture and drawing-object commands.
    void OnInsertPicture();
    void OnNewTextFrame();
    void OnUpdateNewTextFrame(CCmdUI* ui);
    void OnTextWrapKind(UINT id);
    void OnTreatAsChar();
    void OnUpdateTreatAsChar(CCmdUI* ui);
    void OnGroupFrames();
    void OnUpdateGroupFrames(CCmdUI* ui);
    void OnUngroupFrames();
    void OnUpdateUngroupFrames(CCmdUI* ui);
    void OnCurvature();
    void OnUpdateCurvature(CCmdUI* ui);
    void OnFrameOrder(UINT id);
    void OnUpdateFrameOrder(CCmdUI* ui);
    void OnFrameAlign();
    void OnUpdateFrameAlign(CCmdUI* ui);
    void OnFrameSize();
    void OnUpdateFrameSize(CCmdUI* ui);
    void OnFrameLock();
    void OnUpdateFrameLock(CCmdUI* ui);
    void OnLineWidth(UINT id);
    void OnUpdateLineWidth(CCmdUI* ui);
    void OnLineWidthDialog();
    void OnLineStyle(UINT id);
    void OnUpdateLineStyle(CCmdUI* ui);
    // The flips of 5048 (vertical) and 5049 for the tool dispatcher, with their undo record.
    void FlipSelection(BOOL vertical);
    // The property dialogs of the selection (app/CKivViewObjectSheets.cpp).
    void OnDrawProperties();
    void OnUpdateDrawProperties(CCmdUI* ui);
    void OnBorder();
    void OnUpdateBorder(CCmdUI* ui);
    void OnTextWrap();
    void OnUpdateTextWrap(CCmdUI* ui);
    // Outline commands of drawing objects (app/CKivViewShapeCommands.cpp).
    void OnCurveStraight();
    void OnUpdateCurveStraight(CCmdUI* ui);
    void OnEditShapePoints();
    void OnUpdateEditShapePoints(CCmdUI* ui);
    void OnRotateDistort();
    void OnUpdateRotateDistort(CCmdUI* ui);
    void OnShapeToTextFrame();
    void OnUpdateShapeToTextFrame(CCmdUI* ui);

    // Page, note, header and footer, master-page and paper-form commands.
    void OnUpdatePageCmds(CCmdUI* ui);
    void OnInsertPageBefore();
    void OnInsertPageAfter();
    void OnAddPages();
    void OnDeletePages();
    void OnCopyPage();
    void OnUpdateCopyPage(CCmdUI* ui);
    void OnPastePage();
    void OnUpdatePastePage(CCmdUI* ui);
    void OnGotoPage();
    void OnNextPrevPage(UINT id);
    void OnUpdateNextPrevPage(CCmdUI* ui);
    void OnPageNumber();
    void OnUpdatePageNumber(CCmdUI* ui);
    void OnMasterPage();
    void OnUpdateMasterPage(CCmdUI* ui);
    void OnApplyMaster();
    void OnUpdateApplyMaster(CCmdUI* ui);
    void OnSelectMasterPages();
    void OnBookmark();
    void OnUpdateBookmark(CCmdUI* ui);
    void OnHeaderFooter();
    void OnUpdateHeaderFooter(CCmdUI* ui);
    void OnInsertEndnote();
    void OnInsertFootnote();
    void OnUpdateInsertNote(CCmdUI* ui);
    void OnNoteSettings();
    void OnSections();
    void OnPageSetup();
    void OnUpdatePageSetup(CCmdUI* ui);
    void OnManuscriptPaper();
    void OnUpdateManuscriptPaper(CCmdUI* ui);
    void OnGridPaper();
    void OnUpdateGridPaper(CCmdUI* ui);
    void OnLetterPaper();
    void OnUpdateLetterPaper(CCmdUI* ui);
    void OnFormPaper();
    void OnUpdateFormPaper(CCmdUI* ui);
    // The enabling of 4619-4622 and, for kind 4619-4621, the check of the form in force.
    void UpdatePaperFormItem(CCmdUI* ui, UINT kind);

    // The tool dispatcher of 5000-5499 and the tool switches.
    void OnToolRange(UINT id);
    void OnUpdateToolRange(CCmdUI* ui);
    void SetSelectTool() override;
    void SetTextTool(BOOL showCaret) override;
    void SetTextFrameTool() override;
    void SetDrawingTool(SHORT tool) override;
    bool ShapeToolLocked() const;
    void SetPointerState(SHORT state);
    void OnNoEffect();
    void OnNoEffectRange(UINT id);
    void OnUpdateNoEffect(CCmdUI* ui);

    // ---- end of the command families ----

    // m_mode and m_toolLock are the port's.
    LONG m_previousMode = view_mode::kEdit;
    LONG m_zoom[2] = {100, 100};
    LONG m_scale[2] = {100, 100};
    LONG m_pageOffset[2] = {0, 0};
    // The scroll origin (twips) at which the page offsets were last taken as the base, per axis.
    LONG m_savedOrigin[2] = {0, 0};
    BOOL m_savedOriginKept[2] = {FALSE, FALSE};
    LONG m_timerRunning = 0;
    POINT m_dragPoint{};
    CKivEdit m_hiddenEdit;
    CString m_compositionBuffer;

    // Input-method state: the input kind (the port's m_imeInputKind), the composition read last
    // and the provisional text shown for it (its start and end are the port's).
    LONG m_imePreviousKind = -1;
    LONG m_imeLanguage = 1042;
    LONG m_imeComposing = 0;
    LONG m_imeCodePage = 949;
    LONG m_imeProperty = 0x1D0029;
    WCHAR m_imeBuffer[257] = {};
    BYTE m_imeAttributes[257] = {};
    LONG m_imeAttributeCount = 0;
    DWORD m_imeClauses[257] = {};  // clause start offsets, then the composition's length
    LONG m_imeClauseCount = 0;     // offsets read, one more than the clauses
    LONG m_imeCursorPos = 0;
    LONG m_imeProvisionalLength = 0;
    // The height of the whole table cell the shown composition stands in, taken when it began to
    // show (-1 outside a cell): taking the composition back gives the row that height again.
    LONG m_imeCellHeight = -1;
    // The conversion mode state: -1 unknown; Japanese 0-5 by kJapaneseModeBits, Simplified
    // Chinese 0 Latin, 1 native, with its keyboard (4, 5) and shape (2 full, 3 half) states.
    LONG m_imeModeState = -1;
    // The face name SetInputLanguage was given, in the input code page.
    char m_imeFontName[50] = {};
    LONG m_imeModeKind = -1;      // the input kind and language the state was taken for
    LONG m_imeModeLanguage = -1;
    LONG m_imeKeyboardState = 4;
    LONG m_imeShapeState = 3;
    LONG m_imeSelectedMode = 0;   // chosen by the input-mode commands
    BYTE m_imeForcedChange = 0;   // an input-mode command changed the mode; not yet notified
    DWORD m_imeSavedConversion = 0;

private:
    void MakeEditContext();
    // The find state keeps the edit context its dialog searches in: when this view replaces its
    // context (from) or goes, the state takes the new one (to, or none) in its place.
    static void HandFindContext(const KVKivOp* from, KVKivOp* to);
    // One axis of OnScrollBy: moves the origin by the pixels within the limits, the bar and the
    // page offset with it; the pixels the content moved.
    LONG ScrollAxisBy(int axis, LONG amount);
    // Takes the origin as the page offsets' new base once they reach far enough.
    void RebaseFarPageOffset();
    // Where a far move of the vertical thumb to the origin y takes the view: the top of the page
    // under it, less 1 mm, unless that is the first page shown or the window would end past the
    // document.
    LONG ThumbJumpTarget(LONG y) const;
    void AlignBodyInFitMode();
    void SetModeSoftKeys(LONG mode);
    void InvalidateBottomBand();
    void PlaceCaretOnCurrentPage();
    void DrawViewModeButtons(CDC& dc, const RECT& client);
    void HandleFirstPaint();
    BOOL RouteMouse(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL UpdateCommandState(UINT id, CCmdUI* ui);
    CMainFrame* GetMainFrame() const;

    std::unique_ptr<KVKivOp> m_kivOp;
    int m_redrawDeferred = 0;
    BOOL m_deferredScroll = FALSE;
    int m_deferredPlacement = 0;
    CDC m_memDC;
    CBitmap m_offscreen;
    CBitmap* m_oldBitmap = nullptr;
    SIZE m_offscreenSize{0, 0};
    // The window area InvalidatePageRect last asked for, and its page.
    RECT m_askedLinesArea{};
    class KVPage* m_askedLinesPage = nullptr;

    DECLARE_MESSAGE_MAP()
};

// A horizontal scroll amount in the view's 8-pixel steps: to the left rounded away from zero,
// to the right at least one step and otherwise rounded down.
LONG SnapScrollStep(LONG amount);
// The zoom of a page-width (heightFit FALSE) or page-height fit from the width fit a and the
// height fit b: when they differ by one, the fit that shows the whole page wins.
LONG ChooseFitZoom(LONG a, LONG b, BOOL heightFit);
// The zoom that fits perRow pages of the width (twips) with their gaps into the client width.
LONG ComputeFitPagesPerRowZoom(LONG clientTwips, int perRow, LONG pageWidth);

// Process-wide state of the view's routing (g_pointerOperation and g_keyInputRunning are
// docmodel/ProcessFlags.h's).
extern BYTE g_contextMenusEnabled;  // 1: the view offers context menus
extern CKivView* g_activeView;
extern CKivView* g_lastClickedView;
