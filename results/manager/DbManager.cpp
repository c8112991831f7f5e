/*
 * Builds a case's solution in memory from the run's context, the model settings and the solution
 * file, then writes it to the results tables. FillSolution adds the case to the solution the
 * manager holds and fills its periods before it reads the solution file, because placing a record
 * looks its period up in the case. Each record lands under a plant node and one of that node's
 * periods, and sorting by name waits until all records are placed. A collector shared by the whole
 * process can take the filled solution and refuse it. WriteSolution writes what was filled before
 * it, with the reference tables ahead of the first case.
 */
#include "results/manager/DbManager.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseTable.h"
#include "formats/RunFiles.h"
#include "formats/engine/EngineContract.h"
#include "formats/SolutionFile.h"
#include "formats/TableFilTable.h"
#include "model/ModelOpenLists.h"
#include "model/PerCaseTables.h"
#include "model/PeriodCaseChanges.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/bridge/UnifiedTagsManager.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"
#include "results/TableMapCache.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace
{

// A static inside a function is built on first use, so a collector can be set during start-up
// regardless of the order in which other statics are built. All managers share this one.
CDbManager::SolutionCollector& Collector()
{
    static CDbManager::SolutionCollector collector;
    return collector;
}

double Now()
{
    return static_cast<double>(COleDateTime::GetCurrentTime());
}

// Whole seconds between two OLE dates, rounded half away from zero.
long SecondsBetween(double from, double to)
{
    // A date of 0 means the time was not set; without this test the difference would come out as
    // the seconds of a whole OLE date.
    if (from == 0 || to == 0)
        return 0;
    // An OLE date counts days, so a difference of 0.5 gives 43200 seconds and one of 0.00001
    // (0.864 seconds) gives 1.
    return static_cast<long>(std::lround((to - from) * 86400.0));
}

// The run's assembled case of this number and the main model; null when none.
const CAssembledCase* FindRunCase(const CResultsContext& e, int caseNumber)
{
    // Case 0 is not looked for at all, so callers must be ready for null there as well as when the
    // run has no assembled cases.
    if (caseNumber == 0 || !e.m_pAssembledCases || !e.m_pMainModel)
        return nullptr;
    for (int i = 0; i < e.m_pAssembledCases->GetSize(); ++i)
    {
        const CAssembledCase* a = e.m_pAssembledCases->GetAt(i);
        // The number alone is not enough, since the model name has to agree too; the first entry
        // matching both wins.
        if (a && a->m_nCase == caseNumber && a->m_strModel == e.m_pMainModel->m_strModelName)
            return a;
    }
    return nullptr;
}

// What the case's PERCASE case table changes: its values and texts in order.
PeriodCaseChanges PerCaseChangesOf(const CAssembledCase* pCase)
{
    PeriodCaseChanges changes;
    // A null case is allowed and gives an empty set of changes, so callers can pass the result of
    // FindRunCase straight on.
    const CCaseTable* table = pCase ? FindCaseTable(pCase->m_arrTables, "PERCASE") : nullptr;
    if (!table)
        return changes;
    for (int i = 0; i < table->m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* v = table->m_arrValues[i];
        changes.values.push_back({v->m_strRow, v->m_strColumn, v->m_dValue});
    }
    for (int i = 0; i < table->m_arrTexts.GetSize(); ++i)
    {
        const CCaseText* t = table->m_arrTexts[i];
        changes.texts.push_back({t->m_strRow, t->m_strText});
    }
    return changes;
}

// A value of at most 1e-7 in magnitude becomes 0.
double Clean(double v)
{
    return std::fabs(v) <= 1e-7 ? 0.0 : v;
}

double DateOf(const CSettingDateTime& setting)
{
    return static_cast<double>(setting.GetValue());
}

} // namespace

// Replaces the collector for every manager; an empty one switches the call in FillSolution off.
void CDbManager::SetSolutionCollector(SolutionCollector collector)
{
    Collector() = std::move(collector);
}

// Both pointers are used later without a null test in the fill, so they must be valid and outlive
// the manager's use of them. The creation time is taken once here and later handed to the
// reference tables.
CDbManager::CDbManager(CQuorModelFile* pModel, CResultsContext* pExport)
    : m_version(pExport), m_pModel(pModel), m_pExport(pExport), m_pSolution(std::make_unique<CDbSolution>(pExport)),
      m_dCreated(Now())
{
}

CDbManager::~CDbManager() = default;

// Codes outside 1 to 8 give an empty text; ReadSolutionFile turns such codes into 7 before it
// asks.
CString CDbManager::GetPrimalStatusText(int nStatus)
{
    return nStatus >= 1 && nStatus <= 8 ? CString(SolutionStatusListingCode(nStatus)) : CString();
}

