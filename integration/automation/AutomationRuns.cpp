// Unattended runs, the submodel evaluation setup, the submodel calculator,
// property formulas, external models and nonlinear equations.
#include "appcore/ExternalModels.h"
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "appcore/SolutionAnalyses.h"
#include "cases/CaseState.h"
#include "run/ScenarioToolBridge.h"
#include "integration/automation/AutomationSupport.h"
#include "integration/automation/DocumentAutomation.h"
#include "integration/automation/SubmodelManager.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "platform/afx/Codepage.h"
#include "platform/afx/OleSafeArray.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "resources/CommandIds.h"
#include "smc/view/SubmodelCalculatorAutomation.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

using namespace automation;

namespace
{
// TRUE when the pattern holds exactly one integer conversion ("%d", "%i",
// with flags and width) and otherwise only "%%": it is given one number.
BOOL IsCaseFilePattern(const CString& pattern)
{
    // Length modifiers and precisions fail as well: "run%03d.txt" passes ('0' is taken as a flag,
    // '3' as the width, then 'd'), while "run%ld.txt", "run%.3d.txt" and "run%d_%d.txt" do not.
    int conversions = 0;
    const int n = pattern.GetLength();
    for (int i = 0; i < n; ++i)
    {
        if (pattern[i] != '%')
            continue;
        // Both characters of "%%" are stepped over, or the second would be read as the start of a
        // conversion: "50%%d" holds none.
        if (i + 1 < n && pattern[i + 1] == '%')
        {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && std::strchr("-+ 0#", pattern[j]))
            ++j;
        while (j < n && pattern[j] >= '0' && pattern[j] <= '9')
            ++j;
        // A '%' that ends the text falls out here too, since j has then reached n. Any other
        // letter would make the formatting expect something else than the one integer it is given.
        if (j >= n || (pattern[j] != 'd' && pattern[j] != 'i'))
            return FALSE;
        ++conversions;
        // The scan resumes after the conversion letter, because the loop adds one to i.
        i = j;
    }
    return conversions == 1;
}

// A bare file name has an empty parent path and passes. The error_code overload makes a folder
// that cannot be queried count as missing instead of throwing.
BOOL FolderOfPathExists(const CString& path)
{
    const std::filesystem::path p(PathToUtf8(path));
    const std::filesystem::path parent = p.parent_path();
    std::error_code ec;
    return parent.empty() || std::filesystem::is_directory(parent, ec) ? TRUE : FALSE;
}

// The run context of RunModelEx, cleared however the run ends.
class RunContext
{
public:
    // Saves what the run must not inherit, then sets the values for an unattended run. Each value
    // is read before it is overwritten, because the destructor writes the saved ones back.
    RunContext(const CString& progress, const CString& messages, const CString& stop, const CString& user,
               const CString& computer)
    {
        AutomationState().BeginClientRun(progress, messages, stop, user, computer);
        // The request is copied by value, so the clearing that follows leaves the saved one
        // intact.
        m_scenario = GetScenarioToolRequest();
        ClearScenarioToolRequest();
        if (CQuorModelFile* model = CurrentModel())
            m_showPlot = model->m_settings.m_VENK_MS_ShowPlot.GetValue();
        // The plot stays off while the context lives. Without an open model there was nothing to
        // read, and m_showPlot keeps its initial 1 for the way back.
        SetIntSetting("VENK_MS_ShowPlot", 0);
    }
    // Runs on a normal return and when an exception passes through RunModelEx. The client run is
    // ended last, as it was begun first.
    ~RunContext()
    {
        GetScenarioToolRequest() = m_scenario;
        SetIntSetting("VENK_MS_ShowPlot", m_showPlot);
        AutomationState().EndClientRun();
    }
    // A copy would restore the settings and end the client run a second time.
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

private:
    CScenarioToolRequest m_scenario;
    int m_showPlot = 1;
};
} // namespace

