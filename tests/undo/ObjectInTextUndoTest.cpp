// Deleting an object placed in the text and turning a shape into a text frame are one undo step
// each: undo gives back the file saved before the edit byte for byte, redo the file saved after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "tables/KVFrameMove.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/editing/AttrTablesCut.h"
#include "tests/editing/SameStreams.h"
#include "tests/editing/StreamsSupport.h"
#include "undo/KVUndoFramePlacement.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoObjectInText.h"
#include "undo/KVUndoTextRecords.h"
#include "undo/SelectionDrop.h"

namespace {
namespace fs = std::filesystem;
using stream_test::Streams;
using stream_test::StreamsOf;

class ObjectInTextUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("object-in-text-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        m_selection.RemoveAll(FALSE);
        if (m_doc)
            m_doc->OnCloseDocument();
        m_doc.reset();
        fs::remove_all(m_dir);
    }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }

    // Two paragraphs of body text and what build adds, saved, opened again and laid out: the file
    // an undo has to give back.
    void Open(const std::function<void(CKivDoc&)>& build)
    {
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            doc.m_kivOp->m_document = &doc;
            docbuild::FillLines(doc.m_bodyPages->GetAt(0)->GetFirstFrame(),
                                {{u"글 사이에 놓인 개체들\n"}, {u"둘째 문단의 글\n"}});
            build(doc);
            doc.SetModifiedFlag(TRUE);
            ASSERT_TRUE(doc.DoSave(Path("built.mlv")));
            doc.OnCloseDocument();
        }
        m_doc = std::make_unique<CKivDoc>();
        ASSERT_TRUE(m_doc->OnOpenDocument(Path("built.mlv")));
        KVKivOp* op = Op();
        op->m_document = m_doc.get();
        op->m_caret = m_doc->GetCaret();
        op->m_selection = &m_selection;
        m_doc->GetCaret()->m_context = op;
        m_doc->ReflowFrom(m_doc->GetFirstTextLine(), nullptr, TRUE);
        m_doc->SetModifiedFlag(TRUE);
        m_before = Saved("before.mlv");
        m_tablesBefore = stream_test::AttrTableSizes::Of(*m_doc);
    }
    // A rectangle of the kind placed in the first line at offset.
    static KVFrame* PlaceInText(CKivDoc& doc, BYTE kind, int offset)
    {
        KVFrame* frame = doc.NewFrame(kind);
        frame->SetRect(RECT{0, 0, 900, 600}, TRUE);
        frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
        EXPECT_NE(doc.m_kivOp->InsertAnchoredObject(doc.GetFirstTextLine(), offset, frame, FALSE, KVFrame::kNoOrder),
                  nullptr);
        return frame;
    }

    // A floating rectangle on the first page, anchored to the first paragraph.
    static KVFrame* FloatRectangle(CKivDoc& doc)
    {
        KVFrame* shape = doc.NewFrame(frame_kind::kRectangle);
        shape->SetRect(RECT{1500, 3000, 4500, 5000}, TRUE);
        doc.m_kivOp->InsertFloatingObject(TRUE, shape, doc.m_bodyPages->GetAt(0), 0, anchor_kind::kParagraph,
                                          KVFrame::kNoOrder);
        return shape;
    }

    // A small rectangle anchored after the first character of the frame's text.
    static KVFrame* AnchorRectangleInFrameText(CKivDoc& doc, KVFrame* frame)
    {
        KVFrame* picture = doc.NewFrame(frame_kind::kRectangle);
        picture->SetRect(RECT{0, 0, 400, 300}, TRUE);
        picture->SetPage(doc.m_bodyPages->GetAt(0), 0);
        EXPECT_NE(doc.m_kivOp->InsertAnchoredObject(frame->GetFirstLine(), 1, picture, FALSE, KVFrame::kNoOrder),
                  nullptr);
        return picture;
    }
    // A text frame placed in the first line at offset 3, a rectangle anchored in its own text.
    static KVFrame* PlaceTextFrameHoldingARectangle(CKivDoc& doc, KVFrame** rectangle = nullptr)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetRect(RECT{0, 0, 3000, 1500}, TRUE);
        frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
        if (!frame->m_pContent)
            frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
        docbuild::FillLines(frame, {{u"틀 안의 글\n"}});
        EXPECT_NE(doc.m_kivOp->InsertAnchoredObject(doc.GetFirstTextLine(), 3, frame, FALSE, KVFrame::kNoOrder),
                  nullptr);
        KVFrame* picture = AnchorRectangleInFrameText(doc, frame);
        if (rectangle)
            *rectangle = picture;
        return frame;
    }

    // Saved as a copy: a save the document remembers would forget the undo history.
    Streams Saved(const char* name)
    {
        m_doc->m_bRemember = FALSE;
        EXPECT_TRUE(m_doc->DoSave(Path(name)));
        return StreamsOf(m_dir / name);
    }
    static void ExpectSame(const Streams& a, const Streams& b, const char* when)
    {
        stream_test::ExpectSameStreams(a, b, when);
    }
    // Saved with the attribute tables cut back to their sizes before the edit: an entry the
    // edit added stays in its table, unused, once the edit is undone.
    Streams SavedAsBefore(const char* name)
    {
        return stream_test::WithAttrTablesCutTo(*m_doc, m_tablesBefore, [&] { return Saved(name); });
    }
    // The edit is on the undo stack under code: undo gives the file before it, redo the file
    // after it, and again.
    void ExpectUndoAndRedoGiveTheFiles(UINT code)
    {
        ASSERT_EQ(Undo().GetUndoStack().count, 1);
        EXPECT_EQ(Undo().GetUndoStack().top->code, code);
        const Streams after = Saved("after.mlv");
        ASSERT_TRUE(Undo().Undo(Op()));
        ExpectSame(m_before, SavedAsBefore("undone.mlv"), "after undo");
        ASSERT_TRUE(Undo().Redo(Op()));
        ExpectSame(after, Saved("redone.mlv"), "after redo");
        ASSERT_TRUE(Undo().Undo(Op()));
        ExpectSame(m_before, SavedAsBefore("undone-again.mlv"), "after a second undo");
    }

    // A floating rectangle anchored in the first paragraph behind its first three characters,
    // saved and opened again; its frame number.
    DWORD OpenWithARectangleBehindThreeCharacters()
    {
        DWORD number = 0;
        Open([&](CKivDoc& doc) {
            KVFrame* shape = FloatRectangle(doc);
            ASSERT_TRUE(shape->ReattachAt(doc.GetFirstTextLine(), 3));
            number = shape->m_frameNumber;
        });
        return number;
    }
    void ExpectAnchoredBehindTheThreeCharacters(DWORD number) const
    {
        KVFrame* back = Anchored(number);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_pAnchorLine, m_doc->GetFirstTextLine());
        EXPECT_EQ(back->m_anchorIndex, 3);
    }
    // The view at dpi dots per inch and 100 %; the file before the edit is saved again, since the
    // edit context is stored with the document.
    void ViewAt(int dpi)
    {
        Op()->m_dpiX = Op()->m_dpiY = dpi;
        Op()->m_zoom = 100;
        m_before = Saved("before.mlv");
    }

    KVKivOp* Op() const { return m_doc->m_kivOp.get(); }
    KVUndoManager& Undo() const { return *m_doc->GetUndoManager(); }
    KVFrame* Anchored(DWORD number) const { return m_doc->GetAnchoredFrameList()->FindByNumber(number); }
    void SelectOnly(KVFrame* frame)
    {
        m_selection.RemoveAll(FALSE);
        m_selection.AddTail(frame);
    }

    fs::path m_dir;
    std::unique_ptr<CKivDoc> m_doc;
    KVSelectionSet m_selection;
    Streams m_before;
    stream_test::AttrTableSizes m_tablesBefore;
};

