#include "reports/ReportEventSink.h"

#include "reports/ReportDataFile.h"
#include "reports/ReportWorker.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/excel/Excel2Writer.h"
#include "tables/excel/WksWriter.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "appcore/AppSession.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{

constexpr int kTextFormat = 11;
constexpr int kSecondColumnFormat = 21;

// A file that could not be read or written, said now or kept by a report worker.
void WarnUnableToOpen(const CString& path)
{
    CString text;
    AfxFormatString1(text, IDS_UNABLE_TO_OPEN_FILE, path);
    ShowReportWarning(text);
}

} // namespace

CReportEventSink& GetReportEventSink()
{
    static CReportEventSink sink;
    return sink;
}

CString CReportEventSink::StatusText(int code, const CString& text)
{
    switch (code)
    {
    case REPORT_PROGRESS_STATUS: return text;
    case REPORT_PROGRESS_FINISHED: return LoadResourceString(62148);
    case REPORT_PROGRESS_STOPPED: return LoadResourceString(62149);
    case REPORT_PROGRESS_FAILED: return LoadResourceString(62150);
    default: return CString();
    }
}

void CReportEventSink::NotifyReportProgress(int code, const CString& text)
{
    if (code >= REPORT_PROGRESS_STATUS && code <= REPORT_PROGRESS_FAILED)
    {
        m_lastStatus = StatusText(code, text);
        Services::Get().status().SetStatusText(m_lastStatus);
        if (m_dialogText)
            m_dialogText(m_lastStatus);
    }
    else if (code == REPORT_PROGRESS_LOG)
        WriteRunMessage(text, RUNMSG_WARNING);
    else if (code == REPORT_PROGRESS_DATA_FILE)
        ConvertDataFile(text);
}

bool CReportEventSink::WorkbookOpenElsewhere(const CString& workbookPath)
{
    CString locked;
    return IsWorkbookLockedByOther(workbookPath, locked) != FALSE;
}

int CReportEventSink::CaseNumberOfWorkbook(const CString& workbookPath)
{
    const int length = workbookPath.GetLength();
    if (length <= 10)
        return -1;
    return std::atoi(workbookPath.Mid(length - 10, 6).GetString());
}

namespace
{

// The value a number of the given precision (-1: ten decimals) is stored
// with: its fixed-point text read back.
double RoundedToPrecision(double value, int precision)
{
    if (!std::isfinite(value))
        return value;
    const int decimals = precision < 0 ? 10 : std::min(precision, 30);
    // Below 2^52 once scaled by the power of ten, the decimal of that many
    // places nearest the figure is its scaled product rounded to a whole
    // number (the product's rounding keeps it on its side of every half),
    // unless the product is a half itself; and the quotient of that whole
    // number by the power of ten, correctly rounded, is the decimal's value,
    // which is what reading the decimal's text gives (and the figure itself
    // when the figure is that decimal's value). The texts below are made only
    // for the figures this does not decide.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals <= 15)
    {
        const double scaled = value * kPowers[decimals];
        const double magnitude = std::fabs(scaled);
        if (magnitude < 0x1p52 && magnitude - std::floor(magnitude) != 0.5)
            return std::nearbyint(scaled) / kPowers[decimals];
    }
    // Most figures already have no more decimals than that: their shortest
    // text says so, and rounding would give them back unchanged.
    char shortest[32];
    const auto brief = std::to_chars(shortest, shortest + sizeof shortest, value);
    const std::string_view text(shortest, brief.ec == std::errc() ? brief.ptr - shortest : 0);
    if (!text.empty() && text.find('e') == std::string_view::npos)
    {
        const size_t point = text.find('.');
        if (point == std::string_view::npos || static_cast<int>(text.size() - point - 1) <= decimals)
            return value;
    }
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    double stored = value;
    if (written.ec == std::errc())
        std::from_chars(buffer, written.ptr, stored);
    return stored;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The cells of a data file in the order a sheet takes them: rows by index,
// cells by column, the last of two cells at one place kept.
struct CPlacedCell
{
    int32_t row;
    const CReportDataCell* cell;
};

std::vector<CPlacedCell> CellsInSheetOrder(const CReportData& data)
{
    std::vector<CPlacedCell> cells;
    bool ordered = true;
    for (const CReportDataRow& row : data.rows)
        for (const CReportDataCell& cell : row.cells)
        {
            if (!cells.empty() && (row.row < cells.back().row ||
                                   (row.row == cells.back().row && cell.column <= cells.back().cell->column)))
                ordered = false;
            cells.push_back({row.row, &cell});
        }
    if (ordered)
        return cells;
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CPlacedCell& a, const CPlacedCell& b)
                     { return a.row != b.row ? a.row < b.row : a.cell->column < b.cell->column; });
    std::vector<CPlacedCell> unique;
    for (const CPlacedCell& c : cells)
    {
        if (!unique.empty() && unique.back().row == c.row && unique.back().cell->column == c.cell->column)
            unique.back() = c;
        else
            unique.push_back(c);
    }
    return unique;
}

