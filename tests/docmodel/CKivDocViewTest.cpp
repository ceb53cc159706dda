// What the document does with the view that shows it: the layout state refreshed in the view's
// own edit context, and its text laid out before an export.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"
#include "platform/ui/WindowInternal.h"
#include "tests/layout/LayoutFixture.h"

namespace {

// A view window showing the document, with its own edit context made as a shown view makes it.
struct ShownDocument : layout_test::Layout {
    CKivView* view = nullptr;  // deletes itself with its window

    ShownDocument() : Layout(6000, 8000)
    {
        EnsureUiApplication();
        view = new CKivView;
        view->CreateEx(0, u"KivTestView", nullptr, 0, RECT{0, 0, 700, 1000}, nullptr, 0);
        // The view is added to the document before its first update, so that it already has a
        // document to show when OnInitialUpdate runs.
        doc.AddView(view);
        view->OnInitialUpdate();
    }
    ~ShownDocument()
    {
        // The view is taken from the document first, since destroying the window also deletes the
        // view and would leave the document with a dead pointer.
        doc.RemoveView(view);
        if (view->m_hWnd)
            view->DestroyWindow();
    }
};

}  // namespace

TEST(CKivDocView, TheActiveViewIsTheOneBoundToTheContextWhileItShowsTheDocument)
{
    ShownDocument shown;
    ASSERT_NE(shown.view->GetKivOp(), nullptr);
    EXPECT_EQ(shown.doc.GetActiveKivView(), shown.view);
    shown.doc.RemoveView(shown.view);
    EXPECT_EQ(shown.doc.GetActiveKivView(), nullptr) << "a view that no longer shows it is not asked";
    // Added again because the fixture's destructor removes the view once more.
    shown.doc.AddView(shown.view);
}

TEST(CKivDocView, RefreshWorksInTheViewsContextAndHandsItToTheDocument)
{
    ShownDocument shown;
    CKivDoc& doc = shown.doc;
    KVKivOp* viewContext = shown.view->GetKivOp();
    ASSERT_NE(viewContext, nullptr);
    // A second page is needed, because the checks compare the origins of pages 1 and 2.
    ASSERT_NE(doc.InsertPage(1, FALSE), nullptr);
    // The two contexts get different zooms, 150 and 100, so that it shows which one wins. The
    // extent of 1 is far too small for two pages, so a refresh that didn't compute it would be
    // caught.
    viewContext->m_zoom = 150;
    viewContext->m_extentHeight = 1;
    doc.m_kivOp->m_zoom = 100;

    doc.RefreshLayoutState(1);
    EXPECT_LT(viewContext->GetPageOriginY(1), viewContext->GetPageOriginY(2)) << "the view's pages placed";
    EXPECT_GT(viewContext->m_extentHeight, 2 * doc.m_bodyPages->GetAt(0)->m_paper->m_height);
    EXPECT_EQ(doc.m_kivOp->m_zoom, 150) << "the document's context took the view's over";
    EXPECT_EQ(doc.m_kivOp->GetPageOriginY(2), viewContext->GetPageOriginY(2));
    EXPECT_EQ(doc.m_kivOp->m_extentHeight, viewContext->m_extentHeight);
}

TEST(CKivDocView, AnExportLaysTheTextOutFirst)
{
    ShownDocument shown;
    // Twelve paragraphs, each too long for one line, so that real layout must give more than
    // twelve lines.
    for (int p = 0; p < 12; ++p)
        shown.AddParagraph(u"exported paragraph text that waits for its layout, long enough for two lines");
    // Marks layout as outstanding from page 1; a value of 0 or less after the export means that
    // nothing is waiting any more.
    shown.doc.m_pendingLayoutPage = 1;
    const auto folder = std::filesystem::temp_directory_path() / ("kivdoc-export-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const CString target = CString::FromUtf8((folder / "exported.hwp").string());
    EXPECT_TRUE(shown.doc.SaveAs(target, kivdoc_formats::kHwp));
    EXPECT_LE(shown.doc.m_pendingLayoutPage, 0);
    int lines = 0;
    // Follows the text in flow order and counts the lines, so the number in a failure message
    // tells which line was left without a position.
    for (KVLine* line = shown.First(); line; line = GetNextLineInFlow(line), ++lines)
        EXPECT_NE(line->m_position, KVLine::kUnplaced) << lines;
    EXPECT_GT(lines, 12) << "the paragraphs were broken into lines";
    std::filesystem::remove_all(folder);
}
