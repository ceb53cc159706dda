// A block deleted with its note anchors takes their texts with it, the later notes taking the
// freed numbers; undo gives the texts and numbers back and redo takes them again.
#include <gtest/gtest.h>

#include <utility>

#include "docmodel/KVCaret.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/NoteNumbering.h"
#include "tests/editing/PagedText.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// The characters of a note text after its number mark.
std::u16string NoteText(CKivDoc& doc, int number, int kind = 1)
{
    std::u16string text;
    const KVLine* line = doc.FindNoteText(kind, number);
    for (int i = 1; line && i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->Code() != 10)
            text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
    return text;
}

void Write(KVLine* note, const std::u16string& text)
{
    KVCharNodeArray& nodes = note->EnsureNodes();
    const WORD att = nodes.GetAt(0).attIndex;
    for (size_t i = 0; i < text.size(); ++i)
        nodes.InsertAt(static_cast<int>(i) + 1, KVCharNode{node_kind::kText, 0, att, text[i]});
    note->m_flags[2] |= line_flag::kNeedsLayout;
}

// The note numbers of the anchors of the line, in order.
std::vector<int> Anchors(const KVLine* line, bool endnotes = false)
{
    std::vector<int> numbers;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (endnotes ? IsEndnoteAnchor(*line->GetNode(i)) : IsFootnoteAnchor(*line->GetNode(i)))
            numbers.push_back(static_cast<int>(line->GetNode(i)->value & 0xFFFF));
    return numbers;
}

}  // namespace

TEST(NoteBlockDeletion, ACutAnchorTakesItsTextAndUndoGivesItBack)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    Write(t.doc.FindNoteText(1, 1), u"first");
    caret->SetPos(line, 6, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    Write(t.doc.FindNoteText(1, 2), u"second");
    t.LayOut();
    ASSERT_EQ(Anchors(line), (std::vector<int>{1, 2}));
    ASSERT_EQ(t.doc.GetFootnoteCount(), 2);

    // "b", the first anchor and "c" go.
    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 1);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    EXPECT_EQ(t.doc.GetFootnoteCount(), 1);
    EXPECT_EQ(Anchors(line), (std::vector<int>{1}));
    EXPECT_EQ(NoteText(t.doc, 1), u"second");
    EXPECT_EQ(t.doc.FindNoteText(1, 2), nullptr);

    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.doc.GetFootnoteCount(), 2);
    EXPECT_EQ(Anchors(line), (std::vector<int>{1, 2}));
    EXPECT_EQ(NoteText(t.doc, 1), u"first");
    EXPECT_EQ(NoteText(t.doc, 2), u"second");

    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.doc.GetFootnoteCount(), 1);
    EXPECT_EQ(Anchors(line), (std::vector<int>{1}));
    EXPECT_EQ(NoteText(t.doc, 1), u"second");
}

TEST(NoteBlockDeletion, ACutEndnoteAnchorTakesItsTextAndUndoGivesItBack)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    Write(t.doc.FindNoteText(4, 1), u"first");
    caret->SetPos(line, 6, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    Write(t.doc.FindNoteText(4, 2), u"second");
    t.LayOut();
    ASSERT_EQ(Anchors(line, true), (std::vector<int>{1, 2}));

    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 1);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    EXPECT_EQ(t.doc.GetEndnoteCount(), 1);
    EXPECT_EQ(Anchors(line, true), (std::vector<int>{1}));
    EXPECT_EQ(NoteText(t.doc, 1, 4), u"second");

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 2);
    EXPECT_EQ(Anchors(line, true), (std::vector<int>{1, 2}));
    EXPECT_EQ(NoteText(t.doc, 1, 4), u"first");
    EXPECT_EQ(NoteText(t.doc, 2, 4), u"second");
}

