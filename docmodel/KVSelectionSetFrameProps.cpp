// The layout properties of the selected objects as the text-wrap forms and the drawing property
// sheet read them (setting them lays text out again: layout/SelectionFramePropsApply.cpp).
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVSelectionSet.h"

namespace {
constexpr BYTE kBehindText = 0x02;

// Two-bit fields of flag byte 0: for 0x60, WrapOf gives 2 and ReachBelowOf gives 1.
int WrapOf(const KVFrame* f) { return (f->m_flags[0] >> 4) & 3; }
int ReachBelowOf(const KVFrame* f) { return (f->m_flags[0] >> 6) & 3; }
}  // namespace

int KVSelectionSet::GetFrameProps(CKivDoc* doc, KVFramePropsInfo* info) const
{
    if (!doc || !info)
        return 0;
    // The document's defaults go in first, with the same bit layout as a frame's flag byte 0. An
    // empty set returns 1 with just these, and selectedFrame stays null to tell that case apart.
    info->wrapMode = static_cast<BYTE>((doc->m_flags >> 4) & 3);
    info->wrapSide = static_cast<BYTE>((doc->m_flags >> 6) & 3);
    info->marginLeft = doc->m_defaultOuterMargins.left;
    info->marginTop = doc->m_defaultOuterMargins.top;
    info->marginRight = doc->m_defaultOuterMargins.right;
    info->marginBottom = doc->m_defaultOuterMargins.bottom;
    info->selectedFrame = nullptr;
    info->oneObject = 0;
    info->treatAsChar = 0;
    if (IsEmpty())
        return 1;
    KVFrame* head = GetHeadObject();
    // Returning 0 here leaves the defaults already written in info, so the caller must check the
    // result before using them.
    if (!head || !head->m_pPage)
        return 0;
    info->selectedFrame = head;
    // These values come from the head object alone, however many objects are selected.
    info->behindText = (head->m_flags[0] & kBehindText) ? 1 : 0;
    info->anchorKind = head->m_anchorKind;
    info->offsetX = head->m_anchorOffset.x;
    info->offsetY = head->m_anchorOffset.y;
    bool first = true;
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n)) {
        const KVFrame* f = n->m_object;
        if (!f)
            continue;
        if (first) {
            info->wrapMode = static_cast<BYTE>(WrapOf(f));
            info->wrapSide = static_cast<BYTE>(ReachBelowOf(f));
            info->marginLeft = f->m_outerMargins.left;
            info->marginTop = f->m_outerMargins.top;
            info->marginRight = f->m_outerMargins.right;
            info->marginBottom = f->m_outerMargins.bottom;
            first = false;
        } else if (WrapOf(f) != info->wrapMode) {
            break;
        }
    }
    // The count includes nodes without an object, so a frame plus such a node is not treated as
    // one object. With several nodes, treatAsChar keeps the 0 set above.
    if (GetCount() == 1) {
        info->oneObject = 1;
        info->treatAsChar = head->GetAnchorBits();
    }
    return 1;
}
