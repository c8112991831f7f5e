// Creation and check of the results tables, and the version and code tables
// that explain the results database's own codes.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/ResultsDatabaseFile.h"
#include "results/ResultsSchema.h"

#include <cstdint>
#include <vector>

class CResultsContext;
class CModelSettingValues;

// Opens every results table of the main model's database in creation order,
// creating what is missing and checking the columns of what exists; FALSE at
// the first failure (PrRangeRHS and PrRangeCost excepted), reported by the
// access layer with the table and the column.
BOOL CreateResultTables(CResultsContext& e);
// Opens one results table of the schema in the main model's database the same
// way (created when missing, its columns checked); null on a failure or for a
// name the schema lacks.
COpenResultsTable* OpenResultTable(CResultsContext& e, const CString& table);

// One row of a code table.
struct CDbEnumRecord
{
    long m_nId = 0;
    CString m_strText;
    long m_nDataType = 0; // PrSettingType only
    CString m_strTag1;    // PrPenaltyType only
    CString m_strTag2;
};

// One code table: number, name, key column and rows in ascending id.
class CDbEnumTable
{
public:
    CDbEnumTable(int nNumber, CResultsContext* pExport) : m_nNumber(nNumber), m_pExport(pExport) {}
    // Drops and writes the table whole, so it holds exactly its rows.
    BOOL WriteTable();
    // Its columns as the table is declared, and its rows as they are stored
    // (texts trimmed and cut as the text setters store them, blank ones null).
    std::vector<COpenResultsTable::Column> Columns() const;
    std::vector<std::vector<CDbValue>> StoredRows() const;

    int m_nNumber;
    CString m_strName;
    CString m_strKeyColumn;
    std::vector<CDbEnumRecord> m_records;
    CResultsContext* m_pExport;
    // What its rows were built from (CodeTablesSourceKey of the settings;
    // 0: not known).
    std::uint64_t m_nSourceKey = 0;
};

struct CDbDatabaseVersionRecord
{
    CString m_strVersion;
    CString m_strBuild;
    CString m_strCompatibleWith;
    CString m_strNote;
    double m_dCreated = 0;
};

class CDbDatabaseVersion
{
public:
    explicit CDbDatabaseVersion(CResultsContext* pExport) : m_pExport(pExport) {}
    BOOL WriteTable();

    std::vector<CDbDatabaseVersionRecord> m_records;
    CResultsContext* m_pExport;
};

// The 21 code tables in table-number order (PrSettingType numbered from the
// model's setting list) and the version table, as a manager builds them.
void BuildReferenceTables(CResultsContext* pExport, const CModelSettingValues& settings, double dNow,
                          std::vector<CDbEnumTable>& tables, CDbDatabaseVersion& version);
// The key of what the code tables' rows are built from besides this
// build's texts: the names and value types of the settings' list, in order
// (never 0).
std::uint64_t CodeTablesSourceKey(const CModelSettingValues& settings);
// PrSettingDefault: one row per setting of the defaults, numbered as in
// PrSettingType; written whole (the table is dropped first).
BOOL WriteSettingDefaults(CResultsContext& e, const CModelSettingValues& defaults);