// A floating frame anchored in an endnote's text lets go of it when the endnote's insertion is
// undone: the text's lines go into the undo record, which frees them once redo can no longer
// come, and the frame anchored there read them (the random-use run found its anchor mark drawn
// from a freed line).
TEST(NoteBlockDeletion, AFrameAnchoredInAnUndoneEndnoteLetsGoOfItsText)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    KVLine* note = t.doc.FindNoteText(4, 1);
    ASSERT_NE(note, nullptr);
    KVFrame* frame = t.doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{100, 100, 900, 600}, TRUE);
    frame->SetPage(t.Page(1), 0);
    t.doc.m_bodyFrames->AddTail(frame);
    ASSERT_TRUE(frame->ReattachAt(note, 0));
    ASSERT_EQ(frame->m_pAnchorLine, note);

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.doc.FindNoteText(4, 1), nullptr);
    t.doc.GetUndoManager()->Clear();  // the record goes, and the note's lines with it
    if (KVLine* anchor = frame->m_pAnchorLine) {
        EXPECT_NE(anchor->m_noteNumber, 1) << "anchored in the body text again";
    }
}


// A floating frame anchored in the text of a note whose anchor a deleted block holds leaves with
// the note's text and comes back with it on undo, anchored where it was (the random-use run
// found the frame left among the anchored frames, naming a line of the undo record: saved and
// reopened, it was anchored nowhere).
TEST(NoteBlockDeletion, AFrameAnchoredInATextTheBlockTakesGoesWithItAndComesBackWithIt)
{
    struct Case {
        const char* what;
        int kind;  // of the note text: 1 footnote, 4 endnote
    };
    for (const Case& c : {Case{"a footnote", 1}, Case{"an endnote", 4}}) {
        Layout t(9000, 12000);
        KVLine* line = t.AddParagraph(u"abcdef");
        t.LayOut();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetPos(line, 3, caret_mode::kCaret);
        ASSERT_EQ(c.kind == 1 ? t.doc.m_kivOp->InsertFootnote() : t.doc.m_kivOp->InsertEndnote(), 1) << c.what;
        Write(t.doc.FindNoteText(c.kind, 1), u"note");
        t.LayOut();
        KVFrame* other = t.doc.NewFrame(frame_kind::kRectangle);
        other->SetRect(RECT{2000, 3000, 2800, 3600}, TRUE);
        other->SetPage(t.Page(1), 0);
        t.doc.m_bodyFrames->AddTail(other);
        ASSERT_TRUE(other->ReattachAt(line, 0)) << c.what;
        KVFrame* frame = t.doc.NewFrame(frame_kind::kEllipse);
        frame->SetRect(RECT{100, 100, 900, 600}, TRUE);
        frame->SetPage(t.Page(1), 0);
        t.doc.m_bodyFrames->AddHead(frame);
        ASSERT_TRUE(frame->ReattachAt(t.doc.FindNoteText(c.kind, 1), 0)) << c.what;
        const DWORD number = frame->m_frameNumber;
        t.LayOut();

        // "c" and the note's anchor go (the frame anchored before them in the body stays).
        caret->SetPos(line, 5, caret_mode::kBlock);
        caret->SetAnchor(line, 3);
        ASSERT_TRUE(caret->DeleteBlock(TRUE)) << c.what;
        ASSERT_EQ(t.doc.FindNoteText(c.kind, 1), nullptr) << c.what;
        EXPECT_EQ(t.doc.m_bodyFrames->FindByNumber(number), nullptr) << c.what << ": the frame went with its text";
        EXPECT_EQ(t.doc.m_bodyFrames->GetHead(), other) << c.what;

        KVUndoManager* undo = t.doc.GetUndoManager();
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1) << c.what;
            KVLine* note = t.doc.FindNoteText(c.kind, 1);
            ASSERT_NE(note, nullptr) << c.what;
            ASSERT_EQ(t.doc.m_bodyFrames->GetHead(), frame) << c.what << ": back in its place in the list";
            EXPECT_EQ(t.doc.m_bodyFrames->GetNext(frame), other) << c.what;
            ASSERT_EQ(frame->m_pAnchorLine, note) << c.what;
            ASSERT_LT(frame->m_anchorIndex, note->GetNodeCount()) << c.what;
            EXPECT_TRUE(note->GetNode(frame->m_anchorIndex)->IsObjectAnchor()) << c.what;
            EXPECT_EQ(note->GetNode(frame->m_anchorIndex)->value, number) << c.what;
            if (round == 0) {
                ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1) << c.what;
                EXPECT_EQ(t.doc.m_bodyFrames->FindByNumber(number), nullptr) << c.what << ": redone";
            }
        }
    }
}

