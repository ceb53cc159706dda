// The clip data of a copied text block: its text renderings (objects as a space, the text of a
// text frame, CR LF for paragraph ends), the private format read back, and a paste into another
// document, where the copied frames get that document's numbers.
#include <gtest/gtest.h>

#include <set>

#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTypesetInfo.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/LocalHeap.h"
#include "tables/TableParts.h"
#include "tests/editing/FootnoteAnchors.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using layout_test::Layout;

std::u16string TextOf(HLOCAL block)
{
    if (!block)
        return u"<none>";
    std::u16string text(static_cast<const char16_t*>(LocalLock(block)));
    LocalUnlock(block);
    LocalFree(block);
    return text;
}

// "a", a text frame holding "in" and a paragraph end, "b", a rectangle, "c": all in one line.
struct Source {
    Layout l{20000, 40000};
    KVFrame* textFrame = nullptr;
    KVFrame* shape = nullptr;
    Source()
    {
        KVLine* line = l.AddParagraph(u"abc");
        // The offsets count the anchors already there: the frame goes in at 1, giving a, frame, b,
        // c, and so the rectangle needs offset 3 to stand between b and c.
        textFrame = Anchor(line, 1, frame_kind::kTextFrame);
        auto* inner = new KVLine;
        for (char16_t c : std::u16string(u"in\n"))
            inner->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, static_cast<WORD>(c == u'\n' ? 10 : c)});
        textFrame->GetLineList()->AddTail(inner);
        shape = Anchor(line, 3, frame_kind::kRectangle);
        l.LayOut();
    }
    // Ties a new frame to the line from both sides: the frame points to its line, and a node in
    // the line carries the frame's number, by which the frame is found in the document's list. The
    // line's flag has to be set along with the node. The document's list keeps the frame; the
    // returned pointer is only for use.
    KVFrame* Anchor(KVLine* line, int offset, BYTE kind)
    {
        KVFrame* frame = l.doc.NewFrame(kind);
        frame->m_pAnchorLine = line;
        l.doc.GetAnchoredFrameList()->AddTail(frame);
        line->m_pNodes->InsertAt(offset, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
        line->m_flags[0] |= line_flag::kHasAnchors;
        return frame;
    }
    // The clip data of the whole first paragraph's text, as the copy command makes it.
    std::unique_ptr<KVClipData> Copy()
    {
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        KVLine* line = l.First();
        // The line holds six nodes: a, anchor, b, anchor, c and the paragraph end. The block runs
        // from the anchor position 0 to 5, which leaves the paragraph end out.
        caret->SetPos(line, line->GetNodeCount() - 1, caret_mode::kBlock);
        caret->SetAnchor(line, 0);
        auto* body = new KVLineList;
        caret->CopyBlockLines(body);
        auto clip = std::make_unique<KVClipData>(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, body,
                                                 nullptr, nullptr, new KVFieldArray(&l.doc), new KVBkMkArray, new KVFrameList,
                                                 nullptr, nullptr, nullptr, new KVImgStack);
        clip->m_mode = KVClipData::kCopyMode;
        clip->m_bodyList = 1;
        // CopyBlockLines has copied only the lines; this step brings the frames that their anchors
        // refer to, and the next one the document's tables, so that the clip data can stand
        // without its source.
        clip->CopyBlock(l.doc.m_kivOp.get(), clip->m_bodyLines);
        clip->CopyDocTables(&l.doc);
        clip->m_sourceSerial = l.doc.m_serial;
        return clip;
    }
};

TEST(ClipData, TextRendersObjectsAsASpaceAndFramesByTheirText)
{
    Source s;
    auto clip = s.Copy();
    ASSERT_NE(clip->m_pInlineObjects, nullptr);
    EXPECT_EQ(clip->m_pInlineObjects->GetCount(), 2);
    // The frame between a and b gives its text with its paragraph end as CR LF, the rectangle
    // gives one space, and the line's own paragraph end is not part of the block.
    EXPECT_EQ(TextOf(clip->RenderUnicodeText()), u"ain\r\nb c");
    // Object clip data offers no text.
    clip->m_kind = clip_kind::kObjects;
    // The kind alone decides this: the lines are still there, and yet no text is rendered.
    EXPECT_EQ(TextOf(clip->RenderUnicodeText()), u"<none>");
}

