/*
 * Runs the exchange with the assay management product and writes what comes back into the model.
 * RunExchange starts a service on a local port, launches the product's shell and then answers
 * events one at a time until the product closes, the service stops or the wait times out. Returned
 * data goes through ProcessReturnedData, which for an assay or crude unit table copies the
 * workbooks, enters the copies as table sources and only then writes the table. These steps share
 * member state: evaluationPending, microcutWorkbook, returnedTableName and the source lists, so
 * they depend on being called in that order.
 */
#include "integration/assay/AssayManager.h"

#include "integration/assay/AssayLibraryCollection.h"

#include "appcore/EventPump.h"
#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorPeriod.h"
#include "model/TableFile.h"
#include "platform/bridge/DotNetUtilWrapper.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace assay
{

namespace
{

AssayExchangeHooks& Hooks()
{
    // Created on first use and shared by the whole program, so hooks set once apply to every
    // manager.
    static AssayExchangeHooks hooks;
    return hooks;
}

// The open model's assay tables are taken again from its file, and the model
// trees hear that the file changed.
void AnnounceModelFileChange()
{
    if (CQuorModelFile* current = AppSession().Model())
        current->SyncAssayTables();
    // An installed hook takes the place of the frame's notification; the two are never both
    // called.
    if (Hooks().modelFileChanged)
        Hooks().modelFileChanged();
    else
        Services::Get().frame().NotifyModelTrees(11);
}

std::string Str(const CString& s)
{
    return s.str();
}

// Conversion goes through a C string, so text after an embedded zero byte would be dropped.
CString Text(const std::string& s)
{
    return CString(s.c_str());
}

// The file part, title and extension of a source's file text.
void SplitFile(const CString& file, CString& folder, CString& title, CString& extension)
{
    // Either separator is accepted. ReverseFind gives -1 when it finds nothing, so the larger
    // value is the last separator of either kind. "data\crude.v2.xls" splits into "data\",
    // "crude.v2" and "xls"; the folder keeps its separator and the extension loses its dot.
    int slash = std::max(file.ReverseFind('\\'), file.ReverseFind('/'));
    folder = slash >= 0 ? file.Left(slash + 1) : CString();
    CString name = slash >= 0 ? file.Mid(slash + 1) : file;
    int dot = name.ReverseFind('.');
    title = dot >= 0 ? name.Left(dot) : name;
    extension = dot >= 0 ? name.Mid(dot + 1) : CString();
}

// Pads to at least three digits: 7 becomes "007", while 1000 stays as it is.
CString Number3(int n)
{
    CString s;
    s.Format("%d", n);
    while (s.GetLength() < 3)
        s = "0" + s;
    return s;
}

// The rows of a table read from the model's enabled sources of it.
std::unique_ptr<CQuorIoTable> ReadTable(const CQuorModelFile& model, const CString& name, bool keepFormulas)
{
    ReleaseWksFileCache(TRUE);
    const CTableSourceListOf<CQuorModelFile> sources(model);
    auto table = std::make_unique<CQuorIoTable>(name, "*", "*", &sources, nullptr, "ROWNAMES", keepFormulas);
    // Read failures are reported as null, so callers test the pointer and not the status.
    if (table->GetReadStatus() != 0)
        return nullptr;
    return table;
}

// The eight-character keys of ASSAYLIB in row order, each once; empty when
// the model has no enabled ASSAYLIB source or it cannot be read.
std::vector<CString> AssayLibraryKeys(const CQuorModelFile& model)
{
    std::vector<CString> keys;
    const CQuorModelFileTable* lib = model.FindTableLinear("ASSAYLIB");
    if (!lib || lib->GetSourceCount() == 0 || !lib->HasEnabledSource())
        return keys;
    std::unique_ptr<CQuorIoTable> table = ReadTable(model, "ASSAYLIB", false);
    if (!table)
        return keys;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetRowName(key, r);
        // Names are cut before they are compared, so "CRUDELIB01" and "CRUDELIB02" both become
        // "CRUDELIB" and yield one key.
        key = key.Left(8);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    return keys;
}

} // namespace

// Replaces the whole set at once. Without modelFileChanged the frame notifies the model trees, and
// without saveModelFile SaveModel does nothing.
void SetAssayExchangeHooks(AssayExchangeHooks hooks)
{
    Hooks() = std::move(hooks);
}

const AssayExchangeHooks& GetAssayExchangeHooks()
{
    return Hooks();
}

// The table is the smallest key in byte order and not the first row of ASSAYLIB: rows HEAVY and
// ALIGHT give ALIGHT. The empty case has to be handled first, because min_element would then
// return the end iterator, which must not be dereferenced.
CString ChooseAssayTable(CQuorModelFile& model)
{
    if (IntegrationSession().ShortcutDistillation())
        return "MICROCUT";
    std::vector<CString> keys = AssayLibraryKeys(model);
    if (keys.empty())
        return "ASSAYS";
    return *std::min_element(keys.begin(), keys.end(),
                             [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; });
}

// With a null model SendModelData still runs and hands over nothing. RunExchange and the functions
// that change table sources use the pointer directly and need a real model.
CAssayManager::CAssayManager(CQuorModelFile* model) : m_model(model) {}

CAssayManager::~CAssayManager() = default;

// ---------------------------------------------------------------- busy state

void CAssayManager::BeginBusy()
{
    // Once this has been called, every way out of RunExchange has to pass through EndBusy, or the
    // session would stay marked as not idle.
    AppSession().SetIdle(false);
}

void CAssayManager::EndBusy()
{
    // Besides marking the session idle this also lifts the suppression of the user interface,
    // which BeginBusy does not set itself.
    AppSession().SetIdle(true);
    AppSession().SetUserInterfaceSuppressed(false);
}

// ------------------------------------------------------- model data handed over

void CAssayManager::CollectCases(AssayCaseList& list) const
{
    // Takes the session's assembled cases that belong to the current model, comparing names
    // without regard to case. Cases of other models and empty cases are left out.
    const CString model = GetCurrentModelName();
    CCaseState& state = AppSession().Cases();
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* c = state.m_arrAssembledCases.GetAt(i);
        if (!c || c->m_strModel.CompareNoCase(model) != 0 || c->IsEmptyCase())
            continue;
        auto record = std::make_unique<AssayCaseRecord>();
        record->number = c->m_nCase;
        record->title = Str(c->m_strName);
        list.push_back(std::move(record));
    }
}

