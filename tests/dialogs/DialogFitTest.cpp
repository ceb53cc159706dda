// Dialogs fit the handset's screen, portrait (480 x 800) and landscape (800 x 480): every control
// lies inside its dialog or page, and every label and value is seen whole in its control.
// (Templates drawn for a smaller screen were mapped with the system font's units and cut: the
// page setup's margins showed "5" or nothing, labels lost their ends.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "dialogs/BookmarkDialog.h"
#include "dialogs/CDlgCellBorder.h"
#include "dialogs/CDlgColor.h"
#include "dialogs/CDlgFont.h"
#include "dialogs/CDlgLineProperty.h"
#include "dialogs/CDlgParaBorder.h"
#include "dialogs/CDlgPropertySheetCancelPage.h"
#include "dialogs/CellSizeDialogs.h"
#include "dialogs/DialogTemplates.h"
#include "dialogs/FormPaperDialog.h"
#include "dialogs/FrameSettingDialogs.h"
#include "dialogs/HeaderFooterSheet.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "dialogs/MasterPageDialog.h"
#include "dialogs/NoteSettingsSheet.h"
#include "dialogs/OutlineDialogs.h"
#include "dialogs/PageLayoutSheet.h"
#include "dialogs/PageNumberDialogs.h"
#include "dialogs/PageRangeDialogs.h"
#include "dialogs/ParaFormatSheet.h"
#include "dialogs/RunAroundDialogs.h"
#include "dialogs/SpacingDialogs.h"
#include "dialogs/TableDialogs.h"
#include "dialogs/ViewOptionDialogs.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WindowInternal.h"
#include "resources/DialogTable.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// One screen to test; the name goes into failure messages and picture names.
struct Size {
    int width, height;
    const char* name;
};
constexpr Size kSizes[] = {{480, 800, "480x800"}, {800, 480, "800x480"}};

// Drops the ampersand that marks a shortcut letter and keeps the character after it: "&File"
// becomes "File" and "A&&B" becomes "A&B". An ampersand at the very end has nothing to mark and
// stays.
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// A text with line breaks needs the room of its longest line, not of all lines together.
int Widest(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Why the control's text is not seen whole, or empty when it is. Measured with the control's
// own font and Qt's own size hints, not with the dialog layer's fitting.
std::string Cut(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    // Gives the complaint when the text needs more than there is, otherwise an empty string; an
    // exact fit passes.
    auto too = [&](const QString& text, int needed, int room) {
        return needed > room ? "\"" + text.toStdString() + "\" needs " + std::to_string(needed) + " of " + std::to_string(room)
                             : std::string();
    };
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return {};
        // A wrapping label can use several rows, so the question is whether the rows needed at its
        // present width fit its height. The 2 pixels are a small tolerance, as in the other height
        // checks.
        if (label->wordWrap())
            return too(label->text(), label->heightForWidth(label->width()), label->height() + 2);
        // Without wrapping, width is checked first, then height with one row per line break plus
        // one: "a\nb" needs two rows.
        const std::string wide = too(label->text(), label->sizeHint().width(), label->width());
        return wide.empty() ? too(label->text(), fm.height() * (label->text().count(u'\n') + 1), label->height() + 2) : wide;
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        int right = edit->width();
        // Child widgets in the right half, such as buttons inside the edit, cover part of the text
        // field. The leftmost of them is where the text has to end.
        for (const QObject* o : edit->children())
            if (const auto* part = qobject_cast<const QWidget*>(o); part && part->isVisibleTo(edit) && part->x() > edit->width() / 2)
                right = std::min(right, part->x());
        // The 6 pixels allow for the space between the edit's frame and its text.
        return too(edit->text(), fm.horizontalAdvance(edit->text()) + 6, right);
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style gives editable and plain combo boxes different text fields, so this is set
        // before the rectangle is asked for.
        option.editable = combo->isEditable();
        const int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        return combo->currentText().isEmpty() ? std::string()
                                              : too(combo->currentText(), fm.horizontalAdvance(combo->currentText()), field);
    }
    // The width is measured without the shortcut marks, which are not drawn, while the message
    // quotes the title as written.
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return too(group->title(), fm.horizontalAdvance(WithoutMnemonics(group->title())), group->width());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        // Height comes before the split below because it applies to every kind of button.
        const std::string high = too(button->text(), fm.height(), button->height() + 2);
        if (!high.empty())
            return high;
        // The size hint of these two includes the box or circle and its gap, which the text width
        // alone would miss.
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return too(button->text(), button->sizeHint().width(), button->width());
        // A push button may have several lines, so the widest one counts, with 4 pixels to spare
        // for the edges.
        return too(button->text(), Widest(fm, WithoutMnemonics(button->text())) + 4, button->width());
    }
    // Other kinds of widget are not measured and count as whole.
    return {};
}

