// Zero columns on a page are refused when the page holds notes, a table continued from or onto
// another page, anchored objects or fields, each with its own message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

namespace {

// One way of filling the page. prepare gets the document, its page and its only line and adds the
// one thing under test; message is the string id of the expected box and also decides the expected
// return value.
struct RefusalCase {
    const char* what;
    std::function<void(CKivDoc&, KVPage*, KVLine*)> prepare;
    UINT message;  // 0: allowed
};

// The expected wording comes from the string resource with the same id, so the comparison follows
// the resource instead of a copy of the text here.
CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

TEST(PageSetup, ZeroColumnsAreRefusedWithTheMessageOfWhatThePageHolds)
{
    EnsureUiApplication();
    // Static because nothing here takes the pointer out again: the object has to outlive this
    // test. Settings that are already installed are left in place.
    static KVAppEnv settings;
    if (!GetAppEnv())
        SetAppEnv(&settings);
    // The two table cases set different bits of the same flag byte and expect different ids, 20215
    // for before and 20214 for after. The last three cases share 20213, so the box text cannot
    // tell them apart; the name in what does that when a check fails. Plain text is the
    // counter-check that the page is otherwise acceptable.
    const RefusalCase cases[] = {
        {"plain text", [](CKivDoc&, KVPage*, KVLine*) {}, 0},
        {"footnote area",
         [](CKivDoc& doc, KVPage* page, KVLine*) {
             // The area goes into the page's object list, not its body list, and its page pointer
             // is set by hand.
             KVFrame* area = doc.NewFrame(frame_kind::kNoteArea);
             area->m_pPage = page;
             page->m_objectList->AddTail(area);
         },
         20243},
        {"table from the previous page",
         [](CKivDoc&, KVPage*, KVLine* line) { line->m_flags[1] |= line_flag::kSplitTableBefore; }, 20215},
        {"table onto the next page",
         [](CKivDoc&, KVPage*, KVLine* line) { line->m_flags[1] |= line_flag::kSplitTableAfter; }, 20214},
        {"note number", [](CKivDoc&, KVPage*, KVLine* line) { line->m_noteNumber = 3; }, 20213},
        {"anchored object",
         [](CKivDoc&, KVPage*, KVLine* line) { line->EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, 0, 7}); },
         20213},
        {"field marker",
         [](CKivDoc&, KVPage*, KVLine* line) { line->EnsureNodes().Add(KVCharNode{node_kind::kField, 1, 0, 0}); },
         20213},
    };
    for (const RefusalCase& c : cases) {
        // A new document for each case, so that a flag or frame added by one case cannot cause the
        // refusal expected of the next.
        CKivDoc doc;
        doc.OnNewDocument();
        doc.m_kivOp->m_document = &doc;
        KVPage* page = doc.m_bodyPages->GetAt(0);
        KVFrame* body = page->GetFirstFrame();
        ASSERT_NE(body, nullptr) << c.what;
        KVLineList* lines = body->GetLineList();
        ASSERT_NE(lines, nullptr) << c.what;
        // The lines of the new document go first, so that the line built below is the only one in
        // the frame. It holds one letter and code 10, which ends the paragraph.
        lines->DeleteAll();
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, u'a'});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        lines->AddTail(line);
        // The case changes this very line, so it must be the one the page reports as its first.
        ASSERT_EQ(page->GetFirstLine(), line) << c.what;
        c.prepare(doc, page, line);
        // A recorder for each case: it starts empty, so the count of one below belongs to this
        // call alone.
        RecordingMessageBoxPresenter boxes;
        const int allowed = doc.m_kivOp->CheckColumnsRemovable(page);
        EXPECT_EQ(allowed, c.message == 0 ? 1 : 0) << c.what;
        if (c.message) {
            // Has to stop the test on failure, since the next lines read boxes[0].
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, Text(c.message)) << c.what;
            // The flags hold the buttons as well as the icon; the mask leaves only the icon bits
            // for the comparison.
            EXPECT_EQ(boxes.boxes[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION) << c.what;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        }
    }
}

}  // namespace

