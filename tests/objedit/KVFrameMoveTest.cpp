/*
 * Builds small documents in memory and checks what goes along when a frame is moved or resized:
 * objects in its text, line positions, glued connectors, group members and table cells. Doc is a
 * new document with a second page and helpers that place frames by page twips; GluedConnector adds
 * a shape and a connector tied to it. The tests call one move or resize and compare the resulting
 * rectangles, mostly the starting one plus the offset. Those that work in pixels call Shown()
 * before converting, and the selection bounds are read from the shared TrackState().
 */
#include "tables/KVFrameMove.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVMoveSelection.h"
#include "objedit/KVObjectCreation.h"
#include "objedit/KVToolDrag.h"
#include "objedit/ObjectEditing.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVPointerHitTest.h"
#include "tables/TableFrameContent.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// The node names its object by frame number, not by pointer, so the frame has to exist and have
// its number before the line is built.
KVCharNode Object(DWORD number) { return KVCharNode{node_kind::kAnchor, 0, 0, number}; }

// Appends a one-line paragraph that already counts as laid out, so that a move shifts its stored
// positions instead of skipping it as a line waiting for layout.
KVLine* AddLine(KVFrame* holder, std::initializer_list<KVCharNode> nodes, LONG position)
{
    auto* line = new KVLine;
    for (const KVCharNode& node : nodes)
        line->EnsureNodes().Add(node);
    line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd | line_flag::kHasAnchors;
    line->m_flags[2] = line_flag::kXPositionsValid;
    line->m_position = position;
    // There is one position more than there are nodes, the last being the right edge: two nodes
    // give 0, 100, 200, and an empty line still gets 0.
    for (size_t i = 0; i <= nodes.size(); ++i)
        line->m_xPositions.push_back(static_cast<LONG>(i * 100));
    holder->GetLineList()->AddTail(line);
    return line;
}

struct Doc {
    CKivDoc doc;

    Doc()
    {
        EXPECT_TRUE(doc.OnNewDocument());
        objedit_test::AppendPage(*doc.m_bodyPages);
        Column()->m_rect = {1000, 1000, 10000, 14000};
    }
    KVPage* Page(int n = 1) { return doc.m_bodyPages->GetAt(n - 1); }
    // The document's edit context at 100 % and the resolution given, its pages placed.
    KVKivOp& Shown(LONG dpi)
    {
        KVKivOp& op = *doc.m_kivOp;
        // Conversions to pixels depend on these values and on the page positions: 1440 dpi makes a
        // pixel one twip, 144 dpi makes it ten.
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = dpi;
        op.ComputePagePositions(doc.GetPageArray(), 1);
        return op;
    }
    KVFrame* Column() { return Page()->GetFirstFrame(); }
    KVFrame* Frame(BYTE kind, RECT rect, KVFrameList* list = nullptr)
    {
        KVFrame* frame = doc.NewFrame(kind);
        frame->m_rect = rect;
        frame->SetPage(Page(), 0);
        (list ? list : doc.m_bodyFrames.get())->AddTail(frame);
        return frame;
    }
    // An object placed as a character in the holder's new line.
    KVFrame* Inline(KVFrame* holder, BYTE kind, RECT rect)
    {
        KVFrame* frame = Frame(kind, rect);
        // Bit 0 of this byte marks the frame as placed in the text. Node and anchor line then tie
        // text and frame together in both directions, the node by number and the frame by pointer.
        frame->m_flags[1] = 1;
        frame->m_pAnchorLine = AddLine(holder, {Object(frame->m_frameNumber)}, 300);
        return frame;
    }
};

