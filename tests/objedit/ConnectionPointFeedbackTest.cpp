// The connection points shown while a connector is drawn with the pointer: the marks of the
// shape under it and the highlight of the point an end would be glued to come and go with the
// pointer, and none stays on the screen.
#include <QImage>

#include <vector>

#include "platform/ui/WindowInternal.h"
#include "tests/objedit/ConnectorTestSupport.h"

using namespace pointer_test;

using ConnectionPointFeedback = TwoShapes;

// While a connector is drawn the shape under the pointer shows its connection points and the one
// the end would be glued to is highlighted; the pointer gone from the shape takes both back, and
// a connector made leaves no mark on the screen.
TEST_F(ConnectionPointFeedback, DrawingAConnectorShowsTheConnectionPointsOfTheShapeUnderThePointer)
{
    Op().ClearSelection();
    Settle();
    const QImage& screen = View()->m_hWnd->backing;
    auto pixels = [&](KVFrame* shape) {
        std::vector<QRgb> at;
        for (LONG side : {kTop, kBottom, kLeft}) {
            const POINT p = Device(1, Site(shape, side).x, Site(shape, side).y);
            at.push_back(screen.pixel(p.x, p.y));
        }
        return at;
    };
    const POINT site = Device(1, Site(m_left, kRight).x, Site(m_left, kRight).y);
    // The highlight is a square five pixels out from the point (three pixels of tolerance and two).
    auto ring = [&] { return screen.pixel(site.x - 5, site.y); };
    const std::vector<QRgb> plainLeft = pixels(m_left), plainRight = pixels(m_right);
    const QRgb plainRing = ring();
    struct Seen {
        KVFrame* target = nullptr;
        LONG shown = -1, highlighted = -2, otherShown = -1;
        std::vector<QRgb> left, right;
        QRgb ring = 0;
    };
    auto look = [&] {
        return Seen{PointerEvent().connectionTarget, Shape(m_left).m_pointsShown, Shape(m_left).m_highlightedPoint,
                    Shape(m_right).m_pointsShown, pixels(m_left), pixels(m_right), ring()};
    };
    Seen over, away;
    const POINT from = Device(1, 3400, 5600);
    const POINT empty = Device(1, 3600, 6400);
    SetDrawingTool(Op(), tool::kConnector);
    Press(from);
    MoveHeld(POINT{site.x + 1, site.y - 1});
    WhenSeen([site] { return Taken(WM_MOUSEMOVE, POINT{site.x + 1, site.y - 1}); },
             [&] {
                 over = look();
                 MoveHeld(empty);
                 WhenSeen([empty] { return Taken(WM_MOUSEMOVE, empty); },
                          [&] {
                              away = look();
                              Release(empty);
                          });
             });
    Settle();
    Settle();

    EXPECT_EQ(over.target, m_left) << "a connection point under the pointer";
    EXPECT_EQ(over.shown, 1) << "the shape under the pointer shows its points";
    ASSERT_GE(over.highlighted, 0);
    EXPECT_EQ(Shape(m_left).GetConnectionSide(over.highlighted), kRight) << "the point under the pointer is highlighted";
    EXPECT_EQ(over.otherShown, 0) << "the other shape shows none";
    EXPECT_NE(over.ring, plainRing) << "the highlight on the screen";
    for (size_t i = 0; i < plainLeft.size(); ++i) {
        EXPECT_NE(over.left[i], plainLeft[i]) << "a mark on the screen at point " << i;
        EXPECT_EQ(over.right[i], plainRight[i]) << "none on the other shape at point " << i;
    }
    EXPECT_EQ(away.target, nullptr) << "off the shape";
    EXPECT_EQ(away.shown, 0);
    EXPECT_EQ(away.highlighted, -1);
    EXPECT_EQ(away.left, plainLeft) << "the marks are taken back";
    EXPECT_EQ(away.ring, plainRing) << "and the highlight";

    ASSERT_NE(LastFloating()->m_kind, frame_kind::kTextFrame) << "the connector was made";
    EXPECT_EQ(LastFloating()->m_kind, frame_kind::kConnector);
    EXPECT_EQ(Shape(m_left).m_pointsShown, 0);
    EXPECT_EQ(Shape(m_left).m_highlightedPoint, -1);
    EXPECT_EQ(PointerEvent().connectionFlag, 0);
    EXPECT_EQ(pixels(m_left), plainLeft) << "no mark stays";
    EXPECT_EQ(pixels(m_right), plainRight);
    EXPECT_EQ(ring(), plainRing);
}

