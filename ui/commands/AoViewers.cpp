/*
 * Reads a result file or a sensitivity report into plain summary lines and tables, then hands them
 * to an installed hook that shows them. Both commands take the same path: choose a file, build the
 * content, show it; a cancel returns false silently and a read failure warns first. Cell texts are
 * made by callbacks that share ownership of the parsed data, so the tables can outlive the builder
 * that made them. The hook is shared by both commands, and without one a warning takes the place
 * of the window.
 */
#include "ui/commands/AoViewers.h"

#include "ui/commands/FileCommands.h"
#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "formats/TrancolFile.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "lib/slp/RvqFile.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace
{

// A local static is constructed at the first call, so the hook can be set even during static
// initialization in another source file.
AoViewerHook& ViewerHook()
{
    static AoViewerHook hook;
    return hook;
}

// Up to ten significant digits with trailing zeros dropped: 0.1 + 0.2 gives "0.3".
CString Number(double value)
{
    CString text;
    text.Format("%.10g", value);
    return text;
}

CString Whole(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// A limit of 0 or less means no limit: 250 entries give 10 rows at diagnostics 10 and 250 rows at
// 0.
int Limited(std::size_t count, int diagnostics)
{
    const std::size_t shown = diagnostics > 0 ? std::min<std::size_t>(count, diagnostics) : count;
    return static_cast<int>(shown);
}

CString FileName(const CString& path)
{
    const int at = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return at < 0 ? path : path.Mid(at + 1);
}

// The Open dialog of both viewers, in the model folder; empty on Cancel.
CString ChooseViewerFile(const CString& filter)
{
    FileDialogRequest request;
    request.filter = filter;
    request.filterIndex = 1;
    request.folder = GetCurrentModelDirectory();
    const std::vector<CString> chosen = ChooseFilesInDialog(request);
    return chosen.empty() ? CString() : chosen.front();
}

bool Show(const CViewerContent& content)
{
    if (!ViewerHook())
    {
        ShowWarning(FormatNotAvailable("The viewer window", CString("showing " + content.path).GetString()));
        return false;
    }
    ViewerHook()(content);
    return true;
}

} // namespace

int RvqDiagnosticsNumToDisplay(const CModelSettingValues& settings)
{
    const int count = settings.m_XlrDiagnosticsNumToDisplay.GetValue();
    return count > 0 ? count : 10;
}

bool BuildRvqViewerContent(const CString& path, int diagnostics, CViewerContent& content, CString& error)
{
    // Held by shared_ptr because the cell callbacks below capture it by value and are called after
    // this function has returned. Nothing is written to content until the read succeeds.
    auto data = std::make_shared<CRvqData>();
    std::string why;
    if (!ReadRvqFile(PathToUtf8(path), *data, why))
    {
        error = LoadResourceString(IDS_RVQ_UNUSABLE) + " (" + CString(why.c_str()) + ")";
        return false;
    }
    content = CViewerContent();
    content.title = "RVQ Viewer - " + FileName(path);
    content.path = path;
    content.summary = {
        "Case: " + CString(data->caseName.c_str()),
        "Status: " + Whole(data->status) + " " + CString(data->statusText.c_str()),
        "Objective: " + Number(data->objective),
        "Variables: " + Whole(data->variables) + ", equations: " + Whole(data->equations) +
            ", non-zeros: " + Whole(data->nonZeros),
        "Major iterations: " + Whole(data->majorIterations) + ", LP iterations: " + Whole(data->lpIterations),
    };

    // Options are listed in full; diagnostics limits only the other three tables.
    CViewerTable options{"Options", {"Option", "Value"}, static_cast<int>(data->options.size()), {}};
    options.cell = [data](int r, int c)
    {
        const auto& o = data->options[r];
        return CString((c == 0 ? o.first : o.second).c_str());
    };
    CViewerTable iterations{"Iterations",
                            {"Iteration", "Objective", "Ratio", "Total infeasibility", "Worst row"},
                            Limited(data->iterations.size(), diagnostics),
                            {}};
    // Rows index the vector directly, so callers must keep r from 0 to rows - 1; a column past the
    // listed cases falls through to the worst row's name.
    iterations.cell = [data](int r, int c)
    {
        const CRvqIteration& i = data->iterations[r];
        switch (c)
        {
        case 0: return Whole(i.iteration);
        case 1: return Number(i.objective);
        case 2: return Number(i.ratio);
        case 3: return Number(i.totalInfeasibility);
        default: return CString(i.worstRow.c_str());
        }
    };
    CViewerTable violated{"Rows outside their limits",
                          {"Row", "Activity", "Lower limit", "Upper limit", "Violation"},
                          Limited(data->violations.size(), diagnostics),
                          {}};
    violated.cell = [data](int r, int c)
    {
        const CRvqViolation& v = data->violations[r];
        switch (c)
        {
        case 0: return CString(v.row.c_str());
        case 1: return Number(v.activity);
        case 2: return Number(v.lower);
        case 3: return Number(v.upper);
        default: return Number(v.violation);
        }
    };
    CViewerTable steps{
        "Active step bounds", {"Column", "Value", "Reduced cost"}, Limited(data->stepBounds.size(), diagnostics), {}};
    steps.cell = [data](int r, int c)
    {
        const CRvqStepBound& s = data->stepBounds[r];
        return c == 0 ? CString(s.column.c_str()) : Number(c == 1 ? s.value : s.reducedCost);
    };
    // The initializer list copies the tables, but the copied callbacks still point to the one
    // CRvqData.
    content.tables = {options, iterations, violated, steps};
    return true;
}

bool BuildSensitivityViewerContent(const CString& path, CViewerContent& content, CString& error)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        error = "The TRANCOL report " + path + " cannot be read.";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto data = std::make_shared<TrancolFileData>();
    CString why;
    if (!ParseTrancolFile(bytes.str(), path, *data, why))
    {
        error = why;
        return false;
    }
    // Stays null only for status 0. Both 11 and 111 get the singular text, but only 11 goes on to
    // be shown, with the text as a warning in the summary.
    const char* problem = nullptr;
    switch (data->status)
    {
    case 0: break;
    case 11:
    case 111: problem = "The sensitivity matrix is numerically singular."; break;
    case 9: problem = "No valid independent or no valid differentiable dependent variables were specified."; break;
    case 10: problem = "The sensitivity matrix is structurally singular."; break;
    default: problem = "There was an unexpected evaluation error during the sensitivity calculation."; break;
    }
    // A numerically singular matrix is still shown, with its warning.
    if (problem != nullptr && data->status != 11)
    {
        error = "The TRANCOL report " + path + " holds no sensitivities: " + problem;
        return false;
    }
    // Past this check basis has at least one entry, so the size() - 1 below cannot fall under 0.
    if (data->basis.empty() || data->nonBasis.empty())
    {
        error = "The TRANCOL report " + path + " holds no sensitivities.";
        return false;
    }
    content = CViewerContent();
    content.title = "AO Sensitivity Analysis - " + FileName(path);
    content.path = path;
    content.summary.push_back("Basis entries: " + Whole(static_cast<long long>(data->basis.size()) - 1) +
                              ", non-basis entries: " + Whole(static_cast<long long>(data->nonBasis.size())));
    if (problem != nullptr)
        content.summary.push_back(CString("Warning: ") + problem);
    // The DJ row takes up the place of the last basis entry, which is not shown: with 5 basis
    // entries there are 5 rows, DJ and then basis[0] to basis[3].
    CViewerTable table{"Sensitivities", {"Name", "Cost"}, static_cast<int>(data->basis.size()), {}};
    // Non-basis entry j becomes column j + 2, after Name and Cost. An entry that is not present
    // keeps its column under an empty heading, so the column arithmetic in cell holds.
    for (const TrancolName& n : data->nonBasis)
        table.headings.push_back(n.present ? n.name : CString());
    table.cell = [data](int r, int c) -> CString
    {
        // Row 0: the reduced costs; then the basis entries but the last.
        if (r == 0)
        {
            if (c == 0)
                return "DJ";
            if (c == 1)
                return CString();
            const std::size_t j = static_cast<std::size_t>(c - 2);
            return data->nonBasis[j].present ? Number(data->reducedCosts[j]) : Number(0);
        }
        // Row 1 is basis[0], whose cost cell stays blank; row 3, column 4 is basis[2] against
        // nonBasis[2].
        const std::size_t b = static_cast<std::size_t>(r - 1);
        if (c == 0)
            return data->basis[b].name;
        if (c == 1)
            return b == 0 ? CString() : Number(data->costs[b]);
        const std::size_t j = static_cast<std::size_t>(c - 2);
        // The sign is turned here, unlike the reduced costs of row 0: a Sensitivity of 2.5 shows
        // as -2.5. An entry that is not present shows 0 without reading the matrix.
        return data->nonBasis[j].present ? Number(-data->Sensitivity(b, j)) : Number(0);
    };
    content.tables.push_back(table);
    return true;
}

