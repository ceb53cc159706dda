// The frame, picture and drawing-object commands reaching the view through its command map:
// the picture command with the program's own open dialog, the outline commands of drawing
// objects, the text flow dialog and the update rules of the property commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QTimer>

#include "app/FileOpenDialog.h"
#include "dialogs/FrameSettingDialogs.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "dialogs/RunAroundDialogs.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowInternal.h"
#include "tables/KVPointerHitTest.h"
#include "tests/app/FileDialogTestSupport.h"
#include "tests/app/ProgramFixture.h"
#include "docmodel/KVUndoManager.h"
#include "undo/KVUndoShapeRecords.h"

namespace {
using namespace app_test;
using file_dialog_test::DocumentsFolder;
using file_dialog_test::WhenShown;

// Gives the tests a selected object without going through the mouse. Command runs a command in the
// view, and Update asks its update rule, whose results are optional values: On and Off therefore
// also fail when the rule set nothing.
class ObjectCommandsInTheView : public OnANewDocument {
protected:
    // A floating frame of the kind on the first page, selected alone; the caret leaves the text.
    KVFrame* AddSelected(BYTE kind, RECT rect = {1000, 1000, 3000, 2000})
    {
        KVFrame* frame = Doc()->NewFrame(kind);
        frame->SetRect(rect, TRUE);
        // The frame joins the page before its content is prepared and before it is selected.
        Op()->InsertFloatingObject(TRUE, frame, Doc()->m_bodyPages->GetAt(0), 0, anchor_kind::kParagraph,
                                   KVFrame::kNoOrder);
        frame->PrepareContent();
        // With the caret still in the text, the commands would find text as well as an object to
        // act on.
        Op()->m_caret->m_mode = caret_mode::kNone;
        // The earlier selection is dropped, so a test that wants several objects selected has to
        // add the others again itself.
        Op()->m_selection->RemoveAll(FALSE);
        Op()->m_selection->AddTail(frame);
        return frame;
    }
    static std::optional<BOOL> On() { return std::optional<BOOL>(TRUE); }
    static std::optional<BOOL> Off() { return std::optional<BOOL>(FALSE); }
};

TEST_F(ObjectCommandsInTheView, ThePictureCommandAsksThroughTheOwnOpenDialogAndPlacesThePictureAtTheCaret)
{
    DocumentsFolder documents;
    // The picture is made by Python's imaging library when the test runs, so that interpreter must
    // have it installed. The next assertion stops the test if the file could not be made.
    const std::string make = std::string(MELVAR_PYTHON) +
                             " -c \"from PIL import Image; Image.new('RGB', (64, 48), (10, 200, 30)).save('" +
                             documents.File("green.jpg").string() + "', quality=95)\"";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_EQ(Op()->m_caret->m_mode, caret_mode::kCaret);
    std::vector<std::string> listed;
    // Set up before the command, because the command doesn't return until its dialog has closed.
    // The script notes the names listed, selects the file and presses the first soft key to accept
    // it.
    WhenShown<CFileOpenDlg>([&](CFileOpenDlg& dialog) {
        KVSortListCtrl* list = dialog.List();
        for (int i = 0; i < list->GetItemCount(); ++i) {
            listed.push_back(list->GetItemText(i, 0).ToUtf8());
            list->SelectOnly(i);
        }
        dialog.m_wndSoftKeyBar.PressSoftKey(0);
    });
    Command(4004);
    // Also proves that the script ran: had no dialog come up, the list would be empty.
    EXPECT_EQ(listed, std::vector<std::string>{"green.jpg"});
    KVLine* line = Op()->m_caret->m_line;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(Op()->m_caret->m_offset, 1) << "the caret stands after the picture";
    const KVCharNode* node = line->GetNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, node_kind::kAnchor);
    // Checks the kind of the newest undo step first, so that the undo below is known to take back
    // the picture and not some other step.
    ASSERT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, 8493u);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    // The line may have no node left at this place after the undo, so a missing node counts as
    // kind 0.
    EXPECT_NE(line->GetNode(0) ? line->GetNode(0)->kind : 0, node_kind::kAnchor) << "undo takes it out";
}

