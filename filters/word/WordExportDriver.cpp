// The export pass: the document body's stories handed to the Word writer in the order of the
// Word file, one character run per character, and the final pass that joins the runs and ends
// the paragraphs.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordPictureExport.h"

namespace {

// Whatever the page lacks keeps the default of KVWordPageSetup, so two pages without paper and
// page definition have equal setups.
KVWordPageSetup SetupOf(const KVPage* page)
{
    KVWordPageSetup setup;
    if (!page)
        return setup;
    if (page->m_paper) {
        setup.pageWidth = page->m_paper->m_width;
        setup.pageHeight = page->m_paper->m_height;
    }
    if (page->m_pageDef) {
        setup.leftMargin = page->m_pageDef->leftMargin;
        setup.rightMargin = page->m_pageDef->rightMargin;
        setup.topMargin = page->m_pageDef->topMargin;
        setup.bottomMargin = page->m_pageDef->bottomMargin;
    }
    return setup;
}

// The first size of a text attribute; 10 for an index outside the table.
LONG SizeOf(const KVContents* body, WORD attr)
{
    if (!body || !body->m_textAtts || attr >= body->m_textAtts->GetSize())
        return 10;
    return (*body->m_textAtts)[attr].sizeWide;
}

// AddExportRun and MergeRunsAndEndParagraphs share this test, so the list is reset at the same
// characters that end a paragraph. 12 is the section mark ExportMainText writes, 13 the plain
// paragraph end.
bool EndsParagraph(WORD c) { return c == 7 || c == 12 || c == 13 || c == 14; }

} // namespace

// Answers whether two pages can share a section. A missing page counts as the same, so it starts
// no section. The first column count is compared only if both pages have a definition, and headers
// and footers are compared last.
int KVWordConverter::IsSamePageSetup(KVPage* a, KVPage* b)
{
    if (!a || !b)
        return 1;
    const KVWordPageSetup x = SetupOf(a), y = SetupOf(b);
    if (x.pageWidth != y.pageWidth || x.pageHeight != y.pageHeight || x.leftMargin != y.leftMargin ||
        x.rightMargin != y.rightMargin || x.topMargin != y.topMargin || x.bottomMargin != y.bottomMargin)
        return 0;
    if (a->m_pageDef && b->m_pageDef && a->m_pageDef->columnCount[0] != b->m_pageDef->columnCount[0])
        return 0;
    return CompareHeaderFooter(a, b) ? 1 : 0;
}

// Adds one character to the list. The writer's paragraph and list state is copied to the list
// before AddRun, so callers must set paraKind and paraAttr before they call this.
KVWordChpxRun& KVWordConverter::AddExportRun(BYTE variant, WORD c, WORD attr, DWORD key, LONG picturePosition)
{
    KVWordChpxList& list = *writer->characters;
    list.paraKind = writer->paraKind;
    list.paraAttr = writer->paraAttr;
    list.ilfo = writer->currentList;
    list.ilvl = writer->currentLevel;
    KVWordChpxRun& run = list.AddRun(variant, c, attr, key, picturePosition, 0);
    ++writer->textCharCount;
    // Characters of variant 0, such as the closing paragraphs of the note stories, leave the list
    // state as it is.
    if (EndsParagraph(c) && variant != 0) {
        // The next paragraph has no list until its own number is met.
        writer->currentList = 0;
        writer->currentLevel = 0;
    }
    return run;
}

WORD KVWordConverter::GetLastRunAttr() const
{
    const KVWordChpxList* list = writer ? writer->characters.get() : nullptr;
    if (!list || list->Count() == 0)
        return 0;
    const WORD attr = list->At(list->Count() - 1).attr;
    // Values from 0xFF00 up are special marks and not indexes into the attribute table, so they
    // are reported as 0.
    return attr >= 0xFF00 ? 0 : attr;
}

