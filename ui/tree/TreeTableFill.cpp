// The "Tables" tree: category groups by the model's type and their tables
// with their sources, the visibility rules and the servers and
// scheduling-product tables under their tables.
#include "model/QuorModelFile.h"
#include "formats/ModelType.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorTiboTable.h"
#include "model/Server.h"
#include "model/PeriodicScheduling.h"
#include "model/ServersTableImport.h"
#include "model/TableFile.h"
#include "platform/os/Path.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cstring>

namespace
{
// Compares the text exactly, so case matters: "Ship" does not match "SHIP".
bool IsOneOf(const CString& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Names the tables a global model may show. The fixed list holds for both global types; PERCASE is
// added for the plain global type only, and four more tables for the global periodic type only.
bool OnGlobalList(const CString& name, int modelType)
{
    static const char* const kGlobal[] = {
        "MODELS",   "DISPLAY",  "PARAOBJ",  "SUPPLY",   "GROUPS",  "SOLNKPIS", "PRNTABS",  "REPORT",
        "RATIO",    "GSUPPLY",  "UNITS",    "LOCTAGS",  "MARKETS", "MARKTGRP", "PLANTGRP", "DISABLE",
        "DEMAND",   "DEMALLOC", "TRANSFER", "MODES",    "ROWS",    "BOUNDS",   "CAPS",     "GASES",
        "GOBOUNDS", "XBOUNDS",  "MSGSUP",   "PROCLIM",  "BLNSPEC", "CASE",     "MIP",      "EXPERT",
        "DEPOTS",   "WSPECS",   "GBLNMIX",  "GBLNSPEC", "SCALE",   "USER",     "RWXLTS"};
    for (const char* n : kGlobal)
        if (name == n)
            return true;
    if (modelType == MODELTYPE_GLOBAL && name == "PERCASE")
        return true;
    return modelType == MODELTYPE_GLOBAL_PERIODIC && IsOneOf(name, {"DINV", "GBLNPER", "ACCUQUAL", "PERIODS"});
}
} // namespace

// A chain of vetoes: the first rule that applies hides the table, and a table that passes them all
// is shown. Type 1 is periodic, 2 global and 3 both, so a type 3 model has to pass both sets of
// rules.
bool CQuorTreeViewBase::IsTableVisible(const CQuorModelFileTable& table, const CQuorModelFile& model) const
{
    const CString& name = table.m_strName;
    const int type = model.m_settings.m_ModelType.GetValue();
    const bool periodic = type == 1 || type == 3;
    const bool global = type == 2 || type == 3;
    if (IsOneOf(name, {"GOBOUNDS", "XBOUNDS"}) && !m_context.aoMode)
        return false;
    // SERVERS is exempt because its lines come from the model's server list and not from table
    // sources; an empty source count says nothing about it.
    if (name != "SERVERS" && table.GetSourceCount() == 0 && !m_context.showUnusedTables)
        return false;
    if (IsOneOf(name, {"CRDMIX", "CRDTANKS", "CRDALLOC", "SKEDLINK", "SKDSLICE"}) && !periodic)
        return false;
    // OnGlobalList already keeps GBLNPER from type 2; this rule is what hides it for types 0 and
    // 1.
    if (name == "GBLNPER" && type != 3)
        return false;
    // This list outweighs the periodic rules. CRDMIX passes the periodic test for type 3 but is
    // not on the list, so in the end it shows for type 1 only.
    if (global && !OnGlobalList(name, type))
        return false;
    // Type 3 has already been turned away by the list, so this takes effect for type 1.
    if (name == "PERCASE" && type != 0 && type != 2)
        return false;
    if (IsOneOf(name, {"RECEIVE", "SHIP"}) && !periodic)
        return false;
    if (IsOneOf(name, {"GBLNMIX", "GBLNSPEC"}) && !global)
        return false;
    return true;
}

// First creates the groups that suit the model type, then fills them by kind. The kind in a
// group's payload and the kind in the lists table below must agree, or the group would be filled
// with another category's tables.
void CQuorTreeViewBase::FillTablesContent(CTreeNode* top, CQuorModelFile& model)
{
    const int type = model.m_settings.m_ModelType.GetValue();
    const bool global = type == 2 || type == 3;
    const bool periodic = type == 1 || type == 3;
    if (model.m_dbConnection.IsModelDatabase())
        top->InsertChild("QUOR-EE", IMG_MODEL_DATABASE);
    // Creates the node, stores its kind as payload and records it under its category; the fill
    // loop at the end finds it only through that record.
    const auto group = [&](CTreeNode* parent, TreeCategory category, UINT id, int kind)
    {
        CTreeNode* node = parent->InsertChild(TreeString(id), IMG_TABLES);
        node->SetPayload(TreeCode{kind});
        Record(category, node);
        return node;
    };
    // The top level is not sorted here, so the order of these calls is the order in which the
    // groups are inserted.
    group(top, TreeCategory::Blending, 72, 3);
    if (!global)
    {
        // Needs both switches as well as a model that is not global.
        if (model.m_settings.m_UseQlavOn.GetValue() != 0 && model.m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0)
            group(top, TreeCategory::ShortcutDistillation, 862, 14);
        CTreeNode* distillation = group(top, TreeCategory::Distillation, 73, 4);
        group(distillation, TreeCategory::Assays, 78, 2);
    }
    else
        group(top, TreeCategory::Global, 79, 11);
    group(top, TreeCategory::Miscellaneous, 77, 5);
    if (periodic)
        group(top, TreeCategory::Periodic, 80, 10);
    if (!global)
        group(top, TreeCategory::Recursion, 74, 6);
    if (IsPeriodicScheduleModel(model))
        group(top, TreeCategory::Scheduling, 205, 12);
    CTreeNode* submodels = group(top, TreeCategory::Submodels, 70, 9);
    // Filled at once and not through the table below, because FillTableCategory sorts its parent:
    // the SubmodelTables group goes in afterwards and so stays out of that sort.
    FillTableCategory(submodels, 9, model);
    if (!global)
    {
        group(submodels, TreeCategory::SubmodelTables, 114, 7);
        group(top, TreeCategory::SupplyDemand, 75, 8);
    }
    // An empty list of internal tables gives no group, even when the setting is above zero.
    if (m_context.currentUseVenkMG > 0 && !m_context.internalTables.empty())
        group(top, TreeCategory::InternalTables, 61450, 15);

    const std::pair<TreeCategory, int> lists[] = {
        {TreeCategory::Assays, 2},         {TreeCategory::Blending, 3},     {TreeCategory::ShortcutDistillation, 14},
        {TreeCategory::Distillation, 4},   {TreeCategory::Global, 11},      {TreeCategory::Miscellaneous, 5},
        {TreeCategory::Periodic, 10},      {TreeCategory::Scheduling, 12},  {TreeCategory::Recursion, 6},
        {TreeCategory::SubmodelTables, 7}, {TreeCategory::SupplyDemand, 8}, {TreeCategory::InternalTables, 15}};
    // Category returns null for a category with no recorded node, and that entry is passed over.
    // Submodels is not among the pairs, since filling it again would list its tables twice.
    for (const auto& [category, kind] : lists)
        if (CTreeNode* node = Category(category))
            FillTableCategory(node, kind, model);
}

// Walks all the model's tables for each kind and keeps those whose m_nKind matches and which
// IsTableVisible lets through.
void CQuorTreeViewBase::FillTableCategory(CTreeNode* parent, int kind, CQuorModelFile& model)
{
    if (parent == nullptr)
        return;
    // Internal tables come as plain names from the context and not from m_tables, so they have no
    // sources and no payload, and they keep the context's order.
    if (kind == 15)
    {
        for (const CString& name : m_context.internalTables)
            parent->InsertChild(name, IMG_TABLES);
        return;
    }
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        CQuorModelFileTable& table = *model.m_tables[t];
        if (table.m_strName == "RFORMAT")
        {
            // The report format is never listed, and its sources are dropped.
            table.m_sources.RemoveAll();
            continue;
        }
        if (table.m_nKind != kind || !IsTableVisible(table, model))
            continue;
        CString label = table.m_strName;
        if (kind == 7)
        {
            // The key is the model name, a tab and the table name. A table "ABC" with the text
            // "Reformer" is labelled "ABC -- Reformer"; with no text or an empty one the label
            // stays "ABC".
            const auto it = m_context.submodelTexts.find(model.m_strModelName + "\t" + table.m_strName);
            if (it != m_context.submodelTexts.end() && !it->second.IsEmpty())
                label += " -- " + it->second;
        }
        CTreeNode* item = parent->InsertChild(label, IMG_TABLE);
        // The servers take the place of sources here, and the item gets no table payload.
        if (table.m_strName == "SERVERS")
        {
            AddServerItems(item, model);
            continue;
        }
        // Scheduling items go in ahead of the table's sources. The payload carries the bare table
        // name, not the label, so a description added to the label does not affect how the item is
        // identified.
        AddSchedulingTableItems(item, model, table.m_strName);
        item->SetPayload(TreeObjectId{TREEDOMAIN_TABLE, table.m_strName, CString(), -1});
        AddTableSources(item, table, model);
    }
    parent->SortChildren();
}

