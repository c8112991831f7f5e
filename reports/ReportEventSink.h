// The application's one sink for the reporting component's progress events:
// status texts go to the status bar (and to the dialog that shows them),
// run-log lines to the run log, and each spreadsheet data file becomes a
// workbook written with the program's worksheet writer.
#pragma once

#include "reports/ReportGenerator.h"

#include <functional>
#include <map>
#include <vector>

struct CReportData;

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
    static bool WriteWorkbookOfData(const CReportData& data, const CReportPeriodLengths* periodLengths);
};

// The application's sink.
CReportEventSink& GetReportEventSink();
