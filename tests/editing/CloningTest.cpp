/*
 * Checks how lines, frames, pictures and pages are duplicated for pasting and for the clipboard,
 * and how paragraph attributes and outline numbers are saved and put back around a change. The
 * tests build small documents by hand from text lines and mark nodes, run an operation and compare
 * the result with the source. The clip data passed in steers the cloning: with none, a clone
 * belongs to the document and gets a new frame number; in copy mode, bookmarks, anchored frames
 * and pictures are gathered in the clip. The save and restore tests depend on order: save,
 * overwrite, restore, compare.
 */
#include "tables/Cloning.h"

#include <gtest/gtest.h>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVTypesetInfo.h"
#include "imaging/dib/PackedDib.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

// Counts over the nodes of each line, adding the result of the comparison as 0 or 1. A null list
// gives 0, because the loop then starts with a null line.
int CountKind(const KVLineList* lines, BYTE kind)
{
    int n = 0;
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            n += line->GetNode(i)->kind == kind;
    return n;
}

// A text frame whose text holds a whole bookmark (id 3) and the end of another (id 4).
struct FrameWithBookmarks : Document {
    KVFrame* frame;
    FrameWithBookmarks()
    {
        frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(Page(1), 0);
        doc.m_bodyFrames->AddTail(frame);
        KVLine* line = TextLine(u"abc", line_flag::kHasBookmarks);
        // The last argument is the node index at which the mark goes in, counted with the marks
        // already there. The line becomes begin 3, a, end 3, b, c, and the next call appends end
        // 4, so bookmark 3 encloses only the "a".
        AddNode(line, node_kind::kBookmark, 1, 3, 0);
        AddNode(line, node_kind::kBookmark, 2, 3, 2);
        AddNode(line, node_kind::kBookmark, 2, 4);
        frame->GetLineList()->AddTail(line);
        doc.m_typesetInfo->m_bookmarks->Add(new KVBookmark(3, u"three"));
        doc.m_typesetInfo->m_bookmarks->Add(new KVBookmark(4, u"four"));
    }
};

TEST(CloneFrameForPaste, ACopyDroppedInTheDocumentLosesItsBookmarkMarksAndGetsANewNumber)
{
    FrameWithBookmarks d;
    d.frame->m_linkId = 9;
    KVFrameNumberPairs pairs;
    // A null clip selects the drop into the document. The frame number must then change, since
    // source and clone would otherwise share one number in the same document, and the pair list
    // records old and new number so that references can be mapped.
    std::unique_ptr<KVFrame> clone(d.doc.CloneFrameForPaste(d.frame, nullptr, &pairs));
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->m_frameNumber, d.frame->m_frameNumber);
    EXPECT_EQ(pairs, (KVFrameNumberPairs{{d.frame->m_frameNumber, clone->m_frameNumber}}));
    EXPECT_EQ(CountKind(clone->GetLineList(), node_kind::kBookmark), 0);
    EXPECT_EQ(LineText(clone->GetFirstLine()), u"abc");
    EXPECT_EQ(CountKind(d.frame->GetLineList(), node_kind::kBookmark), 3) << "the source keeps its marks";
    // The line list points back to the frame that holds it. A clone that kept the source's pointer
    // would have its text refer to the wrong frame.
    EXPECT_EQ(clone->GetLineList()->m_pOwnerFrame, clone.get());
}

TEST(CloneFrameForPaste, ACopyToTheClipboardKeepsItsNumberMarksAndWholeBookmarks)
{
    FrameWithBookmarks d;
    d.frame->m_linkId = 9;
    KVClipData clip;
    clip.m_mode = KVClipData::kCopyMode;
    // The caller supplies the array before the call, and the bookmark found whole in the cloned
    // text is read back from it afterwards.
    clip.m_pBookmarks = std::make_unique<KVBkMkArray>();
    KVFrameNumberPairs pairs;
    std::unique_ptr<KVFrame> clone(d.doc.CloneFrameForPaste(d.frame, &clip, &pairs));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->m_frameNumber, d.frame->m_frameNumber);
    // The number did not change, so there is no old and new number to record, although a pair list
    // was passed.
    EXPECT_TRUE(pairs.empty());
    // Begin and end of bookmark 3 stay; the lone end of bookmark 4 goes.
    EXPECT_EQ(CountKind(clone->GetLineList(), node_kind::kBookmark), 2);
    // The document knows both bookmarks, but only "three" has its begin and its end inside the
    // copied text, so "four" must not reach the clip.
    ASSERT_EQ(clip.m_pBookmarks->GetSize(), 1);
    EXPECT_EQ(clip.m_pBookmarks->GetAt(0)->m_name.Str(), u"three");
}

