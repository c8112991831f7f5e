// The report-writer queries over the older result tables, stored as views of
// the model's SQLite results database: the older report set (joined with
// QRFILTER, so that only the runs listed there show) and the R_ set that the
// report writer reads (each row with its case name and its period's length
// in days). The Access texts become SQLite's: "&" is "||", IIf a CASE, Str a
// text with the blank Access puts before a number that is not negative,
// First the value of the group's first row, Right(x, n) substr(x, -n); the
// reserved column names (CASE, DESC, MIN, MAX, DATE, INDEX) are quoted.
//
// A view is made only when every table or view it reads exists: SQLite
// keeps a view over a missing table, but then refuses to rename any table
// of the database. The engine writes most of the tables these views read;
// a view whose tables are missing is left out until a later run writes
// them. The crosstabs (the stream disposition, a column per unit found; the
// blended and excluded components, a column per quality) are made from the
// values their sources hold when the run writes them. The action queries are
// run where the older tables are completed after the run
// (LegacyTableCompletion.cpp).
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "results/ResultsContext.h"
#include "results/ResultsDatabaseFile.h"
#include "results/runrecords/LegacyTables.h"

#include <set>
#include <string>
#include <vector>

namespace
{

struct CWriterQuery
{
    std::string name;
    std::string sql;
    std::vector<std::string> sources; // the tables and views it reads
};

// "S.RUNID, S."CASE", QRCASE.TITLE AS CASENAME[, between], S.PERIOD,
// R_PeriodLengths.DAYS" and the joins of S with QRCASE and R_PeriodLengths.
std::string CommonColumns(const std::string& s, const std::string& between = std::string())
{
    return s + ".RUNID, " + s + ".\"CASE\", QRCASE.TITLE AS CASENAME, " + (between.empty() ? "" : between + ", ") + s +
           ".PERIOD, R_PeriodLengths.DAYS";
}

std::string CommonJoins(const std::string& from, const std::string& s)
{
    return "(" + from + " INNER JOIN QRCASE ON " + s + ".RUNID = QRCASE.RUNID AND " + s +
           ".\"CASE\" = QRCASE.\"CASE\") INNER JOIN R_PeriodLengths ON " + s + ".RUNID = R_PeriodLengths.RUNID AND " +
           s + ".\"CASE\" = R_PeriodLengths.\"CASE\" AND " + s + ".PERIOD = R_PeriodLengths.PERIOD";
}

// A marginal value per day of the period (as stored when the period has no days).
std::string PerDay(const std::string& s)
{
    return "CASE WHEN R_PeriodLengths.DAYS <> 0 THEN " + s + ".MARVALUE / R_PeriodLengths.DAYS ELSE " + s +
           ".MARVALUE END AS MARVALUE";
}

// The R_ query of one table: the common columns, then the table's own.
CWriterQuery Simple(const std::string& name, const std::string& table, const std::string& columns)
{
    return {name,
            "SELECT " + CommonColumns(table) + ", " + columns + " FROM " + CommonJoins(table, table),
            {table, "QRCASE", "R_PeriodLengths"}};
}

// Access's Str: a number that is not negative gets a leading blank.
std::string Str(const std::string& x)
{
    return "CASE WHEN " + x + " IS NULL THEN NULL WHEN " + x + " >= 0 THEN ' ' || " + x + " ELSE '' || " + x + " END";
}

// The stream balance of the QR* tables or of their report-writer twins
// (sdsum, unitop, recipe, strmid); the twin keeps only blended products
// that have a balance.
CWriterQuery StreamBalance(const std::string& name, const std::string& sdsum, const std::string& unitop,
                           const std::string& recipe, const std::string& strmid, bool bBalancedProducts)
{
    const std::string head = "SELECT ";
    std::string sql;
    // Unit rows.
    sql += head + CommonColumns("U") +
           ", U.TAG AS STRMID, 'UNIT' || N.ROWORDER AS TYPE, 'Unit ' || U.UNITOP AS "
           "CONSPRODID, U.RATE AS ACTIVITY, S.VTW, S.VWBASIS FROM (" +
           CommonJoins(unitop + " AS U", "U") + ") INNER JOIN QRUNITID AS N ON U.RUNID = N.RUNID AND U.\"CASE\" = " +
           "N.\"CASE\" AND U.UNITOP = N.UNITID LEFT JOIN " + sdsum +
           " AS S ON U.RUNID = S.RUNID AND U.\"CASE\" = S.\"CASE\" AND U.PERIOD = S.PERIOD AND U.TAG = S.STRMID "
           "WHERE U.TYPE = 'M' AND U.RATE <> 0";
    // Purchases, sales and balances of the streams.
    const struct
    {
        const char* column;
        const char* text;
        const char* sign;
    } parts[] = {{"PURCHASE", "Purchase", ""}, {"SALE", "Sell", ""}, {"BALANCE", "Balance/Inventory", "-"}};
    for (const auto& p : parts)
        sql += " UNION ALL " + head + CommonColumns("S") + ", S.STRMID, 'STREAM' || T.ROWORDER AS TYPE, '" + p.text +
               "' AS CONSPRODID, " + p.sign + "S." + p.column + " AS ACTIVITY, S.VTW, S.VWBASIS FROM (" +
               CommonJoins(sdsum + " AS S", "S") + ") INNER JOIN " + strmid +
               " AS T ON S.RUNID = T.RUNID AND S.\"CASE\" = T.\"CASE\" AND S.STRMID = T.STRMID WHERE S." + p.column +
               " <> 0";
    // Blended products and their components, by the product's stream.
    const std::string productJoins = "(" + CommonJoins(recipe + " AS R", "R") + ") INNER JOIN " + sdsum +
                                     " AS S ON R.RUNID = S.RUNID AND R.\"CASE\" = S.\"CASE\" AND R.PERIOD = S.PERIOD "
                                     "AND R.PRODUCT = S.STRMID INNER JOIN " +
                                     strmid +
                                     " AS T ON R.RUNID = T.RUNID AND R.\"CASE\" = T.\"CASE\" AND R.PRODUCT = "
                                     "T.STRMID";
    sql += " UNION ALL SELECT DISTINCT " + CommonColumns("R") +
           ", R.PRODUCT AS STRMID, 'STREAM' || T.ROWORDER AS TYPE, 'Blend ' || R.PRODUCT AS CONSPRODID, "
           "-R.VOLBLEND AS ACTIVITY, S.VTW, S.VWBASIS FROM " +
           productJoins + (bBalancedProducts ? " WHERE S.BALANCE <> 0" : "");
    sql += " UNION ALL " + head + CommonColumns("R") +
           ", R.BLENDSTOCK AS STRMID, 'STREAM' || T.ROWORDER AS TYPE, 'Blend ' || R.PRODUCT AS CONSPRODID, "
           "R.VOLRECIPE * R.VOLBLEND AS ACTIVITY, S.VTW, S.VWBASIS FROM " +
           productJoins + " WHERE R.VOLRECIPE <> 0";
    return {name, sql, {unitop, "QRUNITID", sdsum, strmid, recipe, "QRCASE", "R_PeriodLengths"}};
}

CWriterQuery UtilityBalance(const std::string& name, const std::string& unitop)
{
    std::string sql = "SELECT " + CommonColumns("U") +
                      ", U.TAG AS UTILID, 'UNIT' || N.ROWORDER AS TYPE, 'Unit ' || U.UNITOP AS CONSPRODID, "
                      "U.RATE AS ACTIVITY, 'V' AS VWBASIS, 1 AS VTW FROM (" +
                      CommonJoins(unitop + " AS U", "U") +
                      ") INNER JOIN QRUNITID AS N ON U.RUNID = N.RUNID AND U.\"CASE\" = N.\"CASE\" AND U.UNITOP = "
                      "N.UNITID WHERE U.TYPE = 'U'";
    const struct
    {
        const char* table;
        const char* text;
        const char* sign;
    } parts[] = {{"QRUTLBUY", "Purchase", "-"}, {"QRUTLSEL", "Sell", ""}};
    for (const auto& p : parts)
        sql += std::string(" UNION ALL SELECT ") + CommonColumns("B") + ", B.UTILID, 'UTIL' || I.ROWORDER AS TYPE, '" +
               p.text + "' AS CONSPRODID, " + p.sign + "B.ACTIVITY AS ACTIVITY, 'V' AS VWBASIS, 1 AS VTW FROM (" +
               CommonJoins(std::string(p.table) + " AS B", "B") +
               ") INNER JOIN QRUTILID AS I ON B.RUNID = I.RUNID AND B.\"CASE\" = I.\"CASE\" AND B.UTILID = I.UTILID "
               "WHERE B.ACTIVITY <> 0";
    return {name, sql, {unitop, "QRUNITID", "QRUTLBUY", "QRUTLSEL", "QRUTILID", "QRCASE", "R_PeriodLengths"}};
}

CWriterQuery BlendActivity(const std::string& name, const std::string& recipe, const std::string& sdsum)
{
    return {name,
            "SELECT DISTINCT " + CommonColumns("R") +
                ", R.PRODUCT, R.VOLBLEND AS ACTIVITY, S.VWBASIS, S.VTW, R.VOLBLEND AS VOLACTIVITY, "
                "R.WGTBLEND AS WGTACTIVITY FROM (" +
                CommonJoins(recipe + " AS R", "R") + ") INNER JOIN " + sdsum +
                " AS S ON R.RUNID = S.RUNID AND R.\"CASE\" = S.\"CASE\" AND R.PERIOD = S.PERIOD AND R.PRODUCT = "
                "S.STRMID",
            {recipe, sdsum, "QRCASE", "R_PeriodLengths"}};
}

CWriterQuery BlendComponentActivity(const std::string& name, const std::string& activity, const std::string& recipe,
                                    const std::string& sdsum)
{
    return {name,
            "SELECT A.RUNID, A.\"CASE\", A.CASENAME, A.PERIOD, A.DAYS, A.PRODUCT, R.BLENDSTOCK, "
            "CASE WHEN A.VWBASIS = 'V' THEN A.ACTIVITY * 1000 * R.VOLRECIPE ELSE A.ACTIVITY * 1000 * R.WGTRECIPE "
            "END AS CMPACTIVITY, R.VOLRECIPE * 100 AS VOLPCT, R.WGTRECIPE * 100 AS WGTPCT, A.VWBASIS, S.VTW, "
            "R.MARVALUE, A.VOLACTIVITY * 1000 * R.VOLRECIPE AS VOLACT, A.WGTACTIVITY * 1000 * R.WGTRECIPE AS WGTACT "
            "FROM (" +
                activity + " AS A INNER JOIN " + recipe +
                " AS R ON A.RUNID = R.RUNID AND A.\"CASE\" = R.\"CASE\" AND A.PERIOD = R.PERIOD AND A.PRODUCT = "
                "R.PRODUCT) INNER JOIN " +
                sdsum +
                " AS S ON R.RUNID = S.RUNID AND R.\"CASE\" = S.\"CASE\" AND R.PERIOD = S.PERIOD AND R.BLENDSTOCK = "
                "S.STRMID",
            {activity, recipe, sdsum}};
}

CWriterQuery UnitOperations(const std::string& name, const std::string& unitop, const std::string& sdsum)
{
    return {name,
            "SELECT " + CommonColumns("U") + ", U.UNITOP AS UNITID, U.TYPE, U.TAG, U.RATE, S.VTW, S.VWBASIS FROM (" +
                CommonJoins(unitop + " AS U", "U") + ") LEFT JOIN " + sdsum +
                " AS S ON U.RUNID = S.RUNID AND U.\"CASE\" = S.\"CASE\" AND U.PERIOD = S.PERIOD AND U.TAG = S.STRMID",
            {unitop, sdsum, "QRCASE", "R_PeriodLengths"}};
}

// The older report set: each query shows the runs listed in QRFILTER. The
// definition tables (QRSTRMID, QRUTILID, ...) hold one row per run and case,
// so they are joined on the case as well.
std::vector<CWriterQuery> OlderReportQueries()
{
    const std::string filter = " INNER JOIN QRFILTER ON ";
    std::vector<CWriterQuery> q;
    q.push_back(
        {"Bounded Variables",
         "SELECT C.RUNID, C.\"CASE\", C.PERIOD, C.NAME AS Variable, C.ACTIVITY AS Activity, C.LOBND AS Minimum, "
         "C.HIBND AS Maximum, C.MARVALUE AS \"Marg Val\" FROM QRPRIMLC AS C" +
             filter +
             "C.RUNID = QRFILTER.RUNID WHERE (C.LOBND > 0 OR C.HIBND <> 99999) AND NOT (C.NAME LIKE 'PURC%' OR "
             "C.NAME LIKE 'SELL%' OR C.NAME LIKE 'R%' OR C.NAME LIKE 'ASEL%' OR C.NAME LIKE 'ABUY%')",
         {"QRPRIMLC", "QRFILTER"}});
    q.push_back({"Capacity Utilization",
                 "SELECT C.\"CASE\", C.PERIOD, C.CAPID AS Capacity, I.\"DESC\" AS Description, C.ACTIVITY AS Activity, "
                 "C.\"MIN\" AS Minimum, C.\"MAX\" AS Maximum, C.MARVALUE AS \"Marg Val\" FROM (QRCAPS AS C INNER JOIN "
                 "QRCAPID AS I ON C.CAPID = I.CAPID AND C.RUNID = I.RUNID AND C.\"CASE\" = I.\"CASE\")" +
                     filter + "C.RUNID = QRFILTER.RUNID",
                 {"QRCAPS", "QRCAPID", "QRFILTER"}});
    const struct
    {
        const char* name;
        const char* table;
        const char* price;
        const char* perDay;
    } trades[] = {{"Feedstock Purchases", "QRBUY", "COST", "DAY"}, {"Product Sales", "QRSELL", "PRICE", "Day"}};
    for (const auto& t : trades)
        q.push_back({t.name,
                     std::string("SELECT B.\"CASE\", B.PERIOD, B.STRMID AS Stream, S.\"DESC\" AS Description, S.UOM AS "
                                 "Units, B.ACTIVITY * 1000 AS \"Units/") +
                         t.perDay + "\", B.\"MIN\" AS Minimum, B.\"MAX\" AS Maximum, B." + t.price +
                         " AS \"$/Unit\", B.ACTIVITY * B." + t.price + " AS \"$/" + t.perDay +
                         "\", B.MARVALUE AS \"Marg Val\" FROM (" + t.table +
                         " AS B INNER JOIN QRSTRMID AS S ON B.STRMID = S.STRMID AND B.RUNID = S.RUNID AND B.\"CASE\" = "
                         "S.\"CASE\")" +
                         filter + "B.RUNID = QRFILTER.RUNID ORDER BY B.\"CASE\", B.PERIOD, B.STRMID",
                     {t.table, "QRSTRMID", "QRFILTER"}});
    q.push_back({"Specification Blend Products",
                 "SELECT R.\"CASE\", R.PERIOD, R.PRODUCT, S.\"DESC\" FROM (QRRECIPE AS R INNER JOIN QRSTRMID AS S ON "
                 "R.PRODUCT = S.STRMID AND R.RUNID = S.RUNID AND R.\"CASE\" = S.\"CASE\")" +
                     filter + "R.RUNID = QRFILTER.RUNID GROUP BY R.\"CASE\", R.PERIOD, R.PRODUCT, S.\"DESC\"",
                 {"QRRECIPE", "QRSTRMID", "QRFILTER"}});
    q.push_back(
        {"Specification Blend Product Qualities",
         "SELECT Q.\"CASE\", Q.PERIOD, Q.STRMID AS Prod, Q.QUALID AS Qual, I.\"DESC\" AS Description, "
         "Q.MINSPEC AS Minimum, Q.VALUE AS Product, Q.MAXSPEC AS Maximum, Q.MARVALUE AS \"Marg Val $/Unit/BBLS\" "
         "FROM ((QRQUALTY AS Q INNER JOIN QRQUALID AS I ON Q.QUALID = I.QUALID AND Q.RUNID = I.RUNID AND "
         "Q.\"CASE\" = I.\"CASE\") INNER JOIN \"Specification Blend Products\" AS P ON Q.\"CASE\" = P.\"CASE\" "
         "AND Q.PERIOD = P.PERIOD AND Q.STRMID = P.PRODUCT)" +
             filter + "Q.RUNID = QRFILTER.RUNID ORDER BY Q.\"CASE\", Q.PERIOD, Q.STRMID",
         {"QRQUALTY", "QRQUALID", "Specification Blend Products", "QRFILTER"}});
    q.push_back(
        {"Stream Disposition",
         "SELECT U.\"CASE\", U.PERIOD, U.TAG, S.\"DESC\", S.UOM, U.UNITOP, U.RATE FROM (QRUNITOP AS U INNER JOIN "
         "QRSTRMID AS S ON U.TAG = S.STRMID AND U.RUNID = S.RUNID AND U.\"CASE\" = S.\"CASE\")" +
             filter + "U.RUNID = QRFILTER.RUNID WHERE U.TYPE = 'M'",
         {"QRUNITOP", "QRSTRMID", "QRFILTER"}});
    const struct
    {
        const char* name;
        const char* table;
        const char* price;
    } utilities[] = {{"Utility Purchases", "QRUTLBUY", "COST"}, {"Utility Sales", "QRUTLSEL", "PRICE"}};
    for (const auto& t : utilities)
        q.push_back({t.name,
                     std::string("SELECT B.\"CASE\", B.PERIOD, B.UTILID AS Utility, I.\"DESC\" AS Description, "
                                 "B.ACTIVITY * 1000 AS \"Units/Day\", B.\"MIN\" AS Minimum, B.\"MAX\" AS Maximum, B.") +
                         t.price + " AS \"$/Unit\", B." + t.price +
                         " * B.ACTIVITY AS \"$/Day\", B.MARVALUE AS \"Marg "
                         "Val\" FROM (" +
                         t.table +
                         " AS B INNER JOIN QRUTILID AS I ON B.UTILID = I.UTILID AND B.RUNID = I.RUNID AND B.\"CASE\" = "
                         "I.\"CASE\")" +
                         filter + "B.RUNID = QRFILTER.RUNID ORDER BY B.\"CASE\", B.PERIOD, B.UTILID",
                     {t.table, "QRUTILID", "QRFILTER"}});
    return q;
}

std::vector<CWriterQuery> RQueries(bool bGlobal)
{
    std::vector<CWriterQuery> q;
    q.push_back({"R_PeriodLengths",
                 "SELECT DISTINCT QRCASE.RUNID, QRCASE.\"CASE\", QRCASE.TITLE AS CASENAME, QRPERIOD.PERIOD, "
                 "QRPERIOD.DAYS / QRSETTNG.DOUBLE_VAL AS DAYS, QRPERIOD.\"DESC\", QRPERIOD.StartDate, "
                 "QRPERIOD.StopDate FROM (QRPERIOD INNER JOIN QRCASE ON QRPERIOD.RUNID = QRCASE.RUNID AND "
                 "QRPERIOD.\"CASE\" = QRCASE.\"CASE\") INNER JOIN QRSETTNG ON QRCASE.\"CASE\" = QRSETTNG.\"CASE\" AND "
                 "QRCASE.RUNID = QRSETTNG.RUNID WHERE QRSETTNG.KEYWORD = 'PERIODTIME'",
                 {"QRPERIOD", "QRCASE", "QRSETTNG"}});
    q.push_back({"R_OBJFN",
                 "SELECT " + CommonColumns("C") + ", C.ACTIVITY FROM " + CommonJoins("QRPRIMLC AS C", "C") +
                     " WHERE C.NAME LIKE 'OBJFN%' UNION SELECT " + CommonColumns("C") + ", C.ACTIVITY FROM " +
                     CommonJoins("QRPRIMLR AS C", "C") + " WHERE C.NAME LIKE 'OBJFN%'",
                 {"QRPRIMLC", "QRPRIMLR", "QRCASE", "R_PeriodLengths"}});
    q.push_back(Simple("R_QRBUY", "QRBUY",
                       "QRBUY.STRMID, QRBUY.ACTIVITY, QRBUY.\"MIN\", QRBUY.\"MAX\", QRBUY.COST, " + PerDay("QRBUY") +
                           ", QRBUY.VWBASIS, QRBUY.VTW, QRBUY.GRPNUM"));
    q.push_back(
        Simple("R_QRCAPS", "QRCAPS", "QRCAPS.CAPID, QRCAPS.ACTIVITY, QRCAPS.\"MIN\", QRCAPS.\"MAX\", QRCAPS.MARVALUE"));
    q.push_back(Simple("R_QRINV", "QRINV",
                       "QRINV.STRMID, QRINV.\"OPEN\", QRINV.\"CLOSE\", QRINV.TARGET, QRINV.\"MIN\", QRINV.\"MAX\", "
                       "QRINV.MARVALUE, QRINV.VWBASIS, QRINV.VTW"));
    q.push_back(
        Simple("R_QRPROWS", "QRPROWS", "QRPROWS.SUBMODEL AS UNITID, QRPROWS.PROW, QRPROWS.PROWTEXT, QRPROWS.VALUE"));
    q.push_back(Simple("R_QRQUALTY", "QRQUALTY",
                       "QRQUALTY.STRMID, QRQUALTY.QUALID, QRQUALTY.VALUE, QRQUALTY.MINSPEC, QRQUALTY.MAXSPEC, "
                       "QRQUALTY.MARVALUE"));
    q.push_back(Simple("R_QRGRQUAL", "QRGRQUAL",
                       "QRGRQUAL.GRPID, QRGRQUAL.QUALID, QRGRQUAL.VALUE, QRGRQUAL.MINSPEC, QRGRQUAL.MAXSPEC, "
                       "QRGRQUAL.MARVALUE"));
    const std::string sdsumColumns = ".STRMID, {}.PURCHASE, {}.SUBMOD, {}.BLENDING, {}.SALE, {}.BALANCE, {}.MARVALUE, "
                                     "{}.VWBASIS, {}.VTW";
    auto sdsum = [&](const std::string& t)
    {
        std::string s = t + sdsumColumns;
        for (std::size_t at; (at = s.find("{}")) != std::string::npos;)
            s.replace(at, 2, t);
        return s;
    };
    q.push_back(Simple("R_QRSDSUM", "QRSDSUM", sdsum("QRSDSUM")));
    q.push_back(Simple("R_QRSELL", "QRSELL",
                       "QRSELL.STRMID, QRSELL.ACTIVITY, QRSELL.\"MIN\", QRSELL.\"MAX\", QRSELL.PRICE, " +
                           PerDay("QRSELL") + ", QRSELL.VWBASIS, QRSELL.VTW, QRSELL.GRPNUM"));
    q.push_back(UnitOperations("R_QRUNITOP", "QRUNTOPC", "QRSDSUM"));
    q.push_back(Simple("R_QRUTLBUY", "QRUTLBUY",
                       "QRUTLBUY.UTILID, QRUTLBUY.ACTIVITY, QRUTLBUY.\"MIN\", QRUTLBUY.\"MAX\", QRUTLBUY.COST, " +
                           PerDay("QRUTLBUY")));
    q.push_back({"R_QRSUPPLY",
                 "SELECT " + CommonColumns("QRSUPPLY", "QRSUPPLY.MODELID, M.Model AS MODEL") +
                     ", QRSUPPLY.STRMID, QRSUPPLY.ACTIVITY, QRSUPPLY.\"MIN\", QRSUPPLY.\"MAX\", QRSUPPLY.COST, "
                     "QRSUPPLY.MARVALUE, QRSUPPLY.VWBASIS, QRSUPPLY.VTW FROM (" +
                     CommonJoins("QRSUPPLY", "QRSUPPLY") +
                     ") INNER JOIN QRMODELS AS M ON QRSUPPLY.MODELID = M.Code AND QRSUPPLY.RUNID = M.RUNID",
                 {"QRSUPPLY", "QRMODELS", "QRCASE", "R_PeriodLengths"}});
    // The demands of the whole global model carry the model '*'.
    q.push_back({"R_QRDEMAND",
                 "SELECT D.RUNID, D.\"CASE\", D.CASENAME, CASE WHEN D.MODELID IS NULL THEN '*' ELSE D.MODELID END AS "
                 "MODELID, CASE WHEN M.Model IS NULL THEN '*' ELSE M.Model END AS MODEL, D.MARKETID, D.MARKET, "
                 "D.PERIOD, D.DAYS, D.STRMID, D.ACTIVITY, D.\"MIN\", D.\"MAX\", D.PRICE, D.MARVALUE, D.VWBASIS, D.VTW "
                 "FROM R_QRDEMAND1 AS D LEFT JOIN QRMODELS AS M ON M.RUNID = D.RUNID AND M.Code = D.MODELID",
                 {"R_QRDEMAND1", "QRMODELS"}});
    q.push_back({"R_QRDEMAND1",
                 "SELECT " + CommonColumns("QRDEMAND", "QRDEMAND.MODELID, QRDEMAND.MARKETID, K.\"DESC\" AS MARKET") +
                     ", QRDEMAND.STRMID, QRDEMAND.ACTIVITY, QRDEMAND.\"MIN\", QRDEMAND.\"MAX\", QRDEMAND.PRICE, "
                     "QRDEMAND.MARVALUE, QRDEMAND.VWBASIS, QRDEMAND.VTW FROM (" +
                     CommonJoins("QRDEMAND", "QRDEMAND") +
                     ") INNER JOIN QRMARKET AS K ON QRDEMAND.MARKETID = K.MARKETID AND QRDEMAND.\"CASE\" = K.\"CASE\" "
                     "AND QRDEMAND.RUNID = K.RUNID",
                 {"QRDEMAND", "QRMARKET", "QRCASE", "R_PeriodLengths"}});
    q.push_back(Simple("R_QRGSUPLY", "QRGSUPLY",
                       "QRGSUPLY.STRMID, QRGSUPLY.ACTIVITY, QRGSUPLY.\"MIN\", QRGSUPLY.\"MAX\", QRGSUPLY.COST, "
                       "QRGSUPLY.MARVALUE, QRGSUPLY.VWBASIS, QRGSUPLY.VTW"));
    q.push_back({"R_QRTRXFS",
                 "SELECT " + CommonColumns("X") +
                     ", X.STRMID, X.FROMMODELID, F.Model AS FROMMODEL, X.TOMODELID, T.Model AS TOMODEL, X.MODEID, "
                     "O.\"DESC\" AS MODE, X.ACTIVITY, X.\"MIN\", X.\"MAX\", X.COST, X.MARVALUE, X.VWBASIS, X.VTW FROM "
                     "(((" +
                     CommonJoins("QRTRXFS AS X", "X") +
                     ") INNER JOIN QRMODELS AS F ON X.FROMMODELID = F.Code AND X.RUNID = F.RUNID) INNER JOIN QRMODELS "
                     "AS T ON X.TOMODELID = T.Code AND X.RUNID = T.RUNID) INNER JOIN QRMODES AS O ON X.MODEID = "
                     "O.MODEID AND X.\"CASE\" = O.\"CASE\" AND X.RUNID = O.RUNID",
                 {"QRTRXFS", "QRMODELS", "QRMODES", "QRCASE", "R_PeriodLengths"}});
    q.push_back(Simple("R_QRUTLSELL", "QRUTLSEL",
                       "QRUTLSEL.UTILID, QRUTLSEL.ACTIVITY, QRUTLSEL.\"MIN\", QRUTLSEL.\"MAX\", QRUTLSEL.PRICE, " +
                           PerDay("QRUTLSEL")));
    q.push_back(BlendActivity("R_QRBlendActivity", "QRRECIPE", "QRSDSUM"));
    q.push_back(BlendComponentActivity("R_QRBlendComponentActivity", "R_QRBlendActivity", "QRRECIPE", "QRSDSUM"));
    q.push_back({"R_QRSETTING",
                 "SELECT S.RUNID, S.\"CASE\", QRCASE.TITLE AS CASENAME, S.KEYWORD, S.TYPE, S.TEXT_VAL AS TSTRING, " +
                     Str("S.INT_VAL") + " AS ISTRING, " + Str("S.DOUBLE_VAL") + " AS FSTRING, " + Str("S.DATE_VAL") +
                     " AS DSTRING FROM QRSETTNG AS S INNER JOIN QRCASE ON S.RUNID = QRCASE.RUNID AND S.\"CASE\" = "
                     "QRCASE.\"CASE\" ORDER BY S.RUNID, S.\"CASE\", S.KEYWORD",
                 {"QRSETTNG", "QRCASE"}});
    q.push_back(StreamBalance("R_QRStreamBalance", "QRSDSUM", "QRUNITOP", "QRRECIPE", "QRSTRMID", false));
    q.push_back(UtilityBalance("R_QRUtilityBalance", "QRUNITOP"));
    q.push_back({"R_QRECOSUM",
                 "SELECT " + CommonColumns("E") + ", E.CATEGORY, I.\"DESC\", E.ACTIVITY FROM (" +
                     CommonJoins("QRECOSUM AS E", "E") +
                     ") INNER JOIN QRECOID AS I ON E.CATEGORY = I.CATEGORY AND E.RUNID = I.RUNID",
                 {"QRECOSUM", "QRECOID", "QRCASE", "R_PeriodLengths"}});
    // Report titles: the case with three digits, with each period also the period with two.
    q.push_back(
        {"R_CaseInfo",
         "SELECT DISTINCT QRCASE.RUNID, QRCASE.\"CASE\", R_PeriodLengths.PERIOD, QRCASE.TITLE AS CASENAME, "
         "substr('000' || QRCASE.\"CASE\", -3) || ' ' || QRCASE.TITLE AS QUORRPTNAME, substr('000' || "
         "QRCASE.\"CASE\", -3) || '-' || substr('00' || R_PeriodLengths.PERIOD, -2) || ' ' || QRCASE.TITLE AS "
         "PQUORRPTNAME FROM R_PeriodLengths INNER JOIN QRCASE ON R_PeriodLengths.\"CASE\" = QRCASE.\"CASE\" AND "
         "R_PeriodLengths.RUNID = QRCASE.RUNID",
         {"QRCASE", "R_PeriodLengths"}});
    q.push_back(Simple("R_RWSDSUM", "RWSDSUM", sdsum("RWSDSUM")));
    q.push_back(UnitOperations("R_RWUNITOP", "RWUNITOP", "RWSDSUM"));
    q.push_back(BlendActivity("R_RWBlendActivity", "RWRECIPE", "RWSDSUM"));
    q.push_back(BlendComponentActivity("R_RWBlendComponentActivity", "R_RWBlendActivity", "RWRECIPE", "RWSDSUM"));
    q.push_back(StreamBalance("R_RWStreamBalance", "RWSDSUM", "RWUNITOP", "RWRECIPE", "RWSTRMID", true));
    q.push_back(UtilityBalance("R_RWUtilityBalance", "RWUNITOP"));
    if (bGlobal)
        q.push_back({"SUM_QRDAYDEM",
                     "SELECT D.RUNID, D.\"CASE\", D.MODELID, D.STRMID, D.\"DATE\", D.PERIOD, sum(D.ACTIVITY) AS "
                     "ACTIVITY, avg(D.PRICE) AS PRICE, (SELECT F.\"INDEX\" FROM QRDAYDEM AS F WHERE F.RUNID IS D.RUNID "
                     "AND F.\"CASE\" IS D.\"CASE\" AND F.MODELID IS D.MODELID AND F.STRMID IS D.STRMID AND F.\"DATE\" "
                     "IS D.\"DATE\" AND F.PERIOD IS D.PERIOD ORDER BY F.rowid LIMIT 1) AS \"INDEX\" FROM QRDAYDEM AS D "
                     "GROUP BY D.RUNID, D.\"CASE\", D.MODELID, D.STRMID, D.\"DATE\", D.PERIOD ORDER BY D.RUNID, "
                     "D.\"CASE\", D.MODELID, D.STRMID, D.\"DATE\", D.PERIOD",
                     {"QRDAYDEM"}});
    return q;
}

// A view over tables of another layout than its text expects (a column it
// names is missing) is dropped again, saying so on the export log: it could
// not be read, and SQLite would refuse to rename any table while it exists.
bool Compiles(CResultsContext& e, CResultsDatabaseFile& db, const CString& strView)
{
    try
    {
        db.Connection().OpenRecordset("SELECT * FROM " + db.Quote(strView) + " LIMIT 0").reset();
        return true;
    }
    catch (CDbException* ex)
    {
        const CString why = TakeDbExceptionText(ex);
        db.Connection().Execute("DROP VIEW " + db.Quote(strView));
        e.LogExport("The report-writer query " + strView + " is not made: " + why + "\n");
        return false;
    }
}

// A crosstab: a column per value of the pivot column that the source holds
// when the view is made, each the aggregate (sum, min) of the value over the
// row heads' group. A run writes it again with its own values; NULL pivot
// values make no column.
struct CCrosstab
{
    std::string name;
    std::vector<std::string> sources; // the tables and views it reads
    std::string source, rowHeads, pivot, value, order;
    std::string aggregate = "sum";
};

std::string CrosstabSql(CResultsDatabaseFile& db, const CCrosstab& x)
{
    const std::string& source = x.source;
    const std::string& rowHeads = x.rowHeads;
    const std::string& pivot = x.pivot;
    const std::string& value = x.value;
    const std::string& order = x.order;
    std::string sql = "SELECT " + rowHeads;
    auto rs = db.Connection().OpenRecordset(
        CString(("SELECT DISTINCT " + pivot + " FROM " + source + " WHERE " + pivot + " IS NOT NULL ORDER BY " + pivot)
                    .c_str()));
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        std::string literal;
        for (const char c : std::string(rs->GetValue(0).AsText().GetString()))
            literal += c == '\'' ? std::string("''") : std::string(1, c);
        const CString column = rs->GetValue(0).AsText();
        sql += ", " + x.aggregate + "(CASE WHEN " + pivot + " = '" + literal + "' THEN " + value + " END) AS " +
               db.Quote(column).GetString();
    }
    rs.reset();
    return sql + " FROM " + source + " GROUP BY " + rowHeads + " ORDER BY " + order;
}

