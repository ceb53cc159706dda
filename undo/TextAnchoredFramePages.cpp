#include "undo/TextAnchoredFramePages.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTableCell.h"

namespace {

// Nesting beyond this (a table in a cell of a table in a cell ...) is not followed further.
constexpr int kMaxNesting = 64;

// The page of the text a frame goes with: a frame anchored in the text (placed in it, or
// floating beside the line that holds its anchor, as the layout places it) goes with the text
// that holds its anchor, a cell with its table (through the tables they stand in), anything else
// with the page it stands on.
KVPage* PageOfItsText(const KVFrame* frame, int depth)
{
    if (depth < kMaxNesting) {
        if (const KVFrame* table = frame->m_pCell ? frame->m_pCell->GetTableFrame() : nullptr)
            return PageOfItsText(table, depth + 1);
        if (const KVLine* line = frame->m_pAnchorLine)
            if (const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr)
                return PageOfItsText(holder, depth + 1);
    }
    return frame->m_pPage;
}

// The frame a frame stands in: a cell's table, else the frame whose text holds its anchor; null
// for neither.
const KVFrame* NextOutward(const KVFrame* frame)
{
    if (const KVFrame* table = frame->m_pCell ? frame->m_pCell->GetTableFrame() : nullptr)
        return table;
    const KVLine* line = frame->m_pAnchorLine;
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

bool IsAmong(const KVPage* page, const std::vector<KVPage*>& pages)
{
    return page && std::find(pages.begin(), pages.end(), page) != pages.end();
}

}  // namespace

void GiveTextAnchoredFramesTheirTextsPage(CKivDoc* doc, const std::vector<KVPage*>& pages)
{
    KVFrameList* anchored = doc ? doc->GetAnchoredFrameList() : nullptr;
    for (KVFrame* f = anchored ? anchored->GetHead() : nullptr; f; f = anchored->GetNext(f)) {
        if (!f->IsPlacedInText() && !f->m_pAnchorLine)
            continue;
        KVPage* page = PageOfItsText(f, 0);
        if (page && page != f->m_pPage && (IsAmong(page, pages) || IsAmong(f->m_pPage, pages)))
            GiveFramePage(f, page);
    }
}

bool IsAnchoredInTextOf(const KVFrame* frame, const KVFrame* holder)
{
    const KVFrame* f = frame;
    for (int depth = 0; f && holder && depth < kMaxNesting; ++depth) {
        f = NextOutward(f);
        if (f == holder)
            return true;
    }
    return false;
}

const KVFrame* OutermostTextHolder(const KVFrame* frame)
{
    const KVFrame* outermost = frame;
    for (int depth = 0; outermost && depth < kMaxNesting; ++depth) {
        const KVFrame* next = NextOutward(outermost);
        if (!next)
            break;
        outermost = next;
    }
    return outermost;
}