// The deleted object is the first or the last of the anchored frames: either way it comes back
// at its place in the list, which the file keeps.
TEST_F(ObjectInTextUndo, AnObjectDeletedFromTheTextComesBackAtItsPlace)
{
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        DWORD numbers[2] = {};
        Open([&](CKivDoc& doc) {
            numbers[0] = PlaceInText(doc, frame_kind::kRectangle, 2)->m_frameNumber;
            numbers[1] = PlaceInText(doc, frame_kind::kEllipse, 6)->m_frameNumber;
        });
        KVLine* line = m_doc->GetFirstTextLine();
        const int nodes = line->GetNodeCount();
        KVFrame* object = Anchored(numbers[which]);
        ASSERT_NE(object, nullptr);
        SelectOnly(object);
        ASSERT_NE(object->m_pPage, nullptr);
        ASSERT_TRUE(object->IsPlacedInText());
        ASSERT_EQ(m_doc->m_flags & kivdoc_flags::kReadOnly, 0u);
        Op()->DeleteSelectedObjects(TRUE);
        EXPECT_EQ(Anchored(numbers[which]), nullptr);
        EXPECT_EQ(m_doc->GetFirstTextLine()->GetNodeCount(), nodes - 1);
        EXPECT_TRUE(m_selection.IsEmpty());
        ExpectUndoAndRedoGiveTheFiles(kUndoInlineObjectCode);
        KVFrame* back = Anchored(numbers[which]);
        ASSERT_NE(back, nullptr) << "the second undo put it back";
        EXPECT_EQ(m_selection.GetHeadObject(), back);
        EXPECT_TRUE(back->IsPlacedInText());
        TearDown();
        SetUp();
    }
}

