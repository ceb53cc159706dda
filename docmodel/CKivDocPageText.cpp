// The body text of one page laid out again after the frames it flows around changed, the room
// left below a line, and the anchors of a large paste of floating frames made in one pass.
#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/LineNodes.h"

namespace {
constexpr BYTE kObjectAnchorKind = 3;
constexpr int kMaxAnchorIndex = 0xFFFF;  // anchor indexes are 16-bit

// The first body frame of a page after page (in its array) that holds lines.
KVFrame* NextBodyFrameWithLines(const KVPage* page)
{
    const KVPageArray* pages = page ? page->m_owner : nullptr;
    if (!pages)
        return nullptr;
    int index = -1;
    for (int i = 0; i < pages->GetSize(); ++i)
        if (pages->GetAt(i) == page) {
            index = i;
            break;
        }
    for (int i = index < 0 ? pages->GetSize() : index + 1; i < pages->GetSize(); ++i) {
        const KVPage* next = pages->GetAt(i);
        const KVFrameList* body = next ? next->m_bodyList : nullptr;
        for (KVFrame* f = body ? body->GetHead() : nullptr; f; f = body->GetNext(f))
            if (f->HoldsLines() && f->GetFirstLine())
                return f;
    }
    return nullptr;
}
}  // namespace

void CKivDoc::RelayoutPageText(KVPage* page)
{
    if (!page || IsMasterPage(page))
        return;
    if (KVLine* first = page->GetFirstLine()) {
        doc_layout::RelayoutAndRedraw(*this, first, page->GetLastLine(), 0, nullptr);
        return;
    }
    // A page left without body lines takes the text that follows from the next page with some.
    KVFrame* holder = page->GetFirstFrame();
    KVFrame* source = holder && holder->HoldsLines() ? NextBodyFrameWithLines(page) : nullptr;
    KVLine* moved = source ? source->GetFirstLine() : nullptr;
    if (!moved || !AppendHolderLines(holder, source))
        return;
    doc_layout::RelayoutAndRedraw(*this, moved, GetNextLineInFlow(moved), 0, nullptr);
}

LONG CKivDoc::GetSpaceBelow(KVPage* page, KVFrame* holder, LONG position)
{
    if (!holder)
        return 0;
    if (!page)
        page = holder->m_pPage;
    const bool vertical = holder->m_direction == 1;
    const RECT& r = holder->m_rect;
    int64_t space = (vertical ? int64_t{r.right} - r.left : int64_t{r.bottom} - r.top) - position;
    if ((m_flags & kivdoc_flags::kFormMode) && m_formInfo && holder->m_kind == frame_kind::kBodyText)
        space = int64_t{m_formInfo->GetRowBottomAtOrAfter(position)} - position;
    const KVRunAroundArray* wraps = page ? page->m_runAround : nullptr;
    // Lines beside a frame that keeps them free end where that frame starts.
    const int64_t at = vertical ? int64_t{r.right} - position : int64_t{r.top} + position;
    for (int i = 0; wraps && i < wraps->GetCount(); ++i) {
        const KVRunAroundEntry& e = wraps->GetAt(i);
        if (e.wrapMode != 2)
            continue;
        const int64_t distance = vertical ? at - e.rect.right : int64_t{e.rect.top} - at;
        if (distance > 0 && distance < space)
            space = distance;
    }
    return static_cast<LONG>(std::clamp<int64_t>(space, INT32_MIN, INT32_MAX));
}

int CKivDoc::InsertFrameAnchors(KVFrameList* frames)
{
    KVFrame* first = frames ? frames->GetHead() : nullptr;
    KVLine* line = nullptr;
    int ignored = 0;
    if (!first || !first->HitTestAnchorPos(&line, &ignored) || !line)
        return 0;
    // After the anchors of the line whose frames are still there.
    int index = 0;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->kind == kObjectAnchorKind && FindFrameById(node->value, first))
            index = i + 1;
    }
    const int start = index;
    const WORD attIndex = line->GetNodeCount() == 0 ? 0 : line->GetNode(std::max(0, index - 1))->attIndex;
    for (KVFrame* f = first; f && index <= kMaxAnchorIndex; f = frames->GetNext(f)) {
        if (f->m_pAnchorLine)
            continue;  // anchored already
        KVCharNode node;
        node.kind = kObjectAnchorKind;
        node.flags = 0;
        node.attIndex = attIndex;
        node.value = f->m_frameNumber;
        line->EnsureNodes().InsertAt(index, node);
        if (static_cast<int>(line->m_xPositions.size()) >= index)
            line->m_xPositions.insert(line->m_xPositions.begin() + index, 0);
        f->m_pAnchorLine = line;
        f->m_anchorIndex = static_cast<WORD>(index);
        ++index;
    }
    // Every anchor of an existing frame lies before the new ones, so no recorded index moves.
    const int added = index - start;
    if (added == 0)
        return 0;
    line->m_flags[0] |= line_flag::kHasAnchors;
    line->MarkForLayout();
    return added;
}
