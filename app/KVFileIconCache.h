#pragma once
// The icons of the open dialog's rows: one per file extension, read once per dialog from the
// file type's registered icon and kept in a small and a large picture list that one index
// addresses.
#include <map>

#include "app/KVSortListCtrl.h"

class KVFileIconCache {
public:
    static constexpr int kSmallSize = 16;
    static constexpr int kLargeSize = 30;

    void Create();
    // The index of the file's icon, or -1 when its type has none (tried again next time).
    int GetIconIndex(LPCTSTR fileName);
    const KVImageList& Small() const { return m_small; }
    const KVImageList& Large() const { return m_large; }

private:
    // The registered icon of an extension, both sizes; FALSE when there is none.
    BOOL LoadRegistryIcon(const CString& extension, QPixmap& large, QPixmap& small);

    std::map<std::u16string, int> m_indexes;
    KVImageList m_small;
    KVImageList m_large;
};

// The last occurrence of the character in the string, or null (also for a null string).
LPCTSTR FindLastChar(LPCTSTR text, TCHAR c);
