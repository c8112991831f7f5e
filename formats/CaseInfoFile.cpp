/*
 * Writes and reads the text list of cases, one line per case, optionally closed by a blank line
 * and the mark MORE. Reading resolves the list file and each problem file against the model
 * folder, and stops at the first bad line with a message that carries path and line number.
 */
#include "formats/CaseInfoFile.h"

#include "formats/FixedFields.h"
#include "platform/os/Path.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

std::string FormatCaseInfoLine(const CaseInfoLine& line)
{
    char text[512];
    std::snprintf(text, sizeof text, "%4d %s %d %d %d", line.caseNumber, line.problemFile.GetString(), line.columns,
                  line.rows, line.globalOptimalityProvable ? 1 : 0);
    return text;
}

bool WriteCaseInfoFile(const CString& path, const std::vector<CaseInfoLine>& lines, CString& error, bool more)
{
    std::string text;
    for (const CaseInfoLine& line : lines)
        text += FormatCaseInfoLine(line) + "\n";
    // The blank line ends the cases for the reader, which looks for the mark only on the line
    // right after it.
    if (more)
        text += "\nMORE\n";
    return formats::WriteWholeFile(path, text, error);
}

namespace
{

// Returns false so a caller can report and leave in one statement; line number 0 leaves out the
// "(n)" part.
bool Fail(CString& error, const CString& path, int lineNumber, const char* why)
{
    error.Format("%s", path.GetString());
    if (lineNumber > 0)
        error += "(" + CString(std::to_string(lineNumber).c_str()) + ")";
    error += CString(": ") + why;
    return false;
}

} // namespace

bool ReadCaseInfoFile(const CString& folder, std::vector<CaseInfoLine>& lines, CString& error, bool* more)
{
    // Cleared up front, yet a failure further down leaves the cases read before it in the list.
    lines.clear();
    if (more != nullptr)
        *more = false;
    CString path = JoinPath(folder, kCaseInfoFile);
    CString actual;
    if (FindFileInFolder(folder, kCaseInfoFile, actual))
        path = JoinPath(folder, actual);
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return Fail(error, path, 0, "the case list cannot be read");
    std::string text;
    int number = 0;
    while (std::getline(in, text))
    {
        ++number;
        // Binary mode can leave the CR of a CRLF ending in place; without this, a blank CRLF line
        // would not count as empty.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.empty())
        {
            std::string mark;
            if (more != nullptr && std::getline(in, mark))
                *more = mark == "MORE" || mark == "MORE\r";
            break;
        }
        CaseInfoLine line;
        // The case number: the first four characters, leading blanks allowed.
        const std::string head = text.substr(0, 4);
        std::size_t p = head.find_first_not_of(' ');
        if (p == std::string::npos)
            return Fail(error, path, number, "the line has no case number");
        int value = 0;
        // "  12" skips two blanks, then goes 1, 12. Four characters at most keep the value within
        // 9999.
        for (; p < head.size() && head[p] != ' '; ++p)
        {
            if (head[p] < '0' || head[p] > '9')
                return Fail(error, path, number, "the case number is no number");
            value = value * 10 + (head[p] - '0');
        }
        line.caseNumber = value;
        std::istringstream fields(text);
        std::string field0, field1, field2, field3, field4;
        // field0 is the case number again, read only to step past it.
        fields >> field0 >> field1 >> field2 >> field3 >> field4;
        if (field1.empty())
            return Fail(error, path, number, "the line names no problem file");
        if (field1.find_first_of("/\\:") != std::string::npos)
            return Fail(error, path, number, "the problem file is named with a folder");
        CString found;
        if (!FindFileInFolder(folder, field1.c_str(), found))
            return Fail(error, path, number, "the problem file is no file of the model folder");
        line.problemFile = found;
        // atoi turns an absent field into 0, so short lines still load.
        line.columns = std::atoi(field2.c_str());
        line.rows = std::atoi(field3.c_str());
        line.globalOptimalityProvable = std::atoi(field4.c_str()) != 0;
        lines.push_back(line);
    }
    // No cases is acceptable only when the caller passed more and the mark was found.
    if (lines.empty() && (more == nullptr || !*more))
        return Fail(error, path, 0, "the case list is empty");
    return true;
}
