// The document windows of a test: every file the program asks them to open,
// as "kind path" (kind: text, report, flowsheet, schedule, calculator,
// other), each open answered as done.
#pragma once

#include "platform/os/Path.h"
#include "run/FileOpening.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

class CRecordingFileOpenings : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override { return Note("text", path); }
    BOOL OpenReportDocument(const CString& path) override { return Note("report", path); }
    BOOL OpenFlowsheets(const CString& path) override { return Note("flowsheet", path); }
    BOOL OpenScheduleDocument(const CString& path) override { return Note("schedule", path); }
    BOOL OpenSubmodelCalculator(const CString& path) override { return Note("calculator", path); }
    BOOL OpenWithAssociatedProgram(const CString& path) override { return Note("other", path); }

    // "kind path" of each open, in order.
    std::vector<std::string> opened;
    // "kind name": the opens with the files' names alone.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const std::string& o : opened)
        {
            const std::size_t blank = o.find(' ');
            out.push_back(o.substr(0, blank + 1) + std::filesystem::path(o.substr(blank + 1)).filename().string());
        }
        return out;
    }

private:
    BOOL Note(const char* kind, const CString& path)
    {
        opened.push_back(std::string(kind) + " " + PathToUtf8(path));
        return TRUE;
    }
};

} // namespace testsupport
