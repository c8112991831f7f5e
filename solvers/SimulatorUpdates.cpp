/*
 * Feeds simulator output files into a loaded LP between recursion passes. Pass limits and
 * tolerances decide first whether the model takes part; then each record is split into row, column
 * and value, stored as an output value and applied to a bound, the objective, a right-hand side or
 * a matrix element. Column positions and element positions come from two shared indexes, so later
 * passes can reuse what the first pass located. The listing path has to be set beforehand for
 * warnings to reach the listing as well as the log.
 */
#include "solvers/SimulatorUpdates.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/HostModelServices.h"
#include "formats/FixedFields.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/SiOutputValue.h"
#include "platform/lp/LpDriver.h"
#include "platform/os/Path.h"
#include "solvers/LPCol.h"
#include "solvers/MatrixTargets.h"
#include "solvers/SolverSupport.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Shared by the whole process; while it is empty, AppendSiWarning does nothing.
CString g_siWarningsListing;

// Settings at or below -999999 count as not given, and the test that depends on them is skipped.
bool IsSet(int v)
{
    return v > -999999;
}

// Orders by the first text, then by the second. Sorting and searching must both use this order.
bool OutputLess(const CSiOutputValue* a, const CSiOutputValue* b)
{
    const int c = std::strcmp(a->m_strText1, b->m_strText1);
    return c != 0 ? c < 0 : std::strcmp(a->m_strText2, b->m_strText2) < 0;
}

// Reorders the pointers within the model's list; the objects themselves stay where they are, and
// equal names keep their relative order.
void SortOutputValues(CQuorModelFile& model)
{
    auto& list = model.m_siOutputValues;
    std::vector<CSiOutputValue*> v;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        v.push_back(list.GetAt(i));
    std::stable_sort(v.begin(), v.end(), OutputLess);
    for (size_t i = 0; i < v.size(); ++i)
        list.SetAt(static_cast<INT_PTR>(i), v[i]);
}

// Binary search for the first entry not below the probe, so the list must have been through
// SortOutputValues. Null means that the name pair is not in the list.
CSiOutputValue* FindOutputValue(CQuorModelFile& model, const CString& row, const CString& col)
{
    auto& list = model.m_siOutputValues;
    CSiOutputValue probe;
    probe.m_strText1 = row;
    probe.m_strText2 = col;
    INT_PTR lo = 0, hi = list.GetSize();
    while (lo < hi)
    {
        const INT_PTR mid = (lo + hi) / 2;
        if (OutputLess(list.GetAt(mid), &probe))
            lo = mid + 1;
        else
            hi = mid;
    }
    // The search ends on the first entry that is not less than the probe; it is a hit when the
    // probe is not less than it either.
    if (lo < list.GetSize() && !OutputLess(&probe, list.GetAt(lo)))
        return list.GetAt(lo);
    return nullptr;
}

CString Fmt(const char* format, const char* a, const char* b)
{
    CString s;
    s.Format(format, a, b);
    return s;
}

CString TrimmedRight(const CString& s)
{
    CString t = s;
    t.TrimRight();
    return t;
}

} // namespace

void SetSiWarningsListing(const CString& path)
{
    g_siWarningsListing = path;
}

void AppendSiWarning(const CString& text)
{
    if (g_siWarningsListing.IsEmpty())
        return;
    CString error;
    formats::AppendToFile(g_siWarningsListing, text.str(), error);
}

std::vector<std::pair<CString, CString>> SimulatorUpdateModels(const CString& modelDirectory)
{
    const IAppSession& session = AppSession();
    std::vector<std::pair<CString, CString>> models;
    const CQuorModelFile* mainModel = session.Model();
    const CLocalModelLists* localModels = session.LocalModels();
    // A global model without local models in its list yields an empty result, not the directory
    // pair.
    if (mainModel && mainModel->IsGlobal() && localModels)
    {
        const auto& list = localModels->m_localModelList;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (const CLocalModel* local = list.GetAt(i))
                models.emplace_back(local->TextString, local->CodeString);
        return models;
    }
    models.emplace_back(modelDirectory, CString());
    return models;
}