// Checks the arguments before anything is changed, so a refused call leaves the settings and the
// scenario request as they were. The run itself is RunModel(FALSE), and its result is passed on.
BOOL CDocumentAutomation::RunModelEx(const CString& strProgressFile, const CString& strMessageFile,
                                     const CString& strStopFile, const CString& strUser, const CString& strComputer)
{
    // With a run already going the call goes straight to RunModel. A second context would begin a
    // client run over the present one and end it on leaving.
    if (IsRunActive())
        return RunModel(FALSE);
    // An empty name is accepted here and below, so a client may leave out any of the three files.
    if (!strProgressFile.IsEmpty() && !IsCaseFilePattern(strProgressFile))
    {
        RefuseAutomationCall("RunModelEx", "the progress file pattern " + strProgressFile +
                                               " must hold one case-number conversion (%d); nothing was run.");
        return FALSE;
    }
    // Only the folders are checked, so the progress pattern can stand here with its %d still
    // unfilled, as long as the conversion is in the file name and not in a folder name.
    const std::pair<const char*, CString> files[] = {
        {"progress file", strProgressFile}, {"message file", strMessageFile}, {"stop file", strStopFile}};
    for (const auto& [what, path] : files)
        if (!path.IsEmpty() && !FolderOfPathExists(path))
        {
            return RefuseAutomationCall("RunModelEx", CString("the folder of the ") + what + " " + path +
                                                          " does not exist; nothing was run.");
        }
    // The context must be a named local: it has to live until RunModel has returned, and its
    // destructor then puts the settings back.
    RunContext context(strProgressFile, strMessageFile, strStopFile, strUser, strComputer);
    return RunModel(FALSE);
}

// The analysis takes its input from the settings, not from arguments: the body checks the case,
// writes the settings, and then performs the command by its identifier. GuardRun receives the
// whole body as a function and supplies the member's result.
BOOL CDocumentAutomation::RunParametricAnalysis(long nCase, long nSolution, BOOL bWriteDatabase, BOOL bGenerate)
{
    return GuardRun("RunParametricAnalysis",
                    [&]() -> BOOL
                    {
                        if (!CurrentModel())
                            return RefuseAutomationCall("RunParametricAnalysis", "no model is open");
                        // The analysis of a case the model has, or of the base
                        // model (case 0, as the analysis dialog offers it).
                        if (const CString why = nCase == 0 ? CString() : OpenModelCaseProblem(nCase); !why.IsEmpty())
                            return RefuseAutomationCall("RunParametricAnalysis", why + "; nothing was analysed");
                        // Both case settings get the same number. These six settings keep their
                        // new values after the call; only the two flags further down are put back.
                        SetIntSetting("ParametricCaseToAnalyze", nCase);
                        SetIntSetting("CaseToAnalyze", nCase);
                        SetIntSetting("Parametric_VENK_Solution", nSolution);
                        SetIntSetting("GenerateOn", bGenerate);
                        SetIntSetting("WriteDatabase", bWriteDatabase);
                        SetIntSetting("WriteParametricsXLR", 0);
                        // The command's automated road: no dialog, no box, the
                        // case title of the case the settings name.
                        IIntegrationSession& session = IntegrationSession();
                        // The former values are kept rather than assumed, so a session that was
                        // already automated is still automated afterwards.
                        const BYTE dialog = session.ExecutionDialogShown();
                        const bool automated = AppSession().Automated();
                        session.SetExecutionDialogShown(0);
                        AppSession().SetAutomated(true);
                        const BOOL done = SolutionAnalyses().Perform(ID_PARAMETRIC_PERFORM);
                        session.SetExecutionDialogShown(dialog);
                        AppSession().SetAutomated(automated);
                        return done ? TRUE : FALSE;
                    });
}

// ---- Submodel evaluation setup ------------------------------------------------------

namespace
{
// A model name the session does not know gives FALSE, just as a table that is no submodel table
// does.
BOOL IsSubmodelTableOf(const CString& strModel, const CString& strTable)
{
    CQuorModelFile* model = AppSession().Cases().FindModelByName(strModel);
    return model && model->IsSubmodelTable(strTable);
}
} // namespace

// Applies the XML through a manager that lives only for this call, with the "ORG" and FALSE
// arguments where CreateEvaluationSetup passes "TEMP" and TRUE. The message is emptied first, so
// FALSE with an empty message is also the answer for an unknown model or table. The workbook name
// handed back is not used.
BOOL CDocumentAutomation::UpdateSubmodelTable(const CString& strModel, const CString& strTable, const CString& strXml,
                                              CString* pMessage)
{
    pMessage->Empty();
    if (!IsSubmodelTableOf(strModel, strTable))
        return FALSE;
    CSubmodelManager manager(strModel, strTable);
    CString workbook;
    return manager.ApplyRigorousModelXml(strXml, "ORG", FALSE, workbook, *pMessage);
}