// Writes the period lengths of the case below the data: "PeriodCase", then a
// period name and its length a row.
template <typename WriteText, typename WriteNumber>
void WritePeriodLengths(const std::vector<CReportPeriodLength>& lengths, int lastRow, WriteText writeText,
                        WriteNumber writeNumber)
{
    int row = lastRow + 1;
    if (!lengths.empty())
        writeText(row++, 0, CString("PeriodCase"));
    for (const CReportPeriodLength& length : lengths)
    {
        writeText(row, 0, length.name);
        writeNumber(row++, 1, length.length);
    }
}

// The binary kind of workbook, through the worksheet writer.
bool ConvertToBinaryWorkbook(const CReportData& data, const CString& workbookPath,
                             const std::vector<CReportPeriodLength>& lengths)
{
    Excel2Writer writer(WksWriter::FileMode);
    if (!writer.Open(workbookPath))
    {
        WarnUnableToOpen(workbookPath);
        return false;
    }
    std::vector<int> columns, formats;
    for (int c = 0; c < data.columns; ++c)
    {
        columns.push_back(c);
        formats.push_back(c == 1 ? kSecondColumnFormat : kTextFormat);
    }
    writer.PrepareSheet(columns.data(), formats.data(), data.columns);
    int lastRow = 0;
    bool stop = false;
    for (const CReportDataRow& row : data.rows)
    {
        for (const CReportDataCell& cell : row.cells)
        {
            if (cell.type == 0)
                writer.WriteNumber(row.row, cell.column, cell.number, cell.precision);
            else if (cell.type == 1 || cell.type == 2)
            {
                std::string text;
                if (!Utf8ToCp1252Strict(cell.text, text))
                {
                    stop = true;
                    break;
                }
                writer.WriteText(row.row, cell.column, CString(text.c_str()), 0);
            }
            else
                continue;
            lastRow = std::max(lastRow, row.row);
        }
        if (stop)
            break;
    }
    WritePeriodLengths(
        lengths, lastRow, [&](int r, int c, const CString& text) { writer.WriteText(r, c, text, 0); },
        [&](int r, int c, double value) { writer.WriteNumber(r, c, value, -1); });
    writer.Close();
    return true;
}

} // namespace

std::vector<CReportPeriodLength> CReportEventSink::PeriodLengthsOfCase(int caseNumber)
{
    // The LEN entries of the case's PERIODS table changes in the run's assembled cases.
    std::vector<CReportPeriodLength> lengths;
    if (caseNumber < 0)
        return lengths;
    const CCaseState& state = AppSession().Cases();
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* assembled = state.m_arrAssembledCases[i];
        if (!assembled || assembled->m_nCase != caseNumber)
            continue;
        for (int t = 0; t < assembled->m_arrTables.GetSize(); ++t)
        {
            const CCaseTable* table = assembled->m_arrTables[t];
            CString name = table->m_strName;
            name.Trim();
            if (name.MakeUpper() != "PERIODS")
                continue;
            int nextColumn = 0;
            for (int v = 0; v < table->m_arrValues.GetSize(); ++v)
            {
                const CCaseValue* value = table->m_arrValues[v];
                CString rowName = value->m_strRow;
                rowName.Trim();
                if (rowName.MakeUpper() != "LEN")
                    continue;
                if (nextColumn >= table->m_arrColumns.GetSize())
                    break;
                lengths.push_back({table->m_arrColumns[nextColumn++], value->m_dValue});
            }
        }
    }
    return lengths;
}