void CAssayManager::CollectPeriods(AssayTableList& list) const
{
    CQuorPeriodList& periods = AppSession().Periods();
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
    {
        const CQuorPeriod* p = periods.m_periods.GetAt(i);
        auto record = std::make_unique<AssayExportBaseRecord>();
        record->name = Str(p->name);
        record->description = Str(p->text);
        list.push_back(std::move(record));
    }
}

void CAssayManager::CollectPropertyFormulas(AssayFormulaList& list) const
{
    // Suppressed formulas are left out below, so the product receives only those in use.
    if (!m_model)
        return;
    for (int i = 0; i < m_model->m_formulas.GetSize(); ++i)
    {
        const CPropertyCalculation* formula = m_model->m_formulas.GetAt(i);
        if (!formula || formula->m_bSuppressed)
            continue;
        auto record = std::make_unique<AssayFormulaRecord>();
        record->name = Str(formula->m_strPropertyName);
        record->description = Str(formula->m_strDescription);
        record->expression = formula->GetExpression();
        record->inversion = formula->m_bDecreasing ? 1 : 0;
        // One range per ending value, with the starting value of the same place.
        for (int k = 0; k < formula->m_endingValues.GetSize(); ++k)
        {
            auto range = std::make_unique<AssayFormulaRange>();
            // The ending values set the number of ranges. With two starting and three ending
            // values, the third range gets kNoValue as its start. Places 0 and 1 of the range are
            // not filled here.
            range->values[2] = k < formula->m_startingValues.GetSize() ? formula->m_startingValues[k] : kNoValue;
            range->values[3] = formula->m_endingValues[k];
            record->ranges.push_back(std::move(range));
        }
        list.push_back(std::move(record));
    }
}

// Lists the workbook sources of each assay table. As a side effect it rebuilds assayTableNames,
// which UpdateAssayWorkbookSources later uses to know whose sources to replace, so that function
// depends on this one having run before it.
void CAssayManager::CollectAssayWorkbooks(AssayWorkbookList& list)
{
    assayTableNames.clear();
    assayTableDescriptions.clear();
    if (!m_model)
        return;
    const CString single = m_model->m_strModelName + " Single Assay Sheet";
    const CQuorModelFileTable* lib = m_model->FindTableLinear("ASSAYLIB");
    if (lib && lib->GetSourceCount() > 0)
    {
        if (std::unique_ptr<CQuorIoTable> table = ReadTable(*m_model, "ASSAYLIB", false))
        {
            for (int r = 0; r < table->GetRowCount(); ++r)
            {
                CString key;
                table->GetRowName(key, r);
                key = key.Left(8);
                // Names and descriptions are parallel lists. A repeated key is skipped before
                // either is extended, so index i always refers to the same table in both.
                if (std::find(assayTableNames.begin(), assayTableNames.end(), key) != assayTableNames.end())
                    continue;
                assayTableNames.push_back(key);
                assayTableDescriptions.push_back(m_model->m_strModelName + " " + table->GetRowText(r));
            }
        }
    }
    // Covers a missing ASSAYLIB, one that cannot be read and one without rows: the model then
    // counts as having the single table ASSAYS.
    if (assayTableNames.empty())
    {
        assayTableNames.push_back("ASSAYS");
        assayTableDescriptions.push_back(single);
    }
    auto add = [&](const CString& name, const CString& description)
    {
        const CQuorModelFileTable* t = m_model->FindTableLinear(name);
        if (!t)
            return;
        // Disabled sources are listed too, with their state in the record, so the product sees the
        // complete set. The sheet is sent without brackets: "[Sheet1]" becomes "Sheet1".
        for (int s = 0; s < t->GetSourceCount(); ++s)
        {
            auto record = std::make_unique<AssayWorkbookRecord>();
            record->table = Str(name);
            record->description = Str(description);
            record->file = Str(t->GetSourceFilePart(s));
            CString part = t->GetSourceBracketPart(s);
            part.Remove('[');
            part.Remove(']');
            record->sheet = Str(part);
            record->enabled = t->IsSourceEnabled(s) != FALSE;
            list.push_back(std::move(record));
        }
    };
    for (size_t i = 0; i < assayTableNames.size() && i < assayTableDescriptions.size(); ++i)
        add(assayTableNames[i], assayTableDescriptions[i]);
    if (IntegrationSession().ShortcutDistillation())
        add("MICROCUT", "MICROCUT");
}

