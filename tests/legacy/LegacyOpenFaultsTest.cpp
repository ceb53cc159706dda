// Older documents that convert open in the document without a message: forms whose position
// tables do not fit their grid, frames anchored in text and floating on pages.
#include <gtest/gtest.h>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVTextWriter.h"
#include "legacy/ConvertLegacyDocument.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using namespace legacy_fixture;

namespace {
void ExpectOpensWithoutMessage(const TempFolder& folder)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv")));
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
}

std::vector<BYTE> FormBody(WORD columns, WORD rows, WORD columnPositions, WORD rowPositions)
{
    std::vector<BYTE> body(68, 0);
    const LONG values[] = {11906, 16838, 1134, 1417, 1134, 1417};
    for (int i = 0; i < 6; ++i)
        StoreU32(body.data() + 4 * i, static_cast<DWORD>(values[i]));
    StoreU16(body.data() + 24, columns);
    StoreU16(body.data() + 26, rows);
    body[28] = 6;
    StoreU16(body.data() + 64, columnPositions);
    StoreU16(body.data() + 66, rowPositions);
    return body;
}
}  // namespace

TEST(LegacyOpenFaults, FormsWhosePositionsDoNotFitTheirGridOpen)
{
    struct Case {
        const char* what;
        WORD columns, rows, columnPositions, rowPositions;
        size_t expectedPositions;
    };
    for (const Case& c : {Case{"no stored positions", 20, 10, 0, 0, 21 + 11},
                          Case{"positions for another grid", 0, 0, 2, 1, 1 + 1},
                          Case{"positions that fit", 2, 1, 3, 2, 3 + 2}}) {
        TempFolder folder;
        Document doc;
        doc.formBody = FormBody(c.columns, c.rows, c.columnPositions, c.rowPositions);
        doc.formTail = std::vector<BYTE>(4 * (size_t{c.columnPositions} + c.rowPositions), 0);
        for (size_t i = 0; i < doc.formTail.size(); i += 4)
            StoreU32(doc.formTail.data() + i, static_cast<DWORD>(100 * i));
        ASSERT_TRUE(Build(folder.Host("old.mlv"), doc)) << c.what;
        ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << c.what;
        converted_file::File file(folder.Path("new.mlv"));
        const auto records = ParseRecords(file.Plain(u"Contents"), 56);
        ASSERT_GE(records.size(), 2u);
        ASSERT_EQ(records[1].tag, 0x13000000u);
        EXPECT_EQ(LoadU16(records[1].body.data() + 64), c.columns + 1) << c.what;
        EXPECT_EQ(LoadU16(records[1].body.data() + 66), c.rows + 1) << c.what;
        EXPECT_EQ(records[1].extra.size(), 4 * c.expectedPositions) << c.what;
        if (c.columnPositions == c.columns + 1 && c.rowPositions == c.rows + 1)
            EXPECT_EQ(records[1].extra, doc.formTail) << c.what;  // fitting positions stay as stored
        if (c.columns == 20)  // the usable width of the page split into twenty cells
            EXPECT_EQ(static_cast<LONG>(LoadU32(records[1].extra.data() + 4 * 20)), 11906 - 2 * 1134);
        ExpectOpensWithoutMessage(folder);
    }
}
