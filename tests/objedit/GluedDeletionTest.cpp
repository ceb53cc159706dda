// Deleting a glued connector or a shape with connectors glued to it, driven by real pointer and
// key events: no frame that stays names a frame that went, the file saved then reopens, the
// shape can be released without an internal-error box, and undo gives back the file saved before.
#include <QKeyEvent>

#include <filesystem>

#include "docmodel/DocStorage.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/MessageBox.h"
#include "tests/objedit/ConnectorTestSupport.h"

using namespace pointer_test;

namespace {

// Two shapes joined by two connectors, both running from the left shape to the right one. Glue is
// recorded on both sides: a shape keeps a pair of connector number and site, and a connector keeps
// the frame number at each end. The tests delete one side through the Delete key, then check that
// the other side has dropped its half, that the saved file agrees, and that undo and redo restore
// or drop both halves together.
class GluedDeletion : public TwoShapes {
protected:
    void SetUp() override
    {
        TwoShapes::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the drawing below would go on with shapes that may not exist.
        if (HasFatalFailure())
            return;
        // The sites chosen here are the ones FindAttachment must give back after an undo: kRight
        // on the left shape, kLeft on the right one.
        m_glued = DrawConnector(Site(m_left, kRight), Site(m_right, kLeft));
        ASSERT_NE(m_glued, nullptr);
        // A second connector on the right shape, so that its list keeps a pair that is not touched.
        m_other = DrawConnector(Site(m_left, kBottom), Site(m_right, kTop));
        ASSERT_NE(m_other, nullptr);
        // The glue is checked from both sides before a test relies on it: the frame numbers in the
        // connector, then the site in the shape's list.
        ASSERT_EQ(Connector(m_glued).m_startFrameId, Number(m_left));
        ASSERT_EQ(Connector(m_glued).m_endFrameId, Number(m_right));
        ASSERT_EQ(Shape(m_right).FindAttachment(Number(m_other)), kTop);
        SetSelectTool(Op());
        // With the drawing of the connectors off the history, the first Undo in a test takes back
        // the deletion and nothing older.
        Undo().Clear();
    }

    // Searches by number, so a test can ask for a frame after its deletion without using the old
    // pointer. Gives null when the list has no such frame.
    KVFrame* Floating(LONG number)
    {
        for (KVFrame* f = Doc()->GetAnchoredFrameList()->GetHead(); f; f = Doc()->GetAnchoredFrameList()->GetNext(f))
            if (Number(f) == number)
                return f;
        return nullptr;
    }

