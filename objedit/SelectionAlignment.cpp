// Aligning and resizing the selection: edges, middles and equal spacing against the selection's
// bounding rectangle (a single frame against its page), and the common sizes of a size request.
#include "objedit/SelectionAlignment.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/MessageBoxes.h"
#include "drawing/KVLinker.h"
#include "tables/KVFrameMove.h"

namespace {
// Each failed check has its own number, so the error shown tells which one it was.
constexpr int kAlignWithoutPage = 1101;
constexpr int kResizeWithoutPage = 1102;
constexpr int kNodeWithoutObject = 1103;
constexpr int kFrameWithoutPage = 1104;
constexpr BYTE kSplitOrInText = 0x03;

// The paper size and the four margins of a page. The margins are distances from the paper's edges,
// not coordinates, so the right and bottom ones must be subtracted from the paper size. A missing
// page, paper or page definition leaves its values 0.
struct PageBox {
    LONG paperWidth = 0, paperHeight = 0;
    LONG top = 0, bottom = 0, left = 0, right = 0;
};

PageBox BoxOf(const KVPage* page)
{
    PageBox box;
    if (!page)
        return box;
    if (page->m_paper) {
        box.paperWidth = page->m_paper->m_width;
        box.paperHeight = page->m_paper->m_height;
    }
    if (page->m_pageDef) {
        box.top = page->m_pageDef->topMargin;
        box.bottom = page->m_pageDef->bottomMargin;
        box.left = page->m_pageDef->leftMargin;
        box.right = page->m_pageDef->rightMargin;
    }
    return box;
}

// A connector frame whose content is not a KVLinker, or is null, counts as unattached and is
// aligned like any other frame.
bool IsAttachedConnector(const KVFrame* f)
{
    if (f->m_kind != frame_kind::kConnector)
        return false;
    const auto* linker = dynamic_cast<const KVLinker*>(f->m_pContent);
    return linker && linker->IsAttached();
}

// Skips the move when both distances are 0, so an unrecognised rule, which leaves the distance at
// 0, changes nothing. Without a page argument the frame's own page is used.
void Move(KVKivOp& op, KVFrame* f, LONG dx, LONG dy, KVPage* page = nullptr)
{
    if (dx || dy)
        MoveFrameOnPage(op.m_document, page ? page : f->m_pPage, f, dx, dy, TRUE);
}

void AlignVertical(KVKivOp& op, std::vector<KVFrame*>& set, const RECT& r, int rule)
{
    const bool several = set.size() > 1;
    if (rule == align_mode::kVerticalSpacing) {
        if (set.size() < 2)
            return;
        // Summed in 64 bits so that many tall frames cannot overflow a LONG.
        int64_t sum = 0;
        for (KVFrame* f : set)
            sum += int64_t(f->m_rect.bottom) - f->m_rect.top;
        // The space left over is shared among the gaps between frames. In a box from 0 to 1000,
        // heights 100, 200 and 100 leave 600 for two gaps of 300, giving tops 0, 400 and 900.
        // Frames taller in total than the box give a negative gap and overlap evenly. The division
        // drops its remainder, so the last frame may miss the box's bottom by a few units.
        const LONG gap = static_cast<LONG>((int64_t(r.bottom) - r.top - sum) / int64_t(set.size() - 1));
        // Orders the frames from top to bottom, because the gaps are handed out in that order and
        // the selection may list them in another. This reorders the caller's vector.
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j)
                if (set[j]->m_rect.top < set[i]->m_rect.top)
                    std::swap(set[i], set[j]);
        KVPage* page = set.front()->m_pPage;
        LONG next = r.top;
        for (KVFrame* f : set) {
            Move(op, f, 0, next - f->m_rect.top, page);
            // Read after the move, so the next frame is placed from where this one now ends.
            next = f->m_rect.bottom + gap;
        }
        return;
    }
    for (KVFrame* f : set) {
        const PageBox page = BoxOf(f->m_pPage);
        const LONG top = f->m_rect.top, bottom = f->m_rect.bottom, height = bottom - top;
        // Several frames align to the selection's box, a single one to its page. For middles, a
        // frame at 100 to 200 in a box from 100 to 500 gets 100 + 200 - 50 - 100 = 150 and ends at
        // 250 to 350. For bottoms, a single frame ending at 700 on paper 1000 high with a margin
        // of 100 moves by 200 and ends at 900.
        LONG dy = 0;
        if (rule == align_mode::kTops)
            dy = several ? r.top - top : page.top - top;
        else if (rule == align_mode::kMiddles)
            dy = several ? r.top + (r.bottom - r.top) / 2 - height / 2 - top : page.paperHeight / 2 - height / 2 - top;
        else if (rule == align_mode::kBottoms)
            dy = several ? r.bottom - bottom : page.paperHeight - bottom - page.bottom;
        Move(op, f, 0, dy);
    }
}