// The first letter decides, with a further letter for M and U. Capitals are expected: "UNBOUNDED"
// gives 4 through its second letter, "UP" gives 7, while "unbounded" and an empty word give 0.
short CDbManager::StatusIdOfWord(const CString& w)
{
    if (w.IsEmpty())
        return 0;
    switch (w[0])
    {
    case 'A': return 10;
    case 'C': return 1;
    case 'F':
    case 'I': return 5;
    case 'M':
        if (w.GetLength() > 3 && w[3] == 'I')
            return 3;
        if (w.GetLength() > 4 && w[4] == 'T')
            return 9;
        return 2;
    case 'N': return 6;
    case 'S': return 8;
    case 'U': return w.GetLength() > 1 && w[1] == 'N' ? 4 : 7;
    default: return 0;
    }
}

// With bExplicit the case number and text come from the arguments, otherwise from the context.
// FALSE means that the solution file could not be read or that the collector refused; the case has
// by then already been added to the solution, and the fill's end time is not set.
BOOL CDbManager::FillSolution(CQuorModelFile* pModel, bool bExplicit, int nCase, const CString& strCaseText)
{
    CResultsContext& e = *m_pExport;
    const CModelSettingValues& s = pModel->m_settings;
    e.LogExport("CDbManager::FillSolution start\n");
    m_dFillStart = Now();

    CDbSolution& sol = *m_pSolution;
    sol.m_nId = e.m_nRunSolutionId;
    sol.m_strSystemVersion = e.m_strSystemVersion.Left(49);
    sol.m_nVolumeBasis = static_cast<short>(s.m_VOLBASIS.GetValue());
    sol.m_bVolumeConversion = s.m_VolumeConversionSectionOn.GetValue() == 1 && s.m_VOLBASIS.GetValue() == 0;
    // A description of a single underscore counts as none, and the solution then keeps the
    // description it had.
    if (!e.m_strRunDescription.IsEmpty() && e.m_strRunDescription != "_")
        sol.m_strDescription = e.m_strRunDescription.Left(22);
    sol.m_dRunStart = e.m_dRunStart;

    // The case.
    int caseNumber = bExplicit ? nCase : e.m_nCase;
    CString text = bExplicit ? strCaseText : e.m_strCaseText;
    e.LogExport("...Create case object and populate\n");
    auto owned = std::make_unique<CDbCase>(caseNumber, m_pExport);
    // The reference is taken before the pointer is moved into the list. The move hands over
    // ownership and leaves the object where it is, so dbCase stays valid when the list grows.
    CDbCase& dbCase = *owned;
    sol.m_cases.push_back(std::move(owned));
    // Without a case text the three title settings are joined with nothing between them, so any
    // blank wanted there has to be part of the titles.
    if (text.IsEmpty())
        text = s.m_TITLE1.GetValue() + s.m_TITLE2.GetValue() + s.m_TITLE3.GetValue();
    text.TrimRight();
    dbCase.m_strDescription = text;
    // The assembled case of this case number and the main model: MODIFIES
    // names the nearest case it modifies; a selection formula makes it a
    // member of a case set.
    const CAssembledCase* assembled = FindRunCase(e, caseNumber);
    if (assembled)
        dbCase.m_strModifies.Format("%d", assembled->m_arrInts1.GetSize() > 0 ? assembled->m_arrInts1[0]
                                                                              : assembled->m_nModifies);
    if (assembled && !assembled->m_strText3.IsEmpty())
    {
        auto set = std::make_unique<CDbCaseSet>(caseNumber, m_pExport);
        set->SetFromAssembledCase(assembled);
        dbCase.m_caseSets.push_back(std::move(set));
    }

    // The default node, market and mode.
    auto node = std::make_unique<CDbNode>(m_pExport);
    node->m_strName = ".";
    node->m_strTag = ".";
    node->m_bDummy = 1;
    // The node takes over the solution's volume basis, which must therefore be set above.
    node->m_nVWBasis = sol.m_nVolumeBasis;
    dbCase.m_nodes.push_back(std::move(node));
    auto market = std::make_unique<CDbMarket>(m_pExport);
    market->m_strName = market->m_strTag = ".";
    market->m_strDescription = "Dummy Market";
    market->m_bDummy = 1;
    dbCase.m_markets.push_back(std::move(market));
    auto mode = std::make_unique<CDbMode>(m_pExport);
    mode->m_strName = mode->m_strTag = ".";
    mode->m_strDescription = "Dummy Mode";
    mode->m_bDummy = 1;
    dbCase.m_modes.push_back(std::move(mode));

    // The solution state.
    e.LogExport("...Create solution state object and populate\n");
    auto state = std::make_unique<CDbSolutionState>(m_pExport);
    state->m_dObjective = e.m_dObjective;
    state->m_nStatus = StatusIdOfWord(e.m_strRunStatusWord);
    state->m_nPasses = static_cast<short>(e.m_nPasses);
    // The state starts with one default out-of-tolerance entry rather than an empty list.
    state->m_outOfTol.push_back(CDbOutofTol());
    dbCase.m_states.push_back(std::move(state));

    dbCase.m_nSolveTime = SecondsBetween(e.m_dCaseStart, e.m_dCaseEnd);
    // The total counts from the start of the run, not of the case, so in a run of several cases it
    // also covers the cases before this one.
    dbCase.m_nTotalTime = SecondsBetween(e.m_dRunStart, Now());
    // The solver that solved the case, and which of the two solve sequences
    // it ran (both on CLP).
    dbCase.m_strOptimizer = s.m_UseCplex.GetValue() != 0 ? "CLP (CPLEX)" : "COIN-OR CLP";
    // The version within the column's 15 characters: "CLP 1.17.6" rather
    // than a cut "COIN-OR CLP 1.1".
    dbCase.m_strOptimizerVersion = e.m_strOptimizerVersion;
    // "COIN-OR CLP 1.17.6" has 18 characters; without its first 8 it is "CLP 1.17.6", with 10. A
    // text of at most 15 characters keeps its prefix.
    if (dbCase.m_strOptimizerVersion.GetLength() > 15 && dbCase.m_strOptimizerVersion.Left(8) == "COIN-OR ")
        dbCase.m_strOptimizerVersion = dbCase.m_strOptimizerVersion.Mid(8);

    e.LogExport("...get notes from generate settings and update case notes\n");
    const CSettingStr* notes[20] = {&s.m_NOTE1,  &s.m_NOTE2,  &s.m_NOTE3,  &s.m_NOTE4,  &s.m_NOTE5,
                                    &s.m_NOTE6,  &s.m_NOTE7,  &s.m_NOTE8,  &s.m_NOTE9,  &s.m_NOTE10,
                                    &s.m_NOTE11, &s.m_NOTE12, &s.m_NOTE13, &s.m_NOTE14, &s.m_NOTE15,
                                    &s.m_NOTE16, &s.m_NOTE17, &s.m_NOTE18, &s.m_NOTE19, &s.m_NOTE20};
    // Trailing blanks go before the cut to 24 characters, so a blank that becomes the last
    // character through the cut itself stays.
    for (int i = 0; i < 20; ++i)
    {
        CString note = notes[i]->GetValue();
        note.TrimRight();
        dbCase.m_notes[i] = note.Left(24);
    }

    // Without engine parameters the case counts as not limited, and only the value 1 counts as
    // limited.
    dbCase.m_bLimitedByMinMax = e.m_pEngineParameters != nullptr && e.m_pEngineParameters->limitedByMinMax == 1;

    e.LogExport("...update the period array for any changes from a case table\n");
    // Must come before ReadSolutionFile: a record whose period the case does not know is put under
    // the "." period with a warning.
    FillPeriods(dbCase);

    const long type = s.m_ModelType.GetValue();
    std::vector<CString> localNames;
    // For the other model types localNames stays empty, and no plant character is then recognised
    // as a local model.
    if (IsGlobalModelType(type))
    {
        e.LogExport("...global model - load local models\n");
        sol.m_bLocalResults = 0;
        localNames = LocalModelCodes();
        e.LogExport("...global model - finished loading local models\n");
    }

    e.LogExport("...load solution file - primal rows and columns\n");
    if (!ReadSolutionFile(pModel, dbCase, localNames))
        return FALSE;

    e.LogExport("...create database objects\n");
    // Called last, so the collector sees the periods and all sorted records. Its refusal makes the
    // whole fill fail.
    if (Collector() && !Collector()(sol, *pModel))
        return FALSE;
    m_dFillEnd = Now();
    e.LogExport("CDbManager::FillSolution end\n");
    return TRUE;
}

