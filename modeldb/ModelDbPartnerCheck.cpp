/*
 * Looks for records whose ids have no matching row, driven by a description of each engine table.
 * SourcesOf turns a table name into Sources, each one database table with the Links to test, and
 * QueryOf turns one Link into a SELECT that returns only the unmatched records.
 * FindUnmatchedRecords runs those queries in order and collects the rows, while CheckedJoinsOf
 * lists the same links without touching the database. A new join is covered by adding a Link to
 * the right Source; the query and the listing follow from it.
 */
#include "modeldb/ModelDbPartnerCheck.h"

#include "model/QuorModelFile.h"
#include "modeldb/ModelDbReadContext.h"
#include "platform/db/DbRecordset.h"

namespace
{

// One id of a record and the rows that may hold it: each partner is the
// FROM and WHERE of a sub-query in which T is the record; the id is matched
// when any partner has a row.
struct Link
{
    // Goes into the SQL as it stands, qualified by T, and is also the column named in the finding.
    CString column;
    std::vector<CString> partners;
    // Text for the finding only; it never enters the SQL, so it may be a phrase as well as a table
    // name.
    CString holder;
    bool nullable = false; // NULL means none (a purchase outside any group)
};

// How the record's row is named: the tag of one of its ids.
struct RowTag
{
    const char* column = nullptr; // null: the row is named "?"
    // The defaults describe the material master, so a tag that gives only its column, as kMaterial
    // does, is looked up in EE_MATERIALS.
    const char* master = "EE_MATERIALS";
    const char* masterId = "MATERIALID";
    const char* masterTag = "MATERIALTAG";
};

// One database table to check, how its rows are named and which ids are tested. The lists below
// fill it by position, so the order of the members matters; an entry that leaves out the last one
// covers the whole model.
struct Source
{
    const char* table;
    RowTag tag;
    std::vector<Link> links;
    bool submodel = false; // the records of one submodel ({S})
};

Link Id(const char* column, const char* table, const char* key, bool nullable = false)
{
    return {column,
            {CString("FROM ") + table + " X WHERE (X." + key + " = T." + column + ") AND (X.MODELID = T.MODELID)"},
            table,
            nullable};
}

// The argument is the record's column, not the master's: Mat("SPANID") looks for T.SPANID among
// the MATERIALID values of EE_MATERIALS.
Link Mat(const char* column = "MATERIALID")
{
    return Id(column, "EE_MATERIALS", "MATERIALID");
}

Link Qual(const char* column = "QUALITYID")
{
    return Id(column, "EE_QUALITIES", "QUALITYID");
}

Link Sub(const char* column = "SUBMODELID")
{
    return Id(column, "EE_SUBMODELS", "SUBMODELID");
}

// A lookup of the program's own (EC_ tables, no model).
Link Code(const char* column, const char* table, const char* key)
{
    return {column, {CString("FROM ") + table + " X WHERE (X." + key + " = T." + column + ")"}, table};
}

// Demands two rows at once, the one holding the id and the node it points to, both in the record's
// model. A plant that exists but whose NODEID has no row in EE_NODES is therefore unmatched too.
CString NodeOf(const char* table, const char* key, const char* column)
{
    return CString("FROM ") + table + " X, EE_NODES N WHERE (X." + key + " = T." + column +
           ") AND (X.MODELID = T.MODELID) AND (N.NODEID = X.NODEID) AND (N.MODELID = X.MODELID)";
}

// A plant of the global model, with its node.
Link Plant(const char* column = "LOCALMODELID")
{
    return {column, {NodeOf("EE_MODELS", "LOCALMODELID", column)}, "EE_MODELS (a plant with its node in EE_NODES)"};
}

// A plant or a depot, each with its node.
Link PlantOrDepot(const char* column = "LOCALMODELID")
{
    // Two partners, of which one is enough: the record is reported only when the id is neither a
    // plant with a node nor a depot with a node.
    return {column,
            {NodeOf("EE_MODELS", "LOCALMODELID", column), NodeOf("EE_DEPOTS", "DEPOTID", column)},
            "EE_MODELS nor EE_DEPOTS (a plant or a depot with its node in EE_NODES)"};
}

Link Node(const char* column)
{
    return Id(column, "EE_NODES", "NODEID");
}

constexpr RowTag kMaterial{"MATERIALID"};
constexpr RowTag kNoTag{};

// For rows named by something other than a material; the arguments are the record's id column,
// then the master table, its id column and its tag column.
constexpr RowTag TagOf(const char* column, const char* master, const char* id, const char* tag)
{
    return {column, master, id, tag};
}

// The row-name tables of a submodel, each with the ids its key is made of.
std::vector<Source> SubmodelRowSources()
{
    // Prefix links that the entries below copy. In each entry the tag only names the row in a
    // finding, while the links are what is tested: EE_ROWNAMECOMPARE is named by MATERIAL1ID, yet
    // both of its materials are checked.
    const Link material = Code("PREFIXID", "EC_ROWPREFIXMATERIAL", "PREFIXID");
    const Link report = Code("PREFIXID", "EC_ROWPREFIXREPORT", "PREFIXID");
    const Link limit = Code("PREFIXID", "EC_ROWPREFIXPROCLIM", "PREFIXID");
    const RowTag quality = TagOf("QUALITYID", "EE_QUALITIES", "QUALITYID", "QUALITYTAG");
    return {
        {"EE_ROWNAMEMATERIAL", kMaterial, {material, Mat()}, true},
        {"EE_ROWNAMECOMPARE",
         TagOf("MATERIAL1ID", "EE_MATERIALS", "MATERIALID", "MATERIALTAG"),
         {Code("PREFIXID", "EC_ROWPREFIXCOMPARE", "PREFIXID"), Mat("MATERIAL1ID"), Mat("MATERIAL2ID")},
         true},
        {"EE_ROWNAMEREPORT", kNoTag, {report, Code("COMMANDID", "EC_ROWCOMMANDREPORT", "COMMANDID")}, true},
        {"EE_ROWNAMEREPORTREMARK", kNoTag, {report, Code("COMMANDID", "EC_ROWCOMMANDREPORTR", "COMMANDID")}, true},
        {"EE_ROWNAMEREPORTQUALITY",
         quality,
         {report, Qual(), Code("COMMANDID", "EC_ROWCOMMANDREPORT", "COMMANDID")},
         true},
        {"EE_ROWNAMEBOUNDS", kNoTag, {Code("BOUNDID", "EC_ROWBOUNDS", "BOUNDID")}, true},
        {"EE_ROWNAMEUTILITY",
         TagOf("UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG"),
         {Code("PREFIXID", "EC_ROWPREFIXUTILITY", "PREFIXID"), Id("UTILITYID", "EE_UTILITIES", "UTILITYID")},
         true},
        {"EE_ROWNAMEQUALITYMATERIAL",
         kMaterial,
         {Code("PREFIXID", "EC_ROWPREFIXQUALITYMATERIAL", "PREFIXID"), Qual(), Mat()},
         true},
        {"EE_ROWNAMECAPACITY",
         TagOf("CAPACITYID", "EE_CAPACITIES", "CAPACITYID", "CAPACITYTAG"),
         {Code("PREFIXID", "EC_ROWPREFIXCAPACITY", "PREFIXID"), Id("CAPACITYID", "EE_CAPACITIES", "CAPACITYID")},
         true},
        {"EE_ROWNAMEQUALPROCLIM", quality, {limit, Qual(), Id("LIMITID", "EE_PROCLIM", "LIMITID")}, true},
        {"EE_ROWNAMEPROCLIM",
         TagOf("LIMITID", "EE_PROCLIM", "LIMITID", "LIMITTAG"),
         {limit, Id("LIMITID", "EE_PROCLIM", "LIMITID")},
         true},
    };
}

// The value tables of a submodel: each cell's row in its row-name table
// and its column material.
std::vector<Source> SubmodelValueSources()
{
    // Each value table with the row-name table its ROWNAMEID points into. EE_ROWNAMEREPORTREMARK
    // is checked as a row table only and has no pair here.
    const std::pair<const char*, const char*> kinds[] = {
        {"EE_SUBMODELMATERIAL", "EE_ROWNAMEMATERIAL"},
        {"EE_SUBMODELCOMPARE", "EE_ROWNAMECOMPARE"},
        {"EE_SUBMODELREPORT", "EE_ROWNAMEREPORT"},
        {"EE_SUBMODELREPORTQUALITY", "EE_ROWNAMEREPORTQUALITY"},
        {"EE_SUBMODELBOUNDS", "EE_ROWNAMEBOUNDS"},
        {"EE_SUBMODELUTILITY", "EE_ROWNAMEUTILITY"},
        {"EE_SUBMODELQUALITYMATERIAL", "EE_ROWNAMEQUALITYMATERIAL"},
        {"EE_SUBMODELCAPACITY", "EE_ROWNAMECAPACITY"},
        {"EE_SUBMODELQUALPROCLIM", "EE_ROWNAMEQUALPROCLIM"},
        {"EE_SUBMODELPROCLIM", "EE_ROWNAMEPROCLIM"},
    };
    std::vector<Source> sources;
    for (const auto& [values, rows] : kinds)
    {
        // The row must belong to the cell's own submodel: a cell of submodel 7 with ROWNAMEID 12
        // is matched by row 12 of submodel 7, not by a row 12 of submodel 8. Id cannot express
        // this, as it compares only the id and the model.
        Link row{"ROWNAMEID",
                 {CString("FROM ") + rows +
                  " X WHERE (X.ROWNAMEID = T.ROWNAMEID) AND (X.SUBMODELID = T.SUBMODELID) AND (X.MODELID = T.MODELID)"},
                 rows};
        sources.push_back({values, kMaterial, {row, Mat()}, true});
    }
    return sources;
}

std::vector<Source> SubmodelSources()
{
    // Row tables come before value tables, so a broken row is reported ahead of the cells that
    // refer to rows.
    std::vector<Source> sources = SubmodelRowSources();
    for (Source& s : SubmodelValueSources())
        sources.push_back(std::move(s));
    return sources;
}

// A crude unit's assay: its yield, cut quality and utility rows with their
// cells, then the crude unit's submodel rows.
std::vector<Source> AssaySources()
{
    const RowTag utility = TagOf("UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG");
    std::vector<Source> sources = {
        {"EE_ROWNAMEASSAYCRUDEYIELDS", kMaterial, {Code("PREFIXID", "EC_ROWPREFIXMATERIAL", "PREFIXID"), Mat()}, true},
        {"EE_ROWNAMEASSAYCUTQUALITIES", kMaterial, {Qual(), Mat()}, true},
        {"EE_ROWNAMEASSAYUTILITIES",
         utility,
         {Code("PREFIXID", "EC_ROWPREFIXCRUDETOWER", "PREFIXID"), Id("UTILITYID", "EE_UTILITIES", "UTILITYID")},
         true},
    };
    // std::pair deduces const char* for both halves, so the three pairs share one type although
    // the literals differ in length; the braced list needs that.
    for (const auto& [values, rows] : {std::pair{"EE_SUBMODELASSAYCRUDEYIELDS", "EE_ROWNAMEASSAYCRUDEYIELDS"},
                                       std::pair{"EE_SUBMODELASSAYCUTQUALITIES", "EE_ROWNAMEASSAYCUTQUALITIES"},
                                       std::pair{"EE_SUBMODELASSAYUTILITIES", "EE_ROWNAMEASSAYUTILITIES"}})
    {
        Link row{"ROWNAMEID",
                 {CString("FROM ") + rows +
                  " X WHERE (X.ROWNAMEID = T.ROWNAMEID) AND (X.SUBMODELID = T.SUBMODELID) AND (X.MODELID = T.MODELID)"},
                 rows};
        sources.push_back({values, kMaterial, {row, Mat()}, true});
    }
    // A crude unit also has ordinary submodel rows, so every submodel source is checked after the
    // assay's own.
    for (Source& s : SubmodelSources())
        sources.push_back(std::move(s));
    return sources;
}

// The sources of the lists and trade tables; empty for another name.
std::vector<Source> TradeSources(const CString& t)
{
    const RowTag utility = TagOf("UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG");
    // An empty result means the name belongs to another group; SourcesOf relies on that to try the
    // next function, so a table listed here must have at least one source.
    if (t == "ALTTAGS")
        return {{"EE_ALTERNATEMATERIALTAGS", kMaterial, {Mat(), Mat("ALTERNATEMATERIALID")}}};
    if (t == "DISABLE")
        return {{"EE_DEACTIVATEDMATERIALS", kMaterial, {Mat()}}};
    if (t == "LOCTAGS")
        return {{"EE_LOCALMODELTAGS", kMaterial, {Mat("LOCALMATERIALID"), Mat(), Plant()}}};
    if (t == "GROUPS")
        return {{"EE_GROUPS", kMaterial, {Mat()}}, {"EE_GROUPMEMBERS", kMaterial, {Mat(), Mat("MEMBERMATERIALID")}}};
    if (t == "UNITS")
        return {{"EE_UOMOVERRIDES", kMaterial, {Mat()}}};
    if (t == "DEPOTS")
        return {{"EE_DEPOTS", kNoTag, {Node("NODEID")}}};
    // The link is written out because LOCALMODELID is itself a model's id: it is compared with
    // X.MODELID, and the added condition of Id, X.MODELID = T.MODELID, would tie it to the
    // record's own model instead.
    if (t == "MODELS")
        return {{"EE_MODELS",
                 kNoTag,
                 {{"LOCALMODELID",
                   {"FROM EE_MODELINDEX X WHERE (X.MODELID = T.LOCALMODELID)"},
                   "EE_MODELINDEX (the plant's model)"},
                  Node("NODEID")}}};
    if (t == "DEMAND")
        return {{"EE_DEMAND", kMaterial, {Mat(), Id("MARKETID", "EE_MARKETS", "MARKETID")}}};
    if (t == "SUPPLY")
        return {{"EE_SUPPLY", kMaterial, {Mat(), Plant()}}};
    if (t == "GSUPPLY")
        return {{"EE_GLOBALSUPPLYCONSTRAINTS", kMaterial, {Mat()}}};
    if (t == "TRANSFER")
        return {{"EE_MATERIALTRANSFERS",
                 kMaterial,
                 {Mat(), Node("FROMNODEID"), Node("TONODEID"), Id("MODEID", "EE_MODES", "MODEID")}}};
    if (t == "DINV")
        return {{"EE_DEPOTINVENTORYLIMITS", kMaterial, {Node("DEPOTID"), Mat()}}};
    // A purchase or sale may stand outside any group, so a NULL GROUPMATERIALID is accepted, but
    // one that is filled in must be the MATERIALID of a row in EE_GROUPS.
    if (t == "BUY" || t == "SELL")
        return {{t == "BUY" ? "EE_PURCHASES" : "EE_SALES",
                 kMaterial,
                 {Mat(), Id("GROUPMATERIALID", "EE_GROUPS", "MATERIALID", true)}}};
    if (t == "UTILBUY")
        return {{"EE_UTILITYPURCHASES", utility, {Id("UTILITYID", "EE_UTILITIES", "UTILITYID")}}};
    if (t == "UTILSEL")
        return {{"EE_UTILITYSALES", utility, {Id("UTILITYID", "EE_UTILITIES", "UTILITYID")}}};
    if (t == "DEMALLOC")
        return {{"EE_DEMANDALLOCATION", kMaterial, {Mat(), Id("MARKETID", "EE_MARKETS", "MARKETID"), PlantOrDepot()}}};
    return {};
}

// The sources of the blend tables; empty for another name.
std::vector<Source> BlendSources(const CString& t, bool global)
{
    const RowTag quality = TagOf("QUALITYID", "EE_QUALITIES", "QUALITYID", "QUALITYTAG");
    if (t == "BLENDS")
        return {{"EE_BLENDS", kMaterial, {Mat()}}};
    if (t == "BLNMIX")
        return {{"EE_BLENDMIX", kMaterial, {Mat("COMPONENTMATERIALID"), Mat()}}};
    if (t == "BLNALL")
        return {{"EE_BLENDCOMPONENTQUALITIES", kMaterial, {Mat(), Qual()}}};
    if (t == "BLNSPEC")
    {
        // In a global model the table comes from one override table whose records also name a
        // plant; otherwise it comes from three specification tables, none of which has a plant to
        // check.
        if (global)
            return {{"EE_BLENDSPECOVERRIDES", kMaterial, {Qual(), Mat(), Plant()}}};
        return {{"EE_BLENDSPECIFICATIONS", kMaterial, {Qual(), Mat()}},
                {"EE_BLENDGROUPSPECIFICATIONS", kMaterial, {Qual(), Mat()}},
                {"EE_RFGBLENDSPECIFICATIONS", kMaterial, {Mat()}}};
    }
    if (t == "WSPECS")
        return {{"EE_QUALITYWEIGHTSPECIFICATIONS", quality, {Qual()}}};
    if (t == "NLPROP")
        return {{"EE_NONLINEARBLENDQUALITIES", quality, {Qual(), Qual("DEPENDENTQUALITYID")}}};
    // An allocation's BLENDERID is tested against both EE_BLENDERS and EE_BLENDERLIMITS. A blender
    // without a limits record gives one finding, and an id found in neither table gives two, with
    // different holders.
    if (t == "BLNCAP")
        return {
            {"EE_BLENDERLIMITS",
             TagOf("BLENDERID", "EE_BLENDERS", "BLENDERID", "BLENDERTAG"),
             {Id("BLENDERID", "EE_BLENDERS", "BLENDERID")}},
            {"EE_BLENDCOMPONENTPUMPLIMITS", kMaterial, {Mat()}},
            {"EE_BLENDALLOCATION",
             TagOf("BLENDERID", "EE_BLENDERS", "BLENDERID", "BLENDERTAG"),
             {Id("BLENDERID", "EE_BLENDERS", "BLENDERID"), Id("BLENDERID", "EE_BLENDERLIMITS", "BLENDERID"), Mat()}}};
    if (t == "INTERACT")
        return {{"EE_BLENDCOMPONENTINTERACTIONS", kMaterial, {Mat(), Mat("SECONDMATERIALID"), Qual()}}};
    if (t == "PBONUS")
        return {{"EE_BLENDCOMPONENTBONUSES", kMaterial, {Mat("COMPONENTMATERIALID"), Mat(), Qual()}}};
    if (t == "RFG")
        return {
            {"EE_RFGQUALITYCORRELATIONS", quality, {Code("RFGQUALITYID", "EC_RFGQUALITIES", "RFGQUALITYID"), Qual()}}};
    if (t == "PBLNMIX")
        return {{"EE_PERIODSPANBLENDMIX", kMaterial, {Mat(), Mat("SPANID")}}};
    // A span is looked up as a material, so its tag comes from EE_MATERIALS through SPANID and not
    // through the default column.
    if (t == "PBLNPER")
        return {{"EE_PERIODSPANBLENDS", TagOf("SPANID", "EE_MATERIALS", "MATERIALID", "MATERIALTAG"), {Mat("SPANID")}}};
    if (t == "PBLNSPEC")
        return {{"EE_PERIODSPANBLENDSPECS", quality, {Qual(), Mat("SPANID")}}};
    return {};
}

// The sources of the crude, pool and property tables; empty for another name.
std::vector<Source> CrudeSources(const CString& t)
{
    const RowTag quality = TagOf("QUALITYID", "EE_QUALITIES", "QUALITYID", "QUALITYTAG");
    const RowTag target = TagOf("TARGETMATERIALID", "EE_MATERIALS", "MATERIALID", "MATERIALTAG");
    const RowTag sourceTag = TagOf("SOURCEMATERIALID", "EE_MATERIALS", "MATERIALID", "MATERIALTAG");
    if (t == "CRDBLEND")
        return {{"EE_CRUDEBLENDS", kMaterial, {Mat(), Mat("CRUDEMIXID")}}};
    if (t == "CRDQUAL")
        return {{"EE_CRUDECUTQUALITIES", kMaterial, {Mat(), Qual()}}};
    if (t == "CRDALLOC")
        return {{"EE_CRUDEALLOCATION", kMaterial, {Mat(), Sub()}}};
    if (t == "CRDMIX")
        return {{"EE_CRUDEMIXTURES", kMaterial, {Mat(), Mat("COMPONENTMATERIALID")}}};
    // A composition record must name a material that also has a row in EE_CRUDETANKS, hence two
    // links on the same MATERIALID.
    if (t == "CRDTANKS")
        return {{"EE_CRUDETANKS", kMaterial, {Mat()}},
                {"EE_CRUDETANKCOMPOSITION",
                 kMaterial,
                 {Id("MATERIALID", "EE_CRUDETANKS", "MATERIALID"), Mat(), Mat("CRUDEMATERIALID")}}};
    if (t == "CRDCUTS")
        return {{"EE_CRUDECUTS", kMaterial, {Mat()}}, {"EE_CRUDEPOOLS", kMaterial, {Mat(), Sub()}}};
    if (t == "CRDPCALC")
        return {{"EE_CRUDEQUALITYMULTIPLIERS", target, {Mat("TARGETMATERIALID"), Mat("SOURCEMATERIALID"), Qual()}}};
    // Both names have the same columns and links and differ only in the table read.
    if (t == "NEWCUT" || t == "SWING")
        return {{t == "NEWCUT" ? "EE_CRUDENEWCUTS" : "EE_CRUDESWINGCUTS",
                 sourceTag,
                 {Mat("SOURCEMATERIALID"), Mat("DESTINATIONMATERIALID"), Sub()}}};
    if (t == "CRDDISTL")
        return {{"EE_CRUDETOWERMAP", kNoTag, {Sub()}},
                {"EE_CRUDEDISTILLATION", kMaterial, {Mat(), Sub()}},
                {"EE_CRUDEUTILITIES",
                 TagOf("UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG"),
                 {Id("UTILITYID", "EE_UTILITIES", "UTILITYID"), Sub()}},
                {"EE_CRUDEUNITREPORTS", kNoTag, {Sub()}}};
    // The member is tested first, but the row is named by MATERIALID, so an unknown member is
    // reported under the tag of the material it is a member of.
    if (t == "UPOOL")
        return {{"EE_RECURSIONPOOLMEMBERS", kMaterial, {Mat("MEMBERMATERIALID"), Mat()}},
                {"EE_RECURSIONPOOLQUALITIES", kMaterial, {Qual(), Mat()}}};
    if (t == "VPOOL")
        return {{"EE_VIRTUALPOOLMEMBERS", kMaterial, {Mat("MEMBERMATERIALID"), Mat()}},
                {"EE_VIRTUALPOOLS", kMaterial, {Mat()}},
                {"EE_VIRTUALPOOLEXCLUDEBLENDS", kMaterial, {Mat("BLENDID"), Mat()}},
                {"EE_VIRTUALPOOLEXCLUDESUBMODS", kMaterial, {Sub(), Mat()}}};
    if (t == "PGUESS")
        return {{"EE_INITIALQUALITYESTIMATES", kMaterial, {Mat(), Qual()}}};
    if (t == "PDIST")
        return {{"EE_QUALITYERRORDISTRIBUTION",
                 TagOf("DISTRIBUTIONID", "EE_MATERIALS", "MATERIALID", "MATERIALTAG"),
                 {Mat("DISTRIBUTIONID"), Mat()}}};
    if (t == "PCALC" || t == "PCALCB")
        return {{"EE_MATERIALQUALITYCALCS", target, {Mat("TARGETMATERIALID"), Mat("SOURCEMATERIALID"), Qual()}}};
    if (t == "SCALE")
        return {{"EE_QUALITYSCALING", quality, {Qual()}}};
    if (t == "PINV")
        return {{"EE_INVENTORYMATERIALS", kMaterial, {Mat()}},
                {"EE_INVENTORYLIMITS", kMaterial, {Mat()}},
                {"EE_INVENTORYQUALITIES", kMaterial, {Mat(), Qual()}}};
    if (t == "PSPAN")
        return {{"EE_PERIODSPANS", kMaterial, {Mat()}}};
    return {};
}

bool IsAssayTable(const CString& t)
{
    // ASSAYLIB shares the prefix but is not a crude unit's assay, so it is left to the lookup by
    // name.
    return t.Left(5) == "ASSAY" && t != "ASSAYLIB";
}

std::vector<Source> SourcesOf(const CString& t, bool global, bool submodelTable)
{
    // Submodel tables are recognised by the form of their name and settled first; what remains is
    // looked up by its exact name.
    if (submodelTable)
        return IsAssayTable(t) ? AssaySources() : SubmodelSources();
    if (t == "CAPS")
    {
        const RowTag capacity = TagOf("CAPACITYID", "EE_CAPACITIES", "CAPACITYID", "CAPACITYTAG");
        if (global)
            return {
                {"EE_CAPACITYLIMITOVERRIDES", capacity, {Id("CAPACITYID", "EE_CAPACITIES", "CAPACITYID"), Plant()}}};
        return {{"EE_CAPACITYLIMITS", capacity, {Id("CAPACITYID", "EE_CAPACITIES", "CAPACITYID")}}};
    }
    if (t == "SUBMODS")
        return {{"EE_SUBMODELREPORTING",
                 TagOf("SUBMODELID", "EE_SUBMODELS", "SUBMODELID", "SUBMODELTAG"),
                 {Sub(), Qual()}}};
    // The groups are tried in turn until one knows the name. A name unknown to all of them leaves
    // the list empty, so no query runs and nothing is reported for it.
    std::vector<Source> sources = TradeSources(t);
    if (sources.empty())
        sources = BlendSources(t, global);
    if (sources.empty())
        sources = CrudeSources(t);
    return sources;
}

// Selects the records of one source whose id in one link has no partner. For DISABLE it reads
// K.MATERIALTAG and T.MATERIALID from EE_DEACTIVATEDMATERIALS T and keeps the rows for which NOT
// EXISTS finds no such material in the model. {M} and {S} stay in the text for BindModelQuery to
// bind.
CString QueryOf(const Source& s, const Link& link)
{
    CString sql = "SELECT ";
    // Both forms return the row's name first and the id second, as FindUnmatchedRecords reads
    // them. The tag needs a LEFT JOIN: when the id that names the row is itself the unmatched one,
    // an inner join would drop the very record being looked for.
    if (s.tag.column == nullptr)
        sql += "NULL, T." + link.column + " FROM " + s.table + " T";
    else
        sql += CString("K.") + s.tag.masterTag + ", T." + link.column + " FROM " + s.table + " T LEFT JOIN " +
               s.tag.master + " K ON (K." + s.tag.masterId + " = T." + s.tag.column + " AND K.MODELID = T.MODELID)";
    sql += " WHERE (T.MODELID={M})";
    if (s.submodel)
        sql += " AND (T.SUBMODELID={S})";
    // A NULL id equals nothing, so NOT EXISTS holds for it and the record would be reported. That
    // is wanted for a required id; for an optional one these records are taken out first.
    if (link.nullable)
        sql += " AND (T." + link.column + " IS NOT NULL)";
    // The conditions are joined by AND, so a single partner with a row is enough to clear the
    // record.
    for (const CString& partner : link.partners)
        sql += " AND NOT EXISTS (SELECT 1 " + partner + ")";
    return sql;
}

// A table of one submodel's records: a submodel table or a crude unit's assay.
bool IsSubmodelTable(const CString& t)
{
    // A submodel table has four characters and begins with S. SELL has that form but is a trade
    // table, and longer names such as SUPPLY or SCALE fail on the length.
    return (t.GetLength() == 4 && t.Left(1) == "S" && t != "SELL") || (t.Left(5) == "ASSAY" && t != "ASSAYLIB");
}

} // namespace

