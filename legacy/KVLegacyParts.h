#pragma once
// The parts of an older document that live in its compressed streams beside "Attribute": the
// pages with their frames, and the stored pictures.
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/KVOldDrawRecords.h"
#include "platform/base/CObject.h"

class CArchive;

// A header or footer: its record and the drawing object of its frame style.
struct KVLegacyHeaderFooter {
    std::unique_ptr<KVConvRecordHolder> record;  // 0x11011300, 20
    KVOldShapeRec style;
};

// One page stream: the page record, the run-around entries and presentation page when the
// record announces them, header, footer, and the floating, body and object frame lists.
class KVLegacyPage : public CObject {
public:
    static constexpr DWORD kRecordSize = 436;

    // Reads or writes the page stream; writing writes the flagged records the page holds.
    void Serialize(CArchive& ar) override;
    void Store(CArchive& ar);

    const BYTE* Record() const { return m_record ? m_record->BodyIfAny() : nullptr; }

    std::unique_ptr<KVConvRecordHolder> m_record;   // 0x11000000, 436
    std::unique_ptr<KVConvRecordHolder> m_runAround;  // 0x11011700, 4 (count)
    std::vector<std::vector<BYTE>> m_runAroundEntries;  // 24 bytes each
    std::unique_ptr<KVConvRecordHolder> m_presentPage;  // 0x16000000, 69
    // One per announced item; an item whose checksum failed is left empty.
    std::vector<std::vector<BYTE>> m_presentItems;
    KVLegacyHeaderFooter m_header;
    KVLegacyHeaderFooter m_footer;
    KVLegacyFrameList m_floatingFrames;
    KVLegacyFrameList m_bodyFrames;
    KVLegacyFrameList m_objectFrames;
};

// The stored pictures of "Image Stack": the count record, then one item per picture whose tail
// is its 8-bit name (byte length u16 at 52) followed by the picture data.
class KVLegacyImgStack : public CObject {
public:
    void Serialize(CArchive& ar) override;

    std::unique_ptr<KVConvRecordHolder> m_count;  // 0x11011800, 4
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_items;  // 0x11011801, 56
};
