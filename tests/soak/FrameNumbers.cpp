#include "tests/soak/FrameNumbers.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace soak {
namespace {

class Highest {
public:
    DWORD number = 0;

    void Pages(const KVPageArray* pages)
    {
        for (int i = 0; pages && i < pages->GetSize(); ++i)
            if (const KVPage* page = pages->GetAt(i)) {
                Frames(page->m_bodyList);
                Frames(page->m_objectList);
            }
    }
    void Frames(const KVFrameList* list)
    {
        if (!list)
            return;
        int n = list->GetCount();
        for (KVFrame* f = list->GetHead(); f && n-- > 0; f = list->GetNext(f))
            Frame(*f);
    }
    void Frame(const KVFrame& frame)
    {
        number = std::max(number, frame.m_frameNumber);
        if (frame.m_kind == 1)
            Frames(frame.GetMemberList());
        if (frame.m_kind == 15)
            if (auto* table = dynamic_cast<CTable*>(frame.m_pContent))
                for (int r = 0; r < table->GetRowCount(); ++r)
                    if (CTableRow* row = table->GetRow(r))
                        for (int c = 0; c < row->GetCellCount(); ++c)
                            if (CTableCell* cell = row->GetCell(c); cell && cell->m_pFrame)
                                Frame(*cell->m_pFrame);
    }
};

}  // namespace

DWORD HighestFrameNumber(const CKivDoc& doc)
{
    Highest h;
    h.Pages(doc.m_masterPages.get());
    h.Pages(doc.m_bodyPages.get());
    h.Frames(doc.m_bodyFrames.get());
    h.Frames(doc.m_masterFrames.get());
    return h.number;
}

}  // namespace soak