// The crosstabs of the older report set. The blend components by quality:
// each component of a specification blend (its recipe line, the blend stock's
// description and, for a component blended, the product's blending on the
// stream summary), a column per quality the product's specification rows
// limit (N or X, characters 2-4 of the row name the quality, 5-7 the
// product; TEL is no quality of its own), holding the component's value of
// that quality. Within a run, case and period a component has one value per
// quality, so the group's first value is its least.
std::vector<CCrosstab> Crosstabs()
{
    const auto components = [](bool blended)
    {
        return std::string("(SELECT R.\"CASE\" AS \"CASE\", R.PERIOD AS PERIOD, R.PRODUCT AS Product, R.BLENDSTOCK "
                           "AS Comp, T.\"DESC\" AS Description, ") +
               (blended ? "S.BLENDING * R.VOLRECIPE * -1000 AS \"BBLS/Day\", R.VOLRECIPE * 100 AS \"Vol %\", " : "") +
               "substr(P.NAME, 2, 3) AS QUALITY, Q.VALUE AS VALUE FROM QRRECIPE AS R INNER JOIN QRFILTER ON "
               "R.RUNID = QRFILTER.RUNID INNER JOIN QRSTRMID AS T ON R.RUNID = T.RUNID AND R.\"CASE\" = T.\"CASE\" "
               "AND R.BLENDSTOCK = T.STRMID " +
               (blended ? "INNER JOIN QRSDSUM AS S ON R.RUNID = S.RUNID AND R.\"CASE\" = S.\"CASE\" AND R.PERIOD = "
                          "S.PERIOD AND R.PRODUCT = S.STRMID "
                        : "") +
               "INNER JOIN QRQUALTY AS Q ON R.RUNID = Q.RUNID AND R.\"CASE\" = Q.\"CASE\" AND R.PERIOD = Q.PERIOD "
               "AND R.BLENDSTOCK = Q.STRMID INNER JOIN QRPRIMLR AS P ON R.RUNID = P.RUNID AND R.\"CASE\" = "
               "P.\"CASE\" AND R.PERIOD = P.PERIOD AND substr(P.NAME, 2, 3) = Q.QUALID AND substr(P.NAME, 5, 3) = "
               "R.PRODUCT WHERE (P.NAME LIKE 'N%' OR P.NAME LIKE 'X%') AND substr(P.NAME, 2, 3) <> 'TEL' AND "
               "R.VOLRECIPE " +
               (blended ? "> 0" : "<= 0") + ") AS C";
    };
    const std::vector<std::string> blendSources = {"QRRECIPE", "QRSTRMID", "QRSDSUM",
                                                   "QRQUALTY", "QRPRIMLR", "QRFILTER"};
    const std::vector<std::string> excludedSources = {"QRRECIPE", "QRSTRMID", "QRQUALTY", "QRPRIMLR", "QRFILTER"};
    const std::string heads = "\"CASE\", PERIOD, Product, Comp, Description";
    std::vector<CCrosstab> x;
    x.push_back({"Crosstab - Specification Component Blended", blendSources, components(true),
                 heads + ", \"BBLS/Day\", \"Vol %\"", "QUALITY", "VALUE", "\"CASE\", PERIOD, Product, \"BBLS/Day\"",
                 "min"});
    x.push_back({"Crosstab - Specification Component Excluded", excludedSources, components(false), heads, "QUALITY",
                 "VALUE", "\"CASE\", PERIOD, Product", "min"});
    x.push_back({"Crosstab - Stream Disposition",
                 {"Stream Disposition"},
                 "\"Stream Disposition\"",
                 "\"CASE\", PERIOD, TAG, \"DESC\", UOM",
                 "UNITOP",
                 "RATE * 1000",
                 "\"CASE\", PERIOD"});
    return x;
}

} // namespace

