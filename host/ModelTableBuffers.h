// The buffers of the reads of model tables through ReadModelTable: sized once
// from the capacities given (at least one row, column and value each) and
// used again by every read, so that an export of many tables allocates them
// once. Row and column keys are `keyWidth` characters wide, row texts 24.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CModelSettingValues;

class CModelTableBuffers
{
public:
    static constexpr int kTextWidth = 24;

    CModelTableBuffers(int maxRows, int maxColumns, int valueCapacity, int keyWidth);
    // In the sizes of the model's TableRows, TableColumns and TableRowColumns.
    CModelTableBuffers(const CModelSettingValues& settings, int keyWidth);

    // Reads the table of the model named (empty: the main model), into the
    // input image when asked; the reader's answer (0: delivered).
    int Read(const CString& table, const CString& model, bool inputImage);

    // Whether the counts the last read answered lie within the buffers.
    bool CountsFit() const;
    // The rows and columns of the last read that the buffers hold: the
    // answered counts cut to the buffers (a read that failed may still have
    // delivered rows).
    int Rows() const;
    int Columns() const;
    int TextColumns() const { return m_textColumns; }
    CString RowKey(int row) const;
    CString RowText(int row) const;
    CString ColumnKey(int column) const;
    // Rows() x Columns() values, row by row.
    const float* Values() const { return m_values.data(); }

private:
    int m_maxRows, m_maxColumns, m_valueCapacity, m_keyWidth;
    int m_rows = 0, m_columns = 0, m_textColumns = 0;
    std::vector<char> m_rowKeys, m_columnKeys, m_texts;
    std::vector<float> m_values;
};
