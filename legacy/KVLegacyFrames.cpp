/*
 * Reads the frames of an older document from an archive and writes them back in the same order of
 * records. The 128-byte frame record steers everything: its shape tag, bytes 120 to 122, kind and
 * picture flag tell ReadParts which records come next, and Store follows the same sequence. A
 * frame list reads its frames through KVLegacyFrame::Read, and a group frame leads back into a
 * frame list, so the depth is handed down to bound the recursion. The parts are not
 * self-describing, so reading one too many or too few would misplace all that follows.
 */
#include "legacy/KVLegacyFrames.h"

#include "docmodel/KVOleItem.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "legacy/KVLegacyTable.h"
#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
DWORD ReadCount(CArchive& ar, DWORD tag)
{
    auto record = ReadLegacyHolder(ar, tag, 4);
    // The count is checked as a signed number: 0xFFFFFFFF reads as -1 and is refused before a loop
    // could run on it.
    const LONG count = static_cast<LONG>(LoadU32(record->BodyIfAny()));
    if (count < 0)
        AfxThrowUserException();
    return static_cast<DWORD>(count);
}

// The presentation block: a record whose checksum fails is dropped and the read goes on.
std::optional<std::vector<BYTE>> ReadPresentBlock(CArchive& ar)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = 0x11060000;
    record->bodySize = 24;
    if (ReadRecord(ar, record.get()) == 0 || !record->body)
        return std::nullopt;
    // The 24 bytes are copied out because the record is local to this call; the size matches the
    // bodySize set above.
    return std::vector<BYTE>(record->body, record->body + 24);
}

std::vector<BYTE> CountBody(size_t count)
{
    std::vector<BYTE> body(4, 0);
    StoreU32(body.data(), static_cast<DWORD>(count));
    return body;
}

// These kinds hold a line list as their content.
bool IsTextKind(BYTE kind)
{
    return kind == 2 || kind == 3 || kind == 16 || kind == 18 || kind == 19 || kind == 20;
}
}  // namespace

std::unique_ptr<KVLegacyLineList> ReadLegacyLineList(CArchive& ar)
{
    auto list = std::make_unique<KVLegacyLineList>();
    const DWORD count = ReadCount(ar, 0x11010200);
    for (DWORD i = 0; i < count; ++i) {
        KVLegacyLine line;
        line.record = ReadLegacyHolder(ar, 0x11010100, 28);
        // Byte 24 tells whether a node run follows the line. Without this test the next line's
        // record would be taken for nodes.
        if (line.record->BodyIfAny()[24] != 0)
            line.nodes = ReadLegacyBlock(ar, 0x11010101);
        list->lines.push_back(std::move(line));
    }
    return list;
}

void KVLegacyLineList::Store(CArchive& ar) const
{
    // The count comes from the vector, so it matches the lines written even if the list was
    // changed after reading.
    WriteRecordBytes(ar, 0x11010200, CountBody(lines.size()));
    for (const KVLegacyLine& line : lines) {
        if (!line.record)
            AfxThrowUserException();
        line.record->Store(ar);
        if (line.record->BodyIfAny()[24] != 0 && line.nodes)
            WriteRecordBytes(ar, 0x11010101, *line.nodes);
    }
}

KVLegacyFrame::KVLegacyFrame() = default;
// Defined here rather than in the header, where KVLegacyOleItem and KVLegacyTable are only
// declared: unique_ptr needs the complete types to destroy them.
KVLegacyFrame::~KVLegacyFrame() = default;

