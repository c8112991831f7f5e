// The CASE and EXPERT tables copied into the input image (see the header).
#include "results/runrecords/InputImageCaseTables.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseState.h"
#include "host/ExtendedTagNames.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "platform/afx/TypedPtrArray.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "results/runrecords/InputImageWorkbooks.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// Registers the warning texts used below. Both public functions call it first, so the texts are
// there whichever of them is entered.
void AddStrings()
{
    static const StringTableEntry kTexts[] = {
        {IDS_EXISTING_TABLE_UNREADABLE, "Unable to retrieve data from existing table"},
        {IDS_CASE_DB_MISSING_COLUMN, "The database format CASE table %1[%2] is missing the %3 column."},
        {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
    };
    AddStringTableEntries(kTexts, sizeof kTexts / sizeof kTexts[0]);
}

// "Sxxx" (four characters, not SELL) names the submodel xxx.
bool IsSubmodelTableName(const CString& table)
{
    // For example "SABC" names submodel ABC. The test is case-sensitive, so "sabc" is taken as an
    // ordinary table name.
    return table.GetLength() == 4 && table[0] == 'S' && table != "SELL";
}

// Only a "*" in the very first position counts; the empty test must come first because text[0]
// needs a character.
bool IsComment(const CString& text)
{
    return !text.IsEmpty() && text[0] == '*';
}

bool IsOneOfNoCase(const CString& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text.CompareNoCase(w) == 0)
            return true;
    return false;
}

// The copy of one source sheet: keyword blocks name the table whose row and
// column names the rows below them hold.
class CCaseSheetCopy
{
public:
    CCaseSheetCopy(WksFile& source, const CString& strTable)
        : m_source(source), m_bCase(strTable.CompareNoCase("Case") == 0), m_strKind(strTable)
    {
    }

    // FALSE when a row's first cell holds a number (the sheet is refused).
    bool Copy(std::vector<std::vector<CWorkbookValue>>& rows, int& nBadRow)
    {
        // One pass down the sheet that carries the current table name from row to row. k counts
        // source rows and m_nOutput the rows kept, so the two drift apart after the first blank
        // row: m_nHeaderRow is compared with k, m_nKeywordRow with m_nOutput.
        const int rowCount = m_source.WksGetRowCount();
        const int columnCount = m_source.WksGetColumnCount();
        for (int k = 0; k < rowCount; ++k)
        {
            if (IsSheetRowEmpty(k, m_source))
                continue;
            WksCellValue firstValue;
            m_source.WksGetCellValue(k, 0, firstValue);
            if (firstValue.state == 0)
            {
                nBadRow = k;
                return false;
            }
            const CString first = Cell(k, 0);
            if (!IsComment(first))
                ++m_nNonComment;
            ++m_nOutput;
            // The header is the first non-comment row after a keyword row. If "Table" is
            // non-comment row 0, the counter is set to 1; a comment row next leaves the count at
            // 0, and the row after it reaches 1 and becomes the header. Both counters start at -1,
            // so a leading comment row would match too, but the table name is still empty then.
            if (m_nNonComment == m_nHeaderCounter && !m_strTable.IsEmpty())
            {
                m_nHeaderRow = k;
                m_nHeaderCounter = -1;
            }
            if (m_bCase)
            {
                // These words open a block whose second cell names the table. The keywords in the
                // other branch end it by emptying the name, which leaves the rows after them
                // unconverted. The prefix tests there are case-sensitive, unlike the whole-word
                // tests.
                if (IsOneOfNoCase(first, {"REPLACEALL", "REPLACE", "Table"}))
                {
                    m_strTable = Cell(k, 1);
                    m_nKeywordRow = m_nOutput;
                    m_nHeaderCounter = m_nNonComment + 1;
                }
                else if (IsOneOfNoCase(first, {"MODEL", "EXPERT"}) || first.Left(8) == "MODIFIES" ||
                         first.Left(8) == "GENERATE" || first.Left(4) == "CASE")
                    m_strTable.Empty();
            }
            else if (first.CompareNoCase("IfTable") == 0)
                m_nHeaderRow = k;

            std::vector<CWorkbookValue> out(static_cast<std::size_t>(columnCount));
            // Cells must be converted from left to right: in an EXPERT row the table cell sets the
            // name that the row and column cells after it are looked up with.
            for (int l = 0; l < columnCount; ++l)
                out[static_cast<std::size_t>(l)] = Converted(k, l);
            rows.resize(static_cast<std::size_t>(m_nOutput) + 1);
            rows[static_cast<std::size_t>(m_nOutput)] = std::move(out);
        }
        return true;
    }

private:
    // Trailing blanks are cut here so that keyword, comment and name tests see the bare text.
    CString Cell(int row, int column)
    {
        CString text;
        m_source.WksGetCellString(row, column, text);
        text.TrimRight();
        return text;
    }