// Gives a periodic model a dummy period and one period for each entry of the list, and gives other
// models exactly one period, dated by the case's place among the per-case rows. Lengths are
// multiplied by the PERIODTIME setting to get days.
void CDbManager::FillPeriods(CDbCase& dbCase)
{
    CResultsContext& e = *m_pExport;
    const CModelSettingValues& s = m_pModel->m_settings;
    const long type = s.m_ModelType.GetValue();
    const bool extended = s.m_UseExtendedTagsOn.GetValue() != 0;
    IExtendedTagLookup& tags = Services::Get().tags();
    const double periodTime = s.m_PERIODTIME.GetValue();
    const double common = DateOf(s.m_CommonStartDate);
    // Done before PeriodList is read below, so that the list reflects the table cache.
    e.RefreshPeriodsFromTableCache();
    if (IsPeriodicModelType(type))
    {
        // The dummy has no days, with both ends at the common start date. Its id of -999 cannot
        // meet the ids of the real periods, which count from 0.
        auto dummy = std::make_unique<CDbPeriod>(m_pExport);
        dummy->m_nId = -999;
        dummy->m_strName = dummy->m_strTag = ".";
        dummy->m_strDescription = "Dummy Period";
        dummy->m_dDays = 0;
        dummy->m_dStart = dummy->m_dStop = common;
        dbCase.m_periods.push_back(std::move(dummy));
        const CQuorPeriodList& list = e.PeriodList();
        // Carries the end of one period to the start of the next: with lengths 1, 2 and 1 and a
        // period time of 30, the periods start 0, 30 and 90 days after the first start.
        double previousStop = common;
        for (int i = 0; i < list.m_periods.GetSize(); ++i)
        {
            const CQuorPeriod& q = *list.m_periods[i];
            auto period = std::make_unique<CDbPeriod>(m_pExport);
            period->m_nId = i;
            period->m_strName = extended ? tags.LookupPeriodCode(q.name) : q.name;
            // The tag is looked up by the code just stored in m_strName, not by the name in the
            // list, so the name must be set first.
            period->m_strTag = extended ? tags.LookupPeriodTag(period->m_strName) : period->m_strName;
            period->m_strDescription = q.text.Left(50);
            period->m_dDays = q.length * periodTime;
            // The reported period counts from 1 while i counts from 0: 3 reports only the period
            // with id 2, and 0 reports them all.
            period->m_bReport = e.m_nReportedPeriod == 0 || e.m_nReportedPeriod == i + 1;
            period->m_bRecurse = q.recurse;
            period->m_bMip = q.mip;
            // A factor outside 0 to 1 is replaced by 1; both limits themselves are kept.
            period->m_dPresentValueFactor = q.pvf > 1 || q.pvf < 0 ? 1 : q.pvf;
            if (i == 0)
            {
                // Starts as a failure, so the date read is used only when the reader sets the
                // status to 0 and the date is positive. Otherwise the first period starts at the
                // common date.
                int status = 1;
                const double first = e.ReadFirstPeriodStartDate(m_pModel, status);
                period->m_dStart = status == 0 && first > 0 ? first : common;
            }
            else
                period->m_dStart = previousStop;
            period->m_dStop = previousStop = period->m_dStart + period->m_dDays;
            dbCase.m_periods.push_back(std::move(period));
        }
        dbCase.m_nMultiPeriod = 1;
        dbCase.SortPeriods();
        return;
    }

    CPerCaseList& perCases = e.PerCases();
    // Only a numbered case of a results export reads the per-case rows here; in other runs the
    // list is used as it stands or not at all.
    if (e.m_nCase > 0 && e.m_nExportKind == CResultsContext::EXPORT_RESULTS)
    {
        // The engine's own copy of PERCASE when it generated the matrix
        // itself, else the model's input table; then the case's changes.
        const PeriodCaseChanges changes = PerCaseChangesOf(FindRunCase(e, e.m_nCase));
        if (s.m_UseVenkMGOn.GetValue() != 0 && s.m_GenerateOn.GetValue() != 0)
            e.ReadPerCaseTable(&changes);
        else
            ReadPerCaseTables(*m_pModel, &changes, perCases);
    }
    auto period = std::make_unique<CDbPeriod>(m_pExport);
    period->m_nId = 0;
    // Standard models: the per-case row of this case names the period.
    const CPerCase* entry = nullptr;
    // Sums the days of the rows ahead of this case's row. With rows of 10, 20 and 15 days and the
    // case on the third, it is 30, and the period starts 30 days after the common date. Without a
    // matching row the sum is not used.
    double before = 0;
    if (e.m_nExportKind == CResultsContext::EXPORT_RESULTS)
        for (int i = 0; i < perCases.GetSize() && !entry; ++i)
        {
            if (perCases[i]->m_nCase == dbCase.m_nId)
                entry = perCases[i];
            else
                before += perCases[i]->m_dLength * periodTime;
        }
    double days = 0;
    if (entry)
    {
        period->m_strName = entry->m_strRowKey.Left(1);
        days = entry->m_dLength * periodTime;
        period->m_strDescription = entry->m_strDescription.Left(50);
        period->m_dStart = common + before;
    }
    else
    {
        // A case without a per-case row gets the dot name and the general period length, and only
        // here does the period carry the objective.
        period->m_strName = ".";
        days = s.m_PeriodLength.GetValue() * periodTime;
        period->m_dStart = common;
        period->m_dObjective = e.m_dObjective;
    }
    period->m_dStop = period->m_dStart + days;
    // The period is named by the first character of its PERCASE row, as the
    // solution's names know it; its tag is the whole row key, so that the
    // cases of rows P1 and P2 keep periods of their own.
    const CString tagged = entry ? entry->m_strRowKey : period->m_strName;
    period->m_strTag = extended ? tags.LookupPeriodTag(tagged) : tagged;
    // A length of 0 is stored as 1 day, but the stop date above was computed from the length as it
    // was, so start and stop are then equal.
    period->m_dDays = days == 0 ? 1 : days;
    period->m_dPresentValueFactor = 1;
    period->m_bRecurse = period->m_bMip = period->m_bReport = 1;
    dbCase.m_periods.push_back(std::move(period));
    dbCase.m_nMultiPeriod = 0;
    dbCase.SortPeriods();
}

