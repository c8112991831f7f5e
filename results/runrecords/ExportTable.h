// One table of a results database written through the export object, as the
// run records write theirs: opened by name for a model (an empty name: the
// run-log database), its columns declared in order, then rows added or the
// last row changed. Each call answers whether it worked; the export reports
// failures itself (warning, error flag), so callers only stop.
#pragma once

#include "platform/afx/String.h"
#include "results/ResultsContext.h"

#include <initializer_list>

class CExportTable
{
public:
    struct Field
    {
        const char* name;
        ResultsColumnKind kind;
        int size; // characters of a text column
    };

    CExportTable(CResultsContext& e, const CString& strTable, const CString& strModel)
        : m_export(e), m_pTable(e.Tables().OpenTable(strTable, strModel))
    {
    }
    bool IsOpen() const { return m_pTable != nullptr; }
    COpenResultsTable* Handle() const { return m_pTable; }

    bool Define(const Field& f, BOOL bReport = TRUE)
    {
        return m_export.Tables().CDefineField(m_pTable, f.name, f.kind, f.size, bReport) != FALSE;
    }
    // Declares the columns in order and ends the declaration.
    bool Declare(std::initializer_list<Field> fields)
    {
        if (!IsOpen())
            return false;
        for (const Field& f : fields)
            if (!Define(f))
                return false;
        return End();
    }
    bool End(BOOL bReport = TRUE) { return m_export.Tables().CEndDefineFields(m_pTable, bReport) != FALSE; }
    bool Add() { return m_export.Tables().CAddNewRecord(m_pTable) != FALSE; }
    bool Edit() { return m_export.Tables().CEditRecord(m_pTable) != FALSE; }
    bool Text(const char* field, const CString& value)
    {
        return m_export.Tables().CSetTextValue(m_pTable, field, value) != FALSE;
    }
    bool Short(const char* field, int value)
    {
        return m_export.Tables().CSetShortIntegerValue(m_pTable, field, static_cast<short>(value)) != FALSE;
    }
    bool Long(const char* field, long value)
    {
        return m_export.Tables().CSetIntegerValue(m_pTable, field, value) != FALSE;
    }
    bool Double(const char* field, double value)
    {
        return m_export.Tables().CSetDoubleValue(m_pTable, field, value) != FALSE;
    }
    bool Date(const char* field, double oleDate)
    {
        return m_export.Tables().CSetDateTimeValue(m_pTable, field, oleDate) != FALSE;
    }
    bool Update() { return m_export.Tables().CUpdateRecord(m_pTable) != FALSE; }

private:
    CResultsContext& m_export;
    COpenResultsTable* m_pTable;
};

constexpr ResultsColumnKind kColText = ResultsColumnKind::Text;
constexpr ResultsColumnKind kColShort = ResultsColumnKind::Short;
constexpr ResultsColumnKind kColLong = ResultsColumnKind::Long;
constexpr ResultsColumnKind kColDouble = ResultsColumnKind::Double;
constexpr ResultsColumnKind kColDate = ResultsColumnKind::Date;
