/*
 * Looks in the model folder for a user exit program and, if there is one, runs it to its end
 * before returning; the lookup passes the joined path to the launcher, which either waits or fills
 * in the error text.
 */
#include "run/UserExitPrograms.h"

#include "appcore/StatusDisplay.h"
#include "appcore/Services.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

#include <unistd.h>

#include <vector>

BOOL RunProgramAndWait(const CString& program, const CString& argument, const CString& folder, CString& error)
{
    return RunProgramAndWait(program, std::vector<CString>{argument}, folder, error);
}

BOOL RunProgramAndWait(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                       CString& error)
{
    const std::string path = PathToUtf8(program);
    const char* cause = nullptr;
    // Checked before the start so that the message can tell a missing file from one without
    // execute permission.
    if (::access(path.c_str(), F_OK) != 0)
        cause = "File or path is not found";
    else if (::access(path.c_str(), X_OK) != 0)
        cause = "Specified file is not executable or has invalid executable-file format";
    CProcess process;
    ProcessOptions options;
    options.workingDirectory = folder;
    // A program that reads its input gets end of file at once instead of holding up the wait
    // below.
    options.stdinFromNull = TRUE;
    if (cause == nullptr && !process.Start(program, arguments, options))
        cause = "Unknown spawn error";
    if (cause != nullptr)
    {
        error.Format("%s failed to execute.\n\n%s", program.GetString(), cause);
        return FALSE;
    }
    process.Wait();
    return TRUE;
}

UserExitResult RunUserExitProgram(const CString& modelFolder, const CString& modelName, const char* name,
                                  CString& error)
{
    // The first file found decides: with both UserCase.pif and UserCase.bat present, only the pif
    // is tried, even when it fails to start.
    for (const char* extension : {"pif", "bat"})
    {
        CString actual;
        if (!FindFileInFolder(modelFolder, CString(name) + "." + extension, actual))
            continue;
        const CString program = JoinPath(modelFolder, actual);
        Services::Get().status().SetStatusText("Executing " + program);
        return RunProgramAndWait(program, modelName, modelFolder, error) ? UserExitRan : UserExitFailed;
    }
    return UserExitNone;
}
