// Blend correlations (DORF) in the nonlinear model: the quality variables of
// the correlated properties, one DORF nonlinearity per correlation equation
// whose quality the model holds, the regulatory limits of
// DORFScaledLimits.dat against the blend specifications, and the linear
// links between qualities the correlation library reports.
#include "nonlinear/generation/NLPExport.h"

#include "appcore/BlendCorrelations.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "host/EngineMessages.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unordered_set>

namespace
{

// Turns blend correlations into nonlinear rows and columns. AddDorfQualityVariables makes a Q
// column for each usable E row in m_Dorf. BuildDorf then turns those E rows into equations,
// applies the regulatory limits, and registers a nonlinearity for each equation it keeps. The
// order matters: equation building removes the E rows it uses and BuildDorf releases m_Dorf at the
// end, so the columns must exist by then. Lookups go through binary searches, so an array is
// sorted again after an insertion. Names share one layout: a type letter, three characters of
// quality, three of pool, then the rest.
std::string Tail(const std::string& text, std::size_t from)
{
    return from < text.size() ? text.substr(from) : std::string();
}

// A text of blanks only becomes empty: find_last_not_of returns npos, and npos + 1 wraps to 0, so
// the erase starts at the front.
std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The search key carries only the column and the FX type, with value and index 0. It relies on
// m_Bounds being sorted, which AddFxBound restores after each insertion.
bool HasFxBound(const CNLPFile& file, const CString& column)
{
    return file.m_Bounds.BinarySearch(CMpsBound(column, 0, MPSBOUND_FX, 0)) != nullptr;
}

void AddFxBound(CNLPFile& file, const CString& column, double value)
{
    file.m_Bounds.Add(new CMpsBound(column, value, MPSBOUND_FX, file.m_Bounds.GetSize()));
    file.m_Bounds.Sort();
}

} // namespace

// Consumes data.m_ERows: a row matched to a quality is removed, so a second call on the same data
// finds only the leftovers. The list comes back sorted by name, and BuildDorf relies on that order
// when it walks it backwards.
BOOL BuildDorfEquations(IBlendCorrelations& library, const CString& plant, std::vector<std::unique_ptr<CDorf>>& list,
                        CDorfControlData& data)
{
    int begin = 0;
    for (int j = 0; data.m_hasTable && j < data.RowCount(); ++j)
    {
        // Cell 2 is the end, exclusive, of this table row's slice of m_ListB, and the slice starts
        // where the previous row's ended. With ends 3 and 5, the first row covers entries 0 to 2
        // and the second 3 and 4. The min keeps a larger end inside the list.
        const int end = std::min(data.Cell(j, 2), static_cast<int>(data.m_ListB.GetSize()));
        for (int k = std::max(begin, 0); k < end; ++k)
        {
            const std::string q = data.m_ListB[k].str();
            if (q.empty())
                continue;
            // Each E row of the quality, from the last; a row serves one quality.
            for (int e = data.m_ERows.GetSize() - 1; e >= 0; --e)
            {
                // For a quality VOC the row EVOCRFG1 matches on characters 1 to 3 and gives the
                // equation QVOCRFG1. The length test comes first because the substr at 4 below
                // would throw on a shorter row.
                const std::string row = data.m_ERows[e].str();
                if (row.size() < 4 || row.compare(1, 3, q) != 0)
                    continue;
                auto dorf = std::make_unique<CDorf>(CString(("Q" + row.substr(1)).c_str()));
                dorf->m_nCorrelation = data.Cell(j, 0);
                dorf->m_nOrder = data.Cell(j, 5);
                CString packed;
                int count = 0, width = 3;
                library.SetCalc(dorf->m_nCorrelation, CString(row.substr(4, 3).c_str()), plant, packed, count, width);
                for (int l = 0; l < count; ++l)
                {
                    // The library packs its input codes in fields of three characters. Each
                    // trimmed code takes the place of the quality in the row name, so code SPG
                    // with row EVOCRFG1 gives the input QSPGRFG1, in the same pool.
                    CString code = GetPackedCode(packed, l, 3);
                    code.Trim();
                    dorf->m_Inputs.Add(CString(("Q" + code.str() + Tail(row, 4)).c_str()));
                }
                list.push_back(std::move(dorf));
                // Safe for the loop because it runs from the last row down: the removal shifts
                // only rows already visited.
                data.m_ERows.RemoveAt(e);
            }
        }
        begin = data.Cell(j, 2);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const std::unique_ptr<CDorf>& a, const std::unique_ptr<CDorf>& b)
                     { return CDorf::CompareByName(*a, *b) < 0; });
    return TRUE;
}

