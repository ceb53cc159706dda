// The mapping of the older "Attribute" records onto the converted ones: pagination,
// typesetting, fonts, paragraph and character attributes, styles, fields, the default graphic
// attributes, bullets, the edit context, the table-editor word, the label, the scripts and the
// presentation record. An older member that was never read (a damaged "Attribute" stops the
// read) converts into the empty form of its record, so the converted file stays readable.
#include <cstring>
#include <string>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyAttributeRules.h"
#include "legacy/LegacyText.h"
#include "docmodel/KVPagination.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

namespace {
// An older entry is 32 fixed bytes and texts of 40, 40, 32 and 32 bytes, 176 in all. The converted
// entry keeps the 32 and doubles the room of the texts: 32 + 80 + 80 + 64 + 64 = 320.
constexpr size_t kOldPageNumberEntry = 176;
constexpr size_t kPageNumberEntry = 320;
constexpr size_t kOldFontEntry = 64;

// Consecutive texts of a tail whose lengths the body gives.
class TextRun {
public:
    // A missing holder, or one without a tail, gives an empty reader, so the callers need no check
    // of their own before taking texts.
    explicit TextRun(const KVConvRecordHolder* holder)
        : m_reader(holder && holder->HasExtra() ? ByteReader(holder->Extra()) : ByteReader())
    {
    }
    // The next length bytes (fewer when the tail ends first).
    std::pair<const BYTE*, size_t> Take(size_t length)
    {
        // Cutting to the bytes left keeps a length from running past the tail: a length of 10 with
        // 6 bytes left gives 6, and the next call gives a null pointer and 0. The position moves
        // on with each call, so texts must be taken in the order they are stored.
        const size_t got = std::min(length, m_reader.Remaining());
        const BYTE* at = m_reader.Current();
        m_reader.Skip(got);
        return {got ? at : nullptr, got};
    }
    // Widens the next length bytes onto out; the unit count.
    size_t Widen(std::vector<BYTE>& out, size_t length, UINT codePage = 949)
    {
        // The stored byte length has to be replaced by the count returned here, since two bytes of
        // code page 949 can make one unit: four bytes holding two Hangul syllables become two
        // units.
        auto [at, got] = Take(length);
        return AppendWidened(out, at, got, codePage);
    }
    ByteReader& Reader() { return m_reader; }

private:
    ByteReader m_reader;
};

// Fills a holder with the record a new document's object writes.
void LoadDefaultRecord(CObject& object, KVConvRecordHolder& holder)
{
    // The object's own Serialize is the source of the defaults. Closing the storing archive
    // flushes its buffer into the memory file, which must happen before the file is rewound and
    // loaded into the holder.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    holder.Load(ar);
    ar.Close();
}

// An empty vector removes the tail, so a target filled earlier does not keep an old tail beside
// its new body.
void SetExtraIfAny(KVConvRecordHolder& holder, std::vector<BYTE> extra)
{
    if (extra.empty())
        holder.DropExtra();
    else
        holder.SetExtra(std::move(extra));
}

// Older code-page leader characters of tabs and tables of contents, and their characters.
WORD MapLeaderChar(WORD code)
{
    // A code outside the table passes unchanged, so a plain 0x002E stays 0x002E.
    switch (code) {
    case 0xA1A3: return 0x3002;
    case 0xA1A4: return 0x00B7;
    case 0xA1A5: return 0x2025;
    case 0xA1A6: return 0x2026;
    case 0xA1A7: return 0x00A8;
    case 0xA6A1: return 0x2500;
    case 0xA6AC: return 0x2501;
    default: return code;
    }
}

// The spacing becomes a percentage of size. Division truncates toward zero and a remainder takes
// one more off: -5 twips at size 200 give -500 / 200 = -2, then -3, and extraNegativeStep makes it
// -4. The size must not be 0, which ConvertTextAtt checks before it calls.
SHORT SpacingPercent(SHORT twips, WORD size, bool extraNegativeStep)
{
    const int product = twips * 100;
    int q = product / size;
    if (product % size != 0)
        q -= 1;
    // This step applies to exact quotients too: -4 twips at size 200 give -2, then -3.
    if (extraNegativeStep && q < 0)
        q -= 1;
    return static_cast<SHORT>(q);
}
}  // namespace

