// Notes through the whole import: the text of each note sits in its note frame under the number
// of its anchor in the body text, in the document that opens from the native file.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"
#include "tests/filters/hwp/Hwp5StoryText.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp5test;

namespace {

class Hwp5NotesImportTest : public NativeImportTest {
protected:
    Hwp5NotesImportTest() : NativeImportTest("hwp5notes") {}
};

// Gives the first node, in line and then node order, whose kind and flags both match. The flags
// are compared whole, so an anchor and a number mark, which share the kind kNote, are never taken
// for each other. A null list gives null.
const KVCharNode* FindNode(const KVLineList* lines, BYTE kind, BYTE flags)
{
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == kind && line->GetNode(i)->flags == flags)
                return line->GetNode(i);
    return nullptr;
}

// Writes a body paragraph with the anchor code 17 between two words, then the note as the list of
// that control. Inside the note, code 18 stands before the text and its number record comes after
// the paragraph, the same order as for the anchor and its control record.
void Note(SectionBuilder& s, const char (&id)[5], DWORD kind, WORD number, const std::u16string& text)
{
    s.Paragraph(u"본문" + Control(17, CtrlId(id)) + u"뒤");
    SectionBuilder note = s.Nested();
    note.Paragraph(Control(18, CtrlId("atno")) + text);
    note.ControlRecord(AutoNumberBody(kind, number));
    s.ControlWithList(NoteBody(id), note, 1);
}

}  // namespace

TEST_F(Hwp5NotesImportTest, ANoteSitsInItsNoteFrameTiedToItsAnchor)
{
    File f;
    f.docInfo = StandardDocInfo(1);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // The numbers 7 and 4 are not what counting the notes from 1 would give, so the checks below
    // hold only if the import keeps the stored numbers.
    Note(s, "fn  ", 1, 7, u"각주 글");
    Note(s, "en  ", 2, 4, u"미주 글");
    s.Paragraph(u"끝");
    f.sections[0] = s.bytes;
    ASSERT_TRUE(WriteFile(Path("notes.hwp"), f));
    {
        // The block ends the reader's life before the document opens the file it wrote.
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(Path("notes.hwp"), Path("notes.mlv")), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("notes.mlv")));
    const KVPage* page = doc.m_bodyPages->GetAt(doc.m_bodyPages->GetSize() - 1);
    const KVFrame* body = page->m_bodyList->GetHead();
    ASSERT_NE(body, nullptr);

    const KVCharNode* anchor = FindNode(body->GetLineList(), node_kind::kNote, node_flag::kFootnoteAnchor);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->value, 7u);
    const KVFrame* area = nullptr;
    for (KVFrame* frame = page->m_objectList->GetHead(); frame; frame = page->m_objectList->GetNext(frame))
        if (frame->m_kind == frame_kind::kNoteArea)
            area = frame;
    ASSERT_NE(area, nullptr);
    // The tie runs both ways: the body and the note area each hold the other's frame number as
    // their link.
    EXPECT_EQ(area->m_linkId, body->m_frameNumber);
    EXPECT_EQ(body->m_linkId, area->m_frameNumber);
    std::u16string text;
    storytext::Walker w;
    for (KVLine* line = area->GetLineList()->GetHead(); line; line = area->GetLineList()->GetNext(line)) {
        EXPECT_EQ(line->m_noteNumber, 7);
        w.Line(line, text);
    }
    // The walker's text has no spaces, so "각주 글" is expected as one word, and the number in front
    // of it adds nothing to the text.
    EXPECT_EQ(text, u"각주글");

    // The endnote follows the body text, its number mark first, under its anchor's number.
    const KVCharNode* endAnchor = FindNode(body->GetLineList(), node_kind::kNote, node_flag::kEndnoteAnchor);
    ASSERT_NE(endAnchor, nullptr);
    EXPECT_EQ(endAnchor->value, 4u);
    const KVLine* last = body->GetLineList()->GetTail();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_noteNumber, 4);
    ASSERT_GT(last->GetNodeCount(), 0);
    EXPECT_EQ(last->GetNode(0)->kind, node_kind::kNote);
    EXPECT_EQ(last->GetNode(0)->flags, node_flag::kEndnoteMark);
    EXPECT_EQ(last->GetNode(0)->value, 4u);
    EXPECT_TRUE(boxes.boxes.empty());
}
