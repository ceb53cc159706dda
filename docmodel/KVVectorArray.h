#pragma once
// The page origins of an edit context: one point per page, the page's top-left corner in
// document-view twips, addressed 1-based.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

class KVVectorArray : public CObject {
    DECLARE_SERIAL(KVVectorArray)

public:
    static constexpr DWORD kRecordTag = 0x11011b00;

    // One origin, 1 mm from the top and left.
    KVVectorArray();

    int GetSize() const { return static_cast<int>(m_points.size()); }
    // (0, 0) for n outside 1..count.
    POINT GetAt(int n) const;
    // Ignored for n outside 1..count.
    void SetAt(int n, POINT point);
    void Add(POINT point) { m_points.push_back(point); }
    // Removes count points from n (1-based) on.
    void RemoveFrom(int n, int count);
    void RemoveAll() { m_points.clear(); }
    void Copy(const KVVectorArray& other) { m_points = other.m_points; }
    // Grows with (0, 0) points or drops points from the end.
    void SetCount(int count);

    // u32 count, then count pairs {i32 x, i32 y} in the extra block. A failed read shows 9626
    // and throws CUserException.
    void Serialize(CArchive& ar) override;

private:
    std::vector<POINT> m_points;
};
