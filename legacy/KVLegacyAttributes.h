#pragma once
// The "Attribute" stream of an older document: pagination, typesetting information, fonts,
// paragraph and character attributes, styles, fields, the default graphic attributes, bullets,
// the edit context, the table-editor word, the label, the scripts and the presentation
// settings, each kept as read. A failure stops the read where it happened: what was read before
// stays, every later member stays as constructed (absent or empty).
#include <memory>
#include <optional>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVLegacyFields.h"
#include "legacy/KVOldDrawRecords.h"
#include "platform/base/CObject.h"

class CArchive;

using KVLegacyHolder = std::unique_ptr<KVConvRecordHolder>;

// A count record and the items read after it (never more than the bytes held).
struct KVLegacyCountedRecords {
    KVLegacyHolder header;
    std::vector<KVLegacyHolder> items;
};

struct KVLegacyNote {
    KVLegacyHolder settings;  // 0x11010d02, 20
    KVOldShapeRec separator;
};

struct KVLegacyBullet {
    KVLegacyHolder header;              // 0x11011001, 56; tail: the two face names
    std::vector<KVLegacyHolder> levels;  // 0x11011002, 24; tail: the level's three texts
};

struct KVLegacyStyle {
    KVLegacyHolder record;  // 0x11011a01, 164; tail: three texts
    std::unique_ptr<KVLegacyBullet> bullet;
};

inline constexpr int kMaxBulletLevels = 9;

class KVLegacyAttributes : public CObject {
public:
    // Loading: a record that fails raises its exception with the members read so far kept.
    // Storing writes the 5.00 layout; every count record says how many items follow, and the
    // label, scripts and presentation settings go as their empty records.
    void Serialize(CArchive& ar) override;
    void Store(CArchive& ar) const;

    KVLegacyHolder m_pagination;  // 0x11012100, 8; tail entries x entry size
    KVLegacyCountedRecords m_bookmarks;
    std::unique_ptr<KVLegacyNote> m_footnote;
    std::unique_ptr<KVLegacyNote> m_endnote;
    KVLegacyCountedRecords m_captions;
    KVLegacyHolder m_bookBinding;  // 0x11010f00, 4; tail: n u16 lengths, then the texts
    KVLegacyHolder m_fonts;        // 0x11011600, 4; tail: count x 64
    KVLegacyCountedRecords m_paraAtts;
    KVLegacyCountedRecords m_textAtts;
    KVLegacyHolder m_styleCount;
    std::vector<KVLegacyStyle> m_styles;
    KVLegacyHolder m_fieldCount;
    std::vector<std::unique_ptr<KVLegacyField>> m_fields;
    std::unique_ptr<KVOldGrapAttRec> m_grapAtt;
    KVLegacyHolder m_bulletCount;
    std::vector<std::unique_ptr<KVLegacyBullet>> m_bullets;
    KVLegacyHolder m_kivOp;    // 0x14000000, 48
    KVLegacyHolder m_vectors;  // 0x11011b00, 4; tail count x 8
    KVLegacyHolder m_tableEditor;  // 0x15000000, 4
    KVLegacyHolder m_label;        // 0x11011e00, 52; tail u16 at 40
    KVLegacyHolder m_scripts;      // 0x11011f00, 4; the count is 0 once the scripts are dropped
    KVLegacyHolder m_present;      // 0x20000000, 76; tail u32 at 40 x 8
    std::optional<std::vector<BYTE>> m_sounds;  // the body of 0x11012000

private:
    void ReadTypesetting(CArchive& ar);
    void ReadStyles(CArchive& ar);
    void ReadFields(CArchive& ar);
    void ReadBullets(CArchive& ar);
    void ReadTrailer(CArchive& ar);
};

// A bullet definition with its levels (at most nine; more is a damaged record).
std::unique_ptr<KVLegacyBullet> ReadLegacyBullet(CArchive& ar);
