/*
 * Gathers one standard input table from the model database into a CGatheredTable and hands it to
 * the engine's request. The table's spec supplies the query and the switches for what follows: the
 * first stage sorts each record's fields by their column names, the matrix part adds cell-shaped
 * records to the same rows and columns, and small readers add the extra cells of BLNSPEC, PINV and
 * VPOOL. Base records land in the gathered table, while records of a case go into that case's own
 * CCaseTable. The stages share the set of case tables they filled, which is marked as loaded once
 * they have all succeeded. A nonzero result ends the read before delivery.
 */
#include "modeldb/GenericTableReader.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "model/QuorModelFile.h"
#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDbCaseRecords.h"
#include "modeldb/ModelDbReadContext.h"
#include "modeldb/TableDelivery.h"
#include "appcore/RunLog.h"
#include "platform/db/DbRecordset.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

#include <algorithm>
#include <set>

namespace
{

// The value a cell gets in place of a missing number: a NULL in the VALUE field of the matrix
// part, or the stored marker below in the first stage.
constexpr double kMissing = 1e30;
constexpr double kMissingMarker = -987654321.0;

// What the first stage does with a result column, decided by the column's name alone. Data is the
// default, so a new helper column in a query becomes a table column unless RoleOf is taught its
// name.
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

Role RoleOf(const CString& name)
{
    // Compared in upper case because servers differ in the case they give result names. The data
    // column keeps its name as the server returned it.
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

// The number of a field; false for a text that is no number (a number kept
// as text, as some stores hand it, is read).
bool NumberOf(const CDbValue& v, double& value)
{
    // Kinds other than text are converted without a test, so a caller has to sort out NULL first
    // if a NULL must not count as a number.
    if (v.GetKind() != CDbValue::kindText)
    {
        value = v.AsDouble();
        return true;
    }
    const std::string text = v.AsText().str();
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number, which covers an empty text. After a
    // number only blanks may follow: "12.5 " gives 12.5, while "12.5x" is refused.
    if (end == text.c_str())
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

// A table refused for a record: the message in the run log and kept for the
// caller, the row and column kept for the request's error fields.
int Refuse(CModelDbReadContext& ctx, CGatheredTable& table, const CString& key, const CString& column,
           const CString& why, int result)
{
    // The caller's result code is passed straight through, so a reader can return the refusal in
    // one statement. The key and column are kept with their colons; they are taken out when the
    // error fields are written.
    table.m_refusedKey = key;
    table.m_refusedColumn = column;
    ctx.error = "Table " + ctx.table + " of model " + ctx.model.m_strModelName + ": " + why + " (table " + ctx.table +
                ", row " + key + ", column " + column + ").";
    ctx.SayRefusal(ctx.error);
    return result;
}

int RefuseText(CModelDbReadContext& ctx, CGatheredTable& table, const CString& key, const CString& column,
               const CDbValue& v)
{
    return Refuse(ctx, table, key, column, "the record holds the text \"" + v.AsText() + "\" where a number belongs",
                  TABLE_VALUE_IS_TEXT);
}

// The records a read passes over for an empty key field: each kind named
// once in the run log with its count, as a worksheet's row without a row
// name is.
struct EmptyKeys
{
    // One counter per key field, since the run log names each kind in a line of its own.
    int row = 0, column = 0, period = 0, caseId = 0, type = 0;

    void Name(CModelDbReadContext& ctx) const
    {
        const std::pair<int, const char*> kinds[] = {
            {row, "an empty tag for its row (its material, quality or other id has no tag)"},
            {column, "an empty tag for its column"},
            {period, "an empty tag for its period"},
            {caseId, "no CASEID"},
            {type, "no specification type"},
        };
        for (const auto& [count, what] : kinds)
        {
            if (count == 0)
                continue;
            CString line;
            line.Format("Table %s of model %s: %d record%s with %s %s not read.", ctx.table.GetString(),
                        ctx.model.m_strModelName.GetString(), count, count == 1 ? "" : "s", what,
                        count == 1 ? "is" : "are");
            WriteRunMessage(line, RUNMSG_WARNING);
        }
    }
};

// The case tables of one read: filled here, marked as loaded at the end so a
// later read of the same table for the same case adds nothing twice.
constexpr BYTE kLoadedFromDatabase = 1;

// Runs the table's main query and files its records, base ones into table and case ones into their
// case tables, which it notes in filled. Returns 0, 10 when the query fails, 20 without a ROWNAMES
// column, or the refusal code of the first bad cell.
int ReadFirstStage(CModelDbReadContext& ctx, const CGenericTableSpec& spec, CGatheredTable& table,
                   std::set<CCaseTable*>& filled)
{
    auto rs = ctx.Run(spec.query);
    if (!rs)
        return 10;
    const int fields = rs->GetFieldCount();
    std::vector<Role> roles(static_cast<std::size_t>(fields));
    // The table column of each field, -1 for a field that is no data column. The cell loop below
    // relies on the -1 to pass over keys, texts and ignored fields.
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
            // Columns are added before any record is read, so a query without records still yields
            // the table's columns.
            dataColumn[static_cast<std::size_t>(f)] = table.FindOrAddColumn(name);
            // Matched by the exact name, unlike RoleOf: the names in spec.periodic have to be
            // spelled as the query returns them.
            periodic[static_cast<std::size_t>(f)] =
                std::find(spec.periodic.begin(), spec.periodic.end(), name) != spec.periodic.end();
            if (name == "DISABLE")
                disableField = f;
            break;
        }
    }
    if (rowField < 0)
        return 20;

    // The cells given so far, of the base and of each case: a second record
    // for one is a duplicate row, as a workbook's second row of a key is.
    std::set<std::pair<int, int>> given;
    // Cells of a case are remembered by case number and key texts, because a case table has no row
    // and column numbers like those of the gathered table.
    std::set<std::tuple<int, std::string, std::string>> givenInCases;
    EmptyKeys empty;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString period = "*";
        // A query without a PERIOD column leaves "*", the mark for a value that belongs to no
        // single period.
        if (periodField >= 0 && !TextOf(rs->GetValue(periodField), period))
        {
            ++empty.period;
            continue;
        }
        int nCase = 0;
        if (caseField >= 0)
        {
            const CDbValue& v = rs->GetValue(caseField);
            if (v.IsNull())
            {
                ++empty.caseId;
                continue;
            }
            // A CASEID of 0 or less means the base model; 1 and above name a case.
            nCase = static_cast<int>(v.AsInt());
        }
        CString key;
        if (!TextOf(rs->GetValue(rowField), key))
        {
            ++empty.row;
            continue;
        }
        // The bare tag is registered here, before a type or period is joined to it below.
        if (spec.virtualPools)
            Services::Get().tags().AddPoolName(key);
        if (specField >= 0)
        {
            CString type;
            if (!TextOf(rs->GetValue(specField), type))
            {
                ++empty.type;
                continue;
            }
            // The row key grows from left to right: row ABC of type T becomes T:ABC, and with
            // periodInKey and period 2 it ends as T:ABC:2. The duplicate test and the case records
            // use this full key.
            key = type + ":" + key;
        }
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
            CAssembledCase* assembled = AssembledCaseForRecord(ctx.model, nCase);
            // Records of a case that is not being assembled are passed over without a count or a
            // message.
            if (assembled == nullptr)
                continue;
            caseTable = CaseTableIn(*assembled, spec.caseTableName);
            // The flag comes from an earlier, completed read of the same table. Tables filled by
            // this read are still unmarked, so their later records get through.
            if (caseTable->m_bFlag == kLoadedFromDatabase)
                continue;
            filled.insert(caseTable);
            if (hasText)
            {
                // A text already held for the row is replaced, so each key keeps one text. A new
                // one gets the count of texts before it as its position.
                if (CCaseText* existing = caseTable->FindText(CaseRecordKey(ctx.model, key)))
                    existing->m_strText = text;
                else
                    caseTable->m_arrTexts.Add(new CCaseText(CaseRecordKey(ctx.model, key), text,
                                                            static_cast<int>(caseTable->m_arrTexts.GetSize())));
            }
        }

