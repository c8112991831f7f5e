/*
 * Builds the SQL that reads a model's input tables from the database, given a table's name.
 * BuildGenericTableSpec passes the name through a chain of builder functions until one answers,
 * and fills a spec with the first-stage query, which lists the rows. Where the spec sets
 * matrixPart, BuildMatrixPartQuery gives the second query, which lists cells as ROWNAMES, COLNAMES
 * and VALUE. Both stages must spell a row's key alike for cells to meet their rows. The texts
 * carry {M} and {S} marks and go to BindModelQuery together with the model id and, where needed,
 * the submodel id.
 */
#include "modeldb/GenericQueries.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "tables/DatabaseSubmodel.h"

namespace
{

// Joins of the identity tables on their id and the model.
CString On(const char* a, const char* aKey, const char* b, const char* bKey)
{
    // The text opens with AND, so it can only follow a condition already in the WHERE clause;
    // queries with no condition of their own write (1 = 1) first. On("R", "UTILITYID", "U",
    // "UTILITYID") gives AND (R.UTILITYID = U.UTILITYID) AND (R.MODELID = U.MODELID). The second
    // pair keeps equal ids of two models apart. Both tables need a MODELID column; the EC_ tables
    // are joined by conditions written out on their id alone.
    return CString(" AND (") + a + "." + aKey + " = " + b + "." + bKey + ") AND (" + a + ".MODELID = " + b +
           ".MODELID)";
}

// Shorthand that lets the query functions write aliases, quoted names and literals through one
// CModelDbSql. Callers put As straight after a column expression without a space, so the text it
// returns has to bring its own separator. Q is for an ORDER BY that names a result column and not
// a table column.
struct Builder
{
    // Held by reference, so the CModelDbSql must outlive the Builder. The public functions make
    // their Builder as a local from their own parameter, which satisfies this.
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
    // Both halves of the UNION ALL start with this head, since they need the same number of
    // columns in the same order. A column that just one of the two trade tables has belongs in
    // extraColumns, which is also placed into both halves.
    CString head = CString("SELECT T.CASEID, M.MATERIALTAG") + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
                   ", P.PERIODTAG" + b.As("PERIOD") + ", T." + firstValue + b.As(firstAlias) + ", T.MINVALUE" +
                   b.As("MIN") + ", T.MAXVALUE" + b.As("MAX") + ", T.FIXVALUE" + b.As("FIX") + ", T.VOLUMEFLAG" +
                   b.As("VOL") + ", T.WEIGHTFLAG" + b.As("WGT") + ", T.LIQUIDFACTOR" + b.As("LIQ");
    CString joins = CString(" WHERE (T.MATERIALID = M.MATERIALID) AND (T.MODELID = M.MODELID)") +
                    " AND (T.PERIODID = P.PERIODID) AND (T.MODELID = P.MODELID)";
    // Two copies, because the @GROUP@ mark is replaced differently in each half. The callers pass
    // the buffer of a temporary text, which lives until this function returns; the pointer must
    // not be kept beyond that.
    CString extraUngrouped = extraColumns;
    CString extraGrouped = extraColumns;
    // The ungrouped half admits only a null GROUPMATERIALID, so its GROUP column comes out null.
    // The grouped half reads the number from EE_GROUPS: a record whose group material has
    // GROUPNUMBER 4 gives GROUP 4.
    extraUngrouped.Replace("@GROUP@", "T.GROUPMATERIALID");
    extraGrouped.Replace("@GROUP@", "G.GROUPNUMBER");
    // The tests for null and not null exclude one another, so no record is in both halves. The
    // grouped half puts the group number under the REPORTORDER alias, so a record of group 4 sorts
    // beside ungrouped ones whose material has report order 4. The ORDER BY applies to the whole
    // union and therefore names the alias, not a column of one half.
    return head + extraUngrouped + ", M.REPORTORDER" + b.As("REPORTORDER") + " FROM " + table +
           " T, EE_MATERIALS M, EE_PERIODS P" + joins + " AND (T.GROUPMATERIALID IS NULL) AND (T.MODELID={M})" +
           " UNION ALL " + head + extraGrouped + ", G.GROUPNUMBER" + b.As("REPORTORDER") + " FROM " + table +
           " T, EE_MATERIALS M, EE_PERIODS P, EE_GROUPS G" + joins +
           " AND (T.GROUPMATERIALID = G.MATERIALID) AND (T.MODELID = G.MODELID)" +
           " AND (T.GROUPMATERIALID IS NOT NULL) AND (T.MODELID={M}) ORDER BY " + b.Q("REPORTORDER");
}

CString UtilityQuery(const Builder& b, const char* table, const char* valueColumn, const char* alias)
{
    // Serves UTILBUY and UTILSEL, which differ in the table and in the value column, COSTVALUE as
    // COST or PRICEVALUE as PRICE. The joins are inner joins, so a record whose utility or period
    // is not found in its identity table yields no row.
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
    // The prefix tells which value a row stands for: X: for MAXSPECVALUE, N: for MINSPECVALUE and
    // P: for REPORTFLAG. The maximum of quality RON is keyed X:RON, and for node REF1 of a global
    // model X:RON:REF1. Both stages call this function and so share the key expression.
    CString key = global ? b.s.Cat({b.Lit(prefix), "QU.QUALITYTAG", b.Lit(":"), "N.NODETAG"})
                         : b.s.Cat({b.Lit(prefix), "QU.QUALITYTAG"});
    // The first stage does not select the material, so DISTINCT folds a quality limited in 12
    // materials into one row per case and period. The matrix stage takes the material as the
    // column and keeps all 12 cells.
    CString select = CString(matrix ? "SELECT " : "SELECT DISTINCT ") + "T.CASEID, " + key + b.As("ROWNAMES");
    if (matrix)
        select += CString(", M.MATERIALTAG") + b.As("COLNAMES") + ", T." + valueColumn + b.As("VALUE");
    else
        select += ", QU.DESCRIPTION" + b.As("TEXT");
    select += ", P.PERIODTAG" + b.As("PERIOD");
    CString from = CString(" FROM ") + table + " T, EE_QUALITIES QU, EE_PERIODS P";
    CString where = CString(" WHERE (T.QUALITYID = QU.QUALITYID) AND (T.MODELID = QU.MODELID)") +
                    " AND (T.PERIODID = P.PERIODID) AND (T.MODELID = P.MODELID)";
    if (matrix)
    {
        from += ", EE_MATERIALS M";
        where += " AND (T.MATERIALID = M.MATERIALID) AND (T.MODELID = M.MODELID)";
    }
    // The override table names a local model and not a node, so the node tag takes two joins:
    // LOCALMODELID leads to EE_MODELS, and the NODEID found there leads to EE_NODES.
    if (global)
    {
        from += ", EE_MODELS MO, EE_NODES N";
        where += " AND (T.LOCALMODELID = MO.LOCALMODELID) AND (T.MODELID = MO.MODELID)"
                 " AND (MO.NODEID = N.NODEID) AND (MO.MODELID = N.MODELID)";
    }
    // The null test drops a limit that is not set, so a quality with a maximum and no minimum
    // gives an X: row and no N: row. A limit of 0 is not null and stays.
    return select + from + where + " AND (T.MODELID={M}) AND (T." + valueColumn + " IS NOT NULL)";
}

CString BlnspecQuery(const Builder& b, const CQuorModelFile& model, bool matrix)
{
    // A global model reads its limits by node from the overrides table, and gets neither P: rows
    // nor group specifications. The last argument is true here, which makes SpecPart add the node
    // to the key together with the joins that lead to it.
    if (model.IsGlobal())
        return SpecPart(b, "EE_BLENDSPECOVERRIDES", "X:", "MAXSPECVALUE", matrix, true) + " UNION ALL " +
               SpecPart(b, "EE_BLENDSPECOVERRIDES", "N:", "MINSPECVALUE", matrix, true);
    // The group table uses the same X: and N: prefixes as the blend table, so one key can come
    // from both, and UNION ALL keeps both. The matrix flag changes the columns but not the list of
    // parts, which keeps rows and cells in step.
    return SpecPart(b, "EE_BLENDSPECIFICATIONS", "X:", "MAXSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDSPECIFICATIONS", "N:", "MINSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDSPECIFICATIONS", "P:", "REPORTFLAG", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDGROUPSPECIFICATIONS", "X:", "MAXSPECVALUE", matrix, false) + " UNION ALL " +
           SpecPart(b, "EE_BLENDGROUPSPECIFICATIONS", "N:", "MINSPECVALUE", matrix, false);
}

// The column key of a crude unit: the whole submodel tag with extended tags,
// otherwise the tag without its first character (S of the table name).
CString CrudeUnitKey(const Builder& b, const CQuorModelFile& model)
{
    // Either form of the key reads alias S, so a query that uses it has to join EE_SUBMODELS under
    // that name.
    if (model.m_settings.m_UseExtendedTagsOn.GetValue() != 0)
        return "S.SUBMODELTAG";
    // SQL counts characters from 1, so starting at 2 drops the first one: tag SABC gives the
    // column key ABC.
    return b.s.Substr("S.SUBMODELTAG", 2, 999);
}

// The database submodel (not a crude unit) whose table this is, or null.
const CDatabaseSubmodel* FindSubmodelOfTable(const CQuorModelFile& model, const CString& tableName)
{
    // The search stops at the first match, so of two submodels with the same tag the one at the
    // lower index serves the table. The pointer refers to the model's own entry, and the callers
    // here use it just to read the submodel id.
    for (int i = 0; i < model.m_databaseSubmodels.GetSize(); ++i)
    {
        // Null entries are passed over. Id 0 is accepted, while a submodel with a negative id is
        // treated as if it were not there. A match with either of the two tags is enough.
        const CDatabaseSubmodel* sub = model.m_databaseSubmodels[i];
        if (sub != nullptr && !sub->m_bCrudeUnit && sub->m_nSubmodelId >= 0 &&
            (sub->m_strTag == tableName || sub->m_strDatabaseTag == tableName))
            return sub;
    }
    return nullptr;
}

// One kind of submodel row: its row-name table R with the joins that give
// its key, and the value table of its matrix cells (none for remarks).
struct SubmodelRowKind
{
    const char* rowTable;
    // Null for a kind that has rows but no cells. It has to be tested before the name is joined
    // into a query, as SubmodelTableQuery does.
    const char* valueTable;
    // The SQL expression of the row key. SubmodelTableQuery uses it unchanged in both stages, so a
    // change here moves rows and cells together.
    CString key;
    // Starts with a comma, because it is set straight after the alias R. In the same way the joins
    // start with AND and need a condition before them.
    CString from;  // further tables after "R"
    CString where; // their joins
};

std::vector<SubmodelRowKind> SubmodelRowKinds(const Builder& b)
{
    // Alias names are shared with the queries that use these entries. R is the row table in all of
    // them, V and MC are added for the values, and BuildAssayQueries adds S for the crude unit. A
    // new entry must not use V, MC or S for its own tables.
    const CModelDbSql& s = b.s;
    const CString colon = b.Lit(":");
    // A report key sets the optional command tag and the decimals straight after the command, with
    // no colon: prefix P, user tag ABC, command SUM, no command tag and 2 decimals give
    // P:ABC:SUM2. Both go through TextOrEmpty, because in standard SQL a null joined to text makes
    // the whole key null.
    const CString decimals = s.TextOrEmpty(s.NumberAsText("R.DECIMALS"));
    const CString commandTag = s.TextOrEmpty("R.COMMANDTAG");
    const CString prefix = " AND (R.PREFIXID = PX.PREFIXID)";
    // The order of the entries is the order of the parts in SubmodelTableQuery. BuildAssayQueries
    // picks its kinds by the text of rowTable, so a table renamed here has to be renamed there
    // too, or its rows are left out without an error.
    return {
        {"EE_ROWNAMEMATERIAL", "EE_SUBMODELMATERIAL", s.Cat({"PX.PREFIX", colon, "M.MATERIALTAG"}),
         ", EC_ROWPREFIXMATERIAL PX, EE_MATERIALS M", prefix + On("R", "MATERIALID", "M", "MATERIALID")},
        {"EE_ROWNAMECOMPARE", "EE_SUBMODELCOMPARE",
         s.Cat({"PX.PREFIX", colon, "M.MATERIALTAG", colon, "M2.MATERIALTAG"}),
         ", EC_ROWPREFIXCOMPARE PX, EE_MATERIALS M, EE_MATERIALS M2",
         prefix + On("R", "MATERIAL1ID", "M", "MATERIALID") + On("R", "MATERIAL2ID", "M2", "MATERIALID")},
        {"EE_ROWNAMEREPORT", "EE_SUBMODELREPORT",
         s.Cat({"PX.PREFIX", colon, "R.USERTAG", colon, "C.COMMAND", commandTag, decimals}),
         ", EC_ROWPREFIXREPORT PX, EC_ROWCOMMANDREPORT C", prefix + " AND (R.COMMANDID = C.COMMANDID)"},
        {"EE_ROWNAMEREPORTREMARK", nullptr, s.Cat({"PX.PREFIX", colon, "R.USERTAG", colon, "C.COMMAND", commandTag}),
         ", EC_ROWPREFIXREPORT PX, EC_ROWCOMMANDREPORTR C", prefix + " AND (R.COMMANDID = C.COMMANDID)"},
        {"EE_ROWNAMEREPORTQUALITY", "EE_SUBMODELREPORTQUALITY",
         s.Cat({"PX.PREFIX", colon, "Q.QUALITYTAG", colon, "C.COMMAND", commandTag, decimals}),
         ", EC_ROWPREFIXREPORT PX, EE_QUALITIES Q, EC_ROWCOMMANDREPORT C",
         prefix + On("R", "QUALITYID", "Q", "QUALITYID") + " AND (R.COMMANDID = C.COMMANDID)"},
        {"EE_ROWNAMEBOUNDS", "EE_SUBMODELBOUNDS", "BN.NAME", ", EC_ROWBOUNDS BN", " AND (R.BOUNDID = BN.BOUNDID)"},
        {"EE_ROWNAMEUTILITY", "EE_SUBMODELUTILITY", s.Cat({"PX.PREFIX", colon, "U.UTILITYTAG"}),
         ", EC_ROWPREFIXUTILITY PX, EE_UTILITIES U", prefix + On("R", "UTILITYID", "U", "UTILITYID")},
        {"EE_ROWNAMEQUALITYMATERIAL", "EE_SUBMODELQUALITYMATERIAL",
         s.Cat({"PX.PREFIX", colon, "Q.QUALITYTAG", colon, "M.MATERIALTAG"}),
         ", EC_ROWPREFIXQUALITYMATERIAL PX, EE_QUALITIES Q, EE_MATERIALS M",
         prefix + On("R", "QUALITYID", "Q", "QUALITYID") + On("R", "MATERIALID", "M", "MATERIALID")},
        {"EE_ROWNAMECAPACITY", "EE_SUBMODELCAPACITY", s.Cat({"PX.PREFIX", colon, "CA.CAPACITYTAG"}),
         ", EC_ROWPREFIXCAPACITY PX, EE_CAPACITIES CA", prefix + On("R", "CAPACITYID", "CA", "CAPACITYID")},
        {"EE_ROWNAMEQUALPROCLIM", "EE_SUBMODELQUALPROCLIM",
         s.Cat({"PX.PREFIX", colon, "Q.QUALITYTAG", colon, "PL.LIMITTAG"}),
         ", EC_ROWPREFIXPROCLIM PX, EE_QUALITIES Q, EE_PROCLIM PL",
         prefix + On("R", "QUALITYID", "Q", "QUALITYID") + On("R", "LIMITID", "PL", "LIMITID")},
        {"EE_ROWNAMEPROCLIM", "EE_SUBMODELPROCLIM", s.Cat({"PX.PREFIX", colon, "PL.LIMITTAG"}),
         ", EC_ROWPREFIXPROCLIM PX, EE_PROCLIM PL", prefix + On("R", "LIMITID", "PL", "LIMITID")},
    };
}

// The rows (first stage) or the cells (matrix part) of a submodel table.
CString SubmodelTableQuery(const Builder& b, bool matrix)
{
    CString sql;
    for (const SubmodelRowKind& kind : SubmodelRowKinds(b))
    {
        // Remark rows have no value table, so the matrix part covers 10 of the 11 kinds, and
        // remarks appear as rows without cells. The test comes before the separator is added;
        // otherwise two UNION ALL would stand side by side.
        if (matrix && kind.valueTable == nullptr)
            continue;
        if (!sql.IsEmpty())
            sql += " UNION ALL ";
        // A value is matched to its row by submodel, row name and model, one pair more than On
        // writes, so the join is spelled out. The material that heads the column has the alias MC,
        // because M is already the material in the row key of several kinds.
        if (matrix)
            sql += "SELECT V.CASEID, " + kind.key + b.As("ROWNAMES") + ", MC.MATERIALTAG" + b.As("COLNAMES") +
                   ", V.SUBMODELVALUE" + b.As("VALUE") + " FROM " + kind.rowTable + " R" + kind.from + ", " +
                   kind.valueTable + " V, EE_MATERIALS MC WHERE (1 = 1)" + kind.where +
                   " AND (V.SUBMODELID = R.SUBMODELID) AND (V.ROWNAMEID = R.ROWNAMEID) AND (V.MODELID = R.MODELID)" +
                   On("V", "MATERIALID", "MC", "MATERIALID");
        else
            sql += "SELECT " + kind.key + b.As("ROWNAMES") + ", R.DESCRIPTION" + b.As("TEXT") + " FROM " +
                   kind.rowTable + " R" + kind.from + " WHERE (1 = 1)" + kind.where;
        // A WHERE clause reaches just its own SELECT of the union, so each part repeats the model
        // and submodel filter.
        sql += " AND (R.MODELID={M}) AND (R.SUBMODELID={S})";
    }
    return sql;
}

// Blend specifications of a period-span blend (first stage or matrix part).
CString SpanSpecQuery(const Builder& b, bool matrix)
{
    // The parts differ in prefix and value column alone. SPANID is joined to a material id: the
    // span blend is itself a material, and its tag is the column of the cell. The first stage
    // leaves the span out and uses DISTINCT, so a quality limited in three span blends is one row
    // per case.
    auto part = [&](const char* prefix, const char* valueColumn)
    {
        CString select = CString(matrix ? "SELECT " : "SELECT DISTINCT ") + "S.CASEID, " +
                         b.s.Cat({b.Lit(prefix), "Q.QUALITYTAG"}) + b.As("ROWNAMES");
        CString from = " FROM EE_PERIODSPANBLENDSPECS S, EE_QUALITIES Q";
        CString where = " WHERE (1 = 1)" + On("S", "QUALITYID", "Q", "QUALITYID");
        if (matrix)
        {
            select += CString(", M.MATERIALTAG") + b.As("COLNAMES") + ", S." + valueColumn + b.As("VALUE");
            from += ", EE_MATERIALS M";
            where += On("S", "SPANID", "M", "MATERIALID");
        }
        else
            select += ", Q.DESCRIPTION" + b.As("TEXT");
        // Both stages test the value for null, so a limit that is not set gives neither a row nor
        // a cell.
        return select + from + where + " AND (S.MODELID={M}) AND (S." + valueColumn + " IS NOT NULL)";
    };
    return part("X:", "MAXSPECVALUE") + " UNION ALL " + part("N:", "MINSPECVALUE");
}

// The five kinds of CRDDISTL rows: towers, charge estimates, utilities and
// the crude-unit reports below 10 and from 10 on (first stage or matrix).
CString CrudeDistillationQuery(const Builder& b, const CQuorModelFile& model, bool matrix)
{
    // Both stages run through the same five parts. A part selects case, row key and text in the
    // first stage, and case, row key, column key and value in the matrix stage. The parts must
    // agree in this, since a union needs equal column lists.
    const CModelDbSql& s = b.s;
    const CString unit = CrudeUnitKey(b, model);
    // Gives an empty text in the first stage, so one expression serves both stages. In the matrix
    // stage the crude unit is the column: tower number 2 of unit ABC becomes the value 2 in column
    // ABC.
    auto cells = [&](const char* value)
    { return matrix ? ", " + unit + b.As("COLNAMES") + ", " + value + b.As("VALUE") : CString(); };
    // This condition and unitTable belong together. The condition without the table would name an
    // unknown alias, and the table without the condition would pair a record with every submodel.
    auto unitJoin = [&](const char* alias) { return matrix ? On(alias, "SUBMODELID", "S", "SUBMODELID") : CString(); };
    const CString unitTable = matrix ? ", EE_SUBMODELS S" : "";
    // The key is the tower type followed by TWR, so type ATM gives ATMTWR. The first stage leaves
    // the unit out, and DISTINCT then folds the towers of one type in several units into one row
    // per case.
    const CString towers =
        CString(matrix ? "SELECT " : "SELECT DISTINCT ") + "T.CASEID, " + s.Cat({"T.TOWERTYPE", b.Lit("TWR")}) +
        b.As("ROWNAMES") + (matrix ? CString() : ", T.TOWERTYPE" + b.As("TEXT")) + cells("T.TOWERNUMBER") +
        " FROM EE_CRUDETOWERMAP T" + unitTable + " WHERE (1 = 1)" + unitJoin("T") + " AND (T.MODELID={M})";
    // Keyed by the fixed word EST and the crude's tag, so crude ABL gives EST:ABL. The charge
    // estimate is the cell, one for each crude unit that has a record.
    const CString estimates = "SELECT D.CASEID, " + s.Cat({b.Lit("EST"), b.Lit(":"), "M.MATERIALTAG"}) +
                              b.As("ROWNAMES") + (matrix ? CString() : ", M.DESCRIPTION" + b.As("TEXT")) +
                              cells("D.CRUDECHARGEEST") + " FROM EE_CRUDEDISTILLATION D, EE_MATERIALS M" + unitTable +
                              " WHERE (1 = 1)" + On("D", "MATERIALID", "M", "MATERIALID") + unitJoin("D") +
                              " AND (D.MODELID={M})";
    // Keyed by tower type and utility, so type ATM and utility STM give ATM:STM. The utility value
    // of a unit is a cell in that unit's column.
    const CString utilities = CString(matrix ? "SELECT " : "SELECT DISTINCT ") + "CU.CASEID, " +
                              s.Cat({"CU.TOWERTYPE", b.Lit(":"), "U.UTILITYTAG"}) + b.As("ROWNAMES") +
                              (matrix ? CString() : ", U.DESCRIPTION" + b.As("TEXT")) + cells("CU.CRUDEUTILITYVALUE") +
                              " FROM EE_CRUDEUTILITIES CU, EE_UTILITIES U" + unitTable + " WHERE (1 = 1)" +
                              On("CU", "UTILITYID", "U", "UTILITYID") + unitJoin("CU") + " AND (CU.MODELID={M})";
    // The prefix pads the number to two digits: report 7 is below 10 and gets REPORT0, which makes
    // REPORT07, while 12 gets REPORT and makes REPORT12. The two conditions share no number and
    // leave no gap between them. The condition opens the WHERE clause, so unitJoin can follow with
    // its AND.
    auto reports = [&](const char* prefix, const char* condition)
    {
        return "SELECT DISTINCT R.CASEID, " + s.Cat({b.Lit(prefix), s.NumberAsText("R.REPORTNUMBER")}) +
               b.As("ROWNAMES") + (matrix ? CString() : ", " + b.Lit("TEXT") + b.As("TEXT")) + cells("R.REPORTTYPE") +
               " FROM EE_CRUDEUNITREPORTS R" + unitTable + " WHERE " + condition + unitJoin("R") +
               " AND (R.MODELID={M})";
    };
    return towers + " UNION ALL " + estimates + " UNION ALL " + utilities + " UNION ALL " +
           reports("REPORT0", "(R.REPORTNUMBER < 10)") + " UNION ALL " + reports("REPORT", "(R.REPORTNUMBER >= 10)");
}

// First stages of the tables that are not in the first list: demand
// allocation, blenders, interactions, bonuses, RFG correlations, period-span
// blends, crude tables, pools, estimates, distributions, property
// calculations, scaling, inventories and spans. False for an unknown name.
bool MoreFirstStages(const CString& t, const Builder& b, CGenericTableSpec& spec, CString& sql)
{
    const CModelDbSql& s = b.s;
    const CString colon = b.Lit(":");
    // LM puts local models and depots under one set of columns. A union takes its names from the
    // first SELECT, so a depot's DEPOTID is read as LOCALMODELID, and one join finds the node tag
    // for either kind. MODELID is carried along because On compares it. Material GAS, market EAST
    // and node D1 give the key GAS:EAST:D1.
    if (t == "DEMALLOC")
    {
        // The third key part is the node of the local model or of the depot.
        sql = "SELECT DA.CASEID, " + s.Cat({"M.MATERIALTAG", colon, "MK.MARKETTAG", colon, "LM.NODETAG"}) +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", DA.MINVALUE" +
              b.As("MIN") + ", DA.MAXVALUE" + b.As("MAX") + ", DA.FIXVALUE" + b.As("FIX") + ", DA.COSTVALUE" +
              b.As("COST") +
              " FROM EE_DEMANDALLOCATION DA, EE_MATERIALS M, EE_MARKETS MK, EE_PERIODS P,"
              " (SELECT MO.MODELID, MO.LOCALMODELID, N.NODETAG FROM EE_MODELS MO, EE_NODES N"
              " WHERE (N.MODELID = MO.MODELID) AND (N.NODEID = MO.NODEID) AND (MO.MODELID={M})"
              " UNION SELECT D.MODELID, D.DEPOTID, N.NODETAG FROM EE_DEPOTS D, EE_NODES N"
              " WHERE (N.MODELID = D.MODELID) AND (N.NODEID = D.NODEID) AND (D.MODELID={M})) LM WHERE (1 = 1)" +
              On("DA", "MATERIALID", "M", "MATERIALID") + On("DA", "MARKETID", "MK", "MARKETID") +
              On("DA", "PERIODID", "P", "PERIODID") + On("DA", "LOCALMODELID", "LM", "LOCALMODELID") +
              " AND (DA.MODELID={M})";
        // The names are column aliases of the query above, so an alias renamed there has to be
        // renamed here too.
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "BLNCAP")
    {
        // Blender limits, then the component pump limits (which have no FIX,
        // COST or SXMIN: the missing-value marker stands in their place).
        const CString none = "-987654321";
        // Both halves give nine columns. The second half needs no aliases, since the names come
        // from the first. Its keys are material tags while the first half's are blender tags, so
        // the two kinds of row share one set of keys.
        sql = "SELECT L.CASEID, B.BLENDERTAG" + b.As("ROWNAMES") + ", B.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" +
              b.As("PERIOD") + ", L.MINVALUE" + b.As("MIN") + ", L.MAXVALUE" + b.As("MAX") + ", L.FIXVALUE" +
              b.As("FIX") + ", L.COSTVALUE" + b.As("COST") + ", L.SXMINVALUE" + b.As("SXMIN") +
              " FROM EE_BLENDERLIMITS L, EE_PERIODS P, EE_BLENDERS B WHERE (1 = 1)" +
              On("L", "PERIODID", "P", "PERIODID") + On("L", "BLENDERID", "B", "BLENDERID") +
              " AND (L.MODELID={M}) UNION ALL SELECT C.CASEID, M.MATERIALTAG, M.DESCRIPTION, P.PERIODTAG," +
              " C.MINVALUE, C.MAXVALUE, " + none + ", " + none + ", " + none +
              " FROM EE_BLENDCOMPONENTPUMPLIMITS C, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("C", "MATERIALID", "M", "MATERIALID") + On("C", "PERIODID", "P", "PERIODID") + " AND (C.MODELID={M})";
        // Announces a second query for the cells. A table that sets this flag needs a branch in
        // BuildMatrixPartQuery or MoreMatrixParts that writes the same row keys as the query here.
        spec.matrixPart = true;
    }
    else if (t == "INTERACT")
    {
        // The quality comes first in the key, so RON with component C4 is RON:C4. The second
        // material of an interaction is not selected here; it is the column in the matrix part,
        // and DISTINCT folds the records that differ in it.
        sql = "SELECT DISTINCT I.CASEID, " + s.Cat({"Q.QUALITYTAG", colon, "M.MATERIALTAG"}) + b.As("ROWNAMES") +
              ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_BLENDCOMPONENTINTERACTIONS I, EE_MATERIALS M, EE_QUALITIES Q WHERE (1 = 1)" +
              On("I", "MATERIALID", "M", "MATERIALID") + On("I", "QUALITYID", "Q", "QUALITYID") +
              " AND (I.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "PBONUS")
    {
        // The component comes first in the key and gives the text. The matrix part has to keep
        // this order, because the reversed pair would be a different row.
        sql = "SELECT DISTINCT B.CASEID, " + s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}) + b.As("ROWNAMES") +
              ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_BLENDCOMPONENTBONUSES B, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("B", "COMPONENTMATERIALID", "M", "MATERIALID") + On("B", "MATERIALID", "M2", "MATERIALID") +
              " AND (B.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "RFG")
        sql = "SELECT R.CASEID, RQ.RFGQUALITYTAG" + b.As("ROWNAMES") + ", Q.QUALITYTAG" + b.As("TEXT") +
              ", R.SCALEVALUE" + b.As("SCALE") + ", R.OFFSETVALUE" + b.As("OFFSET") + ", R.MULTIPLIERVALUE" +
              b.As("MULT") + ", R.INDEXFLAG" + b.As("INDEX") + ", R.CARBFLAG" + b.As("CARB") +
              " FROM EE_RFGQUALITYCORRELATIONS R, EC_RFGQUALITIES RQ, EE_QUALITIES Q"
              " WHERE (R.RFGQUALITYID = RQ.RFGQUALITYID)" +
              On("R", "QUALITYID", "Q", "QUALITYID") + " AND (R.MODELID={M})";
    else if (t == "PBLNMIX")
    {
        // Neither stage of this table selects a case. The cells are the constant 1 and say just
        // that a material has a record with a span blend.
        sql = "SELECT DISTINCT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_PERIODSPANBLENDMIX X, EE_MATERIALS M WHERE (1 = 1)" + On("X", "MATERIALID", "M", "MATERIALID") +
              " AND (X.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "PBLNPER")
    {
        // SPANID is joined to a material id, so the row is the span blend itself. Its periods are
        // the columns of the matrix part.
        sql = "SELECT DISTINCT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_PERIODSPANBLENDS X, EE_MATERIALS M WHERE (1 = 1)" + On("X", "SPANID", "M", "MATERIALID") +
              " AND (X.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "PBLNSPEC")
    {
        sql = SpanSpecQuery(b, false);
        spec.matrixPart = true;
    }
    else if (t == "CRDBLEND" || t == "CRDQUAL" || t == "CRDALLOC" || t == "CRDMIX" || t == "CRDTANKS")
    {
        // Rows of one material each.
        const char* table = t == "CRDBLEND"   ? "EE_CRUDEBLENDS"
                            : t == "CRDQUAL"  ? "EE_CRUDECUTQUALITIES"
                            : t == "CRDALLOC" ? "EE_CRUDEALLOCATION"
                            : t == "CRDMIX"   ? "EE_CRUDEMIXTURES"
                                              : "EE_CRUDETANKS";
        // Alias C stands for whichever table was chosen, so all five need MATERIALID and MODELID.
        // DISTINCT folds records of one material that differ in the column their cells go to;
        // CRDBLEND is read without it. CRDTANKS has no case column in either stage.
        sql = CString(t == "CRDBLEND" ? "SELECT " : "SELECT DISTINCT ") + (t == "CRDTANKS" ? "" : "C.CASEID, ") +
              "M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + " FROM " + table +
              " C, EE_MATERIALS M WHERE (1 = 1)" + On("C", "MATERIALID", "M", "MATERIALID") + " AND (C.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "CRDCUTS")
    {
        // Sorted by CUTORDER although it is not selected, which SQL allows here because the query
        // has no DISTINCT. The cut type is given as a column of the row, and the matrix part gives
        // it again by crude unit.
        sql = "SELECT C.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", C.CRUDECUTTYPE" + b.As("TYPE") + " FROM EE_CRUDECUTS C, EE_MATERIALS M WHERE (1 = 1)" +
              On("C", "MATERIALID", "M", "MATERIALID") + " AND (C.MODELID={M}) ORDER BY C.CUTORDER";
        spec.matrixPart = true;
    }
    else if (t == "CRDPCALC" || t == "NEWCUT" || t == "SWING")
    {
        // CRDPCALC puts the target before the source, while NEWCUT and SWING put the source before
        // the destination. With source A and target or destination B the key is B:A for CRDPCALC
        // and A:B for the other two. MoreMatrixParts follows the same orders.
        const bool calc = t == "CRDPCALC";
        const char* table = calc            ? "EE_CRUDEQUALITYMULTIPLIERS"
                            : t == "NEWCUT" ? "EE_CRUDENEWCUTS"
                                            : "EE_CRUDESWINGCUTS";
        sql = CString(t == "NEWCUT" ? "SELECT " : "SELECT DISTINCT ") + "C.CASEID, " +
              s.Cat({"M.MATERIALTAG", colon, "M1.MATERIALTAG"}) + b.As("ROWNAMES") + ", " + b.Lit("") + b.As("TEXT") +
              " FROM " + table + " C, EE_MATERIALS M, EE_MATERIALS M1 WHERE (1 = 1)" +
              On("C", calc ? "TARGETMATERIALID" : "SOURCEMATERIALID", "M", "MATERIALID") +
              On("C", calc ? "SOURCEMATERIALID" : "DESTINATIONMATERIALID", "M1", "MATERIALID") + " AND (C.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "UPOOL")
    {
        // Two kinds of row share the table: member materials under their own tags and pool
        // qualities under R: with the quality tag, such as R:SUL. The prefix keeps a quality and a
        // material of the same tag apart. The matrix part writes R: as one literal, which gives
        // the same key text.
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_RECURSIONPOOLMEMBERS R, EE_MATERIALS M WHERE (1 = 1)" +
              On("R", "MEMBERMATERIALID", "M", "MATERIALID") + " AND (R.MODELID={M}) UNION ALL SELECT DISTINCT " +
              s.Cat({b.Lit("R"), colon, "Q.QUALITYTAG"}) + ", Q.DESCRIPTION" +
              " FROM EE_RECURSIONPOOLQUALITIES RQ, EE_QUALITIES Q WHERE (1 = 1)" +
              On("RQ", "QUALITYID", "Q", "QUALITYID") + " AND (RQ.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "VPOOL")
    {
        // The pool is not selected here but is the column of the matrix part, so DISTINCT lists a
        // material that belongs to two pools once.
        sql = "SELECT DISTINCT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_VIRTUALPOOLMEMBERS V, EE_MATERIALS M WHERE (1 = 1)" +
              On("V", "MEMBERMATERIALID", "M", "MATERIALID") + " AND (V.MODELID={M})";
        spec.matrixPart = true;
        spec.virtualPools = true;
    }
    else if (t == "PGUESS")
    {
        // REPORTORDER is selected as well as sorted by, because a query with DISTINCT may sort
        // only by columns of its result. The estimates of several qualities for one material and
        // period fold into one row.
        sql = "SELECT DISTINCT E.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", P.PERIODTAG" + b.As("PERIOD") + ", M.REPORTORDER" + b.As("REPORTORDER") +
              " FROM EE_INITIALQUALITYESTIMATES E, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("E", "MATERIALID", "M", "MATERIALID") + On("E", "PERIODID", "P", "PERIODID") +
              " AND (E.MODELID={M}) ORDER BY " + b.Q("REPORTORDER");
        spec.matrixPart = true;
        // With the period in the key, both stages have to select PERIOD. This holds for BLNALL,
        // BLNSPEC, PGUESS and PDIST, which set the flag. Otherwise the cells of one material in
        // two periods could not be told apart.
        spec.periodInKey = true;
    }
    else if (t == "PDIST")
    {
        // A distribution is identified by a material id, so that material's tag is the row key,
        // and the materials of MATERIALID are the columns of the matrix part.
        sql = "SELECT D.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" +
              b.As("PERIOD") + " FROM EE_QUALITYERRORDISTRIBUTION D, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("D", "DISTRIBUTIONID", "M", "MATERIALID") + On("D", "PERIODID", "P", "PERIODID") +
              " AND (D.MODELID={M}) ORDER BY M.REPORTORDER";
        spec.matrixPart = true;
        spec.periodInKey = true;
    }
    else if (t == "PCALC" || t == "PCALCB")
    {
        // Both names read one table. PCALCB keeps just the records that have a constant, in both
        // stages, and its cells are CONSTANTVALUE; the cells of PCALC are MULTIPLIERVALUE. A pair
        // with a multiplier and no constant is therefore a row of PCALC and not of PCALCB.
        sql = "SELECT DISTINCT C.CASEID, " + s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}) + b.As("ROWNAMES") +
              ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_MATERIALQUALITYCALCS C, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("C", "TARGETMATERIALID", "M", "MATERIALID") + On("C", "SOURCEMATERIALID", "M2", "MATERIALID") +
              (t == "PCALCB" ? " AND (C.CONSTANTVALUE IS NOT NULL)" : "") + " AND (C.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "SCALE")
        sql = "SELECT Q.QUALITYTAG" + b.As("ROWNAMES") + ", Q.DESCRIPTION" + b.As("TEXT") + ", S.SCALEVALUE" +
              b.As("SCALE") + ", S.ATOLVALUE" + b.As("ATOL") + ", S.RTOLVALUE" + b.As("RTOL") + ", S.MINVALUE" +
              b.As("MIN") + ", S.MAXVALUE" + b.As("MAX") + ", S.PENALTYVALUE" + b.As("PENALTY") + ", S.FORCEUPDATE" +
              b.As("FORCEDUPD") + ", S.COMPFLAG" + b.As("COMP") +
              " FROM EE_QUALITYSCALING S, EE_QUALITIES Q WHERE (1 = 1)" + On("S", "QUALITYID", "Q", "QUALITYID") +
              " AND (S.MODELID={M})";
    else if (t == "PINV")
    {
        // This query has no PERIOD column: it gives the values that hold for a material over the
        // whole horizon, such as opening stock and settling length.
        sql = "SELECT I.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", I.OPENINVENTORY" + b.As("OPEN") + ", I.DRAWDOWNCOST" + b.As("OCOST") + ", I.BUILDUPPRICE" +
              b.As("CPRICE") + ", I.SXMATERIALVALUE" + b.As("SCOST") + ", I.SXMAXRATE" + b.As("RATEMAX") +
              ", I.SXSETTLELENGTH" + b.As("SETTLE") + ", I.SXSTATICFLAG" + b.As("STATIC") + ", I.SXTOLERANCE" +
              b.As("SXTOL") + ", I.VOLUMEFLAG" + b.As("VOL") + ", M.REPORTORDER" + b.As("REPORTORDER") +
              " FROM EE_INVENTORYMATERIALS I, EE_MATERIALS M WHERE (1 = 1)" + On("I", "MATERIALID", "M", "MATERIALID") +
              " AND (I.MODELID={M}) ORDER BY " + b.Q("REPORTORDER");
        // These names are not columns of the query above. BuildInventoryLimitQuery returns them by
        // material and period, so its aliases and this list have to stay the same.
        spec.periodic = {"MIN", "MAX", "TARG", "HCOST", "PCOST"};
        spec.matrixPart = true;
        spec.inventoryLimits = true;
    }
    else if (t == "PSPAN")
    {
        // The key has a third part just where the span has an id: id 3 ends the key in :3, and a
        // null id leaves two parts. Splitting the query keeps a null out of the joined key. The
        // null tests exclude one another, so no record is in both halves.
        auto part = [&](bool withId)
        {
            CString key =
                withId ? s.Cat({"M.MATERIALTAG", colon, "M1.MATERIALTAG", colon, s.NumberAsText("S.PERIODSPANID")})
                       : s.Cat({"M.MATERIALTAG", colon, "M1.MATERIALTAG"});
            // The period is left out here and DISTINCT folds the records of a span that differ in
            // it. The periods return as columns in MoreMatrixParts.
            return "SELECT DISTINCT " + key + b.As("ROWNAMES") + ", " + b.Lit("") + b.As("TEXT") +
                   " FROM EE_PERIODSPANS S, EE_MATERIALS M, EE_MATERIALS M1 WHERE (S.PERIODSPANID IS " +
                   (withId ? "NOT NULL)" : "NULL)") + On("S", "MATERIALID", "M", "MATERIALID") +
                   On("S", "MATERIALID", "M1", "MATERIALID") + " AND (S.MODELID={M})";
        };
        sql = part(true) + " UNION ALL " + part(false);
        spec.matrixPart = true;
    }
    else
        return false;
    return true;
}

// Matrix parts of the tables that are not in the first list.
bool MoreMatrixParts(const CString& t, const Builder& b, const CQuorModelFile& model, CString& sql)
{
    const CModelDbSql& s = b.s;
    const CString colon = b.Lit(":");
    const CString unit = CrudeUnitKey(b, model);
    // Writes a matrix query up to its value column; the caller adds FROM, or first the period
    // column. The row expression has to repeat the first-stage key with its parts in the same
    // order. An empty caseColumn leaves the case out, and the halves of a union must then both do
    // so, as those of UPOOL do.
    auto cell = [&](const CString& caseColumn, const CString& row, const CString& column, const CString& value)
    {
        return "SELECT " + (caseColumn.IsEmpty() ? CString() : caseColumn + ", ") + row + b.As("ROWNAMES") + ", " +
               column + b.As("COLNAMES") + ", " + value + b.As("VALUE");
    };
    // The constant 1 marks that blender and material have an allocation record. The row keys are
    // blender tags, so these cells belong to the blender rows and not to the pump limit rows of
    // the first stage. The filter on B reaches the other tables through the MODELID comparisons
    // that On writes.
    if (t == "BLNCAP")
        sql = cell("", "B.BLENDERTAG", "M.MATERIALTAG", "1") +
              " FROM EE_BLENDALLOCATION A, EE_BLENDERLIMITS L, EE_MATERIALS M, EE_BLENDERS B WHERE (1 = 1)" +
              On("A", "BLENDERID", "L", "BLENDERID") + On("A", "MATERIALID", "M", "MATERIALID") +
              On("A", "BLENDERID", "B", "BLENDERID") + " AND (B.MODELID={M})";
    else if (t == "INTERACT")
        sql =
            cell("I.CASEID", s.Cat({"Q.QUALITYTAG", colon, "M.MATERIALTAG"}), "M2.MATERIALTAG", "I.INTERACTIONVALUE") +
            " FROM EE_BLENDCOMPONENTINTERACTIONS I, EE_MATERIALS M, EE_MATERIALS M2, EE_QUALITIES Q WHERE (1 = 1)" +
            On("I", "MATERIALID", "M", "MATERIALID") + On("I", "SECONDMATERIALID", "M2", "MATERIALID") +
            On("I", "QUALITYID", "Q", "QUALITYID") + " AND (I.MODELID={M})";
    else if (t == "PBONUS")
        sql = cell("B.CASEID", s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}), "Q.QUALITYTAG", "B.BONUSVALUE") +
              " FROM EE_BLENDCOMPONENTBONUSES B, EE_MATERIALS M, EE_MATERIALS M2, EE_QUALITIES Q WHERE (1 = 1)" +
              On("B", "COMPONENTMATERIALID", "M", "MATERIALID") + On("B", "MATERIALID", "M2", "MATERIALID") +
              On("B", "QUALITYID", "Q", "QUALITYID") + " AND (B.MODELID={M})";
    else if (t == "PCALC" || t == "PCALCB")
        sql = cell("C.CASEID", s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}), "Q.QUALITYTAG",
                   t == "PCALC" ? "C.MULTIPLIERVALUE" : "C.CONSTANTVALUE") +
              " FROM EE_MATERIALQUALITYCALCS C, EE_MATERIALS M, EE_MATERIALS M2, EE_QUALITIES Q WHERE (1 = 1)" +
              On("C", "TARGETMATERIALID", "M", "MATERIALID") + On("C", "SOURCEMATERIALID", "M2", "MATERIALID") +
              On("C", "QUALITYID", "Q", "QUALITYID") + (t == "PCALCB" ? " AND (C.CONSTANTVALUE IS NOT NULL)" : "") +
              " AND (C.MODELID={M})";
    else if (t == "PDIST")
        sql = cell("D.CASEID", "M.MATERIALTAG", "M2.MATERIALTAG", "D.ERRORDISTRIBUTIONVALUE") + ", P.PERIODTAG" +
              b.As("PERIOD") +
              " FROM EE_QUALITYERRORDISTRIBUTION D, EE_MATERIALS M, EE_MATERIALS M2, EE_PERIODS P WHERE (1 = 1)" +
              On("D", "DISTRIBUTIONID", "M", "MATERIALID") + On("D", "MATERIALID", "M2", "MATERIALID") +
              On("D", "PERIODID", "P", "PERIODID") + " AND (D.MODELID={M})";
    else if (t == "PGUESS")
        sql = cell("E.CASEID", "M.MATERIALTAG", "Q.QUALITYTAG", "E.QUALITYESTIMATE") + ", P.PERIODTAG" +
              b.As("PERIOD") +
              " FROM EE_INITIALQUALITYESTIMATES E, EE_QUALITIES Q, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("E", "QUALITYID", "Q", "QUALITYID") + On("E", "MATERIALID", "M", "MATERIALID") +
              On("E", "PERIODID", "P", "PERIODID") + " AND (E.MODELID={M})";
    else if (t == "UPOOL")
        sql = cell("", "M.MATERIALTAG", "M2.MATERIALTAG", "1") +
              " FROM EE_RECURSIONPOOLMEMBERS R, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("R", "MEMBERMATERIALID", "M", "MATERIALID") + On("R", "MATERIALID", "M2", "MATERIALID") +
              " AND (R.MODELID={M}) UNION ALL " +
              cell("", s.Cat({b.Lit("R:"), "Q.QUALITYTAG"}), "M.MATERIALTAG", "RQ.QUALITYESTIMATE") +
              " FROM EE_RECURSIONPOOLQUALITIES RQ, EE_QUALITIES Q, EE_MATERIALS M WHERE (1 = 1)" +
              On("RQ", "QUALITYID", "Q", "QUALITYID") + On("RQ", "MATERIALID", "M", "MATERIALID") +
              " AND (RQ.MODELID={M})";
    else if (t == "VPOOL")
        sql = cell("", "M.MATERIALTAG", "M2.MATERIALTAG", "V.VIRTUALPOOLESTIMATE") +
              " FROM EE_VIRTUALPOOLMEMBERS V, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("V", "MEMBERMATERIALID", "M", "MATERIALID") + On("V", "MATERIALID", "M2", "MATERIALID") +
              " AND (V.MODELID={M})";
    else if (t == "CRDALLOC")
        sql = cell("A.CASEID", "M.MATERIALTAG", unit, "A.CRUDEALLOCATIONFLAG") +
              " FROM EE_CRUDEALLOCATION A, EE_MATERIALS M, EE_SUBMODELS S WHERE (1 = 1)" +
              On("A", "MATERIALID", "M", "MATERIALID") + On("A", "SUBMODELID", "S", "SUBMODELID") +
              " AND (A.MODELID={M})";
    else if (t == "CRDTANKS")
        sql = cell("", "M2.MATERIALTAG", "M.MATERIALTAG", "C.CRUDECOMPOSITION") +
              " FROM EE_CRUDETANKS T, EE_CRUDETANKCOMPOSITION C, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("T", "MATERIALID", "C", "MATERIALID") + On("C", "CRUDEMATERIALID", "M", "MATERIALID") +
              On("C", "MATERIALID", "M2", "MATERIALID") + " AND (T.MODELID={M})";
    else if (t == "CRDBLEND")
        sql = cell("C.CASEID", "M.MATERIALTAG", "M2.MATERIALTAG", "C.CRUDEMIXVALUE") +
              " FROM EE_CRUDEBLENDS C, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("C", "MATERIALID", "M", "MATERIALID") + On("C", "CRUDEMIXID", "M2", "MATERIALID") +
              " AND (C.MODELID={M})";
    else if (t == "CRDCUTS")
    {
        // Shared by both halves below. The cells come from EE_CRUDEPOOLS, while the first stage
        // lists its rows from EE_CRUDECUTS, so the material tag is what brings the two together.
        const CString from = " FROM EE_CRUDEPOOLS C, EE_MATERIALS M, EE_SUBMODELS S WHERE (1 = 1)" +
                             On("C", "MATERIALID", "M", "MATERIALID") + On("C", "SUBMODELID", "S", "SUBMODELID");
        // For unit ABC the pool number goes to column ABC and the cut type to column TYPE:ABC. The
        // second half leaves out null cut types, so a cut with no type for a unit gives the pool
        // cell alone.
        sql = cell("C.CASEID", "M.MATERIALTAG", unit, "C.POOLNUMBER") + from + " AND (C.MODELID={M}) UNION ALL " +
              cell("C.CASEID", "M.MATERIALTAG", s.Cat({b.Lit("TYPE"), colon, unit}), "C.CRUDECUTTYPE") + from +
              " AND (C.CRUDECUTTYPE IS NOT NULL) AND (C.MODELID={M})";
    }
    else if (t == "CRDDISTL")
        sql = CrudeDistillationQuery(b, model, true);
    else if (t == "CRDPCALC")
        sql = cell("C.CASEID", s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}), "Q.QUALITYTAG", "C.MULTIPLIERVALUE") +
              " FROM EE_CRUDEQUALITYMULTIPLIERS C, EE_MATERIALS M, EE_MATERIALS M2, EE_QUALITIES Q WHERE (1 = 1)" +
              On("C", "TARGETMATERIALID", "M", "MATERIALID") + On("C", "SOURCEMATERIALID", "M2", "MATERIALID") +
              On("C", "QUALITYID", "Q", "QUALITYID") + " AND (C.MODELID={M})";
    else if (t == "CRDQUAL")
        sql = cell("C.CASEID", "M.MATERIALTAG", "Q.QUALITYTAG", "C.QUALITYVALUE") +
              " FROM EE_CRUDECUTQUALITIES C, EE_MATERIALS M, EE_QUALITIES Q WHERE (1 = 1)" +
              On("C", "MATERIALID", "M", "MATERIALID") + On("C", "QUALITYID", "Q", "QUALITYID") +
              " AND (C.MODELID={M})";
    else if (t == "NEWCUT" || t == "SWING")
        sql = cell("C.CASEID", s.Cat({"M.MATERIALTAG", colon, "M2.MATERIALTAG"}), unit, "C.SOURCEFRACTION") + " FROM " +
              (t == "NEWCUT" ? "EE_CRUDENEWCUTS" : "EE_CRUDESWINGCUTS") +
              " C, EE_MATERIALS M, EE_MATERIALS M2, EE_SUBMODELS S WHERE (1 = 1)" +
              On("C", "SOURCEMATERIALID", "M", "MATERIALID") + On("C", "DESTINATIONMATERIALID", "M2", "MATERIALID") +
              On("C", "SUBMODELID", "S", "SUBMODELID") + " AND (C.MODELID={M})";
    else if (t == "CRDMIX")
        sql = cell("C.CASEID", "M.MATERIALTAG", "M2.MATERIALTAG", "C.CRUDEPERCENT") +
              " FROM EE_CRUDEMIXTURES C, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("C", "MATERIALID", "M", "MATERIALID") + On("C", "COMPONENTMATERIALID", "M2", "MATERIALID") +
              " AND (C.MODELID={M})";
    else if (t == "PBLNMIX")
        sql = cell("", "M.MATERIALTAG", "M2.MATERIALTAG", "1") +
              " FROM EE_PERIODSPANBLENDMIX X, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
              On("X", "MATERIALID", "M", "MATERIALID") + On("X", "SPANID", "M2", "MATERIALID") + " AND (X.MODELID={M})";
    else if (t == "PBLNPER")
        sql = cell("", "M.MATERIALTAG", "P.PERIODTAG", "1") +
              " FROM EE_PERIODSPANBLENDS X, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("X", "SPANID", "M", "MATERIALID") + On("X", "PERIODID", "P", "PERIODID") + " AND (X.MODELID={M})";
    else if (t == "PBLNSPEC")
        sql = SpanSpecQuery(b, true);
    else if (t == "PINV")
        sql = cell("I.CASEID", "M.MATERIALTAG", "Q.QUALITYTAG", "I.QUALITYVALUE") +
              " FROM EE_INVENTORYQUALITIES I, EE_MATERIALS M, EE_QUALITIES Q WHERE (1 = 1)" +
              On("I", "MATERIALID", "M", "MATERIALID") + On("I", "QUALITYID", "Q", "QUALITYID") +
              " AND (I.MODELID={M})";
    else if (t == "PSPAN")
    {
        // Both parts keyed by the material tags as the first stage keys them,
        // so a span without an id fills the row the first stage listed.
        auto part = [&](bool withId)
        {
            CString key =
                withId ? s.Cat({"M.MATERIALTAG", colon, "M1.MATERIALTAG", colon, s.NumberAsText("S.PERIODSPANID")})
                       : s.Cat({"M.MATERIALTAG", colon, "M1.MATERIALTAG"});
            // The period, left out of the first stage, is the column here. The value 1 marks a
            // period that belongs to the span, so a span over three periods gives three cells.
            return cell("", key, "P.PERIODTAG", "1") +
                   " FROM EE_PERIODSPANS S, EE_MATERIALS M, EE_MATERIALS M1, EE_PERIODS P WHERE (S.PERIODSPANID IS " +
                   (withId ? "NOT NULL)" : "NULL)") + On("S", "MATERIALID", "M", "MATERIALID") +
                   On("S", "MATERIALID", "M1", "MATERIALID") + On("S", "PERIODID", "P", "PERIODID") +
                   " AND (S.MODELID={M})";
        };
        sql = part(true) + " UNION ALL " + part(false);
    }
    else if (t == "SUBMODS")
        sql = cell("", "S.SUBMODELTAG", "Q.QUALITYTAG", "R.REPORTQUALITYVALUE") +
              " FROM EE_SUBMODELREPORTING R, EE_SUBMODELS S, EE_QUALITIES Q WHERE (1 = 1)" +
              On("R", "SUBMODELID", "S", "SUBMODELID") + On("R", "QUALITYID", "Q", "QUALITYID") +
              " AND (R.MODELID={M})";
    else
        return false;
    return true;
}