WORD KVWordConverter::GetLastRunChar() const
{
    const KVWordChpxList* list = writer ? writer->characters.get() : nullptr;
    return list && list->Count() ? list->At(list->Count() - 1).runKind : 0;
}

// Runs the stories in a fixed order, which is also their order in the character list. The main
// text has to come first: ExportLines queues the endnote lines there that ExportEndnotes writes
// later. The merge comes last because it reads the finished list.
int KVWordConverter::ExportDocument()
{
    if (!writer || !body)
        return 0;
    writer->BeginDocument(body.get());
    // Cleared before the main text, because ExportNotes and the end of the endnote story depend on
    // these flags.
    footnoteFlag = endnoteFlag = 0;
    nextShapeId = 1026;
    pendingNumber.clear();
    listIndents.clear();
    exportSectionPages.clear();
    pendingEndnotes.clear();
    ExportMainText();
    ExportNotes();
    ExportHeadersFooters();
    ExportEndnotes();
    if (endnoteFlag) {
        AddExportRun(0, 13, KVWordChpxRun::kStoryEnd, 0);
        // The closing paragraph just added is not part of endnoteCount, hence the 1: after 40
        // characters of endnotes the last position is 41.
        writer->endnoteTexts.push_back(writer->endnoteCount + 1);
    }
    ExportTextBoxes();
    // One more paragraph end follows if there is a story besides the main text. The text boxes
    // must have been exported by now, as their list is part of the test.
    if (writer->footnoteCount || writer->endnoteCount || writer->headerCount[0] || writer->headerCount[1] ||
        !writer->textBoxes.empty())
        AddExportRun(0, 13, KVWordChpxRun::kStoryEnd, 0);
    MergeRunsAndEndParagraphs();
    return 1;
}

namespace {
// The lines of the text frames of a page, all together.
int TextLineCount(const KVPage* page)
{
    int lines = 0;
    if (page && page->m_bodyList)
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
            if (f->HoldsLines() && f->GetLineList())
                lines += f->GetLineList()->GetCount();
    return lines;
}
}  // namespace

// Follows the anchors in the page's text to their frames. Only a group that contains a table
// counts; a table anchored directly does not.
int KVWordConverter::PageHasGroupedTable(const KVPage* page) const
{
    if (!page || !page->m_bodyList)
        return 0;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
        const KVLineList* lines = f->GetLineList();
        for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
            for (int n = 0; n < line->GetNodeCount(); ++n) {
                const KVCharNode* node = line->GetNode(n);
                if (node->kind != node_kind::kAnchor)
                    continue;
                const KVFrame* anchored = body->FindAnchoredFrame(node->value);
                if (anchored && anchored->m_kind == frame_kind::kGroup && IsTableOrGroupWithTable(anchored))
                    return 1;
            }
    }
    return 0;
}

void KVWordConverter::ExportMainText()
{
    // The top flag bit selects the web pages instead of the body pages. Notes are still taken from
    // the body pages.
    KVPageArray* pages = (body->m_flags & 0x80000000u) ? body->m_webPages.get() : body->m_bodyPages.get();
    if (!pages || pages->GetSize() == 0)
        return;
    currentPage = pages->GetAt(0);
    writer->sections->AddSection(SetupOf(currentPage), 0);
    // Gets one page for each section added, here and below, so both lists keep the same order and
    // length.
    exportSectionPages.push_back(currentPage);
    for (int i = 0; i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        if (i > 0 && !IsSamePageSetup(pages->GetAt(i - 1), page)) {
            // The section mark is the last character of the section it ends; the new section
            // starts after it.
            const int count = writer->characters->Count();
            // A text that already ends with 12 needs no second mark, which would add an empty
            // paragraph.
            if (count > 0 && writer->characters->At(count - 1).runKind != 12) {
                AddExportRun(2, 12, writer->characters->At(count - 1).attr, 0);
                // The old section's end was set before the mark was added. If the text ended at
                // 500, the mark moves that end to 501, and the new section starts at 501.
                writer->sections->AddToLastCp(1);
            }
            writer->sections->AddSection(SetupOf(page), writer->characters->Count());
            exportSectionPages.push_back(page);
        }
        currentPage = page;
        const int before = writer->characters->Count();
        // A page that a break starts and whose text is little more than the anchor of a
        // grouped table gets a paragraph of its own before it.
        const int count = writer->characters->Count();
        if (i > 0 && count > 0 && writer->characters->At(count - 1).runKind == 12 && TextLineCount(page) < 2 &&
            PageHasGroupedTable(page))
            AddExportRun(0, 13, writer->characters->At(count - 1).attr, 0);
        ExportFrames(page->m_bodyList, 0);
        // A first page whose text wrote nothing still gives the frames anchored in the body.
        if (i == 0 && writer->characters->Count() == before)
            ExportFrames(body->m_bodyFrames.get(), 0);
        // Set after each page, so a section that spans several pages grows until the next one is
        // added.
        writer->sections->SetLastCp(writer->characters->Count());
    }
}

