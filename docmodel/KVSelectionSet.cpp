/*
 * Keeps a selection as a ring of nodes closed by a sentinel, so linking and unlinking need no
 * special case for the first or last node. The Add and Insert methods go through LinkBetween, and
 * walks run from GetHeadNode through GetNextNode until the sentinel turns into null. Removing a
 * node also clears the selected mark on its object, while adding one does not set the mark. The
 * nodes belong to the set but the frames do not, so a frame must outlive its node.
 */
#include "docmodel/KVSelectionSet.h"

#include <algorithm>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"

IMPLEMENT_SERIAL(KVSelectionSet, CObject, 0)

namespace {

// prev and next must be neighbours. In an empty set both are the sentinel, which then points to
// node in both directions. A node still linked elsewhere must be unlinked first, because its old
// neighbours are not updated here.
void LinkBetween(KVSelectionNode* prev, KVSelectionNode* next, KVSelectionNode* node)
{
    node->m_prev = prev;
    node->m_next = next;
    prev->m_next = node;
    next->m_prev = node;
}

}  // namespace

KVSelectionSet::KVSelectionSet() : m_sentinel(new KVSelectionNode) {}

// RemoveAll must run first, since it needs the sentinel to find the end. It also writes to the
// frames still listed.
KVSelectionSet::~KVSelectionSet()
{
    RemoveAll(FALSE);
    delete m_sentinel;
}

KVSelectionNode* KVSelectionSet::AddTail(KVFrame* object)
{
    if (!object)
        return nullptr;
    auto* node = new KVSelectionNode;
    node->m_object = object;
    AddTailNode(node);
    return node;
}

KVSelectionNode* KVSelectionSet::AddHead(KVFrame* object)
{
    if (!object)
        return nullptr;
    auto* node = new KVSelectionNode;
    node->m_object = object;
    AddHeadNode(node);
    return node;
}

void KVSelectionSet::AddTailNode(KVSelectionNode* node)
{
    if (node)
        LinkBetween(m_sentinel->m_prev, m_sentinel, node);
}

void KVSelectionSet::AddHeadNode(KVSelectionNode* node)
{
    if (node)
        LinkBetween(m_sentinel, m_sentinel->m_next, node);
}

void KVSelectionSet::InsertNodeAfter(KVSelectionNode* node, KVSelectionNode* newNode)
{
    if (node && newNode)
        LinkBetween(node, node->m_next, newNode);
}

void KVSelectionSet::InsertNodeBefore(KVSelectionNode* node, KVSelectionNode* newNode)
{
    if (node && newNode)
        LinkBetween(node->m_prev, node, newNode);
}

// The removed node ends up linked to itself, so unlinking it again changes nothing and it can be
// inserted anew.
void KVSelectionSet::UnlinkNode(KVSelectionNode* node)
{
    if (!node || node == m_sentinel)
        return;
    node->m_prev->m_next = node->m_next;
    node->m_next->m_prev = node->m_prev;
    node->m_prev = node->m_next = node;
}

// Clears just bit 0 of the flag byte, so 0x05 becomes 0x04. The caller's pointer is dead
// afterwards, so a loop must fetch the next node beforehand.
void KVSelectionSet::RemoveNode(KVSelectionNode* node)
{
    if (!node || node == m_sentinel)
        return;
    if (node->m_object)
        node->m_object->m_flags[2] = static_cast<BYTE>(node->m_object->m_flags[2] & ~kSelectedMark);
    UnlinkNode(node);
    delete node;
}

KVSelectionNode* KVSelectionSet::GetNextNode(const KVSelectionNode* node) const
{
    return node ? Real(node->m_next) : nullptr;
}

KVSelectionNode* KVSelectionSet::GetPrevNode(const KVSelectionNode* node) const
{
    return node ? Real(node->m_prev) : nullptr;
}

// Null can mean an empty set or a head node without an object.
KVFrame* KVSelectionSet::GetHeadObject() const
{
    KVSelectionNode* node = GetHeadNode();
    return node ? node->m_object : nullptr;
}

KVFrame* KVSelectionSet::GetTailObject() const
{
    KVSelectionNode* node = GetTailNode();
    return node ? node->m_object : nullptr;
}

KVSelectionNode* KVSelectionSet::FindNode(const KVFrame* object) const
{
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n))
        if (n->m_object == object)
            return n;
    return nullptr;
}

// Walks the whole ring each time and counts nodes without an object too.
int KVSelectionSet::GetCount() const
{
    int count = 0;
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n))
        ++count;
    return count;
}

void KVSelectionSet::Append(const KVSelectionSet& other)
{
    // Appending a set to itself would never end, as each copy would land ahead of the sentinel and
    // be visited in turn.
    if (&other == this)
        return;
    for (KVSelectionNode* n = other.GetHeadNode(); n; n = other.GetNextNode(n)) {
        auto* copy = new KVSelectionNode;
        copy->m_object = n->m_object;
        AddTailNode(copy);
    }
}

void KVSelectionSet::RemoveAll(BOOL detach)
{
    // Takes the head afresh on each pass, so no pointer to a deleted node is followed.
    while (KVSelectionNode* n = GetHeadNode()) {
        if (n->m_object) {
            n->m_object->m_flags[2] = static_cast<BYTE>(n->m_object->m_flags[2] & ~kSelectedMark);
            if (detach)
                n->m_object->DetachFromText();
        }
        UnlinkNode(n);
        delete n;
    }
}

void KVSelectionSet::DetachObjects(BOOL detach)
{
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n)) {
        if (!n->m_object)
            continue;
        if (detach)
            n->m_object->DetachFromText();
        // A frame that is in no list has no owner and is passed over.
        if (n->m_object->m_pOwner)
            n->m_object->m_pOwner->Unlink(n->m_object);
    }
}

void KVSelectionSet::GetBoundingRect(RECT* rect, int flag) const
{
    if (!rect)
        return;
    *rect = RECT{};
    // The union starts from the head's own rectangle, because starting from zeros would stretch it
    // to the origin: an object spanning 100 to 200 would give 0 to 200. If the head node has no
    // object, the result stays zero even when later nodes have one.
    KVFrame* head = GetHeadObject();
    if (!head)
        return;
    *rect = head->m_rect;
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n)) {
        if (!n->m_object)
            continue;
        RECT b{};
        n->m_object->GetBounds(&b, flag);
        rect->left = std::min(rect->left, b.left);
        rect->top = std::min(rect->top, b.top);
        rect->right = std::max(rect->right, b.right);
        rect->bottom = std::max(rect->bottom, b.bottom);
    }
}

BOOL KVSelectionSet::HasWrapObject() const
{
    for (KVSelectionNode* n = GetHeadNode(); n; n = GetNextNode(n))
        if (n->m_object && n->m_object->GetWrapMode() != 0)
            return TRUE;
    return FALSE;
}
