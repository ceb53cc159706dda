/*
 * Checks the records for corner roundness, curved outlines and whole-shape edits by calling their
 * handlers directly, without pushing onto the undo manager. A test sets a frame up, makes the
 * record, changes the frame by hand and runs the handler. The handler exchanges values with the
 * record, so where a test runs it again, the change must come back. The handlers work through op,
 * which the fixture connects to its document and selection.
 */
#include "undo/KVUndoShapeRecords.h"

#include <gtest/gtest.h>

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"

namespace {
struct Fixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        op.m_document = &doc;
        op.m_selection = &selection;
    }
    KVFrame* AddFrame(BYTE kind)
    {
        KVFrame* frame = doc.NewFrame(kind);
        frame->SetRect(RECT{1000, 1000, 3000, 2000}, TRUE);
        frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    // Null when the frame has no content or content of another class, hence the ASSERT_TRUE before
    // its first use in a test.
    static KVDrawObj* Obj(KVFrame* frame) { return dynamic_cast<KVDrawObj*>(frame->m_pContent); }

    // Declared first and so destroyed last: op and selection hold pointers to it or to its frames.
    CKivDoc doc;
    KVKivOp op;
    KVSelectionSet selection;
};
}  // namespace

TEST_F(Fixture, CurvatureUndoAndRedoExchangeTheRoundness)
{
    KVFrame* box = AddFrame(frame_kind::kRoundRect);
    KVFrame* other = AddFrame(frame_kind::kRoundRect);
    ASSERT_TRUE(Obj(box) && Obj(other));
    Obj(box)->SetCornerRoundness(100);
    selection.AddTail(box);
    selection.AddTail(other);
    std::unique_ptr<KVUndoFrameValues> record(CreateCurvatureUndo(doc.GetUndoManager(), &selection));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->m_items.size(), 2u);
    Obj(box)->SetCornerRoundness(500);
    // The second rectangle is deleted since: the first still comes back.
    selection.RemoveAll(FALSE);
    // The record still has an item for this frame. The handler must pass over it and return 1 for
    // the one that is left.
    doc.m_bodyFrames->UnlinkAndDelete(other);
    EXPECT_EQ(UndoCurvature(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(box)->GetCornerRoundness(), 100);
    EXPECT_EQ(selection.GetHeadObject(), box);
    EXPECT_EQ(UndoCurvature(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(box)->GetCornerRoundness(), 500);
}

TEST_F(Fixture, APlainRectanglesCurvatureIsRecordedToo)
{
    // The curvature command rounds plain rectangles as well as rounded ones.
    KVFrame* box = AddFrame(frame_kind::kRectangle);
    ASSERT_TRUE(Obj(box));
    Obj(box)->SetCornerRoundness(100);
    selection.AddTail(box);
    std::unique_ptr<KVUndoFrameValues> record(CreateCurvatureUndo(doc.GetUndoManager(), &selection));
    ASSERT_TRUE(record);
    Obj(box)->SetCornerRoundness(400);
    EXPECT_EQ(UndoCurvature(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(box)->GetCornerRoundness(), 100);
}

TEST_F(Fixture, CurvatureUndoGivesBackAStraightOutlineWithItsRoundness)
{
    // A new rectangle keeps the default roundness with straight corners; rounding it curves it.
    KVFrame* box = AddFrame(frame_kind::kRectangle);
    ASSERT_TRUE(Obj(box));
    Obj(box)->SetCurved(FALSE);
    const LONG roundness = Obj(box)->GetCornerRoundness();
    // A straight outline with a roundness above zero: the number alone does not tell whether the
    // corners are curved, so the record needs both values.
    ASSERT_GT(roundness, 0);
    selection.AddTail(box);
    std::unique_ptr<KVUndoFrameValues> record(CreateCurvatureUndo(doc.GetUndoManager(), &selection));
    ASSERT_TRUE(record);
    // Setting a roundness also curves the outline, so the undo has to make it straight again
    // besides putting the number back.
    Obj(box)->SetCornerRoundness(283);
    ASSERT_TRUE(Obj(box)->IsCurved());
    EXPECT_EQ(UndoCurvature(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(box)->GetCornerRoundness(), roundness);
    EXPECT_FALSE(Obj(box)->IsCurved());
    EXPECT_EQ(UndoCurvature(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(Obj(box)->GetCornerRoundness(), 283);
    EXPECT_TRUE(Obj(box)->IsCurved());
}

TEST_F(Fixture, CurveStraightRunTwiceGivesTheEditedStateBack)
{
    KVFrame* poly = AddFrame(frame_kind::kPolygon);
    ASSERT_TRUE(Obj(poly));
    selection.AddTail(poly);
    std::unique_ptr<KVUndoFrameValues> record(CreateCurveStraightUndo(nullptr, &selection));
    ASSERT_TRUE(record);
    // The polygon was straight when recorded. The first run makes it straight again and leaves the
    // curved state in the record for the second.
    Obj(poly)->SetCurved(TRUE);
    EXPECT_EQ(UndoCurveStraight(nullptr, &op, record.get(), 0), 1);
    EXPECT_FALSE(Obj(poly)->IsCurved());
    EXPECT_EQ(UndoCurveStraight(nullptr, &op, record.get(), 0), 1);
    EXPECT_TRUE(Obj(poly)->IsCurved());
    KVSelectionSet none;
    EXPECT_EQ(CreateCurveStraightUndo(nullptr, &none), nullptr);
    EXPECT_EQ(UndoCurveStraight(nullptr, nullptr, record.get(), 0), 0);
}

TEST_F(Fixture, ShapeEditExchangesTheOutlineShapeAndGeometry)
{
    KVFrame* frame = AddFrame(frame_kind::kTextFrame);
    auto* shape = new KVTemplate;
    shape->m_shapeType = 5;
    shape->m_textRect = {1, 2, 3, 4};
    frame->m_pOutlineShape = shape;
    frame->m_outlineShapeTag = KVTemplate::kRecordTag;
    std::unique_ptr<KVUndoShapeEdit> record(CreateShapeEditUndo(nullptr, frame));
    ASSERT_TRUE(record);
    // The record needs a shape of its own; with a mere pointer to the frame's, the text box
    // changed below would change in the record too.
    ASSERT_TRUE(record->m_shape);
    // The edit: a new rectangle and text box.
    frame->SetRect(RECT{0, 0, 500, 500}, TRUE);
    shape->m_textRect = {9, 9, 9, 9};
    ASSERT_EQ(UndoShapeEdit(nullptr, &op, record.get(), 0), 1);
    // The shape is read from the frame again, since the exchange may have put another object there
    // and the local pointer need not be the frame's any more.
    auto* back = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_textRect.left, 1);
    EXPECT_EQ(frame->m_rect.right, 3000);
    // The edited rectangle is now in the record, which is how the second run can give the right
    // edge of 500 back.
    EXPECT_EQ(record->m_rect.right, 500);
    ASSERT_EQ(UndoShapeEdit(nullptr, &op, record.get(), 0), 1);
    EXPECT_EQ(dynamic_cast<KVTemplate*>(frame->m_pOutlineShape)->m_textRect.left, 9);
    EXPECT_EQ(frame->m_rect.right, 500);

    // Gone frame: the handler fails.
    record->m_frameNumber = 999999;
    EXPECT_EQ(UndoShapeEdit(nullptr, &op, record.get(), 0), 0);
    // A code no class owns gives no record.
    shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    shape->m_shapeType = 150;
    EXPECT_EQ(CreateShapeEditUndo(nullptr, frame), nullptr);
}
