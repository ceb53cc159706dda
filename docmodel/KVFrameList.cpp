#include "docmodel/KVFrameList.h"

#include <memory>

#include "docmodel/KVFrameServices.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/PictureFrameServices.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVFrameList, CObject, 0)

void SetNestingRefused(bool refused);  // KVFrame.cpp

namespace {
constexpr UINT kListReadError = 9605;
thread_local int g_loadDepth = 0;

[[noreturn]] void FailRead()
{
    AfxMessageBox(kListReadError);
    AfxThrowUserException();
}

// Counts the nesting of lists being loaded; the outermost one clears a pending refusal.
class LoadDepth {
public:
    LoadDepth()
    {
        if (g_loadDepth == 0)
            SetNestingRefused(false);
        ++g_loadDepth;
    }
    ~LoadDepth()
    {
        if (--g_loadDepth == 0)
            SetNestingRefused(false);
    }
    LoadDepth(const LoadDepth&) = delete;
    LoadDepth& operator=(const LoadDepth&) = delete;
};
}  // namespace

KVPictureFrameServices& PictureFrameServices()
{
    static KVPictureFrameServices services;
    return services;
}

KVFrameList::KVFrameList() : m_pSentinel(new KVFrame)
{
    m_pSentinel->m_pOwner = this;
}

KVFrameList::~KVFrameList()
{
    DeleteAll();
    delete m_pSentinel;
}

BOOL KVFrameList::Contains(const KVFrame* frame) const
{
    if (!frame)
        return FALSE;
    // A frame linked to nothing but itself is in no list: a new frame, added once per frame
    // built, needs no walk through the list.
    if (frame->m_pNext == frame && frame->m_pPrev == frame)
        return FALSE;
    for (const KVFrame* f = m_pSentinel->m_pNext; f != m_pSentinel; f = f->m_pNext)
        if (f == frame)
            return TRUE;
    return FALSE;
}

BOOL KVFrameList::CanLink(const KVFrame* frame) const
{
    if (!frame || frame == m_pSentinel || Contains(frame))
        return FALSE;
    // A group may not become a member of its own member list or of any list inside it.
    for (const KVFrameList* list = this; list; ) {
        const KVFrame* group = list->m_pOwnerGroup;
        if (!group)
            break;
        if (group == frame)
            return FALSE;
        list = group->m_pOwner;
    }
    return TRUE;
}

void KVFrameList::Link(KVFrame* frame, KVFrame* before, KVFrame* after)
{
    frame->m_pPrev = before;
    frame->m_pNext = after;
    before->m_pNext = frame;
    after->m_pPrev = frame;
    frame->m_pOwner = this;
}

BOOL KVFrameList::AddHead(KVFrame* frame)
{
    if (!CanLink(frame))
        return FALSE;
    Link(frame, m_pSentinel, m_pSentinel->m_pNext);
    return TRUE;
}

BOOL KVFrameList::AddTail(KVFrame* frame)
{
    if (!CanLink(frame))
        return FALSE;
    Link(frame, m_pSentinel->m_pPrev, m_pSentinel);
    return TRUE;
}

BOOL KVFrameList::InsertBefore(KVFrame* position, KVFrame* frame)
{
    if (!CanLink(frame))
        return FALSE;
    if (!position || !Contains(position))
        position = m_pSentinel->m_pNext;
    Link(frame, position->m_pPrev, position);
    return TRUE;
}

BOOL KVFrameList::InsertAfter(KVFrame* position, KVFrame* frame)
{
    if (!CanLink(frame))
        return FALSE;
    if (!position || !Contains(position))
        position = m_pSentinel->m_pPrev;
    Link(frame, position, position->m_pNext);
    return TRUE;
}

BOOL KVFrameList::AddFrame(KVFrame* frame, LONG order)
{
    if (!CanLink(frame))
        return FALSE;
    if (order != KVFrame::kNoOrder) {
        frame->m_order = order;
        for (KVFrame* f = GetHead(); f; f = GetNext(f))
            if (f->m_order > order) {
                Link(frame, f->m_pPrev, f);
                return TRUE;
            }
    }
    Link(frame, m_pSentinel->m_pPrev, m_pSentinel);
    return TRUE;
}

BOOL KVFrameList::InsertInIdOrder(KVFrame* frame, int defaultIndex,
                                  const std::vector<DWORD>& orderedIds)
{
    if (!CanLink(frame))
        return FALSE;
    const int count = static_cast<int>(orderedIds.size());
    int index = defaultIndex;
    for (int i = 0; i < count; ++i)
        if (orderedIds[static_cast<size_t>(i)] == frame->m_importId) {
            index = i;
            break;
        }
    auto idAt = [&](int i, DWORD* id) {
        if (i < 0 || i >= count)
            return false;
        *id = orderedIds[static_cast<size_t>(i)];
        return true;
    };
    DWORD before = 0, after = 0;
    const bool hasBefore = idAt(index - 1, &before);
    const bool hasAfter = idAt(index + 1, &after);
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        if (hasBefore && f->m_importId == before)
            return InsertAfter(f, frame);
        if (hasAfter && f->m_importId == after)
            return InsertBefore(f, frame);
    }
    auto holding = [&](DWORD id) -> KVFrame* {
        for (KVFrame* f = GetHead(); f; f = GetNext(f))
            if (f->m_importId == id)
                return f;
        return nullptr;
    };
    for (int i = 0; i < index && i < count; ++i)
        if (KVFrame* f = holding(orderedIds[static_cast<size_t>(i)]))
            return InsertAfter(f, frame);
    for (int i = index < 0 ? 0 : index; i < count; ++i)
        if (KVFrame* f = holding(orderedIds[static_cast<size_t>(i)]))
            return InsertBefore(f, frame);
    return AddTail(frame);
}

