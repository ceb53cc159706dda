#pragma once
// The table tests in the program start from one document: body text and a 2 x 3 table (id 50)
// beside it, saved and opened by the program as a user opens a file.
#include <functional>
#include <initializer_list>

#include "tests/app/ProgramFixture.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace app_test {

// `place` sees the table before it joins the page's frames (to anchor it in the text, say).
inline ::testing::AssertionResult OpenTextWithTable(const fs::path& path, std::initializer_list<docbuild::LineText> lines,
                                                    const std::function<void(KVPage*, KVFrame*)>& place = {})
{
    {
        CKivDoc doc;
        if (!doc.OnNewDocument())
            return ::testing::AssertionFailure() << "no new document";
        KVPage* page = doc.m_bodyPages->GetAt(0);
        docbuild::FillLines(page->GetFirstFrame(), lines);
        doc.m_frameCounter = 60;
        const auto rows = table_commands_test::Grid(2, 3);
        KVFrame* table = table_commands_test::BuildTable(doc, page, 50, table_commands_test::Bounds(rows), 1, rows);
        if (place)
            place(page, table);
        doc.m_bodyFrames->AddTail(table);
        if (!doc.DoSave(CString(U16(path))))
            return ::testing::AssertionFailure() << "not saved: " << path;
        doc.OnCloseDocument();
    }
    TheProgram().app.OpenFromCommandLine(CString(U16(path)));
    if (!RunUntil([&] { return TheProgram().Doc() && TheProgram().Doc()->GetPathName() == CString(U16(path)); }))
        return ::testing::AssertionFailure() << "not opened: " << path;
    return ::testing::AssertionSuccess();
}

}  // namespace app_test
