#include "nonlinear/gensim/PackedNames.h"

#include <algorithm>

namespace
{

int Count(const CString& list, int width)
{
    return width > 0 ? list.GetLength() / width : 0;
}

bool NameAt(const CString& list, int position, const CString& name, int width)
{
    const std::string& text = list.str();
    const std::string wanted = GetPackedName(name, 0, width).str();
    return text.compare(static_cast<std::size_t>(position) * static_cast<std::size_t>(width),
                        static_cast<std::size_t>(width), wanted) == 0;
}

int Find(const CString& list, const CString& name, int width)
{
    for (int i = 0; i < Count(list, width); ++i)
        if (NameAt(list, i, name, width))
            return i;
    return -1;
}

} // namespace

std::string PackNames(const std::vector<std::string>& names, int& width)
{
    std::size_t w = 1;
    for (const std::string& n : names)
        w = std::max(w, n.size());
    width = static_cast<int>(w);
    std::string packed;
    packed.reserve(w * names.size());
    for (const std::string& n : names)
        packed += n + std::string(w - n.size(), ' ');
    return packed;
}

CString GetPackedName(const CString& list, int position, int width)
{
    if (width <= 0)
        return CString();
    if (position < 0 || (position + 1) * width > list.GetLength())
    {
        // A name shorter than the width (a code given alone) is padded.
        if (position == 0 && list.GetLength() < width)
            return CString((list.str() + std::string(static_cast<std::size_t>(width - list.GetLength()), ' ')).c_str());
        return CString(std::string(static_cast<std::size_t>(width), ' ').c_str());
    }
    return list.Mid(position * width, width);
}

double LookupPackedValue(const CString& name, const CString& list, const double* values, int width)
{
    const int i = Find(list, name, width);
    return i < 0 ? 1e30 : values[i];
}

int SetPackedValues(const CString& name, const CString& list, double value, double* values, int width)
{
    int result = 1;
    for (int i = 0; i < Count(list, width); ++i)
        if (NameAt(list, i, name, width))
        {
            values[i] = value;
            result = 0;
        }
    return result;
}

double LookupPackedMatrixValue(int stride, const CString& column, const CString& columns, const CString& row,
                               const CString& rows, const double* matrix, int hint, int width)
{
    const int r = Find(rows, row, width);
    int c = hint >= 0 && hint < Count(columns, width) && NameAt(columns, hint, column, width) ? hint : -1;
    if (c < 0)
        c = Find(columns, column, width);
    if (r < 0 || c < 0)
        return 0.0;
    return matrix[c * stride + r];
}

int ExtractOutputDerivatives(const CString& inputs, const CString& output, const CString& outputs,
                             const double* derivatives, const int* groups, double* result, int width)
{
    const int n = Count(inputs, width);
    const int p = Find(outputs, output, width);
    if (p < 0)
        return 1;
    std::vector<double> r(static_cast<std::size_t>(n), 0.0);
    if (groups[0] == -888)
    {
        if (p < n)
            r[static_cast<std::size_t>(p)] = derivatives[p];
    }
    else
    {
        int runBegin = -1, runEnd = -1;
        for (int j = 0; j < n; ++j)
            if (groups[j] == p + 1)
            {
                r[static_cast<std::size_t>(j)] = derivatives[j];
                if (runBegin < 0)
                    runBegin = runEnd = j;
                else if (runEnd == j - 1)
                    runEnd = j;
            }
        if (runBegin < 0)
            return 1;
        // Inputs of the run that occurred before it give their derivative
        // to that first occurrence.
        for (int i = runBegin; i <= runEnd; ++i)
            for (int j = 0; j < runBegin; ++j)
                if (NameAt(inputs, j, GetPackedName(inputs, i, width), width))
                {
                    r[static_cast<std::size_t>(j)] = r[static_cast<std::size_t>(i)];
                    r[static_cast<std::size_t>(i)] = 0.0;
                    break;
                }
    }
    // Repeated names are dropped, the rest moved forward in order.
    int out = 0;
    for (int j = 0; j < n; ++j)
    {
        bool repeated = false;
        for (int i = 0; i < j && !repeated; ++i)
            repeated = NameAt(inputs, i, GetPackedName(inputs, j, width), width);
        if (!repeated)
            result[out++] = r[static_cast<std::size_t>(j)];
    }
    return 0;
}