// The body's last line, followed only by the endnote items, is deleted whole but for its
// paragraph end, as a holder's last line is: the body keeps a line, and undo finds its place to
// put the line back (taken with its paragraph end, the body had no line left, undo failed and
// the text stayed lost).
TEST(NoteBlockDeletion, DeletingTheBodysLastLineBeforeTheEndnotesKeepsItsParagraphEnd)
{
    for (const bool twoParagraphs : {false, true}) {
        Layout t(9000, 12000);
        if (twoParagraphs)
            t.AddParagraph(u"xy");
        KVLine* line = t.AddParagraph(u"abcdef");
        t.LayOut();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetPos(line, 2, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
        Write(t.doc.FindNoteText(4, 1), u"note");
        t.LayOut();
        const auto before = t.Texts();

        caret->SetPos(line, 0, caret_mode::kCaret);
        ASSERT_TRUE(caret->DeleteLine());
        t.LayOut();
        const auto deleted = t.Texts();
        ASSERT_FALSE(deleted.empty()) << twoParagraphs;
        EXPECT_EQ(deleted.back(), u"|") << "the paragraph end stays";
        EXPECT_EQ(t.doc.GetEndnoteCount(), 0) << "the endnote goes with its anchor";

        ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1) << twoParagraphs;
        t.LayOut();
        EXPECT_EQ(t.Texts(), before) << twoParagraphs;
        EXPECT_EQ(NoteText(t.doc, 1, 4), u"note");
    }
}

// Deleting the line that holds the page's only footnote anchor takes the note area with its
// text; undo makes the area again under the number it had, in its place and with its corner
// points, and the frame counter is where it was, so the undone document saves as it was opened
// (the new area took the next number and corners of its own, and the random-use run found the
// document record's counter, the area's number and then its corners differing).
TEST(NoteBlockDeletion, AnAreaTheDeletionEmptiedComesBackUnderItsNumber)
{
    for (const auto& [redoFirst, collapsedCorners] : {std::pair{false, false}, {true, false}, {false, true}}) {
        Layout t(9000, 12000);
        KVLine* line = t.AddParagraph(u"abcdef");
        t.AddParagraph(u"gh");
        t.LayOut();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetPos(line, 2, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        Write(t.doc.FindNoteText(1, 1), u"note");
        t.LayOut();
        t.doc.GetUndoManager()->Clear();
        KVFrame* area = t.Page(1)->GetNoteArea();
        ASSERT_NE(area, nullptr);
        if (collapsedCorners) {
            // As an area the layout makes for a footnote that moves on: made at no height, its
            // corners stay on one line through the middle of the area as it grows.
            const LONG middle = (area->m_rect.top + area->m_rect.bottom) / 2;
            for (POINT& p : area->m_corners)
                p.y = middle;
        }
        t.LayOut();
        const DWORD number = area->m_frameNumber;
        const RECT rect = area->m_rect;
        std::vector<std::pair<LONG, LONG>> corners;
        for (const POINT& p : area->m_corners)
            corners.emplace_back(p.x, p.y);
        // The body frame took its number after the area's, with the area: the area's is not the
        // last one given out, so the counter cannot simply step back over it.
        ASSERT_GT(t.Body(1)->m_frameNumber, number);
        const DWORD counterBefore = t.doc.m_frameCounter;

        caret->SetPos(line, 0, caret_mode::kCaret);
        ASSERT_TRUE(caret->DeleteLine());
        t.LayOut();
        ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr) << "the area went with its only text";
        KVUndoManager* undo = t.doc.GetUndoManager();
        if (redoFirst) {
            ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
            ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
            ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr);
        }
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
        t.LayOut();
        const KVFrame* again = t.Page(1)->GetNoteArea();
        ASSERT_NE(again, nullptr) << redoFirst;
        EXPECT_EQ(again->m_frameNumber, number) << redoFirst;
        EXPECT_EQ(again->m_linkId, t.Body(1)->m_frameNumber) << redoFirst;
        EXPECT_EQ(t.Body(1)->m_linkId, number) << redoFirst;
        EXPECT_EQ(t.doc.m_frameCounter, counterBefore) << redoFirst;
        EXPECT_TRUE(EqualRect(&again->m_rect, &rect)) << redoFirst << collapsedCorners;
        std::vector<std::pair<LONG, LONG>> cornersAgain;
        for (const POINT& p : again->m_corners)
            cornersAgain.emplace_back(p.x, p.y);
        EXPECT_EQ(cornersAgain, corners) << redoFirst << collapsedCorners;
        EXPECT_EQ(NoteText(t.doc, 1), u"note") << redoFirst;
    }
}

