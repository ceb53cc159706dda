// Every command that opens a dialog on the document, driven as a user drives it under Qt: Cancel
// leaves the saved file byte for byte as it was and records nothing; OK changes the document as
// one undo step, that one undo gives back the file byte for byte (the attributes a format change
// added stay in their tables, unused), and its redo the file OK saved. A command whose change
// cannot be undone empties the history instead.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "app/PageCommands.h"
#include "dialogs/CDlgColor.h"
#include "dialogs/CKivDialog.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/HeaderFooterSheet.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "dialogs/KVDlgPenBrushPage.h"
#include "dialogs/LineSpacingControls.h"
#include "dialogs/NoteSettingsSheet.h"
#include "dialogs/PageLayoutSheet.h"
#include "dialogs/ParaFormatSheet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVDrawObj.h"
#include "editing/PageClip.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WindowInternal.h"
#include "tables/TableCommandSupport.h"
#include "tests/app/ProgramFixture.h"
#include "tests/app/TableDocument.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/editing/AttrTablesCut.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using namespace app_test;
using namespace dialog_test;

// The dialog or property sheet on the screen.
CWnd* ModalWindow()
{
    if (g_pCurrentDialog && g_pCurrentDialog->m_hWnd && g_pCurrentDialog->IsWindowVisible())
        return g_pCurrentDialog;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(ui_internal::HandleOfWidget(w))))
                return dialog;
    return nullptr;
}

// Ends the window as its user would: the sheets and the dialogs with soft keys by the soft key,
// the others by their own button.
void Finish(CWnd* window, bool ok)
{
    if (auto* sheet = dynamic_cast<CPropertySheet*>(window)) {
        sheet->m_wndSoftKeyBar.PressSoftKey(ok ? 0 : 1);
        return;
    }
    CWnd* button = window->GetDlgItem(ok ? IDOK : IDCANCEL);
    auto* dialog = dynamic_cast<CKivDialog*>(window);
    if (dialog && dialog->m_wndSoftKeyBar.m_hWnd && !(button && button->IsWindowVisible())) {
        dialog->m_wndSoftKeyBar.PressSoftKey(ok ? 0 : 1);
        return;
    }
    ClickItem(window, ok ? IDOK : IDCANCEL);
}

// Opens the picker's palette with a click and clicks one of its items.
void ChoosePicked(CWnd* owner, UINT id, int item)
{
    CKivPickButton* picker = GetPickButton(owner, id);
    ASSERT_NE(picker, nullptr) << id;
    QWidget* popup = OpenPopup(*picker);
    ASSERT_NE(popup, nullptr) << id;
    Click(popup, Centre(picker->GetPalette()->GetItemRect(item)));
}

template <typename Sheet>
Sheet& As(CWnd& window)
{
    auto* sheet = dynamic_cast<Sheet*>(&window);
    EXPECT_NE(sheet, nullptr);
    return *sheet;
}

// Runs the script on the dialog that the click on `id` of `owner` opens over it.
void InNestedDialog(CWnd& owner, UINT id, std::function<void(CWnd&)> script)
{
    CWnd* outer = &owner;
    QTimer::singleShot(0, [outer, script] {
        CWnd* nested = ModalWindow();
        ASSERT_NE(nested, nullptr);
        ASSERT_NE(nested, outer) << "no dialog over it";
        script(*nested);
    });
    ClickItem(&owner, id);
}

// A property sheet's page, shown as its tab is chosen.
template <typename Sheet, typename Pages, typename Page>
Page& ShownPage(CWnd& window, Page Pages::*page, int index)
{
    Sheet& sheet = As<Sheet>(window);
    sheet.SetActivePage(index);
    return sheet.*page;
}

// kTwoPages: the caret on the first of two pages; kCopiedPage: the caret on the only page,
// which the page clipboard holds.
// kNothing: no caret and nothing selected; kBookmark: the caret in a paragraph whose first words
// a bookmark spans.
// kTableObject: the table selected as an object, out of cell mode; kUnevenCells: the 2 x 2 block
// at the table's top left, its first row taller and its first column wider than the others.
enum class Target {
    kTextBlock,
    kCaret,
    kRectangle,
    kTextFrame,
    kCellCaret,
    kOneCell,
    kCells,
    kTwoPages,
    kCopiedPage,
    kNothing,
    kBookmark,
    kTableObject,
    kUnevenCells
};

// What OK does to the history: one undo step; nothing but emptying it, for a change that
// cannot be taken back; or nothing at all, for a setting of the view or of the program or a
// copy, whose only trace in the file is at most the view state stored with it.
enum class Effect { kUndoStep, kEmptiesHistory, kNoEdit };

