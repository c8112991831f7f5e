#include "nonlinear/matrixgen/MatrixGeneratorApp.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/RunLog.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseState.h"
#include "host/EngineMessages.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "nonlinear/matrixgen/QvtMatrixGenerator.h"
#include "nonlinear/matrixgen/TableLoadRun.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/LockedSafeArray.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <climits>
#include <string>
#include <exception>
#include <filesystem>

namespace
{

CMatrixGeneratorApp::GridHost* g_gridHost = nullptr;

IMatrixGenerator* Component()
{
    return MatrixGeneratorHold().m_pMatrixGenerator.get();
}

// A failure of the component outside its answers: its text, and the call's
// out values stand as they are.
void ShowUnhandled(UINT id, const std::exception& e)
{
    WriteRunMessage(LoadResourceString(id) + " " + e.what(), RUNMSG_ERROR);
    ShowWarning(LoadResourceString(id));
}

CString ModelFolderWithSeparator()
{
    return JoinPath(GetProgramOptions().HomeDirectory, GetProgramOptions().Model) + "\\";
}

} // namespace

bool& CMatrixGeneratorApp::ReportTableLoadErrors()
{
    static bool report = true;
    return report;
}

void CMatrixGeneratorApp::SetGridHost(GridHost* host)
{
    g_gridHost = host;
}

void CMatrixGeneratorApp::ClearModelLists()
{
    NonlinearApp().ClearInternalTables();
    NonlinearApp().MaterialNames().RemoveAll();
    NonlinearApp().UtilityNames().RemoveAll();
    NonlinearApp().CapacityNames().RemoveAll();
    NonlinearApp().QualityNames().RemoveAll();
    NonlinearApp().ClearErrorNumbers();
}

void CMatrixGeneratorApp::AppendErrorNumbers(const std::vector<long>& numbers)
{
    for (long number : numbers)
    {
        if (number == 0)
            break;
        NonlinearApp().AddErrorNumber(static_cast<int>(number));
    }
}

void CMatrixGeneratorApp::MarkCaseErrors(const std::vector<long>& numbers)
{
    AppendErrorNumbers(numbers);
}

void CMatrixGeneratorApp::BuildInternalTables(const std::vector<CString>& texts)
{
    CInternalTable* current = nullptr;
    for (std::size_t k = 0; k < texts.size() && !texts[k].IsEmpty(); ++k)
    {
        if (texts[k] == "*" && k + 1 < texts.size())
        {
            current = &NonlinearApp().AddInternalTable(texts[++k]);
        }
        else if (current != nullptr)
            current->m_lines.AddTail(texts[k]);
    }
}

void CMatrixGeneratorApp::ShowLoadNotice(BOOL invalidData)
{
    if (!invalidData || AppSession().UserInterfaceSuppressed() || !ReportTableLoadErrors() || AppSession().Automated())
        return;
    const bool preventing =
        AppSession().Model() && AppSession().Model()->m_settings.m_AO_DisableSolveIfTableLoadHasErrors.GetValue() != 0;
    const CString text =
        FormatResourceString(preventing ? IDS_MG_INVALID_DATA_NO_SOLVE : IDS_MG_INVALID_DATA, "TableLoadLog.lst");
    ShowInformation(text);
}

void CMatrixGeneratorApp::AfterTableLoad(const std::vector<long>& numbers, BOOL invalidData)
{
    AppendErrorNumbers(numbers);
    AppSession().SetTableLoadErrors(invalidData != FALSE);
    if (AppSession().StopRequested())
    {
        AppSession().SetStopRequested(false);
        if (invalidData)
        {
            WriteRunMessage(LoadResourceString(IDS_MG_TABLE_LOAD_CANCELED), RUNMSG_ERROR);
            NonlinearApp().RequestModelClose();
            return;
        }
    }
    ShowLoadNotice(invalidData);
}

