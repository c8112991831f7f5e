#include "ui/commands/MatrixComparisonCommand.h"

#include "appcore/ClipboardText.h"
#include "appcore/EventPump.h"
#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/Shell.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

namespace
{

constexpr DWORD kPollMs = 50;

// Set by the program's answer while the command waits for it.
bool& Answered()
{
    static bool answered = false;
    return answered;
}

CString Replaced(CString text, const char* from, const char* to)
{
    text.Replace(from, to);
    return text;
}

} // namespace

bool CanRunMatrixComparison()
{
    CString program;
    return GetDocumentServerPath(QUOR_MATRIX_COMPARE_PROGRAM_KEY, program) && !program.IsEmpty() && IsFilePath(program);
}

std::vector<CString> MatrixComparisonArguments(const CString& caption, const CString& modelFolder)
{
    return {"quor@" + Replaced(caption, " ", "::::::"), Replaced(modelFolder, " ", "#")};
}

BOOL MatrixComparisonCommand(const CString& mainWindowCaption, const DesktopOpener& open)
{
    CString program;
    if (!GetDocumentServerPath(QUOR_MATRIX_COMPARE_PROGRAM_KEY, program) || program.IsEmpty())
        return ShowWarningFormat1(IDS_NO_ASSOCIATION, program);
    // The folder as the file system names it: the program is a program of this system.
    const CString folder = PathFromUtf8(PathToUtf8(GetCurrentModelDirectory()));
    CProcess process;
    CProcess::Options options;
    options.workingDirectory = folder;
    options.stdinFromNull = TRUE;
    if (!process.Start(program, MatrixComparisonArguments(mainWindowCaption, folder), options))
        return ShowWarningFormat1(IDS_NO_ASSOCIATION, program);
    // The program answers with command 33462 when it is done; a program that
    // ends without answering ends the wait too, and its answer, if it left
    // one on the clipboard, is taken then.
    Answered() = false;
    IEventPump& events = Services::Get().events();
    while (!Answered() && process.Wait(kPollMs) == CProcess::TimedOut)
        events.DispatchPendingEvents();
    if (!Answered())
        MatrixComparisonAnswered(open);
    return TRUE;
}

BOOL MatrixComparisonAnswered(const DesktopOpener& open)
{
    Answered() = true;
    const CString answer = TakeClipboardText();
    Services::Get().frame().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    CString name;
    if (answer == "quor::ok")
        name = "MatrixComparison.htm";
    else if (answer == "quor::ok::text")
        name = "MatrixComparison.txt";
    else
        return FALSE;
    const CString path = JoinPath(GetCurrentModelDirectory(), name);
    if (!PathExists(path))
        return FALSE;
    CString error;
    if (!(open ? open(path, error) : ShellOpenDocument(path, &error)))
    {
        ShowWarningId(IDS_REPORT_NOT_OPENED);
        return FALSE;
    }
    return TRUE;
}
