// Converts spreadsheet data files into workbooks as the program's report
// event sink does when the reporting component hands one over: one data file
// path an argument. Exit status 0 when every file became a workbook, 1 when
// one did not (the sink's message, naming the file, on the standard error),
// 2 on bad usage.
#include "appcore/QUOR32App.h"
#include "reports/ReportEventSink.h"
#include "run/AppSessionAdapter.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s DATAFILE...\n", argv[0]);
        return 2;
    }
    CHeadlessMessagePresenter presenter;
    SetMessagePresenter(&presenter);
    InstallAppSession(theApp);
    int status = 0;
    for (int i = 1; i < argc; ++i)
        if (!CReportEventSink::ConvertDataFile(CString(argv[i])))
            status = 1;
    return status;
}