// The same method as AlignVertical, on the other axis: spacing sorts by left edge and shares out
// the free width, and the other rules work out one distance per frame.
void AlignHorizontal(KVKivOp& op, std::vector<KVFrame*>& set, const RECT& r, int rule)
{
    const bool several = set.size() > 1;
    if (rule == align_mode::kHorizontalSpacing) {
        if (set.size() < 2)
            return;
        int64_t sum = 0;
        for (KVFrame* f : set)
            sum += int64_t(f->m_rect.right) - f->m_rect.left;
        const LONG gap = static_cast<LONG>((int64_t(r.right) - r.left - sum) / int64_t(set.size() - 1));
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j)
                if (set[j]->m_rect.left < set[i]->m_rect.left)
                    std::swap(set[i], set[j]);
        KVPage* page = set.front()->m_pPage;
        LONG next = r.left;
        for (KVFrame* f : set) {
            Move(op, f, next - f->m_rect.left, 0, page);
            next = f->m_rect.right + gap;
        }
        return;
    }
    for (KVFrame* f : set) {
        const PageBox page = BoxOf(f->m_pPage);
        const LONG left = f->m_rect.left, right = f->m_rect.right, width = right - left;
        LONG dx = 0;
        if (rule == align_mode::kLefts)
            dx = several ? r.left - left : page.left - left;
        else if (rule == align_mode::kCentres)
            dx = several ? r.left + (r.right - r.left) / 2 - width / 2 - left : page.paperWidth / 2 - width / 2 - left;
        else if (rule == align_mode::kRights)
            dx = several ? r.right - right : page.paperWidth - right - page.right;
        Move(op, f, dx, 0);
    }
}

// Only the first object's page is repaired, and only if the selection has a wrap object. The
// run-around is rebuilt before the text is laid out again, since the reflow has to use the new
// shapes.
void RepairTextFlow(KVSelectionSet* selection)
{
    KVFrame* first = selection->GetHeadObject();
    if (first && first->m_pPage && selection->HasWrapObject()) {
        first->m_pPage->RebuildRunAround();
        first->m_pPage->ReflowText();
    }
}
}  // namespace

BOOL KVKivOp::AlignSelection(KVSelectionSet* selection, int mode)
{
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    // The flag bits are tested on the first object only; either one refuses the whole command
    // before anything has changed.
    if (!first || mode == 0 || !m_document || (first->m_flags[1] & kSplitOrInText))
        return FALSE;
    if (!first->m_pPage) {
        ShowUnexpectedError(kAlignWithoutPage);
        return FALSE;
    }
    // Attached connectors are left out of the frames to be moved. Collecting the rest first also
    // lets the spacing rules sort them without touching the selection's own order.
    std::vector<KVFrame*> set;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && !IsAttachedConnector(n->m_object))
            set.push_back(n->m_object);
    // Invalidated before and after the moves, so that both the old and the new places are
    // repainted.
    m_document->InvalidateSelectionSet(selection);
    RECT r = {0, 0, 0, 0};
    // Taken once before any frame moves; both axes align to this box, not to one that shifts with
    // the frames.
    selection->GetBoundingRect(&r, 0);
    // The low byte holds the vertical rule and the remaining bits the horizontal one, so one call
    // can do both. A horizontal value not listed below cancels the vertical move too.
    const int vertical = mode & 0xFF, horizontal = mode & ~0xFF;
    if (horizontal == 0 || horizontal == align_mode::kLefts || horizontal == align_mode::kCentres ||
        horizontal == align_mode::kRights || horizontal == align_mode::kHorizontalSpacing) {
        AlignVertical(*this, set, r, vertical);
        AlignHorizontal(*this, set, r, horizontal);
    }
    // Runs after both axes are done, so that each floating frame is anchored by its final place.
    // It walks the whole selection, including the connectors left out above; frames placed in the
    // text are passed over.
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (KVFrame* f = n->m_object; f && !f->IsPlacedInText())
            ReanchorUnderFrame(f);
    m_document->InvalidateSelectionSet(selection);
    RepairTextFlow(selection);
    return TRUE;
}