TEST(MoveFrameOnPage, ATextFrameCarriesItsInlineObjectsAndTakesThePage)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* object = d.Inline(frame, frame_kind::kRectangle, {2100, 2100, 2600, 2600});
    KVFrame* second = d.Inline(frame, frame_kind::kEllipse, {2700, 2100, 2900, 2300});
    // Starting from page 2 gives the page check below its meaning: the move must set the page it
    // is given, not only shift the rectangle.
    frame->m_pPage = d.Page(2);

    MoveFrameOnPage(&d.doc, d.Page(), frame, 200, -300, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2200, 1700, 5200, 3700}));
    EXPECT_EQ(object->m_rect, (RECT{2300, 1800, 2800, 2300}));
    EXPECT_EQ(second->m_rect, (RECT{2900, 1800, 3100, 2000}));
    EXPECT_EQ(frame->m_pPage, d.Page());
    EXPECT_EQ(frame->m_anchorOffset.x, 2200) << "a page-anchored frame's offset is its corner";
}

TEST(MoveFrameOnPage, AnInlineObjectStickingOutOfItsHolderMovesLikeAnyOther)
{
    Doc d;
    AddLine(d.Column(), {}, 300);
    // The left edge at 900 lies outside the column, which begins at 1000; the move neither clamps
    // nor refuses it, so 900 + 50 = 950.
    KVFrame* object = d.Inline(d.Column(), frame_kind::kRectangle, {900, 2000, 1900, 3000});
    MoveFrameOnPage(&d.doc, d.Page(), object, 50, 10, TRUE);
    EXPECT_EQ(object->m_rect, (RECT{950, 2010, 1950, 3010}));
}

TEST(MoveFrameOnPage, AZeroMoveStillUpdatesTheAnchor)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* object = d.Inline(frame, frame_kind::kRectangle, {2100, 2100, 2600, 2600});
    // No rectangle here has this corner, so the 2000 expected later can only come from the move
    // rewriting the offset.
    frame->m_anchorOffset = {1, 1};

    MoveAnchoredObjects(&d.doc, frame, 0, 0, TRUE);
    EXPECT_EQ(object->m_rect, (RECT{2100, 2100, 2600, 2600}));
    EXPECT_EQ(frame->GetFirstLine()->m_xPositions[1], 100);

    MoveFrameOnPage(&d.doc, d.Page(), frame, 0, 0, TRUE);
    EXPECT_EQ(frame->m_anchorOffset.x, 2000);
}

// A connector whose start is glued to the right side of a shape (an autoshape text frame).
struct GluedConnector {
    // Members can stay null when a step of the set-up fails, so tests assert on them before going
    // on. They point into the document passed in, which must outlive this object.
    KVFrame* shape = nullptr;
    KVTemplate* outline = nullptr;
    KVFrame* frame = nullptr;
    KVLinker* connector = nullptr;