        if (disableField >= 0)
        {
            const CDbValue& d = rs->GetValue(disableField);
            double flag = 0;
            if (!d.IsNull() && NumberOf(d, flag) && flag == 0.0)
                continue;
        }
        for (int f = 0; f < fields; ++f)
        {
            const int column0 = dataColumn[static_cast<std::size_t>(f)];
            if (column0 < 0)
                continue;
            const CDbValue& v = rs->GetValue(f);
            // A NULL in a data column gives no cell at all here, whereas the matrix part files a
            // NULL as the missing value.
            if (v.IsNull())
                continue;
            int column = column0;
            CString columnKey = table.m_columnKeys[static_cast<std::size_t>(column0)];
            if (period != "*")
            {
                // A period's record repeats the columns that do not vary by period, so only the
                // periodic ones are taken from it. For period 2 a periodic column COST becomes
                // COST:2, added when first met.
                if (!periodic[static_cast<std::size_t>(f)])
                    continue;
                columnKey += ":" + period;
                column = table.FindOrAddColumn(columnKey);
            }
            double value = 0;
            if (!NumberOf(v, value))
                return RefuseText(ctx, table, key, columnKey, v);
            if (value == kMissingMarker)
                value = kMissing;
            // insert reports false for a pair it already holds. The test comes after the period
            // has been joined to the column, so COST and COST:2 on one row are two cells and no
            // duplicate.
            const bool again = caseTable == nullptr ? !given.insert({row, column}).second
                                                    : !givenInCases.insert({nCase, key.str(), columnKey.str()}).second;
            if (again)
                return Refuse(ctx, table, key, columnKey, "a second record gives the row this column",
                              TABLE_DUPLICATE_ROW);
            if (caseTable == nullptr)
                table.AddValue(row, column, value);
            else
                caseTable->m_arrValues.Add(new CCaseValue(CaseRecordKey(ctx.model, key),
                                                          CaseRecordKey(ctx.model, columnKey), value, nullptr, 0));
        }
    }
    // Reached only when the whole result was read; a refused table names its bad cell and not
    // these counts.
    empty.Name(ctx);
    return 0;
}

