// Row names and column headers of input tables, written with extended names,
// to the short names the engine reads. Fields of an entry are joined by ":"
// in the table and without separator in the short name.
#include "formats/ModelType.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "platform/afx/NameLists.h"

#include <initializer_list>
#include <string>

namespace
{
// Tables whose row names are one material name each.
const std::initializer_list<const char*> kMaterialRowTables = {
    "ALTTAGS", "BLENDS",   "BLNALL",  "BLNMIX",  "BLNTARG", "CRDALLOC", "CRDBLEND", "CRDCUTS", "CRDMIX",
    "CRDQUAL", "CRDTANKS", "DISABLE", "GSUPPLY", "PBLNMIX", "PINV",     "UNITS",    "CURVE",   "INDEX",
    "RFG",     "SCALE",    "WSPECS",  "UTILBUY", "UTILSEL", "PBLNPER",  "BLNCAP"};

// Splits one table entry into fields counted from 1, the way the rules speak of them.
// "SELL:GASOLINE:JAN" gives f[1] "SELL", f[2] "GASOLINE" and f[3] "JAN", with f[4] to f[6] empty.
// The helpers below take the array as a bare pointer, so it must have all seven elements.
struct Fields
{
    // f[0] stays empty and exists so that the index equals the field number.
    CString f[7]; // f[1] .. f[6]
    explicit Fields(const CString& entry) { SplitColonFields(entry, f[1], f[2], f[3], f[4], f[5], f[6]); }
};
} // namespace

// The trailing fields of a name mean different things by model type. In a periodic model x is a
// period, in a global model x is a plant, and both ignore y. In a global periodic model x is the
// period and y the plant, coded in that order, and either may be empty.
CString CExtendedTagProcessor::ShortPeriodPlantSuffix(int modelType, const CString& x, const CString& y, BOOL keep)
{
    switch (modelType)
    {
    case MODELTYPE_PERIODIC: return x.IsEmpty() ? CString() : LookupAliasOrSelf(x);
    case MODELTYPE_GLOBAL: return x.IsEmpty() ? CString() : GetPlantTag(x, keep);
    case MODELTYPE_GLOBAL_PERIODIC:
    {
        CString s = x.IsEmpty() ? CString() : LookupAliasOrSelf(x);
        if (!y.IsEmpty())
            s += GetPlantTag(y, keep);
        return s;
    }
    // Other model types have neither periods nor plants in their names, so the fields are dropped:
    // "SELL:GASOLINE:JAN" becomes "SELL" and the code of GASOLINE.
    default: return CString();
    }
}

