// Blend interactions as variables. The engine recurses an INTERACT row r
// (quality q, component c; columns second components c2, cells I) for every
// specification blend b holding c: the increment
//   d = sum over c2 of I x f(c) x f(c2),  f the volume fractions in b,
// is a guess held on IVBL + b, a copy of b's make, at -scale x d in each
// specification row of q (b's own and its product groups'); interactions of
// one quality share that coefficient. In the nonlinear model d is the
// variable "Q" + "%03d" (r + 1) + b, defined by the row "R" + "%03d" + b
//   sum over c2 of I x B(c,b) x B(c2,b) - BVBL(b) x BVBL(b) x Q = 0,
// and the copy carries one term -scale x IVBL(b) x Q per interaction in each
// specification row, so the quality rows see the increment of the recipe the
// solve takes instead of the last pass's guess. A quality blended by weight
// takes the fractions by weight: the copy IWBL + b of the blend's weight
// BWBL, each component's amount its B column times its factor (its entry in
// the weight balance EWBL + b).
//
// Blend additives likewise (ADDITIVE: rows levels, columns the additive
// utilities' quantities, SUS, then the qualities a level acts on): the
// blend's susceptibility s, the volume average of its components' (their
// BLNALL value under the utility's name), is a guess in the gain
// -scale x SUS x s of each level column A + level + b in the quality limit
// rows of q. It becomes the variable "Q" + q + b, defined by the row
// "R" + q + b
//   sum over c of s(c) x B(c,b) - BVBL(b) x Q = 0
// (by weight: the components' weights and BWBL, which the treated-volume
// row A + q + b then holds),
// and each gain the term -scale x SUS x A(level,b) x Q. (The variables are
// named as Recursion.fil names the engine's items, with "Q" for their first
// letter.)
#include "model/QuorModelFile.h"
#include "nonlinear/generation/NLPExport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace
{

bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

// Each blend's recipe by balance row (EVBL + b, EWBL + b): the columns
// B + component + b in it with their amount per unit (1 by volume, the
// component's factor by weight). Names of two-character streams are shorter.
std::map<std::string, std::vector<std::pair<std::string, double>>> ReadRecipes(const CNLPFile& file)
{
    std::map<std::string, std::vector<std::pair<std::string, double>>> recipes;
    for (int k = 0; k < file.m_Cols.GetSize(); ++k)
    {
        const CMpsCol& col = *file.m_Cols[k];
        const std::string name = col.m_strName.str();
        if (name[0] != 'B' || StartsWith(name, "BVBL") || StartsWith(name, "BWBL"))
            continue;
        for (int v = 0; v < col.m_Values.GetSize(); ++v)
        {
            const std::string row = col.m_Values[v]->m_strName.str();
            const double amount = col.m_Values[v]->m_dValue;
            if ((StartsWith(row, "EVBL") || StartsWith(row, "EWBL")) && amount > 0 && name.size() > row.size() - 3 &&
                name.compare(name.size() - (row.size() - 4), std::string::npos, row, 4) == 0)
                recipes[row].emplace_back(name, amount);
        }
    }
    return recipes;
}

double AmountOf(const std::vector<std::pair<std::string, double>>& recipe, const std::string& column)
{
    for (const auto& [name, amount] : recipe)
        if (name == column)
            return amount;
    return 0;
}

} // namespace

void CNLPExport::ReplaceByProduct(CNLPRow& row, const std::string& column, double coefficient,
                                  const std::string& variable)
{
    for (int v = row.m_Values.GetSize() - 1; v >= 0; --v)
        if (row.m_Values[v]->m_strColumn.str() == column && row.m_Values[v]->m_strVar1.IsEmpty())
            row.m_Values.DeleteAt(v);
    auto term = std::make_unique<CNLPColVal>(CString(column.c_str()), coefficient);
    term->m_strVar1 = CString(variable.c_str());
    row.m_Values.Add(term.release());
}