BOOL CreateReportWriterQueries(CResultsContext& e, CQuorModelFile& model)
{
    if (!e.ResultsRequested())
        return TRUE;
    const CModelSettingValues& s = model.m_settings;
    if (!s.IsAccessOutput() && s.m_CreateAccessDbAlso.GetValue() == 0)
        return TRUE;
    CResultsDatabaseFile* db = e.Tables().OpenOrCreateDatabase(&model, FALSE);
    if (!db)
        return FALSE;
    if (!db->IsSqlite())
        return TRUE;
    std::vector<CWriterQuery> queries = OlderReportQueries();
    for (CWriterQuery& q : RQueries(model.IsGlobal()))
        queries.push_back(std::move(q));
    CString current;
    try
    {
        std::set<std::string> present;
        auto rs = db->Connection().OpenRecordset("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')");
        for (; !rs->IsEOF(); rs->MoveNext())
            present.insert(rs->GetValue(0).AsText().GetString());
        rs.reset();
        // Each query replaces the view of its name; a view that names another
        // comes after it, so one pass sees every source that can exist.
        db->EnsureTransaction();
        for (const CWriterQuery& q : queries)
        {
            current = q.name.c_str();
            db->Connection().Execute("DROP VIEW IF EXISTS " + db->Quote(current));
            present.erase(q.name);
        }
        bool added = true;
        std::vector<bool> made(queries.size(), false);
        while (added)
        {
            added = false;
            for (std::size_t i = 0; i < queries.size(); ++i)
            {
                const CWriterQuery& q = queries[i];
                if (made[i])
                    continue;
                bool ready = true;
                for (const std::string& source : q.sources)
                    ready = ready && present.count(source) != 0;
                if (!ready)
                    continue;
                current = q.name.c_str();
                made[i] = true;
                db->Connection().Execute("CREATE VIEW " + db->Quote(current) + " AS " + CString(q.sql.c_str()));
                if (!Compiles(e, *db, current))
                    continue;
                present.insert(q.name);
                added = true;
            }
        }
        for (const CCrosstab& x : Crosstabs())
        {
            current = x.name.c_str();
            db->Connection().Execute("DROP VIEW IF EXISTS " + db->Quote(current));
            bool ready = true;
            for (const std::string& source : x.sources)
                ready = ready && present.count(source) != 0;
            if (!ready)
                continue;
            db->Connection().Execute("CREATE VIEW " + db->Quote(current) + " AS " +
                                     CString(CrosstabSql(*db, x).c_str()));
            Compiles(e, *db, current);
        }
    }
    catch (CDbException* ex)
    {
        e.SetLastError("The report-writer query " + current + " could not be created: " + TakeDbExceptionText(ex));
        return FALSE;
    }
    return TRUE;
}