// An area made again by the undo takes back the outer margins the removed one had. A new area is
// given the margins of its body's direction (the space above a horizontal one, right of a
// vertical one), but a file may hold other ones (an area whose body's writing direction was
// turned after it was made): undone to the start, the random-use run of seed 5151 saved the
// area's margin on its other side.
TEST(NoteBlockDeletion, AnAreaMadeAgainTakesBackItsMargins)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.AddParagraph(u"gh");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    t.doc.GetUndoManager()->Clear();
    KVFrame* area = t.Page(1)->GetNoteArea();
    ASSERT_NE(area, nullptr);
    const RECT newAreas = area->m_outerMargins;
    area->m_outerMargins = RECT{0, 0, newAreas.top + 7, 0};
    const RECT margins = area->m_outerMargins;

    caret->SetPos(line, 0, caret_mode::kCaret);
    ASSERT_TRUE(caret->DeleteLine());
    t.LayOut();
    ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr) << "the area went with its only text";
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    const KVFrame* again = t.Page(1)->GetNoteArea();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(EqualRect(&again->m_outerMargins, &margins))
        << again->m_outerMargins.left << " " << again->m_outerMargins.top << " " << again->m_outerMargins.right << " "
        << again->m_outerMargins.bottom;
}

// An object anchored before an endnote's anchor is moved into the note's text, which moves the
// anchor one place back in its line: undoing the endnote takes the anchor from where it stands,
// not the paragraph end that stands at its old place now (the random-use run found a body line
// left without its end).
TEST(NoteBlockDeletion, AnUndoneEndnoteTakesItsAnchorFromWhereItStandsNow)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"ab");
    KVFrame* frame = t.doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{100, 100, 900, 600}, TRUE);
    frame->SetPage(t.Page(1), 0);
    t.doc.m_bodyFrames->AddTail(frame);
    ASSERT_TRUE(frame->ReattachAt(line, 2));
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 3, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    ASSERT_EQ(Anchors(line, true), (std::vector<int>{1}));
    KVLine* note = t.doc.FindNoteText(4, 1);
    ASSERT_NE(note, nullptr);
    frame->DetachFromText();
    ASSERT_TRUE(frame->ReattachAt(note, 0));
    t.LayOut();
    ASSERT_EQ(t.Texts().front().back(), u'|');

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.doc.FindNoteText(4, 1), nullptr);
    EXPECT_TRUE(Anchors(line, true).empty());
    ASSERT_TRUE(line->IsParagraphEnd()) << "the body line keeps its end";
    EXPECT_EQ(t.doc.GetEndnoteCount(), 0);
    ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Anchors(line, true), (std::vector<int>{1}));
    EXPECT_TRUE(line->IsParagraphEnd());
}