TEST(ClipData, ThePrivateFormatReadsBackAsTheSameClipData)
{
    Source s;
    auto clip = s.Copy();
    const std::vector<BYTE> bytes = clip->SerializeToBytes();
    ASSERT_FALSE(bytes.empty());
    // The kind is the first byte of the format.
    EXPECT_EQ(bytes[0], clip_kind::kTextBlock);
    // CMemFile works on a writable buffer, so it gets a copy, and the original bytes stay whole
    // for the damaged case below.
    std::vector<BYTE> buffer = bytes;
    CMemFile file(buffer.data(), static_cast<UINT>(buffer.size()));
    KVClipData read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.m_kind, clip_kind::kTextBlock);
    ASSERT_NE(read.m_bodyLines, nullptr);
    // The frame list is there; its reader keeps only frames placed on a page, so the frames,
    // which belong to no page in clip data, do not come back (the program never reads its
    // own format back: paste uses the held clip data).
    ASSERT_NE(read.m_pInlineObjects, nullptr);
    int anchors = 0;
    for (KVLine* l = read.m_bodyLines->GetHead(); l; l = read.m_bodyLines->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            anchors += l->GetNode(i)->kind == node_kind::kAnchor;
    EXPECT_EQ(anchors, 2);
    // With the frames gone both anchors render as a space, so the "in" of the text frame is
    // missing here.
    EXPECT_EQ(TextOf(read.RenderUnicodeText()), u"a b c");
    // A damaged block raises the archive's error rather than reading past its end.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2));
    CMemFile cutFile(cut.data(), static_cast<UINT>(cut.size()));
    KVClipData partial;
    // The archive is made inside the checked statement, so an error counts whether it comes from
    // opening it or from reading the lines.
    EXPECT_ANY_THROW({
        CArchive ar(&cutFile, CArchive::load);
        partial.Serialize(ar);
    });
}

