/*
 * Turns three model input tables into in-memory lists: crudes per crude unit, pool names, and
 * numbered crude cuts. The readers get their tables through ReadModelInputTableReported and treat
 * the outcome alike: a failed read ends them with FALSE, an absent table counts as empty. The
 * crude allocations are kept in the application and rebuilt on every read; the other readers add
 * to a list the caller passes, or to the extended tags, and so can meet entries already there.
 * IsCrudeAllocated only searches a list that has been filled before.
 */
#include "model/CrudeReferenceTables.h"

#include "appcore/QUOR32App.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/LibraryObject.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/ApplicationModel.h"
#include "model/ModelDatabaseReads.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <memory>
#include <vector>

CCrdAlloc* CCrdAllocList::Find(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->name.Compare(strName) == 0)
            return GetAt(i);
    return nullptr;
}

int CCrdCutList::IndexOf(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i)->name.Compare(strName) == 0)
            return i;
    return -1;
}

namespace
{

bool IsTextOrKeyColumn(const CString& strName)
{
    return strName == "ROWNAMES" || strName == "TEXT";
}

} // namespace

CCrdAllocList& GetCrudeAllocations(CQUOR32App& app)
{
    if (!app.m_crudeAllocations)
        app.m_crudeAllocations = MakeLibraryObject<CCrdAllocList>();
    return *app.m_crudeAllocations;
}

// The list is emptied before the table is opened, so an absent table and a failed read both leave
// it empty; only the return value tells them apart.
BOOL ReadCrudeAllocations(CQUOR32App& app)
{
    CCrdAllocList& allocations = GetCrudeAllocations(app);
    allocations.DeleteAll();
    Services::Get().status().SetStatusText(CString("Reading table CRDALLOC"));
    std::unique_ptr<CQuorIoTable> table;
    const ModelTableOutcome outcome = ReadModelInputTableReported("CRDALLOC", CreateApplicationModel(app), table);
    if (outcome == ModelTableOutcome::Failed)
        return FALSE;
    if (outcome == ModelTableOutcome::Absent)
        return TRUE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString crude;
        table->GetRowName(crude, r);
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            const CString unit = table->GetColumnNameText(c);
            // Only an exact 1 allocates: 0.5, 2 or an empty cell is passed over, and a unit
            // without any 1 gets no record.
            if (IsTextOrKeyColumn(unit) || table->IsNull(r, c) || table->GetDouble(r, c) != 1.0)
                continue;
            // Units join the list when their first 1 turns up, row by row: if the first crude has
            // its 1 under U2 and the second under U1, the list runs U2, U1.
            CCrdAlloc* record = allocations.Find(unit);
            if (!record)
            {
                record = new CCrdAlloc;
                record->name = unit;
                allocations.Add(record);
            }
            record->crudes.Add(crude);
        }
    }
    return TRUE;
}

// Does not read CRDALLOC itself; while the list is still empty the answer is FALSE for every
// crude.
BOOL IsCrudeAllocated(CQUOR32App& app, const CString& strCrude)
{
    return IsCrudeAllocated(GetCrudeAllocations(app), strCrude);
}

BOOL IsCrudeAllocated(const CCrdAllocList& allocations, const CString& strCrude)
{
    for (int i = 0; i < allocations.GetSize(); ++i)
    {
        const CStringArray& crudes = allocations.GetAt(i)->crudes;
        for (int k = 0; k < crudes.GetSize(); ++k)
            if (crudes.GetAt(k).Compare(strCrude) == 0)
                return TRUE;
    }
    return FALSE;
}

BOOL ReadPoolNames(const CQuorModelFile& model, CStringArray& poolNames)
{
    std::unique_ptr<CQuorIoTable> table;
    const ModelTableOutcome outcome = ReadModelInputTableReported("VPOOL", model, table);
    if (outcome == ModelTableOutcome::Failed)
        return FALSE;
    if (outcome == ModelTableOutcome::Absent)
        return TRUE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString name;
        table->GetRowName(name, r);
        const CString head = name.Left(2);
        // "B:X" is skipped, while a bare "B:" has only two characters and stays in.
        if ((name.GetLength() > 2 && (head == "B:" || head == "S:")) || name == "SELL")
            continue;
        bool listed = false;
        for (int k = 0; k < poolNames.GetSize() && !listed; ++k)
            listed = poolNames.GetAt(k) == name;
        if (!listed)
            poolNames.Add(name);
    }
    return TRUE;
}

// Collects into a local list first, so a failed read adds no tags at all.
BOOL ReadPoolNames(const CQuorModelFile& model)
{
    CStringArray poolNames;
    if (!ReadPoolNames(model, poolNames))
        return FALSE;
    IExtendedTagLookup& tags = Services::Get().tags();
    for (int i = 0; i < poolNames.GetSize(); ++i)
        tags.AddPoolName(poolNames.GetAt(i));
    return TRUE;
}