    explicit GluedConnector(Doc& d)
    {
        KVKivOp& op = *d.doc.m_kivOp;
        op.m_document = &d.doc;
        const LONG adjust[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        shape = CreateAutoShape(op, d.Page(), {{2000, 2000}, {4000, 3000}}, *d.doc.GetDefaultGrapAtt(), 101, adjust);
        if (shape)
            d.doc.m_bodyFrames->AddTail(shape);
        outline = shape ? drawframe::OutlineShapeOf(shape) : nullptr;
        frame = d.Frame(frame_kind::kConnector, {6000, 2500, 8000, 2600});
        connector = dynamic_cast<KVLinker*>(frame->m_pContent);
        if (!outline || !connector)
            return;
        // The end points are relative to the connector's frame: 8000 - 6000 = 2000 across and 2600
        // - 2500 = 100 down, so the line runs from corner to corner.
        connector->ChooseAttachSide(0, 0, 2000, 100, FALSE);
        // The tie is recorded on both sides by frame number: the connector names the shape at its
        // start, and the shape's outline is told of the connector. Setting only one side would
        // leave the pair half connected.
        connector->m_startFrameId = static_cast<LONG>(shape->m_frameNumber);
        outline->AttachConnector(static_cast<LONG>(frame->m_frameNumber), 2);
    }
    POINT Start() const
    {
        int count = 0;
        const POINT* points = connector->GetPointBuffer(&count);
        return drawframe::FrameToPage(*frame, points[0]);
    }
    // Whether the point (page twips) is one of the shape's connection points.
    bool IsConnectionPoint(POINT p) const
    {
        // The sites are converted with the shape's present rectangle, so after a move they are the
        // new places. The match is exact: an end one twip off does not count.
        int count = 0;
        auto sites = outline->GetConnectionPoints(&count);
        for (int i = 0; i < count; ++i) {
            const POINT site = drawframe::FrameToPage(*shape, sites[i]);
            if (site.x == p.x && site.y == p.y)
                return true;
        }
        return false;
    }
};

TEST(MoveFrameOnPage, AShapeTakesTheGluedEndsOfItsConnectorsAlong)
{
    Doc d;
    GluedConnector glued(d);
    ASSERT_NE(glued.outline, nullptr);
    ASSERT_NE(glued.connector, nullptr);
    MoveFrameOnPage(&d.doc, d.Page(), glued.shape, 300, 200, TRUE);
    EXPECT_EQ(glued.shape->m_rect, (RECT{2300, 2200, 4300, 3200}));
    EXPECT_TRUE(glued.IsConnectionPoint(glued.Start())) << glued.Start().x << "," << glued.Start().y;
}

TEST(MoveAnchoredObjects, ShiftingLinesMovesTheirTopsAndPositions)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVLine* line = AddLine(frame, {KVCharNode{}, KVCharNode{}}, 300);
    KVLine* pending = AddLine(frame, {KVCharNode{}}, 600);
    // The mark has to be set before the move. Such a line gets its place from the layout later, so
    // shifting its old position now would serve nothing.
    pending->MarkForLayout();
    MoveAnchoredObjects(&d.doc, frame, 10, 20, TRUE);
    EXPECT_EQ(line->m_position, 320);
    EXPECT_EQ(line->m_xPositions, (std::vector<LONG>{10, 110, 210}));
    EXPECT_EQ(pending->m_position, 600) << "a line waiting for layout is left alone";
}

TEST(MoveAnchoredObjects, FramesAnchoredInTheirOwnTextMoveOnce)
{
    Doc d;
    KVFrame* a = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* b = d.Frame(frame_kind::kTextFrame, {2000, 2000, 3000, 3000});
    // The two texts contain each other, and the first also contains itself. Following the nodes
    // without remembering what has been moved would shift a frame again, to 2200, or never end;
    // each must go from 2000 to 2100 once.
    b->m_flags[1] = 1;
    a->m_flags[1] = 1;
    AddLine(a, {Object(b->m_frameNumber), Object(a->m_frameNumber)}, 300);
    AddLine(b, {Object(a->m_frameNumber)}, 300);
    MoveFrameOnPage(&d.doc, d.Page(), a, 100, 0, TRUE);
    EXPECT_EQ(a->m_rect.left, 2100);
    EXPECT_EQ(b->m_rect.left, 2100);
}

TEST(MoveAnchoredObjects, AFloatingFrameAnchoredToALineIsPlacedFromItAgain)
{
    Doc d;
    KVFrame* holder = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* floating = d.Frame(frame_kind::kRectangle, {2500, 2500, 3000, 3000});
    floating->m_anchorKind = anchor_kind::kParagraph;
    floating->m_pAnchorLine = AddLine(holder, {Object(floating->m_frameNumber)}, 300);
    // This comes after the anchor line is set, because the offset is measured from it. When the
    // holder and its line move by (100, 200), the stored offset puts the frame at 2600, 2700.
    floating->UpdateAnchorOffset();
    KVFrame* pageAnchored = d.Frame(frame_kind::kEllipse, {3500, 2500, 4000, 3000});
    // Its anchor kind is not changed to paragraph, so neither this pointer nor its node in the
    // line makes it follow the holder.
    pageAnchored->m_pAnchorLine = holder->GetFirstLine();
    holder->GetFirstLine()->EnsureNodes().Add(Object(pageAnchored->m_frameNumber));
    // The added node needs a position too, keeping the list one longer than the nodes: 0, 100, 200
    // for two of them.
    holder->GetFirstLine()->m_xPositions.push_back(200);

    MoveFrameOnPage(&d.doc, d.Page(), holder, 100, 200, TRUE);
    EXPECT_EQ(floating->m_rect, (RECT{2600, 2700, 3100, 3200}));
    EXPECT_EQ(pageAnchored->m_rect, (RECT{3500, 2500, 4000, 3000})) << "anchored to the page, it stays";
}

