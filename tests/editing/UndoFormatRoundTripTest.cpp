// A format change undone leaves the saved file as it was: the streams of a document whose whole
// text was changed and then undone are the bytes of the document before, frame numbers included;
// the attributes the change added stay in their tables, unused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "editing/CharAttrChange.h"
#include "tests/editing/AttrTablesCut.h"
#include "tests/editing/OpenedForEditing.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/layout/LayoutFixture.h"

namespace {
namespace fs = std::filesystem;

// Takes one document through the whole round: build and save it, open the saved file, run the
// change on a selection of all text, undo, save again and compare the two files. The change gets
// the edit object with the selection already made. With addsPages set, the change must also raise
// the page count, so that the undo has pages to take away again.
void ChangeAllAndUndo(const std::function<void(KVKivOp&)>& change, bool addsPages)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("undo-format-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path before = dir / "before.mlv";
    const fs::path after = dir / "after.mlv";
    {
        layout_test::Layout l{4000, 6000};
        // Sixty wrapping paragraphs fill more than the three pages asked for below. The letter
        // runs from a to z and starts over, so paragraph 26 has the a of paragraph 0.
        for (int i = 0; i < 60; ++i)
            l.AddParagraph(u"문단 paragraph " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                           u" with some words to wrap over the line end");
        l.LayOut();
        ASSERT_GT(l.Pages(), 3);
        l.doc.GetCaret()->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
        l.doc.SetModifiedFlag(TRUE);  // both files were changed since they were opened
        ASSERT_TRUE(l.doc.DoSave(CString::FromUtf8(before.string())));
    }
    const stream_test::Streams a = stream_test::StreamsOf(before);
    ASSERT_FALSE(a.empty());
    layout_test::Layout l{4000, 6000};
    KVKivOp* op = editing_test::OpenForEditing(l, before);
    ASSERT_NE(op, nullptr);
    KVCaret* caret = l.doc.GetCaret();
    caret->SelectAllText();
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock);
    // The sizes must be read before the change: taken later, they would count the attributes it
    // adds, and the second save would keep them.
    const stream_test::AttrTableSizes tables = stream_test::AttrTableSizes::Of(l.doc);
    const int pages = l.Pages();
    change(*op);
    if (addsPages) {
        ASSERT_GT(l.Pages(), pages);
    }
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    EXPECT_EQ(l.Pages(), pages);
    // The undo selects what it changed back; the file also keeps where the caret stands.
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    // The save runs inside the helper, which gets the sizes noted before the change; without that
    // cut the attributes left over in the tables would reach the file and its streams would
    // differ.
    ASSERT_TRUE(stream_test::WithAttrTablesCutTo(l.doc, tables, [&] { return l.doc.DoSave(CString::FromUtf8(after.string())); }));
    l.doc.OnCloseDocument();

    const stream_test::Streams b = stream_test::StreamsOf(after);
    // The loop goes over the streams of the first file, so one found only in the second file is
    // caught by the count comparison after it.
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << CString(name).ToUtf8();
        const std::vector<BYTE>& other = b.at(name);
        size_t at = 0;
        // Counts the leading bytes both streams share, so a failure can name the first position
        // that differs instead of printing two whole streams.
        while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
            ++at;
        EXPECT_EQ(at, bytes.size()) << "stream " << CString(name).ToUtf8() << " first differs at " << at << " of "
                                    << bytes.size() << " / " << other.size() << " bytes " << int(bytes[at]) << "," << int(bytes[at+1]) << "," << int(bytes[at+2]) << "," << int(bytes[at+3]) << " vs " << int(other[at]) << "," << int(other[at+1]) << "," << int(other[at+2]) << "," << int(other[at+3]);
    }
    EXPECT_EQ(a.size(), b.size());
    fs::remove_all(dir);
}

TEST(UndoFormatRoundTrip, BoldOverTheWholeTextUndoneGivesTheSameStreams)
{
    ChangeAllAndUndo([](KVKivOp& op) { ASSERT_TRUE(op.ApplyCharShape(text_shape::kBold)); }, false);
}

TEST(UndoFormatRoundTrip, ALargerSizeThatAddsPagesUndoneGivesTheSameStreams)
{
    ChangeAllAndUndo(
        [](KVKivOp& op) {
            KVCharAttrChange change;
            op.GetSelectionCharAttr(change, false);
            // The attributes start as those of the selection; two sizes are then replaced, and the
            // mask names just these two. The size of 400 is large enough that the text needs more
            // pages, which the true below makes a condition.
            change.att.sizeWide = change.att.sizeLatin = 400;
            change.mask = text_mask::kSizeWide | text_mask::kSizeLatin;
            ASSERT_TRUE(op.ApplyCharAttr(change));
        },
        true);
}

TEST(UndoFormatRoundTrip, CentredParagraphsUndoneGiveTheSameStreams)
{
    ChangeAllAndUndo([](KVKivOp& op) { ASSERT_TRUE(op.SetHorizontalAlign(2)); }, false);
}
}  // namespace
