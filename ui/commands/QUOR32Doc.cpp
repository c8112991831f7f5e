/*
 * Gives the program's document its path and answers two automation queries as comma-joined text:
 * the case numbers in an XML file and the entry names of one model table. For the entries, the raw
 * table's rows are first filtered by their DISABLE and REPORT cells and stripped of prefixes; then
 * the case is built from the given state and the rows it changes are added if not yet listed. Both
 * halves use the same exclusion rule and the same prefix stripping, so their names can be
 * compared. The two queries are static and touch no document's members.
 */
#include "ui/commands/QUOR32Doc.h"

#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "model/QuorModelFile.h"
#include "platform/xml/XmlDocument.h"
#include "util/ModelFolderFiles.h"

#include <cstdlib>
#include <set>

namespace
{
constexpr double kNoValue = 1e30;

bool IsEmptyCell(const CString& cell)
{
    CString trimmed = cell;
    trimmed.Trim();
    return trimmed.IsEmpty();
}

// A DISABLE value other than "no value" keeps the row out, and so does a
// REPORT value of 0 or less.
bool ExcludesRow(const CString& column, double value)
{
    // The comparison is exact: a DISABLE of 1e30 keeps the row, while 0 differs from it and drops
    // the row.
    if (column == "DISABLE")
        return value != kNoValue;
    if (column == "REPORT")
        return value <= 0;
    return false;
}

// Another change of the case's table to the same row that disables it or
// turns its report off.
bool IsRowExcludedByCase(const CCaseTable& table, const CString& row)
{
    for (int i = 0; i < table.m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* change = table.m_arrValues[i];
        if (change && change->m_strRow == row && change->m_strColumn != "DUMMY" &&
            ExcludesRow(change->m_strColumn, change->m_dValue))
            return true;
    }
    return false;
}

void Append(CString& list, const CString& entry)
{
    if (!list.IsEmpty())
        list += ",";
    list += entry;
}
} // namespace

CQUOR32Doc::CQUOR32Doc()
{
    SetPathByRule();
    SetModifiedFlag(FALSE);
}

void CQUOR32Doc::SetPathByRule()
{
    const CString& model = GetCurrentModelName();
    SetPathName(model.IsEmpty() ? GetProgramDirectoryFilePath("ScraDEI") : model, FALSE);
}

BOOL CQUOR32Doc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Set after the base class has accepted the new document; if it refuses, path and flag stay as
    // the base class left them.
    SetPathByRule();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CQUOR32Doc::OnFinalRelease()
{
    SetModifiedFlag(FALSE);
    return m_bReleaseOnFinalRelease;
}

BOOL CQUOR32Doc::ReadCaseNumbersXml(const CString& strFile, CString& strNumbers)
{
    strNumbers.Empty();
    CXmlDocument document;
    if (!document.LoadFile(strFile))
        return FALSE;
    const CXmlElement root = document.GetRoot();
    // Readable XML with another root counts as success with an empty list; only a failed load
    // gives FALSE.
    if (root.GetName() != "Cases")
        return TRUE;
    for (const CXmlElement& entry : root.GetChildren("Case"))
    {
        CString text;
        if (!entry.GetAttribute("Number", text))
            continue;
        // "7" becomes "007" and "1234" stays as it is; text that does not start with a number
        // becomes "000", because atoi returns 0 for it.
        CString number;
        number.Format("%03d", std::atoi(text.GetString()));
        Append(strNumbers, number);
    }
    return TRUE;
}

CString CQUOR32Doc::RemoveEntryPrefix(const CString& strTable, const CString& strRow, BOOL bGlobalModel,
                                      BOOL bExtendedTags)
{
    CString name = strRow;
    // In CAPS, "CABC" becomes "ABC" with the minimum of 4 but stays whole with the global minimum
    // of 5.
    const int minimum = bGlobalModel ? 5 : 4;
    if ((strTable == "CAPS" && name.Left(1) == "C") || (strTable == "PROCLIM" && name.Left(1) == "Z"))
    {
        if (name.GetLength() >= minimum)
            name = name.Mid(1);
    }
    // Runs after the table letter is gone, so "C:ABC" in CAPS loses both characters and becomes
    // "ABC".
    if (bExtendedTags && name.Left(1) == ":")
        name = name.Mid(1);
    return name;
}

BOOL CQUOR32Doc::ListTableEntries(int nCase, const CString& strTable, const RawTableRows& raw, CCaseState& state,
                                  CString& result)
{
    result.Empty();
    const int caseNumber = nCase < 0 ? 0 : nCase;
    const CQuorModelFile* model = state.m_pModel;
    const BOOL global = model && model->IsGlobal();
    const BOOL extendedTags = model && model->m_settings.m_UseExtendedTagsOn.GetValue();

    std::set<CString> entries;
    if (!raw.empty())
    {
        int rowNames = -1, disable = -1, report = -1;
        for (size_t c = 0; c < raw[0].size(); ++c)
        {
            if (raw[0][c] == "ROWNAMES")
                rowNames = static_cast<int>(c);
            else if (raw[0][c] == "DISABLE")
                disable = static_cast<int>(c);
            else if (raw[0][c] == "REPORT")
                report = static_cast<int>(c);
        }
        // A column that was not found (-1) or a row shorter than the header reads as an empty
        // cell.
        auto cell = [](const std::vector<CString>& row, int column)
        { return column >= 0 && column < static_cast<int>(row.size()) ? row[column] : CString(); };
        if (rowNames < 0)
            return FALSE;
        for (size_t r = 1; r < raw.size(); ++r)
        {
            const CString disabled = cell(raw[r], disable);
            const CString reported = cell(raw[r], report);
            // Blank cells must be ruled out first: atof turns them into 0, which would exclude the
            // row under both rules.
            if (!IsEmptyCell(disabled) && ExcludesRow("DISABLE", std::atof(disabled.GetString())))
                continue;
            if (!IsEmptyCell(reported) && ExcludesRow("REPORT", std::atof(reported.GetString())))
                continue;
            const CString name = RemoveEntryPrefix(strTable, cell(raw[r], rowNames), global, extendedTags);
            Append(result, name);
            entries.insert(name);
        }
    }

    // Without assembled cases, or without this case or table below, the raw table's entries alone
    // are the full answer.
    if (state.m_arrAssembledCases.GetSize() == 0)
        return TRUE;
    CAssembledCase* assembled = FindAssembledCase(state.m_arrAssembledCases, caseNumber, state.GetModelName());
    if (!assembled)
        return TRUE;
    BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *assembled);
    const CCaseTable* table = FindCaseTable(assembled->m_arrTables, strTable);
    if (!table)
        return TRUE;
    for (int i = 0; i < table->m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* change = table->m_arrValues[i];
        if (!change || change->m_strColumn == "DUMMY" || ExcludesRow(change->m_strColumn, change->m_dValue))
            continue;
        const CString name = RemoveEntryPrefix(strTable, change->m_strRow, global, extendedTags);
        // The listed names are compared stripped, but the exclusion check needs the unstripped row
        // name because the case table stores it that way.
        if (entries.count(name) || IsRowExcludedByCase(*table, change->m_strRow))
            continue;
        // A row the case changes in several columns is listed once.
        Append(result, name);
        entries.insert(name);
    }
    return TRUE;
}
