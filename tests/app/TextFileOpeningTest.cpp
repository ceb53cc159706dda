// A text file opened from the command line becomes a new document whose caret stands on its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "platform/ui/CWinApp.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Both cases go through OpenFromCommandLine on a program that already shows a document: one with a
// file just written, one with a path made sure to be absent. The first looks at the document and
// caret that result, the second at what must stay as it was.
class TextFileOpening : public OnANewDocument {};

TEST_F(TextFileOpening, TheCaretStandsOnTheFirstLineOfTheText)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "melvar-text-opening.txt";
    {
        // Binary mode keeps each "\r\n" as written; text mode on Windows would turn it into
        // "\r\r\n".
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 40; ++i)
            out << "line " << i << "\r\n";
    }
    P().app.OpenFromCommandLine(CString(path.u16string()));
    std::filesystem::remove(path);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_NE(Caret(), nullptr);
    // The lines the caret stood on went with the new document's empty text.
    EXPECT_EQ(Caret()->m_line, Doc()->GetFirstTextLine());
    EXPECT_EQ(Caret()->m_offset, 0);
}

TEST_F(TextFileOpening, ATextFileThatCannotBeReadLeavesTheShownDocumentAndTheWindow)
{
    Doc()->SetModifiedFlag(FALSE);
    CKivDoc* shown = Doc();
    KVLine* first = Doc()->GetFirstTextLine();
    ASSERT_NE(first, nullptr);
    // The node count is kept besides the pointer, as a line could stay the same object and still
    // have its contents changed.
    const int nodes = first->GetNodeCount();
    const size_t boxes = P().boxes.boxes.size();
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "melvar-no-such-text.txt";
    std::filesystem::remove(missing);
    P().app.OpenFromCommandLine(CString(missing.u16string()));
    ASSERT_NE(AfxGetMainWnd(), nullptr) << "the program would end with its window";
    EXPECT_EQ(Doc(), shown);
    EXPECT_EQ(Doc()->GetFirstTextLine(), first);
    EXPECT_EQ(first->GetNodeCount(), nodes);
    // Exactly one message box is added by the failed opening.
    EXPECT_EQ(P().boxes.boxes.size(), boxes + 1) << Dump();
}

}  // namespace
