// Finding the stretch of text a bookmark marks, wherever in the document its marks are.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmarkMarks.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/TextFlow.h"

namespace {

// The first line of the first footnote area of the pages being edited.
KVLine* FirstNoteAreaLine(const CKivDoc& doc)
{
    // Pages without a note area, or whose area has no line, are passed over. The search from this
    // line then follows the flow.
    const KVPageArray* pages = doc.GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (const KVFrame* area = pages->GetAt(i) ? pages->GetAt(i)->GetNoteArea() : nullptr)
            if (KVLine* line = area->GetFirstLine())
                return line;
    return nullptr;
}

BOOL FindInHolderLines(const KVFrame* holder, WORD id, KVTextRange* found)
{
    return holder && FindBookmarkMarksInFlow(holder->GetFirstLine(), id, found);
}

}  // namespace

// Tries one kind of place after another and stops at the first that has the marks: main text,
// footnotes, text holders, headers and footers, and last the anchored frames. The range is left
// untouched on failure and may be null when only the existence of the marks matters.
BOOL CKivDoc::FindBookmarkRange(WORD id, KVTextRange* range)
{
    KVTextRange found;
    BOOL ok = FindBookmarkMarksInFlow(GetDocFirstLine(this), id, &found) ||
              FindBookmarkMarksInFlow(FirstNoteAreaLine(*this), id, &found);
    for (KVFrame* holder = GetFirstTextHolder(this); !ok && holder; holder = GetNextTextObject(holder, TRUE))
        ok = FindInHolderLines(holder, id, &found);
    // Headers and footers are looked for on the body pages, whereas the note areas above come from
    // GetPageArray.
    const KVPageArray* pages = m_bodyPages.get();
    for (int i = 0; !ok && pages && i < pages->GetSize(); ++i)
        if (const KVPage* page = pages->GetAt(i))
            ok = FindInHolderLines(page->GetHeaderArea(), id, &found) ||
                 FindInHolderLines(page->GetFooterArea(), id, &found);
    // The frame list is searched only when no flow had the marks.
    if (!ok)
        ok = FindBookmarkMarksInFrames(GetAnchoredFrameList(), id, &found);
    if (!ok)
        return FALSE;
    if (range)
        range->Set(found.m_end.m_line, found.m_end.m_offset, found.m_start.m_line, found.m_start.m_offset);
    return TRUE;
}