TEST(ClipData, PastedFramesTakeTheTargetDocumentsNumbers)
{
    Source s;
    auto held = s.Copy();
    Layout target{20000, 40000};
    target.AddParagraph(u"x");
    target.LayOut();
    // The counter is set far above the few numbers used in the source, so a number over 500 can
    // only have been given by the target document.
    target.doc.m_frameCounter = 500;
    KVClipData clip;
    // PasteText rewrites the numbers in the lines it is given, so each paste works on a copy of
    // the held clip data.
    ASSERT_EQ(clip.CopyFrom(held.get()), 1);
    ASSERT_EQ(clip.PasteText(&target.doc, clip.m_bodyLines, FALSE, FALSE), 1);
    std::vector<DWORD> anchors;
    for (KVLine* l = clip.m_bodyLines->GetHead(); l; l = clip.m_bodyLines->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (l->GetNode(i)->kind == node_kind::kAnchor)
                anchors.push_back(l->GetNode(i)->value);
    ASSERT_EQ(anchors.size(), 2u);
    for (DWORD number : anchors) {
        EXPECT_GT(number, 500u);
        // The renumbered anchors must lead to frames in the target's list; a new number without a
        // frame behind it would leave a dead anchor.
        KVFrame* frame = target.doc.GetAnchoredFrameList()->FindByNumber(number);
        ASSERT_NE(frame, nullptr) << number;
    }
    // The map has one entry for each renumbered frame, here the text frame and the rectangle.
    EXPECT_EQ(clip.m_numberMap.size(), 2u);
    // The held clip data is untouched, so that it can be pasted again.
    EXPECT_EQ(held->m_pInlineObjects->GetCount(), 2);
    clip.DetachTables();
    // The pasted lines go into the document, as the paste command puts them there.
    target.First()->m_pOwner->InsertListAt(target.First(), 0, *clip.m_bodyLines);
}

TEST(ClipData, BookmarksGoWholeIntoAnotherDocumentAndAHalfBookmarkLosesItsEnd)
{
    struct Case {
        int from;  // the copy runs from here to the end of "abc"'s text
        int starts, ends;
        bool bookmark;
    };
    // Starting at 0 copies both markers. Starting at 2 leaves out the begin marker at 1 and copies
    // the end marker alone, and the paste must then drop it and make no bookmark.
    for (auto [from, starts, ends, bookmark] : std::initializer_list<Case>{{0, 1, 1, true}, {2, 0, 0, false}}) {
        Source s;
        KVLine* line = s.l.First();
        KVBookmark* mark = s.l.doc.m_typesetInfo->m_bookmarks->AddNew(CString(u"place"));
        // The mark begins after "a" (its frame) and ends after "b".
        line->m_pNodes->InsertAt(4, KVCharNode{node_kind::kBookmark, 2, 0, mark->m_id});
        // The end marker goes in first, because this insertion moves everything after it by one.
        // The line is then a, begin, frame, b, rectangle, end, c, paragraph end, with the end
        // marker at 5.
        line->m_pNodes->InsertAt(1, KVCharNode{node_kind::kBookmark, 1, 0, mark->m_id});
        line->m_flags[0] |= line_flag::kHasBookmarks;
        KVCaret* caret = s.l.doc.GetCaret();
        caret->m_context = s.l.doc.m_kivOp.get();
        caret->SetPos(line, line->GetNodeCount() - 1, caret_mode::kBlock);
        caret->SetAnchor(line, from);
        auto* body = new KVLineList;
        caret->CopyBlockLines(body);
        KVClipData held(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, body, nullptr, nullptr, nullptr,
                        new KVBkMkArray, new KVFrameList, nullptr, nullptr, nullptr, new KVImgStack);
        held.m_mode = KVClipData::kCopyMode;
        held.CopyBlock(s.l.doc.m_kivOp.get(), held.m_bodyLines);
        held.CopyDocTables(&s.l.doc);
        held.m_sourceSerial = s.l.doc.m_serial;

        Layout target{20000, 40000};
        target.AddParagraph(u"x");
        target.LayOut();
        KVClipData clip;
        clip.CopyFrom(&held);
        ASSERT_EQ(clip.PasteText(&target.doc, clip.m_bodyLines, FALSE, FALSE), 1);
        int begun = 0;
        int ended = 0;
        for (KVLine* l = clip.m_bodyLines->GetHead(); l; l = clip.m_bodyLines->GetNext(l))
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                // Bookmark nodes carry 1 in their flags for the begin and 2 for the end, and the
                // two are counted apart so that a lone half shows up.
                begun += l->GetNode(i)->kind == node_kind::kBookmark && l->GetNode(i)->flags == 1;
                ended += l->GetNode(i)->kind == node_kind::kBookmark && l->GetNode(i)->flags == 2;
            }
        EXPECT_EQ(begun, starts) << from;
        EXPECT_EQ(ended, ends) << from;
        // The bookmark is looked up by name, since its id may differ in the target document.
        const KVBookmark* pasted = target.doc.m_typesetInfo->m_bookmarks->FindByName(CString(u"place"));
        EXPECT_EQ(pasted != nullptr, bookmark) << from;
        clip.DetachTables();
        target.First()->m_pOwner->InsertListAt(target.First(), 0, *clip.m_bodyLines);
    }
}

}  // namespace

namespace {
// A field of the document under the number, its markers around offsets from..to of the line.
KVField* AddField(Layout& l, KVLine* line, LONG number, int from, int to, const CString& result)
{
    // The field is handed to the document's field array and is not freed here; the returned
    // pointer serves for comparison.
    auto* field = new KVField(&l.doc);
    field->SetNumber(number);
    field->m_string1 = result;
    l.doc.m_fields->Add(field);
    // The end marker is inserted before the begin marker so that it does not shift the other
    // offset. With 0 and 1 on "ab" the line becomes begin, a, end, b.
    line->m_pNodes->InsertAt(to, KVCharNode{node_kind::kField, 2, 0, static_cast<DWORD>(number)});
    line->m_pNodes->InsertAt(from, KVCharNode{node_kind::kField, 1, 0, static_cast<DWORD>(number)});
    line->m_flags[0] |= 0x10;  // holds field markers
    line->MarkForLayout();
    return field;
}
}  // namespace

