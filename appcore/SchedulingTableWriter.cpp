/*
 * Writes a set of records into one product table through the connection's table and row set
 * objects. The order is: open, check the capacity, resize and reopen if the record count differs,
 * fill names and cells, save the row set and then the table. The first failing call ends the
 * write, and nothing here undoes what was set before it. Failure numbers 1 to 4 choose the
 * sentence from Report, while the tables COLX and BLNDW have reporting rules of their own.
 */
#include "appcore/SchedulingTableWriter.h"

#include "appcore/RunLog.h"

namespace
{

CString Report(int failure, const CString& table)
{
    switch (failure)
    {
    case 1:
        return "Unable to open TIBO table " + table +
               "\nPlease make sure that the table name is valid.\nAlso make sure that Tarvo TIBO is running and that "
               "the correct TIBO Process name\nhas been specified in Program Options.";
    case 2:
        return "Unable to open TIBO row set for table " + table + "\nPlease make sure that the table row set is valid.";
    case 3:
        return "Unable to modify TIBO row set for table " + table +
               "\nPlease make sure that the table row set is valid.";
    // Reached with 4, the number used for a refused name or cell and for a failed final save.
    default: return "Unable to modify TIBO table " + table + "\nPlease make sure that the table name is valid.";
    }
}

void ErrorText(const SchedulingCallError& error)
{
    WriteRunMessage(error.text.Left(1000), RUNMSG_ERROR);
}

} // namespace

SchedulingProductStep WriteSchedulingTable(ISchedulingConnection& connection, const CString& name,
                                           const SchedulingProductTable& records)
{
    const bool colx = name == "COLX", blndw = name == "BLNDW";
    const int n = static_cast<int>(records.rowNames.size());
    auto fail = [&](int failure, SchedulingProductStep step)
    {
        WriteRunMessage(Report(failure, name), RUNMSG_ERROR);
        return step;
    };
    // The error's own text goes first where the table asks for it.
    auto text = [&](int failure, const SchedulingCallError& error, bool firstGetting)
    {
        // For COLX the product's own text is written just for a call error in step 4; the fixed
        // sentence from fail still follows in each case.
        if (colx)
        {
            if (failure == 4 && error.callError)
                ErrorText(error);
            return;
        }
        // For other tables a call error writes its text first. A row set missing at the first
        // attempt (firstGetting) does so even without a call error; after the reopen, the same
        // failure needs callError to be set.
        if ((failure == 2 && firstGetting) || error.callError)
            ErrorText(error);
    };

    SchedulingCallError error;
    std::unique_ptr<ISchedulingTableObject> table = connection.OpenTable(name, error);
    if (!table)
    {
        // A missing BLNDW is an accepted state, so the caller gets Table without a message. This
        // covers the first open; a failed reopen after a resize is reported for BLNDW too.
        if (blndw)
            return SchedulingProductStep::Table;
        return fail(1, SchedulingProductStep::Table);
    }
    std::unique_ptr<ISchedulingRowSet> rows = table->RowSet(error);
    if (!rows)
    {
        text(2, error, true);
        return fail(2, SchedulingProductStep::RowSet);
    }
    int max = 0, count = 0;
    if (!rows->GetMaxRecords(max, error))
    {
        text(3, error, false);
        return fail(3, SchedulingProductStep::RowSet);
    }
    // Checked before anything in the table is changed. With a maximum of 50, 50 records pass and
    // 51 stop here.
    if (max < n)
    {
        CString t;
        t.Format("The row set maximum number of records %d for TIBO table %s is too small to hold the %d QUOR output "
                 "records.",
                 max, name.GetString(), n);
        WriteRunMessage(t, RUNMSG_ERROR);
        return SchedulingProductStep::RowSet;
    }
    if (!rows->GetRecordCount(count, error))
    {
        text(3, error, false);
        return fail(3, SchedulingProductStep::RowSet);
    }
    if (count != n)
    {
        if (!rows->SetRecordCount(n, error) || !rows->Save(error))
        {
            text(3, error, false);
            return fail(3, SchedulingProductStep::RowSet);
        }
        // The row set goes before the table it came from, and both before the second open, so the
        // filling below works on objects obtained after the new length was saved.
        rows.reset();
        table.reset();
        table = connection.OpenTable(name, error);
        if (!table)
            return fail(1, SchedulingProductStep::Table);
        rows = table->RowSet(error);
        if (!rows)
        {
            text(2, error, false);
            return fail(2, SchedulingProductStep::RowSet);
        }
    }
    for (int i = 0; i < n; ++i)
    {
        bool ok = rows->SetRecordName(i, records.rowNames[static_cast<size_t>(i)], error);
        const std::vector<CString> empty;
        // A record without an entry in cells still gets its name: with 3 names and 2 cell rows,
        // the third record is named and no cell of it is set.
        const std::vector<CString>& cells =
            i < static_cast<int>(records.cells.size()) ? records.cells[static_cast<size_t>(i)] : empty;
        for (size_t c = 0; ok && c < cells.size(); ++c)
            ok = table->SetCell(i, static_cast<int>(c), cells[c], error);
        if (!ok)
        {
            text(4, error, false);
            return fail(4, SchedulingProductStep::Read);
        }
    }
    // The table is not saved if saving the row set fails.
    if (!rows->Save(error) || !table->Save(error))
    {
        text(4, error, false);
        return fail(4, SchedulingProductStep::Read);
    }
    return SchedulingProductStep::Done;
}

namespace
{

SchedulingConnectionFactory& InstalledConnectionFactory()
{
    static SchedulingConnectionFactory factory;
    return factory;
}

} // namespace

void SetSchedulingConnectionFactory(SchedulingConnectionFactory factory)
{
    InstalledConnectionFactory() = std::move(factory);
}

std::unique_ptr<ISchedulingConnection> CreateSchedulingConnection()
{
    const SchedulingConnectionFactory& factory = InstalledConnectionFactory();
    // Calling an empty std::function throws, so without a factory the result is null, which
    // WriteTable turns into the "not available" answer.
    return factory ? factory() : nullptr;
}