    // Reads the cell both as a value and as text, because the names are converted as text. A
    // numeric cell whose text a conversion changed is therefore written as text.
    CWorkbookValue Converted(int k, int l)
    {
        WksCellValue value;
        m_source.WksGetCellValue(k, l, value);
        const CString text = Cell(k, l);
        CString out = text;
        if (!IsComment(text))
            out = m_bCase ? ConvertCaseCell(k, l, text) : ConvertExpertCell(k, l, text);
        // A number no conversion touched stays a number.
        if (value.state == 0 && out == text)
            return CWorkbookValue::MakeNumber(value.value);
        return out.IsEmpty() ? CWorkbookValue::MakeEmpty() : CWorkbookValue::MakeText(out);
    }

    CString ConvertCaseCell(int k, int l, const CString& text)
    {
        // On the keyword row only the table name changes, "SABC" becoming "ABC". m_strTable keeps
        // the full name, since the lookups for the rows below need it.
        if (m_nOutput == m_nKeywordRow && l == 1)
            return IsSubmodelTableName(m_strTable) ? m_strTable.Right(3) : text;
        if (k == m_nHeaderRow)
            return !m_strTable.IsEmpty() && !text.IsEmpty() ? ColumnName(text) : text;
        // The keyword row is left out, or the word REPLACE itself would be looked up as a row
        // name.
        if (l == 0 && m_nOutput != m_nKeywordRow && !m_strTable.IsEmpty() && !text.IsEmpty())
            return RowName(text);
        return text;
    }

    CString ConvertExpertCell(int k, int l, const CString& text)
    {
        // The row starting with "IfTable" holds headings, not names. A blank cell returns before
        // the switch, so it does not clear the table name in force.
        if (text.IsEmpty() || k == m_nHeaderRow)
            return text;
        // Columns 0 to 2 and 5 to 7 each hold a table, row and column name; the other columns pass
        // unchanged. Storing the table name in cases 0 and 5 is what lets the cells to their right
        // be converted.
        switch (l)
        {
        case 0:
        case 5: m_strTable = text; return IsSubmodelTableName(text) ? text.Right(3) : text;
        case 1:
        case 6: return RowName(text);
        case 2:
        case 7: return ColumnName(text);
        default: return text;
        }
    }

    // Looks the name up under the table in force, so m_strTable must be set before the call.
    CString ColumnName(const CString& name) const
    {
        return ConvertColumnNameToExtendedTag(m_strTable, -1, name, m_noCodes, FALSE);
    }

    CString RowName(const CString& name)
    {
        // A three-character CAPS row is a capacity code: "C" goes in front.
        const bool capacity = m_strTable.CompareNoCase("CAPS") == 0 && name.GetLength() == 3;
        // A CAPS row "ABC" is looked up as "CABC"; a name of any other length goes in as it
        // stands.
        const CString converted =
            ConvertRowNameToExtendedTag(m_strTable, -1, capacity ? "C" + name : name, m_noCodes, FALSE);
        if (capacity)
        {
            // m_nOutput counts from 0, so 1 is added to give the sheet's own row number: output
            // row 4 is reported as row 5.
            char row[32];
            std::snprintf(row, sizeof row, "%d", m_nOutput + 1);
            WriteRunMessage("\" *** WARNING: Row " + name + " (destination row " + row + ") for TABLE " + m_strTable +
                                " in the TABLE " + m_strKind + " has been converted to \"\"" + converted + "\"\"\"",
                            RUNMSG_WARNING);
        }
        return converted;
    }

    // Held by reference: the source must stay open until Copy has returned.
    WksFile& m_source;
    const bool m_bCase;
    const CString m_strKind;
    // Stays empty; it only fills the code-list argument of the two name conversions.
    const CStringArray m_noCodes;
    // The table whose names are being converted; empty means that no block is open and names stay
    // as they are.
    CString m_strTable;
    int m_nKeywordRow = -1;
    int m_nHeaderCounter = -1;
    int m_nHeaderRow = -1;
    // Index of the last row kept, -1 before the first, so it is also the row's place in the image.
    int m_nOutput = -1;
    int m_nNonComment = -1;
};

} // namespace

