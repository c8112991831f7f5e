// What the worksheet fuzz target does with one input, shared with the test
// that replays the committed corpus: the bytes are read as a worksheet of
// every generation (and as a BIFF5 workbook stream), every cell of a corner of
// the sheet is queried, a few cells are edited, and the sheet is saved into
// memory (never to a file). Nothing may crash, hang or read outside the data.
#pragma once

#include "tables/worksheet/Excel2WksIO.h"
#include "tables/worksheet/Excel3WksIO.h"
#include "tables/worksheet/Excel4WksIO.h"
#include "tables/worksheet/Excel5WksIO.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>

inline void FuzzExerciseReader(TWksIOInnards& reader)
{
    if (reader.Failed())
        return;
    reader.BeginRead();
    if (!reader.Failed())
        reader.InitColumnWidths();
    reader.ReadAllRecords();
    reader.RewindCursor();
    if (reader.Failed())
        return;
    int rows = std::min(reader.GetRowCount(), 64);
    int columns = std::min(reader.GetColumnCount(), 16);
    char buffer[64];
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            double value;
            reader.GetNumber(r, c, value);
            reader.GetCellText(r, c, buffer, sizeof buffer, TRUE);
            reader.FormatCellText(r, c, buffer, sizeof buffer, -2);
        }
    int row, column;
    reader.GetActiveCell(row, column);
    reader.GetColumnWidth(0);
    reader.SetCellFormat(0, 0, 2);
    reader.PutLabel(1, 1, "label", -1);
    reader.PutNumber(rows + 1, 0, 1.5, 3);
    reader.PutNumber(0, 0, 2.5, -1);
    if (auto* biff = dynamic_cast<excel2WksIO*>(&reader); biff && !dynamic_cast<excel5WksIO*>(&reader))
    {
        std::ostringstream out;
        biff->SaveTo(out);
    }
    reader.DiscardEdits();
}

inline void FuzzWorksheetBytes(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(bytes);
        excel2WksIO reader(&in, "fuzz.xls");
        FuzzExerciseReader(reader);
    }
    {
        std::istringstream in(bytes);
        excel3WksIO reader(&in, "fuzz.xls");
        FuzzExerciseReader(reader);
    }
    {
        std::istringstream in(bytes);
        excel4WksIO reader(&in, "fuzz.xls", "");
        FuzzExerciseReader(reader);
    }
    {
        std::istringstream in(bytes);
        excel4WksIO reader(&in, "fuzz.xlw", "Alpha");
        FuzzExerciseReader(reader);
    }
    {
        excel5WksIO reader(std::vector<unsigned char>(data, data + size), "fuzz.xls", "");
        FuzzExerciseReader(reader);
        if (!reader.Failed())
        {
            reader.SelectSheet("Model");
            FuzzExerciseReader(reader);
        }
    }
}
