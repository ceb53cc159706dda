#pragma once
// Frames of an older document: frame lists (of a page, of "Anchored Frame", of a group), the
// frame record with its outline shape, presentation block, record information and content,
// the line lists of text contents, and the picture part of picture frames.
#include <memory>
#include <optional>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVOldDrawRecords.h"
#include "platform/base/CObject.h"

class CArchive;
class KVLegacyOleItem;
class KVLegacyTable;

struct KVLegacyLine {
    std::unique_ptr<KVConvRecordHolder> record;  // 0x11010100, 28
    std::optional<std::vector<BYTE>> nodes;      // 8-byte nodes, when byte 24 announces them
};

struct KVLegacyLineList {
    // The count record 0x11010200, then every line with its node run when byte 24 announces it.
    void Store(CArchive& ar) const;

    std::vector<KVLegacyLine> lines;
};

class KVLegacyFrameList;

class KVLegacyFrame {
public:
    static constexpr DWORD kPictureFlag = 0x8000;

    KVLegacyFrame();
    ~KVLegacyFrame();
    KVLegacyFrame(const KVLegacyFrame&) = delete;
    KVLegacyFrame& operator=(const KVLegacyFrame&) = delete;

    // A frame record (any tag) and its parts.
    static std::unique_ptr<KVLegacyFrame> Read(CArchive& ar, int depth);
    // The sub-records the frame record announces, then, for a picture frame, the picture.
    void ReadParts(CArchive& ar, int depth);
    // The frame record (tag 0x11010000) and every part its flags announce and the frame holds.
    void Store(CArchive& ar) const;

    const BYTE* Record() const { return m_record->BodyIfAny(); }
    BYTE Kind() const { return Record()[12]; }
    bool IsPicture() const { return (LoadU32(Record() + 112) & kPictureFlag) != 0; }

    std::unique_ptr<KVConvRecordHolder> m_record;  // 128 bytes, any tag
    std::unique_ptr<KVOldTemplateRec> m_shape;
    std::optional<std::vector<BYTE>> m_present;    // 24 bytes; dropped when its checksum fails
    std::unique_ptr<KVConvRecordHolder> m_recInf;  // 0x11012200, 48
    // The content, by kind.
    std::unique_ptr<KVLegacyFrameList> m_group;
    std::unique_ptr<KVLegacyLineList> m_lines;
    std::unique_ptr<KVOldDrawObjRec> m_drawing;
    std::unique_ptr<KVLegacyOleItem> m_ole;
    std::unique_ptr<KVLegacyTable> m_table;
    // A picture frame's picture record and animation.
    std::unique_ptr<KVConvRecordHolder> m_picture;  // 0x11030000, 568
    std::unique_ptr<KVConvRecordHolder> m_animation;  // 0x11040000, 8
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_animationFrames;  // 0x11050000, 28
};

class KVLegacyFrameList : public CObject {
public:
    // Groups nest lists in lists; deeper nesting than this is taken for a damaged file.
    static constexpr int kMaxDepth = 32;

    explicit KVLegacyFrameList(int depth = 0) : m_depth(depth) {}
    // The count record and every frame with its parts. A table that announces negative rows
    // or columns is dropped once the list is read.
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<KVLegacyFrame>> m_frames;

private:
    int m_depth;
};

// A line list: the count record 0x11010200, then every line with its node run.
std::unique_ptr<KVLegacyLineList> ReadLegacyLineList(CArchive& ar);
