#pragma once
// The frames and drawing objects selected as objects, in the order of selection: a circular
// list through a sentinel node. The set never owns the objects; the head object is the one that
// single-object commands work on.
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;

class KVSelectionNode : public CObject {
public:
    KVFrame* m_object = nullptr;
    KVSelectionNode* m_prev = this;
    KVSelectionNode* m_next = this;
};

class KVSelectionSet : public CObject {
    DECLARE_SERIAL(KVSelectionSet)

public:
    // Bit 0 of the frame's flag byte 2: the frame is selected.
    static constexpr BYTE kSelectedMark = 0x01;

    KVSelectionSet();
    ~KVSelectionSet() override;
    KVSelectionSet(const KVSelectionSet&) = delete;
    KVSelectionSet& operator=(const KVSelectionSet&) = delete;

    // A null object adds nothing and gives null.
    KVSelectionNode* AddTail(KVFrame* object);
    KVSelectionNode* AddHead(KVFrame* object);
    void AddTailNode(KVSelectionNode* node);
    void AddHeadNode(KVSelectionNode* node);
    void InsertNodeAfter(KVSelectionNode* node, KVSelectionNode* newNode);
    void InsertNodeBefore(KVSelectionNode* node, KVSelectionNode* newNode);
    // Takes the node out without deleting it.
    void UnlinkNode(KVSelectionNode* node);
    // Takes the node out, clears its object's selected mark and deletes the node.
    void RemoveNode(KVSelectionNode* node);

    // Null instead of the sentinel.
    KVSelectionNode* GetHeadNode() const { return Real(m_sentinel->m_next); }
    KVSelectionNode* GetTailNode() const { return Real(m_sentinel->m_prev); }
    KVSelectionNode* GetNextNode(const KVSelectionNode* node) const;
    KVSelectionNode* GetPrevNode(const KVSelectionNode* node) const;
    KVFrame* GetHeadObject() const;
    KVFrame* GetTailObject() const;
    KVSelectionNode* FindNode(const KVFrame* object) const;
    int GetCount() const;
    BOOL IsEmpty() const { return m_sentinel->m_next == m_sentinel; }

    // A new node for every node of other, in its order, null objects included.
    void Append(const KVSelectionSet& other);
    // Clears every object's selected mark (with detach also takes its anchor out of the text)
    // and deletes every node.
    void RemoveAll(BOOL detach);
    // Takes every object (with detach also its text anchor) out of its frame list; the nodes
    // stay.
    void DetachObjects(BOOL detach);
    // The union of the objects' bounds, all zero for an empty set.
    void GetBoundingRect(RECT* rect, int flag) const;
    // True when an object flows text around itself.
    BOOL HasWrapObject() const;
    // The layout properties the text-wrap forms edit, from the document's defaults and then the
    // objects (docmodel/KVSelectionSetFrameProps.cpp); 0 without a document, or when the head
    // node has no object or the head object no page.
    int GetFrameProps(CKivDoc* doc, struct KVFramePropsInfo* info) const;
    // Applies the fields whose change-mask bits are set to every object (to the document's
    // defaults for an empty set), lays the text around them out again and marks the document
    // modified.
    void SetFrameProps(CKivDoc* doc, const struct KVFramePropsInfo* info);

private:
    KVSelectionNode* Real(KVSelectionNode* node) const { return node == m_sentinel ? nullptr : node; }

    KVSelectionNode* m_sentinel;
};
