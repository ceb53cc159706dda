// A page's body columns made again for its (changed) page definition, the text of the old
// columns kept in the first new one.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/SelectionDisplayHooks.h"

void CKivDoc::RebuildPageFrames(KVKivOp* op, KVPage* page)
{
    if (!page || !page->m_bodyList || !page->m_pageDef)
        return;
    KVFrameList& body = *page->m_bodyList;
    if (page->m_pageDef->GetBlockCount() == 0) {
        // No columns (the user agreed to lose the page's body): the body goes, and its text with it.
        if (op)
            ClearSelectionOf(*op);
        body.DeleteAll();
        return;
    }
    std::vector<DWORD> numbers;
    for (KVFrame* f = body.GetHead(); f; f = body.GetNext(f))
        if (f->m_kind == frame_kind::kBodyText)
            numbers.push_back(f->m_frameNumber);
    KVLineList lines;
    std::vector<KVFrame*> old;
    for (KVFrame* f = body.GetHead(); f; f = body.GetNext(f))
        old.push_back(f);
    for (KVFrame* f : old) {
        body.Unlink(f);
        if (KVLineList* held = f->m_kind == frame_kind::kBodyText ? f->GetLineList() : nullptr)
            lines.AppendList(*held);
    }
    KVFrame* first = page->CreateColumnFrames();
    size_t next = 0;
    for (KVFrame* f = body.GetHead(); f; f = body.GetNext(f))
        f->m_frameNumber = next < numbers.size() ? numbers[next++] : NextFrameNumber();
    if (first && first->GetLineList()) {
        first->GetLineList()->AppendList(lines);
        for (KVLine* line = first->GetLineList()->GetHead(); line; line = first->GetLineList()->GetNext(line))
            line->m_flags[2] |= line_flag::kNeedsLayout;
        if (!first->GetLineList()->GetHead())
            InitFrameLines(first, FALSE);
    }
    // The old columns go (their text moved on); other frames of the body stay. The caret's
    // lines now lie in the first new column, and so does its frame.
    if (KVCaret* caret = GetCaret())
        for (KVFrame* f : old)
            if (f->m_kind == frame_kind::kBodyText && caret->m_frame == f)
                caret->m_frame = first;
    for (KVFrame* f : old) {
        if (f->m_kind == frame_kind::kBodyText)
            delete f;
        else
            body.AddTail(f);
    }
    // One note area for the first column holds every footnote text of the page until layout
    // spreads them again; the header and footer fit the new definition.
    page->RemoveExtraNoteAreas();
    RelayoutHeaderFooter(page, 3);
    page->RebuildRunAround();
}
