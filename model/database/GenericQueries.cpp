/*
 * Builds the SQL texts that read a model's input tables out of the EE_ tables of a model database.
 * BuildGenericTableSpec picks a query by table name and describes its result with flags, and
 * BuildMatrixPartQuery supplies a second query for exactly those tables whose spec sets
 * matrixPart. The first query gives the rows with their fixed columns; the second gives single
 * cells as ROWNAMES, COLNAMES and VALUE. Both write their texts with the marker {M} in place of
 * the model id and pass them to BindModelQuery with that id. The two queries of a table must build
 * their row names in the same way, or cells and rows no longer match.
 */
#include "model/database/GenericQueries.h"

#include "model/QuorModelFile.h"

namespace
{

// Joins of the identity tables on their id and the model.
CString On(const char* a, const char* aKey, const char* b, const char* bKey)
{
    // The text starts with AND, so it can only follow a WHERE that already has a condition; this
    // is why many queries below open with (1 = 1). On("D", "MATERIALID", "M", "MATERIALID") gives
    // AND (D.MATERIALID = M.MATERIALID) AND (D.MODELID = M.MODELID). Matching MODELID as well
    // keeps rows of different models from being joined when their ids are equal.
    return CString(" AND (") + a + "." + aKey + " = " + b + "." + bKey + ") AND (" + a + ".MODELID = " + b +
           ".MODELID)";
}

// Short names for the pieces of SQL that depend on the dialect, so that the query texts stay
// readable.
struct Builder
{
    // Held by reference: a Builder must not outlive the CModelDbSql it was made from.
    const CModelDbSql& s;
    CString As(const char* alias) const { return s.As(alias); }
    CString Q(const char* name) const { return s.Dialect().QuoteIdentifier(name); }
    CString Lit(const char* text) const { return CModelDbSql::Lit(text); }
};

// Purchases and sales: ungrouped rows, then grouped rows with the group's
// number as GROUP and report order.
CString TradeQuery(const Builder& b, const char* table, const char* firstValue, const char* firstAlias,
                   const char* extraColumns)
{
    // Both halves of the union start with this same head, which keeps their columns equal in
    // number and order, as UNION ALL requires. A column added here reaches both halves at once.
    CString head = CString("SELECT T.CASEID, M.MATERIALTAG") + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
                   ", P.PERIODTAG" + b.As("PERIOD") + ", T." + firstValue + b.As(firstAlias) + ", T.MINVALUE" +
                   b.As("MIN") + ", T.MAXVALUE" + b.As("MAX") + ", T.FIXVALUE" + b.As("FIX") + ", T.VOLUMEFLAG" +
                   b.As("VOL") + ", T.WEIGHTFLAG" + b.As("WGT") + ", T.LIQUIDFACTOR" + b.As("LIQ");
    CString joins = CString(" WHERE (T.MATERIALID = M.MATERIALID) AND (T.MODELID = M.MODELID)") +
                    " AND (T.PERIODID = P.PERIODID) AND (T.MODELID = P.MODELID)";
    // The caller's extra columns hold the marker @GROUP@, which each half fills in differently.
    // The ungrouped half puts T.GROUPMATERIALID there, which its own WHERE requires to be null, so
    // GROUP comes out null; the grouped half puts the group's number.
    CString extraUngrouped = extraColumns;
    CString extraGrouped = extraColumns;
    extraUngrouped.Replace("@GROUP@", "T.GROUPMATERIALID");
    extraGrouped.Replace("@GROUP@", "G.GROUPNUMBER");
    // The two null tests on GROUPMATERIALID exclude each other, so no trade row comes out of both
    // halves. The closing ORDER BY sorts the whole union by its output column: a material of
    // report order 4 stands before the rows of group 5, and those before a material of report
    // order 6. A grouped row needs its group in EE_GROUPS to appear at all.
    return head + extraUngrouped + ", M.REPORTORDER" + b.As("REPORTORDER") + " FROM " + table +
           " T, EE_MATERIALS M, EE_PERIODS P" + joins + " AND (T.GROUPMATERIALID IS NULL) AND (T.MODELID={M})" +
           " UNION ALL " + head + extraGrouped + ", G.GROUPNUMBER" + b.As("REPORTORDER") + " FROM " + table +
           " T, EE_MATERIALS M, EE_PERIODS P, EE_GROUPS G" + joins +
           " AND (T.GROUPMATERIALID = G.MATERIALID) AND (T.MODELID = G.MODELID)" +
           " AND (T.GROUPMATERIALID IS NOT NULL) AND (T.MODELID={M}) ORDER BY " + b.Q("REPORTORDER");
}

// Purchases and sales of utilities differ only in table, value column and the alias of that value.
// Unlike trades they have no groups, so one select is enough, and the utility's own REPORTORDER
// sorts it.
CString UtilityQuery(const Builder& b, const char* table, const char* valueColumn, const char* alias)
{
    return CString("SELECT T.CASEID, U.UTILITYTAG") + b.As("ROWNAMES") + ", U.DESCRIPTION" + b.As("TEXT") +
           ", P.PERIODTAG" + b.As("PERIOD") + ", T." + valueColumn + b.As(alias) + ", T.MINVALUE" + b.As("MIN") +
           ", T.MAXVALUE" + b.As("MAX") + ", T.FIXVALUE" + b.As("FIX") + ", U.REPORTORDER FROM " + table +
           " T, EE_PERIODS P, EE_UTILITIES U WHERE (T.PERIODID = P.PERIODID) AND (T.MODELID = P.MODELID)" +
           " AND (T.UTILITYID = U.UTILITYID) AND (T.MODELID = U.MODELID) AND (T.MODELID={M})" +
           " ORDER BY U.REPORTORDER";
}

// One part of the blend limit rows of BLNSPEC (first stage or matrix).
CString SpecPart(const Builder& b, const char* table, const char* prefix, const char* valueColumn, bool matrix,
                 bool global)
{
    // The prefix tells the kinds of limit apart within one column of row names. For a quality SUL
    // the maximum row is X:SUL; in a global model the node tag is added, as in X:SUL:NORTH,
    // because the same quality may be limited at several nodes.
    CString key = global ? b.s.Cat({b.Lit(prefix), "QU.QUALITYTAG", b.Lit(":"), "N.NODETAG"})
                         : b.s.Cat({b.Lit(prefix), "QU.QUALITYTAG"});
    // The source table has a row for each material, but the first stage wants each limit row once.
    // Without DISTINCT a limit set for three materials would be listed three times; the matrix
    // stage keeps all three, as they are separate cells.
    CString select = CString(matrix ? "SELECT " : "SELECT DISTINCT ") + "T.CASEID, " + key + b.As("ROWNAMES");
    if (matrix)
        select += CString(", M.MATERIALTAG") + b.As("COLNAMES") + ", T." + valueColumn + b.As("VALUE");
    else
        select += ", QU.DESCRIPTION" + b.As("TEXT");
    select += ", P.PERIODTAG" + b.As("PERIOD");
    CString from = CString(" FROM ") + table + " T, EE_QUALITIES QU, EE_PERIODS P";
    CString where = CString(" WHERE (T.QUALITYID = QU.QUALITYID) AND (T.MODELID = QU.MODELID)") +
                    " AND (T.PERIODID = P.PERIODID) AND (T.MODELID = P.MODELID)";
    // Only the matrix stage needs the material, for COLNAMES. The table is added to FROM together
    // with its join condition, since one without the other would give a cross product or an
    // unknown alias.
    if (matrix)
    {
        from += ", EE_MATERIALS M";
        where += " AND (T.MATERIALID = M.MATERIALID) AND (T.MODELID = M.MODELID)";
    }
    // The overrides are stored by local model, so the way to the node tag in the key goes from
    // LOCALMODELID through EE_MODELS to EE_NODES.
    if (global)
    {
        from += ", EE_MODELS MO, EE_NODES N";
        where += " AND (T.LOCALMODELID = MO.LOCALMODELID) AND (T.MODELID = MO.MODELID)"
                 " AND (MO.NODEID = N.NODEID) AND (MO.MODELID = N.MODELID)";
    }
    // A null value makes no row. A specification with a maximum of 10 and no minimum therefore
    // yields an X: row from one call and nothing from the call for N:.
    return select + from + where + " AND (T.MODELID={M}) AND (T." + valueColumn + " IS NOT NULL)";
}

// Both stages come from here and differ only in the matrix flag, so they have the same parts and
// the same row names. A part added for one stage is thereby added for the other.
CString BlnspecQuery(const Builder& b, const CQuorModelFile& model, bool matrix)
{
    // A global model reads only the overrides, which have maximum and minimum parts but no P: part
    // for the report flag.
    if (model.IsGlobalModel())
        return SpecPart(b, "EE_BLENDSPECOVERRIDES", "X:", "MAXSPECVALUE", matrix, true) + " UNION ALL " +
               SpecPart(b, "EE_BLENDSPECOVERRIDES", "N:", "MINSPECVALUE", matrix, true);
    // Limits of single blends and of blend groups share the prefixes X: and N:. UNION ALL does not
    // merge them, so the same row name can come from both tables.
    return SpecPart(b, "EE_BLENDSPECIFICATIONS", "X:", "MAXSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDSPECIFICATIONS", "N:", "MINSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDSPECIFICATIONS", "P:", "REPORTFLAG", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDGROUPSPECIFICATIONS", "X:", "MAXSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDGROUPSPECIFICATIONS", "N:", "MINSPECVALUE", matrix, false);
}

} // namespace

// Each name listed here has its own branch in BuildGenericTableSpec. A name added without one
// would come back from there with served set to FALSE.
std::vector<CString> GenericTableNames()
{
    return {"ALTTAGS", "DISABLE", "LOCTAGS", "GROUPS", "UNITS",  "MARKETS", "DEPOTS",  "MODELS",
            "MODES",   "DEMAND",  "SUPPLY",  "GSUPPLY", "TRANSFER", "DINV", "BUY",     "SELL",
            "UTILBUY", "UTILSEL", "BLENDS",  "BLNMIX",  "BLNALL", "BLNSPEC", "WSPECS", "NLPROP",
            "NONLIN",  "ROWS",    "BOUNDS",  "MIP",     "CAPS",   "PRNTABS", "PERIODS", "SUBMODS", "CRDPOOLS"};
}

// The result depends on the kind of model as well as on the name: BLNSPEC, ROWS and CAPS read
// other tables or columns for a global model.
CGenericTableSpec BuildGenericTableSpec(const CString& t, const CQuorModelFile& model, const CModelDbSql& s)
{
    const Builder b{s};
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    CGenericTableSpec spec;
    // Both flags start as true, so a branch states only what differs from the usual case. CRDPOOLS
    // clears hasQuery, and an unknown name clears served.
    spec.served = true;
    spec.hasQuery = true;
    // BLNALL is the one table whose case table goes by another name.
    spec.caseTableName = t == "BLNALL" ? CString("BLNPROP") : t;
    CString sql;

    // The aliases given by As are the column names of the result, and the names in spec.periodic
    // refer to them. For ALTTAGS the materials are joined twice, B for the material itself and C
    // for its alternate, so TEXT holds the alternate's tag and not a description.
    if (t == "ALTTAGS")
        sql = "SELECT B.MATERIALTAG" + b.As("ROWNAMES") + ", C.MATERIALTAG" + b.As("TEXT") +
              " FROM EE_MATERIALS B, EE_ALTERNATEMATERIALTAGS A, EE_MATERIALS C"
              " WHERE (B.MATERIALID = A.MATERIALID) AND (B.MODELID = A.MODELID)"
              " AND (C.MATERIALID = A.ALTERNATEMATERIALID) AND (C.MODELID = A.MODELID)"
              " AND (A.MODELID={M}) ORDER BY B.REPORTORDER";
    else if (t == "DISABLE")
        sql = "SELECT D.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", 1" +
              b.As("DISABLE") + " FROM EE_DEACTIVATEDMATERIALS D, EE_MATERIALS M WHERE (1 = 1)" +
              On("D", "MATERIALID", "M", "MATERIALID") + " AND (D.MODELID={M})";
    else if (t == "LOCTAGS")
        sql = "SELECT " + s.Cat({"M.MATERIALTAG", b.Lit(":"), "N.NODETAG"}) + b.As("ROWNAMES") + ", M2.MATERIALTAG" +
              b.As("TEXT") +
              " FROM EE_LOCALMODELTAGS L, EE_MATERIALS M, EE_MATERIALS M2, EE_MODELS MO, EE_NODES N WHERE (1 = 1)" +
              On("L", "LOCALMATERIALID", "M", "MATERIALID") + On("L", "MATERIALID", "M2", "MATERIALID") +
              On("L", "LOCALMODELID", "MO", "LOCALMODELID") + On("MO", "NODEID", "N", "NODEID") +
              " AND (L.MODELID={M})";
    else if (t == "GROUPS")
    {
        // Only the groups themselves are listed here, in the order of their numbers; the members
        // follow from the matrix part.
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_GROUPS G, EE_MATERIALS M WHERE (1 = 1)" + On("G", "MATERIALID", "M", "MATERIALID") +
              " AND (G.MODELID={M}) ORDER BY G.GROUPNUMBER";
        spec.matrixPart = true;
    }
    else if (t == "UNITS")
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", U.UOMTEXT" + b.As("TEXT") + ", U.APIVALUE" +
              b.As("API") + ", U.SPGVALUE" + b.As("SPG") + ", U.VTWVALUE" + b.As("VTW") + ", U.STDCONVALUE" +
              b.As("STDCONV") + " FROM EE_UOMOVERRIDES U, EE_MATERIALS M WHERE (1 = 1)" +
              On("U", "MATERIALID", "M", "MATERIALID") + " AND (U.MODELID={M})";
    else if (t == "MARKETS")
        sql = "SELECT MODELID, MARKETTAG" + b.As("ROWNAMES") + ", DESCRIPTION" + b.As("TEXT") +
              " FROM EE_MARKETS WHERE (MODELID={M}) AND (MARKETTAG <> '.')";
    else if (t == "DEPOTS")
        sql = "SELECT N.NODETAG" + b.As("ROWNAMES") + ", D.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_DEPOTS D, EE_NODES N WHERE (N.NODETAG <> '.')" + On("D", "NODEID", "N", "NODEID") +
              " AND (D.MODELID={M})";
    else if (t == "MODELS")
        sql = "SELECT N.NODETAG" + b.As("ROWNAMES") + ", MI.MODELNAME" + b.As("TEXT") + ", MO.REPORTFLAG" +
              b.As("REPORT") + " FROM EE_MODELS MO, EE_MODELINDEX MI, EE_NODES N" +
              " WHERE (MO.LOCALMODELID = MI.MODELID)" + On("MO", "NODEID", "N", "NODEID") + " AND (MO.MODELID={M})";
    else if (t == "MODES")
        sql = "SELECT MODETAG" + b.As("ROWNAMES") + ", DESCRIPTION" + b.As("TEXT") +
              " FROM EE_MODES WHERE (MODELID={M}) AND (MODETAG <> '.')";
    else if (t == "DEMAND")
    {
        // The market tagged with a single dot stands for no market in the row name. Material ULP
        // is named ULP for that market and ULP:EAST for market EAST. The MARKETS query leaves the
        // dot row out for the same reason.
        sql = "SELECT D.CASEID, (CASE MK.MARKETTAG WHEN '.' THEN M.MATERIALTAG ELSE " +
              s.Cat({"M.MATERIALTAG", b.Lit(":"), "MK.MARKETTAG"}) + " END)" + b.As("ROWNAMES") + ", M.DESCRIPTION" +
              b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", D.MINVALUE" + b.As("MIN") + ", D.MAXVALUE" +
              b.As("MAX") + ", D.FIXVALUE" + b.As("FIX") + ", D.PRICEVALUE" + b.As("PRICE") + ", D.VOLUMEFLAG" +
              b.As("VOL") + " FROM EE_DEMAND D, EE_MATERIALS M, EE_MARKETS MK, EE_PERIODS P WHERE (1 = 1)" +
              On("D", "MATERIALID", "M", "MATERIALID") + On("D", "MARKETID", "MK", "MARKETID") +
              On("D", "PERIODID", "P", "PERIODID") + " AND (D.MODELID={M})";
        // These must be aliases of the select above; flags such as VOL are not among them.
        spec.periodic = {"MIN", "MAX", "FIX", "PRICE"};
    }
    else if (t == "SUPPLY" || t == "GSUPPLY")
    {
        // One branch serves both tables. SUPPLY is kept by local model and has the node in its row
        // name, while GSUPPLY reads the constraints for the whole model and is named by the
        // material alone.
        const bool local = t == "SUPPLY";
        // The three choices on local belong together: the key uses N.NODETAG, FROM brings in
        // EE_MODELS and EE_NODES, and the joins tie them to S. Changing one alone leaves an
        // unknown alias or an unjoined table.
        sql = "SELECT S.CASEID, " + (local ? s.Cat({"M.MATERIALTAG", b.Lit(":"), "N.NODETAG"}) : "M.MATERIALTAG") +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") +
              ", S.COSTVALUE" + b.As("COST") + ", S.MINVALUE" + b.As("MIN") + ", S.MAXVALUE" + b.As("MAX") +
              ", S.FIXVALUE" + b.As("FIX") + ", S.VOLUMEFLAG" + b.As("VOL") + " FROM " +
              (local ? "EE_SUPPLY S, EE_MODELS MO, EE_NODES N, " : "EE_GLOBALSUPPLYCONSTRAINTS S, ") +
              "EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" + On("S", "MATERIALID", "M", "MATERIALID") +
              On("S", "PERIODID", "P", "PERIODID") +
              (local ? On("S", "LOCALMODELID", "MO", "LOCALMODELID") + On("MO", "NODEID", "N", "NODEID")
                     : CString()) +
              " AND (S.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "TRANSFER")
    {
        // The row name has four parts: material, node of origin, destination node and mode, as in
        // ULP:A:B:RAIL. EE_NODES is joined twice, because origin and destination are looked up
        // separately.
        sql = "SELECT T.CASEID, " +
              s.Cat({"M.MATERIALTAG", b.Lit(":"), "N1.NODETAG", b.Lit(":"), "N2.NODETAG", b.Lit(":"), "MD.MODETAG"}) +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") +
              ", T.MINVALUE" + b.As("MIN") + ", T.MAXVALUE" + b.As("MAX") + ", T.FIXVALUE" + b.As("FIX") +
              ", T.COSTVALUE" + b.As("COST") +
              " FROM EE_MATERIALTRANSFERS T, EE_MATERIALS M, EE_NODES N1, EE_NODES N2, EE_MODES MD, EE_PERIODS P"
              " WHERE (1 = 1)" +
              On("T", "MATERIALID", "M", "MATERIALID") + On("T", "FROMNODEID", "N1", "NODEID") +
              On("T", "TONODEID", "N2", "NODEID") + On("T", "MODEID", "MD", "MODEID") +
              On("T", "PERIODID", "P", "PERIODID") + " AND (T.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "DINV")
    {
        // DEPOTID is matched with NODEID: a depot is identified by its node, whose tag completes
        // the row name.
        sql = "SELECT I.CASEID, " + s.Cat({"M.MATERIALTAG", b.Lit(":"), "N.NODETAG"}) + b.As("ROWNAMES") +
              ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", I.OPENINVENTORY" +
              b.As("OPEN") + ", I.MININVENTORY" + b.As("MIN") + ", I.MAXINVENTORY" + b.As("MAX") +
              ", I.TARGETINVENTORY" + b.As("TARG") + ", I.DRAWDOWNCOST" + b.As("OCOST") + ", I.BUILDUPPRICE" +
              b.As("CPRICE") + ", I.HOLDINGCOST" + b.As("HCOST") + ", I.PENALTYCOST" + b.As("PCOST") +
              " FROM EE_DEPOTINVENTORYLIMITS I, EE_NODES N, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("I", "DEPOTID", "N", "NODEID") + On("I", "MATERIALID", "M", "MATERIALID") +
              On("I", "PERIODID", "P", "PERIODID") + " AND (I.MODELID={M})";
        // The opening stock and the two values tied to drawdown and build-up (OPEN, OCOST and
        // CPRICE) are selected but not listed as periodic.
        spec.periodic = {"MIN", "MAX", "TARG", "HCOST", "PCOST"};
    }
    else if (t == "BUY")
    {
        // The extra columns must contain @GROUP@ exactly as TradeQuery looks for it, since any
        // other spelling would stay in the SQL text.
        sql = TradeQuery(b, "EE_PURCHASES", "COSTVALUE", "COST",
                         ", T.INFEASIBILITYPRICE" + b.As("IPRICE") + ", @GROUP@" + b.As("GROUP") + ", T.APIVALUE" +
                             b.As("API") + ", T.SPGVALUE" + b.As("SPG"));
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "SELL")
    {
        // Sales have the volume price where purchases have API and SPG; the marker for the group
        // is used in the same way.
        sql = TradeQuery(b, "EE_SALES", "PRICEVALUE", "PRICE",
                         ", T.INFEASIBILITYCOST" + b.As("ICOST") + ", @GROUP@" + b.As("GROUP") + ", T.VOLUMEPRICE" +
                             b.As("VPRICE"));
        spec.periodic = {"MIN", "MAX", "FIX", "PRICE", "VPRICE"};
    }
    else if (t == "UTILBUY")
    {
        sql = UtilityQuery(b, "EE_UTILITYPURCHASES", "COSTVALUE", "COST");
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "UTILSEL")
    {
        sql = UtilityQuery(b, "EE_UTILITYSALES", "PRICEVALUE", "PRICE");
        spec.periodic = {"MIN", "MAX", "FIX", "PRICE"};
    }
    else if (t == "BLENDS")
    {
        // The blend type decides which flag column is filled. The column that does not apply is
        // selected as NULL, so that both halves of the union have the same columns.
        auto part = [&](const char* type, const char* form, const char* specText) {
            return "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", " + form +
                   b.As("FORM") + ", " + specText + b.As("SPEC") +
                   ", M.REPORTORDER FROM EE_BLENDS B, EE_MATERIALS M WHERE (B.BLENDTYPE = '" + type + "')" +
                   On("B", "MATERIALID", "M", "MATERIALID") + " AND (B.MODELID={M})";
        };
        // Type F gives FORM 1 and SPEC null, type S the reverse. A material stored with both types
        // comes out as two rows.
        sql = part("F", "1", "NULL") + " UNION ALL " + part("S", "NULL", "1");
    }
    else if (t == "BLNMIX")
    {
        // A component used in several blends has several rows in EE_BLENDMIX, and DISTINCT lists
        // it once per case. REPORTORDER is selected too, because SQL lets a DISTINCT query sort
        // only by columns it returns.
        sql = "SELECT DISTINCT B.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", M.REPORTORDER FROM EE_BLENDMIX B, EE_MATERIALS M WHERE (1 = 1)" +
              On("B", "COMPONENTMATERIALID", "M", "MATERIALID") + " AND (B.MODELID={M}) ORDER BY M.REPORTORDER";
        spec.matrixPart = true;
    }
    else if (t == "BLNALL")
    {
        // One row for each case, material and period, however many qualities are stored; the
        // qualities become the columns of the matrix part.
        sql = "SELECT DISTINCT Q.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", P.PERIODTAG" + b.As("PERIOD") +
              ", M.REPORTORDER FROM EE_BLENDCOMPONENTQUALITIES Q, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("Q", "MATERIALID", "M", "MATERIALID") + On("Q", "PERIODID", "P", "PERIODID") +
              " AND (Q.MODELID={M}) ORDER BY M.REPORTORDER";
        spec.matrixPart = true;
        // The same material comes back for each period, so its tag alone does not identify a row.
        // This flag is set for BLNALL and BLNSPEC, the two tables whose matrix queries also return
        // PERIOD.
        spec.periodInKey = true;
    }
    else if (t == "BLNSPEC")
    {
        sql = BlnspecQuery(b, model, false);
        spec.matrixPart = true;
        spec.periodInKey = true;
    }
    else if (t == "WSPECS")
        sql = "SELECT QU.QUALITYTAG" + b.As("ROWNAMES") + ", QU.DESCRIPTION" + b.As("TEXT") + ", W.CONVERSIONFACTOR" +
              b.As("FACTOR") + " FROM EE_QUALITYWEIGHTSPECIFICATIONS W, EE_QUALITIES QU WHERE (1 = 1)" +
              On("W", "QUALITYID", "QU", "QUALITYID") + " AND (W.MODELID={M})";
    else if (t == "NLPROP")
    {
        // The source has a row for each pair of quality and dependent quality. DISTINCT reduces
        // them to the first quality, and the dependent ones become column names in the matrix
        // part.
        sql = "SELECT DISTINCT QU.QUALITYTAG" + b.As("ROWNAMES") + ", QU.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_NONLINEARBLENDQUALITIES N, EE_QUALITIES QU WHERE (1 = 1)" +
              On("N", "QUALITYID", "QU", "QUALITYID") + " AND (N.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "NONLIN")
    {
        // The column name is returned as TEXT, so DISTINCT works on pairs: a row name stored with
        // two column names gives two rows here.
        sql = "SELECT DISTINCT ROWNAME" + b.As("ROWNAMES") + ", COLUMNNAME" + b.As("TEXT") +
              " FROM EE_NONLIN WHERE (MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "ROWS")
    {
        sql = "SELECT CASEID, LPROWNAME" + b.As("ROWNAMES") + ", USERFLAG" + b.As("USER");
        // A global model gets only the USER flag; the row type flags and RHS belong to other
        // models. The text is built in steps so that these columns come before FROM is added.
        if (!model.IsGlobalModel())
            sql += ", MINFLAG" + b.As("MIN") + ", MAXFLAG" + b.As("MAX") + ", FIXFLAG" + b.As("FIX") + ", FREEFLAG" +
                   b.As("FREE") + ", SLACKFLAG" + b.As("SLACK") + ", RHSVALUE" + b.As("RHS");
        sql += " FROM EE_USERDEFINEDROWTYPES WHERE (MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX"};
        spec.matrixPart = true;
    }
    else if (t == "BOUNDS")
    {
        // Bounds are named by their LP column, and the inner join drops a bound whose period is
        // not in EE_PERIODS.
        sql = "SELECT B.CASEID, B.LPCOLUMNNAME" + b.As("ROWNAMES") + ", P.PERIODTAG" + b.As("PERIOD") +
              ", B.MINVALUE" + b.As("MIN") + ", B.MAXVALUE" + b.As("MAX") + ", B.FIXVALUE" + b.As("FIX") +
              ", B.FREEFLAG" + b.As("FREE") + " FROM EE_BOUNDS B, EE_PERIODS P WHERE (1 = 1)" +
              On("B", "PERIODID", "P", "PERIODID") + " AND (B.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX"};
    }
    else if (t == "MIP")
    {
        // The row name is returned twice, as ROWNAMES and as TEXT, because no description is read
        // for these rows.
        sql = "SELECT R.CASEID, R.MIPROWNAME" + b.As("ROWNAMES") + ", R.MIPROWNAME" + b.As("TEXT") + ", P.PERIODTAG" +
              b.As("PERIOD") + ", R.LIVALUE" + b.As("LI") + ", R.UIVALUE" + b.As("UI") + ", R.BVVALUE" + b.As("BV") +
              ", R.LBDVALUE" + b.As("LBD") + ", R.UBDVALUE" + b.As("UBD") + ", R.PRIORITYORDER" + b.As("ORDER") +
              ", R.UPDOWNDIRECTION" + b.As("UPDN") + ", R.SOSNUMBER" + b.As("SOSSET") + ", R.SOSTYPE" +
              b.As("SOSTYPE") + " FROM EE_MIXEDINTEGERREQUIREMENTS R, EE_PERIODS P WHERE (1 = 1)" +
              On("R", "PERIODID", "P", "PERIODID") + " AND (R.MODELID={M})";
        spec.periodic = {"LI", "UI", "BV", "LBD", "UBD"};
    }
    else if (t == "CAPS")
    {
        // For a global model the limits come from the overrides and the row name ends in the node,
        // as in C:CDU:NORTH. Otherwise it is just C:CDU, and the columns PENALTY and REPORT are
        // added.
        if (model.IsGlobalModel())
            sql = "SELECT L.CASEID, " + s.Cat({b.Lit("C:"), "C.CAPACITYTAG", b.Lit(":"), "N.NODETAG"}) +
                  b.As("ROWNAMES") + ", C.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") +
                  ", L.CAPACITYMIN" + b.As("MIN") + ", L.CAPACITYMAX" + b.As("MAX") + ", L.CAPACITYFIX" + b.As("FIX") +
                  " FROM EE_CAPACITYLIMITOVERRIDES L, EE_CAPACITIES C, EE_MODELS MO, EE_PERIODS P, EE_NODES N"
                  " WHERE (1 = 1)" +
                  On("L", "CAPACITYID", "C", "CAPACITYID") + On("L", "LOCALMODELID", "MO", "LOCALMODELID") +
                  On("L", "PERIODID", "P", "PERIODID") + On("MO", "NODEID", "N", "NODEID") + " AND (L.MODELID={M})";
        else
            sql = "SELECT L.CASEID, " + s.Cat({b.Lit("C:"), "C.CAPACITYTAG"}) + b.As("ROWNAMES") + ", C.DESCRIPTION" +
                  b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", L.CAPACITYMIN" + b.As("MIN") +
                  ", L.CAPACITYMAX" + b.As("MAX") + ", L.CAPACITYFIX" + b.As("FIX") + ", L.CAPACITYPENALTY" +
                  b.As("PENALTY") + ", L.CAPACITYREPORT" + b.As("REPORT") +
                  " FROM EE_CAPACITIES C, EE_CAPACITYLIMITS L, EE_PERIODS P WHERE (1 = 1)" +
                  On("L", "CAPACITYID", "C", "CAPACITYID") + On("L", "PERIODID", "P", "PERIODID") +
                  " AND (L.MODELID={M})";
        // Set for both kinds of model, as both selects return these three columns.
        spec.periodic = {"MIN", "MAX", "FIX"};
    }
    else if (t == "PRNTABS")
        sql = "SELECT TABLENAME" + b.As("ROWNAMES") + ", TABLETEXT" + b.As("TEXT") + ", REPORTFLAG" + b.As("REPORT") +
              " FROM EE_VALIDATIONREPORTTABLES WHERE (MODELID={M})";
    else if (t == "PERIODS")
        sql = "SELECT P.PERIODTAG" + b.As("ROWNAMES") + ", P.DESCRIPTION" + b.As("TEXT") + ", C.PERIODLENGTH" +
              b.As("LEN") + ", C.PRESENTVALUEFACTOR" + b.As("PVF") + ", C.RECURSEFLAG" + b.As("RECURSE") +
              ", C.MIPFLAG" + b.As("MIP") + " FROM EE_PERIODS P, EE_PERIODCASES C WHERE (P.PERIODTAG <> '*')" +
              On("P", "PERIODID", "C", "PERIODID") + " AND (P.MODELID={M}) ORDER BY P.PERIODORDER";
    else if (t == "SUBMODS")
        sql = "SELECT SUBMODELTAG" + b.As("ROWNAMES") + ", DESCRIPTION" + b.As("TEXT") + ", REPORTFLAG" +
              b.As("REPORT") + ", REPORTPIFLAG" + b.As("PI") + ", COMBINEDGROUPNUMBER" + b.As("COMBINE") +
              " FROM EE_SUBMODELS WHERE (MODELID={M}) ORDER BY REPORTORDER";
    else if (t == "CRDPOOLS")
        spec.hasQuery = false;
    else
        spec.served = false;

    // CRDPOOLS and unknown names leave sql empty, so nothing is bound for them. An unknown name
    // still has hasQuery set, so a caller has to look at served as well.
    if (spec.hasQuery && spec.served)
        spec.query = BindModelQuery(sql, id);
    return spec;
}

// Returns false, with query left untouched, for a table that has no matrix part. On success each
// result row is one cell, and its ROWNAMES must agree with those of the first query of the same
// table.
bool BuildMatrixPartQuery(const CString& t, const CQuorModelFile& model, const CModelDbSql& s, CModelDbQuery& query)
{
    const Builder b{s};
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    CString sql;
    // A membership has no value of its own, so each member is returned as a cell with the constant
    // 1. For a group G1 with members A and B the cells are G1/A and G1/B, in the members' report
    // order.
    if (t == "GROUPS")
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M2.MATERIALTAG" + b.As("COLNAMES") + ", 1" +
              b.As("VALUE") + " FROM EE_GROUPMEMBERS G, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("G", "MATERIALID", "M", "MATERIALID") + On("G", "MEMBERMATERIALID", "M2", "MATERIALID") +
              " AND (G.MODELID={M}) ORDER BY G.REPORTORDER";
    else if (t == "BLNMIX")
        sql = "SELECT B.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M2.MATERIALTAG" + b.As("COLNAMES") +
              ", B.BLENDCOMPONENTFRACTION" + b.As("VALUE") +
              " FROM EE_BLENDMIX B, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("B", "COMPONENTMATERIALID", "M", "MATERIALID") + On("B", "MATERIALID", "M2", "MATERIALID") +
              " AND (B.MODELID={M})";
    else if (t == "BLNALL")
        sql = "SELECT Q.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", QU.QUALITYTAG" + b.As("COLNAMES") +
              ", Q.QUALITYVALUE" + b.As("VALUE") + ", P.PERIODTAG" + b.As("PERIOD") +
              " FROM EE_BLENDCOMPONENTQUALITIES Q, EE_MATERIALS M, EE_PERIODS P, EE_QUALITIES QU WHERE (1 = 1)" +
              On("Q", "MATERIALID", "M", "MATERIALID") + On("Q", "PERIODID", "P", "PERIODID") +
              On("Q", "QUALITYID", "QU", "QUALITYID") + " AND (Q.MODELID={M})";
    else if (t == "BLNSPEC")
        sql = BlnspecQuery(b, model, true);
    else if (t == "NLPROP")
        sql = "SELECT Q1.QUALITYTAG" + b.As("ROWNAMES") + ", Q2.QUALITYTAG" + b.As("COLNAMES") +
              ", N.ESTIMATEDDERIVATIVEVALUE" + b.As("VALUE") +
              " FROM EE_NONLINEARBLENDQUALITIES N, EE_QUALITIES Q1, EE_QUALITIES Q2 WHERE (1 = 1)" +
              On("N", "QUALITYID", "Q1", "QUALITYID") + On("N", "DEPENDENTQUALITYID", "Q2", "QUALITYID") +
              " AND (N.MODELID={M})";
    else if (t == "NONLIN")
        sql = "SELECT MODELID, ROWNAME" + b.As("ROWNAMES") + ", COLUMNNAME" + b.As("COLNAMES") + ", CURVENUMBER" +
              b.As("VALUE") + " FROM EE_NONLIN WHERE (MODELID={M})";
    else if (t == "ROWS")
        sql = "SELECT CASEID, MODELID, LPROWNAME" + b.As("ROWNAMES") + ", LPCOLUMNNAME" + b.As("COLNAMES") +
              ", COLUMNVALUE" + b.As("VALUE") + " FROM EE_USERDEFINEDROWENTRIES WHERE (MODELID={M})";
    else
        return false;
    // Bound to the same model id as the first query, so that rows and cells come from one model.
    query = BindModelQuery(sql, id);
    return true;
}
