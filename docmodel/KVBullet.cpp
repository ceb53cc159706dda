/*
 * Builds the mark text of numbered or symbol paragraphs, applies a level's character format to the
 * mark, and stores the definitions. A KVBullet owns up to nine KVBulletLevel objects; each level
 * formats its own piece, and the definition joins the pieces of levels that include the previous
 * one. Formatting also refreshes the level's cached number text, so it is not a const operation.
 * Both Serialize methods read into local objects first and change the target only once everything
 * has been read.
 */
#include "docmodel/KVBullet.h"

#include <algorithm>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVField.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/NumberStyles.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVBullet, CObject, 0)

namespace {

[[noreturn]] void FailRead(UINT messageId)
{
    AfxMessageBox(messageId);
    AfxThrowUserException();
}

// Counts characters, not bytes; the stored text takes two bytes for each.
DWORD Length32(const CString& s) { return static_cast<DWORD>(s.Str().size()); }

}  // namespace

// ---- level

KVBulletLevel::KVBulletLevel(WORD numberPos, WORD textPos, WORD third, WORD symbol, BYTE format,
                             BYTE includePrevious, BYTE separator, BYTE fourth,
                             const CString& prefix, const CString& suffix,
                             const CString& thirdText, DWORD mask, const CString& face1,
                             const CString& face2)
    : m_numberPos(numberPos), m_textPos(textPos), m_third(third), m_symbol(symbol),
      m_format(format), m_includePrevious(includePrevious), m_separator(separator),
      m_fourth(fourth), m_prefix(prefix), m_suffix(suffix), m_thirdText(thirdText), m_mask(mask),
      m_face1(face1), m_face2(face2)
{
    m_att.SetDefault();
}

// Assigning a whole new object also empties m_cache, which CopyFrom would keep. The default
// constructor relies on this, so the long constructor must not call Reset in turn.
void KVBulletLevel::Reset()
{
    *this = KVBulletLevel(0, 0, 0, 0, 0, 0, 1, 0, CString(), CString(), CString(), 0, CString(),
                          CString());
}

// Plain assignment would bring the source's cache along, so this level's own is set aside and put
// back.
void KVBulletLevel::CopyFrom(const KVBulletLevel& source)
{
    CString cache = std::move(m_cache);
    *this = source;
    m_cache = std::move(cache);
}

bool KVBulletLevel::IsEqual(const KVBulletLevel& a, const KVBulletLevel& b)
{
    return a.m_numberPos == b.m_numberPos && a.m_textPos == b.m_textPos &&
           a.m_third == b.m_third && a.m_symbol == b.m_symbol && a.m_format == b.m_format &&
           a.m_includePrevious == b.m_includePrevious && a.m_separator == b.m_separator &&
           a.m_fourth == b.m_fourth && a.m_prefix == b.m_prefix && a.m_suffix == b.m_suffix &&
           a.m_thirdText == b.m_thirdText && a.m_mask == b.m_mask &&
           a.m_att.StoredEquals(b.m_att) && a.m_face1 == b.m_face1 && a.m_face2 == b.m_face2;
}

// With prefix "(", suffix ")" and a style that writes 3 as "3", the result is "(3)" with length 3,
// and the cache holds "3". kNoMarkText drops only the number; prefix and suffix still appear. When
// the style yields no text, the cache keeps its earlier value.
int KVBulletLevel::FormatText(CString& out, int number, BOOL withPrefix, BOOL withSuffix,
                              BOOL withNumber)
{
    out.Empty();
    if (withPrefix)
        out += m_prefix;
    if (withNumber) {
        if (m_format == bullet_format::kSymbol) {
            if (m_symbol)
                out += static_cast<char16_t>(m_symbol);
        } else if (m_format != bullet_format::kNoMarkText) {
            TCHAR digits[kMaxNumberStyleText + 1] = {};
            const int n = FormatNumberByStyle(number, digits, m_format);
            if (n > 0) {
                m_cache = CString(digits, n);
                out += m_cache;
            }
        }
    }
    if (withSuffix)
        out += m_suffix;
    return out.GetLength();
}

// The reference points at m_cache, so a later FormatText on this level can change the text behind
// it. Copy it if it must last.
const CString& KVBulletLevel::GetSymbolText()
{
    if (m_format == bullet_format::kSymbol)
        m_cache = m_symbol ? CString(static_cast<char16_t>(m_symbol)) : CString();
    return m_cache;
}

