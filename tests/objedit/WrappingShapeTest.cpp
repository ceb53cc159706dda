// A shape drawn over the text while the document's default wrap is on: anchored to the paragraph
// under it, it keeps the text away from itself wherever that paragraph goes.
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVRunAroundArray.h"
#include "tests/objedit/PointerEditingTestSupport.h"

using namespace pointer_test;

namespace {

// The document's default wrap for new frames, for one test.
class WrapDefault {
public:
    WrapDefault(CKivDoc* doc, int mode) : m_doc(doc), m_flags(doc->m_flags)
    {
        doc->m_flags = (m_flags & ~0x30u) | (static_cast<DWORD>(mode) << 4);
    }
    ~WrapDefault() { m_doc->m_flags = (m_doc->m_flags & ~0x30u) | (m_flags & 0x30u); }

private:
    CKivDoc* m_doc;
    DWORD m_flags;
};

// Where every body line of the document stands and how much of its paragraph it holds.
struct LinePlace {
    int nodes;
    LONG position;
    LONG lastX;
    friend bool operator==(const LinePlace&, const LinePlace&) = default;
    friend void PrintTo(const LinePlace& p, std::ostream* os)
    {
        *os << "{" << p.nodes << " nodes at " << p.position << ", ending at " << p.lastX << "}";
    }
};
std::vector<LinePlace> BodyLayout(CKivDoc* doc)
{
    std::vector<LinePlace> out;
    for (KVLine* l = doc->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
        out.push_back({l->GetNodeCount(), l->m_position,
                       l->m_xPositions.size() ? l->m_xPositions[l->m_xPositions.size() - 1] : -1});
    return out;
}
int LineIndex(CKivDoc* doc, const KVLine* line)
{
    int i = 0;
    for (KVLine* l = doc->GetFirstTextLine(); l; l = GetNextLineInFlow(l), ++i)
        if (l == line)
            return i;
    return -1;
}

}  // namespace

class WrappingShape : public PointerEditing {
protected:
    // Every page's text-wrap list made again, then the whole text laid out again.
    void LayOutAnew()
    {
        for (int i = 0; i < Doc()->GetPageArray()->GetSize(); ++i)
            Doc()->GetPageArray()->GetAt(i)->RebuildRunAround();
        Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, FALSE);
    }
    // The pages whose text-wrap list names the frame.
    std::vector<int> PagesListing(const KVFrame* frame)
    {
        std::vector<int> out;
        for (int i = 0; i < Doc()->GetPageArray()->GetSize(); ++i)
            if (const KVPage* p = Doc()->GetPageArray()->GetAt(i);
                p->m_runAround && p->m_runAround->FindByFrame(frame->m_frameNumber) >= 0)
                out.push_back(i + 1);
        return out;
    }
    void Type(WPARAM ch) { View()->SendMessage(WM_CHAR, ch, 1); }
};

// The shape keeps the text away from itself from its anchor: as drawn, as laid out again later,
// and on the next page when its paragraph goes there; no page's list keeps an entry for it, so
// nothing stays behind where it was drawn.
TEST_F(WrappingShape, AShapeDrawnOverTheTextWrapsItFromItsAnchorWhereverItsParagraphGoes)
{
    for (int mode : {1, 2}) {
        RemoveFloatingObjects();
        const std::vector<LinePlace> plain = BodyLayout(Doc());
        const int steps = UndoSteps();
        WrapDefault wrap(Doc(), mode);
        SetDrawingTool(Op(), tool::kEllipse);
        Drag(Device(1, 3000, 3000), Device(1, 6000, 4500));
        KVFrame* shape = LastFloating();
        ASSERT_NE(shape, nullptr) << mode;
        ASSERT_EQ(shape->GetWrapMode(), mode);
        ASSERT_NE(shape->m_pAnchorLine, nullptr) << mode;
        EXPECT_EQ(PagesListing(shape), std::vector<int>{}) << mode;
        // The line the shape's top stands in, its anchor line, gives way to it.
        const int anchorLine = LineIndex(Doc(), shape->m_pAnchorLine);
        const std::vector<LinePlace> drawn = BodyLayout(Doc());
        ASSERT_GE(anchorLine, 0);
        EXPECT_NE(drawn[anchorLine], plain[anchorLine]) << mode;
        LayOutAnew();
        EXPECT_EQ(BodyLayout(Doc()), drawn) << mode << ": laid out again, the text stands as it did";

        // Paragraph ends before it take its paragraph, and the shape, to the next page.
        SetSelectTool(Op());
        SetTextTool(Op(), View(), FALSE);
        Caret().SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
        for (int i = 0; i < 80 && shape->m_pPage == Page(1); ++i)
            Type(13);
        ASSERT_EQ(shape->m_pPage, Page(2)) << mode;
        EXPECT_EQ(PagesListing(shape), std::vector<int>{}) << mode;
        const std::vector<LinePlace> moved = BodyLayout(Doc());
        LayOutAnew();
        EXPECT_EQ(BodyLayout(Doc()), moved) << mode << ": on the next page, laid out again";

        SetTextTool(Op(), View(), FALSE);
        while (UndoSteps() > steps)
            ASSERT_TRUE(Undo().Undo(&Op())) << mode;
        EXPECT_EQ(FloatingCount(), 0) << mode;
        EXPECT_EQ(BodyLayout(Doc()), plain) << mode << ": undone";
    }
}
