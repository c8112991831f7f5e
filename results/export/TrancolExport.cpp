// The TRANCOL and ranging tables: the basis sensitivity report of a case and
// the cost and right-hand-side ranging of the matrix.
#include "results/QuorDbExport.h"

#include "formats/TrancolFile.h"
#include "model/QuorModelFile.h"
#

#include <cstdio>
#include <fstream>
#include <iterator>

// Stores each row as one PrTrancolBasis record, and as one PrTrancolNonBasis record per column
// name from index 1 on. Names and row values share their index, slot 0 being the cost: three rows
// with the names Cost, A and B give three basis and six non-basis records. Empty rows, or both
// report settings at 0, count as success with nothing written.
BOOL CQuorDbExport::WriteTrancolTables(const std::vector<CTranColRow>& rows, const std::vector<CString>& columnNames)
{
    const CModelSettingValues& s = Settings();
    if (rows.empty() || (s.m_TRNCLXLS.GetValue() == 0 && s.m_TranColReportOn.GetValue() == 0))
        return TRUE;
    const CString model = MainModelName();
    COpenResultsTable* basis = m_tables.OpenTable("PrTrancolBasis", model);
    if (!basis)
        return FALSE;
    // Fields are declared only when AccessWanted says so. The chain stops at the first field that
    // fails, so the definition is then not ended and no record is added.
    if (m_tables.AccessWanted() &&
        !(m_tables.CDefineLongIntegerField(basis, "SolutionID") && m_tables.CDefineLongIntegerField(basis, "CaseID") &&
          m_tables.CDefineLongIntegerField(basis, "SequenceID") && m_tables.CDefineTextField(basis, "BasisName", 110) &&
          m_tables.CDefineDoubleField(basis, "Cost") && m_tables.CEndDefineFields(basis)))
        return FALSE;
    COpenResultsTable* nonBasis = m_tables.OpenTable("PrTrancolNonBasis", model);
    if (!nonBasis)
        return FALSE;
    if (m_tables.AccessWanted() &&
        !(m_tables.CDefineLongIntegerField(nonBasis, "SolutionID") &&
          m_tables.CDefineLongIntegerField(nonBasis, "CaseID") &&
          m_tables.CDefineLongIntegerField(nonBasis, "SequenceID") &&
          m_tables.CDefineLongIntegerField(nonBasis, "ColumnID") &&
          m_tables.CDefineTextField(nonBasis, "NonBasisName", 110) && m_tables.CDefineDoubleField(nonBasis, "Value") &&
          m_tables.CEndDefineFields(nonBasis)))
        return FALSE;
    const long caseId = m_nCase;
    // The column is the outer loop, so non-basis records come grouped by ColumnID, with SequenceID
    // counting the rows inside each group.
    for (size_t i = 1; i < columnNames.size(); ++i)
        for (size_t r = 0; r < rows.size(); ++r)
        {
            const CTranColRow& row = rows[r];
            // A basis record does not depend on the column, so it is written on the first pass
            // only. A name list holding nothing but the cost would therefore write no basis
            // records.
            if (i == 1)
            {
                // 1e30 marks a missing cost: the record is still added, but its Cost field is left
                // unset.
                const double cost = row.values.empty() ? 1e30 : row.values[0];
                if (!m_tables.CAddNewRecord(basis) ||
                    !m_tables.CSetIntegerValue(basis, "SolutionID", m_nRunSolutionId) ||
                    !m_tables.CSetIntegerValue(basis, "CaseID", caseId) ||
                    !m_tables.CSetIntegerValue(basis, "SequenceID", static_cast<long>(r)) ||
                    !m_tables.CSetTextValue(basis, "BasisName", row.name) ||
                    (cost != 1e30 && !m_tables.CSetDoubleValue(basis, "Cost", cost)) || !m_tables.CUpdateRecord(basis))
                    return FALSE;
            }
            // The record is added even without a figure: Value stays unset when the row is too
            // short for this column or holds 1e30 there.
            if (!m_tables.CAddNewRecord(nonBasis) ||
                !m_tables.CSetIntegerValue(nonBasis, "SolutionID", m_nRunSolutionId) ||
                !m_tables.CSetIntegerValue(nonBasis, "CaseID", caseId) ||
                !m_tables.CSetIntegerValue(nonBasis, "SequenceID", static_cast<long>(r)) ||
                !m_tables.CSetIntegerValue(nonBasis, "ColumnID", static_cast<long>(i)) ||
                !m_tables.CSetTextValue(nonBasis, "NonBasisName", columnNames[i]) ||
                (row.values.size() > i && row.values[i] != 1e30 &&
                 !m_tables.CSetDoubleValue(nonBasis, "Value", row.values[i])) ||
                !m_tables.CUpdateRecord(nonBasis))
                return FALSE;
        }
    return TRUE;
}

