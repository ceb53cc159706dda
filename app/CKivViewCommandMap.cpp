// The view's command map: every menu item, accelerator and soft key that concerns the document.
// The first entry whose range holds an id wins, so the order is part of the behaviour: the
// alignment range and the zoom steps stand before the tool dispatcher of 5000-5499, which then
// serves only the ids they leave. Each family keeps its entries in its own section and its
// handlers in its own file.
#include "app/CKivView.h"

// Connects command ids to the view's handlers; ids with no entry here go on to the map of CView. A
// range entry passes the id to its handler, which can derive a value from the offset to the first
// id, so range bounds and handler tables must change together. Update entries are looked up
// separately and set the enabled state and check mark of an item. Their ranges may differ from the
// command ranges: the update range for line spacing in points includes the dialog's id, whose
// command has its own entry. Several ids may share a handler, as the line spacing keys do.
BEGIN_MESSAGE_MAP(CKivView, CView)
    // Modes, Escape and the view core.
    ON_COMMAND(view_command::kEditMode, OnEditMode)
    ON_COMMAND(view_command::kSelectMode, OnSelectMode)
    ON_COMMAND(view_command::kViewMode, OnViewMode)
    ON_COMMAND(view_command::kEscape, OnEscape)
    ON_COMMAND(view_command::kToolBase, OnToolBase)
    ON_COMMAND(view_command::kCloseAll, OnCloseAll)
    ON_COMMAND_RANGE(view_command::kZoomStepFirst, view_command::kZoomStepLast, OnZoomStep)
    ON_COMMAND(view_command::kFitBodyWidth, OnFitBodyWidth)
    ON_COMMAND(view_command::kFitPageWidth, OnFitPageWidth)
    ON_COMMAND(view_command::kFitPageHeight, OnFitPageHeight)
    ON_COMMAND(view_command::kUserZoom, OnUserZoom)
    ON_COMMAND_RANGE(view_command::kViewOptionFirst, view_command::kViewOptionLast, OnViewOption)
    ON_COMMAND(view_command::kZoomIn, OnZoomIn)
    ON_COMMAND(view_command::kZoomOut, OnZoomOut)
    ON_UPDATE_COMMAND_UI(view_command::kEditMode, OnUpdateEditMode)
    ON_UPDATE_COMMAND_UI(view_command::kSelectMode, OnUpdateSelectMode)
    ON_UPDATE_COMMAND_UI(view_command::kViewMode, OnUpdateViewMode)
    ON_UPDATE_COMMAND_UI(view_command::kTextView, OnUpdateTextView)

    // File and document commands (app/CKivViewFileCommands.cpp).
    ON_COMMAND(CKivView::kIdFileClose, OnFileClose)
    ON_COMMAND(CKivView::kIdFileSave, OnFileSave)
    ON_COMMAND(CKivView::kIdFileSaveAs, OnFileSaveAs)
    ON_COMMAND(CKivView::kIdDocPassword, OnDocPassword)
    ON_COMMAND(CKivView::kIdPreviewMagnifier, OnPreviewMagnifier)
    ON_COMMAND(CKivView::kIdPreviewPrintArea, OnPreviewPrintArea)
    ON_COMMAND(CKivView::kIdBindDocuments, OnDocumentNothing)
    ON_COMMAND(CKivView::kIdAttachFile, OnDocumentNothing)
    ON_COMMAND(view_command::kTextView, OnTextView)
    ON_UPDATE_COMMAND_UI(CKivView::kIdFileSave, OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(CKivView::kIdFileSaveAs, OnUpdateFileSaveAs)
    ON_UPDATE_COMMAND_UI(CKivView::kIdSummary, OnUpdateSummary)
    ON_UPDATE_COMMAND_UI(CKivView::kIdPreviewMagnifier, OnUpdatePreviewMagnifier)
    ON_UPDATE_COMMAND_UI(CKivView::kIdPreviewPrintArea, OnUpdatePreviewPrintArea)

    // Edit, clipboard, find, case, bracket and Hanja commands (app/CKivViewEditCommands.cpp).

    // Character format commands (app/CKivViewCharCommands.cpp).
    ON_COMMAND(view_command::kColor, OnColor)
    ON_COMMAND_RANGE(view_command::kCharShapeFirst, view_command::kCharShapeLast, OnCharShape)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kCharShapeFirst, view_command::kCharShapeLast, OnUpdateCharShape)
    ON_COMMAND_RANGE(view_command::kShadeOff, view_command::kShadeLast, OnCharShade)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kShadeOff, view_command::kShadeLast, OnUpdateCharShade)
    ON_COMMAND_RANGE(view_command::kWidthRatioFirst, view_command::kWidthRatioDialog, OnWidthRatio)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kWidthRatioFirst, view_command::kWidthRatioDialog, OnUpdateWidthRatio)
    ON_COMMAND_RANGE(view_command::kScriptFirst, view_command::kScriptLast, OnSuperSubscript)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kScriptFirst, view_command::kScriptLast, OnUpdateSuperSubscript)
    ON_COMMAND_RANGE(view_command::kLetterSpacingFirst, view_command::kLetterSpacingDialog, OnLetterSpacing)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kLetterSpacingFirst, view_command::kLetterSpacingDialog, OnUpdateLetterSpacing)
    ON_COMMAND(view_command::kBaselineDown, OnBaselineDown)
    ON_COMMAND(view_command::kBaselineUp, OnBaselineUp)
    ON_UPDATE_COMMAND_UI(view_command::kBaselineDown, OnUpdateBaseline)
    ON_UPDATE_COMMAND_UI(view_command::kBaselineUp, OnUpdateBaseline)
    ON_COMMAND(view_command::kLetterSpacingUp, OnLetterSpacingUp)
    ON_COMMAND(view_command::kLetterSpacingDown, OnLetterSpacingDown)
    ON_COMMAND(view_command::kWidthRatioUp, OnWidthRatioUp)
    ON_COMMAND(view_command::kWidthRatioDown, OnWidthRatioDown)

    // Paragraph, bullet, outline and writing-direction commands (app/CKivViewParaCommands.cpp).
    ON_COMMAND_RANGE(view_command::kLineSpacingPercentFirst, view_command::kLineSpacingPercentLast, OnLineSpacingPercent)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kLineSpacingPercentFirst, view_command::kLineSpacingPercentLast,
                               OnUpdateLineSpacingPercent)
    ON_COMMAND(view_command::kLineSpacingDialogShort, OnLineSpacingDialog)
    ON_COMMAND_RANGE(view_command::kLineSpacingPointsFirst, view_command::kLineSpacingPointsLast, OnLineSpacingPoints)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kLineSpacingPointsFirst, view_command::kLineSpacingDialogPoints,
                               OnUpdateLineSpacingPoints)
    ON_COMMAND(view_command::kLineSpacingDialogPoints, OnLineSpacingDialog)
    ON_COMMAND(view_command::kLineSpacingDialog, OnLineSpacingDialog)
    ON_UPDATE_COMMAND_UI(view_command::kLineSpacingDialogShort, OnUpdateSpacingDialogs)
    ON_UPDATE_COMMAND_UI(view_command::kLineSpacingDialog, OnUpdateSpacingDialogs)
    ON_COMMAND_RANGE(view_command::kParaSpacingFirst, view_command::kParaSpacingDialog, OnParaSpacing)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kParaSpacingFirst, view_command::kParaSpacingDialog, OnUpdateParaSpacing)
    ON_COMMAND(view_command::kLineSpacingUp, OnLineSpacingUp)
    ON_COMMAND(view_command::kLineSpacingUpKey, OnLineSpacingUp)
    ON_COMMAND(view_command::kLineSpacingDown, OnLineSpacingDown)
    ON_COMMAND(view_command::kLineSpacingDownKey, OnLineSpacingDown)
    ON_UPDATE_COMMAND_UI(view_command::kLineSpacingUp, OnUpdateLineSpacingStep)
    ON_UPDATE_COMMAND_UI(view_command::kLineSpacingDown, OnUpdateLineSpacingStep)
    ON_COMMAND(view_command::kParagraph, OnParagraph)
    ON_COMMAND_RANGE(view_command::kAlignFirst, view_command::kAlignLast, OnAlign)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kAlignFirst, view_command::kAlignLast, OnUpdateAlign)
    ON_COMMAND_RANGE(view_command::kVerticalAlignFirst, view_command::kVerticalAlignLast, OnVerticalAlign)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kVerticalAlignFirst, view_command::kVerticalAlignLast, OnUpdateVerticalAlign)
    ON_UPDATE_COMMAND_UI(view_command::kVerticalAlignBar, OnUpdateVerticalAlign)
    ON_COMMAND(view_command::kColumnBreak, OnColumnBreak)
    ON_COMMAND(view_command::kPageBreak, OnPageBreak)
    ON_COMMAND(view_command::kOverlapChars, OnOverlapChars)
    ON_COMMAND(view_command::kLineBreakRules, OnLineBreakRules)
    ON_UPDATE_COMMAND_UI(view_command::kLineBreakRules, OnUpdateLineBreakRules)
    ON_COMMAND(view_command::kWidowControl, OnWidowControl)
    ON_UPDATE_COMMAND_UI(view_command::kWidowControl, OnUpdateWidowControl)
    ON_COMMAND(view_command::kVerticalWriting, OnVerticalWriting)
    ON_UPDATE_COMMAND_UI(view_command::kVerticalWriting, OnUpdateVerticalWriting)

    // Table commands (app/CKivViewTableCommands.cpp).
    ON_COMMAND(CKivView::kIdDeleteCells, OnDeleteCells)
    ON_COMMAND(CKivView::kIdMergeCells, OnMergeCells)
    ON_COMMAND(CKivView::kIdDiagonalNone, OnDiagonalNone)
    ON_COMMAND(CKivView::kIdDiagonalBackward, OnDiagonalBackward)
    ON_COMMAND(CKivView::kIdDiagonalForward, OnDiagonalForward)
    ON_COMMAND(CKivView::kIdDiagonalBoth, OnDiagonalBoth)
    ON_COMMAND(CKivView::kIdFixAllSizes, OnFixAllSizes)

    // Frame, picture and drawing-object commands (app/CKivViewObjectCommands.cpp).

    // Page, note, header and footer, master-page and paper-form commands
    // (app/CKivViewPageCommands.cpp).

    // The tool dispatcher of 5000-5499 (app/CKivViewToolRange.cpp): after every family entry.
    ON_COMMAND_RANGE(view_command::kToolRangeFirst, view_command::kToolRangeLast, OnToolRange)
    ON_UPDATE_COMMAND_UI_RANGE(view_command::kToolRangeFirst, view_command::kToolRangeLast, OnUpdateToolRange)

    // Entries whose handler does nothing: the item is enabled and choosing it has no effect.
    ON_COMMAND_RANGE(4011, 4012, OnNoEffectRange)
    ON_COMMAND(4295, OnNoEffect)
    ON_COMMAND_RANGE(4694, 4695, OnNoEffectRange)
    ON_COMMAND(5506, OnNoEffect)
    ON_COMMAND_RANGE(5512, 5513, OnNoEffectRange)
    ON_COMMAND_RANGE(5524, 5525, OnNoEffectRange)
    ON_COMMAND_RANGE(5535, 5540, OnNoEffectRange)
    ON_COMMAND_RANGE(6005, 6021, OnNoEffectRange)
    ON_COMMAND_RANGE(6025, 6026, OnNoEffectRange)
    ON_COMMAND_RANGE(6028, 6030, OnNoEffectRange)
    ON_COMMAND_RANGE(6033, 6035, OnNoEffectRange)
    ON_COMMAND_RANGE(9952, 9953, OnNoEffectRange)
    ON_COMMAND_RANGE(9958, 9959, OnNoEffectRange)
    ON_UPDATE_COMMAND_UI_RANGE(6005, 6027, OnUpdateNoEffect)
    ON_UPDATE_COMMAND_UI_RANGE(6033, 6035, OnUpdateNoEffect)
    ON_UPDATE_COMMAND_UI_RANGE(8010, 8013, OnUpdateNoEffect)
END_MESSAGE_MAP()