TEST_F(ObjectCommandsInTheView, CurveOrStraightSwitchesEverySelectedPolygonAsOneUndoStep)
{
    KVFrame* polygon = AddSelected(frame_kind::kPolygon);
    auto* object = dynamic_cast<KVDrawObj*>(polygon->m_pContent);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Update(4509).m_enabled, On());
    // The test compares with the state found here and not with a fixed value, so it holds
    // whichever way a new polygon starts.
    const BOOL before = object->IsCurved();
    Command(4509);
    EXPECT_NE(object->IsCurved(), before);
    ASSERT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, kUndoCurveStraightCode);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(object->IsCurved(), before);
    // This replaces the polygon in the selection, leaving an ellipse alone, which the command
    // can't switch.
    AddSelected(frame_kind::kEllipse);
    EXPECT_EQ(Update(4509).m_enabled, Off()) << "no polygon selected";
}

TEST_F(ObjectCommandsInTheView, RotationKeepsOnlyDrawingObjectsSelectedAndTogglesThePointerState)
{
    KVFrame* text = AddSelected(frame_kind::kTextFrame);
    EXPECT_EQ(Update(4511).m_enabled, Off()) << "an object that holds lines";
    KVFrame* shape = AddSelected(frame_kind::kRectangle);
    EXPECT_EQ(Update(4511).m_enabled, On());
    // Now the shape and the text frame are both selected. The rule looks at the whole selection,
    // so one unsuitable object is enough to turn the command off.
    Op()->m_selection->AddTail(text);
    EXPECT_EQ(Update(4511).m_enabled, Off()) << "one object holding lines disables it";
    Op()->m_selection->RemoveAll(FALSE);
    Op()->m_selection->AddTail(shape);
    // The command is a toggle: the first call enters the rotate mode and sets the check mark, and
    // the second returns to the select mode.
    Command(4511);
    EXPECT_EQ(Op()->m_mode, edit_mode::kRotate);
    EXPECT_EQ(Update(4511).m_check, std::optional<int>(1));
    Command(4511);
    EXPECT_EQ(Op()->m_mode, edit_mode::kSelect);
}

TEST_F(ObjectCommandsInTheView, ThePropertyCommandsFollowTheSelection)
{
    // With the caret in the text the drawing sheet is off and borders are on (paragraph borders).
    EXPECT_EQ(Update(4500).m_enabled, Off());
    EXPECT_EQ(Update(4501).m_enabled, On());
    EXPECT_EQ(Update(4503).m_enabled, Off()) << "no object selected";
    // Selecting the ellipse also takes the caret out of the text, so from here on the rules answer
    // for the object and no longer for the paragraph.
    AddSelected(frame_kind::kEllipse);
    EXPECT_EQ(Update(4500).m_enabled, On());
    EXPECT_EQ(Update(4501).m_enabled, Off()) << "a drawing object holds no text";
    EXPECT_EQ(Update(4503).m_enabled, On());
    EXPECT_EQ(Update(4510).m_enabled, On()) << "an ellipse has points to edit";
    EXPECT_EQ(Update(4523).m_enabled, On()) << "an ellipse can become a text frame";
    // Swaps the ellipse for a text frame, and the answers for the drawing sheet and the borders
    // change places.
    AddSelected(frame_kind::kTextFrame);
    EXPECT_EQ(Update(4500).m_enabled, Off());
    EXPECT_EQ(Update(4501).m_enabled, On());
    EXPECT_EQ(Update(4510).m_enabled, Off());
}

