/*
 * Builds the list of table names the engine is to read for one model, in the order it is to get
 * them. GetModelTableList gathers candidates from the model's enabled tables, filtering them by
 * model type and settings through the name sets in SetsOf. It then adds implied tables, sorts, and
 * adds the tables of the current case. NameWriter puts the result into the engine's fixed-width
 * fields: fixed names first, then tables from a single workbook, then those spread over several. A
 * model kept in a model database gets a catalogue of further names at the end, less those already
 * written, so that step has to stay last.
 */
#include "host/HostModelTableList.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "host/HostCaseServices.h"
#include "host/HostModelServices.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"

#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// One candidate table while the list is built.
struct CTableWorkbook
{
    explicit CTableWorkbook(const CString& name) : m_strName(name) {}
    // The file of the first enabled source. It stays empty for names added without a source of
    // their own, such as PDIST2 or a case's table.
    CString m_strWorkbook;
    CString m_strName;
    // Decides in which of the two writing passes the name goes out. Names without a source keep
    // false and so go out in the first.
    bool m_bSeveralWorkbooks = false;
};

bool IsOneOf(const CString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

// The fixed sets of table names below, each table name found once with
// every set it belongs to: the list is made at every engine call that asks
// for it, and each of the model's tables is asked about in three of them.
enum TableNameSets : unsigned
{
    kNeverListed = 1u << 0,          // tables the engine never reads through the list
    kGlobalOnly = 1u << 1,           // tables of a global model only
    kPeriodicOrGlobalOnly = 1u << 2, // tables of a periodic or global model only
    kKeptByGlobal = 1u << 3,         // tables a global model keeps
    kKeptByGlobalPeriodic = 1u << 4, // tables a global periodic model keeps besides
};

// Gives the sets of a name as combined bits, 0 for a name in none. "MODELS" is in kGlobalOnly and
// kKeptByGlobal, so it gives 2 + 8 = 10. The match is exact, case included.
unsigned SetsOf(const CString& name)
{
    // Made once, at the first call. The keys are views and own no text, which holds only because
    // the names are string literals that last as long as the program; a name built at run time
    // must not be added this way.
    static const std::unordered_map<std::string_view, unsigned> sets = []
    {
        std::unordered_map<std::string_view, unsigned> m;
        const auto add = [&m](unsigned set, std::initializer_list<std::string_view> names)
        {
            // A new key starts at 0 and each set adds its bit, so a name may appear in several of
            // the lists below.
            for (std::string_view n : names)
                m[n] |= set;
        };
        add(kNeverListed, {"CASE",
                           "CRDMIX",
                           "EXPERT",
                           "COMBINE",
                           "HOLIDAYS",
                           "MSGSUP",
                           "NOTDAILY",
                           "ZBL_Blend_Mix",
                           "ZBL_Blend_Targets",
                           "ZBL_Blenders",
                           "ZBL_Components",
                           "ZBL_Config",
                           "ZBL_Initial_Tank_Service",
                           "ZBL_Product_Specs",
                           "ZBL_Products",
                           "ZBL_Qualities",
                           "ZBL_Tanks",
                           "PERCASE",
                           "RECEIVE",
                           "SERVERS",
                           "SEQUENCE",
                           "SHIP",
                           "SLICEMAP",
                           "STATTANK",
                           "SXSKDLNK",
                           "SXSKDSRE",
                           "SKDSLICE",
                           "TIMEOFF",
                           "OTHER",
                           "TNK2TNK",
                           "TRNSTIME",
                           "EDITBNDS",
                           "USER",
                           "RWXLTS",
                           "PARAOBJ"});
        add(kGlobalOnly, {"SUPPLY", "GSUPPLY", "MARKETS", "MODES", "MODELS", "DEMAND", "DEMALLOC", "MARKTGRP",
                          "PLANTGRP", "TRANSFER", "DEPOTS", "LOCTAGS", "GBLNSPEC", "GBLNMIX"});
        add(kPeriodicOrGlobalOnly, {"PERIODS", "PINV", "PSPAN", "PBLNMIX", "PBLNPER", "PBLNSPEC", "ACCUQUAL"});
        add(kKeptByGlobal, {"MODELS",   "DISPLAY", "SUPPLY",  "SOLNKPIS", "GROUPS",   "PRNTABS", "RATIO",    "GSUPPLY",
                            "UNITS",    "LOCTAGS", "MARKETS", "DEMAND",   "DEMALLOC", "DISABLE", "MARKTGRP", "PLANTGRP",
                            "TRANSFER", "MODES",   "ROWS",    "BOUNDS",   "CAPS",     "GASES",   "PROCLIM",  "BLNSPEC",
                            "MIP",      "DEPOTS",  "REPORT",  "GBLNSPEC", "GBLNMIX",  "WSPECS",  "SCALE"});
        add(kKeptByGlobalPeriodic, {"PERIODS", "RFORMAT", "DINV", "GBLNPER", "ACCUQUAL"});
        return m;
    }();
    const auto it = sets.find(std::string_view(name.str()));
    return it != sets.end() ? it->second : 0u;
}

// A global model works from a list of what it keeps: a name in no set is dropped. PERIODS is kept
// for a global periodic model but not for a plain global one.
bool KeptByGlobalModel(unsigned sets, bool globalPeriodic)
{
    return (sets & kKeptByGlobal) != 0 || (globalPeriodic && (sets & kKeptByGlobalPeriodic) != 0);
}

bool HasCandidate(const std::vector<CTableWorkbook>& candidates, const char* name)
{
    for (const CTableWorkbook& c : candidates)
        if (c.m_strName == name)
            return true;
    return false;
}

// Writes names into the caller's 8-character fields, never past its capacity.
class NameWriter
{
public:
    // Without a buffer the capacity is taken as 0, so each Write does nothing and Count stays 0.
    NameWriter(char* fields, int capacity) : m_fields(fields), m_capacity(fields ? capacity : 0) {}

    void Write(const CString& name)
    {
        // A name that finds no room is dropped and not counted, so the count never exceeds the
        // number of fields the caller gave.
        if (m_count >= m_capacity)
            return;
        char* field = m_fields + static_cast<std::size_t>(m_count) * kTableListNameWidth;
        const std::string& text = name.str();
        const std::size_t n = text.size() < kTableListNameWidth ? text.size() : kTableListNameWidth;
        std::memcpy(field, text.data(), n);
        // Only a name shorter than the field gets a terminator: "RECURSE" has its at index 7,
        // while "CRDALLOC" fills all 8 characters and has none. A reader has to go by the width.
        // Longer names are cut.
        if (n < kTableListNameWidth)
            field[n] = '\0';
        ++m_count;
    }
    // Searches the fields already written rather than a list kept beside them, so names from all
    // earlier steps count.
    bool Contains(const CString& name) const
    {
        return FindFixedName(name, m_fields, m_count, kTableListNameWidth) >= 0;
    }
    int Count() const { return m_count; }

private:
    // The caller's buffer, not owned here; it has to outlive the writer.
    char* m_fields;
    int m_capacity;
    int m_count = 0;
};

// The catalogue of table names appended for a model kept in a model database.
void AppendDatabaseCatalogue(const CQuorModelFile& model, int modelType, NameWriter& out)
{
    CStringArray names;
    for (const char* n :
         {"VPOOL",   "BUY",      "UTILBUY",  "SELL",     "UTILSEL", "ALTTAGS",  "ADDITIVE", "BLENDS",  "BLNCAP",
          "BLNMIP",  "BLNMIX",   "BLNALL",   "BLNSPEC",  "BLNTARG", "INTERACT", "PBONUS",   "PROPRNG", "RFG",
          "WSPECS",  "ASSAYLIB", "CRDALLOC", "CRDBLEND", "CRDCUTS", "CRDDISTL", "CRDPCALC", "CRDQUAL", "CRDTANKS",
          "DISABLE", "NEWCUT",   "SWING",    "BOUNDS",   "INDEX",   "GROUPS",   "SOLNKPIS", "PARAOBJ", "DISPLAY",
          "MIP",     "PRNTABS",  "RATIO",    "REPORT",   "ROWS",    "SCALE",    "UNITS",    "CURVE",   "NLPROP",
          "NONLIN",  "PCALC",    "PCALCB",   "PDIST",    "PGUESS",  "UPOOL",    "CAPS",     "GASES",   "GASPLANT",
          "PROCLIM", "SUBMODS",  "CRDMIX"})
        names.Add(n);
    // The model's submodel list as the model database last filled it.
    for (int i = 0; i < model.m_databaseSubmodels.GetSize(); ++i)
    {
        const CDatabaseSubmodel* submodel = model.m_databaseSubmodels[i];
        if (submodel == nullptr || submodel->m_strTag.IsEmpty())
            continue;
        // A submodel that shares its tag with a standard table, or with a submodel before it, is
        // added once.
        bool present = false;
        for (int j = 0; j < names.GetSize() && !present; ++j)
            present = names[j] == submodel->m_strTag;
        if (!present)
            names.Add(submodel->m_strTag);
    }
    // The further tables the model file names (the assay tables of ASSAYLIB).
    names.Append(model.m_assayTableNames);
    // The model type comes from the caller, who takes it from the listed model and not from the
    // main one.
    const bool periodic = modelType == MODELTYPE_PERIODIC || modelType == MODELTYPE_GLOBAL_PERIODIC;
    const bool global = modelType == MODELTYPE_GLOBAL || modelType == MODELTYPE_GLOBAL_PERIODIC;
    if (periodic)
        for (const char* n : {"ACCUQUAL", "PBLNMIX", "PBLNPER", "PBLNSPEC", "PERIODS", "PINV", "PSPAN"})
            names.Add(n);
    if (global)
        for (const char* n : {"DEMALLOC", "DEMAND", "DEPOTS", "DINV", "GBLNMIX", "GBLNSPEC", "GSUPPLY", "LOCTAGS",
                              "MARKETS", "MARKTGRP", "MODELS", "MODES", "PLANTGRP", "SUPPLY", "TRANSFER"})
            names.Add(n);
    if (modelType == MODELTYPE_GLOBAL_PERIODIC)
        names.Add("GBLNPER");
    // Each name is checked against the output just before it is written, which drops those the
    // main list already has as well as repeats within the catalogue, for instance among the assay
    // tables.
    for (int i = 0; i < names.GetSize(); ++i)
        if (!out.Contains(names[i]))
            out.Write(names[i]);
}

} // namespace

