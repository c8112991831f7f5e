// Tracked automation drivers: a driver wrapped in a record that counts the
// creations made through it, listed in one program-wide list of live
// records, so that every reference the program took is released exactly as
// often as it was taken (FreeTrackedDispatch, FreeAllTrackedDispatches at
// the end). Also attaching a driver to the object of a class that already
// runs, and reloading a started spreadsheet application's add-ins.
//
// The list does not own the records; whoever constructs one deletes it after
// freeing it. A record deleted without being freed leaves the list and
// releases its reference itself, so the list never holds a dead record.
// Neither the list nor the records are locked.
#pragma once

#include "platform/workbook/DispatchDriver.h"

#include <vector>

struct TrackedDispatch
{
    // Empty driver, use count 0, appended to the list of live records.
    TrackedDispatch();
    ~TrackedDispatch();
    TrackedDispatch(const TrackedDispatch&) = delete;
    TrackedDispatch& operator=(const TrackedDispatch&) = delete;

    // Adds 1 to the use count (also when the creation fails), then creates
    // the driver's object; FALSE with the status in pError when it fails.
    BOOL CreateTrackedDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);
    BOOL CreateTrackedDispatchByClsid(const CLSID& clsid, COleException* pError = nullptr);
    // Subtracts 1 from the use count and releases the driver's object.
    void ReleaseTrackedDispatch();
    // When listed: releases as often as the use count stood, and leaves the
    // list (the others keep their order). In every case the driver's object
    // is released. The record is not deleted.
    void FreeTrackedDispatch();

    COleDispatchDriver driver;
    LONG useCount = 0;
};

// The live records in order of construction.
const std::vector<TrackedDispatch*>& GetLiveTrackedDispatches();
// Frees every live record (the records stay with their owners).
void FreeAllTrackedDispatches();

// Attaches the driver to the running object of the ProgID's class: TRUE;
// FALSE with the failing status in pError (the driver then holds nothing).
BOOL GetActiveDispatch(COleDispatchDriver& driver, LPCTSTR lpszProgID, COleException* pError = nullptr);
BOOL GetActiveDispatchByClsid(COleDispatchDriver& driver, const CLSID& clsid, COleException* pError = nullptr);

// Turns every installed add-in of the application off and on again. The
// workbook application has none: the log says so and the answer is TRUE.
// FALSE when the driver holds no workbook application.
BOOL ReloadExcelAddIns(COleDispatchDriver& application);