    // The frame alone selected, then the Delete key as the view gets it.
    void DeleteByKey(KVFrame* frame)
    {
        SetSelectTool(Op());
        // What was selected before goes first, otherwise the key would delete it along with the
        // frame.
        Op().m_selection->RemoveAll(FALSE);
        Op().m_selection->AddTail(frame);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // sendEvent returns only once the widget has handled the key; Settle then runs before a
        // test looks at the result.
        QCoreApplication::sendEvent(View()->GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->GetWidget(), &release);
        Settle();
    }
    // Every pair of every shape and every connector end of the saved file names a connector or a
    // shape of that file.
    void ExpectReopenedGlueConsistent(const char* name)
    {
        // A copy is opened, beside whatever keeps the saved file open.
        const std::filesystem::path copy = Path("reopened.mlv");
        // The copy has a fixed name and the helper can run more than once in a test, so an earlier
        // copy is replaced.
        std::filesystem::copy_file(Path(name), copy, std::filesystem::copy_options::overwrite_existing);
        CKivDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(CString::FromUtf8(copy.string()))) << name;
        KVFrameList* list = reopened.GetAnchoredFrameList();
        ASSERT_NE(list, nullptr);
        // Looks in the reopened document and not in the live one, so a number counts as valid only
        // if the file itself holds the frame.
        auto find = [&](LONG number) -> KVFrame* {
            for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
                if (Number(f) == number)
                    return f;
            return nullptr;
        };
        // Declared ahead of the releases further down, so that a box they raise is recorded for
        // the last check.
        RecordingMessageBoxPresenter boxes;
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
            if (KVTemplate* shape = drawframe::OutlineShapeOf(f)) {
                KVAttachmentArray pairs;
                shape->GetAttachments(pairs);
                for (INT_PTR i = 0; i < pairs.GetSize(); ++i) {
                    KVFrame* connector = find(pairs[i].frameNumber);
                    // A number that leads to no frame fails here as well as one that leads to a
                    // frame of another kind.
                    EXPECT_TRUE(connector && connector->m_kind == frame_kind::kConnector)
                        << name << ": shape " << Number(f) << " names frame " << pairs[i].frameNumber;
                }
            }
            auto* connector = f->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(f->m_pContent) : nullptr;
            if (!connector)
                continue;
            // An end that holds 0 is free and passes; another number must lead to a frame with an
            // outline shape.
            for (LONG id : {connector->m_startFrameId, connector->m_endFrameId}) {
                EXPECT_TRUE(id == 0 || drawframe::OutlineShapeOf(find(id)))
                    << name << ": connector " << Number(f) << " names frame " << id;
            }
        }
        // Releasing every shape of the reopened file finds a connector for every pair.
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
            // The releases have a loop of their own, after the checks. Releasing a shape sets the
            // connector ends glued to it to 0, so doing it in the first loop would wipe links
            // before they had been looked at.
            if (KVTemplate* shape = drawframe::OutlineShapeOf(f)) {
                EXPECT_TRUE(shape->ReleaseAttachments(&reopened, f)) << name << ": shape " << Number(f);
            }
        }
        EXPECT_TRUE(boxes.boxes.empty()) << name << ": no internal-error box";
    }

    KVFrame* m_glued = nullptr;
    KVFrame* m_other = nullptr;
};
}  // namespace

TEST_F(GluedDeletion, ADeletedConnectorLeavesTheShapesItWasGluedTo)
{
    // Both numbers are read before the deletion, since afterwards the deleted connector is known
    // only by its number.
    const LONG number = Number(m_glued), other = Number(m_other);
    const Streams before = SavedCopy("before-connector-delete.mlv");
    const int frames = FloatingCount();
    DeleteByKey(m_glued);
    ASSERT_EQ(FloatingCount(), frames - 1) << "the Delete key took the connector";
    EXPECT_EQ(Floating(number), nullptr);
    // FindAttachment gives 0 when the shape has no pair for that number.
    EXPECT_EQ(Shape(m_left).FindAttachment(number), 0);
    EXPECT_EQ(Shape(m_right).FindAttachment(number), 0);
    EXPECT_EQ(Shape(m_left).FindAttachment(other), kBottom) << "the other connector stays glued";
    EXPECT_EQ(Shape(m_right).FindAttachment(other), kTop);
    const Streams after = SavedCopy("after-connector-delete.mlv");
    ExpectReopenedGlueConsistent("after-connector-delete.mlv");
    // The second round undoes a deletion that was made by redo and not by the key, so it shows
    // that a redo leaves the glue and the history fit for another undo.
    for (int round = 0; round < 2; ++round) {
        SetSelectTool(Op());
        ASSERT_TRUE(Undo().Undo(&Op()));
        // The frame must come back under its old number, because the pairs in the shapes name it
        // by that number.
        ASSERT_NE(Floating(number), nullptr);
        EXPECT_EQ(Shape(m_left).FindAttachment(number), kRight) << "the shapes name the connector again";
        EXPECT_EQ(Shape(m_right).FindAttachment(number), kLeft);
        ExpectSame(before, SavedCopy("connector-delete-undone.mlv"), "undoing the deletion");
        ASSERT_TRUE(Undo().Redo(&Op()));
        EXPECT_EQ(Floating(number), nullptr);
        EXPECT_EQ(Shape(m_right).FindAttachment(number), 0);
        ExpectSame(after, SavedCopy("connector-delete-redone.mlv"), "redoing the deletion");
    }
    RecordingMessageBoxPresenter boxes;
    // After the last redo only the pair of the other connector should be left. A leftover pair for
    // the deleted one would have no connector to be released from.
    EXPECT_TRUE(Shape(m_right).ReleaseAttachments(Doc(), m_right));
    EXPECT_TRUE(boxes.boxes.empty()) << "no internal-error box";
    EXPECT_EQ(Connector(m_other).m_endFrameId, 0) << "released, the other connector lets go";
}