TEST(CloneLines, AnchoredObjectsAreClonedIntoTheClipOrTheDocument)
{
    Document d;
    KVFrame* inner = d.doc.NewFrame(frame_kind::kTextFrame);
    inner->SetPage(d.Page(1), 0);
    inner->GetLineList()->AddTail(TextLine(u"in"));
    d.doc.m_bodyFrames->AddTail(inner);
    KVLine* line = d.Add(1, TextLine(u"ab", line_flag::kHasAnchors));
    // The value of an anchor node is the number of the frame it stands for. With both anchors in,
    // the nodes are a, anchor of inner, anchor 4242, b, which is why the checks below look at
    // indexes 1 and 2.
    AddNode(line, node_kind::kAnchor, 0, inner->m_frameNumber, 1);
    AddNode(line, node_kind::kAnchor, 0, 4242, 2);  // its frame is gone

    KVClipData clip;
    clip.m_mode = KVClipData::kCopyMode;
    clip.m_pInlineObjects = std::make_unique<KVFrameList>();
    std::unique_ptr<KVLineList> copy(d.doc.CloneLines(d.Lines(1), &clip, nullptr));
    ASSERT_TRUE(copy);
    ASSERT_EQ(clip.m_pInlineObjects->GetCount(), 1);
    KVFrame* clone = clip.m_pInlineObjects->GetHead();
    EXPECT_NE(clone, inner);
    EXPECT_EQ(LineText(clone->GetFirstLine()), u"in");
    const KVLine* copied = copy->GetHead();
    // The copied anchor must name the clone, whatever number the clone carries; otherwise the
    // copied text and the clip's object list would not belong together.
    EXPECT_EQ(copied->GetNode(1)->value, clone->m_frameNumber);
    EXPECT_EQ(copied->GetNode(2)->kind, node_kind::kText) << "a lost frame becomes a space";
    // The lost anchor is replaced and not dropped, so the nodes after it keep their indexes: "b"
    // is still at index 3.
    EXPECT_EQ(copied->GetNode(2)->Code(), 32);

    // Without clip data the clone joins the document's anchored frames under a new number.
    std::unique_ptr<KVLineList> dropped(d.doc.CloneLines(d.Lines(1), nullptr, nullptr));
    ASSERT_EQ(d.doc.m_bodyFrames->GetCount(), 2);
    KVFrame* placed = d.doc.m_bodyFrames->GetTail();
    EXPECT_EQ(placed->m_pAnchorLine, dropped->GetHead());
    // The index is the anchor's node position in the copied line, here 1, right after the "a".
    EXPECT_EQ(placed->m_anchorIndex, 1);
    EXPECT_EQ(dropped->GetHead()->GetNode(1)->value, placed->m_frameNumber);
    EXPECT_NE(placed->m_frameNumber, inner->m_frameNumber);
    // The clone is anchored in a line owned by the dropped list, which is destroyed before the
    // document because it was declared later. Taking the frame out of the document's list before
    // deleting it leaves neither a freed frame in that list nor a frame anchored in a freed line.
    d.doc.m_bodyFrames->Unlink(placed);
    delete placed;
}

TEST(CloneLines, ClipDataNotesCopiedOutlineNumbers)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"1.x"));
    // Only the "1" is flagged as generated, not the dot. After the bookmark goes in at index 0 the
    // flagged node is at index 1, so looking at the first node alone would miss it.
    line->m_pNodes->GetAt(0).flags = node_flag::kGenerated;
    AddNode(line, node_kind::kBookmark, 1, 1, 0);  // a leading mark is passed over
    KVClipData clip;
    clip.m_mode = KVClipData::kCopyMode;
    std::unique_ptr<KVLineList> copy(d.doc.CloneLines(d.Lines(1), &clip, nullptr));
    EXPECT_TRUE(clip.m_bHasBullets);
    // The same lines go through again with only the mode changed, which shows that the flag is set
    // when copying and not when pasting.
    KVClipData paste;
    paste.m_mode = KVClipData::kPasteMode;
    std::unique_ptr<KVLineList> again(d.doc.CloneLines(d.Lines(1), &paste, nullptr));
    EXPECT_FALSE(paste.m_bHasBullets);
}

