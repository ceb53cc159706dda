/*
 * Builds small documents and checks what they answer about themselves: which frame carries a
 * number, what the default attributes and note counts are, whether the form layout applies, and
 * which pages and pictures are in view. The tests write straight into the document's public
 * members and then call the query that reads them, so they also pin down where each piece of state
 * is kept. The web page test and the visible page test need more setup, an application environment
 * for the one and a caret context for the other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "imaging/KVImgObj.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace {
// The caller passes a list and a page that belong together: the body list with a body page, the
// master list with a master page.
KVFrame* Floating(CKivDoc& doc, KVFrameList& list, KVPage* page)
{
    KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(page, 0);
    list.AddTail(frame);
    return frame;
}
}  // namespace

TEST(CKivDocQueries, FramesAreFoundByNumberWhereverTheyAre)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* body = doc.m_bodyPages->GetAt(0);
    KVPage* master = doc.m_masterPages->GetAt(0);
    KVFrame* onBody = Floating(doc, *doc.m_bodyFrames, body);
    KVFrame* onMaster = Floating(doc, *doc.m_masterFrames, master);
    KVFrame* group = doc.NewFrame(frame_kind::kGroup);
    KVFrame* member = doc.NewFrame(frame_kind::kTextFrame);
    group->GetMemberList()->AddTail(member);
    doc.m_bodyFrames->AddTail(group);
    EXPECT_LT(onBody->m_frameNumber, onMaster->m_frameNumber) << "numbers come from one counter";

    EXPECT_EQ(doc.FindFrameById(onBody->m_frameNumber), onBody);
    EXPECT_EQ(doc.FindFrameById(onMaster->m_frameNumber), onMaster);
    EXPECT_EQ(doc.FindFrameById(member->m_frameNumber), member) << "inside a group";
    KVFrame* column = body->GetFirstFrame();
    // The column was taken from the page and never added to m_bodyFrames. Passing onBody names an
    // object on the same page, through which the column is found.
    EXPECT_EQ(doc.FindFrameById(column->m_frameNumber, onBody), column) << "the object's page";
    EXPECT_EQ(doc.FindFrameById(99999), nullptr);

    EXPECT_TRUE(doc.IsMasterPage(master));
    EXPECT_FALSE(doc.IsMasterPage(body));
    EXPECT_FALSE(doc.IsMasterPage(nullptr));
    std::vector<KVFrame*> pictures;
    // The flag alone makes a text frame count as a picture here, and being on a master page does
    // not keep it out.
    onMaster->SetImageFlag(TRUE);
    EXPECT_EQ(doc.GetAnimatedImageFrames(pictures), 1);
    EXPECT_EQ(pictures[0], onMaster);
}

TEST(CKivDocQueries, DefaultsNotesAndSharedItems)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVTextAtt text = doc.GetDefaultTextAtt();
    text.sizeWide = 1234;
    doc.SetDefaultTextAtt(text);
    // Entry 0 of each attribute array is the default one, so the setter must show up there.
    EXPECT_EQ(doc.m_textAtts->ElementAt(0).sizeWide, 1234);
    KVParaAtt para = doc.GetDefaultParaAtt();
    para.leftIndent = 77;
    doc.SetDefaultParaAtt(para);
    EXPECT_EQ(doc.m_paraAtts->ElementAt(0).leftIndent, 77);

    EXPECT_FALSE(doc.HasSharedItems());
    doc.m_typesetInfo->m_footnote->m_noteCount = 2;
    doc.m_typesetInfo->m_endnote->m_noteCount = 5;
    EXPECT_EQ(doc.GetFootnoteCount(), 2);
    EXPECT_EQ(doc.GetEndnoteCount(), 5);
    // The note counts are all that changed since the FALSE above, so notes alone make the answer
    // TRUE.
    EXPECT_TRUE(doc.HasSharedItems());
    doc.SetLayoutNoteNumber(3);
    EXPECT_EQ(doc.GetLayoutNoteNumber(), 3);

    EXPECT_FALSE(doc.IsFormLayoutActive());
    doc.m_formInfo = std::make_unique<KVFormInfo>();
    doc.m_flags |= kivdoc_flags::kFormMode;
    // The form info and the mode flag stay in place for both checks, so the style alone decides: 1
    // is active, 4 is not.
    doc.m_formInfo->m_style = 1;
    EXPECT_TRUE(doc.IsFormLayoutActive());
    doc.m_formInfo->m_style = 4;
    EXPECT_FALSE(doc.IsFormLayoutActive());
}

TEST(CKivDocQueries, TheWebPageIsMadeWhenMissing)
{
    KVAppEnv env;
    env.CreateDefaults();
    SetAppEnv(&env);
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The environment is a local object, so the global pointer is cleared once the document is
    // made. The second pass below thus creates its page with no environment set and must still end
    // up with the same paper width.
    SetAppEnv(nullptr);
    for (bool removed : {false, true}) {
        if (removed) {
            doc.m_webPages->DeletePages(0, doc.m_webPages->GetSize(), TRUE);
            doc.EnsureWebPage();
        }
        ASSERT_EQ(doc.m_webPages->GetSize(), 1) << removed;
        const KVPage* web = doc.m_webPages->GetAt(0);
        EXPECT_EQ(web->m_paper->m_height, 16837795) << removed;
        EXPECT_EQ(web->m_paper->m_margins.left, 113) << removed;
        EXPECT_EQ(web->m_paper->m_width, env.defaultPaper->m_width) << removed;
        EXPECT_NE(web->GetFirstFrame(), nullptr) << removed;
    }
    // The page is there already, so this call must not add another.
    doc.EnsureWebPage();
    EXPECT_EQ(doc.m_webPages->GetSize(), 1);
}

TEST(CKivDocQueries, VisiblePagesAndTheAnimatedPicturesOnThem)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    for (int i = 0; i < 3; ++i)
        doc.m_bodyPages->InsertPage(doc.m_bodyPages->GetSize(), new KVPage(doc.m_bodyPages.get()));
    ASSERT_EQ(doc.m_bodyPages->GetSize(), 4);
    // The visible range is kept in m_kivOp, which the caret is given as its context before the
    // range is asked for.
    doc.GetCaret()->m_context = doc.m_kivOp.get();
    struct Case {
        SHORT first, last;
        BOOL reachesLast;
    };
    // Pages count from 1 here and the document has four. The ranges 2-3 and 1-4 give TRUE, while
    // 3-5 runs past the end and gives FALSE, with its numbers still handed back uncut.
    for (auto [first, last, reaches] : {Case{2, 3, TRUE}, Case{1, 4, TRUE}, Case{3, 5, FALSE}}) {
        doc.m_kivOp->m_firstVisiblePage = first;
        doc.m_kivOp->m_lastVisiblePage = last;
        int shownFirst = 0, shownLast = 0;
        EXPECT_EQ(doc.GetVisiblePageRange(&shownFirst, &shownLast), reaches) << first << "-" << last;
        EXPECT_EQ(shownFirst, first);
        EXPECT_EQ(shownLast, last);
    }

    // A still and an animated picture on page 2, an animated one on page 4 and one on a master page.
    auto picture = [&](KVFrameList& list, KVPage* page, bool animated) {
        auto* frame = new KVImgObj();
        if (animated)
            frame->m_pictureFlags |= imgobj::kAnimated;
        frame->SetPage(page, 0);
        list.AddTail(frame);
        return frame;
    };
    KVFrame* still = picture(*doc.m_bodyFrames, doc.m_bodyPages->GetAt(1), false);
    KVFrame* moving = picture(*doc.m_bodyFrames, doc.m_bodyPages->GetAt(1), true);
    picture(*doc.m_bodyFrames, doc.m_bodyPages->GetAt(3), true);
    picture(*doc.m_masterFrames, doc.m_masterPages->GetAt(0), true);
    // GetAt counts from 0 but the visible range from 1, so 1 to 2 covers GetAt(0) and GetAt(1) and
    // leaves out the picture at GetAt(3).
    doc.m_kivOp->m_firstVisiblePage = 1;
    doc.m_kivOp->m_lastVisiblePage = 2;
    std::vector<KVFrame*> frames;
    EXPECT_EQ(doc.GetVisibleAnimatedFrames(frames, FALSE), 2);
    EXPECT_EQ(frames, (std::vector<KVFrame*>{still, moving}));
    // TRUE narrows the result to animated pictures. The vector is the one already filled above, so
    // it must be replaced and not extended.
    EXPECT_EQ(doc.GetVisibleAnimatedFrames(frames, TRUE), 1);
    EXPECT_EQ(frames, (std::vector<KVFrame*>{moving}));
    doc.m_flags |= kivdoc_flags::kEditingMaster;
    EXPECT_EQ(doc.GetVisibleAnimatedFrames(frames, FALSE), 0) << "none while master pages are edited";
}