// Three paragraphs, each on its own page behind a page break, the last with a footnote; page 2
// as read from a file that stored no text-wrap array for it. A block from the start to the
// second paragraph's text end goes: the footnote's paragraph comes to page 2 and its text with
// it. Undone, the paragraph goes back to page 3 and its note text with it, under its own number,
// and page 2 is left as it was read, without an array. The random-use run of seed 9091 met this
// in a copy of editor-counter.mlv saved while its master pages were edited: the note's text was
// looked for in the body pages only, so it stayed on page 2 under a new number, and page 2 kept
// the array made for the note area.
TEST(NoteBlockDeletion, AnUndoneDeletionSendsTheFootnoteTextBackWithItsParagraph)
{
    for (bool masterPages : {false, true}) {
        SCOPED_TRACE(masterPages ? "editing the master pages" : "the body pages");
        Layout t(9000, 12000);
        if (masterPages) {
            // The pages the test builds become the master pages, which are being edited.
            std::swap(t.doc.m_bodyPages, t.doc.m_masterPages);
            t.doc.m_flags |= kivdoc_flags::kEditingMaster;
        }
        KVPageArray* pages = t.doc.GetPageArray();
        auto page = [&](int n) { return pages->GetAt(n - 1); };
        editing_test::PagedText paged(*page(1));
        auto add = [&](const std::u16string& chars, bool pageBreak) { return paged.Add(chars, pageBreak); };
        KVLine* first = add(u"", true);
        KVLine* second = add(u"pa", true);
        KVLine* third = add(u"pa", false);
        t.doc.ReflowFrom(first, nullptr, TRUE);
        ASSERT_EQ(pages->GetSize(), 3);
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        caret->SetPos(third, 0, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        t.doc.ReflowFrom(first, nullptr, TRUE);
        auto noteArea = [&]() -> KVFrame* {
            KVLine* text = t.doc.FindNoteText(1, 1);
            return text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
        };
        ASSERT_NE(noteArea(), nullptr);
        ASSERT_EQ(noteArea()->m_pPage, page(3));
        const DWORD areaNumber = noteArea()->m_frameNumber;
        const DWORD counter = t.doc.m_frameCounter;
        delete page(2)->m_runAround;
        page(2)->m_runAround = nullptr;
        page(2)->m_readWithoutRunAround = true;
        t.doc.GetUndoManager()->Clear();

        caret->SetAnchor(first, 0);
        caret->SetPos(second, 2, caret_mode::kBlock);
        ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);  // Delete over the block
        ASSERT_NE(noteArea(), nullptr);
        EXPECT_EQ(noteArea()->m_pPage, page(2));

        ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        EXPECT_EQ(third->GetPage(), page(3));
        ASSERT_NE(noteArea(), nullptr);
        EXPECT_EQ(noteArea()->m_pPage, page(3));
        EXPECT_EQ(noteArea()->m_frameNumber, areaNumber);
        EXPECT_EQ(t.doc.m_frameCounter, counter);
        EXPECT_EQ(page(2)->m_runAround, nullptr) << "page 2 stays without a text-wrap array";
    }
}

