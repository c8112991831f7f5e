/*
 * Fills the program's lists and a model's crude data from the model's own database. The readers
 * for the GUID, periods and crude data succeed at once for a model with no database, and otherwise
 * go through ReadFromOwnDatabase, which opens the database, runs the one read it is given and
 * closes it again. They collect into a local first and then store whatever arrived, even when the
 * read failed. The two local-model readers handle the connection themselves, since they work on
 * the main model's database and go by whether its connection is usable.
 */
#include "model/ModelDatabaseReads.h"

#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <vector>

namespace
{

bool IsKeptInModelDatabase(const CQuorModelFile& model)
{
    return model.m_dbConnection.GetKind() != DBSOURCE_NOT;
}

long DatabaseModelId(const CQuorModelFile& model)
{
    return model.m_settings.m_DatabaseModelID.GetValue();
}

// Opens the database of the model of that name; the reason of a failure goes
// to the run output.
BOOL OpenForRead(IModelDatabase& db, const CString& strModelName)
{
    // An open that fails without giving a reason returns FALSE with no message.
    CString error;
    if (db.OpenModelDatabase(strModelName, error))
        return TRUE;
    if (!error.IsEmpty())
        WriteRunMessage(error, RUNMSG_ERROR);
    return FALSE;
}

// The text of a failed read: what could not be read, of which model, and why.
CString FailureText(const char* what, const CString& strModelName, const CString& error)
{
    CString text = CString("The ") + what + " of model " + strModelName + " could not be read from its model database.";
    if (!error.IsEmpty())
        text += "\n" + error;
    return text;
}

// One read on the model's own database: opened, read, closed. A failed read
// leaves the database as it is and reports its reason to the run output.
template <class Read>
BOOL ReadFromOwnDatabase(const CQuorModelFile& model, const char* what, Read read)
{
    IModelDatabase& db = Services::Get().modelDb();
    const CString name = model.m_strModelName;
    if (!OpenForRead(db, name))
        return FALSE;
    CString error;
    if (!read(db, name, DatabaseModelId(model), error))
    {
        WriteRunMessage(FailureText(what, name, error), RUNMSG_ERROR);
        return FALSE;
    }
    db.CloseModelDatabase(name);
    return TRUE;
}

bool Contains(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i).Compare(text) == 0)
            return true;
    return false;
}

// Keeps the order of first arrival; names that differ only in case count as different.
void AddOnce(CStringArray& list, const CString& text)
{
    if (!Contains(list, text))
        list.Add(text);
}

} // namespace

BOOL ReadModelGuidFromModelDatabase(CQUOR32App& app, const CQuorModelFile& model)
{
    CString& guid = GetLocalModelLists(app).m_strModelGuid;
    // Emptied before the check, so a model with no database doesn't keep the GUID of the model
    // read before it.
    guid.Empty();
    if (!IsKeptInModelDatabase(model))
        return TRUE;
    CString read;
    const BOOL ok = ReadFromOwnDatabase(model, "GUID",
                                        [&](IModelDatabase& db, const CString& name, long id, CString& error)
                                        { return db.ReadModelGuid(name, id, read, error); });
    // A GUID read before a failure stays.
    guid = read;
    return ok;
}

BOOL ReadPeriodsFromModelDatabase(CQUOR32App& app, const CQuorModelFile& model)
{
    if (!IsKeptInModelDatabase(model))
        return TRUE;
    std::vector<ModelDbPeriod> rows;
    const BOOL ok = ReadFromOwnDatabase(model, "periods",
                                        [&](IModelDatabase& db, const CString& name, long id, CString& error)
                                        { return db.ReadPeriods(name, id, rows, error); });
    // Periods read before a failure stay in the list.
    CQuorPeriodList& periods = GetPeriodList(app);
    // The rows are appended: the list is not emptied here, so a caller that wants only these
    // periods must clear it first.
    for (const ModelDbPeriod& row : rows)
    {
        auto* period = new CQuorPeriod(row.tag);
        period->text = row.description;
        period->length = row.length;
        period->pvf = row.pvf;
        period->recurse = row.recurse ? 1 : 0;
        period->mip = row.mip ? 1 : 0;
        period->startDate = COleDateTime(row.startDate);
        // Marked invalid only after the assignment above, which gives the date a status of its
        // own.
        if (!row.startDateValid)
            period->startDate.SetStatus(COleDateTime::invalid);
        periods.m_periods.Add(period);
    }
    return ok;
}

BOOL ReadCrudeUnitSubmodelsFromModelDatabase(const CQuorModelFile& model, CStringArray& names)
{
    if (!IsKeptInModelDatabase(model))
        return TRUE;
    std::vector<CString> tags;
    const BOOL ok = ReadFromOwnDatabase(model, "crude-unit submodels",
                                        [&](IModelDatabase& db, const CString& name, long id, CString& error)
                                        { return db.ReadCrudeUnitTags(name, id, tags, error); });
    for (const CString& tag : tags)
        AddOnce(names, tag);
    return ok;
}