// While such a selection is dragged, the outline of the selection's bounds goes with the pressed
// frame, and the bounds take in the shapes its connectors are glued to.
TEST(SelectionHasConnections, AShapeWithGluedConnectorsOrAGluedConnector)
{
    Doc d;
    GluedConnector glued(d);
    ASSERT_NE(glued.outline, nullptr);
    ASSERT_NE(glued.connector, nullptr);
    KVKivOp& op = *d.doc.m_kivOp;
    KVFrame* plain = d.Frame(frame_kind::kRectangle, {500, 500, 900, 900});
    KVSelectionSet set;
    set.AddTail(plain);
    EXPECT_FALSE(SelectionHasConnections(op, d.Page(), &set));
    set.AddTail(glued.shape);
    EXPECT_TRUE(SelectionHasConnections(op, d.Page(), &set)) << "a shape with a connector glued to it";
    set.RemoveAll(FALSE);
    set.AddTail(glued.frame);
    EXPECT_TRUE(SelectionHasConnections(op, d.Page(), &set)) << "a glued connector";
    // Only the connector's side of the tie is cut; the shape's outline is not told. For a selected
    // connector the answer thus rests on its own end numbers.
    glued.connector->m_startFrameId = 0;
    EXPECT_FALSE(SelectionHasConnections(op, d.Page(), &set)) << "a free connector";
    set.RemoveAll(FALSE);
}

TEST(GetSelectionDeviceBounds, AConnectorTakesInTheFramesGluedToItsEnds)
{
    Doc d;
    GluedConnector glued(d);
    ASSERT_NE(glued.connector, nullptr);
    KVKivOp& op = d.Shown(1440);  // a device pixel per twip
    KVSelectionSet set;
    set.AddTail(glued.frame);
    ASSERT_EQ(GetSelectionDeviceBounds(op, &set, set.GetHeadNode()), 1);
    RECT shape = glued.shape->m_rect, connector = glued.frame->m_rect;
    PageRectToDevice(op, d.Page(), shape);
    PageRectToDevice(op, d.Page(), connector);
    // This refers to shared state that the bounds call fills in, so the values are read before the
    // next call.
    const RECT& bounds = TrackState().selectionBounds;
    // The shape was placed from 2000 to 4000 and the connector from 6000 to 8000, so the left edge
    // comes from one and the right from the other, each with a pixel of margin. The first object's
    // bounds cover the connector alone.
    EXPECT_EQ(bounds.left, std::min(shape.left, connector.left) - 1);
    EXPECT_EQ(bounds.right, std::max(shape.right, connector.right) + 1);
    EXPECT_EQ(TrackState().firstObjectBounds.left, connector.left);

    // Glued to a frame placed in the text, the connector cannot be dragged freely.
    glued.shape->m_flags[1] |= 1;
    EXPECT_EQ(GetSelectionDeviceBounds(op, &set, set.GetHeadNode()), 0);
    glued.shape->m_flags[1] &= ~1;
    // A glued frame that is gone lets go of the end.
    glued.connector->m_endFrameId = 99999;
    EXPECT_EQ(GetSelectionDeviceBounds(op, &set, set.GetHeadNode()), 1);
    // The bounds call writes to the connector: an end number that no frame has is reset to 0, and
    // the call still succeeds.
    EXPECT_EQ(glued.connector->m_endFrameId, 0);
    set.RemoveAll(FALSE);
}

