/*
 * Edits a copy of one server's settings for its dialog and writes them back on OK. OnInitDialog
 * copies the server's fields into the members, the browse methods and the controls change only
 * those members, and OnOK checks them for the selected type before it stores them. The type number
 * drives the rest: which fields UpdateControls enables, which sheets a browsed workbook must hold
 * and which texts OnOK requires or empties. Paths picked by browsing are made relative to the
 * model's directory.
 */
#include "ui/tree/SIServerDlgModel.h"

#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "tables/TableSources.h"
#include "ui/tree/NonlinearDialogStrings.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>

// Each text travels with its type number, so the list can be sorted without losing which type an
// entry stands for. The box position is therefore not the type.
std::vector<CSIServerDlgModel::TypeItem> CSIServerDlgModel::TypeItems()
{
    // This method is static and may run before any constructor has made the same call, so it does
    // not rely on one.
    InstallNonlinearDialogStrings();
    std::vector<TypeItem> items;
    // The resource ids have a gap, so they are paired by hand rather than computed: type 2 is 189,
    // but type 3 is 191.
    for (const auto& [type, id] : {std::pair{1, 188u}, {2, 189u}, {3, 191u}, {4, 192u}, {5, 193u}})
        items.push_back(TypeItem{type, LoadResourceString(id)});
    std::sort(items.begin(), items.end(), [](const TypeItem& a, const TypeItem& b) { return a.text < b.text; });
    return items;
}

// Server and model are kept as references and must outlive this object.
CSIServerDlgModel::CSIServerDlgModel(CServer& server, const CQuorModelFile& model) : m_server(server), m_model(model)
{
    InstallNonlinearDialogStrings();
}

void CSIServerDlgModel::OnInitDialog()
{
    // Must run before OnOK. Without it the members keep their defaults, type 3 and empty texts,
    // and a later OnOK could write those over the server's values.
    m_nType = m_server.m_nServerType;
    m_strMachine = m_server.m_strMachine;
    m_strModelFile = m_server.m_strModelFile;
    m_strPassword = m_server.m_strPassword;
    m_strSpreadsheet = m_server.m_strSpreadSheetFile;
    m_strUser = m_server.m_strUser;
    m_strProgram = m_server.m_strProgram;
    m_strParameters = m_server.m_strParameters;
    m_strVersion = m_server.m_strServerVersion;
    m_strMacro = m_server.m_strMacro;
}

CString CSIServerDlgModel::ModelFolder() const
{
    return m_model.GetModelDirectory();
}

CSIServerDlgModel::Enabled CSIServerDlgModel::UpdateControls() const
{
    // Starts from the defaults, where the spreadsheet alone is enabled, and a case changes what
    // differs. Type 4, for example, ends with spreadsheet and model file; type 2 is the one that
    // turns the spreadsheet off.
    Enabled e;
    switch (m_nType)
    {
    case 1: e.program = e.parameters = true; break;
    case 2: e.spreadsheet = false; break;
    case 3: e.macro = true; break;
    case 4: e.modelFile = true; break;
    case 5: e.user = e.password = e.modelFile = e.machine = e.version = true; break;
    default: break;
    }
    return e;
}

bool CSIServerDlgModel::OnOK()
{
    // The checks stop at the first refusal. They all come before the writes to m_server, so a
    // refused OK leaves the server as it was.
    if (m_strSpreadsheet.IsEmpty())
        return ShowWarningId(195);
    switch (m_nType)
    {
    case 1:
        if (m_strProgram.IsEmpty())
            return ShowWarningId(196);
        m_strMachine.Empty();
        m_strModelFile.Empty();
        m_strPassword.Empty();
        m_strUser.Empty();
        m_strVersion.Empty();
        m_strMacro.Empty();
        break;
    // Type 2 can be selected but not confirmed: it leaves here with a warning.
    case 2: return ShowWarningId(197);
    case 3:
        m_strMachine.Empty();
        m_strModelFile.Empty();
        m_strPassword.Empty();
        m_strUser.Empty();
        m_strProgram.Empty();
        m_strVersion.Empty();
        break;
    case 4:
        if (m_strModelFile.IsEmpty())
            return ShowWarningId(198);
        m_strMachine.Empty();
        m_strUser.Empty();
        m_strProgram.Empty();
        m_strVersion.Empty();
        m_strMacro.Empty();
        break;
    case 5:
        if (m_strMachine.IsEmpty())
            return ShowWarningId(199);
        // The order decides which warning shows when several texts are missing: machine, model
        // file, user, then version.
        if (m_strModelFile.IsEmpty())
            return ShowWarningId(198);
        if (m_strUser.IsEmpty())
            return ShowWarningId(200);
        if (m_strVersion.IsEmpty())
            return ShowWarningId(201);
        m_strProgram.Empty();
        m_strMacro.Empty();
        break;
    default: break;
    }
    m_server.m_nServerType = m_nType;
    m_server.m_strMachine = m_strMachine;
    m_server.m_strModelFile = m_strModelFile;
    m_server.m_strPassword = m_strPassword;
    m_server.m_strSpreadSheetFile = m_strSpreadsheet;
    m_server.m_strUser = m_strUser;
    m_server.m_strProgram = m_strProgram;
    m_server.m_strParameters = m_strParameters;
    m_server.m_strServerVersion = m_strVersion;
    m_server.m_strMacro = m_strMacro;
    return true;
}