// A deletion from one page into the next over a footnote's anchor takes the next page with it;
// its undo puts the note's text back in an area on the page the paragraph then stands on, and
// the layout sends paragraph and note on to the page it makes again. That page and its area
// take the numbers they had, as if the area left behind on the page before had never been made:
// undone to the start, the random-use run of seed 7001 saved them and the frame counter one
// higher.
TEST(NoteBlockDeletion, AnUndoneDeletionOverAFootnoteGivesThePageMadeAgainItsFrameNumbers)
{
    Layout t(9000, 12000);
    KVPageArray* pages = t.doc.GetPageArray();
    auto page = [&](int n) { return pages->GetAt(n - 1); };
    // Numbered as a document's body frame is.
    page(1)->GetFirstFrame()->m_frameNumber = t.doc.NextFrameNumber();
    editing_test::PagedText paged(*page(1));
    auto add = [&](const std::u16string& chars, bool pageBreak) { return paged.Add(chars, pageBreak); };
    KVLine* first = add(u"ab", true);
    KVLine* second = add(u"cd", false);
    t.doc.ReflowFrom(first, nullptr, TRUE);
    ASSERT_EQ(pages->GetSize(), 2);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(second, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    Write(t.doc.FindNoteText(1, 1), u"note");
    t.doc.ReflowFrom(first, nullptr, TRUE);
    auto noteArea = [&]() -> KVFrame* {
        KVLine* text = t.doc.FindNoteText(1, 1);
        return text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
    };
    ASSERT_NE(noteArea(), nullptr);
    ASSERT_EQ(noteArea()->m_pPage, page(2));
    const DWORD bodyNumber = page(2)->GetFirstFrame()->m_frameNumber;
    const DWORD areaNumber = noteArea()->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 1);
    caret->SetPos(second, 2, caret_mode::kBlock);
    ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);
    ASSERT_EQ(pages->GetSize(), 1) << "the text left on page 2 joined page 1";

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
    ASSERT_EQ(pages->GetSize(), 2);
    ASSERT_NE(noteArea(), nullptr);
    EXPECT_EQ(noteArea()->m_pPage, page(2));
    EXPECT_EQ(page(1)->GetNoteArea(), nullptr);
    EXPECT_EQ(page(2)->GetFirstFrame()->m_frameNumber, bodyNumber);
    EXPECT_EQ(noteArea()->m_frameNumber, areaNumber);
    EXPECT_EQ(t.doc.m_frameCounter, counter);
    EXPECT_EQ(NoteText(t.doc, 1), u"note");
}

// Page 1 holds a paragraph with a footnote, page 2 the paragraph after a page break; the note
// area was numbered last, page 2's body frame just before it. A block from the anchor into page
// 2's text goes: the area goes with its text and then page 2 with the text that joined page 1,
// and each steps the frame counter back over its number. Undone, the area takes its number back
// and the page made again its own, and the counter is where it stood before the deletion: the
// random-use run of seed 7103 met the area under a number above the counter, which the next new
// frame would have taken again.
TEST(NoteBlockDeletion, AnAreaTakingBackItsNumberAfterAPageWentLeavesNoFrameAboveTheCounter)
{
    Layout t(9000, 12000);
    KVPageArray* pages = t.doc.GetPageArray();
    auto page = [&](int n) { return pages->GetAt(n - 1); };
    page(1)->GetFirstFrame()->m_frameNumber = t.doc.NextFrameNumber();
    editing_test::PagedText paged(*page(1));
    KVLine* first = paged.Add(u"ab", true);
    KVLine* second = paged.Add(u"cd", false);
    t.doc.ReflowFrom(first, nullptr, TRUE);
    ASSERT_EQ(pages->GetSize(), 2);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(first, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    Write(t.doc.FindNoteText(1, 1), u"note");
    t.doc.ReflowFrom(first, nullptr, TRUE);
    const KVFrame* area = page(1)->GetNoteArea();
    ASSERT_NE(area, nullptr);
    const DWORD areaNumber = area->m_frameNumber;
    const DWORD bodyNumber = page(2)->GetFirstFrame()->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    ASSERT_EQ(areaNumber, counter);
    ASSERT_EQ(bodyNumber, counter - 1);
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 1);
    caret->SetPos(second, 1, caret_mode::kBlock);
    ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);
    ASSERT_EQ(pages->GetSize(), 1) << "the text left on page 2 joined page 1";
    ASSERT_EQ(page(1)->GetNoteArea(), nullptr) << "the area went with its only text";

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    const KVFrame* again = page(1)->GetNoteArea();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_frameNumber, areaNumber);
    EXPECT_LE(again->m_frameNumber, t.doc.m_frameCounter) << "as the undo left it";
    t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
    ASSERT_EQ(pages->GetSize(), 2);
    ASSERT_EQ(page(1)->GetNoteArea(), again);
    EXPECT_EQ(again->m_frameNumber, areaNumber);
    EXPECT_EQ(page(2)->GetFirstFrame()->m_frameNumber, bodyNumber);
    EXPECT_EQ(t.doc.m_frameCounter, counter);
    EXPECT_EQ(NoteText(t.doc, 1), u"note");
}

