// The printable page of the non-default settings.
#include "model/settings/ModelSettings.h"
#include "resources/StringIds.h"

#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "resources/StringTable.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace
{

// Both hooks are atomic so that one thread can install them while another prints. Null means no
// printing and the system clock.
std::atomic<CModelSettings::PrintHook> g_printHook{nullptr};
std::atomic<CModelSettings::ClockHook> g_clockHook{nullptr};

} // namespace

void InstallModelSettingsReportStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       static const StringTableEntry kEntries[] = {
                           {IDS_NON_DEFAULT_MODEL_SETTINGS, "Non-Default Model Settings"},
                       };
                       // Another block may hold the id already; its text is the same one.
                       AddStringTableEntries(kEntries, 1);
                   });
}

namespace
{

CString NowText()
{
    // The hook is loaded once, so the pointer tested is the pointer called even if SetClockHook
    // runs in between.
    if (CModelSettings::ClockHook hook = g_clockHook.load())
        return hook();
    return COleDateTime::GetCurrentTime().Format("%m/%d/%y %H:%M");
}

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// The directory part of a path, up to and including its last separator.
CString DirectoryOf(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
    {
        if (IsSeparator(path[i]))
            return path.Left(i + 1);
    }
    // A bare file name has no directory part; "/tmp/~T1A.html" would have given "/tmp/".
    return CString();
}

// The page text uses "\n"; the file gets CR LF, as a text-mode write stores it.
BOOL WriteCrLfFile(const CString& path, const CString& text)
{
    FILE* f = OpenFileNoFollow(PathToUtf8(path).c_str(), false);
    if (f == nullptr)
        return FALSE;
    std::string out;
    out.reserve(static_cast<size_t>(text.GetLength()) + 1024);
    // Expects bare line feeds: a text that already held CR LF would come out with two carriage
    // returns.
    for (char ch : text.str())
    {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that the file is closed even after a short write. Its own failure
    // counts as well, because buffered bytes may reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok ? TRUE : FALSE;
}

const char* const kStyleRules[6][3] = {
    {"d-left-norm", "left", "normal"}, {"d-center-norm", "center", "normal"}, {"d-right-norm", "right", "normal"},
    {"d-left-bold", "left", "bold"},   {"d-center-bold", "center", "bold"},   {"d-right-bold", "right", "bold"},
};

struct Column
{
    const char* heading;
    const char* cellClass;
    CString CSettingTblRow::*field;
};

// Section has to stay first: a page with four columns starts at index 1 and so leaves out just
// that one.
const Column kColumns[5] = {
    {"Section", "d-left-norm", &CSettingTblRow::m_strSection},   {"Tab", "d-left-norm", &CSettingTblRow::m_strTab},
    {"Variable", "d-left-norm", &CSettingTblRow::m_strVariable}, {"Value", "d-right-norm", &CSettingTblRow::m_strValue},
    {"Default", "d-right-norm", &CSettingTblRow::m_strDefault},
};
} // namespace

void CModelSettings::SetPrintHook(PrintHook hook)
{
    g_printHook.store(hook);
}

void CModelSettings::SetClockHook(ClockHook hook)
{
    g_clockHook.store(hook);
}

// For filter "Recursion" and model "Base" the heading reads "Recursion Non-Default Model Settings:
// Base". The date goes on the first page only.
void CModelSettings::WriteTitle(CString& out, bool bWithDate) const
{
    out += "<H3>";
    out += m_strSectionFilter + " " + LoadResourceString(IDS_NON_DEFAULT_MODEL_SETTINGS) + ": " + m_strModelName;
    out += "</H3>";
    if (bWithDate)
    {
        out += "<b>Date/Time:&nbsp;</b>";
        out += NowText();
    }
    out += "<p>";
}

void CModelSettings::WriteTableStart(CString& out) const
{
    out += "<TABLE\n CLASS = 'd-left-norm'\n STYLE = 'margin-left:0ex'\n BORDER = '1'\n CELLPADDING = '2'\n>\n";
    out += "<caption \nCLASS='d-center-bold'>\n";
    out += m_strSectionFilter + " " + LoadResourceString(IDS_NON_DEFAULT_MODEL_SETTINGS) + "\n";
    out += "</caption>";
}

void CModelSettings::WriteHeaderRow(CString& out) const
{
    out += "<TR>\n";
    // Five columns start at index 0, four at index 1. The data rows below use the same bounds,
    // which keeps cells under their headings.
    for (int c = 5 - m_nColumns; c < 5; ++c)
    {
        out += "<TH class=d-center-bold>\n";
        out += kColumns[c].heading;
        out += "</TH>";
    }
    out += "</TR>\n";
}

// Prints the rows as they are and does not build them, so BuildNonDefaultRows has to run first;
// without rows the page has only its headings.
BOOL CModelSettings::WriteHtmlReport(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return FALSE;

    CString out("<HTML>\n<STYLE>\n");
    for (const auto& rule : kStyleRules)
    {
        out += ".";
        out += rule[0];
        out += "{font-family:Arial;white-space:nowrap;text-valign:center;text-align:";
        out += rule[1];
        out += ";font-weight:";
        out += rule[2];
        out += ";font-size:11pt;}";
    }
    out += "body {font-family:Arial; font-size:8pt;}\n";
    out += "@media print { div.pagebreak {page-break-before: always}}\n";
    out += "</STYLE>\n";
    out += "<STYLE TYPE=\"text/css\">P.breakhere {page-break-before: always}</STYLE>\n";

    // Lines counted per page: heading, date and paragraph on the first page,
    // then every header and data row. Later pages count the heading and the
    // header row, so they hold two rows more than the first.
    WriteTitle(out, true);
    int lines = 3;
    WriteTableStart(out);
    WriteHeaderRow(out);
    ++lines;

    for (int i = 0; i < m_rows.GetSize(); ++i)
    {
        // With 10 rows per page the first page starts at 4 and takes 6 data rows, later ones start
        // at 2 and take 8. Testing before a row, not after it, avoids an empty last page, and even
        // a limit of 0 still puts one row on each page.
        if (lines >= m_nRowsPerPage)
        {
            out += "</TABLE>\n";
            out += "<P CLASS=\"breakhere\">";
            lines = 0;
            WriteTitle(out, false);
            ++lines;
            WriteTableStart(out);
            WriteHeaderRow(out);
            ++lines;
        }
        const CSettingTblRow& row = *m_rows.GetAt(i);
        out += "<TR>\n";
        for (int c = 5 - m_nColumns; c < 5; ++c)
        {
            const CString& text = row.*(kColumns[c].field);
            out += "<TD class=";
            out += kColumns[c].cellClass;
            out += ">\n";
            out += text.IsEmpty() ? CString("&nbsp;") : text;
            out += "</TD>";
        }
        out += "</TR>\n";
        ++lines;
    }
    out += "</TABLE>\n</HTML>\n";
    return WriteCrLfFile(pszPath, out);
}

CString CModelSettings::MakeTempReportPath(const char* pszDirectory, const char* pszPrefix)
{
    CString dir;
    if (pszDirectory != nullptr)
        dir = pszDirectory;
    else
    {
        // With the error code the call returns an empty path instead of throwing; the name is then
        // relative to the current folder, as it is for an empty pszDirectory.
        std::error_code ec;
        dir = PathFromUtf8(std::filesystem::temp_directory_path(ec).string());
    }
    // A backslash is added only when the folder uses backslashes and no slash, so the path keeps
    // one style.
    if (!dir.IsEmpty() && !IsSeparator(dir[dir.GetLength() - 1]))
        dir += (dir.Find('\\') >= 0 && dir.Find('/') < 0) ? '\\' : '/';

    // Up to four hexadecimal digits after the prefix, as temporary names have;
    // the empty placeholder file claims the number.
    static std::atomic<unsigned> s_next{static_cast<unsigned>(::getpid())};
    for (int attempt = 0; attempt < 0x10000; ++attempt)
    {
        // The low 16 bits give at most four digits: a counter at 70000 becomes 4464, which is 1170
        // in hexadecimal. The counter is shared by all calls, so a later call goes on from there.
        unsigned n = (s_next.fetch_add(1) & 0xFFFFu);
        if (n == 0)
            continue;
        CString stem;
        stem.Format("%s%s%X", dir.GetString(), pszPrefix ? pszPrefix : "", n);
        CString tmp = stem + ".TMP";
        CString html = stem + ".html";
        if (FileExists(html))
            continue;
        int fd = ::open(PathToUtf8(tmp).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
        {
            // O_EXCL makes the create fail with EEXIST when the name is taken, and the next number
            // may be free. With another error the search ends at once.
            if (errno == EEXIST)
                continue;
            return CString(); // the folder cannot take a file
        }
        ::close(fd);
        RemovePath(tmp);
        return html;
    }
    return CString();
}

BOOL CModelSettings::PrintReport(const char* pszPath)
{
    CString path;
    if (pszPath != nullptr)
        path = pszPath;
    else
        path = MakeTempReportPath(m_strModelDir, "~T");

    // The page must be on disk before the hook gets its path. The rows are the caller's to build
    // beforehand.
    if (!path.IsEmpty())
        WriteHtmlReport(path);

    BOOL started = FALSE;
    PrintHook hook = g_printHook.load();
    if (!path.IsEmpty() && hook != nullptr && FileExists(path, TRUE))
        started = hook(path, nullptr);
    if (!started)
        ShowInformation("Unable to print file " + path + "\n");

    // Earlier pages of this folder go; the one just printed stays until next time.
    CString dir = DirectoryOf(path);
    if (!path.IsEmpty())
    {
        // The pattern has to match the "~T" prefix given to MakeTempReportPath above. The cleaning
        // also runs after a failed print, and in the folder of a path the caller chose.
        CString pattern = dir + "~T*.html";
        ForEachMatchingFile(pattern,
                            [&path](const CString& found)
                            {
                                // The comparison ignores case, so the current page is kept even if
                                // the search reports its name in other letters.
                                if (found.CompareNoCase(path) != 0)
                                    RemovePath(found);
                            });
    }
    return started;
}