// The mode decides how much is sent. Mode 0 sends everything, mode 1 leaves out cases, periods,
// formulas and assay libraries, and any other mode, such as the 3 used after returned data, sends
// just the workbook list. The result is always true.
bool CAssayManager::SendModelData(IQuorIntegratorWrapper& wrapper, int mode)
{
    IntegrationSession().SetAssayBasis(999);
    AssayCaseList cases;
    AssayTableList periods, entries;
    AssayFormulaList formulas;
    AssayWorkbookList workbooks;
    AssayLibraryList libraries, units;
    AssayCrudeLists purchases;
    if (m_model)
    {
        if (mode == 0)
        {
            CollectCases(cases);
            CollectPeriods(periods);
            CollectPropertyFormulas(formulas);
        }
        CollectAssayWorkbooks(workbooks);
        if (mode == 0 || mode == 1)
        {
            BuildAssayTableList(*m_model, entries);
            // Passing true for allTables means an empty name yields every assay table. The name
            // MICROCUT narrows the result to that one table, provided shortcut distillation is on
            // and the table can be read.
            if (mode == 0)
                CollectAssayLibraries(*m_model, libraries, true, false, true,
                                      microcutWorkbook ? CString("MICROCUT") : CString());
            // In a full send for a model that has its own micro-cut workbook, purchases and crude
            // units are left out.
            if (!(mode == 0 && microcutWorkbook))
            {
                ReadBuyCrudeList(*m_model, purchases);
                ReadCrudeUnitLibraries(*m_model, units);
            }
        }
    }
    // Each list goes to the product only when it holds anything.
    const auto handOver = [&wrapper](auto set, const auto& list)
    {
        if (!list.empty())
            (wrapper.*set)(list);
    };
    handOver(&IQuorIntegratorWrapper::SetAssayLibraries, libraries);
    handOver(&IQuorIntegratorWrapper::SetCases, cases);
    handOver(&IQuorIntegratorWrapper::SetPeriods, periods);
    handOver(&IQuorIntegratorWrapper::SetPropertyFormulas, formulas);
    handOver(&IQuorIntegratorWrapper::SetAssayWorkbooks, workbooks);
    handOver(&IQuorIntegratorWrapper::SetAssayTableEntries, entries);
    handOver(&IQuorIntegratorWrapper::SetPurchases, purchases);
    handOver(&IQuorIntegratorWrapper::SetCrudeUnits, units);
    // These are the names for the outgoing direction. RunExchange switches to the "From" names
    // before it processes returned data.
    if (wrapper.FileOption() != 0)
        wrapper.SetExchangeFileNames("ASSAYToKriv.xml", "BUYToKriv.xml", "CRDDISTLToKriv.xml",
                                     "AssayExcelFilesToKriv.xml");
    return true;
}

// ------------------------------------------------------ copies and sources

CQuorModelFile& CAssayManager::TableModel(const CString& table) const
{
    // SUPPLY and GSUPPLY belong to the session's current model when that one is global. Any other
    // table, and these two otherwise, is looked up in the manager's own model.
    CQuorModelFile* current = AppSession().Model();
    if ((table == "SUPPLY" || table == "GSUPPLY") && current && current->IsGlobal())
        return *current;
    return *m_model;
}

// Has to run before the first table of each return. CopyTableWorkbooks clears only its three
// per-table lists; copiedWorkbooks and the recorded sources build up over all tables of one return
// and would otherwise carry over into the next.
void CAssayManager::ClearSourceLists()
{
    existingWorkbooks.clear();
    workbookCopies.clear();
    sheets.clear();
    copiedWorkbooks.clear();
    assayFiles.clear();
    assaySheets.clear();
    assayEnabled.clear();
    crudeUnitFiles.clear();
    crudeUnitSheets.clear();
    crudeUnitEnabled.clear();
}

// Finds a name by counting up until no such file exists. With A.xls present and no copies, the
// result is "A_OLD001.xls". The source's folder is dropped for ordinary copies, which go into the
// model directory, and kept for micro-cut names.
CString CAssayManager::MakeWorkbookCopyName(const CString& directory, const CString& file, bool fresh,
                                            bool microcut) const
{
    CString folder, title, extension;
    SplitFile(file, folder, title, extension);
    CString suffix = microcut ? "_Microcut" : "_OLD";
    CString number;
    int n = 0;
    CString probe = JoinPath(directory, file);
    // Names compare without regard to case, as the model file keeps them.
    auto exists = [](const CString& path)
    {
        CString resolved;
        return ResolvePathNoCase(path, resolved) != FALSE;
    };
    while (exists(probe))
    {
        ++n;
        number = Number3(n);
        probe = JoinPath(directory, title + suffix + number + "." + extension);
    }
    // For a workbook already copied in this return the search runs one too far, because the copy
    // now exists: A_OLD001.xls is found, n becomes 2, and stepping back gives 001 again. Several
    // sheets of one workbook therefore share one copy.
    if (!fresh)
    {
        --n;
        number = Number3(n);
    }
    // An evaluation uses a fixed name without a number, such as "A_SpotCrudeEval.xls", whatever
    // the search above arrived at.
    if (evaluationPending)
    {
        suffix = "_SpotCrudeEval";
        number.Empty();
    }
    if (microcut)
    {
        // The first micro-cut file has no number. The source workbook itself normally exists,
        // which brings n to 1 and gives "A_Microcut"; numbers begin with "_Microcut002".
        if (n == 1)
            number.Empty();
        CString ext = m_model ? m_model->m_settings.m_ModelExt.GetValue() : CString("xls");
        return folder + title + suffix + number + "." + ext;
    }
    return title + suffix + number + "." + extension;
}

