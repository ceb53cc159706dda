#pragma once
// The converter's frames: frame lists (of a page and of the document's anchored frames), the
// frame record with the optional records its flag bytes announce, and the image stack.
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"

class CArchive;
class KVConvPage;

// What a frame holds, written after its record when byte 122 of the record is set: a line
// list, a frame list, a drawing object, a connector or an embedded object.
using KVConvFrameContent = KVConvStorable;

class KVConvFrame {
public:
    static constexpr DWORD kRecordTag = 0x11010000;
    static constexpr DWORD kRecordSize = 124;

    KVConvFrame();
    virtual ~KVConvFrame() = default;

    // Record 0x11010000, then what bytes 116 (outline shape), 120 (presentation block), 121
    // (RecInf) and 122 (content) announce. A frame that announces a part it does not hold
    // raises the user exception: the file must not promise records that are not there.
    virtual void SerializeBody(CArchive& ar) const;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvFrameContent> m_content;
    // The outline autoshape, written when the class tag at 116 is set.
    std::unique_ptr<KVConvStorable> m_outlineShape;
    KVConvRecordHolder m_presentInfo;
    KVConvRecordHolder m_recInf;
    void* m_owner = nullptr;
};

// A picture frame: the frame's records, then the picture record 0x11030000 (568 bytes) and its
// animation (0x11040000 with 8 bytes, then one 0x11050000 of 28 bytes per counted frame).
class KVConvImageFrame : public KVConvFrame {
public:
    KVConvImageFrame() : m_picture(0x11030000, 568), m_animation(0x11040000, 8) {}
    void SerializeBody(CArchive& ar) const override;

    KVConvRecordHolder m_picture;
    KVConvRecordHolder m_animation;  // written when it holds its body
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_animationFrames;
};

class KVConvFrameList : public KVConvStorable {
public:
    static constexpr DWORD kRecordTag = 0x11020000;

    explicit KVConvFrameList(KVConvPage* owner = nullptr);

    // Record 0x11020000 with the count, then every frame.
    void Serialize(CArchive& ar) const override;

    void Add(std::unique_ptr<KVConvFrame> frame);
    int GetSize() const { return static_cast<int>(m_frames.size()); }
    KVConvFrame* GetAt(int index) const { return m_frames[index].get(); }

    KVConvRecordHolder m_count;
    std::vector<std::unique_ptr<KVConvFrame>> m_frames;
    KVConvFrame m_container;  // no record of its own; its owner is the page
    KVConvPage* m_ownerPage;
};

class KVConvImgItem {
public:
    KVConvImgItem() : m_record(0x11011801, 56) {}

    KVConvRecordHolder m_record;  // the 56-byte item body; its extra is the stored picture
};

class KVConvImgStack : public KVConvStorable {
public:
    KVConvImgStack();

    // Record 0x11011800 with the count, then one 0x11011801 per counted item; a count beyond
    // the items raises the invalid-argument exception.
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_count;
    std::vector<std::unique_ptr<KVConvImgItem>> m_items;
};
