#include "editing/PageFrameNumbers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"

void GiveBackPageFrameNumbers(CKivDoc& document, const KVPage& page)
{
    std::vector<DWORD> numbers;
    for (const KVFrameList* list : {page.m_bodyList, page.m_objectList})
        for (const KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            numbers.push_back(f->m_frameNumber);
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    // A number below the highest ones was not the last given out: a frame made after it may
    // still live, so the counter goes no further back than the first gap.
    for (DWORD n : numbers) {
        if (n == 0 || n != document.m_frameCounter)
            break;
        --document.m_frameCounter;
    }
}