// Same choice as ChooseAssayTable but without the micro-cut case, because CopyTableWorkbooks needs
// an ordinary assay table beside which to place a new micro-cut workbook.
CString CAssayManager::FirstAssayTable() const
{
    std::vector<CString> keys = AssayLibraryKeys(*m_model);
    if (keys.empty())
        return "ASSAYS";
    return *std::min_element(keys.begin(), keys.end(),
                             [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; });
}

// Prepares the new sources of one table. workbookCopies and sheets are filled so that index i
// describes one source, and AddWorkbookCopiesToTable relies on that pairing. A table the model
// does not know is a failure, except MICROCUT while it has no workbook, for which a name is made
// up at the end.
bool CAssayManager::CopyTableWorkbooks(const CString& table)
{
    CQuorModelFile& model = TableModel(table);
    existingWorkbooks.clear();
    workbookCopies.clear();
    sheets.clear();
    const CString dir = model.GetModelDirectory();
    const CQuorModelFileTable* entry = model.FindTableLinear(table);
    if (!entry)
    {
        if (!(table == "MICROCUT" && !microcutWorkbook))
            return false;
    }
    else
    {
        for (int s = 0; s < entry->GetSourceCount(); ++s)
        {
            CString part = entry->GetSourceBracketPart(s);
            part.Remove('[');
            part.Remove(']');
            const CString filePart = entry->GetSourceFilePart(s);
            const bool enabled = entry->IsSourceEnabled(s) != FALSE;
            CString resolved;
            // Only sources that are enabled and found on disk are copied. Finding one for MICROCUT
            // also sets microcutWorkbook, which turns off the made-up name below and sends the
            // later write to the ordinary assay writer.
            if (enabled && ResolvePathNoCase(entry->GetSourceFullPath(dir, s), resolved))
            {
                existingWorkbooks.push_back(filePart);
                sheets.push_back(part);
                if (table == "MICROCUT")
                    microcutWorkbook = true;
            }
            // An evaluation changes the sources only for its own duration. The original ones,
            // disabled ones included, are recorded here so that RestoreEvaluationSources can enter
            // them again with the same state.
            if (evaluationPending)
            {
                if (table == returnedTableName)
                {
                    assayFiles.push_back(filePart);
                    assaySheets.push_back(part);
                    assayEnabled.push_back(enabled);
                }
                else if (table == "CRDDISTL")
                {
                    crudeUnitFiles.push_back(filePart);
                    crudeUnitSheets.push_back(part);
                    crudeUnitEnabled.push_back(enabled);
                }
            }
        }
    }
    bool outcome = true;
    for (const CString& workbook : existingWorkbooks)
    {
        // A workbook counts as fresh the first time it appears in this return. If ASSAYS and
        // CRDDISTL are two sheets of one workbook, the second finds it in copiedWorkbooks and just
        // gets the name of the copy already made.
        const bool fresh = std::find(copiedWorkbooks.begin(), copiedWorkbooks.end(), workbook) == copiedWorkbooks.end();
        const CString copy = MakeWorkbookCopyName(dir, workbook, fresh, false);
        if (fresh)
        {
            copiedWorkbooks.push_back(workbook);
            IDotNetUtilWrapper* util = IDotNetUtilWrapper::CreateInstance();
            util->Initialize();
            CString source;
            if (!ResolvePathNoCase(JoinPath(dir, workbook), source))
                source = JoinPath(dir, workbook);
            // Nonzero means success here, the opposite of StartProcess in LaunchAssayShell. The
            // error text has to be fetched before the helper is destroyed.
            const int done = util->CopyWorkbook(CString(), dir, 1, source, copy);
            if (!done)
                WriteRunMessage(util->GetLastError(), RUNMSG_ERROR);
            IDotNetUtilWrapper::Destroy(util);
            if (!done)
                outcome = false;
        }
        // The name is stored even after a failed copy, which keeps this list in step with sheets.
        // The false result makes ProcessReturnedData stop before the name is used.
        workbookCopies.push_back(copy);
    }
    if (table == "MICROCUT" && !microcutWorkbook)
    {
        const CString first = FirstAssayTable();
        const CQuorModelFileTable* assays = model.FindTableLinear(first);
        CString name;
        // The loop ends at the first enabled source, and the new workbook is named after it.
        // Nothing is created on disk here; only the name and the sheet are noted.
        for (int s = 0; assays && s < assays->GetSourceCount() && name.IsEmpty(); ++s)
            if (assays->IsSourceEnabled(s))
                name = MakeWorkbookCopyName(dir, assays->GetSourceFilePart(s), true, true);
        if (name.IsEmpty())
            name = "MICROCUT_AAM." + model.m_settings.m_ModelExt.GetValue();
        workbookCopies.push_back(name);
        sheets.push_back("MICROCUT");
    }
    return outcome;
}