// Matrix column names, chosen by the prefix in f[1]. Besides the headers of ROWS, this serves the
// rows of BOUNDS, MIP and RATIO through ShortenTableColumnName, and DISPLAY, PARAOBJ and SOLNKPIS
// through ShortenDisplayRow. A change to one prefix therefore reaches all of them. An empty result
// means that no rule applied.
CString CExtendedTagProcessor::ShortenRowsTableColumn(const CString* f, int modelType, BOOL keep)
{
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    auto suffix = [&](const CString& x, const CString& y) { return ShortPeriodPlantSuffix(modelType, x, y, keep); };
    const CString& f1 = f[1];
    if (OneOf(f1, {"ABUY", "ASEL", "BVBL", "BWBL", "CDEC", "CINC", "dCAP", "FBLN", "IDEF", "IEXC", "IPRC", "ICST",
                   "PURC", "qVBL", "QVBL", "qWBL", "QWBL", "SELL", "uCAP"}))
        return f1 + mat(f[2]) + suffix(f[3], f[4]);
    if (f1 == "ASUP")
        return f1 + mat(f[2]) + GetMarketTag(f[3], keep) + (f[4].IsEmpty() ? CString() : GetPlantTag(f[4], keep));
    if (f1 == "SEL")
    {
        CString s = f1 + mat(f[2]);
        if (!f[3].IsEmpty())
            s += GetMarketTag(f[3], keep);
        // The fourth field is a plant in a global model and a period in any other. In a global
        // periodic model "SEL:GASO:EAST:JAN:NORTH" becomes "SEL" and the codes of material GASO,
        // market EAST, period JAN and plant NORTH.
        if (!f[4].IsEmpty())
            s += modelType == MODELTYPE_GLOBAL ? GetPlantTag(f[4], keep) : LookupAliasOrSelf(f[4]);
        if (!f[5].IsEmpty())
            s += GetPlantTag(f[5], keep);
        return s;
    }
    if (OneOf(f1, {"B", "D", "G", "U", "V"}))
        return f1 + mat(f[2]) + mat(f[3]) + suffix(f[4], f[5]);
    if (OneOf(f1, {"X", "N", "R"}))
    {
        CString s = f1 + mat(f[2]) + mat(f[3]);
        // Without a fifth field, a lone fourth field outside a periodic model is a plant. This
        // matters in a global periodic model, where suffix() would take it for a period.
        if (!f[5].IsEmpty() || modelType == MODELTYPE_PERIODIC)
            s += suffix(f[4], f[5]);
        else if (!f[4].IsEmpty())
            s += GetPlantTag(f[4], keep);
        return s;
    }
    if (f1 == "Z")
        return f1 + mat(f[2]) + mat(f[3]) + f[4];
    if (f1 == "S")
    {
        // A cut name and the field after it are joined before the look-up, so the pair is one
        // alias and takes one code. Otherwise f[2] is a submodel, and what GetShortSalesName
        // returns starts the name, with no "S" put in front here.
        if (IsCutName(f[2]))
            return f1 + mat(f[2] + f[3]) + mat(f[4]) + suffix(f[5], f[6]);
        return GetShortSalesName(f[2], keep) + mat(f[3]) + suffix(f[4], f[5]);
    }
    // Material, two plants, mode, then an optional period. The first four are looked up without a
    // test for empty fields.
    if (f1 == "T")
        return f1 + mat(f[2]) + GetPlantTag(f[3], keep) + GetPlantTag(f[4], keep) + GetModeTag(f[5], keep) +
               (f[6].IsEmpty() ? CString() : LookupAliasOrSelf(f[6]));
    if (f1 == "Epencol" || f1 == "Epentrg")
        return f1 + suffix(f[2], f[3]);
    return CString(); // not covered here: the caller keeps the entry
}