// Sources are added in the order the table holds them.
void CQuorTreeViewBase::AddTableSources(CTreeNode* item, CQuorModelFileTable& table, CQuorModelFile& model)
{
    for (int s = 0; s < table.GetSourceCount(); ++s)
        AddSourceItem(item, table, *table.GetSource(s), model);
}

// The source is not const because its time stamp is updated here. fullPath serves the file
// lookups, while the label is built from the spelling in the model file.
CTreeNode* CQuorTreeViewBase::AddSourceItem(CTreeNode* item, const CQuorModelFileTable& table, CTableFile& source,
                                            CQuorModelFile& model)
{
    const CString fullPath = source.GetFullPath(model.GetModelDirectory());
    const CString part = source.GetBracketPart();
    const CString& base = m_context.currentModelDirectory;
    // The source as the model file spells it: the file and its sheet in
    // their own case, as the workbook and quor info show them.
    CString text;
    // Fills text through its last argument. The label uses the given bracket part; the image
    // lookup below uses the plain one.
    MakeSourceText(MakeRelativePath(base, fullPath), source.GetGivenBracketPart(), text);
    CTreeNode* child = nullptr;
    if (source.m_bEnabled)
    {
        const COleDateTime modified = SourceFileTime(fullPath);
        // The image stays at "no icon" when the file time is null, and the stored time stamp is
        // then left as it was. It is renewed only when a real image was found.
        int image = IMG_FILE_NO_ICON;
        if (modified.GetStatus() != COleDateTime::null)
            image = GetFileImageIndex(fullPath, part);
        if (image != IMG_FILE_NO_ICON)
            source.m_timeStamp = modified;
        child = item->InsertChild(ReduceToRootRelativePath(base, text), image);
    }
    else
        child = item->InsertChild(text, IMG_DISABLED_SOURCE);
    // Identifies the source by its stored text, since the label may have been shortened.
    child->SetPayload(TreeObjectId{TREEDOMAIN_SOURCE, table.m_strName, source.m_strSource, -1});
    return child;
}