struct Case {
    const char* name;
    UINT command;
    Target target;
    std::function<void(CWnd&)> change;  // the values a user changes before OK
    Effect effect = Effect::kUndoStep;
    // The change ends the dialog itself (a button of its own that is its OK).
    bool changeEnds = false;
    // Parts of the "Attribute" stream that undo and redo do not give back (or, for a command that
    // makes no edit, that OK may change), each row telling why; every other stream and part is
    // compared byte for byte.
    std::vector<std::string> unrestored = {};
};

// An edit made before the command, for the commands that cannot be undone: it must not stay
// in the history across their unrecorded change.
struct EarlierEdit : CObject {};

const Case kCases[] = {
    {"colour of text", 4100, Target::kTextBlock, [](CWnd& d) { ChoosePicked(&d, CDlgColor::kTextColor, 3); }},
    {"letter spacing", 4309, Target::kTextBlock, [](CWnd& d) { Retype(&d, 109, "12"); }},
    // 10011: the Hangul width ratio.
    {"font", 4200, Target::kTextBlock, [](CWnd& d) { Retype(&d, 10011, "90"); }},
    {"paragraph spacing", 4373, Target::kCaret, [](CWnd& d) { Retype(&d, 111, "7"); }},
    {"line spacing", 4361, Target::kCaret,
     [](CWnd& d) { ChooseComboItem(&d, LineSpacingControls::kKindList, kSpacingFixed); }},
    {"drawing sheet", 4500, Target::kRectangle,
     [](CWnd& d) { ChoosePicked(&As<KVDlgDrawSheet>(d).m_penBrushPage, KVDlgPenBrushPage::kLineColor, 3); }},
    // 16: blue among the palette's colours.
    {"fill of a shape", 4500, Target::kRectangle,
     [](CWnd& d) { ChoosePicked(&As<KVDlgDrawSheet>(d).m_penBrushPage, KVDlgPenBrushPage::kFillColor, 16); }},
    {"frame border sheet", 4501, Target::kTextFrame,
     [](CWnd& d) { ClickItem(&As<KVDlgDrawSheet>(d).m_borderPage, 1278); }},
    {"text wrap", 4503, Target::kRectangle, [](CWnd& d) { ClickItem(&d, 10001); }},
    {"frame size", 4518, Target::kRectangle,
     [](CWnd& d) {
         ClickItem(&d, 103);
         Retype(&d, 1021, "30");
     }},
    {"line width", 4575, Target::kRectangle, [](CWnd& d) { Retype(&d, 1021, "0.1"); }},
    {"colour of an object", 4100, Target::kRectangle, [](CWnd& d) { ChoosePicked(&d, CDlgColor::kLineColor, 3); }},
    {"insert cells", 4401, Target::kCellCaret, [](CWnd& d) { Retype(&d, 10011, "2"); }},
    {"delete cells of one cell", 4402, Target::kOneCell, [](CWnd& d) { ClickItem(&d, 10052); }},
    {"delete rows at the caret", 4402, Target::kCellCaret, [](CWnd& d) { ClickItem(&d, 10051); }},
    {"divide cells", 4403, Target::kCellCaret, [](CWnd& d) { Retype(&d, 10011, "3"); }, Effect::kEmptiesHistory},
    {"cell size", 4407, Target::kCellCaret, [](CWnd& d) { Retype(&d, 1021, "30"); }},
    {"cell size of a block", 4407, Target::kCells, [](CWnd& d) { Retype(&d, 1023, "15"); }},
    {"cell border", 4430, Target::kCells, [](CWnd& d) { ClickItem(&d, 1632); }},
    {"cell border of a caret cell", 4430, Target::kCellCaret, [](CWnd& d) { ClickItem(&d, 1632); }},
    {"cell border of one cell", 4430, Target::kOneCell, [](CWnd& d) { ClickItem(&d, 1632); }},
    // 589: the fill colour picker; 16 blue.
    {"cell fill", 4430, Target::kCells, [](CWnd& d) { ChoosePicked(&d, 589, 16); }},
    {"curvature", 4512, Target::kRectangle, [](CWnd& d) { Retype(&d, 1249, "5"); }},
    {"paragraph sheet", 4321, Target::kTextBlock,
     [](CWnd& d) {
         KVDlgPara& page = As<KVDlgParaSheet>(d).m_paraPage;
         ClickItem(&page, 103);
         Retype(&page, 118, "10");
         Retype(&page, 109, "10");
     }},
    {"paragraph sheet at the caret", 4321, Target::kCaret,
     [](CWnd& d) { Retype(&As<KVDlgParaSheet>(d).m_paraPage, 109, "10"); }},
    // 105: the line colour picker.
    {"paragraph border", 4501, Target::kTextBlock, [](CWnd& d) { ChoosePicked(&d, 105, 3); }},
    {"paragraph border at the caret", 4501, Target::kCaret,
     [](CWnd& d) { ChoosePicked(&d, 105, 3); }},
    {"frame align", 4517, Target::kRectangle, [](CWnd& d) { ClickItem(&d, 10052); }},
    {"new table", 4400, Target::kCaret, [](CWnd&) {}},  // the 4 x 5 table it offers
    {"add pages", 4236, Target::kCaret, [](CWnd&) {}},  // one page after the current one
    {"header and footer", 4248, Target::kCaret, [](CWnd&) {}},  // both areas on the current page
    // The first wrap kind, as in the text wrap dialog, on the sheet's wrap page.
    {"wrap page of the drawing sheet", 4500, Target::kRectangle,
     [](CWnd& d) { ClickItem(&ShownPage<KVDlgDrawSheet>(d, &KVDlgDrawSheet::m_wrapPage, 1), 10001); }},
    {"text wrap of a text frame", 4503, Target::kTextFrame, [](CWnd& d) { ClickItem(&d, 10001); }},
    {"border sheet of cells", 4501, Target::kCells, [](CWnd& d) { ClickItem(&d, 1633); }},
    // 1638: the inner margins, in a dialog of their own; 1021 the top margin.
    {"cell margins", 4430, Target::kCells,
     [](CWnd& d) {
         InNestedDialog(d, 1638, [](CWnd& m) {
             Retype(&m, 1021, "3");
             Finish(&m, true);
         });
     }},
    // 136 and 1110: a stop at 30 pt added on the tab page.
    {"tab stops", 4321, Target::kTextBlock,
     [](CWnd& d) {
         KVDlgTab& page = ShownPage<KVDlgParaSheet>(d, &KVDlgParaSheet::m_tabPage, 1);
         Retype(&page, 136, "30");
         ClickItem(&page, 1110);
     }},
    {"delete pages", 4237, Target::kTwoPages, [](CWnd&) {}},  // the current page, the first
    // After the current page. The view's place is stored with the file: the undo shows the page
    // before the pasted ones, its caret at the start (scrolled to it), and the redo stays where
    // the view is, so neither gives back the scroll position the command left.
    {.name = "paste pages",
     .command = 4255,
     .target = Target::kCopiedPage,
     .change = [](CWnd&) {},
     .unrestored = {"view state"}},
    // 1686: "등록" ends the dialog and the command sets the bookmark.
    {.name = "bookmark",
     .command = 4247,
     .target = Target::kTextBlock,
     .change = [](CWnd& d) {
         Retype(&d, 10011, "mark");
         ClickItem(&d, 1686);
     },
     .changeEnds = true},
    // 1001: "삭제" deletes the bookmark the dialog opens with at once; the dialog is then closed
    // by its cancel key, and the deletion stays, as one undo step.
    {.name = "bookmark deleted",
     .command = 4247,
     .target = Target::kBookmark,
     .change = [](CWnd& d) {
         ASSERT_EQ(TextOf(&d, 10011), CString(u"mark"));
         ClickItem(&d, 1001);
         Finish(&d, false);
     },
     .changeEnds = true},
    // 1329 and 1328: 2 rows of 2 cells; 11395 and 1023: rows of a given height, 10 mm.
    {"new table of a given height", 4400, Target::kCaret,
     [](CWnd& d) {
         Retype(&d, 1329, "2");
         Retype(&d, 1328, "2");
         ChooseComboItem(&d, 11395, 1);
         Retype(&d, 1023, "10");
     }},
    // Without a caret in the text the table is placed as an object: OK takes the table's id and
    // the tool the user then draws it with, and records nothing.
    {.name = "new table as an object",
     .command = 4400,
     .target = Target::kNothing,
     .change = [](CWnd&) {},
     .effect = Effect::kNoEdit,
     .unrestored = {"table editor"}},
    // The numbering's definition and the faces of its levels join the document's tables, which
    // only grow: they stay after the undo, unused, as attributes do (a redo's paragraphs point
    // at them again).
    {.name = "outline start number",
     .command = 4332,
     .target = Target::kCaret,
     .change = [](CWnd& d) { Retype(&d, 10011, "3"); },
     .unrestored = {"bullets", "fonts"}},
    {.name = "outline type",
     .command = 4333,
     .target = Target::kCaret,
     .change = [](CWnd&) {},  // the preset in use
     .unrestored = {"bullets", "fonts"}},
    {"page number", 4256, Target::kCaret, [](CWnd&) {}, Effect::kEmptiesHistory},  // numbers shown from the current page on
    // 10012: the footnotes' start number.
    {"note settings", 4251, Target::kCaret,
     [](CWnd& d) { Retype(&ShownPage<KVNoteEnvSheet>(d, &KVNoteEnvSheet::m_footnotePage, 0), 10012, "3"); }, Effect::kEmptiesHistory},
    // 222: landscape.
    {"page setup", 4344, Target::kCaret, [](CWnd& d) { ClickItem(&As<KVDlgPCSheet>(d).m_paperPage, 222); }, Effect::kEmptiesHistory},
    {"form paper", 4622, Target::kCaret, [](CWnd&) {}, Effect::kEmptiesHistory},  // the 400-square form it offers
    // 10001 on the footnote page: the separator line, in the line dialog (1036 its colour).
    {"note separator line", 4251, Target::kCaret,
     [](CWnd& d) {
         KVFEnvPage& page = ShownPage<KVNoteEnvSheet>(d, &KVNoteEnvSheet::m_footnotePage, 0);
         if (!IsDlgButtonChecked(page.m_hWnd, 10071))
             ClickItem(&page, 10071);
         InNestedDialog(page, 10001, [](CWnd& line) {
             ChoosePicked(&line, 1036, 3);
             Finish(&line, true);
         });
     },
     Effect::kEmptiesHistory},
    // 302: two columns, on the column page the sheet opens with.
    {"columns", 4239, Target::kCaret,
     [](CWnd& d) { Retype(&ShownPage<KVDlgPCSheet>(d, &KVDlgPCSheet::m_columnPage, 1), 302, "2"); },
     Effect::kEmptiesHistory},
    // A modeless dialog: 1025 the text to find, 1026 its replacement; "모두" (111) replaces every
    // match as one undo step and closes the dialog.
    {.name = "replace all",
     .command = 4101,
     .target = Target::kCaret,
     .change = [](CWnd& d) {
         Retype(&d, 1025, "second");
         Retype(&d, 1026, "2nd");
         ClickItem(&d, 111);
     },
     .changeEnds = true},
    // 10013: the master page of the pages, none.
    {"master pages", 4246, Target::kCaret, [](CWnd& d) { Retype(&d, 10013, "0"); }, Effect::kEmptiesHistory},
    // 101: the grid shown.
    {"grid", 4730, Target::kCaret, [](CWnd& d) { ClickItem(&d, 101); }, Effect::kNoEdit},
    {"pages side by side", 4715, Target::kCaret, [](CWnd&) {}, Effect::kNoEdit},  // the two it offers
    {"zoom", 4710, Target::kCaret, [](CWnd& d) { Retype(&d, 10011, "150"); }, Effect::kNoEdit},
    {"go to a page", 4102, Target::kTwoPages, [](CWnd& d) { Retype(&d, 10011, "2"); }, Effect::kNoEdit},
    {"copy pages", 4238, Target::kCaret, [](CWnd&) {}, Effect::kNoEdit},  // to the page clipboard
    // The two user width ratios belong to the program's settings, which stay as they are here.
    {"user width ratios", 4230, Target::kTextBlock, [](CWnd&) {}, Effect::kNoEdit},
    // 1278 on the border page: a border kind for the table's outline.
    {"border sheet of a table", 4501, Target::kTableObject,
     [](CWnd& d) { ClickItem(&As<KVDlgDrawSheet>(d).m_borderPage, 1278); }},
    // Rows and columns both differ, so the command asks which to even out: both, as it offers.
    {"bigger cells", 4404, Target::kUnevenCells, [](CWnd&) {}},
    {"smaller cells", 4405, Target::kUnevenCells, [](CWnd&) {}},
    // 3: the options of the page numbers; 1433 their font (10011 its size), 1434 their underline
    // (1036 its colour), once 1486 has them underlined.
    {"font of the page numbers", 4256, Target::kCaret,
     [](CWnd& d) {
         InNestedDialog(d, 3, [](CWnd& options) {
             InNestedDialog(options, 1433, [](CWnd& font) {
                 Retype(&font, 10011, "14");
                 Finish(&font, true);
             });
             Finish(&options, true);
         });
     },
     Effect::kEmptiesHistory},
    {"underline of the page numbers", 4256, Target::kCaret,
     [](CWnd& d) {
         InNestedDialog(d, 3, [](CWnd& options) {
             if (!IsDlgButtonChecked(options.m_hWnd, 1486))
                 ClickItem(&options, 1486);
             InNestedDialog(options, 1434, [](CWnd& line) {
                 ChoosePicked(&line, 1036, 3);
                 Finish(&line, true);
             });
             Finish(&options, true);
         });
     },
     Effect::kEmptiesHistory},
    // 1001 on the options page: the header's separator line, in the line dialog, once 1012 has
    // it shown.
    {"separator line of the header", 4248, Target::kCaret,
     [](CWnd& d) {
         auto& page = ShownPage<KVDlgHDFTSheet>(d, &KVDlgHDFTSheet::m_optionPage, 1);
         if (!IsDlgButtonChecked(page.m_hWnd, 1012))
             ClickItem(&page, 1012);
         InNestedDialog(page, 1001, [](CWnd& line) {
             ChoosePicked(&line, 1036, 3);
             Finish(&line, true);
         });
     }},
    // The modeless find dialog: 109 finds the next match, which the caret then selects, and
    // closes the dialog; 110 replaces the block the dialog opened on (its text is what the
    // dialog searches for) and goes on to the next match.
    {.name = "find",
     .command = 4101,
     .target = Target::kCaret,
     .change = [](CWnd& d) {
         Retype(&d, 1025, "second");
         ClickItem(&d, 109);
     },
     .effect = Effect::kNoEdit,
     .changeEnds = true},
    {.name = "replace one",
     .command = 4101,
     .target = Target::kTextBlock,
     .change = [](CWnd& d) {
         Retype(&d, 1026, "2nd");
         ClickItem(&d, 110);
     },
     .changeEnds = true},
    // The text colour of selected cells, like any character change of selected cells or objects,
    // is not recorded.
    {"text colour of cells", 4100, Target::kCells, [](CWnd& d) { ChoosePicked(&d, CDlgColor::kTextColor, 3); },
     Effect::kEmptiesHistory},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class DialogUndoSteps : public Application, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        Application::SetUp();
        ASSERT_TRUE(P().started);
        // An opening an earlier suite asked for ends first.
        Settle();
        // Two paragraphs of body text and a 2 x 3 table beside them.
        ASSERT_TRUE(OpenTextWithTable(P().folder / "dialogs.mlv", {{u"글자와 단락의 대화상자\n"}, {u"second paragraph\n"}}));
        // What an opening posted (the view's first update, which makes its edit context anew)
        // runs now, not inside a command's dialog.
        Settle();
        ASSERT_EQ(Doc()->GetPathName(), CString(U16(P().folder / "dialogs.mlv")));
        editor = Op()->GetTableEditor();
        ASSERT_NE(editor, nullptr);
        table = Doc()->m_bodyFrames->GetHead();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        if (Op() && Op()->m_selection)
            Op()->m_selection->RemoveAll(FALSE);
        if (editor)
            editor->EndCellMode(nullptr);
        g_systemEnv.m_pageClipData.reset();
        Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    CKivDoc* Doc() { return P().Doc(); }
    KVKivOp* Op() { return P().View()->GetKivOp(); }
    KVCaret* Caret() { return Doc()->GetCaret(); }

    void Prepare(Target target)
    {
        KVLine* first = Doc()->GetFirstTextLine();
        switch (target) {
        case Target::kTextBlock:
            Op()->m_tool = 1;  // the text tool, as for any caret or block in the text
            Caret()->SetPos(first, 0, caret_mode::kCaret);
            Caret()->SetAnchor(first, 0);
            Caret()->SetPos(first, 4, caret_mode::kBlock);
            break;
        case Target::kCaret:
            Op()->m_tool = 1;
            Caret()->SetPos(first, 2, caret_mode::kCaret);
            break;
        case Target::kRectangle:
        case Target::kTextFrame: {
            KVFrame* frame = Doc()->NewFrame(target == Target::kRectangle ? frame_kind::kRectangle
                                                                          : frame_kind::kTextFrame);
            frame->SetRect(RECT{1000, 4000, 3000, 5000}, TRUE);
            Op()->InsertFloatingObject(TRUE, frame, Doc()->m_bodyPages->GetAt(0), 0, anchor_kind::kParagraph,
                                       KVFrame::kNoOrder);
            frame->PrepareContent();
            frame->SetWrapMode(0);
            Op()->m_caret->m_mode = caret_mode::kNone;
            Op()->m_selection->RemoveAll(FALSE);
            Op()->m_selection->AddTail(frame);
            break;
        }
        case Target::kCellCaret:
            ASSERT_TRUE(editor->SetCurrentTable(1, table));
            FitTable();
            Op()->m_tool = 1;
            table_commands::PutCaretInCell(*editor, editor->GetCellAt(0, 0));
            break;
        case Target::kTableObject:
            ASSERT_TRUE(editor->SetCurrentTable(1, table));
            FitTable();
            editor->EndCellMode(nullptr);
            Caret()->m_mode = caret_mode::kNone;
            Op()->m_selection->RemoveAll(FALSE);
            Op()->m_selection->AddTail(table);
            break;
        case Target::kUnevenCells: {
            ASSERT_TRUE(editor->SetCurrentTable(1, table));
            FitTable();
            KVCellBlockList first;
            first.Add(0, 0, 1);
            ASSERT_TRUE(editor->SelectCellBlock(&first));
            CTable* cells = GetFrameTable(table);
            ASSERT_TRUE(editor->SetRowHeights(cells->m_pFirstRow, cells->m_pFirstRow->m_pNext, 900, 1));
            ASSERT_TRUE(editor->SetColumnWidths(1600));
            editor->RelayoutTouchedCells(1);
            editor->BuildGridLines(1);
            KVCellBlockList block;
            block.Add(0, 0, 2);
            block.Add(1, 0, 2);
            ASSERT_TRUE(editor->SelectCellBlock(&block));
            Caret()->m_mode = caret_mode::kNone;
            break;
        }
        case Target::kOneCell:
        case Target::kCells: {
            ASSERT_TRUE(editor->SetCurrentTable(1, table));
            FitTable();
            // The first cell, or the 2 x 2 block at the table's top left.
            KVCellBlockList block;
            const LONG cells = target == Target::kCells ? 2 : 1;
            block.Add(0, 0, cells);
            if (target == Target::kCells)
                block.Add(1, 0, cells);
            ASSERT_TRUE(editor->SelectCellBlock(&block));
            Caret()->m_mode = caret_mode::kNone;
            break;
        }
        case Target::kTwoPages:
            Caret()->SetPos(first, 0, caret_mode::kCaret);
            P().View()->SendMessage(WM_COMMAND, 4235, 0);  // a page after it
            ASSERT_EQ(Doc()->GetPageCount(), 2);
            GoToPageStart(Op(), 1);
            break;
        case Target::kNothing:
            Op()->m_selection->RemoveAll(FALSE);
            Caret()->m_mode = caret_mode::kNone;
            break;
        case Target::kBookmark:
            Caret()->SetPos(first, 0, caret_mode::kCaret);
            Caret()->SetAnchor(first, 0);
            Caret()->SetPos(first, 4, caret_mode::kBlock);
            ASSERT_EQ(AddBookmarkAtCaret(Op(), u"mark"), 1);
            Caret()->SetPos(first, 2, caret_mode::kCaret);
            break;
        case Target::kCopiedPage:
            Caret()->SetPos(first, 0, caret_mode::kCaret);
            CopyPageToClipData(Doc(), 1, 1);
            ASSERT_NE(g_systemEnv.m_pageClipData, nullptr);
            break;
        }
    }
    // The table as the program leaves it once laid out, its cells fitted to their text: a
    // command's undo gives back that table, not the unfitted one the fixture was built with.
    void FitTable()
    {
        for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                editor->m_relayoutCells.Add(cell);
        editor->RelayoutTouchedCells(1);
        editor->BuildGridLines(1);
    }
    // A save, with the parts of its compressed "Attribute" stream each stored alone, so that a
    // failure tells which of them differ.
    struct Save {
        stream_test::Streams streams;
        std::map<std::string, std::vector<BYTE>> attributeParts;
        bool operator==(const Save& other) const { return streams == other.streams; }
        bool empty() const { return streams.empty(); }
    };
    Save Saved(const char* name)
    {
        const fs::path path = P().folder / name;
        Doc()->m_bRemember = FALSE;  // a copy: the document keeps its own file
        EXPECT_TRUE(Doc()->SaveToStorage(CString(U16(path))));
        return {stream_test::StreamsOf(path), AttributeParts()};
    }
    std::map<std::string, std::vector<BYTE>> AttributeParts()
    {
        CKivDoc& d = *Doc();
        std::map<std::string, std::vector<BYTE>> parts;
        const auto keep = [&](const char* name, auto&& serialize) {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                serialize(ar);
                ar.Close();
            }
            const auto length = static_cast<size_t>(file.GetLength());
            BYTE* bytes = file.Detach();
            parts[name].assign(bytes, bytes + length);
            free(bytes);
        };
        keep("pagination", [&](CArchive& ar) { d.m_pagination->Serialize(ar); });
        keep("typesetting", [&](CArchive& ar) { d.m_typesetInfo->Serialize(ar); });
        keep("fonts", [&](CArchive& ar) { d.m_fonts->Serialize(ar); });
        keep("paragraph attributes", [&](CArchive& ar) { d.m_paraAtts->Serialize(ar); });
        keep("character attributes", [&](CArchive& ar) { d.m_textAtts->Serialize(ar); });
        keep("styles", [&](CArchive& ar) {
            d.m_styles->m_writeFilter = 6;
            d.m_styles->Serialize(ar);
        });
        keep("fields", [&](CArchive& ar) { d.m_fields->Serialize(ar); });
        keep("graphic defaults", [&](CArchive& ar) { d.m_grapAtt->Serialize(ar); });
        keep("bullets", [&](CArchive& ar) { d.m_bullets->Serialize(ar); });
        keep("view state", [&](CArchive& ar) { d.m_kivOp->Serialize(ar); });
        keep("table editor", [&](CArchive& ar) { d.m_tableEditor.Serialize(ar); });
        return parts;
    }
    // A save with the attribute tables cut back to the sizes they had.
    Save SavedWithTablesOf(stream_test::AttrTableSizes sizes, const char* name)
    {
        return stream_test::WithAttrTablesCutTo(*Doc(), sizes, [&] { return Saved(name); });
    }
    // The saves are equal, or differ only in the named parts of "Attribute".
    static bool Matches(const Save& a, const Save& b, const std::vector<std::string>& unrestored)
    {
        if (unrestored.empty())
            return a == b;
        auto streams = a.streams;
        auto others = b.streams;
        streams.erase(u"Attribute");
        others.erase(u"Attribute");
        auto parts = a.attributeParts;
        auto otherParts = b.attributeParts;
        for (const std::string& part : unrestored) {
            parts.erase(part);
            otherParts.erase(part);
        }
        return streams == others && parts == otherParts;
    }
    // The streams that differ, by name, for the failure message.
    static std::string Differences(const Save& first, const Save& second)
    {
        const stream_test::Streams& a = first.streams;
        const stream_test::Streams& b = second.streams;
        std::string out;
        for (const auto& [part, bytes] : first.attributeParts)
            if (auto it = second.attributeParts.find(part); it != second.attributeParts.end() && it->second != bytes)
                out += " [Attribute: " + part + "]";
        for (const auto& [name, bytes] : a) {
            auto it = b.find(name);
            if (it == b.end() || it->second != bytes) {
                out += " " + CString(name.c_str()).ToUtf8();
                if (it != b.end()) {
                    out += "(size " + std::to_string(bytes.size()) + "/" + std::to_string(it->second.size());
                    int shown = 0;
                    for (size_t i = 0; i < std::min(bytes.size(), it->second.size()) && shown < 8; ++i)
                        if (bytes[i] != it->second[i]) {
                            out += " @" + std::to_string(i) + ":" + std::to_string(bytes[i]) + ">" + std::to_string(it->second[i]);
                            ++shown;
                        }
                    out += ")";
                }
            }
        }
        for (const auto& [name, bytes] : b)
            if (!a.count(name))
                out += " +" + CString(name.c_str()).ToUtf8();
        return out;
    }
    // Sends the command; the script runs on the window it opens, modal or not. False when none
    // opened.
    bool CommandWithDialog(UINT id, const std::function<void(CWnd&)>& script)
    {
        bool ran = false;
        bool done = false;
        QTimer::singleShot(0, [&] {
            if (CWnd* window = ModalWindow(); window && !done) {
                ran = true;
                script(*window);
            }
        });
        P().View()->SendMessage(WM_COMMAND, id, 0);
        done = true;
        // A modeless dialog is still open when the command returns.
        if (CWnd* window = ModalWindow(); window && !ran) {
            ran = true;
            script(*window);
        }
        QCoreApplication::processEvents();
        return ran;
    }
    // The steps one Undo each takes back: a node joined to the one before it goes with it.
    int UndoSteps()
    {
        int steps = 0;
        for (const KVUndoNode* n = Doc()->GetUndoManager()->GetUndoStack().top; n; n = n->next)
            steps += n->joined ? 0 : 1;
        return steps;
    }

    KVTableEditor* editor = nullptr;
    KVFrame* table = nullptr;
};

