// One of the engine's older result tables, written record by record through
// the host's table slots 58 to 74 in the model's results database.
#pragma once

#include "formats/Negligible.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/LpMatrix.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qengine
{

enum class Kind
{
    Text,
    Double,
    Short,
    Long,
};

struct Field
{
    const char* name;
    Kind kind;
    int size = 0;
};

inline constexpr int kIdWidth = 8;
inline constexpr int kDescWidth = 50;
inline constexpr const char* kNoPeriod = "0";

// One table through the host's slots: opened in the model's results
// database, its fields declared after RUNID, CASE and (for the tables of
// figures) PERIOD; then records, each started with those keys. The first
// call that fails makes the table unusable: the records stored stay.
class HostTable
{
public:
    HostTable(const EngineHost& host, const char* name, bool period, const std::vector<Field>& fields)
        : m_cb(host.Callbacks()), m_period(period)
    {
        const QuorEngineParameterBlock& p = host.Parameters();
        m_runId.assign(p.runIdPrefix, strnlen(p.runIdPrefix, sizeof p.runIdPrefix));
        m_case = std::max(0, host.CurrentCase());
        const std::string& model = host.ModelName();
        if (m_cb.DbOpenTable == nullptr)
            return;
        m_table = m_cb.DbOpenTable(name, static_cast<int>(std::strlen(name)), model.c_str(),
                                   static_cast<int>(model.size()), 0, nullptr);
        if (m_table == 0)
            return;
        bool ok = Define({"RUNID", Kind::Text, 4}) && Define({"CASE", Kind::Short});
        if (period)
            ok = ok && Define({"PERIOD", Kind::Text, 1});
        for (const Field& f : fields)
            ok = ok && Define(f);
        m_ok = ok && m_cb.DbEndDefineFields(m_table, 1) != 0;
    }

    bool Ok() const { return m_ok; }

    // A record of the period `period` (the tables of figures).
    bool Add(const std::string& period = kNoPeriod)
    {
        m_ok = m_ok && m_cb.DbAddNewRecord(m_table) != 0 && Text("RUNID", m_runId) && Short("CASE", m_case) &&
               (!m_period || Text("PERIOD", period));
        return m_ok;
    }
    bool Text(const char* field, const std::string& value)
    {
        m_ok = m_ok && m_cb.DbSetTextValue(m_table, field, static_cast<int>(std::strlen(field)), value.c_str(),
                                           static_cast<int>(value.size())) != 0;
        return m_ok;
    }
    // A value of 1e30 or beyond (an infinite limit, a missing figure) leaves the field empty.
    bool Double(const char* field, double value)
    {
        if (value >= kInfinity || value <= -kInfinity)
            return m_ok;
        m_ok = m_ok && m_cb.DbSetDoubleValue(m_table, field, static_cast<int>(std::strlen(field)),
                                             ZeroIfNegligible(value)) != 0;
        return m_ok;
    }
    bool Short(const char* field, int value)
    {
        m_ok = m_ok && m_cb.DbSetShortIntegerValue(m_table, field, static_cast<int>(std::strlen(field)), value) != 0;
        return m_ok;
    }
    bool Long(const char* field, int value)
    {
        m_ok = m_ok && m_cb.DbSetIntegerValue(m_table, field, static_cast<int>(std::strlen(field)), value) != 0;
        return m_ok;
    }
    bool Store()
    {
        m_ok = m_ok && m_cb.DbUpdateRecord(m_table) != 0;
        return m_ok;
    }

private:
    bool Define(const Field& f)
    {
        const int n = static_cast<int>(std::strlen(f.name));
        switch (f.kind)
        {
        case Kind::Text: return m_cb.DbDefineTextField(m_table, f.name, n, f.size, 1) != 0;
        case Kind::Double: return m_cb.DbDefineDoubleField(m_table, f.name, n, 1) != 0;
        case Kind::Short: return m_cb.DbDefineShortIntegerField(m_table, f.name, n, 1) != 0;
        case Kind::Long: return m_cb.DbDefineLongIntegerField(m_table, f.name, n, 1) != 0;
        }
        return false;
    }

    const QuorHostCallbackTable& m_cb;
    bool m_period;
    QuorHandle m_table = 0;
    bool m_ok = false;
    std::string m_runId;
    int m_case = 0;
};

} // namespace qengine
