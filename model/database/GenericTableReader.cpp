/*
 * Reads one model table from the model database, gathers its cells and hands them on for delivery.
 * A spec built for the table name drives the read: the first stage turns each record into a row
 * with one cell per data field, and an optional matrix part then adds one cell per record. Records
 * with a case number below 1 go to the gathered table, the others to a case table of the current
 * assembled case. Both stages share the context's error text and the set of case tables filled,
 * which are marked as loaded only at the end.
 */
#include "model/database/GenericTableReader.h"

#include "app/core/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "model/QuorModelFile.h"
#include "model/database/GenericQueries.h"
#include "model/database/ModelDbReadContext.h"
#include "model/database/TableDelivery.h"
#include "platform/db/DbRecordset.h"

#include <algorithm>
#include <set>

namespace
{

// Stored as the value of a matrix cell that is null in the database, and in place of
// kMissingMarker in the first stage.
constexpr double kMissing = 1e30;
constexpr double kMissingMarker = -987654321.0;

enum class Role
{
    Period,
    RowKey,
    Text,
    Case,
    SpecType,
    Ignored,
    Data
};

// Compares the field name without regard to case. A name that is not listed counts as data, so
// every further field the query returns becomes a column of the table.
Role RoleOf(const CString& name)
{
    CString upper = name;
    upper.MakeUpper();
    if (upper == "PERIOD")
        return Role::Period;
    if (upper == "ROWNAMES")
        return Role::RowKey;
    if (upper == "TEXT")
        return Role::Text;
    if (upper == "CASEID")
        return Role::Case;
    if (upper == "SPECIFICATIONTYPE")
        return Role::SpecType;
    if (upper == "REPORTORDER" || upper == "UNITTAG" || upper == "SUBMODELTAG" || upper == "MODELID")
        return Role::Ignored;
    return Role::Data;
}

// The current case's assembled case for the model when a record of case
// nCase is to be filed there, else null.
CAssembledCase* CaseFor(const CQuorModelFile& model, int nCase)
{
    CCaseState& state = GetCaseState(theApp);
    CAssembledCase* current = state.m_pCurrentCase;
    if (current == nullptr || !IsInvolvedCase(state, model.m_strModelName, nCase))
        return nullptr;
    // The lookup uses the current case's number, not nCase. With current case 7, a record of an
    // involved case 3 is filed in the assembled case of 7.
    return FindAssembledCase(state.m_arrAssembledCases, current->m_nCase, model.m_strModelName);
}

// The case table of that name in the assembled case, added (and the list
// sorted again) when absent.
CCaseTable* CaseTableOf(CAssembledCase& assembled, const CString& name)
{
    if (CCaseTable* table = FindCaseTable(assembled.m_arrTables, name))
        return table;
    auto* table = new CCaseTable(name, assembled.m_nCase);
    assembled.m_arrTables.Add(table);
    assembled.m_arrTables.Sort(assembled.m_arrTables.m_pfnCompare);
    return table;
}

// Text counts as 1, so a text cell still yields a number and a text DISABLE never equals zero.
// Callers test for null first.
double NumberOf(const CDbValue& v)
{
    return v.GetKind() == CDbValue::kindText ? 1.0 : v.AsDouble();
}

// The case tables of one read: filled here, marked as loaded at the end so a
// later read of the same table for the same case adds nothing twice.
constexpr BYTE kLoadedFromDatabase = 1;

// Classifies the fields once, then files each record by row key, period and case. Returns 10 when
// the query gives no recordset, 20 when it has no ROWNAMES field, and 0 otherwise, also when there
// are no records.
int ReadFirstStage(CModelDbReadContext& ctx, const CGenericTableSpec& spec, CGatheredTable& table,
                   std::set<CCaseTable*>& filled)
{
    auto rs = ctx.Run(spec.query);
    if (!rs)
        return 10;
    const int fields = rs->GetFieldCount();
    std::vector<Role> roles(static_cast<std::size_t>(fields));
    // A field left at -1 is not data, and the cell loop below passes over it.
    std::vector<int> dataColumn(static_cast<std::size_t>(fields), -1);
    std::vector<bool> periodic(static_cast<std::size_t>(fields), false);
    int periodField = -1, rowField = -1, textField = -1, caseField = -1, specField = -1, disableField = -1;
    for (int f = 0; f < fields; ++f)
    {
        const CString name = rs->GetFieldInfo(f).m_strName;
        const Role role = RoleOf(name);
        roles[static_cast<std::size_t>(f)] = role;
        switch (role)
        {
        case Role::Period: periodField = f; break;
        case Role::RowKey: rowField = f; break;
        case Role::Text: textField = f; break;
        case Role::Case: caseField = f; break;
        case Role::SpecType: specField = f; break;
        case Role::Ignored: break;
        case Role::Data:
            // Columns are added before any record is read, so they exist even when the query
            // returns no rows. DISABLE is a data field too and gets its own column.
            dataColumn[static_cast<std::size_t>(f)] = table.FindOrAddColumn(name);
            periodic[static_cast<std::size_t>(f)] =
                std::find(spec.periodic.begin(), spec.periodic.end(), name) != spec.periodic.end();
            if (name == "DISABLE")
                disableField = f;
            break;
        }
    }
    if (rowField < 0)
        return 20;

    // The advance sits in the loop header, so each continue below drops one record, or the rest of
    // it, and still moves on.
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        // "*" stands for a record that belongs to no single period. It is also the value used when
        // the query has no PERIOD field; a PERIOD that is not text drops the record.
        CString period = "*";
        if (periodField >= 0 && !TextOf(rs->GetValue(periodField), period))
            continue;
        int nCase = 0;
        if (caseField >= 0)
        {
            const CDbValue& v = rs->GetValue(caseField);
            if (v.IsNull())
                continue;
            nCase = static_cast<int>(v.AsInt());
        }
        CString key;
        if (!TextOf(rs->GetValue(rowField), key))
            continue;
        if (specField >= 0)
        {
            CString type;
            if (!TextOf(rs->GetValue(specField), type))
                continue;
            key = type + ":" + key;
        }
        // Type, row and period are joined in that order: type MAX, row A and period 2 give
        // "MAX:A:2". Without periodInKey, the records of all periods share the row "MAX:A" and
        // differ only in their column keys.
        if (spec.periodInKey && period != "*")
            key += ":" + period;

        CString text;
        const bool hasText = textField >= 0 && TextOf(rs->GetValue(textField), text);
        int row = -1;
        CCaseTable* caseTable = nullptr;
        if (nCase < 1)
            row = table.FindOrAddRow(key, hasText ? text : CString());
        else
        {
            CAssembledCase* assembled = CaseFor(ctx.model, nCase);
            if (assembled == nullptr)
                continue;
            caseTable = CaseTableOf(*assembled, spec.caseTableName);
            // The mark comes from an earlier read, since this read sets its marks only after both
            // stages. Later records for a table this read is filling therefore still get through.
            if (caseTable->m_bFlag == kLoadedFromDatabase)
                continue;
            filled.insert(caseTable);
            if (hasText)
            {
                // A repeated key replaces the text instead of adding a second entry. A new entry
                // is given the list's size before the addition, so the first one gets 0.
                if (CCaseText* existing = caseTable->FindText(key))
                    existing->m_strText = text;
                else
                    caseTable->m_arrTexts.Add(
                        new CCaseText(key, text, static_cast<int>(caseTable->m_arrTexts.GetSize())));
            }
        }

        // A numeric zero drops the cells of the record, while null or any other value keeps them.
        // The row or case text has been filed by now and stays.
        if (disableField >= 0)
        {
            const CDbValue& d = rs->GetValue(disableField);
            if (!d.IsNull() && NumberOf(d) == 0.0)
                continue;
        }
        for (int f = 0; f < fields; ++f)
        {
            const int column0 = dataColumn[static_cast<std::size_t>(f)];
            if (column0 < 0)
                continue;
            const CDbValue& v = rs->GetValue(f);
            // A null adds no cell here, unlike in the matrix part, which stores kMissing for it.
            if (v.IsNull())
                continue;
            int column = column0;
            CString columnKey = table.m_columnKeys[static_cast<std::size_t>(column0)];
            if (period != "*")
            {
                // A record of a single period fills only the periodic columns. For period 2, the
                // periodic column COST goes to "COST:2", and a column that is not periodic is
                // skipped.
                if (!periodic[static_cast<std::size_t>(f)])
                    continue;
                columnKey += ":" + period;
                column = table.FindOrAddColumn(columnKey);
            }
            double value = NumberOf(v);
            if (value == kMissingMarker)
                value = kMissing;
            if (caseTable == nullptr)
                table.AddValue(row, column, value);
            else
                caseTable->m_arrValues.Add(new CCaseValue(key, columnKey, value, nullptr, 0));
        }
    }
    return 0;
}

