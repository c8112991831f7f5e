// The document windows files open in from the desktop program: each kind
// through its document template, so that a template whose window library is
// not built says so instead of opening an empty window.
#pragma once

#include "run/FileOpening.h"

class CDesktopFileOpeningWindows : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override;
    BOOL OpenReportDocument(const CString& path) override;
    // One window per entry of the file: each chosen period of a file with
    // periods, else the file itself.
    BOOL OpenFlowsheets(const CString& path) override;
    BOOL OpenScheduleDocument(const CString& path) override;
    BOOL OpenSubmodelCalculator(const CString& path) override;
    BOOL OpenWithAssociatedProgram(const CString& path) override;
};

// Installs the desktop program's windows for opening files; false removes them.
void InstallFileOpeningWindows(bool install);
