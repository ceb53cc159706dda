#pragma once
// A rectangle as stored in drawing records: left, top, right, bottom, each a 32-bit integer.
#include "platform/base/ByteIO.h"

inline void StoreRect(ByteWriter& w, const RECT& rc)
{
    w.I32(rc.left);
    w.I32(rc.top);
    w.I32(rc.right);
    w.I32(rc.bottom);
}

inline RECT LoadRect(ByteReader& r)
{
    RECT rc;
    rc.left = r.I32();
    rc.top = r.I32();
    rc.right = r.I32();
    rc.bottom = r.I32();
    return rc;
}