TEST_F(ObjectCommandsInTheView, TheTextFlowDialogChangesTheWrapOfTheSelectionAsOneUndoStep)
{
    KVFrame* frame = AddSelected(frame_kind::kRectangle);
    // Starts from a wrap mode other than the one the dialog will set, so that the change can be
    // seen.
    frame->SetWrapMode(0);
    // Drops any steps recorded so far, so that the count of 1 below belongs to the command alone.
    Doc()->GetUndoManager()->Clear();
    WhenShown<CDlgRunAround>([](CDlgRunAround& dialog) {
        // The first style: the text flows around the object.
        CheckRadioButton(dialog.m_hWnd, 10001, 10004, 10001);
        // Ends the dialog as its OK button would, which lets the waiting command go on and apply
        // the chosen style.
        dialog.OnOK();
    });
    Command(4503);
    EXPECT_EQ(frame->GetWrapMode(), 1) << Dump();
    ASSERT_EQ(Doc()->GetUndoManager()->GetUndoStack().count, 1);
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, 8544u);
}

TEST_F(ObjectCommandsInTheView, AnEllipseBecomesATextFrameWithTheCaretInIt)
{
    KVFrame* ellipse = AddSelected(frame_kind::kEllipse, RECT{2000, 2000, 5000, 4000});
    // Kept before the command, because the ellipse is replaced by another frame and its pointer
    // should not be relied on afterwards.
    const DWORD number = ellipse->m_frameNumber;
    Command(4523);
    // The new frame is looked up in the document's list. Its number and its left and right edges
    // are then compared with those of the ellipse.
    KVFrame* frame = Doc()->GetAnchoredFrameList()->GetTail();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_frameNumber, number) << "the text frame takes the shape's place";
    EXPECT_EQ(frame->m_kind, frame_kind::kTextFrame);
    EXPECT_NE(frame->m_pOutlineShape, nullptr);
    EXPECT_EQ(frame->m_rect.left, 2000);
    EXPECT_EQ(frame->m_rect.right, 5000);
    EXPECT_TRUE(Op()->m_selection->IsEmpty());
    EXPECT_EQ(Op()->m_caret->GetFrame(), frame);
}

// The sheet on the screen, found among the shown windows.
template <typename Sheet>
void WhenSheetShown(std::function<void(Sheet&)> script)
{
    // The timer fires once the sheet's own event loop runs, so this has to be called before the
    // command that opens the sheet. The script is copied into the callback, since this function
    // has returned by then.
    QTimer::singleShot(0, [script] {
        Sheet* sheet = nullptr;
        // Looks through the visible top-level windows for the first that is a Sheet. Other windows
        // give a null cast and the search goes on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !sheet)
                sheet = dynamic_cast<Sheet*>(CWnd::FromHandle(ui_internal::HandleOfWidget(w)));
        // This leaves only the callback, so the script is then skipped. Callers keep a flag or a
        // page count to notice that.
        ASSERT_NE(sheet, nullptr) << "no sheet on the screen";
        script(*sheet);
    });
}