// Setting an empty hook uninstalls the viewer, and the commands warn again instead of showing.
void SetAoViewerHook(AoViewerHook hook)
{
    ViewerHook() = std::move(hook);
}

bool OnLaunchReportViewer()
{
    CString filter;
    filter.Format(LoadResourceString(IDS_AO_REPORT_FILES).GetString(), "(*.rvq)|*.rvq|");
    const CString chosen = ChooseViewerFile(filter);
    if (chosen.IsEmpty())
        return false;
    const CQuorModelFile* model = AppSession().Model();
    // Without an open model the limit is 10, the same as for a setting not above 0.
    const int diagnostics = model ? RvqDiagnosticsNumToDisplay(model->m_settings) : 10;
    CViewerContent content;
    CString error;
    if (!BuildRvqViewerContent(chosen, diagnostics, content, error))
    {
        ShowWarning(error);
        return false;
    }
    return Show(content);
}

bool OnAoSensitivity()
{
    const CString chosen = ChooseViewerFile("TRANCOL Report (*.qvttc)|*.qvttc||");
    if (chosen.IsEmpty())
        return false;
    CViewerContent content;
    CString error;
    if (!BuildSensitivityViewerContent(chosen, content, error))
    {
        ShowWarning(error);
        return false;
    }
    return Show(content);
}
