/*
 * Lays out forty paragraphs of mixed Hangul and Latin words, saves them and opens a copy of the
 * file in a second document. Snapshots of line texts and page numbers are compared twice: as read
 * back, then after every line has been marked and laid out again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "docmodel/LineNodes.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/platform/storage/StorageTestSupport.h"

namespace {

using layout_test::Layout;

// Each line's text and the number of the page it lies on, in flow order.
struct Snapshot {
    std::vector<std::u16string> lines;
    std::vector<int> pages;
    int pageCount = 0;
    // Compares all three members, so a line with unchanged text that lands on another page still
    // counts as a difference.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(CKivDoc& doc)
{
    Snapshot s;
    for (KVLine* l = GetDocFirstLine(&doc); l; l = GetNextLineInFlow(l)) {
        std::u16string t;
        for (int i = 0; i < l->GetNodeCount(); ++i)
            t.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
        s.lines.push_back(t);
        // Pages count from 1 here; 0 stands for a line without a page.
        s.pages.push_back(l->GetPage() ? GetPageIndex(l->GetPage()) + 1 : 0);
    }
    s.pageCount = doc.GetPageCount();
    return s;
}

TEST(LayoutRoundTrip, SavedAndReopenedDocumentLaysOutTheSame)
{
    Layout l(3000, 2000);
    const std::u16string words[] = {u"\uD55C\uAE00 ", u"layout ", u"\uBB38\uC11C\uB97C ", u"text "};
    for (int p = 0; p < 40; ++p) {
        std::u16string text;
        // Paragraphs run from 6 to 14 words and start at a different word each time, which varies
        // where lines break.
        for (int w = 0; w < 6 + p % 9; ++w)
            text += words[(p + w) % 4];
        l.AddParagraph(text);
    }
    l.LayOut();
    const Snapshot laidOut = Take(l.doc);
    ASSERT_GT(laidOut.pageCount, 3);

    storagetest::TempDir dir;
    ASSERT_TRUE(l.doc.DoSave(CString::FromUtf8(dir.File("layout.mlv"))));
    std::filesystem::copy_file(dir.File("layout.mlv"), dir.File("opened.mlv"));
    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(CString::FromUtf8(dir.File("opened.mlv"))));
    // This document is not built by the fixture, so its caret and document are connected here. It
    // still measures with the fixture's hook, which the destructor of l clears, so l must outlive
    // the reflow.
    back.m_kivOp->m_caret = back.GetCaret();
    back.m_kivOp->m_document = &back;
    EXPECT_EQ(Take(back), laidOut) << "the stored layout";

    // Everything laid out again from the stored lines gives the same breaks and pages.
    for (KVLine* x = GetDocFirstLine(&back); x; x = GetNextLineInFlow(x))
        MarkLineForLayout(x);
    back.GetCaret()->SetPos(GetDocFirstLine(&back), 0, caret_mode::kCaret);
    {
        KVBulkReflowScope bulk;
        back.ReflowFrom(GetDocFirstLine(&back), nullptr, TRUE);
    }
    EXPECT_EQ(Take(back), laidOut) << "laid out again";
    EXPECT_TRUE(l.boxes.boxes.empty());
}

}  // namespace
