/*
 * Writes frames, frame lists and the image stack. A frame's own record steers the output: its
 * class tag and flag bytes decide which optional parts follow, in a fixed order. Frame lists call
 * SerializeBody virtually, so a picture frame adds its picture and animation after the common
 * parts.
 */
#include "legacy/KVConvFrame.h"

#include "platform/base/Exceptions.h"

namespace {
// The length at 66 is in bytes, the other three in 16-bit units: 4 at 64, 10 at 66, 1 at 68 and 0
// at 70 give 10 + 2 x 5 = 20.
size_t RecInfExtra(const BYTE* body)
{
    return LoadU16(body + 66) +
           2 * (static_cast<size_t>(LoadU16(body + 64)) + LoadU16(body + 68) + LoadU16(body + 70));
}
}  // namespace

KVConvFrame::KVConvFrame()
    : m_record(kRecordTag, kRecordSize), m_presentInfo(0x11060000, 24), m_recInf(0x11012200, 72, RecInfExtra)
{
}

void KVConvFrame::SerializeBody(CArchive& ar) const
{
    m_record.Store(ar);
    const BYTE* record = m_record.BodyIfAny();
    if (LoadU32(record + 116) != 0) {
        if (!m_outlineShape)
            AfxThrowUserException();
        m_outlineShape->Serialize(ar);
    }
    if (record[120])
        m_presentInfo.Store(ar);
    if (record[121])
        m_recInf.Store(ar);
    if (record[122]) {
        if (!m_content)
            AfxThrowUserException();
        m_content->Serialize(ar);
    }
}

void KVConvImageFrame::SerializeBody(CArchive& ar) const
{
    KVConvFrame::SerializeBody(ar);
    m_picture.Store(ar);
    if (!m_animation.HasBody())
        return;
    m_animation.Store(ar);
    // The record's count rules, not the vector: surplus holders are left out, and a missing one
    // raises the exception.
    const DWORD frames = LoadU32(m_animation.BodyIfAny() + 4);
    for (DWORD i = 0; i < frames; ++i) {
        if (i >= m_animationFrames.size())
            AfxThrowInvalidArgException();
        m_animationFrames[i]->Store(ar);
    }
}

KVConvFrameList::KVConvFrameList(KVConvPage* owner) : m_count(kRecordTag, 4), m_ownerPage(owner)
{
    // Called for its effect: it gives the count a body, so a list that never sees Add can still be
    // stored.
    m_count.Body();
    m_container.m_owner = owner;
}

void KVConvFrameList::Add(std::unique_ptr<KVConvFrame> frame)
{
    m_frames.push_back(std::move(frame));
    // Serialize writes this stored count but loops over m_frames, so frames have to be added
    // through here to keep the two equal.
    StoreU32(m_count.Body() + 0, static_cast<DWORD>(m_frames.size()));
}

void KVConvFrameList::Serialize(CArchive& ar) const
{
    m_count.Store(ar);
    for (const auto& frame : m_frames)
        frame->SerializeBody(ar);
}

KVConvImgStack::KVConvImgStack()
    : m_count(0x11011800, 4)
{
    m_count.Body();
}

void KVConvImgStack::Serialize(CArchive& ar) const
{
    m_count.Store(ar);
    const DWORD count = LoadU32(m_count.BodyIfAny() + 0);
    for (DWORD i = 0; i < count; ++i) {
        if (i >= m_items.size() || !m_items[i])
            AfxThrowInvalidArgException();
        m_items[i]->m_record.Store(ar);
    }
}