int CNLPExport::ReadDorfControl()
{
    if (m_model == nullptr)
        return DORFCONTROL_NONE;
    return ReadDorfControlFile(m_model->GetModelDirectory(), Settings().m_UseVenkMGOn.GetValue() != 0, m_Dorf);
}

// Must run before BuildDorf, which uses up the E rows read here and looks in NlpNewVariableNames
// for the names added here. A row shorter than seven characters lacks a full quality and pool and
// is skipped.
void CNLPExport::AddDorfQualityVariables(CNLPFile& file)
{
    const CModelSettingValues& settings = Settings();
    const bool tighter = settings.m_UseTighterBoundsOnQualitiesOn.GetValue() != 0;
    const bool recordGo = !tighter && settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
                          settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() == 0;
    for (int i = 0; i < m_Dorf.m_ERows.GetSize(); ++i)
    {
        const std::string item = m_Dorf.m_ERows[i].str();
        if (item.size() < 7)
            continue;
        const CMpsRow* row = file.m_Rows.BinarySearch(CMpsRow(CString(("R" + item.substr(1)).c_str())));
        if (row != nullptr && row->m_cType == 'N')
            continue;
        const std::string quality = item.substr(1, 3);
        // Registered before the test for an existing column, so a quality whose column is already
        // there is still recorded as recursed for its pool.
        AddRecursedQuality(item.substr(4, 3), quality);
        const CString name(("Q" + quality + item.substr(4)).c_str());
        if (FindNlpCol(file, name.str()) != nullptr)
            continue;
        auto column = std::make_unique<CNLPCol>(name, 1e30, true);
        column->m_bAux2 = true;
        static const std::unordered_set<std::string> emissions = {"VOC", "TOX", "NOX", "EXB", "EXT"};
        static const std::unordered_set<std::string> indexes = {"CNX", "THC", "POT", "cnx", "thc",
                                                                "pot", "Cnx", "Thc", "Pot"};
        // The wide range -1000 to 5000 stays on the column unless the tighter setting is on and
        // the quality is in one of the two sets. NOX then gets 0 to 3000 and CNX gets -100 to 100.
        double lower = -1000, upper = 5000, limitLower = 0, limitUpper = 0;
        bool limited = false;
        if (emissions.count(quality) != 0)
        {
            limited = true;
            limitLower = 0;
            limitUpper = 3000;
        }
        else if (indexes.count(quality) != 0)
        {
            limited = true;
            limitLower = -100;
            limitUpper = 100;
        }
        if (tighter && limited)
        {
            lower = limitLower;
            upper = limitUpper;
        }
        column->m_dLower = lower;
        column->m_dUpper = upper;
        const CString global = GetGlobalName(name);
        // The column keeps its wide bounds here, and the narrower range goes only into the two
        // named lists. ApplyDorfScaledLimits later overwrites those entries by global name.
        if (recordGo && limited)
        {
            AddNamedValue(LocalLists().GoLowerBounds(), global, limitLower);
            AddNamedValue(LocalLists().GoUpperBounds(), global, limitUpper);
        }
        file.m_NlpCols.Add(column.release());
        file.m_NlpCols.Sort();
        OpenLists().NlpNewVariableNames().AddTail(global);
    }
    SortNamedValues(LocalLists().GoLowerBounds());
    SortNamedValues(LocalLists().GoUpperBounds());
}