// Rules are tried from top to bottom and the first match returns, so a table named above the
// submodelTable test keeps its own rule even when that flag is set. A header that no rule covers
// comes back unchanged, colons included.
CString CExtendedTagProcessor::ShortenTableColumnName(const CString& entry, const CString& table, BOOL submodelTable,
                                                      int modelType, BOOL keep)
{
    // Fixed header words, kept in every table before any look-up can code them.
    if (entry == "TEXT" || entry == "ROWNAMES")
        return entry;
    const Fields fields(entry);
    const CString* f = fields.f;
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    auto per = [&](const CString& x) { return LookupAliasOrSelf(x); };

    if (OneOf(table, {"BOUNDS", "CAPS", "MIP", "PROCLIM", "TRANSFER", "UTILBUY", "UTILSEL", "DEMALLOC", "SUPPLY",
                      "GSUPPLY", "DEMAND"}))
        return f[2].IsEmpty() ? entry : f[1] + per(f[2]);
    // The second field may be a period or a material, and the period list decides: "MIN:JAN" takes
    // the period code if JAN is a period name and the stream code if not.
    if (table == "BUY" || table == "SELL")
        return f[2].IsEmpty() ? entry : f[1] + (IsPeriodName(f[2]) ? per(f[2]) : mat(f[2]));
    if (OneOf(table, {"BLNALL", "BLNPROP", "CRDMIX", "CRDPCALC", "CRDQUAL", "PBONUS", "PCALC", "PCALCB", "PGUESS"}))
        return mat(entry);
    if (table == "GROUPS")
        return entry == "GROUP" ? entry : mat(entry);
    if (table == "BLNCAP")
    {
        // Keywords are filtered out first, since a header without a second field is otherwise
        // coded as a material.
        if (OneOf(entry, {"FIX", "MIN", "MAX", "COST", "SXMIN"}))
            return entry;
        return f[2].IsEmpty() ? mat(entry) : f[1] + per(f[2]);
    }
    if (table == "RATIO")
        return mat(f[1]) + (f[2].IsEmpty() ? CString() : per(f[2]));
    if (table == "PLANTGRP" || table == "MARKTGRP")
        return mat(f[1]) + (f[2].IsEmpty() ? CString() : GetPlantTag(f[2], keep));
    // The columns of MARKETS are the plants that serve the market: left
    // unchanged, a long plant name would reach the engine cut to 8
    // characters and the market would lose its plants.
    if (table == "MARKETS")
        return GetPlantTag(entry, keep);
    if (table == "BLNTARG")
    {
        if (entry == "UALL" || entry == "DALL")
            return entry;
        return f[2].IsEmpty() ? mat(entry) : f[1] + mat(f[2]);
    }
    if (table == "INTERACT" || table == "CURVE")
        return mat(entry);
    if (table == "PINV")
    {
        if (OneOf(entry,
                  {"AOCOST", "ACPRICE", "COST",    "CPRICE", "FIX",    "HCOST",  "MIN",   "MAX",  "OCOST", "OPEN",
                   "PCOST",  "PRICE",   "RATEMAX", "SCOST",  "SETTLE", "STATIC", "SXTOL", "TARG", "TEXT",  "VOL"}))
            return entry;
        return f[2].IsEmpty() ? mat(entry) : f[1] + per(f[2]);
    }
    // ASSAYLIB is left out of the ASSAY prefix test because its headers have two fields that are
    // joined into one name further down.
    if ((table.Left(5) == "ASSAY" && table != "ASSAYLIB") ||
        OneOf(table, {"BLNMIX", "BLNSPEC", "CRDBLEND", "CRDTANKS", "GASPLANT", "PBLNMIX", "PBLNSPEC", "UPOOL"}))
        return mat(entry);
    if (table == "PDIST")
    {
        // The whole header is tried first, so a known long name that itself contains a colon is
        // not cut at the colon. Only when it is unknown is the first field coded alone.
        if (const CTagAlias* known = ThreeCharTags.FindExtended(entry))
            return known->ShortTag;
        return mat(f[1]);
    }
    if (table == "ADDITIVE")
        return entry == "SUS" ? entry : mat(entry);
    if (OneOf(table, {"ASSAYLIB", "CRDALLOC", "CRDDISTL", "NEWCUT", "SWING"}))
        return f[2].IsEmpty() ? entry : mat(f[1] + f[2]);
    if (table == "CRDCUTS")
    {
        if (f[2].IsEmpty())
            return entry;
        // With three fields the first is replaced by the literal "TYPE" and the other two share
        // one code: "TYPE:1:LN" becomes "TYPE" and the code of "1LN". With two fields, "1:LN"
        // becomes just the code of "1LN".
        return f[3].IsEmpty() ? mat(f[1] + f[2]) : "TYPE" + mat(f[2] + f[3]);
    }
    if (table == "ROWS" || table == "NONLIN")
    {
        const CString& f1 = f[1];
        // These prefixes are handled before the common column rules so that a header with nothing
        // after the prefix stays as written.
        if (f1 == "OBJFN00")
            return f[2].IsEmpty() ? entry : f1 + ShortPeriodPlantSuffix(modelType, f[2], f[3], keep);
        if (f1 == "XPENALTY" || f1 == "XPSPAN")
            return f[2].IsEmpty() ? entry : f1 + GetPlantTag(f[2], keep);
        const CString s = ShortenRowsTableColumn(f, modelType, keep);
        return s.IsEmpty() ? entry : s;
    }
    if (table == "PROPRNG")
    {
        if (f[2].IsEmpty())
            return f[1];
        // Prefixes other than N and X leave the header as written, with its colon.
        return f[1] == "N" || f[1] == "X" ? f[1] + mat(f[2]) : entry;
    }
    if (table == "VPOOL")
        return mat(f[1]);
    if (table == "PBLNPER" || table == "PSPAN")
        return per(entry);
    // Tables named below this line are reached only when submodelTable is FALSE.
    if (submodelTable || table == "RWGRPBLN" || table == "RWGRPSTR")
        return mat(entry);
    if (table == "RWGRPUNT")
        return f[1] == "S" ? f[1] + mat(f[2]) : entry;
    // PBLNPER is a material table, so the whole header is coded as one material. The call also
    // leaves PBLNPER as the table remembered by LeadingRuleOf, and the next row of another table
    // works its rule out again.
    if (table == "ACCUQUAL")
        return ShortenTableRowName(entry, "PBLNPER", FALSE, modelType, keep, FALSE);
    if (table == "BLNMIP" || table == "NLPROP" || table == "MICROCUT" || table == "NCUTPOOL")
        return mat(entry);
    if (table == "ATMDISTL" || table == "VACDISTL")
        return f[2].IsEmpty() ? entry : mat(f[1] + f[2]);
    if (table == "NCRDCUTS")
    {
        // The listed first fields are keywords whose header stays as written; for others, both
        // fields get a code of their own.
        if (!f[2].IsEmpty() && !OneOf(f[1], {"SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPMAX", "SULMAX"}))
            return mat(f[1]) + mat(f[2]);
        return entry;
    }
    // The number of fields decides what is joined: "A:B" gives the codes of A and B, while "A:B:C"
    // gives the code of "AB" followed by the code of C.
    if (table == "NCRDROWS")
        return f[3].IsEmpty() ? mat(f[1]) + mat(f[2]) : mat(f[1] + f[2]) + mat(f[3]);
    if (table == "TESTRUN")
    {
        if (!f[2].IsEmpty() &&
            !OneOf(f[1], {"MIX", "YIELD", "SITOP", "SIBTM", "ECPINT", "ECPEST", "ECPMIN", "ECPMAX", "SULMAX"}))
            return mat(f[1]) + mat(f[2]);
        return entry;
    }
    return entry;
}