// Works in three steps: the XML is applied to give a workbook copy, the case XML is built from
// that copy, and the CASE table is updated from it. The manager is kept in m_evaluationSetup
// because ClearEvaluationSetup needs its temporary case file name and the CASE table it saved. A
// further call replaces the manager.
BOOL CDocumentAutomation::CreateEvaluationSetup(const CString& strModel, const CString& strTable, const CString& strXml,
                                                const CString& strCaseNumbers, CString* pMessage)
{
    pMessage->Empty();
    if (!IsSubmodelTableOf(strModel, strTable))
        return FALSE;
    m_evaluationSetup = std::make_unique<CSubmodelManager>(strModel, strTable);
    CString copy;
    if (!m_evaluationSetup->ApplyRigorousModelXml(strXml, "TEMP", TRUE, copy, *pMessage))
        return FALSE;
    // The copy's path and the sheet name go into the case XML, so this step has to follow the
    // applying of the model XML and precede the deletion of the copy.
    const std::string xml =
        m_evaluationSetup->BuildEvaluationCaseXml(strCaseNumbers, copy, m_evaluationSetup->GetSheetName());
    BOOL result = FALSE;
    if (xml.empty())
        pMessage->Format("Failed to create case XML for the submodel table %s", strTable.GetString());
    else
    {
        CQuorModelFile* model = CurrentModel();
        // The CASE table is saved before UpdateCaseTable changes it; saved later, the restore
        // would bring back the temporary state. Null is passed when there is no model or it has no
        // CASE table.
        m_evaluationSetup->SaveCaseTable(model ? model->FindTable("CASE") : nullptr);
        // The case XML is built as UTF-8, while the member takes its text in the program's code
        // page.
        const std::string cp1252 = Utf8ToCp1252(xml);
        result = UpdateCaseTable(CString(cp1252.data(), static_cast<int>(cp1252.size())),
                                 m_evaluationSetup->GetTempCaseFileName());
    }
    // The copy is removed whether or not the case table took the update.
    if (FileExists(copy, TRUE))
        RemovePath(copy);
    return result;
}

// Undoes CreateEvaluationSetup: takes the temporary source out of the CASE table, deletes its file
// and restores the saved table. It needs the manager kept by that call, so a second call in a row
// answers FALSE.
BOOL CDocumentAutomation::ClearEvaluationSetup(const CString& strModel, const CString&, CString*)
{
    if (!m_evaluationSetup || !CurrentModel())
        return FALSE;
    // The CASE source is registered by its file name; the file lies in the model folder.
    const CString name = m_evaluationSetup->GetTempCaseFileName();
    const CString temp = JoinPath(CurrentModel()->GetModelDirectory(), name);
    BOOL result = FALSE;
    // The file is deleted only once the model has dropped it as a source, so the model is not left
    // naming a file that is gone.
    if (RemoveSpreadsheet("CASE", name, strModel, FALSE))
    {
        if (FileExists(temp, TRUE))
            RemovePath(temp);
        result = TRUE;
    }
    // The saved table is put back even when the source could not be removed; the result still
    // tells of that failure. The table is looked up after the removal, not before it.
    if (CQuorModelFileTable* caseTable = CurrentModel()->FindTable("CASE"))
        m_evaluationSetup->RestoreCaseTable(*caseTable);
    // The manager holds the saved table and can be released only after the restore.
    m_evaluationSetup.reset();
    return result;
}

// The last argument has no effect. The model file is saved whatever the removal gave, and the
// result is that of the removal alone.
BOOL CDocumentAutomation::RemoveSpreadsheet(const CString& strTable, const CString& strFile, const CString& strModel,
                                            BOOL)
{
    CQuorModelFile* model = ModelNamedOrRefuse("RemoveSpreadsheet", strModel);
    if (!model)
        return FALSE;
    const BOOL removed = model->RemoveTableSource(strTable, strFile);
    SaveModelFileCommand();
    return removed;
}

// ---- Submodel calculator -----------------------------------------------------------

