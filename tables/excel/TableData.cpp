#include "tables/excel/TableData.h"

#include "platform/afx/Exception.h"

const TableCell& TableRow::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    return m_cells[static_cast<size_t>(index)];
}

TableCell& TableRow::GetAt(int index)
{
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    return m_cells[static_cast<size_t>(index)];
}

const TableRow* TableData::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount())
        return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

TableRow& TableData::AddRow()
{
    m_rows.push_back(std::make_unique<TableRow>());
    return *m_rows.back();
}

const TableData& TableDataList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        AfxThrowInvalidArgException();
    return *m_tables[static_cast<size_t>(index)];
}

TableData& TableDataList::Add()
{
    m_tables.push_back(std::make_unique<TableData>());
    return *m_tables.back();
}