// The fields keep their offsets, so the record is copied in stretches and then corrected in place;
// of the clearing, bytes 92 to 95 remain zero. The two buffers must not overlap, because current
// is cleared before older is read.
void ConvertParaAtt(BYTE* current, const BYTE* older)
{
    std::memset(current, 0, 96);
    std::memcpy(current, older, 14);
    StoreU16(current + 14, older[14] & 1);
    std::memcpy(current + 16, older + 16, 20);
    std::memcpy(current + 36, older + 36, 20);
    // Ten 16-bit leaders stand at 36 to 55. The first zero ends them, and whatever follows it
    // stays as copied.
    for (int i = 0; i < 10; ++i) {
        const WORD leader = LoadU16(current + 36 + 2 * i);
        if (leader == 0)
            break;
        StoreU16(current + 36 + 2 * i, MapLeaderChar(leader));
    }
    std::memcpy(current + 56, older + 56, 36);
    // With bit 0 of byte 14 set, the value at 8 is divided by 20 and counted from 100: 240 gives
    // 12 + 100 = 112, and -400 gives 80. Without the bit it stays as copied.
    if (older[14] & 1) {
        const SHORT twips = static_cast<SHORT>(LoadU16(older + 8));
        StoreU16(current + 8, static_cast<WORD>(twips / 20 + 100));
    }
}

// Both spacings are measured against the size at offset 6. A zero size or a zero spacing leaves
// the copied value, which also avoids a division by zero. The spacing at 18 takes the extra step
// for negative results, the one at 20 does not.
void ConvertTextAtt(BYTE* current, const BYTE* older)
{
    std::memcpy(current, older, 40);
    const WORD size = LoadU16(older + 6);
    const SHORT letter = static_cast<SHORT>(LoadU16(older + 18));
    const SHORT word = static_cast<SHORT>(LoadU16(older + 20));
    if (size != 0 && letter != 0)
        StoreU16(current + 18, static_cast<WORD>(SpacingPercent(letter, size, true)));
    if (size != 0 && word != 0)
        StoreU16(current + 20, static_cast<WORD>(SpacingPercent(word, size, false)));
}

// The fonts must be converted before the styles and bullets, because ConvertBullet looks up the
// code page of a face in the converted font table. Moving the font step behind them would change
// the code page their characters are read with.
void KVLegacyDoc::ConvertAttributeRecords()
{
    ConvertPagination();
    ConvertTypeset();
    ConvertFontTable();
    ConvertParaAttTable();
    ConvertTextAttTable();
    ConvertStyles();
    ConvertFields();
    ConvertDefaultGrapAtt();
    ConvertBullets();
    ConvertKivOp();
    ConvertTableEditorRecord();
    ConvertLabel();
    ConvertScripts();
    ConvertPresentObj();
}

void KVLegacyDoc::ConvertPagination()
{
    KVConvRecordHolder& target = m_convertedDoc->m_pagination;
    const KVConvRecordHolder* older = m_attributes.m_pagination.get();
    if (!older) {
        // Never read: the page numbering of a new document.
        KVPagination pagination;
        LoadDefaultRecord(pagination, target);
        return;
    }
    target.SetBody(older->BodyIfAny(), 8);
    BYTE* header = target.Body();
    // The older entry size is read from the copied header before the new size overwrites it. It
    // serves as the stride through the tail and may exceed 176; the surplus bytes of an entry are
    // then passed over.
    const size_t entrySize = LoadU16(header + 4);
    // Entries shorter than the older layout cannot be carried over: the table becomes empty.
    const size_t count = entrySize >= kOldPageNumberEntry ? LoadU16(header + 2) : 0;
    StoreU16(header + 2, static_cast<WORD>(count));
    StoreU16(header + 4, kPageNumberEntry);
    std::vector<BYTE> extra;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<BYTE>& tail = older->Extra();
        // A tail that ends early keeps its whole entries and lowers the count to match. With a
        // stride of 176, a count of 3 and 400 bytes, the third entry would need 528, so the count
        // becomes 2 and the new tail 640 bytes.
        if ((i + 1) * entrySize > tail.size()) {
            StoreU16(header + 2, static_cast<WORD>(i));
            break;
        }
        const BYTE* entry = tail.data() + i * entrySize;
        std::vector<BYTE> converted(kPageNumberEntry, 0);
        std::memcpy(converted.data(), entry, 32);
        const struct { size_t from, width, to; } texts[] = {{32, 40, 32}, {72, 40, 112}, {112, 32, 192}, {144, 32, 256}};
        for (const auto& text : texts) {
            const std::vector<BYTE> wide = WidenLegacyField(entry + text.from, text.width);
            std::memcpy(converted.data() + text.to, wide.data(), wide.size());
        }
        extra.insert(extra.end(), converted.begin(), converted.end());
    }
    SetExtraIfAny(target, std::move(extra));
}

