#include "objedit/KVFrameMove.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "objedit/ProvisionalFrameMoveServices.h"
#include "platform/base/Geometry.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Records what the moves ask of the services around them.
struct Recorder {
    std::vector<RECT> viewRects;
    int frameInvalidations = 0;
    int wholeViewInvalidations = 0;
    int reflows = 0;
    BOOL lazy = FALSE;
    BOOL redrawLocked = FALSE;
    std::vector<const KVFrame*> followed;
    std::vector<std::pair<const KVFrame*, BOOL>> flags;
    std::map<const KVFrame*, std::pair<POINT, POINT>> linePoints;
    std::vector<RECT> drawObjectScales;
};

Recorder* g_recorder = nullptr;

class FakeMoveServices {
public:
    FakeMoveServices() : m_saved(FrameMoveServices())
    {
        g_recorder = &recorder;
        KVFrameMoveServices& s = FrameMoveServices();
        s.invalidateView = [](CKivDoc*, KVPage*, const RECT& r) { g_recorder->viewRects.push_back(r); };
        s.invalidateFrame = [](CKivDoc*, KVFrame*) { ++g_recorder->frameInvalidations; };
        s.invalidateActiveView = [](CKivDoc*) { ++g_recorder->wholeViewInvalidations; };
        s.isLazyLayout = [](const CKivDoc*) { return g_recorder->lazy; };
        s.isRedrawLocked = [](const CKivDoc*) { return g_recorder->redrawLocked; };
        s.reflowFrame = [](CKivDoc*, KVFrame*) { ++g_recorder->reflows; };
        s.followConnectors = [](KVFrame* f, KVFrame*) { g_recorder->followed.push_back(f); };
        s.setShapeMoveFlags = [](KVFrame* f, BOOL on) { g_recorder->flags.emplace_back(f, on); };
        s.setConnectorMoving = [](KVFrame* f, BOOL on) { g_recorder->flags.emplace_back(f, on); };
        // The connector's own move shifts its rectangle once more, as a connector following its
        // frame might.
        s.moveConnectorToRect = [](KVKivOp*, KVFrame* f, const RECT&) {
            RECT r = f->m_rect;
            r.left += 7;
            r.right += 7;
            f->SetRect(r, TRUE);
        };
        s.getLinePoints = [](const KVFrame* f, POINT* a, POINT* b) -> BOOL {
            auto it = g_recorder->linePoints.find(f);
            if (it == g_recorder->linePoints.end())
                return FALSE;
            *a = it->second.first;
            *b = it->second.second;
            return TRUE;
        };
        s.setLinePoints = [](KVFrame* f, POINT a, POINT b) { g_recorder->linePoints[f] = {a, b}; };
        s.scaleDrawObject = [](KVFrame*, const RECT& r) { g_recorder->drawObjectScales.push_back(r); };
    }
    ~FakeMoveServices()
    {
        FrameMoveServices() = m_saved;
        g_recorder = nullptr;
    }
    FakeMoveServices(const FakeMoveServices&) = delete;
    FakeMoveServices& operator=(const FakeMoveServices&) = delete;

    Recorder recorder;

private:
    KVFrameMoveServices m_saved;
};

KVCharNode Object(DWORD number) { return KVCharNode{node_kind::kAnchor, 0, 0, number}; }

KVLine* AddLine(KVFrame* holder, std::initializer_list<KVCharNode> nodes, LONG position)
{
    auto* line = new KVLine;
    for (const KVCharNode& node : nodes)
        line->EnsureNodes().Add(node);
    line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd | line_flag::kHasAnchors;
    line->m_flags[2] = line_flag::kXPositionsValid;
    line->m_position = position;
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
        frame->m_flags[1] = 1;
        frame->m_pAnchorLine = AddLine(holder, {Object(frame->m_frameNumber)}, 300);
        return frame;
    }
};

TEST(MoveFrameOnPage, ATextFrameCarriesItsInlineObjectsAndTakesThePage)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* object = d.Inline(frame, frame_kind::kRectangle, {2100, 2100, 2600, 2600});
    KVFrame* second = d.Inline(frame, frame_kind::kEllipse, {2700, 2100, 2900, 2300});
    frame->m_pPage = d.Page(2);

    MoveFrameOnPage(&d.doc, d.Page(), frame, 200, -300, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2200, 1700, 5200, 3700}));
    EXPECT_EQ(object->m_rect, (RECT{2300, 1800, 2800, 2300}));
    EXPECT_EQ(second->m_rect, (RECT{2900, 1800, 3100, 2000}));
    EXPECT_EQ(frame->m_pPage, d.Page());
    EXPECT_EQ(frame->m_anchorOffset.x, 2200) << "a page-anchored frame's offset is its corner";
}

