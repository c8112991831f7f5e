#include "results/OlderMatrixTables.h"

#include "formats/MpsFile.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace
{

struct Field
{
    const char* name;
    ResultsColumnKind kind;
    int size;
};

constexpr ResultsColumnKind kShort = ResultsColumnKind::Short;
constexpr ResultsColumnKind kText = ResultsColumnKind::Text;
constexpr ResultsColumnKind kDouble = ResultsColumnKind::Double;

// One table: opened and declared with RUNID and CASE ahead of its fields,
// then one record per call of `each` until it answers false (a failed
// record ends the table; the records stored stay).
class OlderTable
{
public:
    OlderTable(CQuorDbExport& e, const char* name, std::initializer_list<Field> fields) : m_e(e), m_w(e.Tables())
    {
        m_table = m_w.OpenTable(name, e.MainModelName());
        if (m_table == nullptr)
            return;
        bool ok = m_w.CDefineField(m_table, "RUNID", kText, 4) && m_w.CDefineField(m_table, "CASE", kShort, 0);
        for (const Field& f : fields)
            ok = ok && m_w.CDefineField(m_table, f.name, f.kind, f.size);
        if (!ok || !m_w.CEndDefineFields(m_table))
            m_table = nullptr;
    }
    bool Usable() const { return m_table != nullptr; }
    // A new record with its keys; the caller sets the rest and stores it.
    bool Start()
    {
        return m_w.CAddNewRecord(m_table) && m_w.CSetTextValue(m_table, "RUNID", m_e.m_strRunId) &&
               m_w.CSetShortIntegerValue(m_table, "CASE", static_cast<short>(m_e.m_nCase));
    }
    bool Text(const char* field, const CString& value) { return m_w.CSetTextValue(m_table, field, value); }
    bool Double(const char* field, double value) { return m_w.CSetDoubleValue(m_table, field, value); }
    bool Store() { return m_w.CUpdateRecord(m_table); }

private:
    CQuorDbExport& m_e;
    CResultsTableWriter& m_w;
    COpenResultsTable* m_table = nullptr;
};

bool WriteRows(CQuorDbExport& e, const CMpsFile& m)
{
    OlderTable t(e, "MPSROWS", {{"Row", kText, 9}, {"Type", kText, 1}});
    if (!t.Usable())
        return false;
    for (int i = 0; i < m.m_Rows.GetSize(); ++i)
    {
        const CMpsRow& r = *m.m_Rows[i];
        // A ranged row is listed as L (its range is in MPSRANGE).
        if (!t.Start() || !t.Text("Row", r.m_strName) || !t.Text("Type", CString(r.m_cType == 'R' ? 'L' : r.m_cType)) ||
            !t.Store())
            return false;
    }
    return true;
}

bool WriteColumns(CQuorDbExport& e, const CMpsFile& m)
{
    OlderTable t(e, "MPSCOLS", {{"Col", kText, 9}, {"Row", kText, 9}, {"Value", kDouble, 0}});
    if (!t.Usable())
        return false;
    for (int j = 0; j < m.m_Cols.GetSize(); ++j)
    {
        const CMpsCol& c = *m.m_Cols[j];
        for (int k = 0; k < c.m_Values.GetSize(); ++k)
        {
            const CMpsRowVal& v = *c.m_Values[k];
            if (!t.Start() || !t.Text("Col", c.m_strName) || !t.Text("Row", v.m_strName) ||
                !t.Double("Value", v.m_dValue) || !t.Store())
                return false;
        }
    }
    return true;
}

bool WriteRowValues(CQuorDbExport& e, const char* name, const CRecordArray<CMpsRowVal>& values)
{
    OlderTable t(e, name, {{"Row", kText, 9}, {"Value", kDouble, 0}});
    if (!t.Usable())
        return false;
    for (int k = 0; k < values.GetSize(); ++k)
    {
        const CMpsRowVal& v = *values[k];
        if (!t.Start() || !t.Text("Row", v.m_strName) || !t.Double("Value", v.m_dValue) || !t.Store())
            return false;
    }
    return true;
}

bool WriteBounds(CQuorDbExport& e, const CMpsFile& m)
{
    OlderTable t(e, "MPSBOUND", {{"Col", kText, 9}, {"Type", kText, 2}, {"Lower", kDouble, 0}, {"Upper", kDouble, 0}});
    if (!t.Usable())
        return false;
    for (int k = 0; k < m.m_Bounds.GetSize(); ++k)
    {
        const CMpsBound& b = *m.m_Bounds[k];
        const char* type = MpsBoundTypeText(b.m_nType);
        if (!t.Start() || !t.Text("Col", b.m_strColumn) || !t.Text("Type", type ? type : ""))
            return false;
        const bool lower = b.m_nType == MPSBOUND_LO || b.m_nType == MPSBOUND_LI || b.m_nType == MPSBOUND_FX;
        const bool upper = b.m_nType == MPSBOUND_UP || b.m_nType == MPSBOUND_UI || b.m_nType == MPSBOUND_FX ||
                           b.m_nType == MPSBOUND_SC;
        if (b.m_nType == MPSBOUND_BV && !(t.Double("Lower", 0) && t.Double("Upper", 1)))
            return false;
        if (b.m_dValue != 1e30 &&
            ((lower && !t.Double("Lower", b.m_dValue)) || (upper && !t.Double("Upper", b.m_dValue))))
            return false;
        if (!t.Store())
            return false;
    }
    return true;
}

} // namespace

bool WriteOlderMatrixTables(CQuorDbExport& e, const CMpsFile& matrix)
{
    // Each table is written whatever became of the one before.
    const bool rows = WriteRows(e, matrix);
    const bool columns = WriteColumns(e, matrix);
    const bool rhs = WriteRowValues(e, "MPSRHS", matrix.m_Rhs);
    const bool ranges = WriteRowValues(e, "MPSRANGE", matrix.m_Ranges);
    const bool bounds = WriteBounds(e, matrix);
    return rows && columns && rhs && ranges && bounds;
}

bool WriteMatrixTables(CQuorDbExport& exporter, const CMpsFile& matrix)
{
    return exporter.WriteMatrixTables(matrix);
}