TEST_F(ObjectCommandsInTheView, TheDrawingSheetWithNothingSelectedEditsTheDefaultAttributes)
{
    // With neither a caret in the text nor a selected object, the sheet has only the document's
    // defaults to edit.
    Op()->m_caret->m_mode = caret_mode::kNone;
    Op()->m_selection->RemoveAll(FALSE);
    KVGrapAtt* defaults = Doc()->GetDefaultGrapAtt();
    ASSERT_NE(defaults, nullptr);
    const COLORREF blue = RGB(0, 0, 200);
    // If the default were this blue already, the check at the end would pass without the sheet
    // having done anything.
    ASSERT_NE(defaults->m_pen.foreColor, blue);
    bool shown = false;
    WhenSheetShown<KVDlgDrawSheet>([&](KVDlgDrawSheet& sheet) {
        shown = true;
        EXPECT_EQ(sheet.GetPageCount(), 3) << "line and fill, text wrap, cancel";
        // Changes the attributes held by the sheet. They reach the document's defaults only when
        // the first soft key accepts the sheet.
        sheet.m_att.m_pen.foreColor = blue;
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    Command(4500);
    EXPECT_TRUE(shown);
    EXPECT_EQ(defaults->m_pen.foreColor, blue);
}

TEST_F(ObjectCommandsInTheView, TheBorderCommandOnATextFrameRunsTheBorderSheetAsOneUndoStep)
{
    AddSelected(frame_kind::kTextFrame);
    Doc()->GetUndoManager()->Clear();
    // Stays 0 if the script never runs, so the page count below also shows that the sheet came up.
    int pages = 0;
    WhenSheetShown<KVDlgDrawSheet>([&](KVDlgDrawSheet& sheet) {
        pages = sheet.GetPageCount();
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    Command(4501);
    EXPECT_EQ(pages, 4) << "border, line and fill, text wrap, cancel";
    // Accepting the sheet without changing anything in it still records one step.
    ASSERT_EQ(Doc()->GetUndoManager()->GetUndoStack().count, 1);
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, 8544u);
}

}  // namespace

namespace {
// The curvature dialog with the value typed in millimetres, ended with OK.
void TypeCurvature(const QString& millimetres)
{
    // Arms the answer for the next curvature dialog, so it must be called before the command. The
    // old value is cleared first, because the typed digits would otherwise join it.
    WhenShown<CDlgCurvature>([millimetres](CDlgCurvature& dialog) {
        CWnd* edit = dialog.GetDlgItem(1249);
        edit->SetWindowText(u"");
        file_dialog_test::TypeText(edit, millimetres);
        file_dialog_test::Click(dialog.GetDlgItem(IDOK)->GetWidget());
    });
}
}  // namespace

TEST_F(ObjectCommandsInTheView, CurvatureWithoutARectangleChangesOnlyTheDefaultForNewRectangles)
{
    KVFrame* ellipse = AddSelected(frame_kind::kEllipse);
    auto* object = dynamic_cast<KVDrawObj*>(ellipse->m_pContent);
    ASSERT_NE(object, nullptr);
    // Kept so that the test can show the selected ellipse is left alone while the default changes.
    const LONG own = object->GetCornerRoundness();
    Doc()->GetUndoManager()->Clear();
    Doc()->SetModifiedFlag(FALSE);
    TypeCurvature("5");
    Command(4512);
    // The value fits 1440 units to the inch: 5 / 25.4 * 1440 is 283.46, stored as 283.
    EXPECT_EQ(Doc()->GetDefaultGrapAtt()->m_roundness, 283);  // 5 mm
    EXPECT_EQ(object->GetCornerRoundness(), own);
    // Changing the default is not an edit of the document's content: it leaves nothing to undo and
    // doesn't mark the document as changed.
    EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ObjectCommandsInTheView, CurvatureRoundsEverySelectedRectangleAsOneUndoStep)
{
    KVFrame* first = AddSelected(frame_kind::kRectangle);
    KVFrame* second = AddSelected(frame_kind::kRoundRect, RECT{4000, 1000, 6000, 2000});
    // Adding the second frame dropped the first from the selection, so it is put back here to have
    // both selected.
    Op()->m_selection->AddTail(first);
    Doc()->GetUndoManager()->Clear();
    TypeCurvature("80");  // beyond 50 mm
    Command(4512);
    // The typed 80 is held to the limit of 50 mm, and 50 / 25.4 * 1440 is 2834.6, rounded to 2835.
    // Plain and rounded rectangles both take the value.
    for (KVFrame* f : {first, second})
        EXPECT_EQ(dynamic_cast<KVDrawObj*>(f->m_pContent)->GetCornerRoundness(), 2835) << int(f->m_kind);
    ASSERT_EQ(Doc()->GetUndoManager()->GetUndoStack().count, 1);
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, kUndoCurvatureCode);
}

TEST_F(ObjectCommandsInTheView, FrameAlignShowsNothingForAnObjectPlacedAsACharacter)
{
    KVFrame* frame = AddSelected(frame_kind::kRectangle);
    frame->m_flags[1] |= 0x01;  // stands as a character
    ASSERT_TRUE(frame->IsPlacedInText());
    EXPECT_EQ(Update(4517).m_enabled, Off());
    bool shown = false;
    // A watch for a dialog that should not come. If one does, it is cancelled so that the command
    // can return and the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        if ((shown = dynamic_cast<CDlgFrameAlign*>(g_pCurrentDialog) != nullptr))
            g_pCurrentDialog->EndDialog(IDCANCEL);
    });
    Command(4517);
    // With no dialog there was no event loop to fire the timer. It has to run here, while the
    // variable it refers to still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    frame->m_flags[1] &= ~0x01;
}

