/*
 * Turns a block of solver options into text rows for editing and back again. The constructor packs
 * the settings into m_vectors and fills m_Rows and m_Places in step, so that entry k of both
 * belongs to the same vector slot. SetValue checks and changes row text only. Store parses the
 * rows into m_vectors and unpacks those into the live settings, which stay untouched until then.
 */
#include "ui/settings/NonlinearOptionTable.h"

#include <charconv>
#include <cstdio>
#include <set>

namespace
{

std::string IntegerText(std::int32_t v)
{
    return std::to_string(v);
}

// Gives up to 10 significant digits: 1e-6 becomes "1e-06" and 1/3 becomes "0.3333333333". Store
// reads this text back, so it also sets the precision of what is stored.
std::string DoubleText(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

} // namespace

CNonlinearOptionTable::CNonlinearOptionTable(Block block, CModelSettingValues& settings)
    : m_block(block), m_settings(settings)
{
    // Packed from a copy: opening the dialog changes no setting.
    CModelSettingValues copy = settings;
    std::vector<NonlinearOptionSlot> integers, doubles;
    int integerShift = 0, doubleShift = 0;
    if (block == Block::MultiStart)
    {
        // The sizes have to cover each slot that the slot lists of the same block name, because
        // the loops below index the vectors by slot.
        m_vectors = NonlinearOptionVectors(18, 7);
        PackGlobalOptimizationOptions(copy, m_vectors, 0, 0);
        integers = MultiStartIntegerSlots();
        doubles = MultiStartDoubleSlots();
    }
    else
    {
        m_vectors = NonlinearOptionVectors(65, 16);
        PackNonlinearSolverOptions(copy, m_vectors, 0, 0);
        integers = GlobalOptimizationIntegerSlots();
        doubles = GlobalOptimizationDoubleSlots();
    }
    // Shared by both loops. Insert reports true only for a name's first appearance, which makes
    // that row the editable one and later rows with the name read-only.
    std::set<std::string> seen;
    for (const NonlinearOptionSlot& s : integers)
    {
        const std::size_t at = static_cast<std::size_t>(s.slot + integerShift);
        m_Rows.push_back({s.name, IntegerText(m_vectors.integers[at]), IntegerText(m_vectors.integerDefaults[at]), true,
                          seen.insert(s.name).second});
        m_Places.push_back({true, at});
    }
    for (const NonlinearOptionSlot& s : doubles)
    {
        const std::size_t at = static_cast<std::size_t>(s.slot + doubleShift);
        m_Rows.push_back({s.name, DoubleText(m_vectors.doubles[at]), DoubleText(m_vectors.doubleDefaults[at]), false,
                          seen.insert(s.name).second});
        m_Places.push_back({false, at});
    }
}

bool CNonlinearOptionTable::SetValue(std::size_t row, const std::string& text, std::string& error)
{
    // A row number past the end is refused with the same message as a repeated row.
    if (row >= m_Rows.size() || !m_Rows[row].editable)
    {
        error = "this value follows an earlier row";
        return false;
    }
    Row& r = m_Rows[row];
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (r.integer)
    {
        std::int32_t v = 0;
        const auto [p, ec] = std::from_chars(first, last, v);
        // The parse must use up the whole text: "12" passes, while "12a", "1.5" and " 12" fail, as
        // does a number too large for 32 bits.
        if (ec != std::errc() || p != last || text.empty())
        {
            error = r.setting + ": \"" + text + "\" is not a whole number";
            return false;
        }
        // The text is written anew from the number, so "007" is kept as "7".
        r.value = IntegerText(v);
    }
    else
    {
        double v = 0;
        const auto [p, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || p != last || text.empty())
        {
            error = r.setting + ": \"" + text + "\" is not a number";
            return false;
        }
        r.value = DoubleText(v);
    }
    // The rows that repeat the setting follow it.
    for (Row& other : m_Rows)
        if (!other.editable && other.setting == r.setting)
            other.value = r.value;
    return true;
}

bool CNonlinearOptionTable::Store(std::string& error)
{
    // Read-only rows are parsed too; they carry the value of the row they follow, so all slots of
    // one setting agree. The parse results need no check, because the texts come from IntegerText
    // and DoubleText.
    for (std::size_t k = 0; k < m_Rows.size(); ++k)
    {
        const Place& p = m_Places[k];
        if (p.integer)
            std::from_chars(m_Rows[k].value.data(), m_Rows[k].value.data() + m_Rows[k].value.size(),
                            m_vectors.integers[p.at]);
        else
            std::from_chars(m_Rows[k].value.data(), m_Rows[k].value.data() + m_Rows[k].value.size(),
                            m_vectors.doubles[p.at]);
    }
    // The unpacking call has to match the block that the constructor packed, since the two blocks
    // differ in size and layout.
    const bool stored = m_block == Block::MultiStart
                            ? UnpackGlobalOptimizationOptions(m_settings, m_vectors.integers, m_vectors.doubles, 0, 0)
                            : SetNonlinearSettingsFromArrays(m_settings, m_vectors.integers, m_vectors.doubles, 0, 0);
    if (!stored)
        error = "the option vectors do not fit their slots";
    return stored;
}
