/*
 * Gives a file name the index of its type's icon, the same in the small and the large picture
 * list. GetIconIndex cuts out the lowered extension, looks it up in m_indexes and on a miss has
 * LoadRegistryIcon follow the registry to a picture, which is then added to both lists. Create
 * empties the map and the lists together, so that no index outlives its pictures.
 */
#include "app/KVFileIconCache.h"

#include <algorithm>

#include <QImageReader>
#include <QPixmap>

#include "app/RegistryText.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LastError.h"
#include "platform/base/Registry.h"

namespace {
constexpr int kMaxExtension = 255;
constexpr DWORD kMaxValueBytes = 2 * 520;

// The default value of HKEY_CLASSES_ROOT\key as text; empty when there is none.
CString ClassesRootDefault(const CString& key) { return ReadRegistryText(HKEY_CLASSES_ROOT, key, nullptr, kMaxValueBytes); }
}  // namespace

LPCTSTR FindLastChar(LPCTSTR text, TCHAR c)
{
    if (!text)
        return nullptr;
    LPCTSTR last = nullptr;
    for (LPCTSTR p = text; *p; ++p)
        if (*p == c)
            last = p;
    return last;
}

void KVFileIconCache::Create()
{
    m_indexes.clear();
    m_small = KVImageList{kSmallSize, kSmallSize, {}};
    m_large = KVImageList{kLargeSize, kLargeSize, {}};
}

BOOL KVFileIconCache::LoadRegistryIcon(const CString& extension, QPixmap& large, QPixmap& small)
{
    const CString typeName = ClassesRootDefault(extension);
    if (typeName.IsEmpty())
        return FALSE;
    const CString location = ClassesRootDefault(typeName + u"\\DefaultIcon");
    // The last comma is the cut: C:\a,b\x.png,0 gives C:\a,b\x.png, and the icon number after it
    // is not used.
    const int comma = location.ReverseFind(u',');
    const CString file = comma >= 0 ? location.Left(comma) : location;
    if (file.IsEmpty())
        return FALSE;
    // The icon file is read as a picture; a program file has no icons to give here.
    const std::string host = HostPathFromHandset(file);
    QImageReader reader(QString::fromStdString(host));
    const QImage image = reader.read();
    if (image.isNull())
        return FALSE;
    // The aspect ratio is kept: 64 by 32 pixels give 30 by 15 and 16 by 8.
    large = QPixmap::fromImage(image.scaled(kLargeSize, kLargeSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    small = QPixmap::fromImage(image.scaled(kSmallSize, kSmallSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return TRUE;
}

int KVFileIconCache::GetIconIndex(LPCTSTR fileName)
{
    if (!fileName)
        return -1;
    LPCTSTR slash = FindLastChar(fileName, u'\\');
    // The later separator of either kind wins, so in dir.x\readme the dot belongs to the folder
    // and the result is -1.
    if (LPCTSTR forward = FindLastChar(fileName, u'/'); forward && (!slash || forward > slash))
        slash = forward;
    LPCTSTR dot = FindLastChar(slash ? slash : fileName, u'.');
    if (!dot)
        return -1;
    CString extension = CString(dot).Left(kMaxExtension);
    extension.MakeLower();
    const std::u16string key(static_cast<LPCTSTR>(extension));
    if (auto hit = m_indexes.find(key); hit != m_indexes.end())
        return hit->second;
    QPixmap large, small;
    // The .txt icon stands in for .doc, but is stored under .doc's own key. A failure is not
    // stored.
    if (!LoadRegistryIcon(extension, large, small) &&
        !(extension == CString(u".doc") && LoadRegistryIcon(u".txt", large, small)))
        return -1;
    m_small.images.push_back(small);
    m_large.images.push_back(large);
    const int index = static_cast<int>(m_large.images.size()) - 1;
    m_indexes[key] = index;
    return index;
}