// Serves footnotes and endnotes alike. Without an older note the tail is dropped and the separator
// takes its defaults, so the separator exists in either case.
void KVLegacyDoc::ConvertNoteSettings(KVConvNote& target, const KVLegacyNote* older)
{
    target.m_record.SetBody(older ? older->settings->BodyIfAny() : nullptr, 20);
    std::vector<BYTE> extra;
    if (older) {
        TextRun texts(older->settings.get());
        StoreU16(target.m_record.Body() + 14,
                 static_cast<WORD>(texts.Widen(extra, LoadU16(older->settings->BodyIfAny() + 14))));
    }
    SetExtraIfAny(target.m_record, std::move(extra));
    target.m_separator = std::make_unique<KVConvDrawObj>();
    if (older)
        ConvertDrawObj(*target.m_separator, older->separator);
    else
        target.m_separator->InitDefaults();
}

namespace {
// A list whose items each carry one text (byte length u16 at lengthAt) that is widened, the
// length becoming its unit count; the header's count (u16 at countAt) is the items read.
void ConvertTextItems(KVConvHolderList& target, const KVLegacyCountedRecords& older, DWORD headerSize, size_t countAt,
                      size_t lengthAt)
{
    // Header and items are rebuilt from scratch. An item keeps its own body size and offsets, so
    // 4-byte bookmarks and 16-byte captions can both pass through here; only the length at
    // lengthAt and the tail change.
    target.m_header = target.NewHeader();
    target.m_header->SetBody(older.header ? older.header->BodyIfAny() : nullptr, headerSize);
    StoreU16(target.m_header->Body() + countAt, static_cast<WORD>(older.items.size()));
    target.m_items.clear();
    for (const auto& item : older.items) {
        auto converted = target.NewItem();
        converted->SetBody(item->BodyIfAny(), item->BodySize());
        std::vector<BYTE> extra;
        TextRun texts(item.get());
        StoreU16(converted->Body() + lengthAt,
                 static_cast<WORD>(texts.Widen(extra, LoadU16(item->BodyIfAny() + lengthAt))));
        SetExtraIfAny(*converted, std::move(extra));
        target.m_items.push_back(std::move(converted));
    }
}

// count u16 byte lengths, then the texts, as count u16 unit lengths followed by the widened
// texts.
std::vector<BYTE> ConvertLengthList(const KVConvRecordHolder* older, size_t count)
{
    // All the lengths must be read first, as the texts start behind them: with a count of 2 they
    // start at byte 4. The widened texts gather in a buffer of their own because their unit
    // lengths, which go in front, are known only after the conversion.
    TextRun run(older);
    std::vector<WORD> lengths(count);
    for (WORD& length : lengths)
        length = run.Reader().U16();
    std::vector<BYTE> texts;
    ByteWriter out;
    for (WORD length : lengths)
        out.U16(static_cast<WORD>(run.Widen(texts, length)));
    std::vector<BYTE> extra = out.Take();
    extra.insert(extra.end(), texts.begin(), texts.end());
    return extra;
}
}  // namespace

void KVLegacyDoc::ConvertTypeset()
{
    KVConvTypeset& target = m_convertedDoc->m_typeset;
    // The numbers are the header size, the offset of its count and the offset of an item's text
    // length. They have to agree with the layout ReadTypesetting reads: 4, 2, 2 here and 8, 4, 4
    // for the captions.
    ConvertTextItems(target.m_bookmarks, m_attributes.m_bookmarks, 4, 2, 2);
    const KVConvRecordHolder* binding = m_attributes.m_bookBinding.get();
    target.m_bookBinding.SetBody(binding ? binding->BodyIfAny() : nullptr, 4);
    // The count is taken from the copied body, and any earlier tail is dropped before the test, so
    // a count of 0 ends without a tail.
    const WORD count = LoadU16(target.m_bookBinding.Body());
    target.m_bookBinding.DropExtra();
    if (count != 0)
        target.m_bookBinding.SetExtra(ConvertLengthList(binding, count));
    ConvertTextItems(target.m_captions, m_attributes.m_captions, 8, 4, 4);
    ConvertNoteSettings(target.m_footnote, m_attributes.m_footnote.get());
    ConvertNoteSettings(target.m_endnote, m_attributes.m_endnote.get());
}

