// CObject and its run-time class records: class identity (IsKindOf), dynamic
// creation by class, and the class records that archives store and load.
#pragma once

#include "platform/afx/Types.h"

class CArchive;
class CObject;
class CDumpContext;

// Added to a class's schema number in IMPLEMENT_SERIAL when its Serialize
// reads older versions itself (CArchive::GetObjectSchema tells which one).
#define VERSIONABLE_SCHEMA (0x80000000u)

// The schema of classes that cannot be written to an archive.
#define AFX_NOT_SERIALIZABLE_SCHEMA (0xFFFFu)

struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                  // AFX_NOT_SERIALIZABLE_SCHEMA when not serializable
    CObject* (*m_pfnCreateObject)(); // null for classes that cannot be created by class
    CRuntimeClass* m_pBaseClass;     // null only for CObject
    CRuntimeClass* m_pNextClass;     // link of the by-name registry

    // A new object of this class; null when the class cannot be created by class.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered (serializable) class of that name; null when none.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);

    // The class record of archives: WORD schema, WORD name length, name bytes.
    void Store(CArchive& ar) const;
    // Reads a class record; null when the name is unknown or too long.
    // The schema number found in the archive goes to *pwSchemaNum.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Links a class into the by-name registry. The registry's list head is a
// function-local static, so classes register safely from any static
// initializer regardless of the order in which translation units start.
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};
void AfxClassInit(CRuntimeClass* pNewClass);

#define _RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))
#define RUNTIME_CLASS(class_name) _RUNTIME_CLASS(class_name)

class CObject
{
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext& dc) const {}

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    // Derived classes may copy; copying a bare CObject would slice.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define DECLARE_DYNAMIC(class_name)                                                                                    \
public:                                                                                                                \
    static CRuntimeClass class##class_name;                                                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                                        \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                                     \
    DECLARE_DYNCREATE(class_name)                                                                                      \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                           \
    CRuntimeClass class_name::class##class_name = {                                                                    \
        #class_name, static_cast<int>(sizeof(class class_name)), (wSchema), (pfnNew), RUNTIME_CLASS(base_class_name),  \
        nullptr};                                                                                                      \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                                 \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                                 \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NOT_SERIALIZABLE_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                               \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, AFX_NOT_SERIALIZABLE_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                                         \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)                             \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                                          \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                               \
    {                                                                                                                  \
        pOb = static_cast<class_name*>(AfxReadObjectOfClass(ar, RUNTIME_CLASS(class_name)));                           \
        return ar;                                                                                                     \
    }

// Reads an object that must be of the given class (or derived from it).
// Defined with CArchive; declared here so IMPLEMENT_SERIAL needs no more headers.
CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass);

// Checked casts: DYNAMIC_DOWNCAST gives null when the object is not of the
// class; STATIC_DOWNCAST asserts it in debug builds.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
#define DYNAMIC_DOWNCAST(class_name, object)                                                                           \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object)                                                                            \
    (ASSERT((object) == nullptr || (object)->IsKindOf(RUNTIME_CLASS(class_name))), static_cast<class_name*>(object))
