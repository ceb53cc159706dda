// Grouping the selected frames into one group frame and dissolving groups again.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "platform/base/Geometry.h"
#include "platform/ui/Controls.h"
#include "undo/KVUndoFramePlacement.h"

namespace {
constexpr BYTE kBehindText = 0x02;
constexpr BYTE kWrapBits = 0x30;
// Members of a larger group are not anchored one by one when it is dissolved.
constexpr int kMaxAnchoredMembers = 100;

bool IsBehind(const KVFrame* f) { return (f->m_flags[0] & kBehindText) != 0; }

bool Recording(KVUndoManager* undo) { return undo && !undo->IsBusy(); }
}  // namespace

KVFrame* KVKivOp::GroupSelection()
{
    if (!m_document || !m_selection || m_selection->GetCount() < 2)
        return nullptr;
    KVFrame* last = m_selection->GetTailObject();
    KVFrameList* owner = last ? last->m_pOwner : nullptr;
    if (!owner)
        return nullptr;
    KVPage* page = last->m_pPage;
    KVFrame* group = m_document->NewFrame(frame_kind::kGroup);
    KVFrameList* members = group ? group->GetMemberList() : nullptr;
    if (!members) {
        delete group;
        return nullptr;
    }
    group->SetPage(page, 0);
    members->SetPage(page, group, 0);
    owner->InsertBefore(last, group);
    // Behind-text frames first, then the others, each pass in the list's order.
    for (const bool behind : {true, false}) {
        std::vector<KVFrame*> taken;
        for (KVFrame* f = owner->GetHead(); f; f = owner->GetNext(f))
            if (f != group && IsBehind(f) == behind && m_selection->FindNode(f))
                taken.push_back(f);
        for (KVFrame* f : taken) {
            f->m_flags[0] = static_cast<BYTE>(f->m_flags[0] & ~kWrapBits);
            owner->Unlink(f);
            members->AddTail(f);
        }
    }
    CRect box(0, 0, 0, 0);
    bool first = true;
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        if (first)
            box = CRect(m->m_rect);
        else
            box.UnionRect(&box, &m->m_rect);
        first = false;
    }
    group->SetRect(box, TRUE);
    return group;
}

BOOL KVKivOp::GroupFrames()
{
    if (!m_selection || m_selection->GetCount() < 2)
        return TRUE;
    KVFrame* first = m_selection->GetHeadObject();
    if (!first || first->m_kind == frame_kind::kCellText)
        return FALSE;
    KVFrame* group = GroupSelection();
    if (!group)
        return FALSE;
    KVUndoManager* undo = m_document->GetUndoManager();
    if (Recording(undo))
        if (KVUndoFrameList* record = CreateGroupUndo(undo, group))
            undo->Push(kUndoGroupCode, record);
    m_selection->RemoveAll(TRUE);
    m_selection->AddTail(group);
    group->m_anchorKind = anchor_kind::kParagraph;
    group->AttachToText();
    group->UpdateAnchorOffset();
    m_document->SetModifiedFlag(TRUE);
    return TRUE;
}

int KVKivOp::UngroupSelection(BOOL* hadWrap)
{
    if (hadWrap)
        *hadWrap = FALSE;
    if (!m_selection || m_selection->IsEmpty())
        return -1;
    for (KVSelectionNode* n = m_selection->GetHeadNode(); n;) {
        KVSelectionNode* next = m_selection->GetNextNode(n);
        KVFrame* group = n->m_object;
        KVFrameList* owner = group ? group->m_pOwner : nullptr;
        if (!group || group->m_kind != frame_kind::kGroup || !owner) {
            n = next;
            continue;
        }
        if (hadWrap && group->GetWrapMode() != 0)
            *hadWrap = TRUE;
        group->PrepareContent();
        KVFrameList* members = group->GetMemberList();
        const int count = members ? members->GetCount() : 0;
        while (KVFrame* m = members ? members->GetHead() : nullptr) {
            members->Unlink(m);
            owner->InsertBefore(group, m);
            m->SetPage(group->m_pPage, 4);
            auto* node = new KVSelectionNode;
            node->m_object = m;
            m_selection->InsertNodeBefore(n, node);
            m->m_flags[1] = static_cast<BYTE>(m->m_flags[1] & ~3);
            if (count < kMaxAnchoredMembers) {
                m->AttachToText();
                m->UpdateAnchorOffset();
            }
        }
        group->DetachFromText();
        owner->UnlinkAndDelete(group);
        m_selection->UnlinkNode(n);
        delete n;
        n = next;
    }
    return 1;
}

BOOL KVKivOp::UngroupFrames()
{
    KVFrame* first = m_selection ? m_selection->GetHeadObject() : nullptr;
    if (!first || !m_document)
        return FALSE;
    if (first->IsPlacedInText()) {
        MessageBeep(static_cast<UINT>(-1));
        return FALSE;
    }
    KVPage* page = first->m_pPage;
    KVUndoManager* undo = m_document->GetUndoManager();
    if (Recording(undo))
        if (KVUndoUngroup* record = CreateUngroupUndo(undo, m_selection))
            undo->Push(kUndoUngroupCode, record);
    BOOL hadWrap = FALSE;
    UngroupSelection(&hadWrap);
    m_document->InvalidateSelectionSet(m_selection);
    if (hadWrap && page) {
        page->RebuildRunAround();
        page->ReflowText();
    }
    m_document->SetModifiedFlag(TRUE);
    return TRUE;
}