void CMatrixGeneratorApp::LoadModelIntoMatrixGenerator(BOOL)
{
    const bool wasIdle = AppSession().Idle();
    ClearModelLists();
    const CString name = GetProgramOptions().Model;
    const CString folder = ModelFolderWithSeparator();
    std::error_code ec;
    if (name.IsEmpty() || !AppSession().Model() ||
        !std::filesystem::exists(PathToUtf8(JoinPath(GetProgramOptions().HomeDirectory, name) + "/QuorModel.qorx"), ec))
    {
        if (AppSession().Model())
            AppSession().Model()->m_settings.m_UseVenkMGOn.SetValue(0);
        return;
    }
    if (!Component())
    {
        MatrixGeneratorHold().m_pMatrixGenerator = CreateMatrixGenerator();
        if (!Component())
            return;
        Component()->Advise(&MatrixGeneratorHold().m_mgEventSink);
        NonlinearApp().SetEventsConnected(true);
    }
    std::vector<long> numbers;
    BOOL invalid = FALSE;
    try
    {
        Component()->Initialize(AppSession().Automated() ? TRUE : FALSE);
        Component()->LoadModel(name, folder, 0);
        NonlinearApp().SetModelLoaded(true);
        AppSession().SetIdle(false);
        Component()->LoadTables(numbers, invalid, TRUE);
    }
    catch (const std::exception& e)
    {
        ShowUnhandled(IDS_MG_START_FAILED, e);
    }
    AppSession().SetIdle(wasIdle);
    AfterTableLoad(numbers, invalid);
}

void CMatrixGeneratorApp::ResetModelData()
{
    ClearModelLists();
    if (!Component())
    {
        LoadModelIntoMatrixGenerator(FALSE);
        if (NonlinearApp().TableGridConnected())
            ConnectTableGrid();
        return;
    }
    std::vector<long> numbers;
    BOOL invalid = FALSE;
    const bool reload = AppSession().Model() &&
                        AppSession().Model()->m_settings.m_AO_DisableSolveIfTableLoadHasErrors.GetValue() != 0 &&
                        AppSession().TableLoadErrors();
    try
    {
        Component()->LoadTables(numbers, invalid, reload ? TRUE : FALSE);
    }
    catch (const std::exception& e)
    {
        ShowUnhandled(IDS_MG_LOAD_FAILED, e);
    }
    AfterTableLoad(numbers, invalid);
}

void CMatrixGeneratorApp::LoadCasesForMatrixGenerator(BOOL)
{
    NonlinearApp().ClearErrorNumbers();
    if (!AppSession().Model())
        return;
    CQuorModelFile& model = *AppSession().Model();
    CTypedPtrArray<CPtrArray, CTableFile*> files;
    model.GetEnabledTableFiles("CASE", files);
    std::vector<CString> paths, sheets;
    for (int i = 0; i < files.GetSize(); ++i)
    {
        const CString part = files[i]->GetFilePart();
        // The workbook of the model folder, found whatever the case of its name.
        CString actual;
        paths.push_back(FindFileInFolder(model.GetModelDirectory(), part, actual)
                            ? MakeAbsolutePath(model.GetModelDirectory(), actual)
                            : part);
        sheets.push_back(files[i]->GetBracketPart());
    }
    if (paths.empty())
    {
        paths.emplace_back();
        sheets.emplace_back();
    }
    if (!Component())
        LoadModelIntoMatrixGenerator(FALSE);
    if (!Component())
        return;
    const CModelSettingValues& s = model.m_settings;
    std::vector<long> numbers;
    BOOL invalid = FALSE;
    try
    {
        Component()->LoadCases(s.m_AO_DisableSolveIfTableLoadHasErrors.GetValue() != 0 &&
                                   AppSession().TableLoadErrors(),
                               s.m_AO_MarkDuplicateRowsColsAsTableLoadErrors.GetValue() != 0, model.m_strModelName,
                               paths, sheets, numbers, invalid);
    }
    catch (const std::exception& e)
    {
        ShowUnhandled(IDS_MG_CASES_FAILED, e);
    }
    MarkCaseErrors(numbers);
    if (invalid && !AppSession().UserInterfaceSuppressed() && !AppSession().Automated())
        ShowLoadNotice(invalid);
}