BOOL ReadCrudePoolsFromModelDatabase(CQuorModelFile& model, CCrdCutList& cuts, CStringArray& columnTags,
                                     CStringArray& crudes)
{
    // Cleared before the check, so ids from an earlier read don't survive for a model with no
    // database.
    model.m_crudeUnitSubmodelIds.RemoveAll();
    if (!IsKeptInModelDatabase(model))
        return TRUE;
    ModelDbCrudePools pools;
    const BOOL bExtendedTags = model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const BOOL ok = ReadFromOwnDatabase(model, "crude pools",
                                        [&](IModelDatabase& db, const CString& name, long id, CString& error)
                                        { return db.ReadCrudePools(name, id, bExtendedTags, pools, error); });

    // What was read before a failure is kept.
    for (LONG submodelId : pools.crudeUnitSubmodelIds)
        model.m_crudeUnitSubmodelIds.Add(submodelId);
    for (const ModelDbCrudeCut& read : pools.cuts)
    {
        // A cut already in the list is extended rather than added a second time, so the pools read
        // here join those it has.
        int index = cuts.IndexOf(read.name);
        if (index < 0)
        {
            auto* cut = new CCrdCut;
            cut->name = read.name;
            index = static_cast<int>(cuts.Add(cut));
        }
        CCrdCut* cut = cuts.GetAt(index);
        for (LONG pool : read.pools)
        {
            // Numbers outside 1 to 36 are dropped and known ones aren't repeated: a cut holding 3
            // that reads 3, 40 and 5 ends with 3 and 5.
            if (pool < 1 || pool > 36)
                continue;
            bool known = false;
            for (int k = 0; k < cut->numbers.GetSize() && !known; ++k)
                known = cut->numbers.GetAt(k) == pool;
            if (!known)
                cut->numbers.Add(pool);
        }
        // When no cut number was read, the cut keeps the sequence it had.
        if (read.cutNumberRead)
            cut->sequence = read.cutNumber;
    }
    for (const CString& tag : pools.columnTags)
        AddOnce(columnTags, tag);
    for (const CString& crude : pools.crudes)
        AddOnce(crudes, crude);
    // The assay tables are synchronised only after a complete read; after a failure the partial
    // lists stay, but this step is left out.
    if (!ok)
        return FALSE;
    model.SyncAssayTables();
    return TRUE;
}

BOOL ReadLocalModelsFromModelDatabase(const CQuorModelFile& mainModel, CLocalModelLists& lists)
{
    if (!IsKeptInModelDatabase(mainModel))
        return TRUE;
    IModelDatabase& db = Services::Get().modelDb();
    const CString name = mainModel.m_strModelName;
    // Noted before opening, so that the close at the end leaves alone a connection that was
    // already open when the call came.
    const BOOL wasOpen = db.IsModelDatabaseOpen(name);
    // The result is not tested: the connection's usable flag, checked next, decides whether the
    // list is read.
    OpenForRead(db, name);
    // A connection found unusable is passed over: the MODELS table still lists
    // the local models.
    if (!mainModel.m_dbConnection.m_bConnectionUsable)
        return TRUE;

    std::vector<ModelDbLocalModel> records;
    CString error;
    if (!db.ReadModelsList(name, DatabaseModelId(mainModel), records, error))
    {
        const CString text = FailureText("local models", name, error);
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return FALSE;
    }
    // Entries are appended with ValidFlag still 0; the id, code, name and report flag come from
    // the database.
    for (const ModelDbLocalModel& record : records)
    {
        auto* entry = new CLocalModel;
        entry->CodeString = record.code;
        entry->TextString = record.name;
        entry->ReportFlag = record.reportFlag ? 1 : 0;
        entry->LocalModelID = record.localModelId;
        lists.m_localModelList.Add(entry);
    }
    if (!wasOpen)
        db.CloseModelDatabase(name);
    return TRUE;
}

BOOL ReadLocalModelSettingsFromModelDatabase(const CQuorModelFile& mainModel, CQuorModelFile& localModel, long modelId)
{
    IModelDatabase& db = Services::Get().modelDb();
    const CString mainName = mainModel.m_strModelName;
    // The settings are read over the main model's connection, so the database is opened and closed
    // under the main model's name, while the read names the local model and its id.
    OpenForRead(db, mainName);
    // An unusable connection skips the read without failing, but the close below still runs and
    // can still fail the call.
    if (mainModel.m_dbConnection.m_bConnectionUsable)
    {
        CString error;
        if (!db.ReadSettingsFromModelDatabase(localModel.m_strModelName, modelId, error))
        {
            const CString text = FailureText("settings", localModel.m_strModelName, error);
            WriteRunMessage(text, RUNMSG_ERROR);
            ShowWarning(text);
            return FALSE;
        }
    }
    if (!db.CloseModelDatabase(mainName))
    {
        const CString text = "The model database of model " + mainName + " could not be closed.";
        WriteRunMessage(text, RUNMSG_ERROR);
        return FALSE;
    }
    return TRUE;
}