TEST_F(GluedDeletion, ADeletedShapeFreesTheConnectorEndsWhereTheyAre)
{
    const LONG shape = Number(m_right);
    // Both connectors end on the right shape, so these are the two points that lose their glue.
    // They are noted now to show that letting go does not move them.
    const POINT glued = End(m_glued, true), other = End(m_other, true);
    const Streams before = SavedCopy("before-shape-delete.mlv");
    RecordingMessageBoxPresenter boxes;
    DeleteByKey(m_right);
    ASSERT_EQ(Floating(shape), nullptr) << "the Delete key took the shape";
    for (KVFrame* frame : {m_glued, m_other}) {
        EXPECT_EQ(Connector(frame).m_endFrameId, 0) << "the end is free";
        EXPECT_EQ(Connector(frame).m_startFrameId, Number(m_left)) << "the start stays glued";
    }
    EXPECT_EQ(End(m_glued, true).x, glued.x) << "the end stays where it was";
    EXPECT_EQ(End(m_glued, true).y, glued.y);
    EXPECT_EQ(End(m_other, true).x, other.x);
    EXPECT_EQ(End(m_other, true).y, other.y);
    const Streams after = SavedCopy("after-shape-delete.mlv");
    ExpectReopenedGlueConsistent("after-shape-delete.mlv");
    for (int round = 0; round < 2; ++round) {
        SetSelectTool(Op());
        ASSERT_TRUE(Undo().Undo(&Op()));
        // The shape is looked up again by number, as the old pointer is not relied on after the
        // deletion. The connectors stayed in the document, so their pointers still serve.
        KVFrame* back = Floating(shape);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Shape(back).FindAttachment(Number(m_glued)), kLeft) << "the shape keeps its pairs";
        EXPECT_EQ(Shape(back).FindAttachment(Number(m_other)), kTop);
        EXPECT_EQ(Connector(m_glued).m_endFrameId, shape) << "the connector ends are glued again";
        EXPECT_EQ(Connector(m_other).m_endFrameId, shape);
        ExpectSame(before, SavedCopy("shape-delete-undone.mlv"), "undoing the deletion");
        ASSERT_TRUE(Undo().Redo(&Op()));
        EXPECT_EQ(Connector(m_glued).m_endFrameId, 0);
        ExpectSame(after, SavedCopy("shape-delete-redone.mlv"), "redoing the deletion");
    }
    // The left shape, whose connectors both stayed, is released without an internal-error box.
    EXPECT_TRUE(Shape(m_left).ReleaseAttachments(Doc(), m_left));
    EXPECT_TRUE(boxes.boxes.empty()) << "no internal-error box";
}