CString CExtendedTagProcessor::ShortenPRow(const CString* f, BOOL keep)
{
    // "P" + stream + the qualifier's first character + its two-letter code + f4.
    const CString& f3 = f[3];
    CString s = f[1] + GetStreamAlias(f[2], keep);
    // The qualifier keeps its first character and only the rest is coded: "XSULFUR" gives "X" and
    // the code of "SULFUR". The empty test guards the access to f3[0]. f[4] is appended uncoded.
    if (!f3.IsEmpty())
        s += CString(f3[0]) + GetTwoCharOtherTag(f3.Mid(1), keep);
    return s + f[4];
}

// Rows of listed tables, by prefix. No period or plant is added, so further fields of a matched
// row are dropped. An empty result makes the caller keep the entry.
CString CExtendedTagProcessor::ShortenPrefixDispatchRow(const CString* f, BOOL keep)
{
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    const CString& f1 = f[1];
    if (OneOf(f1, {"VBAL", "WBAL", "DBAL", "ZLIM", "UATM", "UVAC"}))
        return f1 + mat(f[2]);
    if (f1 == "CCAP")
        return f1 + mat(f[2]) + f[3];
    if (f1 == "Echg")
        return f1 + f[2];
    if (f1 == "I")
        return f1 + mat(f[2]) + mat(f[3]);
    if (OneOf(f1, {"E", "L", "G", "Z"}))
        return f1 + mat(f[2]) + mat(f[3]) + f[4];
    if (f1 == "P")
        return ShortenPRow(f, keep);
    return CString();
}

// Matrix row names by prefix, used for ROWS, NONLIN and part of SOLNKPIS. The prefixes overlap
// with those of ShortenRowsTableColumn, but fields can differ in meaning: the third field of ASUP
// is a market there and a plant or period here.
CString CExtendedTagProcessor::ShortenRowsTableRow(const CString* f, int modelType, BOOL keep)
{
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    auto suffix = [&](const CString& x, const CString& y) { return ShortPeriodPlantSuffix(modelType, x, y, keep); };
    const CString& f1 = f[1];
    if (OneOf(f1, {"ABUY", "ASEL", "BCAP", "CCAP", "DBAL", "ECAP", "Eflo", "Etnv", "Eone", "EOPN",
                   "Eout", "EVBL", "EWBL", "Gemp", "LBAL", "Lhld", "Lemx", "NINV", "RBAL", "RVBL",
                   "RWBL", "VBAL", "WBAL", "XINV", "eVBL", "eWBL", "EINV", "UBAL"}))
        return f1 + mat(f[2]) + suffix(f[3], f[4]);
    if (f1 == "ASUP" || f1 == "ESEL")
    {
        CString s = f1 + mat(f[2]);
        // In a periodic model the third field is the period. Otherwise it is a plant for ASUP and
        // a market for ESEL, and a period may follow as the fourth field.
        if (!f[3].IsEmpty())
            s += modelType == MODELTYPE_PERIODIC ? LookupAliasOrSelf(f[3])
                                                 : (f1 == "ASUP" ? GetPlantTag(f[3], keep) : GetMarketTag(f[3], keep));
        if (!f[4].IsEmpty())
            s += LookupAliasOrSelf(f[4]);
        return s;
    }
    if (f1 == "EPURC")
        return f1 + mat(f[2]) + (f[3].IsEmpty() ? CString() : LookupAliasOrSelf(f[3]));
    if (f1 == "MINOBJ")
        return f1;
    // Without a mode in f[5] no later rule matches "et" either, so the result is empty and the
    // entry stays as written.
    if (f1 == "et" && !f[5].IsEmpty())
        return f1 + mat(f[2]) + GetPlantTag(f[3], keep) + GetPlantTag(f[4], keep) + GetModeTag(f[5], keep) +
               (f[6].IsEmpty() ? CString() : LookupAliasOrSelf(f[6]));
    // A lone fourth field goes through suffix() here, so in a global periodic model it is a
    // period. The column names X, N and R read the same field as a plant.
    if (f1 == "I" || f1 == "R" || f1 == "X" || f1 == "N")
        return f1 + mat(f[2]) + mat(f[3]) + suffix(f[4], f[5]);
    if (f1 == "E" || f1 == "L" || f1 == "G")
    {
        // SGP in an E row is a fixed word, not a material, and goes into the name uncoded.
        // ShortenSubmodelTableRow makes the same exception.
        const CString x = f1 == "E" && f[2] == "SGP" ? f[2] : mat(f[2]);
        return f1 + x + mat(f[3]) + suffix(f[4], f[5]);
    }
    if (f1 == "e")
        return f1 + mat(f[2]) + mat(f[3]) + GetPlantTag(f[4], keep) +
               (f[5].IsEmpty() ? CString() : LookupAliasOrSelf(f[5]));
    if (f1 == "Epenrow" || f1 == "Epentrg" || f1 == "OBJFN00")
        return f1 + suffix(f[2], f[3]);
    return CString();
}