void KVBulletLevel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The face name lengths have 16-bit fields. The same length is used for the field and for
        // the characters written, so that the two agree; the other three texts have 32-bit
        // lengths.
        const WORD face1 = field_text::StoredLength(m_face1);
        const WORD face2 = field_text::StoredLength(m_face2);
        ByteWriter body;
        body.U16(m_numberPos);
        body.U16(m_textPos);
        body.U16(m_third);
        body.U16(m_symbol);
        body.U8(m_format);
        body.U8(m_includePrevious);
        body.U8(m_separator);
        body.U8(m_fourth);
        body.U32(Length32(m_prefix));
        body.U32(Length32(m_suffix));
        body.U32(Length32(m_thirdText));
        body.U32(m_mask);
        m_att.Store(body);
        body.U16(face1);
        body.U16(face2);
        // The texts follow the fixed fields without separators, so reading depends on the same
        // order: prefix, suffix, third text, then the two face names.
        ByteWriter extra;
        field_text::Write(extra, m_prefix, Length32(m_prefix));
        field_text::Write(extra, m_suffix, Length32(m_suffix));
        field_text::Write(extra, m_thirdText, Length32(m_thirdText));
        field_text::Write(extra, m_face1, face1);
        field_text::Write(extra, m_face2, face2);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader body = RecordBody(*record, kBodySize);
    KVBulletLevel level;
    level.m_numberPos = body.U16();
    level.m_textPos = body.U16();
    level.m_third = body.U16();
    level.m_symbol = body.U16();
    level.m_format = body.U8();
    level.m_includePrevious = body.U8();
    level.m_separator = body.U8();
    level.m_fourth = body.U8();
    // A braced list is evaluated from left to right, which keeps the three reads in stored order.
    // The two zeros are not used.
    const uint64_t lengths[5] = {body.U32(), body.U32(), body.U32(), 0, 0};
    level.m_mask = body.U32();
    level.m_att = KVTextAtt::Load(body);
    const uint64_t face1 = body.U16(), face2 = body.U16();
    ByteReader extra = RecordExtra(*record);
    // Checked before any text is read. The sum is 64-bit, so large stored lengths cannot wrap
    // around. Lengths 3, 1, 0, 5 and 5 make 14 characters and need 28 bytes.
    if (!extra.CanRead(2 * (lengths[0] + lengths[1] + lengths[2] + face1 + face2)))
        FailRead(kReadErrorId);
    CString* texts[5] = {&level.m_prefix, &level.m_suffix, &level.m_thirdText, &level.m_face1,
                         &level.m_face2};
    const uint64_t units[5] = {lengths[0], lengths[1], lengths[2], face1, face2};
    for (int i = 0; i < 5; ++i)
        if (units[i] != 0)
            *texts[i] = field_text::Read(extra, units[i]);
    // The level changes only here, after all reads, and keeps its own number cache.
    CopyFrom(level);
}

// ---- definition

void KVBullet::Clear()
{
    for (auto& level : m_levels)
        level.reset();
    m_first = m_levelCount = m_preset = m_modified = 0;
    m_value = 0;
}

// Levels fill the slots from 0 without gaps. A level refused because the table is full is deleted
// with the parameter.
bool KVBullet::AddLevel(std::unique_ptr<KVBulletLevel> level)
{
    if (m_levelCount >= kMaxLevels || !level)
        return false;
    m_levels[m_levelCount++] = std::move(level);
    return true;
}

void KVBullet::CopyFrom(const KVBullet& source)
{
    // Clear would otherwise wipe the source before it is copied.
    if (&source == this)
        return;
    Clear();
    m_first = source.m_first;
    m_preset = source.m_preset;
    m_modified = source.m_modified;
    m_value = source.m_value;
    for (int i = 0; i < std::min<int>(source.m_levelCount, kMaxLevels); ++i) {
        if (!source.m_levels[i])
            break;
        auto copy = std::make_unique<KVBulletLevel>();
        copy->CopyFrom(*source.m_levels[i]);
        m_levels[i] = std::move(copy);
    }
    // The full count is taken over even when the loop stopped at an empty slot, so code that walks
    // the levels has to test each pointer.
    m_levelCount = source.m_levelCount;
}

bool KVBullet::IsEqual(const KVBullet& a, const KVBullet& b)
{
    if (a.m_first != b.m_first || a.m_levelCount != b.m_levelCount || a.m_preset != b.m_preset ||
        a.m_value != b.m_value)
        return false;
    // An empty slot within the count makes the result false, even when both definitions lack the
    // same level.
    for (int i = 0; i < std::min<int>(a.m_levelCount, kMaxLevels); ++i) {
        if (!a.m_levels[i] || !b.m_levels[i])
            return false;
        if (!KVBulletLevel::IsEqual(*a.m_levels[i], *b.m_levels[i]))
            return false;
    }
    return true;
}

bool KVBullet::IsSymbolBullet() const
{
    return m_levelCount == 1 && m_levels[0] &&
           (m_levels[0]->m_format == bullet_format::kNoMarkText ||
            m_levels[0]->m_format == bullet_format::kSymbol);
}

// Steps back while a level includes the one before it. If levels 2 and 3 include the previous and
// level 1 does not, level 3 gives 1. A level outside the definition comes back unchanged.
int KVBullet::GetChainStartLevel(int level) const
{
    if (level <= 0 || level >= m_levelCount)
        return level;
    while (level > 0 && m_levels[level] && m_levels[level]->m_includePrevious == 1)
        --level;
    return level;
}

