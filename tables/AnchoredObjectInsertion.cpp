// Putting a frame into a line as a character: the frame joins the document's anchored frames,
// its node takes the attribute of the character before it, and its page wraps text around it.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextAttArray.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
KVPage* PageOf(const KVLine* line)
{
    KVFrame* holder = HolderOf(line);
    return holder ? holder->m_pPage : nullptr;
}

void SetPlacement(KVFrame* frame, int bits)
{
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | (bits & 3));
}

// The attribute a new object node takes: the one of the node before it, without ruby grouping.
WORD ObjectNodeAttribute(CKivDoc* doc, const KVLine* line, int index)
{
    const int count = line->GetNodeCount();
    if (count == 0 || index >= count)
        return 0;
    const KVCharNode* node = line->GetNode(index > 0 ? index - 1 : 0);
    WORD att = node ? node->attIndex : 0;
    KVTextAttArray* atts = doc ? doc->m_textAtts.get() : nullptr;
    if (!atts)
        return att;
    KVTextAtt copy = atts->GetAttOrDefault(att);
    if (copy.rubyFlags & 0x3) {
        copy.rubyFlags = static_cast<BYTE>(copy.rubyFlags & ~0x3);
        copy.ruby = 0;
        att = static_cast<WORD>(atts->FindOrAdd(copy));
    }
    return att;
}
}  // namespace

KVFrame* KVKivOp::InsertAnchoredObject(KVLine* line, int index, KVFrame* frame, BOOL invalidate, LONG order)
{
    if (!line || !frame || !line->m_pNodes)
        return nullptr;
    const int count = line->GetNodeCount();
    if (index < 0 || index > count)
        index = count;
    KVFrameList* list = m_document ? m_document->GetAnchoredFrameList() : nullptr;
    if (!list)
        return nullptr;
    const WORD att = ObjectNodeAttribute(m_document, line, index);
    SetPlacement(frame, 1);
    KVPage* page = PageOf(line);
    if ((frame->GetWrapMode() != 0 || frame->m_kind == frame_kind::kGroup) && page)
        page->RebuildRunAround();
    if (frame->m_pOwner && frame->m_pOwner != list)
        frame->m_pOwner->Unlink(frame);
    if (!frame->m_pOwner)
        list->AddFrame(frame, order);
    line->MarkForLayout();
    frame->ReattachAt(line, index);
    if (KVCharNode* node = line->m_pNodes->GetSize() > index ? &line->m_pNodes->ElementAt(index) : nullptr)
        node->attIndex = att;
    if (page && frame->m_pPage != page)
        frame->SetPage(page, 5);
    if (invalidate)
        m_document->InvalidateFrame(frame);
    m_document->SetModifiedFlag(TRUE);
    return frame;
}
