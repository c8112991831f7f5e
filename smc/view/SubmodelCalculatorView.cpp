/*
 * Holds the calculator's rows, columns and coefficients in m_pSmcData, shows a scrolled part of
 * them in m_grid and runs the commands on them. FillGrid copies data to cells and StoreGridEdits
 * copies cells back and counts again; a command that changes the data must fill before it stores,
 * or the old cells would overwrite the new values. OnInitialUpdate loads the data, sizes the grid
 * and then reads a .smc file if one is named. The solving is left to CSubmodelCalculation objects
 * made on demand over the same data. m_pSmcData points at what m_pOwnedData holds, so the two are
 * changed together.
 */
#include "smc/view/SubmodelCalculatorView.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseState.h"
#include "formats/RunFiles.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Archive.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "smc/SmcStrings.h"
#include "smc/view/SubmodCalcResultSelect.h"
#include "smc/view/SubmodelSelection.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{

const char* const kRhs = "RHS";

constexpr COLORREF Rgb(int r, int g, int b)
{
    // Red is the lowest byte, so Rgb(0, 0, 255) gives 0xFF0000.
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

constexpr COLORREF kBlack = Rgb(0, 0, 0);
constexpr COLORREF kWhite = Rgb(255, 255, 255);
constexpr COLORREF kBlue = Rgb(0, 0, 255);
constexpr COLORREF kGrey = Rgb(153, 153, 153);
constexpr COLORREF kGreen = Rgb(0, 153, 0);
constexpr COLORREF kRed = Rgb(255, 0, 0);
constexpr COLORREF kGreyText = Rgb(109, 109, 109);

bool StartsWith(const CString& text, const char* prefix)
{
    return text.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

// A coefficient can be filled from stored values while it is a placeholder, and again after an
// earlier import. A second Resolve or import therefore replaces imported values but leaves typed
// ones alone.
bool IsOpen(const CSubmodCalcCol& coefficient)
{
    return coefficient.m_dValue == kSmcPlaceholder || coefficient.m_nState == SMC_STATE_IMPORTED;
}

// A cell's value read back equals the stored one when it differs only by the
// editor's shortest text of the number (16 significant digits).
bool SameValue(double a, double b)
{
    if (a == b)
        return true;
    // The tolerance grows with the numbers: about 2.5e-13 for values near 250. Two equal values,
    // zeros included, have already returned above.
    return std::fabs(a - b) <= 1e-15 * std::max(std::fabs(a), std::fabs(b));
}

CString Extension(const CString& path)
{
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const int dot = path.ReverseFind('.');
    // A dot inside a folder name does not count: "run.1\block" has no extension, while
    // "run.1\block.smc" gives "smc". Without a dot or a slash both positions are -1 and the result
    // is empty.
    return dot > slash ? path.Mid(dot + 1) : CString();
}

// The arguments go on to a printf-style call, so a CString has to be cast to LPCTSTR by the
// caller.
template <class... Args>
CString Format(const char* format, Args... args)
{
    CString text;
    text.Format(format, args...);
    return text;
}

std::vector<CString> ColonFields(const CString& text)
{
    std::vector<CString> fields(6);
    SplitColonFields(text, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    return fields;
}

CString Number2d(int n)
{
    CString text;
    // Pads to two places, so 7 becomes " 7" and the labels keep their width up to 99.
    text.Format("%2d", n);
    return text;
}

// A linear search in which the first match wins; null when no value has both names.
const CRowColValue* FindValue(const std::vector<std::unique_ptr<CRowColValue>>& values, const CString& row,
                              const CString& column)
{
    for (const auto& value : values)
        if (value->m_strRow == row && value->m_strColumn == column)
            return value.get();
    return nullptr;
}

} // namespace

// An unlisted state gets a default-made result. SetCellStateColors tests the known flag before it
// touches the cell.
SmcStateColors GetSmcStateColors(int state)
{
    switch (state)
    {
    case SMC_STATE_UNSET: return {true, kWhite, kBlue};
    case SMC_STATE_TABLE: return {true, kBlack, kWhite};
    case SMC_STATE_CHANGED: return {true, kGrey, kWhite};
    case SMC_STATE_ENTERED: return {true, kBlue, kWhite};
    case SMC_STATE_IMPORTED: return {true, kGreen, kWhite};
    case SMC_STATE_CALCULATED: return {true, kRed, kWhite};
    default: return {};
    }
}

// ---- The grid ----

BOOL CSubmodelCalculatorGrid::Setup(int lines, int columns, BOOL wideRowColumn)
{
    m_nColumns = columns;
    m_bWide = wideRowColumn;
    m_bShowHeaders = TRUE;
    m_bPostEnterAfterCommit = TRUE;
    if (!InitGrid(lines))
        return FALSE;
    SelectCell(0, 0);
    // Set last, after InitGrid has succeeded: the view's fill, store and input methods do nothing
    // while IsSetUp is false.
    m_bSetUp = TRUE;
    return TRUE;
}

// The order of the first four columns is fixed: the view addresses Use, Balance, Row and Text as
// cells 0 to 3. The value columns after them are alike and have no name of their own.
void CSubmodelCalculatorGrid::BuildColumns(int columns, BOOL wideRowColumn)
{
    InstallSmcStrings();
    const CString yes = LoadResourceString(IDS_YES), no = LoadResourceString(IDS_NO);
    // Wide enough for the longer of the two words in the loaded language.
    AddColumn(CWizGridCol::FromResource(IDS_SMC_USE, WIZ_COL_YES_NO, std::max(yes.GetLength(), no.GetLength())));
    CWizGridCol balance = CWizGridCol::FromResource(IDS_SMC_BALANCE, WIZ_COL_NUMBER, 10);
    balance.SetDecimals(4);
    AddColumn(balance);
    AddColumn(CWizGridCol::FromResource(IDS_SMC_ROW, WIZ_COL_TEXT, wideRowColumn ? 30 : 8));
    AddColumn(CWizGridCol::FromResource(IDS_SMC_TEXT, WIZ_COL_TEXT, 20));
    for (int c = kFixedColumns; c < columns; ++c)
    {
        // The header stays empty here because the data column shown in this place changes with
        // scrolling; FillGrid writes the name.
        CWizGridCol value(CString(), WIZ_COL_NUMBER, 10);
        value.SetDecimals(4);
        AddColumn(value);
    }
}

void CSubmodelCalculatorGrid::ClearValueHeaders(int columns)
{
    for (int c = kFixedColumns; c < std::min(columns, GetColumnCount()); ++c)
        GetColumn(c).m_headerLines = {CString()};
}

// ---- The view ----

CSubmodelCalculatorView::CSubmodelCalculatorView(ISubmodelCalculatorHost& host, IAppSession& session)
    : m_host(host), m_session(session),
      m_export(session.Model() ? session.Model()->GetModelDirectory() : CString(), nullptr),
      m_pOwnedData(std::make_unique<CSmcFile>())
{
    InstallSmcStrings();
    // Points at an empty data object until something is loaded, so methods that run earlier have
    // valid data to read.
    m_pSmcData = m_pOwnedData.get();
    // The order has to match the SMC_BUTTON_ indexes, since CreateControls and UpdateCounts reach
    // the buttons by index while OnCommand finds them by command.
    const std::pair<UINT, UINT> buttons[SMC_BUTTON_COUNT] = {
        {IDS_SMC_RESOLVE, SMC_CMD_RESOLVE},
        {IDS_SMC_IMPORT_SOLUTION, SMC_CMD_IMPORT_SOLUTION},
        {IDS_SMC_CALC, SMC_CMD_CALC},
        {IDS_SMC_RESET, SMC_CMD_RESET},
        {IDS_SMC_RESET_PLACEHOLDER, SMC_CMD_RESET_PLACEHOLDER},
        {IDS_SMC_REFRESH, SMC_CMD_REFRESH},
        {IDS_SMC_CLIPBOARD, SMC_CMD_CLIPBOARD},
        {IDS_SMC_LEGEND, SMC_CMD_LEGEND},
        {IDS_SMC_HELP, SMC_CMD_HELP},
    };
    for (int b = 0; b < SMC_BUTTON_COUNT; ++b)
        m_buttons[b] = {buttons[b].first, buttons[b].second, TRUE};
    // Texts to stand in the labels until UpdateCounts writes the real counts.
    m_labels[0] = "Cols";
    m_labels[1] = "Rows";
    m_labels[2] = "-999";
}

CSubmodelCalculatorView::~CSubmodelCalculatorView() = default;

CQuorModelFile* CSubmodelCalculatorView::Model() const
{
    return m_session.Model();
}

bool CSubmodelCalculatorView::ExtendedTags() const
{
    // Without a model the answer is false, as in the two tests below, so callers need no null
    // check of their own.
    return Model() != nullptr && Model()->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

bool CSubmodelCalculatorView::DatabaseModel() const
{
    return Model() != nullptr && Model()->m_dbConnection.IsModelDatabase();
}

bool CSubmodelCalculatorView::PerCaseTables() const
{
    return Model() != nullptr && Model()->m_settings.m_UseVenkMGOn.GetValue() != 0;
}

// Made anew for each call, so it works on the data object and tag setting that hold at that
// moment. Do not keep one across a load, which replaces the data object.
CSubmodelCalculation CSubmodelCalculatorView::Calculation() const
{
    return CSubmodelCalculation(*m_pSmcData, ExtendedTags(), EngineDenseSolve());
}

CQuorModelFile* CSubmodelCalculatorView::ChooseModelFile() const
{
    return Model();
}

void CSubmodelCalculatorView::GetCoefficientTags(const CString& row, const CString& column, CString& quality,
                                                 CString& stream) const
{
    Calculation().GetCoefficientTags(row, column, quality, stream);
}

int CSubmodelCalculatorView::ValueColumnsShown() const
{
    return std::max(0, m_grid.GetColumnCount() - CSubmodelCalculatorGrid::kFixedColumns);
}

CString CSubmodelCalculatorView::UseText(bool use) const
{
    return LoadResourceString(use ? IDS_YES : IDS_NO);
}

void CSubmodelCalculatorView::SetVisibleCounts(bool clampAtZero)
{
    CSmcFile& data = *m_pSmcData;
    data.m_nVisibleRows = m_nLinesShown - 1;
    data.m_nVisibleColumns = m_nColumnsShown - CSubmodelCalculatorGrid::kFixedColumns;
    data.m_nLastFirstColumn = static_cast<int>(data.m_columns.size()) - data.m_nVisibleColumns;
    // The largest first row that still fills the grid: with 40 rows and 29 visible it is 11. With
    // fewer rows than lines it turns negative, which the clamp below or the one in ScrollTo sets
    // to 0.
    data.m_nLastFirstRow = static_cast<int>(data.m_rows.size()) - data.m_nVisibleRows;
    if (clampAtZero)
    {
        data.m_nLastFirstColumn = std::max(0, data.m_nLastFirstColumn);
        data.m_nLastFirstRow = std::max(0, data.m_nLastFirstRow);
    }
}

BOOL CSubmodelCalculatorView::OnInitialUpdate(const CString& documentPath)
{
    m_strDocumentPath = documentPath;
    // Also succeeds when a .smc path is pending, although nothing is loaded yet; the file is read
    // further down, once the grid exists.
    if (!LoadSubmodelData())
    {
        m_host.PostClose();
        return FALSE;
    }
    m_strCaption = LoadResourceString(IDS_SMC_TITLE);

    const int width = m_host.GetScreenWidth();
    // A screen of 1024 pixels gives 30 lines and 11 columns. The lower limits keep the activity
    // line with one row, and one value column beside the fixed ones.
    m_nLinesShown = std::max(2, width / 34);
    m_nColumnsShown = std::max(CSubmodelCalculatorGrid::kFixedColumns + 1, width / 90);
    // These models get two columns fewer, for example 9 in place of 11.
    if ((ExtendedTags() || DatabaseModel()) && m_nColumnsShown > 5)
        m_nColumnsShown -= 2;
    SetVisibleCounts(true);
    m_grid.Setup(m_nLinesShown, m_nColumnsShown, ExtendedTags());
    Calculation().CheckSquare();
    FillGrid();

    // A pending path goes before the document's path. The extension test ignores case, and a path
    // of another kind leaves the data built from the model in place.
    const CString path = !PendingSmcPath().IsEmpty() ? PendingSmcPath() : documentPath;
    if (Extension(path).CompareNoCase("Smc") == 0)
    {
        if (!LoadFile(path))
        {
            // A file that cannot be read closes the window: nothing half-read is shown.
            PendingSmcPath().Empty();
            m_host.PostClose();
            return FALSE;
        }
        // The file has replaced the data object, and the visible counts and scroll limits are kept
        // in that object, so they are set again before the grid is filled.
        SizeVisibleBlock();
        m_bControlsCreated = FALSE;
        Calculation().CheckSquare();
        FillGrid();
    }

    // Builds the caption as the title followed by the names, parted by ", ". The loop also leaves
    // m_strCurrentSubmodel on the last submodel, and FillGrid passes that as the table when it
    // makes row names.
    bool first = true;
    for (POSITION pos = CalculatorSubmodels().GetHeadPosition(); pos != nullptr;)
    {
        m_strCurrentSubmodel = CalculatorSubmodels().GetNext(pos);
        if (!first)
            m_strCaption += ", ";
        m_strCaption += GetSubmodelDisplayName(m_strCurrentSubmodel);
        first = false;
    }
    m_host.SetFrameTitle(m_strCaption);
    CreateControls();
    return TRUE;
}

BOOL CSubmodelCalculatorView::LoadSubmodelData()
{
    m_pSmcData->m_columns.clear();
    if (!PendingSmcPath().IsEmpty())
    {
        // A pending file brings its own data, so the case chosen earlier is dropped and no export
        // is made.
        CalculatorCase() = -1;
        return TRUE;
    }
    CQuorModelFile* model = Model();
    if (model == nullptr)
        return FALSE;
    // An ordinary model is exported from the table cache, so both of its files must exist.
    // Database models and models with tables per case skip this test.
    if (!DatabaseModel() && !PerCaseTables())
    {
        const CString folder = model->GetModelDirectory();
        if (!IsFilePath(JoinPath(folder, runfiles::kTableFile)) || !IsFilePath(JoinPath(folder, runfiles::kTableMap)))
        {
            ShowWarningId(IDS_SMC_NO_TABLE_CACHE);
            return FALSE;
        }
    }
    CQuorModelFile* chosen = ChooseModelFile();
    m_export.SetModelFiles(chosen, model);
    m_export.SetBaseDirectory(chosen->GetModelDirectory());
    m_export.SetSubmodels(&CalculatorSubmodels());
    // A negative number means that no case is chosen, and the export then keeps the case it has.
    if (CalculatorCase() >= 0)
        m_export.SetCase(CalculatorCase());
    if (const CCaseState* cases = m_session.CasesIfMade())
        m_export.SetCaseList(&cases->m_arrAssembledCases);
    const BOOL built = m_export.CreateSmcData();
    // The result is taken over before the success test, and the raw pointer is set at once: the
    // old object is gone after the first assignment, and m_pSmcData must not go on pointing at it.
    m_pOwnedData = m_export.TakeSmcData();
    m_pSmcData = m_pOwnedData.get();
    if (!built)
        return FALSE;
    // On a reset the grid size is known and the new data object needs its scroll limits. On the
    // first load the size is not known yet, and OnInitialUpdate does this later.
    if (m_nLinesShown > 0)
        SetVisibleCounts(true);
    return TRUE;
}

void CSubmodelCalculatorView::CreateControls()
{
    const bool database = DatabaseModel();
    m_buttons[SMC_BUTTON_RESOLVE].enabled = database ? FALSE : TRUE;
    m_buttons[SMC_BUTTON_IMPORT].enabled = database ? FALSE : TRUE;
    // The ranges count grid lines and columns: one more line for the activities, and the fixed
    // columns beside the values.
    m_nVScrollRange = static_cast<int>(m_pSmcData->m_rows.size()) + 1;
    m_nHScrollRange = static_cast<int>(m_pSmcData->m_columns.size()) + CSubmodelCalculatorGrid::kFixedColumns;
    m_bControlsCreated = TRUE;
    // Runs last and sets the import button again, by whether the results database can be read.
    UpdateCounts();
}

void CSubmodelCalculatorView::SizeVisibleBlock()
{
    const int width = m_host.GetScreenWidth();
    m_nLinesShown = width / 34;
    m_nColumnsShown = width / 90;
    SetVisibleCounts(false);
}

void CSubmodelCalculatorView::SetCellStateColors(int line, int column, const CSubmodCalcCol& value)
{
    const SmcStateColors colors = GetSmcStateColors(value.m_nState);
    if (!colors.known)
        return;
    m_grid.SetCellTextColor(line, column, colors.text);
    m_grid.SetCellBackColor(line, column, colors.back);
}

void CSubmodelCalculatorView::ColorRowName(int line, const CSubmodCalcRow& row)
{
    // Cell 2 is the row's name, shown in red while the row is marked as having a placeholder.
    m_grid.SetCellTextColor(line, 2, row.m_bHasPlaceholder ? kRed : kGreyText);
}

// Copies the visible part of the data into the cells, beginning at the first visible row and
// column. With a first visible column of 3, the first value column shows data column 3. It
// overwrites the cells, so edits that are to be kept must be stored before it is called.
void CSubmodelCalculatorView::FillGrid()
{
    if (!m_grid.IsSetUp())
        return;
    CSmcFile& data = *m_pSmcData;
    // Cells without a value must end up empty, because StoreGridEdits takes an empty cell to mean
    // that there is no activity or no coefficient.
    m_grid.ClearCells();
    m_grid.ClearValueHeaders(m_grid.GetColumnCount());
    const int columns = static_cast<int>(data.m_columns.size());
    int index = std::max(0, data.m_nFirstVisibleColumn);
    for (int display = CSubmodelCalculatorGrid::kFixedColumns; display < m_grid.GetColumnCount() && index < columns;
         ++display, ++index)
    {
        const CSubmodCalcCol& column = *data.m_columns[index];
        m_grid.GetColumn(display).m_headerLines = {GetColumnDisplayName(column.m_strName)};
        if (index != columns - 1)
        {
            // An unknown activity is shown as an empty cell, not as the number that marks it.
            if (column.m_dValue != kSmcNoValue)
                m_grid.SetCellValue(0, display, column.m_dValue);
            else
                m_grid.MarkCellChanged(0, display);
        }
        SetCellStateColors(0, display, column);
    }
    for (int c = 0; c < CSubmodelCalculatorGrid::kFixedColumns; ++c)
        m_grid.SetCellReadOnly(0, c, TRUE);

    const int rows = static_cast<int>(data.m_rows.size());
    int rowIndex = std::max(0, data.m_nFirstVisibleRow);
    for (int line = 1; line < m_grid.GetRowCount() && rowIndex < rows; ++line, ++rowIndex)
    {
        const CSubmodCalcRow& row = *data.m_rows[rowIndex];
        m_grid.SetCellYesNo(line, 0, row.m_bUse ? TRUE : FALSE);
        m_grid.SetCellText(line, 2, GetRowDisplayName(row.m_strName, m_strCurrentSubmodel));
        m_grid.SetCellText(line, 3, row.m_strText);
        for (int c = 1; c <= 3; ++c)
            m_grid.SetCellReadOnly(line, c, TRUE);
        // The Use setting of these rows cannot be changed in the grid. The first test takes any
        // row name that begins with P.
        if (StartsWith(row.m_strName, "P") || row.m_strName == "FIX" || row.m_strName == "FREE" ||
            row.m_strName == "MIN" || row.m_strName == "MAX")
            m_grid.SetCellReadOnly(line, 0, TRUE);
        // A balance that has not been worked out stays blank.
        if (row.m_dBalance != kSmcNoValue)
            m_grid.SetCellValueAndLock(line, 1, row.m_dBalance, TRUE);
        ColorRowName(line, row);
        int column = std::max(0, data.m_nFirstVisibleColumn);
        for (int display = CSubmodelCalculatorGrid::kFixedColumns;
             display < m_grid.GetColumnCount() && column < columns; ++display, ++column)
        {
            // Rows store just the coefficients they have. A missing one stays blank, and typing
            // into that cell makes StoreGridEdits add it.
            const CSubmodCalcCol* entry = row.FindEntry(data.m_columns[column]->m_strName);
            if (entry == nullptr)
                continue;
            m_grid.SetCellValue(line, display, entry->m_dValue);
            SetCellStateColors(line, display, *entry);
        }
    }
}

// Reads the visible cells back into the data and counts again. The cells are matched to the data
// by the first visible row and column, so this has to run before those change; Scroll keeps that
// order.
void CSubmodelCalculatorView::StoreGridEdits()
{
    if (!m_grid.IsSetUp())
        return;
    // Text still in the open editor is not in its cell yet, so it is committed before the cells
    // are read.
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    CSmcFile& data = *m_pSmcData;
    const int columns = static_cast<int>(data.m_columns.size());
    int index = std::max(0, data.m_nFirstVisibleColumn);
    for (int display = CSubmodelCalculatorGrid::kFixedColumns; display < m_grid.GetColumnCount() && index < columns;
         ++display, ++index)
    {
        CSubmodCalcCol& column = *data.m_columns[index];
        m_grid.GetColumn(display).m_headerLines = {column.m_strName};
        if (index == columns - 1)
            continue;
        // Emptying an activity makes the column unknown again, to be solved for by Calc.
        if (m_grid.IsCellEmpty(0, display))
        {
            if (column.m_dValue != kSmcNoValue)
            {
                column.m_dValue = kSmcNoValue;
                column.m_nState = SMC_STATE_UNSET;
                m_grid.MarkCellChanged(0, display);
            }
        }
        else
        {
            const double value = m_grid.GetCellValue(0, display);
            // Unchanged cells must not be stored: the assignment below marks the column as
            // entered, so without this test a mere scroll would turn calculated activities into
            // typed ones.
            if (!SameValue(value, column.m_dValue))
            {
                column.m_dValue = value;
                column.m_nState = SMC_STATE_ENTERED;
            }
        }
        SetCellStateColors(0, display, column);
    }

    const int rows = static_cast<int>(data.m_rows.size());
    int rowIndex = std::max(0, data.m_nFirstVisibleRow);
    for (int line = 1; line < m_grid.GetRowCount() && rowIndex < rows; ++line, ++rowIndex)
    {
        CSubmodCalcRow& row = *data.m_rows[rowIndex];
        // The cell holds the word shown, so it is compared with the same resource text that
        // UseText gives for a used row.
        row.m_bUse = m_grid.GetCellText(line, 0) == UseText(true);
        int column = std::max(0, data.m_nFirstVisibleColumn);
        for (int display = CSubmodelCalculatorGrid::kFixedColumns;
             display < m_grid.GetColumnCount() && column < columns; ++display, ++column)
        {
            const CString& name = data.m_columns[column]->m_strName;
            CSubmodCalcCol* entry = row.FindEntry(name);
            const bool empty = m_grid.IsCellEmpty(line, display) != FALSE;
            // There are four cases: an emptied cell removes the entry, a changed one updates it, a
            // filled blank adds one, and a blank without an entry needs nothing.
            if (entry != nullptr && empty)
                row.RemoveEntry(name);
            else if (entry != nullptr)
            {
                const double value = m_grid.GetCellValue(line, display);
                if (!SameValue(value, entry->m_dValue))
                {
                    CSubmodelCalculation::ApplyValueChange(*entry, value);
                    SetCellStateColors(line, display, *entry);
                }
            }
            else if (!empty)
            {
                auto added = std::make_unique<CSubmodCalcCol>(name);
                added->m_dValue = m_grid.GetCellValue(line, display);
                added->m_nState = SMC_STATE_ENTERED;
                // The colours are read before the move below, after which the pointer is empty.
                SetCellStateColors(line, display, *added);
                row.AddEntry(std::move(added));
            }
        }
        ColorRowName(line, row);
    }
    // Counted once, after the edits of all visible rows and columns are in the data.
    Calculation().CheckSquare();
    UpdateCounts();
    m_host.Invalidate();
}

void CSubmodelCalculatorView::UpdateCounts()
{
    // CheckSquare also brings the counts in the data up to date, so it must come before the labels
    // and the state text that read them.
    m_buttons[SMC_BUTTON_CALC].enabled = Calculation().CheckSquare();
    // This opens and closes the results database on each call, and StoreGridEdits ends with this
    // method, so stored edits pay for that too.
    m_buttons[SMC_BUTTON_IMPORT].enabled = CanReadResultsDatabase();
    AfxFormatString1(m_labels[0], IDS_SMC_COLS_COUNT, Number2d(m_pSmcData->m_nUnknownCount));
    AfxFormatString1(m_labels[1], IDS_SMC_ROWS_COUNT, Number2d(m_pSmcData->m_nUsedRowCount));
    AfxFormatString1(m_labels[2], IDS_SMC_PLACEHOLDER_COUNT, Number2d(m_pSmcData->m_nPlaceholderCount));
    m_strCalcState = DescribeCalcState(*m_pSmcData);
}

// Tests the placeholders first, because they block Calc whatever the other counts are. Then
// unknown columns are set against used rows: 5 unknown and 3 used asks for 2 more rows or 2 more
// activities, and 3 unknown and 5 used asks for the reverse.
CString CSubmodelCalculatorView::DescribeCalcState(const CSmcFile& data)
{
    CString text;
    const int unknown = data.m_nUnknownCount, used = data.m_nUsedRowCount;
    if (data.m_nPlaceholderCount > 0)
        text.Format("Calc needs every -999 coefficient given (%d left): Resolve fills them from the stored pool "
                    "values, or type a value.",
                    data.m_nPlaceholderCount);
    else if (unknown == 0)
        text = "Calc is ready: every column has its activity; Calc works out the balances.";
    else if (unknown == used)
        text = "Calc is ready: it solves the used rows for the unknown columns and works out the balances.";
    else if (used < unknown)
        text.Format("Calc needs one used row per unknown column: set Use to Yes on %d more row%s, or type the "
                    "activity of %d more column%s.",
                    unknown - used, unknown - used == 1 ? "" : "s", unknown - used, unknown - used == 1 ? "" : "s");
    else
        text.Format("Calc needs one used row per unknown column: set Use to No on %d row%s, or empty the activity of "
                    "%d more column%s.",
                    used - unknown, used - unknown == 1 ? "" : "s", used - unknown, used - unknown == 1 ? "" : "s");
    return text;
}

// ---- Input ----

void CSubmodelCalculatorView::ScrollTo(bool vertical, int first)
{
    CSmcFile& data = *m_pSmcData;
    // Held at 0 or more, since std::clamp needs its upper limit not to be below the lower one.
    // With a limit of 11, a request for 40 gives 11 and one for -1 gives 0.
    const int last = std::max(0, vertical ? data.m_nLastFirstRow : data.m_nLastFirstColumn);
    first = std::clamp(first, 0, last);
    // The scroll bar position and the first visible index are set together and stay equal.
    if (vertical)
        data.m_nFirstVisibleRow = m_nVScrollPos = first;
    else
        data.m_nFirstVisibleColumn = m_nHScrollPos = first;
    // The cells are overwritten from the data here, so a caller with open edits has to store them
    // first, as Scroll does.
    FillGrid();
    m_host.Invalidate();
}

void CSubmodelCalculatorView::Scroll(bool vertical, int code, int position)
{
    if (code == SMC_SB_ENDSCROLL)
        return;
    // Must come before the position changes: the cells still belong to the old first row and
    // column.
    StoreGridEdits();
    const CSmcFile& data = *m_pSmcData;
    int first = vertical ? data.m_nFirstVisibleRow : data.m_nFirstVisibleColumn;
    const int page = vertical ? data.m_nVisibleRows : data.m_nVisibleColumns;
    // The results may fall outside the range; ScrollTo brings them back into it.
    switch (code)
    {
    case SMC_SB_LINEUP: first -= 1; break;
    case SMC_SB_LINEDOWN: first += 1; break;
    case SMC_SB_PAGEUP: first -= page; break;
    case SMC_SB_PAGEDOWN: first += page; break;
    case SMC_SB_TOP: first = 0; break;
    case SMC_SB_BOTTOM: first = vertical ? data.m_nLastFirstRow : data.m_nLastFirstColumn; break;
    case SMC_SB_THUMBPOSITION:
    case SMC_SB_THUMBTRACK: first = position; break;
    default: break;
    }
    ScrollTo(vertical, first);
}

BOOL CSubmodelCalculatorView::OnKeyDown(unsigned key, BOOL shift)
{
    if (!m_grid.IsSetUp())
        return FALSE;
    if (!m_grid.OnKeyDown(key, shift))
    {
        // A key that the grid does not take still stores the edits, unless the editor is open with
        // unfinished text.
        if (!m_grid.IsEditorActive())
            StoreGridEdits();
        return FALSE;
    }
    // The flags are copied and then cleared before scrolling, so one key press scrolls by one step
    // and the next key starts afresh. At most one direction is followed, up and down before left
    // and right.
    const bool down = m_grid.IsPastLastRow(), up = m_grid.IsPastFirstRow();
    const bool left = m_grid.IsPastFirstColumn(), right = m_grid.IsPastLastColumn();
    m_grid.ClearEdgeFlags();
    if (down)
        OnVScroll(SMC_SB_LINEDOWN, m_nVScrollPos);
    else if (up)
        OnVScroll(SMC_SB_LINEUP, m_nVScrollPos);
    else if (left)
        OnHScroll(SMC_SB_LINEUP, m_nHScrollPos);
    else if (right)
        OnHScroll(SMC_SB_LINEDOWN, m_nHScrollPos);
    if (key == kKeyReturn || m_grid.TakePostEnter())
        StoreGridEdits();
    return TRUE;
}

BOOL CSubmodelCalculatorView::OnChar(unsigned ch)
{
    return m_grid.IsSetUp() ? m_grid.OnChar(ch) : FALSE;
}

BOOL CSubmodelCalculatorView::OnLButtonDown(int line, int column)
{
    if (!m_grid.IsSetUp())
        return FALSE;
    // A click elsewhere ends the edit: the text is committed and stored while its cell is still
    // the current one.
    if (m_grid.IsEditorActive())
        StoreGridEdits();
    return m_grid.OnLButtonDown(line, column);
}

BOOL CSubmodelCalculatorView::OnLButtonDblClk(int line, int column)
{
    return m_grid.IsSetUp() ? m_grid.OnLButtonDblClk(line, column) : FALSE;
}

void CSubmodelCalculatorView::OnHelp()
{
    m_host.ShowHelpTopic("SubmodelCalculator");
}

// ---- Files ----

BOOL CSubmodelCalculatorView::LoadFile(const CString& path)
{
    // The file is read into a new object, and the window's data is replaced after a full read. A
    // file that fails to load leaves the present data untouched.
    auto fresh = std::make_unique<CSmcFile>();
    CString error;
    if (!fresh->Load(path, error))
    {
        CString text;
        AfxFormatString1(text, IDS_SMC_INVALID_FILE, Format("%g", CSmcFile::kWriteVersion));
        return ShowWarning(text + "\n\n" + error);
    }
    m_pOwnedData = std::move(fresh);
    m_pSmcData = m_pOwnedData.get();
    // The file's submodels are the window's from now on, so that a save
    // writes the names of what is shown.
    CStringList& submodels = CalculatorSubmodels();
    submodels.RemoveAll();
    for (POSITION pos = m_pSmcData->m_submodelNames.GetHeadPosition(); pos != nullptr;)
        submodels.AddTail(m_pSmcData->m_submodelNames.GetNext(pos));
    return TRUE;
}

// The reverse of the copy at the end of LoadFile: the chosen submodels become the names in the
// data. It runs before saving, serializing and evaluating, so that the names match the current
// selection.
void CSubmodelCalculatorView::TakeSelectedSubmodels()
{
    m_pSmcData->m_submodelNames.RemoveAll();
    const CStringList& submodels = CalculatorSubmodels();
    for (POSITION pos = submodels.GetHeadPosition(); pos != nullptr;)
        m_pSmcData->m_submodelNames.AddTail(submodels.GetNext(pos));
}

BOOL CSubmodelCalculatorView::Serialize(CArchive& ar)
{
    TakeSelectedSubmodels();
    if (m_pSmcData->Serialize(ar))
        return TRUE;
    CString text;
    AfxFormatString1(text, IDS_SMC_INVALID_FILE, Format("%g", m_pSmcData->m_dWriteVersion));
    ShowWarning(text);
    return FALSE;
}

BOOL CSubmodelCalculatorView::OpenSmcFile(const CString& path)
{
    if (Extension(path).CompareNoCase("Smc") != 0)
        return ShowWarningId(IDS_SMC_SELECT_SMC_FILE);
    if (!LoadFile(path))
        return FALSE;
    m_grid.ClearValueHeaders(m_grid.GetColumnCount());
    // Set after the load has succeeded, so a failed opening leaves the former path for Refresh.
    m_strDocumentPath = path;
    // The new data object has no visible counts for this window yet; they are set before the grid
    // is filled and the user can scroll.
    SizeVisibleBlock();
    Calculation().CheckSquare();
    FillGrid();
    UpdateCounts();
    m_host.Invalidate();
    return TRUE;
}

void CSubmodelCalculatorView::OnFileOpen()
{
    const CString path = m_host.ChooseFileToOpen(Model() ? Model()->GetModelDirectory() : CString());
    if (!path.IsEmpty())
        OpenSmcFile(path);
}

BOOL CSubmodelCalculatorView::SaveSmcFile(const CString& path)
{
    CString target = path;
    // "block" is saved as "block.smc", while "block.dat" keeps its own extension.
    if (Extension(target).IsEmpty())
        target += ".smc";
    TakeSelectedSubmodels();
    CString error;
    if (!m_pSmcData->Save(target, error))
        return ShowWarning(error);
    // Remembered once the file is written; Refresh later works on this path and puts its log
    // beside it.
    m_strDocumentPath = target;
    return TRUE;
}

void CSubmodelCalculatorView::OnFileSave()
{
    // Stored first, so that the file also has the text still open in the editor.
    StoreGridEdits();
    const CString path = m_host.ChooseFileToSave(Model() ? Model()->GetModelDirectory() : CString());
    if (!path.IsEmpty())
        SaveSmcFile(path);
}

// ---- Commands ----

BOOL CSubmodelCalculatorView::OnCommand(UINT command)
{
    // A disabled button blocks its command wherever the command comes from. Commands without a
    // button, such as those for files, pass this loop.
    for (const SmcButtonState& button : m_buttons)
        if (button.command == command && !button.enabled)
            return FALSE;
    switch (command)
    {
    case SMC_CMD_RESOLVE: OnResolve(); return TRUE;
    case SMC_CMD_IMPORT_SOLUTION: OnImportSolution(); return TRUE;
    case SMC_CMD_CALC: OnCalc(); return TRUE;
    case SMC_CMD_RESET: OnReset(); return TRUE;
    case SMC_CMD_RESET_PLACEHOLDER: OnResetPlaceholder(); return TRUE;
    case SMC_CMD_REFRESH: OnRefresh(); return TRUE;
    case SMC_CMD_CLIPBOARD: OnCopyToClipboard(); return TRUE;
    case SMC_CMD_LEGEND: OnLegend(); return TRUE;
    case SMC_CMD_HELP: OnHelp(); return TRUE;
    case SMC_CMD_FILE_OPEN: OnFileOpen(); return TRUE;
    case SMC_CMD_FILE_SAVE: OnFileSave(); return TRUE;
    case SMC_CMD_FILE_SAVE_AS: OnFileSaveAs(); return TRUE;
    default:
        // The editor's messages are taken as one unbroken range of numbers, so a new one has to
        // lie between these two.
        if (command >= WIZ_EDIT_CANCEL && command <= WIZ_EDIT_COMMIT_UP)
        {
            OnGridEditorCommand(command);
            return TRUE;
        }
        return FALSE;
    }
}

void CSubmodelCalculatorView::RefreshCurrentCell(BOOL redraw)
{
    if (!m_grid.IsSetUp())
        return;
    if (redraw)
        m_host.Invalidate();
    // Editing the current cell and committing it at once shows its new content.
    if (m_grid.OnKeyDown(kKeyF2) && m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    // The commit above can leave a request for Enter and edge flags behind. They are dropped, or
    // the next key would act on an edit that the user never made.
    m_grid.TakePostEnter();
    m_grid.ClearEdgeFlags();
}

// Looks for the value of a property in a pool: first among the blend values, then, with tables per
// case, among the pool qualities and the guesses. If none has it, a resolver names a second pool
// and the search goes on there. A chain A to B to A stops at the second visit to A and leaves the
// coefficient as it was.
void CSubmodelCalculatorView::ResolvePlaceholder(const CString& stream, const CString& quality,
                                                 CSubmodCalcCol& coefficient)
{
    const CSmcFile& data = *m_pSmcData;
    const bool perCase = PerCaseTables();
    // Each pool is looked up once per property: a chain of resolvers that
    // comes back to a pool already visited ends without a value.
    std::set<CString> visited;
    CString pool = stream, property = quality;
    // The separator keeps pairs apart that would otherwise join to the same text, such as "AB"
    // with "C" and "A" with "BC".
    while (visited.insert(pool + "\x1f" + property).second)
    {
        const CRowColValue* found = FindValue(data.m_blendValues, pool, property);
        if (found == nullptr && perCase)
        {
            found = FindValue(data.m_poolQualityValues, pool, property);
            if (found == nullptr)
                found = FindValue(data.m_guessValues, pool, property);
        }
        if (found != nullptr)
        {
            // The coefficient is the stored value with its sign turned: a stored 0.85 becomes
            // -0.85. The import of a solution does the same.
            coefficient.m_dValue = -found->m_dValue;
            coefficient.m_nState = SMC_STATE_IMPORTED;
            return;
        }
        const CPCalcResolver* next = nullptr;
        for (const auto& resolver : data.m_resolvers)
            if (resolver->m_strColumn == property && resolver->m_strFirstPool == pool)
            {
                next = resolver.get();
                break;
            }
        if (next == nullptr)
            return;
        pool = next->m_strSecondPool;
        // The resolver was matched on this very property, so the property stays the same and just
        // the pool moves on.
        property = next->m_strColumn;
    }
}

// Fills the open coefficients from stored values and takes the activities of the FIX row over into
// their columns, then lets the resolvers run on the result. Coefficients that are neither open nor
// in the FIX row are left alone.
void CSubmodelCalculatorView::OnResolve()
{
    CSmcFile& data = *m_pSmcData;
    int filled = 0, fixed = 0;
    for (const auto& row : data.m_rows)
        for (const auto& column : data.m_columns)
        {
            if (column->m_strName == kRhs)
                continue;
            CSubmodCalcCol* coefficient = row->FindEntry(column->m_strName);
            if (coefficient == nullptr)
                continue;
            if (IsOpen(*coefficient))
            {
                CString quality, stream;
                GetCoefficientTags(row->m_strName, column->m_strName, quality, stream);
                const double before = coefficient->m_dValue;
                ResolvePlaceholder(stream, quality, *coefficient);
                // An imported value that is found again unchanged does not count as filled.
                if (coefficient->m_dValue != before)
                    ++filled;
            }
            else if (row->m_strName == "FIX")
            {
                // The FIX coefficient becomes the column's activity and is marked as entered, so
                // the column no longer counts as unknown. A FIX coefficient that is still open
                // goes through the branch above.
                column->m_dValue = coefficient->m_dValue;
                column->m_nState = SMC_STATE_ENTERED;
                ++fixed;
            }
        }
    Calculation().ApplyPCalcResolvers();
    // Filling comes first: the store below reads the cells, and with the old ones it would undo
    // what was just resolved.
    FillGrid();
    StoreGridEdits();
    RefreshCurrentCell(TRUE);
    // The planner is told what Resolve found, also when it found nothing.
    CString said;
    if (filled == 0 && fixed == 0)
        said = "Resolve: nothing to fill; the block has no -999 coefficient with a stored value and no FIX row.";
    else
        said.Format("Resolve: %d coefficient%s filled from the stored values, %d activit%s taken from the FIX row.",
                    filled, filled == 1 ? "" : "s", fixed, fixed == 1 ? "y" : "ies");
    SetStatusBarText(said);
    m_strLastResolve = said;
}

void CSubmodelCalculatorView::OnCalc()
{
    StoreGridEdits();
    CSubmodelCalculation calculation = Calculation();
    // Nothing is solved unless the used rows match the unknown columns and no placeholder is left,
    // as the state text explains.
    if (calculation.CheckSquare() && calculation.SolveActivities())
    {
        calculation.PropagateProperties();
        calculation.ApplyPCalcResolvers();
        // The first pass changes properties and coefficients that the solution depends on, so the
        // block is solved and propagated a second time with them. There are two passes and no test
        // for convergence.
        calculation.SolveActivities();
        calculation.PropagateProperties();
        calculation.ApplyPCalcResolvers();
        FillGrid();
        StoreGridEdits();
    }
    RefreshCurrentCell(TRUE);
}

void CSubmodelCalculatorView::OnReset()
{
    // Builds the data again from its source. The grid is not stored beforehand, as its edits are
    // what the reset throws away.
    LoadSubmodelData();
    Calculation().CheckSquare();
    FillGrid();
    StoreGridEdits();
    RefreshCurrentCell(TRUE);
}

// Puts coefficients back to the placeholder so that Resolve can fill them again.
void CSubmodelCalculatorView::OnResetPlaceholder()
{
    CSmcFile& data = *m_pSmcData;
    for (const auto& row : data.m_rows)
        for (const auto& column : data.m_columns)
        {
            if (column->m_strName == kRhs)
                continue;
            CSubmodCalcCol* coefficient = row->FindEntry(column->m_strName);
            // The table value tells which coefficients began as placeholders, whatever value they
            // have now.
            if (coefficient == nullptr || coefficient->m_dTableValue != kSmcPlaceholder)
                continue;
            CString quality, stream;
            GetCoefficientTags(row->m_strName, column->m_strName, quality, stream);
            // A coefficient goes back when a blend value exists for its own stream and quality.
            // One that was filled through a chain of resolvers, with no blend value of its own,
            // keeps its value.
            if (FindValue(data.m_blendValues, stream, quality) != nullptr)
            {
                coefficient->m_dValue = kSmcPlaceholder;
                coefficient->m_nState = SMC_STATE_UNSET;
            }
        }
    FillGrid();
    StoreGridEdits();
    RefreshCurrentCell(TRUE);
}

void CSubmodelCalculatorView::OnRefresh()
{
    // The same choice of path as in OnInitialUpdate: a pending file first, then the document's
    // own.
    const CString path = !PendingSmcPath().IsEmpty() ? PendingSmcPath() : m_strDocumentPath;
    if (Extension(path).CompareNoCase("Smc") == 0)
        RefreshWithLog(path);
    RefreshCurrentCell(FALSE);
}

BOOL CSubmodelCalculatorView::RefreshWithLog(const CString& smcPath)
{
    // Cuts off the last four characters, so the path must end in an extension such as ".smc":
    // "run\block.smc" gives "run\block.log".
    const CString logPath = smcPath.Left(smcPath.GetLength() - 4) + ".log";
    // The log is written beside its final name (never through a link planted
    // there) and renamed into place, so a log that cannot be written leaves
    // the old one as it was.
    CAtomicFile log;
    std::string error;
    if (!log.Open(PathToUtf8(logPath), error))
        return ShowWarning("The refresh log " + logPath + " cannot be written.");
    bool written = true;
    // Once a write has failed the later lines are skipped, and the failure is reported after the
    // refresh. The coefficients in memory have been refreshed by then.
    const auto write = [&log, &error, &written](const CString& line)
    { written = written && log.Write(static_cast<const char*>(line), error); };
    write(FormatResourceString(IDS_SMC_REFRESH_RESULTS, static_cast<LPCTSTR>(smcPath)));
    // Without submodels there is nothing to refresh; the log says so and is still put in place.
    if (!IsSmcLoaded())
        write(LoadResourceString(IDS_SMC_NOT_LOADED));
    else
    {
        RefreshCoefficients(write);
        FillGrid();
        StoreGridEdits();
        RefreshCurrentCell(TRUE);
        SetStatusBarText(LoadResourceString(IDS_SMC_REFRESH_DONE));
    }
    if (!written || !log.Commit(error))
        return ShowWarning("The refresh log " + logPath + " cannot be written.");
    return TRUE;
}

void CSubmodelCalculatorView::OnCopyToClipboard()
{
    m_host.SetClipboardText(BuildClipboardText());
    RefreshCurrentCell(FALSE);
}

// Writes the whole block as tab-separated text, not just the visible part. Names are the stored
// ones, not the expanded names of the grid, and numbers have six decimals, so 0.1234567 is written
// as 0.123457.
CString CSubmodelCalculatorView::BuildClipboardText() const
{
    const CSmcFile& data = *m_pSmcData;
    const auto number = [](double value)
    {
        CString text;
        text.Format("%f", value);
        return text;
    };
    CString text = LoadResourceString(IDS_SMC_USE) + "\t" + LoadResourceString(IDS_SMC_BALANCE) + "\t" +
                   LoadResourceString(IDS_SMC_ROW) + "\t" + LoadResourceString(IDS_SMC_TEXT);
    for (const auto& column : data.m_columns)
        text += "\t" + column->m_strName;
    // Three tabs leave the four fixed fields empty; the tab before each value then puts the
    // activities under their column names.
    text += "\n\t\t\t";
    for (const auto& column : data.m_columns)
    {
        text += "\t";
        if (column->m_nState == SMC_STATE_ENTERED || column->m_nState == SMC_STATE_IMPORTED ||
            column->m_nState == SMC_STATE_CALCULATED)
            text += number(column->m_dValue);
    }
    for (const auto& row : data.m_rows)
    {
        text += "\n" + UseText(row->m_bUse) + "\t";
        if (row->m_dBalance != kSmcNoValue)
            text += number(row->m_dBalance);
        text += "\t" + row->m_strName + "\t" + row->m_strText;
        for (const auto& column : data.m_columns)
        {
            // The tab is written for a missing coefficient too, which keeps the later values under
            // the right columns.
            text += "\t";
            if (const CSubmodCalcCol* entry = row->FindEntry(column->m_strName))
                text += number(entry->m_dValue);
        }
    }
    return text;
}

void CSubmodelCalculatorView::OnLegend()
{
    m_host.ShowHelpTopic("Submodel_Calculator_Legend");
}

void CSubmodelCalculatorView::OnGridEditorCommand(UINT id)
{
    if (!m_grid.IsSetUp())
        return;
    m_grid.OnEditorMessage(id);
    // Read and cleared before scrolling, as in OnKeyDown, but here just for up and down.
    const bool down = m_grid.IsPastLastRow(), up = m_grid.IsPastFirstRow();
    m_grid.ClearEdgeFlags();
    if (down)
        OnVScroll(SMC_SB_LINEDOWN, m_nVScrollPos);
    else if (up)
        OnVScroll(SMC_SB_LINEUP, m_nVScrollPos);
    // The grid asks for an Enter key after a commit: the edits are stored.
    if (m_grid.TakePostEnter())
        StoreGridEdits();
}

// ---- Display names ----

CString CSubmodelCalculatorView::GetSubmodelDisplayName(const CString& name) const
{
    return DatabaseModel() ? Services::Get().tags().ExpandSellTag(name) : name;
}

CString CSubmodelCalculatorView::GetColumnDisplayName(const CString& name) const
{
    if (!DatabaseModel() || name == kRhs)
        return name;
    IExtendedTagLookup& tags = Services::Get().tags();
    BOOL found = FALSE;
    // The first four characters are expanded as one tag and the rest is looked up as a stream:
    // "ABCDXYZ" is handled as "ABCD" and "XYZ", joined by a colon.
    return tags.ExpandSellTag(name.Left(4)) + ":" + tags.FindExtendedTag(TagKind::Stream, name.Mid(4), found);
}

CString CSubmodelCalculatorView::GetRowDisplayName(const CString& name, const CString& table) const
{
    if (!DatabaseModel())
        return name;
    BOOL found = FALSE;
    // Model() is not null here, because DatabaseModel is false without a model.
    return Services::Get().tags().ExpandSubmodelTableEntry(name, table, Model()->m_settings.m_ModelType.GetValue(),
                                                           found);
}

BOOL CSubmodelCalculatorView::IsSmcLoaded() const
{
    // Data counts as loaded when it names at least one submodel.
    return !m_pSmcData->m_submodelNames.IsEmpty();
}

void CSubmodelCalculatorView::SetSmcDirectory(const CString& path)
{
    CString folder = path;
    if (folder.Right(1) == "\\" || folder.Right(1) == "/")
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    // Keeps what stands before the last slash: "C:\runs\block.smc" gives "C:\runs", and so would
    // the folder "C:\runs\block\". A path without a slash is used as it is.
    m_export.SetBaseDirectory(slash >= 0 ? folder.Left(slash) : folder);
}

// ---- Refresh ----

int CSubmodelCalculatorView::RefreshCoefficients(const std::function<void(const CString&)>& log)
{
    // Exports the submodels again into a second data object and merges the differences into the
    // present one, logging each. Working in place keeps typed values and states wherever the table
    // has not changed.
    CSmcFile& old = *m_pSmcData;
    CSmcFile fresh;
    CString names;
    bool first = true;
    for (POSITION pos = old.m_submodelNames.GetHeadPosition(); pos != nullptr;)
    {
        m_strCurrentSubmodel = old.m_submodelNames.GetNext(pos);
        fresh.m_submodelNames.AddTail(m_strCurrentSubmodel);
        names += (first ? " " : ", ") + GetSubmodelDisplayName(m_strCurrentSubmodel);
        first = false;
    }
    log(Format("Submodels: %s\n\n", static_cast<LPCTSTR>(names)));

    CQuorModelFile* model = Model();
    if (model == nullptr)
        return 0;
    m_export.SetModelFiles(ChooseModelFile(), model);
    // The export may have no submodels yet, for instance when the data came from a file. It then
    // borrows the list of the local object.
    if (m_export.GetSubmodelCount() < 1)
        m_export.SetSubmodels(&fresh.m_submodelNames);
    const BOOL loaded = m_export.LoadSmcData(fresh);
    // The borrowed list dies with this method, so the export is pointed back at the shared list
    // before any return can leave it with a dangling pointer.
    if (m_export.GetSubmodelCount() >= 0 && m_export.Submodels() == &fresh.m_submodelNames)
        m_export.SetSubmodels(&CalculatorSubmodels());
    if (!loaded)
        return 0;

    const auto used = [](bool use)
    { return LoadResourceString(use ? IDS_SMC_USED_IN_CALC : IDS_SMC_NOT_USED_IN_CALC); };
    const auto name = [](const CString& text) { return static_cast<LPCTSTR>(text); };

    // Columns: the names still on the old list after this pass are gone.
    for (POSITION pos = fresh.m_columnNames.GetHeadPosition(); pos != nullptr;)
    {
        const CString column = fresh.m_columnNames.GetNext(pos);
        // A name found in both is taken off the old list, so what is left after the loop are the
        // columns that the model no longer has.
        if (POSITION at = old.m_columnNames.Find(column))
            old.m_columnNames.RemoveAt(at);
        else
        {
            log(FormatResourceString(IDS_SMC_ADDED_COLUMN, name(GetColumnDisplayName(column))));
            auto added = std::make_unique<CSubmodCalcCol>(column);
            // A new column starts without an activity and so counts as unknown.
            added->m_dValue = kSmcNoValue;
            added->m_nState = SMC_STATE_UNSET;
            old.m_columns.push_back(std::move(added));
        }
    }
    for (POSITION pos = old.m_columnNames.GetHeadPosition(); pos != nullptr;)
        log(FormatResourceString(IDS_SMC_DELETED_COLUMN, name(GetColumnDisplayName(old.m_columnNames.GetNext(pos)))));

    // The rows must be in name order for the lower_bound that finds the place of an added row.
    SortOwned(old.m_rows, CompareSubmodCalcRowByName);
    std::set<CString> notedRows;
    for (const auto& newRow : fresh.m_rows)
    {
        const CString rowName = GetRowDisplayName(newRow->m_strName, m_strCurrentSubmodel);
        if (CSubmodCalcRow* oldRow = old.FindRow(newRow->m_strName))
        {
            if (oldRow->m_strText != newRow->m_strText)
            {
                log(Format(kSmcTextChangedLine, name(rowName), "", name(oldRow->m_strText), name(newRow->m_strText)));
                oldRow->m_strText = newRow->m_strText;
            }
            std::set<CString> noted;
            for (POSITION pos = fresh.m_columnNames.GetHeadPosition(); pos != nullptr;)
            {
                const CString column = fresh.m_columnNames.GetNext(pos);
                const CSubmodCalcCol* n = newRow->FindEntry(column);
                if (n == nullptr)
                    continue;
                const CString columnName = GetColumnDisplayName(column);
                if (CSubmodCalcCol* o = oldRow->FindEntry(column))
                {
                    noted.insert(column);
                    // Table values are compared, not current ones, so a value typed by the planner
                    // is not taken for a change in the model.
                    if (o->m_dTableValue != n->m_dTableValue)
                    {
                        const auto placeholder = [](double v)
                        { return v == kSmcFilledPlaceholder || v == kSmcPlaceholder; };
                        // If both table values are real numbers, the new one also replaces the
                        // current value: a table change from 0.8 to 0.85 gives 0.85 even where 0.9
                        // had been typed. If either is a placeholder, the current value stays and
                        // just the table value is updated.
                        if (!placeholder(o->m_dTableValue) && !placeholder(n->m_dTableValue))
                        {
                            log(FormatResourceString(IDS_SMC_COEFFICIENT_CHANGED, name(rowName), name(columnName),
                                                     o->m_dTableValue, n->m_dTableValue));
                            o->m_dValue = n->m_dValue;
                        }
                        else
                            log(FormatResourceString(IDS_SMC_PLACEHOLDER_CHANGED, name(rowName), name(columnName)));
                        o->m_dTableValue = n->m_dTableValue;
                    }
                }
                else
                {
                    log(FormatResourceString(IDS_SMC_ADDED_COEFFICIENT, name(rowName), name(columnName),
                                             name(used(newRow->m_bUse))));
                    auto copy = std::make_unique<CSubmodCalcCol>(column);
                    copy->m_dValue = n->m_dValue;
                    copy->m_dTableValue = n->m_dTableValue;
                    copy->m_nState = n->m_nState;
                    oldRow->AddEntry(std::move(copy));
                    noted.insert(column);
                }
            }
            // Entries that the new export does not have. These include coefficients that were
            // typed into blank cells, since no table holds them.
            std::vector<CString> gone;
            for (const auto& column : old.m_columns)
                if (oldRow->FindEntry(column->m_strName) != nullptr && noted.count(column->m_strName) == 0)
                    gone.push_back(column->m_strName);
            for (const CString& column : gone)
            {
                log(FormatResourceString(IDS_SMC_DELETED_COEFFICIENT, name(rowName), name(GetColumnDisplayName(column)),
                                         name(used(newRow->m_bUse))));
                oldRow->RemoveEntry(column);
            }
        }
        else
        {
            log(FormatResourceString(IDS_SMC_ADDED_ROW, name(rowName), name(used(newRow->m_bUse))));
            auto added = std::make_unique<CSubmodCalcRow>(newRow->m_strName);
            added->m_strText = newRow->m_strText;
            added->m_bHasPlaceholder = newRow->m_bHasPlaceholder;
            added->m_bUse = newRow->m_bUse;
            added->m_dBalance = newRow->m_dBalance;
            for (const auto& n : newRow->m_entries)
            {
                log(FormatResourceString(IDS_SMC_ADDED_COEFFICIENT, name(rowName),
                                         name(GetColumnDisplayName(n->m_strName)), name(used(newRow->m_bUse))));
                auto copy = std::make_unique<CSubmodCalcCol>(n->m_strName);
                copy->m_dValue = n->m_dValue;
                copy->m_dTableValue = n->m_dTableValue;
                copy->m_nState = n->m_nState;
                added->AppendEntry(std::move(copy));
            }
            // Inserting at the lower bound keeps the rows sorted for the next added row.
            auto at =
                std::lower_bound(old.m_rows.begin(), old.m_rows.end(), added,
                                 [](const std::unique_ptr<CSubmodCalcRow>& a, const std::unique_ptr<CSubmodCalcRow>& b)
                                 { return CompareSubmodCalcRowByName(*a, *b) < 0; });
            old.m_rows.insert(at, std::move(added));
        }
        notedRows.insert(newRow->m_strName);
    }
    // Runs backwards so that erasing a row does not shift the ones still to be visited; with no
    // rows the loop is not entered.
    for (size_t i = old.m_rows.size(); i-- > 0;)
    {
        const CSubmodCalcRow& row = *old.m_rows[i];
        if (notedRows.count(row.m_strName) != 0)
            continue;
        // Logged before the erase, which destroys the row that this reference names.
        log(FormatResourceString(IDS_SMC_DELETED_ROW, name(GetRowDisplayName(row.m_strName, m_strCurrentSubmodel)),
                                 name(used(row.m_bUse))));
        old.m_rows.erase(old.m_rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Comes last, because the merge above needs the old contents to compare with.
    old.RefreshFrom(fresh);
    return 0;
}

// ---- Evaluation ----

int CSubmodelCalculatorView::Evaluate(const CString& savePath, BOOL solve)
{
    TakeSelectedSubmodels();
    SmcEvaluationResults results;
    const CalculatorEvaluation lists = m_session.Calculator();
    const int code = Calculation().Evaluate(lists.inputs, savePath, solve != FALSE, results);
    // With an unknown row or column the application's result lists are left as they were; other
    // codes replace them.
    if (code == SMC_EVALUATE_UNKNOWN_ROW || code == SMC_EVALUATE_UNKNOWN_COLUMN)
        return code;
    // The object is const but its members stand for the session's own lists, so these assignments
    // hand the results to the application.
    lists.rowInfo = std::move(results.rowInfo);
    lists.values = std::move(results.values);
    lists.poolProperties = std::move(results.poolProperties);
    // Without solving, or after a failure, the grid keeps what it shows.
    if (solve && code == SMC_EVALUATE_DONE)
        FillGrid();
    return code;
}

// ---- The results database ----

CString CSubmodelCalculatorView::GetResultsDatabasePath() const
{
    return m_session.ResultsDatabasePath(CString());
}

BOOL CSubmodelCalculatorView::OpenResultsConnection(CAdoConnection*& connection, const CString& path)
{
    // The pointer is null whenever FALSE is returned. On TRUE the caller has to close and release
    // the connection.
    connection = nullptr;
    if (path.IsEmpty() || !IsFilePath(path))
        return FALSE;
    CAdoConnection* opened = CAdoConnection::Create();
    const CString connect =
        "Provider=\"Microsoft.Jet.OLEDB.4.0\";Data Source=\"" + path + "\";Persist Security Info=False";
    // Both the result code and the state are tested, and the object is released here if either
    // says no.
    if (FAILED(opened->Open(connect, CString(), CString(), -1)) || opened->GetState() != adStateOpen)
    {
        if (opened->GetState() == adStateOpen)
            opened->Close();
        opened->Release();
        return FALSE;
    }
    connection = opened;
    return TRUE;
}

BOOL CSubmodelCalculatorView::CanReadResultsDatabase() const
{
    CAdoConnection* connection = nullptr;
    if (!OpenResultsConnection(connection, GetResultsDatabasePath()))
        return FALSE;
    CAdoRecordset* rs = nullptr;
    // The count itself is not used; the query shows that the file really has the solution table,
    // which a successful opening alone would not.
    const BOOL ok = SUCCEEDED(connection->Execute("SELECT COUNT(*) FROM PrSolution", &rs)) ? TRUE : FALSE;
    if (rs != nullptr)
    {
        rs->Close();
        rs->Release();
    }
    connection->Close();
    connection->Release();
    return ok;
}

namespace
{

// Runs a query with its four bound keys; each row goes to `row`. FALSE after
// a message when the query fails.
BOOL RunKeyedQuery(CAdoConnection* connection, const CString& sql, int solution, int node, int caseId, int period,
                   const std::function<void(const CDbRecordset&)>& row)
{
    if (connection == nullptr || connection->GetState() != adStateOpen)
        return FALSE;
    // The node, case and period keys are 16-bit values in the stored tables.
    const auto shortKey = [](int key) { return CDbValue(static_cast<int>(static_cast<short>(key))); };
    // The parameters are bound by position, so the question marks in the callers' queries must
    // stand in the order solution, node, case, period.
    return RunSmcQuery(connection, sql, {CDbValue(solution), shortKey(node), shortKey(caseId), shortKey(period)}, row);
}

CBiStringID* FindKey(std::vector<std::unique_ptr<CBiStringID>>& keys, const CString& a, const CString& b,
                     const CString& c)
{
    const CBiStringID key(a, b, c);
    // The keys must have been sorted with the same comparison, as OnImportSolution does before it
    // loads anything.
    return FindSorted(keys, key, CompareBiStringID);
}

} // namespace

// The keys work as a filter: the query returns all stream qualities of the chosen solution, node,
// case and period, and a row is used when its two tags match a key. A filled key has m_nMissing
// set to 0, which tells a stored value of 0 from a value not found.
BOOL CSubmodelCalculatorView::LoadStreamQualities(CAdoConnection* connection, int solution, int node, int caseId,
                                                  int period, std::vector<std::unique_ptr<CBiStringID>>& keys)
{
    const CString sql =
        "SELECT PrStreamQuality.SolutionID, PrStreamQuality.CaseID, PrStreamQuality.PeriodID,"
        " PrStreamQuality.NodeID, PrStreamQuality.StreamID, PrStreamQuality.QualityID, PrStreamQuality.Value,"
        " PrStream.ReportTag, PrQuality.ReportTag FROM PrStreamQuality, PrStream, PrQuality WHERE"
        " PrStreamQuality.SolutionID=PrStream.SolutionID AND PrStreamQuality.SolutionID=PrQuality.SolutionID"
        " AND PrStreamQuality.CaseID=PrStream.CaseID AND PrStreamQuality.CaseID=PrQuality.CaseID"
        " AND PrStreamQuality.NodeID=PrStream.NodeID AND PrStreamQuality.NodeID=PrQuality.ModelID"
        " AND PrStreamQuality.StreamID=PrStream.StreamID AND PrStreamQuality.QualityID=PrQuality.QualityID"
        " AND PrStreamQuality.SolutionID=? AND PrStreamQuality.NodeID=? AND PrStreamQuality.CaseID=?"
        " AND PrStreamQuality.PeriodID=?";
    return RunKeyedQuery(connection, sql, solution, node, caseId, period,
                         [&keys](const CDbRecordset& row)
                         {
                             // The indexes follow the SELECT list, counted from 0: the value, the
                             // stream's tag and the quality's tag. A change to the list has to be
                             // made here too.
                             const CDbValue &value = row.GetValue(6), &stream = row.GetValue(7),
                                            &quality = row.GetValue(8);
                             if (value.IsNull() || stream.IsNull() || quality.IsNull())
                                 return;
                             if (CBiStringID* key = FindKey(keys, stream.AsText(), quality.AsText(), CString()))
                             {
                                 key->m_dValue = value.AsDouble();
                                 key->m_nMissing = 0;
                             }
                         });
}

// Parts a stored column name into the column and the period and node tags at its end. Without
// extended tags each tag is one character, the period before the node: "ABCDXYZ12" gives
// "ABCDXYZ", period "1" and node "2". A model that is neither global nor periodic keeps the whole
// name as the column.
void CSubmodelCalculatorView::SplitStoredColumnName(const CString& stored, bool global, bool periodic, bool extended,
                                                    CString& column, CString& period, CString& node)
{
    const int n = stored.GetLength();
    period.Empty();
    node.Empty();
    int length = n;
    std::vector<CString> fields;
    if (extended)
        fields = ColonFields(stored);
    const auto field = [&fields](size_t index) { return index < fields.size() ? fields[index] : CString(); };
    if (global && periodic)
    {
        if (extended)
        {
            period = field(3);
            node = field(4);
            // The 2 stands for the colons before the tags: "A:B:C:P1:N1" has 11 characters, and 11
            // - 2 - 2 - 2 leaves the 5 of "A:B:C".
            length = n - period.GetLength() - node.GetLength() - 2;
        }
        else if (n >= 2)
        {
            node = stored.Right(1);
            period = stored.Mid(n - 2, 1);
            length = n - 2;
        }
        else
            length = -1;
    }
    else if (global)
    {
        node = extended ? field(3) : (n >= 1 ? stored.Right(1) : CString());
        length = n - (extended ? node.GetLength() + 1 : 1);
    }
    else if (periodic)
    {
        period = extended ? field(3) : (n >= 1 ? stored.Right(1) : CString());
        length = n - (extended ? period.GetLength() + 1 : 1);
    }
    // A name too short to hold its tags gives a negative length and so an empty column.
    column = length < 0 ? CString() : stored.Left(length);
}

BOOL CSubmodelCalculatorView::LoadColumnActivities(CAdoConnection* connection, int solution, int node, int caseId,
                                                   int period, std::vector<std::unique_ptr<CBiStringID>>& keys) const
{
    const CQuorModelFile* model = Model();
    const bool global = model != nullptr && model->IsGlobal();
    const bool periodic = model != nullptr && model->IsPeriodic();
    const bool extended = ExtendedTags();
    const CString sql = "SELECT SolutionID,CaseID,PeriodID,NodeID,ColumnName,Activity FROM PrPrimalColumn WHERE"
                        " SolutionID=? AND NodeID=? AND CaseID=? AND PeriodID=?";
    return RunKeyedQuery(connection, sql, solution, node, caseId, period,
                         [&](const CDbRecordset& row)
                         {
                             const CDbValue &name = row.GetValue(4), &activity = row.GetValue(5);
                             if (name.IsNull() || activity.IsNull())
                                 return;
                             CString column, periodTag, nodeTag;
                             // Splits the name into the same three parts from which
                             // OnImportSolution builds its keys; the two must agree or no activity
                             // is found.
                             SplitStoredColumnName(name.AsText(), global, periodic, extended, column, periodTag,
                                                   nodeTag);
                             if (CBiStringID* key = FindKey(keys, column, periodTag, nodeTag))
                             {
                                 key->m_dValue = activity.AsDouble();
                                 key->m_nMissing = 0;
                             }
                         });
}

void CSubmodelCalculatorView::OnImportSolution()
{
    CAdoConnection* connection = nullptr;
    // Without a readable results database the command ends quietly.
    if (!OpenResultsConnection(connection, GetResultsDatabasePath()))
        return;
    CSmcFile& data = *m_pSmcData;
    CSubmodCalcResultSelect dialog(&data.m_columns);
    dialog.m_pConnection = connection;
    if (const CQuorModelFile* model = Model())
        dialog.SetModelKind(model->IsPeriodic(), model->IsGlobal());
    // The ids of the last import are passed in, so the dialog can open on the same choice.
    dialog.m_nSolutionID = m_nLastSolutionId;
    dialog.m_nNodeID = m_nLastNodeId;
    dialog.m_nCaseID = m_nLastCaseId;
    dialog.m_nPeriodID = m_nLastPeriodId;
    const BOOL ok = m_host.RunResultSelect(dialog);
    if (ok)
    {
        // Remembered after OK alone; a cancelled dialog does not change the next preselection.
        m_nLastSolutionId = dialog.m_nSolutionID;
        m_nLastNodeId = dialog.m_nNodeID;
        m_nLastCaseId = dialog.m_nCaseID;
        m_nLastPeriodId = dialog.m_nPeriodID;
        const CQuorModelFile* model = Model();
        CString nodeTag = dialog.NodeTag(dialog.m_nNodeID);
        // A tag of "." is treated as no node, to match the empty node tag that
        // SplitStoredColumnName gives for a model that is not global.
        if (nodeTag == ".")
            nodeTag.Empty();
        // Period tags count just for periodic models; otherwise the split leaves the period empty
        // and the key has to do the same.
        const CString periodTag =
            model != nullptr && model->IsPeriodic() ? dialog.PeriodTag(dialog.m_nPeriodID) : CString();

        std::vector<std::unique_ptr<CBiStringID>> qualities;
        // Used twice: the first pass gathers the keys to look up and the second writes the values
        // found. No coefficient changes between them, so both see the same open ones.
        const auto forOpenCoefficients =
            [&data, this](const std::function<void(CSubmodCalcCol&, const CString&, const CString&)>& visit)
        {
            for (const auto& row : data.m_rows)
                for (const auto& column : data.m_columns)
                {
                    if (column->m_strName == kRhs)
                        continue;
                    CSubmodCalcCol* coefficient = row->FindEntry(column->m_strName);
                    if (coefficient == nullptr || !IsOpen(*coefficient))
                        continue;
                    CString quality, stream;
                    GetCoefficientTags(row->m_strName, column->m_strName, quality, stream);
                    visit(*coefficient, stream, quality);
                }
        };
        forOpenCoefficients([&qualities](CSubmodCalcCol&, const CString& stream, const CString& quality)
                            { qualities.push_back(std::make_unique<CBiStringID>(stream, quality, CString())); });
        // FindKey needs sorted keys, both while the rows are read and when the values are fetched.
        SortOwned(qualities, CompareBiStringID);
        LoadStreamQualities(connection, dialog.m_nSolutionID, dialog.m_nNodeID, dialog.m_nCaseID, dialog.m_nPeriodID,
                            qualities);
        forOpenCoefficients(
            [&qualities](CSubmodCalcCol& coefficient, const CString& stream, const CString& quality)
            {
                const CBiStringID* key = FindKey(qualities, stream, quality, CString());
                // A key that no row has filled leaves its coefficient as it was, also when the
                // query failed.
                if (key != nullptr && key->m_nMissing == 0)
                {
                    // The sign is turned as in ResolvePlaceholder, so a stored quality of 0.85
                    // becomes -0.85.
                    coefficient.m_dValue = -key->m_dValue;
                    coefficient.m_nState = SMC_STATE_IMPORTED;
                }
            });

        std::vector<std::unique_ptr<CBiStringID>> activities;
        std::vector<CSubmodCalcCol*> checked;
        for (CSubmodCalcCol* column : dialog.m_arrSelectedColumns)
            if (column->m_strName != kRhs && column->m_nState != SMC_STATE_ENTERED)
            {
                // The columns are kept in a list of their own because the keys are sorted next and
                // no longer run parallel to them.
                checked.push_back(column);
                activities.push_back(std::make_unique<CBiStringID>(column->m_strName, periodTag, nodeTag));
            }
        SortOwned(activities, CompareBiStringID);
        LoadColumnActivities(connection, dialog.m_nSolutionID, dialog.m_nNodeID, dialog.m_nCaseID, dialog.m_nPeriodID,
                             activities);
        for (CSubmodCalcCol* column : checked)
        {
            const CBiStringID* key = FindKey(activities, column->m_strName, periodTag, nodeTag);
            if (key != nullptr && key->m_nMissing == 0)
            {
                // Activities keep their sign, unlike the qualities. Marked as entered, the column
                // counts as known in the next Calc.
                column->m_dValue = key->m_dValue;
                column->m_nState = SMC_STATE_ENTERED;
            }
        }
        // Filled before storing, or the old cells would overwrite the imported values.
        FillGrid();
        StoreGridEdits();
    }
    // The connection is released below while the dialog object still exists, so its pointer is
    // cleared first.
    dialog.m_pConnection = nullptr;
    if (connection->GetState() == adStateOpen)
        connection->Close();
    connection->Release();
    if (ok)
        RefreshCurrentCell(TRUE);
}
