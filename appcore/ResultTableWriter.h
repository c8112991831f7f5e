// The results tables that the engine writes record by record through the host
// (the older result tables, the settings copy of a run): a table of the
// results database is opened by name, its fields are declared, then records
// are added, filled and stored. Tables are named by handles, 32-bit ids the
// writer keeps; 0 names no table. Never pointers.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>
#include <memory>

using ResultTableHandle = std::int32_t;

enum class ResultFieldKind : int
{
    Text,
    Memo,
    Double,
    ShortInteger,
    LongInteger,
    Date,
    Time,
    TimeStamp,
};

class IResultTableWriter
{
public:
    virtual ~IResultTableWriter() = default;

    // Opens (creating when needed) the table in the results database of the
    // named model (the main model or a local model, compared ignoring case);
    // an empty or unknown model name opens it in the run-log database. Only
    // open mode 0 is known: any other mode opens nothing. alreadyOpen, when
    // given, is set to 1 when the table was open already (the same handle
    // comes back and field declarations only check) and to 0 when it was
    // opened or created now; it is left alone when the database could not be
    // opened or the mode is refused. 0 when the table cannot be opened, after
    // "Failed to open table: " and the name went to the export log.
    virtual ResultTableHandle OpenTable(const CString& table, const CString& model, int openMode = 0,
                                        int* alreadyOpen = nullptr) = 0;
    // Declares a field; size is the width of a text field (0 otherwise). With
    // reportFailure set a failed declaration is written to the run log.
    virtual BOOL DefineField(ResultTableHandle table, const CString& field, ResultFieldKind kind, int size,
                             BOOL reportFailure) = 0;
    virtual BOOL EndDefineFields(ResultTableHandle table, BOOL reportFailure) = 0;
    // Starts a new record, sets its fields, stores it.
    virtual BOOL AddNewRecord(ResultTableHandle table) = 0;
    // Starts changing the record stored last through this table instead; the
    // set calls and UpdateRecord then rewrite that record.
    virtual BOOL EditRecord(ResultTableHandle table) = 0;
    virtual BOOL SetText(ResultTableHandle table, const CString& field, const CString& text) = 0;
    virtual BOOL SetInteger(ResultTableHandle table, const CString& field, long value) = 0;
    virtual BOOL SetShortInteger(ResultTableHandle table, const CString& field, int value) = 0;
    virtual BOOL SetDouble(ResultTableHandle table, const CString& field, double value) = 0;
    virtual BOOL SetDateTime(ResultTableHandle table, const CString& field, double oleDate) = 0;
    virtual BOOL UpdateRecord(ResultTableHandle table) = 0;
    // The integer the caller keeps with an open table; -1 for no such table.
    virtual int GetHandleField(ResultTableHandle table) = 0;
    virtual void SetHandleField(ResultTableHandle table, int value) = 0;
    // Closes the results databases the writer has open, storing the rows
    // written since they were opened; the handles name nothing afterwards.
    virtual void CloseDatabases() {}
};

// Without a results database: every open fails with "Failed to open table: "
// and the name in the run log; calls on a table that was never opened fail.
class CUnavailableResultTableWriter : public IResultTableWriter
{
public:
    ResultTableHandle OpenTable(const CString& table, const CString& model, int openMode = 0,
                                int* alreadyOpen = nullptr) override;
    BOOL DefineField(ResultTableHandle, const CString&, ResultFieldKind, int, BOOL) override { return FALSE; }
    BOOL EndDefineFields(ResultTableHandle, BOOL) override { return FALSE; }
    BOOL AddNewRecord(ResultTableHandle) override { return FALSE; }
    BOOL EditRecord(ResultTableHandle) override { return FALSE; }
    BOOL SetText(ResultTableHandle, const CString&, const CString&) override { return FALSE; }
    BOOL SetInteger(ResultTableHandle, const CString&, long) override { return FALSE; }
    BOOL SetShortInteger(ResultTableHandle, const CString&, int) override { return FALSE; }
    BOOL SetDouble(ResultTableHandle, const CString&, double) override { return FALSE; }
    BOOL SetDateTime(ResultTableHandle, const CString&, double) override { return FALSE; }
    BOOL UpdateRecord(ResultTableHandle) override { return FALSE; }
    int GetHandleField(ResultTableHandle) override { return -1; }
    void SetHandleField(ResultTableHandle, int) override {}
};

// The installed writer, kept by the services registry (the unavailable one until the results subsystem
// installs its own). Install on the user-interface thread before a run;
// null installs the unavailable writer again.
IResultTableWriter& GetResultTableWriter();
void SetResultTableWriter(std::unique_ptr<IResultTableWriter> writer);
