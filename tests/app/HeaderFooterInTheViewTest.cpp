// Headers and footers made by the header and footer command of the running program: the caret
// stands in the area the command made, what is typed goes there and shows on every page the
// area was given to, and the pointer enters and leaves the areas.
#include <gtest/gtest.h>

#include "app/PageCommandDialogs.h"
#include "app/PageCommands.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "layout/HeaderFooterAreas.h"
#include "tables/KVPointerHitTest.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

std::u16string AreaText(const KVFrame* area)
{
    std::u16string text;
    const KVLineList* lines = area ? area->GetLineList() : nullptr;
    for (const KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (l->GetNode(i)->Code() >= 0x20)
                text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
    return text;
}

class HeaderFooterInTheView : public OnANewDocument {
protected:
    void TearDown() override
    {
        SetPageCommandDialogChooser(nullptr);
        OnANewDocument::TearDown();
    }
    KVPage* Page(int n) { return Doc()->GetPageArray()->GetAt(n - 1); }
    // A press and release of the left button at a page point.
    // The frame's first line is scrolled into view first. The point must hit the frame's text:
    // a press beside any text starts the object selection, whose loop waits for a real release.
    void ClickAt(KVFrame* frame, POINT p, bool twice = false)
    {
        Op()->ScrollToTextPos(frame->GetFirstLine(), 0, scroll_place::kAnywhere, 0);
        PagePointToDevice(*Op(), frame->m_pPage, p);
        ComputeHitTolerances(*Op());  // the tolerance the press will use, at the view's zoom
        ASSERT_EQ(HitTestObject(*Op(), p, TRUE), frame) << "the press would miss the frame's text";
        const LPARAM at = MAKELPARAM(p.x, p.y);
        View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        View()->SendMessage(WM_LBUTTONUP, 0, at);
        if (twice) {
            View()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            View()->SendMessage(WM_LBUTTONUP, 0, at);
        }
    }
    // On the first line, clear of the neighbouring area together with the hit tolerance, which
    // grows in twips as the zoom falls (the header touches the body's top).
    POINT Inside(const KVFrame* f) { return POINT{f->m_rect.left + 300, f->m_rect.top + 200}; }
    // The header and footer sheet answered with OK for the parts on every page.
    void ApplyToEveryPage(int parts)
    {
        SetPageCommandDialogChooser([this, parts](PageCommandDialog& d) {
            if (d.command != 4248)
                return INT_PTR{IDCANCEL};
            d.choice = parts;
            d.from = 1;
            d.to = d.pageCount;
            return INT_PTR{IDOK};
        });
        Command(4248);
    }
};

TEST_F(HeaderFooterInTheView, TextTypedAfterTheSheetGoesIntoTheHeaderOfEveryPage)
{
    Command(4235);
    Command(4235);
    ASSERT_EQ(Doc()->GetPageCount(), 3);
    GoToPageStart(Op(), 1);
    ApplyToEveryPage(header_footer::kBoth);
    KVFrame* header = Page(1)->GetHeaderArea();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(Caret()->m_line, header->GetFirstLine());
    // Every page's areas are laid out, so that they show their line and take the pointer.
    for (int n = 1; n <= 3; ++n)
        for (KVFrame* area : {Page(n)->GetHeaderArea(), Page(n)->GetFooterArea()}) {
            ASSERT_NE(area, nullptr) << n;
            EXPECT_NE(area->GetFirstLine()->m_position, KVLine::kUnplaced) << n << " " << int(area->m_kind);
        }
    TypeLatin("kop");
    EXPECT_EQ(AreaText(Page(1)->GetHeaderArea()), u"kop");
    EXPECT_NE(Caret()->m_mode, caret_mode::kNone);
    EXPECT_EQ(Caret()->m_line, Page(1)->GetHeaderArea()->GetFirstLine());
}

TEST_F(HeaderFooterInTheView, AClickEntersAnAreaAndAnotherLeavesIt)
{
    Command(4235);
    ASSERT_EQ(Doc()->GetPageCount(), 2);
    GoToPageStart(Op(), 1);
    ApplyToEveryPage(header_footer::kBoth);
    KVFrame* body = Page(1)->GetFirstFrame();
    ClickAt(body, Inside(body));
    ASSERT_EQ(Caret()->GetFrame(), body);
    KVFrame* footer = Page(1)->GetFooterArea();
    ASSERT_NE(footer, nullptr);
    ClickAt(footer, Inside(footer));
    EXPECT_EQ(Caret()->GetFrame(), footer);
    EXPECT_NE(Caret()->m_mode, caret_mode::kNone);
    TypeLatin("foot");
    EXPECT_EQ(AreaText(Page(1)->GetFooterArea()), u"foot");
    KVFrame* header = Page(1)->GetHeaderArea();
    ClickAt(header, Inside(header), true);
    EXPECT_EQ(Caret()->GetFrame(), header);
    TypeLatin("head");
    EXPECT_EQ(AreaText(Page(1)->GetHeaderArea()), u"head");
    ClickAt(body, Inside(body));
    EXPECT_EQ(Caret()->GetFrame(), body);
    TypeLatin("body");
    EXPECT_EQ(AreaText(Page(1)->GetHeaderArea()), u"head");
}

// The sheet answered again over a header holding an object: the header's copy takes a copy of
// the object, the header replaced takes its object into the undo record, and the undo gives both
// back with the counter at or above every frame's number. The old object stayed beside its copy,
// anchored in a header out of the document, and after the undo the copy did, numbered above the
// counter (random use, seed 7811, the sibling of its undone page insertion).
TEST_F(HeaderFooterInTheView, TheSheetAnsweredAgainAndUndoneTakesTheObjectsInTheHeaderAlong)
{
    ApplyToEveryPage(header_footer::kHeader);
    KVFrame* header = Page(1)->GetHeaderArea();
    ASSERT_NE(header, nullptr);
    KVFrameList* anchored = Doc()->GetAnchoredFrameList();
    ASSERT_NE(anchored, nullptr);
    KVFrame* object = Doc()->NewFrame(frame_kind::kTextFrame);
    const RECT& r = header->m_rect;
    object->SetRect(RECT{r.left + 300, r.top + 20, r.left + 900, r.top + 300}, TRUE);
    Op()->InsertFloatingObject(TRUE, object, Page(1), 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
    auto holderOf = [](const KVFrame* f) -> const KVFrame* {
        return f->m_pAnchorLine && f->m_pAnchorLine->m_pOwner ? f->m_pAnchorLine->m_pOwner->m_pOwnerFrame : nullptr;
    };
    ASSERT_EQ(holderOf(object), header);
    const INT_PTR frames = anchored->GetCount();

    ApplyToEveryPage(header_footer::kHeader);
    KVFrame* made = Page(1)->GetHeaderArea();
    ASSERT_TRUE(made && made != header);
    EXPECT_EQ(anchored->GetCount(), frames);
    EXPECT_EQ(anchored->FindByNumber(object->m_frameNumber), nullptr) << "the object went with its header";
    const KVFrame* copy = anchored->GetTail();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(holderOf(copy), made) << "the new header holds a copy of the object";
    const DWORD copyNumber = copy->m_frameNumber;

    Command(57643);  // undo
    EXPECT_EQ(Page(1)->GetHeaderArea(), header);
    EXPECT_EQ(anchored->GetCount(), frames);
    EXPECT_EQ(anchored->FindByNumber(object->m_frameNumber), object);
    EXPECT_EQ(anchored->FindByNumber(copyNumber), nullptr) << "the copy went with the new header";
    for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f))
        EXPECT_LE(f->m_frameNumber, Doc()->m_frameCounter) << "frame " << f->m_frameNumber;
}

}  // namespace
