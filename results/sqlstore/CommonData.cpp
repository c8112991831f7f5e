/*
 * Loads the stored settings and the run-to-model pairs into two in-memory maps, from which the
 * look-ups then answer without touching the database. The loads must run before the look-ups,
 * since a look-up on an empty map just reports no entry. Both loads skip rows whose key columns
 * are null and keep the first row seen for a key.
 */
#include "results/sqlstore/CommonData.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

void QUORDBCommonData::LoadSettings()
{
    // Without a connection the map stays as it is, so later look-ups give null rather than an
    // error.
    if (!m_pConnection)
        return;
    // The dialect quotes the view name, while the column names below carry fixed double quotes.
    // GetValue further down goes by position in this select list, so the list and the indexes must
    // change together.
    const CString view = m_pConnection->GetDialect().QuoteIdentifier("RN_Settings");
    auto rs = m_pConnection->OpenRecordset(
        "SELECT \"SolutionID\", \"CaseID\", \"ModelID\", \"SettingTypeID\", \"TextValue\", \"IntegerValue\", "
        "\"DoubleValue\", \"DateValue\", \"Keyword\", \"DataTypeID\" FROM " +
        view);
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        // Keyword is column 8, the data type 9, the model 2, the run 0 and the case 1. A null in
        // one of them leaves no usable key or no way to choose the value column.
        const CDbValue keyword = rs->GetValue(8), type = rs->GetValue(9), model = rs->GetValue(2),
                       solution = rs->GetValue(0), cse = rs->GetValue(1);
        if (keyword.IsNull() || type.IsNull() || model.IsNull() || solution.IsNull() || cse.IsNull())
            continue;
        const auto key = std::make_tuple(keyword.AsText().str(), static_cast<long>(solution.AsInt()),
                                         static_cast<int>(cse.AsInt()), static_cast<int>(model.AsInt()));
        // Repeated keys are dropped before the value is read, so the first non-null value stands.
        if (m_settings.count(key))
            continue;
        CDbValue value;
        // The data type says which one of the four value columns counts: type 3 with DoubleValue
        // 2.5 stores 2.5, even if TextValue is filled too. Other types leave the value null, and
        // such a row is not stored.
        switch (type.AsInt())
        {
        case 1:
            if (!rs->GetValue(4).IsNull())
                value = CDbValue(rs->GetValue(4).AsText());
            break;
        case 2:
            if (!rs->GetValue(5).IsNull())
                value = CDbValue(rs->GetValue(5).AsInt());
            break;
        case 3:
            if (!rs->GetValue(6).IsNull())
                value = CDbValue(rs->GetValue(6).AsDouble());
            break;
        case 4:
            if (!rs->GetValue(7).IsNull())
                value = CDbValue(rs->GetValue(7).AsDate());
            break;
        default: break;
        }
        // Nothing stored: a later row with the same keys may still give the value.
        if (!value.IsNull())
            m_settings.emplace(key, value);
    }
}

void QUORDBCommonData::LoadSolutions()
{
    if (!m_pConnection)
        return;
    auto rs = m_pConnection->OpenRecordset("SELECT \"SolutionID\", \"ModelID\" FROM \"PrSolution\"");
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        const CDbValue solution = rs->GetValue(0), model = rs->GetValue(1);
        // emplace leaves an existing entry alone, so a second row for the same run does not change
        // its model.
        if (!solution.IsNull() && !model.IsNull())
            m_solutionModels.emplace(static_cast<long>(solution.AsInt()), static_cast<int>(model.AsInt()));
    }
}

CDbValue QUORDBCommonData::LookupValue(const CString& strKeyword, long nSolutionId, int nCaseId, int nModelId) const
{
    auto it = m_settings.find(std::make_tuple(strKeyword.str(), nSolutionId, nCaseId, nModelId));
    return it == m_settings.end() ? CDbValue() : it->second;
}

int QUORDBCommonData::GetModelId(long nSolutionId) const
{
    auto it = m_solutionModels.find(nSolutionId);
    return it == m_solutionModels.end() ? -1 : it->second;
}
