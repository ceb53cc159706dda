#pragma once
// The document-wide records of the converted "Attribute" stream: typesetting (bookmarks, note
// settings, captions, book binding), fonts, paragraph and character attributes, styles,
// bullets, the edit context, the table-editor record, the label and the presentation record
// with its sounds. Each holder keeps the bodies of the current format and writes them through
// the record framing; a holder reached without its body raises the user exception.
#include <memory>
#include <string>
#include <vector>

#include "legacy/KVConvDrawObj.h"
#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"
#include "platform/base/Types.h"

class CArchive;

// A list record and its items; with no header nothing at all is written.
class KVConvHolderList : public KVConvStorable {
public:
    KVConvHolderList(DWORD tag, DWORD size, DWORD itemTag, DWORD itemSize, KVConvRecordHolder::ExtraRule itemRule);
    void Serialize(CArchive& ar) const override;
    // New holders of the list's header and item records.
    std::unique_ptr<KVConvRecordHolder> NewHeader() const;
    std::unique_ptr<KVConvRecordHolder> NewItem() const;

    std::unique_ptr<KVConvRecordHolder> m_header;
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_items;

private:
    DWORD m_tag, m_size, m_itemTag, m_itemSize;
    KVConvRecordHolder::ExtraRule m_itemRule;
};

class KVConvBookmarkList : public KVConvHolderList {
public:
    KVConvBookmarkList();  // 0x11010d00 (4), items 0x11010d01 (4, extra 2 x u16 at 2)
};

class KVConvCapEnvList : public KVConvHolderList {
public:
    KVConvCapEnvList();  // 0x11010e00 (8), items 0x11010d03 (16, extra 2 x u16 at 4)
};

// Footnote or endnote settings: record 0x11010d02 (20, extra 2 x u16 at 14) and the separator
// line's drawing object.
class KVConvNote : public KVConvStorable {
public:
    KVConvNote();
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvDrawObj> m_separator;
};

class KVConvTypeset : public KVConvStorable {
public:
    KVConvTypeset();
    // Bookmarks, footnote, endnote, captions, book binding.
    void Serialize(CArchive& ar) const override;

    KVConvNote m_footnote;
    KVConvNote m_endnote;
    KVConvBookmarkList m_bookmarks;
    KVConvCapEnvList m_captions;
    // 0x11010f00: u16 count, extra of count u16 unit lengths followed by the texts.
    KVConvRecordHolder m_bookBinding;
};

class KVConvFontArray : public KVConvStorable {
public:
    static constexpr size_t kEntrySize = 96;
    KVConvFontArray();  // 0x11011600: u32 count, extra 96 x count
    void Serialize(CArchive& ar) const override;
    DWORD Count() const { return m_record.HasBody() ? LoadU32(m_record.BodyIfAny()) : 0; }
    // The entry at index, or null when the table holds none there.
    const BYTE* Entry(size_t index) const;

    KVConvRecordHolder m_record;
};

// The paragraph (header 100, items 96) or character (header 44, items 40) attribute table:
// always its header with the count at offset 0, then one item record per counted item.
class KVConvAttTable : public KVConvStorable {
public:
    KVConvAttTable(DWORD tag, DWORD headerSize, DWORD itemTag, DWORD itemSize);
    void Serialize(CArchive& ar) const override;

    DWORD ItemSize() const { return m_itemSize; }
    size_t Count() const { return m_items.size(); }
    BYTE* Item(size_t index) { return m_items[index]->Body(); }
    // Appends an item of ItemSize() bytes and counts it; returns its index.
    size_t Append(const BYTE* item);
    // The index of the first item equal to item, or Append.
    size_t FindOrAppend(const BYTE* item);

    KVConvRecordHolder m_header;
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_items;

private:
    DWORD m_itemTag, m_itemSize;
};

class KVConvBulletLevel {
public:
    KVConvBulletLevel();  // 0x11011002: 72, extra 2 x (u32 at 12, 16, 20 + u16 at 68, 70)
    KVConvRecordHolder m_record;
};

class KVConvBullet {
public:
    KVConvBullet() : m_record(0x11011001, 8) {}
    // The 8-byte record, then one level record per level its byte 1 counts.
    void Serialize(CArchive& ar) const;

    KVConvRecordHolder m_record;
    std::vector<std::unique_ptr<KVConvBulletLevel>> m_levels;
};

class KVConvBulletArray : public KVConvStorable {
public:
    KVConvBulletArray() : m_count(0x11011000, 4) {}
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_count;
    std::vector<std::unique_ptr<KVConvBullet>> m_bullets;
};

class KVConvStyle {
public:
    KVConvStyle();  // 0x11011a01: 164, extra 2 x (u16 at 2, 4, 6); its bullet when byte 158 is set
    void Serialize(CArchive& ar) const;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvBullet> m_bullet;
};

// With no count block nothing at all is written.
class KVConvStyleArray : public KVConvStorable {
public:
    void Serialize(CArchive& ar) const override;

    std::unique_ptr<KVConvRecordHolder> m_count;  // 0x11011a00, 4
    std::vector<std::unique_ptr<KVConvStyle>> m_styles;
};

class KVConvKivOp : public KVConvStorable {
public:
    KVConvKivOp();  // 0x14000000 (48), then the vector array 0x11011b00 (4, extra 8 x count)
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_record;
    KVConvRecordHolder m_vectors;
};

class KVConvTableEditorRecord : public KVConvStorable {
public:
    KVConvTableEditorRecord() : m_record(0x15000000, 4) {}
    void Serialize(CArchive& ar) const override { m_record.Store(ar); }

    KVConvRecordHolder m_record;
    DWORD m_nextTableNumber = 0;  // the counter the table mapping takes numbers from
};

class KVConvLabel : public KVConvStorable {
public:
    KVConvLabel();  // 0x11011e00: 52, extra 2 x u16 at 40
    void Serialize(CArchive& ar) const override { m_record.Store(ar); }

    KVConvRecordHolder m_record;
};

// Record 0x11012000: u32 count, then per sound a byte value, three zero bytes, a u32 value,
// the name in UTF-16 with its terminator, the u32 data size and the data.
class KVConvSoundList {
public:
    void Serialize(CArchive& ar) const;

    std::vector<BYTE> m_bytes;
    std::vector<DWORD> m_values;
    std::vector<std::u16string> m_names;
    std::vector<std::vector<BYTE>> m_data;
};

class KVConvPresentObj : public KVConvStorable {
public:
    KVConvPresentObj();  // 0x20000000: 76, extra 8 x u32 at 40; then the sound list
    // Without an extra block the u32 at 40 is written as 0.
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_record;
    std::unique_ptr<KVConvSoundList> m_sounds;
};
