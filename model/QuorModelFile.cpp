/*
 * Keeps one model's table list, settings and database connection in order and answers queries
 * about them. After a file is read, CompleteLoad fills missing settings, adds the standard tables
 * and sorts the list; the binary search in FindTable, on which many queries rest, needs that
 * order. Anything that appends a table must therefore sort again before the next such lookup.
 * Settings filled by the program are recorded by comparing texts taken before and after, so that
 * they can be told from values read from the file.
 */
#include "model/QuorModelFile.h"

#include <algorithm>

#include "formats/RunFiles.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace
{

// One kind together with the names that get it. Several groups may share a kind, as the assay
// library and the distillation tables do.
struct StandardTableGroup
{
    int nKind;
    const char* const* names;
};

// Each list ends with nullptr, and the loops over it rely on that end mark instead of a count. A
// new name must go before it, in the exact case in which the table is looked up.
const char* const kBlending[] = {"DORF",    "DORFOPT", "DORFMAP",  "DORFSUBF", "ADDITIVE", "ADDLEVS",
                                 "BLENDS",  "BLNCAP",  "BLNMIP",   "BLNMIX",   "BLNPROP",  "BLNSPEC",
                                 "BLNTARG", "GBLNMIX", "GBLNSPEC", "INTERACT", "NLPROP",   "PBONUS",
                                 "PROPRNG", "RFG",     "WSPECS",   nullptr};
const char* const kAssayLib[] = {"ASSAYLIB", nullptr};
const char* const kAssays[] = {"ASSAYS", nullptr};
const char* const kDistillation[] = {"CRDALLOC", "CRDBLEND", "CRDCUTS", "CRDDISTL", "CRDPOOLS", "CRDQUAL",
                                     "CRDPCALC", "CRDTANKS", "NEWCUT",  "SWING",    nullptr};
const char* const kShortcut[] = {"MICROCUT", "NCRDCUTS", "ATMDISTL", "VACDISTL",
                                 "NCUTPOOL", "NCRDROWS", "TESTRUN",  nullptr};
const char* const kMiscellaneous[] = {"BOUNDS",   "CASE",    "DISABLE", "DISPLAY",  "EXPERT",   "GASES",    "GOBOUNDS",
                                      "GROUPS",   "INDEX",   "MIP",     "MSGSUP",   "PARAOBJ",  "PCALC",    "PCALCB",
                                      "PERCASE",  "PRNTABS", "RATIO",   "REPORT",   "ROWS",     "RWGRPBLN", "RWGRPUNT",
                                      "RWGRPSTR", "RWXLTS",  "SCALE",   "SOLNKPIS", "SKEDLINK", "SKDSLICE", "SERVERS",
                                      "UNITS",    "USER",    "XBOUNDS", nullptr};
const char* const kRecursion[] = {"CURVE", "NONLIN", "PDIST", "PGUESS", "UPOOL", "VPOOL", nullptr};
const char* const kSupplyDemand[] = {"ALTTAGS", "BUY",     "CRDMIX",  "RECEIVE", "SELL",
                                     "SHIP",    "UTILBUY", "UTILSEL", nullptr};
const char* const kPeriodic[] = {"ACCUQUAL", "PBLNMIX", "PBLNPER", "PBLNSPEC", "PERIODS",
                                 "PINV",     "PSPAN",   "RFORMAT", nullptr};
const char* const kGlobal[] = {"DEMAND",   "DEPOTS", "DINV",  "DEMALLOC", "GSUPPLY", "LOCTAGS",  "MARKETS",
                               "MARKTGRP", "MODELS", "MODES", "PLANTGRP", "SUPPLY",  "TRANSFER", nullptr};
// Kept apart from the periodic names because CompleteLoad adds it for global periodic models only.
const char* const kGlobalPeriodic[] = {"GBLNPER", nullptr};
const char* const kScheduling[] = {"EDITBNDS", "HOLIDAYS", "NOTDAILY", "OTHER",   "SEQUENCE", "SHUTDOWN", "SLICEMAP",
                                   "STATTANK", "SXSKDLNK", "SXSKDSRE", "TIMEOFF", "TNK2TNK",  "TRNSTIME", nullptr};
const char* const kMultiBlend[] = {
    "ZBL_Blenders", "ZBL_Blend_Mix", "ZBL_Blend_Targets", "ZBL_Components",    "ZBL_Config", "ZBL_Initial_Tank_Service",
    "ZBL_Products", "ZBL_Tanks",     "ZBL_Qualities",     "ZBL_Product_Specs", nullptr};
const char* const kSubmodels[] = {"CAPS", "GASPLANT", "PROCLIM", "SUBMODS", nullptr};

// The names of a table list, to add the standard tables each once without
// walking the list for every name. A name counts up to its first NUL, as the
// list's own compare has it.
class CListedTableNames
{
public:
    explicit CListedTableNames(const CAutoDestructArray<CPtrArray, CQuorModelFileTable*>& tables)
    {
        // The extra 200 leaves room for the standard names, so the set seldom has to grow while
        // they are added.
        m_names.reserve(static_cast<std::size_t>(tables.GetSize()) + 200);
        for (int i = 0; i < tables.GetSize(); ++i)
            if (const CQuorModelFileTable* t = tables[i])
                m_names.emplace(t->m_strName.GetString());
    }
    // TRUE when the name was not listed; it is from now on.
    bool Add(const char* name) { return m_names.emplace(name).second; }

private:
    std::unordered_set<std::string> m_names;
};

// Appends an entry (name, kind, no sources) for each name not yet listed.
void AddGroup(CAutoDestructArray<CPtrArray, CQuorModelFileTable*>& tables, CListedTableNames& listed, int nKind,
              const char* const* names)
{
    // A name already in the list is skipped, so a table read from the file keeps its own entry,
    // sources and kind. If two groups held one name, the group added first would decide the kind.
    for (; *names; ++names)
        if (listed.Add(*names))
            tables.Add(new CQuorModelFileTable(*names, nKind));
}

// The first entry whose name equals the given one ignoring case.
CQuorModelFileTable* FindTableNoCase(const CAutoDestructArray<CPtrArray, CQuorModelFileTable*>& tables,
                                     const CString& strName)
{
    // This walks the whole list because the order used by FindTable is case sensitive and cannot
    // serve a search that ignores case. It also works on an unsorted list.
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i]->m_strName.CompareNoCase(strName) == 0)
            return tables[i];
    return nullptr;
}

} // namespace

