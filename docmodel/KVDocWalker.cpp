/*
 * Traverses a document's pages, frames, lines and text nodes and calls a hook at the points it
 * passes, so the hooks decide what a walk achieves. Init or InitPages has to succeed first; Run
 * then drives WalkPages, which goes through the frame lists to VisitFrame. Text anchors, table
 * cells and groups lead back to VisitFrame, which makes the walk recursive. m_visiting is the
 * stack of frames now open, and m_state tells how far the walk has come and becomes Run's result.
 */
#include "docmodel/KVDocWalker.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/Exceptions.h"

namespace {
// Objects anchored in the text of objects anchored in text: deep enough for any real document,
// shallow enough for the stack.
constexpr size_t kMaxAnchorDepth = 32;
constexpr int kAllHandDownBits = 0xFF;

// Marks a step as running with its negative number and as finished with the positive one. There is
// no destructor on purpose of the state: when an exception skips Done, the negative number stays
// behind and tells Run which step failed.
class StepScope {
public:
    StepScope(int& state, int step) : m_state(state), m_step(step) { m_state = -step; }
    void Done() { m_state = m_step; }

private:
    int& m_state;
    int m_step;
};
}  // namespace

int IsParagraphEndNode(const KVCharNode* node)
{
    // The flags are compared as whole values, not as bits, so a node with code 10 and flags 3 does
    // not end a paragraph.
    return node && node->kind == node_kind::kText && node->Code() == 10 &&
                   (node->flags == 1 || node->flags == 2)
               ? 1
               : 0;
}

int KVDocWalker::Init(CKivDoc* document, int firstPage, DWORD flags)
{
    if (!document)
        return -1;
    // Worked out before InitPages, which is what stores new flags; zero keeps those already set.
    // The choice between the body pages and the document's current page array depends on it.
    const DWORD effective = flags ? flags : m_flags;
    const bool mastersFirst = (effective & walk_flag::kMasterPagesFirst) != 0;
    KVPageArray* pages = mastersFirst ? document->m_bodyPages.get() : document->GetPageArray();
    const int result = InitPages(pages, firstPage, flags, document->m_masterPages.get());
    if (result != 1)
        return result;
    m_document = document;
    if (mastersFirst)
        SetAnchoredFrames(document->m_bodyFrames.get(), document->m_masterFrames.get());
    else
        SetAnchoredFrames(document->GetAnchoredFrameList(), nullptr);
    return 1;
}

int KVDocWalker::InitPages(KVPageArray* pages, int firstPage, DWORD flags, KVPageArray* masterPages)
{
    if (!pages)
        return -1;
    if (pages->GetSize() == 0)
        return -2;
    // Page numbers start at 1. All checks come before the first assignment, so a failed call
    // leaves the earlier setup intact.
    if (firstPage < 1 || firstPage > pages->GetSize())
        return -1;
    m_pages = pages;
    m_masterPages = masterPages;
    m_pageCount = pages->GetSize();
    m_pageNumber = firstPage;
    if (flags)
        m_flags = flags;
    return 1;
}

int KVDocWalker::Run()
{
    try {
        StepScope walk(m_state, kWalk);
        OnBegin();
        if (m_flags & walk_flag::kMasterPagesFirst) {
            if (!m_masterPages)
                return m_state = -1;
            if (m_masterPages->GetSize() == 0)
                return m_state = -2;
            WalkPages(m_masterPages, 1, m_masterAnchored, true);
        }
        if (!m_pages)
            AfxThrowUserException();
        WalkPages(m_pages, m_pageNumber, m_anchored, false);
        OnEnd();
        walk.Done();
    } catch (CException&) {
        // A negative state names the step that was running. A positive one means a nested step had
        // just finished while an outer one was still under way, so it becomes 0 and cannot be
        // taken for success.
        if (m_state > 0)
            m_state = 0;
    }
    // An exception skips the pop_back in VisitFrame, and frames left on the stack would be taken
    // for open ones in the next run.
    m_visiting.clear();
    return m_state;
}

void KVDocWalker::WalkPages(KVPageArray* pages, int first, KVFrameList* anchored, bool master)
{
    // Anchors in text are looked up in the list that belongs to this pass, so master pages and
    // body pages each find their own objects.
    m_currentAnchored = anchored;
    const int count = pages->GetSize();
    for (int n = first; n <= count; ++n) {
        StepScope step(m_state, kPage);
        KVPage* page = pages->GetAt(n - 1);
        if (page) {
            m_page = page;
            m_pageNumber = n;
            OnPageBegin();
            if (m_flags & walk_flag::kPageFrames)
                WalkFrameList(page->m_bodyList);
            if (m_flags & walk_flag::kFloatingFrames)
                WalkFloatingFrames(anchored);
            if (!master && (m_flags & walk_flag::kHeaderFooter))
                WalkFrameList(page->m_objectList);
            OnPageEnd();
        }
        step.Done();
    }
}