void KVLegacyFrame::ReadParts(CArchive& ar, int depth)
{
    const BYTE* record = Record();
    // The field holds the tag of the outline record that follows. A value outside the six known
    // tags means that no shape is read.
    const DWORD shapeTag = LoadU32(record + 116);
    if (shapeTag >= 0x11010b00 && shapeTag <= 0x11010b05) {
        auto shape = std::make_unique<KVOldTemplateRec>(shapeTag);
        shape->Serialize(ar);
        m_shape = std::move(shape);
    }
    // The result may be empty while byte 120 stays set, so users of the block have to test
    // m_present as well.
    if (record[120])
        m_present = ReadPresentBlock(ar);
    if (record[121])
        m_recInf = ReadLegacyHolder(ar, 0x11012200, 48, U16Lengths({40, 42, 44, 46}));
    if (record[122]) {
        const BYTE kind = Kind();
        if (kind == 1) {
            // A list passes its own depth to its frames, and a group gets one more. Frames at
            // depth 31 may hold a group at depth 32, but a group inside that one throws, which
            // keeps a damaged file from exhausting the stack.
            if (depth >= KVLegacyFrameList::kMaxDepth)
                AfxThrowUserException();
            auto group = std::make_unique<KVLegacyFrameList>(depth + 1);
            group->Serialize(ar);
            m_group = std::move(group);
        } else if (IsTextKind(kind)) {
            m_lines = ReadLegacyLineList(ar);
        } else if (kind >= 4 && kind <= 10) {
            std::unique_ptr<KVOldDrawObjRec> drawing;
            // The class must fit the kind before Serialize runs, since it determines which records
            // are read.
            if (kind == 4)
                drawing = std::make_unique<KVOldShapeRec>();
            else
                drawing = std::make_unique<KVOldDrawObjRec>();
            drawing->Serialize(ar);
            m_drawing = std::move(drawing);
        } else if (kind == 21 || kind == 22) {
            std::unique_ptr<KVOldDrawObjRec> drawing;
            if (kind == 21)
                drawing = std::make_unique<KVOldLinkerRec>();
            else
                drawing = std::make_unique<KVOldTextureRec>();
            drawing->Serialize(ar);
            m_drawing = std::move(drawing);
        } else if (kind == 14) {
            auto ole = std::make_unique<KVLegacyOleItem>();
            ole->Serialize(ar);
            m_ole = std::move(ole);
        } else if (kind == 15) {
            // Tables count towards the same limit as groups, so mixing the two does not allow
            // deeper nesting.
            if (depth >= KVLegacyFrameList::kMaxDepth)
                AfxThrowUserException();
            auto table = std::make_unique<KVLegacyTable>(depth + 1);
            table->Serialize(ar);
            m_table = std::move(table);
        }
    }
    // The picture depends on a flag and not on the kind, and its records stand after the content,
    // so this test comes last.
    if (IsPicture()) {
        m_picture = ReadLegacyHolder(ar, 0x11030000, 568);
        // Bit 0x40 of byte 264 announces an animation: an 8-byte header with the frame count at
        // byte 4, then that many 28-byte records.
        if (m_picture->BodyIfAny()[264] & 0x40) {
            m_animation = ReadLegacyHolder(ar, 0x11040000, 8);
            const LONG frames = static_cast<LONG>(LoadU32(m_animation->BodyIfAny() + 4));
            if (frames < 0)
                AfxThrowUserException();
            for (LONG i = 0; i < frames; ++i)
                m_animationFrames.push_back(ReadLegacyHolder(ar, 0x11050000, 28));
        }
    }
}

std::unique_ptr<KVLegacyFrame> KVLegacyFrame::Read(CArchive& ar, int depth)
{
    auto frame = std::make_unique<KVLegacyFrame>();
    // Tag 0 stands for any tag here, as the frame record is accepted under whichever one it has.
    frame->m_record = ReadLegacyHolder(ar, 0, 128);
    frame->ReadParts(ar, depth);
    return frame;
}

void KVLegacyFrame::Store(CArchive& ar) const
{
    if (!m_record || !m_record->HasBody())
        AfxThrowUserException();
    const BYTE* record = Record();
    // The record is written under one fixed tag, whatever tag it was read with.
    WriteRecordBytes(ar, 0x11010000, std::vector<BYTE>(record, record + 128));
    if (LoadU32(record + 116) != 0 && m_shape)
        m_shape->Serialize(ar);
    if (record[120] && m_present)
        WriteRecordBytes(ar, 0x11060000, *m_present);
    if (record[121] && m_recInf)
        m_recInf->Store(ar);
    if (record[122]) {
        // ReadParts fills at most one of these members, so the first one found is the content.
        if (m_group)
            m_group->Serialize(ar);
        else if (m_lines)
            m_lines->Store(ar);
        else if (m_drawing)
            m_drawing->Serialize(ar);
        else if (m_ole)
            m_ole->Serialize(ar);
        else if (m_table)
            m_table->Serialize(ar);
    }
    if (!IsPicture())
        return;
    // The picture flag promises a picture record, and a reader would expect it, so a frame without
    // one cannot be stored.
    if (!m_picture)
        AfxThrowUserException();
    m_picture->Store(ar);
    if ((m_picture->BodyIfAny()[264] & 0x40) && m_animation) {
        // The count is updated in a copy of the header, which leaves the frame itself unchanged
        // while storing.
        std::vector<BYTE> header(m_animation->BodyIfAny(), m_animation->BodyIfAny() + 8);
        StoreU32(header.data() + 4, static_cast<DWORD>(m_animationFrames.size()));
        WriteRecordBytes(ar, 0x11040000, header);
        for (const auto& frame : m_animationFrames)
            frame->Store(ar);
    }
}

void KVLegacyFrameList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteRecordBytes(ar, 0x11020000, CountBody(m_frames.size()));
        for (const auto& frame : m_frames)
            frame->Store(ar);
        return;
    }
    // Reading replaces the list; frames from an earlier read are not kept.
    m_frames.clear();
    const DWORD count = ReadCount(ar, 0x11020000);
    for (DWORD i = 0; i < count; ++i)
        m_frames.push_back(KVLegacyFrame::Read(ar, m_depth));
    // A table part that lost its rows or columns is no frame of the list.
    std::erase_if(m_frames, [](const std::unique_ptr<KVLegacyFrame>& frame) {
        // Such a table is removed only after the loop, since its records had to be read to reach
        // the frames behind it. A later store counts the frames that remain.
        return frame->Kind() == 15 && frame->m_table && frame->m_table->IsVoid();
    });
}
