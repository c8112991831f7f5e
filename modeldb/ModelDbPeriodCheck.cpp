/*
 * Finds the records whose PERIODID has no row in EE_PERIODS for the same model, and hands them
 * back with their table, row name and period id. SourcesOf picks the EE_ tables behind a table
 * name, QueryOf builds the query for one of them, and FindUnknownPeriodRecords runs these queries
 * through the read context and collects the rows. The last two are tied by column order: the name
 * must come first and the period id second.
 */
#include "modeldb/ModelDbPeriodCheck.h"

#include "model/QuorModelFile.h"
#include "modeldb/ModelDbReadContext.h"
#include "platform/db/DbRecordset.h"

namespace
{

// One EE_ table with a PERIODID and how its record's row is named: a column
// holding the name, or an id looked up in a master table for its tag (with
// the prefix the table's row keys carry).
struct PeriodSource
{
    const char* table;
    const char* keyColumn;
    const char* master = nullptr; // null: keyColumn holds the name
    const char* masterId = nullptr;
    const char* masterTag = nullptr;
    const char* prefix = "";
};

// Covers the common case, a key column looked up in EE_MATERIALS for its tag, with an empty
// prefix. A differently named key column, such as SPANID, is still matched against MATERIALID
// there.
constexpr PeriodSource Material(const char* table, const char* keyColumn = "MATERIALID")
{
    return {table, keyColumn, "EE_MATERIALS", "MATERIALID", "MATERIALTAG"};
}

std::vector<PeriodSource> SourcesOf(const CString& t, bool global)
{
    if (t == "BUY")
        return {Material("EE_PURCHASES")};
    if (t == "SELL")
        return {Material("EE_SALES")};
    if (t == "UTILBUY")
        return {{"EE_UTILITYPURCHASES", "UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG"}};
    if (t == "UTILSEL")
        return {{"EE_UTILITYSALES", "UTILITYID", "EE_UTILITIES", "UTILITYID", "UTILITYTAG"}};
    // The C goes in front of the tag, so a capacity tagged CDU is reported as row CCDU.
    if (t == "CAPS")
        return {{global ? "EE_CAPACITYLIMITOVERRIDES" : "EE_CAPACITYLIMITS", "CAPACITYID", "EE_CAPACITIES",
                 "CAPACITYID", "CAPACITYTAG", "C"}};
    if (t == "BLNALL")
        return {Material("EE_BLENDCOMPONENTQUALITIES")};
    if (t == "BLNSPEC")
        return global ? std::vector<PeriodSource>{Material("EE_BLENDSPECOVERRIDES")}
                      : std::vector<PeriodSource>{Material("EE_BLENDSPECIFICATIONS"),
                                                  Material("EE_BLENDGROUPSPECIFICATIONS")};
    if (t == "PINV")
        return {Material("EE_INVENTORYLIMITS")};
    if (t == "PGUESS")
        return {Material("EE_INITIALQUALITYESTIMATES")};
    if (t == "PDIST")
        return {Material("EE_QUALITYERRORDISTRIBUTION", "DISTRIBUTIONID")};
    if (t == "PBLNPER")
        return {Material("EE_PERIODSPANBLENDS", "SPANID")};
    if (t == "PSPAN")
        return {Material("EE_PERIODSPANS")};
    if (t == "MIP")
        return {{"EE_MIXEDINTEGERREQUIREMENTS", "MIPROWNAME"}};
    if (t == "BOUNDS")
        return {{"EE_BOUNDS", "LPCOLUMNNAME"}};
    if (t == "RATIO")
        return {{"EE_COLUMNRATIOS", "RATIOROWNAME"}};
    if (t == "DEMAND")
        return {Material("EE_DEMAND")};
    if (t == "SUPPLY")
        return {Material("EE_SUPPLY")};
    if (t == "GSUPPLY")
        return {Material("EE_GLOBALSUPPLYCONSTRAINTS")};
    if (t == "TRANSFER")
        return {Material("EE_MATERIALTRANSFERS")};
    if (t == "DINV")
        return {Material("EE_DEPOTINVENTORYLIMITS")};
    if (t == "DEMALLOC")
        return {Material("EE_DEMANDALLOCATION")};
    if (t == "BLNCAP")
        return {{"EE_BLENDERLIMITS", "BLENDERID", "EE_BLENDERS", "BLENDERID", "BLENDERTAG"},
                Material("EE_BLENDCOMPONENTPUMPLIMITS")};
    if (t == "PROCLIM")
        return {{"EE_PROCLIMLIMITS", "LIMITID", "EE_PROCLIM", "LIMITID", "LIMITTAG", "Z"},
                {"EE_PROCLIMQUALPROCLIM", "LIMITID", "EE_PROCLIM", "LIMITID", "LIMITTAG", "Z"}};
    if (t == "PERIODS")
        return {{"EE_PERIODCASES", "PERIODID"}};
    // A name not listed has no sources, so the check runs no query for it and succeeds with
    // nothing added.
    return {};
}

CString QueryOf(const PeriodSource& p)
{
    const CString table = p.table;
    CString sql = "SELECT ";
    // With a master table, the LEFT JOIN and the model test in its ON part keep a record whose id
    // has no master row: it comes back with a null name. An inner join would hide it.
    if (p.master == nullptr)
        sql += "T." + CString(p.keyColumn) + ", T.PERIODID FROM " + table + " T";
    else
        sql += "K." + CString(p.masterTag) + ", T.PERIODID FROM " + table + " T LEFT JOIN " + p.master + " K ON (K." +
               p.masterId + " = T." + p.keyColumn + " AND K.MODELID = T.MODELID)";
    // The model is compared inside NOT EXISTS too, so a period of the same id in another model
    // does not make the record's period known. Records with a null PERIODID are not reported.
    return sql + " WHERE (T.MODELID={M}) AND (T.PERIODID IS NOT NULL) AND NOT EXISTS (SELECT 1 FROM EE_PERIODS P"
                 " WHERE (P.PERIODID = T.PERIODID) AND (P.MODELID = T.MODELID))";
}

} // namespace

bool FindUnknownPeriodRecords(CModelDbReadContext& ctx, const CString& tableName,
                              std::vector<CUnknownPeriodRecord>& found)
{
    // Records are appended to found, which is not cleared here. When a later query fails, those of
    // the earlier sources stay in it.
    for (const PeriodSource& p : SourcesOf(tableName, ctx.model.IsGlobal()))
    {
        auto rs = ctx.Run(BindModelQuery(QueryOf(p), ctx.modelId));
        if (!rs)
            return false;
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CUnknownPeriodRecord r;
            r.source = p.table;
            const CDbValue& key = rs->GetValue(0);
            // A null tag means the lookup gave no name; the record is still reported, under a
            // question mark.
            if (p.master != nullptr && key.IsNull())
                r.row = "?";
            else
                r.row = CString(p.prefix) + key.AsText();
            r.periodId = rs->GetValue(1).AsInt();
            found.push_back(r);
        }
    }
    return true;
}