// The lists of the model: alternate and local tags, disabled materials, groups,
// unit overrides, markets, depots, models and modes. False for another name.
bool ListTableQuery(const CString& t, const Builder& b, CGenericTableSpec& spec, CString& sql)
{
    // MARKETS, DEPOTS and MODES leave out the entry whose tag is a dot; DEMAND tests for the same
    // dot and then keys by material alone. MODELS joins EE_MODELINDEX without On, because the
    // MODELID there is matched to LOCALMODELID, and On would also demand that it equal the MODELID
    // of EE_MODELS.
    const CModelDbSql& s = b.s;
    // TEXT does not always hold a description: here it is the alternate tag, and in LOCTAGS the
    // tag of the material behind the local one. Both need EE_MATERIALS twice, under two aliases,
    // one for each tag.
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
        // A group is itself a material, hence the join for its tag and description. The rows come
        // in the order of the group numbers. The members are the columns, which
        // BuildMatrixPartQuery reads from EE_GROUPMEMBERS.
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_GROUPS G, EE_MATERIALS M WHERE (1 = 1)" + On("G", "MATERIALID", "M", "MATERIALID") +
              " AND (G.MODELID={M}) ORDER BY G.GROUPNUMBER";
        spec.matrixPart = true;
    }
    else if (t == "UNITS")
        sql = "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", U.UOMTEXT" + b.As("TEXT") + ", U.APIVALUE" + b.As("API") +
              ", U.SPGVALUE" + b.As("SPG") + ", U.VTWVALUE" + b.As("VTW") + ", U.STDCONVALUE" + b.As("STDCONV") +
              " FROM EE_UOMOVERRIDES U, EE_MATERIALS M WHERE (1 = 1)" + On("U", "MATERIALID", "M", "MATERIALID") +
              " AND (U.MODELID={M})";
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
    else
        return false;
    return true;
}

