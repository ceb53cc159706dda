// The pen-down of the transparent-colour mode: a press on a picture takes the colour under the
// pen as the picture's transparent colour, as one undo step, and the mode goes back to selection.
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/KVUndoImage.h"
#include "imaging/dib/PackedDib.h"
#include "objedit/KVSelectionTracking.h"
#include "objedit/ObjectEditing.h"

namespace {

// A document without a window, its operation object wired up by hand, holding one picture and one
// rectangle well apart from it. It is a plain struct and not a test fixture, so a test can build a
// new one for each case of a loop. PressAt hands an event straight to PickTransparentColorAt,
// without a hit test.
struct PictureOnPage {
    CKivDoc doc;
    KVSelectionSet selection;
    KVImgObj* picture = nullptr;
    KVFrame* shape = nullptr;

    PictureOnPage()
    {
        // EXPECT and not ASSERT, since the fatal form returns from the enclosing function and
        // cannot be used in a constructor.
        EXPECT_TRUE(doc.OnNewDocument());
        KVKivOp& op = Op();
        op.m_document = &doc;
        op.m_selection = &selection;
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 1440;  // a twip a pixel
        op.ComputePagePositions(doc.GetPageArray(), 1);
        // A 4 x 2 picture whose top row (stored last) holds distinct colours, shown 400 x 200.
        PackedDib image = CreateDirectDib(4, 2, 24);
        // Rows are stored from the bottom up, so of two rows the top one begins one stride into
        // the data. Four pixels of three bytes make 12 bytes, already a multiple of four.
        BYTE* top = DibRows(image) + DibStride(4, 24);
        for (int x = 0; x < 4; ++x) {
            // The bytes of a pixel stand in the order blue, green, red. Column 1 becomes 11, 21,
            // 31, which reads as RGB(31, 21, 11).
            top[3 * x] = static_cast<BYTE>(10 + x);
            top[3 * x + 1] = static_cast<BYTE>(20 + x);
            top[3 * x + 2] = static_cast<BYTE>(30 + x);
        }
        const LONG id = doc.m_imageStack->AddDIB(image, TRUE);
        picture = new KVImgObj(u"", doc.m_imageStack.get(), id, TRUE);
        picture->m_frameNumber = doc.NextFrameNumber();
        picture->ResetCorners();
        // Each picture pixel covers 100 by 100 twips here, which makes the column and row under a
        // press easy to work out.
        picture->SetRect(RECT{1000, 1000, 1400, 1200}, TRUE);
        op.InsertFloatingObject(TRUE, picture, Page(), 0, 2, KVFrame::kNoOrder);
        shape = doc.NewFrame(frame_kind::kRectangle);
        shape->SetRect(RECT{3000, 3000, 4000, 4000}, TRUE);
        op.InsertFloatingObject(TRUE, shape, Page(), 0, 2, KVFrame::kNoOrder);
        // The two insertions may have left undo steps. With the history emptied, the tests can
        // expect exactly one step or none from the press.
        doc.GetUndoManager()->Clear();
    }
    // The selection lets go of its objects here, while the document and its frames still exist;
    // the members are destroyed only after this body has run.
    ~PictureOnPage() { selection.RemoveAll(FALSE); }
    KVKivOp& Op() { return *doc.m_kivOp; }
    KVPage* Page() { return doc.m_bodyPages->GetAt(0); }
    // A press at a page point on the object, in the transparent-colour mode.
    int PressAt(KVFrame* object, POINT at)
    {
        KVPointerEvent event;
        event.page = Page();
        event.object = object;
        // The conversion changes the point in place, so it has to come before the point is stored
        // in the event.
        PagePointToDevice(Op(), Page(), at);
        event.devicePoint = at;
        return PickTransparentColorAt(Op(), nullptr, event);
    }
};

TEST(PickTransparentColorAt, APressOnAPictureTakesTheColourUnderThePenWithUndo)
{
    PictureOnPage p;
    p.Op().m_mode = edit_mode::kPickTransparent;
    // The press lies 120 twips right of and 40 below the picture's corner. At 100 twips a pixel
    // that is 1.2 and 0.4, so column 1 of row 0.
    ASSERT_EQ(p.PressAt(p.picture, POINT{1120, 1040}), 1);  // column 1 of the top row
    EXPECT_EQ(p.picture->m_transparentColor, RGB(31, 21, 11));
    const KVUndoStack& undo = p.doc.GetUndoManager()->GetUndoStack();
    // Fatal, because the next line reads the top of the stack.
    ASSERT_EQ(undo.count, 1);
    EXPECT_EQ(undo.top->code, kUndoImageCode);
    EXPECT_EQ(p.Op().m_mode, edit_mode::kSelect);
    EXPECT_EQ(p.Op().m_previousMode, edit_mode::kPickTransparent);
}

// Each case ends without a colour and without an undo step, but the mode differs: a press on the
// wrong kind of object still ends the transparent-colour mode, while a call made in another mode
// leaves that mode as it was.
TEST(PickTransparentColorAt, OtherObjectsAndOtherModesTakeNoColour)
{
    struct Case {
        const char* what;
        SHORT mode;
        bool onPicture;
        int result;
        SHORT modeAfter;
    };
    for (const Case& c : {Case{"a rectangle pressed", edit_mode::kPickTransparent, false, 0, edit_mode::kSelect},
                          Case{"the selection mode", edit_mode::kSelect, true, 0, edit_mode::kSelect},
                          Case{"the shape-edit mode", edit_mode::kShapeEdit, true, 0, edit_mode::kShapeEdit}}) {
        // Built anew for each case, so no colour, mode or history carries over from the one
        // before.
        PictureOnPage p;
        p.Op().m_mode = c.mode;
        // The point is the same for both objects and lies outside the rectangle. What decides is
        // the object named in the event, not the position.
        EXPECT_EQ(p.PressAt(c.onPicture ? static_cast<KVFrame*>(p.picture) : p.shape, POINT{1120, 1040}), c.result)
            << c.what;
        // The set-up gives the picture no transparent colour, so this is the value it holds while
        // none has been chosen.
        EXPECT_EQ(p.picture->m_transparentColor, 0xFFFFFFFFu) << c.what;
        EXPECT_EQ(p.doc.GetUndoManager()->GetUndoStack().count, 0) << c.what;
        EXPECT_EQ(p.Op().m_mode, c.modeAfter) << c.what;
    }
}

}  // namespace