// Cells of the matrix part. A database error is reported and ends the part;
// what it added stays and the table is still delivered.
void ReadMatrixPart(CModelDbReadContext& ctx, const CGenericTableSpec& spec, const CString& tableName,
                    CGatheredTable& table, std::set<CCaseTable*>& filled)
{
    CModelDbQuery query;
    if (!BuildMatrixPartQuery(tableName, ctx.model, ctx.sql, query))
        return;
    auto rs = ctx.Run(query);
    if (!rs)
        return;
    const int caseField = rs->GetFieldIndex("CaseID");
    const int rowField = rs->GetFieldIndex("ROWNAMES");
    const int columnField = rs->GetFieldIndex("COLNAMES");
    const int periodField = rs->GetFieldIndex("PERIOD");
    const int valueField = rs->GetFieldIndex("VALUE");
    // Without these three fields no cell can be placed. The part ends without setting an error, so
    // what the first stage gathered is still used.
    if (rowField < 0 || columnField < 0 || valueField < 0)
        return;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int nCase = 0;
        if (caseField >= 0)
        {
            const CDbValue& v = rs->GetValue(caseField);
            if (v.IsNull())
                continue;
            nCase = static_cast<int>(v.AsInt());
        }
        CString key, columnKey, period;
        if (!TextOf(rs->GetValue(rowField), key))
            continue;
        if (periodField >= 0)
        {
            if (!TextOf(rs->GetValue(periodField), period))
                continue;
            // The period always goes into the row key here, whatever spec.periodInKey says: row R1
            // in period 2 becomes "R1:2", and the column key stays plain.
            if (period != "*")
                key += ":" + period;
        }
        if (!TextOf(rs->GetValue(columnField), columnKey))
            continue;
        const CDbValue& v = rs->GetValue(valueField);
        const double value = v.IsNull() ? kMissing : NumberOf(v);
        if (nCase < 1)
        {
            // The matrix query supplies no row text, so the key is passed as the text too.
            const int row = table.FindOrAddRow(key, key);
            table.AddValue(row, table.FindOrAddColumn(columnKey), value);
            continue;
        }
        CAssembledCase* assembled = CaseFor(ctx.model, nCase);
        if (assembled == nullptr)
            continue;
        CCaseTable* caseTable = CaseTableOf(*assembled, spec.caseTableName);
        if (caseTable->m_bFlag == kLoadedFromDatabase && filled.count(caseTable) == 0)
            continue;
        filled.insert(caseTable);
        caseTable->m_arrValues.Add(new CCaseValue(key, columnKey, value, nullptr, -1));
    }
}

} // namespace

