// A text file opened from the command line becomes a new document whose caret stands on its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editing/KVCaret.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class TextFileOpening : public OnANewDocument {};

TEST_F(TextFileOpening, TheCaretStandsOnTheFirstLineOfTheText)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "melvar-text-opening.txt";
    {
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

}  // namespace
