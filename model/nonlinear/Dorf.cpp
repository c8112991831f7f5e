/*
 * Stores and orders blend-correlation items and parses the control file that describes them. The
 * parser works line by line: the header lines come first, and their counts decide how many of the
 * following lines belong to the table, list A, list B and the E rows, in that order. The item
 * class is registered with CQLAV_Vars while the program's static objects are set up.
 */
#include "model/nonlinear/Dorf.h"

#include "model/nonlinear/QLAV_Vars.h"
#include "platform/afx/Archive.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>

IMPLEMENT_SERIAL(CDorf, CObject, 1)

namespace
{

const bool registered = (RegisterDorfItems(), true);

// Integer field q of a header or table line: 10 characters at column 11q,
// read only when the line reaches it; a field without digits gives 0.
bool ReadIntField(const std::string& line, int q, int& value)
{
    // Field 2 starts at column 22, so the line needs at least 23 characters. A field cut off by
    // the end of the line is still read.
    const std::size_t at = static_cast<std::size_t>(q) * 11;
    if (line.size() < at + 1)
        return false;
    value = 0;
    std::sscanf(line.substr(at, 10).c_str(), "%d", &value);
    return true;
}

// Leading blanks always go, trailing ones only when right is set: " AB " gives "AB " without it
// and "AB" with it. A blank field gives an empty string either way.
std::string Trim(const std::string& text, bool right)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = right ? text.find_last_not_of(" \t") : text.size() - 1;
    return text.substr(first, last - first + 1);
}

} // namespace

// Reading must follow the order of writing exactly, with the count ahead of the names. Loading
// replaces the inputs already held, and a negative count throws.
void CDorf::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strName << m_nCorrelation << m_nOrder << static_cast<int>(m_Inputs.GetSize());
        for (int i = 0; i < m_Inputs.GetSize(); ++i)
            ar << m_Inputs[i];
        return;
    }
    int count = 0;
    ar >> m_strName >> m_nCorrelation >> m_nOrder >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_Inputs.RemoveAll();
    for (int i = 0; i < count; ++i)
    {
        CString name;
        ar >> name;
        m_Inputs.Add(name);
    }
}

int CDorf::CompareByName(const CDorf& a, const CDorf& b)
{
    const int c = a.m_strName.str().compare(b.m_strName.str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CDorf::CompareByOrder(const CDorf& a, const CDorf& b)
{
    return a.m_nOrder < b.m_nOrder ? -1 : (a.m_nOrder > b.m_nOrder ? 1 : 0);
}

// Clears the data before anything else, so a result of DORFCONTROL_NONE leaves no values from an
// earlier folder. A file that ends before its counts are met still returns DORFCONTROL_READ.
int ReadDorfControlFile(const CString& folder, bool venkMG, CDorfControlData& data)
{
    data.Release();
    std::fill(std::begin(data.m_nHeader), std::end(data.m_nHeader), 0);
    data.m_ListA.RemoveAll();
    data.m_ListB.RemoveAll();
    data.m_ERows.RemoveAll();
    CString actual;
    if (venkMG || !FindFileInFolder(folder, "DORFControl.dat", actual))
        return DORFCONTROL_NONE;
    const CString path = JoinPath(folder, actual);
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        ShowWarning(("The blend-correlation control file " + path + " cannot be read.").GetString());
        return DORFCONTROL_FAILED;
    }
    int lineNumber = 0;
    std::size_t tableValues = 0;
    int listA = 0, listB = 0, eRows = 0;
    std::string line;
    while (std::getline(in, line))
    {
        // The file is opened in binary mode, so the carriage return of a CR LF line end is still
        // there. It must go before the test for an empty line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Empty lines are counted too: an empty second line leaves header entries 10 to 19 at
        // zero, and the next line is still read as the third.
        ++lineNumber;
        if (line.empty())
            continue;
        if (lineNumber <= 3)
        {
            const int first = lineNumber == 1 ? 0 : (lineNumber == 2 ? 10 : 20);
            const int fields = lineNumber == 1 ? 6 : 10;
            for (int q = 0; q < fields; ++q)
                ReadIntField(line, q, data.m_nHeader[first + q]);
            if (lineNumber == 1)
                for (int k = 6; k <= 9; ++k)
                    data.m_nHeader[k] = 0;
            continue;
        }
        const int rows = data.RowCount();
        // A row count of zero or less makes the table empty, and reading goes straight on to the
        // lists. This also keeps the divisions by rows below from seeing zero.
        const std::size_t tableSize = rows > 0 ? static_cast<std::size_t>(rows) * 6 : 0;
        if (tableValues < tableSize)
        {
            if (!data.m_hasTable)
            {
                data.m_table.assign(tableSize, 0);
                data.m_hasTable = true;
            }
            // Column by column: N values of column 0, then of column 1, ...
            for (int q = 0; q < 10 && tableValues < tableSize; ++q)
            {
                int value = 0;
                if (!ReadIntField(line, q, value))
                    break;
                // With 4 rows, value 9 (counted from 0) belongs to row 9 % 4 = 1 and column 9 / 4
                // = 2, and is stored row by row at index 1 * 6 + 2 = 8.
                const std::size_t row = tableValues % rows, column = tableValues / rows;
                data.m_table[row * 6 + column] = value;
                ++tableValues;
            }
            continue;
        }
        auto names = [&](int perLine, int width, bool trimRight, auto&& take)
        {
            for (int q = 0; q < perLine; ++q)
            {
                const std::size_t at = static_cast<std::size_t>(q) * width;
                if (line.size() < at + 1)
                    break;
                take(Trim(line.substr(at, width), trimRight));
            }
        };
        // The counts are tested once per line. With 22 names in list A, a full first line brings
        // listA to 20, so the next line is still read as list A.
        if (listA < data.m_nHeader[11])
            names(20, 4, false,
                  [&](const std::string& name)
                  {
                      data.m_ListA.Add(CString(name.c_str()));
                      ++listA;
                  });
        else if (listB < data.m_nHeader[12])
            names(20, 4, false,
                  [&](const std::string& name)
                  {
                      data.m_ListB.Add(CString(name.c_str()));
                      ++listB;
                  });
        else if (eRows < data.m_nHeader[10])
            names(8, 9, true,
                  [&](const std::string& name)
                  {
                      // Counted before the filter, because the header's count covers all names,
                      // including those that are not kept.
                      ++eRows;
                      if (!name.empty() && name[0] == 'E')
                          data.m_ERows.Add(CString(name.c_str()));
                  });
        else
            break;
    }
    // The loop also stops at the normal end of the file; only bad() tells a real read error from
    // that.
    if (in.bad())
    {
        data.Release();
        ShowWarning(("The blend-correlation control file " + path + " cannot be read.").GetString());
        return DORFCONTROL_FAILED;
    }
    return DORFCONTROL_READ;
}

// With width 3, position 1 of "ABCDEF" gives "DEF". The last code may come out shorter than width,
// and a position outside the list gives three blanks.
CString GetPackedCode(const CString& list, int position, int width)
{
    const std::string text = list.str();
    const std::size_t at = static_cast<std::size_t>(position) * width;
    if (position < 0 || at >= text.size())
        return CString(std::string(3, ' ').c_str());
    return CString(text.substr(at, width).c_str());
}

void RegisterDorfItems()
{
    (void)registered;
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemDorf, RUNTIME_CLASS(CDorf));
}
