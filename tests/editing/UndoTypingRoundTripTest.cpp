// Typing undone leaves the document exactly as it was: the saved streams of a document that was
// typed into and then undone to the start are the bytes of the file it was opened from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docmodel/DocStorage.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVUndoManager.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/StorageInterfaces.h"
#include "tests/editing/OpenedForEditing.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoTextRecords.h"

namespace {
namespace fs = std::filesystem;
using stream_test::Streams;
using stream_test::StreamsOf;

// Each test gets its directory from SetUp, and TearDown removes it even when a failed ASSERT left
// the test early.
struct UndoRoundTrip : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("undo-typing-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// Inserts one UTF-16 unit per call, as separate keystrokes would, so how they are gathered into
// undo steps is left to the editing code.
void Type(KVCaret& caret, const std::u16string& text)
{
    for (char16_t c : text)
        caret.InsertTextRun(c, 1, TRUE);
}

TEST_F(UndoRoundTrip, TwoHundredTypedCharactersUndoneGiveTheSameStreamsAndRedoBringsThemBack)
{
    const fs::path before = dir / "before.mlv";
    const fs::path after = dir / "after.mlv";
    {
        // The file typed into: one paragraph in the attributes typing uses.
        layout_test::Layout l{4000, 30000};
        l.AddParagraph(u"");
        l.LayOut();
        KVCaret* caret = l.doc.GetCaret();
        // A document built in memory has its caret's context set by hand; the one opened through
        // OpenForEditing below is typed into without this step.
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
        Type(*caret, u"첫 문단 first");
        ASSERT_TRUE(l.doc.DoSave(CString::FromUtf8(before.string())));
    }
    const Streams a = StreamsOf(before);
    ASSERT_FALSE(a.empty());
    layout_test::Layout l{4000, 30000};
    ASSERT_NE(editing_test::OpenForEditing(l, before, 3), nullptr);
    KVCaret* caret = l.doc.GetCaret();
    std::u16string typed;
    // The Enter test comes first: i = 36, 73, 110, 147 and 184 give an Enter, although 184 would
    // also match the space rule. Otherwise every fifth character is a space, odd positions give
    // Hangul and even ones Latin letters, so the text starts with a, 각, c.
    for (int i = 0; i < 200; ++i)
        typed.push_back(i % 37 == 36 ? u'\r' : i % 5 == 4 ? u' ' : i % 2 ? static_cast<char16_t>(u'가' + i) : static_cast<char16_t>(u'a' + i % 26));
    Type(*caret, typed);
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_GT(undo.GetUndoStack().count, 1) << "each Enter starts a new typing step";
    const std::vector<std::u16string> typedLines = l.Texts();
    // Undoes until nothing is left. The bound of 1000 ends the loop should an undo leave CanUndo
    // true for good. A failed ASSERT leaves just the lambda, so the text comparisons after each
    // call matter too.
    auto undoAll = [&] {
        int steps = 0;
        while (undo.CanUndo() && steps < 1000) {
            ASSERT_TRUE(undo.Undo(l.doc.m_kivOp.get())) << steps;
            ++steps;
        }
    };
    undoAll();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"첫 문단 first|"}));
    // Redo has to rebuild the typed lines, and the second undoAll then takes them away again; the
    // file compared below is thus saved after undo, redo and undo.
    while (undo.CanRedo())
        ASSERT_TRUE(undo.Redo(l.doc.m_kivOp.get()));
    EXPECT_EQ(l.Texts(), typedLines);
    undoAll();
    ASSERT_TRUE(l.doc.DoSave(CString::FromUtf8(after.string())));
    l.doc.OnCloseDocument();  // lets go of the file it saved

    const Streams b = StreamsOf(after);
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << CString(name).ToUtf8();
        EXPECT_EQ(b.at(name), bytes) << "stream " << CString(name).ToUtf8();
    }
    // A stream that exists only in the second file is not met by the loop above, but makes the
    // counts differ.
    EXPECT_EQ(a.size(), b.size());
}

// The undo stack keeps at most 512 records. With 513 steps typed, the first is gone, so undoing
// all that remain removes 512 characters and leaves one x.
TEST_F(UndoRoundTrip, TheFiveHundredThirteenthRecordDropsTheOldest)
{
    layout_test::Layout l{40000, 300000};
    l.AddParagraph(u"");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    KVUndoManager& undo = *l.doc.GetUndoManager();
    // Each character typed before the previous one is a step of its own.
    for (int i = 0; i < 513; ++i) {
        caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
        Type(*caret, u"x");
    }
    EXPECT_EQ(undo.GetUndoStack().count, 512);
    int steps = 0;
    // Stops when the stack is empty or when an undo fails; a failure would show as fewer than 512
    // steps.
    while (undo.CanUndo() && undo.Undo(l.doc.m_kivOp.get()))
        ++steps;
    EXPECT_EQ(steps, 512);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"x|"})) << "the first character's step was dropped";
}
}  // namespace
