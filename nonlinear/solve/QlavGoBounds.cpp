// The finite box a multistart or a global-optimisation solve works in: the
// sampling lower bounds of the temporarily bounded columns, the GOBOUNDS
// tables' named limits and DEFAULT fallbacks, the models' quality limits,
// and fallbacks for every column left with an infinite bound.
#include "appcore/RunLog.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/NEXFManager.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtText.h"
#include "tables/IoCell.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"

#include <algorithm>
#include <ostream>

namespace
{

// Marks a side of a named limit as absent. The last pass compares each side with it exactly, so a
// limit typed as 1e30 is also treated as not given.
constexpr double kUnset = 1e30;

// Binary search by name, so limits must be sorted by m_strName when this is called; SortByName
// restores that order after each batch of additions. The pointer returned is borrowed from the
// array, and null means the name has no limit.
CQualityLimit* FindLimit(CQualityLimitArray& limits, const std::string& name)
{
    const auto at =
        std::lower_bound(limits.begin(), limits.end(), name,
                         [](const auto& record, const std::string& key) { return record->m_strName < key; });
    // lower_bound gives the place where the name would stand, which may be the end or another
    // name, so the match is checked before the record is handed out.
    return at != limits.end() && (*at)->m_strName == name ? at->get() : nullptr;
}

// A cell's number; false when the cell holds text that is no number.
bool CellNumber(const CQuorIoTable& table, int row, int column, double& value)
{
    // The column type decides how the cell is read: only the three character types go through text
    // parsing, the rest are taken as doubles. Null cells are for the caller to skip beforehand.
    const int type = table.GetCellSqlType(row, column);
    if (type != IOSQL_CHAR && type != IOSQL_VARCHAR && type != IOSQL_LONGVARCHAR)
    {
        value = table.GetDouble(row, column);
        return true;
    }
    CString text;
    table.GetText(text, row, column);
    text.Trim();
    return ParseQvtNumber(text.str(), value);
}

// An empty list gives an empty string, and GoBoundsRecordName then adds no period to the name.
std::string FirstPeriodName()
{
    const CQuorPeriodList& periods = GetPeriodList();
    return periods.m_periods.GetSize() > 0 ? periods.m_periods.GetAt(0)->name.str() : std::string();
}

} // namespace

// Turns a table key into a column name: first the period, then the local model's tag, then the "."
// over the 8th place, which is therefore counted in the finished name. With period "1" and tag
// "A", the local key "XABCDEF" becomes "XABCDEF1A", while "ASUPABC" becomes "ASUPABC1A" and then
// "ASUPABC.A".
std::string CQlav::GoBoundsRecordName(const std::string& key, bool periodic, bool solveGlobal, bool visitedGlobal,
                                      const std::string& firstPeriod, const std::string& tag)
{
    std::string name = key;
    if (periodic)
    {
        // A key that already has its full length, 9 characters in the global model or 8 in a local
        // one, is taken to name its period itself. Shorter global keys get the period after their
        // 7th character: "XABCDEFG" with period "1" becomes "XABCDEF1G".
        if (visitedGlobal)
            name = key.size() == 9 ? key
                                   : key.substr(0, 7) + firstPeriod + (key.size() > 7 ? key.substr(7) : std::string());
        else
            name = key.size() == 8 ? key : key + firstPeriod;
    }
    // Only the local models' names are tagged in a global solve; the global model's own keys stay
    // untagged.
    if (solveGlobal && !visitedGlobal)
        name += tag;
    // The blend-specification columns carry a "." in their 8th place.
    if (name.size() >= 8 && (name.rfind("ASUP", 0) == 0 || name.rfind("GVBL", 0) == 0 || name.rfind("GWBL", 0) == 0))
        name = name.substr(0, 7) + "." + name.substr(8);
    return name;
}

