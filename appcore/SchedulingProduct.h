// The scheduling product: tables a model takes from the scheduling system
// instead of from its workbooks. The connection reads one table of a
// scheduling process whole; the host then writes it into a workbook in the
// standard table layout that the table reader reads like any other source.
#pragma once

#include "platform/afx/String.h"

#include <memory>
#include <vector>

// One table as the scheduling product delivers it; cell texts as delivered.
struct SchedulingProductTable
{
    std::vector<CString> columns; // column names in the product's order
    std::vector<CString> rowNames;
    std::vector<CString> rowTexts;           // parallel to rowNames
    std::vector<std::vector<CString>> cells; // [row][column]
};

// How far a read came: Done, or the step that failed.
enum class SchedulingProductStep : int
{
    Done,
    Connection,  // the connection could not be made (error text given)
    ProcessName, // the process name was refused
    Table,       // the table could not be had
    RowSet,
    ColumnSet,
    Read, // reading the table failed (error text given)
};

class ISchedulingProduct
{
public:
    virtual ~ISchedulingProduct() = default;
    // Connects, selects the process and reads the whole table.
    virtual SchedulingProductStep ReadTable(const CString& processName, const CString& tableName,
                                            SchedulingProductTable& table, CString& error) = 0;
    // Connects, selects the process and writes the table's records (row
    // names with their cells, columns by position) through the connection
    // that SetSchedulingConnectionFactory installed (SchedulingTableWriter.h),
    // which reports its failures itself (the error text then stays empty).
    // Without a connection the connection step answers "not available".
    virtual SchedulingProductStep WriteTable(const CString& processName, const CString& tableName,
                                             const SchedulingProductTable& table, CString& error);
};

// Without the scheduling product: every read fails at the connection with
// the "not available" text (the caller writes it to the run log).
class CUnavailableSchedulingProduct : public ISchedulingProduct
{
public:
    SchedulingProductStep ReadTable(const CString& processName, const CString& tableName, SchedulingProductTable& table,
                                    CString& error) override;
};

// The installed connection (the unavailable one until another is installed;
// null installs it again). Install on the user-interface thread before a run.
ISchedulingProduct& GetSchedulingProduct();
void SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> product);