// While a connector is drawn, the shape under the pointer shows its connection points.
TEST(TrackConnectionPoints, TheShapeUnderThePointAnswersWhenOneOfItsPointsIsNear)
{
    Doc d;
    GluedConnector glued(d);
    ASSERT_NE(glued.outline, nullptr);
    KVKivOp& op = d.Shown(144);  // ten twips a pixel
    int count = 0;
    auto sites = glued.outline->GetConnectionPoints(&count);
    ASSERT_GT(count, 0);
    POINT site = drawframe::FrameToPage(*glued.shape, sites[0]);
    PagePointToDevice(op, d.Page(), site);
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.Attach(CreateImageDC(&image));
    EXPECT_EQ(TrackConnectionPoints(op, &dc, d.Page(), site, TRUE), glued.shape);
    // One pixel is ten twips here and still counts as near. The shape covers only about 200 by 100
    // pixels, so the next point is well outside it.
    EXPECT_EQ(TrackConnectionPoints(op, &dc, d.Page(), POINT{site.x + 1, site.y}, TRUE), glued.shape);
    EXPECT_EQ(TrackConnectionPoints(op, &dc, d.Page(), POINT{900, 700}, TRUE), nullptr) << "over no shape";
    EXPECT_EQ(TrackConnectionPoints(op, &dc, d.Page(), site, FALSE), nullptr) << "the points hidden";
    // The handle paints into the image, so it is detached from its wrapper and deleted while the
    // image still exists.
    DeleteDC(dc.Detach());
}

TEST(MoveFrameTo, PlacesTheCornerOrDuringLazyLayoutOnlyTheOffsets)
{
    Doc d;
    KVFrame* frame = d.Frame(frame_kind::kRectangle, {2000, 2000, 3000, 3000});
    frame->m_anchorOffset = {2000, 2000};

    // In this mode the move records the wanted corner in the anchor offset and leaves the
    // rectangle alone.
    d.doc.m_lazyLayout = TRUE;
    MoveFrameTo(&d.doc, d.Page(), frame, 2500, 1800, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2000, 2000, 3000, 3000}));
    EXPECT_EQ(frame->m_anchorOffset.x, 2500);
    EXPECT_EQ(frame->m_anchorOffset.y, 1800);

    d.doc.m_lazyLayout = FALSE;
    // The same target again: the offset already says 2500, 1800 but the rectangle is still at
    // 2000, 2000, so the move must go by the rectangle. Width and height stay 1000.
    MoveFrameTo(&d.doc, d.Page(), frame, 2500, 1800, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2500, 1800, 3500, 2800}));

    d.doc.m_redrawLocked = TRUE;
    MoveFrameTo(&d.doc, d.Page(2), frame, 100, 100, TRUE);
    EXPECT_EQ(frame->m_pPage, d.Page(2));
    EXPECT_EQ(frame->m_rect.left, 100);
    d.doc.m_redrawLocked = FALSE;
}

TEST(MoveGroupMembers, EveryMemberMovesAndConnectorsByExactlyTheOffset)
{
    Doc d;
    KVFrame* group = d.Frame(frame_kind::kGroup, {1000, 1000, 4000, 4000});
    KVFrameList* members = group->GetMemberList();
    KVFrame* shape = d.doc.NewFrame(frame_kind::kTextFrame);
    shape->m_rect = {1000, 1000, 2000, 2000};
    auto* outline = new KVTemplate;
    shape->m_pOutlineShape = outline;
    members->AddTail(shape);
    KVFrame* connector = d.doc.NewFrame(frame_kind::kConnector);
    connector->m_rect = {2000, 2000, 3000, 3000};
    members->AddTail(connector);
    KVFrame* locked = d.doc.NewFrame(frame_kind::kRectangle);
    locked->m_rect = {3000, 3000, 4000, 4000};
    // Bit 0 of this byte locks the frame. Inside a group the lock must not hold it back, or it
    // would be left behind when the others move.
    locked->m_flags[0] = 1;
    members->AddTail(locked);
    // These members come straight from NewFrame, not from the Frame() helper that sets a page, so
    // they are put on page 1 before the group moves.
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
        m->SetPage(d.Page(), 0);

    MoveFrameOnPage(&d.doc, d.Page(), group, 100, 50, TRUE);
    EXPECT_EQ(group->m_rect, (RECT{1100, 1050, 4100, 4050}));
    EXPECT_EQ(shape->m_rect, (RECT{1100, 1050, 2100, 2050}));
    EXPECT_EQ(connector->m_rect, (RECT{2100, 2050, 3100, 3050}));
    EXPECT_EQ(locked->m_rect, (RECT{3100, 3050, 4100, 4050})) << "a locked member moves with its group";
    // The shapes' and connectors' being-moved flags are set only while the members move.
    EXPECT_FALSE(outline->AreConnectorsPending());
    EXPECT_FALSE(outline->IsUpdateSuppressed());
    if (auto* linker = dynamic_cast<KVLinker*>(connector->m_pContent)) {
        EXPECT_FALSE(linker->IsFrozen());
    }
}