void KVFrameList::Unlink(KVFrame* frame)
{
    if (!frame || frame == m_pSentinel || frame->m_pNext == frame)
        return;
    frame->m_pPrev->m_pNext = frame->m_pNext;
    frame->m_pNext->m_pPrev = frame->m_pPrev;
    frame->m_pNext = frame->m_pPrev = frame;
    // Out of every ring: a list that takes the frame later must not think it holds it already.
    frame->m_pOwner = nullptr;
}

void KVFrameList::DeleteAll()
{
    KVFrame* frame = m_pSentinel->m_pNext;
    while (frame != m_pSentinel) {
        KVFrame* next = frame->m_pNext;
        frame->m_pNext = frame->m_pPrev = frame;
        delete frame;
        frame = next;
    }
    m_pSentinel->m_pNext = m_pSentinel->m_pPrev = m_pSentinel;
}

void KVFrameList::UnlinkAndDelete(KVFrame* frame)
{
    if (!frame || frame == m_pSentinel || !Contains(frame))
        return;
    Unlink(frame);
    delete frame;
}

void KVFrameList::AppendList(KVFrameList& other)
{
    if (&other == this)
        return;
    while (KVFrame* frame = other.GetHead()) {
        other.Unlink(frame);
        if (!AddTail(frame))
            return;  // a group moved into itself: it stays out of both rings, the caller owns it
    }
}

void KVFrameList::PrependList(KVFrameList& other)
{
    if (&other == this)
        return;
    KVFrame* after = nullptr;
    while (KVFrame* frame = other.GetHead()) {
        other.Unlink(frame);
        const BOOL linked = after ? InsertAfter(after, frame) : AddHead(frame);
        if (!linked)
            return;
        after = frame;
    }
}

void KVFrameList::SetPage(KVPage* page, CObject* owner, int flags)
{
    m_pOwnerObject = owner;
    m_pSentinel->m_pPage = page;
    for (KVFrame* f = GetHead(); f; f = GetNext(f))
        f->SetPage(page, flags);
}

KVFrame* KVFrameList::GetHead() const
{
    return m_pSentinel->m_pNext == m_pSentinel ? nullptr : m_pSentinel->m_pNext;
}

KVFrame* KVFrameList::GetTail() const
{
    return m_pSentinel->m_pPrev == m_pSentinel ? nullptr : m_pSentinel->m_pPrev;
}

KVFrame* KVFrameList::GetNext(const KVFrame* frame) const
{
    if (!frame || frame->m_pNext == m_pSentinel || frame->m_pNext == frame)
        return nullptr;
    return frame->m_pNext;
}

KVFrame* KVFrameList::GetPrev(const KVFrame* frame) const
{
    if (!frame || frame->m_pPrev == m_pSentinel || frame->m_pPrev == frame)
        return nullptr;
    return frame->m_pPrev;
}

int KVFrameList::GetCount() const
{
    int count = 0;
    for (const KVFrame* f = m_pSentinel->m_pNext; f != m_pSentinel; f = f->m_pNext)
        ++count;
    return count;
}

KVFrame* KVFrameList::FindByNumber(DWORD frameNumber) const
{
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        if (f->m_frameNumber == frameNumber)
            return f;
        if (f->m_kind == frame_kind::kGroup) {
            f->PrepareContent();
            if (KVFrameList* members = f->GetMemberList())
                if (KVFrame* found = members->FindByNumber(frameNumber))
                    return found;
        }
    }
    return nullptr;
}

BOOL KVFrameList::ContainsKind(int kindClass) const
{
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        switch (kindClass) {
        case 3:
            if (f->HoldsLines() || f->m_kind == frame_kind::kTable)
                return TRUE;
            break;
        case 14:
            if (f->m_kind == frame_kind::kOleObject)
                return TRUE;
            break;
        case 4:
            if (f->IsGraphicFrame())
                return TRUE;
            break;
        default: return FALSE;
        }
        if (KVFrameList* members = f->GetMemberList())
            if (members->ContainsKind(kindClass))
                return TRUE;
    }
    return FALSE;
}

CRect KVFrameList::GetBoundingRect() const
{
    KVFrame* f = GetHead();
    if (!f)
        return CRect(0, 0, 0, 0);
    CRect box(f->m_rect);
    for (f = GetNext(f); f; f = GetNext(f))
        box.UnionRect(&box, &f->m_rect);
    return box;
}

