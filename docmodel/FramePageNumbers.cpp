#include "docmodel/FramePageNumbers.h"

#include <map>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"

namespace {
constexpr int kMaxDepth = KVFrameList::kMaxGroupDepth;

void Refresh(KVFrameList* frames, const std::map<const KVPage*, LONG>& numbers, int depth)
{
    if (!frames || depth > kMaxDepth)
        return;
    for (KVFrame* f = frames->GetHead(); f; f = frames->GetNext(f)) {
        if (auto it = numbers.find(f->m_pPage); it != numbers.end())
            f->m_pageNumber = it->second;
        if (f->m_kind == frame_kind::kGroup)
            Refresh(f->GetMemberList(), numbers, depth + 1);
    }
}
}  // namespace

void RefreshFramePageNumbers(CKivDoc& doc)
{
    std::map<const KVPage*, LONG> numbers;
    for (KVPageArray* pages : {doc.m_bodyPages.get(), doc.m_masterPages.get()})
        if (pages)
            for (int i = 0; i < pages->GetSize(); ++i)
                numbers[pages->GetAt(i)] = i + 1;
    Refresh(doc.m_bodyFrames.get(), numbers, 0);
    Refresh(doc.m_masterFrames.get(), numbers, 0);
}