BOOL WriteCaseTableImage(WksFile& source, CXlsxEditor& image, int nSheet, const CTableFile& entry,
                         const CString& strTable)
{
    AddStrings();
    std::vector<std::vector<CWorkbookValue>> rows;
    int badRow = -1;
    CCaseSheetCopy copy(source, strTable);
    // The whole sheet is converted in memory before the first cell is set, which is why a refused
    // sheet leaves the image sheet's cells alone.
    if (!copy.Copy(rows, badRow))
        return ShowWarningWithDetail(IDS_MIXED_ROWNAMES, entry.GetGivenFilePart(), entry.GetBracketPart());
    // Empty cells are set as well. When a cell is refused, those already set are not undone here.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!image.SetValue(nSheet, static_cast<int>(r), static_cast<int>(c), rows[r][c]))
            {
                WriteRunMessage("The input image " + image.GetPath() + " could not take the sheet " +
                                    image.GetSheetName(nSheet) + ": " + image.GetErrorMessage(),
                                RUNMSG_ERROR);
                return FALSE;
            }
    return TRUE;
}

BOOL WriteCaseTablesToInputImage(CQUOR32App& app, CQuorModelFile& model, const CString& strTable)
{
    AddStrings();
    if (model.m_settings.m_SaveInputToSpreadsheetsOn.GetValue() == 0 && !app.m_bInputImageExportRunning)
        return TRUE;
    if (app.m_model && app.m_model->IsGlobal() && !model.IsGlobal())
        return TRUE;
    CTypedPtrArray<CPtrArray, CTableFile*> files;
    model.GetEnabledTableFiles(strTable, files);
    if (files.GetSize() == 0)
    {
        Services::Get().status().SetStatusText(CString());
        return TRUE;
    }
    auto* image = dynamic_cast<CInputImageWorkbooks*>(&Services::Get().inputImage());
    // The cast succeeds only if the installed input image is a CInputImageWorkbooks, because
    // PrepareSheet is called on that class.
    if (image == nullptr)
    {
        WriteRunMessage("The " + strTable + " table of " + model.m_strModelName +
                            " was not copied into the input image: the input image is not available.",
                        RUNMSG_ERROR);
        return FALSE;
    }
    ReleaseWksFileCache(TRUE);
    CCaseState& state = GetCaseState(app);
    // Without a current case the number is 0, which selects the image whose file name has no case
    // suffix.
    const int caseNumber = state.m_pCurrentCase ? state.m_pCurrentCase->m_nCase : 0;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
    {
        const CTableFile& entry = *files[i];
        CString sheetName = entry.GetBracketPart();
        sheetName.MakeUpper();
        int sheet = -1;
        // Done before the source is opened, so a source that then fails already has its sheet in
        // the image. A null result has been reported by PrepareSheet; the source is still opened
        // and checked, but not copied.
        CXlsxEditor* book =
            image->PrepareSheet(model.m_strModelName, model.GetModelDirectory(), caseNumber, sheetName, sheet);
        // The file as the file system spells it; the file part as the
        // planner spelled it when there is none.
        CString path = entry.GetFullPath(model.GetModelDirectory());
        if (!FileExists(path))
            path = entry.GetGivenFilePart();
        std::unique_ptr<WksFile> source = OpenWksFile(path, entry.GetBracketPart(), GetProgramOptions().WorkbookIoMode);
        // The source is closed on every way out of the loop body, the two warnings included.
        if (source->error)
        {
            source->CloseWksFile();
            return ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, entry.GetGivenFilePart(),
                                         entry.GetBracketPart());
        }
        // Two columns are the least a keyword row needs: the keyword and the table name beside it.
        if (source->WksGetColumnCount() < 2)
        {
            source->CloseWksFile();
            return ShowWarningFormat2(IDS_CASE_DB_MISSING_COLUMN, entry.GetGivenFilePart(), entry.GetBracketPart());
        }
        if (book != nullptr)
            WriteCaseTableImage(*source, *book, sheet, entry, strTable);
        source->CloseWksFile();
    }
    return TRUE;
}
