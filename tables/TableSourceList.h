// The model's list of table sources, as the table library sees it: for a
// table name, the full workbook paths and sheet names of its enabled sources
// in the model's order. The model file object lives in a higher layer and
// answers through this interface (CTableSourceListOf adapts any object with
// a matching GetTableSources member).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

class ITableSourceList
{
public:
    virtual ~ITableSourceList() = default;
    // FALSE when the table has no enabled source.
    virtual BOOL GetTableSources(const CString& strTable, CStringArray& paths, CStringArray& sheets) const = 0;
};

template <class T>
class CTableSourceListOf : public ITableSourceList
{
public:
    explicit CTableSourceListOf(const T& owner) : m_owner(owner) {}
    BOOL GetTableSources(const CString& strTable, CStringArray& paths, CStringArray& sheets) const override
    {
        return m_owner.GetTableSources(strTable, paths, sheets);
    }

private:
    const T& m_owner;
};