// One shared object, built at the first call and kept until the process ends; callers get a
// reference to it, not a copy.
const CModelSettingValues& GetDefaultModelSettings()
{
    static const CModelSettingValues defaults;
    return defaults;
}

CQuorModelFile::CQuorModelFile() = default;

// The external model engine is released only by the model that is its own owner model and also
// owns the engine. The order of the tests matters: ExternalModelsReachable must be asked before
// Services::Get is touched.
CQuorModelFile::~CQuorModelFile()
{
    // At the end of the process the services (and the engine with them) may be gone already.
    if (m_pOwnerModel == this && m_bOwnsExternalModelEngine && !m_bSkipExternalModels && ExternalModelsReachable() &&
        Services::Get().externalModels().HasInstance())
        Services::Get().externalModels().ReleaseInstance();
    DeleteUserEquations();
    m_tableDataCache.FreeFileBuffer();
    m_tableDataStreamCache.FreeFileBuffer();
}

// ---------------------------------------------------------------------------
// Small queries

QuorModelType CQuorModelFile::GetModelType() const
{
    return static_cast<QuorModelType>(m_settings.m_ModelType.GetValue());
}

// The comparison must come before SetValue, which would make both sides equal. The flag is only
// ever set here, so changing the type and then back again still leaves it true.
BOOL CQuorModelFile::SetModelType(int nType)
{
    if (nType != m_settings.m_ModelType.GetValue())
        m_bModelTypeChanged = true;
    return m_settings.m_ModelType.SetValue(nType);
}