// Returns FALSE only when a specification breaks an enforced regulatory limit; it then stops
// before adding nonlinearities or library links. The links at the end do not depend on m_nDorf and
// are written even when it is 0.
BOOL CNLPExport::BuildDorf(CNLPFile& file)
{
    IBlendCorrelations& library = *m_pCorrelations;
    if (m_nDorf != 0)
    {
        std::vector<std::unique_ptr<CDorf>> equations;
        // The library gets the first letter of the local model's name as the plant, or a single
        // blank when there is no local model.
        const CString plant = m_strLocalModel.IsEmpty() ? CString(" ") : m_strLocalModel.Left(1);
        if (BuildDorfEquations(library, plant, equations, m_Dorf))
        {
            if (!ApplyDorfScaledLimits(file))
            {
                m_Dorf.Release();
                return FALSE;
            }
            std::unordered_set<std::string> newVariables;
            for (POSITION pos = OpenLists().NlpNewVariableNames().GetHeadPosition(); pos;)
                newVariables.insert(OpenLists().NlpNewVariableNames().GetNext(pos).str());
            std::vector<std::unique_ptr<CDorf>> kept;
            // An equation stays only if its R row is a free (N) row of the nonlinear model or its
            // pool is known to carry the quality. The others are destroyed with the vector.
            // Walking backwards fills kept in descending order, hence the reverse below.
            for (auto it = equations.rbegin(); it != equations.rend(); ++it)
            {
                const std::string r = "R" + Tail((*it)->m_strName.str(), 1);
                const CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(CString(r.c_str())));
                std::string pool = NamePart(r, 5, 3);
                if ((row != nullptr && row->m_cType == 'N') || FindPoolQuality(pool, NamePart(r, 2, 3)))
                {
                    AddDorfNonlinearity(file, **it, newVariables);
                    kept.push_back(std::move(*it));
                }
            }
            std::reverse(kept.begin(), kept.end());
            CQlavOwningArray<CObject>& handed = LocalLists().Items(CQLAV_Vars::ItemDorf);
            for (auto& dorf : kept)
            {
                // Names turn global only now, because AddDorfNonlinearity looks up columns and
                // rows by local name. By this point an input may already have been replaced by its
                // R placeholder, and that name is the one converted.
                dorf->m_strName = GetGlobalName(dorf->m_strName);
                for (int i = 0; i < dorf->m_Inputs.GetSize(); ++i)
                    dorf->m_Inputs[i] = GetGlobalName(dorf->m_Inputs[i]);
                handed.Add(dorf.release());
            }
        }
        m_Dorf.Release();
    }
    // The library's links B = coefficient x A, per period.
    int state = 1;
    CString first, second;
    double coefficient = 1.0;
    while (library.AddEquation(state, first, second, coefficient) >= 1)
    {
        if (first.IsEmpty() || second.IsEmpty())
            continue;
        for (const std::string& period : m_periodNames)
        {
            const CString a(("Q" + first.str() + period).c_str()), b(("Q" + second.str() + period).c_str());
            if (FindNlpCol(file, a.str()) == nullptr || FindNlpCol(file, b.str()) == nullptr)
                continue;
            // The row reads -coefficient x A + B = 0 and has no right-hand side entry. With
            // coefficient 2 and A at 3, B must be 6. It is written only when both columns exist.
            auto row = std::make_unique<CNLPRow>(a, 'E');
            row->m_Values.Add(new CNLPColVal(a, -coefficient));
            row->m_Values.Add(new CNLPColVal(b, 1.0));
            file.m_NlpRows.Add(row.release());
            file.m_NlpRows.Sort();
        }
    }
    return TRUE;
}