void KVFrameList::GetBounds(RECT* out, int mode) const
{
    if (!out)
        return;
    CRect box(0, 0, 0, 0);
    bool first = true;
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        RECT one;
        f->GetBounds(&one, mode);
        if (first)
            box = one;
        else
            box.UnionRect(&box, &one);
        first = false;
    }
    *out = box;
}

void KVFrameList::RenumberOrder()
{
    LONG position = 0;
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        f->m_order = position++;
        if (KVFrameList* members = f->GetMemberList())
            members->RenumberOrder();
    }
}

void KVFrameList::OffsetFrames(POINT by)
{
    for (KVFrame* f = GetHead(); f; f = GetNext(f)) {
        RECT moved = f->m_rect;
        moved.left -= by.x;
        moved.right -= by.x;
        moved.top -= by.y;
        moved.bottom -= by.y;
        f->SetRect(moved, TRUE);
        if (KVFrameList* members = f->GetMemberList())
            members->OffsetFrames(by);
    }
}

namespace {
// Moves one frame and its group members by (dx, dy).
void MoveFrame(KVFrame* frame, LONG dx, LONG dy)
{
    RECT r = frame->m_rect;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    frame->SetRect(r, TRUE);
    if (KVFrameList* members = frame->GetMemberList())
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            MoveFrame(m, dx, dy);
}
}  // namespace

void KVFrameList::FitIntoPage(KVPage* page)
{
    LONG width = 0, height = 0;
    if (!page || !FrameServices().getPaperSize || !FrameServices().getPaperSize(page, &width, &height))
        return;
    CRect box = GetBoundingRect();
    if (box.right > width) {
        if (box.Width() < width) {
            const LONG dx = (width - box.Width()) / 2 - box.left;
            for (KVFrame* f = GetHead(); f; f = GetNext(f))
                MoveFrame(f, dx, 0);
        } else {
            for (KVFrame* f = GetHead(); f; f = GetNext(f))
                if (f->m_rect.right > width)
                    MoveFrame(f, width - f->m_rect.right, 0);
        }
    }
    box = GetBoundingRect();
    if (box.bottom > height) {
        if (box.Height() < height) {
            const LONG dy = (height - box.Height()) / 2 - box.top;
            for (KVFrame* f = GetHead(); f; f = GetNext(f))
                MoveFrame(f, 0, dy);
        } else {
            for (KVFrame* f = GetHead(); f; f = GetNext(f))
                if (f->m_rect.bottom > height)
                    MoveFrame(f, 0, height - f->m_rect.bottom);
        }
    }
}

void KVFrameList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBody(ar, nullptr);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kListReadError);
    SerializeBody(ar, record.get());
}

void KVFrameList::SerializeImport(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeImportBody(ar, nullptr);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kListReadError);
    SerializeImportBody(ar, record.get());
}

void KVFrameList::SerializeBody(CArchive& ar, KVRecordInfo* record)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.U32(static_cast<DWORD>(GetCount()));
        WriteRecordBytes(ar, kRecordTag, w.Data());
        for (KVFrame* f = GetHead(); f; f = GetNext(f))
            f->SerializeBody(ar, nullptr);
        return;
    }
    LoadFrames(ar, record, FALSE);
}

void KVFrameList::SerializeImportBody(CArchive& ar, KVRecordInfo* record)
{
    if (ar.IsStoring()) {
        SerializeBody(ar, nullptr);
        return;
    }
    LoadFrames(ar, record, TRUE);
}

void KVFrameList::LoadFrames(CArchive& ar, KVRecordInfo* record, BOOL import)
{
    if (!record)
        AfxThrowUserException();
    LoadDepth depth;
    if (g_loadDepth > kMaxGroupDepth) {
        SetNestingRefused(true);
        FailRead();
    }
    DeleteAll();
    ByteReader r = RecordBody(*record, kBodySize);
    const DWORD count = r.U32();
    // Each frame takes at least one record head and its checksum, so a count the stream cannot
    // hold is not trusted for more than what is there: reading simply stops at the first
    // missing record.
    for (DWORD i = 0; i < count; ++i) {
        KVRecordPtr frameRecord = ReadRecordOrFail(ar, KVFrame::kRecordTag, KVFrame::kBodySize,
                                                   kListReadError);
        const DWORD flagWord = LoadU32(frameRecord->body + 112);
        std::unique_ptr<KVFrame> frame;
        const bool picture = (flagWord & KVFrame::kImageFrameBit) != 0;
        if (picture) {
            if (!PictureFrameServices().create)
                FailRead();
            frame.reset(PictureFrameServices().create());
            if (!frame)
                FailRead();
        } else {
            frame = std::make_unique<KVFrame>();
        }
        if (import && !picture)
            frame->m_pImportBody = m_pImportBody;
        frame->SerializeBody(ar, frameRecord.get());
        if (picture && PictureFrameServices().setImageStack)
            PictureFrameServices().setImageStack(frame.get(), this, ar);
        if (import || frame->m_pPage)
            AddTail(frame.release());
    }
}
