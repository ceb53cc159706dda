#include "layout/FramePainting.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "layout/DrawingHelpers.h"
#include "layout/KVDrawContext.h"
#include "platform/gdi/CDC.h"

namespace {
bool RendersForExport(const CKivDoc*) { return false; }
}  // namespace

void KVFrame::Draw(CDC* dc, KVDrawContext* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!dc || !dc->GetSafeHdc() || !doc)
        return;
    context->m_deviceKind = static_cast<LONG>(GetObjectType(dc->GetSafeHdc()));
    RECT r = m_rect;
    context->TwipsToDeviceRect(&r, TRUE);
    DrawBoundary(dc, context, r);
    if (HoldsLines())
        DrawFrameText(dc, context, this);
}

void KVFrame::DrawBoundary(CDC* dc, KVDrawContext* context, const RECT& rect)
{
    CKivDoc* doc = context->m_document;
    if (rect.right == 0 || rect.bottom == 0 || RendersForExport(doc))
        return;
    if (!context->m_options.Get(16) && m_kind != frame_kind::kBodyText)
        return;
    if (!HoldsLines())
        return;
    if (m_kind == frame_kind::kBodyText && ((doc->m_flags & kivdoc_flags::kWebLayout) || !context->m_options.Get(20)))
        return;
    if (m_kind == frame_kind::kCellText)
        return;
    DrawThickRectFrame(dc->GetSafeHdc(), rect, 1, 2, 0x808080);
}

void DrawFrameText(CDC*, KVDrawContext*, KVFrame*) {}
void DrawInlineFrame(CDC* dc, KVDrawContext* context, KVFrame* frame)
{
    if (frame)
        frame->Draw(dc, context);
}
void ClipToPageAreas(CDC*, KVDrawContext*, KVFrame*, RECT*) {}
