/*
 * Keeps the run-time class records in one linked list headed by g_firstClass and answers questions
 * about them. AFX_CLASSINIT links a record in during static initialisation, and FromName later
 * walks that list to turn a stored name into a record, from which CreateObject builds an object.
 * IsKindOf and IsSerializable start from the virtual GetRuntimeClass, so they judge the object's
 * real class.
 */
#include "platform/base/CObject.h"

#include <cstring>
#include <string>

#include "platform/base/Exceptions.h"

CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), kNoSchema, nullptr, nullptr, nullptr};

namespace {
// The registered classes, newest first. Constant-initialised, so registration from any static
// constructor finds it ready.
CRuntimeClass* g_firstClass = nullptr;
} // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    // Linking a record twice would corrupt the list: if it were already the head, it would point
    // to itself and FromName would loop for ever.
    for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (c == newClass)
            return;
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject)
        return nullptr;
    // Running out of memory or a CException in the constructor becomes null; any other exception
    // passes through to the caller.
    try {
        return m_pfnCreateObject();
    } catch (const CException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    if (!base)
        return FALSE;
    // The chain is finite: records only name classes defined before them.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    // Of two classes with the same name, the one registered last is found.
    for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR className)
{
    if (!className)
        return nullptr;
    // Class names are ASCII; a name with any other character names no class.
    std::string narrow;
    for (const char16_t* p = className; *p; ++p) {
        if (*p >= 0x80)
            return nullptr;
        narrow += static_cast<char>(*p);
    }
    return FromName(narrow.c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR className)
{
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != kNoSchema;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