namespace
{
// The tags of the results in order of first appearance.
class TagIndex
{
public:
    // The index offered is the map's size before the insertion, and emplace leaves a known tag
    // unchanged: adding "A", "B", "A" gives 0, 1, 0.
    int Add(const CString& tag)
    {
        auto [it, added] = m_index.emplace(tag, static_cast<int>(m_index.size()));
        return it->second;
    }
    int Find(const CString& tag) const
    {
        const auto it = m_index.find(tag);
        return it == m_index.end() ? -1 : it->second;
    }
    int Size() const { return static_cast<int>(m_index.size()); }

private:
    // The map is ordered by tag; the order of first appearance lives in the mapped numbers.
    std::map<CString, int> m_index;
};

// Row and column count from 0. The constant value is copied because PutElement is given a pointer
// to a changeable variant.
void Put(COleSafeArray& array, LONG row, LONG column, const COleVariant& value)
{
    LONG index[2] = {row, column};
    COleVariant copy(value);
    array.PutElement(index, &copy);
}

// The bounds are numbers of elements, not highest indexes: 3 rows are the rows 0 to 2. Cells that
// are never put stay empty variants.
COleSafeArray MakeArray(int rows, int columns)
{
    COleSafeArray array;
    DWORD bounds[2] = {static_cast<DWORD>(rows), static_cast<DWORD>(columns)};
    array.Create(VT_VARIANT, 2, bounds);
    return array;
}

// Reads the changes array into `inputs`; 0 or the status.
long ReadChanges(VARIANT* pChanges, std::vector<std::unique_ptr<CRowColValue>>& inputs)
{
    // The status tells what was wrong: 6 for anything but a two-dimensional array of three
    // columns, 2 for a row tag and 3 for a column tag that is no text, 7 for a value that is no
    // number. Rows read before a bad one remain in `inputs`.
    COleSafeArray changes;
    try
    {
        // An exception from Attach becomes status 6 and does not leave the member.
        changes.Attach(*pChanges);
    }
    catch (...)
    {
        return 6;
    }
    if (changes.GetDim() != 2)
        return 6;
    // The starting bounds describe an empty range, so a bound that is not delivered does not lead
    // to reading cells.
    LONG lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
    changes.GetLBound(1, &lo1);
    changes.GetUBound(1, &hi1);
    changes.GetLBound(2, &lo2);
    changes.GetUBound(2, &hi2);
    // The lower bounds are the client's choice: with columns 1 to 3 the count is 3 - 1 + 1 = 3 and
    // the cells are read at 1, 2 and 3. An array without rows is accepted and gives no inputs.
    if (hi2 - lo2 + 1 != 3)
        return 6;
    for (LONG i = lo1; i <= hi1; ++i)
    {
        COleVariant cells[3];
        for (LONG k = 0; k < 3; ++k)
        {
            LONG index[2] = {i, lo2 + k};
            changes.GetElement(index, &cells[k]);
        }
        if (cells[0].vt != VT_BSTR)
            return 2;
        if (cells[1].vt != VT_BSTR)
            return 3;
        // Texts and dates are turned away before the conversion, which would otherwise make
        // numbers of a text such as "12" and of a date.
        if (cells[2].vt == VT_BSTR || cells[2].vt == VT_DATE)
            return 7;
        // 1e30 is the mark for "no value" throughout the calculator's data. A null cell keeps it;
        // an empty cell is not null and goes through the conversion.
        double value = 1e30;
        if (cells[2].vt != VT_NULL)
        {
            COleVariant number;
            if (VariantChangeType(&number, &cells[2], 0, VT_R8) != S_OK)
                return 7;
            value = number.dblVal;
        }
        auto change =
            std::make_unique<CRowColValue>(CStringFromBstr(cells[0].bstrVal), CStringFromBstr(cells[1].bstrVal));
        change->m_dValue = value;
        inputs.push_back(std::move(change));
    }
    return 0;
}
} // namespace