// Rows of submodel tables, which carry no period or plant. Unlike the dispatch rules, ZLIM takes
// an optional second material.
CString CExtendedTagProcessor::ShortenSubmodelTableRow(const CString* f, BOOL keep)
{
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    const CString& f1 = f[1];
    if (OneOf(f1, {"VBAL", "WBAL", "DBAL", "RBAL", "UBAL", "CCAP"}))
        return f1 + mat(f[2]);
    if (f1 == "I" || f1 == "R")
        return f1 + mat(f[2]) + mat(f[3]);
    if (f1 == "E" || f1 == "L" || f1 == "G")
        return f1 + (f1 == "E" && f[2] == "SGP" ? f[2] : mat(f[2])) + mat(f[3]);
    if (f1 == "P")
        return ShortenPRow(f, keep);
    if (f1 == "Z")
        return f1 + mat(f[2]) + mat(f[3]) + f[4];
    if (f1 == "ZLIM")
        return f1 + mat(f[2]) + (f[3].IsEmpty() ? CString() : mat(f[3]));
    return CString();
}

// Shared by DISPLAY and SOLNKPIS, whose entries may be matrix columns or matrix rows. An empty
// result makes the caller keep the entry.
CString CExtendedTagProcessor::ShortenDisplayRow(const CString* f, int modelType, BOOL keep, BOOL solutionKpis)
{
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    const CString& f1 = f[1];
    // Prefixes read as column names. In SOLNKPIS any other prefix is read as a row name, so moving
    // a prefix in or out of this list changes how its fields are coded.
    const bool displayFirst =
        OneOf(f1, {"ABUY", "ASEL", "BVBL", "BWBL",    "CDEC",    "CINC",    "dCAP",     "FBLN",  "IDEF", "IEXC",
                   "IPRC", "ICST", "PURC", "qVBL",    "QVBL",    "qWBL",    "QWBL",     "SELL",  "uCAP", "ASUP",
                   "SEL",  "B",    "D",    "G",       "U",       "V",       "X",        "N",     "R",    "Z",
                   "ZLIM", "S",    "T",    "Epencol", "Epentrg", "OBJFN00", "XPENALTY", "XPSPAN"});
    if (solutionKpis && !displayFirst)
    {
        // Row names of ROWS include EINV, but here it must stay as written, so it is stopped
        // before that rule.
        if (f1 == "EINV")
            return CString();
        return ShortenRowsTableRow(f, modelType, keep);
    }
    // ASUP is both a column and a row prefix; SOLNKPIS uses the row form.
    if (solutionKpis && f1 == "ASUP")
        return ShortenRowsTableRow(f, modelType, keep);
    if (f1 == "ZLIM")
        return f1 + mat(f[2]) + (f[3].IsEmpty() ? CString() : mat(f[3]));
    if (f1 == "OBJFN00")
        return f[2].IsEmpty() ? CString() : f1 + ShortPeriodPlantSuffix(modelType, f[2], f[3], keep);
    if (f1 == "XPENALTY" || f1 == "XPSPAN")
        return f[2].IsEmpty() ? CString() : f1 + GetPlantTag(f[2], keep);
    if (f1 == "I" && !solutionKpis)
        return f1 + mat(f[2]) + (f[3].IsEmpty() ? CString() : mat(f[3]));
    return ShortenRowsTableColumn(f, modelType, keep);
}