namespace
{

// The models whose CRDCUTS count: the local models of a global model, else the model itself.
std::vector<const CQuorModelFile*> ModelsOf(CQUOR32App& app, const CQuorModelFile& model)
{
    std::vector<const CQuorModelFile*> models;
    if (model.IsGlobal())
    {
        // The order of this list sets the order in which cuts are numbered; a global model without
        // local models gives an empty result, and nothing is read.
        const CLocalModelLists& lists = GetLocalModelLists(app);
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            models.push_back(lists.m_localModelFiles.GetAt(i));
    }
    else
        models.push_back(&model);
    return models;
}

bool IsTypeColumn(const CString& strName)
{
    return strName.Left(4) == "TYPE";
}

} // namespace

// Works on a list that may already hold cuts: a name met again, in another row or local model,
// keeps its record and gathers further numbers, but takes the sequence of its latest row. A failed
// read returns FALSE with the changes from earlier models left in the list.
BOOL LoadCrudeCutDefinitions(CQUOR32App& app, CCrdCutList& cuts, const CQuorModelFile& model)
{
    // Declared outside the model loop so that numbering, once started, runs on through the
    // following local models.
    bool started = false;
    LONG counter = 0;
    for (const CQuorModelFile* current : ModelsOf(app, model))
    {
        std::unique_ptr<CQuorIoTable> table;
        const ModelTableOutcome outcome = ReadModelInputTableReported("CRDCUTS", *current, table);
        if (outcome == ModelTableOutcome::Failed)
            return FALSE;
        if (outcome == ModelTableOutcome::Absent)
            continue;
        const int typeColumn = table->FindColumn("TYPE");
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            CString name;
            table->GetRowName(name, r);
            int index = cuts.IndexOf(name);
            if (index < 0)
            {
                auto* cut = new CCrdCut;
                cut->name = name;
                index = static_cast<int>(cuts.Add(cut));
            }
            CCrdCut* cut = cuts.GetAt(index);
            if (typeColumn >= 0 && !table->IsNull(r, typeColumn) && table->GetDouble(r, typeColumn) == 2.0)
                started = true;
            // With TYPE 1, 2, 1 in three rows the sequences are -1, 1, 2. A row uses up its number
            // even when its cut is dropped below, so gaps can occur.
            cut->sequence = started ? ++counter : -1;
            for (int c = 0; c < table->GetColumnCount(); ++c)
            {
                const CString column = table->GetColumnNameText(c);
                if (IsTextOrKeyColumn(column) || IsTypeColumn(column) || table->IsNull(r, c))
                    continue;
                const double value = table->GetDouble(r, c);
                // The cast below cuts off fractions, so 36.9 gives 36, while 0.9 is refused here;
                // the negated form also turns away NaN.
                if (!(value >= 1.0 && value < 37.0))
                    continue;
                const LONG number = static_cast<LONG>(value);
                bool known = false;
                for (int k = 0; k < cut->numbers.GetSize() && !known; ++k)
                    known = cut->numbers.GetAt(k) == number;
                if (!known)
                    cut->numbers.Add(number);
            }
            // Looks at all numbers gathered so far, so a row without numbers does not remove a cut
            // that got some from an earlier row.
            if (cut->numbers.GetSize() == 0)
            {
                if (cuts.OwnsElements())
                    cuts.DeleteAt(index);
                else
                    cuts.RemoveAt(index);
            }
        }
    }
    return TRUE;
}

// A model passed in is read alone, even a global one; null stands for the main model, or for its
// local models if it is global.
BOOL ReadCrudeCutsTable(CQUOR32App& app, const CQuorModelFile* pModel, CStringArray& names)
{
    const CQuorModelFile& mainModel = CreateApplicationModel(app);
    std::vector<const CQuorModelFile*> models;
    if (pModel)
        models.push_back(pModel);
    else
        models = ModelsOf(app, mainModel);
    for (const CQuorModelFile* current : models)
    {
        if (!ReadCrudeUnitSubmodelsFromModelDatabase(*current, names))
            return FALSE;
        ReleaseWksFileCache();
        std::unique_ptr<CQuorIoTable> table;
        const ModelTableOutcome outcome = ReadModelInputTableReported("CRDCUTS", *current, table);
        if (outcome == ModelTableOutcome::Failed)
            return FALSE;
        if (outcome == ModelTableOutcome::Absent)
            continue;
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            const CString column = table->GetColumnNameText(c);
            if (IsTextOrKeyColumn(column) || (column.GetLength() > 3 && IsTypeColumn(column)))
                continue;
            bool listed = false;
            for (int k = 0; k < names.GetSize() && !listed; ++k)
                listed = names.GetAt(k) == column;
            if (!listed)
                names.Add(column);
        }
    }
    return TRUE;
}
