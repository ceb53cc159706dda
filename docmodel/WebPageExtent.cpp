// The document extent in web layout: the one page's width widened to the floating frames on it,
// its height ending below the last line's text or the lowest frame.
#include <algorithm>
#include <cstdint>

#include "docmodel/FloatingFramesOnPages.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"

namespace {
// What a frame reaching past the page's width adds to the extent.
constexpr LONG kFrameOverhang = 113;

LONG Clamp32(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

void KVKivOp::FitExtentToWebPage(const KVPageArray* pages, LONG& width, LONG& height) const
{
    KVPage* first = pages ? pages->GetAt(0) : nullptr;
    if (!first || !m_document)
        return;
    LONG lowest = INT32_MIN;
    ForEachFloatingFrame(m_document, pages, [&](const KVFrame& frame) {
        if (frame.m_rect.right > width)
            width = Clamp32(int64_t{frame.m_rect.right} + kFrameOverhang);
        lowest = std::max(lowest, frame.m_rect.bottom);
    });
    const KVLine* last = first->GetLastLine();
    if (!last || !first->m_pageDef)
        return;
    const LONG top = first->m_pageDef->topMargin;
    const LONG bottom = first->m_pageDef->bottomMargin;
    // The extent ends below the text box of the last line, so that it can be scrolled into view.
    int64_t textEnd = int64_t{std::max<LONG>(last->m_position, 0)} + std::max<LONG>(last->m_extra, 0) + top + bottom;
    if (lowest != INT32_MIN)
        textEnd = std::max(textEnd, int64_t{lowest} + bottom);
    height = Clamp32(textEnd);
}