bool FindUnmatchedRecords(CModelDbReadContext& ctx, const CString& tableName, long submodelId,
                          std::vector<CUnmatchedRecord>& found)
{
    const bool submodelTable = IsSubmodelTable(tableName);
    // A negative id means there is no submodel whose records could be read, so the check ends
    // without a query and without an error.
    if (submodelTable && submodelId < 0)
        return true;
    // One query runs per link, so a record with two unmatched ids gives two entries. Entries are
    // appended to found, which is not cleared here; after a false return it may already hold those
    // of earlier links.
    for (const Source& s : SourcesOf(tableName, ctx.model.IsGlobal(), submodelTable))
        for (const Link& link : s.links)
        {
            // Sources of the whole model have no {S} in their text and pass -1 in place of a
            // submodel.
            auto rs = ctx.Run(BindModelQuery(QueryOf(s, link), ctx.modelId, s.submodel ? submodelId : -1));
            if (!rs)
                return false;
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                CUnmatchedRecord r;
                r.source = s.table;
                CString tag;
                // The tag is missing when the source has no naming column or when the naming id
                // has no row in its master.
                r.row = TextOf(rs->GetValue(0), tag) ? tag : CString("?");
                r.column = link.column;
                const CDbValue& id = rs->GetValue(1);
                r.value = id.IsNull() ? CString("NULL") : id.AsText();
                r.holder = link.holder;
                found.push_back(r);
            }
        }
    return true;
}

// Goes through the same sources as the check, so the listing cannot drift from it. For DISABLE it
// gives the single entry EE_DEACTIVATEDMATERIALS.MATERIALID; a column tested against two tables
// appears twice, as EE_BLENDALLOCATION.BLENDERID does for BLNCAP.
std::vector<CString> CheckedJoinsOf(const CString& tableName, bool global)
{
    std::vector<CString> joins;
    for (const Source& s : SourcesOf(tableName, global, IsSubmodelTable(tableName)))
        for (const Link& link : s.links)
            joins.push_back(CString(s.table) + "." + link.column);
    return joins;
}
