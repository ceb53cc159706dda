#pragma once
// Frames in stacking order (first = bottom): the body and object lists of a page, the document's
// anchored-frame lists, the members of a group, the lists of an import body. A ring through a
// sentinel frame; the list owns and deletes its frames.
#include <vector>

#include "docmodel/KVFrame.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class KVContents;
class KVPage;

class KVFrameList : public CObject {
    DECLARE_SERIAL(KVFrameList)
public:
    static constexpr DWORD kRecordTag = 0x11020000;
    static constexpr DWORD kBodySize = 4;
    // Groups read from a file nest at most this deep.
    static constexpr int kMaxGroupDepth = 32;

    KVFrameList();
    ~KVFrameList() override;
    KVFrameList(const KVFrameList&) = delete;
    KVFrameList& operator=(const KVFrameList&) = delete;

    // The record 0x11020000 (the frame count) and the frames' records. Loading replaces the
    // frames; frames that find no page are dropped unless the list belongs to an import body.
    // A failed read shows 9605 and throws CUserException; frames read so far stay.
    void Serialize(CArchive& ar) override;
    virtual void SerializeBody(CArchive& ar, KVRecordInfo* record);
    // The same for the lists of an import body: every frame is kept and gets the import body.
    virtual void SerializeImport(CArchive& ar);
    virtual void SerializeImportBody(CArchive& ar, KVRecordInfo* record);

    // Membership; every link sets the frame's owner. A null frame, a frame already in this
    // ring, and a group that holds this list (its ring would loop) are refused: the result is
    // false.
    BOOL AddHead(KVFrame* frame);
    BOOL AddTail(KVFrame* frame);
    BOOL InsertBefore(KVFrame* position, KVFrame* frame);
    BOOL InsertAfter(KVFrame* position, KVFrame* frame);
    // With an order number other than -99999: stored in the frame, and the frame goes before
    // the first frame with a greater number; else at the tail.
    BOOL AddFrame(KVFrame* frame, LONG order);
    // Places a frame by an ordered array of import ids (the frame's own index in it, or
    // defaultIndex when its id is not there): after the frame holding the preceding id or before
    // the one holding the following id; failing that after the first frame holding an id before
    // the index, or before the first holding one from the index on; else at the tail.
    BOOL InsertInIdOrder(KVFrame* frame, int defaultIndex, const std::vector<DWORD>& orderedIds);
    // Takes the frame out of its ring; it is then in no list (its owner is cleared).
    virtual void Unlink(KVFrame* frame);
    virtual void DeleteAll();
    virtual void UnlinkAndDelete(KVFrame* frame);
    void AppendList(KVFrameList& other);
    void PrependList(KVFrameList& other);
    void SetPage(KVPage* page, CObject* owner, int flags);

    KVFrame* GetHead() const;
    KVFrame* GetTail() const;
    KVFrame* GetNext(const KVFrame* frame) const;
    KVFrame* GetPrev(const KVFrame* frame) const;
    int GetCount() const;
    BOOL IsEmpty() const { return m_pSentinel->m_pNext == m_pSentinel; }
    BOOL Contains(const KVFrame* frame) const;

    // The first frame with that number, searching into groups.
    KVFrame* FindByNumber(DWORD frameNumber) const;
    // Class 3: a line holder or a table; 14: an embedded object; 4: a graphic frame.
    BOOL ContainsKind(int kindClass) const;
    CRect GetBoundingRect() const;
    void GetBounds(RECT* out, int mode) const;
    // Order numbers become positions, members of groups within their group.
    void RenumberOrder();
    // Every frame moves by minus the point, group members with it.
    void OffsetFrames(POINT by);

    // Frames pasted onto a page are brought back onto its paper: a box narrower than the paper
    // is centred on it, else each frame past the edge moves to end at it; right edge first, then
    // the bottom. Nothing when the paper size is unknown.
    void FitIntoPage(KVPage* page);

    KVFrame* m_pSentinel;
    CObject* m_pOwnerObject = nullptr;
    KVContents* m_pImportBody = nullptr;
    // The group frame whose members this list holds; null for other lists.
    KVFrame* m_pOwnerGroup = nullptr;

private:
    BOOL CanLink(const KVFrame* frame) const;
    void Link(KVFrame* frame, KVFrame* before, KVFrame* after);
    void LoadFrames(CArchive& ar, KVRecordInfo* record, BOOL import);
};
