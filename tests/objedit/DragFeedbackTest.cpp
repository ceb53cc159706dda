// The XOR feedback of the trackers takes itself back when drawn a second time: the move outline,
// the resize outline, the tool rubber bands and the diamond marks leave the pixels as they were.
#include <QImage>

#include "layout/KVSelectionMarks.h"
#include "objedit/KVMoveSelection.h"
#include "objedit/KVResizeHandles.h"
#include "objedit/KVToolDrag.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PointerTracking.h"
#include "tables/KVPointerHitTest.h"
#include "tests/objedit/PointerEditingTestSupport.h"

using pointer_test::PointerEditing;

namespace {
// A picture with something on it, so that XOR has colours to turn over.
QImage Background()
{
    QImage image(240, 320, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    return image;
}

class ImageDC {
public:
    explicit ImageDC(QImage& image) { dc.Attach(CreateImageDC(&image)); }
    ~ImageDC() { DeleteDC(dc.Detach()); }
    CDC dc;
};
}  // namespace

using DragFeedback = PointerEditing;

TEST_F(DragFeedback, EveryOutlineDrawnTwiceRestoresThePixels)
{
    KVFrame* frame = DrawRectangle(POINT{1500, 1500}, POINT{3000, 2700});
    ASSERT_NE(frame, nullptr);
    QImage image = Background();
    const QImage plain = image.copy();
    ImageDC image_dc(image);
    CDC* dc = &image_dc.dc;
    KVTrackState& t = TrackState();

    // The move outline of the pressed frame and the selection's bounds.
    ASSERT_TRUE(GetSelectionDeviceBounds(Op(), Op().m_selection, Op().m_selection->GetHeadNode()));
    t.anchor = Device(1, 2000, 2000);
    DrawMoveFeedback(Op(), dc, POINT{t.anchor.x + 13, t.anchor.y + 7}, frame, TRUE);
    EXPECT_NE(image, plain);
    EraseMoveFeedback(Op(), dc, frame, TRUE);
    EXPECT_EQ(image, plain) << "move outline";

    // The trackers draw in XOR with a null brush.
    SetROP2(dc->m_hDC, R2_NOTXORPEN);
    SelectObject(dc->m_hDC, GetStockObject(NULL_BRUSH));

    // The resize outline from the bottom-right handle.
    RECT device = frame->m_rect;
    PageRectToDevice(Op(), Page(1), device);
    t.resizeCode = 1;
    t.anchor = POINT{device.left, device.top};
    t.origin = POINT{device.right, device.bottom};
    DrawResizeFeedback(Op(), dc, POINT{device.right + 9, device.bottom + 4}, frame);
    EXPECT_NE(image, plain);
    EraseResizeFeedback(Op(), dc, frame, FALSE);
    EXPECT_EQ(image, plain) << "resize outline";

    // The rubber bands of the two-point tools and the straight tools.
    for (SHORT tool : {tool::kRectangle, tool::kRoundRect, tool::kEllipse, tool::kLine, tool::kTextFrame, tool::kAutoShape}) {
        Op().m_tool = tool;
        DrawToolRubberBand(Op(), dc, Page(1), POINT{1500, 1500}, POINT{3100, 2600}, TRUE);
        EXPECT_NE(image, plain) << "tool " << tool;
        DrawToolRubberBand(Op(), dc, Page(1), POINT{1500, 1500}, POINT{3100, 2600}, TRUE);
        EXPECT_EQ(image, plain) << "tool " << tool;
    }
    Op().m_tool = tool::kSelect;

    // Diamond marks are XOR too.
    KVMarkList marks;
    const POINT points[3] = {{30, 30}, {60, 45}, {90, 100}};
    marks.SetPoints(points, 3, 0);
    marks.Draw(dc, TRUE, 0, 0);
    EXPECT_NE(image, plain);
    marks.Draw(dc, TRUE, 0, 0);
    EXPECT_EQ(image, plain) << "diamonds";
}

TEST_F(DragFeedback, FrameHandlesAreSevenPixelSquaresTheRightAndBottomOnesOnePixelInside)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    ImageDC image_dc(image);
    SelectObject(image_dc.dc.m_hDC, GetStockObject(BLACK_PEN));
    SelectObject(image_dc.dc.m_hDC, GetStockObject(WHITE_BRUSH));
    DrawFrameHandles(Op(), &image_dc.dc, Page(1), RECT{20, 20, 60, 50}, 1, FALSE);
    EXPECT_EQ(image.pixel(17, 17), qRgb(0, 0, 0)) << "top-left handle's outline";
    EXPECT_EQ(image.pixel(23, 23), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)) << "filled white";
    EXPECT_EQ(image.pixel(56, 46), qRgb(0, 0, 0)) << "bottom-right handle from (R-4, B-4)";
    EXPECT_EQ(image.pixel(62, 52), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(63, 53), qRgb(255, 255, 255));
}

