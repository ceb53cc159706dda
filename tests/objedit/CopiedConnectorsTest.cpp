// A selection copied by a Ctrl drop: a copied connector whose ends were glued to shapes copied
// with it is glued to those copies; its other ends are free; the originals keep their glue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVMoveSelection.h"
#include "objedit/KVObjectCreation.h"

namespace {

constexpr LONG kUnset[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
// The side numbers are those GetConnectionSide gives and match the ones in ConnectorTestSupport.h,
// which is not included here, so the two sets have to stay equal.
constexpr LONG kRight = 2, kLeft = 4;

// Two flowchart boxes and a connector from the right side of the left one to the left side of
// the right one, glued at both ends, on a page shown at a twip a pixel.
struct GluedPair {
    // The edit context inside doc is given the addresses of doc and selection, so a GluedPair must
    // stay where it was built and not be copied or moved.
    CKivDoc doc;
    KVSelectionSet selection;
    KVFrame* left = nullptr;
    KVFrame* right = nullptr;
    KVFrame* connector = nullptr;

    // The glue is written by hand instead of being drawn, and it is held twice: the connector
    // stores each shape's frame number and side, and each shape lists the connector's number with
    // that side. Both halves must agree, or the tests would start from a broken pair.
    GluedPair()
    {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(doc.OnNewDocument());
        KVKivOp& op = Op();
        op.m_document = &doc;
        op.m_selection = &selection;
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 1440;
        op.ComputePagePositions(doc.GetPageArray(), 1);
        left = Place(CreateAutoShape(op, Page(), {{2000, 2000}, {3000, 3000}}, *doc.GetDefaultGrapAtt(), 200, kUnset));
        right = Place(CreateAutoShape(op, Page(), {{5000, 2000}, {6000, 3000}}, *doc.GetDefaultGrapAtt(), 200, kUnset));
        connector = doc.NewFrame(frame_kind::kConnector);
        // The rectangle spans the gap between the boxes: the left box ends at x 3000, the right
        // one begins at 5000, and 2500 is the middle of their sides from 2000 to 3000.
        connector->SetRect(RECT{3000, 2500, 5000, 2600}, TRUE);
        Place(connector);
        KVLinker& c = Connector(connector);
        // The run is level and 2000 long, which is the gap 5000 - 3000.
        c.ChooseAttachSide(0, 0, 2000, 0, FALSE);
        c.m_startFrameId = Number(left);
        c.m_startSide = kRight;
        c.m_endFrameId = Number(right);
        c.m_endSide = kLeft;
        Outline(left).AttachConnector(Number(connector), kRight);
        Outline(right).AttachConnector(Number(connector), kLeft);
    }
    // The selection still holds frames of the document, usually the last copies, so it is emptied
    // while both members are alive.
    ~GluedPair() { selection.RemoveAll(FALSE); }
    KVKivOp& Op() { return *doc.m_kivOp; }
    KVPage* Page() { return doc.m_bodyPages->GetAt(0); }
    // A null frame is handed back without being inserted, so a creation call can be wrapped
    // directly.
    KVFrame* Place(KVFrame* frame)
    {
        if (frame)
            Op().InsertFloatingObject(TRUE, frame, Page(), 0, 2, KVFrame::kNoOrder);
        return frame;
    }
    static LONG Number(const KVFrame* f) { return static_cast<LONG>(f->m_frameNumber); }
    // The frame's content must be a KVLinker, since the result of the cast is dereferenced
    // unchecked.
    static KVLinker& Connector(KVFrame* f) { return *dynamic_cast<KVLinker*>(f->m_pContent); }
    static KVTemplate& Outline(KVFrame* f) { return *drawframe::OutlineShapeOf(f); }
    // The {connector, side} pairs a shape records.
    static std::vector<std::pair<LONG, LONG>> Attached(KVFrame* shape)
    {
        // Pairs keep the order of the shape's own list, so comparing with a one-pair list also
        // catches leftover and duplicate entries.
        std::vector<std::pair<LONG, LONG>> pairs;
        KVTemplate& outline = Outline(shape);
        for (INT_PTR i = 0; i < outline.m_attachments.GetSize(); ++i)
            pairs.emplace_back(outline.m_attachments[i].frameNumber, outline.m_attachments[i].side);
        return pairs;
    }
    // Copies the frames selected in this order by (dx, dy) pixels; the copies in the same order.
    std::vector<KVFrame*> Copy(std::initializer_list<KVFrame*> frames, POINT offset)
    {
        selection.RemoveAll(FALSE);
        for (KVFrame* f : frames)
            selection.AddTail(f);
        // The copy works on the edit context's selection, which is this fixture's, and leaves the
        // copies selected in place of the originals. That is why the same list is read again
        // below.
        CopySelectionToPage(Op(), Page(), offset);
        std::vector<KVFrame*> copies;
        for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
            copies.push_back(n->m_object);
        return copies;
    }
};

using Pairs = std::vector<std::pair<LONG, LONG>>;

// The connector stands between its shapes in the selection, one before it and one after, so the
// new glue may not depend on a shape preceding its connector.
TEST(CopySelectionToPage, AConnectorCopiedWithBothShapesJoinsTheCopies)
{
    GluedPair g;
    const std::vector<KVFrame*> copies = g.Copy({g.left, g.connector, g.right}, POINT{0, 2000});
    ASSERT_EQ(copies.size(), 3u);
    KVFrame* left = copies[0];
    KVFrame* connector = copies[1];
    KVFrame* right = copies[2];
    ASSERT_NE(left, g.left);
    ASSERT_NE(connector, g.connector);
    ASSERT_EQ(connector->m_kind, frame_kind::kConnector);
    // The offset is in pixels, but 1440 dots an inch at zoom 100 make one pixel one twip, so 2000
    // pixels are expected as 2000 twips.
    EXPECT_EQ(connector->m_rect.top, g.connector->m_rect.top + 2000);
    const KVLinker& copy = GluedPair::Connector(connector);
    EXPECT_EQ(copy.m_startFrameId, GluedPair::Number(left));
    EXPECT_EQ(copy.m_endFrameId, GluedPair::Number(right));
    EXPECT_EQ(copy.m_startSide, kRight);
    EXPECT_EQ(copy.m_endSide, kLeft);
    // The copied shape must list the new connector's number alone, with the original connector's
    // entry replaced and not kept beside it.
    EXPECT_EQ(GluedPair::Attached(left), (Pairs{{GluedPair::Number(connector), kRight}}));
    EXPECT_EQ(GluedPair::Attached(right), (Pairs{{GluedPair::Number(connector), kLeft}}));
    // The originals are glued as before, to each other only.
    const KVLinker& original = GluedPair::Connector(g.connector);
    EXPECT_EQ(original.m_startFrameId, GluedPair::Number(g.left));
    EXPECT_EQ(original.m_endFrameId, GluedPair::Number(g.right));
    EXPECT_EQ(GluedPair::Attached(g.left), (Pairs{{GluedPair::Number(g.connector), kRight}}));
    EXPECT_EQ(GluedPair::Attached(g.right), (Pairs{{GluedPair::Number(g.connector), kLeft}}));
}

TEST(CopySelectionToPage, AnEndWhoseShapeStaysBehindIsFreeAndThatShapeKeepsItsList)
{
    struct Case {
        const char* what;
        bool withLeft, withRight;
    };
    for (const Case& c : {Case{"with the left shape", true, false}, Case{"with the right shape", false, true},
                          Case{"alone", false, false}}) {
        // A fresh pair for each case keeps the copies and glue of one round out of the next.
        GluedPair g;
        // The connector goes first, so its copy is the head of the selection afterwards and the
        // copied shape, if there is one, is the node after it.
        std::vector<KVFrame*> frames{g.connector};
        if (c.withLeft)
            frames.push_back(g.left);
        if (c.withRight)
            frames.push_back(g.right);
        g.selection.RemoveAll(FALSE);
        for (KVFrame* f : frames)
            g.selection.AddTail(f);
        CopySelectionToPage(g.Op(), g.Page(), POINT{0, 2000});
        KVFrame* connector = g.selection.GetHeadObject();
        KVFrame* shape = g.selection.GetCount() > 1 ? g.selection.GetNextNode(g.selection.GetHeadNode())->m_object : nullptr;
        const KVLinker& copy = GluedPair::Connector(connector);
        // Zero marks a free end. With only the left shape copied, the start holds that copy's
        // number and the end is 0; copied alone, both are 0.
        EXPECT_EQ(copy.m_startFrameId, c.withLeft ? GluedPair::Number(shape) : 0) << c.what;
        EXPECT_EQ(copy.m_endFrameId, c.withRight ? GluedPair::Number(shape) : 0) << c.what;
        if (shape) {
            EXPECT_EQ(GluedPair::Attached(shape).size(), 1u) << c.what;
        }
        // The exact lists show that the copied connector has not added itself to an original
        // shape, even one left out of the selection.
        EXPECT_EQ(GluedPair::Attached(g.left), (Pairs{{GluedPair::Number(g.connector), kRight}})) << c.what;
        EXPECT_EQ(GluedPair::Attached(g.right), (Pairs{{GluedPair::Number(g.connector), kLeft}})) << c.what;
        EXPECT_EQ(GluedPair::Connector(g.connector).m_startFrameId, GluedPair::Number(g.left)) << c.what;
        EXPECT_EQ(GluedPair::Connector(g.connector).m_endFrameId, GluedPair::Number(g.right)) << c.what;
    }
}

}  // namespace