using DialogUndoStepsFill = DialogUndoSteps;

TEST_P(DialogUndoSteps, CancelChangesNothingAndOkIsOneUndoStep)
{
    const Case& c = GetParam();
    Prepare(c.target);
    // The view paints (and lays out) what it shows before anything is measured.
    P().View()->Invalidate(FALSE);
    P().View()->UpdateWindow();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Doc()->GetUndoManager()->Clear();
    // Changed since it was opened: a flag of the file that an edit sets and its undo keeps.
    Doc()->SetModifiedFlag(TRUE);
    const Save before = Saved("before.mlv");
    ASSERT_FALSE(before.empty()) << "nothing saved";
    const stream_test::AttrTableSizes tables = stream_test::AttrTableSizes::Of(*Doc());
    const Save again = Saved("again.mlv");
    ASSERT_TRUE(again == before) << "a second save differs:" << Differences(before, again);

    ASSERT_TRUE(CommandWithDialog(c.command, [](CWnd& d) { Finish(&d, false); })) << "no dialog";
    const Save cancelled = Saved("cancelled.mlv");
    EXPECT_TRUE(cancelled == before) << "Cancel changed:" << Differences(before, cancelled);
    EXPECT_EQ(UndoSteps(), 0);

    if (c.effect != Effect::kUndoStep) {
        ASSERT_EQ(Doc()->GetUndoManager()->Push(0, new EarlierEdit), 1);
    }
    ASSERT_TRUE(CommandWithDialog(c.command, [&](CWnd& d) {
        c.change(d);
        if (!c.changeEnds)
            Finish(&d, true);
    })) << "no dialog";
    const Save applied = Saved("applied.mlv");
    if (c.effect == Effect::kNoEdit) {
        EXPECT_EQ(UndoSteps(), 1) << "the history is left as it was";
        std::vector<std::string> stored = c.unrestored;
        stored.push_back("view state");
        EXPECT_TRUE(Matches(before, applied, stored)) << "OK changed:" << Differences(before, applied);
        return;
    }
    EXPECT_FALSE(applied == before) << "OK changed nothing";
    if (c.effect == Effect::kEmptiesHistory) {
        EXPECT_EQ(UndoSteps(), 0) << "the history is emptied";
        return;
    }
    ASSERT_EQ(UndoSteps(), 1);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    const Save undone = SavedWithTablesOf(tables, "undone.mlv");
    EXPECT_TRUE(Matches(before, undone, c.unrestored)) << "one undo left:" << Differences(before, undone);
    // Redo gives what OK gave, and its undo the file before it again.
    ASSERT_EQ(Doc()->GetUndoManager()->Redo(Op()), 1);
    const Save redone = Saved("redone.mlv");
    EXPECT_TRUE(Matches(applied, redone, c.unrestored)) << "redo left:" << Differences(applied, redone);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    const Save undoneAgain = SavedWithTablesOf(tables, "undone-again.mlv");
    EXPECT_TRUE(Matches(before, undoneAgain, c.unrestored)) << "a second undo left:" << Differences(before, undoneAgain);
}

