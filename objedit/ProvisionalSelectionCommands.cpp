#include "objedit/ProvisionalSelectionCommands.h"

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "objedit/KVCoordinateMapping.h"
#include "objedit/KVFrameMove.h"

namespace {
bool IsPageAreaKind(BYTE kind)
{
    return kind == frame_kind::kBodyText || (kind >= frame_kind::kNoteArea && kind <= frame_kind::kFooter);
}

template <typename Flip>
void FlipSelection(KVKivOp* context, Flip flip)
{
    if (!context || !context->m_selection)
        return;
    for (KVSelectionNode* n = context->m_selection->GetHeadNode(); n;
         n = context->m_selection->GetNextNode(n))
        if (KVFrame* frame = n->m_object)
            flip(*frame);
}

KVDrawObj* DrawObjectOf(KVFrame& frame)
{
    if (!frame.IsGraphicFrame())
        return nullptr;
    frame.PrepareContent();
    return dynamic_cast<KVDrawObj*>(frame.m_pContent);
}
}  // namespace

int PutFrameOnPage(CKivDoc* document, int pageNumber, DWORD previous, KVFrame* frame)
{
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    if (!pages || !frame || pageNumber < 1 || pageNumber > pages->GetSize())
        return 0;
    KVPage* page = pages->GetAt(pageNumber - 1);
    KVFrameList* list = IsPageAreaKind(frame->m_kind) ? page->m_bodyList : document->GetAnchoredFrameList();
    if (!list)
        return 0;
    if (frame->m_pOwner)
        frame->m_pOwner->Unlink(frame);
    frame->SetPage(page, 4);
    KVFrame* after = previous ? list->FindByNumber(previous) : nullptr;
    if (after && after->m_pOwner == list)
        return list->InsertAfter(after, frame);
    return list->AddHead(frame);
}

void FlipSelectionVertical(KVKivOp* context)
{
    FlipSelection(context, [](KVFrame& frame) {
        frame.FlipCornersVertically(frame.m_rect);
        if (KVDrawObj* obj = DrawObjectOf(frame))
            obj->FlipVertical();
    });
}

void FlipSelectionHorizontal(KVKivOp* context)
{
    FlipSelection(context, [](KVFrame& frame) {
        frame.FlipCornersHorizontally(frame.m_rect);
        if (KVDrawObj* obj = DrawObjectOf(frame))
            obj->FlipHorizontal();
    });
}

KVFrame* GroupSelection(KVKivOp* context)
{
    if (!context || !context->m_document || !context->m_selection)
        return nullptr;
    KVSelectionSet& selection = *context->m_selection;
    KVFrame* first = selection.GetHeadObject();
    KVFrameList* list = first ? first->m_pOwner : nullptr;
    if (!list || selection.GetCount() < 2)
        return nullptr;
    std::vector<KVFrame*> members;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (selection.FindNode(f))
            members.push_back(f);
    if (members.size() != static_cast<size_t>(selection.GetCount()))
        return nullptr;
    KVFrame* group = context->m_document->NewFrame(frame_kind::kGroup);
    KVFrameList* memberList = group ? group->GetMemberList() : nullptr;
    if (!memberList) {
        delete group;
        return nullptr;
    }
    list->InsertBefore(members.front(), group);
    group->SetPage(first->m_pPage, 0);
    CRect box(members.front()->m_rect);
    for (KVFrame* member : members) {
        box.UnionRect(&box, &member->m_rect);
        list->Unlink(member);
        memberList->AddTail(member);
    }
    group->SetRect(box, TRUE);
    selection.RemoveAll(FALSE);
    selection.AddTail(group);
    return group;
}

int UngroupSelection(KVKivOp* context, BOOL* textWrap)
{
    if (textWrap)
        *textWrap = FALSE;
    if (!context || !context->m_selection)
        return 0;
    KVSelectionSet& selection = *context->m_selection;
    std::vector<KVFrame*> groups;
    for (KVSelectionNode* n = selection.GetHeadNode(); n; n = selection.GetNextNode(n))
        if (n->m_object && n->m_object->m_kind == frame_kind::kGroup && n->m_object->m_pOwner)
            groups.push_back(n->m_object);
    if (groups.empty())
        return 0;
    selection.RemoveAll(FALSE);
    for (KVFrame* group : groups) {
        KVFrameList* list = group->m_pOwner;
        KVFrameList* members = group->GetMemberList();
        while (KVFrame* member = members ? members->GetHead() : nullptr) {
            members->Unlink(member);
            list->InsertBefore(group, member);
            member->SetPage(group->m_pPage, 4);
            if (textWrap && member->GetWrapMode() != 0)
                *textWrap = TRUE;
            selection.AddTail(member);
        }
        list->UnlinkAndDelete(group);
    }
    return 1;
}

KVFrame* MoveFrameForward(KVKivOp* /*context*/, KVFrameList* list, KVFrame* frame)
{
    if (!list || !frame)
        return nullptr;
    for (KVFrame* f = list->GetNext(frame); f; f = list->GetNext(f))
        if (f->m_pPage == frame->m_pPage)
            return f;
    return nullptr;
}

KVFrame* MoveFrameBackward(KVKivOp* /*context*/, KVFrameList* list, KVFrame* frame)
{
    if (!list || !frame)
        return nullptr;
    for (KVFrame* f = list->GetPrev(frame); f; f = list->GetPrev(f))
        if (f->m_pPage == frame->m_pPage)
            return f;
    return nullptr;
}

int InsertAnchoredObject(KVKivOp* context, KVLine* line, int offset, KVFrame* frame, BOOL /*repaint*/,
                         int /*flag*/, LONG order)
{
    KVFrameList* anchored = context && context->m_document ? context->m_document->GetAnchoredFrameList() : nullptr;
    if (!anchored || !line || !frame)
        return 0;
    KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (frame->GetAnchorBits() == 0)
        frame->m_flags[1] = static_cast<BYTE>(frame->m_flags[1] | 1);
    if (frame->m_pOwner)
        frame->m_pOwner->Unlink(frame);
    anchored->AddFrame(frame, order);
    frame->SetPage(holder ? holder->m_pPage : nullptr, 4);
    frame->ReattachAt(line, offset);
    return 1;
}
