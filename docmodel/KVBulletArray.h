#pragma once
// A table of bullet definitions: the document's (paragraphs refer to entries by index + 1) or
// the settings' table of built-in presets.
#include <vector>

#include "docmodel/KVBullet.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

class KVBulletArray : public CObject {
    DECLARE_SERIAL(KVBulletArray)

public:
    static constexpr DWORD kRecordTag = 0x11011000;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadErrorId = 9617;
    static constexpr int kDefaultOutlineIndex = 6;

    KVBulletArray() = default;
    ~KVBulletArray() override { RemoveAll(); }
    KVBulletArray(const KVBulletArray&) = delete;
    KVBulletArray& operator=(const KVBulletArray&) = delete;

    // Loading replaces the table; failures show 9617, 9616 or 9615 and throw CUserException,
    // leaving the table as it was.
    void Serialize(CArchive& ar) override;

    // The index of an equal definition, appending a copy when there is none; remembered.
    WORD FindOrAdd(const KVBullet& bullet);
    KVBullet* GetCurrentOutlinePreset();
    void AddSymbolPresets();
    void AddNumberingPresets();

    int GetSize() const { return static_cast<int>(m_bullets.size()); }
    KVBullet* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_bullets[static_cast<size_t>(index)] : nullptr;
    }
    // Takes ownership.
    void Add(KVBullet* bullet) { m_bullets.push_back(bullet); }
    void RemoveAll();

    LONG m_remembered = -1;
    DWORD m_value = 0;
    LONG m_outlineIndex = kDefaultOutlineIndex;

private:
    std::vector<KVBullet*> m_bullets;
};