// Outside an evaluation the copies are entered as disabled sources, so the model goes on using its
// present ones. An evaluation disables those and enables the copies instead. A newly made
// micro-cut workbook is enabled as well, since there is no earlier workbook to prefer.
bool CAssayManager::AddWorkbookCopiesToTable(const CString& table)
{
    CQuorModelFile& model = TableModel(table);
    bool enabled = false;
    if (evaluationPending)
    {
        model.DisableTableSources(table);
        enabled = true;
    }
    if (table == "MICROCUT" && !microcutWorkbook)
        enabled = true;
    bool result = true;
    for (size_t i = 0; i < workbookCopies.size() && i < sheets.size(); ++i)
    {
        model.AddTableIfMissing(table, 2);
        result = AddTableToModelFile(&model, table, workbookCopies[i], sheets[i], enabled) != FALSE;
    }
    return result;
}

// Ends an evaluation by taking its workbook out of CASE and replacing the temporary assay sources
// with the recorded ones. It relies on the lists that CopyTableWorkbooks filled while
// evaluationPending was set, and on returnedTableName still naming the same table.
bool CAssayManager::RestoreEvaluationSources()
{
    if (CQuorModelFile* current = AppSession().FindModel(GetCurrentModelName()))
        current->RemoveTableSource("CASE", evaluationWorkbookName);
    // Everything is removed before the recorded sources are added, so the evaluation copies
    // disappear and the old sources return in their recorded order.
    m_model->RemoveAllTableSources(returnedTableName);
    m_model->RemoveAllTableSources("CRDDISTL");
    bool result = true;
    for (size_t i = 0; i < assayFiles.size() && i < assaySheets.size() && i < assayEnabled.size(); ++i)
        result =
            AddTableToModelFile(m_model, returnedTableName, assayFiles[i], assaySheets[i], assayEnabled[i]) != FALSE;
    for (size_t i = 0; i < crudeUnitFiles.size() && i < crudeUnitSheets.size() && i < crudeUnitEnabled.size(); ++i)
        result = AddTableToModelFile(m_model, "CRDDISTL", crudeUnitFiles[i], crudeUnitSheets[i], crudeUnitEnabled[i]) !=
                 FALSE;
    return result;
}

bool CAssayManager::UpdateAssayWorkbookSources(IQuorIntegratorWrapper& wrapper)
{
    // The list is fetched before the old sources are removed. The product's list replaces the
    // sources of the assay tables as a whole; it is not merged with them.
    std::unique_ptr<AssayWorkbookList> list = wrapper.GetWorkbookSources();
    for (const CString& name : assayTableNames)
        m_model->RemoveAllTableSources(name);
    if (list)
        for (const auto& record : *list)
            AddTableToModelFile(m_model, Text(record->table), Text(record->file), Text(record->sheet), record->enabled);
    // Saving comes before the announcement, because AnnounceModelFileChange has the open model
    // take its assay tables from the file again.
    SaveModel();
    FreeWorkbookList(list.get());
    AnnounceModelFileChange();
    return true;
}

// The saving itself is left to the hook. Without one nothing is written, and the result is true
// either way.
bool CAssayManager::SaveModel()
{
    if (Hooks().saveModelFile)
        Hooks().saveModelFile();
    return true;
}

// ---------------------------------------------------------------- messages

bool CAssayManager::SortMessages()
{
    // Sorts the messages into three bands, up to 0, exactly 1, and 2 or more, and within a band by
    // number. The result is false if any message has severity 2 or more, which makes
    // ProcessReturnedData reject the return. No messages at all counts as success.
    if (!returnedMessages || !returnedMessages->messages || returnedMessages->messages->empty())
        return true;
    auto& list = *returnedMessages->messages;
    auto band = [](const std::unique_ptr<AssayExchangeMessage>& m)
    { return m->severity <= 0 ? 0 : (m->severity == 1 ? 1 : 2); };
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->severity < b->severity; });
    // The second sort must be stable so that it keeps the severity order of the first where band
    // and number are equal. Severity and number pairs 3/5, 2/5 and 0/9 end up as 0/9, 2/5, 3/5.
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b)
                     {
                         if (band(a) != band(b))
                             return band(a) < band(b);
                         return a->number < b->number;
                     });
    return std::none_of(list.begin(), list.end(), [](const auto& m) { return m->severity >= 2; });
}

void CAssayManager::WriteMessagesToLog()
{
    if (!returnedMessages || !returnedMessages->messages)
        return;
    for (const auto& m : *returnedMessages->messages)
        WriteRunMessage(Text(m->text), std::clamp(m->severity, 0, 2));
}

void CAssayManager::FreeMessages()
{
    returnedMessages.reset();
}

void CAssayManager::AddMessage(int severity, const CString& text)
{
    // Both the set and its list are created on demand, so a message can be added even when the
    // product returned none. New messages go to the end and are not sorted in.
    if (!returnedMessages)
        returnedMessages = std::make_unique<AssayMessageSet>();
    if (!returnedMessages->messages)
        returnedMessages->messages = std::make_unique<std::vector<std::unique_ptr<AssayExchangeMessage>>>();
    auto m = std::make_unique<AssayExchangeMessage>();
    m->severity = severity;
    m->text = Str(text);
    returnedMessages->messages->push_back(std::move(m));
}