// Cells of the matrix part. A database error is reported and ends the part;
// what it added stays and the table is still delivered.
void ReadMatrixPart(CModelDbReadContext& ctx, const CGenericTableSpec& spec, const CString& tableName,
                    CGatheredTable& table, std::set<CCaseTable*>& filled)
{
    CModelDbQuery query;
    // Most of the shape is fixed by the query, but the spec's case table name still decides where
    // case cells go.
    if (!BuildMatrixPartQuery(tableName, ctx.model, ctx.sql, query))
        return;
    auto rs = ctx.Run(query);
    if (!rs)
        return;
    // The field index is negative for a column the query lacks. CASEID and PERIOD may be absent,
    // in which case the cells belong to the base model and carry no period; the other three are
    // required.
    const int caseField = rs->GetFieldIndex("CaseID");
    const int rowField = rs->GetFieldIndex("ROWNAMES");
    const int columnField = rs->GetFieldIndex("COLNAMES");
    const int periodField = rs->GetFieldIndex("PERIOD");
    const int valueField = rs->GetFieldIndex("VALUE");
    if (rowField < 0 || columnField < 0 || valueField < 0)
        return;
    EmptyKeys empty;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int nCase = 0;
        if (caseField >= 0)
        {
            const CDbValue& v = rs->GetValue(caseField);
            if (v.IsNull())
            {
                ++empty.caseId;
                continue;
            }
            nCase = static_cast<int>(v.AsInt());
        }
        CString key, columnKey, period;
        if (!TextOf(rs->GetValue(rowField), key))
        {
            ++empty.row;
            continue;
        }
        if (periodField >= 0)
        {
            if (!TextOf(rs->GetValue(periodField), period))
            {
                ++empty.period;
                continue;
            }
            // Here the period goes onto the row key and not the column: row ABC in period 2
            // becomes ABC:2.
            if (period != "*")
                key += ":" + period;
        }
        if (!TextOf(rs->GetValue(columnField), columnKey))
        {
            ++empty.column;
            continue;
        }
        const CDbValue& v = rs->GetValue(valueField);
        // Starts as missing and stays so for a NULL, since NumberOf is not called for one.
        double value = kMissing;
        if (!v.IsNull() && !NumberOf(v, value))
        {
            // The result code is dropped because this function returns nothing;
            // GatherModelTableFromDatabase sees the refusal by the column that Refuse left in the
            // table.
            RefuseText(ctx, table, key, columnKey, v);
            return;
        }
        if (nCase < 1)
        {
            const int row = table.FindOrAddRow(key, key);
            table.AddValue(row, table.FindOrAddColumn(columnKey), value);
            continue;
        }
        CAssembledCase* assembled = AssembledCaseForRecord(ctx.model, nCase);
        if (assembled == nullptr)
            continue;
        CCaseTable* caseTable = CaseTableIn(*assembled, spec.caseTableName);
        // A case table marked by an earlier read takes nothing more, unless this read has filled
        // it itself.
        if (caseTable->m_bFlag == kLoadedFromDatabase && filled.count(caseTable) == 0)
            continue;
        filled.insert(caseTable);
        caseTable->m_arrValues.Add(
            new CCaseValue(CaseRecordKey(ctx.model, key), CaseRecordKey(ctx.model, columnKey), value, nullptr, -1));
    }
    empty.Name(ctx);
}