TEST(ClipData, APastedFieldBecomesAFieldOfItsOwnInTheTargetDocument)
{
    Source s;
    AddField(s.l, s.l.First(), 5, 0, 1, CString(u"copied"));
    auto held = s.Copy();
    ASSERT_NE(held->m_fields, nullptr);
    ASSERT_NE(held->m_fields->FindByNumber(5), nullptr) << "the field travels with its markers";
    Layout target{20000, 40000};
    target.AddParagraph(u"x");
    target.LayOut();
    // The target gets a field with the same number 5, so the pasted one cannot keep its own
    // without a clash.
    KVField* own = AddField(target, target.First(), 5, 0, 1, CString(u"own"));
    KVClipData clip;
    clip.CopyFrom(held.get());
    ASSERT_EQ(clip.PasteText(&target.doc, clip.m_bodyLines, FALSE, FALSE), 1);
    std::vector<DWORD> markers;
    for (KVLine* l = clip.m_bodyLines->GetHead(); l; l = clip.m_bodyLines->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (l->GetNode(i)->kind == node_kind::kField)
                markers.push_back(l->GetNode(i)->value);
    ASSERT_EQ(markers.size(), 2u);
    // Both markers must get the same new number, or the field would have a begin and an end that
    // do not belong together.
    EXPECT_EQ(markers[0], markers[1]);
    EXPECT_NE(markers[0], 5u) << "the target's own field 5 keeps its number";
    const KVField* pasted = target.doc.m_fields->FindByNumber(static_cast<LONG>(markers[0]));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->m_string1, CString(u"copied"));
    // Comparing the pointers shows that number 5 still leads to the very same field, neither
    // replaced nor overwritten by the pasted one.
    EXPECT_EQ(target.doc.m_fields->FindByNumber(5), own);
    // References to fields can be rewritten only after PasteText, when the new numbers have been
    // given.
    clip.RemapFieldReferences(target.doc.m_fields.get());
    clip.DetachTables();
    target.First()->m_pOwner->InsertListAt(target.First(), 0, *clip.m_bodyLines);
}

TEST(ClipData, FootnotesGoThroughThePrivateFormatIntoAnotherDocumentNumberedWhereTheyLand)
{
    // "ab" with a footnote after "a", copied whole as the copy command copies a block.
    Layout source{20000, 40000};
    source.AddParagraph(u"ab");
    source.LayOut();
    KVCaret* caret = source.doc.GetCaret();
    caret->m_context = source.doc.m_kivOp.get();
    caret->SetPos(source.First(), 1, caret_mode::kCaret);
    ASSERT_EQ(source.doc.m_kivOp->InsertFootnote(), 1);
    KVLine* line = source.First();
    // The node count is read again here, because inserting the footnote has put its anchor into
    // the line.
    caret->SetPos(line, line->GetNodeCount() - 1, caret_mode::kBlock);
    caret->SetAnchor(line, 0);
    auto* body = new KVLineList;
    caret->CopyBlockLines(body);
    // This clip data also gets line lists for notes, as the text of a note lives outside the body
    // lines and has to be copied separately.
    KVClipData held(clip_kind::kTextBlock, nullptr, nullptr, nullptr, nullptr, body, new KVLineList, new KVLineList,
                    nullptr, new KVBkMkArray, new KVFrameList, nullptr, nullptr, nullptr, new KVImgStack);
    held.m_mode = KVClipData::kCopyMode;
    // The flag is set just for the copying of the body block and cleared afterwards; the paste
    // below does the same around its two steps.
    held.m_bodyList = 1;
    held.CopyBlock(source.doc.m_kivOp.get(), held.m_bodyLines);
    held.m_bodyList = 0;
    ASSERT_FALSE(held.m_footnoteLines->IsEmpty()) << "the note's text is copied with its anchor";
    held.CopyDocTables(&source.doc);
    const std::vector<BYTE> bytes = held.SerializeToBytes();

    KVClipData read;
    // The const can be cast away because the archive only loads from the file.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    ASSERT_NE(read.m_footnoteLines, nullptr);
    read.m_sourceSerial = -1;

    // Another document, "xy" with a footnote of its own after "y"; the paste goes to its start.
    Layout target{20000, 40000};
    target.AddParagraph(u"xy");
    target.LayOut();
    target.doc.GetCaret()->m_context = target.doc.m_kivOp.get();
    target.doc.GetCaret()->SetPos(target.First(), 2, caret_mode::kCaret);
    ASSERT_EQ(target.doc.m_kivOp->InsertFootnote(), 1);
    // The target's own note is number 1 now. The pointer is kept to see its number change once
    // another note stands before it.
    KVLine* own = target.doc.FindNoteText(1, 1);
    ASSERT_NE(own, nullptr);
    KVLine* at = target.First();
    read.m_bodyList = 1;
    ASSERT_EQ(read.PasteText(&target.doc, read.m_bodyLines, FALSE, FALSE), 1);
    // The order matters: the body lines are converted first, then the note lines, then the body
    // goes into the document, and only then can the note texts be placed, since their order
    // follows from where their anchors have landed.
    read.PasteNoteLines(&target.doc);
    read.m_bodyList = 0;
    // The first pasted line is remembered before the insertion, because PlaceNoteTexts needs it
    // once the lines belong to the document.
    KVLine* first = read.m_bodyLines->GetHead();
    read.PrepareBodyLinesFor(at);
    at->m_pOwner->InsertListAt(at, 0, *read.m_bodyLines);
    read.PlaceNoteTexts(&target.doc, first);
    EXPECT_EQ(target.doc.GetFootnoteCount(), 2);
    // The pasted anchor stands ahead of "xy", so its note becomes 1 and the target's own moves to
    // 2.
    EXPECT_EQ(own->m_noteNumber, 2);
    EXPECT_EQ(FootnoteAnchorNumbers(target.First()), (std::vector<int>{1, 2}));
    EXPECT_NE(target.doc.FindNoteText(1, 1), nullptr);
}