// The import has to come first, as the loop reads the servers from the model's list.
void CQuorTreeViewBase::AddServerItems(CTreeNode* parent, CQuorModelFile& model)
{
    ImportServersTable(model);
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
        AddServerItem(parent, model, *model.m_servers[i]);
}

// Labels the item with the sheet, or with the file name without folder and extension when no sheet
// is given: "data\Feeds.xlsx" becomes "Feeds". The file itself goes beneath it, with its own image
// or the missing-file one.
CTreeNode* CQuorTreeViewBase::AddServerItem(CTreeNode* parent, CQuorModelFile& model, const CServer& server)
{
    CString file, sheet;
    SplitSourceText(server.m_strSpreadSheetFile, file, sheet);
    const CString display = DisplayPath(JoinPath(model.GetModelDirectory(), file));
    CString label = sheet;
    if (label.IsEmpty())
    {
        // Takes whichever separator comes last. If there is none both searches give -1, and Mid(0)
        // keeps the whole name.
        const int slash = std::max(display.ReverseFind('\\'), display.ReverseFind('/'));
        const CString name = display.Mid(slash + 1);
        const int dot = name.ReverseFind('.');
        label = dot < 0 ? name : name.Left(dot);
    }
    CTreeNode* item = parent->InsertChild(label, server.m_nEnabled != 0 ? IMG_SERVER : IMG_SERVER_DISABLED);
    // The serial number goes into the payload beside the file text, so two servers on one workbook
    // remain distinct as long as their serials differ.
    item->SetPayload(TreeObjectId{TREEDOMAIN_SERVER, server.m_strSpreadSheetFile, CString(), server.m_nSerial});
    const CString full = JoinPath(model.GetModelDirectory(), file);
    item->InsertChild(display, PathExists(full) ? GetFileImageIndex(full, CString()) : IMG_MISSING_FILE);
    return item;
}

CTreeNode* CQuorTreeViewBase::AddTiboTableItem(CTreeNode* parent, CQuorModelFile& model, const CQuorTiboTable& table)
{
    CTreeNode* item = parent->InsertChild(table.m_strName, table.m_bEnabled ? IMG_TIBO_TABLE : IMG_TIBO_TABLE_DISABLED);
    item->SetPayload(TreeObjectId{TREEDOMAIN_TIBO, table.m_strName, table.m_strSpreadSheet, table.m_nSerial});
    // The file name is not stored as such but built from the table and the model's workbook
    // extension, so it follows a change of that extension.
    const CString full =
        JoinPath(model.GetModelDirectory(), BuildSchedulingTableFileName(table, model.GetWorkbookExtension()));
    item->InsertChild(DisplayPath(full), PathExists(full) ? GetFileImageIndex(full, CString()) : IMG_MISSING_FILE);
    return item;
}

void CQuorTreeViewBase::AddSchedulingTableItems(CTreeNode* parent, CQuorModelFile& model, const CString& tableName)
{
    for (int i = 0; i < model.m_tiboTables.GetSize(); ++i)
    {
        const CQuorTiboTable& table = *model.m_tiboTables[i];
        // m_strSpreadSheet is compared with a table name here, exactly and with case. A table that
        // no scheduling table refers to gets no extra items.
        if (table.m_strSpreadSheet == tableName)
            AddTiboTableItem(parent, model, table);
    }
}