// A block deleted from the text takes the objects anchored in it along; undo puts each back at
// its place in the anchored-frame list, which need not follow the text (the later-placed object
// stands earlier in the line here), and which the file keeps.
TEST_F(ObjectInTextUndo, ObjectsInADeletedBlockComeBackAtTheirPlacesInTheList)
{
    struct BlockCase {
        const char* name;
        int from, to;  // the block, in the first line's nodes (objects at 2 and 7)
    };
    const BlockCase cases[] = {
        {"the object placed second, first in the text", 1, 4},
        {"the object placed first, second in the text", 6, 9},
        {"both", 1, 9},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open([&](CKivDoc& doc) {
            PlaceInText(doc, frame_kind::kRectangle, 6);
            PlaceInText(doc, frame_kind::kEllipse, 2);
        });
        KVCaret* caret = m_doc->GetCaret();
        KVLine* line = m_doc->GetFirstTextLine();
        caret->SetPos(line, c.from, caret_mode::kCaret);
        caret->SetAnchor(line, c.from);
        caret->SetPos(line, c.to, caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(TRUE));
        ASSERT_LT(m_doc->GetAnchoredFrameList()->GetCount(), 2);
        // Laid out as the view shows it: the deletion leaves its line to the next layout, which
        // the redo does at once.
        m_doc->ReflowFrom(m_doc->GetFirstTextLine(), nullptr, TRUE);
        ExpectUndoAndRedoGiveTheFiles(undo_code::kDeleteBlock);
        TearDown();
        SetUp();
    }
}

// A selected object whose anchor lies in a deleted block leaves the object selection with it,
// and so does one anchored in the text of a deleted frame: the selection does not own what it
// holds, and the frame goes for good once the history is cleared (as a save clears it) or at
// once when the block is deleted without a record.
TEST_F(ObjectInTextUndo, ASelectedObjectInADeletedBlockLeavesTheSelection)
{
    struct SelectedCase {
        const char* name;
        bool insideFrame;  // the selected object is anchored in a text frame's text, not the body's
        BOOL record;
    };
    for (const SelectedCase& c : {SelectedCase{"in the body text, recorded", false, TRUE},
                                  SelectedCase{"in the body text, not recorded", false, FALSE},
                                  SelectedCase{"in a text frame's text, recorded", true, TRUE}}) {
        SCOPED_TRACE(c.name);
        DWORD selected = 0;
        Open([&](CKivDoc& doc) {
            KVFrame* picture = nullptr;
            if (c.insideFrame)
                PlaceTextFrameHoldingARectangle(doc, &picture);
            else
                picture = PlaceInText(doc, frame_kind::kRectangle, 3);
            selected = picture->m_frameNumber;
        });
        KVFrame* object = m_doc->FindFrameById(selected);
        ASSERT_NE(object, nullptr);
        SelectOnly(object);
        KVCaret* caret = m_doc->GetCaret();
        KVLine* line = m_doc->GetFirstTextLine();
        caret->SetPos(line, 2, caret_mode::kCaret);
        caret->SetAnchor(line, 2);
        caret->SetPos(line, 5, caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(c.record));
        ASSERT_EQ(m_doc->FindFrameById(selected), nullptr) << "the object left the document";
        EXPECT_EQ(m_selection.FindNode(object), nullptr);
        EXPECT_TRUE(m_selection.IsEmpty());
        Undo().Clear();
        TearDown();
        SetUp();
    }
}