TEST(MoveTableFrame, OnlyTablesMoveWithTheirCells)
{
    Doc d;
    KVKivOp op;
    op.m_document = &d.doc;
    KVFrame* frame = d.Frame(frame_kind::kTable, {1000, 1000, 3000, 2000});
    delete frame->m_pContent;
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    auto* row = new CTableRow(table, 0);
    auto* cell = new CTableCell(row);
    cell->m_pFrame = d.doc.NewFrame(frame_kind::kCellText);
    cell->m_pFrame->m_rect = {1000, 1000, 3000, 2000};
    // Cell and cell frame point to each other. The cell frame has a page rectangle of its own,
    // equal to the table's because there is one cell, so both must come out shifted by (10, 20).
    cell->m_pFrame->m_pCell = cell;
    row->AppendCell(cell);
    table->SetFirstRow(row);

    EXPECT_EQ(MoveTableFrame(op, d.Page(), frame, 10, 20), 1);
    EXPECT_EQ(frame->m_rect, (RECT{1010, 1020, 3010, 2020}));
    EXPECT_EQ(cell->m_pFrame->m_rect, (RECT{1010, 1020, 3010, 2020}));
    KVFrame* text = d.Frame(frame_kind::kTextFrame, {0, 0, 10, 10});
    EXPECT_EQ(MoveTableFrame(op, d.Page(), text, 10, 20), 0);
    EXPECT_EQ(text->m_rect.left, 0);
}

TEST(ResizeFrameTo, LinesKeepTheirDirection)
{
    Doc d;
    struct Case {
        POINT start, end;
        RECT to;
        POINT newStart, newEnd;
        RECT bounds;
        const char* what;
    };
    // The target is 1000 by 2000, so an end at the bottom goes from 500 to 2000 and the direction
    // is kept. A flat line cannot fill the target: the horizontal one gets bottom = top = 2000,
    // the vertical one right = left = 2000.
    for (const Case& c : std::initializer_list<Case>{
             {{0, 0}, {1000, 500}, {2000, 2000, 3000, 4000}, {0, 0}, {1000, 2000}, {2000, 2000, 3000, 4000},
              "top-left to bottom-right, taller"},
             {{1000, 0}, {0, 500}, {2000, 2000, 3000, 4000}, {1000, 0}, {0, 2000}, {2000, 2000, 3000, 4000},
              "top-right to bottom-left"},
             {{1000, 0}, {0, 0}, {2000, 2000, 3000, 4000}, {1000, 0}, {0, 0}, {2000, 2000, 3000, 2000},
              "horizontal stays at the top edge, right to left"},
             {{0, 500}, {0, 0}, {2000, 2000, 3000, 4000}, {0, 2000}, {0, 0}, {2000, 2000, 2000, 4000},
              "vertical upward stays at the left edge"},
         }) {
        KVFrame* line = d.Frame(frame_kind::kLine, {0, 0, 1000, 500});
        auto* obj = dynamic_cast<KVDrawObj*>(line->m_pContent);
        ASSERT_NE(obj, nullptr);
        obj->MakeLine(c.start, c.end);
        ResizeFrameTo(&d.doc, d.Page(), line, c.to);
        POINT s{}, e{};
        obj->GetStartPoint(&s);
        obj->GetEndPoint(&e);
        EXPECT_TRUE(s.x == c.newStart.x && s.y == c.newStart.y && e.x == c.newEnd.x && e.y == c.newEnd.y) << c.what;
        EXPECT_EQ(line->m_rect, c.bounds) << c.what;
    }
}

