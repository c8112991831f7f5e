// The application's one sink for the reporting component's progress events:
// status texts go to the status bar (and to the dialog that shows them),
// run-log lines to the run log, and each spreadsheet data file becomes a
// workbook written with the program's worksheet writer.
#pragma once

#include "reports/ReportGenerator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

struct CReportData;
struct CReportDataCell;
class CXlsxSheetWriter;

// A period's length, written below a workbook's data.
struct CReportPeriodLength
{
    CString name;
    double length = 0;
};
// The period lengths of cases by case number.
using CReportPeriodLengths = std::map<int, std::vector<CReportPeriodLength>>;

class CReportEventSink : public IReportProgressSink
{
public:
    void NotifyReportProgress(int code, const CString& text) override;

    // The text shown for a status event (codes 0 to 3); empty for other codes.
    static CString StatusText(int code, const CString& text);
    // Writes the workbook of a data file; false (after the message naming the
    // file) when the data file or the workbook cannot be opened or the data
    // file is cut short, in which case no workbook is written. The case's
    // period lengths come from `periodLengths` when given (a report worker
    // reads no case state), otherwise from the run's assembled cases.
    static bool ConvertDataFile(const CString& dataFilePath, const CReportPeriodLengths* periodLengths = nullptr);
    // The same for data the reporting component holds in memory: the
    // workbook is what the data's file would give. The data is taken, and
    // let go once its file's form is made.
    static bool ConvertReportData(CReportData data, const CReportPeriodLengths* periodLengths = nullptr);
    // The LEN entries of the case's PERIODS table changes in the run's
    // assembled cases (none for a negative case number).
    static std::vector<CReportPeriodLength> PeriodLengthsOfCase(int caseNumber);
    // The case number the workbook path ends in: the six characters that
    // begin ten before its end, read as a decimal number; -1 when the path is
    // ten characters or shorter.
    static int CaseNumberOfWorkbook(const CString& workbookPath);
    // Whether another program has the workbook open: a report leaves such a
    // workbook as it is and says so.
    static bool WorkbookOpenElsewhere(const CString& workbookPath);

    // Shows the status texts in the active dialog as well (its control 1000).
    std::function<void(const CString&)> m_dialogText;
    // The last status text shown.
    CString m_lastStatus;

private:
    friend class CReportWorkbookWriter;
    static bool WriteWorkbookOfData(const CReportData& data, const CReportPeriodLengths* periodLengths);
};

// A report's workbook written from its cells as they are made, in sheet
// order (rows ascending, a row's columns ascending), without holding them:
// the workbook is the one ConvertReportData writes of the same data. A
// workbook of the binary kind is written from the data once it is whole.
class CReportWorkbookWriter
{
public:
    // `columns` is the data's column count (the widths are set for them).
    CReportWorkbookWriter(const CString& workbookPath, int32_t columns, const CReportPeriodLengths* periodLengths);
    ~CReportWorkbookWriter();
    CReportWorkbookWriter(const CReportWorkbookWriter&) = delete;
    CReportWorkbookWriter& operator=(const CReportWorkbookWriter&) = delete;

    // A row begins (it may have no cells).
    void Row(int32_t row);
    void Cell(const CReportDataCell& cell);
    // The same as Cell of ReportNumberCell(column, value, precision).
    void Number(int32_t column, double value, int16_t precision);
    // The same as Cell of ReportTextCell(column, text) for a text of ASCII
    // characters without a zero byte, which Windows-1252 and UTF-8 hold alike.
    void AsciiText(int32_t column, std::string_view text);
    // Writes the workbook; false as ConvertReportData answers.
    bool Finish();

private:
    CString m_path;
    const CReportPeriodLengths* m_periodLengths;
    int32_t m_row = 0;
    bool m_stopped = false; // a text the code page cannot hold ended the data
    std::unique_ptr<CXlsxSheetWriter> m_sheet;
    std::unique_ptr<CReportData> m_data; // the binary kind's data
};

// The application's sink.
CReportEventSink& GetReportEventSink();