// Every visible control of the container lies inside it and shows its text whole.
void ExpectFits(CWnd& container, const std::string& what)
{
    QWidget* box = container.GetWidget();
    ASSERT_NE(box, nullptr) << what;
    // A child's geometry is given relative to its parent, so the container's area starts at 0, 0
    // wherever the window stands.
    const QRect inside(0, 0, box->width(), box->height());
    // Only direct children are visited; the parts inside a compound control are left to Cut.
    for (QObject* o : box->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Popups are windows of their own and may lie outside. isVisibleTo asks whether the
        // control would show once the container does, so the check also works while the container
        // itself is hidden.
        if (!w || w->isWindow() || !w->isVisibleTo(box))
            continue;
        HWND h = ui_internal::HandleOfWidget(w);
        const UINT id = h ? h->id : 0;
        if (id == 0)
            continue;  // not a control of the template (a sheet's tabs, a soft-key bar)
        EXPECT_TRUE(inside.contains(w->geometry())) << what << ": control " << id << " at (" << w->x() << ", " << w->y()
                                                    << ") " << w->width() << " x " << w->height() << " is not inside "
                                                    << box->width() << " x " << box->height();
        // Measured even if the position check has failed, so one run reports both problems.
        const std::string cut = Cut(w);
        EXPECT_TRUE(cut.empty()) << what << ": control " << id << " " << cut;
    }
}

// Saves a picture for looking at by eye; no test compares it with anything.
void Keep(CWnd& window, const std::string& name)
{
    window.GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + "fit-" + name + ".png"));
}

// Runs each test once per entry of kSizes. The screen is set before a dialog is created, and the
// two Check helpers create, examine and destroy one dialog or sheet.
class DialogFit : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterDialogTemplates();
        // Comes before the test body, because dialogs are laid out for the screen that is set when
        // they are created.
        SetHandsetScreen(HandsetScreen{GetParam().width, GetParam().height});
    }
    // The screen outlives the fixture, so portrait is restored for tests in other suites.
    void TearDown() override { SetHandsetScreen(HandsetScreen{480, 800}); }
    std::string Named(const std::string& name) const { return name + " " + GetParam().name; }

    // A dialog made modeless from its own template (its orientation rule then lays it out).
    void CheckDialog(CDialog& dialog, UINT templateId, const std::string& name)
    {
        ASSERT_TRUE(dialog.Create(templateId)) << name;
        ExpectFits(dialog, Named(name));
        Keep(dialog, name + "-" + GetParam().name);
        // Destroyed before the next check, so one dialog at a time is on the screen.
        dialog.DestroyWindow();
    }
    // Every page of a sheet that has a tab.
    void CheckSheet(CPropertySheet& sheet, const std::string& name)
    {
        ASSERT_TRUE(sheet.Create(0)) << name;
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            // This page has no tab, so a user cannot turn to it and its layout does not matter.
            if (dynamic_cast<CDlgPropertySheetCancelPage*>(sheet.GetPage(i)))
                continue;
            // The page is made active before it is measured, and the picture taken of the whole
            // sheet then shows that same page.
            ASSERT_TRUE(sheet.SetActivePage(i)) << name << " page " << i;
            const std::string page = name + "-" + std::to_string(i);
            ExpectFits(*sheet.GetPage(i), Named(page));
            Keep(sheet, page + "-" + GetParam().name);
        }
        sheet.DestroyWindow();
    }
};

// Each template as it stands, its labels and buttons as the template writes them.
TEST_P(DialogFit, EveryTemplatesTextsAreSeenWhole)
{
    for (const melvar::DialogResource& resource : melvar::AllDialogResources()) {
        // A template without items has no text that could be cut.
        if (resource.items.empty())
            continue;
        // The plain base class is used, so no dialog code changes the texts or fills in values.
        CDialog dialog(resource.id);
        ASSERT_TRUE(dialog.Create(resource.id)) << resource.id;
        ExpectFits(dialog, Named("template " + std::to_string(resource.id)));
        dialog.DestroyWindow();
    }
}

TEST_P(DialogFit, PageSetupShowsEveryMargin)
{
    KVDlgPCSheet sheet;
    // An A4 sheet, 210 x 297 mm, given in twips like the model's other sizes.
    sheet.m_data.paper.SetSize(MillimetresToTwips(210), MillimetresToTwips(297));
    sheet.m_data.leftDef.SetDefault();
    sheet.m_data.rightDef.SetDefault();
    sheet.m_data.pageCount = 4;
    sheet.m_data.currentPage = 2;
    // Converts the data for the pages, so it has to follow the lines above that set it.
    sheet.m_data.ToMillimetres();
    CheckSheet(sheet, "page-setup");
}

