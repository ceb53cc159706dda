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

namespace {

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

bool EndsParagraph(WORD c) { return c == 7 || c == 12 || c == 13 || c == 14; }

} // namespace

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

int KVWordConverter::ExportDocument()
{
    if (!writer || !body)
        return 0;
    writer->BeginDocument(body.get());
    ExportMainText();
    MergeRunsAndEndParagraphs();
    return 1;
}

void KVWordConverter::ExportMainText()
{
    KVPageArray* pages = (body->m_flags & 0x80000000u) ? body->m_webPages.get() : body->m_bodyPages.get();
    if (!pages || pages->GetSize() == 0)
        return;
    currentPage = pages->GetAt(0);
    writer->sections->AddSection(SetupOf(currentPage), 0);
    for (int i = 0; i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        if (i > 0 && !IsSamePageSetup(pages->GetAt(i - 1), page)) {
            const int count = writer->characters->Count();
            writer->sections->AddSection(SetupOf(page), count);
            if (count > 0 && writer->characters->At(count - 1).runKind != 12) {
                writer->characters->AddRun(2, 12, writer->characters->At(count - 1).attr, 0, 0, 0);
                ++writer->textCharCount;
                writer->sections->AddToLastCp(1);
            }
        }
        currentPage = page;
        if (page->m_bodyList) {
            for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
                ExportFrame(f, 0);
        }
        writer->sections->SetLastCp(writer->characters->Count());
    }
}

void KVWordConverter::ExportFrame(KVFrame* frame, int depth)
{
    if (!frame)
        return;
    currentFrame = frame;
    // provisional: tables, pictures and drawn objects come with their export; until then only
    // the frames that hold text are written.
    if (frame->HoldsLines())
        ExportLines(frame->GetLineList(), 0, depth);
}

void KVWordConverter::ExportLines(KVLineList* lines, int flag, int depth)
{
    if (!lines)
        return;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
        ExportLine(line, flag, depth);
}

void KVWordConverter::ExportLine(KVLine* line, int, int)
{
    // provisional: the marks, fields, notes, bookmarks, anchored objects and ruby of a line
    // come with the export of lines and marks; until then a line gives its text, tabs and
    // breaks.
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode& node = *line->GetNode(i);
        // The generated number of a numbered paragraph is the list's, not text.
        if (node.kind != node_kind::kText || (node.flags & 0x08))
            continue;
        WORD c = node.Code();
        DWORD key = 0;
        if (c == 10) {
            c = node.IsPageBreak() ? 12 : node.IsColumnBreak() ? 14 : 13;
            key = line->m_paraAtt; // the paragraph's own attribute
        } else if (c == 12) {
            key = line->m_paraAtt;
        }
        writer->characters->AddRun(0, c, node.attIndex, key, 0, 0);
        ++writer->textCharCount;
    }
}

void KVWordConverter::MergeRunsAndEndParagraphs()
{
    KVWordChpxList& entries = *writer->characters;
    writer->runs = std::make_unique<KVWordChpxList>(body.get());
    const int count = entries.Count();
    if (count == 0)
        return;
    KVWordChpxRun* run = &writer->runs->AddCopy(entries.At(0));
    run->charCount = 0;
    LONG largest = SizeOf(body.get(), entries.At(0).attr);
    LONG inParagraph = 0;
    for (int i = 0; i < count; ++i) {
        KVWordChpxRun& entry = entries.At(i);
        if (i > 0) {
            const bool picture = entry.runKind == 1 && entries.At(i - 1).runKind != 20;
            if (entry.attr == 0xFFFF && run->attr < 0xFF00) {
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
            const LONG base = largest ? largest : SizeOf(body.get(), entry.attr);
            writer->paragraphs->AddParagraph(static_cast<WORD>(entry.key), 2, inParagraph, base);
            if (inParagraph != 0)
                AddParagraphEntry(writer->entries, 2, inParagraph);
            inParagraph = 0;
            largest = 0;
        }
    }
}