// Returns one code for each local model, in list order, or none when the context has no local
// models. ReadSolutionFile compares these codes with the plant part of matrix names.
std::vector<CString> CDbManager::LocalModelCodes() const
{
    std::vector<CString> codes;
    const CResultsContext& e = *m_pExport;
    if (!e.m_pLocalModels)
        return codes;
    const bool extended = m_pModel->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    for (int i = 0; i < e.m_pLocalModels->GetSize(); ++i)
    {
        CString name;
        // An entry in the list of names wins over the model's own name. If neither is there, an
        // empty name is kept, so the codes still line up with the models.
        if (e.m_pLocalModelNames && i < e.m_pLocalModelNames->GetSize())
            name = e.m_pLocalModelNames->GetAt(i);
        else if (const CQuorModelFile* local = e.m_pLocalModels->GetAt(i))
            name = local->m_strModelName;
        codes.push_back(extended ? Services::Get().tags().LookupPlantCode(name) : name);
    }
    return codes;
}

// Finds the place for a record and creates the plant's node, and for periodic models its period,
// on first need. A record is not dropped for an unknown period: it goes under ".". strName is
// changed in one case, so the caller must use it after this call, not before.
CDbPrimalPeriod* CDbManager::PrimalPeriodFor(CDbCase& dbCase, const CString& strPlant, const CString& strPeriod,
                                             const CString& strBase, CString& strName)
{
    CDbSolution& sol = *m_pSolution;
    CDbPrimalNode* node = sol.FindPrimalNode(strPlant);
    if (!node)
    {
        sol.m_primalNodes.push_back(std::make_unique<CDbPrimalNode>(strPlant, m_pExport));
        node = sol.m_primalNodes.back().get();
        // Each new node gets its "." period at once; the fallbacks below count on finding it.
        node->AddPeriod(".", 0);
    }
    const CString code = strPeriod.IsEmpty() ? CString(".") : strPeriod;
    if (CDbPrimalPeriod* found = node->FindPeriod(code))
        return found;
    // A blank period under this base is replaced in the caller's name: "Epentrg A" becomes
    // "Epentrg_A", its first seven characters and those from the ninth on staying as they are. The
    // record goes under "." without a warning.
    if (code == " " && strBase == "Epentrg")
    {
        strName = strName.Left(7) + "_" + strName.Mid(8);
        return node->FindPeriod(".");
    }
    const long type = m_pModel->m_settings.m_ModelType.GetValue();
    // Only periodic models add periods to a node, and only those the case has, taking over the id
    // of the case's period. In other models a node keeps its single "." period.
    if (IsPeriodicModelType(type))
        if (const CDbPeriod* casePeriod = dbCase.FindPeriod(code))
            return node->AddPeriod(code, casePeriod->m_nId);
    CString warning;
    warning.Format(" *** WARNING. The period %s of the matrix name %s is not a period of the case.", code.GetString(),
                   strName.GetString());
    m_pExport->SendHostMessage(" ", 1, 0);
    // The text and the length passed with it are both limited to 100 characters, so they agree for
    // long matrix names too.
    m_pExport->SendHostMessage(warning.Left(100), std::min(warning.GetLength(), 100), 1);
    return node->FindPeriod(".");
}

