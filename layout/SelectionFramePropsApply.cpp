// The layout properties the text-wrap forms and the drawing property sheet give the selected
// objects (or, with none selected, the document's defaults for new ones); the text around the
// changed objects is laid out again and shown.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFramePropsInfo.h"
#include "docmodel/KVSelectionSet.h"

namespace {
constexpr BYTE kBehindText = 0x02;
constexpr BYTE kPositionLocked = 0x01;
}  // namespace

void KVSelectionSet::SetFrameProps(CKivDoc* doc, const KVFramePropsInfo* info)
{
    if (!doc || !info)
        return;
    const DWORD m = info->changeMask;
    if (IsEmpty()) {
        // Bits 4 and 5 of the flags hold the wrap mode, bits 6 and 7 the wrap side: mode 2 with
        // side 1 gives 0x20 | 0x40 = 0x60. The remaining bits of the document's flags stay as they
        // were.
        if (m & frame_props::kWrap)
            doc->m_flags = (doc->m_flags & ~0xF0u) | (static_cast<DWORD>(info->wrapMode & 3) << 4) |
                           (static_cast<DWORD>(info->wrapSide & 3) << 6);
        if (m & frame_props::kMargins)
            doc->m_defaultOuterMargins = RECT{info->marginLeft, info->marginTop, info->marginRight, info->marginBottom};
        // Defaults touch no existing object, so nothing is laid out or redrawn before the return.
        doc->SetModifiedFlag(TRUE);
        return;
    }
    KVFrame* last = nullptr;
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f)
            continue;
        last = f;
        if (m & frame_props::kWrap) {
            // The behind-text bit is cleared together with the wrap bits, so that an info without
            // behindText switches it off; the lock in bit 0 survives for the test below.
            BYTE b = static_cast<BYTE>(f->m_flags[0] & ~(0xF0 | kBehindText));
            b |= static_cast<BYTE>((info->wrapMode & 3) << 4);
            b |= static_cast<BYTE>((info->wrapSide & 3) << 6);
            if (info->behindText)
                b |= kBehindText;
            f->m_flags[0] = b;
        }
        if (m & frame_props::kMargins)
            f->m_outerMargins = RECT{info->marginLeft, info->marginTop, info->marginRight, info->marginBottom};
        // A locked object still takes wrap and margins but keeps its place. The frame is placed
        // after both fields are stored, so a change of one is combined with the other's present
        // value.
        if (!(f->m_flags[0] & kPositionLocked) && (m & (frame_props::kAnchorKind | frame_props::kOffsets))) {
            if (m & frame_props::kAnchorKind)
                f->m_anchorKind = info->anchorKind;
            if (m & frame_props::kOffsets)
                f->m_anchorOffset = POINT{info->offsetX, info->offsetY};
            f->PlaceByAnchor();
        }
    }
    // The last object decides for the whole selection how the text follows: outside the text, the
    // text around the selected frames is reflowed; inside it, that object's anchor is laid out
    // again, unless the treat-as-character bit is in the mask. While the master is edited no text
    // is laid out here, though the view is still redrawn.
    if (last && !(doc->m_flags & kivdoc_flags::kEditingMaster)) {
        if (!last->IsPlacedInText())
            doc->ReflowAroundSelectedFrames(this);
        else if (!(m & frame_props::kTreatAsChar))
            doc->RelayoutObjectAnchor(last);
    }
    doc->InvalidateView();
    doc->SetModifiedFlag(TRUE);
}