TEST_P(DialogFit, ParagraphSheet)
{
    KVDlgParaSheet sheet;
    // Marks all fields as set, so that the pages have values to show and not just empty controls.
    sheet.m_change.mask = para_mask::kAllFields;
    CheckSheet(sheet, "paragraph");
}

TEST_P(DialogFit, HeaderFooterSheet)
{
    KVDlgHDFTSheet sheet;
    CheckSheet(sheet, "header-footer");
}

TEST_P(DialogFit, NoteSettingsSheet)
{
    KVNoteEnvSheet sheet;
    KVNote note;
    sheet.m_footnotePage.LoadFrom(note);
    sheet.m_endnotePage.LoadFrom(note);
    CheckSheet(sheet, "notes");
}

TEST_P(DialogFit, DrawingObjectSheets)
{
    // The two captions make two variants of the same sheet; the number in the name keeps their
    // pictures apart.
    for (UINT caption : {KVDlgDrawSheet::kShapeCaption, KVDlgDrawSheet::kBorderCaption}) {
        KVDlgDrawSheet sheet(caption);
        CheckSheet(sheet, "draw-" + std::to_string(caption));
    }
}

// Holds a way to make the dialog and not the dialog itself, so that it is constructed only when
// its turn comes and under the screen set for that test.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
    UINT templateId;
};

// Works for dialogs that can be constructed without arguments and takes the template from the
// class's IDD unless another is given. Dialogs that want a constructor argument are written out as
// DialogCase entries at the end of the table.
template <typename D>
DialogCase Case(const char* name, UINT templateId = D::IDD)
{
    return DialogCase{name, [] { return std::unique_ptr<CDialog>(new D()); }, templateId};
}

TEST_P(DialogFit, EveryDialogFamily)
{
    const DialogCase cases[] = {
        Case<CDlgFont>("font"),
        Case<CDlgParaSpacing>("para-spacing"),
        Case<CDlgLineSpacing>("line-spacing"),
        Case<CDlgCharSpacing>("char-spacing"),
        Case<CDlgCharWidth>("char-width"),
        Case<CDlgParaBorder>("para-border"),
        Case<CDlgColor>("colour"),
        Case<CDlgLineProperty>("line-property"),
        Case<CDlgCellBorder>("cell-border"),
        Case<CDlgCellSize>("cell-size"),
        Case<CDlgCellSizeAdjust>("cell-size-adjust"),
        Case<CDlgCellInsertDelete>("cell-insert-delete"),
        Case<CDlgCellMargin>("cell-margin"),
        Case<CDlgFrameAlign>("frame-align"),
        Case<CDlgFrameSize>("frame-size"),
        Case<CDlgCurvature>("curvature"),
        Case<CDlgLineWidth>("line-width"),
        Case<CDlgFormPaper>("form-paper"),
        Case<CDlgMasterPage>("master-page"),
        Case<CDlgOutlineStartNumber>("outline-start"),
        Case<CDlgPageNumber>("page-number"),
        Case<CDlgPageNumberOption>("page-number-option"),
        Case<CDlgCopyPage>("copy-page"),
        Case<CDlgDeletePage>("delete-page"),
        Case<CDlgAddPage>("add-page"),
        Case<CDlgPastePage>("paste-page"),
        Case<CDlgGoToPage>("go-to-page"),
        Case<CDlgGrid>("grid"),
        Case<CDlgMultiPageView>("multi-page"),
        Case<CDlgZoom>("zoom"),
        DialogCase{"new-table", [] { return std::unique_ptr<CDialog>(new CDlgNewTable(nullptr)); }, CDlgNewTable::IDD},
        DialogCase{"cell-split", [] { return std::unique_ptr<CDialog>(new CDlgCellSplit(nullptr)); }, CDlgCellSplit::IDD},
        DialogCase{"run-around", [] { return std::unique_ptr<CDialog>(new CDlgRunAround(nullptr)); }, CDlgRunAround::IDD},
    };
    // The pointer lives for one round, so each dialog object is gone before the next is made.
    for (const DialogCase& c : cases) {
        std::unique_ptr<CDialog> dialog = c.make();
        CheckDialog(*dialog, c.templateId, c.name);
    }
}

// The suffix comes from the shape of the screen: 800 x 480 is wider than high and gives Landscape,
// 480 x 800 gives Portrait. Suffixes must differ within a suite, so a second size of the same
// shape would need another naming rule.
INSTANTIATE_TEST_SUITE_P(HandsetSizes, DialogFit, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.width > info.param.height ? "Landscape" : "Portrait"); });

}  // namespace
