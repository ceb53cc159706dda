/*
 * Keeps the list of wrapping frames and stores it as one record. Rebuild and the Add methods pass
 * candidate frames to AddWrapping, which descends into groups and hands each frame that wraps to
 * SetEntry. SetEntry keeps one entry per frame number, so adding a frame again updates it. Entries
 * are snapshots: a frame moved or reflagged later needs another SetEntry or a Rebuild.
 */
#include "docmodel/KVRunAroundArray.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVRunAroundArray, CObject, 0)

namespace {
constexpr UINT kRunAroundReadError = 9050;
}

// Field order and widths must match Load: 4 bytes of number, 16 of rectangle and 4 single bytes
// make the 24 of kSize.
void KVRunAroundEntry::Store(ByteWriter& w) const
{
    w.U32(frameNumber);
    w.I32(rect.left);
    w.I32(rect.top);
    w.I32(rect.right);
    w.I32(rect.bottom);
    w.U8(wrapMode);
    w.U8(reachBelow);
    w.U8(anchorBits);
    w.U8(zero);
}

KVRunAroundEntry KVRunAroundEntry::Load(ByteReader& r)
{
    KVRunAroundEntry e;
    e.frameNumber = r.U32();
    e.rect.left = r.I32();
    e.rect.top = r.I32();
    e.rect.right = r.I32();
    e.rect.bottom = r.I32();
    e.wrapMode = r.U8();
    e.reachBelow = r.U8();
    e.anchorBits = r.U8();
    e.zero = r.U8();
    return e;
}

bool operator==(const KVRunAroundEntry& a, const KVRunAroundEntry& b)
{
    return a.frameNumber == b.frameNumber && CRect(a.rect) == CRect(b.rect) &&
           a.wrapMode == b.wrapMode && a.reachBelow == b.reachBelow &&
           a.anchorBits == b.anchorBits && a.zero == b.zero;
}

void KVRunAroundArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(static_cast<DWORD>(m_entries.size()));
        ByteWriter extra;
        for (const KVRunAroundEntry& e : m_entries)
            e.Store(extra);
        WriteRecordBytes(ar, kRecordTag, body.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kRunAroundReadError);
    const DWORD count = RecordBody(*record, kBodySize).U32();
    ByteReader extra = RecordExtra(*record);
    // The product is taken in 64 bits and checked before reserve: a count of 0x20000000 times 24
    // would wrap to 0 in 32 bits and pass.
    if (!extra.CanRead(static_cast<uint64_t>(count) * KVRunAroundEntry::kSize)) {
        AfxMessageBox(kRunAroundReadError);
        AfxThrowUserException();
    }
    // Entries collect in a local vector, so a read that throws leaves the current ones in place.
    std::vector<KVRunAroundEntry> loaded;
    loaded.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        loaded.push_back(KVRunAroundEntry::Load(extra));
    m_entries = std::move(loaded);
}

int KVRunAroundArray::FindByFrame(DWORD frameNumber) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].frameNumber == frameNumber)
            return static_cast<int>(i);
    return -1;
}

void KVRunAroundArray::SetEntry(const KVFrame& frame)
{
    KVRunAroundEntry entry;
    entry.frameNumber = frame.m_frameNumber;
    entry.rect = frame.GetOuterRect();
    // Both values come from flag byte 0: 0x60 gives wrapMode 2 (6 & 3) and reachBelow 1.
    entry.wrapMode = static_cast<BYTE>((frame.m_flags[0] >> 4) & 3);
    entry.reachBelow = static_cast<BYTE>((frame.m_flags[0] >> 6) & 3);
    entry.anchorBits = static_cast<BYTE>(frame.m_flags[1] & 3);
    const int index = FindByFrame(frame.m_frameNumber);
    if (index >= 0)
        m_entries[static_cast<size_t>(index)] = entry;
    else
        m_entries.push_back(entry);
}

// A group that wraps is entered as one rectangle and its members are not visited; only a group
// without wrap bits is searched, at any depth.
void KVRunAroundArray::AddWrapping(KVFrame& frame)
{
    if (frame.GetWrapMode() != 0) {
        SetEntry(frame);
    } else if (frame.m_kind == frame_kind::kGroup) {
        frame.PrepareContent();
        if (KVFrameList* members = frame.GetMemberList())
            AddGroup(*members);
    }
}

void KVRunAroundArray::AddGroup(const KVFrameList& frames)
{
    for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f))
        AddWrapping(*f);
}

void KVRunAroundArray::AddUnanchoredFrames(const KVFrameList& anchoredFrames, const KVPage* page)
{
    for (KVFrame* f = anchoredFrames.GetHead(); f; f = anchoredFrames.GetNext(f))
        if (f->m_pPage == page && !f->IsPlacedInText() && !f->m_pAnchorLine)
            AddWrapping(*f);
}

// Clears first, so AddUnanchoredFrames has to come after this call or its entries are lost.
void KVRunAroundArray::Rebuild(const KVFrameList& objectFrames)
{
    m_entries.clear();
    AddGroup(objectFrames);
}
