/*
 * Runs one parametric study by passing records to the stepper through its handle and taking
 * results, messages and finished steps back through registered callbacks. Parameters and display
 * items that the stepper accepts get an object here, and results are later attached to these
 * objects by tag. So objects must be loaded before results arrive, and a control object must be
 * attached before unknown names can be excluded. Exclusion has to come before the table writers,
 * which skip flagged objects. Listing lines gather in m_Lines along the way and are written at the
 * end.
 */
#include "analysis/parametric/ParametricAnalysis.h"

#include "analysis/base/DisplayItems.h"

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"

#include <cstring>
#include <fstream>

namespace
{

// The tag of the objective. It is no row or column to look up, so the lookups below treat it apart
// and read its value from the control object.
const char kObjective[] = "OBJFN";

// The analysis whose study runs now: the stepper's run messages go to its listing too.
CParametricAnalysis* g_current = nullptr;

// This callback gets no context pointer, unlike the result callbacks, so it finds its analysis
// through g_current. The text is copied by its length before it becomes a CString; with no current
// analysis it goes to the run log alone.
void StudyRunMessage(const char* text, int length, int severity)
{
    WriteRunMessage(text, length, severity);
    if (g_current != nullptr)
        g_current->m_Lines.emplace_back(std::string(text, static_cast<std::size_t>(length)).c_str());
}

int StudyPump()
{
    return AnalysisStopAsked() ? 1 : 0;
}

// The context is the pointer the constructor registered, so the analysis must stay at the same
// address while its study is open.
void ResultCallback(void* context, const char* name, double value, double activity, int variable, int group,
                    double marginal, int xprod, double xprodValue, unsigned char isDisplay, int parametricCase)
{
    static_cast<CParametricAnalysis*>(context)->AddResult(name, value, activity, variable, group, marginal, xprod,
                                                          xprodValue, isDisplay, parametricCase);
}

void MessageCallback(void* context, const char* text)
{
    static_cast<CParametricAnalysis*>(context)->AddMessage(text);
}

// A null case number becomes 0 and a null text becomes empty, so ExportStep needs no check of its
// own.
void ExportStepCallback(void* context, int* caseNumber, const char* caseText)
{
    static_cast<CParametricAnalysis*>(context)->ExportStep(caseNumber != nullptr ? *caseNumber : 0,
                                                           caseText != nullptr ? caseText : "");
}

void Copy(char (&field)[1000], const CString& text)
{
    // strncpy writes no terminator when the text fills the count, hence the explicit one at index
    // 999. A text of 1200 characters is cut to its first 999.
    std::strncpy(field, text.GetString(), 999);
    field[999] = '\0';
}

// Gives -1, 0 or 1, so 2 against 5 is -1. A NaN on either side fails both tests and counts as
// equal.
int Sign(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string Name(const CString& s)
{
    return s.GetString();
}

} // namespace

int CompareDisplayObjsByTag(const CDisplayObj& a, const CDisplayObj& b)
{
    const int c = a.m_strTag.Compare(b.m_strTag);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareParaObjsByGroup(const CParaObj& a, const CParaObj& b)
{
    // The group numbers are compared as doubles, which hold a 32-bit int exactly; a subtraction
    // could overflow.
    return Sign(a.m_nGroupID, b.m_nGroupID);
}

int CompareParaResultsByValue(const CParaResult& a, const CParaResult& b)
{
    return Sign(a.m_dValue, b.m_dValue);
}

// A linear search by tag. The vector keeps ownership; the pointer stays good when the vector
// grows, since the objects live on the heap, but not once the object is removed.
CDisplayObj* FindDisplayObj(const std::vector<std::unique_ptr<CDisplayObj>>& objects, const CDisplayObj& object)
{
    for (const auto& o : objects)
        if (CompareDisplayObjsByTag(*o, object) == 0)
            return o.get();
    return nullptr;
}

CParametricAnalysis::CParametricAnalysis(CQuorModelFile& model, BYTE writeKwr)
{
    const CModelSettingValues& s = model.m_settings;
    m_bPeriodic = model.IsPeriodic() ? 1 : 0;
    m_bGlobal = model.IsGlobal() ? 1 : 0;
    m_bWriteKwr = writeKwr;
    m_strModelFolder = model.GetModelDirectory();
    CreateParametricAnalysisForQUOR(&m_hStudy, PathToUtf8(m_strModelFolder).c_str(), m_bGlobal, m_bPeriodic,
                                    s.m_VENK_NonlinearPresolve.GetValue() != 0 ? 1 : 0,
                                    s.m_UseVenkMGOn.GetValue() != 0 ? 1 : 0, s.m_ParametricCaseToAnalyze.GetValue(),
                                    s.m_WriteDatabase.GetValue() != 0 ? 1 : 0, m_bWriteKwr);
    // Registers this object as the context of the callbacks. Run messages reach its listing from
    // the next statement on, when g_current points here; a newer analysis would take them over.
    SetQuorCallBacks(m_hStudy, this, StudyRunMessage, StudyPump, ResultCallback, MessageCallback, ExportStepCallback);
    g_current = this;
}

CParametricAnalysis::~CParametricAnalysis()
{
    // The study is closed while g_current and the members are still in place, so a message sent
    // during the cleanup still finds its listing. The pointer is cleared only if no other analysis
    // has replaced it.
    CleanUpSolver();
    if (g_current == this)
        g_current = nullptr;
}

void CParametricAnalysis::CleanUpSolver()
{
    if (m_hStudy != nullptr)
        CleanUpParametricSolver(&m_hStudy);
    // The null handle makes a second call do nothing, so the study can be closed early and the
    // destructor still runs.
    m_hStudy = nullptr;
}

void CParametricAnalysis::AttachControlObject(IQLAV_Control* control)
{
    // The control object is borrowed: it is not deleted here, and it must outlive the steps that
    // read values from it.
    m_pSolverControl = control;
    SetControlObject(m_hStudy, control);
}

BOOL CParametricAnalysis::AddDataObject(const ParametricDataRecord& record)
{
    return AddParametricDataObject(m_hStudy, &record) != 0 ? TRUE : FALSE;
}

BOOL CParametricAnalysis::AddDisplayObject(const ParametricDisplayRecord& record)
{
    return AddParametricDisplayObject(m_hStudy, &record) != 0 ? TRUE : FALSE;
}

BOOL CParametricAnalysis::ProcessDataObjects()
{
    return ProcessParametricDataObject(m_hStudy) != 0 ? TRUE : FALSE;
}

BOOL CParametricAnalysis::Solve(int proveGlobal, int linearInitialization)
{
    return SolveParametricProblem(m_hStudy, proveGlobal, linearInitialization) != 0 ? TRUE : FALSE;
}

void CParametricAnalysis::RetrieveResults()
{
    RetrieveParametricResult(m_hStudy);
}

void CParametricAnalysis::AddParameters(const std::vector<ParametricParameter>& parameters)
{
    for (const ParametricParameter& p : parameters)
    {
        // The record has three arrays of 1000 characters, so it is built on the heap and not on
        // the stack.
        auto record = std::make_unique<ParametricDataRecord>();
        record->type = p.type;
        record->initial = p.initial;
        record->delta = p.delta;
        record->final = p.final;
        record->group = p.group;
        record->xprod = p.xprod;
        Copy(record->name, p.name);
        Copy(record->name2, p.name);
        Copy(record->description, p.description);
        // A refused parameter gets no object, no scale and no conversion, and the loop goes on
        // with the next one.
        if (!AddDataObject(*record))
            continue;
        if (p.type == 5)
            SetParametricLimitScale(m_hStudy, p.name, p.scale);
        // An empty function tests false, so a limit without a property formula gets its scale but
        // no conversion.
        if (p.type == 5 && p.convert)
            SetParametricLimitConversion(m_hStudy, p.name, p.convert);
        auto object = std::make_unique<CParaObj>(p.name);
        object->m_strDescription = p.description;
        // The ID is the position among the accepted parameters, so refusals leave no gap: if the
        // second of three is refused, the others get 0 and 1.
        object->m_nID = static_cast<int>(m_dataObjects.size());
        object->m_dValueBegin = p.initial;
        object->m_dValueDelta = p.delta;
        object->m_dValueEnd = p.final;
        object->m_nGroupID = p.group;
        object->m_nXprodID = p.xprod;
        object->m_nType = p.type;
        m_dataObjects.push_back(std::move(object));
    }
}

void CParametricAnalysis::LoadDisplays(CQuorModelFile& model, const std::vector<CString>& periodTags)
{
    auto add = [&](const CString& name, const CString& period, const CString& description)
    {
        auto record = std::make_unique<ParametricDisplayRecord>();
        Copy(record->name, name);
        Copy(record->period, period);
        Copy(record->description, description);
        if (!AddDisplayObject(*record))
            return;
        // The stepper gets name and period apart, while the object's tag is the two joined, so
        // "ABCDEFG" with period "1" takes the results reported under "ABCDEFG1".
        auto object = std::make_unique<CDisplayObj>(name + period);
        object->m_strDescription = description;
        object->m_nID = static_cast<int>(m_displayObjects.size());
        m_displayObjects.push_back(std::move(object));
    };
    for (const DisplayItem& item : ReadDisplayItems(model, m_bPeriodic ? periodTags : std::vector<CString>()))
        add(item.name, item.period, item.description);
    // Looks among the items already accepted, so an OBJFN item of the model keeps its own
    // description and is not added twice.
    if (FindDisplayObj(m_displayObjects, CDisplayObj(kObjective)) == nullptr)
        add(kObjective, CString(), "Objective Function");
}

void CParametricAnalysis::ExcludeUnknownNames()
{
    IQVTMgr* problem = nullptr;
    // Without a control object or a problem there is nothing to look names up in, so nothing is
    // excluded.
    if (m_pSolverControl == nullptr || m_pSolverControl->AttachToProblem(problem) != 0 || problem == nullptr)
        return;
    for (auto& p : m_dataObjects)
    {
        // Types 3 and 5 act on rows, the other types on columns. A type 1 parameter whose name
        // exists only as a row is therefore excluded.
        const bool onRow = p->m_nType == 3 || p->m_nType == 5;
        if ((onRow ? problem->FindRow(Name(p->m_strTag)) : problem->FindColumn(Name(p->m_strTag))) < 0)
            p->m_bExcluded = 1;
    }
    for (auto& d : m_displayObjects)
    {
        if (d->m_strTag == kObjective)
            continue;
        // A display item may be either a row or a column, so it is excluded only when both lookups
        // give a negative index.
        if (problem->FindRow(Name(d->m_strTag)) < 0 && problem->FindColumn(Name(d->m_strTag)) < 0)
        {
            // The object stays in the list and is only flagged, so the IDs of the others do not
            // shift.
            d->m_bExcluded = 1;
            const CString line =
                "The display item " + d->m_strTag + " is no row or column of the problem; it is left out";
            WriteRunMessage(line, RUNMSG_WARNING);
            m_Lines.push_back(line);
        }
    }
}

void CParametricAnalysis::AddResult(const char* name, double value, double activity, int variable, int group,
                                    double marginal, int xprod, double xprodValue, BYTE isDisplay, int parametricCase)
{
    CParaResult r;
    r.m_dValue = value;
    r.m_dActivity = activity;
    r.m_nVariableID = variable;
    r.m_nGroupID = group;
    r.m_dMarginalValue = marginal;
    r.m_nXprodID = xprod;
    r.m_dXprodValue = xprodValue;
    r.m_nParametricCaseID = parametricCase;
    const CString tag = name != nullptr ? name : "";
    // The flag picks the list because one name can be both a parameter and a display item. Every
    // object with the tag gets a copy of the result; a tag that matches none drops it.
    if (isDisplay != 0)
    {
        for (auto& d : m_displayObjects)
            if (d->m_strTag == tag)
                d->m_results.push_back(r);
    }
    else
        for (auto& p : m_dataObjects)
            if (p->m_strTag == tag)
                p->m_results.push_back(r);
}

// Messages are held here, cut to 999 characters, until WriteDisplayMessages passes them on. A null
// text is kept as an empty message.
void CParametricAnalysis::AddMessage(const char* text)
{
    std::string s = text != nullptr ? text : "";
    if (s.size() > 999)
        s.resize(999);
    m_messages.emplace_back(s.c_str());
}

void CParametricAnalysis::WriteDisplayMessages()
{
    for (const CString& m : m_messages)
    {
        WriteRunMessage(m, RUNMSG_WARNING);
        m_Lines.push_back(m);
    }
    // Emptied so that a later call writes just the messages that came in since.
    m_messages.clear();
}

// Lists the display values of the step just solved, then stores the solution if solve cases are
// enabled. The m_onStep hook runs last, so it finds the listing lines and the stored case in
// place.
void CParametricAnalysis::ExportStep(int caseNumber, const CString& caseText)
{
    ++m_nStepsExported;
    m_Lines.push_back(" ");
    m_Lines.push_back(" --- " + caseText);
    if (m_pSolverControl != nullptr)
        for (const auto& d : m_displayObjects)
        {
            if (d->m_bExcluded)
                continue;
            double v = 0;
            const std::string name = Name(d->m_strTag);
            if (d->m_strTag == kObjective)
                m_pSolverControl->GetObjectiveValue(v);
            else if (m_pSolverControl->GetColumnValue(name, v) != 0)
                m_pSolverControl->GetRowActivity(name, v);
            CString line;
            line.Format("     Display Variable %s = %.6f", d->m_strTag.GetString(), v);
            m_Lines.push_back(line);
        }
    WriteRunMessage(" --- " + caseText, RUNMSG_INFO);
    if (m_pSolverControl != nullptr && m_solveCases.Enabled())
    {
        double objective = 0;
        m_pSolverControl->GetObjectiveValue(objective);
        m_solveCases.Store(*m_pSolverControl, caseText, objective);
    }
    if (m_onStep)
        m_onStep(caseNumber, caseText);
}

BOOL CParametricAnalysis::WriteAnalysisHeader()
{
    m_strAnalysisTable = "PrParametricAnalysis";
    return CSolutionAnalysis::WriteAnalysisHeader();
}

BOOL CParametricAnalysis::WriteVariables()
{
    AnalysisTableRows objects;
    objects.table = "PrParaObj";
    // The row indices below follow the order of this list, so a field put in the middle shifts
    // every index after it. Kind 0 is filled through integer, 1 through text and 2 through number.
    objects.fields = {{"SolutionID", 0, 0}, {"CaseID", 0, 0},       {"VariableID", 0, 0}, {"GroupID", 0, 0},
                      {"Name", 1, 50},      {"Description", 1, 80}, {"ValueBegin", 2, 0}, {"ValueDelta", 2, 0},
                      {"ValueEnd", 2, 0},   {"Type", 0, 0},         {"XprodID", 0, 0}};
    AnalysisTableRows results;
    results.table = "PrParaResult";
    results.fields = {{"SolutionID", 0, 0}, {"CaseID", 0, 0},     {"VariableID", 0, 0},
                      {"GroupID", 0, 0},    {"Value", 2, 0},      {"Activity", 2, 0},
                      {"XprodID", 0, 0},    {"XprodValue", 2, 0}, {"ParametricCaseID", 0, 0}};
    for (const auto& p : m_dataObjects)
    {
        if (p->m_bExcluded)
            continue;
        auto& o = objects.AddRow();
        o[0].integer = m_nSolutionID;
        o[1].integer = m_nCaseID;
        o[2].integer = p->m_nID;
        o[3].integer = p->m_nGroupID;
        o[4].text = p->m_strName;
        o[5].text = p->m_strDescription;
        o[6].number = p->m_dValueBegin;
        o[7].number = p->m_dValueDelta;
        o[8].number = p->m_dValueEnd;
        o[9].integer = p->m_nType;
        // The first result's number wins over the one the parameter was given: with -1 on the
        // parameter and 2 on its first result, 2 is written.
        o[10].integer = p->m_results.empty() ? p->m_nXprodID : p->m_results.front().m_nXprodID;
        for (const CParaResult& r : p->m_results)
        {
            auto& row = results.AddRow();
            row[0].integer = m_nSolutionID;
            row[1].integer = m_nCaseID;
            row[2].integer = p->m_nID;
            // The group comes from the parameter here, whereas WriteDisplays takes it from each
            // result.
            row[3].integer = p->m_nGroupID;
            row[4].number = r.m_dValue;
            row[5].number = r.m_dActivity;
            row[6].integer = r.m_nXprodID;
            row[7].number = r.m_dXprodValue;
            row[8].integer = r.m_nParametricCaseID;
        }
    }
    // Parameters are stored before their results; if the first store fails, the second is not
    // tried and the method returns FALSE.
    return Store(objects) && Store(results) ? TRUE : FALSE;
}

BOOL CParametricAnalysis::WriteDisplays()
{
    AnalysisTableRows displays;
    displays.table = "PrDisplay";
    displays.fields = {
        {"SolutionID", 0, 0}, {"CaseID", 0, 0}, {"DisplayID", 0, 0}, {"Name", 1, 50}, {"Description", 1, 80}};
    AnalysisTableRows results;
    results.table = "PrDisplayResult";
    results.fields = {{"SolutionID", 0, 0}, {"CaseID", 0, 0},     {"DisplayID", 0, 0},       {"GroupID", 0, 0},
                      {"VariableID", 0, 0}, {"Value", 2, 0},      {"Activity", 2, 0},        {"MarginalValue", 2, 0},
                      {"XprodID", 0, 0},    {"XprodValue", 2, 0}, {"ParametricCaseID", 0, 0}};
    for (const auto& d : m_displayObjects)
    {
        // The objective is written whatever its flag says.
        if (d->m_bExcluded && d->m_strTag != kObjective)
            continue;
        auto& o = displays.AddRow();
        o[0].integer = m_nSolutionID;
        o[1].integer = m_nCaseID;
        o[2].integer = d->m_nID;
        o[3].text = d->m_strName;
        o[4].text = d->m_strDescription;
        for (const CParaResult& r : d->m_results)
        {
            auto& row = results.AddRow();
            row[0].integer = m_nSolutionID;
            row[1].integer = m_nCaseID;
            row[2].integer = d->m_nID;
            // A display item has no group or variable of its own; both come from the result and
            // tell which parameter's step the value belongs to.
            row[3].integer = r.m_nGroupID;
            row[4].integer = r.m_nVariableID;
            row[5].number = r.m_dValue;
            row[6].number = r.m_dActivity;
            row[7].number = r.m_dMarginalValue;
            row[8].integer = r.m_nXprodID;
            row[9].number = r.m_dXprodValue;
            row[10].integer = r.m_nParametricCaseID;
        }
    }
    return Store(displays) && Store(results) ? TRUE : FALSE;
}

BOOL CParametricAnalysis::WriteListing(const CString& path, CString& error) const
{
    // Works on a copy, so the times line does not stay in m_Lines and a second listing would not
    // carry it twice.
    std::vector<CString> lines = m_Lines;
    lines.push_back(TimesLine());
    return WriteAnalysisListing(path, lines, error);
}