void CMatrixGeneratorApp::ValidateModelData(BOOL first, BOOL second)
{
    MatrixGeneratorHold().m_bValidationFailed = true;
    if (!Component())
        LoadModelIntoMatrixGenerator(FALSE);
    if (!Component() || !AppSession().Model())
        return;
    NonlinearApp().ClearInternalTables();
    NonlinearApp().MaterialNames().RemoveAll();
    NonlinearApp().UtilityNames().RemoveAll();
    WriteRunMessage("", RUNMSG_INFO);
    BOOL failed = FALSE;
    std::vector<CString> texts;
    try
    {
        Component()->ValidateModel(first, second, AppSession().Model()->GetModelDirectory(), failed, texts);
    }
    catch (const std::exception& e)
    {
        ShowUnhandled(IDS_MG_VALIDATION_FAILED, e);
    }
    if (AppSession().StopRequested())
    {
        AppSession().SetStopRequested(false);
        if (failed)
        {
            WriteRunMessage(LoadResourceString(IDS_MG_VALIDATION_CANCELED), RUNMSG_ERROR);
            return;
        }
    }
    if (failed)
    {
        WriteRunMessage(LoadResourceString(IDS_MG_CASE_ERRORS), RUNMSG_ERROR);
        return;
    }
    MatrixGeneratorHold().m_bValidationFailed = false;
    BuildInternalTables(texts);
}

BOOL CMatrixGeneratorApp::StackCasesInMatrixGenerator(const CStringArray& names, int value)
{
    std::vector<long> cases;
    const CCaseState& state = GetCaseState();
    for (int i = 0; i < state.m_arrSelectedCases.GetSize(); ++i)
        cases.push_back(state.m_arrSelectedCases[i]);
    if (cases.empty())
        cases.push_back(0);
    std::vector<CString> nameList;
    for (int i = 0; i < names.GetSize(); ++i)
        nameList.push_back(names[i]);
    NonlinearApp().ClearInternalTables();
    NonlinearApp().MaterialNames().RemoveAll();
    NonlinearApp().UtilityNames().RemoveAll();
    if (!Component())
        LoadModelIntoMatrixGenerator(FALSE);
    if (!Component() || !AppSession().Model())
        return FALSE;
    const CModelSettingValues& s = AppSession().Model()->m_settings;
    WriteRunMessage("", RUNMSG_INFO);
    BOOL failed = FALSE;
    std::vector<CString> texts;
    std::vector<long> numbers;
    try
    {
        Component()->StackCases(cases, nameList, value, AppSession().RunsCases() ? TRUE : FALSE,
                                s.m_GenerateOn.GetValue() != 0, s.m_SolveOn.GetValue() != 0,
                                s.m_ApplyPenalties.GetValue() == 1, failed, texts, numbers);
    }
    catch (const std::exception& e)
    {
        ShowUnhandled(IDS_MG_STACKING_FAILED, e);
        failed = TRUE;
    }
    if (AppSession().StopRequested() && failed)
    {
        WriteRunMessage(LoadResourceString(IDS_MG_EXECUTION_CANCELED), RUNMSG_ERROR);
        return FALSE;
    }
    if (failed)
    {
        WriteRunMessage(LoadResourceString(IDS_MG_CASE_ERRORS), RUNMSG_ERROR);
        WriteRunMessage("", RUNMSG_INFO);
    }
    NonlinearApp().SetGenerationDone();
    BuildInternalTables(texts);
    MarkCaseErrors(numbers);
    return failed ? FALSE : TRUE;
}

void CMatrixGeneratorApp::EndMatrixGeneration()
{
    if (!Component() || !NonlinearApp().GenerationDone())
        return;
    try
    {
        Component()->EndGeneration();
    }
    catch (const std::exception&)
    {
    }
}

void CMatrixGeneratorApp::TerminateMatrixGenerator()
{
    if (!Component())
        return;
    try
    {
        Component()->Terminate();
    }
    catch (const std::exception&)
    {
    }
}

