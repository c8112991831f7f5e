/*
 * Finds the formula cells of a workbook and refreshes their cached results through a LibreOffice
 * conversion. RefreshFormulaResults lists up to 20 formula cells and then calls
 * RecalculateWorkbook, which copies the workbook into a scratch folder, lets ConvertRecalculated
 * load and save that copy, and copies the output back over the source. The source is written only
 * after the conversion has succeeded. Failures travel back as text, which ends up in the warning.
 */
#include "tables/FormulaRecalculation.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
CString CellName(int nRow, int nColumn)
{
    CString letters;
    // Column letters have no zero digit, hence the minus one before each remainder and division.
    // Zero-based column 27 starts at c = 28 and gives 'B', then c = 1 puts 'A' before it: "AB".
    for (int c = nColumn + 1; c > 0; c = (c - 1) / 26)
        letters.Insert(0, static_cast<char>('A' + (c - 1) % 26));
    CString name;
    name.Format("%s%d", letters.GetString(), nRow + 1);
    return name;
}

// A temporary folder removed with everything in it.
struct ScratchFolder
{
    std::filesystem::path path;
    ScratchFolder()
    {
        // mkdtemp fills in the X characters in place, so it needs a writable string. On failure
        // path stays empty, which callers must test.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-recalc-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload reports a failed removal without throwing, as a destructor must
        // not throw.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

const char* kRecalcProfile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
    "oor:op=\"fuse\"><value>0</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
    "oor:op=\"fuse\"><value>0</value></prop></item>\n"
    "</oor:items>\n";
} // namespace

BOOL ListFormulaCells(const CString& strPath, CStringArray& cells, int nMax)
{
    cells.RemoveAll();
    CWorkbook workbook;
    if (!workbook.Open(strPath))
        return FALSE;
    for (int s = 0; s < workbook.GetSheetCount(); ++s)
    {
        const CSheetCells* sheet = workbook.GetSheet(s);
        if (!sheet)
            return FALSE;
        for (const CWorkbookCell& cell : sheet->GetCells())
        {
            if (!cell.m_bFormula)
                continue;
            // The limit is tested only when a further formula turns up, so nMax 0 returns TRUE
            // with an empty list.
            if (nMax >= 0 && cells.GetSize() >= nMax)
                return TRUE;
            cells.Add(sheet->GetName() + "!" + CellName(cell.m_nRow, cell.m_nColumn));
        }
        workbook.ReleaseSheet(s);
    }
    return TRUE;
}

BOOL RecalculateWorkbook(const CString& strPath, CString& strError)
{
    const CString office = CXlsxEditor::FindOfficeProgram();
    if (office.IsEmpty())
    {
        strError = "LibreOffice is not installed";
        return FALSE;
    }
    // The folder goes on every return from here, so the result has to be copied out before the
    // function ends.
    ScratchFolder scratch;
    if (scratch.path.empty())
    {
        strError = "no temporary folder";
        return FALSE;
    }
    const std::filesystem::path source(PathToUtf8(strPath));
    const std::string ext = source.extension().string();
    // Setting bit 0x20 folds ASCII capitals to small letters, so ".XLS" matches. ".xlsx" has five
    // characters and takes the other branch, as does every other extension.
    const bool xls = ext.size() == 4 && (ext[1] | 0x20) == 'x' && (ext[2] | 0x20) == 'l' && (ext[3] | 0x20) == 's';
    std::error_code ec;
    std::filesystem::create_directories(scratch.path / "in", ec);
    // The converted file keeps its input's name, so input and output need separate folders, "in"
    // and "out".
    const std::filesystem::path input = scratch.path / "in" / (xls ? "book.xls" : "book.xlsx");
    std::string copyError;
    if (!CopyFileAtomically(source.string(), input.string(), copyError, false))
    {
        strError = "the workbook could not be copied";
        return FALSE;
    }
    std::filesystem::path output;
    if (!ConvertRecalculated(office, scratch.path, input, scratch.path / "out",
                             xls ? "xls:MS Excel 97" : "xlsx:Calc MS Excel 2007 XML", output, strError))
        return FALSE;
    std::string err;
    if (!CopyFileAtomically(output.string(), source.string(), err))
    {
        strError = CString("the recalculated workbook could not replace the old one: ") + err.c_str();
        return FALSE;
    }
    return TRUE;
}

void RefreshFormulaResults(const CString& strPath, CString& strNote)
{
    CStringArray cells;
    // An unreadable workbook also ends here, without a note. The limit of 20 shortens only the
    // warning; the recalculation covers the whole workbook.
    if (!ListFormulaCells(strPath, cells, 20) || cells.GetSize() == 0)
        return;
    CString error;
    if (RecalculateWorkbook(strPath, error))
        return;
    CString text = "The formula cells of " + strPath + " keep the results of their last recalculation (" + error +
                   "); a run reads those results until a spreadsheet program recalculates the workbook:";
    for (int i = 0; i < cells.GetSize(); ++i)
        text += (i ? ", " : " ") + cells.GetAt(i);
    if (cells.GetSize() >= 20)
        text += ", ...";
    strNote += text + "\n";
    ShowWarning(text);
}

BOOL ConvertRecalculated(const CString& office, const std::filesystem::path& scratch,
                         const std::filesystem::path& input, const std::filesystem::path& outdir, const char* filter,
                         std::filesystem::path& result, CString& error)
{
    const std::filesystem::path profile = scratch / "profile";
    std::error_code ec;
    std::filesystem::create_directories(profile / "user", ec);
    WriteFileNoFollow((profile / "user" / "registrymodifications.xcu").string(), kRecalcProfile, false);
    // UserInstallation points LibreOffice at the profile just written, so its recalculation
    // settings apply and the user's own profile stays out of use.
    const std::vector<std::string> args = {
        "--headless",   "--norestore", "--nologo", "--nodefault",   "-env:UserInstallation=file://" + profile.string(),
        "--convert-to", filter,        "--outdir", outdir.string(), input.string()};
    CProcess process;
    ProcessOptions options;
    // With no input to read, the process cannot block on a prompt. Both output streams share one
    // log, which goes with the scratch folder.
    options.stdinFromNull = TRUE;
    options.stdoutFile = CString((scratch / "office.log").string().c_str());
    options.stderrFile = options.stdoutFile;
    if (!process.StartUtf8(PathToUtf8(office), args, options))
    {
        error = "LibreOffice could not be started: " + process.GetLastError();
        return FALSE;
    }
    // The limit is in milliseconds. The process is killed on timeout because the caller then
    // deletes the folder it works in.
    if (process.Wait(180000) != CProcess::Exited)
    {
        process.Kill();
        error = "LibreOffice did not finish within three minutes";
        return FALSE;
    }
    // Starting at 1 makes an exit code that could not be fetched count as failure.
    DWORD code = 1;
    process.GetExitCode(code);
    // The filter matches the input's extension, so "in/book.xls" comes back as "out/book.xls". The
    // file is checked too, since exit code 0 alone does not prove it was written.
    result = outdir / input.filename();
    if (code != 0 || !std::filesystem::exists(result))
    {
        error = "LibreOffice could not recalculate the workbook";
        return FALSE;
    }
    return TRUE;
}