// Demands, supplies, transfers, depot inventories, purchases, sales and the
// utilities bought and sold. False for another name.
bool TradeTableQuery(const CString& t, const Builder& b, CGenericTableSpec& spec, CString& sql)
{
    const CModelDbSql& s = b.s;
    if (t == "DEMAND")
    {
        // The market is part of the key only where there is one: GAS with market EAST gives
        // GAS:EAST, and with the dot market just GAS. IfElse decides this in the SQL for each
        // record, so both forms come from one query.
        sql = "SELECT D.CASEID, " +
              s.IfElse("MK.MARKETTAG = '.'", "M.MATERIALTAG", s.Cat({"M.MATERIALTAG", b.Lit(":"), "MK.MARKETTAG"})) +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", D.MINVALUE" +
              b.As("MIN") + ", D.MAXVALUE" + b.As("MAX") + ", D.FIXVALUE" + b.As("FIX") + ", D.PRICEVALUE" +
              b.As("PRICE") + ", D.VOLUMEFLAG" + b.As("VOL") +
              " FROM EE_DEMAND D, EE_MATERIALS M, EE_MARKETS MK, EE_PERIODS P WHERE (1 = 1)" +
              On("D", "MATERIALID", "M", "MATERIALID") + On("D", "MARKETID", "MK", "MARKETID") +
              On("D", "PERIODID", "P", "PERIODID") + " AND (D.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX", "PRICE"};
    }
    else if (t == "SUPPLY" || t == "GSUPPLY")
    {
        // SUPPLY is held by node, so its key ends in the node tag and the query gains EE_MODELS
        // and EE_NODES. GSUPPLY is keyed by the material alone. The key, the table list and the
        // joins below all test this flag and must agree, or an alias would be used without its
        // table.
        const bool local = t == "SUPPLY";
        sql = "SELECT S.CASEID, " + (local ? s.Cat({"M.MATERIALTAG", b.Lit(":"), "N.NODETAG"}) : "M.MATERIALTAG") +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", S.COSTVALUE" +
              b.As("COST") + ", S.MINVALUE" + b.As("MIN") + ", S.MAXVALUE" + b.As("MAX") + ", S.FIXVALUE" +
              b.As("FIX") + ", S.VOLUMEFLAG" + b.As("VOL") + " FROM " +
              (local ? "EE_SUPPLY S, EE_MODELS MO, EE_NODES N, " : "EE_GLOBALSUPPLYCONSTRAINTS S, ") +
              "EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" + On("S", "MATERIALID", "M", "MATERIALID") +
              On("S", "PERIODID", "P", "PERIODID") +
              (local ? On("S", "LOCALMODELID", "MO", "LOCALMODELID") + On("MO", "NODEID", "N", "NODEID") : CString()) +
              " AND (S.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "TRANSFER")
    {
        // The key has four parts: material, source node, destination node and mode, so GAS from A
        // to B by PIPE is GAS:A:B:PIPE. EE_NODES is joined twice for this; exchanging N1 and N2
        // would turn the transfer round.
        sql = "SELECT T.CASEID, " +
              s.Cat({"M.MATERIALTAG", b.Lit(":"), "N1.NODETAG", b.Lit(":"), "N2.NODETAG", b.Lit(":"), "MD.MODETAG"}) +
              b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", T.MINVALUE" +
              b.As("MIN") + ", T.MAXVALUE" + b.As("MAX") + ", T.FIXVALUE" + b.As("FIX") + ", T.COSTVALUE" +
              b.As("COST") +
              " FROM EE_MATERIALTRANSFERS T, EE_MATERIALS M, EE_NODES N1, EE_NODES N2, EE_MODES MD, EE_PERIODS P"
              " WHERE (1 = 1)" +
              On("T", "MATERIALID", "M", "MATERIALID") + On("T", "FROMNODEID", "N1", "NODEID") +
              On("T", "TONODEID", "N2", "NODEID") + On("T", "MODEID", "MD", "MODEID") +
              On("T", "PERIODID", "P", "PERIODID") + " AND (T.MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "DINV")
    {
        sql = "SELECT I.CASEID, " + s.Cat({"M.MATERIALTAG", b.Lit(":"), "N.NODETAG"}) + b.As("ROWNAMES") +
              ", M.DESCRIPTION" + b.As("TEXT") + ", P.PERIODTAG" + b.As("PERIOD") + ", I.OPENINVENTORY" + b.As("OPEN") +
              ", I.MININVENTORY" + b.As("MIN") + ", I.MAXINVENTORY" + b.As("MAX") + ", I.TARGETINVENTORY" +
              b.As("TARG") + ", I.DRAWDOWNCOST" + b.As("OCOST") + ", I.BUILDUPPRICE" + b.As("CPRICE") +
              ", I.HOLDINGCOST" + b.As("HCOST") + ", I.PENALTYCOST" + b.As("PCOST") +
              " FROM EE_DEPOTINVENTORYLIMITS I, EE_NODES N, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("I", "DEPOTID", "N", "NODEID") + On("I", "MATERIALID", "M", "MATERIALID") +
              On("I", "PERIODID", "P", "PERIODID") + " AND (I.MODELID={M})";
        // OPEN, OCOST and CPRICE are selected too but are not periodic names. PINV treats the same
        // three alike.
        spec.periodic = {"MIN", "MAX", "TARG", "HCOST", "PCOST"};
    }
    else if (t == "BUY")
    {
        // The extra columns start with a comma, because they follow the shared head directly, and
        // use alias T for the trade table. The @GROUP@ mark stands where TradeQuery puts the group
        // column that suits each half.
        sql = TradeQuery(b, "EE_PURCHASES", "COSTVALUE", "COST",
                         ", T.INFEASIBILITYPRICE" + b.As("IPRICE") + ", @GROUP@" + b.As("GROUP") + ", T.APIVALUE" +
                             b.As("API") + ", T.SPGVALUE" + b.As("SPG"));
        spec.periodic = {"MIN", "MAX", "FIX", "COST"};
    }
    else if (t == "SELL")
    {
        sql = TradeQuery(b, "EE_SALES", "PRICEVALUE", "PRICE",
                         ", T.INFEASIBILITYCOST" + b.As("ICOST") + ", @GROUP@" + b.As("GROUP") + ", T.VOLUMEPRICE" +
                             b.As("VPRICE"));
        // VPRICE comes from the extra columns, which are in both halves of the union, so it can be
        // named here like the others.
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
    else
        return false;
    return true;
}

// The blends, their mixes, components and specifications, the weight
// specifications and the nonlinear properties. False for another name.
bool BlendTableQuery(const CString& t, const Builder& b, const CQuorModelFile& model, CGenericTableSpec& spec,
                     CString& sql)
{
    if (t == "BLENDS")
    {
        // The blend type decides which column gets the 1: type F sets FORM and type S sets SPEC,
        // and the other column is NULL. A blend of another type gives no row, and a material held
        // under both types gives two.
        auto part = [&](const char* type, const char* form, const char* specText)
        {
            return "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") + ", " + form +
                   b.As("FORM") + ", " + specText + b.As("SPEC") +
                   ", M.REPORTORDER FROM EE_BLENDS B, EE_MATERIALS M WHERE (B.BLENDTYPE = '" + type + "')" +
                   On("B", "MATERIALID", "M", "MATERIALID") + " AND (B.MODELID={M})";
        };
        sql = part("F", "1", "NULL") + " UNION ALL " + part("S", "NULL", "1");
    }
    else if (t == "BLNMIX")
    {
        // The components are the rows, and the blends they go into are the columns of the matrix
        // part. REPORTORDER is selected because DISTINCT is used together with a sort.
        sql = "SELECT DISTINCT B.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", M.REPORTORDER FROM EE_BLENDMIX B, EE_MATERIALS M WHERE (1 = 1)" +
              On("B", "COMPONENTMATERIALID", "M", "MATERIALID") + " AND (B.MODELID={M}) ORDER BY M.REPORTORDER";
        spec.matrixPart = true;
    }
    else if (t == "BLNALL")
    {
        // A material has one record per quality, and the quality is not selected here, so DISTINCT
        // leaves one row per case, material and period. The qualities are the columns of the
        // matrix part.
        sql = "SELECT DISTINCT Q.CASEID, M.MATERIALTAG" + b.As("ROWNAMES") + ", M.DESCRIPTION" + b.As("TEXT") +
              ", P.PERIODTAG" + b.As("PERIOD") +
              ", M.REPORTORDER FROM EE_BLENDCOMPONENTQUALITIES Q, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
              On("Q", "MATERIALID", "M", "MATERIALID") + On("Q", "PERIODID", "P", "PERIODID") +
              " AND (Q.MODELID={M}) ORDER BY M.REPORTORDER";
        spec.matrixPart = true;
        spec.periodInKey = true;
    }
    else if (t == "BLNSPEC")
    {
        sql = BlnspecQuery(b, model, false);
        spec.matrixPart = true;
        spec.periodInKey = true;
        // Set only when the model is not global, the same test by which BlnspecQuery chooses its
        // tables.
        spec.rfgSpecs = !model.IsGlobal();
    }
    else if (t == "WSPECS")
        sql = "SELECT QU.QUALITYTAG" + b.As("ROWNAMES") + ", QU.DESCRIPTION" + b.As("TEXT") + ", W.CONVERSIONFACTOR" +
              b.As("FACTOR") + " FROM EE_QUALITYWEIGHTSPECIFICATIONS W, EE_QUALITIES QU WHERE (1 = 1)" +
              On("W", "QUALITYID", "QU", "QUALITYID") + " AND (W.MODELID={M})";
    else if (t == "NLPROP")
    {
        // Lists a quality once even if it depends on several others. The matrix part pairs it with
        // each of them as a column and takes the estimated derivative as the value.
        sql = "SELECT DISTINCT QU.QUALITYTAG" + b.As("ROWNAMES") + ", QU.DESCRIPTION" + b.As("TEXT") +
              " FROM EE_NONLINEARBLENDQUALITIES N, EE_QUALITIES QU WHERE (1 = 1)" +
              On("N", "QUALITYID", "QU", "QUALITYID") + " AND (N.MODELID={M})";
        spec.matrixPart = true;
    }
    else if (t == "NONLIN")
    {
        // Row and column names are stored here as plain text, so no identity table is joined and
        // MODELID needs no alias.
        sql = "SELECT DISTINCT ROWNAME" + b.As("ROWNAMES") + ", COLUMNNAME" + b.As("TEXT") +
              " FROM EE_NONLIN WHERE (MODELID={M})";
        spec.matrixPart = true;
    }
    else
        return false;
    return true;
}

// The matrix tables: rows, bounds, integer requirements, capacities, the
// printed tables, periods, submodels, crude pools and crude distillation. False
// for another name.
bool MatrixTableQuery(const CString& t, const Builder& b, const CQuorModelFile& model, CGenericTableSpec& spec,
                      CString& sql)
{
    const CModelDbSql& s = b.s;
    if (t == "ROWS")
    {
        sql = "SELECT CASEID, LPROWNAME" + b.As("ROWNAMES") + ", USERFLAG" + b.As("USER");
        // The flags and the right-hand side are read only when the model is not global; a global
        // one gets case, name and user flag. These columns have to be added before the FROM text
        // is.
        if (!model.IsGlobal())
            sql += ", MINFLAG" + b.As("MIN") + ", MAXFLAG" + b.As("MAX") + ", FIXFLAG" + b.As("FIX") + ", FREEFLAG" +
                   b.As("FREE") + ", SLACKFLAG" + b.As("SLACK") + ", RHSVALUE" + b.As("RHS");
        sql += " FROM EE_USERDEFINEDROWTYPES WHERE (MODELID={M})";
        spec.periodic = {"MIN", "MAX", "FIX"};
        spec.matrixPart = true;
    }
    else if (t == "BOUNDS")
    {
        sql = "SELECT B.CASEID, B.LPCOLUMNNAME" + b.As("ROWNAMES") + ", P.PERIODTAG" + b.As("PERIOD") + ", B.MINVALUE" +
              b.As("MIN") + ", B.MAXVALUE" + b.As("MAX") + ", B.FIXVALUE" + b.As("FIX") + ", B.FREEFLAG" +
              b.As("FREE") + " FROM EE_BOUNDS B, EE_PERIODS P WHERE (1 = 1)" + On("B", "PERIODID", "P", "PERIODID") +
              " AND (B.MODELID={M})";
        // The record is keyed by the LP column name as stored, with no identity table behind it.
        // FREE is read too but is not a periodic name.
        spec.periodic = {"MIN", "MAX", "FIX"};
    }
    else if (t == "MIP")
    {
        // The requirement's row name serves as the text as well, since the query joins no table
        // that would give a description.
        sql = "SELECT R.CASEID, R.MIPROWNAME" + b.As("ROWNAMES") + ", R.MIPROWNAME" + b.As("TEXT") + ", P.PERIODTAG" +
              b.As("PERIOD") + ", R.LIVALUE" + b.As("LI") + ", R.UIVALUE" + b.As("UI") + ", R.BVVALUE" + b.As("BV") +
              ", R.LBDVALUE" + b.As("LBD") + ", R.UBDVALUE" + b.As("UBD") + ", R.PRIORITYORDER" + b.As("ORDER") +
              ", R.UPDOWNDIRECTION" + b.As("UPDN") + ", R.SOSNUMBER" + b.As("SOSSET") + ", R.SOSTYPE" +
              b.As("SOSTYPE") + " FROM EE_MIXEDINTEGERREQUIREMENTS R, EE_PERIODS P WHERE (1 = 1)" +
              On("R", "PERIODID", "P", "PERIODID") + " AND (R.MODELID={M})";
        // The priority, direction and the two SOS columns are selected as well but are not
        // periodic names.
        spec.periodic = {"LI", "UI", "BV", "LBD", "UBD"};
    }
    else if (t == "CAPS")
    {
        // In a global model the limits come from the overrides and the key ends in the node:
        // capacity CDU is C:CDU:REF1 at node REF1 and C:CDU otherwise. PENALTY and REPORT exist
        // only in the second form. Both name MIN, MAX and FIX, so the periodic list after them
        // serves either.
        if (model.IsGlobal())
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
    {
        // The cells, one per quality, come from MoreMatrixParts although the first stage is here;
        // CRDDISTL is divided in the same way. CRDPOOLS, the next branch, only clears hasQuery: it
        // remains a served table, and the caller then binds no query for it.
        spec.matrixPart = true;
        sql = "SELECT SUBMODELTAG" + b.As("ROWNAMES") + ", DESCRIPTION" + b.As("TEXT") + ", REPORTFLAG" +
              b.As("REPORT") + ", REPORTPIFLAG" + b.As("PI") + ", COMBINEDGROUPNUMBER" + b.As("COMBINE") +
              " FROM EE_SUBMODELS WHERE (MODELID={M}) ORDER BY REPORTORDER";
    }
    else if (t == "CRDPOOLS")
        spec.hasQuery = false;
    else if (t == "CRDDISTL")
    {
        sql = CrudeDistillationQuery(b, model, false);
        spec.matrixPart = true;
    }
    else
        return false;
    return true;
}

// A table of one of the model's submodels (not a crude unit); any other such
// name is delivered empty.
void SubmodelTableSpec(const CString& t, const Builder& b, const CQuorModelFile& model, long id,
                       CGenericTableSpec& spec)
{
    const CDatabaseSubmodel* sub = FindSubmodelOfTable(model, t);
    // No match is not an unknown table: the caller has already set served, and it stays true. Such
    // a name gets neither a first query nor a matrix part.
    if (sub == nullptr)
    {
        spec.hasQuery = false;
        return;
    }
    spec.matrixPart = true;
    // Bound here and not by the caller, because this is the one kind of first stage that needs a
    // submodel id for its {S} mark.
    spec.query = BindModelQuery(SubmodelTableQuery(b, false), id, sub->m_nSubmodelId);
    // Case cells go to the case table the engine looks the table up by.
    if (model.m_settings.m_UseExtendedTagsOn.GetValue() != 0)
        spec.caseTableName = Services::Get().tags().ExpandSellTag(t);
}

} // namespace

bool IsSubmodelTableName(const CString& t)
{
    // Judges the form alone: four characters that begin with S. SABC passes, SWING is too long,
    // and SELL is the sales table. Whether the model has such a submodel is found out later by
    // FindSubmodelOfTable. A new fixed table with a four-letter name in S needs an exception here,
    // as BuildMatrixPartQuery asks this before MoreMatrixParts.
    return t.GetLength() == 4 && t.Left(1) == "S" && t != "SELL";
}

std::vector<CString> GenericTableNames()
{
    // The 60 fixed names, each answered by a branch of the builder functions that
    // BuildGenericTableSpec calls. Submodel tables are not listed, because their names depend on
    // the model. CRDPOOLS is listed although it has no query. A name added here without a branch
    // comes back as not served.
    return {"ALTTAGS", "DISABLE", "LOCTAGS", "GROUPS",   "UNITS",    "MARKETS",  "DEPOTS",   "MODELS",   "MODES",
            "DEMAND",  "SUPPLY",  "GSUPPLY", "TRANSFER", "DINV",     "BUY",      "SELL",     "UTILBUY",  "UTILSEL",
            "BLENDS",  "BLNMIX",  "BLNALL",  "BLNSPEC",  "WSPECS",   "NLPROP",   "NONLIN",   "ROWS",     "BOUNDS",
            "MIP",     "CAPS",    "PRNTABS", "PERIODS",  "SUBMODS",  "CRDPOOLS", "DEMALLOC", "BLNCAP",   "INTERACT",
            "PBONUS",  "RFG",     "PBLNMIX", "PBLNPER",  "PBLNSPEC", "CRDBLEND", "CRDCUTS",  "CRDDISTL", "CRDPCALC",
            "CRDQUAL", "NEWCUT",  "SWING",   "CRDALLOC", "CRDTANKS", "CRDMIX",   "UPOOL",    "VPOOL",    "PGUESS",
            "PDIST",   "PCALC",   "PCALCB",  "SCALE",    "PINV",     "PSPAN"};
}

CGenericTableSpec BuildGenericTableSpec(const CString& t, const CQuorModelFile& model, const CModelDbSql& s)
{
    const Builder b{s};
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    CGenericTableSpec spec;
    // Both flags start as true and are cleared on the way. When served is false the name is
    // unknown; when only hasQuery is false the table is known and has nothing to read.
    spec.served = true;
    spec.hasQuery = true;
    // BLNALL takes its case cells under the name BLNPROP. For a submodel table SubmodelTableSpec
    // may replace this name afterwards.
    spec.caseTableName = t == "BLNALL" ? CString("BLNPROP") : t;
    CString sql;

    // The functions are tried in turn, and the first that returns true ends the chain. One that
    // returns false has changed neither spec nor sql, so the next starts with both as they were.
    const bool known = ListTableQuery(t, b, spec, sql) || TradeTableQuery(t, b, spec, sql) ||
                       BlendTableQuery(t, b, model, spec, sql) || MatrixTableQuery(t, b, model, spec, sql);
    if (!known && IsSubmodelTableName(t))
    {
        // Has to return straight afterwards: its query is already bound with the submodel id, and
        // going on would replace it with one bound from the empty sql.
        SubmodelTableSpec(t, b, model, id, spec);
        return spec;
    }
    // The call does the work as well as the test. It runs only for a name that is still
    // unanswered, and fills spec and sql when it knows the table.
    if (!known && !MoreFirstStages(t, b, spec, sql))
        spec.served = false;

    // For an unknown name hasQuery is still true but no query is set, so a caller has to look at
    // served first.
    if (spec.hasQuery && spec.served)
        spec.query = BindModelQuery(sql, id);
    return spec;
}

bool BuildMatrixPartQuery(const CString& t, const CQuorModelFile& model, const CModelDbSql& s, CModelDbQuery& query)
{
    const Builder b{s};
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    CString sql;
    // The seven fixed names of this chain are tried first, then the submodel names, and
    // MoreMatrixParts gets the rest. In GROUPS M is the group and M2 the member, with 1 as the
    // mark of membership; in BLNMIX M is the component and M2 the blend. M gives the row in both,
    // as in their first stages.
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
    else if (IsSubmodelTableName(t))
    {
        // The same lookup as in the first stage, so both stages read the same submodel. Where the
        // first stage found none, this returns false and leaves query as it was.
        const CDatabaseSubmodel* sub = FindSubmodelOfTable(model, t);
        if (sub == nullptr)
            return false;
        // Returns from within the branch, since the binding at the end of the function passes no
        // submodel id.
        query = BindModelQuery(SubmodelTableQuery(b, true), id, sub->m_nSubmodelId);
        return true;
    }
    else if (!MoreMatrixParts(t, b, model, sql))
        return false;
    query = BindModelQuery(sql, id);
    return true;
}

CModelDbQuery BuildRfgBlendSpecQuery(const CQuorModelFile& model, const CModelDbSql& s)
{
    const Builder b{s};
    // Gives the blend's RFG attributes under named columns, with the blend's material tag as the
    // row. The query selects neither case nor period, so one set of attributes serves the blend in
    // all of them.
    return BindModelQuery("SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", R.RFGBLENDTYPE" + b.As("TYPE") +
                              ", R.RFGAREA" + b.As("AREA") + ", R.RFGPHASE" + b.As("PHASE") + ", R.RFGSEASON" +
                              b.As("SEASON") + ", R.RFGEQUATIONTYPE" + b.As("EQUATION") +
                              " FROM EE_RFGBLENDSPECIFICATIONS R, EE_MATERIALS M WHERE (1 = 1)" +
                              On("R", "MATERIALID", "M", "MATERIALID") + " AND (R.MODELID={M})",
                          model.m_settings.m_DatabaseModelID.GetValue());
}

CModelDbQuery BuildInventoryLimitQuery(const CQuorModelFile& model, const CModelDbSql& s)
{
    const Builder b{s};
    // Gives the values that PINV names as periodic but does not select in its first stage: MIN,
    // MAX, TARG, HCOST and PCOST. ROWNAMES is the same material tag as there, so a limit can be
    // matched to its inventory row by tag and then placed by period.
    return BindModelQuery(
        "SELECT M.MATERIALTAG" + b.As("ROWNAMES") + ", P.PERIODTAG" + b.As("PERIOD") + ", L.PENALTYCOST" +
            b.As("PCOST") + ", L.HOLDINGCOST" + b.As("HCOST") + ", L.MININVENTORY" + b.As("MIN") + ", L.MAXINVENTORY" +
            b.As("MAX") + ", L.TARGETINVENTORY" + b.As("TARG") +
            " FROM EE_INVENTORYLIMITS L, EE_MATERIALS M, EE_PERIODS P WHERE (1 = 1)" +
            On("L", "MATERIALID", "M", "MATERIALID") + On("L", "PERIODID", "P", "PERIODID") + " AND (L.MODELID={M})",
        model.m_settings.m_DatabaseModelID.GetValue());
}

std::vector<CModelDbQuery> BuildVirtualPoolExclusionQueries(const CQuorModelFile& model, const CModelDbSql&)
{
    // The CModelDbSql parameter stays unnamed because these queries use no aliases and no joined
    // keys. Their columns are therefore known by position alone, and adding or moving one changes
    // what a reader gets.
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    // The order of the list tells the three queries apart: materials excluded from sales, then
    // blends, then submodels. The first gives tag and description, the other two add the tag of
    // the material of MATERIALID as a third column. A null EXCLUDESALESFLAG fails the test against
    // 0, so such a record is not listed.
    return {
        BindModelQuery("SELECT DISTINCT M.MATERIALTAG, M.DESCRIPTION FROM EE_VIRTUALPOOLS V, EE_MATERIALS M"
                       " WHERE (V.EXCLUDESALESFLAG <> 0)" +
                           On("V", "MATERIALID", "M", "MATERIALID") + " AND (V.MODELID={M})",
                       id),
        BindModelQuery("SELECT M.MATERIALTAG, M.DESCRIPTION, M2.MATERIALTAG"
                       " FROM EE_VIRTUALPOOLEXCLUDEBLENDS X, EE_MATERIALS M, EE_MATERIALS M2 WHERE (1 = 1)" +
                           On("X", "BLENDID", "M", "MATERIALID") + On("X", "MATERIALID", "M2", "MATERIALID") +
                           " AND (X.MODELID={M})",
                       id),
        BindModelQuery("SELECT S.SUBMODELTAG, S.DESCRIPTION, M.MATERIALTAG"
                       " FROM EE_VIRTUALPOOLEXCLUDESUBMODS X, EE_SUBMODELS S, EE_MATERIALS M WHERE (1 = 1)" +
                           On("X", "SUBMODELID", "S", "SUBMODELID") + On("X", "MATERIALID", "M", "MATERIALID") +
                           " AND (X.MODELID={M})",
                       id),
    };
}

std::vector<CModelDbQuery> BuildAssayQueries(const CQuorModelFile& model, const CModelDbSql& s, long submodelId)
{
    const Builder b{s};
    const long id = model.m_settings.m_DatabaseModelID.GetValue();
    const CString colon = b.Lit(":");
    // This text, values and valueJoin are pieces of one query shape. The first names V and MC in
    // the SELECT list, the second adds both to the FROM list, and the third ties them to the row
    // table. A query has to take all three, and must give its row table the alias R.
    const CString cells = ", MC.MATERIALTAG" + b.As("COLNAMES") + ", V.SUBMODELVALUE" + b.As("VALUE");
    auto values = [&](const char* valueTable) { return CString(", ") + valueTable + " V, EE_MATERIALS MC"; };
    // The submodel is compared as well as the row name; otherwise a value of another submodel with
    // the same ROWNAMEID would match.
    const CString valueJoin = " AND (V.SUBMODELID = R.SUBMODELID) AND (V.ROWNAMEID = R.ROWNAMEID)"
                              " AND (V.MODELID = R.MODELID)" +
                              On("V", "MATERIALID", "MC", "MATERIALID");
    const CString filter = " AND (R.SUBMODELID={S}) AND (R.MODELID={M})";
    std::vector<CModelDbQuery> queries;
    // The result holds four queries in fixed order: crude yields, cut qualities, utilities and the
    // unit's submodel rows. Here M is the material in the row key and sets the order, while MC is
    // the material of the column.
    queries.push_back(BindModelQuery(
        "SELECT V.CASEID, " + s.Cat({"PX.PREFIX", colon, "M.MATERIALTAG"}) + b.As("ROWNAMES") + cells +
            ", M.REPORTORDER FROM EE_ROWNAMEASSAYCRUDEYIELDS R, EC_ROWPREFIXMATERIAL PX, EE_MATERIALS M" +
            values("EE_SUBMODELASSAYCRUDEYIELDS") + " WHERE (R.PREFIXID = PX.PREFIXID)" +
            On("R", "MATERIALID", "M", "MATERIALID") + valueJoin + filter + " ORDER BY M.REPORTORDER",
        id, submodelId));
    // No prefix table is joined here, so I: is a literal: quality SUL of material NAP gives
    // I:SUL:NAP. The condition (1 = 1) takes the place of the prefix join with which the
    // neighbouring queries open their WHERE clause.
    queries.push_back(BindModelQuery(
        "SELECT V.CASEID, " + s.Cat({b.Lit("I:"), "Q.QUALITYTAG", colon, "M.MATERIALTAG"}) + b.As("ROWNAMES") + cells +
            " FROM EE_ROWNAMEASSAYCUTQUALITIES R, EE_QUALITIES Q, EE_MATERIALS M" +
            values("EE_SUBMODELASSAYCUTQUALITIES") + " WHERE (1 = 1)" + On("R", "QUALITYID", "Q", "QUALITYID") +
            On("R", "MATERIALID", "M", "MATERIALID") + valueJoin + filter + " ORDER BY M.REPORTORDER",
        id, submodelId));
    // Sorted by the column's material MC, since no material belongs to a utility row.
    queries.push_back(
        BindModelQuery("SELECT V.CASEID, " + s.Cat({"PX.PREFIX", colon, "U.UTILITYTAG"}) + b.As("ROWNAMES") + cells +
                           " FROM EE_ROWNAMEASSAYUTILITIES R, EC_ROWPREFIXCRUDETOWER PX, EE_UTILITIES U" +
                           values("EE_SUBMODELASSAYUTILITIES") + " WHERE (R.PREFIXID = PX.PREFIXID)" +
                           On("R", "UTILITYID", "U", "UTILITYID") + valueJoin + filter + " ORDER BY MC.REPORTORDER",
                       id, submodelId));

    // The submodel rows of the crude unit: materials, comparisons, reports,
    // report qualities, quality materials and capacities (these with the
    // last character of the crude unit's tag).
    const std::vector<SubmodelRowKind> kinds = SubmodelRowKinds(b);
    CString rows;
    for (const char* rowTable : {"EE_ROWNAMEMATERIAL", "EE_ROWNAMECOMPARE", "EE_ROWNAMEREPORT",
                                 "EE_ROWNAMEREPORTQUALITY", "EE_ROWNAMEQUALITYMATERIAL", "EE_ROWNAMECAPACITY"})
    {
        // Looking each name up among the kinds makes the name list, and not SubmodelRowKinds, set
        // the order of the parts. A name that matches no kind adds nothing.
        for (const SubmodelRowKind& kind : kinds)
        {
            // Building a CString makes this a comparison of characters. Comparing the two pointers
            // would compare addresses, which need not be equal for equal literals.
            if (CString(kind.rowTable) != rowTable)
                continue;
            const bool capacity = CString(rowTable) == "EE_ROWNAMECAPACITY";
            // Capacity CAP1 with prefix C in a unit whose tag ends in Z gives C:CAP1:Z. The last
            // character is read through alias S, so for this kind alone the table EE_SUBMODELS and
            // its join are added below. The other kinds keep the key they have in a submodel
            // table.
            const CString key =
                capacity ? s.Cat({"PX.PREFIX", colon, "CA.CAPACITYTAG", colon, s.LastChar("S.SUBMODELTAG")}) : kind.key;
            if (!rows.IsEmpty())
                rows += " UNION ALL ";
            // valueTable is used without a null test. This holds because the one kind without a
            // value table, the report remarks, is not in the name list; adding it there would call
            // for the test that SubmodelTableQuery makes.
            rows += "SELECT " + key + b.As("ROWNAMES") + cells + " FROM " + kind.rowTable + " R" + kind.from +
                    (capacity ? ", EE_SUBMODELS S" : "") + values(kind.valueTable) + " WHERE (1 = 1)" + kind.where +
                    (capacity ? On("R", "SUBMODELID", "S", "SUBMODELID") : CString()) + valueJoin +
                    " AND (R.MODELID={M}) AND (R.SUBMODELID={S})";
        }
    }
    // All six names are found among the kinds, so the text is never empty here. Its parts carry
    // both marks, and both ids are passed.
    queries.push_back(BindModelQuery(rows, id, submodelId));
    return queries;
}