// Expects local names in dorf and may rewrite its inputs, so that the equation handed over later
// agrees with the arguments of the nonlinearity.
void CNLPExport::AddDorfNonlinearity(CNLPFile& file, CDorf& dorf, const std::unordered_set<std::string>& newVariables)
{
    auto nonlin = std::make_unique<CDorfNonLin>(dorf.m_strName);
    nonlin->m_bWrapped = true;
    nonlin->m_nIndex = dorf.m_nCorrelation;
    const std::string q = dorf.m_strName.str();
    CNLPCol* column = FindNlpCol(file, q);
    if (column != nullptr && column->m_strText.IsEmpty())
    {
        std::string text;
        double factor = 0;
        const bool weight = FindWeightSpecQuality(NamePart(q, 2, 3), text, factor) != FALSE;
        // Names the blend volume or weight the quality belongs to: QVOCRFG1 gets QWBLRFG1 if its
        // quality has a weight specification, otherwise QVBLRFG1. A text already set is kept.
        column->m_strText = CString(((weight ? "QWBL" : "QVBL") + Tail(q, 4)).c_str());
    }
    m_NewCols.Add(new CNLPCol(dorf.m_strName));
    if (column != nullptr && Settings().m_QLAV_ExcludeDerivedProperties.GetValue() == 1)
        column->m_bDerivedProperty = true;
    for (int i = 0; i < dorf.m_Inputs.GetSize(); ++i)
    {
        CString name = dorf.m_Inputs[i];
        // The set was filled from NlpNewVariableNames alone, so a name that is only a linear
        // column takes this branch too.
        if (newVariables.count(GetGlobalName(name).str()) == 0)
        {
            // Not a variable of the model: a placeholder fixed at 99999,
            // tied to the input's own name, fixed likewise.
            const CString r(("R" + Tail(name.str(), 1)).c_str());
            name = r;
            dorf.m_Inputs[i] = r;
            // Several equations can share one missing input, and this test creates the placeholder
            // once. Both sides of the row R - Q = 0 are fixed at 99999, so the row holds.
            if (!HasFxBound(file, r))
            {
                AddFxBound(file, r, 99999);
                if (CNLPCol* aux = file.m_AuxCols.BinarySearch(CNLPCol(r)))
                    aux->m_dInitial = 99999;
                if (file.m_NlpRows.BinarySearch(CNLPRow(r)) == nullptr)
                {
                    const CString g(("Q" + Tail(r.str(), 1)).c_str());
                    auto row = std::make_unique<CNLPRow>(r, 'E');
                    row->m_Values.Add(new CNLPColVal(r, 1.0));
                    row->m_Values.Add(new CNLPColVal(g, -1.0));
                    file.m_NlpRows.Add(row.release());
                    file.m_NlpRows.Sort();
                    AddFxBound(file, g, 99999);
                }
            }
        }
        // An input listed twice appears once among the arguments, while dorf.m_Inputs keeps both
        // entries.
        if (nonlin->m_Args.Find(name) == nullptr)
            nonlin->m_Args.AddTail(name);
    }
    m_NonLins.Add(nonlin.release());
}

