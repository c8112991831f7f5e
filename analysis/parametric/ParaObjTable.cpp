/*
 * Turns the PARAOBJ table into the list of parameters a parametric study moves. ReadParaObjInput
 * copies the table into a plain ParaObjInput, CheckParaObjTable decides whether a study is
 * possible at all, and ReadParametricParameters works from that copy alone, dropping unusable rows
 * with a line of text. The two Fill functions then go over the accepted list and give type 5
 * parameters their scale and conversion, matching on part of the parameter's name. They need the
 * model again, and the conversions keep pointing into it.
 */
#include "analysis/parametric/ParaObjTable.h"

#include "tables/TableSourceList.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "tables/QuorIoTable.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

const char kTable[] = "PARAOBJ";
// Placeholder for DELTA, FINAL and STEPS until the cell or the other two values supply a number.
constexpr double kUnset = 1e30;

CString Skip(const CString& row, const CString& reason)
{
    CString line;
    line.Format("Skip %s. %s\n", row.GetString(), reason.GetString());
    return line;
}

// The format must hold exactly two %s, the column first and the table second.
CString Reason(const char* format, const char* column)
{
    CString text;
    text.Format(format, column, kTable);
    return text;
}

bool StartsWith(const CString& name, const char* prefix)
{
    return name.Left(static_cast<int>(std::char_traits<char>::length(prefix))) == prefix;
}

} // namespace

// The input is reset first, so after a FALSE return it is empty with readable unset, which
// CheckParaObjTable refuses.
BOOL ReadParaObjInput(CQuorModelFile& model, ParaObjInput& input)
{
    input = ParaObjInput();
    CTableSourceListOf<CQuorModelFile> sources(model);
    const auto table = std::make_unique<CQuorIoTable>(kTable, &sources, nullptr);
    if (table->GetReadStatus() != 0)
        return FALSE;
    input.readable = true;
    for (const char* column : {"TEXT", "INITIAL", "DELTA", "FINAL", "STEPS", "TYPE", "GROUP", "XPROD"})
        if (const int at = table->FindColumn(column); at >= 0)
            input.columns[column] = at;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        ParaObjInput::Row row;
        table->GetRowName(row.name, r);
        row.name.TrimRight();
        row.text = table->GetRowText(r);
        // Empty cells get no entry, which keeps a missing value apart from a 0. A column at
        // position 0 gets no cell either, though its position stays in input.columns.
        for (const auto& [name, at] : input.columns)
            if (at >= 1 && !table->IsNull(r, at))
                row.cells[name] = table->GetDouble(r, at);
        input.rows.push_back(row);
    }
    return TRUE;
}

// Two of DELTA, FINAL and STEPS are enough because FINAL = INITIAL + DELTA x STEPS gives the
// third. Only the presence of the columns is tested here; empty cells are judged row by row in
// ReadParametricParameters.
BOOL CheckParaObjTable(const ParaObjInput& input, CString& message)
{
    if (!input.readable || input.rows.empty())
    {
        message = "Missing PARAOBJ table. Cannot perform Parametric Analysis.";
        return FALSE;
    }
    if (input.columns.count("INITIAL") == 0)
    {
        message = "Missing column INITIAL in table PARAOBJ. Cannot perform Parametric Analysis.";
        return FALSE;
    }
    int present = 0;
    for (const char* column : {"DELTA", "FINAL", "STEPS"})
        present += input.columns.count(column) != 0 ? 1 : 0;
    if (present < 2)
    {
        message = "Missing columns DELTA, FINAL, and/or STEPS in table PARAOBJ. Please specifiy 2 of these columns "
                  "to perform Parametric Analysis.";
        return FALSE;
    }
    return TRUE;
}