// Each way out of ProcessReturnedData goes through here, so the product's messages reach the log
// on failure too. Freeing them afterwards means a second call writes nothing twice.
void CAssayManager::EndProcessing()
{
    WriteMessagesToLog();
    FreeMessages();
}

// ----------------------------------------------------------- returned data

bool CAssayManager::WriteReturnedTable(const CString& table, IQuorIntegratorWrapper& wrapper)
{
    bool ok = true;
    // The returned table is tested first because its name varies with the model. A missing library
    // list is replaced by an empty one, so the writer is still called, whereas CRDDISTL and BUY
    // without data write nothing and count as success.
    if (table == returnedTableName)
    {
        std::unique_ptr<AssayLibraryList> libraries = wrapper.GetAssayLibraries();
        AssayLibraryList empty;
        AssayLibraryList& list = libraries ? *libraries : empty;
        // CopyTableWorkbooks may have set microcutWorkbook just before this. The micro-cut writer
        // is therefore used only when the model had no usable micro-cut workbook.
        if (!microcutWorkbook && table == "MICROCUT")
            ok = WriteMicrocutTable(list, returnedTableName);
        else
            ok = WriteAssaysTable(list, returnedTableName);
    }
    else if (table == "CRDDISTL")
    {
        std::unique_ptr<AssayLibraryList> units = wrapper.GetCrudeUnits();
        if (units)
            ok = WriteCrudeDistillationTable(*units);
    }
    else if (table == "BUY")
    {
        std::unique_ptr<AssayCrudeLists> purchases = wrapper.GetPurchases();
        if (purchases)
            ok = WritePurchaseTables(*purchases);
    }
    return ok;
}

// Checks the return before touching the model: messages without errors, at least one library, a
// table name, and for MICROCUT shortcut distillation switched on. Only then are workbooks copied
// and tables written. At the end the model is saved and the change announced, also when a purchase
// table or the evaluation failed, and that failure shows in the result.
bool CAssayManager::ProcessReturnedData(IQuorIntegratorWrapper& wrapper, bool evaluation)
{
    returnedMessages = wrapper.GetMessages();
    if (returnedMessages && !SortMessages())
    {
        EndProcessing();
        return false;
    }
    ClearSourceLists();
    {
        // The inner block frees this list at once; it is fetched only to see whether any data came
        // back. WriteReturnedTable asks the wrapper again for the data it writes.
        std::unique_ptr<AssayLibraryList> libraries = wrapper.GetAssayLibraries();
        if (!libraries || libraries->empty())
        {
            EndProcessing();
            WriteRunMessage("No data returned from Tarvo Assay Management", RUNMSG_ERROR);
            return false;
        }
    }
    {
        std::unique_ptr<AssayExportBaseRecord> returned = wrapper.GetReturnedTable();
        returnedTableName = returned ? Text(returned->name) : CString();
    }
    if (returnedTableName.IsEmpty() ||
        (returnedTableName == "MICROCUT" && !IntegrationSession().ShortcutDistillation()))
    {
        EndProcessing();
        return false;
    }
    const bool microcut = returnedTableName == "MICROCUT";
    // The assay table always comes first. An evaluation also needs the crude units unless it is a
    // micro-cut one, while a normal return adds the purchases, which are never changed for an
    // evaluation.
    std::vector<CString> tables{returnedTableName};
    if (evaluation && !microcut)
        tables.push_back("CRDDISTL");
    if (!evaluation)
        tables.push_back("BUY");
    bool outcome = true;
    for (const CString& table : tables)
    {
        if (table == "BUY")
        {
            // Crudes that became available are appended to the purchase tables
            // where they live; the tables keep their sources.
            if (!WriteReturnedTable(table, wrapper))
                outcome = false;
            continue;
        }
        // The order is fixed: copying fills the lists that adding reads, and the writer comes
        // last, when the new sources are in place. The first failure skips the remaining steps and
        // tables.
        if (!CopyTableWorkbooks(table) || !AddWorkbookCopiesToTable(table) || !WriteReturnedTable(table, wrapper))
        {
            WriteRunMessage("Error creating new Excel files for Tarvo Assay Management", RUNMSG_ERROR);
            EndProcessing();
            return false;
        }
    }
    // The call stands to the left of &&, so the evaluation runs whatever outcome holds already.
    if (evaluation && !microcut)
        outcome = RunSpotCrudeEvaluation(wrapper) && outcome;
    // The sources are put back before SaveModel, so the model is not saved with the temporary
    // evaluation workbooks among its assay sources.
    if (evaluation)
        RestoreEvaluationSources();
    SaveModel();
    AnnounceModelFileChange();
    EndProcessing();
    return outcome;
}

// -------------------------------------------------------------- the exchange

