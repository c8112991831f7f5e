/*
 * Writes a model's input tables into xlsx workbooks, one per model folder and case, with a sheet
 * for each table. WriteTable decides whether a table is wanted, has NameWriter put its names into
 * the right form, builds all cells in memory and only then asks PrepareSheet for the sheet.
 * PrepareSheet also serves callers that fill a sheet themselves. The workbooks stay open in
 * m_reports from one table to the next until Finish saves and closes them, so Finish belongs after
 * the last table.
 */
#include "results/runrecords/InputImageWorkbooks.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/ExtendedTagNames.h"
#include "host/HostModelServices.h"
#include "model/CrudeReferenceTables.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/Path.h"
#include "platform/workbook/WorkbookApplication.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <vector>

namespace
{

BOOL IsOn(int value)
{
    return value != 0 ? TRUE : FALSE;
}

// "Sxxx" (four characters, not SELL) is shown as "xxx".
CString ShortSheetName(const CString& table)
{
    if (table.GetLength() == 4 && table[0] == 'S' && table != "SELL")
        return table.Right(3);
    return table;
}

// Tests the three characters after the "S", so with ABC in the list both "SABC" and the longer
// "SABCXY" match, while "SAB" is too short.
BOOL IsListedCrudeUnit(const CString& name, const CStringArray& codes)
{
    if (name.GetLength() < 4 || name[0] != 'S')
        return FALSE;
    const CString code = name.Mid(1, 3);
    for (INT_PTR i = 0; i < codes.GetSize(); ++i)
        if (codes[i] == code)
            return TRUE;
    return FALSE;
}

CWorkbookValue TextCell(const CString& text)
{
    return text.IsEmpty() ? CWorkbookValue() : CWorkbookValue::MakeText(text);
}

// Integers become doubles, which hold them exactly only up to 2 to the power 53. A value that is
// neither number nor text gives an empty cell.
CWorkbookValue Cell(const CResultsValue& value)
{
    if (const double* d = std::get_if<double>(&value))
        return CWorkbookValue::MakeNumber(*d);
    if (const long long* n = std::get_if<long long>(&value))
        return CWorkbookValue::MakeNumber(static_cast<double>(*n));
    if (const CString* s = std::get_if<CString>(&value))
        return TextCell(*s);
    return CWorkbookValue();
}

// A value that is not text gives an empty string, which TextCell then turns into an empty cell.
CString TextOf(const CResultsValue& value)
{
    const CString* s = std::get_if<CString>(&value);
    return s ? *s : CString();
}

// How the names of one table are written.
class NameWriter
{
public:
    NameWriter(const CQuorModelFile& model, const CString& table, const CString& sheet, BOOL converting)
        : m_table(table), m_sheet(sheet), m_converting(converting)
    {
        const CQuorModelFileTable* entry = model.FindTable(table);
        m_kind = entry ? entry->m_nKind : -1;
        m_modelType = model.m_settings.m_ModelType.GetValue();
        // Converting and expanding exclude each other, and converting wins. With neither on, the
        // names are written as they are stored.
        m_expanding = !converting && IsOn(model.m_settings.m_UseExtendedTagsOn.GetValue());
        if (m_expanding)
        {
            // Tables named by an extended sales name take their "S" short code as context.
            BOOL found = FALSE;
            // If the table is found as a sales name with short code ABC, the context is "SABC";
            // otherwise the table's own name serves.
            const CString code = Services::Get().tags().FindShortTag(TagKind::Sales, table, found);
            m_context = found ? "S" + code : table;
        }
    }

    // Must succeed before Row or KeyedColumn is used while converting: with m_codes empty no name
    // would count as a listed crude unit. Outside a conversion nothing is read and the answer is
    // TRUE.
    BOOL ReadCrudeUnitCodes(const CQuorModelFile& model)
    {
        return !m_converting || ReadCrudeCutsTable(theApp, &model, m_codes);
    }

