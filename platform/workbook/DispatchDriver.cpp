/*
 * Creates the workbook application object for drivers, counts references to automation objects,
 * and keeps a list of running objects that can be looked up by class. A ProgID is first turned
 * into a class identifier, and the workbook application is the one class that can be created. The
 * driver then takes over the new object's first reference. The running list and the log hook are
 * shared by the whole program.
 */
#include "platform/workbook/DispatchDriver.h"

#include "platform/workbook/WorkbookApplication.h"

#include <cstring>
#include <vector>

// An identifier of this program's own, not one of any other product.
const CLSID CLSID_WorkbookApplication = {0x5157b001, 0x2e0c, 0x4d1a, {0x9b, 0x31, 0x6f, 0x0a, 0x51, 0x57, 0xb0, 0x01}};

namespace
{
AutomationLogHook g_logHook = nullptr;

// The list holds plain pointers and adds no reference, so an object must be revoked before it is
// deleted.
std::vector<CAutomationObject*>& RunningObjects()
{
    static std::vector<CAutomationObject*> objects;
    return objects;
}
} // namespace

bool CLSID::operator==(const CLSID& other) const
{
    return Data1 == other.Data1 && Data2 == other.Data2 && Data3 == other.Data3 &&
           std::memcmp(Data4, other.Data4, sizeof Data4) == 0;
}

// The count is kept in a local because m_refs is gone once the object is deleted.
ULONG CAutomationObject::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

BOOL COleDispatchDriver::CreateDispatch(const CLSID& clsid, COleException* pError)
{
    ReleaseDispatch();
    if (!(clsid == CLSID_WorkbookApplication))
    {
        if (pError)
            pError->m_sc = REGDB_E_CLASSNOTREG;
        return FALSE;
    }
    // A new object starts with a count of 1 and attaching adds none, so the driver's one release
    // deletes it unless others hold references.
    AttachDispatch(new CWorkbookApplication(), TRUE);
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError)
{
    CLSID clsid;
    HRESULT hr = AfxGetClassIDFromString(lpszProgID, &clsid);
    if (FAILED(hr))
    {
        // The other overload drops the held object even when it fails, so this path does the same.
        ReleaseDispatch();
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(CAutomationObject* pObject, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = pObject;
    m_bAutoRelease = bAutoRelease;
}

// Nothing is released here: the reference the driver held passes to the caller.
CAutomationObject* COleDispatchDriver::DetachDispatch()
{
    CAutomationObject* object = m_lpDispatch;
    m_lpDispatch = nullptr;
    return object;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (!m_lpDispatch)
        return;
    CAutomationObject* object = m_lpDispatch;
    // Cleared before the release, so code run by the object's destructor already finds the driver
    // empty.
    m_lpDispatch = nullptr;
    if (m_bAutoRelease)
        object->Release();
}

HRESULT AfxGetClassIDFromString(LPCTSTR lpszProgID, CLSID* pClsid)
{
    if (!lpszProgID || !pClsid)
        return CO_E_CLASSSTRING;
    CString progId(lpszProgID);
    for (const char* known : {"Excel.Application", "Excel.Application.8", "Excel.Application.9"})
    {
        if (progId.CompareNoCase(known) == 0)
        {
            *pClsid = CLSID_WorkbookApplication;
            return S_OK;
        }
    }
    return CO_E_CLASSSTRING;
}

HRESULT GetActiveObject(const CLSID& clsid, CAutomationObject** ppObject)
{
    if (!ppObject)
        return E_FAIL;
    *ppObject = nullptr;
    for (CAutomationObject* object : RunningObjects())
    {
        if (object->GetClassId() == clsid)
        {
            object->AddRef();
            *ppObject = object;
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}

void RegisterActiveObject(CAutomationObject* pObject)
{
    for (CAutomationObject* object : RunningObjects())
        if (object->GetClassId() == pObject->GetClassId())
            return; // the first one stays the running one
    RunningObjects().push_back(pObject);
}

// An object that isn't listed, such as a second one of its class, is ignored. After a removal no
// other living object takes the place.
void RevokeActiveObject(CAutomationObject* pObject)
{
    auto& objects = RunningObjects();
    for (auto it = objects.begin(); it != objects.end(); ++it)
    {
        if (*it == pObject)
        {
            objects.erase(it);
            return;
        }
    }
}

void SetAutomationLogHook(AutomationLogHook hook)
{
    g_logHook = hook;
}

void AutomationLog(const CString& text)
{
    if (g_logHook)
        g_logHook(text);
}
