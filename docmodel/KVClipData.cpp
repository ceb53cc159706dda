// The clip data's questions about nodes and lines and its table of renumbered frames, which
// the model, tables and undo ask while they copy text, and the hand-over of clip data on the
// clipboard before the document it names goes.
#include "docmodel/KVClipData.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/ui/Clipboard.h"

bool KVClipData::IsObjectNode(const KVCharNode& node)
{
    return node.kind == node_kind::kAnchor || (node.kind == node_kind::kField && (node.flags & 0x20));
}

bool KVClipData::LineMayHoldControlNodes(const KVLine* line)
{
    return line->m_position == KVLine::kUnplaced || (line->m_flags[2] & line_flag::kNeedsLayout) ||
           (line->m_flags[0] & 0x3F) || (line->m_flags[3] & 0x03);
}

DWORD KVClipData::FindPair(const Pairs& pairs, DWORD oldNumber)
{
    for (const auto& [from, to] : pairs)
        if (from == oldNumber)
            return to;
    return 0;
}

int KVClipData::PutOnClipboard(CKivDoc* source)
{
    if (!OpenClipboard(GetClipboardOwner()))
        return 0;
    // What needs the source is rendered now, while it still exists: asking the clipboard for a
    // format it was promised makes the render window answer at once. The text renderings need
    // nothing of it, the picture of copied objects and the data of OLE objects do.
    m_source = source;
    if (m_objects) {
        GetClipboardData(CF_BITMAP);
        GetClipboardData(CF_DIB);
    }
    if (HoldsOleObject(m_objects) || HoldsOleObject(m_pInlineObjects.get())) {
        RegisterPrivateClipboardFormat();
        GetClipboardData(g_privateClipboardFormat);
    }
    CloseClipboard();
    return 1;
}

void HandClipDataOver(CKivDoc* document)
{
    KVClipData* held = g_heldClipData;
    if (!document || !held || !held->m_sourceBound || held->m_sourceSerial != document->m_serial)
        return;
    held->PutOnClipboard(document);
    held->m_sourceBound = 0;
    held->m_sourceSerial = -1;
    held->m_source = nullptr;
}

bool KVClipData::HoldsOleObject(const KVFrameList* list)
{
    if (!list)
        return false;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f->m_kind == frame_kind::kOleObject)
            return true;
    return false;
}