// Writes the footnote story and the table of its text starts, both counted from the start of the
// story. The note areas are found among the page objects, page by page, so the texts follow page
// order.
void KVWordConverter::ExportNotes()
{
    if (!footnoteFlag)
        return;
    writer->storyFlags |= 0x12;
    writer->footnoteTexts.assign(1, writer->footnoteCount);
    KVPageArray* pages = body->m_bodyPages.get();
    // Kept because exporting the note lines may change the paragraph kind; it is put back before
    // the closing paragraph is added.
    const BYTE outerKind = writer->paraKind;
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        currentPage = page;
        if (!page->m_objectList)
            continue;
        for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
            if (f->m_kind != frame_kind::kNoteArea || !f->GetLineList())
                continue;
            currentFrame = f;
            KVLineList* lines = f->GetLineList();
            for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
                const int before = writer->characters->Count();
                ExportLine(line, 1, 0);
                // The length is measured from the list, since one line can write any number of
                // characters.
                writer->footnoteCount += writer->characters->Count() - before;
                // A note's text ends where the next note's mark begins: one CP per note.
                KVLine* next = lines->GetNext(line);
                const KVCharNode* first = next && next->GetNodeCount() ? next->GetNode(0) : nullptr;
                // A note may run over several lines. Its end is recorded only if no line follows
                // or the next line opens with a note mark.
                if (!next || (first && first->kind == node_kind::kNote))
                    writer->footnoteTexts.push_back(writer->footnoteCount);
            }
        }
    }
    writer->paraKind = outerKind;
    AddExportRun(0, 13, KVWordChpxRun::kStoryEnd, 0);
    writer->footnoteTexts.push_back(writer->footnoteCount + 1);
    // Exactly one text start per reference, then the story's end.
    writer->footnoteTexts.resize(writer->footnoteRefs.size() + 2, writer->footnoteCount + 1);
    writer->footnoteTexts.back() = writer->footnoteCount + 1;
}

// Walks the floating frames in their order and counts shape ids along the way. Frames without text
// also use up an id, because each story must carry the id of its own shape. If the next id is
// 1030, a picture takes it and a text frame after it gets 1031.
void KVWordConverter::ExportTextBoxes()
{
    writer->textBoxes.clear();
    const WORD paraAttrBefore = writer->paraAttr;
    for (const KVWordPair& pair : writer->floatingFrames) {
        auto* frame = static_cast<KVFrame*>(pair.pointer);
        if (frame->m_kind == frame_kind::kGroup) {
            // The group takes an id of its own before its members take theirs.
            ++nextShapeId;
            ExportGroupTextBoxes(frame->GetMemberList());
        } else if (frame->HoldsLines() && frame->GetLineList()) {
            ExportTextBoxStory(frame->GetLineList());
        } else if (frame->m_kind != frame_kind::kTextArt) {
            ++nextShapeId;
        }
    }
    if (!writer->textBoxes.empty()) {
        // The box texts may have changed the paragraph attribute, so the closing paragraph gets
        // the one from before the story.
        writer->paraAttr = paraAttrBefore;
        AddExportRun(3, 13, KVWordChpxRun::kStoryEnd, 0);
    }
}

