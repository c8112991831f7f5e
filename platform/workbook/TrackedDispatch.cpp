/*
 * Each record enters one shared list in its constructor and leaves it when freed or destroyed, and
 * its use count sets how many counted releases freeing makes. Attaching to a running object works
 * on a bare driver and touches neither the list nor a count.
 */
#include "platform/workbook/TrackedDispatch.h"

#include "platform/workbook/WorkbookApplication.h"

#include <algorithm>

namespace
{
std::vector<TrackedDispatch*>& LiveList()
{
    // Built on first use, so a record with static storage in another source file can register
    // during start-up, and the list outlives that record.
    static std::vector<TrackedDispatch*> list;
    return list;
}

bool Unlist(TrackedDispatch* record)
{
    auto& list = LiveList();
    auto it = std::find(list.begin(), list.end(), record);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
} // namespace

TrackedDispatch::TrackedDispatch()
{
    LiveList().push_back(this);
}

TrackedDispatch::~TrackedDispatch()
{
    Unlist(this);
    driver.ReleaseDispatch();
}

BOOL TrackedDispatch::CreateTrackedDispatch(LPCTSTR lpszProgID, COleException* pError)
{
    ++useCount;
    return driver.CreateDispatch(lpszProgID, pError);
}

BOOL TrackedDispatch::CreateTrackedDispatchByClsid(const CLSID& clsid, COleException* pError)
{
    ++useCount;
    return driver.CreateDispatch(clsid, pError);
}

void TrackedDispatch::ReleaseTrackedDispatch()
{
    --useCount;
    driver.ReleaseDispatch();
}

void TrackedDispatch::FreeTrackedDispatch()
{
    auto& list = LiveList();
    if (std::find(list.begin(), list.end(), this) != list.end())
    {
        // The loop runs on a copy, as each call lowers useCount itself: a count of 3 gives three
        // calls and ends at 0.
        for (LONG n = useCount; n > 0; --n)
            ReleaseTrackedDispatch();
        Unlist(this);
    }
    driver.ReleaseDispatch();
}

const std::vector<TrackedDispatch*>& GetLiveTrackedDispatches()
{
    return LiveList();
}

void FreeAllTrackedDispatches()
{
    // Freeing takes the front record off the list, so the front is fetched anew each pass; an
    // iterator would be invalidated by the erase.
    while (!LiveList().empty())
        LiveList().front()->FreeTrackedDispatch();
}

BOOL GetActiveDispatch(COleDispatchDriver& driver, LPCTSTR lpszProgID, COleException* pError)
{
    CLSID clsid;
    HRESULT hr = AfxGetClassIDFromString(lpszProgID, &clsid);
    if (FAILED(hr))
    {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return GetActiveDispatchByClsid(driver, clsid, pError);
}

BOOL GetActiveDispatchByClsid(COleDispatchDriver& driver, const CLSID& clsid, COleException* pError)
{
    // Released before the look-up, so a failure leaves the driver empty instead of on its former
    // object.
    driver.ReleaseDispatch();
    driver.m_bAutoRelease = TRUE;
    CAutomationObject* running = nullptr;
    HRESULT hr = GetActiveObject(clsid, &running);
    if (FAILED(hr))
    {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    // The running object's reference becomes the driver's.
    driver.AttachDispatch(running, TRUE);
    return TRUE;
}

BOOL ReloadExcelAddIns(COleDispatchDriver& application)
{
    // The cast gives null for an empty driver as well as for an object of another class.
    auto* app = dynamic_cast<CWorkbookApplication*>(application.m_lpDispatch);
    if (!app)
        return FALSE;
    if (app->GetAddInCount() == 0)
        AutomationLog("Add-in reload: there are no spreadsheet add-ins on this platform.");
    return TRUE;
}
