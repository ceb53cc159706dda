/*
 * Maps each body and master page to its one-based position, then goes through both frame lists and
 * stores that position in each frame, its table cells and its group members.
 */
#include "docmodel/FramePageNumbers.h"

#include <map>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"

namespace {
constexpr int kMaxDepth = KVFrameList::kMaxGroupDepth;

using PageNumbers = std::map<const KVPage*, LONG>;

void RefreshOne(KVFrame* frame, const PageNumbers& numbers)
{
    // A frame whose page is in neither array keeps the number it had.
    if (auto it = numbers.find(frame->m_pPage); it != numbers.end())
        frame->m_pageNumber = it->second;
}

void Refresh(KVFrameList* frames, const PageNumbers& numbers, int depth)
{
    if (!frames || depth > kMaxDepth)
        return;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        RefreshOne(f, numbers);
        // A table's cells are stored inside it, each with its own page number.
        if (const KVCellContainer* cells = CellContainerOf(f))
            cells->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
                if (cellFrame)
                    RefreshOne(cellFrame, numbers);
            });
        if (f->m_kind == frame_kind::kGroup)
            Refresh(f->GetMemberList(), numbers, depth + 1);
    }
}
}  // namespace

void RefreshFramePageNumbers(CKivDoc& doc)
{
    PageNumbers numbers;
    // Both arrays count from 1, so the first body page and the first master page both give 1;
    // keying by page pointer keeps them apart.
    for (KVPageArray* pages : {doc.m_bodyPages.get(), doc.m_masterPages.get()})
        if (pages)
            for (int i = 0; i < pages->GetSize(); ++i)
                numbers[pages->GetAt(i)] = i + 1;
    Refresh(doc.m_bodyFrames.get(), numbers, 0);
    Refresh(doc.m_masterFrames.get(), numbers, 0);
}