// The inputs and outputs of the evaluation travel through lists held by the session. Without
// pRowData the result is a plain table of row tags by column tags; with it, four leading columns
// describe each row and the pool properties are returned separately. The statuses of ReadChanges
// and of the evaluation are passed on, with 1 for a missing file and 8 for no results.
long CDocumentAutomation::EvaluateCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults,
                                             VARIANT* pRowData, const CString& strSavePath, BOOL bSolve)
{
    // The object is constant, but its members refer to the session's own lists. They are emptied
    // before the first exit, so a failed call leaves no results of an earlier one.
    const CalculatorEvaluation calculator = AppSession().Calculator();
    calculator.inputs.clear();
    calculator.rowInfo.clear();
    calculator.values.clear();
    calculator.poolProperties.clear();
    if (!FileExists(strFile))
        return 1;
    if (const long status = ReadChanges(pChanges, calculator.inputs))
        return status;
    const int status = EvaluateSubmodelCalculatorFile(strFile, strSavePath, bSolve);
    if (status == -1)
        return 8;
    if (status != 0)
        return status;
    // A first pass numbers all tags, because the size of the array must be known before it is
    // filled. Values marked 1e30 count here too, so their rows and columns get a place.
    TagIndex rowTags;
    TagIndex columnTags;
    for (const auto& v : calculator.values)
    {
        rowTags.Add(v->m_strRow);
        columnTags.Add(v->m_strColumn);
    }
    if (rowTags.Size() == 0)
        return 8;
    if (!pRowData)
    {
        // Row 0 and column 0 hold the tags. With the values (A, x, 1), (A, y, 2) and (B, x, 1e30)
        // the array is 3 by 3: A stands in row 1, x and y in columns 1 and 2.
        COleSafeArray results = MakeArray(rowTags.Size() + 1, columnTags.Size() + 1);
        for (const auto& v : calculator.values)
        {
            // The tags are written together with a value, so a row of nothing but 1e30, as B in
            // that example, stays blank including its tag.
            if (v->m_dValue == 1e30)
                continue;
            const LONG r = rowTags.Find(v->m_strRow) + 1;
            const LONG c = columnTags.Find(v->m_strColumn) + 1;
            Put(results, r, 0, COleVariant(v->m_strRow));
            Put(results, 0, c, COleVariant(v->m_strColumn));
            Put(results, r, c, COleVariant(v->m_dValue));
        }
        // Whatever the caller's variant held is released before it is overwritten. Detach hands
        // the array to the caller, so the local object no longer destroys it.
        VariantClear(pResults);
        *pResults = results.Detach();
        return 0;
    }
    // Only pointers are sorted; the records stay owned by the session's list, which must not
    // change while they are in use.
    std::vector<const CSmcRowInfo*> info;
    for (const auto& i : calculator.rowInfo)
        info.push_back(i.get());
    // The order decides which record is found below when several carry the same row tag: the first
    // one in it.
    std::sort(info.begin(), info.end(), [](const CSmcRowInfo* a, const CSmcRowInfo* b) { return *a < *b; });
    // Columns 0 to 3 are Use, Balance, Row and Text, so the column tag with index 0 stands in
    // column 4.
    COleSafeArray results = MakeArray(rowTags.Size() + 1, columnTags.Size() + 4);
    for (const auto& v : calculator.values)
    {
        const LONG r = rowTags.Find(v->m_strRow) + 1;
        // This row supplies the headings of the four leading columns, written to row 0. Its own
        // Use, Balance and Text cells stay blank, and without such a row the headings are absent.
        if (v->m_strRow == "ActivityRow")
        {
            const char* headers[] = {"Use", "Balance", "Row", "Text"};
            for (LONG k = 0; k < 4; ++k)
                Put(results, 0, k, COleVariant(headers[k]));
        }
        else
        {
            const auto it = std::find_if(info.begin(), info.end(),
                                         [&](const CSmcRowInfo* i) { return i->m_strRow == v->m_strRow; });
            if (it != info.end())
            {
                // The flag is given as the number 1 or 0, not as a Boolean variant.
                Put(results, r, 0, COleVariant((*it)->m_bUse ? 1.0 : 0.0));
                if ((*it)->m_dValue != 1e30)
                    Put(results, r, 1, COleVariant((*it)->m_dValue));
                if (!(*it)->m_strColumn.IsEmpty())
                    Put(results, r, 3, COleVariant((*it)->m_strColumn));
            }
        }
        if (v->m_dValue != 1e30)
        {
            // The row tag in column 2 is written only beside a value, whereas Use, Balance and
            // Text appear even for a row without one.
            const LONG c = columnTags.Find(v->m_strColumn) + 4;
            Put(results, r, 2, COleVariant(v->m_strRow));
            Put(results, 0, c, COleVariant(v->m_strColumn));
            Put(results, r, c, COleVariant(v->m_dValue));
        }
    }
    // The pool properties have no heading row: property i is row i, with its row tag, column tag
    // and value. The value is written as it is, a 1e30 included.
    COleSafeArray rowData = MakeArray(static_cast<int>(calculator.poolProperties.size()), 3);
    for (size_t i = 0; i < calculator.poolProperties.size(); ++i)
    {
        const CRowColValue& p = *calculator.poolProperties[i];
        Put(rowData, static_cast<LONG>(i), 0, COleVariant(p.m_strRow));
        Put(rowData, static_cast<LONG>(i), 1, COleVariant(p.m_strColumn));
        Put(rowData, static_cast<LONG>(i), 2, COleVariant(p.m_dValue));
    }
    VariantClear(pResults);
    *pResults = results.Detach();
    VariantClear(pRowData);
    *pRowData = rowData.Detach();
    return 0;
}

namespace
{
// The reason of a calculator member's status other than 0.
long CalculatorStatus(const char* member, long status, const CString& strFile)
{
    // Passes the status through unchanged and records a refusal for any but 0, so the calculator
    // members share one set of messages.
    if (status == 0)
        return 0;
    CString why;
    if (status == 1)
        why = "there is no submodel calculator file " + ShownPath(strFile);
    else if (status == 8)
        why = "the submodel calculator file " + ShownPath(strFile) + " gave no results";
    else
        why.Format("the submodel calculator file %s could not be evaluated (status %ld)",
                   ShownPath(strFile).GetString(), status);
    RefuseAutomationCall(member, why);
    return status;
}
} // namespace

long CDocumentAutomation::EvaluateSubmodelCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults)
{
    // The null row data selects the plain table; the save path is empty and solving is on.
    return CalculatorStatus("EvaluateSubmodelCalculator",
                            EvaluateCalculator(strFile, pChanges, pResults, nullptr, CString(), TRUE), strFile);
}