TEST(CloneFrameForPaste, PicturesCopiedToTheClipboardAreRegisteredOnceInItsPictureList)
{
    Document d;
    KVImgStack clipImages;
    KVImgStack& own = *d.doc.m_imageStack;
    PackedDib dib = CreateDirectDib(4, 3, 24);
    // A row of 4 pixels at 3 bytes each takes 12 bytes, so 36 bytes are filled for the 3 rows.
    // Every byte gets a known value, which gives the picture defined contents.
    std::fill_n(DibRows(dib), DibStride(4, 24) * 3, BYTE{7});
    const LONG id = own.AddDIB(dib, TRUE);
    KVClipData clip;
    clip.m_mode = KVClipData::kCopyMode;
    clip.m_pImageStack = &clipImages;
    // Declared after the clip and its picture list, so the clones are destroyed first, while the
    // list they refer to still exists.
    std::vector<std::unique_ptr<KVFrame>> clones;
    for (int i = 0; i < 2; ++i) {
        KVImgObj picture;
        picture.SetImageStack(&own);
        picture.m_imageId = id;
        clones.emplace_back(d.doc.CloneFrameForPaste(&picture, &clip, nullptr));
        picture.m_imageId = 0;  // the stand-in held no reference of its own
        ASSERT_TRUE(clones.back());
        auto* clone = dynamic_cast<KVImgObj*>(clones.back().get());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetImageStack(), &clipImages);
        EXPECT_NE(clone->m_imageId, 0);
    }
    // Two clones of one source picture share a single entry: the second copy must find the first
    // one's picture and reuse its id instead of adding it again.
    EXPECT_EQ(clipImages.GetSize(), 1);
    EXPECT_EQ(dynamic_cast<KVImgObj*>(clones[0].get())->m_imageId,
              dynamic_cast<KVImgObj*>(clones[1].get())->m_imageId);
    clip.DetachTables();  // the clip data owns its picture list; this one is the test's
}

TEST(CloneFrameList, ClonesEveryFrameInOrderWithoutTheirAnchorLines)
{
    Document d;
    KVFrameList list;
    KVLine* anchor = d.Add(1, TextLine(u"a"));
    for (int i = 0; i < 3; ++i) {
        KVFrame* f = d.doc.NewFrame(frame_kind::kTextFrame);
        f->GetLineList()->AddTail(TextLine(std::u16string(1, char16_t(u'a' + i))));
        f->m_pAnchorLine = anchor;
        list.AddTail(f);
    }
    // Both ways of cloning a list have to give the same result here, so one set of checks serves
    // the plain clone and the one made through the document.
    for (bool plain : {true, false}) {
        std::unique_ptr<KVFrameList> copy(plain ? CloneFrameList(&list) : CloneFrameListForCopy(&d.doc, &list, nullptr));
        ASSERT_EQ(copy->GetCount(), 3);
        int i = 0;
        for (KVFrame* f = copy->GetHead(); f; f = copy->GetNext(f), ++i) {
            // The source anchor is a line of the document, not of the copy, so a cloned frame must
            // not go on pointing to it.
            EXPECT_EQ(f->m_pAnchorLine, nullptr);
            EXPECT_EQ(LineText(f->GetFirstLine()), std::u16string(1, char16_t(u'a' + i)));
        }
    }
    EXPECT_EQ(list.GetHead()->m_pAnchorLine, anchor) << "the sources keep their anchors";
}

