// Older documents that convert open in the document without a message: forms whose position
// tables do not fit their grid, frames anchored in text and floating on pages.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "LegacyPasswordFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVDocWalker.h"
#include "docmodel/KVTextWriter.h"
#include "legacy/ConvertLegacyDocument.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using namespace legacy_fixture;

namespace {
// Builds documents of the older format in a temporary folder, converts them and opens the result
// in CKivDoc, failing on message boxes that a successful opening should not raise. The first two
// tests call ConvertLegacyDocument on old.mlv themselves and then open new.mlv. The later ones
// hand old.mlv straight to OnOpenDocument, so conversion, password prompt and error report run
// inside the opening. A RecordingMessageBoxPresenter is created before each opening and read
// afterwards.
void ExpectOpensWithoutMessage(const TempFolder& folder)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    // A failed opening does not stop the helper here, so the boxes that explain the failure are
    // still listed.
    EXPECT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv")));
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
}

// Builds the 68 fixed bytes of a form: six 32-bit measures, the grid at 24 and 26, and the stored
// position counts at 64 and 66. The counts are separate arguments so that they can disagree with
// the grid.
std::vector<BYTE> FormBody(WORD columns, WORD rows, WORD columnPositions, WORD rowPositions)
{
    std::vector<BYTE> body(68, 0);
    // The width check in the test below computes 11906 - 2 * 1134 from these measures, so the two
    // must change together.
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
    // A grid of n columns needs n + 1 positions, one for each edge. Twenty columns and ten rows
    // therefore expect 21 + 11 even with none stored, and the empty grid keeps 1 + 1 although 2 +
    // 1 are stored.
    for (const Case& c : {Case{"no stored positions", 20, 10, 0, 0, 21 + 11},
                          Case{"positions for another grid", 0, 0, 2, 1, 1 + 1},
                          Case{"positions that fit", 2, 1, 3, 2, 3 + 2}}) {
        TempFolder folder;
        Document doc;
        doc.formBody = FormBody(c.columns, c.rows, c.columnPositions, c.rowPositions);
        doc.formTail = std::vector<BYTE>(4 * (size_t{c.columnPositions} + c.rowPositions), 0);
        // The index advances in bytes, so the stored values run 0, 400, 800 and so on. Such values
        // would not survive a recalculation, which lets the fitting case prove that they are kept.
        for (size_t i = 0; i < doc.formTail.size(); i += 4)
            StoreU32(doc.formTail.data() + i, static_cast<DWORD>(100 * i));
        ASSERT_TRUE(Build(folder.Host("old.mlv"), doc)) << c.what;
        ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << c.what;
        converted_file::File file(folder.Path("new.mlv"));
        const auto records = ParseRecords(file.Plain(u"Contents"), 56);
        // Both assertions guard the reads below, which take the second record to be the form.
        ASSERT_GE(records.size(), 2u);
        ASSERT_EQ(records[1].tag, 0x13000000u);
        EXPECT_EQ(LoadU16(records[1].body.data() + 64), c.columns + 1) << c.what;
        EXPECT_EQ(LoadU16(records[1].body.data() + 66), c.rows + 1) << c.what;
        // The extra part is measured in bytes: 32 positions of four bytes give 128 for the first
        // case.
        EXPECT_EQ(records[1].extra.size(), 4 * c.expectedPositions) << c.what;
        if (c.columnPositions == c.columns + 1 && c.rowPositions == c.rows + 1) {
            EXPECT_EQ(records[1].extra, doc.formTail) << c.what;  // fitting positions stay as stored
        }
        if (c.columns == 20) {  // the usable width of the page split into twenty cells
            EXPECT_EQ(static_cast<LONG>(LoadU32(records[1].extra.data() + 4 * 20)), 11906 - 2 * 1134);
        }
        ExpectOpensWithoutMessage(folder);
    }
}

namespace {
// Makes an eight-byte node of kind 3 that stands in the text for an anchored frame; the number
// ties it to the frame record carrying the same number.
std::vector<BYTE> AnchorNode(DWORD number)
{
    std::vector<BYTE> node(8, 0);
    node[0] = 3;
    StoreU32(node.data() + 4, number);
    return node;
}

}  // namespace