// A field holding a number (not NULL and not a text).
bool NumberField(const CDbValue& v, double& value)
{
    // Stricter than NumberOf: a number kept as text is passed over here and does not refuse the
    // table.
    if (v.IsNull() || v.GetKind() == CDbValue::kindText)
        return false;
    value = v.AsDouble();
    return true;
}

// A row key found or appended with itself as its text.
int RowOf(CGatheredTable& table, const CString& key)
{
    return table.FindOrAddRow(key, key);
}

// The RFG specification of each blend of BLNSPEC: rows TYPE, AREA, PHASE,
// SEASON and EQUATION, one column per blend.
int ReadRfgBlendSpecs(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto rs = ctx.Run(BuildRfgBlendSpecQuery(ctx.model, ctx.sql));
    if (!rs)
        return 10;
    // In the order of the query's fields 1 to 5; field 0 is the blend. Changing one side without
    // the other would file values under the wrong row.
    static const char* const kRows[] = {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION"};
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString blend;
        if (!TextOf(rs->GetValue(0), blend))
            continue;
        for (int f = 0; f < 5; ++f)
        {
            double value = 0;
            // The row and column are added only after a number was found, so a blend without any
            // numbers leaves no empty column.
            if (!NumberField(rs->GetValue(f + 1), value))
                continue;
            const int row = RowOf(table, kRows[f]);
            table.AddValue(row, table.FindOrAddColumn(blend), value);
        }
    }
    return 0;
}

// The inventory limits of PINV: columns PCOST, HCOST, MIN, MAX and TARG, a
// colon and the period for a period other than "*", on the material's row.
int ReadInventoryLimits(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto rs = ctx.Run(BuildInventoryLimitQuery(ctx.model, ctx.sql));
    if (!rs)
        return 10;
    static const char* const kColumns[] = {"PCOST", "HCOST", "MIN", "MAX", "TARG"};
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString material, period;
        if (!TextOf(rs->GetValue(0), material))
            continue;
        // The row is added before the period is looked at, so a material whose period is empty
        // still appears in the table. The limits follow in fields 2 to 6, in the order of
        // kColumns.
        const int row = RowOf(table, material);
        if (!TextOf(rs->GetValue(1), period))
            continue;
        for (int f = 0; f < 5; ++f)
        {
            double value = 0;
            if (!NumberField(rs->GetValue(f + 2), value))
                continue;
            // A MIN for period 2 goes to column MIN:2, one for "*" to plain MIN.
            const CString column = period == "*" ? CString(kColumns[f]) : CString(kColumns[f]) + ":" + period;
            table.AddValue(row, table.FindOrAddColumn(column), value);
        }
    }
    return 0;
}