BOOL CNLPExport::BuildBlendRecursion(CNLPFile& file)
{
    m_blendItems.clear();
    const auto recipes = ReadRecipes(file);
    const BOOL additives = BuildBlendSusceptibilities(file, recipes);
    CTableFilTable interact;
    if (!ReadTable("INTERACT", interact, FALSE) || interact.GetRowCount() == 0)
        return additives;
    Log log(m_strLogFile);
    CQLAV_Vars& open = OpenLists();
    // Rows to change, by name, and the variables of each (row, copy column).
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> copyTerms;
    for (int r = 0; r < interact.GetRowCount(); ++r)
    {
        const std::string row = interact.m_arrRowNames[r].str();
        if (row.size() != 6)
            continue;
        char item[16];
        std::snprintf(item, sizeof item, "%03d", r + 1);
        const std::string quality = row.substr(0, 3), component = row.substr(3);
        for (int k = 0; k < file.m_Cols.GetSize(); ++k)
        {
            const CMpsCol& copy = *file.m_Cols[k];
            const std::string copyName = copy.m_strName.str();
            if ((!StartsWith(copyName, "IVBL") && !StartsWith(copyName, "IWBL")) || copyName.size() < 6)
                continue;
            const std::string basis = copyName.substr(1, 3), blend = copyName.substr(4);
            const auto recipe = recipes.find("E" + basis + blend);
            if (recipe == recipes.end())
                continue;
            const std::string first = "B" + component + blend;
            const double firstAmount = AmountOf(recipe->second, first);
            if (firstAmount == 0 ||
                file.m_Cols.BinarySearch(CMpsCol(CString(("B" + basis + blend).c_str()))) == nullptr)
                continue;
            std::vector<std::string> specRows;
            for (int v = 0; v < copy.m_Values.GetSize(); ++v)
            {
                const std::string s = copy.m_Values[v]->m_strName.str();
                if ((s[0] == 'N' || s[0] == 'X') && NamePart(s, 2, 3) == quality &&
                    file.m_NlpRows.BinarySearch(CNLPRow(CString(s.c_str()))) != nullptr)
                    specRows.push_back(s);
            }
            if (specRows.empty())
                continue;
            BlendRecursionItem in;
            in.variable = "Q" + std::string(item) + blend;
            in.make = "B" + basis + blend;
            in.first = first;
            // With fractions in [0, 1] adding up to 1, d lies between the
            // least and the largest coefficient, or 0.
            double lower = 0, upper = 0;
            for (int c = 0; c < interact.GetColumnCount(); ++c)
            {
                float value = 0;
                const std::string second = "B" + std::string(interact.m_arrColumnNames[c].str()) + blend;
                const double amount = AmountOf(recipe->second, second);
                if (TableCell(interact, r, c, value) && value != 0 && amount != 0)
                {
                    in.terms.emplace_back(second, value * firstAmount * amount);
                    lower = std::min(lower, static_cast<double>(value));
                    upper = std::max(upper, static_cast<double>(value));
                }
            }
            const CString rowName(("R" + std::string(item) + blend).c_str());
            if (file.m_NlpRows.BinarySearch(CNLPRow(rowName)) != nullptr || FindNlpCol(file, in.variable) != nullptr)
            {
                log(" -> Warning: interaction %s of %s in blend %s left as guessed: %s is taken\n", item, row.c_str(),
                    blend.c_str(), in.variable.c_str());
                continue;
            }
            auto definition = std::make_unique<CNLPRow>(rowName, 'E');
            for (const auto& [second, value] : in.terms)
            {
                auto term = std::make_unique<CNLPColVal>(CString(in.first.c_str()), value);
                term->m_strVar1 = CString(second.c_str());
                definition->m_Values.Add(term.release());
            }
            auto total = std::make_unique<CNLPColVal>(CString(in.make.c_str()), -1.0);
            total->m_strVar1 = CString(in.make.c_str());
            total->m_strVar2 = CString(in.variable.c_str());
            definition->m_Values.Add(total.release());
            open.NexfRowNames().AddTail(GetGlobalName(definition->m_strName));
            file.m_NlpRows.Add(definition.release());
            auto variable = std::make_unique<CNLPCol>(CString(in.variable.c_str()), 0.0, true);
            variable->m_dLower = lower;
            variable->m_dUpper = upper;
            variable->m_strText = copy.m_strName;
            open.NlpNewVariableNames().AddTail(GetGlobalName(variable->m_strName));
            file.m_NlpCols.Add(variable.release());
            file.m_NlpRows.Sort();
            file.m_NlpCols.Sort();
            for (const std::string& s : specRows)
                copyTerms[{s, copyName}].push_back(in.variable);
            log(" -> Interaction %s of %s in blend %s: variable %s\n", item, row.c_str(), blend.c_str(),
                in.variable.c_str());
            m_blendItems.push_back(std::move(in));
        }
    }
    // The copy's guessed coefficient becomes the terms on the variables (the
    // first removes it, the others add to it).
    for (const auto& [at, variables] : copyTerms)
    {
        CNLPRow& row = *file.m_NlpRows.BinarySearch(CNLPRow(CString(at.first.c_str())));
        const double scale = GetScaleFactor(NamePart(at.first, 2, 3));
        for (std::size_t k = 0; k < variables.size(); ++k)
        {
            if (k == 0)
                ReplaceByProduct(row, at.second, -scale, variables[k]);
            else
            {
                auto term = std::make_unique<CNLPColVal>(CString(at.second.c_str()), -scale);
                term->m_strVar1 = CString(variables[k].c_str());
                row.m_Values.Add(term.release());
            }
        }
    }
    return m_blendItems.empty() ? FALSE : TRUE;
}