int CAssayManager::FindFreePort(int first, int last, int* port)
{
    *port = first;
    // Binding is used only as a test. The socket is closed again before returning so that the
    // service can bind the port itself.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        CString text;
        text.Format("WSASocket() failed with error %d", errno);
        WriteRunMessage(text, RUNMSG_ERROR);
        return -1;
    }
    // The upper bound is not tried: 9500 and 9900 test 9500 to 9899.
    while (*port < last)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(*port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            break;
        // A failed bind leaves the socket unbound, so the same one can test the next number. Any
        // other error has nothing to do with the port being taken, and the search stops with -1.
        if (errno == EADDRINUSE)
        {
            ++*port;
            continue;
        }
        CString text;
        text.Format("Binding failed with error %d", errno);
        WriteRunMessage(text, RUNMSG_ERROR);
        ::close(fd);
        return -1;
    }
    ::close(fd);
    return 0;
}

CString CAssayManager::GetHandshakeText()
{
    IDotNetUtilWrapper* util = IDotNetUtilWrapper::CreateInstance();
    util->Initialize();
    const CString text = util->ConvertText("QuorKriv2024X", 1);
    IDotNetUtilWrapper::Destroy(util);
    return text;
}

int CAssayManager::LaunchAssayShell(const CString& workingFolder, const CString& mappingFile, const CString& handshake,
                                    const CString& serviceAddress)
{
    (void)workingFolder;
    CString shell;
    ReadRegistryString(shell, "SOFTWARE\\TarvoTech\\KRIV", "KRIVShell", "Failed to find key", HKEY_LOCAL_MACHINE);
    // The three texts go to the shell as three arguments of their own, so
    // blanks and quotes in them reach it unchanged.
    m_lastShellArgs = {"net.tcp://" + serviceAddress, mappingFile, handshake};
    IDotNetUtilWrapper* util = IDotNetUtilWrapper::CreateInstance();
    util->Initialize();
    const int result = util->StartProcess(shell, m_lastShellArgs);
    // Zero means the shell was started. The error text is read while the helper still exists,
    // before Destroy.
    if (result != 0)
        WriteRunMessage("Unable to start the assay product's shell " + shell + ": " + util->GetLastError(),
                        RUNMSG_ERROR);
    IDotNetUtilWrapper::Destroy(util);
    return result;
}

// Waits in short steps and handles the program's pending events in between, so the windows keep
// working while the product is open. A limit of zero or less waits without end. The limit counts
// from the start of each call, so every handled event gives the product the full time again. Zero
// is returned on timeout and therefore cannot serve as an event code.
int CAssayManager::WaitForEvent()
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        int event = 0;
        if (m_events.WaitTake(event, 30))
            return event;
        Services::Get().events().DispatchPendingEvents();
        if (m_eventTimeoutMs > 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::milliseconds(m_eventTimeoutMs))
            return 0;
    }
}

