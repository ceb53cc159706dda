// The border command on selected frames: what the border sheet changed reaches each frame's
// outline shape, its text insets and the layout of its text, and only the text-holding frames
// take the border's line.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QTimer>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "dialogs/KVDlgDrawSheet.h"
#include "docmodel/KVLine.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/ui/WindowInternal.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/undo/FrameUndoFixture.h"

namespace {
using namespace dialog_test;

struct ObjectBorders : FrameUndoFixture {
    void SetUp() override
    {
        // The outline shapes are created by family tag and the command opens a sheet, so both the
        // families and the user interface must be ready before a test builds a frame.
        EnsureUiApplication();
        InstallAutoShapeFamilies();
        FrameUndoFixture::SetUp();
    }

    // A floating text frame of the first page with an outline shape of the type and margins.
    KVFrame* TextFrame(LONG shapeType, LONG margin, RECT rect = {1000, 1000, 4000, 3000})
    {
        KVFrame* frame = doc.CreateTextFrame(Page(), rect);
        doc.m_bodyFrames->AddTail(frame);
        KVTemplate* shape = CreateOutlineShapeByTag(FamilyTagForShapeType(shapeType));
        EXPECT_NE(shape, nullptr);
        // The shape's rectangle starts at 0, 0 and not at the frame's place on the page: a frame
        // from 1000 to 4000 gives a shape from 0 to 3000.
        shape->SetRect(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
        shape->SetShapeType(shapeType, TRUE);
        if (shapeType == 0)
            shape->Rebuild();
        shape->SetTextMargins(margin, margin, margin, margin);
        frame->m_pOutlineShape = shape;
        frame->m_outlineShapeTag = shape->m_classTag;
        // The margins are kept twice, in the shape and in the frame. Both must agree before the
        // reflow, or the text would start from insets that the shape does not have.
        frame->m_textMargins = {margin, margin, margin, margin};
        doc.ReflowFrame(frame);
        return frame;
    }
    // Gives null when the frame has no outline or one of another class, so callers check it where
    // the command may have changed the outline.
    static KVTemplate* Outline(KVFrame* f) { return dynamic_cast<KVTemplate*>(f->m_pOutlineShape); }
    // -1 stands for a frame without lines, which the check for a value above 0 catches.
    static LONG FirstLineBottom(KVFrame* f) { return f->GetFirstLine() ? f->GetFirstLine()->m_position : -1; }

    // Runs the border command; the script works the border page, then OK is pressed.
    int RunBorderCommand(std::function<void(KVDlgDrawSheet&)> script)
    {
        bool shown = false;
        // The command does not return until the sheet is closed. The timer is therefore set first
        // and fires in the sheet's own event loop, where it runs the script and presses the key
        // that closes it.
        QTimer::singleShot(0, [&] {
            KVDlgDrawSheet* sheet = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !sheet)
                    sheet = dynamic_cast<KVDlgDrawSheet*>(CWnd::FromHandle(ui_internal::HandleOfWidget(w)));
            // A fatal failure leaves this callback only, not the test. The shown flag carries the
            // failure out to the check after the command.
            ASSERT_NE(sheet, nullptr) << "no sheet on the screen";
            shown = true;
            script(*sheet);
            sheet->m_wndSoftKeyBar.PressSoftKey(0);
        });
        const int result = op.EditObjectBorders();
        EXPECT_TRUE(shown);
        return result;
    }
};

TEST_F(ObjectBorders, ANewMarginGoesToEveryFramesShapeInsetsAndTextLayout)
{
    // The frames start with different margins, 0 and 40, so the same new margin must move their
    // text by different amounts: 5 points are 100 twips, which gives 100 and 60.
    KVFrame* first = TextFrame(200, 0);
    KVFrame* second = TextFrame(200, 40, RECT{5000, 1000, 8000, 3000});
    const LONG firstBottom = FirstLineBottom(first);
    const LONG secondBottom = FirstLineBottom(second);
    ASSERT_GT(firstBottom, 0);
    SelectOnly({first, second});
    ASSERT_EQ(RunBorderCommand([](KVDlgDrawSheet& sheet) {
                  EXPECT_EQ(sheet.m_nKind, 7) << "a frame's outline shape";
                  Retype(&sheet.m_borderPage, 1093, "5");  // 5 points
              }),
              1);
    for (KVFrame* f : {first, second}) {
        RECT margins{};
        Outline(f)->GetTextMargins(&margins);
        EXPECT_EQ(margins.left, 100);
        EXPECT_EQ(margins.bottom, 100);
        EXPECT_EQ(f->m_textMargins.left, 100) << "the plain border's text box is its rectangle";
        EXPECT_EQ(f->m_textMargins.top, 100);
        EXPECT_EQ(f->m_textMargins.right, 100);
        EXPECT_EQ(f->m_textMargins.bottom, 100);
    }
    EXPECT_EQ(FirstLineBottom(first), firstBottom + 100) << "the text moved down by the new top margin";
    EXPECT_EQ(FirstLineBottom(second), secondBottom + 60);
}

TEST_F(ObjectBorders, AFrameInsetsAreItsShapesTextBoxPlusTheMargins)
{
    // A shape whose text box lies inside its rectangle: the insets add the two.
    KVFrame* frame = TextFrame(313, 0);
    KVTemplate* shape = Outline(frame);
    const RECT box = shape->m_textRect, rect = shape->GetRect();
    // If the text box filled the rectangle, the sums below would equal the margin alone and the
    // test would prove nothing.
    ASSERT_GT(box.left - rect.left, 0) << "the shape's text box is inset";
    SelectOnly({frame});
    ASSERT_EQ(RunBorderCommand([](KVDlgDrawSheet& sheet) { Retype(&sheet.m_borderPage, 1093, "5"); }), 1);
    // Fetched again, so that the checks read the outline the frame holds after the command.
    shape = Outline(frame);
    EXPECT_EQ(frame->m_textMargins.left, shape->m_textRect.left - shape->GetRect().left + 100);
    EXPECT_EQ(frame->m_textMargins.bottom, shape->GetRect().bottom - shape->m_textRect.bottom + 100);
}

TEST_F(ObjectBorders, RemovingAndAddingTheBorderSetTheShapeAndTheInsets)
{
    struct Case {
        LONG shapeType, margin;
        LONG wantType, wantInset;
    };
    for (const Case& c : std::initializer_list<Case>{
             {200, 80, 0, 80},   // the border goes: the margins alone stay
             {0, 0, 200, 57}}) {  // a border comes with margins of 1 mm
        // The same click works both ways: it takes the border off type 200 and keeps the margin of
        // 80, and it gives type 0 a border of type 200. The new margin is 1440 / 25.4 = 56.7
        // twips, rounded to 57.
        KVFrame* frame = TextFrame(c.shapeType, c.margin);
        SelectOnly({frame});
        ASSERT_EQ(RunBorderCommand([](KVDlgDrawSheet& sheet) { ClickItem(&sheet.m_borderPage, 1278); }), 1);
        ASSERT_NE(Outline(frame), nullptr);
        EXPECT_EQ(Outline(frame)->GetShapeType(), c.wantType) << c.shapeType;
        EXPECT_EQ(frame->m_textMargins.left, c.wantInset) << c.shapeType;
        EXPECT_EQ(frame->m_textMargins.top, c.wantInset) << c.shapeType;
    }
}

TEST_F(ObjectBorders, ADrawingObjectSelectedWithTheFramesKeepsItsLine)
{
    KVFrame* frame = TextFrame(200, 0);
    KVFrame* ellipse = AddFrame(frame_kind::kEllipse, RECT{5000, 1000, 6000, 2000});
    ellipse->PrepareContent();
    const LONG before = Obj(ellipse)->m_pen.style;
    SelectOnly({frame, ellipse});
    ASSERT_EQ(RunBorderCommand([before](KVDlgDrawSheet& sheet) {
                  // The style is chosen to differ from the ellipse's own, so a change that wrongly
                  // reached the ellipse would show. Setting the mask marks the line style as
                  // changed; the values are written straight into the sheet instead of through its
                  // controls.
                  sheet.m_att.m_pen.style = before == 3 ? 4 : 3;
                  sheet.m_mask.lineStyle = 1;
              }),
              1);
    EXPECT_EQ(Outline(frame)->m_pen.style, before == 3 ? 4 : 3);
    EXPECT_EQ(Obj(ellipse)->m_pen.style, before);
}

}  // namespace