void KVLegacyDoc::ConvertFontTable()
{
    KVConvRecordHolder& target = m_convertedDoc->m_fonts.m_record;
    const KVConvRecordHolder* older = m_attributes.m_fonts.get();
    // The size of the tail decides the number of fonts, not the stored count, and an incomplete
    // last entry is ignored: 200 bytes give 3 fonts.
    const size_t count = older && older->HasExtra() ? older->Extra().size() / kOldFontEntry : 0;
    target.SetBody(nullptr, 4);
    StoreU32(target.Body(), static_cast<DWORD>(count));
    std::vector<BYTE> extra(count * KVConvFontArray::kEntrySize, 0);
    for (size_t i = 0; i < count; ++i) {
        const BYTE* entry = older->Extra().data() + i * kOldFontEntry;
        BYTE* converted = extra.data() + i * KVConvFontArray::kEntrySize;
        std::memcpy(converted, entry, 28);
        // Byte 23 is the character set, which picks the code page for the 32-byte face name. The
        // widened name needs the room from 28 to 91, so the four bytes at 60 move to 92.
        const std::vector<BYTE> face = WidenLegacyField(entry + 28, 32, FaceNameCodePage(entry[23]));
        std::memcpy(converted + 28, face.data(), face.size());
        std::memcpy(converted + 92, entry + 60, 4);
    }
    SetExtraIfAny(target, std::move(extra));
}

void KVLegacyDoc::ConvertParaAttTable()
{
    KVConvAttTable& target = m_convertedDoc->m_paraAtts;
    const KVLegacyCountedRecords& older = m_attributes.m_paraAtts;
    target.m_items.clear();
    // The header is a 4-byte count followed by one 96-byte attribute, which is converted like the
    // items. The count is stored last, from the items really appended.
    target.m_header.SetBody(nullptr, 100);
    if (older.header)
        ConvertParaAtt(target.m_header.Body() + 4, older.header->BodyIfAny() + 4);
    BYTE entry[96];
    for (const auto& item : older.items) {
        ConvertParaAtt(entry, item->BodyIfAny());
        target.Append(entry);
    }
    StoreU32(target.m_header.Body(), static_cast<DWORD>(target.m_items.size()));
}

void KVLegacyDoc::ConvertTextAttTable()
{
    KVConvAttTable& target = m_convertedDoc->m_textAtts;
    const KVLegacyCountedRecords& older = m_attributes.m_textAtts;
    target.m_items.clear();
    // Built like the paragraph table, with a 40-byte attribute behind the count, hence 44.
    target.m_header.SetBody(nullptr, 44);
    if (older.header)
        ConvertTextAtt(target.m_header.Body() + 4, older.header->BodyIfAny() + 4);
    BYTE entry[40];
    for (const auto& item : older.items) {
        ConvertTextAtt(entry, item->BodyIfAny());
        target.Append(entry);
    }
    StoreU32(target.m_header.Body(), static_cast<DWORD>(target.m_items.size()));
}

UINT KVLegacyDoc::CodePageOfFace(WORD faceIndex) const
{
    // Looks in the converted table, so ConvertFontTable must have run. An index without an entry
    // falls back to the Korean code page 949.
    const BYTE* font = m_convertedDoc->m_fonts.Entry(faceIndex);
    return font ? CodePageOfCharSet(font[23]) : 949;
}

