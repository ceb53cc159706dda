#include "legacy/KVLegacyFrames.h"

#include "docmodel/KVOleItem.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
DWORD ReadCount(CArchive& ar, DWORD tag)
{
    auto record = ReadLegacyHolder(ar, tag, 4);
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
    return std::vector<BYTE>(record->body, record->body + 24);
}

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
        if (line.record->BodyIfAny()[24] != 0)
            line.nodes = ReadLegacyBlock(ar, 0x11010101);
        list->lines.push_back(std::move(line));
    }
    return list;
}

KVLegacyFrame::KVLegacyFrame() = default;
KVLegacyFrame::~KVLegacyFrame() = default;

void KVLegacyFrame::ReadParts(CArchive& ar, int depth)
{
    const BYTE* record = Record();
    const DWORD shapeTag = LoadU32(record + 116);
    if (shapeTag >= 0x11010b00 && shapeTag <= 0x11010b05) {
        auto shape = std::make_unique<KVOldTemplateRec>(shapeTag);
        shape->Serialize(ar);
        m_shape = std::move(shape);
    }
    if (record[120])
        m_present = ReadPresentBlock(ar);
    if (record[121])
        m_recInf = ReadLegacyHolder(ar, 0x11012200, 48, U16Lengths({40, 42, 44, 46}));
    if (record[122]) {
        const BYTE kind = Kind();
        if (kind == 1) {
            if (depth >= KVLegacyFrameList::kMaxDepth)
                AfxThrowUserException();
            auto group = std::make_unique<KVLegacyFrameList>(depth + 1);
            group->Serialize(ar);
            m_group = std::move(group);
        } else if (IsTextKind(kind)) {
            m_lines = ReadLegacyLineList(ar);
        } else if (kind >= 4 && kind <= 10) {
            std::unique_ptr<KVOldDrawObjRec> drawing;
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
            // provisional: the older table records are not read yet; a table's content cannot
            // be stepped over, so a document holding one is refused as unreadable.
            AfxThrowUserException();
        }
    }
    if (IsPicture()) {
        m_picture = ReadLegacyHolder(ar, 0x11030000, 568);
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

void KVLegacyFrameList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        AfxThrowNotSupportedException();
    m_frames.clear();
    const DWORD count = ReadCount(ar, 0x11020000);
    for (DWORD i = 0; i < count; ++i) {
        auto frame = std::make_unique<KVLegacyFrame>();
        frame->m_record = ReadLegacyHolder(ar, 0, 128);
        frame->ReadParts(ar, m_depth);
        m_frames.push_back(std::move(frame));
    }
}