BOOL CNLPExport::BuildBlendSusceptibilities(CNLPFile& file, const BlendRecipes& recipes)
{
    CTableFilTable additive;
    if (!ReadTable("ADDITIVE", additive, FALSE) || additive.GetRowCount() == 0)
        return FALSE;
    const int sus = additive.FindColumn("SUS");
    if (sus < 0)
        return FALSE;
    CTableFilTable blnall;
    if (!ReadTable("BLNALL", blnall, FALSE) && !ReadTable("BLNXXX", blnall, FALSE))
        return FALSE;
    bool added = false;
    Log log(m_strLogFile);
    CQLAV_Vars& open = OpenLists();
    // The treated-volume rows A + q + b hold the level columns of the blend
    // and its make (BVBL, or BWBL by weight).
    for (int i = 0; i < file.m_Rows.GetSize(); ++i)
    {
        const std::string rowName = file.m_Rows[i]->m_strName.str();
        if (rowName.size() < 6 || rowName[0] != 'A')
            continue;
        const std::string quality = rowName.substr(1, 3), blend = rowName.substr(4);
        std::string basis = "VBL";
        if (const CMpsCol* weight = file.m_Cols.BinarySearch(CMpsCol(CString(("BWBL" + blend).c_str())));
            weight != nullptr && weight->FindValue(CString(rowName.c_str())) != nullptr)
            basis = "WBL";
        const auto recipe = recipes.find("E" + basis + blend);
        if (recipe == recipes.end() ||
            file.m_Cols.BinarySearch(CMpsCol(CString(("B" + basis + blend).c_str()))) == nullptr)
            continue;
        BlendRecursionItem s;
        s.variable = "Q" + quality + blend;
        s.make = "B" + basis + blend;
        // Each level column: its gain SUS and the quality limit rows it sits in.
        std::map<std::string, std::vector<std::pair<std::string, double>>> gains; // row -> (column, SUS)
        std::string utility;
        for (int r = 0; r < additive.GetRowCount(); ++r)
        {
            const CString level(("A" + std::string(additive.m_arrRowNames[r].str()) + blend).c_str());
            const CMpsCol* col = file.m_Cols.BinarySearch(CMpsCol(level));
            if (col == nullptr || col->FindValue(CString(rowName.c_str())) == nullptr)
                continue;
            float gain = 0;
            TableCell(additive, r, sus, gain);
            for (int v = 0; v < col->m_Values.GetSize(); ++v)
            {
                const std::string row = col->m_Values[v]->m_strName.str();
                if (StartsWith(row, "UBAL"))
                    utility = row.substr(4);
                else if ((row[0] == 'N' || row[0] == 'X') && NamePart(row, 2, 3) == quality)
                    gains[row].emplace_back(level.str(), gain);
            }
        }
        const int column = blnall.FindColumn(CString(utility.c_str()));
        if (gains.empty() || column < 0)
            continue;
        bool complete = true;
        double lower = 1e20, upper = -1e20, mean = 0;
        for (const auto& [c, amount] : recipe->second)
        {
            float value = 0;
            const std::string component = c.substr(1, c.size() - 1 - blend.size());
            if (!TableCell(blnall, blnall.FindRow(CString(component.c_str())), column, value))
                complete = false;
            s.terms.emplace_back(c, value * amount);
            lower = std::min(lower, static_cast<double>(value));
            upper = std::max(upper, static_cast<double>(value));
            mean += value / static_cast<double>(recipe->second.size());
        }
        const CString defining(("R" + quality + blend).c_str());
        if (!complete || file.m_NlpRows.BinarySearch(CNLPRow(defining)) != nullptr ||
            FindNlpCol(file, s.variable) != nullptr)
        {
            log(" -> Warning: susceptibility of blend %s to %s left as guessed\n", blend.c_str(), utility.c_str());
            continue;
        }
        auto definition = std::make_unique<CNLPRow>(defining, 'E');
        for (const auto& [c, value] : s.terms)
            definition->m_Values.Add(new CNLPColVal(CString(c.c_str()), value));
        auto total = std::make_unique<CNLPColVal>(CString(s.make.c_str()), -1.0);
        total->m_strVar1 = CString(s.variable.c_str());
        definition->m_Values.Add(total.release());
        open.NexfRowNames().AddTail(GetGlobalName(definition->m_strName));
        file.m_NlpRows.Add(definition.release());
        // The average lies between the least and the largest susceptibility;
        // it starts at the plain mean, as the engine's first pass does.
        auto variable = std::make_unique<CNLPCol>(CString(s.variable.c_str()), mean, true);
        variable->m_dLower = lower;
        variable->m_dUpper = upper;
        variable->m_strText = CString(utility.c_str());
        open.NlpNewVariableNames().AddTail(GetGlobalName(variable->m_strName));
        file.m_NlpCols.Add(variable.release());
        file.m_NlpRows.Sort();
        file.m_NlpCols.Sort();
        const double scale = GetScaleFactor(quality);
        for (const auto& [rowText, levels] : gains)
        {
            CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(CString(rowText.c_str())));
            if (row == nullptr)
                continue;
            for (const auto& [level, gain] : levels)
                ReplaceByProduct(*row, level, -scale * gain, s.variable);
        }
        log(" -> Susceptibility of blend %s to %s for %s: variable %s\n", blend.c_str(), utility.c_str(),
            quality.c_str(), s.variable.c_str());
        m_blendItems.push_back(std::move(s));
        added = true;
    }
    return added ? TRUE : FALSE;
}

void CNLPExport::InitializeBlendRecursion(CNLPFile& file)
{
    auto activity = [&](const std::string& name)
    {
        const CNLPCol* col = file.m_AuxCols.BinarySearch(CNLPCol(CString(name.c_str())));
        return col != nullptr && col->m_dInitial != 1e30 ? col->m_dInitial : 0.0;
    };
    // A blend that is not made keeps the start value: any value holds there.
    for (const BlendRecursionItem& item : m_blendItems)
    {
        CNLPCol* variable = FindNlpCol(file, item.variable);
        const double total = activity(item.make);
        if (variable == nullptr || !(total > 1e-9))
            continue;
        const double first = item.first.empty() ? 1.0 : activity(item.first) / total;
        double sum = 0;
        for (const auto& [column, value] : item.terms)
            sum += value * first * activity(column);
        variable->m_dInitial = sum / total;
    }
}