TEST_F(ObjectCommandsInTheView, TheBorderCommandWithoutTextOrFramesBeepsAndOpensNothing)
{
    Op()->m_selection->RemoveAll(FALSE);
    Op()->m_caret->m_mode = caret_mode::kNone;
    // The rule turns the command off, yet it is sent below all the same, to check that the command
    // itself also refuses.
    EXPECT_EQ(Update(4501).m_enabled, Off());
    bool shown = false;
    // Watches for any dialog at all and cancels it, so that a wrongly opened one can't block the
    // test.
    QTimer::singleShot(0, [&] {
        if ((shown = g_pCurrentDialog != nullptr))
            g_pCurrentDialog->EndDialog(IDCANCEL);
    });
    // The counter may already hold beeps from before, so only the increase is checked.
    const int beeps = GetMessageBeepCount();
    Command(4501);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
}

namespace {
// Starts with text in the body, so that there is a line for the pointer to hit.
class ObjectsAndTextInTheView : public OnANewDocument {
protected:
    ObjectsAndTextInTheView() : OnANewDocument(u"some text") {}
};

// After a shape is drawn the select tool stays; the pointer over the text takes the text tool,
// and the press there puts the caret in the text and ends the object selection, so that the
// context menu and the format commands are the text's again.
TEST_F(ObjectsAndTextInTheView, APressInTheTextEndsTheObjectSelection)
{
    KVFrame* shape = Doc()->NewFrame(frame_kind::kRectangle);
    shape->SetRect(RECT{1000, 3000, 3000, 4000}, TRUE);
    Op()->InsertFloatingObject(TRUE, shape, Doc()->m_bodyPages->GetAt(0), 0, anchor_kind::kParagraph,
                               KVFrame::kNoOrder);
    Op()->m_caret->m_mode = caret_mode::kNone;
    Op()->m_selection->RemoveAll(FALSE);
    Op()->m_selection->AddTail(shape);
    // Puts the view in the state that follows drawing a shape: the shape selected, no caret and
    // the select tool active.
    Op()->m_tool = tool::kSelect;
    KVLine* line = Doc()->GetFirstTextLine();
    KVFrame* body = line->m_pOwner->m_pOwnerFrame;
    // A point a little inside the body's top left corner, where the first line stands, and well
    // above the shape, whose top is at 3000. It is turned into device coordinates, since mouse
    // messages carry those.
    POINT p{body->m_rect.left + 200, body->m_rect.top + 100};
    PagePointToDevice(*Op(), body->m_pPage, p);
    ASSERT_EQ(HitTestObject(*Op(), p, TRUE), body) << "the press would miss the text";
    // Mouse messages carry x in the low word and y in the high word.
    const LPARAM at = MAKELPARAM(p.x, p.y);
    // The move has to come before the press, because it is the move over the text that changes the
    // tool. The press then acts with the text tool.
    View()->SendMessage(WM_MOUSEMOVE, 0, at);
    EXPECT_EQ(Op()->m_tool, tool::kText);
    View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    View()->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(Op()->m_selection->IsEmpty());
    EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
    // The caret must be in the body's first line, the one under the pointer, and not merely shown
    // again somewhere.
    EXPECT_EQ(Caret()->m_line, line);
}
}  // namespace
