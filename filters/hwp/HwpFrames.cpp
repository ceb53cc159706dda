/*
 * Makes and adjusts the frames of an import. HwpNewFrame numbers each frame from the counter in
 * the body, and both it and HwpMoveFrame bring rectangles into range with HwpSaneRect before
 * setting them. HwpGiveOutline builds its shape through HwpMakeAutoShape and hands it to the
 * frame.
 */
#include "filters/hwp/HwpFrames.h"

#include <algorithm>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "drawing/KVTemplate.h"
#include "docmodel/PictureFrameServices.h"
#include "tables/TableSplit.h"

RECT HwpSaneRect(const RECT& rect)
{
    auto sane = [](LONG v) { return std::clamp<LONG>(v, -kHwpMaxCoordinate, kHwpMaxCoordinate); };
    return RECT{sane(rect.left), sane(rect.top), sane(rect.right), sane(rect.bottom)};
}

KVFrame* HwpNewFrame(KVContents& body, KVPage* page, BYTE kind, const RECT& rect, BOOL inText, BOOL makeContent)
{
    KVFrame* frame = nullptr;
    if (kind == kHwpPictureFrameKind) {
        // This return comes before the counter is raised, so a picture frame that cannot be made
        // uses up no frame number.
        if (!PictureFrameServices().create || !(frame = PictureFrameServices().create()))
            return nullptr;
        // kHwpPictureFrameKind is only a request value; the frame itself is stored as a rectangle.
        kind = frame_kind::kRectangle;
    } else {
        frame = new KVFrame;
    }
    frame->m_pageNumber = page ? page->m_pageNumber : 1;
    frame->m_frameNumber = ++body.m_frameCounter;
    frame->m_linkId = 0;
    frame->m_kind = kind;
    frame->m_direction = 0;
    frame->m_anchorKind = anchor_kind::kPage;
    frame->m_anchorOffset = POINT{0, 0};
    frame->SetRect(HwpSaneRect(rect), TRUE);
    // Only bit 0 is the in-text bit; the other bits of the byte are kept.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~1) | (inText ? 1 : 0));
    // Content the frame already has is left in place, since overwriting the pointer would lose it.
    if (makeContent && !frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, kind);
    if (page)
        frame->SetPage(page, 5);
    return frame;
}

void HwpMoveFrame(KVFrame* frame, LONG dx, LONG dy)
{
    if (!frame || (dx == 0 && dy == 0))
        return;
    if (frame->m_kind == frame_kind::kTable) {
        // MoveTableFrameBy does the whole move for a table, so the return keeps its rectangle from
        // being shifted a second time below.
        MoveTableFrameBy(frame, dx, dy);
        return;
    }
    // Members move by the same distance through recursion, so groups inside groups follow; the
    // group's own rectangle comes last.
    if (frame->m_kind == frame_kind::kGroup)
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* member = members->GetHead(); member; member = members->GetNext(member))
                HwpMoveFrame(member, dx, dy);
    const RECT r = frame->m_rect;
    // The edges are clamped one by one, so the frame keeps its size only while all of them stay in
    // range.
    frame->SetRect(HwpSaneRect(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}), TRUE);
}

void HwpSetVerticalAlignment(KVFrame* frame, int align)
{
    // Other bits of the byte survive. Alignment 2 becomes 0x08, and a value above 3 is cut to its
    // low two bits.
    frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | ((align & 3) << 2));
}

int Hwp5VerticalAlignment(DWORD attribute)
{
    // Bit 6 is tested first, so an attribute with both bits (0x60) gives bottom.
    if (attribute & 0x40)
        return 2;
    return (attribute & 0x20) ? 1 : 0;
}

KVTemplate* HwpMakeAutoShape(const RECT& rect, LONG code)
{
    // The basic shapes and flowchart symbols build their own outlines; any other code keeps the
    // autoshape base with the code, its rectangle, pen and brush.
    const bool family = (code >= 0 && code <= 128) || (code >= 200 && code <= 241) || code == 313 || code == 318;
    KVTemplate* shape = family ? new KVBorder(0) : new KVTemplate;
    if (code >= 200 && code <= 241)
        shape->CreateShape(rect, -1);
    shape->CreateShape(rect, code);
    shape->SetShapeType(code, TRUE);
    return shape;
}

KVTemplate* HwpGiveOutline(KVFrame* frame, LONG code)
{
    // The outline starts at the origin and takes only the frame's size: a frame from left 500 to
    // right 800 gets an outline from 0 to 300.
    KVTemplate* shape = HwpMakeAutoShape(
        RECT{0, 0, frame->m_rect.right - frame->m_rect.left, frame->m_rect.bottom - frame->m_rect.top}, code);
    // The new shape is complete before the old one is deleted. The frame owns the shape from here
    // on, so a caller must not delete the returned pointer.
    delete frame->m_pOutlineShape;
    frame->m_pOutlineShape = shape;
    frame->m_outlineShapeTag = shape->m_classTag;
    return shape;
}