// The older header holds one text attribute (bytes 12 to 51) and one pair of face names for the
// whole bullet. The converted form repeats them in each level, together with the value at header
// offset 8, which goes to offset 24 of the level.
std::unique_ptr<KVConvBullet> KVLegacyDoc::ConvertBullet(const KVLegacyBullet& older)
{
    auto bullet = std::make_unique<KVConvBullet>();
    const BYTE* header = older.header->BodyIfAny();
    bullet->m_record.SetBody(header, 8);
    BYTE attribute[40];
    ConvertTextAtt(attribute, header + 12);
    const WORD firstFaceBytes = LoadU16(header + 52);
    const WORD secondFaceBytes = LoadU16(header + 54);
    for (const auto& olderLevel : older.levels) {
        const BYTE* from = olderLevel->BodyIfAny();
        auto level = std::make_unique<KVConvBulletLevel>();
        BYTE* to = level->m_record.Body();
        std::memcpy(to, from, 6);
        // The first word of the attribute is the face index, so the character is read in the code
        // page of the bullet's own font.
        StoreU16(to + 6, ConvertLegacyCharCode(LoadU16(from + 6), CodePageOfFace(LoadU16(attribute))));
        std::memcpy(to + 8, from + 8, 4);
        StoreU32(to + 24, LoadU32(header + 8));
        std::memcpy(to + 28, attribute, 40);
        std::vector<BYTE> extra;
        TextRun texts(olderLevel.get());
        // The tail has to follow the order of the lengths in the body: the three level texts of
        // 12, 16 and 20, then the two face names of 68 and 70.
        for (size_t at : {12, 16, 20})
            StoreU32(to + at, static_cast<DWORD>(texts.Widen(extra, LoadU32(from + at))));
        // A new run for each level starts again at the first face name. One run shared by the
        // levels would be used up after the first and leave the others without names.
        TextRun faces(older.header.get());
        StoreU16(to + 68, static_cast<WORD>(faces.Widen(extra, firstFaceBytes)));
        StoreU16(to + 70, static_cast<WORD>(faces.Widen(extra, secondFaceBytes)));
        SetExtraIfAny(level->m_record, std::move(extra));
        bullet->m_levels.push_back(std::move(level));
    }
    bullet->m_record.Body()[1] = static_cast<BYTE>(bullet->m_levels.size());
    return bullet;
}

void KVLegacyDoc::ConvertStyles()
{
    KVConvStyleArray& target = m_convertedDoc->m_styles;
    target.m_styles.clear();
    target.m_count = std::make_unique<KVConvRecordHolder>(0x11011a00, 4);
    for (const KVLegacyStyle& older : m_attributes.m_styles) {
        auto style = std::make_unique<KVConvStyle>();
        const BYTE* from = older.record->BodyIfAny();
        BYTE* to = style->m_record.Body();
        // The 164 bytes keep their offsets; after the copy only the three text lengths and, for a
        // style without a bullet, the byte at 158 are corrected.
        std::memcpy(to, from, 164);
        std::vector<BYTE> extra;
        TextRun texts(older.record.get());
        for (size_t at : {2, 4, 6})
            StoreU16(to + at, static_cast<WORD>(texts.Widen(extra, LoadU16(from + at))));
        SetExtraIfAny(style->m_record, std::move(extra));
        // In the older layout a nonzero byte 158 announces a bullet record behind the style.
        // Clearing it keeps the byte in step with m_bullet.
        if (older.bullet)
            style->m_bullet = ConvertBullet(*older.bullet);
        else
            to[158] = 0;
        target.m_styles.push_back(std::move(style));
    }
    StoreU32(target.m_count->Body(), static_cast<DWORD>(target.m_styles.size()));
}

void KVLegacyDoc::ConvertBullets()
{
    KVConvBulletArray& target = m_convertedDoc->m_bullets;
    target.m_bullets.clear();
    target.m_count.SetBody(nullptr, 4);
    for (const auto& older : m_attributes.m_bullets)
        target.m_bullets.push_back(ConvertBullet(*older));
    StoreU32(target.m_count.Body(), static_cast<DWORD>(target.m_bullets.size()));
}

void KVLegacyDoc::ConvertKivOp()
{
    KVConvKivOp& target = m_convertedDoc->m_kivOp;
    const KVConvRecordHolder* older = m_attributes.m_kivOp.get();
    target.m_record.SetBody(older ? older->BodyIfAny() : nullptr, 48);
    BYTE* record = target.m_record.Body();
    DWORD flags = LoadU32(record + 8);
    // Bit 24 brings bit 28 with it: 0x01000001 becomes 0x11000001. Without bit 24 the flags stay
    // as they are.
    if (flags & 0x01000000)
        flags |= 0x10000000;
    StoreU32(record + 8, flags);
    KVConvRecordHolder* vectors = m_attributes.m_vectors.get();
    target.m_vectors.SetBody(vectors ? vectors->BodyIfAny() : nullptr, 4);
    target.m_vectors.DropExtra();
    // The older holder loses its tail here, so the vectors can be converted once per read; another
    // call would find none and store a count of 0. That zero keeps the count from promising
    // vectors that are not there.
    if (vectors && vectors->HasExtra()) {
        target.m_vectors.SetExtra(vectors->Extra());
        vectors->DropExtra();  // the block now belongs to the converted holder
    } else {
        StoreU32(target.m_vectors.Body(), 0);
    }
}

