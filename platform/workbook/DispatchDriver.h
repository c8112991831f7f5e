// Automation drivers without an automation runtime. A driver holds a counted
// reference to an automation object of this program (the workbook
// application stand-in, platform/workbook/WorkbookApplication.h), created
// from a class identifier or a ProgID, or attached to the object of that
// class that is already running. The spreadsheet-program ProgIDs
// ("Excel.Application", "Excel.Application.8", "Excel.Application.9") name
// the workbook application; other classes are not registered here and fail
// with REGDB_E_CLASSNOTREG.
#pragma once

#include "platform/afx/OleException.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>

#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))
#define CO_E_CLASSSTRING (static_cast<HRESULT>(0x800401F3u))
#define MK_E_UNAVAILABLE (static_cast<HRESULT>(0x800401E3u))

struct CLSID
{
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const CLSID& other) const;
};

// The class of the workbook application (this program's own identifier).
extern const CLSID CLSID_WorkbookApplication;

// An automation object: counted references, deleted at the last release.
class CAutomationObject
{
public:
    CAutomationObject() = default;
    virtual ~CAutomationObject() = default;
    CAutomationObject(const CAutomationObject&) = delete;
    CAutomationObject& operator=(const CAutomationObject&) = delete;

    ULONG AddRef() { return ++m_refs; }
    ULONG Release();
    ULONG GetRefCount() const { return m_refs; }
    virtual const CLSID& GetClassId() const = 0;

private:
    ULONG m_refs = 1;
};

class COleDispatchDriver
{
public:
    COleDispatchDriver() = default;
    ~COleDispatchDriver() { ReleaseDispatch(); }
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    // A new object of the class; FALSE with the status in pError (when given).
    // A reference held before is released first.
    BOOL CreateDispatch(const CLSID& clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);
    // Holds the object (released by ReleaseDispatch when bAutoRelease).
    void AttachDispatch(CAutomationObject* pObject, BOOL bAutoRelease = TRUE);
    CAutomationObject* DetachDispatch();
    // Releases the object once and forgets it; without one, nothing.
    void ReleaseDispatch();

    CAutomationObject* m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};

// The class of a ProgID (compared without regard to case); CO_E_CLASSSTRING
// for one that is not known.
HRESULT AfxGetClassIDFromString(LPCTSTR lpszProgID, CLSID* pClsid);

// The running object of a class, with a reference added for the caller;
// MK_E_UNAVAILABLE when none runs. The first object of a class made by this
// program registers itself as the running one until it is deleted.
HRESULT GetActiveObject(const CLSID& clsid, CAutomationObject** ppObject);
void RegisterActiveObject(CAutomationObject* pObject);
void RevokeActiveObject(CAutomationObject* pObject);

// Where the automation layer says what it did instead of a spreadsheet
// program (the run log); none by default.
using AutomationLogHook = void (*)(const CString& text);
void SetAutomationLogHook(AutomationLogHook hook);
void AutomationLog(const CString& text);