// The object inside the deleted frame comes back at its own place in the anchored-frame list,
// after an object that stood before it there, whether the frame is deleted as an object or with
// a block of the text.
TEST_F(ObjectInTextUndo, AnObjectInsideTheDeletedFrameComesBackAtItsPlaceInTheList)
{
    for (bool asBlock : {false, true}) {
        SCOPED_TRACE(asBlock ? "with a block" : "as an object");
        DWORD outer = 0;
        Open([&](CKivDoc& doc) {
            PlaceInText(doc, frame_kind::kEllipse, 8);
            outer = PlaceTextFrameHoldingARectangle(doc)->m_frameNumber;
        });
        ASSERT_EQ(m_doc->GetAnchoredFrameList()->GetCount(), 3);
        if (asBlock) {
            KVCaret* caret = m_doc->GetCaret();
            KVLine* line = m_doc->GetFirstTextLine();
            caret->SetPos(line, 2, caret_mode::kCaret);
            caret->SetAnchor(line, 2);
            caret->SetPos(line, 5, caret_mode::kBlock);
            ASSERT_TRUE(caret->DeleteBlock(TRUE));
            m_doc->ReflowFrom(m_doc->GetFirstTextLine(), nullptr, TRUE);
        } else {
            SelectOnly(Anchored(outer));
            Op()->DeleteSelectedObjects(TRUE);
        }
        ASSERT_EQ(m_doc->GetAnchoredFrameList()->GetCount(), 1);
        ExpectUndoAndRedoGiveTheFiles(asBlock ? undo_code::kDeleteBlock : kUndoInlineObjectCode);
        TearDown();
        SetUp();
    }
}

// A floating text frame deleted as an object takes the object anchored in its text along; undo
// puts that one back at its place in the anchored-frame list, after the object of the body text
// that stood before it there, and the file saved is the one from before, every stream of it.
TEST_F(ObjectInTextUndo, AnObjectInsideADeletedFloatingFrameComesBackAtItsPlaceInTheList)
{
    DWORD outer = 0;
    Open([&](CKivDoc& doc) {
        PlaceInText(doc, frame_kind::kEllipse, 4);
        KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetRect(RECT{1000, 4000, 4000, 5500}, TRUE);
        doc.m_kivOp->InsertFloatingObject(TRUE, frame, doc.m_bodyPages->GetAt(0), 0, anchor_kind::kPage,
                                          KVFrame::kNoOrder);
        if (!frame->m_pContent)
            frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
        docbuild::FillLines(frame, {{u"틀 안의 글\n"}});
        AnchorRectangleInFrameText(doc, frame);
        outer = frame->m_frameNumber;
    });
    // The floating frame stands in the anchored-frame list too, between the other two.
    ASSERT_EQ(m_doc->GetAnchoredFrameList()->GetCount(), 3);
    KVFrame* frame = m_doc->FindFrameById(outer);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->IsPlacedInText());
    SelectOnly(frame);
    Op()->DeleteSelectedObjects(TRUE);
    ASSERT_EQ(m_doc->GetAnchoredFrameList()->GetCount(), 1);
    ExpectUndoAndRedoGiveTheFiles(kUndoDeleteObjectsCode);
}

// A text frame placed in the text takes the object anchored in its own text with it, and brings
// it back.
TEST_F(ObjectInTextUndo, AnObjectInsideTheDeletedFrameGoesAndComesBackWithIt)
{
    DWORD outer = 0, inner = 0;
    Open([&](CKivDoc& doc) {
        KVFrame* picture = nullptr;
        outer = PlaceTextFrameHoldingARectangle(doc, &picture)->m_frameNumber;
        inner = picture->m_frameNumber;
    });
    ASSERT_NE(Anchored(inner), nullptr);
    SelectOnly(Anchored(outer));
    Op()->DeleteSelectedObjects(TRUE);
    EXPECT_EQ(Anchored(outer), nullptr);
    EXPECT_EQ(Anchored(inner), nullptr) << "the object in its text went with it";
    ExpectUndoAndRedoGiveTheFiles(kUndoInlineObjectCode);
    EXPECT_NE(Anchored(outer), nullptr);
    EXPECT_NE(Anchored(inner), nullptr);
}

TEST_F(ObjectInTextUndo, ARedoFailsWhenNoObjectStandsAtTheRecordedPlace)
{
    DWORD number = 0;
    Open([&](CKivDoc& doc) { number = PlaceInText(doc, frame_kind::kRectangle, 2)->m_frameNumber; });
    SelectOnly(Anchored(number));
    Op()->DeleteSelectedObjects(TRUE);
    ASSERT_TRUE(Undo().Undo(Op()));
    // The object leaves its place by another way than the history.
    KVFrame* object = Anchored(number);
    ASSERT_NE(object, nullptr);
    m_selection.RemoveAll(FALSE);
    object->DetachFromText();
    m_doc->GetAnchoredFrameList()->Unlink(object);
    delete object;
    EXPECT_FALSE(Undo().Redo(Op()));
}