void KVDocWalker::WalkFrameList(KVFrameList* list)
{
    if (!list)
        AfxThrowUserException();
    StepScope step(m_state, kFrameList);
    OnFrameListBegin(list);
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        VisitFrame(f);
    OnFrameListEnd(list);
    step.Done();
}

void KVDocWalker::WalkFloatingFrames(KVFrameList* anchored)
{
    if (!anchored)
        return;
    StepScope step(m_state, kFrameList);
    OnFrameListBegin(anchored);
    // Frames placed in text are left out here because WalkLines reaches them through their anchor
    // nodes.
    for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f))
        if (!f->IsPlacedInText() && f->m_pageNumber == m_pageNumber)
            VisitFrame(f);
    OnFrameListEnd(anchored);
    step.Done();
}

void KVDocWalker::VisitFrame(KVFrame* frame)
{
    if (!frame)
        AfxThrowUserException();
    StepScope step(m_state, kFrame);
    // The frame stays on the stack until its content has been walked, which lets WalkLines and
    // WalkTable recognise a frame that contains itself. The anchored and image hooks come in
    // addition to the one branch chosen by kind below.
    m_visiting.push_back(frame);
    OnFrameBegin(frame);
    if (frame->IsPlacedInText())
        OnAnchoredFrame(frame);
    if (frame->m_kind == 11 || frame->m_kind == 13 || frame->IsImageFrame())
        OnImageFrame(frame);
    if (frame->m_kind == frame_kind::kTable) {
        if (m_flags & walk_flag::kTables)
            WalkTable(frame);
    } else if (frame->HoldsLines()) {
        OnTextFrameBegin(frame);
        WalkLines(frame);
        OnTextFrameEnd(frame);
    } else if (frame->IsGraphicFrame()) {
        OnDrawingFrame(frame);
    } else if (frame->m_kind == frame_kind::kGroup) {
        OnGroupFrame(frame);
        if (m_flags & walk_flag::kGroups) {
            frame->PrepareContent();
            WalkFrameList(frame->GetMemberList());
        }
    } else {
        OnOtherFrame(frame);
    }
    OnFrameEnd(frame);
    m_visiting.pop_back();
    step.Done();
}

void KVDocWalker::WalkLines(KVFrame* frame)
{
    StepScope step(m_state, kLines);
    frame->PrepareContent();
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        AfxThrowUserException();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        OnLineBegin(line);
        const int count = line->GetNodeCount();
        if (count == 0)
            continue;
        StepScope nodes(m_state, kNodes);
        // The node count is read again on each turn, so the loop stays in range if a hook or a
        // nested visit shortens the line.
        for (int i = 0; i < count && i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            KVTextPosInfo position{};
            OnNode(line, i, node, &position);
            // An object is entered only if it is placed in text, is not already open and the stack
            // holds fewer than 32 frames. With 31 open it becomes the 32nd; with 32 open the
            // anchor gets its node hooks but its object is not visited.
            if ((m_flags & walk_flag::kAnchoredObjects) && node->IsObjectAnchor() &&
                m_currentAnchored && m_visiting.size() < kMaxAnchorDepth) {
                KVFrame* object = m_currentAnchored->FindByNumber(node->value);
                if (object && object->IsPlacedInText() &&
                    std::find(m_visiting.begin(), m_visiting.end(), object) == m_visiting.end()) {
                    // The object receives the current page before its visit, so the hooks see it
                    // on the page of its anchor.
                    object->SetPage(m_page, kAllHandDownBits);
                    VisitFrame(object);
                    // The nested visit left its own positive number in m_state; without this line
                    // a later failure in this line's nodes would be reported as 0.
                    m_state = -kNodes;
                }
            }
            OnNodeEnd(node);
        }
        OnLineEnd(line);
        nodes.Done();
    }
    step.Done();
}

void KVDocWalker::WalkTable(KVFrame* frame)
{
    StepScope step(m_state, kTable);
    frame->PrepareContent();
    OnTableBegin(frame->m_pContent);
    const KVCellContainer* table = dynamic_cast<const KVCellContainer*>(frame->m_pContent);
    if (!table)
        AfxThrowUserException();
    table->VisitCells([&](CTableCell* cell, KVFrame* cellFrame) {
        OnCellBegin(cell);
        // Cell frames share the stack with anchored objects, so nested tables count towards the
        // same depth limit. A cell whose frame is skipped still gets both of its hooks.
        if (cellFrame && std::find(m_visiting.begin(), m_visiting.end(), cellFrame) == m_visiting.end() &&
            m_visiting.size() < kMaxAnchorDepth) {
            VisitFrame(cellFrame);
            m_state = -kTable;
        }
        OnCellEnd(cell);
    });
    OnTableEnd(frame->m_pContent);
    step.Done();
}
