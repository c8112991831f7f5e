// The record lists of the solution collector and the row writer they use.
//
// A period (and a model) keeps its result objects in lists named after the
// results table they are written to ("PrPurchase", "PrSale", ...). A list is
// made on first use with the element type the caller names, so a builder adds
// a new kind of result object without touching a shared class:
//
//     period.List<CDbSale>("PrSale").push_back(std::make_unique<CDbSale>(...));
//
// Every element type derives from CDbRecord and writes its own row with the
// keys of its place (solution, case, period); working lists that are not
// written hold elements whose Write does nothing.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

class CResultsContext;
class COpenResultsTable;

namespace collector
{

// Where a row goes: the export, the table and the keys every row carries.
struct CRecordKeys
{
    CResultsContext* pExport = nullptr;
    long nSolutionId = 0;
    long nCaseId = 0;
    long nPeriodId = 0; // per-period records only
    bool bFirstCase = false;
};

// One row of a results table, built column by column. The first refused step
// makes every later one a no-op and Store answer FALSE.
class CResultRow
{
public:
    CResultRow(const CRecordKeys& keys, const CString& strTable);
    CResultRow& Long(const char* pszColumn, long value);
    CResultRow& Short(const char* pszColumn, int value);
    CResultRow& Double(const char* pszColumn, double value);
    // The value only when it is set (not +-1e30); the column stays null otherwise.
    CResultRow& Finite(const char* pszColumn, double value);
    // At most nMax characters (0: the column's own size).
    CResultRow& Text(const char* pszColumn, const CString& value, int nMax = 0);
    // SolutionID and CaseID (and PeriodID with bPeriod) of the keys.
    CResultRow& Keys(bool bPeriod);
    BOOL Store();

private:
    const CRecordKeys& m_keys;
    COpenResultsTable* m_pTable = nullptr;
    bool m_bOk = false;
};

// The base of every object the collector files in a record list.
class CDbRecord
{
public:
    virtual ~CDbRecord() = default;
    // Writes the object's rows into the list's table; TRUE when stored (or
    // when the object is not written at all).
    virtual BOOL Write(const CRecordKeys& keys, const CString& strTable) const = 0;
};

// A working object that is never written.
class CDbWorkingRecord : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys&, const CString&) const override { return TRUE; }
};

// The named record lists of a period or a model, written in the order they
// were first used.
class CRecordLists
{
public:
    template <class T>
    std::vector<std::unique_ptr<T>>& List(const CString& strName)
    {
        const std::string key(strName);
        auto it = m_lists.find(key);
        if (it == m_lists.end())
        {
            auto list = std::make_unique<TypedList<T>>();
            auto& items = list->items;
            m_order.push_back(key);
            m_lists.emplace(key, std::move(list));
            return items;
        }
        if (it->second->Type() != std::type_index(typeid(T)))
            throw std::logic_error("record list " + key + " holds another kind of object");
        return static_cast<TypedList<T>*>(it->second.get())->items;
    }
    // The list when it was made (null otherwise); never makes one.
    template <class T>
    const std::vector<std::unique_ptr<T>>* Find(const CString& strName) const
    {
        auto it = m_lists.find(std::string(strName));
        if (it == m_lists.end() || it->second->Type() != std::type_index(typeid(T)))
            return nullptr;
        return &static_cast<const TypedList<T>*>(it->second.get())->items;
    }
    // Every list into the table of its name; FALSE at the first refused row.
    BOOL WriteAll(const CRecordKeys& keys) const;

private:
    struct ListBase
    {
        virtual ~ListBase() = default;
        virtual std::type_index Type() const = 0;
        virtual BOOL Write(const CRecordKeys& keys, const CString& strTable) const = 0;
    };
    template <class T>
    struct TypedList : ListBase
    {
        std::vector<std::unique_ptr<T>> items;
        std::type_index Type() const override { return std::type_index(typeid(T)); }
        BOOL Write(const CRecordKeys& keys, const CString& strTable) const override
        {
            for (const auto& item : items)
                if (!item->Write(keys, strTable))
                    return FALSE;
            return TRUE;
        }
    };
    std::map<std::string, std::unique_ptr<ListBase>> m_lists;
    std::vector<std::string> m_order;
};

} // namespace collector