// Works in two passes: the first settles one common width and height, the second gives them to the
// frames. Mode 0 leaves an axis alone, 1 takes the smallest size, 2 the largest and 3 the size in
// the request.
BOOL KVKivOp::ResizeSelection(KVSelectionSet* selection, KVFrameSizeRequest* request)
{
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    if (!first || !request || !m_document || (request->widthMode == 0 && request->heightMode == 0))
        return FALSE;
    if (!first->m_pPage) {
        ShowUnexpectedError(kResizeWithoutPage);
        return FALSE;
    }
    if (first->m_kind == frame_kind::kCellText)
        return FALSE;
    m_document->InvalidateSelectionSet(selection);
    // The first object's size is the starting value for the search below; a mode 3 axis starts
    // from the request and is not changed by the search.
    LONG width = request->widthMode == 3 ? request->width : first->GetWidth();
    LONG height = request->heightMode == 3 ? request->height : first->GetHeight();
    if (request->widthMode != 3 || request->heightMode != 3) {
        for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f) {
                ShowUnexpectedError(kNodeWithoutObject);
                break;
            }
            if (f->m_kind == frame_kind::kConnector)
                continue;
            // Sizes of 0 or less are ignored, so an empty frame met here cannot become the
            // minimum. Widths 300, 200 and 500 give 200 in mode 1 and 500 in mode 2.
            const LONG w = f->GetWidth(), h = f->GetHeight();
            if (w > 0 && request->widthMode == 1 && w < width)
                width = w;
            if (w > 0 && request->widthMode == 2 && w > width)
                width = w;
            if (h > 0 && request->heightMode == 1 && h < height)
                height = h;
            if (h > 0 && request->heightMode == 2 && h > height)
                height = h;
        }
    }
    // The caller gets the settled size back through the request, as it stands before the floor of
    // 1 is applied. An axis in mode 0 reports the first object's size.
    request->width = width;
    request->height = height;
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        // A bad node ends the loop, but frames already resized keep their new size, and the
        // repaint and layout steps below still run.
        if (!f || !f->m_pPage) {
            ShowUnexpectedError(f ? kFrameWithoutPage : kNodeWithoutObject);
            break;
        }
        // The top-left corner stays fixed and the opposite edges move. Works on a copy, so the
        // frame changes only in ResizeFrameTo.
        RECT r = f->m_rect;
        if (request->widthMode)
            r.right = r.left + width;
        if (request->heightMode)
            r.bottom = r.top + height;
        // A resized axis has a size of at least 1, so the swaps matter for an axis in mode 0 whose
        // stored edges are reversed. The corners must be in order before they are clamped.
        if (r.right < r.left)
            std::swap(r.left, r.right);
        if (r.bottom < r.top)
            std::swap(r.top, r.bottom);
        ClampXYToPage(f->m_pPage, r.left, r.top);
        ClampXYToPage(f->m_pPage, r.right, r.bottom);
        ResizeFrameTo(m_document, f->m_pPage, f, r);
    }
    m_document->InvalidateSelectionSet(selection);
    // An object placed in the text takes up room in its line, so its anchor is laid out again;
    // otherwise only text wrapping around the objects may need repair. The first object decides
    // for the whole selection.
    if (first->IsPlacedInText())
        m_document->RelayoutObjectAnchor(first);
    else
        RepairTextFlow(selection);
    return TRUE;
}