TEST(LegacyOpenFaults, FramesAnchoredInTextFloatingAndDrawnOpen)
{
    // The builder may change the document, the page or the nodes of the single body line. It runs
    // before the body frame is assembled, so nodes it appends still become part of the text.
    struct Case {
        const char* what;
        std::function<void(Document&, OldPage&, std::vector<BYTE>&)> build;
    };
    const std::vector<Case> cases = {
        {"a floating text frame",
         [](Document&, OldPage& page, std::vector<BYTE>&) {
             page.floatingFrames = OldFrameList({OldTextFrame({OldTextNodes({'F', 10})}, 3)});
         }},
        {"a text frame anchored in the body text",
         [](Document& doc, OldPage&, std::vector<BYTE>& nodes) {
             // The 7 has to equal the number in the frame record below. The anchored frame is
             // stored with the document, not in the page's own frame lists.
             Append(nodes, AnchorNode(7));
             doc.anchoredFrameRecords = OldFrameList(
                 {Concat({OldFrameRecord(3, 1, 7, true, 2), OldLineList({OldTextNodes({'B', 10})})})});
         }},
        {"a drawn rectangle",
         [](Document&, OldPage& page, std::vector<BYTE>&) {
             page.objectFrames = OldFrameList({Concat({OldFrameRecord(5, 1, 9, true), OldDrawObjGroup()})});
         }},
    };
    for (const char* version : {"5.00", "6.00"})
        for (const Case& c : cases) {
            TempFolder folder;
            Document doc;
            doc.version = version;
            OldPage body;
            std::vector<BYTE> nodes = OldTextNodes({'A'});
            c.build(doc, body, nodes);
            // The paragraph end goes in after the builder has run, so an anchor node lands between
            // the 'A' and the end of the line.
            Append(nodes, OldTextNodes({10}));
            body.bodyFrames = OldFrameList({OldTextFrame({nodes})});
            doc.bodyPageRecords = {body.Stream()};
            ASSERT_TRUE(Build(folder.Host("old.mlv"), doc)) << c.what;
            ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << c.what;
            RecordingMessageBoxPresenter boxes;
            CKivDoc opened;
            ASSERT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv"))) << c.what;
            for (const auto& box : boxes.boxes)
                ADD_FAILURE() << version << " " << c.what << ": " << box.text.ToUtf8();
            // Walking the opened document goes beyond a successful opening: Init must give 1
            // before Run is called, and Run must give 2.
            KVDocWalker walker;
            ASSERT_EQ(walker.Init(&opened, 1, walk_flag::kDefault), 1);
            EXPECT_EQ(walker.Run(), 2) << version << " " << c.what;
        }
}


namespace {
// Replaces the password prompt with a scripted one and counts how often a prompt is created.
class PasswordDoc : public CKivDoc {
public:
    std::unique_ptr<KVPasswordDlg> CreatePasswordDialog() override
    {
        ++asked;
        // The dialog gets a pointer to the queue, so the entries it consumes disappear from this
        // document, which must outlive the dialog.
        return std::make_unique<ScriptedPasswordDlg>(&entries);
    }
    std::deque<std::u16string> entries;
    int asked = 0;
};

Document ProtectedDocument(const char* password)
{
    Document doc = Protected(password);
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'P', 'W', 10})})});
    doc.bodyPageRecords = {body.Stream()};
    return doc;
}
}  // namespace

TEST(LegacyOpenFaults, TheDocumentOpensAnOlderVersionThroughItsConversion)
{
    struct Case {
        std::deque<std::u16string> entries;
        bool opens;
        int asked;
    };
    // The count is of dialogs, not of entries: "wrong" followed by "secret" is settled within one
    // dialog, and three wrong entries end it with a refusal. The empty list cancels at once.
    for (const auto& [entries, opens, asked] : std::vector<Case>{{{u"secret"}, true, 1},
                                                                 {{u"wrong", u"secret"}, true, 1},
                                                                 {{}, false, 1},
                                                                 {{u"wrong", u"wrong", u"wrong"}, false, 1}}) {
        TempFolder folder;
        ASSERT_TRUE(Build(folder.Host("old.mlv"), ProtectedDocument("secret")));
        // The bytes are taken before the opening, so the comparison at the end of the loop can
        // show that converting left the older file untouched.
        const std::string source = [&] {
            std::ifstream in(folder.Host("old.mlv"), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        RecordingMessageBoxPresenter boxes;
        PasswordDoc opened;
        opened.entries = entries;
        EXPECT_EQ(opened.OnOpenDocument(folder.Path("old.mlv")), opens ? TRUE : FALSE);
        EXPECT_EQ(opened.asked, asked);
        // A refused or cancelled password ends the opening without a word.
        for (const auto& box : boxes.boxes)
            ADD_FAILURE() << box.text.ToUtf8();
        if (opens) {
            EXPECT_EQ(opened.GetBodyPageCount(), 1);
            ASSERT_EQ(SaveDocumentAsText(&opened, folder.Path("text.txt"), TRUE), 2);
        }
        std::ifstream in(folder.Host("old.mlv"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), source);  // the source stays
    }
}

TEST(LegacyOpenFaults, AnOlderVersionThatCannotBeConvertedIsReported)
{
    TempFolder folder;
    Document doc;
    doc.attribute = false;  // a document without "Attribute" cannot be converted
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    EXPECT_FALSE(opened.OnOpenDocument(folder.Path("old.mlv")));
    // Unlike a refused password, a failed conversion must produce exactly one box; the size is
    // asserted before the first box is read.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "파일을 변환하는 중 오류가 발생하였습니다.");
}