// The exclusions of the virtual pools: a pool kept out of sales (row SELL),
// out of blends (rows B: and the blend) and out of submodels (rows S: and
// the submodel), each a cell of 0 in the pool's column.
int ReadVirtualPoolExclusions(CModelDbReadContext& ctx, CGatheredTable& table)
{
    IExtendedTagLookup& tags = Services::Get().tags();
    const std::vector<CModelDbQuery> queries = BuildVirtualPoolExclusionQueries(ctx.model, ctx.sql);
    for (std::size_t q = 0; q < queries.size(); ++q)
    {
        auto rs = ctx.Run(queries[q]);
        if (!rs)
            return 10;
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CString pool, excluded, text;
            // The position in the list tells the kind: 0 sales, 1 blends, 2 submodels. The sales
            // query has the pool in field 0; the other two give the excluded tag, its text and
            // then the pool.
            if (q == 0)
            {
                if (!TextOf(rs->GetValue(0), pool))
                    continue;
                tags.AddPoolName("SELL");
                const int row = table.FindOrAddRow("SELL", CString());
                table.AddValue(row, table.FindOrAddColumn(pool), 0.0);
                continue;
            }
            if (!TextOf(rs->GetValue(0), excluded) || !TextOf(rs->GetValue(2), pool))
                continue;
            // The answer is not tested, because a missing text must not drop the exclusion.
            TextOf(rs->GetValue(1), text);
            const int row = table.FindOrAddRow((q == 1 ? "B:" : "S:") + excluded, text);
            table.AddValue(row, table.FindOrAddColumn(pool), 0.0);
        }
    }
    return 0;
}

void CopyErrorField(char* field, const CString& text)
{
    // A request may leave out either field. One that is given must have room for 8 characters: it
    // is padded with blanks and gets no terminating zero, and a longer key such as MATERIAL10 is
    // cut to MATERIAL.
    if (field == nullptr)
        return;
    const std::string s = text.str().substr(0, 8);
    std::memset(field, ' ', 8);
    std::memcpy(field, s.data(), s.size());
}

} // namespace

int GatherModelTableFromDatabase(CModelDbReadContext& ctx, const CString& tableName, CGatheredTable& table)
{
    const CGenericTableSpec spec = BuildGenericTableSpec(tableName, ctx.model, ctx.sql);
    // An unknown name and a table without a query both answer 0 with table left empty.
    if (!spec.served || !spec.hasQuery)
        return 0;
    std::set<CCaseTable*> filled;
    const int first = ReadFirstStage(ctx, spec, table, filled);
    if (first != 0)
        return first;
    if (spec.matrixPart)
    {
        // The matrix part returns nothing, so its outcome is read from what it left behind: a
        // refused column first, then an error text. The refusal must be tested first because
        // Refuse sets ctx.error too, and the result would otherwise be 10.
        ReadMatrixPart(ctx, spec, tableName, table, filled);
        // A database error of the matrix part delivers nothing rather than a
        // table with part of its cells.
        if (!table.m_refusedColumn.IsEmpty())
            return TABLE_VALUE_IS_TEXT;
        if (!ctx.error.IsEmpty())
            return 10;
    }
    int special = 0;
    if (spec.rfgSpecs)
        special = ReadRfgBlendSpecs(ctx, table);
    else if (spec.inventoryLimits)
        special = ReadInventoryLimits(ctx, table);
    if (special == 0 && spec.virtualPools)
        special = ReadVirtualPoolExclusions(ctx, table);
    if (special != 0)
        return special;
    // Marked at the very end, since a flag set while records are still coming would make the
    // stages above skip the rest of the same case.
    for (CCaseTable* caseTable : filled)
        caseTable->m_bFlag = kLoadedFromDatabase;
    return 0;
}

int ReadModelTableFromDatabaseGeneric(CModelDbReadContext& ctx, const CString& tableName, const EngineTableRequest& req)
{
    CGatheredTable table;
    const int result = GatherModelTableFromDatabase(ctx, tableName, table);
    // Only these two results come with a refused cell, so the request's error fields stay
    // untouched for the others.
    if (result == TABLE_VALUE_IS_TEXT || result == TABLE_DUPLICATE_ROW)
    {
        CopyErrorField(req.errorKey8, RemoveColons(table.m_refusedKey));
        CopyErrorField(req.errorColumn8, RemoveColons(table.m_refusedColumn));
    }
    if (result != 0)
        return result;
    return DeliverModelDatabaseTable(ctx.model, tableName, table, req);
}
