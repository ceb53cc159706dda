// The text tool under real pointer events: the caret placed by a press (also below the last
// line), selecting by dragging, Shift and Ctrl, a tap inside a block, and moving or copying a
// block by dragging it, each drop one undo step that gives the saved file back.
#include <string>

#include "tests/objedit/PointerEditingTestSupport.h"

#include "docmodel/KVBookmark.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "editing/DropMarker.h"
#include "objedit/KVBlockDragDrop.h"
#include "objedit/KVTextMouseHandler.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

namespace {

class TextMouse : public PointerEditing {
protected:
    void SetUp() override
    {
        PointerEditing::SetUp();
        // Presses here are for the text, not for the objects other tests drew over it.
        RemoveFloatingObjects();
        SetTextTool(Op(), View(), FALSE);
        Caret().SetPos(TextLine(), 0, caret_mode::kCaret);
    }

    KVLine* FirstLine() { return Doc()->GetFirstTextLine(); }
    // The second line of the text: plain characters from its start on.
    KVLine* TextLine() { return GetNextLineInFlow(FirstLine()); }
    KVLine* ParagraphStart(KVLine* line)
    {
        while (line && !line->IsParagraphStart())
            line = GetPrevLineInFlow(line);
        return line;
    }
    KVLine* LastLine()
    {
        KVLine* line = FirstLine();
        while (KVLine* next = GetNextLineInFlow(line))
            line = next;
        return line;
    }
    KVPage* PageOf(KVLine* line) { return GetHolderPage(LineHolder(line)); }

    // The middle of a character in device pixels (scrolled into view first).
    POINT CharPoint(KVLine* line, int offset)
    {
        Op().ScrollToTextPos(line, offset, 0, 0);
        Settle();
        RECT r{};
        EXPECT_TRUE(Doc()->GetCharRangeRect(LineHolder(line), line, offset, offset + 1, &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        PagePointToDevice(Op(), PageOf(line), p);
        return p;
    }
    // The left edge of a character: where a press puts the caret before it.
    POINT BeforeChar(KVLine* line, int offset)
    {
        CharPoint(line, offset);  // brings the character into view
        RECT r{};
        Doc()->GetCharRangeRect(LineHolder(line), line, offset, offset + 1, &r);
        POINT left{r.left + 1, (r.top + r.bottom) / 2};
        PagePointToDevice(Op(), PageOf(line), left);
        return left;
    }
    void Tap(POINT p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(p, mods);
        Release(p, mods);
        Settle();
    }
    std::u16string Text(KVLine* line, int from, int to)
    {
        std::u16string s;
        for (int i = from; i < to && i < line->GetNodeCount(); ++i)
            s += static_cast<char16_t>(line->GetNode(i)->Code());
        return s;
    }
    // The block dropped where the insertion marker is shown at (line, offset), without Ctrl.
    int DropAt(KVLine* line, int offset)
    {
        DropMarkerState& marker = DropMarker();
        marker.view = View();
        marker.line = line;
        marker.offset = static_cast<WORD>(offset);
        marker.shown = 1;
        UINT keys = 0;
        return DropDraggedBlock(Op(), nullptr, keys);
    }
    void SelectBlock(KVLine* line, int from, int to)
    {
        Caret().SetAnchor(line, from);
        Caret().SetPos(line, to, caret_mode::kBlock);
    }
};

}  // namespace

TEST_F(TextMouse, APressBelowTheLastLinePlacesTheCaretOnItAndADragFromThereSelects)
{
    // At 50 % the page's width fits the window: placing the caret scrolls it up and down only.
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 2, 0);
    Settle();
    KVLine* last = LastLine();
    RECT r{};
    ASSERT_TRUE(Doc()->GetCharRangeRect(LineHolder(last), last, 0, 1, &r));
    ASSERT_LT(r.bottom + 1500, LineHolder(last)->m_rect.bottom) << "blank body below the last line";
    // 1500 twips below the last line's first character, in the view as it is scrolled now.
    auto below = [&] {
        POINT p = CharPoint(last, 0);
        p.x += 40;
        p.y += PageYToDevice(Op(), PageOf(last), r.bottom + 1500) - PageYToDevice(Op(), PageOf(last), r.bottom);
        return p;
    };

    Tap(below());
    EXPECT_EQ(Op().m_tool, tool::kText) << "the press stays with the text tool";
    EXPECT_EQ(Caret().m_mode, caret_mode::kCaret);
    EXPECT_EQ(Caret().m_line, last);

