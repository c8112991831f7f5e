/*
 * Run-level steps around the extended-tag processor: its dictionaries are filled before the run,
 * sorted again once a matrix exists, and used after the reports to write long-name copies of the
 * matrix and flowsheet files. Every step works on the one processor that GetTagProcessor returns
 * for the application, so aliases added in preparation are what the later copies draw on.
 * Preparation and both writers return at once when the current model has extended tags switched
 * off.
 */
#include "solvers/tags/ExtendedTagRunCalls.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "formats/RunFiles.h"
#include "model/ApplicationModel.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelDatabaseReads.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "solvers/tags/ExtendedTagFlowsheet.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ProcessorTagLookup.h"

#include <vector>

namespace
{
bool UsesExtendedTags(const CQUOR32App& app)
{
    // The null test comes first, so a caller that gets true may dereference app.m_model without a
    // test of its own.
    return app.m_model && app.m_model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}
} // namespace

BOOL PrepareExtendedTags(CQUOR32App& app)
{
    // A model without extended tags counts as success, so the run carries on.
    if (!UsesExtendedTags(app))
        return TRUE;
    CQuorModelFile& model = *app.m_model;
    const BOOL keep = model.m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
    CExtendedTagProcessor& p = GetTagProcessor(app);
    p.SortAliasDictionaries();

    CStringArray periodNames;
    const CQuorPeriodList& periods = GetPeriodList(app);
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        periodNames.Add(periods.m_periods.GetAt(i)->name);
    p.AddPeriodAliases(periodNames, keep);

    // The crude cuts and crude units of CRDCUTS (every local model of a
    // global model), and those of a model kept in the model database.
    CCrdCutList cuts;
    CStringArray unitColumns, crudes;
    // Evaluated left to right, stopping at the first failure. The same cuts and unitColumns lists
    // are handed on from read to read, so the order matters. On FALSE the period aliases are
    // already in the processor, but no crude alias is.
    if (!LoadCrudeCutDefinitions(app, cuts, model) || !ReadCrudeCutsTable(app, nullptr, unitColumns) ||
        !ReadCrudePoolsFromModelDatabase(model, cuts, unitColumns, crudes))
        return FALSE;
    std::vector<CCrudeCutAliasRecord> records;
    for (int i = 0; i < cuts.GetSize(); ++i)
    {
        const CCrdCut* cut = cuts.GetAt(i);
        CCrudeCutAliasRecord record;
        record.name = cut->name;
        for (int k = 0; k < cut->numbers.GetSize(); ++k)
            record.pools.push_back(static_cast<int>(cut->numbers.GetAt(k)));
        records.push_back(std::move(record));
    }
    p.GenerateAliases(records, CString(model.m_settings.m_POOLCHAR.GetValue()), keep);
    p.AddPrefixedCodeAliases(unitColumns, keep);
    p.AddThreeLetterNames(crudes, keep);
    // The pool names of VPOOL, which the table reader codes when it reads VPOOL.
    return ReadPoolNames(model);
}

void SortDictionaries(CQUOR32App& app)
{
    GetTagProcessor(app).SortDictionaries();
}

void WriteExtendedTagMatrixCopies(CQUOR32App& app, const CString& modelDirectory)
{
    if (!UsesExtendedTags(app))
        return;
    CExtendedTagProcessor& p = GetTagProcessor(app);
    const int modelType = app.m_model->m_settings.m_ModelType.GetValue();
    // layout-allow: run-file the long-name copy is named after this spelling (ExtendedTagMpsProb.Mps)
    p.WriteExtendedTagMps(JoinPath(modelDirectory, "MpsProb.Mps"), modelType);
    CString dump = "MpsBcd";
    // Case 7 gives "MpsBcd007"; the width is a minimum, so case 1234 gives "MpsBcd1234". Zero or a
    // negative number keeps the plain name.
    if (app.m_nCurrentCaseNumber > 0)
        dump.Format("%s%03d", "MpsBcd", app.m_nCurrentCaseNumber);
    p.WriteExtendedTagMps(JoinPath(modelDirectory, dump + ".Mps"), modelType);
}

void WriteExtendedTagFlowsheets(CQUOR32App& app, const CString& runDirectory, int caseNumber)
{
    if (!UsesExtendedTags(app))
        return;
    std::vector<CString> names = {runfiles::kFlowsheet};
    // Case 0 counts as a case here, unlike in the matrix dump name, which takes a number only
    // above 0.
    if (caseNumber >= 0)
    {
        CString name;
        name.Format(runfiles::kFlowsheetOfCase, caseNumber);
        names.push_back(name);
    }
    for (const CString& name : names)
    {
        const CString path = JoinPath(runDirectory, name);
        CString error;
        // A failure is logged as a warning for that one file, and the loop goes on to the next
        // name.
        if (!WriteExtendedNameFlowsheet(path, Services::Get().tags(), error))
            WriteRunMessage("The flowsheet file " + path + " could not be written under the extended tags: " + error,
                            RUNMSG_WARNING);
    }
}
