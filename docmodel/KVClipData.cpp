// The clip data's questions about nodes and lines and its table of renumbered frames, which
// the model, tables and undo ask while they copy text, and the hand-over of clip data on the
// clipboard before the document it names goes.
#include "docmodel/KVClipData.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/FramePages.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFieldArray.h"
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

void KVClipData::VisitFrames(const std::function<void(KVFrame*)>& visit) const
{
    for (KVFrameList* list : {m_objects, m_pInlineObjects.get()})
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            VisitFramesWithin(f, visit);
}

void KVClipData::StandFramesOn(KVPage* page)
{
    for (KVFrameList* list : {m_objects, m_pInlineObjects.get()})
        if (list) {
            list->SetPage(page, nullptr, 0);
            GiveCopiedFramesPage(list, page);
        }
}

void KVClipData::ForgetDocumentPlaces()
{
    StandFramesOn(nullptr);
    VisitFrames([](KVFrame* f) { f->m_pAnchorLine = nullptr; });
}

namespace {
// The clip data keeps nothing that belongs to its document: its fields belong to none, and its
// bookmarks forget where they stood (a paste takes a bookmark by its name).
void ForgetSource(KVClipData& clip)
{
    if (clip.m_fields)
        clip.m_fields->SetOwner(nullptr);
    for (int i = 0; clip.m_pBookmarks && i < clip.m_pBookmarks->GetSize(); ++i)
        if (KVBookmark* bookmark = clip.m_pBookmarks->GetAt(i))
            bookmark->m_begin = bookmark->m_end = KVTextPos();
    clip.m_source = nullptr;
}
}  // namespace

void HandClipDataOver(CKivDoc* document)
{
    if (!document)
        return;
    // The page copy holds pages of its own and is never on the clipboard.
    if (KVClipData* pages = g_systemEnv.m_pageClipData.get(); pages && pages->m_sourceSerial == document->m_serial)
        ForgetSource(*pages);
    KVClipData* held = g_heldClipData;
    if (!held || !held->m_sourceBound || held->m_sourceSerial != document->m_serial)
        return;
    held->PutOnClipboard(document);
    // From now on the data names nothing of the document: it may go, or show other contents.
    held->ForgetDocumentPlaces();
    ForgetSource(*held);
    held->m_sourceBound = 0;
    held->m_sourceSerial = -1;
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