// The two flags affect only the outer ends of the chain; the joints inside keep their prefix and
// suffix. With levels 0 and 1 chained, suffix "." on both and counters 2 and 3, the text is
// "2.3.", or "2.3" without the last suffix. counters needs level + 1 entries.
int KVBullet::FormatOutlineText(CString& out, int level, const int* counters,
                                BOOL withFirstPrefix, BOOL withLastSuffix)
{
    out.Empty();
    if (level < 0 || level >= std::min<int>(m_levelCount, kMaxLevels) || !counters)
        return 0;
    const int start = GetChainStartLevel(level);
    for (int i = start; i <= level; ++i) {
        KVBulletLevel* item = m_levels[i].get();
        if (!item)
            break;
        CString piece;
        // A level that yields no text ends the chain, and deeper levels are left out.
        if (item->FormatText(piece, counters[i], i > start || withFirstPrefix,
                             i < level || withLastSuffix, TRUE) == 0)
            break;
        out += piece;
    }
    return out.GetLength();
}

int KVBullet::FormatNumberText(CString& out, int number)
{
    out.Empty();
    // Holds the joined marks of the current chain without the spaces between previews. With suffix
    // "." on two levels, the second including the first, number 1 gives "1. 1.1. "; the returned
    // length counts the last space.
    CString chain;
    for (int i = 0; i < std::min<int>(m_levelCount, kMaxLevels); ++i) {
        KVBulletLevel* item = m_levels[i].get();
        if (!item)
            break;
        if (item->m_includePrevious == 1)
            out += chain;
        else
            chain.Empty();
        CString own;
        item->FormatText(own, number, TRUE, TRUE, TRUE);
        out += own;
        chain += own;
        out += u' ';
    }
    return out.GetLength();
}

void KVBullet::ApplyLevelCharAttr(KVFontArray* fonts, KVTextAtt& att, int level, BOOL merge,
                                  BOOL sizes) const
{
    const KVBulletLevel* item = level < m_levelCount ? GetLevel(level) : nullptr;
    if (!fonts || !item)
        return;
    DWORD mask = item->m_mask;
    // Levels keep face names, while the attribute wants indexes into the font array, so the name
    // is looked up or added here. Clearing the bit stops ApplyMasked from overwriting that index
    // with the one in the level's attribute.
    if (mask & text_mask::kFaceWide) {
        att.faceWide = static_cast<WORD>(fonts->FindOrAddFaceName(item->m_face1));
        mask &= ~text_mask::kFaceWide;
    }
    if (mask & text_mask::kFaceLatin) {
        att.faceLatin = static_cast<WORD>(fonts->FindOrAddFaceName(item->m_face2));
        mask &= ~text_mask::kFaceLatin;
    }
    if (mask == 0)
        return;
    // The settings may let every level's sizes apply to its mark; without settings they do not.
    const KVAppEnv* settings = GetAppEnv();
    if (!sizes && !(settings && settings->charAttrOptionA))
        mask &= ~(text_mask::kSizeWide | text_mask::kSizeLatin);
    // When merging, a level colour of 0 does not replace a colour the mark already has, and the
    // kPlain bit is left out.
    if (merge) {
        mask &= ~text_mask::kPlain;
        if (item->m_att.textColor == 0 && att.textColor != 0)
            mask &= ~text_mask::kTextColor;
    }
    att.ApplyMasked(item->m_att, mask, 0);
}

void KVBullet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U8(m_first);
        body.U8(m_levelCount);
        body.U8(m_preset);
        body.U8(m_modified);
        body.U32(m_value);
        WriteRecordBytes(ar, kRecordTag, body.Take());
        // An empty slot is written as a default level, because the reader expects one level record
        // for each level counted.
        for (int i = 0; i < std::min<int>(m_levelCount, kMaxLevels); ++i) {
            KVBulletLevel empty;
            (m_levels[i] ? *m_levels[i] : empty).Serialize(ar);
        }
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader body = RecordBody(*record, kBodySize);
    const BYTE first = body.U8(), count = body.U8(), preset = body.U8(), modified = body.U8();
    const DWORD value = body.U32();
    // A definition holds at most nine levels; more would be read past the table.
    if (count > kMaxLevels)
        FailRead(kReadErrorId);
    // If a level fails to load, the exception frees the levels read so far and leaves this
    // definition as it was. Such a failure shows the level's message, 9615.
    std::unique_ptr<KVBulletLevel> levels[kMaxLevels];
    for (int i = 0; i < count; ++i) {
        levels[i] = std::make_unique<KVBulletLevel>();
        levels[i]->Serialize(ar);
    }
    Clear();
    m_first = first;
    m_levelCount = count;
    m_preset = preset;
    m_modified = modified;
    m_value = value;
    for (int i = 0; i < kMaxLevels; ++i)
        m_levels[i] = std::move(levels[i]);
}
