/*
 * Checks how body text and the frames around it work together: anchoring pasted frames into a
 * line, filling an empty page from the next one, measuring the room below a line, and cutting a
 * band into the ranges that wrapping frames leave free. Each test starts from a new document, sets
 * up lines and frames by hand and compares the results with coordinates worked out from those
 * rects. The frames to avoid are kept in a page's run-around array, and the wrapping of floating
 * frames also hangs on one bit of m_flags2. Footnote settings, presentation pictures and frame
 * numbering are covered as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/CPresentObj.h"
#include "docmodel/CPresentPage.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/KVTypesetInfo.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

using docbuild::FillLines;
using docbuild::FrameText;

namespace {
// Lines of the frame placed one under the other, 300 twips apart.
void PlaceLines(KVFrame* frame)
{
    LONG position = 300;
    for (KVLine* l = frame->GetFirstLine(); l; l = frame->GetLineList()->GetNext(l), position += 300) {
        // The first line gets 300, the second 600 and so on; a height of 250 leaves 50 twips free
        // between neighbours.
        l->m_position = position;
        l->m_height = 250;
    }
}

// Walks n steps from the first line, so 0 gives the first one. A frame with too few lines gives
// null.
KVLine* LineAt(KVFrame* frame, int n)
{
    KVLine* line = frame->GetFirstLine();
    while (line && n-- > 0)
        line = frame->GetLineList()->GetNext(line);
    return line;
}

// GetLineSegments returns a count and leaves the ranges in a shared table. This copies the first
// count entries out, so call it right after the GetLineSegments call that gave the count.
std::vector<std::pair<LONG, LONG>> SegmentsOf(int count)
{
    std::vector<std::pair<LONG, LONG>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(GetLineSegmentTable()[i].start, GetLineSegmentTable()[i].end);
    return out;
}
}  // namespace

TEST(CKivDocPageText, FootnoteSettingsAndPresentationPictures)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.IsFootnoteNumberingContinuous());
    doc.m_typesetInfo->m_footnote->m_placement = 0;
    EXPECT_FALSE(doc.IsFootnoteNumberingContinuous());
    // A new document answers 57 here; once a gap of 300 is set, the gap itself comes back.
    EXPECT_EQ(doc.GetFootnoteAreaAdjust(), 57);
    doc.m_typesetInfo->m_footnote->m_gap = 300;
    EXPECT_EQ(doc.GetFootnoteAreaAdjust(), 300);

    std::vector<LONG> pictures;
    EXPECT_EQ(doc.CollectPresentationPictures(pictures), 0);
    doc.m_presentObj->m_backgroundPicture = 7;
    doc.m_presentObj->m_options = 0x10;  // a picture background
    KVPage* page = doc.m_bodyPages->GetAt(0);
    page->m_present = new CPresentPageInfo;
    page->m_present->m_valueP3 = 9;
    EXPECT_EQ(doc.CollectPresentationPictures(pictures), 2);
    EXPECT_EQ(pictures, (std::vector<LONG>{7, 9}));
    doc.m_presentObj->m_options = 0x30;  // a colour background keeps no picture
    // The vector still holds 7 and 9 from the call before. Ending up with 9 alone shows that the
    // call replaces the contents and does not append.
    EXPECT_EQ(doc.CollectPresentationPictures(pictures), 1);
    EXPECT_EQ(pictures, (std::vector<LONG>{9}));
}

TEST(CKivDocPageText, PictureFramesAreNumberedFromTheCounter)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const DWORD before = doc.m_frameCounter;
    KVFrame* frame = doc.NewImageFrame(nullptr, doc.m_imageStack.get(), 0, TRUE);
    ASSERT_NE(dynamic_cast<KVImgObj*>(frame), nullptr);
    EXPECT_EQ(frame->m_frameNumber, before + 1);
    EXPECT_TRUE(frame->IsImageFrame());
    // The frame was never added to a frame list, so the test frees it itself.
    delete frame;
}

TEST(CKivDocPageText, ALargePasteIsAnchoredInOnePass)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVFrame* body = page->GetFirstFrame();
    FillLines(body, {{u"가나다\n"}, {u"라마\n"}});
    PlaceLines(body);
    KVLine* line = body->GetFirstLine();
    // The line holds the anchor of an existing frame and, after a character, that of a frame
    // that is gone.
    KVFrame* existing = doc.NewFrame(frame_kind::kTextFrame);
    existing->SetPage(page, 0);
    doc.m_bodyFrames->AddTail(existing);
    // A node of kind 3 is an anchor and its value is the frame number. After both inserts the line
    // reads: live anchor, first character, dead anchor, then the remaining characters.
    line->m_pNodes->InsertAt(0, KVCharNode{3, 0, 7, existing->m_frameNumber});
    line->m_pNodes->InsertAt(2, KVCharNode{3, 0, 0, 9999});
    // The node was put in directly, so the frame's own line and index have to be set to match it.
    existing->m_pAnchorLine = line;
    existing->m_anchorIndex = 0;

    KVFrameList pasted;
    std::vector<KVFrame*> frames;
    // Runs from 100 to 400 twips below the top of the body, next to the first line, which
    // PlaceLines put at 300. That makes it the line expected to take the anchors.
    const RECT inBody = {body->m_rect.left + 100, body->m_rect.top + 100, body->m_rect.left + 600,
                         body->m_rect.top + 400};
    for (int i = 0; i < 3; ++i) {
        KVFrame* f = doc.NewFrame(frame_kind::kRectangle);
        f->SetPage(page, 0);
        f->SetRect(inBody, TRUE);
        pasted.AddTail(f);
        frames.push_back(f);
    }
    // Cleared first, so that the kNeedsLayout bit checked below can only have been set by
    // InsertFrameAnchors.
    line->m_flags[2] = 0;
    EXPECT_EQ(doc.InsertFrameAnchors(&pasted), 3);
    // In order after the anchor of the existing frame, with its attribute; the anchor of the
    // frame that is gone does not count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[static_cast<size_t>(i)]->m_pAnchorLine, line);
        EXPECT_EQ(frames[static_cast<size_t>(i)]->m_anchorIndex, 1 + i);
        EXPECT_EQ(line->GetNode(1 + i)->kind, 3);
        EXPECT_EQ(line->GetNode(1 + i)->attIndex, 7);
        EXPECT_EQ(line->GetNode(1 + i)->value, frames[static_cast<size_t>(i)]->m_frameNumber);
    }
    // The dead anchor stood at index 2; three nodes inserted at 1, 2 and 3 push it to 5.
    EXPECT_EQ(line->GetNode(5)->value, 9999u);
    EXPECT_EQ(existing->m_anchorIndex, 0);
    EXPECT_TRUE((line->m_flags[0] & line_flag::kHasAnchors) != 0);
    EXPECT_TRUE((line->m_flags[2] & line_flag::kNeedsLayout) != 0);
    EXPECT_EQ(doc.InsertFrameAnchors(&pasted), 0) << "anchored already";

    KVFrameList empty;
    EXPECT_EQ(doc.InsertFrameAnchors(&empty), 0);
    EXPECT_EQ(doc.InsertFrameAnchors(nullptr), 0);
}

TEST(CKivDocPageText, APageWithoutBodyLinesTakesTheTextThatFollows)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* first = doc.m_bodyPages->GetAt(0);
    KVPage* second = docbuild::AppendPage(*doc.m_bodyPages);
    // With its lines gone the first page offers no line to start from, so the text has to come
    // from the second page.
    first->GetFirstFrame()->GetLineList()->DeleteAll();
    FillLines(second->GetFirstFrame(), {{u"다음 쪽\n"}, {u"둘째 줄\n"}});
    PlaceLines(second->GetFirstFrame());
    ASSERT_EQ(first->GetFirstLine(), nullptr);

    doc.RelayoutPageText(first);
    ASSERT_NE(first->GetFirstLine(), nullptr);
    EXPECT_EQ(FrameText(first->GetFirstFrame()).substr(0, 4), u"다음 쪽");

    // Master pages are left alone.
    KVPage* master = doc.m_masterPages->GetAt(0);
    KVLine* masterLine = master->GetFirstLine();
    doc.RelayoutPageText(master);
    EXPECT_EQ(master->GetFirstLine(), masterLine);
    // A null page must simply return; there is no result to check.
    doc.RelayoutPageText(nullptr);
}

TEST(CKivDocPageText, SpaceBelowALine)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVFrame* body = page->GetFirstFrame();
    body->m_rect = {1000, 1000, 9000, 11000};
    // The position counts from the top of the frame: the body is 11000 - 1000 = 10000 high, and
    // 10000 - 4000 leaves 6000.
    EXPECT_EQ(doc.GetSpaceBelow(page, body, 4000), 6000);

    // A frame that keeps the lines beside it free ends the room at its top; one above the
    // position, or of the other wrap mode, does not.
    KVFrameList objects;
    // Position 4000 lies at y 5000 on the page. The mode 1 frame at 6000 is nearer but is passed
    // over, the last one ends at 3000 and so lies above, and the mode 2 frame at 8000 sets the
    // limit.
    for (auto [rect, mode] : std::initializer_list<std::pair<RECT, int>>{
             {{2000, 8000, 3000, 9000}, 2}, {{2000, 6000, 3000, 6500}, 1}, {{2000, 2000, 3000, 3000}, 2}}) {
        KVFrame* f = doc.NewFrame(frame_kind::kRectangle);
        f->m_rect = rect;
        f->SetWrapMode(mode);
        objects.AddTail(f);
    }
    page->m_runAround = page->m_runAround ? page->m_runAround : new KVRunAroundArray;
    page->m_runAround->Rebuild(objects);
    EXPECT_EQ(doc.GetSpaceBelow(page, body, 4000), 3000);  // 8000 - (1000 + 4000)
    EXPECT_EQ(doc.GetSpaceBelow(nullptr, body, 4000), 3000) << "the holder's page";

    // Vertical writing counts from the right edge leftward.
    body->m_direction = 1;
    // Rebuilding from an empty list drops the earlier entries, so only the body's width counts:
    // 9000 - 1000 = 8000, less 3000 leaves 5000.
    page->m_runAround->Rebuild(KVFrameList());
    EXPECT_EQ(doc.GetSpaceBelow(page, body, 3000), 5000);

    // On a paper form body text has the room of its grid row.
    body->m_direction = 0;
    doc.m_formInfo = std::make_unique<KVFormInfo>();
    doc.m_formInfo->SetDefaults();
    doc.m_flags |= kivdoc_flags::kFormMode;
    // A little past a row position, so the expected room is what remains down to the row bottom,
    // not the height of a row.
    const LONG position = doc.m_formInfo->m_rowPositions.at(1) + 10;
    EXPECT_EQ(doc.GetSpaceBelow(page, body, position), doc.m_formInfo->GetRowBottomAtOrAfter(position) - position);
    KVFrame text;
    text.m_kind = frame_kind::kTextFrame;
    text.m_rect = {0, 0, 1000, 2000};
    // Form mode is still on, yet a text frame is measured by its own rect: 2000 - 500 = 1500.
    EXPECT_EQ(doc.GetSpaceBelow(page, &text, 500), 1500) << "only body text follows the grid";
    EXPECT_EQ(doc.GetSpaceBelow(page, nullptr, 0), 0);
}

TEST(CKivDocPageText, TheMembersOfAGroupInTheTextWrapItWithTheDocumentOption)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVFrame* body = page->GetFirstFrame();
    body->m_rect = {1440, 720, 10000, 15000};
    FillLines(body, {{u"가나\n"}, {u"다라\n"}, {u"마바\n"}});
    PlaceLines(body);

    // A group anchored to the page at (3000, 1000) that has not been moved there yet: its member
    // of mode 1 ends up at x 3000-4000, y 1000-2000; the other member does not wrap.
    KVFrame* group = doc.NewFrame(frame_kind::kGroup);
    group->SetPage(page, 0);
    group->m_rect = {0, 0, 2000, 1000};
    group->m_anchorOffset = {3000, 1000};
    KVFrame* wrapping = doc.NewFrame(frame_kind::kRectangle);
    wrapping->m_rect = {0, 0, 1000, 1000};
    wrapping->SetWrapMode(1);
    KVFrame* plain = doc.NewFrame(frame_kind::kRectangle);
    plain->m_rect = {1000, 0, 2000, 1000};
    group->GetMemberList()->AddTail(wrapping);
    group->GetMemberList()->AddTail(plain);
    group->SetPage(page, 4);
    doc.m_bodyFrames->AddTail(group);
    group->ReattachAt(LineAt(body, 0), 0);

    // Spans the full width of the body, and its y range of 1200 to 1500 falls inside the 1000 to
    // 2000 the member will cover. Taking 3000 to 4000 out of 1440 to 10000 leaves the two ranges
    // of the first case.
    const RECT band = {1440, 1200, 10000, 1500};
    struct Case {
        bool option;
        int bandLine;
        std::vector<std::pair<LONG, LONG>> segments;
    };
    for (const Case& c : std::initializer_list<Case>{
             {true, 1, {{1440, 3000}, {4000, 10000}}},
             {false, 1, {{1440, 10000}}},
             {true, 0, {{1440, 10000}}}}) {  // the group's own line, with no line before it
        // Assigns the whole word rather than setting a bit, so nothing carries over from the case
        // before.
        doc.m_flags2 = c.option ? kWrapAroundFloatingObjects : 0;
        const int count = GetLineSegments(nullptr, body, LineAt(body, c.bandLine), band);
        EXPECT_EQ(SegmentsOf(count), c.segments) << c.option << " " << c.bandLine;
    }

    // A member that keeps the lines beside it free takes the whole band.
    wrapping->SetWrapMode(2);
    doc.m_flags2 = kWrapAroundFloatingObjects;
    EXPECT_EQ(GetLineSegments(nullptr, body, LineAt(body, 1), band), 0);
}

TEST(CKivDocPageText, AnchorsInOneLineOfADocumentKeepTheirIndexesInStep)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVFrame* body = page->GetFirstFrame();
    FillLines(body, {{u"가나다\n"}});
    KVLine* line = body->GetFirstLine();
    std::vector<KVFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        KVFrame* f = doc.NewFrame(frame_kind::kTextFrame);
        f->SetPage(page, 0);
        doc.m_bodyFrames->AddTail(f);
        frames.push_back(f);
    }
    // Frame 0 goes in at 2. Frame 1 at index 1 pushes it to 3, and frame 2 at index 0 pushes those
    // two to 2 and 4. Detaching frame 2 brings them back to 1 and 3. Each stored index must follow
    // these moves, or it would point at a different node.
    ASSERT_TRUE(frames[0]->ReattachAt(line, 2));
    ASSERT_TRUE(frames[1]->ReattachAt(line, 1));  // before the first: it moves on by one
    ASSERT_TRUE(frames[2]->ReattachAt(line, 0));
    for (KVFrame* f : frames)
        EXPECT_EQ(line->GetNode(f->m_anchorIndex)->value, f->m_frameNumber) << f->m_frameNumber;
    frames[2]->DetachFromText();
    for (KVFrame* f : {frames[0], frames[1]})
        EXPECT_EQ(line->GetNode(f->m_anchorIndex)->value, f->m_frameNumber) << f->m_frameNumber;
}

TEST(CKivDocPageText, FloatingFramesWithoutAnchorLineWrapTheTextWithTheDocumentOption)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVPage* other = docbuild::AppendPage(*doc.m_bodyPages);
    // A wrapping frame without anchor line, one with an anchor line, one on another page, and a
    // group that does not wrap itself but has a wrapping member.
    auto floating = [&](KVPage* on, int mode) {
        KVFrame* f = doc.NewFrame(frame_kind::kRectangle);
        f->SetPage(on, 0);
        f->SetWrapMode(mode);
        doc.m_bodyFrames->AddTail(f);
        return f;
    };
    KVFrame* loose = floating(page, 1);
    KVFrame* anchored = floating(page, 1);
    anchored->m_pAnchorLine = page->GetFirstLine();
    floating(other, 2);
    KVFrame* group = doc.NewFrame(frame_kind::kGroup);
    group->SetPage(page, 0);
    KVFrame* member = doc.NewFrame(frame_kind::kRectangle);
    member->SetWrapMode(2);
    group->GetMemberList()->AddTail(member);
    doc.m_bodyFrames->AddTail(group);

    page->RebuildRunAround();
    ASSERT_NE(page->m_runAround, nullptr);
    EXPECT_EQ(page->m_runAround->GetCount(), 0) << "without the option";
    doc.m_flags2 |= kWrapAroundFloatingObjects;
    for (int pass = 0; pass < 2; ++pass) {  // rebuilt twice, the same entries
        page->RebuildRunAround();
        // The two entries are the loose frame and the member of the group, which is entered under
        // its own number. The anchored frame and the frame on the other page stay out. A second
        // pass that appended instead of rebuilding would give 4.
        EXPECT_EQ(page->m_runAround->GetCount(), 2);
        EXPECT_GE(page->m_runAround->FindByFrame(loose->m_frameNumber), 0);
        EXPECT_GE(page->m_runAround->FindByFrame(member->m_frameNumber), 0);
        EXPECT_LT(page->m_runAround->FindByFrame(anchored->m_frameNumber), 0);
    }
    // Only the pointer was set and the line holds no anchor node for this frame, so it is taken
    // back before the document is destroyed.
    anchored->m_pAnchorLine = nullptr;
}