TEST(MoveFrameOnPage, AnInlineObjectStickingOutOfItsHolderRepaintsAroundBothRectangles)
{
    Doc d;
    FakeMoveServices fake;
    AddLine(d.Column(), {}, 300);
    KVFrame* object = d.Inline(d.Column(), frame_kind::kRectangle, {900, 2000, 1900, 3000});
    MoveFrameOnPage(&d.doc, d.Page(), object, 50, 10, TRUE);
    ASSERT_EQ(fake.recorder.viewRects.size(), 2u);
    EXPECT_EQ(fake.recorder.viewRects[0], (RECT{720, 1820, 2080, 3180}));
    EXPECT_EQ(fake.recorder.viewRects[1], (RECT{770, 1830, 2130, 3190}));
}

TEST(MoveFrameOnPage, AZeroMoveStillUpdatesTheAnchorAndTheConnectors)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    frame->m_pOutlineShape = new KVLine;  // any object stands for the shape here
    KVFrame* object = d.Inline(frame, frame_kind::kRectangle, {2100, 2100, 2600, 2600});
    frame->m_anchorOffset = {1, 1};

    MoveAnchoredObjects(&d.doc, frame, 0, 0, TRUE);
    EXPECT_EQ(object->m_rect, (RECT{2100, 2100, 2600, 2600}));
    EXPECT_EQ(frame->GetFirstLine()->m_xPositions[1], 100);

    MoveFrameOnPage(&d.doc, d.Page(), frame, 0, 0, TRUE);
    EXPECT_EQ(frame->m_anchorOffset.x, 2000);
    ASSERT_EQ(fake.recorder.followed.size(), 1u);
    EXPECT_EQ(fake.recorder.followed[0], frame);
}

TEST(MoveAnchoredObjects, ShiftingLinesMovesTheirTopsAndPositions)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* frame = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVLine* line = AddLine(frame, {KVCharNode{}, KVCharNode{}}, 300);
    KVLine* pending = AddLine(frame, {KVCharNode{}}, 600);
    pending->MarkForLayout();
    MoveAnchoredObjects(&d.doc, frame, 10, 20, TRUE);
    EXPECT_EQ(line->m_position, 320);
    EXPECT_EQ(line->m_xPositions, (std::vector<LONG>{10, 110, 210}));
    EXPECT_EQ(pending->m_position, 600) << "a line waiting for layout is left alone";
}

TEST(MoveAnchoredObjects, FramesAnchoredInTheirOwnTextMoveOnce)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* a = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* b = d.Frame(frame_kind::kTextFrame, {2000, 2000, 3000, 3000});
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
    FakeMoveServices fake;
    KVFrame* holder = d.Frame(frame_kind::kTextFrame, {2000, 2000, 5000, 4000});
    KVFrame* floating = d.Frame(frame_kind::kRectangle, {2500, 2500, 3000, 3000});
    floating->m_anchorKind = anchor_kind::kParagraph;
    floating->m_pAnchorLine = AddLine(holder, {Object(floating->m_frameNumber)}, 300);
    floating->UpdateAnchorOffset();
    KVFrame* pageAnchored = d.Frame(frame_kind::kEllipse, {3500, 2500, 4000, 3000});
    pageAnchored->m_pAnchorLine = holder->GetFirstLine();
    holder->GetFirstLine()->EnsureNodes().Add(Object(pageAnchored->m_frameNumber));
    holder->GetFirstLine()->m_xPositions.push_back(200);

    MoveFrameOnPage(&d.doc, d.Page(), holder, 100, 200, TRUE);
    EXPECT_EQ(floating->m_rect, (RECT{2600, 2700, 3100, 3200}));
    EXPECT_EQ(pageAnchored->m_rect, (RECT{3500, 2500, 4000, 3000})) << "anchored to the page, it stays";
}

TEST(MoveFrameTo, PlacesTheCornerOrDuringLazyLayoutOnlyTheOffsets)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* frame = d.Frame(frame_kind::kRectangle, {2000, 2000, 3000, 3000});
    frame->m_anchorOffset = {2000, 2000};

    fake.recorder.lazy = TRUE;
    MoveFrameTo(&d.doc, d.Page(), frame, 2500, 1800, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2000, 2000, 3000, 3000}));
    EXPECT_EQ(frame->m_anchorOffset.x, 2500);
    EXPECT_EQ(frame->m_anchorOffset.y, 1800);

    fake.recorder.lazy = FALSE;
    MoveFrameTo(&d.doc, d.Page(), frame, 2500, 1800, TRUE);
    EXPECT_EQ(frame->m_rect, (RECT{2500, 1800, 3500, 2800}));
    EXPECT_EQ(fake.recorder.frameInvalidations, 2) << "the old and the new area";

    MoveFrameTo(&d.doc, d.Page(), frame, 2500, 1800, TRUE);
    EXPECT_EQ(fake.recorder.frameInvalidations, 2) << "already there";

    fake.recorder.redrawLocked = TRUE;
    MoveFrameTo(&d.doc, d.Page(2), frame, 100, 100, TRUE);
    EXPECT_EQ(frame->m_pPage, d.Page(2));
    EXPECT_EQ(frame->m_rect.left, 100);
    EXPECT_EQ(fake.recorder.frameInvalidations, 2);
    EXPECT_EQ(fake.recorder.wholeViewInvalidations, 1) << "a floating frame changing pages";
}

