// The frame hooks owned by pages and documents: the line gap below a line, the page's margins,
// paper size and object frames.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"

namespace {
LONG LineGapOfDocument(const KVLine* line)
{
    CKivDoc* doc = line ? line->GetDocument() : nullptr;
    return doc ? doc->GetLineGap(line, FALSE) : 0;
}

// Margin-anchored offsets count from the page definition's left and top margins, as stored
// files expect; the header area does not move them.
BOOL PageMargins(const KVPage* page, LONG* left, LONG* top)
{
    if (!page || !page->m_pageDef || !left || !top)
        return FALSE;
    *left = page->m_pageDef->leftMargin;
    *top = page->m_pageDef->topMargin;
    return TRUE;
}

BOOL PaperSize(const KVPage* page, LONG* width, LONG* height)
{
    if (!page || !page->m_paper || !width || !height)
        return FALSE;
    *width = page->m_paper->m_width;
    *height = page->m_paper->m_height;
    return TRUE;
}

KVFrameList* ObjectFrames(const KVPage* page) { return page ? page->m_objectList : nullptr; }
}  // namespace

void FillPageFrameServices(KVFrameServices& s)
{
    s.getLineGap = &LineGapOfDocument;
    s.getPaperMargins = &PageMargins;
    s.getPaperSize = &PaperSize;
    s.getPageObjectFrames = &ObjectFrames;
}
