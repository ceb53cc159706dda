#pragma once
// Bullet and numbering definitions: the mark a paragraph starts with, defined for up to nine
// outline levels, each a symbol or a number in a numbering style with texts before and after.
#include <memory>

#include "docmodel/KVTextAtt.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVFontArray;

namespace bullet_format {
inline constexpr BYTE kNoMarkText = 126;
inline constexpr BYTE kSymbol = 127;
inline constexpr BYTE kNone = 128;
}  // namespace bullet_format

// One level of a definition.
class KVBulletLevel {
public:
    static constexpr DWORD kRecordTag = 0x11011002;
    static constexpr DWORD kBodySize = 72;
    static constexpr UINT kReadErrorId = 9615;
    static constexpr DWORD kPresetMask = 0xE001F;

    KVBulletLevel() { Reset(); }
    KVBulletLevel(WORD numberPos, WORD textPos, WORD third, WORD symbol, BYTE format,
                  BYTE includePrevious, BYTE separator, BYTE fourth, const CString& prefix,
                  const CString& suffix, const CString& thirdText, DWORD mask,
                  const CString& face1, const CString& face2);
    virtual ~KVBulletLevel() = default;

    // The level record; a failed read, or texts longer than the record holds, shows 9615 and
    // throws CUserException.
    virtual void Serialize(CArchive& ar);

    void Reset();
    void CopyFrom(const KVBulletLevel& source);
    static bool IsEqual(const KVBulletLevel& a, const KVBulletLevel& b);

    // Prefix, number (or symbol) and suffix as asked; out is replaced. Returns the length.
    int FormatText(CString& out, int number, BOOL withPrefix, BOOL withSuffix, BOOL withNumber);
    // For a symbol level the symbol as text (empty for character 0); else the last number text.
    const CString& GetSymbolText();

    WORD m_numberPos = 0;
    WORD m_textPos = 0;
    WORD m_third = 0;
    WORD m_symbol = 0;
    BYTE m_format = 0;
    BYTE m_includePrevious = 0;
    BYTE m_separator = 1;  // 1 a space follows the mark, 0 a tab
    BYTE m_fourth = 0;
    CString m_prefix;
    CString m_suffix;
    CString m_thirdText;
    CString m_cache;  // the last number text; not stored, compared or copied
    DWORD m_mask = 0;
    KVTextAtt m_att;
    CString m_face1;
    CString m_face2;
};

class KVBullet : public CObject {
    DECLARE_SERIAL(KVBullet)

public:
    static constexpr DWORD kRecordTag = 0x11011001;
    static constexpr DWORD kBodySize = 8;
    static constexpr UINT kReadErrorId = 9616;
    static constexpr int kMaxLevels = 9;

    KVBullet() = default;
    ~KVBullet() override { Clear(); }
    KVBullet(const KVBullet&) = delete;
    KVBullet& operator=(const KVBullet&) = delete;

    // The definition record and its level records. A failed read, or a stored level count above
    // nine, shows 9616 and throws CUserException; the definition keeps what it had.
    void Serialize(CArchive& ar) override;

    void Init() { Clear(); }
    void Clear();
    void CopyFrom(const KVBullet& source);
    static bool IsEqual(const KVBullet& a, const KVBullet& b);
    bool IsSymbolBullet() const;
    // Clears, then builds preset 1-6 or 11-23; any other number leaves the definition cleared.
    void LoadPreset(int preset);

    int GetChainStartLevel(int level) const;
    // The text of a level with the counters of levels 0..level; 0 and empty outside the levels.
    int FormatOutlineText(CString& out, int level, const int* counters, BOOL withFirstPrefix,
                          BOOL withLastSuffix);
    // The preview of every level for one number.
    int FormatNumberText(CString& out, int number);
    // Applies the level's character format to the mark's attribute. The level's sizes apply
    // only with sizes set or while the settings let bullet sizes apply.
    void ApplyLevelCharAttr(KVFontArray* fonts, KVTextAtt& att, int level, BOOL merge,
                            BOOL sizes) const;

    KVBulletLevel* GetLevel(int level) const
    {
        return level >= 0 && level < kMaxLevels ? m_levels[level].get() : nullptr;
    }
    // Appends a level (at most nine); the definition takes it.
    bool AddLevel(std::unique_ptr<KVBulletLevel> level);

    BYTE m_first = 0;
    BYTE m_levelCount = 0;
    BYTE m_preset = 0;
    BYTE m_modified = 0;  // stored and copied, not compared
    DWORD m_value = 0;

private:
    std::unique_ptr<KVBulletLevel> m_levels[kMaxLevels];
};