// Each row is judged alone: a rejected one adds its reason to lines and the loop goes on. Lines is
// appended to, not cleared, and also receives notices about rows that are kept with a changed
// value, so a line does not always mean a lost row.
std::vector<ParametricParameter> ReadParametricParameters(const ParaObjInput& input, int modelType,
                                                          const std::vector<CString>& periods,
                                                          std::vector<CString>& lines)
{
    std::vector<ParametricParameter> accepted;
    auto position = [&](const char* column)
    {
        const auto at = input.columns.find(column);
        return at == input.columns.end() ? -1 : at->second;
    };
    for (const ParaObjInput::Row& row : input.rows)
    {
        auto cell = [&](const char* column) -> std::optional<double>
        {
            const auto at = row.cells.find(column);
            return at == row.cells.end() ? std::nullopt : std::optional<double>(at->second);
        };
        // A column has a value when it stands at position 0 or its cell is filled.
        auto hasValue = [&](const char* column) { return position(column) == 0 || cell(column).has_value(); };
        ParametricParameter p;
        p.name = row.name;
        p.description = row.text;
        const auto initial = cell("INITIAL");
        if (!initial)
        {
            lines.push_back(Skip(row.name, Reason("Missing value in column %s in table %s.", "INITIAL")));
            continue;
        }
        p.initial = *initial;
        // The cell is cut to a whole number before the range test, so 1.9 counts as type 1.
        if (const auto type = cell("TYPE"))
            p.type = static_cast<int>(*type);
        const bool typeOk =
            p.type >= 1 && p.type <= 5 &&
            (p.type != 1 || StartsWith(p.name, "PURC") || StartsWith(p.name, "SEL") || StartsWith(p.name, "SZZZ")) &&
            (p.type != 5 || StartsWith(p.name, "N") || StartsWith(p.name, "X"));
        if (!typeOk)
        {
            lines.push_back(Skip(row.name, Reason("Invalid value in column %s in table %s.", "TYPE")));
            continue;
        }
        if (const auto group = cell("GROUP"))
            p.group = static_cast<int>(*group);
        if (const auto xprod = cell("XPROD"))
            p.xprod = static_cast<int>(*xprod);
        double delta = kUnset, final = kUnset, steps = kUnset;
        const auto deltaCell = cell("DELTA"), finalCell = cell("FINAL"), stepsCell = cell("STEPS");
        if (deltaCell)
            delta = *deltaCell;
        if (finalCell)
            final = *finalCell;
        if (stepsCell)
        {
            // A count of 0 passes; 2.5 and -1 are refused.
            const double whole = std::trunc(*stepsCell);
            if (whole != *stepsCell)
            {
                lines.push_back(Skip(row.name, Reason("Fractional value for column %s in table %s.", "STEPS")));
                continue;
            }
            if (whole < 0)
            {
                lines.push_back(Skip(row.name, Reason("Cannot have a negative %s in table %s.", "STEPS")));
                continue;
            }
            steps = whole;
        }
        const int given = (hasValue("DELTA") ? 1 : 0) + (hasValue("FINAL") ? 1 : 0) + (hasValue("STEPS") ? 1 : 0);
        if (given < 2)
        {
            CString reason;
            reason.Format("Need %d values from columns %s, %s, and %s in table %s.", 2, "FINAL", "DELTA", "STEPS",
                          kTable);
            lines.push_back(Skip(row.name, reason));
            continue;
        }
        // DELTA has to point from INITIAL towards FINAL: from 10 to 20 a DELTA of -2 is refused.
        // The division further down relies on this to give a count that is not negative.
        if (deltaCell && finalCell && ((final > p.initial && delta <= 0) || (final < p.initial && delta >= 0)))
        {
            CString reason;
            reason.Format("Cannot reach %s by adding %s to %s in table %s.", "FINAL", "DELTA", "INITIAL", kTable);
            lines.push_back(Skip(row.name, reason));
            continue;
        }
        auto notice = [&](const char* a, const char* b, const char* c, const char* overwritten, double value)
        {
            CString first, second;
            first.Format("Row %s has values in columns %s, %s, and %s in table %s.", row.name.GetString(), a, b, c,
                         kTable);
            second.Format("Overwriting value of %s as %f.", overwritten, value);
            lines.push_back(first + " " + second + "\n");
        };
        // With all three filled STEPS gives way: INITIAL 10, FINAL 20, DELTA 2 and STEPS 7 make 5
        // steps, and the notice says so.
        if (finalCell && deltaCell && stepsCell)
        {
            steps = (final - p.initial) / delta;
            notice("FINAL", "DELTA", "STEPS", "STEPS", steps);
        }
        // From 10 to 20 in 4 steps DELTA becomes 2.5. Zero steps would divide by zero, so DELTA is
        // 0 then.
        if (!hasValue("DELTA"))
            delta = steps == 0 ? 0 : (final - p.initial) / steps;
        if (!hasValue("FINAL"))
            final = p.initial + delta * steps;
        // Reached when STEPS has no value and DELTA and FINAL were given. The count found here
        // serves to move FINAL onto a whole step.
        if (position("STEPS") < 0 || (position("STEPS") >= 1 && !stepsCell))
        {
            if (delta == 0)
                steps = 0;
            else
            {
                steps = (final - p.initial) / delta;
                const double whole = std::trunc(steps);
                // INITIAL 10, FINAL 20 and DELTA 3 give 3.33 steps, raised to 4, so FINAL becomes
                // 22 and a notice is added. A remainder up to 1e-6 is taken as rounding noise and
                // leaves FINAL alone.
                if (steps - whole > 1e-6)
                {
                    steps = whole + 1;
                    const double reached = p.initial + delta * steps;
                    if (std::fabs(reached - final) > 1e-6)
                    {
                        final = reached;
                        notice("INITIAL", "FINAL", "DELTA", "FINAL", final);
                    }
                }
            }
        }
        // The step count itself is not stored; it remains implied by INITIAL, DELTA and FINAL,
        // which is why FINAL was adjusted above.
        p.delta = delta;
        p.final = final;
        if (p.type == 1)
        {
            const int length = p.name.GetLength();
            const bool sel = StartsWith(p.name, "SEL");
            // The sign of INITIAL alone decides. A positive PURC price is negated for every model
            // type; SEL names only in the two global types, where names of the full length (8, or
            // 9 when periodic) flip when positive and shorter ones when negative. The length is
            // that of the table's name, so this must run before a period tag is appended.
            const bool flip = (StartsWith(p.name, "PURC") && p.initial > 0) ||
                              (modelType == MODELTYPE_GLOBAL && sel &&
                               ((length < 8 && p.initial < 0) || (length == 8 && p.initial > 0))) ||
                              (modelType == MODELTYPE_GLOBAL_PERIODIC && sel &&
                               ((length < 9 && p.initial < 0) || (length == 9 && p.initial > 0)));
            // All three change sign together, which keeps the number of steps: 50 by 5 to 60
            // becomes -50 by -5 to -60.
            if (flip)
            {
                p.initial = -p.initial;
                p.delta = -p.delta;
                p.final = -p.final;
            }
        }
        const bool periodic = IsPeriodicModelType(modelType);
        // In a periodic model a name of 7 characters stands for all periods and becomes one
        // parameter per tag. The copies share the row's GROUP and XPROD, so they move together.
        // Names of other lengths are kept as written.
        if (periodic && p.name.GetLength() == 7 && !periods.empty())
        {
            for (const CString& tag : periods)
            {
                ParametricParameter instance = p;
                instance.name = p.name + tag;
                instance.description.Format("%s for period %s", p.description.GetString(), tag.GetString());
                accepted.push_back(instance);
            }
        }
        else
            accepted.push_back(p);
    }
    return accepted;
}

