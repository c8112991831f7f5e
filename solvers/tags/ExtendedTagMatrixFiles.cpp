// Copies of the MPS and NEXF matrix files with every row and column name
// replaced by its extended tag ("ExtendedTag" + the source's file title).
#include "solvers/tags/ExtendedTagProcessor.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <sstream>

namespace
{
// Only trailing blanks go; a leading blank stays part of the name. The fixed-width fields come
// padded, and the padding must not reach the expansion.
CString Trimmed(const CString& text)
{
    CString t(text);
    t.TrimRight(" ");
    return t;
}

// For the NEXF fields whose name may also stand after leading blanks: the further factors of
// XLINEAR and the column of NONLINEAR.
CString BothTrimmed(const CString& text)
{
    CString t(text);
    t.Trim(" ");
    return t;
}

// What a rewrite answers for a line that is not written.
const char* const kDropped = "\x01";

// A prefix test at the first character: a line shorter than the keyword does not match, while one
// that goes on after it does.
bool StartsWith(const CString& line, const char* keyword)
{
    return line.str().compare(0, std::char_traits<char>::length(keyword), keyword) == 0;
}

// A SETS line: the first column name at 14 (an all-blank field kept as it
// is) and, on a line longer than 48 characters, the second at 39.
template <typename Column>
CString SetsLine(const CString& line, Column column)
{
    // Expanded names differ in length, so the copy sets its fields apart with blanks and does not
    // keep the source's column positions.
    const CString firstField = line.Mid(14, 9);
    CString text = line.Left(14) + (Trimmed(firstField).IsEmpty() ? firstField : column(firstField)) + " ";
    if (line.GetLength() > 48)
        text += column(line.Mid(39, 9)) + line.Mid(48);
    return text;
}

// Reads the source line by line and writes the rewritten lines through an
// atomic file; a line's carriage return is kept as the source had it.
template <typename Rewrite>
BOOL RewriteFile(const CString& sourcePath, const CString& targetPath, Rewrite rewrite)
{
    // The source is found without regard to case; the copy is named after
    // the path as given.
    CString actual;
    if (!ResolvePathNoCase(sourcePath, actual) || !IsFilePath(actual))
        return FALSE;
    // The run's matrix may be held in memory (platform/os/HeldWorkFiles.h).
    const std::unique_ptr<std::istream> stream = heldfiles::OpenForReading(PathToUtf8(actual));
    std::istream& in = *stream;
    // A source that cannot be opened answers FALSE like one that is not found, before anything is
    // written.
    if (!in)
        return FALSE;
    // The whole copy is gathered here and written once after the loop, so an exception thrown by
    // the rewrite leaves the target untouched.
    std::string out;
    std::string raw;
    // A last line without a line end still gets one in the copy.
    while (std::getline(in, raw))
    {
        // The carriage return comes off before the rewrite sees the line; otherwise a blank line
        // would not count as empty and the return would end up in the last field.
        const bool cr = !raw.empty() && raw.back() == '\r';
        if (cr)
            raw.pop_back();
        // Starts empty, so a rewrite that sets nothing writes a blank line. To leave a line out it
        // has to answer kDropped.
        CString line;
        const bool stop = rewrite(CString(raw), line);
        if (line != kDropped)
        {
            out += line.str();
            out += cr ? "\r\n" : "\n";
        }
        // Tested after the line is added, so that ENDATA itself reaches the copy and whatever
        // follows it does not.
        if (stop)
            break;
    }
    std::string err;
    // A failed write throws, which keeps FALSE for the one case of a source that could not be
    // found or opened.
    if (!WriteFileAtomically(PathToUtf8(targetPath), out, err))
        throw std::runtime_error("Cannot write " + PathToUtf8(targetPath) + ": " + err);
    return TRUE;
}

} // namespace

CString CExtendedTagProcessor::ExtendedTagFilePath(const CString& sourcePath)
{
    return GetPathWithFileTitle(sourcePath, "ExtendedTag" + GetPathFileTitle(sourcePath));
}