    CString Row(const CString& name) const
    {
        if (m_converting)
        {
            // Only these three tables have rows that can name a crude unit; elsewhere the flag
            // stays FALSE even if a row name happens to match a code.
            const BOOL flag =
                (m_table == "BOUNDS" || m_table == "MIP" || m_table == "RATIO") && IsListedCrudeUnit(name, m_codes);
            return ConvertRowNameToExtendedTag(m_table, m_kind, name, m_codes, flag);
        }
        if (m_expanding)
        {
            BOOL found = FALSE;
            return Services::Get().tags().ExpandSubmodelTableEntry(name, m_context, m_modelType, found);
        }
        return name;
    }
    CString Text(const CString& text) const
    {
        // Texts are expanded only in these three tables, through the same lookup as row names. A
        // conversion leaves texts alone, because m_expanding is then off.
        if (m_expanding && (m_table == "ALTTAGS" || m_table == "LOCTAGS" || m_table == "RFG"))
        {
            BOOL found = FALSE;
            return Services::Get().tags().ExpandSubmodelTableEntry(text, m_context, m_modelType, found);
        }
        return text;
    }
    // For tables with a ROWNAMES column. The crude-unit flag can be raised only on the sheet ROWS.
    CString KeyedColumn(const CString& name) const
    {
        if (m_converting)
            return ConvertColumnNameToExtendedTag(m_table, m_kind, name, m_codes,
                                                  m_sheet == "ROWS" && IsListedCrudeUnit(name, m_codes));
        if (m_expanding)
        {
            BOOL found = FALSE;
            return Services::Get().tags().ExpandColumnKeyword(name, m_context, m_modelType, found);
        }
        return name;
    }
    // For tables without a ROWNAMES column: the extended-tags setting has no effect on their
    // headings, only a conversion does.
    CString PlainColumn(const CString& name) const
    {
        return m_converting ? ConvertColumnNameToExtendedTag(m_table, -1, name, m_codes, FALSE) : name;
    }

private:
    CString m_table;
    CString m_sheet;
    // Set only while expanding; the conversion functions are given m_table instead.
    CString m_context;
    CStringArray m_codes;
    BOOL m_converting = FALSE;
    BOOL m_expanding = FALSE;
    int m_kind = -1;
    int m_modelType = MODELTYPE_STANDARD;
};

// Each column is written as one block from row 0 down. The first refusal stops the loop and leaves
// the columns before it in the sheet.
BOOL StoreColumns(CXlsxEditor& book, int sheet, const std::vector<std::vector<CWorkbookValue>>& columns)
{
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!book.WriteColumnBlock(sheet, static_cast<int>(c), 0, columns[c]))
            return FALSE;
    return TRUE;
}

} // namespace

CInputImageWorkbooks::CInputImageWorkbooks() = default;

CInputImageWorkbooks::~CInputImageWorkbooks()
{
    // Saves workbooks that are still open when the object goes, in case Finish was not called; a
    // failure then shows only in the run log.
    if (m_reports && m_reports->GetWorkbookCount() > 0)
        Finish(CString());
}

CString CInputImageWorkbooks::ImagePath(const CString& modelFolder, int caseNumber)
{
    CString name = "QuorInputImage";
    if (caseNumber > 0)
    {
        char digits[16];
        // Three digits are the least, not the limit: case 7 gives QuorInputImage-007.xlsx and case
        // 1234 gives QuorInputImage-1234.xlsx. Case 0 or below gets no suffix.
        std::snprintf(digits, sizeof digits, "-%03d", caseNumber);
        name += digits;
    }
    return JoinPath(modelFolder, name + ".xlsx");
}

CXlsxEditor* CInputImageWorkbooks::PrepareSheet(const CString& modelName, const CString& modelFolder, int caseNumber,
                                                const CString& sheetName, int& sheet)
{
    // Created on first use, and again after Finish has dropped it.
    if (!m_reports)
        m_reports = std::make_unique<CWorkbookApplication>();
    const CString path = ImagePath(modelFolder, caseNumber);
    CString error;
    // An open workbook is recognised by its path. A table that arrives after Finish therefore
    // finds none, and the saved image is deleted and begun again.
    int index = m_reports->FindWorkbook(path);
    if (index < 0)
    {
        // The case's first table: an older image of the same name goes.
        if (IsFilePath(path) && !RemovePath(path))
        {
            CString message;
            AfxFormatString2(message, IDS_MGMT_UNABLE_TO_DELETE_ALL, path, modelName);
            WriteRunMessage(message, RUNMSG_ERROR);
            ShowWarning(message);
            return nullptr;
        }
        index = m_reports->AddWorkbook(sheetName, error);
        // Saving at once gives the workbook its path, by which the next table finds it. If that
        // fails, the workbook is closed unsaved so that no nameless one stays open; the separate
        // closing string keeps the save error for the message below.
        if (index >= 0 && !m_reports->SaveWorkbookAs(index, path, error))
        {
            CString closing;
            m_reports->CloseWorkbook(index, FALSE, closing);
            index = -1;
        }
        if (index < 0)
        {
            WriteRunMessage("The input image " + path + " could not be created: " + error, RUNMSG_ERROR);
            return nullptr;
        }
    }
    CXlsxEditor* book = m_reports->GetWorkbook(index);
    // A sheet of that name is used again, otherwise one is added. The sheet index is meaningful
    // only when a workbook is returned.
    sheet = book->FindSheet(sheetName);
    if (sheet < 0)
        sheet = book->AddSheet(sheetName);
    if (sheet < 0)
    {
        WriteRunMessage("The input image " + path + " could not take the sheet " + sheetName + ": " +
                            book->GetErrorMessage(),
                        RUNMSG_ERROR);
        return nullptr;
    }
    return book;
}