// Without a readable SCALE table, or without its SCALE column, the map stays empty and each
// parameter keeps the scale it came with.
void FillLimitScales(CQuorModelFile& model, std::vector<ParametricParameter>& parameters)
{
    std::map<CString, double> scales;
    CTableSourceListOf<CQuorModelFile> sources(model);
    const auto table = std::make_unique<CQuorIoTable>("SCALE", &sources, nullptr);
    const int column = table->GetReadStatus() == 0 ? table->FindColumn("SCALE") : -1;
    for (int r = 0; column >= 1 && r < table->GetRowCount(); ++r)
    {
        CString quality;
        table->GetRowName(quality, r);
        quality.Trim();
        // Only scales above 0 are taken, the same condition SetParametricLimitScale sets. If a
        // quality is listed twice, the later row wins.
        if (!quality.IsEmpty() && !table->IsNull(r, column) && table->GetDouble(r, column) > 0)
            scales[quality] = table->GetDouble(r, column);
    }
    for (ParametricParameter& p : parameters)
    {
        if (p.type != 5)
            continue;
        int longest = 0;
        // The quality has to follow the name's first letter and leave at least one character after
        // it. The longest match wins: for NSULA, SUL is preferred to SU whatever the order of the
        // map.
        for (const auto& [quality, scale] : scales)
            if (quality.GetLength() > longest && p.name.GetLength() > quality.GetLength() + 1 &&
                p.name.Mid(1, quality.GetLength()) == quality)
            {
                longest = quality.GetLength();
                p.scale = scale;
            }
    }
}

// Gives type 5 parameters whose quality has a formula a function from limit to converted limit.
// That function holds a plain pointer to the model's formula, so the model must outlive every call
// of p.convert.
void FillLimitConversions(CQuorModelFile& model, std::vector<ParametricParameter>& parameters)
{
    // A formula is compiled when first used: its inputs are known then.
    for (int i = 0; i < model.m_formulas.GetSize(); ++i)
    {
        int errorAt = -1;
        // An empty list of used properties marks a formula not yet parsed; one already parsed is
        // not parsed again.
        if (CPropertyCalculation* f = model.m_formulas[i]; f != nullptr && f->m_usedProperties.GetSize() == 0)
            f->ParseFormula(errorAt);
    }
    for (ParametricParameter& p : parameters)
    {
        if (p.type != 5 || p.name.GetLength() < 5)
            continue;
        // The three characters after the first letter name the quality, SUL in NSULA; the length
        // test above ensures they are there with at least one more behind them.
        CPropertyCalculation* formula = FindLimitFormula(model.m_formulas, p.name.Mid(1, 3));
        if (formula == nullptr || formula->m_startingValues.GetSize() < 1 || formula->m_endingValues.GetSize() < 1)
            continue;
        const double start = formula->m_startingValues[0], end = formula->m_endingValues[0];
        p.convert = [formula, start, end](double limit, double& converted)
        {
            // Set before any test, so a refused limit leaves 1e30 behind and not the value of an
            // earlier step.
            converted = 1e30;
            // Limits outside the formula's range are refused, the ends themselves allowed. The
            // range may be given in either order, hence min and max; 1e30 at either end refuses
            // every limit.
            if (start == 1e30 || end == 1e30 || limit < std::min(start, end) || limit > std::max(start, end))
                return false;
            CArray<double, double> inputs;
            inputs.Add(limit);
            return formula->Calculate(inputs, converted) == 0 && converted != 1e30;
        };
    }
}
