// The base of the result objects: the export object that reaches the tables
// and the row helpers every writer uses.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>

class CResultsContext;
class COpenResultsTable;

// A value that counts as missing or infinite (also after rounding to single precision).
bool IsUnsetResultValue(double value);

// The base of the result objects: the export object that reaches the tables.
class CDbObject
{
public:
    explicit CDbObject(CResultsContext* pExport) : m_pExport(pExport) {}
    virtual ~CDbObject() = default;

    CResultsContext* m_pExport;

    // +1 for 1e30, -1 for -1e30 (also after rounding to single precision), else 0.
    static int IsInfinite(double x);

protected:
    // Opens the table for the main model and starts a record; null when refused.
    COpenResultsTable* StartRow(const char* pszTable);
    // Opens the table for the main model (its rows built whole, CWholeRows); null when refused.
    COpenResultsTable* OpenRowTable(const char* pszTable);
    BOOL SetLong(COpenResultsTable* t, const char* col, long v);
    BOOL SetShort(COpenResultsTable* t, const char* col, int v);
    BOOL SetDouble(COpenResultsTable* t, const char* col, double v);
    // Sets the column only for a finite value.
    BOOL SetFinite(COpenResultsTable* t, const char* col, double v);
    BOOL SetText(COpenResultsTable* t, const char* col, const CString& v, int nMax = 0);
    BOOL SetDate(COpenResultsTable* t, const char* col, double oleDate);
    BOOL Store(COpenResultsTable* t);

    // A writer's rows set by the places of its list of column names (in
    // static storage), looked up once per table handle: the values stored
    // as the setters above store them. A column the table lacks is set by
    // its name, which names it in the failure.
    class CPlacedRow
    {
    public:
        template <std::size_t N>
        CPlacedRow(CDbObject& owner, COpenResultsTable* t, const char* const (&names)[N])
            : CPlacedRow(owner, t, names, N)
        {
        }
        BOOL Long(int c, long v);
        BOOL Short(int c, int v);
        BOOL Double(int c, double v);
        BOOL Finite(int c, double v);
        BOOL Text(int c, const CString& v, int nMax = 0);

    private:
        CPlacedRow(CDbObject& owner, COpenResultsTable* t, const char* const* names, std::size_t count);
        CDbObject& m_owner;
        COpenResultsTable* m_pTable;
        const char* const* m_names;
        const int* m_at;
    };
};