// A fill chosen in the drawing sheet fills the shape it was opened on: the rectangle stays
// itself (no picture frame takes its place), selected, with the colour as a solid fill.
TEST_F(DialogUndoStepsFill, AFillColourFillsTheShapeAndKeepsIt)
{
    Prepare(Target::kRectangle);
    KVFrame* shape = Op()->m_selection->GetHeadObject();
    ASSERT_NE(shape, nullptr);
    const DWORD number = shape->m_frameNumber;
    ASSERT_TRUE(CommandWithDialog(4500, [](CWnd& d) {
        ChoosePicked(&As<KVDlgDrawSheet>(d).m_penBrushPage, KVDlgPenBrushPage::kFillColor, 16);
        Finish(&d, true);
    })) << "no dialog";
    KVFrame* head = Op()->m_selection->GetHeadObject();
    ASSERT_EQ(head, shape);
    EXPECT_EQ(head->m_kind, frame_kind::kRectangle);
    EXPECT_EQ(head->m_frameNumber, number);
    auto* object = dynamic_cast<KVDrawObj*>(head->m_pContent);
    ASSERT_NE(object, nullptr);
    KVGrapAtt att;
    object->GetAttributes(&att);
    EXPECT_EQ(att.m_brush.fillKind, 1);
    EXPECT_EQ(att.m_brush.fillMode, 2);
    EXPECT_EQ(att.m_brush.foreColor, RGB(0, 0, 255));
    EXPECT_NE(att.m_pen.pattern, 0) << "the outline stays";
}

INSTANTIATE_TEST_SUITE_P(Commands, DialogUndoSteps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

}  // namespace