TEST(MoveGroupMembers, EveryMemberMovesAndConnectorsByExactlyTheOffset)
{
    Doc d;
    FakeMoveServices fake;
    KVFrame* group = d.Frame(frame_kind::kGroup, {1000, 1000, 4000, 4000});
    KVFrameList* members = group->GetMemberList();
    KVFrame* shape = d.doc.NewFrame(frame_kind::kTextFrame);
    shape->m_rect = {1000, 1000, 2000, 2000};
    shape->m_pOutlineShape = new KVLine;
    members->AddTail(shape);
    KVFrame* connector = d.doc.NewFrame(frame_kind::kConnector);
    connector->m_rect = {2000, 2000, 3000, 3000};
    members->AddTail(connector);
    KVFrame* locked = d.doc.NewFrame(frame_kind::kRectangle);
    locked->m_rect = {3000, 3000, 4000, 4000};
    locked->m_flags[0] = 1;
    members->AddTail(locked);
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
        m->SetPage(d.Page(), 0);

    MoveFrameOnPage(&d.doc, d.Page(), group, 100, 50, TRUE);
    EXPECT_EQ(group->m_rect, (RECT{1100, 1050, 4100, 4050}));
    EXPECT_EQ(shape->m_rect, (RECT{1100, 1050, 2100, 2050}));
    EXPECT_EQ(connector->m_rect, (RECT{2100, 2050, 3100, 3050}));
    EXPECT_EQ(locked->m_rect, (RECT{3100, 3050, 4100, 4050})) << "a locked member moves with its group";
    using Flag = std::pair<const KVFrame*, BOOL>;
    EXPECT_EQ(fake.recorder.flags, (std::vector<Flag>{{shape, TRUE}, {connector, TRUE}, {shape, FALSE}, {connector, FALSE}}));
}

TEST(MoveTableFrame, OnlyTablesMoveWithTheirCells)
{
    Doc d;
    FakeMoveServices fake;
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
    FakeMoveServices fake;
    struct Case {
        POINT start, end;
        RECT to;
        POINT newStart, newEnd;
        RECT bounds;
        const char* what;
    };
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
        fake.recorder.linePoints[line] = {c.start, c.end};
        ResizeFrameTo(&d.doc, d.Page(), line, c.to);
        const auto& [s, e] = fake.recorder.linePoints[line];
        EXPECT_TRUE(s.x == c.newStart.x && s.y == c.newStart.y && e.x == c.newEnd.x && e.y == c.newEnd.y) << c.what;
        EXPECT_EQ(line->m_rect, c.bounds) << c.what;
    }
}

TEST(ResizeFrameTo, EachKindTakesItsRectangleItsOwnWay)
{
    Doc d;
    FakeMoveServices fake;
    RecordingMessageBoxPresenter boxes;
    const RECT to{100, 200, 1100, 700};
    const RECT from{0, 0, 10, 10};

    KVFrame* text = d.Frame(frame_kind::kTextFrame, from);
    ResizeFrameTo(&d.doc, d.Page(), text, to);
    EXPECT_EQ(text->m_rect, to);
    EXPECT_EQ(fake.recorder.reflows, 1);

    KVFrame* ellipse = d.Frame(frame_kind::kEllipse, from);
    ResizeFrameTo(&d.doc, d.Page(), ellipse, to);
    EXPECT_EQ(ellipse->m_rect, to);
    ASSERT_EQ(fake.recorder.drawObjectScales.size(), 1u);
    EXPECT_EQ(fake.recorder.drawObjectScales[0], (RECT{0, 0, 1000, 500}));

    KVFrame* connector = d.Frame(frame_kind::kConnector, from);
    ResizeFrameTo(&d.doc, d.Page(), connector, to);
    EXPECT_EQ(connector->m_rect, from) << "connectors are never resized";

    ResizeFrameTo(&d.doc, d.Page(), text, RECT{5, 5, 5, 5});
    EXPECT_EQ(text->m_rect, to) << "a point is no rectangle";

    KVFrame* cell = d.Frame(frame_kind::kCellText, from);
    ResizeFrameTo(&d.doc, d.Page(), cell, to);
    EXPECT_EQ(cell->m_rect, from);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.Find(_T("1107")), -1);
}

TEST(ResizeGroupTo, MembersScaleFromTheGroupsCorner)
{
    Doc d;
    FakeMoveServices fake;
    struct Case {
        RECT group, to, member, expected;
    };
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