void KVLegacyDoc::ConvertTableEditorRecord()
{
    KVConvTableEditorRecord& target = m_convertedDoc->m_tableEditorRecord;
    const KVConvRecordHolder* older = m_attributes.m_tableEditor.get();
    target.m_record.SetBody(older ? older->BodyIfAny() : nullptr, 4);
    // The next number starts from the value stored in the record and is held apart from it.
    target.m_nextTableNumber = LoadU32(target.m_record.Body());
}

void KVLegacyDoc::ConvertLabel()
{
    KVConvRecordHolder& target = m_convertedDoc->m_label.m_record;
    const KVConvRecordHolder* older = m_attributes.m_label.get();
    target.SetBody(older ? older->BodyIfAny() : nullptr, 52);
    std::vector<BYTE> extra;
    if (older) {
        TextRun texts(older);
        StoreU16(target.Body() + 40, static_cast<WORD>(texts.Widen(extra, LoadU16(older->BodyIfAny() + 40))));
    }
    SetExtraIfAny(target, std::move(extra));
}

void KVLegacyDoc::ConvertScripts()
{
    m_convertedDoc->m_scripts.SetBody(nullptr, 4);  // no script text is ever carried over
}

void KVLegacyDoc::ConvertPresentObj()
{
    KVConvPresentObj& target = m_convertedDoc->m_presentObj;
    KVConvRecordHolder* older = m_attributes.m_present.get();
    target.m_record.SetBody(older ? older->BodyIfAny() : nullptr, 76);
    BYTE* record = target.m_record.Body();
    // The value 0x800000 in either field is enough to change both: with 0x800000 at 16 and
    // 0x00FF00 at 20, both become 0xFFFFFF, and bit 0 at offset 12 is cleared with them.
    if (LoadU32(record + 20) == 0x800000 || LoadU32(record + 16) == 0x800000) {
        StoreU32(record + 16, 0xFFFFFF);
        StoreU32(record + 20, 0xFFFFFF);
        StoreU32(record + 12, LoadU32(record + 12) & ~1u);
    }
    target.m_record.DropExtra();
    // As with the vectors, the tail leaves the older holder, so only the first conversion carries
    // it over.
    if (older && older->HasExtra()) {
        target.m_record.SetExtra(older->Extra());
        older->DropExtra();
    }
    auto sounds = std::make_unique<KVConvSoundList>();
    if (m_attributes.m_sounds) {
        ByteReader r(*m_attributes.m_sounds);
        // The block is a count followed by the sounds, each made of two 32-bit values, a name
        // ended by a zero byte, a 32-bit size and that many bytes of data.
        const DWORD count = r.U32();
        // A sound that the block does not hold whole ends the list.
        for (DWORD i = 0; i < count && !r.Failed(); ++i) {
            const DWORD first = r.U32();
            const DWORD second = r.U32();
            const BYTE* name = r.Current();
            size_t nameLength = 0;
            // The search stops at the end of the block. A name without its zero byte then takes
            // all that remains, the skip of one byte more fails, and the list ends.
            while (nameLength < r.Remaining() && name[nameLength] != 0)
                ++nameLength;
            if (!r.Skip(nameLength + 1))
                break;
            const DWORD size = r.U32();
            // The size must be checked before the data range is formed from it, or the copy could
            // run past the block.
            if (r.Failed() || !r.CanRead(size))
                break;
            // The four lists run in parallel, one sound being the same index in each. Nothing is
            // added until the whole sound is known to be present, so their lengths stay equal.
            // Only the low byte of the first value is kept: 0x105 becomes 5.
            sounds->m_bytes.push_back(static_cast<BYTE>(first));
            sounds->m_values.push_back(second);
            sounds->m_names.push_back(WidenLegacyText(name, nameLength));
            sounds->m_data.emplace_back(r.Current(), r.Current() + size);
            r.Skip(size);
        }
    }
    // The list is set even when no sound block was read, and is then empty rather than null.
    target.m_sounds = std::move(sounds);
}