// Reads the whole file, then splits each record's name into base, period and plant, corrects the
// values and files the record under its node and period. FALSE comes only from a file that could
// not be read, before any total or record has been stored.
BOOL CDbManager::ReadSolutionFile(CQuorModelFile* pModel, CDbCase& dbCase, const std::vector<CString>& localModelNames)
{
    CResultsContext& e = *m_pExport;
    const CModelSettingValues& s = pModel->m_settings;
    const CModelSettingValues& es = e.Settings();
    const long type = es.m_ModelType.GetValue();
    const bool extended = es.m_UseExtendedTagsOn.GetValue() != 0;
    const bool venk = es.m_UseVenkMGOn.GetValue() != 0;
    const bool wide = venk || es.m_UseQlavOn.GetValue() != 0;
    IExtendedTagLookup& tags = Services::Get().tags();
    // The run's unified tags, when it names a set: one manager for the whole file.
    std::unique_ptr<IUnifiedTagsManagerWrapper, void (*)(IUnifiedTagsManagerWrapper*)> unified(
        nullptr, IUnifiedTagsManagerWrapper::Destroy);
    if (m_nUnifiedTagsId != 0)
    {
        unified.reset(IUnifiedTagsManagerWrapper::CreateInstance());
        // An unknown id does not stop the case: the manager is dropped, and names are then
        // expanded as if no set had been named.
        if (unified && !unified->SetUnifiedTagsId(m_nUnifiedTagsId))
        {
            CString line;
            line.Format("The unified tags %d are not known: the tags are expanded from the model\n", m_nUnifiedTagsId);
            e.LogExport(line);
            unified.reset();
        }
    }
    // A name's reported tag: the unified tag when the manager has one, else
    // the model's own expansion.
    auto reportedName = [&](const CString& matrixName, bool column)
    {
        // Without extended tags the matrix name itself is reported, and the unified tags are not
        // asked either.
        if (!extended)
            return matrixName;
        if (unified)
        {
            const CString tag = unified->GetTag(matrixName);
            if (!tag.IsEmpty())
                return tag;
        }
        return column ? tags.ExpandColumnTag(static_cast<int>(type), matrixName, FALSE)
                      : tags.ExpandRowTag(static_cast<int>(type), matrixName);
    };
    const CString name = s.m_UseQlavOn.GetValue() != 0 ? "solutionfil.fil" : runfiles::kSolution;
    const CString path = CRunFolderReader::FindRunFile(e.GetRunDirectory(), name);

    SolutionFileData data;
    CString error;
    // The narrow file's doubles file gives the solver's own values, so the
    // stored figures add up to the objective as the solver found it.
    const bool read = wide ? ::ReadSolutionFile(path, data, error, SolutionLayout::Wide)
                           : ReadSolutionFileWithDoubles(path, data, error);
    if (!read)
    {
        e.ReportSolutionFileFailure(path, error);
        return FALSE;
    }
    CDbSolution& sol = *m_pSolution;
    sol.m_nRowCount = data.RowCount();
    sol.m_nColumnCount = data.ColumnCount();
    sol.m_nNonzeros = data.header.nonzeros;
    sol.m_dObjective = data.header.objective;
    CString status(data.header.statusCode.c_str());
    status.TrimRight();
    sol.m_strStatusText = status;

    auto isLocal = [&](const CString& code)
    { return std::find(localModelNames.begin(), localModelNames.end(), code) != localModelNames.end(); };
    // The position split of a global periodic model: period = 8th, plant = 9th character.
    auto positional = [&](const CString& recordName, CString& base, CString& period, CString& plant)
    {
        // "CRDE   1N" gives base "CRDE", period "1" and plant "N", provided the case has period 1
        // and N is a local model's code. On refusal the three outputs are left untouched. One
        // character is compared, so only local codes of one character can match.
        if (recordName.GetLength() != 9 || !dbCase.FindPeriod(recordName.Mid(7, 1)) || !isLocal(recordName.Mid(8, 1)))
            return false;
        base = recordName.Left(7);
        base.TrimRight();
        period = recordName.Mid(7, 1);
        plant = recordName.Mid(8, 1);
        return true;
    };
    // The transfer columns: "T" + the first six characters of each TRANSFER row.
    std::vector<CString> transfers;
    {
        CTableFilTable t;
        // Without a TRANSFER table the list stays empty, and each column beginning with T is then
        // split as a U column.
        if (e.RunFolder().ReadFilTable("TRANSFER", pModel, t, FALSE))
            for (int r = 0; r < t.GetRowCount(); ++r)
                transfers.push_back("T" + t.m_arrRowNames[r].Left(6));
    }
    auto isTransfer = [&](const CString& n)
    { return std::find(transfers.begin(), transfers.end(), n) != transfers.end(); };

    // The columns the engine bounded for global optimisation: the last list
    // of the model's table-cache index.
    const bool goBounding = s.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0;
    std::set<CString> boundedColumns;
    if (goBounding)
    {
        // The table map is read only when the cached list is empty, since reading it is what fills
        // the cache.
        if (e.RunFolder().GetTableMapCache(pModel).m_caseTrailerLists.list12.empty())
            e.RunFolder().ReadTableMap(pModel, TRUE, FALSE);
        // The list is fetched after the possible read, so it holds what was just read.
        const auto& list = e.RunFolder().GetTableMapCache(pModel).m_caseTrailerLists.list12;
        boundedColumns.insert(list.begin(), list.end());
    }

    // Splitting by position starts only after a nine-character OBJFN row or BVBL column has been
    // met, separately for rows and columns. The result therefore depends on the file order, and
    // the records must not be sorted before this loop.
    bool objfnSeen = false, bvblSeen = false;
    for (int i = 0; i < static_cast<int>(data.records.size()); ++i)
    {
        const SolutionRecord& r = data.records[static_cast<size_t>(i)];
        // Rows come before columns in the file: with 3 rows, records 0 to 2 are rows and record 3
        // is the first column.
        const bool column = i >= data.RowCount();
        double v[6];
        // Infinities become plus or minus 1e30 and skip the cleaning; of the rest, tiny amounts
        // such as -5e-8 become 0, so the comparisons with 0 below can be exact.
        for (int k = 0; k < 6; ++k)
            v[k] = IsSolutionPlusInfinity(r.values[k])    ? 1e30
                   : IsSolutionMinusInfinity(r.values[k]) ? -1e30
                                                          : Clean(r.values[k]);
        // A column's sixth value stands for a cost the file leaves at zero.
        const bool objectiveCost = column && IsPeriodicModelType(type) && v[1] != 0 && v[5] == 0;
        // With a cost of 0 and a sixth value of 4.5 the cost becomes 4.5. This has to happen
        // before the active columns are picked, which need a cost other than 0.
        if (column && v[5] != 0 && v[1] == 0)
            v[1] = v[5];
        CString recordName = r.name;
        recordName.TrimRight();
        CString base, period, plant;
        if (!column)
        {
            // In a standard model the whole name is the base, and the record goes under the "."
            // period of the node without a plant name. In the other models the tag lookup splits
            // the name unless the split by position has succeeded.
            if (type == MODELTYPE_STANDARD)
                base = recordName;
            else if (!(type == MODELTYPE_GLOBAL_PERIODIC && objfnSeen && recordName.Left(5) != "OBJFN" &&
                       positional(recordName, base, period, plant)))
                tags.SplitRowName(static_cast<int>(type), recordName, base, period, plant);
            // Set after the split, so the OBJFN row that switches the positions on is itself still
            // split by the tag lookup.
            if (type == MODELTYPE_GLOBAL_PERIODIC && recordName.GetLength() == 9 && recordName.Left(5) == "OBJFN")
                objfnSeen = true;
        }
        else
        {
            // A column beginning with "T" that is not a transfer is split as a "U" column.
            bool renamed = false;
            bool transfer = false;
            if (!recordName.IsEmpty() && recordName[0] == 'T')
            {
                // A listed transfer "TABCDEF" is recognised as it stands, and in a global periodic
                // model also with one more character, as in "TABCDEF1".
                transfer = isTransfer(recordName) || (type == MODELTYPE_GLOBAL_PERIODIC && recordName.GetLength() > 1 &&
                                                      isTransfer(recordName.Left(recordName.GetLength() - 1)));
                if (!transfer)
                {
                    // The U serves the split only; renamed makes sure the T is put back
                    // afterwards.
                    recordName = "U" + recordName.Mid(1);
                    renamed = true;
                }
            }
            const int L = recordName.GetLength();
            bool split = false;
            // Names beginning with ASUP always go to the tag lookup, even when they fit the
            // positions.
            if (type == MODELTYPE_GLOBAL_PERIODIC && bvblSeen)
                split = positional(recordName, base, period, plant) && recordName.Left(4) != "ASUP";
            if (type == MODELTYPE_GLOBAL_PERIODIC && L == 9 && recordName.Left(4) == "BVBL")
                bvblSeen = true;
            if (type == MODELTYPE_STANDARD)
                base = recordName;
            else if (!split)
                tags.SplitColumnName(static_cast<int>(type), recordName, base, period, plant);
            // Noted before the base is changed below, so it describes the base as the split
            // returned it.
            const bool baseBlank = !base.IsEmpty() && base.Right(1) == " ";
            if (type == MODELTYPE_PERIODIC)
            {
                if ((period.IsEmpty() || baseBlank) && !(venk && L == 10 && recordName[0] == 'Q'))
                {
                    // When the split found no period, the last character is taken as the period:
                    // "ABCDE2" becomes base "ABCDE" and period "2". XPSPAN and XPENALTY are whole
                    // names and keep their last letter, which leaves them under ".".
                    if (period.IsEmpty() && recordName != "XPSPAN" && recordName != "XPENALTY" && L > 0)
                    {
                        base = recordName.Left(L - 1);
                        period = recordName.Right(1);
                    }
                    base.TrimRight();
                }
            }
            else if (type == MODELTYPE_GLOBAL)
            {
                // A base of eight characters without a plant still has the plant attached:
                // "ABCDEFGN" becomes base "ABCDEFG" and plant "N".
                if (base.GetLength() == 8 && plant.IsEmpty())
                {
                    base = recordName.Left(7);
                    plant = recordName.Right(1);
                }
                else if (baseBlank)
                    base.TrimRight();
            }
            else if (type == MODELTYPE_GLOBAL_PERIODIC && baseBlank)
                base.TrimRight();
            if (renamed)
            {
                // Both the base and the full name get their T back before the record is placed and
                // its reported name is built.
                base = "T" + base.Mid(1);
                recordName = "T" + recordName.Mid(1);
            }
            // Inter-plant columns keep only a plant code of a local model.
            if (IsGlobalModelType(type) && (recordName.Left(4) == "ICST" || recordName.Left(4) == "IPRC") &&
                (localModelNames.empty() || !isLocal(plant)))
                plant.Empty();
            // A transfer joins two plants: it is the global model's column
            // (its name's plant codes are its ends, not its owner).
            if (transfer)
                plant.Empty();
        }

        // Placed only now, when plant and period are final. The call can also change recordName,
        // so the reported name is built after it.
        CDbPrimalPeriod* target = PrimalPeriodFor(dbCase, plant, period, base, recordName);
        auto p = std::make_unique<CDbPrimal>();
        p->m_strBaseName = base;
        p->m_strReportedName = reportedName(recordName, column);
        p->m_nSequence = r.index;
        // A status outside 1 to 8 is shown as status 7, so a record does not end up with an empty
        // status.
        p->m_strStatus = GetPrimalStatusText(r.status < 1 || r.status > 8 ? 7 : r.status);
        // Only five of the six values are stored; the sixth has served its purpose in the cost
        // above.
        for (int k = 0; k < 5; ++k)
            p->m_values[k] = v[k];
        p->m_bObjectiveCost = objectiveCost;
        // Columns the nonlinear solver bounded for global optimisation get
        // their own bounds back: a lower bound of -10 x the upper is 0, and
        // the upper bound is open.
        if (column && goBounding && boundedColumns.count(base))
        {
            // With an upper bound of 50 and a lower bound of -500 the lower becomes 0; a lower
            // bound of -400 would stay. The test must come before the upper bound is opened, as it
            // compares the two.
            if (p->m_values[2] == -10 * p->m_values[3])
                p->m_values[2] = 0;
            p->m_values[3] = 1e30;
        }
        if (column)
        {
            // The active list holds plain pointers to records owned by m_columns, so the pointer
            // is taken before the move below empties p. Sorting moves the owning pointers and not
            // the records, which keeps these valid. A column is active with a cost other than 0
            // and an activity above 1e-6 in magnitude.
            if (p->m_values[1] != 0 && std::fabs(p->m_values[0]) > 1e-6)
                target->m_activeColumns.push_back(p.get());
            target->m_columns.push_back(std::move(p));
        }
        else
            target->m_rows.push_back(std::move(p));
    }

    // Nodes by name; records by name in every period (active columns stay in file order).
    std::sort(sol.m_primalNodes.begin(), sol.m_primalNodes.end(),
              [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
    const bool periodic = IsPeriodicModelType(type);
    for (auto& node : sol.m_primalNodes)
    {
        // Other models have just the "." period here, which takes the name of the case's first
        // period. That has to wait until all records are placed, because placing them looks the
        // period up as ".".
        if (periodic)
            std::stable_sort(node->m_periods.begin(), node->m_periods.end(),
                             [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
        else if (!node->m_periods.empty() && !dbCase.m_periods.empty())
            node->m_periods.front()->m_strName = dbCase.m_periods.front()->m_strName;
        for (auto& p : node->m_periods)
        {
            SortPrimalsByName(p->m_rows);
            SortPrimalsByName(p->m_columns);
            // Comes after both sorts, since they change the positions of the records.
            p->ResetIndex();
        }
    }
    return TRUE;
}

// Writes the solution that FillSolution has built, so it has to run after it. Only the solution's
// own write decides the result.
BOOL CDbManager::WriteSolution(bool bFirstCase)
{
    CResultsContext& e = *m_pExport;
    m_dWriteStart = Now();
    const CModelSettingValues& s = e.Settings();
    if (bFirstCase && ResultsFileTablesDeclared(s))
    {
        // Made here, for the one case that writes them: the code tables hold
        // fixed texts and the settings' names and types, which no case changes.
        BuildReferenceTables(m_pExport, m_pModel ? m_pModel->m_settings : GetDefaultModelSettings(), m_dCreated,
                             m_referenceTables, m_version);
        // Their results are not looked at: a code table that cannot be written
        // does not stop the solution.
        m_version.WriteTable();
        for (CDbEnumTable& t : m_referenceTables)
            t.WriteTable();
        WriteSettingDefaults(e, GetDefaultModelSettings());
    }
    // The PrKpi table is cleared before each case's write, not just the first, and only when a
    // results database is open.
    if (e.Tables().GetOpenDatabase())
        e.Tables().DeleteTableForRewrite("PrKpi");
    const BOOL ok = m_pSolution->WriteToDatabase(bFirstCase, e.m_bScenarioBatch);
    // Taken whether or not the write succeeded, so a failed write has its end time too.
    m_dWriteEnd = Now();
    return ok;
}