void CAssayManager::RunExchange(const CString& tableName)
{
    const CString dir = m_model->GetModelDirectory();
    const CString workingFolder = WithTrailingSeparator(dir);
    const CString mapping = CString("QuorKrivMappingData") + ".xml";
    BeginBusy();
    IntegratorPtr wrapper(IQuorIntegratorWrapper::CreateInstance());
    // Without the component there is nothing to stop or close yet, so only the busy state has to
    // be undone before leaving.
    if (!wrapper)
    {
        EndBusy();
        WriteRunMessage("The integrator component is not available on this platform; Tarvo Assay Management was not "
                        "done.",
                        RUNMSG_ERROR);
        return;
    }
    // Connect has to come before SendModelData, which sets the session's assay basis to 999; the
    // value read here is the one chosen before the exchange.
    wrapper->Connect(IntegrationSession().ShortcutDistillation() ? 2 : 0, Str(dir), IntegrationSession().AssayBasis(),
                     Str(GetProgramOptions().SvcServerAndPortDefault));
    SendModelData(*wrapper, 1);
    const bool fileOption = wrapper->FileOption() != 0;
    // The exchange's log: every message of the exchange goes to KrivLog.lst.
    const CString logPath = JoinPath(dir, "KrivLog.lst");
    IRunLog& log = Services::Get().runLog();
    log.Open(logPath, 3);
    microcutWorkbook = false;
    // Tells the product how MICROCUT stands: 0 for any other table, 1 when the model has an
    // enabled micro-cut source, 2 when a new workbook will have to be made.
    int microcutMode = 0;
    if (tableName == "MICROCUT")
    {
        if (const CQuorModelFileTable* t = m_model->FindTableLinear("MICROCUT"))
            microcutWorkbook = t->HasEnabledSource() != FALSE;
        microcutMode = microcutWorkbook ? 1 : 2;
    }
    int port = 0;
    if (FindFreePort(9500, 9900, &port) != 0)
    {
        WriteRunMessage("Cannot find a port to use for the Tarvo Assay Management service", RUNMSG_ERROR);
        log.Close();
        EndBusy();
        return;
    }
    CString hostAndPort;
    hostAndPort.Format("127.0.0.1:%d", port);
    CString path;
    path.Format("%s/%s", "AssayManager", tableName.GetString());
    // The service puts its events into m_events, from which WaitForEvent takes them. The queue
    // belongs to the manager, and the service is stopped before this function returns, so the
    // queue outlives its use.
    wrapper->StartService(Str(hostAndPort), Str(path), &m_events);
    wrapper->SetAssayTable(Str(tableName));
    wrapper->SetMicrocutMode(microcutMode);
    wrapper->ContextComplete();
    // The model's units: volume or weight by its basis, money and time.
    const CModelSettingValues& units = m_model->m_settings;
    wrapper->SetQuantityUnit(Str(units.m_VOLBASIS.GetValue() != 0 ? units.m_VOL.GetValue() : units.m_WGT.GetValue()));
    wrapper->SetCurrencyUnit(Str(units.m_MONEY.GetValue()));
    wrapper->SetTimeUnit(Str(units.m_TIME.GetValue()));
    wrapper->SetSelectedModel(Str(AppSession().SelectedModel()));
    const CString handshake = GetHandshakeText();
    CString connection;
    CQuorModelFile* current = AppSession().Model();
    // Only a model with Access output gets a connection text. Otherwise it stays empty and is
    // handed over as such after an evaluation.
    if (current && current->m_settings.IsAccessOutput())
        connection = "Provider=Microsoft.Jet.OleDb.4.0;Data Source=" + AppSession().ResultsDatabasePath(CString());
    // The shell is started after the service because it is given the service's address. For table
    // ASSAYS the path part is "AssayManager/ASSAYS".
    LaunchAssayShell(workingFolder, workingFolder + mapping, handshake, hostAndPort + "/" + path);

    // SendModelData sets the "To" names each time it runs with the file option on, so the "From"
    // names have to be set again before returned data is read.
    auto fromNames = [&]
    {
        if (fileOption)
            wrapper->SetExchangeFileNames("ASSAYFromKriv.xml", "BUYFromKriv.xml", "CRDDISTLFromKriv.xml",
                                          "AssayExcelFilesFromKriv.xml");
    };
    CString status;
    // status does more than hold the text: while it is empty no request has been completed, and
    // the closing event reports that nothing came back.
    auto report = [&](const char* text, int severity)
    {
        WriteRunMessage("", RUNMSG_INFO);
        status = text;
        WriteRunMessage(status, severity);
    };
    // A break inside the switch leaves only the switch, so the cases that finish the exchange
    // clear open instead.
    for (bool open = true; open;)
    {
        const int event = WaitForEvent();
        switch (event)
        {
        case AssayEventEvaluate:
        {
            // Set before the data is processed, because copy names, recorded sources and the
            // enabled state of the copies all depend on it. It stays set after this event and is
            // cleared when data is returned for good.
            evaluationPending = true;
            fromNames();
            const bool ok = ProcessReturnedData(*wrapper, true);
            report(ok ? "Tarvo Assay Management Spot Crude Evaluation completed"
                      : "Tarvo Assay Management Spot Crude Evaluation completed with errors",
                   ok ? RUNMSG_INFO : RUNMSG_ERROR);
            wrapper->SetSolution(AppSession().SolutionId());
            wrapper->SetResultsDatabase(Str(connection));
            wrapper->EvaluationDone(ok);
            break;
        }
        case AssayEventDataReturned:
        {
            if (evaluationPending)
            {
                // The evaluation run used the run log: the exchange's log starts again.
                log.Close();
                log.Open(logPath, 3);
            }
            // Cleared before processing, so this return makes numbered copies, enters them by the
            // normal rules and records no sources for restoring.
            evaluationPending = false;
            fromNames();
            const bool ok = ProcessReturnedData(*wrapper, false);
            // The return has added workbook copies as sources, so the product gets the workbook
            // list again; mode 3 sends nothing else.
            SendModelData(*wrapper, 3);
            report(ok ? "Tarvo Assay Management completed" : "Tarvo Assay Management completed with errors",
                   ok ? RUNMSG_INFO : RUNMSG_ERROR);
            wrapper->DataReturnDone(ok);
            break;
        }
        case AssayEventSourcesChanged:
        {
            const bool ok = UpdateAssayWorkbookSources(*wrapper);
            fromNames();
            report(ok ? "Tarvo Assay Management updated the ASSAY Excel files"
                      : "Tarvo Assay Management updated the ASSAY Excel files with errors",
                   ok ? RUNMSG_INFO : RUNMSG_ERROR);
            wrapper->SourceUpdateDone(ok);
            break;
        }
        case AssayEventRefresh:
            // A refresh is the one event that sends everything, including the cases, periods,
            // formulas and libraries left out at the start.
            SendModelData(*wrapper, 0);
            report("Tarvo Assay Management data refreshed", RUNMSG_INFO);
            if (CQuorModelFile* current = AppSession().Model())
                current->SyncAssayTables();
            wrapper->RefreshDone(true);
            break;
        case AssayEventClosed:
            // Closing is normal once something has been reported; only a product closed without
            // any completed request is logged as an error.
            if (status.IsEmpty())
                WriteRunMessage("No data returned from Tarvo Assay Management", RUNMSG_ERROR);
            open = false;
            break;
        case AssayEventServiceStopped:
            open = false;
            WriteRunMessage("No data returned from Tarvo Assay Management", RUNMSG_ERROR);
            break;
        case 0:
            // The component stopped answering: the exchange ends as failed
            // with nothing half done.
            open = false;
            WriteRunMessage("The integrator component stopped answering; the Tarvo Assay Management exchange ended.",
                            RUNMSG_ERROR);
            break;
        // Unknown event codes are ignored and the loop goes on waiting.
        default: break;
        }
    }
    // The service is stopped while the wrapper still exists, then the wrapper is released and the
    // log closed. The session is marked idle last, when nothing of the exchange is left open.
    wrapper->StopService();
    wrapper.reset();
    log.Close();
    EndBusy();
}

} // namespace assay