TEST(ClipData, ACopiedTablePastedTwiceGetsNewIdentifiersAndCellNumbersEachTime)
{
    Layout l{20000, 40000};
    l.AddParagraph(u"x");
    l.LayOut();
    // Makes a table of one row with two cells side by side, whose frames are numbered from 500, so
    // 500 and 501.
    std::unique_ptr<KVFrame> owned = tables_test::MakeTable(
        RECT{0, 0, 2000, 1000}, {{RECT{0, 0, 1000, 1000}, RECT{1000, 0, 2000, 1000}}}, l.doc.NextFrameNumber(),
        500);
    tables_test::TableOf(owned)->m_tableId = 7;
    // The document's list takes the table over from the smart pointer.
    KVFrame* table = owned.release();
    table->SetPage(l.Page(1), 0);
    l.doc.GetAnchoredFrameList()->AddTail(table);
    KVSelectionSet selection;
    selection.AddTail(table);
    auto* objects = new KVFrameList;
    KVClipData held(clip_kind::kObjects, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, new KVFrameList, objects, nullptr, nullptr, new KVImgStack);
    held.m_mode = KVClipData::kCopyMode;
    // The same list was passed to the clip data above, which therefore holds what is copied here.
    ASSERT_EQ(CopySelectedObjectsTo(&selection, &l.doc, objects, &held), 1);
    held.CopyDocTables(&l.doc);
    held.m_sourceSerial = l.doc.m_serial;
    // The sets begin with the original's identifier and cell numbers, and each paste adds its own.
    // An insertion that finds its value present fails the check, so the second paste is compared
    // with the original and with the first paste.
    std::set<LONG> ids{7};
    std::set<DWORD> cells{500, 501};
    for (int paste = 0; paste < 2; ++paste) {
        KVClipData clip;
        clip.CopyFrom(&held);
        // The paste goes into the document that still holds the original table, where kept
        // identifiers would clash.
        ASSERT_EQ(clip.PasteInlineObjects(&l.doc, clip.m_objects), 1);
        KVFrame* pasted = clip.m_objects->GetHead();
        ASSERT_NE(pasted, nullptr);
        const CTable* content = GetFrameTable(pasted);
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(ids.insert(content->m_tableId).second) << "paste " << paste;
        // Following the cells of the first row reaches the whole table, as it has no other row.
        for (CTableCell* cell = content->m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext)
            EXPECT_TRUE(cells.insert(cell->m_pFrame->m_frameNumber).second) << "paste " << paste;
        clip.DetachTables();
    }
    selection.RemoveAll(FALSE);
}
