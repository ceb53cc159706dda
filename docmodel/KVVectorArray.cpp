/*
 * Keeps a list of points addressed from 1 and stores it as one record. The index checks come
 * before 1 is subtracted to reach the vector. Loading builds a separate vector and replaces the
 * list only after the record has proved long enough.
 */
#include "docmodel/KVVectorArray.h"

#include <algorithm>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVVectorArray, CObject, 0)

namespace {
constexpr UINT kIdVectorArrayUnreadable = 9626;
}

KVVectorArray::KVVectorArray()
{
    // 1440 twips per inch over 25.4 mm, both times ten: 56.69, rounded to 57.
    const LONG mm = MulDiv(1, 14400, 254);
    m_points.push_back(POINT{mm, mm});
}

POINT KVVectorArray::GetAt(int n) const
{
    if (n < 1 || n > GetSize())
        return POINT{};
    return m_points[static_cast<size_t>(n - 1)];
}

void KVVectorArray::SetAt(int n, POINT point)
{
    if (n >= 1 && n <= GetSize())
        m_points[static_cast<size_t>(n - 1)] = point;
}

void KVVectorArray::RemoveFrom(int n, int count)
{
    if (n < 1 || n > GetSize() || count < 1)
        return;
    const auto first = m_points.begin() + (n - 1);
    // The count is cut to what is left: with 5 points, n = 4 and count = 10, it removes 2.
    m_points.erase(first, first + std::min(count, GetSize() - (n - 1)));
}

void KVVectorArray::SetCount(int count)
{
    // A negative count would turn into a huge size_t, so it is treated as 0.
    m_points.resize(static_cast<size_t>(std::max(count, 0)), POINT{});
}

void KVVectorArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body, extra;
        body.U32(static_cast<DWORD>(m_points.size()));
        for (const POINT& p : m_points) {
            extra.I32(p.x);
            extra.I32(p.y);
        }
        WriteRecordBytes(ar, kRecordTag, body.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, 4, kIdVectorArrayUnreadable);
    ByteReader body = RecordBody(*record, 4);
    const DWORD count = body.U32();
    ByteReader extra = RecordExtra(*record);
    // Multiplied in 64 bits, since a count of 0x20000000 times 8 would wrap to 0 in 32. The check
    // also comes before the vector is sized from the count.
    if (!extra.CanRead(uint64_t{count} * 8)) {
        AfxMessageBox(kIdVectorArrayUnreadable);
        AfxThrowUserException();
    }
    std::vector<POINT> points(count);
    for (POINT& p : points) {
        p.x = extra.I32();
        p.y = extra.I32();
    }
    m_points = std::move(points);
}
