// Zero columns on a page are refused when the page holds notes, a table continued from or onto
// another page, anchored objects or fields, each with its own message.
#include <gtest/gtest.h>

#include <functional>

#include "app/KVAppEnv.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

namespace {

struct RefusalCase {
    const char* what;
    std::function<void(CKivDoc&, KVPage*, KVLine*)> prepare;
    UINT message;  // 0: allowed
};

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

TEST(PageSetup, ZeroColumnsAreRefusedWithTheMessageOfWhatThePageHolds)
{
    EnsureUiApplication();
    static KVAppEnv settings;
    if (!GetAppEnv())
        SetAppEnv(&settings);
    const RefusalCase cases[] = {
        {"plain text", [](CKivDoc&, KVPage*, KVLine*) {}, 0},
        {"footnote area",
         [](CKivDoc& doc, KVPage* page, KVLine*) {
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
        CKivDoc doc;
        doc.OnNewDocument();
        doc.m_kivOp->m_document = &doc;
        KVPage* page = doc.m_bodyPages->GetAt(0);
        KVFrame* body = page->GetFirstFrame();
        ASSERT_NE(body, nullptr) << c.what;
        KVLineList* lines = body->GetLineList();
        ASSERT_NE(lines, nullptr) << c.what;
        lines->DeleteAll();
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, u'a'});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        lines->AddTail(line);
        ASSERT_EQ(page->GetFirstLine(), line) << c.what;
        c.prepare(doc, page, line);
        RecordingMessageBoxPresenter boxes;
        const int allowed = doc.m_kivOp->CheckColumnsRemovable(page);
        EXPECT_EQ(allowed, c.message == 0 ? 1 : 0) << c.what;
        if (c.message) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, Text(c.message)) << c.what;
            EXPECT_EQ(boxes.boxes[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION) << c.what;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
        }
    }
}

}  // namespace