// Turns the sensitivity file of one case into table rows. The file is used up: once it has been
// opened, each way out deletes it, whether or not the rows were stored. With bRemoveOnly it is
// deleted unread and the result is FALSE.
BOOL CQuorDbExport::ExportTrancolFile(int nCase, const CString& strPath, bool bRemoveOnly)
{
    auto remove = [&]() { std::remove(static_cast<const char*>(strPath)); };
    if (bRemoveOnly)
    {
        remove();
        return FALSE;
    }
    CString label;
    if (nCase < 1)
        label = "Base Case";
    else
        label.Format("Case %d", nCase);
    CString line;
    line.Format("Writing Trancol reports for case: %s.", static_cast<const char*>(label));
    LogExport(line);
    LogExport("Creating TRANCOL Report...\n");
    LogExport("");

    std::ifstream in(static_cast<const char*>(strPath), std::ios::binary);
    if (!in)
        return FALSE;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before any call of remove, because Windows normally refuses to delete a file that is
    // still open.
    in.close();
    TrancolFileData data;
    CString error;
    if (!ParseTrancolFile(bytes, strPath, data, error))
    {
        m_strLastError = error;
        LogExport(error);
        remove();
        return FALSE;
    }
    const char* message = nullptr;
    switch (data.status)
    {
    case 0: break;
    case 11:
    case 111:
        message = "Error in TRANCOL calculation for case: %s. The sensitivity matrix is numerically singular.";
        break;
    case 9:
        message = "Error in TRANCOL configuration for case: %s. Either no valid independent or no valid "
                  "differentiable dependent variables were specified.";
        break;
    case 10:
        message = "Error in TRANCOL calculation for case: %s. The sensitivity matrix is structurally singular.";
        break;
    default:
        message = "Error in TRANCOL calculation for case: %s. There was an unexpected evaluation error during the "
                  "sensitivity calculation.";
        break;
    }
    if (message)
    {
        line.Format(message, static_cast<const char*>(label));
        LogExport(line);
        // Status 11 logs the same message as 111 but carries on, so its figures still reach the
        // tables; each other status with a message ends here.
        if (data.status != 11)
        {
            remove();
            return FALSE;
        }
    }
    const size_t m = data.basis.size();
    const size_t l = data.nonBasis.size();
    if (m < 1 || l < 1)
    {
        remove();
        return FALSE;
    }
    // An unnamed non-basis entry keeps its column, so later values stay under
    // their names; its values are 0.
    std::vector<CString> names{"Cost"};
    // Slot 0 is taken by the cost, so non-basis entry c gets its name at index c + 1, the same
    // index its values get in each row.
    for (const TrancolName& n : data.nonBasis)
        names.push_back(n.present ? n.name : CString());
    std::vector<CTranColRow> rows;
    // The reduced costs form the first row, with SequenceID 0. Its 1e30 in the cost slot leaves
    // its Cost unset.
    CTranColRow dj{"DJ", {1e30}};
    for (size_t c = 0; c < l; ++c)
        dj.values.push_back(data.nonBasis[c].present ? data.reducedCosts[c] : 0.0);
    rows.push_back(dj);
    // The last basis entry gets no row: with m = 4 the entries 0 to 2 follow the DJ row as
    // sequences 1 to 3, and with m = 1 only the DJ row is stored.
    for (size_t r = 0; r + 1 < m; ++r)
    {
        CTranColRow row{data.basis[r].name, {r == 0 ? 1e30 : data.costs[r]}};
        // The sign is turned for storage: a sensitivity of 0.25 is stored as -0.25.
        for (size_t c = 0; c < l; ++c)
            row.values.push_back(data.nonBasis[c].present ? -data.Sensitivity(r, c) : 0.0);
        rows.push_back(row);
    }
    const BOOL stored = WriteTrancolTables(rows, names);
    remove();
    return stored;
}

// Success is told by nReady, not by the pointer: a table that opened but whose fields could not be
// defined is returned with nReady 0. When no fields are wanted, the open table is ready at once.
COpenResultsTable* CQuorDbExport::OpenRangeTable(const char* pszTable, std::initializer_list<const char*> values,
                                                 int& nReady)
{
    nReady = 0;
    COpenResultsTable* t = m_tables.OpenTable(pszTable, MainModelName());
    if (!t)
        return nullptr;
    if (!m_tables.AccessWanted())
    {
        nReady = 1;
        return t;
    }
    BOOL ok = m_tables.CDefineLongIntegerField(t, "SolutionID") && m_tables.CDefineLongIntegerField(t, "CaseID") &&
              m_tables.CDefineLongIntegerField(t, "SequenceID") && m_tables.CDefineTextField(t, "Name", 110);
    // Once one field has failed, ok stays false and the remaining fields are not tried.
    for (const char* c : values)
        ok = ok && m_tables.CDefineDoubleField(t, c);
    // A failure to end the definition is shown only after an earlier error.
    if (ok && m_tables.CEndDefineFields(t, m_tables.m_nErrorFlag))
        nReady = 1;
    return t;
}

COpenResultsTable* CQuorDbExport::OpenRangeCostTable(int& nReady)
{
    return OpenRangeTable("PrRangeCost", {"Activity", "Cost", "LoBound", "HiBound", "DJ", "LoCost", "HiCost"}, nReady);
}

COpenResultsTable* CQuorDbExport::OpenRangeRhsTable(int& nReady)
{
    return OpenRangeTable("PrRangeRHS", {"Activity", "LoRHS", "HiRHS", "Pi", "LoRange", "HiRange"}, nReady);
}