// Floating or placed in the text, the shape comes back in place of the text frame, and the text
// frame again in place of the shape; the frame counter is the same throughout.
TEST_F(ObjectInTextUndo, AShapeTurnedIntoATextFrameComesBack)
{
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed);
        DWORD number = 0;
        Open([&](CKivDoc& doc) {
            if (placed) {
                number = PlaceInText(doc, frame_kind::kEllipse, 4)->m_frameNumber;
                return;
            }
            number = FloatRectangle(doc)->m_frameNumber;
        });
        const DWORD counter = m_doc->m_frameCounter;
        KVFrame* shape = Anchored(number);
        ASSERT_NE(shape, nullptr);
        SelectOnly(shape);
        Op()->ConvertShapeToTextFrame();
        KVFrame* text = Anchored(number);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_kind, frame_kind::kTextFrame);
        EXPECT_EQ(text->IsPlacedInText(), placed ? TRUE : FALSE);
        EXPECT_EQ(m_doc->m_frameCounter, counter) << "no frame keeps the outline frame's number";
        ExpectUndoAndRedoGiveTheFiles(kUndoAddTextToShapeCode);
        KVFrame* back = Anchored(number);
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back->m_kind, frame_kind::kTextFrame);
        EXPECT_EQ(m_selection.GetHeadObject(), back);
        EXPECT_NE(Op()->m_caret->GetFrame(), text) << "the caret left the text frame that went";
        TearDown();
        SetUp();
    }
}

}  // namespace

// A new text frame takes the caret into its text; undoing it puts the caret back where the frame
// was anchored, so that the caret never stands in a frame that the undo record frees with itself
// (the random-use run found the table editor reading such a freed frame).
TEST_F(ObjectInTextUndo, UndoingANewTextFrameTakesTheCaretOutOfIt)
{
    Open([](CKivDoc&) {});
    KVLine* line = m_doc->GetFirstTextLine();
    KVFrame* frame = m_doc->CreateTextFrame(line->GetPage(), RECT{0, 0, 0, 0});
    ASSERT_NE(frame, nullptr);
    frame->m_flags[1] |= 0x30;
    ASSERT_NE(Op()->InsertAnchoredObject(line, 3, frame, FALSE, KVFrame::kNoOrder), nullptr);
    KVUndoNewFrame* record = CreateNewFrameUndo(&Undo(), Op(), frame, FALSE);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(Undo().Push(kUndoNewFrameCode, record));
    m_doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 0, Op());
    KVCaret* caret = m_doc->GetCaret();
    caret->SetToFrameStart(frame, FALSE);
    ASSERT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, frame);

    ASSERT_TRUE(Undo().Undo(Op()));
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_EQ(caret->m_line, m_doc->GetFirstTextLine());
    EXPECT_EQ(caret->m_offset, 3);
    Undo().Clear();  // the record goes, and the frame with it
    caret->Update();
    EXPECT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, m_doc->m_bodyPages->GetAt(0)->GetFirstFrame());
}

// A floating shape turned into a text frame takes the caret into the frame's text; undone, the
// text frame goes into the undo record, which frees it with its lines once it goes: the caret,
// while the shape is selected, names no line of it but the start of the page (the random-use
// run found a page break read the freed line for the caret's frame after a save cleared the
// history).
TEST_F(ObjectInTextUndo, UndoingAShapeTurnedIntoATextFrameTakesTheCaretOutOfIt)
{
    DWORD number = 0;
    Open([&](CKivDoc& doc) {
        number = FloatRectangle(doc)->m_frameNumber;
    });
    SelectOnly(Anchored(number));
    Op()->ConvertShapeToTextFrame();
    KVFrame* text = Anchored(number);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetFirstLine(), nullptr);
    KVCaret* caret = m_doc->GetCaret();
    caret->SetToFrameStart(text, FALSE);
    ASSERT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, text);

    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(m_selection.GetHeadObject(), Anchored(number)) << "the shape is back, selected";
    Undo().Clear();  // the record goes, and the text frame with it
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, m_doc->m_bodyPages->GetAt(0)->GetFirstFrame());
}