long CDocumentAutomation::EvaluateSaveSubmodelCalculator(const CString& strFile, VARIANT* pChanges, VARIANT* pResults,
                                                         const CString& strSavePath, BOOL bSolve)
{
    return CalculatorStatus("EvaluateSaveSubmodelCalculator",
                            EvaluateCalculator(strFile, pChanges, pResults, nullptr, strSavePath, bSolve), strFile);
}

long CDocumentAutomation::EvaluateSubmodelCalculatorEx(const CString& strFile, VARIANT* pChanges, VARIANT* pResults,
                                                       VARIANT* pRowData)
{
    return CalculatorStatus("EvaluateSubmodelCalculatorEx",
                            EvaluateCalculator(strFile, pChanges, pResults, pRowData, CString(), TRUE), strFile);
}

long CDocumentAutomation::TextMethod1(const CString&, VARIANT*, VARIANT*)
{
    RefuseAutomationCall("TextMethod1", "the member is a remnant that does nothing");
    return 0;
}

BOOL CDocumentAutomation::TestMethod2(const CString&, VARIANT*, VARIANT*)
{
    return TRUE;
}

// Answers 0 when the refresh was called, 1 for a missing file and 2 for a wrong extension. The
// refresh itself is the global function of the same name, reached by the leading "::"; without
// that the member would call itself.
long CDocumentAutomation::RefreshSmcFileCoefficients(const CString& strModelFile, const CString& strSmcFile)
{
    if (!FileExists(strSmcFile))
    {
        RefuseAutomationCall("RefreshSmcFileCoefficients", "there is no file " + ShownPath(strSmcFile));
        return 1;
    }
    if (GetPathExtension(strSmcFile).CompareNoCase("Smc") != 0)
    {
        RefuseAutomationCall("RefreshSmcFileCoefficients",
                             ShownPath(strSmcFile) + " is no submodel calculator file (.smc)");
        return 2;
    }
    // Without an open model the current path is empty, so a model file named by the client is
    // opened.
    CQuorModelFile* model = CurrentModel();
    const CString current = model ? JoinPath(model->GetModelDirectory(), CQuorModelFile::kModelFileName) : CString();
    // The comparison is of the path texts: the open model named by another spelling, a different
    // case for instance, is opened again.
    if (PathToUtf8(strModelFile) != PathToUtf8(current))
        OpenModelFile(strModelFile);
    ::RefreshSmcFileCoefficients(strSmcFile);
    return 0;
}

// ---- Property formulas ---------------------------------------------------------------

namespace
{
// The formulas' XML texts: the declaration as the program writes it, then
// the document (UTF-8), as the program's code page.
CString SerializeXml(CXmlDocument& doc)
{
    // Replaces the declaration SaveToString writes, if there is one, by the program's own. The
    // line breaks after the old one go too, so that exactly one separates the new declaration from
    // the root element.
    std::string text = doc.SaveToString();
    if (text.compare(0, 5, "<?xml") == 0)
    {
        const size_t end = text.find("?>");
        if (end != std::string::npos)
            text.erase(0, end + 2);
        while (!text.empty() && (text[0] == '\n' || text[0] == '\r'))
            text.erase(0, 1);
    }
    text = "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n" + text;
    const std::string cp1252 = Utf8ToCp1252(text);
    return CString(cp1252.data(), static_cast<int>(cp1252.size()));
}
} // namespace

// Answers 1e30 for an unknown model, a negative count or an unknown formula. The inputs are taken
// from the XML by position, not by name.
double CDocumentAutomation::GetPropertyResult(const CString& strModel, const CString& strProperty, long nCount,
                                              const CString& strXml)
{
    CQuorModelFile* model = ModelNamedOrRefuse("GetPropertyResult", strModel);
    if (!model)
        return 1e30;
    // Checked before the count is used as an array size.
    if (nCount < 0)
    {
        RefuseAutomationCall("GetPropertyResult", "the count of inputs is negative");
        return 1e30;
    }
    // Inputs the XML does not supply keep the 1e30 mark: a count of 3 with the two values 5 and 7
    // gives 5, 7, 1e30.
    CArray<double, double> values;
    values.SetSize(nCount);
    for (long i = 0; i < nCount; ++i)
        values[i] = 1e30;
    CXmlDocument doc;
    // A text that cannot be parsed is not refused: the formula is then calculated with every input
    // unset.
    if (doc.LoadFromString(Cp1252ToUtf8(strXml.str())))
    {
        long k = 0;
        // The position advances for each child, also one that is not named "Value", which leaves
        // its input unset. Children beyond the count are ignored.
        for (CXmlElement child = doc.GetRoot() ? doc.GetRoot().FirstChild() : CXmlElement(); child && k < nCount;
             child = child.NextSibling(), ++k)
            if (child.GetName() == "Value")
                values[k] = std::atof(child.GetText());
    }
    double result = 1e30;
    const int status = ::GetPropertyResult(model->m_formulas, strProperty, values, result);
    if (status == -1)
        RefuseAutomationCall("GetPropertyResult",
                             "the model " + model->m_strModelName + " has no property formula \"" + strProperty + "\"");
    else if (status != 0)
    {
        CString why;
        why.Format("the property formula \"%s\" could not be calculated (status %d)", strProperty.GetString(), status);
        RefuseAutomationCall("GetPropertyResult", why);
    }
    // For other failures the answer is whatever the calculation left in `result`, which started as
    // 1e30.
    if (status == -1)
        return 1e30;
    return result;
}