TEST(ClonePageForCopy, CopiesThePageAndItsFloatingFramesIntoTheClipData)
{
    Document d;
    d.Add(1, TextLine(u"body\n"));
    KVFrame* floating = d.doc.NewFrame(frame_kind::kTextFrame);
    floating->SetPage(d.Page(1), 0);
    d.doc.m_bodyFrames->AddTail(floating);
    KVClipData clip;
    // No object list is put into the clip, unlike in the line tests above; one must nevertheless
    // be there after the page has been copied.
    clip.m_mode = KVClipData::kPageCopyMode;
    std::unique_ptr<KVPage> copy(ClonePageForCopy(&d.doc, d.Page(1), 1, &clip));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_paper->m_width, d.Page(1)->m_paper->m_width);
    EXPECT_EQ(*copy->m_pageDef, *d.Page(1)->m_pageDef);
    ASSERT_NE(copy->GetFirstFrame(), nullptr);
    EXPECT_EQ(copy->GetFirstFrame()->m_pPage, copy.get());
    EXPECT_EQ(LineText(copy->GetFirstLine()), u"body\n");
    // This differs from a drop into the document: the anchors and frames of the copied page can go
    // on using the numbers they had.
    EXPECT_EQ(copy->GetFirstFrame()->m_frameNumber, d.Body(1)->m_frameNumber) << "page copies keep numbers";
    ASSERT_TRUE(clip.m_pInlineObjects);
    ASSERT_EQ(clip.m_pInlineObjects->GetCount(), 1);
    EXPECT_EQ(clip.m_pInlineObjects->GetHead()->m_frameNumber, floating->m_frameNumber);
    // The floating frame is kept in the clip and not in the page, so its page pointer is what ties
    // it to the copied page.
    EXPECT_EQ(clip.m_pInlineObjects->GetHead()->m_pPage, copy.get());
    // Copying the page again does not add the frame twice.
    std::unique_ptr<KVPage> again(ClonePageForCopy(&d.doc, d.Page(1), 1, &clip));
    EXPECT_EQ(clip.m_pInlineObjects->GetCount(), 1);

    std::unique_ptr<KVPageArray> pages(new KVPageArray);
    // Emptied first so that the two pages inserted next are the only ones, as the size checked
    // below requires.
    pages->RemoveAll();
    pages->InsertPage(0, copy.release());
    pages->InsertPage(1, again.release());
    std::unique_ptr<KVPageArray> clipPages(CloneClipPages(pages.get()));
    ASSERT_EQ(clipPages->GetSize(), 2);
    // Page numbers count from 1, so the page at index 1 has number 2, although both pages were
    // copied from page 1.
    EXPECT_EQ(clipPages->GetAt(1)->m_pageNumber, 2);
    EXPECT_EQ(LineText(clipPages->GetAt(0)->GetFirstLine()), u"body\n");
}

}  // namespace

namespace {

TEST(SaveParaAttrIndexes, SavesOneIndexPerParagraphAndRestoresItOnEveryLine)
{
    page_test::Document d;
    std::vector<KVLine*> lines;
    // Two paragraphs: two lines, then one line.
    for (int i = 0; i < 3; ++i)
        lines.push_back(d.Add(1, page_test::TextLine(u"ab")));
    // The start flag on the first line and the end flag on the second join them into one
    // paragraph. The third line keeps the flags it was made with and counts as a paragraph by
    // itself.
    lines[0]->m_flags[0] = line_flag::kParaStart;
    lines[1]->m_flags[0] = line_flag::kParaEnd;
    lines[0]->m_paraAtt = lines[1]->m_paraAtt = 4;
    lines[2]->m_paraAtt = 7;
    CWordArray saved;
    EXPECT_EQ(SaveParaAttrIndexes(lines[0], 0, lines[2], 1, saved, FALSE), 1);
    // Three lines give two entries, 4 for the first paragraph and 7 for the second. On restoring,
    // the 4 has to be written to both lines of its paragraph.
    ASSERT_EQ(saved.GetSize(), 2);
    EXPECT_EQ(saved[0], 4);
    EXPECT_EQ(saved[1], 7);
    // The value 9 occurs nowhere in the saved array, so a line that the restore misses shows up in
    // the checks below.
    for (KVLine* line : lines)
        line->m_paraAtt = 9;
    EXPECT_EQ(SaveParaAttrIndexes(lines[0], 0, lines[2], 1, saved, TRUE), 1);
    EXPECT_EQ(lines[0]->m_paraAtt, 4);
    EXPECT_EQ(lines[1]->m_paraAtt, 4);
    EXPECT_EQ(lines[2]->m_paraAtt, 7);
    // Offset 5 lies beyond the two characters of the line, so the range is refused.
    EXPECT_EQ(SaveParaAttrIndexes(lines[0], 5, lines[2], 1, saved, FALSE), 0);
    EXPECT_EQ(SaveParaAttrIndexes(lines[2], 0, lines[0], 0, saved, FALSE), 0) << "the end lies before";
}

}  // namespace

