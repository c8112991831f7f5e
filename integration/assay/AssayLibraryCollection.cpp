/*
 * Turns a model's assay tables into owned records for libraries, table entries, purchased crudes
 * and crude units, which are appended to lists the caller passes in. Two routes supply the data:
 * input tables opened through ReadModelTable, and cached tables fetched through a
 * CachedTableReader that answers false for a miss. CollectAssayLibraries picks the route, settles
 * which tables to read and leaves the cells to the crude readers. The cached route may first run a
 * matrix generation, after which it has to take a new reader. The micro-cut choice is shared with
 * other code through the integration session, which UpdateShortcutDistillationFlag sets.
 */
#include "integration/assay/AssayLibraryCollection.h"

#include "appcore/ModelExecution.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "formats/TableFilTable.h"
#include "integration/assay/AssayTableReaders.h"
#include "model/QuorModelFile.h"
#include "util/MessageBoxes.h"
#include "results/RunFolderReader.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"

#include <memory>

namespace assay
{
namespace
{

std::string Str(const CString& s)
{
    return s.str();
}

// A model input table with every row and column, its starred rows apart and
// its formulas kept; null when it cannot be read.
std::unique_ptr<CQuorIoTable> ReadModelTable(const CQuorModelFile& model, const CString& name)
{
    const CTableSourceListOf<CQuorModelFile> sources(model);
    auto table = std::make_unique<CQuorIoTable>(name, "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
    // A nonzero read status becomes a null pointer, so callers have only one thing to test and
    // never see a table that failed to read.
    if (table->GetReadStatus() != 0)
        return nullptr;
    return table;
}

bool ExtendedTags(const CQuorModelFile& model)
{
    return model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

CString ModelName(const CQuorModelFile& model)
{
    return model.m_strModelName;
}

CString SourceText(const CQuorModelFile& model)
{
    return "QUOR " + ModelName(model);
}

// Cached tables and MICROCUT have no ASSAYLIB row to take crudes from, so their list holds just
// the table's own name, in the same shape that GetAssayTableCrudes returns.
std::unique_ptr<AssayNameList> OneName(const CString& name)
{
    auto list = std::make_unique<AssayNameList>();
    list->push_back(Str(name));
    return list;
}

CachedTableReader RunFolderCache(CQuorModelFile& model)
{
    auto read = MakeTableCacheReader(&model);
    // The lambda keeps its own copy of the reader, so it stays usable after this function has
    // returned.
    return [read](const CString& name, CTableFilTable& out) { return read(name, out, FALSE) != FALSE; };
}

void Announce(int id)
{
    const CString text = LoadResourceString(id);
    WriteRunMessage(text, RUNMSG_WARNING);
    Services::Get().status().SetStatusText(text);
}

// Tells the row's name and description columns from those that hold a crude, a unit or a value.
// Letter case is ignored, so the "Text" passed by GetAssayTableCrudes and the default "TEXT"
// select the same column.
bool IsNameOrTextNoCase(const CString& column, const char* text = "TEXT")
{
    return column.CompareNoCase("ROWNAMES") == 0 || column.CompareNoCase(text) == 0;
}

bool HasValue(const CQuorIoTable& t, int r, int c)
{
    return !t.IsNull(r, c);
}

// An empty string means the cell holds no formula. Callers store this beside the numeric value, so
// both the result and the way it was entered survive.
std::string Formula(const CQuorIoTable& t, int r, int c)
{
    if (!t.IsFormula(r, c))
        return std::string();
    CString formula;
    t.GetFormula(formula, r, c);
    return Str(formula);
}

// A row's description: its TEXT cell, taken only when that column's index is above 0.
std::string RowDescription(const CQuorIoTable& t, int r)
{
    const int text = t.FindColumn("TEXT");
    if (text <= 0 || t.IsNull(r, text))
        return std::string();
    CString s;
    t.GetText(s, r, text);
    return Str(s);
}

CString RowName(const CQuorIoTable& t, int r)
{
    CString name;
    t.GetRowName(name, r);
    return name;
}

} // namespace

// Both settings must be nonzero. Besides returning the answer this changes the session, and the
// assay manager reads the session's flag rather than the settings, so a changed setting reaches it
// only after the flag has been set again.
bool UpdateShortcutDistillationFlag(const CQuorModelFile& model)
{
    const bool on =
        model.m_settings.m_UseQlavOn.GetValue() != 0 && model.m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0;
    IntegrationSession().SetShortcutDistillation(on);
    return on;
}

// The columns of the cached CRDDISTL decide which ZASS tables must exist: columns A and B require
// ZASSA and ZASSB. The first miss ends the check. A CRDDISTL without columns counts as complete,
// because it asks for no further table.
bool IsAssayTableCacheIncomplete(const CachedTableReader& reader)
{
    CTableFilTable distl;
    if (!reader("CRDDISTL", distl))
        return true;
    for (int c = 0; c < distl.GetColumnCount(); ++c)
    {
        CTableFilTable zass;
        if (!reader("ZASS" + distl.m_arrColumnNames[c], zass))
            return true;
    }
    return false;
}

bool IsAssayTableCacheIncomplete(CQuorModelFile& model)
{
    return IsAssayTableCacheIncomplete(RunFolderCache(model));
}

void CollectAssayLibraries(CQuorModelFile& model, AssayLibraryList& out, bool rowPrefixTags, bool fromTableCache,
                           bool allTables, const CString& tableName)
{
    // The factory borrows the model by reference, which is enough because it is only called while
    // this call is running.
    CollectAssayLibraries(model, out, rowPrefixTags, fromTableCache, allTables, tableName,
                          [&model] { return RunFolderCache(model); });
}

// With fromTableCache set, the result comes from the cache alone and allTables and tableName play
// no part. Otherwise one named table is tried first, and the full ASSAYLIB listing is the fallback
// when no single table was asked for or it could not be read. Records are appended, so whatever
// the caller already had in the list stays.
void CollectAssayLibraries(CQuorModelFile& model, AssayLibraryList& out, bool rowPrefixTags, bool fromTableCache,
                           bool allTables, const CString& tableName,
                           const std::function<CachedTableReader()>& makeReader)
{
    const bool extended = ExtendedTags(model);
    const bool shortcut = UpdateShortcutDistillationFlag(model);
    if (fromTableCache)
    {
        CachedTableReader reader = makeReader();
        if (IsAssayTableCacheIncomplete(reader))
        {
            Announce(1902);
            RunMatrixGenerationOfCurrentModel(); // its result is not looked at
            Announce(1903);
            // Completeness is not tested a second time. Tables that are still absent are dealt
            // with by the reads below: no CRDDISTL ends the collection, and a missing ZASS table
            // leaves out only its own unit.
            reader = makeReader(); // the cache as the generation left it
        }
        if (shortcut)
        {
            // In shortcut mode MICROCUT replaces the per-unit tables. If the cache lacks it
            // nothing is added, and the function still returns without trying CRDDISTL.
            CTableFilTable microcut;
            if (reader("MICROCUT", microcut))
            {
                auto library = std::make_unique<AssayLibraryRecord>();
                library->name = Str(ModelName(model) + " MICROCUT");
                library->tableNames = OneName("MICROCUT");
                library->description = library->name + " Desc";
                library->source = Str(SourceText(model));
                ReadCachedAssayTableCrudes(*library, microcut, rowPrefixTags, extended);
                out.push_back(std::move(library));
            }
            return;
        }
        CTableFilTable distl;
        if (!reader("CRDDISTL", distl))
            return;
        // Each cached column is taken as a unit, with no test for name or text columns such as the
        // input tables need. For unit "CDU1" the table read is "ZASSCDU1" and the library is
        // called "<model> CDU1 Assays".
        for (int c = 0; c < distl.GetColumnCount(); ++c)
        {
            const CString unit = distl.m_arrColumnNames[c];
            CTableFilTable zass;
            if (!reader("ZASS" + unit, zass))
                continue;
            auto library = std::make_unique<AssayLibraryRecord>();
            library->name = Str(ModelName(model) + " " + unit + " Assays");
            library->description = library->name + " Desc";
            library->source = Str(SourceText(model));
            library->tableNames = OneName("ZASS" + unit);
            ReadCachedAssayTableCrudes(*library, zass, rowPrefixTags, extended);
            out.push_back(std::move(library));
        }
        return;
    }
    bool done = false;
    // This branch serves a caller who wants exactly one table. With allTables set, a name matters
    // only if it is MICROCUT and shortcut distillation is on; any other name then leads to the
    // full listing.
    if (!allTables && !tableName.IsEmpty())
    {
        if (auto table = ReadModelTable(model, tableName))
        {
            auto library = std::make_unique<AssayLibraryRecord>();
            library->name = Str(tableName);
            library->tableNames = GetAssayTableCrudes(tableName, model);
            library->description = Str(ModelName(model) + " Table " + tableName);
            library->source = Str(SourceText(model));
            ReadAssayTableCrudes(*library, *table, rowPrefixTags, extended);
            out.push_back(std::move(library));
            done = true;
        }
        // The table was declared in the if above, so it has already been destroyed when the
        // worksheet cache is released.
        ReleaseWksFileCache(TRUE);
    }
    else if (shortcut && tableName == "MICROCUT")
    {
        if (auto table = ReadModelTable(model, "MICROCUT"))
        {
            auto library = std::make_unique<AssayLibraryRecord>();
            library->name = "MICROCUT";
            library->description = Str(ModelName(model) + " MICROCUT Desc");
            library->source = Str(SourceText(model));
            library->tableNames = OneName("MICROCUT");
            ReadAssayTableCrudes(*library, *table, rowPrefixTags, extended);
            out.push_back(std::move(library));
            done = true;
        }
    }
    // Reached with done still false when the requested table could not be read; the listing below
    // then supplies the libraries instead.
    if (done)
        return;
    std::vector<std::pair<CString, CString>> tables; // name, description text
    // A missing ASSAYLIB and one without rows are treated alike: the model is taken to have the
    // single table ASSAYS, described by a resource string.
    const auto lib = ReadModelTable(model, "ASSAYLIB");
    if (lib == nullptr || lib->GetRowCount() == 0)
        tables.emplace_back("ASSAYS", LoadResourceString(62131));
    else
    {
        // An ASSAYLIB without a TEXT column describes its tables by nothing.
        const int text = lib->FindColumn("TEXT");
        for (int r = 0; r < lib->GetRowCount(); ++r)
        {
            CString description;
            if (text >= 0 && !lib->IsNull(r, text))
                lib->GetText(description, r, text);
            tables.emplace_back(RowName(*lib, r), description);
        }
    }
    for (const auto& [name, description] : tables)
    {
        // A table that ASSAYLIB names but that cannot be read is passed over, so one bad row does
        // not cost the others their libraries.
        auto table = ReadModelTable(model, name);
        if (table == nullptr)
            continue;
        auto library = std::make_unique<AssayLibraryRecord>();
        library->name = Str(name);
        library->tableNames = GetAssayTableCrudes(name, model);
        library->description = Str(ModelName(model) + " " + description);
        library->source = Str(SourceText(model));
        // The reference is taken before the pointer is moved into the list. It stays valid because
        // the move hands over ownership and leaves the record itself where it is on the heap.
        AssayLibraryRecord& filled = *library;
        out.push_back(std::move(library));
        ReadAssayTableCrudes(filled, *table, rowPrefixTags, extended);
    }
}

// Makes one entry per ASSAYLIB row, holding the columns switched on in that row. Without usable
// rows there is a single entry ASSAYS with the column names of CRDDISTL, and that entry is added
// even when CRDDISTL cannot be read, so the list always gains at least one.
void BuildAssayTableList(CQuorModelFile& model, AssayTableList& out)
{
    const auto lib = ReadModelTable(model, "ASSAYLIB");
    if (lib == nullptr || lib->GetRowCount() == 0)
    {
        auto entry = std::make_unique<AssayExportBaseRecord>();
        entry->name = "ASSAYS";
        entry->tableNames = std::make_unique<AssayNameList>();
        if (const auto distl = ReadModelTable(model, "CRDDISTL"))
            for (int c = 2; c < distl->GetColumnCount(); ++c)
                entry->tableNames->push_back(Str(distl->GetColumnNameText(c)));
        out.push_back(std::move(entry));
        return;
    }
    for (int r = 0; r < lib->GetRowCount(); ++r)
    {
        auto entry = std::make_unique<AssayExportBaseRecord>();
        entry->name = Str(RowName(*lib, r));
        entry->tableNames = std::make_unique<AssayNameList>();
        // Columns 0 and 1 are skipped by position, not by heading. A cell must hold a nonzero
        // number to count: 1 lists the column, while 0 or an empty cell leaves it out.
        for (int c = 2; c < lib->GetColumnCount(); ++c)
            if (HasValue(*lib, r, c) && lib->GetDouble(r, c) != 0)
                entry->tableNames->push_back(Str(lib->GetColumnNameText(c)));
        out.push_back(std::move(entry));
    }
}

// The result is never null, but it may be empty. CRDDISTL is used only if ASSAYLIB cannot be read;
// a readable ASSAYLIB without a matching row gives an empty list.
std::unique_ptr<AssayNameList> GetAssayTableCrudes(const CString& tableName, CQuorModelFile& model)
{
    auto names = std::make_unique<AssayNameList>();
    const auto lib = ReadModelTable(model, "ASSAYLIB");
    if (lib == nullptr)
    {
        if (const auto distl = ReadModelTable(model, "CRDDISTL"))
            for (int c = 0; c < distl->GetColumnCount(); ++c)
                if (!IsNameOrTextNoCase(distl->GetColumnNameText(c)))
                    names->push_back(Str(distl->GetColumnNameText(c)));
        return names;
    }
    for (int r = 0; r < lib->GetRowCount(); ++r)
    {
        // The search goes on after a match, so a table named on several rows collects the columns
        // of all of them, and a name can then occur more than once.
        if (RowName(*lib, r).CompareNoCase(tableName) != 0)
            continue;
        // Here any filled cell counts, even one holding 0, which differs from the nonzero test in
        // BuildAssayTableList.
        for (int c = 0; c < lib->GetColumnCount(); ++c)
            if (!IsNameOrTextNoCase(lib->GetColumnNameText(c), "Text") && HasValue(*lib, r, c))
                names->push_back(Str(lib->GetColumnNameText(c)));
    }
    return names;
}

void ReadBuyCrudeList(CQuorModelFile& model, AssayCrudeLists& out)
{
    const auto buy = ReadModelTable(model, "BUY");
    if (buy == nullptr)
        return;
    // The list is appended before any row is read, so a BUY that can be read but has no rows still
    // yields one empty crude list.
    out.push_back(std::make_unique<AssayCrudeList>());
    AssayCrudeList& list = *out.back();
    for (int r = 0; r < buy->GetRowCount(); ++r)
    {
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = Str(RowName(*buy, r));
        crude->description = RowDescription(*buy, r);
        for (int c = 0; c < buy->GetColumnCount(); ++c)
        {
            const CString column = buy->GetColumnNameText(c);
            if (IsNameOrTextNoCase(column))
                continue;
            // An empty cell is treated in two ways. The known columns leave the record's field as
            // it was created, while any other column still gets a value record, carrying kNoValue.
            const bool has = HasValue(*buy, r, c);
            const double v = has ? buy->GetDouble(r, c) : kNoValue;
            if (column == "MIN" || column == "MAX" || column == "FIX" || column == "COST" || column == "IPRICE")
            {
                if (!has)
                    continue;
                // A reference to the chosen member lets one assignment serve all five columns;
                // IPRICE is what remains once the other four are ruled out.
                double& field = column == "MIN"    ? crude->min
                                : column == "MAX"  ? crude->max
                                : column == "FIX"  ? crude->fix
                                : column == "COST" ? crude->cost
                                                   : crude->iprice;
                field = v;
            }
            else if (column == "GROUP")
            {
                if (has)
                    crude->group = static_cast<int>(v);
            }
            else if (column.CompareNoCase("LIQ") == 0)
            {
                // The number is cut to an integer before the test, so 1 and 1.9 both mean liquid,
                // and 0.9 or 2 do not.
                if (has)
                    crude->liquid = static_cast<int>(v) == 1;
            }
            else
            {
                auto value = std::make_unique<AssayExportValueRecord>();
                value->name = Str(column);
                value->value = v;
                value->text = Formula(*buy, r, c);
                crude->values.push_back(std::move(value));
            }
        }
        list.crudes.push_back(std::move(crude));
    }
}

// Walks CRDDISTL column by column, since each unit is a column and its towers and crudes are rows.
// The first letters of the row name decide where a cell goes, and rows with other prefixes are
// ignored. The source is the bare model name here, without the "QUOR " that the assay libraries
// carry.
void ReadCrudeUnitLibraries(CQuorModelFile& model, AssayLibraryList& out)
{
    const auto distl = ReadModelTable(model, "CRDDISTL");
    if (distl == nullptr)
        return;
    for (int c = 0; c < distl->GetColumnCount(); ++c)
    {
        const CString unit = distl->GetColumnNameText(c);
        if (IsNameOrTextNoCase(unit))
            continue;
        auto made = std::make_unique<AssayLibraryRecord>();
        AssayLibraryRecord& library = *made;
        out.push_back(std::move(made));
        library.source = Str(ModelName(model));
        library.name = Str(unit);
        for (int r = 0; r < distl->GetRowCount(); ++r)
        {
            const CString row = RowName(*distl, r);
            const bool has = HasValue(*distl, r, c);
            // The last three characters serve as the crude or property name: row "ESTABC" gives
            // "ABC".
            const std::string last3 = Str(row.Right(3));
            auto tower = [&](AssayTowerRecord& t)
            {
                t.name = Str(row);
                t.description = RowDescription(*distl, r);
                if (has)
                    t.value = distl->GetDouble(r, c);
            };
            // Reads the cell without testing it, so it may be called only after the empty-cell
            // check in the chain below.
            auto valueRecord = [&]
            {
                auto v = std::make_unique<AssayExportValueRecord>();
                v->name = last3;
                v->description = RowDescription(*distl, r);
                v->value = distl->GetDouble(r, c);
                v->text = Formula(*distl, r, c);
                return v;
            };
            // The order of these tests matters. "ATMTWR" also begins with "ATM", so the tower rows
            // must be caught first or they would end up as ordinary tower values. They also come
            // before the empty-cell check, so a tower gets its name and description even when it
            // has no number.
            if (row.Left(6) == "ATMTWR")
                tower(library.atmosphericTower);
            else if (row.Left(6) == "VACTWR")
                tower(library.vacuumTower);
            else if (!has)
                continue;
            else if (row.Left(3) == "EST")
            {
                auto crude = std::make_unique<AssayCrudeRecord>();
                crude->name = last3;
                crude->description = RowDescription(*distl, r);
                // The record starts with the crude's three letters as its name, which is then
                // replaced, because the crude itself already carries them.
                auto v = valueRecord();
                v->name = "EST";
                v->description = "Estimated Crude Charge";
                crude->values.push_back(std::move(v));
                library.crudes.push_back(std::move(crude));
            }
            else if (row.Left(3) == "ATM")
                library.atmosphericTower.values.push_back(valueRecord());
            else if (row.Left(3) == "VAC")
                library.vacuumTower.values.push_back(valueRecord());
        }
    }
}

} // namespace assay