    // A drag from there up to the last line's start selects its text.
    const POINT from = below();
    const POINT onLast = CharPoint(last, 0);
    Drag(from, POINT{onLast.x - 8, onLast.y});
    EXPECT_EQ(Caret().m_mode, caret_mode::kBlock);
    ASSERT_TRUE(Caret().HasBlock());
    KVLine* a = Caret().m_anchorLine;
    int ao = Caret().m_anchorOffset;
    KVLine* b = Caret().m_line;
    int bo = Caret().m_offset;
    OrderTextPositions(a, ao, b, bo);
    EXPECT_EQ(a, last);
    EXPECT_EQ(ao, 0);
    EXPECT_EQ(b, last);
    EXPECT_GT(bo, 0);
}

TEST_F(TextMouse, ATapPlacesTheCaretShiftExtendsAndCtrlAtTheReleaseSelectsTheParagraph)
{
    KVLine* line = TextLine();
    Tap(BeforeChar(line, 5));
    EXPECT_EQ(Caret().m_mode, caret_mode::kCaret) << "tool " << Op().m_tool << " hit " << int(PointerEvent().hitKind)
                                                  << " mode " << Op().m_mode << " view " << View()->m_mode
                                                  << " zoom " << Op().m_zoom << " pages " << Op().m_firstVisiblePage << "-"
                                                  << Op().m_lastVisiblePage;
    EXPECT_EQ(Caret().m_line, line);
    EXPECT_EQ(Caret().m_offset, 5);

    Tap(BeforeChar(line, 12), Qt::ShiftModifier);
    ASSERT_EQ(Caret().m_mode, caret_mode::kBlock);
    EXPECT_EQ(Caret().m_anchorOffset, 5);
    EXPECT_EQ(Caret().m_offset, 12);

    // A tap inside the block takes the block away and puts the caret there.
    Tap(BeforeChar(line, 8));
    EXPECT_EQ(Caret().m_mode, caret_mode::kCaret);
    EXPECT_EQ(Caret().m_offset, 8);

    // Ctrl held at the release of a drag selects the paragraph of the caret.
    Drag(BeforeChar(line, 2), BeforeChar(line, 6), Qt::ControlModifier);
    ASSERT_EQ(Caret().m_mode, caret_mode::kBlock);
    EXPECT_EQ(Caret().m_anchorLine, ParagraphStart(TextLine())) << "the paragraph starts on a line before";
    EXPECT_EQ(Caret().m_anchorOffset, 0);
    EXPECT_TRUE(Caret().m_line->IsParagraphEnd());
}

TEST_F(TextMouse, AMoveOfABlockWithinItsLineTakesTheRemovedLengthIntoAccount)
{
    // "x a b y z": a and b dropped after y give "x y a b z".
    KVLine* line = TextLine();
    const std::u16string before = Text(line, 0, 5);
    SelectBlock(line, 1, 3);
    ASSERT_EQ(DropAt(line, 4), 1);
    line = TextLine();
    const std::u16string expected{before[0], before[3], before[1], before[2], before[4]};
    EXPECT_EQ(Text(line, 0, 5), expected);
    ASSERT_TRUE(Undo().Undo(&Op())) << "the removal and the drop are one step";
    EXPECT_EQ(Text(TextLine(), 0, 5), before);
    EXPECT_EQ(DropMarker().line, nullptr) << "the drop position is cleared";
}

TEST_F(TextMouse, ADropInsideTheBlockOnlyMovesTheCaret)
{
    KVLine* line = TextLine();
    const std::u16string before = Text(line, 0, 10);
    SelectBlock(line, 2, 8);
    EXPECT_EQ(DropAt(line, 5), 0);
    EXPECT_EQ(Text(TextLine(), 0, 10), before);
    EXPECT_EQ(Caret().m_mode, caret_mode::kCaret);
    EXPECT_EQ(Caret().m_offset, 5);
}

TEST_F(TextMouse, DraggingABlockMovesItCtrlCopiesItAndUndoGivesTheSameFile)
{
    KVLine* line = TextLine();
    const Streams saved = Saved("before-block-drag.mlv");
    const std::u16string start = Text(line, 0, 20);
    const int count = line->GetNodeCount();

    // A move: the block's two characters end up further on.
    SelectBlock(line, 2, 4);
    const int steps = UndoSteps();
    Drag(CharPoint(line, 3), BeforeChar(line, 10));
    line = TextLine();
    EXPECT_EQ(Text(line, 0, 2), start.substr(0, 2));
    EXPECT_EQ(Text(line, 2, 8), start.substr(4, 6));
    EXPECT_EQ(Text(line, 8, 10), start.substr(2, 2));
    EXPECT_GT(UndoSteps(), steps);
    ASSERT_TRUE(Undo().Undo(&Op())) << "the removal and the drop are one step";
    EXPECT_EQ(Text(TextLine(), 0, 20), start);
    ExpectSame(saved, Saved("after-block-move-undo.mlv"), "undoing a block move");

    // With Ctrl the block stays and a copy goes to the drop place.
    line = TextLine();
    SelectBlock(line, 2, 4);
    Drag(CharPoint(line, 3), BeforeChar(line, 10), Qt::ControlModifier);
    line = TextLine();
    EXPECT_EQ(Text(line, 0, 10), start.substr(0, 10));
    EXPECT_EQ(Text(line, 10, 12), start.substr(2, 2));
    EXPECT_EQ(UndoSteps(), steps + 1);
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(TextLine()->GetNodeCount(), count);
    ExpectSame(saved, Saved("after-block-copy-undo.mlv"), "undoing a block copy");
}

TEST_F(TextMouse, TheViewUnderAPointIsFoundThroughTheScreen)
{
    RECT client{};
    View()->GetClientRect(&client);
    const POINT inside{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    EXPECT_EQ(ViewFromPoint(Op(), View(), inside), View());
    EXPECT_EQ(ViewFromPoint(Op(), View(), POINT{-20000, -20000}), nullptr) << "off every window";
    EXPECT_EQ(ViewFromPoint(Op(), nullptr, inside), nullptr);
}

namespace {
// Where the marks of a bookmark stand in the body text: (line, offset) of its begin and end.
struct MarkPlaces {
    KVLine* beginLine = nullptr;
    int begin = -1;
    KVLine* endLine = nullptr;
    int end = -1;
    int count = 0;
};
MarkPlaces MarksOf(KVLine* first, WORD id)
{
    MarkPlaces m;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* n = l->GetNode(i);
            if (n->kind != node_kind::kBookmark || static_cast<WORD>(n->value & 0xFFFF) != id)
                continue;
            ++m.count;
            if (n->flags & 1)
                m.beginLine = l, m.begin = i;
            else
                m.endLine = l, m.end = i;
        }
    return m;
}
}  // namespace

TEST_F(TextMouse, AMovedBlockTakesTheBookmarksInsideItAndLeavesTheStartOfOneThatEndsOutside)
{
    KVBkMkArray* bookmarks = Doc()->m_typesetInfo ? Doc()->m_typesetInfo->m_bookmarks : nullptr;
    ASSERT_NE(bookmarks, nullptr);
    KVLine* line = TextLine();
    const std::u16string text = Text(line, 0, 12);
    const WORD inside = bookmarks->AddNew(CString(u"inside"))->m_id;
    const WORD half = bookmarks->AddNew(CString(u"half"))->m_id;
    auto mark = [](WORD id, BYTE flags) { return KVCharNode{node_kind::kBookmark, flags, 0, id}; };
    // Right to left, so that each offset is one of the plain text: begin(inside) 2, end(inside)
    // 5, begin(half) 7, end(half) 13.
    ASSERT_TRUE(Doc()->InsertNode(line, 10, mark(half, 2), -1));
    ASSERT_TRUE(Doc()->InsertNode(line, 5, mark(half, 1), -1));
    ASSERT_TRUE(Doc()->InsertNode(line, 4, mark(inside, 2), -1));
    ASSERT_TRUE(Doc()->InsertNode(line, 2, mark(inside, 1), -1));
    Undo().Clear();
    SelectBlock(line, 1, 9);
    KVLine* target = GetNextLineInFlow(GetNextLineInFlow(line));
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(DropAt(target, 3), 1);

    // The bookmark wholly inside went with the text: still one pair, round the same letters.
    const KVBookmark* moved = bookmarks->FindByName(CString(u"inside"));
    ASSERT_NE(moved, nullptr) << "the bookmark inside the block is kept";
    const MarkPlaces in = MarksOf(FirstLine(), moved->m_id);
    EXPECT_EQ(in.count, 2);
    ASSERT_NE(in.beginLine, nullptr);
    ASSERT_EQ(in.beginLine, in.endLine);
    EXPECT_NE(in.beginLine, TextLine()) << "it left the old place";
    EXPECT_EQ(Text(in.beginLine, in.begin + 1, in.end), text.substr(2, 2)) << "round the letters it held";
    // The bookmark that ends outside keeps its begin where the block began.
    const MarkPlaces out = MarksOf(FirstLine(), half);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.beginLine, TextLine());
    EXPECT_EQ(out.begin, 1);
    EXPECT_EQ(out.endLine, TextLine());
    EXPECT_GT(out.end, out.begin);
}