void KVWordConverter::ExportGroupTextBoxes(KVFrameList* members)
{
    if (!members)
        return;
    for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f)) {
        if (f->m_kind == frame_kind::kGroup) {
            ++nextShapeId;
            ExportGroupTextBoxes(f->GetMemberList());
        } else if (f->HoldsLines() && f->GetLineList() && f->GetLineList()->GetHead()) {
            ExportTextBoxStory(f->GetLineList());
        } else if (f->m_kind != frame_kind::kTextArt) {
            ++nextShapeId;
        }
    }
}

// Writes the text of one box, closes it with a paragraph of its own and records length and shape
// id. Paragraph kind 16 applies to this text only, and the outer kind is put back at the end.
void KVWordConverter::ExportTextBoxStory(KVLineList* lines)
{
    const BYTE outerKind = writer->paraKind;
    writer->paraKind = 16;
    const int before = writer->characters->Count();
    ExportLines(lines, 1, 0);
    AddExportRun(3, 13, KVWordChpxRun::kStoryEnd, 0);
    KVWordTextBoxStory story;
    // Taken after the closing paragraph, so that character is included: 30 characters of text give
    // 31.
    story.charCount = writer->characters->Count() - before;
    story.shapeId = nextShapeId++;
    writer->textBoxes.push_back(story);
    writer->textBoxCharCount += story.charCount;
    writer->paraKind = outerKind;
}

// Selection 1 exports tables and groups with a table, 2 exports graphics that are not among those,
// and 0 exports every frame. No frame is written by both 1 and 2.
void KVWordConverter::ExportFrames(KVFrameList* frames, int selection)
{
    if (!frames)
        return;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        if (selection == 1 && !IsTableOrGroupWithTable(f))
            continue;
        if (selection == 2 && (IsTableOrGroupWithTable(f) || !IsGraphicOrGroupWithGraphic(f)))
            continue;
        ExportFrame(f, 0);
    }
}

// The order of the tests decides for frames that meet several. A text frame with an outline is
// written as text, and a picture placed in the text goes inline before the general drawing case is
// tried.
void KVWordConverter::ExportFrame(KVFrame* frame, int depth)
{
    if (!frame)
        return;
    // Stays set after the call; ExportLines stores it with each queued endnote line.
    currentFrame = frame;
    if (frame->HoldsLines()) {
        ExportLines(frame->GetLineList(), 0, depth);
    } else if (frame->m_kind == frame_kind::kTable) {
        ExportTable(frame, 0, depth + 1, nullptr);
    } else if (IsPictureFrame(frame) && frame->IsPlacedInText()) {
        ExportInlinePicture(frame);
    } else if (frame->IsGraphicFrame() || frame->m_pOutlineShape) {
        ExportDrawingObject(frame);
    }
}

void KVWordConverter::ExportLines(KVLineList* lines, int flag, int depth)
{
    if (!lines)
        return;
    const KVPageArray* pages = body->m_bodyPages.get();
    const bool laterPage = currentPage && pages && pages->GetSize() > 0 && currentPage != pages->GetAt(0);
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        // The lone anchor of a grouped table at the top of a later page stands after a space.
        if (laterPage && line == lines->GetHead() && line->GetNodeCount() == 1 && PageHasGroupedTable(currentPage))
            AddExportRun(0, 32, 0xFFFF, 0);
        if (line->m_flags[3] & 0x02) {
            // Endnote text (bit 25 of the line's flags) is a story of its own, written after
            // the footnotes and the headers.
            pendingEndnotes.push_back({line, currentPage, currentFrame});
            continue;
        }
        ExportLine(line, flag, depth);
        const KVCharNode* last = line->GetLastNode();
        if (last && last->Code() == 10)
            writer->pendingBreak = 0;
    }
}