BOOL CMatrixGeneratorApp::InNameList(const char* category, CStringList& list, const CString& name)
{
    if (list.IsEmpty() && Component())
    {
        std::vector<CString> names;
        try
        {
            Component()->GetNames(category, names);
        }
        catch (const std::exception&)
        {
            names.clear();
        }
        for (const CString& n : names)
        {
            if (n.IsEmpty())
                break;
            list.AddTail(n);
        }
    }
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (list.GetNext(pos).Compare(name) == 0)
            return TRUE;
    return FALSE;
}

BOOL CMatrixGeneratorApp::IsMaterial(const CString& name)
{
    return InNameList("Materials", NonlinearApp().MaterialNames(), name);
}

BOOL CMatrixGeneratorApp::IsUtility(const CString& name)
{
    return InNameList("Utilities", NonlinearApp().UtilityNames(), name);
}

void CMatrixGeneratorApp::RefreshMatrixGeneratorList()
{
    if (!Component())
        return;
    CString text;
    CMatrixGeneratorListArrays arrays;
    Component()->GetCaseList(text, arrays);
}

void CMatrixGeneratorApp::ReleaseMatrixGenerator()
{
    if (!Component())
        return;
    ITableGrid* grid = Component()->QueryTableGrid();
    TerminateMatrixGenerator();
    if (grid != nullptr)
        grid->Close();
    Component()->Advise(nullptr);
    NonlinearApp().SetEventsConnected(false);
    MatrixGeneratorHold().m_pMatrixGenerator.reset();
    NonlinearApp().SetModelLoaded(false);
    CloseTableGridView();
}

BOOL CMatrixGeneratorApp::ConnectTableGrid()
{
    const CString full = JoinPath(GetProgramOptions().HomeDirectory, GetProgramOptions().Model);
    if (full.GetLength() >= PATH_MAX)
    {
        ShowWarning(LoadResourceString(IDS_MODEL_NAME_TOO_LONG));
        return FALSE;
    }
    const std::intptr_t view = g_gridHost != nullptr ? g_gridHost->OpenGridView() : 0;
    if (view != 0 && Component())
        if (ITableGrid* grid = Component()->QueryTableGrid())
        {
            std::intptr_t window = 0;
            grid->Attach(view, window);
            NonlinearApp().SetTableGridConnected(true);
        }
    return TRUE;
}

BOOL CMatrixGeneratorApp::NotifyTableGrid()
{
    if (!Component())
        return FALSE;
    if (AppSession().Model() && AppSession().Model()->m_settings.m_UseVenkMGOn.GetValue() != 0)
        if (ITableGrid* grid = Component()->QueryTableGrid())
        {
            grid->Reload();
            NonlinearApp().SetTableGridLoaded(true);
            NonlinearApp().SetTableGridConnected(true);
            if (g_gridHost != nullptr)
                g_gridHost->Refresh();
        }
    return TRUE;
}

void CMatrixGeneratorApp::ReloadTableGrid()
{
    if (!NonlinearApp().ModelLoaded())
        return;
    if (NonlinearApp().TableGridConnected())
        NotifyTableGrid();
    else if (ConnectTableGrid())
        NotifyTableGrid();
}

void CMatrixGeneratorApp::SendTextToTableGrid(const CString& modelName)
{
    if (!Component())
        return;
    if (ITableGrid* grid = Component()->QueryTableGrid())
        if (grid->SelectModel(modelName) == S_OK && g_gridHost != nullptr)
            g_gridHost->Refresh();
}

void CMatrixGeneratorApp::ShowTableInGrid(const CString& itemText)
{
    if (!Component() || !NonlinearApp().TableGridLoaded())
        return;
    if (ITableGrid* grid = Component()->QueryTableGrid())
        if (grid->ShowTable(TableNameOfTreeItem(itemText)) == S_OK && g_gridHost != nullptr)
            g_gridHost->Refresh();
}

void CMatrixGeneratorApp::CloseTableGridView()
{
    if (g_gridHost != nullptr)
        g_gridHost->CloseGridView();
    NonlinearApp().SetTableGridLoaded(false);
    NonlinearApp().SetTableGridConnected(false);
}

BOOL CMatrixGeneratorApp::HasComponent() const
{
    return Component() != nullptr ? TRUE : FALSE;
}