// A floating frame anchored in the first paragraph behind three characters typed ahead of it is
// dragged below the second paragraph, and its anchor follows it there. Undone, the anchor goes
// back behind those characters, not to the start of the paragraph under the frame: the typing's
// own record would take the anchor for a typed character.
TEST_F(ObjectInTextUndo, ADraggedFloatingFrameIsAnchoredAgainWhereItsAnchorStood)
{
    const DWORD number = OpenWithARectangleBehindThreeCharacters();
    KVFrame* shape = Anchored(number);
    ASSERT_NE(shape, nullptr);
    ASSERT_FALSE(shape->IsPlacedInText());
    KVLine* first = m_doc->GetFirstTextLine();
    ASSERT_EQ(shape->m_pAnchorLine, first);
    ASSERT_EQ(shape->m_anchorIndex, 3);
    KVLine* second = GetNextLineInFlow(first);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->IsParagraphEnd()) << "one line a paragraph";

    SelectOnly(shape);
    KVUndoDragFrames* record = CreateDragUndo(&Undo(), &m_selection);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(Undo().Push(kUndoDragFramesCode, record));
    const KVFrame* holder = first->m_pOwner->m_pOwnerFrame;
    const LONG top = holder->m_rect.top + first->m_position + shape->m_outerMargins.top + 1;
    const LONG height = shape->m_rect.bottom - shape->m_rect.top;
    shape->SetRect(RECT{shape->m_rect.left, top, shape->m_rect.right, top + height}, TRUE);
    ASSERT_TRUE(ReanchorUnderFrame(shape));
    shape->UpdateAnchorOffset();
    ASSERT_EQ(shape->m_pAnchorLine, second);
    ASSERT_EQ(shape->m_anchorIndex, 0);
    m_doc->SetModifiedFlag(TRUE);

    ExpectUndoAndRedoGiveTheFiles(kUndoDragFramesCode);
    ExpectAnchoredBehindTheThreeCharacters(number);
}

// The same frame moved by the pointer (a move record keeps only the offset and the pages): its
// anchor follows it below the second paragraph, and the undo gives it back its place behind the
// three characters, not the place the text under the frame's old rectangle would give now.
TEST_F(ObjectInTextUndo, AMovedFloatingFrameIsAnchoredAgainWhereItsAnchorStood)
{
    const DWORD number = OpenWithARectangleBehindThreeCharacters();
    ViewAt(1440);  // a device pixel is a twip
    KVFrame* shape = Anchored(number);
    ASSERT_NE(shape, nullptr);
    KVLine* first = m_doc->GetFirstTextLine();
    ASSERT_EQ(shape->m_pAnchorLine, first);
    ASSERT_EQ(shape->m_anchorIndex, 3);
    KVLine* second = GetNextLineInFlow(first);
    ASSERT_NE(second, nullptr);

    SelectOnly(shape);
    const KVFrame* holder = first->m_pOwner->m_pOwnerFrame;
    const LONG dy = holder->m_rect.top + first->m_position + shape->m_outerMargins.top + 1 - shape->m_rect.top;
    KVUndoFrameList* record = CreateFrameMoveUndo(&Undo(), &m_selection, 1, 1, 0, dy);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(Undo().Push(kUndoMoveFramesCode, record));
    DropSelection(Op(), nullptr, m_doc->m_bodyPages->GetAt(0), &m_selection, POINT{0, dy});
    ASSERT_EQ(shape->m_pAnchorLine, second);
    ASSERT_EQ(shape->m_anchorIndex, 0);

    ExpectUndoAndRedoGiveTheFiles(kUndoMoveFramesCode);
    ExpectAnchoredBehindTheThreeCharacters(number);
}

// A run of arrow-key nudges is one move record, made anew at each nudge: it keeps the anchor's
// place from before the run's first nudge, not from before its last.
TEST_F(ObjectInTextUndo, ARunOfNudgesIsAnchoredAgainWhereTheAnchorStoodBeforeTheRun)
{
    const DWORD number = OpenWithARectangleBehindThreeCharacters();
    ViewAt(15);  // a device pixel is 96 twips
    KVFrame* shape = Anchored(number);
    ASSERT_NE(shape, nullptr);
    KVLine* first = m_doc->GetFirstTextLine();
    KVLine* second = GetNextLineInFlow(first);
    ASSERT_NE(second, nullptr);
    SelectOnly(shape);
    constexpr UINT kDown = 40;
    for (int i = 0; i < 200 && shape->m_pAnchorLine == first; ++i)
        Op()->NudgeSelection(kDown, 1);
    ASSERT_EQ(shape->m_pAnchorLine, second) << "nudged down into the second paragraph";
    Op()->NudgeSelection(kDown, 1);

    ExpectUndoAndRedoGiveTheFiles(kUndoMoveFramesCode);
    ExpectAnchoredBehindTheThreeCharacters(number);
}