TEST(ResizeFrameTo, EachKindTakesItsRectangleItsOwnWay)
{
    Doc d;
    RecordingMessageBoxPresenter boxes;
    const RECT to{100, 200, 1100, 700};
    const RECT from{0, 0, 10, 10};

    KVFrame* text = d.Frame(frame_kind::kTextFrame, from);
    d.doc.InitFrameLines(text, FALSE);
    ASSERT_NE(text->GetFirstLine(), nullptr);
    // Marked by hand so that a cleared mark afterwards proves the resize ran the layout itself.
    text->GetFirstLine()->MarkForLayout();
    ResizeFrameTo(&d.doc, d.Page(), text, to);
    EXPECT_EQ(text->m_rect, to);
    EXPECT_FALSE(text->GetFirstLine()->NeedsLayout()) << "the text is laid out in the new rectangle";

    KVFrame* ellipse = d.Frame(frame_kind::kEllipse, from);
    auto* shape = dynamic_cast<KVDrawObj*>(ellipse->m_pContent);
    ASSERT_NE(shape, nullptr);
    // The drawing keeps a rectangle relative to its frame: 10 by 10 at first, then 1100 - 100 =
    // 1000 by 700 - 200 = 500, still starting at 0, 0.
    shape->MakeEllipse(RECT{0, 0, 10, 10});
    ResizeFrameTo(&d.doc, d.Page(), ellipse, to);
    EXPECT_EQ(ellipse->m_rect, to);
    EXPECT_EQ(shape->GetRect(), (RECT{0, 0, 1000, 500})) << "the drawing scaled to the frame";

    KVFrame* connector = d.Frame(frame_kind::kConnector, from);
    ResizeFrameTo(&d.doc, d.Page(), connector, to);
    EXPECT_EQ(connector->m_rect, from) << "connectors are never resized";

    ResizeFrameTo(&d.doc, d.Page(), text, RECT{5, 5, 5, 5});
    EXPECT_EQ(text->m_rect, to) << "a point is no rectangle";

    KVFrame* cell = d.Frame(frame_kind::kCellText, from);
    ResizeFrameTo(&d.doc, d.Page(), cell, to);
    EXPECT_EQ(cell->m_rect, from);
    // Exactly one message: the connector and the empty rectangle above are refused silently, and
    // only the cell text is reported.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.Find(_T("1107")), -1);
}

TEST(ResizeGroupTo, MembersScaleFromTheGroupsCorner)
{
    Doc d;
    struct Case {
        RECT group, to, member, expected;
    };
    // A member's distance from the group's corner is scaled by new size over old. First case:
    // (1500 - 1000) * 4000 / 2000 + 1000 = 2000. Second case: a third of 2000 lands on 666, not
    // 667, so the result is not rounded to the nearest. Third case: the group has no width to
    // divide by, so x simply follows the left edge to 500 while y doubles.
    for (const Case& c : std::initializer_list<Case>{
             {{1000, 1000, 3000, 2000}, {1000, 1000, 5000, 2000}, {1500, 1200, 3000, 2000}, {2000, 1200, 5000, 2000}},
             {{0, 0, 3000, 3000}, {0, 0, 1000, 1000}, {1000, 1000, 2000, 2000}, {333, 333, 666, 666}},
             {{0, 0, 0, 3000}, {500, 0, 500, 6000}, {0, 1000, 0, 2000}, {500, 2000, 500, 4000}},
         }) {
        KVFrame* group = d.Frame(frame_kind::kGroup, c.group);
        KVFrame* member = d.doc.NewFrame(frame_kind::kRectangle);
        member->m_rect = c.member;
        member->SetPage(d.Page(), 0);
        group->GetMemberList()->AddTail(member);
        ResizeGroupTo(&d.doc, d.Page(), group, c.to);
        EXPECT_EQ(group->m_rect, c.to);
        EXPECT_EQ(member->m_rect, c.expected) << Text(c.group) << " -> " << Text(c.to);
    }
}

}  // namespace
