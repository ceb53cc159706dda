/*
 * Keeps an owning list of bullet definitions that are referred to by index. FindOrAdd returns the
 * index of an equal definition or appends a copy, so equal bullets share one entry. Saving and
 * loading keep the order, and with it the meaning of the indexes.
 */
#include "docmodel/KVBulletArray.h"

#include <algorithm>
#include <memory>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVBulletArray, CObject, 0)

void KVBulletArray::RemoveAll()
{
    for (KVBullet* bullet : m_bullets)
        delete bullet;
    m_bullets.clear();
}

WORD KVBulletArray::FindOrAdd(const KVBullet& bullet)
{
    const int count = GetSize();
    // The remembered index is only a shortcut: range and equality are tested again, so a stale
    // value after the list changes does no harm.
    if (count > 0 && m_remembered >= 0 && m_remembered < count && m_bullets[m_remembered] &&
        KVBullet::IsEqual(*m_bullets[m_remembered], bullet))
        return static_cast<WORD>(m_remembered);
    for (int i = 0; i < count; ++i) {
        if (m_bullets[i] && KVBullet::IsEqual(*m_bullets[i], bullet)) {
            m_remembered = i;
            return static_cast<WORD>(i);
        }
    }
    auto copy = std::make_unique<KVBullet>();
    copy->CopyFrom(bullet);
    m_bullets.push_back(copy.release());
    m_remembered = count;
    return static_cast<WORD>(count);
}

KVBullet* KVBulletArray::GetCurrentOutlinePreset()
{
    auto usable = [&](LONG index) -> KVBullet* {
        KVBullet* b = GetAt(index);
        return b && !b->IsSymbolBullet() ? b : nullptr;
    };
    // An index outside the list gives null without the fallback. A symbol bullet or empty slot
    // inside it resets m_outlineIndex to the default, which stays set even if that entry is
    // unusable too.
    if (m_outlineIndex < 0 || m_outlineIndex >= GetSize())
        return nullptr;
    if (KVBullet* b = usable(m_outlineIndex))
        return b;
    m_outlineIndex = kDefaultOutlineIndex;
    return usable(m_outlineIndex);
}

void KVBulletArray::AddSymbolPresets()
{
    for (int preset = 1; preset <= 6; ++preset) {
        auto b = std::make_unique<KVBullet>();
        b->LoadPreset(preset);
        m_bullets.push_back(b.release());
    }
}

// Appends 13 entries without looking for equal ones. After AddSymbolPresets on an empty list,
// preset 11 lands at index 6.
void KVBulletArray::AddNumberingPresets()
{
    for (int preset = 11; preset <= 23; ++preset) {
        auto b = std::make_unique<KVBullet>();
        b->LoadPreset(preset);
        m_bullets.push_back(b.release());
    }
}

void KVBulletArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(static_cast<DWORD>(m_bullets.size()));
        WriteRecordBytes(ar, kRecordTag, body.Take());
        // An empty slot is stored as a blank definition so that later indexes do not shift.
        for (KVBullet* bullet : m_bullets) {
            KVBullet empty;
            (bullet ? *bullet : empty).Serialize(ar);
        }
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    const DWORD count = RecordBody(*record, kBodySize).U32();
    std::vector<std::unique_ptr<KVBullet>> loaded;
    // The count comes from the stored data, so the memory set aside in advance is capped; longer
    // lists still load by growing.
    loaded.reserve(std::min<DWORD>(count, 1024));
    for (DWORD i = 0; i < count; ++i) {
        auto bullet = std::make_unique<KVBullet>();
        bullet->Serialize(ar);
        loaded.push_back(std::move(bullet));
    }
    // The old list goes only after every definition has loaded.
    RemoveAll();
    for (auto& bullet : loaded)
        m_bullets.push_back(bullet.release());
}