TEST_F(GluedDeletion, AShapeAndItsConnectorDeletedTogetherComeBackGlued)
{
    const LONG shape = Number(m_right), number = Number(m_glued);
    const Streams before = SavedCopy("before-both-delete.mlv");
    // DeleteByKey selects a single frame, so the selection of two and the key press are written
    // out here.
    SetSelectTool(Op());
    Op().m_selection->RemoveAll(FALSE);
    Op().m_selection->AddTail(m_right);
    Op().m_selection->AddTail(m_glued);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(View()->GetWidget(), &press);
    Settle();
    ASSERT_EQ(Floating(shape), nullptr);
    ASSERT_EQ(Floating(number), nullptr);
    // The link between the two deleted frames goes with them. What needs ungluing are the two
    // links that reach outside: the left shape's pair for the glued connector, and the other
    // connector's end on the right shape.
    EXPECT_EQ(Shape(m_left).FindAttachment(number), 0) << "the shape that stays forgets the connector";
    EXPECT_EQ(Connector(m_other).m_endFrameId, 0) << "the connector that stays lets go of the shape";
    SavedCopy("after-both-delete.mlv");
    ExpectReopenedGlueConsistent("after-both-delete.mlv");
    SetSelectTool(Op());
    // One Undo has to bring back both frames and all their glue, so the deletion of two frames
    // counts as a single step.
    ASSERT_TRUE(Undo().Undo(&Op()));
    ExpectSame(before, SavedCopy("both-delete-undone.mlv"), "undoing the deletion");
}

TEST_F(GluedDeletion, AShapePlacedInTheTextAndDeletedFreesTheConnectorEnds)
{
    constexpr UINT kTreatAsCharCommand = 4504;
    const LONG shape = Number(m_right);
    SetSelectTool(Op());
    Op().m_selection->RemoveAll(FALSE);
    Op().m_selection->AddTail(m_right);
    View()->SendMessage(WM_COMMAND, kTreatAsCharCommand, 0);
    Settle();
    ASSERT_TRUE(m_right->IsPlacedInText());
    ASSERT_EQ(Connector(m_glued).m_endFrameId, shape) << "placed in the text, the shape keeps its glue";
    // Placing the shape in the text is dropped from the history, so the Undo below goes back to
    // the placed shape and not to the floating one. The file to compare with is saved after this
    // for the same reason.
    Undo().Clear();
    const Streams before = SavedCopy("before-inline-delete.mlv");
    RecordingMessageBoxPresenter boxes;
    DeleteByKey(m_right);
    ASSERT_EQ(Floating(shape), nullptr) << "the Delete key took the shape";
    EXPECT_EQ(Connector(m_glued).m_endFrameId, 0);
    EXPECT_EQ(Connector(m_other).m_endFrameId, 0);
    SavedCopy("after-inline-delete.mlv");
    ExpectReopenedGlueConsistent("after-inline-delete.mlv");
    SetSelectTool(Op());
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(Connector(m_glued).m_endFrameId, shape) << "the connector ends are glued again";
    EXPECT_EQ(Connector(m_other).m_endFrameId, shape);
    ExpectSame(before, SavedCopy("inline-delete-undone.mlv"), "undoing the deletion");
    EXPECT_TRUE(boxes.boxes.empty()) << "no internal-error box";
}

TEST_F(GluedDeletion, WithUndoSuspendedADeletionStillUngluesWhatStays)
{
    struct Case {
        const char* what;
        bool shape;  // the right shape deleted, else the glued connector
    };
    for (const Case c : {Case{"a connector", false}, Case{"a shape", true}}) {
        // Each case deletes a frame that the other one needs, so the shapes and connectors are
        // built again for it.
        SetUp();
        const LONG shape = Number(m_right), number = Number(m_glued);
        // Suspended for the deletion alone and released before the next ASSERT, because a failed
        // ASSERT leaves the function and would keep this global set for later tests.
        g_undoSuspended = 1;
        DeleteByKey(c.shape ? m_right : m_glued);
        g_undoSuspended = 0;
        ASSERT_EQ(Floating(c.shape ? shape : number), nullptr) << c.what;
        if (c.shape) {
            EXPECT_EQ(Connector(m_glued).m_endFrameId, 0) << c.what;
            EXPECT_EQ(Connector(m_other).m_endFrameId, 0) << c.what;
        } else {
            EXPECT_EQ(Shape(m_left).FindAttachment(number), 0) << c.what;
            EXPECT_EQ(Shape(m_right).FindAttachment(number), 0) << c.what;
        }
        SavedCopy("suspended-delete.mlv");
        ExpectReopenedGlueConsistent("suspended-delete.mlv");
        TearDown();
    }
}
