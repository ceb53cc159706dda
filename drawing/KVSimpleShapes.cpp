/*
 * Creates drawing objects in two ways: copies of an existing shape through Clone, and new ones
 * from the kind number of a frame. Both hand back a bare pointer that is null when its allocation
 * fails, so callers must test it.
 */
#include "drawing/KVSimpleShapes.h"

#include <new>

#include "drawing/KVLinker.h"
#include "drawing/KVTexture.h"

IMPLEMENT_SERIAL(KVDrawLine, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawRectangle, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawRoundRect, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawEllipse, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawPoly, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawArc, KVDrawObj, 0)
IMPLEMENT_SERIAL(KVDrawPie, KVDrawObj, 0)

namespace {
// T must be the object's real class, which is why each shape has its own Clone: the type is fixed
// here and the contents come from CopyFrom.
template <typename T> KVDrawObj* CloneAs(const T& source)
{
    auto* copy = new (std::nothrow) T;
    if (copy)
        copy->CopyFrom(source);
    return copy;
}
}  // namespace

KVDrawObj* KVDrawLine::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawRectangle::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawRoundRect::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawEllipse::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawPoly::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawArc::Clone() const { return CloneAs(*this); }
KVDrawObj* KVDrawPie::Clone() const { return CloneAs(*this); }

KVDrawObj* CreateDrawObjectForFrameKind(BYTE frameKind)
{
    switch (frameKind) {
    case 4: return new (std::nothrow) KVDrawLine;
    case 5: return new (std::nothrow) KVDrawRectangle;
    case 6: return new (std::nothrow) KVDrawRoundRect;
    case 7: return new (std::nothrow) KVDrawEllipse;
    case 8: return new (std::nothrow) KVDrawPoly;
    case 9: return new (std::nothrow) KVDrawArc;
    case 10: return new (std::nothrow) KVDrawPie;
    case 21: return new (std::nothrow) KVLinker;
    case 22: return new (std::nothrow) KVTexture;
    // To the caller an unknown kind looks the same as a failed allocation.
    default: return nullptr;
    }
}