namespace
{

// The grid of a component whose grid has loaded, else null.
ITableGrid* LoadedGrid()
{
    IMatrixGenerator* component = MatrixGeneratorHold().m_pMatrixGenerator.get();
    if (component == nullptr || !NonlinearApp().TableGridLoaded())
        return nullptr;
    return component->QueryTableGrid();
}

// A grid call that changes what the grid shows, then the window told.
template <class Call>
void ForwardToGrid(Call call)
{
    if (ITableGrid* grid = LoadedGrid())
    {
        call(*grid);
        if (g_gridHost != nullptr)
            g_gridHost->Refresh();
    }
}

} // namespace

void CMatrixGeneratorApp::PrintTableGrid()
{
    if (ITableGrid* grid = LoadedGrid(); grid != nullptr && grid->Print("") == S_OK && g_gridHost != nullptr)
        g_gridHost->Print(false);
}

void CMatrixGeneratorApp::PreviewTableGrid()
{
    if (ITableGrid* grid = LoadedGrid(); grid != nullptr && grid->PrintPreview("") == S_OK && g_gridHost != nullptr)
        g_gridHost->Print(true);
}

void CMatrixGeneratorApp::PrintSetupTableGrid()
{
    if (ITableGrid* grid = LoadedGrid(); grid != nullptr && grid->PrintSetup() == S_OK && g_gridHost != nullptr)
        g_gridHost->PrintSetup();
}

void CMatrixGeneratorApp::FindInTableGrid()
{
    if (LoadedGrid() == nullptr || !GetTableGridFindDialog())
        return;
    CString text;
    BOOL matchCase = TRUE;
    if (!GetTableGridFindDialog()(MatrixGeneratorHold().m_strFindHistory, text, matchCase))
        return;
    ForwardToGrid([&](ITableGrid& grid) { grid.Find(text, matchCase ? 1 : 0); });
}

void CMatrixGeneratorApp::SetTableGridOption(int option)
{
    ForwardToGrid([option](ITableGrid& grid) { grid.SetOption(option); });
}

void CMatrixGeneratorApp::OnShowMaterials()
{
    ForwardToGrid([](ITableGrid& grid) { grid.ShowMaterials(); });
}

void CMatrixGeneratorApp::OnShowSubmodels()
{
    ForwardToGrid([](ITableGrid& grid) { grid.ShowSubmodels(); });
}

void CMatrixGeneratorApp::OnShowQualities()
{
    ForwardToGrid([](ITableGrid& grid) { grid.ShowQualities(); });
}

void CMatrixGeneratorApp::OnShowUtilities()
{
    ForwardToGrid([](ITableGrid& grid) { grid.ShowUtilities(); });
}

void CMatrixGeneratorApp::OnShowCapacities()
{
    ForwardToGrid([](ITableGrid& grid) { grid.ShowCapacities(); });
}

namespace
{

std::unique_ptr<IMatrixGenerator> MakeComponent()
{
    return std::make_unique<CQvtMatrixGenerator>();
}

void RecordErrorListEntry(const CString& code, const CString& text, int lineCount, const CString& lines,
                          const CString& row, const CString& column, const CString& name, int kind)
{
    // The recorder reads fixed-width fields: each text padded to its width.
    auto field = [](const CString& value, std::size_t width)
    {
        std::string f = value.str().substr(0, width);
        f.resize(width, ' ');
        return f;
    };
    const int count = std::max(0, lineCount);
    const std::string message = field(text, 256), tableLines = field(lines, 60 * std::max(1, count)),
                      rowField = field(row, 8), columnField = field(column, 8), model = field(name, 256);
    AddEngineMessage(code.GetString(), message.c_str(), count, tableLines.c_str(), rowField.c_str(),
                     columnField.c_str(), model.c_str(), kind);
}

} // namespace

void InstallMatrixGenerator()
{
    SetMatrixGeneratorMaker(&MakeComponent);
    SetMatrixGeneratorOperations(std::make_unique<CMatrixGeneratorApp>());
    CNewMGEventSink::SetErrorRecorder(&RecordErrorListEntry);
    SetNonlinearRuns(std::make_unique<CTableLoadNonlinearRuns>());
}