bool CReportEventSink::ConvertDataFile(const CString& dataFilePath, const CReportPeriodLengths* periodLengths)
{
    CReportData data;
    CString why;
    if (!ReadReportDataFile(dataFilePath, data, why))
    {
        WarnUnableToOpen(dataFilePath + " (" + why + ")");
        return false;
    }
    return WriteWorkbookOfData(data, periodLengths);
}

bool CReportEventSink::ConvertReportData(CReportData data, const CReportPeriodLengths* periodLengths)
{
    // Through the file's form, which shortens what it cannot hold; each form
    // is let go once the next is made (a large case's data is tens of MB).
    std::string bytes = EncodeReportData(data);
    data = CReportData();
    CReportData read;
    CString why;
    const bool decoded = DecodeReportData(bytes, read, why);
    std::string().swap(bytes);
    return decoded && WriteWorkbookOfData(read, periodLengths);
}

namespace
{
// The longest string a data file holds: a longer one is cut there.
constexpr size_t kLongestDataText = 0x7fff;
} // namespace

CReportWorkbookWriter::CReportWorkbookWriter(const CString& workbookPath, int32_t columns,
                                             const CReportPeriodLengths* periodLengths)
    : m_path(workbookPath), m_periodLengths(periodLengths)
{
    if (workbookPath.Right(5).CompareNoCase(".xlsx") != 0)
    {
        m_data = std::make_unique<CReportData>();
        m_data->workbookPath = PathToUtf8(workbookPath);
        m_data->columns = columns;
        return;
    }
    m_sheet = std::make_unique<CXlsxSheetWriter>();
    for (int c = 0; c < columns; ++c)
        m_sheet->SetColumnWidth(c, c == 1 ? kSecondColumnFormat : kTextFormat);
}

CReportWorkbookWriter::~CReportWorkbookWriter() = default;

void CReportWorkbookWriter::Row(int32_t row)
{
    m_row = row;
    if (m_data)
        m_data->rows.push_back({row, {}});
}

void CReportWorkbookWriter::Cell(const CReportDataCell& cell)
{
    if (m_data)
    {
        m_data->rows.back().cells.push_back(cell);
        if (m_data->rows.back().cells.back().text.size() > kLongestDataText)
            m_data->rows.back().cells.back().text.resize(kLongestDataText);
        return;
    }
    if (m_stopped)
        return;
    if (cell.type == 0)
        m_sheet->AddNumber(m_row, cell.column, RoundedToPrecision(cell.number, cell.precision));
    else if (cell.type == 1 || cell.type == 2)
    {
        const std::string_view text(cell.text.data(), std::min(cell.text.size(), kLongestDataText));
        // Texts the program's code page cannot hold end the conversion.
        std::string narrow;
        if (!IsAscii(text) && !Utf8ToCp1252Strict(text, narrow))
        {
            m_stopped = true;
            return;
        }
        m_sheet->AddText(m_row, cell.column, text, WorkbookAlign::Left);
    }
}

void CReportWorkbookWriter::Number(int32_t column, double value, int16_t precision)
{
    if (m_data)
        Cell(ReportNumberCell(column, value, precision));
    else if (!m_stopped)
        m_sheet->AddNumber(m_row, column, RoundedToPrecision(value == 0 ? 0.0 : value, precision));
}

void CReportWorkbookWriter::AsciiText(int32_t column, std::string_view text)
{
    if (m_data)
    {
        CReportDataCell cell;
        cell.column = column;
        cell.type = 1;
        cell.text.assign(text.data(), std::min(text.size(), kLongestDataText));
        m_data->rows.back().cells.push_back(std::move(cell));
    }
    else if (!m_stopped)
        m_sheet->AddText(m_row, column, text.substr(0, std::min(text.size(), kLongestDataText)), WorkbookAlign::Left);
}