// Runs the two stages and returns 0 on success. A table that is not served or has no query also
// gives 0 and leaves the gathered table untouched.
int GatherModelTableFromDatabase(CModelDbReadContext& ctx, const CString& tableName, CGatheredTable& table)
{
    const CGenericTableSpec spec = BuildGenericTableSpec(tableName, ctx.model, ctx.sql);
    if (!spec.served || !spec.hasQuery)
        return 0;
    std::set<CCaseTable*> filled;
    const int first = ReadFirstStage(ctx, spec, table, filled);
    if (first != 0)
        return first;
    if (spec.matrixPart)
    {
        ReadMatrixPart(ctx, spec, tableName, table, filled);
        // A database error of the matrix part delivers nothing rather than a
        // table with part of its cells.
        if (!ctx.error.IsEmpty())
            return 10;
    }
    // Marking has to wait until here: a mark set at the first fill would make the first stage skip
    // the remaining records of the same case table.
    for (CCaseTable* caseTable : filled)
        caseTable->m_bFlag = kLoadedFromDatabase;
    return 0;
}

// Gathers into a local table and delivers it only when gathering returned 0; otherwise that code
// is passed on and nothing is delivered.
int ReadModelTableFromDatabaseGeneric(CModelDbReadContext& ctx, const CString& tableName,
                                      const EngineTableRequest& req)
{
    CGatheredTable table;
    const int result = GatherModelTableFromDatabase(ctx, tableName, table);
    if (result != 0)
        return result;
    return DeliverModelDatabaseTable(ctx.model, tableName, table, req);
}