// Writes the lines that ExportLines put aside. Each goes out with the page and frame it was found
// in, since ExportLine works on the converter's current ones; the outer ones are restored at the
// end.
void KVWordConverter::ExportEndnotes()
{
    KVPage* outerPage = currentPage;
    KVFrame* outerFrame = currentFrame;
    for (const PendingEndnote& note : pendingEndnotes) {
        currentPage = note.page;
        currentFrame = note.frame;
        if (writer->endnoteCount == 0) {
            writer->storyFlags |= 0x12;
            writer->endnoteTexts.push_back(writer->endnoteCount);
        }
        const int before = writer->characters->Count();
        ExportLine(note.line, 0, 0);
        writer->endnoteCount += writer->characters->Count() - before;
        // Each queued line counts as one text. Lines of 15 and 9 characters give 0, 15 and 24, and
        // ExportDocument adds 25 as the end.
        writer->endnoteTexts.push_back(writer->endnoteCount);
        const KVCharNode* last = note.line->GetLastNode();
        if (last && last->Code() == 10)
            writer->pendingBreak = 0;
    }
    pendingEndnotes.clear();
    currentPage = outerPage;
    currentFrame = outerFrame;
}

// Joins the one-character entries into runs of equal variant and attribute and adds a paragraph at
// each ending character. Attributes 3, 3, 0xFFFF, 5 of one variant become a run of 3 characters
// and a run of 1. Characters after the last ending one get runs but no paragraph.
void KVWordConverter::MergeRunsAndEndParagraphs()
{
    KVWordChpxList& entries = *writer->characters;
    writer->runs = std::make_unique<KVWordChpxList>(body.get());
    const int count = entries.Count();
    if (count == 0)
        return;
    KVWordChpxRun* run = &writer->runs->AddCopy(entries.At(0));
    // The copied count is dropped because the loop starts at entry 0 and counts that character
    // itself.
    run->charCount = 0;
    LONG largest = SizeOf(body.get(), entries.At(0).attr);
    LONG inParagraph = 0;
    for (int i = 0; i < count; ++i) {
        KVWordChpxRun& entry = entries.At(i);
        if (i > 0) {
            // A character of kind 1 starts its own run even if variant and attribute are equal,
            // unless the character before it is of kind 20.
            const bool picture = entry.runKind == 1 && entries.At(i - 1).runKind != 20;
            if (entry.attr == 0xFFFF && run->attr < 0xFF00) {
                // Written to the entry itself, because the size lookup and AddParagraph read the
                // attribute from it later.
                entry.attr = run->attr;
            } else if (picture || entry.variant != run->variant || entry.attr != run->attr) {
                run = &writer->runs->AddCopy(entry);
                run->charCount = 0;
                largest = std::max(largest, SizeOf(body.get(), entry.attr));
            }
        }
        ++run->charCount;
        ++inParagraph;
        if (EndsParagraph(entry.runKind)) {
            // The largest size is 0 if the paragraph continued a run begun before it, as sizes are
            // noted only when a run starts. The ending character's own size is used then.
            const LONG base = largest ? largest : SizeOf(body.get(), entry.attr);
            const BYTE kind = entry.variant == 4 ? 4 : entry.variant == 5 ? 5 : 2;
            // The length includes the ending character: two letters and a 13 make 3. Variants 4
            // and 5 are kept as the paragraph's kind, and other variants become 2.
            writer->paragraphs->AddParagraph(entry, kind, inParagraph, base);
            if (inParagraph != 0)
                AddParagraphEntry(writer->entries, 2, inParagraph);
            inParagraph = 0;
            largest = 0;
        }
    }
}
