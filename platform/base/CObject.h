#pragma once
// CObject and its runtime classes: the root of the class library's persistent classes. A class
// record names the class, its schema and its base, creates objects dynamically and answers
// IsKindOf through the chain of bases. Serializable classes register at static initialisation,
// so CRuntimeClass::FromName finds them when an archive names them.
//
//   class KVFoo : public CObject {
//       DECLARE_SERIAL(KVFoo)
//   public:
//       void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(KVFoo, CObject, VERSIONABLE_SCHEMA | 0)    // in the .cpp
#include <new>

#include "platform/base/Types.h"

class CArchive;
class CObject;

// Or'ed into a schema: objects stored with another schema number still load, and Serialize
// asks CArchive::GetObjectSchema for the stored one.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of a class that has a runtime class but is not serializable.
inline constexpr UINT kNoSchema = 0xFFFF;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                  // kNoSchema for DYNAMIC and DYNCREATE classes
    CObject* (*m_pfnCreateObject)(); // null without dynamic creation
    CRuntimeClass* m_pBaseClass;     // the base the record names (null for CObject)
    CRuntimeClass* m_pNextClass;     // the list of registered classes

    // A new object, or null when the class has no dynamic creation or the creation fails.
    CObject* CreateObject() const;
    // True when this class is base or derives from it through the records' chain of bases.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of that name (case-sensitive), or null.
    static CRuntimeClass* FromName(LPCSTR className);
    static CRuntimeClass* FromName(LPCWSTR className);
    // FromName, then CreateObject; null when either fails.
    static CObject* CreateObject(LPCSTR className);
    static CObject* CreateObject(LPCWSTR className);

    // The class part of the archive's object protocol: WORD schema, WORD name length, the name.
    void Store(CArchive& ar) const;
    // Reads what Store wrote; null when the name is too long, cut short or not registered.
    static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Registers a class record with the class list (the IMPLEMENT_ macros make one per class).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    // Stores or loads the object; the base stores nothing.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    // Derived classes may copy; a CObject itself cannot be sliced off from outside.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Reads an object of the given class (or a class derived from it) for the typed extraction
// operators that IMPLEMENT_SERIAL defines; see CArchive::ReadObject.
CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// The record itself; the class's own CreateObject (or null) is the factory. The record is
// constant-initialised, so it exists before any static constructor runs.
#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
    CRuntimeClass class_name::class##class_name = {                                                \
        #class_name, static_cast<int>(sizeof(class_name)), (wSchema),                              \
        (pfnNew),    RUNTIME_CLASS(base_class_name),       nullptr};                               \
    CRuntimeClass* class_name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }

// The generated factory answers null when memory runs out, so a caller can go on without one.
#define IMPLEMENT_CREATEOBJECT(class_name)                                                         \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        try {                                                                                      \
            return new class_name;                                                                 \
        } catch (const std::bad_alloc&) {                                                          \
            return nullptr;                                                                        \
        }                                                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    IMPLEMENT_CREATEOBJECT(class_name)                                                             \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, &class_name::CreateObject)      \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// IMPLEMENT_SERIAL with a CreateObject the class writes itself.
#define IMPLEMENT_SERIAL_OWN_CREATE(class_name, base_class_name, wSchema)                          \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, &class_name::CreateObject)        \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                      \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb)                          \
    {                                                                                              \
        pOb = static_cast<class_name*>(AfxReadObjectOfClass(ar, RUNTIME_CLASS(class_name)));       \
        return ar;                                                                                 \
    }

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    IMPLEMENT_CREATEOBJECT(class_name)                                                             \
    IMPLEMENT_SERIAL_OWN_CREATE(class_name, base_class_name, wSchema)