// Gives the index of the first field that holds the name, or -1. Field 3 of width 8 starts at
// character 24. A null array, a width of 0 or a count of 0 finds nothing.
int FindFixedName(const CString& name, const char* fields, int count, int width)
{
    if (fields == nullptr || width <= 0)
        return -1;
    for (int i = 0; i < count; ++i)
        if (engtext::FromField(fields + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width) == name)
            return i;
    return -1;
}

extern "C"
{
    int GetModelTableList(const char* modelName256, char* names8, int capacity)
    {
        const CQuorModelFile* model = FindEngineModel(engtext::FromField(modelName256, kModelNameWidth));
        const CQuorModelFile* openModel = AppSession().Model();
        // With no model to list the result is 0 and the buffer is left as it was.
        if (model == nullptr || !openModel)
            return 0;
        // The whole buffer is blanked before anything is written, so fields beyond the returned
        // count read as empty and a short name is followed by blanks after its terminator.
        if (names8 && capacity > 0)
            std::memset(names8, ' ', static_cast<std::size_t>(capacity) * kTableListNameWidth);

        // Extended tags and the shortcut tables are settings of the whole run and come from the
        // open main model. Tag preservation and the model type come from the listed model, so a
        // plant in a global run is filtered by its own type.
        const CModelSettingValues& mainSettings = openModel->m_settings;
        const bool extendedTags = mainSettings.m_UseExtendedTagsOn.GetValue() != 0;
        const bool shortcutTables =
            mainSettings.m_UseQlavOn.GetValue() != 0 && mainSettings.m_VENK_ShortcutDistlOn.GetValue() != 0;
        const BOOL preserveTags = model->m_settings.m_PreserveOrigTagsOn.GetValue() != 0 ? TRUE : FALSE;
        const int modelType = model->m_settings.m_ModelType.GetValue();
        const bool periodic = modelType == MODELTYPE_PERIODIC || modelType == MODELTYPE_GLOBAL_PERIODIC;
        const bool global = modelType == MODELTYPE_GLOBAL || modelType == MODELTYPE_GLOBAL_PERIODIC;
        const bool scheduleModel = IsPeriodicScheduleModel(*model) != FALSE;

        std::vector<CTableWorkbook> candidates;
        for (int t = 0; t < model->m_tables.GetSize(); ++t)
        {
            const CQuorModelFileTable* table = model->m_tables[t];
            // Most of a model's tables (the standard ones a load adds) have no
            // source: they are passed over before their names are looked at.
            if (table == nullptr || !table->HasEnabledSource())
                continue;
            if (table->m_nKind == TABLEKIND_SHORTCUT_DISTILLATION && !shortcutTables)
                continue;
            const unsigned tableSets = SetsOf(table->m_strName);
            // These tests use the name as the model stores it, before any renaming for extended
            // tags.
            if ((tableSets & kNeverListed) != 0 || (table->m_strName == "SHUTDOWN" && !scheduleModel))
                continue;
            CString name = table->m_strName;
            if (extendedTags && table->m_nKind == TABLEKIND_SUBMODEL_TABLE)
                name = Services::Get().tags().GetShortSalesName(name, preserveTags);
            // The sets are looked up again only when renaming changed the name, since the type
            // filters below go by the name the engine will see.
            const unsigned sets = name == table->m_strName ? tableSets : SetsOf(name);
            CTableWorkbook candidate(name);
            if (!periodic && name == "RFORMAT")
                continue;
            // SUPPLY is dropped for every model that is not global, while PINV is dropped here
            // only when the model is not periodic either.
            if (!global && ((sets & kGlobalOnly) != 0 || (!periodic && (sets & kPeriodicOrGlobalOnly) != 0)))
                continue;
            if (global && !KeptByGlobalModel(sets, modelType == MODELTYPE_GLOBAL_PERIODIC))
                continue;
            // Disabled sources do not count. With enabled sources in files A, A and B, the
            // workbook is A and the third source marks the table as spread over several; nothing
            // after that can change the outcome.
            for (int s = 0; s < table->GetSourceCount(); ++s)
            {
                const CTableFile* source = table->GetSource(s);
                if (source == nullptr || !source->m_bEnabled)
                    continue;
                const CString file = source->GetFilePart();
                if (candidate.m_strWorkbook.IsEmpty())
                    candidate.m_strWorkbook = file;
                else if (file != candidate.m_strWorkbook)
                {
                    candidate.m_bSeveralWorkbooks = true;
                    break;
                }
            }
            // Without a file behind an enabled source there is nothing to read, so the table is
            // not listed.
            if (candidate.m_strWorkbook.IsEmpty())
                continue;
            // Read before the push_back, because the move may leave the candidate's name empty.
            const bool pdist = candidate.m_strName == "PDIST";
            candidates.push_back(std::move(candidate));
            // PDIST2 follows PDIST as a table of its own, listed with the
            // single-workbook tables.
            if (pdist)
                candidates.emplace_back("PDIST2");
        }
        // RECEIVE and SHIP are in kNeverListed and do not appear from the model's own tables, but
        // their data makes BUY and SELL necessary even when the model has no such table. The names
        // go in before the sort so that they take their place in the order.
        if (model->HasEnabledTable("RECEIVE") && !HasCandidate(candidates, "BUY"))
            candidates.emplace_back("BUY");
        if (model->HasEnabledTable("SHIP") && !HasCandidate(candidates, "SELL"))
            candidates.emplace_back("SELL");
        // The model's tables are mostly listed in order already.
        const auto byName = [](const CTableWorkbook& a, const CTableWorkbook& b)
        { return a.m_strName.Compare(b.m_strName) < 0; };
        // The sort has to come before the case's tables are added, as those follow the model's
        // own. Being stable, it keeps tables of equal name in the model's order.
        if (!std::is_sorted(candidates.begin(), candidates.end(), byName))
            std::stable_sort(candidates.begin(), candidates.end(), byName);

        // The current case's tables, but never a global model's own table in
        // the list of a model that is not global (a plant of a global run
        // served while the global model's case is current): no generation
        // but the global one reads those, and the plant's list stays the
        // same from case to case.
        if (const CAssembledCase* current = GetServedCurrentCase())
            for (int i = 0; i < current->m_arrTables.GetSize(); ++i)
            {
                const CCaseTable* caseTable = current->m_arrTables[i];
                if (caseTable == nullptr || (!global && (SetsOf(caseTable->m_strName) & kGlobalOnly) != 0))
                    continue;
                // Names the case has just added are seen here too, so a table that appears twice
                // in the case is listed once.
                if (!HasCandidate(candidates, caseTable->m_strName))
                    candidates.emplace_back(caseTable->m_strName);
            }

        NameWriter out(names8, capacity);
        out.Write("SETUP");
        out.Write("RECURSE");
        // With extended tags these three go ahead of all other candidates, in this order and not
        // alphabetically, and the main loop then leaves them out.
        if (extendedTags)
            for (const char* front : {"VPOOL", "PGUESS", "CAPS"})
                if (HasCandidate(candidates, front))
                    out.Write(front);
        bool interact = false;
        bool pdist = false;
        // Goes through the candidates twice, first for tables from one workbook and then for those
        // from several, and keeps their order within each pass.
        for (bool severalWorkbooks : {false, true})
            for (const CTableWorkbook& c : candidates)
            {
                if (c.m_bSeveralWorkbooks != severalWorkbooks)
                    continue;
                if (extendedTags)
                {
                    // With extended tags these two are held back and only noted, to be written
                    // after everything else. Without extended tags they go out in their normal
                    // place.
                    if (c.m_strName == "PDIST" || c.m_strName == "INTERACT")
                    {
                        (c.m_strName == "PDIST" ? pdist : interact) = true;
                        continue;
                    }
                    if (IsOneOf(c.m_strName, {"CAPS", "PGUESS", "VPOOL"}))
                        continue;
                }
                // BLNPROP goes to the engine under the name BLNALL. The change is made only at
                // this point, so the filters and the sort above still work with BLNPROP.
                out.Write(c.m_strName == "BLNPROP" ? CString("BLNALL") : c.m_strName);
            }
        // kNeverListed keeps the model's own CRDMIX table out of the candidates, so a periodic
        // model gets the name here, whether or not it has such a table.
        if (periodic)
            out.Write("CRDMIX");
        if (interact)
            out.Write("INTERACT");
        if (pdist)
            out.Write("PDIST");

        // Runs after all other writes, since the catalogue leaves out what it finds in the fields
        // already filled.
        if (model->m_dbConnection.IsModelDatabase())
            AppendDatabaseCatalogue(*model, modelType, out);
        return out.Count();
    }

} // extern "C"