namespace
{
// The listing of the open model and its local models: a document of the root
// element with one "Model" element for each model, named so and filled by
// `write`; nothing changes without a model.
void ListOpenModels(CString* pXml, const char* rootName,
                    const std::function<void(CQuorModelFile& model, CXmlElement& element)>& write)
{
    const std::vector<CQuorModelFile*> models = OpenModelFiles();
    if (models.empty())
        return;
    CXmlDocument doc;
    CXmlElement root = doc.Create(rootName);
    for (CQuorModelFile* model : models)
    {
        CXmlElement element = root.AddChild("Model");
        // The name is the element's own text; what `write` adds comes after it as child elements.
        element.SetText(model->m_strModelName);
        write(*model, element);
    }
    *pXml = SerializeXml(doc);
}
} // namespace

void CDocumentAutomation::GetPropertyCalculator(CString* pXml)
{
    ListOpenModels(pXml, "DataInfo",
                   [](CQuorModelFile& model, CXmlElement& element)
                   {
                       for (int i = 0; i < model.m_formulas.GetSize(); ++i)
                           WritePropertyFormulaXml(element, *model.m_formulas[i]);
                   });
}

// Both outputs are written together or not at all: with an unknown model or a failed lookup of the
// formula they keep what the caller had in them.
void CDocumentAutomation::GetPropertyArgs(const CString& strModel, const CString& strProperty, CString* pArgs,
                                          CString* pRanges)
{
    CQuorModelFile* model = ModelNamedOrRefuse("GetPropertyArgs", strModel);
    if (!model)
        return;
    CStringArray inputs;
    // A bound that the lookup leaves alone stays 1e30 and is written out as such. "%f" gives six
    // decimals, so 0.5 becomes 0.500000.
    double start = 1e30;
    double end = 1e30;
    if (!::GetPropertyArgs(model->m_formulas, strProperty, inputs, start, end))
        return;
    CXmlDocument args;
    CXmlElement dependent = args.Create("DependentProperties");
    for (int i = 0; i < inputs.GetSize(); ++i)
        dependent.AddChild("Property").SetText(inputs[i]);
    *pArgs = SerializeXml(args);
    CXmlDocument ranges;
    CXmlElement root = ranges.Create("Ranges");
    CString text;
    text.Format("%f", start);
    root.AddChild("StartRange").SetText(text);
    text.Format("%f", end);
    root.AddChild("EndRange").SetText(text);
    *pRanges = SerializeXml(ranges);
}

// ---- External models and nonlinear equations ----------------------------------------

namespace
{
// The blocks of the external-model engine's instance sorted by name; none
// without a current model or an instance.
std::vector<ExternalModelBlockView> InstanceBlocks(IExternalModels& engine)
{
    if (!CurrentModel() || !engine.HasInstance())
        return {};
    std::vector<ExternalModelBlockView> blocks = engine.GetBlockViews();
    // Blocks of the same name, which different owner models may have, keep the engine's order
    // among themselves.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const ExternalModelBlockView& a, const ExternalModelBlockView& b) { return a.name < b.name; });
    return blocks;
}

CString Number(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}
} // namespace