BOOL CExtendedTagProcessor::WriteExtendedTagMps(const CString& sourcePath, int modelType)
{
    // Captured by reference and kept from line to line: it names the section that the current data
    // line belongs to, and is empty before the first header.
    CString section;
    auto row = [&](const CString& name) { return ExpandRowTag(modelType, Trimmed(name), TRUE); };
    auto column = [&](const CString& name) { return ExpandColumnTag(modelType, Trimmed(name), FALSE, TRUE); };
    return RewriteFile(sourcePath, ExtendedTagFilePath(sourcePath),
                       [&](const CString& line, CString& out)
                       {
                           // Tested ahead of the sections, since it ends the whole rewrite and not
                           // just the current section.
                           if (StartsWith(line, "ENDATA"))
                           {
                               out = line;
                               return true;
                           }
                           // Headers are matched at position 0, so a data line that starts with a
                           // blank is never taken for one. The header is copied unchanged and its
                           // section holds until the next header.
                           for (const char* keyword : {"ROWS", "COLUMNS", "SETS", "RHS", "RANGES", "BOUNDS"})
                           {
                               if (StartsWith(line, keyword))
                               {
                                   section = keyword;
                                   out = line;
                                   return false;
                               }
                           }
                           // Lines ahead of the first section header are copied as they stand.
                           if (section.IsEmpty())
                               out = line;
                           else if (section == "ROWS")
                               out = line.Left(4) + row(line.Mid(4, 9)) + line.Mid(13);
                           else if (section == "COLUMNS")
                               out = line.Left(4) + column(line.Mid(4, 10)) + "  " + row(line.Mid(14, 10)) + "  " +
                                     line.Mid(24);
                           else if (section == "SETS")
                               out = SetsLine(line, column);
                           else if (section == "RHS" || section == "RANGES")
                               out = line.Left(14) + row(line.Mid(14, 9)) + line.Mid(23);
                           else
                               out = line.Left(14) + column(line.Mid(14, 9)) + line.Mid(23);
                           return false;
                       });
}

BOOL CExtendedTagProcessor::WriteExtendedTagNexf(const CString& sourcePath, int modelType,
                                                 const CStringList& qVariables)
{
    CString section;
    auto row = [&](const CString& name) { return ExpandRowTag(modelType, Trimmed(name), TRUE); };
    auto column = [&](const CString& name) { return ExpandColumnTag(modelType, Trimmed(name), FALSE, TRUE); };
    // A Q variable is expanded in its R form and written with its Q back.
    auto qColumn = [&](const CString& name)
    {
        // For example, QABC is expanded as RABC, and then the first character of the result is
        // replaced by Q. The name must not be empty, because its first character is overwritten;
        // both callers check this.
        CString r(name);
        r.SetAt(0, 'R');
        return "Q" + column(r).Mid(1);
    };
    return RewriteFile(
        sourcePath, ExtendedTagFilePath(sourcePath),
        [&](const CString& line, CString& out)
        {
            // A line that does not start with a blank closes the current section, known header or
            // not. The empty test comes first so that line[0] is not read from an empty line.
            if (line.IsEmpty() || line[0] != ' ')
            {
                section.Empty();
                // Dropping is the default for such lines; only the cases below put text back.
                out = kDropped;
                if (StartsWith(line, "ENDATA"))
                {
                    out = line;
                    return true;
                }
                for (const char* keyword : {"XLINEAR", "SETS", "RHS", "RANGES", "BOUNDS", "INITIAL", "NONLINEAR"})
                {
                    if (StartsWith(line, keyword))
                    {
                        section = keyword;
                        out = line;
                        return false;
                    }
                }
                // The header stays dropped, and because the section is now empty its data lines
                // are dropped too.
                if (StartsWith(line, "TEMPBOUNDS") || StartsWith(line, "XOPTION"))
                    return false;
                // Copied unchanged, but none of these opens a section.
                if (StartsWith(line, "$") || StartsWith(line, "NAME") || StartsWith(line, "XTNDFMT"))
                    out = line;
                return false;
            }
            // Data lines below a header that opened no section go the way of that header.
            if (section.IsEmpty())
            {
                out = kDropped;
                return false;
            }
            if (section == "XLINEAR")
            {
                out = line.Left(4) + row(line.Mid(4, 16)) + "  " + line.Mid(22, 13) + "  " + column(line.Mid(37, 16));
                // The second and third factors of a product. The first blank field ends the list,
                // so the one at 73 is read only when the one at 55 is filled.
                for (int position : {55, 73})
                {
                    const CString factor = BothTrimmed(line.Mid(position, 16));
                    if (factor.IsEmpty())
                        break;
                    // Here the leading Q alone marks a Q variable; BOUNDS and INITIAL go by the
                    // qVariables list instead.
                    out += factor[0] == 'Q' ? "  " + qColumn(factor) : "  " + column(factor);
                }
            }
            else if (section == "SETS")
                out = SetsLine(line, column);
            else if (section == "RHS" || section == "RANGES")
                out = line.Left(22) + row(line.Mid(22, 16)) + "  " + line.Mid(40);
            else if (section == "BOUNDS" || section == "INITIAL")
            {
                // Trimmed before the list is searched, since the field is padded to 16 characters.
                // A blank field must go to column, as qColumn would write into an empty string.
                const CString name = Trimmed(line.Mid(22, 16));
                const CString expanded =
                    qVariables.Find(name) != nullptr && !name.IsEmpty() ? qColumn(name) : column(name);
                out = line.Left(22) + expanded + "  " + line.Mid(40);
            }
            else
                out = line.Left(4) + row(line.Mid(4, 16)) + "  " + line.Mid(22, 12) + "  " +
                      column(BothTrimmed(line.Mid(34, 16)));
            return false;
        });
}