namespace {

// Two numbered paragraphs "1.ab" (two lines) and "2.c", then one without a number.
struct Numbered : page_test::Document {
    KVLine* lines[4];
    Numbered()
    {
        const char16_t* texts[4] = {u"1.a", u"b\n", u"2.c\n", u"d\n"};
        for (int i = 0; i < 4; ++i)
            lines[i] = Add(1, page_test::TextLine(texts[i]));
        lines[0]->m_flags[0] = line_flag::kParaStart;
        lines[1]->m_flags[0] = line_flag::kParaEnd;
        for (int i : {0, 2})
            for (int k = 0; k < 2; ++k)
                lines[i]->m_pNodes->GetAt(k).flags = node_flag::kGenerated;
        for (int i = 0; i < 3; ++i) {
            lines[i]->m_paraAtt = 5;
            lines[i]->m_bulletIndex = 2;
            lines[i]->m_numbering = 11;
            lines[i]->m_flags[2] |= 0x10;  // outline level 1
        }
    }
};

TEST(OutlineNumberNodes, SavingAndRestoringAroundANumberingChangePutsEverythingBack)
{
    Numbered d;
    KVLineList saved;
    // The range starts on the second line of the first paragraph, yet "1." is saved: the walk has
    // to go back to the line where the paragraph begins.
    EXPECT_EQ(SaveOutlineNumberNodes(d.lines[1], d.lines[3], &saved), 1);
    ASSERT_EQ(saved.GetCount(), 3);
    EXPECT_EQ(LineText(saved.GetHead()), u"1.");
    EXPECT_EQ(LineText(saved.GetNext(saved.GetHead())), u"2.");
    // The empty line holds the place of the paragraph without a number, so that saved lines and
    // paragraphs still match one to one when they are restored.
    EXPECT_EQ(saved.GetTail()->GetNodeCount(), 0) << "a paragraph without number";

    // A numbering change: other numbers, no bullet, another level.
    for (KVLine* line : d.lines) {
        line->m_paraAtt = 1;
        line->m_bulletIndex = 0;
        // Clears only the level bits and leaves the other flags in the byte. The complement is an
        // int, hence the cast back to a byte.
        line->m_flags[2] &= static_cast<BYTE>(~line_flag::kOutlineLevel);
    }
    // Two kinds of damage are made: the first paragraph now reads "9.a", with its number replaced,
    // and the third line reads "c", with its number gone. Restoring must exchange the one and
    // insert the other without doubling anything.
    d.lines[0]->m_pNodes->GetAt(0).value = u'9';
    d.lines[2]->RemoveNodes(0, 2);

    EXPECT_EQ(RestoreOutlineNumberNodes(&d.doc, d.lines[0], d.lines[3], &saved), 1);
    EXPECT_EQ(LineText(d.lines[0]), u"1.a");
    EXPECT_EQ(LineText(d.lines[1]), u"b\n");
    EXPECT_EQ(LineText(d.lines[2]), u"2.c\n");
    EXPECT_EQ(LineText(d.lines[3]), u"d\n");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.lines[i]->m_paraAtt, 5) << i;
        EXPECT_EQ(d.lines[i]->m_bulletIndex, 2) << i;
        EXPECT_EQ(d.lines[i]->m_flags[2] & line_flag::kOutlineLevel, 0x10) << i;
    }
    // The unnumbered paragraph had attribute index 0 before the change set it to 1, so it is
    // restored as well.
    EXPECT_EQ(d.lines[3]->m_paraAtt, 0);
    EXPECT_EQ(d.lines[2]->GetNode(0)->flags, node_flag::kGenerated);

    KVLineList empty;
    EXPECT_EQ(RestoreOutlineNumberNodes(&d.doc, d.lines[0], d.lines[3], &empty), 0);
    EXPECT_EQ(SaveOutlineNumberNodes(d.lines[3], d.lines[0], &empty), 0) << "to lies before from";
}

}  // namespace

namespace {

TEST(CloneFrameForPaste, AFrameAnchoredInItsOwnTextIsClonedToALimitedDepth)
{
    page_test::Document d;
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(d.Page(1), 0);
    d.doc.m_bodyFrames->AddTail(frame);
    KVLine* line = page_test::TextLine(u"x", line_flag::kHasAnchors);
    // The anchor names the frame that contains it, so cloning the frame's text asks for a clone of
    // the same frame again. Without a depth limit this would never end.
    page_test::AddNode(line, node_kind::kAnchor, 0, frame->m_frameNumber);
    frame->GetLineList()->AddTail(line);
    KVClipData clip;
    clip.m_mode = KVClipData::kCopyMode;
    clip.m_pInlineObjects = std::make_unique<KVFrameList>();
    std::unique_ptr<KVFrame> clone(d.doc.CloneFrameForPaste(frame, &clip, nullptr));
    ASSERT_TRUE(clone);
    // Only bounds are checked: at least one nested clone is made, and fewer than 64. The exact
    // depth is left open.
    EXPECT_GT(clip.m_pInlineObjects->GetCount(), 0);
    EXPECT_LT(clip.m_pInlineObjects->GetCount(), 64);
}

}  // namespace