// Page 1 holds a paragraph with footnote 1 that ends in a page break, page 2 a paragraph with
// footnote 2; each note stands first on its page (in-page number 1). The block from page 1's
// start to page 2's start goes, and with it page 2. Undone, both paragraphs stand on page 1 for a
// moment, where the notes are numbered again (footnote 2 the second of its page), and the layout
// sends the second on to page 2 made again: its note takes in-page number 1 again there, and the
// area made again for it the corner points the removed one had, however the notes are numbered
// (undone to the start, the random-use run of seed 7831 saved footnote 2 as the second of page 2
// and its area's corners on one line, in a document numbered through).
TEST(NoteBlockDeletion, AnUndoneDeletionOfAPageGivesTheNoteOfThePageMadeAgainItsInPageNumberAndCorners)
{
    for (const BYTE placement : {BYTE{1}, BYTE{0}}) {
        SCOPED_TRACE(placement ? "numbered through the document" : "numbered page by page");
        Layout t(9000, 12000);
        t.doc.m_typesetInfo->m_footnote->m_placement = placement;
        KVPageArray* pages = t.doc.GetPageArray();
        auto page = [&](int n) { return pages->GetAt(n - 1); };
        page(1)->GetFirstFrame()->m_frameNumber = t.doc.NextFrameNumber();
        editing_test::PagedText paged(*page(1));
        // A line break ends the note's line: its paragraph end and page break stand on a line
        // of their own, and the area of page 1 is laid out with the note's line, before the
        // page break is met.
        KVLine* first = paged.Add(u"ab\u000b", true);
        KVLine* second = paged.Add(u"cd", false);
        t.doc.ReflowFrom(first, nullptr, TRUE);
        ASSERT_EQ(pages->GetSize(), 2);
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        caret->SetPos(first, 0, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        caret->SetPos(second, 0, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        // (number, in-page number) of each anchor and of its text's mark, in text order.
        auto numbers = [&] {
            std::vector<std::pair<DWORD, DWORD>> found;
            for (KVLine* l = t.doc.GetFirstTextLine(); l; l = GetNextLineInFlow(l))
                for (int i = 0; i < l->GetNodeCount(); ++i)
                    if (IsFootnoteAnchor(*l->GetNode(i))) {
                        const DWORD value = l->GetNode(i)->value;
                        const KVLine* text = t.doc.FindNoteText(1, value & 0xFFFF);
                        const int at = text ? NumberMarkIndex(*text) : -1;
                        found.emplace_back(value, at >= 0 ? text->GetNode(at)->value : 0);
                    }
            return found;
        };
        const std::vector<std::pair<DWORD, DWORD>> before{{0x10001, 0x10001}, {0x10002, 0x10002}};
        ASSERT_EQ(numbers(), before);
        ASSERT_NE(page(2)->GetNoteArea(), nullptr);
        auto corners = [](const KVFrame* area) {
            std::vector<std::pair<LONG, LONG>> points;
            for (const POINT& p : area->m_corners)
                points.emplace_back(p.x, p.y);
            return points;
        };
        const auto cornersBefore = corners(page(2)->GetNoteArea());
        const DWORD areaNumber = page(2)->GetNoteArea()->m_frameNumber;
        t.doc.GetUndoManager()->Clear();

        caret->SetAnchor(first, 0);
        caret->SetPos(second, 0, caret_mode::kBlock);
        ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        ASSERT_EQ(pages->GetSize(), 1) << "page 2's text came to page 1";

        ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        ASSERT_EQ(pages->GetSize(), 2);
        EXPECT_EQ(numbers(), before);
        const KVFrame* again = page(2)->GetNoteArea();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_frameNumber, areaNumber);
        EXPECT_EQ(corners(again), cornersBefore);
    }
}
