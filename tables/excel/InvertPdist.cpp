#include "tables/excel/InvertPdist.h"

#include "tables/WksTbl.h"
#include "tables/excel/SharedExcel.h"
#include "tables/excel/WksWriter.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <vector>

namespace
{
struct OutCell
{
    bool text = false;
    bool null = false;
    double number = 0;
    CString str;
};

// A warning from the string table, with a fallback text while the table
// lacks the entry.
void Warn(UINT id, const char* fallback, const CString& arg)
{
    CString format = LoadResourceString(id);
    if (format.IsEmpty())
        format = fallback;
    format.Replace("%1", arg);
    ShowWarning(format);
}

constexpr int kHasValue = 0x40 | 0x80;
} // namespace

BOOL InvertPdistWorkbook(const CString& inputPath, const CString& outputPath, const CString& workbookExtension)
{
    // Workbooks the binary readers do not read go through the workbook library.
    InstallWorksheetTableReaders();
    auto file = OpenWksFile(inputPath, "");
    if (!file || file->error != 0)
    {
        Warn(728, "Table: %1\nFailed with:Missing table", inputPath);
        return FALSE;
    }
    const int rowCount = file->WksGetRowCount();
    const int columnCount = file->WksGetColumnCount();
    int header = -1;
    std::vector<std::vector<OutCell>> rows;
    // Column summaries below the header row: positives, non-positives, sum.
    struct Summary
    {
        bool done = false;
        int positive = 0;
        int nonPositive = 0;
        double sum = 0;
    };
    std::vector<Summary> summaries(static_cast<size_t>(std::max(columnCount, 0)));
    for (int s = 0; s < rowCount; ++s)
    {
        rows.emplace_back();
        std::vector<OutCell>& out = rows.back();
        CString first;
        int flags = file->WksGetCellString(s, 0, first);
        if ((flags & kHasValue) && first != "ROWNAMES")
        {
            OutCell name;
            name.text = true;
            name.str = first;
            out.push_back(name);
            if (header < 0)
                continue;
            for (int j = 1; j < columnCount; ++j)
            {
                double v = 1e30;
                int f = file->WksGetCellNumber(s, j, v);
                OutCell cell;
                if (!(f & kHasValue))
                {
                    cell.number = 1e30;
                    cell.null = true;
                    out.push_back(cell);
                    continue;
                }
                Summary& sum = summaries[static_cast<size_t>(j)];
                if (!sum.done)
                {
                    for (int r = header + 1; r < rowCount; ++r)
                    {
                        double y = 1e30;
                        if (!(file->WksGetCellNumber(r, j, y) & kHasValue))
                            continue;
                        if (y > 0)
                            ++sum.positive;
                        else
                            ++sum.nonPositive;
                        sum.sum += y;
                    }
                    sum.done = true;
                }
                if (sum.nonPositive == 0 && sum.positive > 1)
                    v = (sum.sum - v) / (sum.positive - 1);
                else if (sum.nonPositive > 0 && sum.positive > 0)
                    v = v <= 0 ? sum.sum / sum.nonPositive : sum.sum;
                cell.number = v;
                out.push_back(cell);
            }
        }
        else
        {
            if (header < 0)
                header = s;
            for (int j = 0; j < columnCount; ++j)
            {
                OutCell cell;
                cell.text = true;
                int f = file->WksGetCellString(s, j, cell.str);
                cell.null = !(f & kHasValue);
                out.push_back(cell);
            }
        }
    }
    std::vector<int> columns, widths;
    for (int j = 0; j < columnCount; ++j)
    {
        columns.push_back(j);
        widths.push_back(file->WksGetColumnWidth(j));
    }
    file.reset();
    ReleaseWksFileCache();

    const int mode = workbookExtension.CompareNoCase("Xlsx") == 0 ? WksWriter::WorkbookMode : WksWriter::FileMode;
    if (mode == WksWriter::WorkbookMode)
        StartSharedExcelEx(FALSE, GetSkipAddinReload());
    WksWriter writer(mode);
    if (writer.WksWriterCreate(outputPath) != 0)
    {
        Warn(733,
             "Unable to create table %1\n\nPlease make sure that this table is not open and that the destination "
             "directory is not read only.",
             outputPath);
        if (mode == WksWriter::WorkbookMode)
            CloseSharedExcel();
        return FALSE;
    }
    writer.WksWriterWriteHeader(columns.data(), widths.data(), columnCount);
    for (size_t s = 0; s < rows.size(); ++s)
        for (size_t j = 0; j < rows[s].size(); ++j)
        {
            const OutCell& cell = rows[s][j];
            if (cell.null)
                continue;
            if (cell.text)
                writer.WksWriterWriteText(static_cast<int>(s), static_cast<int>(j), cell.str, j <= 1);
            else
                writer.WksWriterWriteNumber(static_cast<int>(s), static_cast<int>(j), cell.number, 4);
        }
    BOOL ok = writer.WksWriterClose() == 0;
    if (mode == WksWriter::WorkbookMode)
        CloseSharedExcel();
    if (!ok)
        Warn(733,
             "Unable to create table %1\n\nPlease make sure that this table is not open and that the destination "
             "directory is not read only.",
             outputPath);
    return ok;
}