// Collects named limits and fallbacks from the visited models first, then bounds the columns in a
// single pass. Returns 0 when done or when there is nothing to work on, and 1 when an exception
// stopped that pass.
int CQlav::ApplyGlobalOptimizationBounds(std::ostream& log)
{
    if (m_pModel == nullptr || m_pProblem == nullptr)
        return 0;
    const CModelSettingValues& s = m_pModel->m_settings;
    // The settings are the starting fallbacks. The two values are shared by all visits, so a
    // DEFAULT row replaces them for the whole problem, and where several models have one the last
    // visited wins.
    double fallbackLower = s.m_VENK_GO_LowerBound.GetValue();
    double fallbackUpper = s.m_VENK_GO_UpperBound.GetValue();
    bool changed = false;
    CQualityLimitArray limits;

    // The models of the solve in the driver's order, then the global model.
    struct Visit
    {
        CQuorModelFile* model;
        std::string tag;
    };
    std::vector<Visit> visits;
    const CLocalModelLists& locals = GetLocalModelLists();
    const bool solveGlobal = m_pModel->IsGlobal();
    // A negative index stands for the first model file and carries no tag. Indexes past the end
    // and null entries are skipped, so the later loop can dereference each visit's model.
    auto visit = [&](int index)
    {
        const std::size_t at = index < 0 ? 0u : static_cast<std::size_t>(index);
        if (at >= m_ModelFiles.size() || m_ModelFiles[at] == nullptr)
            return;
        const std::string tag = solveGlobal && index >= 0 && index < locals.m_localModelCodes.GetSize()
                                    ? locals.m_localModelCodes[index].str()
                                    : std::string();
        visits.push_back({m_ModelFiles[at], tag});
    };
    // When name models are present, their order sets the order of the visits; otherwise the model
    // file list does.
    if (!m_NameModels.empty())
    {
        for (const CNameModel& entry : m_NameModels)
            visit(entry.m_nModelIndex);
    }
    else
    {
        for (std::size_t i = 0; i < m_ModelFiles.size(); ++i)
            visit(solveGlobal ? static_cast<int>(i) : -1);
    }
    if (m_ModelFiles.empty())
        visits.push_back({m_pModel, {}});
    // Placed last so that the global model's DEFAULT row overrides those of the local models.
    if (solveGlobal)
        visits.push_back({m_pModel, {}});
    const bool periodic = m_pModel->IsPeriodic();
    const std::string firstPeriod = periodic ? FirstPeriodName() : std::string();

    for (const Visit& visited : visits)
    {
        CQuorModelFile& model = *visited.model;
        CQLAV_Vars& lists = model.m_nonlinearVars;

        // 1. The least activity a multistart samples for the temporarily
        // bounded columns (the pool flows), when improving a local solution.
        CStringList& bounded = lists.TemporarilyBoundedColumns();
        if (s.m_ImproveLocalSolutionOn.GetValue() != 0 && bounded.GetCount() > 0)
        {
            std::vector<std::string> names;
            for (POSITION at = bounded.GetHeadPosition(); at != nullptr;)
                names.push_back(bounded.GetNext(at).str());
            // One value per name, all the same, because the call below takes a count and an array
            // that must match the defined list.
            const std::vector<double> least(names.size(), s.m_QLAV_SmallestNzPoolColActivity.GetValue());
            int id = 0;
            // A model's list is defined once and its id kept under the model's address, so later
            // calls reuse the id instead of defining the list again.
            const auto known = m_TempBoundListIds.find(&model);
            if (known != m_TempBoundListIds.end())
                id = known->second;
            else if (m_pControl->DefineInputList(names, id) == 0)
                m_TempBoundListIds[&model] = id;
            // A failure here is logged with the solver's message and the work goes on; the other
            // bounds do not depend on the sampling list.
            if (id == 0 || m_pControl->UpdateSetVarSampleLoBnd(id, static_cast<int>(least.size()), least.data()) != 0)
            {
                std::string text;
                m_pControl->GetErrorMessage(1, text);
                log << "\n Failure during VENK UpdateSetVarSampleLoBnd \n"
                    << "Error Msg from server: " << text << "\n";
            }
        }

        // 2. The GOBOUNDS table: DEFAULT sets the fallbacks, every other row
        // one named limit.
        {
            CTableSourceListOf<CQuorModelFile> sources(model);
            CQuorIoTable table("GOBOUNDS", &sources, nullptr);
            if (table.GetReadStatus() == 0 && table.GetRowCount() > 0 && table.GetColumnCount() > 0)
            {
                for (int r = 0; r < table.GetRowCount(); ++r)
                {
                    CString keyText;
                    table.GetKeyText(keyText, r, 0);
                    // Trailing blanks would keep the key from matching DEFAULT and would end up
                    // inside the built column name.
                    keyText.TrimRight();
                    const std::string key = keyText.str();
                    // Created at the row's first usable number, so a row without one leaves no
                    // record behind.
                    CQualityLimit* record = nullptr;
                    for (int c = 0; c < table.GetColumnCount(); ++c)
                    {
                        const CString column = table.GetColumnNameText(c);
                        if (column == "ROWNAMES" || column == "TEXT" || table.IsNull(r, c))
                            continue;
                        // The columns are taken in table order and FIX writes both sides, so a
                        // later cell overwrites an earlier one. MIN 2 followed by FIX 5 gives 5
                        // and 5; FIX 5 followed by MIN 2 gives 2 and 5.
                        const bool min = column == "MIN", max = column == "MAX", fix = column == "FIX";
                        if (!min && !max && !fix)
                            continue;
                        double value = 0;
                        // Text that does not parse costs just this cell: it is reported in the log
                        // and the run messages, and the row's other cells still count.
                        if (!CellNumber(table, r, c, value))
                        {
                            CString text;
                            table.GetText(text, r, c);
                            const std::string message = "Table GOBOUNDS of model " + model.m_strModelName.str() +
                                                        ", row " + key + ", column " + column.str() + ": \"" +
                                                        text.str() + "\" is not a number; the cell is left out";
                            log << message << "\n";
                            WriteRunMessage(CString(message.c_str()), RUNMSG_WARNING);
                            continue;
                        }
                        // MIN and MAX replace the fallbacks here; a FIX cell in this row has no
                        // effect, and the row never becomes a named limit.
                        if (key == "DEFAULT")
                        {
                            if (min)
                                fallbackLower = value;
                            else if (max)
                                fallbackUpper = value;
                            continue;
                        }
                        if (record == nullptr)
                        {
                            limits.push_back(std::make_unique<CQualityLimit>(GoBoundsRecordName(
                                key, periodic, solveGlobal, visited.model->IsGlobal(), firstPeriod, visited.tag)));
                            // The array owns the records through pointers, so this address stays
                            // valid when later rows make the array grow.
                            record = limits.back().get();
                        }
                        if (min || fix)
                            record->m_dLower = value;
                        if (max || fix)
                            record->m_dUpper = value;
                    }
                }
                // Needed before the lookups of step 3 and of the final pass, which search by
                // halves.
                SortByName(limits);
            }
        }

        // 3. The model's quality limits, for names GOBOUNDS left alone; a
        // quality with only a lower limit gets no record.
        if (s.m_UseTighterBoundsOnQualitiesOn.GetValue() == 0)
        {
            // Sorts pointers rather than the model's list, whose own order stays untouched. The
            // sort is stable, so of two lower limits with one name the earlier in the list is
            // found.
            std::vector<const CSiInputValue*> lower;
            CQlavOwningArray<CSiInputValue>& lowerList = lists.GoLowerBounds();
            for (int k = 0; k < lowerList.GetSize(); ++k)
                lower.push_back(lowerList[k]);
            std::stable_sort(lower.begin(), lower.end(),
                             [](const CSiInputValue* a, const CSiInputValue* b)
                             { return a->m_strName < b->m_strName; });
            // New records wait here because appending them to limits inside the loop would break
            // the order FindLimit relies on.
            CQualityLimitArray added;
            CQlavOwningArray<CSiInputValue>& upperList = lists.GoUpperBounds();
            for (int k = 0; k < upperList.GetSize(); ++k)
            {
                const std::string name = upperList[k]->m_strName.str();
                // A name already known, from GOBOUNDS or from a model visited earlier, keeps its
                // record unchanged.
                if (FindLimit(limits, name) != nullptr)
                    continue;
                auto record = std::make_unique<CQualityLimit>(name);
                record->m_dUpper = upperList[k]->m_dValue;
                const auto at =
                    std::lower_bound(lower.begin(), lower.end(), upperList[k]->m_strName,
                                     [](const CSiInputValue* a, const CString& n) { return a->m_strName < n; });
                if (at != lower.end() && (*at)->m_strName == upperList[k]->m_strName)
                    record->m_dLower = (*at)->m_dValue;
                added.push_back(std::move(record));
            }
            for (auto& record : added)
                limits.push_back(std::move(record));
            SortByName(limits);
        }
    }

    // 4. Every column that is not fixed gets finite bounds and its named
    // limit, as model bounds for the global-optimisation bounding without a
    // multistart, else as sampling bounds.
    const bool modelBounds =
        s.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0 && s.m_VENK_MS_On.GetValue() == 0;
    try
    {
        for (CQVTColumn& column : m_pProblem->Columns())
        {
            // Equal bounds mean a fixed column; neither a fallback nor a named limit may loosen
            // it.
            if (column.m_dLower == column.m_dUpper)
                continue;
            // The references choose which pair is written. The infinity tests below look at the
            // model bounds in both modes, so a sampling bound falls back only where the model
            // bound is infinite.
            double& lower = modelBounds ? column.m_dLower : column.m_dSampleLower;
            double& upper = modelBounds ? column.m_dUpper : column.m_dSampleUpper;
            if (column.m_dLower == -kQvtInfinity)
            {
                lower = fallbackLower;
                changed = true;
            }
            if (column.m_dUpper == kQvtInfinity)
            {
                upper = fallbackUpper;
                changed = true;
            }
            // Comes after the fallbacks so that a named limit wins. With an infinite upper bound,
            // a fallback of 1000 and a limit of 50, upper becomes 1000 and then 50; a side without
            // a limit keeps what it had.
            if (const CQualityLimit* record = FindLimit(limits, column.m_strName))
            {
                if (record->m_dLower != kUnset)
                {
                    lower = record->m_dLower;
                    changed = true;
                }
                if (record->m_dUpper != kUnset)
                {
                    upper = record->m_dUpper;
                    changed = true;
                }
            }
        }
    }
    catch (const std::exception& e)
    {
        // Columns handled before the exception keep their new bounds, and the problem files below
        // are not written.
        log << "\n Failure while the columns were bounded for global optimisation: " << e.what() << "\n";
        return 1;
    }
    limits.clear();

    // 5. The bounded problem, for the planner to look at.
    if (changed)
    {
        const std::string folder = m_pModel->GetModelDirectory().str();
        // Failing to save either file is logged only; the bounds are already in the problem and
        // the result stays 0.
        std::string error;
        if (!m_pProblem->SaveProblem(folder + "/nexf.qvt", error))
            log << "nexf.qvt was not saved: " << error << "\n";
        if (s.m_UseQlavOn.GetValue() != 0 && s.m_UseVenkMGOn.GetValue() == 0)
        {
            CNEXFManager nexf;
            nexf.SetOutputFile(folder + "/nexf.mps");
            // The file name and the problem must be set before Write, and Release follows whether
            // or not the writing worked.
            nexf.AttachProblem(m_pProblem);
            if (!nexf.Write(error))
                log << "nexf.mps was not written: " << error << "\n";
            nexf.Release();
        }
    }
    return 0;
}
