#include "filters/hwp/Hwp3TableLookup.h"

#include <algorithm>

#include "docmodel/KVFontArray.h"

namespace {

// The face name as the lower-case key of the index, up to its first zero.
std::u16string FoldedFace(const WCHAR* face, int length)
{
    CString folded(face, length);
    folded.MakeLower();
    return std::u16string(static_cast<LPCTSTR>(folded));
}

int FaceLength(const WCHAR* face)
{
    int n = 0;
    while (n < LF_FACESIZE && face[n] != 0)
        ++n;
    return n;
}

}  // namespace

void Hwp3FontLookup::Catch(const KVFontArray& fonts)
{
    if (&fonts != m_fonts || fonts.GetSize() < m_seen) {
        m_fonts = &fonts;
        m_index.clear();
        m_seen = 0;
    }
    for (; m_seen < fonts.GetSize(); ++m_seen) {
        const WCHAR* face = fonts[m_seen].logFont.lfFaceName;
        m_index.emplace(FoldedFace(face, FaceLength(face)), static_cast<int>(m_seen));
    }
}

int Hwp3FontLookup::FindOrAdd(KVFontArray& fonts, const CString& name)
{
    if (name.IsEmpty())
        return 0;
    const int length = std::min(name.GetLength(), kStoredNameLength);
    // A name holds no zero; should one come, the face ends there as it would in the record.
    int kept = 0;
    while (kept < length && name[kept] != 0)
        ++kept;
    if (kept == 0)
        return 0;
    Catch(fonts);
    const std::u16string key = FoldedFace(static_cast<LPCTSTR>(name), kept);
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second;
    KVFontRecord record{};
    record.logFont = LOGFONTW{};
    for (int i = 0; i < kept; ++i)
        record.logFont.lfFaceName[i] = name[i];
    const int index = static_cast<int>(fonts.Add(record));
    Catch(fonts);
    return index;
}