bool CReportWorkbookWriter::Finish()
{
    if (m_data)
    {
        const CReportData data = std::move(*m_data);
        m_data.reset();
        return CReportEventSink::WriteWorkbookOfData(data, m_periodLengths);
    }
    std::string narrow;
    if (!Utf8ToCp1252Strict(PathToUtf8(m_path), narrow))
        return false;
    const int caseNumber = CReportEventSink::CaseNumberOfWorkbook(m_path);
    std::vector<CReportPeriodLength> lengths;
    if (!m_periodLengths)
        lengths = CReportEventSink::PeriodLengthsOfCase(caseNumber);
    else if (const auto it = m_periodLengths->find(caseNumber); it != m_periodLengths->end())
        lengths = it->second;
    if (CReportEventSink::WorkbookOpenElsewhere(m_path))
    {
        WarnUnableToOpen(m_path);
        return false;
    }
    CXlsxSheetWriter& sheet = *m_sheet;
    WritePeriodLengths(
        lengths, std::max(sheet.GetLastRow(), 0),
        [&](int row, int column, const CString& text)
        { sheet.AddText(row, column, Cp1252ToUtf8(text.GetString()), WorkbookAlign::Left); },
        [&](int row, int column, double value) { sheet.AddNumber(row, column, RoundedToPrecision(value, -1)); });
    CString why;
    if (!sheet.Save(m_path, why))
    {
        WarnUnableToOpen(m_path + " (" + why + ")");
        return false;
    }
    return true;
}

bool CReportEventSink::WriteWorkbookOfData(const CReportData& data, const CReportPeriodLengths* periodLengths)
{
    CString why;
    std::string narrow;
    if (!Utf8ToCp1252Strict(data.workbookPath, narrow))
        return false;
    const CString workbookPath = PathFromUtf8(data.workbookPath);
    const int caseNumber = CaseNumberOfWorkbook(workbookPath);
    std::vector<CReportPeriodLength> lengths;
    if (!periodLengths)
        lengths = PeriodLengthsOfCase(caseNumber);
    else if (const auto it = periodLengths->find(caseNumber); it != periodLengths->end())
        lengths = it->second;
    // The workbook's kind follows its name: an ".xlsx" name is an Open XML
    // workbook, written row by row; anything else the binary kind.
    if (workbookPath.Right(5).CompareNoCase(".xlsx") != 0)
        return ConvertToBinaryWorkbook(data, workbookPath, lengths);

    if (WorkbookOpenElsewhere(workbookPath))
    {
        WarnUnableToOpen(workbookPath);
        return false;
    }
    CXlsxSheetWriter sheet;
    for (int c = 0; c < data.columns; ++c)
        sheet.SetColumnWidth(c, c == 1 ? kSecondColumnFormat : kTextFormat);
    for (const CPlacedCell& placed : CellsInSheetOrder(data))
    {
        const CReportDataCell& cell = *placed.cell;
        if (cell.type == 0)
            sheet.AddNumber(placed.row, cell.column, RoundedToPrecision(cell.number, cell.precision));
        else if (cell.type == 1 || cell.type == 2)
        {
            // Texts the program's code page cannot hold end the conversion.
            if (!IsAscii(cell.text) && !Utf8ToCp1252Strict(cell.text, narrow))
                break;
            sheet.AddText(placed.row, cell.column, cell.text, WorkbookAlign::Left);
        }
    }
    WritePeriodLengths(
        lengths, std::max(sheet.GetLastRow(), 0),
        [&](int row, int column, const CString& text)
        { sheet.AddText(row, column, Cp1252ToUtf8(text.GetString()), WorkbookAlign::Left); },
        [&](int row, int column, double value) { sheet.AddNumber(row, column, RoundedToPrecision(value, -1)); });
    if (!sheet.Save(workbookPath, why))
    {
        WarnUnableToOpen(workbookPath + " (" + why + ")");
        return false;
    }
    return true;
}
