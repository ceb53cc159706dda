// The header and footer stories on export: for every section the header and then the footer of
// its first page, written after the footnotes as the file's header story, and the positions the
// header table is written from.
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordWriter.h"

namespace {

bool HasText(const KVFrame* area)
{
    const KVLineList* lines = area ? area->GetLineList() : nullptr;
    if (!lines)
        return false;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        if (line->GetNodeCount() > 0)
            return true;
    }
    return false;
}

} // namespace

LONG KVWordConverter::ExportHeaderFooterStory(KVFrame* area)
{
    const int before = writer->characters->Count();
    if (HasText(area)) {
        currentFrame = area;
        ExportLines(area->GetLineList(), 1, 0);
    }
    // A story ends with its paragraph mark. A section without a story of its own still gets
    // one, a space and the mark: an empty range, and for some readers a lone mark, would make
    // it show the previous section's story.
    if (writer->characters->Count() == before) {
        writer->paraAttr = 0;
        AddExportRun(0, 32, 0, 0);
        AddExportRun(3, 13, 0, 0);
    } else if (GetLastRunChar() != 13) {
        AddExportRun(3, 13, GetLastRunAttr(), 0);
    }
    return writer->characters->Count() - before;
}

void KVWordConverter::ExportHeadersFooters()
{
    bool headers = false, footers = false;
    for (KVPage* page : exportSectionPages) {
        headers = headers || HasText(page->GetHeaderArea());
        footers = footers || HasText(page->GetFooterArea());
    }
    if (!headers && !footers)
        return;
    KVPage* outerPage = currentPage;
    KVFrame* outerFrame = currentFrame;
    const WORD outerAttr = writer->paraAttr;
    headerStory = 1;
    const LONG start = writer->characters->Count();
    // Position 0 starts the story; per section the end of its footer less the footers written
    // so far, with those footers as the adjustment, so that the table writer finds the end of
    // the section's header and of its footer; last the end of all stories.
    writer->headerPositions.assign(1, 0);
    writer->headerAdjustments.assign(1, 0);
    LONG footerTotal = 0;
    for (KVPage* page : exportSectionPages) {
        currentPage = page;
        const LONG header = headers ? ExportHeaderFooterStory(page->GetHeaderArea()) : 0;
        const LONG footer = footers ? ExportHeaderFooterStory(page->GetFooterArea()) : 0;
        writer->headerCount[0] += header;
        writer->headerCount[1] += footer;
        footerTotal += footer;
        writer->headerPositions.push_back(writer->characters->Count() - start - footerTotal);
        writer->headerAdjustments.push_back(footerTotal);
    }
    writer->headerPositions.push_back(writer->characters->Count() - start);
    headerStory = 0;
    currentPage = outerPage;
    currentFrame = outerFrame;
    writer->paraAttr = outerAttr;
    AddExportRun(0, 13, KVWordChpxRun::kStoryEnd, 0);
}