// Without blocks the text is left untouched, even if the engine has variables. With blocks it is
// written even when all of them are suppressed; the list element is then empty.
void CDocumentAutomation::GetExternalModels(CString* pXml)
{
    IExternalModels& engine = Services::Get().externalModels();
    const std::vector<ExternalModelBlockView> blocks = InstanceBlocks(engine);
    if (blocks.empty())
        return;
    CXmlDocument doc;
    CXmlElement root = doc.Create("ExternalModels");
    CXmlElement list = root.AddChild("ExternalModelBlocks");
    for (const ExternalModelBlockView& b : blocks)
    {
        ExternalModelBlockData data;
        // A block is left out only when its data could be read and says it is suppressed; one
        // whose data cannot be read is listed.
        if (engine.GetBlockData(b.name, b.ownerModel, data) && data.suppressed)
            continue;
        CXmlElement block = list.AddChild("Block");
        block.AddChild("Name").SetText(b.name);
        block.AddChild("Location").SetText(b.filePath);
        CString type;
        type.Format("%d", b.kind);
        block.AddChild("Type").SetText(type);
    }
    const std::vector<CUserDefinedEquationVariable*> variables = engine.GetVariables();
    if (!variables.empty())
    {
        CXmlElement all = root.AddChild("ExternalModelVariables");
        auto flag = [](bool on) { return CString(on ? "true" : "false"); };
        for (const CUserDefinedEquationVariable* v : variables)
        {
            CXmlElement e = all.AddChild("UserEquationVariable");
            e.AddChild("IsNew").SetText(flag(v->m_bIsNew));
            e.AddChild("IsPeriodic").SetText(flag(v->m_bIsPeriodic));
            e.AddChild("VariableType").SetText(v->m_strVariableType);
            e.AddChild("Name").SetText(v->m_strName);
            e.AddChild("QuorName").SetText(v->m_strQuorName);
            e.AddChild("Description").SetText(v->m_strDescription);
            e.AddChild("Min").SetText(Number("%g", v->m_dMin));
            e.AddChild("Max").SetText(Number("%g", v->m_dMax));
            e.AddChild("MinProcess").SetText(Number("%g", v->m_dMinProcess));
            e.AddChild("MaxProcess").SetText(Number("%g", v->m_dMaxProcess));
            e.AddChild("ObjFn").SetText(Number("%g", v->m_dObjFn));
            e.AddChild("Initial").SetText(Number("%g", v->m_dInitial));
            e.AddChild("IsIndependent").SetText(flag(v->m_bIsIndependent));
            // Derived from the specification number, 1 meaning fixed; the number itself follows as
            // "Spec".
            e.AddChild("IsFixed").SetText(flag(v->m_nEngineSpecification == 1));
            e.AddChild("Expanded").SetText(flag(v->m_bExpanded));
            // A variable without a value yet, marked 1e30, shows its initial value: with an
            // initial value of 5 the element reads 5.
            e.AddChild("Value").SetText(Number("%g", v->m_dValue == 1e30 ? v->m_dInitial : v->m_dValue));
            e.AddChild("BlockControlVar").SetText(flag(v->m_bBlockControlVar));
            e.AddChild("DisplayFlag").SetText(flag(v->m_bDisplayFlag));
            e.AddChild("DisplayInternalName").SetText(flag(v->m_bDisplayInternalName));
            CString index;
            index.Format("%d", v->m_nEngineIndex);
            e.AddChild("Index").SetText(index);
            index.Format("%d", v->m_nEngineSpecification);
            e.AddChild("Spec").SetText(index);
            // The arrays are referred to by pointer, so nothing is copied for the loop below.
            const std::pair<const char*, const CArray<double, double>*> periodic[] = {
                {"PeriodicMin", &v->m_periodicMin},
                {"PeriodicMax", &v->m_periodicMax},
                {"PeriodicObjFn", &v->m_periodicObjFn},
                {"PeriodicInitial", &v->m_periodicInitial}};
            // One element for each period, in order and without a number, so a reader tells the
            // periods by position. An empty array adds none.
            for (const auto& [name, values] : periodic)
                for (int i = 0; i < values->GetSize(); ++i)
                    e.AddChild(name).SetText(Number("%g", values->GetAt(i)));
        }
    }
    *pXml = SerializeXml(doc);
}

// Suppressed blocks count here, so the number can exceed the blocks that GetExternalModels lists.
long CDocumentAutomation::GetNumberExternalModels()
{
    return static_cast<long>(InstanceBlocks(Services::Get().externalModels()).size());
}

void CDocumentAutomation::GetNonlinearEquations(CString* pXml)
{
    ListOpenModels(pXml, "NonlinearEquations",
                   [](CQuorModelFile& model, CXmlElement& element)
                   {
                       // A model without variables or equations still has its "Model" element;
                       // only the inner lists are left out.
                       if (model.m_userEquationVariables.GetSize() > 0)
                       {
                           CXmlElement variables = element.AddChild("UserEquationVariables");
                           for (int i = 0; i < model.m_userEquationVariables.GetSize(); ++i)
                               model.m_userEquationVariables[i]->WriteXml(variables);
                       }
                       // Every group and equation, each naming its parent group, as
                       // the model file keeps them: a nested entry is not lost.
                       if (model.m_userEquations.GetSize() > 0)
                       {
                           CXmlElement equations = element.AddChild("UserEquations");
                           for (int i = 0; i < model.m_userEquations.GetSize(); ++i)
                               if (model.m_userEquations[i])
                                   model.m_userEquations[i]->WriteXml(equations);
                       }
                   });
}