TEST_F(DragFeedback, AFloatingFrameTiedToALineShowsABlockAtItsAnchorCharacter)
{
    KVFrame* frame = DrawRectangle(POINT{1500, 1500}, POINT{3000, 2700});
    ASSERT_NE(frame, nullptr);
    if (!frame->m_pAnchorLine) {
        ASSERT_TRUE(frame->AttachToText());
    }
    KVLine* line = frame->m_pAnchorLine;
    ASSERT_NE(line, nullptr);
    KVFrame* holder = line->m_pOwner->m_pOwnerFrame;
    ASSERT_GT(line->m_xPositions.size(), frame->m_anchorIndex);
    // Where the block belongs: the anchor character's left edge, half a line gap below the top.
    POINT at{holder->m_rect.left + line->m_xPositions[frame->m_anchorIndex],
             holder->m_rect.top + line->m_position - line->m_height + Doc()->GetLineGap(line, FALSE) / 2};
    PagePointToDevice(Op(), frame->m_pPage, at);

    QImage image(480, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    ImageDC image_dc(image);
    DrawSelectionMarks(Op(), &image_dc.dc, 1);
    const QRgb block = qRgb(0, 0, 0xC0);
    EXPECT_EQ(image.pixel(at.x, at.y), block);
    // The pattern fill leaves the right column and the bottom row of its rectangle.
    EXPECT_EQ(image.pixel(at.x - 3, at.y - 4), block);
    EXPECT_EQ(image.pixel(at.x + 1, at.y + 2), block);
    EXPECT_NE(image.pixel(at.x + 2, at.y), block);
    EXPECT_NE(image.pixel(at.x, at.y + 3), block);

    // Placed in the text, the frame is a character of the line and shows no such block.
    frame->m_flags[1] |= 1;
    image.fill(Qt::white);
    DrawSelectionMarks(Op(), &image_dc.dc, 1);
    EXPECT_NE(image.pixel(at.x, at.y), block);
    frame->m_flags[1] &= static_cast<BYTE>(~1);
}

// A drag that left the view leaves the cursor the point shows with no button held: over an
// object the one for the object, over bare paper the arrow.
TEST_F(DragFeedback, TheCursorForAPointIsTheOneItShowsWithNoButtonHeld)
{
    KVFrame* frame = DrawRectangle(POINT{1500, 1500}, POINT{3000, 2700});
    ASSERT_NE(frame, nullptr);
    KVPointerEvent drag;
    drag.keyFlags = MK_LBUTTON;
    SetPointerCursor(IDC_WAIT);
    const POINT inside = Device(1, 2200, 2100);
    View()->SetCursorForPoint(inside.x, inside.y, drag);
    const HCURSOR overObject = GetCursor();
    KVPointerEvent hover;
    hover.devicePoint = inside;
    HitTestPointer(Op(), hover);
    ASSERT_EQ(hover.object, frame);
    SetCursorForEvent(Op(), hover);
    EXPECT_EQ(overObject, GetCursor());
    EXPECT_NE(overObject, LoadCursor(nullptr, IDC_WAIT));

    SetPointerCursor(IDC_WAIT);
    View()->SetCursorForPoint(-50, -50, drag);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}