CExtendedTagProcessor::LeadingRowRule CExtendedTagProcessor::LeadingRuleOf(const CString& table)
{
    if (table.str() == m_leadingRuleTable)
        return m_leadingRule;
    // The table name and its rule are a pair: the early return above trusts m_leadingRule whenever
    // the name matches, so both must be set on every path.
    m_leadingRuleTable = table.str();
    if (table == "SUBMODS")
        m_leadingRule = LeadingRowRule::Submodels;
    else if (table == "GROUPS" || table == "LOCTAGS")
        m_leadingRule = LeadingRowRule::GroupsOrTags;
    else if (table == "BLNPROP" || table == "BUY" || table == "SELL")
        m_leadingRule = LeadingRowRule::PurchasesAndSales;
    else if (OneOf(table, kMaterialRowTables))
        m_leadingRule = LeadingRowRule::Material;
    else
        m_leadingRule = LeadingRowRule::None;
    return m_leadingRule;
}

// Rules run from top to bottom in a fixed order: single-material tables, tables named before the
// prefixDispatch test, prefix dispatch, tables with rows of their own, then the submodel rules and
// the remaining tables. A table's place in this order decides which flags can override its rule.
CString CExtendedTagProcessor::ShortenTableRowName(const CString& entry, const CString& table, BOOL submodelTable,
                                                   int modelType, BOOL keep, BOOL prefixDispatch)
{
    // The first rules below without splitting the entry: a table's rows come
    // one after another, and most are a single material name. Without a colon
    // the entry is its own first field and every other field is empty.
    const LeadingRowRule leading = table.str() == m_leadingRuleTable ? m_leadingRule : LeadingRuleOf(table);
    // The entry is coded whole even when it contains a colon; these tables have no separate
    // fields.
    if (leading == LeadingRowRule::Material)
        return GetStreamAlias(entry, keep);
    if (leading != LeadingRowRule::None && entry.str().find(':') == std::string::npos)
        return leading == LeadingRowRule::Submodels ? GetShortSalesName(entry, keep) : GetStreamAlias(entry, keep);

    const Fields fields(entry);
    const CString* f = fields.f;
    auto mat = [&](const CString& x) { return GetStreamAlias(x, keep); };
    auto per = [&](const CString& x) { return LookupAliasOrSelf(x); };
    auto plant = [&](const CString& x) { return GetPlantTag(x, keep); };
    auto market = [&](const CString& x) { return GetMarketTag(x, keep); };
    // The code is an ordinary argument, so its look-up runs before the test, for an empty field
    // too, and the result is then dropped.
    auto optional = [](const CString& x, const CString& code) { return x.IsEmpty() ? CString() : code; };
    // Turns the empty result of a helper, which stands for no matching rule, into the entry as
    // written.
    auto orEntry = [&](const CString& s) { return s.IsEmpty() ? entry : s; };

    // Two fields name a crude cut, coded as one joined name after "S"; a single field is a
    // submodel.
    if (table == "SUBMODS")
        return f[2].IsEmpty() ? GetShortSalesName(entry, keep) : "S" + mat(f[1] + f[2]);
    if (table == "GROUPS" || table == "LOCTAGS")
        return f[2].IsEmpty() ? mat(entry) : mat(f[1]) + plant(f[2]);
    if (table == "BLNPROP" || table == "BUY" || table == "SELL")
        return mat(f[1]) + optional(f[2], per(f[2]));
    if (OneOf(table, kMaterialRowTables))
        return mat(entry);
    if (table == "DORF")
    {
        if (entry == "RESET")
            return entry;
        for (const char* p : {"CORR", "ENDIN", "OPTION", "ENDOPT", "INPROP", "ENDOUT", "OUTPROP"})
            if (entry.Left(static_cast<int>(std::char_traits<char>::length(p))) == p)
                return entry;
        return mat(entry);
    }
    if (table == "PERIODS")
        return per(entry);
    if (table == "ADDITIVE")
        return entry == "VCONVERT" || entry == "DILUTION" ? entry : mat(entry);
    if (table == "INTERACT" || table == "PBONUS")
        return mat(f[1]) + mat(f[2]);
    if (table == "GASPLANT")
        return f[2].IsEmpty() ? entry : mat(f[1]) + GetShortSalesName(f[2], keep);
    if (OneOf(table, {"MODELS", "DEPOTS", "MODEL"}))
        return plant(f[1]);
    if (table == "BLNSPEC")
    {
        if (f[2].IsEmpty())
            return entry;
        // After an emission column the second field is a period; after any other first field it is
        // a material.
        if (IsEmissionColumn(f[1]))
            return f[1] + per(f[2]);
        CString s = f[1] + mat(f[2]);
        // Here the plant is the third field and the period the fourth, the reverse of the order
        // ShortPeriodPlantSuffix reads and writes.
        if (modelType == MODELTYPE_GLOBAL_PERIODIC)
            return s + optional(f[3], plant(f[3])) + optional(f[4], per(f[4]));
        return s + ShortPeriodPlantSuffix(modelType, f[3], f[4], keep);
    }
    if (table == "PBLNSPEC")
        return f[2].IsEmpty() ? entry : f[1] + mat(f[2]);
    if (table == "CAPS")
        return f[2].IsEmpty() ? entry : f[1] + mat(f[2]) + optional(f[3], plant(f[3]));
    if (table == "DEMAND")
        return mat(f[1]) + optional(f[2], market(f[2]));
    if (table == "SUPPLY")
        return f[2].IsEmpty() ? entry : mat(f[1]) + plant(f[2]);
    if (table == "MARKETS")
        return market(f[1]);
    if (table == "MODES")
        return GetModeTag(f[1], keep);
    if (table == "DEMALLOC")
    {
        CString s = mat(f[1]);
        // Plants are read only after a market, up to four of them: "GASO:EAST:NORTH:SOUTH" gives
        // the codes of the material, the market and both plants.
        if (!f[2].IsEmpty())
        {
            s += market(f[2]);
            for (int i = 3; i <= 6; ++i)
                s += optional(f[i], plant(f[i]));
        }
        return s;
    }
    if (table == "TRANSFER")
        return f[4].IsEmpty() ? entry : mat(f[1]) + plant(f[2]) + plant(f[3]) + GetModeTag(f[4], keep);
    if (table == "CRDDISTL")
    {
        if (f[2].IsEmpty())
            return entry;
        // After EST, ATM or VAC comes a material to code. Otherwise the two fields are just
        // joined, so "X:Y" becomes "XY".
        return OneOf(f[1], {"EST", "ATM", "VAC"}) ? f[1] + mat(f[2]) : f[1] + f[2];
    }
    if (OneOf(table, {"CRDPCALC", "NEWCUT", "PCALC", "PCALCB", "SWING"}))
        return f[2].IsEmpty() ? entry : mat(f[1]) + mat(f[2]);
    // With the flag set, nothing below is reached. ExpandTableEntry therefore clears it for the
    // tables in HasOwnRowRule, and a new table rule below this line needs its name added there.
    if (prefixDispatch)
        return orEntry(ShortenPrefixDispatchRow(f, keep));
    if (table == "PROPRNG")
        return entry == "DEFAULT" ? entry : mat(entry);
    if (table == "ROWS")
        return orEntry(ShortenRowsTableRow(f, modelType, keep));
    // Rows here are matrix column names. "S:CAT CRACKER:DISTILLATE MODE" takes the S rule: if CAT
    // CRACKER is not a cut name, the result is its short sales name and the stream code of
    // DISTILLATE MODE.
    if (OneOf(table, {"BOUNDS", "MIP", "RATIO"}))
        return ShortenTableColumnName(entry, "ROWS", submodelTable, modelType, keep);
    if (table == "PGUESS" || table == "PDIST")
        return mat(f[1]) + optional(f[2], per(f[2]));
    if (table == "PSPAN")
        return f[2].IsEmpty() ? entry : mat(f[1]) + mat(f[2]) + optional(f[3], GetNonPeriodTag(f[3], keep));
    // Same row names as ROWS. The inner call makes ROWS the table remembered by LeadingRuleOf.
    if (table == "NONLIN")
        return ShortenTableRowName(entry, "ROWS", FALSE, modelType, keep, FALSE);
    if (table == "UPOOL")
    {
        if (f[2].IsEmpty())
            return mat(entry);
        return f[1] == "R" ? f[1] + mat(f[2]) : entry;
    }
    if (table == "VPOOL")
    {
        // SELL stays a bare keyword, and any further fields are dropped.
        if (f[1] == "SELL")
            return f[1];
        if (f[2].IsEmpty())
            return mat(entry);
        if (f[1] == "B")
            return f[1] + mat(f[2]);
        if (f[1] == "S")
            return GetShortSalesName(f[2], keep);
        return entry;
    }
    if (table == "PROCLIM")
    {
        if (f[1] == "Z" || f[1] == "ZLIM")
            return f[1] + mat(f[2]) + optional(f[3], mat(f[3]));
        return entry;
    }
    // Submodel tables get here only if no rule above claimed their name and prefixDispatch is
    // FALSE.
    if (submodelTable)
        return orEntry(ShortenSubmodelTableRow(f, keep));
    if (OneOf(table, {"GASES", "BLNGASES", "RWGRPBLN", "BLNMIP"}))
        return mat(entry);
    if (table == "RWGRPSTR")
    {
        // The first field moves to the end of the short name: "GRP:B:GASO" becomes "B", the code
        // of GASO and the code of GRP.
        if (f[2] == "S")
            return IsCutName(f[3]) ? "S" + mat(f[3]) + mat(f[1]) : GetShortSalesName(f[3], keep) + mat(f[1]);
        if (OneOf(f[2], {"B", "D", "G", "U", "V", "X", "N", "R"}))
            return f[2] + mat(f[3]) + mat(f[1]);
        return entry;
    }
    if (table == "RWGRPUNT")
    {
        if (f[1] != "S")
            return entry;
        return IsCutName(f[2]) ? "S" + mat(f[2]) : GetShortSalesName(f[2], keep);
    }
    if (table == "DISPLAY")
        return orEntry(ShortenDisplayRow(f, modelType, keep, FALSE));
    if (table == "PARAOBJ")
    {
        if (f[1] == "PURC" || f[1] == "SELL")
            return f[1] + mat(f[2]) + ShortPeriodPlantSuffix(modelType, f[3], f[4], keep);
        // SEL has market, period and plant fields, so it uses the display rule instead of the
        // plain suffix.
        if (f[1] == "SEL")
            return orEntry(ShortenDisplayRow(f, modelType, keep, FALSE));
        return entry;
    }
    if (table == "SOLNKPIS")
        return orEntry(ShortenDisplayRow(f, modelType, keep, TRUE));
    if (table == "ATMDISTL")
    {
        if (f[2].IsEmpty())
            return entry;
        // Other prefixes are joined with their second field uncoded, whereas VACDISTL keeps such
        // an entry with its colon.
        return f[1] == "EST" || f[1] == "ATM" ? f[1] + mat(f[2]) : f[1] + f[2];
    }
    if (table == "MICROCUT")
    {
        if (f[1] == "VBAL" || f[1] == "WBAL")
            return f[1] + mat(f[2]);
        if (f[1] == "I")
            return f[1] + mat(f[2]) + mat(f[3]);
        return entry;
    }
    // Same joining as for the headers of NCRDROWS: with three fields the first two form one name.
    if (table == "NCRDCUTS" || table == "NCUTPOOL")
        return f[3].IsEmpty() ? mat(f[1]) + mat(f[2]) : mat(f[1] + f[2]) + mat(f[3]);
    // CCAP keeps its third field uncoded; any other prefix codes two names and appends the fourth
    // field as it is.
    if (table == "NCRDROWS")
        return f[1] == "CCAP" ? f[1] + mat(f[2]) + f[3] : f[1] + mat(f[2]) + mat(f[3]) + f[4];
    if (table == "VACDISTL")
        return !f[2].IsEmpty() && (f[1] == "EST" || f[1] == "VAC") ? f[1] + mat(f[2]) : entry;
    if (table == "TESTRUN")
    {
        if (f[2].IsEmpty())
            return entry;
        return f[3].IsEmpty() ? mat(f[1]) + mat(f[2]) : mat(f[1] + f[2]) + mat(f[3]);
    }
    if (table == "DINV")
        return mat(f[1]) + market(f[2]);
    // A table without a rule keeps its row names exactly as written, colons included.
    return entry;
}