BOOL CInputImageWorkbooks::WriteTable(const CString& modelName, const CString& modelFolder, int caseNumber,
                                      const CResultsTable& table)
{
    IAppSession& session = AppSession();
    const BOOL converting = session.InputImageExportRunning() ? TRUE : FALSE;
    const CQuorModelFile* model = FindEngineModel(modelName);
    if (model == nullptr)
        return TRUE; // no model of that name is open: nothing asks for its image
    if (!IsOn(model->m_settings.m_SaveInputToSpreadsheetsOn.GetValue()) && !converting)
        return TRUE;
    // A global model's image holds only its own tables.
    if (session.Model() && session.Model()->IsGlobal() && !model->IsGlobal())
        return TRUE;
    // A table without rows or columns gets no sheet, and alone it does not cause an image file to
    // be created.
    if (table.m_rows.empty() || table.m_columns.empty())
        return TRUE;

    const CString sheetName = converting ? ShortSheetName(table.m_strName) : table.m_strName;
    NameWriter names(*model, table.m_strName, sheetName, converting);
    if (!names.ReadCrudeUnitCodes(*model))
    {
        WriteRunMessage("The input image of table " + table.m_strName + " was not written: the crude-unit codes of " +
                            modelName + " could not be read.",
                        RUNMSG_ERROR);
        return FALSE;
    }

    const std::size_t rowCount = table.m_rows.size();
    const std::size_t columnCount = table.m_columns.size();
    // A keyed table has ROWNAMES as a text column in first place; only then are row names and the
    // TEXT column treated specially.
    const BOOL keyed = table.m_columns[0].name == "ROWNAMES" && table.m_columns[0].type == ColumnType::Text;
    const BOOL hasText =
        keyed && columnCount > 1 && table.m_columns[1].name == "TEXT" && table.m_columns[1].type == ColumnType::Text;
    // The first column copied without name handling: 2 after ROWNAMES and TEXT, 1 after ROWNAMES
    // alone, 0 in a table that is not keyed.
    const std::size_t firstNumber = keyed ? (hasText ? 2 : 1) : 0;

    // Held by column because StoreColumns writes whole columns. Each has one cell more than the
    // table has rows: cell 0 is the heading, and table row r goes to cell r + 1.
    std::vector<std::vector<CWorkbookValue>> columns(columnCount, std::vector<CWorkbookValue>(rowCount + 1));
    for (std::size_t c = 0; c < columnCount; ++c)
    {
        const CString& name = table.m_columns[c].name;
        std::vector<CWorkbookValue>& column = columns[c];
        if (keyed && c == 0)
            column[0] = CWorkbookValue(); // A1 keeps what the sheet held
        else if (keyed && hasText && c == 1)
            column[0] = CWorkbookValue::MakeText("TEXT");
        else
            column[0] = TextCell(keyed ? names.KeyedColumn(name) : names.PlainColumn(name));
        for (std::size_t r = 0; r < rowCount; ++r)
        {
            const CResultsValue& value = table.m_rows[r][c];
            if (keyed && c == 0)
                column[r + 1] = TextCell(names.Row(TextOf(value)));
            else if (keyed && c < firstNumber)
                column[r + 1] = TextCell(names.Text(TextOf(value)));
            else
                column[r + 1] = Cell(value);
        }
    }

    // Reached only once all cells are ready, so unreadable crude-unit codes neither create a file
    // nor delete an older one.
    int sheet = -1;
    CXlsxEditor* book = PrepareSheet(modelName, modelFolder, caseNumber, sheetName, sheet);
    if (book == nullptr)
        return FALSE;
    if (!StoreColumns(*book, sheet, columns))
    {
        WriteRunMessage("The input image of table " + table.m_strName + " was not written: " + book->GetErrorMessage(),
                        RUNMSG_ERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CInputImageWorkbooks::Finish(const CString&)
{
    if (!m_reports)
        return TRUE;
    BOOL all = TRUE;
    // Runs from the last workbook down, so that closing one does not shift the indexes still to be
    // visited.
    for (int i = m_reports->GetWorkbookCount() - 1; i >= 0; --i)
    {
        // Read before closing, since the message below needs the path when the workbook may no
        // longer be there to ask.
        const CString path = m_reports->GetWorkbook(i)->GetPath();
        CString error;
        if (!m_reports->CloseWorkbook(i, TRUE, error))
        {
            WriteRunMessage("The input image " + path + " could not be saved: " + error, RUNMSG_ERROR);
            CString ignored;
            // A workbook that could not be saved is closed without saving, so one failure does not
            // keep the others from being saved.
            m_reports->CloseWorkbook(i, FALSE, ignored);
            all = FALSE;
        }
    }
    // Dropped even after a failure, so calling Finish again does not retry the save. Workbook
    // pointers handed out by PrepareSheet must not be used past this point.
    m_reports.reset();
    return all;
}

// Must run before tables are written: the CASE and EXPERT copy refuses to work with any other kind
// of input image. The services take over ownership of the object.
void InstallInputImage()
{
    Services::Get().SetInputImage(std::make_unique<CInputImageWorkbooks>());
}
