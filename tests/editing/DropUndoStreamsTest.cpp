// Text dropped or pasted from another document and the drop undone: the saved file is the one
// saved before, stream for stream, the attribute tables included (the drop had added the other
// document's attributes to them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "editing/CharAttrChange.h"
#include "editing/DropMarker.h"
#include "tests/editing/OpenedForEditing.h"
#include "tests/editing/SameStreams.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/layout/LayoutFixture.h"

namespace {
namespace fs = std::filesystem;
using layout_test::Layout;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("drop-undo-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
    CString Path(const char* name) const { return CString::FromUtf8((dir / name).string()); }
};

void Fill(Layout& l, const char16_t* text, int paragraphs)
{
    for (int i = 0; i < paragraphs; ++i)
        l.AddParagraph(text);
    l.LayOut();
}

// The whole text of a document in bold and a larger size: attributes the target does not have.
void Emphasise(Layout& l)
{
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    caret->SelectAllText();
    ASSERT_TRUE(l.doc.m_kivOp->ApplyCharShape(text_shape::kBold));
    KVCharAttrChange change;
    l.doc.m_kivOp->GetSelectionCharAttr(change, false);
    change.att.sizeWide = change.att.sizeLatin = 1400;
    change.mask = text_mask::kSizeWide | text_mask::kSizeLatin;
    ASSERT_TRUE(l.doc.m_kivOp->ApplyCharAttr(change));
    ASSERT_TRUE(l.doc.m_kivOp->SetHorizontalAlign(2));
}

// The drag copy of the first five characters of the source's first line.
std::unique_ptr<KVClipData> DragCopy(Layout& source)
{
    KVCaret* caret = source.doc.GetCaret();
    caret->m_context = source.doc.m_kivOp.get();
    caret->SetPos(source.First(), 5, caret_mode::kBlock);
    caret->SetAnchor(source.First(), 0);
    return std::unique_ptr<KVClipData>(source.doc.m_kivOp->CopySelectionForDrag());
}

using stream_test::ExpectSameStreams;

// A save that keeps the undo history (a save of a copy).
stream_test::Streams SavedCopy(CKivDoc& doc, const Scratch& scratch, const char* name)
{
    doc.m_bRemember = FALSE;
    EXPECT_TRUE(doc.OnSaveDocument(scratch.Path(name)));
    doc.m_bRemember = TRUE;
    return stream_test::StreamsOf(scratch.dir / name);
}

// Saves the target, opens it again, drops there, undoes and redoes, comparing the saves.
void DropAndUndo(const std::function<std::unique_ptr<KVClipData>()>& makeClip)
{
    Scratch scratch;
    {
        Layout made{4000, 6000};
        Fill(made, u"target text with words", 4);
        made.doc.GetCaret()->SetPos(made.First(), 0, caret_mode::kCaret, TRUE);
        made.doc.SetModifiedFlag(TRUE);
        ASSERT_TRUE(made.doc.DoSave(scratch.Path("before.mlv")));
    }
    const stream_test::Streams before = stream_test::StreamsOf(scratch.dir / "before.mlv");
    Layout l{4000, 6000};
    KVKivOp* op = editing_test::OpenForEditing(l, scratch.dir / "before.mlv");
    ASSERT_NE(op, nullptr);
    KVCaret* caret = l.doc.GetCaret();
    std::unique_ptr<KVClipData> clip = makeClip();
    ASSERT_NE(clip, nullptr);
    DropMarker().line = l.First();
    DropMarker().offset = 3;
    ASSERT_EQ(op->DropClipData(clip.get(), TRUE, TRUE, nullptr), 1);
    DropMarker() = DropMarkerState{};
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    const stream_test::Streams dropped = SavedCopy(l.doc, scratch, "dropped.mlv");
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    ExpectSameStreams(before, SavedCopy(l.doc, scratch, "undone.mlv"), "after the undo");
    ASSERT_TRUE(undo.Redo(op));
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    ExpectSameStreams(dropped, SavedCopy(l.doc, scratch, "redone.mlv"), "after the redo");
    ASSERT_TRUE(undo.Undo(op));
    caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    ExpectSameStreams(before, SavedCopy(l.doc, scratch, "undone-again.mlv"), "after the second undo");
    l.doc.OnCloseDocument();
}

TEST(DropUndoStreams, TextOfAnotherDocumentDroppedAndUndoneLeavesTheFileAsItWas)
{
    Layout source{4000, 6000};
    Fill(source, u"source words here", 2);
    Emphasise(source);
    DropAndUndo([&] { return DragCopy(source); });
}

TEST(DropUndoStreams, PlainTextOfAnotherDocumentDroppedAndUndoneLeavesTheFileAsItWas)
{
    Layout source{4000, 6000};
    Fill(source, u"source words here", 2);
    DropAndUndo([&] { return DragCopy(source); });
}
}  // namespace
