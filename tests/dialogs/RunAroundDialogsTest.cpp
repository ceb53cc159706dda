/*
 * Runs the text wrap settings both as a dialog and as a property page, and checks which values
 * they store and which change bits they set. A test copies the settings into m_info, works the
 * controls by id from a function that runs while the dialog is up, and clicks OK; the results are
 * then read back from m_info. The change mask has to name just the settings that were altered. Two
 * tests go further and apply the returned anchor and offsets to a frame, which must then land
 * where it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/RunAroundDialogs.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/editing/PageTestSupport.h"

namespace {
using namespace dialog_test;

class RunAround : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        info.wrapMode = 1;
        // Lengths are stored in twips and shown in millimetres: 5 mm is 283.5 twips, stored as
        // 283, and the dialog shows it as 5.
        info.marginLeft = info.marginTop = info.marginRight = info.marginBottom = 283;
        info.oneObject = 1;
    }
    KVFramePropsInfo info;
};

TEST_F(RunAround, FourEqualMarginsApplyToAllAndOneChangeChangesAll)
{
    CDlgRunAround dialog(nullptr);
    dialog.m_info = info;
    ASSERT_EQ(RunWith(dialog, [&] {
                  // Four equal margins make the dialog start with this box checked. While it is
                  // checked, retyping one margin copies the text to the other three.
                  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 1012), static_cast<UINT>(BST_CHECKED));
                  EXPECT_EQ(TextOf(&dialog, 1021), CString(u"5"));
                  Retype(&dialog, 1022, "7");
                  for (UINT id : {1021u, 1023u, 1024u})
                      EXPECT_EQ(TextOf(&dialog, id), CString(u"7")) << id;
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_info.changeMask, frame_props::kMargins);
    // 7 mm is 396.9 twips, stored as 397. The retyped field and a field that merely followed it
    // must end up with the same number.
    EXPECT_EQ(dialog.m_info.marginTop, 397);
    EXPECT_EQ(dialog.m_info.marginRight, 397);
}

TEST_F(RunAround, TreatingAsACharacterDisablesThePlacementAndStoresOnlyThat)
{
    CDlgRunAround dialog(nullptr);
    dialog.m_info = info;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_TRUE(Enabled(&dialog, 10001));
                  ClickItem(&dialog, 630);
                  // Once the object counts as a character, the wrap choices, the reference and the
                  // offsets are disabled. The mask checked below shows that disabling them does
                  // not count as changing them.
                  for (UINT id : {10001u, 10002u, 10003u, 10004u, 100u, 1025u, 1026u, 211u, 213u, 202u})
                      EXPECT_FALSE(Enabled(&dialog, id)) << id;
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_info.changeMask, frame_props::kTreatAsChar);
    EXPECT_EQ(dialog.m_info.treatAsChar, 1);
}

TEST_F(RunAround, TheRadioThatWasSelectedSetsNoWrapBitAndTheOthersMapToModes)
{
    struct Case {
        UINT radio;
        DWORD mask;
        BYTE mode;
        LONG behind;
    };
    // The settings start with wrap mode 1, which is radio 10001, so clicking that one changes
    // nothing and leaves the mask 0. Radios 10003 and 10004 both store mode 0 and are told apart
    // by behindText alone.
    for (auto [radio, mask, mode, behind] : std::initializer_list<Case>{
             {10001, 0, 1, 0}, {10002, frame_props::kWrap, 2, 0}, {10003, frame_props::kWrap, 0, 1},
             {10004, frame_props::kWrap, 0, 0}}) {
        CDlgRunAround dialog(nullptr);
        dialog.m_info = info;
        // C++17 does not let a lambda capture a structured binding directly, so the radio id is
        // copied in through an initializer.
        ASSERT_EQ(RunWith(dialog, [&, radio = radio] {
                      ClickItem(&dialog, radio);
                      ClickItem(&dialog, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dialog.m_info.changeMask, mask) << radio;
        EXPECT_EQ(dialog.m_info.wrapMode, mode) << radio;
        EXPECT_EQ(dialog.m_info.behindText, behind) << radio;
    }
}

TEST_F(RunAround, ChangingTheReferenceShowsTheFramePositionFromIt)
{
    KVFrame frame;
    frame.m_rect = RECT{1134, 2268, 4000, 5000};  // 20 mm and 40 mm from the paper's corner
    info.selectedFrame = &frame;
    info.anchorKind = 1;
    // These offsets do not match the frame's rectangle on purpose: the 20 and 40 expected below
    // can then come only from the frame's position, not from the old offsets.
    info.offsetX = 100;
    info.offsetY = 200;
    CDlgRunAround dialog(nullptr);
    dialog.m_info = info;
    ASSERT_EQ(RunWith(dialog, [&] {
                  ChooseComboItem(&dialog, 100, 0);  // paper
                  EXPECT_EQ(TextOf(&dialog, 1025), CString(u"20"));
                  EXPECT_EQ(TextOf(&dialog, 1026), CString(u"40"));
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    // Choosing another reference also rewrites the offsets, so both bits are set although no
    // offset was typed.
    EXPECT_EQ(dialog.m_info.changeMask, frame_props::kAnchorKind | frame_props::kOffsets);
    EXPECT_EQ(dialog.m_info.anchorKind, 0);
    EXPECT_EQ(dialog.m_info.offsetX, 1134);
    EXPECT_EQ(dialog.m_info.offsetY, 2268);
}

// A header lowers the page's body, not the margins that margin-anchored offsets count from: the
// offsets shown are the ones that, stored, keep the frame where it is.
TEST_F(RunAround, ChangingTheReferenceToTheMarginsShowsOffsetsFromThePageMargins)
{
    page_test::Document d;
    KVPage* page = d.Page(1);
    const KVPageDef& def = *page->m_pageDef;
    ASSERT_NE(page->CreateHeaderFooterFrame(RECT{def.leftMargin, def.topMargin, 8000, def.topMargin + 1134},
                                            frame_kind::kHeader, 0, 0, 0),
              nullptr);
    RECT body{};
    page->GetBodyRect(&body);
    // Without a body that starts below the top margin, offsets from the body and from the margins
    // would be equal and the test would prove nothing.
    ASSERT_GT(body.top, def.topMargin);
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(page, 0);
    // 10 mm and 30 mm inside the margins.
    frame->SetRect(RECT{def.leftMargin + 567, def.topMargin + 1701, def.leftMargin + 2567, def.topMargin + 2701}, TRUE);
    d.doc.m_bodyFrames->AddTail(frame);
    const RECT where = frame->m_rect;
    info.selectedFrame = frame;
    info.anchorKind = 0;
    info.offsetX = where.left;
    info.offsetY = where.top;
    CDlgRunAround dialog(nullptr);
    dialog.m_info = info;
    ASSERT_EQ(RunWith(dialog, [&] {
                  ChooseComboItem(&dialog, 100, 1);  // margins
                  EXPECT_EQ(TextOf(&dialog, 1025), CString(u"10"));
                  // Counted from the lowered body, this distance would come out smaller than 30.
                  EXPECT_EQ(TextOf(&dialog, 1026), CString(u"30"));
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_info.anchorKind, 1);
    frame->m_anchorKind = dialog.m_info.anchorKind;
    frame->m_anchorOffset = {dialog.m_info.offsetX, dialog.m_info.offsetY};
    // Applying the returned values and placing the frame again is the real check: the rectangle
    // must equal the one it had before the dialog.
    frame->PlaceByAnchor();
    EXPECT_EQ(CRect(frame->m_rect), CRect(where));
}

// The paragraph reference counts from the first line of the paragraph, whether the frame is
// anchored in its last line or has no anchor line and lies over it: the offsets shown, stored
// with the paragraph reference, keep the frame where it is.
TEST_F(RunAround, TheParagraphReferenceCountsFromTheParagraphsFirstLine)
{
    for (bool anchored : {true, false}) {
        page_test::Document d;
        KVFrame* body = d.Body(1);
        // One paragraph of one line, then one of two lines, the second tall.
        KVLine* one = d.Add(1, page_test::TextLine(u"a\n"));
        KVLine* two = d.Add(1, page_test::TextLine(u"bb"));
        KVLine* three = d.Add(1, page_test::TextLine(u"b\n"));
        two->m_flags[0] = line_flag::kParaStart;
        three->m_flags[0] = line_flag::kParaEnd;
        LONG bottom = 0;
        for (auto [line, height] : {std::pair{one, 300}, std::pair{two, 300}, std::pair{three, 2400}}) {
            // A line's position is its lower edge, so the heights add up to 300, 600 and 3000. The
            // tall last line leaves room for a frame 20 mm below the first paragraph that still
            // lies over the third line.
            bottom += height;
            line->m_height = height;
            line->m_position = bottom;
        }
        // The line gap comes from an optional service; when none is installed the gap counts as 0.
        const LONG gap = FrameServices().getLineGap ? FrameServices().getLineGap(one) : 0;
        KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(d.Page(1), 0);
        // Outer margins of zero let the frame's rectangle be compared directly with the offsets.
        frame->m_outerMargins = {0, 0, 0, 0};
        // 10 mm right of the body's left and 20 mm below the end of the first paragraph: over
        // the third line.
        const LONG left = body->m_rect.left + 567, top = body->m_rect.top + one->m_position + gap + 1134;
        ASSERT_LT(top, body->m_rect.top + three->m_position);
        // Together with the check above, this pins the frame over the third line: its top is 300 +
        // 1134 = 1434 plus the gap below the body's top, between 600 and 3000. An offset counted
        // from that line would be less than 20 mm.
        ASSERT_GT(top, body->m_rect.top + two->m_position);
        frame->SetRect(RECT{left, top, left + 2000, top + 1000}, TRUE);
        d.doc.m_bodyFrames->AddTail(frame);
        if (anchored)
            frame->m_pAnchorLine = three;
        const RECT where = frame->m_rect;
        info.selectedFrame = frame;
        info.anchorKind = 0;
        info.offsetX = where.left;
        info.offsetY = where.top;
        CDlgRunAround dialog(nullptr);
        dialog.m_info = info;
        ASSERT_EQ(RunWith(dialog, [&] {
                      ChooseComboItem(&dialog, 100, 2);  // paragraph
                      EXPECT_EQ(TextOf(&dialog, 1025), CString(u"10")) << anchored;
                      EXPECT_EQ(TextOf(&dialog, 1026), CString(u"20")) << anchored;
                      ClickItem(&dialog, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dialog.m_info.anchorKind, 2);
        // The frame itself is as it was until the dialog's values are applied.
        EXPECT_EQ(frame->m_pAnchorLine, anchored ? three : nullptr);
        EXPECT_EQ(frame->m_anchorKind, 0);
        // In the second pass the frame has no anchor line yet, so one is set before placing it. It
        // is the paragraph's last line, while the stored offsets count from the first.
        frame->m_pAnchorLine = three;
        frame->m_anchorKind = dialog.m_info.anchorKind;
        frame->m_anchorOffset = {dialog.m_info.offsetX, dialog.m_info.offsetY};
        frame->PlaceByAnchor();
        EXPECT_EQ(CRect(frame->m_rect), CRect(where)) << anchored;
        frame->m_pAnchorLine = nullptr;  // the frame goes with the document, after its lines
    }
}

TEST_F(RunAround, ThePageOffersTreatAsCharacterOnlyWhenAllowed)
{
    KVDlgRunAround page;
    page.m_info = info;
    // Set before the sheet is created, since the control's state is checked right after the page's
    // window comes up.
    page.m_bTreatAsCharAllowed = 0;
    CPropertySheet sheet(0);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(0));
    EXPECT_FALSE(Enabled(&page, 630));
    EXPECT_TRUE(Enabled(&page, 10001));
    ClickItem(&page, 10002);
    // The sheet runs without a modal loop, so the page's OnOK is called directly to move the
    // controls' state into m_info.
    page.OnOK();
    EXPECT_EQ(page.m_info.changeMask, frame_props::kWrap);
    EXPECT_EQ(page.m_info.wrapMode, 2);
    sheet.DestroyWindow();
}

TEST_F(RunAround, EveryControlLiesInsideItsDialogAndNoneOverAnother)
{
    // The dialog is passed as a factory, so that a new one can be made for each layout.
    ExpectBothLayouts([] { return std::make_unique<CDlgRunAround>(nullptr); }, CDlgRunAround::IDD,
                      {10001, 10002, 10003, 10004, 201, 1021, 205, 1022, 203, 1023, 207, 1024, 1012, 630, 211, 100,
                       213, 1025, 202, 1026, 1, 2},
                      "run-around");
    for (bool landscape : {false, true}) {
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        KVDlgRunAround page;
        CPropertySheet sheet(0);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create(0));
        // The page's list lacks control 211 and the OK and Cancel buttons, ids 1 and 2, which the
        // list for the dialog has.
        ExpectLaidOut(page, {10001, 10002, 10003, 10004, 201, 1021, 205, 1022, 203, 1023, 207, 1024, 1012, 630, 100,
                             213, 1025, 202, 1026},
                      landscape ? "page landscape" : "page portrait");
        sheet.DestroyWindow();
    }
    SetHandsetScreen(HandsetScreen{480, 800});
}

}  // namespace
