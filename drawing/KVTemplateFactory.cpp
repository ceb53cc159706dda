/*
 * Turns a shape type code into a class tag and a class tag into a new object. Families enter their
 * creator functions in a table by tag, and this must happen before a shape of that family is asked
 * for; the base class needs no entry. CreateTypedCopy runs the whole path and copies its own shape
 * into the result.
 */
#include "drawing/KVTemplateFactory.h"

#include <new>

#include "drawing/KVTemplate.h"

namespace {
constexpr DWORD kFirstFamilyTag = 0x11010b01;
constexpr DWORD kLastFamilyTag = 0x11010b05;

KVTemplateCreator& CreatorSlot(DWORD tag)
{
    // Starts out with null slots, which mean no creator yet. The index is not checked here, so
    // callers test IsFamilyTag first.
    static KVTemplateCreator creators[kLastFamilyTag - kFirstFamilyTag + 1] = {};
    return creators[tag - kFirstFamilyTag];
}

bool IsFamilyTag(DWORD tag)
{
    return tag >= kFirstFamilyTag && tag <= kLastFamilyTag;
}

bool In(LONG code, LONG from, LONG to)
{
    return code >= from && code <= to;
}
}  // namespace

DWORD FamilyTagForShapeType(LONG c)
{
    if (In(c, 0, 128) || In(c, 200, 241) || c == 313 || c == 318)
        return 0x11010b01;
    if (c == 129 || In(c, 300, 302) || In(c, 305, 307) || In(c, 310, 312) || c == 315 || c == 316)
        return 0x11010b02;
    if (c == 303 || c == 304 || c == 308 || c == 309 || c == 314 || c == 317 || c == 319)
        return 0x11010b04;
    if (In(c, 400, 436))
        return 0x11010b03;
    if (In(c, 500, 571) || In(c, 600, 621))
        return 0x11010b05;
    return 0;
}

void RegisterOutlineShapeClass(DWORD classTag, KVTemplateCreator creator)
{
    if (IsFamilyTag(classTag))
        CreatorSlot(classTag) = creator;
}

KVTemplate* CreateOutlineShapeByTag(DWORD classTag)
{
    if (classTag == KVTemplate::kRecordTag)
        return new (std::nothrow) KVTemplate;
    if (!IsFamilyTag(classTag) || !CreatorSlot(classTag))
        return nullptr;
    return CreatorSlot(classTag)();
}

KVTemplate* KVTemplate::CreateTypedCopy(KVTemplate* replaced) const
{
    // Taken before the replaced shape goes: it may be this very object.
    const DWORD tag = FamilyTagForShapeType(m_shapeType);
    KVTemplate* made = tag ? CreateOutlineShapeByTag(tag) : nullptr;
    if (made)
        made->CopyShape(*this);
    // Runs even when nothing was made: the caller's old pointer is then gone and null comes back.
    delete replaced;
    return made;
}