// Undoing a new object placed in the text takes its anchor node out of the line: a caret, or the
// ends of a block, behind it step back with the characters, so that a caret before the paragraph
// end stays before it (left where it was, it stood past the paragraph end, and what was typed
// next went behind the end of the text).
TEST_F(ObjectInTextUndo, UndoingANewObjectInTheTextKeepsTheCaretOnItsCharacter)
{
    for (bool block : {false, true}) {
        SCOPED_TRACE(block);
        Open([](CKivDoc&) {});
        KVLine* line = m_doc->GetFirstTextLine();
        KVFrame* frame = m_doc->NewFrame(frame_kind::kRectangle);
        frame->SetRect(RECT{0, 0, 900, 600}, TRUE);
        frame->SetPage(line->GetPage(), 0);
        ASSERT_NE(Op()->InsertAnchoredObject(line, 3, frame, FALSE, KVFrame::kNoOrder), nullptr);
        KVUndoNewFrame* record = CreateNewFrameUndo(&Undo(), Op(), frame, FALSE);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(Undo().Push(kUndoNewFrameCode, record));
        m_doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 0, Op());
        line = m_doc->GetFirstTextLine();
        const int end = line->GetNodeCount() - 1;
        ASSERT_TRUE(line->GetNode(end)->IsLineFeed()) << "one line holds the paragraph";
        KVCaret* caret = m_doc->GetCaret();
        caret->SetPos(line, end, block ? caret_mode::kBlock : caret_mode::kCaret);
        caret->SetAnchor(line, 5);

        ASSERT_TRUE(Undo().Undo(Op()));
        KVLine* after = m_doc->GetFirstTextLine();
        ASSERT_EQ(caret->m_line, after);
        EXPECT_EQ(caret->m_offset, end - 1);
        EXPECT_TRUE(after->GetNode(caret->m_offset)->IsLineFeed()) << "still before the paragraph end";
        if (block) {
            EXPECT_EQ(caret->m_anchorLine, after);
            EXPECT_EQ(caret->m_anchorOffset, 4);
        }
        TearDown();
        SetUp();
    }
}

namespace {
// A floating shape anchored to the first paragraph has its anchor node in the paragraph's text:
// deleted again by a redo, the node leaves the line while the caret shows after it, and the caret
// keeps its character. It stayed at its offset, after the paragraph end, and what was typed next
// made a line after the end of the text that the saved file does not hold (random use, seed 7403).
TEST_F(ObjectInTextUndo, ARedoneDeletionOfAFloatingObjectKeepsTheCaretOnItsCharacter)
{
    DWORD number = 0;
    Open([&](CKivDoc& doc) { number = FloatRectangle(doc)->m_frameNumber; });
    KVFrame* shape = m_doc->FindFrameById(number);
    ASSERT_NE(shape, nullptr);
    SelectOnly(shape);
    Op()->DeleteSelectedObjects(TRUE);
    ASSERT_TRUE(Undo().Undo(Op()));
    shape = m_doc->FindFrameById(number);
    ASSERT_NE(shape, nullptr);
    KVLine* line = shape->m_pAnchorLine;
    ASSERT_NE(line, nullptr) << "the shape is anchored in a line";
    const int end = line->GetNodeCount() - 1;
    ASSERT_TRUE(line->GetNode(end)->IsLineFeed());
    ASSERT_LT(shape->m_anchorIndex, end);
    KVCaret* caret = m_doc->GetCaret();
    caret->SetPos(line, end, caret_mode::kCaret);

    ASSERT_TRUE(Undo().Redo(Op()));
    ASSERT_EQ(caret->m_line, line);
    EXPECT_EQ(caret->m_offset, end - 1);
    ASSERT_LT(caret->m_offset, line->GetNodeCount());
    EXPECT_TRUE(line->GetNode(caret->m_offset)->IsLineFeed()) << "still before the paragraph end";
}
}  // namespace