// The result is one of two spellings: "XLSX" gives "Xlsx", and an empty text or "xlsm" gives
// "Xls".
CString CQuorModelFile::GetWorkbookExtension() const
{
    return m_strWorkbookExt.CompareNoCase("Xlsx") == 0 ? CString("Xlsx") : CString("Xls");
}

void CQuorModelFile::ApplyListingReportEnvironment()
{
    CString value;
    // The variable must hold a number other than zero: "1" turns the reports on, while "0", "yes"
    // or no variable at all turns them off, since atoi gives 0 for text without leading digits.
    bool on = ::GetEnvironmentVariable("LST_REPORT", value) && std::atoi(value) != 0;
    m_settings.m_UseLstReportsOn.SetValue(on ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The table list

void CQuorModelFile::SortTables()
{
    // Must run after tables are added or renamed and before the next FindTable, which may
    // otherwise miss a table that is in the list.
    m_tables.Sort(m_tables.m_pfnCompare);
}

// Needs the list sorted by name, and the case of the name must match. The pointer stays owned by
// the list.
CQuorModelFileTable* CQuorModelFile::FindTable(const CString& strTable) const
{
    // The halving of the C library's bsearch over the list sorted by name
    // (SortTables), comparing the names alone: no probe table is made and a
    // step compares once. The same steps find the same entry among tables of
    // one name (a legacy model's several BLNPROP); an empty slot sorts first.
    std::size_t low = 0, high = static_cast<std::size_t>(m_tables.GetSize());
    // The entry sought, if present, is always in the range from low up to but not including high.
    // Among ASSAYS, BUY and CAPS, a search for CAPS starts with 0 and 3, compares BUY at 1, moves
    // low to 2 and finds CAPS there; a missing name ends with low equal to high.
    while (low < high)
    {
        const std::size_t middle = (low + high) / 2;
        CQuorModelFileTable* table = m_tables[static_cast<INT_PTR>(middle)];
        const int order = table == nullptr ? 1 : strTable.Compare(table->m_strName);
        if (order < 0)
            high = middle;
        else if (order > 0)
            low = middle + 1;
        else
            return table;
    }
    return nullptr;
}

// Finds a table through a probe entry that carries only the name. It does not need the sorted
// order, which makes it the lookup to use while tables are still being added.
CQuorModelFileTable* CQuorModelFile::FindTableLinear(const CString& strTable) const
{
    CQuorModelFileTable probe(strTable);
    return m_tables.Find(&probe);
}

BOOL CQuorModelFile::GetFirstTableSource(const CString& strTable, CString& strFullPath, CString& strPart) const
{
    const CQuorModelFileTable* p = FindTable(strTable);
    if (p && p->HasEnabledSource())
    {
        strFullPath = p->GetSourceFullPath(m_strModelDir, 0);
        strPart = p->GetSourceBracketPart(0);
        return TRUE;
    }
    // Both outputs are emptied on failure, so a caller that reuses its strings does not go on with
    // the path of an earlier table.
    strFullPath.Empty();
    strPart.Empty();
    return FALSE;
}

// The array receives pointers to the table's own sources, not copies, so they must not be used
// after those sources are removed. It is emptied first and stays empty when the result is FALSE.
BOOL CQuorModelFile::GetEnabledTableFiles(const CString& strTable, CTypedPtrArray<CPtrArray, CTableFile*>& files) const
{
    files.RemoveAll();
    const CQuorModelFileTable* p = FindTable(strTable);
    if (!p)
        return FALSE;
    // Both settings must be on; with only one of them, sources are judged as for a model without
    // shortcut distillation.
    BOOL shortcut = m_settings.m_UseQlavOn.GetValue() != 0 && m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0;
    for (int i = 0; i < p->GetSourceCount(); ++i)
        if (p->IsSourceUsable(i, shortcut))
            files.Add(p->GetSource(i));
    return files.GetSize() > 0;
}

// The two arrays run in parallel: parts[i] belongs to fullPaths[i]. Sources that are not usable
// are left out of both, so an index here need not be the index of the source in the table.
BOOL CQuorModelFile::GetTableSources(const CString& strTable, CStringArray& fullPaths, CStringArray& parts) const
{
    fullPaths.RemoveAll();
    parts.RemoveAll();
    const CQuorModelFileTable* p = FindTable(strTable);
    if (!p)
        return FALSE;
    BOOL shortcut = m_settings.m_UseQlavOn.GetValue() != 0 && m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0;
    for (int i = 0; i < p->GetSourceCount(); ++i)
    {
        if (p->IsSourceUsable(i, shortcut))
        {
            fullPaths.Add(p->GetSourceFullPath(m_strModelDir, i));
            parts.Add(p->GetSourceBracketPart(i));
        }
    }
    return fullPaths.GetSize() > 0;
}

BOOL CQuorModelFile::HasEnabledTable(const CString& strTable) const
{
    // The shortcut settings play no part here, so a table can pass this test and still give no
    // files in GetEnabledTableFiles.
    const CQuorModelFileTable* p = FindTable(strTable);
    return p && p->HasEnabledSource();
}

// The names come in list order, and a name held by several entries appears once for each.
void CQuorModelFile::GetTableNames(CStringArray& names) const
{
    names.RemoveAll();
    for (int i = 0; i < m_tables.GetSize(); ++i)
        names.Add(m_tables[i]->m_strName);
}

void CQuorModelFile::GetAssayTableNames(CStringArray& names) const
{
    names.RemoveAll();
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (m_tables[i]->m_nKind == 2)
            names.Add(m_tables[i]->m_strName);
}

namespace
{
// Shared by all model files of the process and null until SetReportSelectionDefault is called.
CQuorModelFile::ReportSelectionDefault g_reportSelectionDefault = nullptr;
}

void CQuorModelFile::SetReportSelectionDefault(ReportSelectionDefault pDefault)
{
    g_reportSelectionDefault = pDefault;
}

// An empty selection is filled from the default for the present model type and then kept. A later
// change of type does not rebuild it, which is why ChangeModelType clears the text of the local
// models after changing theirs.
void CQuorModelFile::GetReportConfigurationXml(std::string& strXml)
{
    if (m_reportSelectionXml.empty() && g_reportSelectionDefault != nullptr)
        m_reportSelectionXml = g_reportSelectionDefault(IsGlobal(), IsPeriodic());
    strXml = m_reportSelectionXml;
}

// An empty text counts as the default because it would be filled with it on request. With no
// default function set, a text that is not empty never counts as default.
bool CQuorModelFile::ReportSelectionIsDefault() const
{
    return m_reportSelectionXml.empty() || (g_reportSelectionDefault != nullptr &&
                                            m_reportSelectionXml == g_reportSelectionDefault(IsGlobal(), IsPeriodic()));
}

// An entry without sources still counts once. Two BLNPROP entries with no source and three sources
// give 1 + 3 = 4 names.
void CQuorModelFile::GetBlnpropEntries(CStringArray& names) const
{
    names.RemoveAll();
    // One entry a source: a table held in several sources has several.
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (m_tables[i]->m_strName == "BLNPROP")
            for (int k = 0; k < std::max(1, m_tables[i]->GetSourceCount()); ++k)
                names.Add("BLNPROP");
}

// Only the file part is compared, ignoring case, so the folder does not matter. At most one source
// goes per call: the loop returns at once, because removing a source changes the list it is
// walking.
BOOL CQuorModelFile::RemoveTableSource(const CString& strTable, const CString& strFileName)
{
    CQuorModelFileTable* p = FindTableNoCase(m_tables, strTable);
    if (!p)
        return FALSE;
    for (int i = 0; i < p->GetSourceCount(); ++i)
    {
        CTableFile* source = p->GetSource(i);
        if (source->GetFilePart().CompareNoCase(strFileName) == 0)
            return p->RemoveSource(source);
    }
    return FALSE;
}

// The table itself stays in the list with no sources, so pointers to the table remain good while
// pointers to its sources do not.
void CQuorModelFile::RemoveAllTableSources(const CString& strTable)
{
    if (CQuorModelFileTable* p = FindTableNoCase(m_tables, strTable))
        p->m_sources.DeleteAll();
}

void CQuorModelFile::DisableTableSources(const CString& strTable)
{
    if (CQuorModelFileTable* p = FindTableNoCase(m_tables, strTable))
        for (int i = 0; i < p->GetSourceCount(); ++i)
            p->GetSource(i)->m_bEnabled = false;
}

// Brings other entries of the same name in line with the given one. The given table is skipped by
// its address, so it may itself be an entry of this list.
void CQuorModelFile::CopySourceEnabledFlags(const CQuorModelFileTable* pTable)
{
    if (!pTable)
        return;
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (m_tables[i] != pTable && m_tables[i]->m_strName.CompareNoCase(pTable->m_strName) == 0)
            m_tables[i]->CopyEnabledFlagsFrom(*pTable);
}

// The tests run from cheap to costly: the flag for changed tables, then the matrix file, then the
// time of each enabled source. The first reason found ends the search.
BOOL CQuorModelFile::IsMatrixOutOfDate() const
{
    if (m_bTablesChanged)
        return TRUE;
    CString matrix = JoinPath(m_strModelDir, m_settings.m_UseVenkMGOn.GetValue() > 0 ? CString("Nexf_new.Qvt")
                                                                                     : CString(runfiles::kMatrix));
    COleDateTime matrixTime = GetFileModificationTime(matrix);
    // A null time means there is no matrix file to compare with, so it has to be generated.
    if (matrixTime.GetStatus() == COleDateTime::null)
        return TRUE;
    for (int i = 0; i < m_tables.GetSize(); ++i)
    {
        const CQuorModelFileTable* p = m_tables[i];
        // A newer CASE source does not by itself make the matrix out of date.
        if (p->m_strName.Compare("CASE") == 0)
            continue;
        for (int j = 0; j < p->GetSourceCount(); ++j)
        {
            const CTableFile* source = p->GetSource(j);
            if (!source->m_bEnabled)
                continue;
            // Only a strictly newer source counts: with a matrix of 10:00, a workbook saved at
            // 10:05 makes it out of date and one of 10:00 does not. A source whose time is not
            // valid is passed over.
            COleDateTime sourceTime = GetFileModificationTime(source->GetFullPath(m_strModelDir));
            if (sourceTime.GetStatus() == COleDateTime::valid && matrixTime.GetStatus() == COleDateTime::valid &&
                sourceTime > matrixTime)
                return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Standard tables

void CQuorModelFile::AddTableIfMissing(const CString& strName, int nKind)
{
    // The linear search is needed because each new entry goes to the end and leaves the list
    // unsorted until SortTables runs.
    if (!FindTableLinear(strName))
        m_tables.Add(new CQuorModelFileTable(strName, nKind));
}

// Takes the texts as they are now, to be given to NoteFilledSettings after the values have been
// changed. Names without a setting are left out, so the result may be shorter than the list asked
// for.
std::vector<std::pair<CString, CString>> CQuorModelFile::SettingTexts(std::initializer_list<const char*> names) const
{
    std::vector<std::pair<CString, CString>> texts;
    for (const char* name : names)
        if (const CSettingItem* item = m_settings.m_list.FindByName(name))
            texts.emplace_back(name, item->GetValueText());
    return texts;
}

// The same snapshot for the whole settings list, for changes where the settings touched are not
// known beforehand.
std::vector<std::pair<CString, CString>> CQuorModelFile::AllSettingTexts() const
{
    std::vector<std::pair<CString, CString>> texts;
    for (POSITION pos = m_settings.m_list.GetHeadPosition(); pos != nullptr;)
    {
        const CSettingItem* item = m_settings.m_list.GetNext(pos);
        texts.emplace_back(item->GetName(), item->GetValueText());
    }
    return texts;
}

// Compares a snapshot with the present texts and records settings the program changed. Unchanged
// settings leave no record.
void CQuorModelFile::NoteFilledSettings(const std::vector<std::pair<CString, CString>>& before)
{
    for (const auto& entry : before)
    {
        // Named plainly, not bound: the lambda below captures the name.
        const CString& name = entry.first;
        const CString& text = entry.second;
        const CSettingItem* item = m_settings.m_list.FindByName(name);
        if (!item || item->GetValueText() == text)
            continue;
        // A first change from A to B is stored with B as the filled text and A as the text before
        // it. If the program then goes from B to C, only the filled text moves on to C and A is
        // kept. If the value had meanwhile become D by other means, D does not match the filled
        // text and the record stays as it is.
        auto known = std::find_if(m_filledSettings.begin(), m_filledSettings.end(),
                                  [&name](const SFilledSetting& f) { return f.name == name; });
        if (known == m_filledSettings.end())
            m_filledSettings.push_back({name, item->GetValueText(), text});
        else if (known->filled == text)
            known->filled = item->GetValueText();
    }
}

CString CQuorModelFile::StoredValueText(const CSettingItem& item) const
{
    return StoredSettingText(item, m_filledSettings);
}

// Completes a model after its file has been read. The steps depend on each other: settings are
// filled first, then standard tables are added, then the list is sorted, and only then are tables
// looked up by name.
void CQuorModelFile::CompleteLoad(bool bSkipIndexTables)
{
    // Taken before anything is filled. A setting changed below is recorded only if its name is in
    // this list.
    const auto before = SettingTexts({"StartDate", "CommonStartDate", "VENK_Solver"});
    CSettingDateTime& startDate = m_settings.m_StartDate;
    // Must come before the common start date, which may take its value from here.
    if (!startDate.GetValue().IsValidDate())
        startDate.SetValue(COleDateTime::GetCurrentTime());
    // Exactly this date and time counts as not set; another date, however old, is kept.
    if (m_settings.m_CommonStartDate.GetValue() == COleDateTime(1900, 1, 1, 1, 1, 1))
    {
        m_settings.m_CommonStartDate.SetValue(startDate.GetValue());
        if (m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC)
            m_bCommonStartDateFilled = true;
    }
    m_settings.m_ModelTables.SetValue(500);
    // Kept at 1 for the files that store it; nothing in this program reads it.
    if (CSettingItem* flowRows = m_settings.m_list.FindByName("SimplifiedFlowRowsOn"))
        flowRows->SetValueText("1");
    CString conopt;
    // Only the presence of the variable counts, not its value, so CONOPT set to 0 still selects 1.
    m_settings.m_VENK_Solver.SetValue(::GetEnvironmentVariable("CONOPT", conopt) ? 1 : 0);
    // Has to follow the last change to the three settings named in the snapshot.
    NoteFilledSettings(before);

    const StandardTableGroup groups[] = {
        {TABLEKIND_BLENDING, kBlending},
        {TABLEKIND_DISTILLATION, kAssayLib},
        {TABLEKIND_ASSAY, kAssays},
        {TABLEKIND_DISTILLATION, kDistillation},
        {TABLEKIND_SHORTCUT_DISTILLATION, kShortcut},
        {TABLEKIND_MISCELLANEOUS, kMiscellaneous},
        {TABLEKIND_RECURSION, kRecursion},
        {TABLEKIND_SUPPLY_DEMAND, kSupplyDemand},
        {TABLEKIND_PERIODIC, kPeriodic},
        {TABLEKIND_GLOBAL, kGlobal},
    };
    // The set is built once from the tables read so far. Tables added below must go through
    // AddGroup, because one added directly to m_tables would be unknown to the set and could be
    // entered twice.
    CListedTableNames listed(m_tables);
    for (const StandardTableGroup& g : groups)
        AddGroup(m_tables, listed, g.nKind, g.names);
    if (m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC)
        AddGroup(m_tables, listed, TABLEKIND_PERIODIC, kGlobalPeriodic);
    AddGroup(m_tables, listed, TABLEKIND_SCHEDULING, kScheduling);
    AddGroup(m_tables, listed, TABLEKIND_MULTIBLEND, kMultiBlend);
    AddGroup(m_tables, listed, TABLEKIND_SUBMODELS, kSubmodels);

    TakeConnectionFromSettings();

    // The index tables are brought in line with their workbooks by the model
    // opening code, which reads them through the table access library.
    (void)bSkipIndexTables;

    // The additions above went to the end of the list, so it must be sorted here for the FindTable
    // calls that follow.
    SortTables();

    const CQuorModelFileTable* models = FindTable("MODELS");
    const CQuorModelFileTable* submods = FindTable("SUBMODS");
    const CQuorModelFileTable* assayLib = FindTable("ASSAYLIB");
    // These are the source counts as they stand at loading; sources added or removed later do not
    // change them by themselves.
    m_nModelsSourceCount = models ? models->GetSourceCount() : 0;
    m_nSubmodsSourceCount = submods ? submods->GetSourceCount() : 0;
    m_nAssayLibSourceCount = assayLib ? assayLib->GetSourceCount() : 0;

    // Tables read from the file were skipped by AddGroup and kept the kind they came with, so the
    // kind of these is set here whatever the file said.
    for (const char* name : {"ADDITIVE", "ADDLEVS", "PBONUS", "DORF"})
        if (CQuorModelFileTable* p = FindTable(name))
            p->m_nKind = TABLEKIND_BLENDING;
    if (CQuorModelFileTable* p = FindTable("RFORMAT"))
        p->m_nKind = TABLEKIND_PERIODIC;
}

// The case must match. All groups are searched whatever the type of the model, so GBLNPER counts
// as standard even in a model that is not global periodic.
bool CQuorModelFile::IsStandardTableName(const CString& strName)
{
    for (const char* const* group :
         {kBlending, kAssayLib, kAssays, kDistillation, kShortcut, kMiscellaneous, kRecursion, kSupplyDemand, kPeriodic,
          kGlobal, kGlobalPeriodic, kScheduling, kMultiBlend, kSubmodels})
        for (const char* const* name = group; *name != nullptr; ++name)
            if (strName == *name)
                return true;
    return false;
}

// Copies the settings into the connection object. Later changes to the settings do not reach the
// connection until this runs again.
void CQuorModelFile::TakeConnectionFromSettings()
{
    m_dbConnection.SetDbSourceKind(m_settings.m_DbInfoDatabaseType.GetValue());
    m_dbConnection.m_strUserName = m_settings.m_DbInfoUsername.GetValue();
    m_dbConnection.m_strPassword = m_settings.m_DbInfoPassword.GetValue();
    m_dbConnection.SetDbSourceName(m_settings.m_DbInfoDataSource.GetValue());
    m_dbConnection.m_strDatabase = m_settings.m_DbInfoDatabase.GetValue();
    m_dbConnection.m_bTrustedConnection = m_settings.m_DbInfoTrustedConnectionOn.GetValue() != 0;
    m_strWorkbookExt = m_settings.m_ModelExt.GetValue();
    // Files without an extension setting are treated as models with Xls workbooks.
    if (m_strWorkbookExt.IsEmpty())
        m_strWorkbookExt = "Xls";
}

void CQuorModelFile::GetSubmodelTableNames(CStringArray& names) const
{
    names.RemoveAll();
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (m_tables[i]->m_nKind == TABLEKIND_SUBMODEL_TABLE)
            names.Add(m_tables[i]->m_strName);
}

// A submodel can come from the database, where it is matched by its tag, or from the table list,
// where its kind decides. The database is asked first, and both compare with case.
BOOL CQuorModelFile::IsSubmodelTable(const CString& strName) const
{
    for (int i = 0; i < m_databaseSubmodels.GetSize(); ++i)
        if (m_databaseSubmodels[i]->m_strTag.Compare(strName) == 0)
            return TRUE;
    const CQuorModelFileTable* p = FindTable(strName);
    return p && p->m_nKind == TABLEKIND_SUBMODEL_TABLE;
}