namespace {

// Adds up the nodes of the lines in the body frames of each page, paragraph ends included. Frames
// without a line list are passed over, and frames in a page's object list are not visited. Three
// paragraphs of 16 characters and an end code each give 3 * 17 = 51.
int CountCharacters(CKivDoc& doc)
{
    int count = 0;
    KVPageArray* pages = doc.GetPageArray();
    for (int i = 0; i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
            if (KVLineList* lines = f->GetLineList())
                for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l))
                    count += l->GetNodeCount();
    }
    return count;
}

TEST(PageSetup, ANewPaperAndTwoColumnsKeepTheTextAndTheFirstFrameNumber)
{
    EnsureUiApplication();
    static KVAppEnv settings;
    if (!GetAppEnv())
        SetAppEnv(&settings);
    CKivDoc doc;
    doc.OnNewDocument();
    KVKivOp& op = *doc.m_kivOp;
    op.m_document = &doc;
    op.m_caret = doc.GetCaret();
    // Page numbers start at 1, so this is the page at index 0; 0 stands for no current page, as
    // the last test here uses it.
    op.m_currentPage = 1;
    KVPage* page = doc.m_bodyPages->GetAt(0);
    KVLineList* lines = page->GetFirstFrame()->GetLineList();
    lines->DeleteAll();
    for (int p = 0; p < 3; ++p) {
        auto* line = new KVLine;
        for (char16_t c : std::u16string(u"page setup text "))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        // The lines are handed over without a position, left for the layout to place.
        line->m_position = KVLine::kUnplaced;
        lines->AddTail(line);
    }
    // Taken before the page setup is applied, for the comparison afterwards.
    const DWORD firstNumber = page->GetFirstFrame()->m_frameNumber;
    const int characters = CountCharacters(doc);

    KVPagination pagination;
    KVPaperSize paper;
    KVPageDef first, second;
    // Fills all four objects from the current page, so that only the paper and the columns differ
    // from what the document has.
    EXPECT_EQ(op.GetPageSetup(&pagination, &paper, &first, &second), 1);
    paper.SetSize(8391, 11906);  // A5
    first.columnCount[0] = 2;
    // The order holds column numbers counted from 1, one entry for each column.
    first.columnOrder[0] = 1;
    first.columnOrder[1] = 2;
    second = first;
    RecordingMessageBoxPresenter boxes;
    op.ApplyPageSetup(TRUE, paper, pagination, first, second);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(page->m_paper->m_width, 8391);
    EXPECT_EQ(page->m_pageDef->columnCount[0], 2);
    // The second frame is read through GetNext below, so the count must be right before going on.
    ASSERT_EQ(page->m_bodyList->GetCount(), 2);
    EXPECT_EQ(page->GetFirstFrame()->m_frameNumber, firstNumber);
    EXPECT_NE(page->m_bodyList->GetNext(page->GetFirstFrame())->m_frameNumber, firstNumber);
    EXPECT_EQ(CountCharacters(doc), characters);
    EXPECT_TRUE(doc.IsModified());
}

// With page number 0 nothing can be looked up, and ApplyPageSetup answers with one box. Only the
// number 2099 is searched for in it, which leaves the rest of the wording free.
TEST(PageSetup, WithoutACurrentPageItIsAnInternalError)
{
    EnsureUiApplication();
    CKivDoc doc;
    doc.OnNewDocument();
    doc.m_kivOp->m_document = &doc;
    doc.m_kivOp->m_currentPage = 0;
    KVPagination pagination;
    KVPaperSize paper;
    KVPageDef def;
    RecordingMessageBoxPresenter boxes;
    doc.m_kivOp->ApplyPageSetup(TRUE, paper, pagination, def, def);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.Find(u"2099"), -1);
}

}  // namespace
