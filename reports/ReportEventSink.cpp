#include "reports/ReportEventSink.h"

#include "reports/ReportDataFile.h"

#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "app/core/StatusDisplay.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "tables/excel/Excel2Writer.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"

#include <cstdlib>
#include <vector>

namespace
{

constexpr int kTextFormat = 11;
constexpr int kSecondColumnFormat = 21;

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

int CReportEventSink::CaseNumberOfWorkbook(const CString& workbookPath)
{
    const int length = workbookPath.GetLength();
    if (length <= 10)
        return -1;
    return std::atoi(workbookPath.Mid(length - 10, 6).GetString());
}

bool CReportEventSink::ConvertDataFile(const CString& dataFilePath)
{
    CReportData data;
    CString why;
    if (!ReadReportDataFile(dataFilePath, data, why))
    {
        ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, dataFilePath + " (" + why + ")");
        return false;
    }
    std::string narrow;
    if (!Utf8ToCp1252Strict(data.workbookPath, narrow))
        return false;
    const CString workbookPath = PathFromUtf8(data.workbookPath);
    // The workbook's kind follows its name: an ".xlsx" name is an Open XML
    // workbook, anything else the binary kind.
    const bool openXml = workbookPath.Right(5).CompareNoCase(".xlsx") == 0;
    Excel2Writer writer(openXml ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (!writer.Open(workbookPath))
    {
        ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, workbookPath);
        return false;
    }
    std::vector<int> columns, formats;
    for (int c = 0; c < data.columns; ++c)
    {
        columns.push_back(c);
        formats.push_back(c == 1 ? kSecondColumnFormat : kTextFormat);
    }
    writer.PrepareSheet(columns.data(), formats.data(), data.columns);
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
        }
        if (stop)
            break;
    }
    writer.Close();
    return true;
}
