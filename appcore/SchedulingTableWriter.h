// Writing one table of the scheduling product through its automation
// objects: open the table, make its row set exactly as long as the records,
// write every record's name and cells, save. Each failure is reported as a
// run message of severity 2 naming the table.
#pragma once

#include "appcore/SchedulingProduct.h"
#include "platform/afx/String.h"

#include <functional>
#include <memory>

// How one call to the product failed: a call error (the automation call
// itself failed) or an error raised by the product's own code; its text.
struct SchedulingCallError
{
    bool callError = false;
    CString text;
};

class ISchedulingRowSet
{
public:
    virtual ~ISchedulingRowSet() = default;
    virtual bool GetMaxRecords(int& count, SchedulingCallError& error) = 0;
    virtual bool GetRecordCount(int& count, SchedulingCallError& error) = 0;
    virtual bool SetRecordCount(int count, SchedulingCallError& error) = 0;
    virtual bool SetRecordName(int record, const CString& name, SchedulingCallError& error) = 0;
    virtual bool Save(SchedulingCallError& error) = 0;
};

class ISchedulingTableObject
{
public:
    virtual ~ISchedulingTableObject() = default;
    // Null with the error, or with no error when the table has no row set.
    virtual std::unique_ptr<ISchedulingRowSet> RowSet(SchedulingCallError& error) = 0;
    virtual bool SetCell(int record, int column, const CString& value, SchedulingCallError& error) = 0;
    virtual bool Save(SchedulingCallError& error) = 0;
};

class ISchedulingConnection
{
public:
    virtual ~ISchedulingConnection() = default;
    virtual bool SetProcessName(const CString& name, SchedulingCallError& error) = 0;
    // Null when the product has no such table (or on an error).
    virtual std::unique_ptr<ISchedulingTableObject> OpenTable(const CString& name, SchedulingCallError& error) = 0;
};

// Writes the records into table `name`. Done on success; Table when the
// product has no table "BLNDW" (nothing reported, counts as success);
// another step after a failure, which has been reported.
SchedulingProductStep WriteSchedulingTable(ISchedulingConnection& connection, const CString& name,
                                           const SchedulingProductTable& records);

// The product's connection as the installed program makes it; null when the
// product cannot be had (the writes then answer "not available").
using SchedulingConnectionFactory = std::function<std::unique_ptr<ISchedulingConnection>()>;
void SetSchedulingConnectionFactory(SchedulingConnectionFactory factory);
std::unique_ptr<ISchedulingConnection> CreateSchedulingConnection();