// Reads limits line by line, moves the column bounds and compares each limit with the blend
// specifications. With no model or no readable file there is nothing to check and the result is
// TRUE. A conflict does not stop the loop, so one run reports them all.
BOOL CNLPExport::ApplyDorfScaledLimits(CNLPFile& file)
{
    const CModelSettingValues& settings = Settings();
    const CQuorModelFile* openModel = AppSession().Model();
    const CModelSettingValues& open = openModel ? openModel->m_settings : settings;
    // Enforcement switched on in either the open model or the model being exported is enough to
    // turn conflicts into errors.
    const bool warnOnly =
        open.m_VENK_EnforceRegulatoryBounds.GetValue() == 0 && settings.m_VENK_EnforceRegulatoryBounds.GetValue() == 0;
    const bool tighter = open.m_UseTighterBoundsOnQualitiesOn.GetValue() != 0;
    const bool recordGo = open.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
                          open.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() == 0;
    CTableFilTable rfg;
    int relax = -1;
    if (ReadTable("RFG", rfg, FALSE))
        relax = rfg.FindColumn("RELAX");
    if (m_model == nullptr)
        return TRUE;
    CString actual;
    if (!FindFileInFolder(m_model->GetModelDirectory(), "DORFScaledLimits.dat", actual))
        return TRUE;
    std::ifstream in(PathToUtf8(JoinPath(m_model->GetModelDirectory(), actual)), std::ios::binary);
    if (!in)
        return TRUE;
    Log log(m_strLogFile);
    const bool periodic = IsPeriodicModelType(m_nModelType);
    BOOL result = TRUE;
    std::string line, previous;
    CNLPCol* column = nullptr;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const bool minimum = line.size() > 1 && line[1] == 'N';
        const bool maximum = line.size() > 1 && line[1] == 'X';
        // Character 1 tells minimum (N) from maximum (X), the next eight hold the name without its
        // type letter, and the number starts at character 10. A name field VOCRFG1 gives the
        // column QVOCRFG1 and the quality VOC.
        std::string c = "Q" + (line.size() > 2 ? line.substr(2, 8) : std::string());
        const std::string q = NamePart(c, 2, 3);
        bool relaxed = false;
        if (relax >= 0)
        {
            int r = rfg.FindRow(CString(q.c_str()));
            if (r < 0 || !rfg.HasCellAt(r, relax))
                r = rfg.FindRowByText(CString(q.c_str()));
            // A positive RELAX value for the quality leaves the column bounds alone and downgrades
            // its conflicts to warnings. Without the table or the column, relax is negative and
            // nothing is relaxed.
            relaxed = r >= 0 && rfg.HasCellAt(r, relax) && rfg.CellAt(r, relax) > 0;
        }
        c = TrimRight(c);
        if (c != previous)
            column = FindNlpCol(file, c);
        previous = c;
        const double limit = std::strtod(Tail(line, 10).c_str(), nullptr);
        // Limits of 1e20 or more in size count as no limit, and a column already fixed keeps its
        // value.
        if (column == nullptr || std::fabs(limit) >= 1e20 || column->m_dLower == column->m_dUpper)
            continue;
        if (!warnOnly && !relaxed)
        {
            if (minimum)
                column->m_dLower = limit;
            else if (maximum)
                column->m_dUpper = limit;
        }
        std::string named = c; // the quality-limit row after a conflict
        for (int k = 0; k < 2; ++k)
        {
            const std::string specRow = TrimRight((k == 0 ? "N" : "X") + Tail(line, 2).substr(0, 8));
            const CNLPRow* row = file.m_NlpRows.BinarySearch(CNLPRow(CString(specRow.c_str())));
            if (row == nullptr)
                continue;
            const std::string suffix = Tail(c, 4);
            for (int e = 0; e < row->m_Values.GetSize(); ++e)
            {
                const CNLPColVal& entry = *row->m_Values[e];
                const std::string col = entry.m_strColumn.str();
                if (col != "BVBL" + suffix && col != "BWBL" + suffix)
                    continue;
                const double v = entry.m_dValue;
                if (k == 0 && v == -1000)
                    continue;
                // The tolerance keeps rounding from raising a conflict: against a minimum of 10, a
                // specification of 9.99995 passes and 9.5 does not. Each limit is tested against
                // both the N and the X row, so a maximum specification below a regulatory minimum
                // is caught as well.
                if (!((minimum && limit - 1e-4 > v) || (maximum && v > limit + 1e-4)))
                    continue;
                named = specRow;
                const std::string pool = NamePart(named, 5, 3);
                const std::string period = periodic ? NamePart(named, 8, 1) : std::string();
                const bool warn = warnOnly || relaxed;
                std::string message = warn ? std::string(k == 0 ? "W699*** Warning. BLNSPEC MIN for Quality "
                                                                : "W699*** Warning. BLNSPEC MAX for Quality ") +
                                                 q + " in Blend " + pool + " Outside RFG/CARB Regulatory Limits"
                                           : std::string(k == 0 ? "E690*** Error. BLNSPEC MIN for Quality "
                                                                : "E690*** Error. BLNSPEC MAX for Quality ") +
                                                 q + " Violates DORF Blend Limits for Blend " + pool;
                if (periodic)
                    message += " in Period " + period;
                message += ".";
                // The cut drops the code and severity: "W699*** Warning. " is 17 characters and
                // "E690*** Error. " is 15, so the text starts at BLNSPEC.
                const std::string text = Tail(message, warn ? 17 : 15).substr(0, 249);
                AddEngineMessage(message.substr(0, 4).c_str(), text.c_str(), 1, "BLNSPEC", named.substr(0, 4).c_str(),
                                 pool.c_str(), m_model->m_strModelName.GetString(), m_nModelType);
                WriteRunMessage(CString(("  " + Tail(message, 4)).substr(0, 119).c_str()),
                                warn ? RUNMSG_WARNING : RUNMSG_ERROR);
                log(" -> %s\n", message.c_str());
                if (!warn)
                    result = FALSE;
            }
        }
        // named still equals c only if no conflict was found, because a conflict replaces it with
        // a name starting in N or X. Only entries already in the list are updated; a quality
        // without one is not added.
        if (!tighter && recordGo && named == c)
        {
            CQlavOwningArray<CSiInputValue>& list =
                minimum ? LocalLists().GoLowerBounds() : LocalLists().GoUpperBounds();
            const CString global = GetGlobalName(CString(c.c_str()));
            for (int i = 0; i < list.GetSize(); ++i)
                if (list[i]->m_strName == global)
                {
                    list[i]->m_dValue = limit;
                    break;
                }
        }
    }
    return result;
}