int ApplySimulatorUpdateFiles(CTargetProblem& p, const CString& modelName, const CString& nameSuffix)
{
    const IAppSession& session = AppSession();
    CQuorModelFile* model = FindEngineModel(modelName);
    if (!model || model->m_servers.GetSize() == 0)
        return 1;
    const CModelSettingValues& s = model->m_settings;
    const int pass = session.RecursionPass();
    // Passes count from 0. With a minimum of 3, passes 0 and 1 are skipped and pass 2 is the first
    // to read; with a maximum of 5, pass 4 is the last.
    const int minPass = s.m_MINSIPASS.GetValue();
    const int maxPass = s.m_xdr.m_XDR_MAXSIPASS.GetValue();
    if (IsSet(minPass) && pass + 1 < minPass)
        return 1;
    if (IsSet(maxPass) && pass >= maxPass)
        return 1;
    const float ntol = GetNtolValue();
    // The files are read only while the current tolerance is above each limit that is set; a limit
    // of 0.01 already stops them at 0.01. Both sides are compared as float, so that equal decimals
    // compare equal.
    if (IsSet(s.m_LSINTOL.GetValue()) && static_cast<float>(s.m_LSINTOL.GetValue()) >= ntol)
        return 1;
    if (IsSet(s.m_GSINTOL.GetValue()) && static_cast<float>(s.m_GSINTOL.GetValue()) >= ntol)
        return 1;

    const bool firstPass = pass == 0;
    // The suffixes apply in the matrix of a global model: the main model says so.
    const CQuorModelFile* mainModel = session.Model();
    const bool global = (mainModel ? mainModel->IsGlobal() : model->IsGlobal()) != FALSE;
    SortOutputValues(*model);
    // New values and element positions wait here until the files are done, because the sorted
    // lists are searched in the meantime and appending to them would break their order.
    std::vector<std::unique_ptr<CSiOutputValue>> pendingValues;
    std::vector<CLPRowCol> pendingEntries;
    CLPColIndex& columns = ColumnNameIndex();
    CLPRowColIndex& elements = ElementIndex();
    const CString folder =
        model->GetModelDirectory().IsEmpty() ? p.driver->m_modelDirectory : model->GetModelDirectory();
    auto warn = [&](const CString& text)
    {
        p.log(text);
        AppendSiWarning(text);
    };
    // Names in warnings are the long tags when the model uses extended tags.
    const bool extended = s.m_UseExtendedTagsOn.GetValue() != 0;
    const int modelType = s.m_ModelType.GetValue();
    auto rowText = [&](const CString& name)
    { return extended ? Services::Get().tags().ExpandRowTag(modelType, TrimmedRight(name)) : name; };
    auto colText = [&](const CString& name)
    { return extended ? Services::Get().tags().ExpandColumnTag(modelType, TrimmedRight(name)) : name; };
    // An early end still has to sort the element index, since the first pass appends to it
    // directly. Changes already made to the problem stay, while the pending lists are dropped.
    auto stop = [&](int result)
    {
        elements.Sort();
        return result;
    };
    const std::vector<CString>& rowNames = *p.rowNames;

    for (INT_PTR sv = 0; sv < model->m_servers.GetSize(); ++sv)
    {
        const CServer* server = model->m_servers.GetAt(sv);
        if (!server || !server->m_nEnabled)
            continue;
        // An index left from another problem (its size differs) is built again.
        if (columns.IsEmpty() || columns.Items().size() != p.colNames->size())
        {
            Services::Get().status().SetStatusText("Sorting LP Columns...");
            columns.Fill(*p.colNames);
        }
        const CString path = JoinPath(folder, server->GetOutputFileName());
        std::string text;
        CString error;
        if (!formats::ReadWholeFile(path, text, error))
        {
            p.log(Fmt("*** Unable to open simulator output file %s%s\n", (LPCTSTR)path, ""));
            return stop(2);
        }
        for (std::string_view line : formats::SplitLines(text))
        {
            if (line.empty())
                continue;
            // The row name takes characters 0 to 8, the column name 10 to 18, and the value starts
            // at 20. A shorter line would put the start of the value past its end.
            if (line.size() < 20)
            {
                ShowWarning(Fmt("Incorrectly formatted simulator %s input file line:\n\n%s", (LPCTSTR)path,
                                std::string(line).c_str()));
                return stop(2);
            }
            const std::string rawRow(line.substr(0, 9));
            if (rawRow.find("MESSAGE") != std::string::npos)
            {
                const std::string message(line.substr(10));
                WriteRunMessage(message.c_str(), static_cast<int>(message.size()), RUNMSG_INFO);
                AppendSiWarning(CString(message) + "\n");
                continue;
            }
            CString row(std::string(formats::TrimRightBlanks(rawRow)));
            CString col(std::string(formats::TrimRightBlanks(line.substr(10, 9))));
            double parsed = 0;
            formats::ParseDoubleField(line.substr(20), parsed); // not a number: 0
            // Passing through float rounds the value to single precision, so 0.1 is applied as
            // about 0.1000000015.
            const double value = static_cast<float>(parsed);
            // Values are kept under the names as the file gives them, before a suffix is added.
            if (CSiOutputValue* existing = FindOutputValue(*model, row, col))
                existing->m_dValue = value;
            else
            {
                auto v = std::make_unique<CSiOutputValue>();
                v->m_strText1 = row;
                v->m_strText2 = col;
                v->m_dValue = value;
                pendingValues.push_back(std::move(v));
            }
            if (row == "RETURN" && col == "CODE")
                continue;
            // Such records have already been kept as output values and change nothing in the
            // problem.
            if (row.IsEmpty() || row[0] == 'P')
                continue;
            const bool lobnd = row == "LOBND", upbnd = row == "UPBND", objfn = row == "OBJFN";
            const bool coefficient = !lobnd && !upbnd && !objfn;
            if (coefficient && col == "RHS")
            {
                // A right-hand side, as the recursion pass takes it from the
                // same file: the row's own, never the objective's.
                if (global)
                    row += nameSuffix;
                const auto at = std::find_if(rowNames.begin(), rowNames.end(),
                                             [&](const CString& name) { return TrimmedRight(name) == row; });
                const int r = at == rowNames.end() ? -1 : static_cast<int>(at - rowNames.begin());
                if (r < 0)
                    warn(Fmt("*** Warning. Coefficient row %s missing at column %s\n", rowText(row), col));
                else if (p.rhs != nullptr && static_cast<std::size_t>(r) < p.rhs->size() &&
                         !(p.objectiveInMatrix && r == 0))
                    (*p.rhs)[static_cast<std::size_t>(r)] = value;
                continue;
            }
            // For LOBND, UPBND and OBJFN the row field is a keyword, so only the column name gets
            // the suffix.
            if (global)
            {
                if (coefficient)
                    row += nameSuffix;
                col += nameSuffix;
            }
            const int j = columns.Find(col);
            if (j < 0)
            {
                warn(Fmt("*** Warning. Coefficient column %s missing at row %s\n", colText(col), rowText(row)));
                continue;
            }
            if (lobnd)
            {
                (*p.lower)[j] = value;
                continue;
            }
            if (upbnd)
            {
                (*p.upper)[j] = value;
                continue;
            }
            if (objfn)
            {
                SetProblemObjective(p, j, value);
                continue;
            }
            // r is the row's position and e the element's position in matind and matval; -1 means
            // not found.
            int r = -1, e = -1;
            // Looks through the nonzeros of column j and records each match, the last one giving r
            // and e. Without exactDorfRows a name matches by its beginning, so AB also finds ABC.
            auto walk = [&](std::vector<CLPRowCol>& into)
            {
                for (int k = (*p.matbeg)[j]; k < (*p.matbeg)[j] + (*p.matcnt)[j]; ++k)
                {
                    const int i = (*p.matind)[k];
                    const bool match = p.exactDorfRows ? TrimmedRight(rowNames[i]) == row
                                                       : std::strncmp(rowNames[i], row, row.GetLength()) == 0;
                    if (match)
                    {
                        r = i;
                        e = k;
                        into.push_back({row, j, r, e});
                    }
                }
                // With no element in the column, the row names are searched to tell a missing row
                // from a missing coefficient. The failure is recorded too, so a later pass can
                // find it in the index without another search.
                if (e < 0)
                {
                    for (size_t i = 0; i < rowNames.size(); ++i)
                        if (std::strncmp(rowNames[i], row, row.GetLength()) == 0)
                        {
                            r = static_cast<int>(i);
                            break;
                        }
                    into.push_back({row, j, r, -1});
                }
            };
            // The first pass searches the column for each record and fills the index. Later passes
            // ask the index first and walk the column only for a pair it lacks.
            if (firstPass)
                walk(elements.m_items);
            else if (const CLPRowCol* known = elements.Find(row, j))
            {
                r = known->row;
                e = known->element;
                // An element that no longer lies in its column (the column moved) is looked up again.
                const int begin = (*p.matbeg)[j], end = begin + (*p.matcnt)[j];
                // With begin 10 and 3 elements, positions 10 to 12 belong to the column; the row
                // stored there must also still be r.
                if (e >= 0 && (e < begin || e >= end || (*p.matind)[e] != r))
                {
                    r = e = -1;
                    walk(pendingEntries);
                }
            }
            else
                walk(pendingEntries);
            if (r < 0)
            {
                warn(Fmt("*** Warning. Coefficient row %s missing at column %s\n", rowText(row), colText(col)));
                continue;
            }
            if (e < 0)
            {
                warn(Fmt("*** Warning. Coefficient missing at row %s column %s\n", rowText(rowNames[r]),
                         colText((*p.colNames)[j])));
                continue;
            }
            (*p.matval)[e] = value;
        }
    }
    if (!pendingValues.empty())
    {
        // release hands ownership of each value to the model's list.
        for (auto& v : pendingValues)
            model->m_siOutputValues.Add(v.release());
        SortOutputValues(*model);
    }
    // After the first pass the pending list is empty, yet the index still needs sorting before the
    // next pass searches it.
    if (!pendingEntries.empty() || firstPass)
    {
        elements.m_items.insert(elements.m_items.end(), pendingEntries.begin(), pendingEntries.end());
        Services::Get().status().SetStatusText("Sorting LP Rows...");
        elements.Sort();
        Services::Get().status().SetStatusText("Optimizing ...");
    }
    return 1;
}