std::vector<CString> CSIServerDlgModel::RequiredSheets(int type, bool nonlinearModel)
{
    switch (type)
    {
    case 1: return nonlinearModel ? std::vector<CString>{"Output"} : std::vector<CString>{};
    case 3: return {"Input", "Output"};
    case 4: return {"Input", "Output", "SpyroIn", "SpyroOut"};
    case 5: return {"Input", "Output", "SovraIn", "SovraOut"};
    default: return {};
    }
}

CString CSIServerDlgModel::MissingSheet(int type, bool nonlinearModel, const std::vector<CString>& sheets)
{
    // Sheets are tried in the order of RequiredSheets, so a type 4 workbook holding just "Input"
    // and "SpyroIn" reports "Output" and not "SpyroOut".
    for (const CString& required : RequiredSheets(type, nonlinearModel))
    {
        CString upper = required;
        upper.MakeUpper();
        // For these two names "OUTPUT" is accepted beside "Output", but "output" is not. For the
        // others "SPYROIN" does not match "SpyroIn".
        const bool capitalsToo = required == "Input" || required == "Output";
        const bool found =
            std::any_of(sheets.begin(), sheets.end(),
                        [&](const CString& sheet)
                        { return sheet.Compare(required) == 0 || (capitalsToo && sheet.Compare(upper) == 0); });
        if (!found)
            return required;
    }
    return CString();
}

bool CSIServerDlgModel::OnBrowseSpreadsheet(
    const CString& path, const std::function<bool(const std::vector<CString>& sheets, CString& sheet)>& pickSheet)
{
    CStringList names;
    if (!GetWorkbookSheetNames(path, names, TRUE))
    {
        ShowWarningFormat1(93, path);
        return false;
    }
    std::vector<CString> sheets;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        sheets.push_back(names.GetNext(pos));
    const bool nonlinear = m_model.m_settings.m_UseQlavOn.GetValue() != 0;
    // Checked against the type selected in the dialog now, which may differ from the one stored in
    // the server.
    const CString missing = MissingSheet(m_nType, nonlinear, sheets);
    if (!missing.IsEmpty())
    {
        ShowWarningFormat2(209, missing, path);
        return false;
    }
    CString sheet;
    // Type 1 names one sheet of the workbook. A missing pickSheet counts as a cancelled choice,
    // and a workbook with an empty sheet list skips the question.
    if (m_nType == 1 && !sheets.empty() && !(pickSheet && pickSheet(sheets, sheet)))
        return false;
    const CString relative = MakeRelativePath(m_model.GetModelDirectory(), path);
    // With no sheet picked the field holds the path alone; otherwise path and sheet are joined
    // into one source text.
    if (sheet.IsEmpty())
        m_strSpreadsheet = relative;
    else
        MakeSourceText(relative, sheet, m_strSpreadsheet);
    return true;
}

void CSIServerDlgModel::OnBrowseProgram(const CString& path)
{
    m_strProgram = MakeRelativePath(m_model.GetModelDirectory(), path);
}

void CSIServerDlgModel::OnBrowseModelFile(const CString& path)
{
    m_strModelFile = MakeRelativePath(m_model.GetModelDirectory(), path);
}
