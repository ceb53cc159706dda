// Web layout: the document is one page as wide as the window, as tall as its text. The page
// width follows the window and the text is laid out again for it; the document extent follows
// what is on the page rather than its paper.
#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/FloatingFramesOnPages.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LayoutSettings.h"
#include "platform/base/MulDiv.h"

namespace {
// The border around the page in the view.
LONG Millimetre() { return MulDiv(1, 14400, 254); }
// The narrowest body a window can ask for, so that a window narrower than the margins still
// leaves room for text.
constexpr LONG kNarrowestBody = 567;

LONG Clamp32(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Guards the fitting against itself: laying the text out again and updating the scroll bars
// may resize the view.
bool s_fittingWidth = false;
}  // namespace

void KVKivOp::FitPageWidthToWindow(BOOL flag)
{
    if (!flag || s_fittingWidth)
        return;
    // Laying the text out again may show or hide the vertical scroll bar, which changes the
    // window's width once more: the page follows until the width holds (a narrower page is
    // never shorter, so this settles at once).
    s_fittingWidth = true;
    for (int pass = 0; pass < 3 && FitPageWidthOnce(); ++pass) {
    }
    s_fittingWidth = false;
}

bool KVKivOp::FitPageWidthOnce()
{
    CKivDoc* doc = m_document;
    if (!doc || !(doc->m_flags & kivdoc_flags::kWebLayout) || !m_view)
        return false;
    KVPageArray* pages = doc->GetPageArray();
    KVPage* page = pages ? pages->GetAt(0) : nullptr;
    RECT client{};
    if (!page || !page->m_paper || !page->m_pageDef || !m_view->GetViewClientRect(&client) ||
        client.right <= client.left)
        return false;
    const LONG g = Millimetre();
    LONG width = Clamp32(int64_t{DeviceToDocX(*this, client.right - client.left)} - 2 * g);
    ForEachFloatingFrame(doc, pages, [&width](const KVFrame& frame) { width = std::max(width, frame.GetWidth()); });
    const KVPageDef& def = *page->m_pageDef;
    width = std::max<LONG>(width, LONG{def.leftMargin} + def.rightMargin + kNarrowestBody);
    if (width == page->m_paper->m_width)
        return false;
    if (m_caret)
        m_caret->Hide();
    page->m_paper->SetSize(width, page->m_paper->m_height);
    // The margins stay; the columns share the new width, and the body reaches down the page.
    page->m_pageDef->RecalcColumns(0, RECT{0, 0, width, page->m_paper->m_height}, -1, -1);
    doc->RebuildPageFrames(this, page);
    // The page's text lives in new body frames now: the caret follows its line into them.
    if (m_caret && m_caret->m_line && m_caret->m_line->m_pOwner)
        m_caret->SetPos(m_caret->m_line, m_caret->m_offset, KVCaret::kKeepMode);
    ComputePagePositions(pages, 1, 0);
    UpdateDocExtent(pages);
    {
        KVBulkReflowScope bulk;
        if (KVLine* first = page->GetFirstLine())
            doc->ReflowFrom(first, nullptr, TRUE);
    }
    UpdateDocExtent(pages);
    doc->InvalidateView();
    m_view->RecomputeZoom();
    if (m_caret)
        m_caret->Update();
    return true;
}
