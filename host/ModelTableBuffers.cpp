/*
 * Holds one set of table buffers and lends them to ReadModelTable, so successive reads reuse the
 * same memory. The constructors fix the capacities, Read fills the buffers and records the counts
 * the reader answers, and the accessors cut fixed-width fields out of them. Each Read replaces the
 * counts of the one before, so results must be taken before the next call.
 */
#include "host/ModelTableBuffers.h"
#include "model/settings/SettingLimits.h"

#include "formats/FixedFields.h"
#include "host/ModelTableReader.h"
#include "model/settings/ModelSettingValues.h"

#include <algorithm>

// The capacities are declared before the vectors and so are set first, which lets the vectors be
// sized from the raised values: a maxRows of 0 still gives one row.
CModelTableBuffers::CModelTableBuffers(int maxRows, int maxColumns, int valueCapacity, int keyWidth)
    : m_maxRows(std::max(1, maxRows)), m_maxColumns(std::max(1, maxColumns)),
      m_valueCapacity(std::max(1, valueCapacity)), m_keyWidth(keyWidth),
      m_rowKeys(static_cast<std::size_t>(m_maxRows) * static_cast<std::size_t>(m_keyWidth), ' '),
      m_columnKeys(static_cast<std::size_t>(m_maxColumns) * static_cast<std::size_t>(m_keyWidth), ' '),
      m_texts(static_cast<std::size_t>(m_maxRows) * kTextWidth, ' '),
      m_values(static_cast<std::size_t>(m_valueCapacity))
{
}

CModelTableBuffers::CModelTableBuffers(const CModelSettingValues& settings, int keyWidth)
    // A setting beyond what a table may hold sizes nothing beyond it.
    : CModelTableBuffers(SizeSettingCapacity(settings.m_TableRows.GetValue(), "TableRows"),
                         SizeSettingCapacity(settings.m_TableColumns.GetValue(), "TableColumns"),
                         SizeSettingCapacity(settings.m_TableRowColumns.GetValue(), "TableRowColumns"), keyWidth)
{
}

int CModelTableBuffers::Read(const CString& table, const CString& model, bool inputImage)
{
    // The name field is read 8 characters wide (the key width while models
    // are compared): the bytes after it stay NUL.
    char tableField[16] = {};
    formats::PutBlankPadded(tableField, 8, table.str());
    std::vector<char> modelField(kModelNameWidth);
    formats::PutBlankPadded(modelField.data(), modelField.size(), model.str());
    char errorKey[9] = {}, errorColumn[9] = {};
    // A refused request returns before the reader touches the counts, so without this reset those
    // of the previous table would remain.
    m_rows = m_columns = m_textColumns = 0;
    return ReadModelTable(tableField, modelField.data(), m_maxRows, m_maxColumns, m_valueCapacity, m_keyWidth,
                          m_keyWidth, kTextWidth, &m_rows, &m_columns, &m_textColumns, m_rowKeys.data(),
                          m_columnKeys.data(), m_texts.data(), m_values.data(), errorKey, errorColumn,
                          inputImage ? 1 : 0);
}

bool CModelTableBuffers::CountsFit() const
{
    // The value capacity is a limit of its own: with 100 rows, 50 columns and 1000 values allowed,
    // 40 x 30 fails. The product is widened because two large counts could overflow an int.
    return m_rows >= 0 && m_columns >= 0 && m_rows <= m_maxRows && m_columns <= m_maxColumns &&
           static_cast<long long>(m_rows) * m_columns <= m_valueCapacity;
}

int CModelTableBuffers::Columns() const
{
    return std::clamp(m_columns, 0, m_maxColumns);
}

int CModelTableBuffers::Rows() const
{
    const int rows = std::clamp(m_rows, 0, m_maxRows);
    const int columns = Columns();
    // Only whole rows are kept: 5 rows of 30 columns in 100 values give 3. Columns cannot be 0
    // here, since the product exceeds a capacity of at least 1.
    if (static_cast<long long>(rows) * columns > m_valueCapacity)
        return m_valueCapacity / columns;
    return rows;
}

CString CModelTableBuffers::RowKey(int row) const
{
    // The row must be from 0 to below Rows(); Read itself does not blank what lies past it.
    return formats::FixedFieldText(&m_rowKeys[static_cast<std::size_t>(row) * m_keyWidth], m_keyWidth);
}

CString CModelTableBuffers::RowText(int row) const
{
    return formats::FixedFieldText(&m_texts[static_cast<std::size_t>(row) * kTextWidth], kTextWidth);
}

CString CModelTableBuffers::ColumnKey(int column) const
{
    return formats::FixedFieldText(&m_columnKeys[static_cast<std::size_t>(column) * m_keyWidth], m_keyWidth);
}
