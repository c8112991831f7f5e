#include "modeldb/SpecialTableReaders.h"

#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseTable.h"
#include "model/QuorModelFile.h"
#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDbCaseRecords.h"
#include "modeldb/ModelDbReadContext.h"
#include "platform/db/DbRecordset.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr double kMissing = 1e30;

// Joins of a table on its id and the model.
CString On(const char* a, const char* aKey, const char* b, const char* bKey)
{
    return CString(" AND (") + a + "." + aKey + " = " + b + "." + bKey + ") AND (" + a + ".MODELID = " + b +
           ".MODELID)";
}

bool Number(const CDbValue& v, double& out)
{
    if (v.IsNull() || v.GetKind() == CDbValue::kindText)
        return false;
    out = v.AsDouble();
    return true;
}

bool Integer(const CDbValue& v, int& out)
{
    if (v.IsNull() || v.GetKind() == CDbValue::kindText)
        return false;
    out = static_cast<int>(v.AsInt());
    return true;
}

double NumberOrMissing(const CDbValue& v)
{
    double value = kMissing;
    Number(v, value);
    return value;
}

bool Extended(const CModelDbReadContext& ctx)
{
    return ctx.model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

// The case number of a record's CASEID; false for a NULL (record skipped).
bool CaseOf(const CDbValue& v, int& nCase)
{
    if (v.IsNull())
        return false;
    nCase = static_cast<int>(v.AsInt());
    return true;
}

// The case table a case record of the table goes to, or null when the record
// is to be dropped (no case running, case not involved, modifications built).
CCaseTable* CaseTableFor(CModelDbReadContext& ctx, int nCase)
{
    CAssembledCase* assembled = AssembledCaseForRecord(ctx.model, nCase, true);
    return assembled == nullptr ? nullptr : CaseTableIn(*assembled, ctx.table);
}

void AddCaseValue(const CModelDbReadContext& ctx, CCaseTable& table, const CString& row, const CString& column,
                  double value)
{
    table.m_arrValues.Add(
        new CCaseValue(CaseRecordKey(ctx.model, row), CaseRecordKey(ctx.model, column), value, nullptr, -1));
}

int ReadIndex(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    auto rs = ctx.Run(BindModelQuery(
        "SELECT Q.QUALITYTAG" + s.As("QUALITY") + ", Q2.QUALITYTAG" + s.As("Index") +
            ", V.QUALITYVALUE, V.INDEXVALUE, V.SEQUENCEORDER FROM EE_QUALITYINDEXVALUES V, EE_QUALITIES Q,"
            " EE_QUALITIES Q2 WHERE (1 = 1)" +
            On("V", "QUALITYID", "Q", "QUALITYID") + On("V", "INDEXID", "Q2", "QUALITYID") + " AND (V.MODELID={M})",
        ctx.modelId));
    if (!rs)
        return 10;
    struct Point
    {
        int sequence;
        double index, quality;
    };
    struct Pair
    {
        CString quality, index;
        std::vector<Point> points;
    };
    std::vector<Pair> pairs;
    std::map<std::string, std::size_t> pairOf;
    std::vector<int> sequences;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString quality, index;
        double qualityValue = 0, indexValue = 0;
        int sequence = 0;
        if (!TextOf(rs->GetValue(0), quality) || !TextOf(rs->GetValue(1), index) ||
            !Number(rs->GetValue(2), qualityValue) || !Number(rs->GetValue(3), indexValue) ||
            !Integer(rs->GetValue(4), sequence))
            continue;
        auto [it, added] = pairOf.emplace(quality.str(), pairs.size());
        if (added)
            pairs.push_back({quality, index, {}});
        Pair& pair = pairs[it->second];
        for (const Point& p : pair.points)
            if (p.sequence == sequence)
            {
                CString number;
                number.Format("%d", sequence);
                table.m_refusedKey = quality;
                ctx.refusal = "Table INDEX of model " + ctx.model.m_strModelName + ": quality " + quality +
                              " has the sequence number " + number + " twice.";
                ctx.SayRefusal(ctx.refusal);
                return 16;
            }
        pair.points.push_back({sequence, indexValue, qualityValue});
        if (std::find(sequences.begin(), sequences.end(), sequence) == sequences.end())
            sequences.push_back(sequence);
    }
    std::sort(sequences.begin(), sequences.end());
    for (int sequence : sequences)
    {
        CString key;
        key.Format("%d", sequence);
        table.AppendColumn(key);
    }
    for (Pair& pair : pairs)
    {
        std::stable_sort(pair.points.begin(), pair.points.end(),
                         [](const Point& a, const Point& b) { return a.sequence < b.sequence; });
        const int qualityRow = table.AppendRow(pair.quality, pair.quality);
        const int indexRow = table.AppendRow(pair.index, pair.index);
        for (const Point& p : pair.points)
        {
            const int column =
                static_cast<int>(std::lower_bound(sequences.begin(), sequences.end(), p.sequence) - sequences.begin());
            table.AddValue(qualityRow, column, p.quality);
            table.AddValue(indexRow, column, p.index);
        }
    }
    return 0;
}

int ReadCurves(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto rs = ctx.Run(BindModelQuery("SELECT MODELID, CURVENUMBER, SEQUENCEORDER, XVALUE, YVALUE FROM EE_CURVEDATA"
                                     " WHERE (MODELID={M})",
                                     ctx.modelId));
    if (!rs)
        return 10;
    struct Point
    {
        int sequence;
        double x, y;
    };
    std::map<int, std::vector<Point>> curves; // by number, ascending
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int number = 0, sequence = 0;
        double x = 0, y = 0;
        if (!Integer(rs->GetValue(1), number) || !Integer(rs->GetValue(2), sequence) || !Number(rs->GetValue(3), x) ||
            !Number(rs->GetValue(4), y))
            continue;
        curves[number].push_back({sequence, x, y});
    }
    for (auto& [number, points] : curves)
    {
        std::stable_sort(points.begin(), points.end(),
                         [](const Point& a, const Point& b) { return a.sequence < b.sequence; });
        CString x, y;
        x.Format("X%03d", number);
        y.Format("Y%03d", number);
        const int xRow = table.AppendRow(x, CString());
        const int yRow = table.AppendRow(y, CString());
        for (std::size_t j = 0; j < points.size(); ++j)
        {
            CString key;
            key.Format("%d", static_cast<int>(j + 1));
            const int column = table.FindOrAddColumn(key);
            table.AddValue(xRow, column, points[j].x);
            table.AddValue(yRow, column, points[j].y);
        }
    }
    return 0;
}

int ReadAdditives(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto rs = ctx.Run(BindModelQuery(
        "SELECT A.CASEID, A.LEVELINDICATOR, Q.QUALITYTAG, U.UTILITYTAG, A.QUANTITY, A.SUSCEPTIBILITY"
        " FROM EE_BLENDADDITIVES A, EE_QUALITIES Q, EE_UTILITIES U WHERE (1 = 1)" +
            On("A", "QUALITYID", "Q", "QUALITYID") + On("A", "UTILITYID", "U", "UTILITYID") + " AND (A.MODELID={M})",
        ctx.modelId));
    if (!rs)
        return 10;
    struct Additive
    {
        CString level, quality, utility;
        double quantity, susceptibility;
    };
    std::vector<Additive> additives;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int nCase = 0;
        if (!CaseOf(rs->GetValue(0), nCase))
            continue;
        Additive a;
        if (!TextOf(rs->GetValue(1), a.level) || !TextOf(rs->GetValue(2), a.quality) ||
            !TextOf(rs->GetValue(3), a.utility))
            continue;
        a.quantity = NumberOrMissing(rs->GetValue(4));
        a.susceptibility = NumberOrMissing(rs->GetValue(5));
        if (nCase < 1)
        {
            additives.push_back(a);
            continue;
        }
        if (CCaseTable* caseTable = CaseTableFor(ctx, nCase))
        {
            AddCaseValue(ctx, *caseTable, a.level, a.utility, a.quantity);
            AddCaseValue(ctx, *caseTable, a.level, "SUS", a.susceptibility);
            AddCaseValue(ctx, *caseTable, a.level, a.quality, 1.0);
        }
    }
    // Utility columns in order of first use, then SUS, then the qualities.
    std::vector<int> rows;
    for (const Additive& a : additives)
    {
        const int row = table.AppendRow(a.level, a.level);
        rows.push_back(row);
        table.AddValue(row, table.FindOrAddColumn(a.utility), a.quantity);
    }
    for (std::size_t i = 0; i < additives.size(); ++i)
    {
        table.AddValue(rows[i], table.FindOrAddColumn("SUS"), additives[i].susceptibility);
        table.AddValue(rows[i], table.FindOrAddColumn(additives[i].quality), 1.0);
    }
    return 0;
}

int ReadRatios(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    auto rs = ctx.Run(BindModelQuery("SELECT R.CASEID, R.RATIOROWNAME" + s.As("ROWNAMES") + ", R.RATIONAME" +
                                         s.As("COLNAMES") + ", P.PERIODTAG" + s.As("PERIOD") + ", R.RATIOVALUE" +
                                         s.As("VALUE") + " FROM EE_COLUMNRATIOS R, EE_PERIODS P WHERE (1 = 1)" +
                                         On("R", "PERIODID", "P", "PERIODID") + " AND (R.MODELID={M})",
                                     ctx.modelId));
    if (!rs)
        return 10;
    const CString separator = Extended(ctx) ? ":" : "";
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int nCase = 0;
        if (!CaseOf(rs->GetValue(0), nCase))
            continue;
        CCaseTable* caseTable = nullptr;
        if (nCase >= 1 && (caseTable = CaseTableFor(ctx, nCase)) == nullptr)
            continue;
        CString rowKey, ratio, period;
        if (!TextOf(rs->GetValue(1), rowKey))
            continue;
        const int row = caseTable == nullptr ? table.FindOrAddRow(rowKey, CString()) : -1;
        if (!TextOf(rs->GetValue(2), ratio) || !TextOf(rs->GetValue(3), period))
            continue;
        const CString column = period == "*" ? ratio : ratio + separator + period;
        const double value = NumberOrMissing(rs->GetValue(4));
        if (caseTable != nullptr)
            AddCaseValue(ctx, *caseTable, rowKey, column, value);
        else
            table.AddValue(row, table.FindOrAddColumn(column), value);
    }
    return 0;
}

int ReadGasPlants(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    auto rs = ctx.Run(BindModelQuery("SELECT " + s.Cat({"G.GASPLANTTAG", CModelDbSql::Lit(":"), "S.SUBMODELTAG"}) +
                                         s.As("ROWNAMES") + ", M.MATERIALTAG" + s.As("COLNAMES") +
                                         " FROM EE_GASPLANT G, EE_SUBMODELS S, EE_MATERIALS M WHERE (1 = 1)" +
                                         On("G", "SUBMODELID", "S", "SUBMODELID") +
                                         On("G", "MATERIALID", "M", "MATERIALID") + " AND (G.MODELID={M})",
                                     ctx.modelId));
    if (!rs)
        return 10;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString rowKey, material;
        if (!TextOf(rs->GetValue(0), rowKey))
            continue;
        const int row = table.FindOrAddRow(rowKey, CString());
        if (!TextOf(rs->GetValue(1), material))
            continue;
        table.AddValue(row, table.FindOrAddColumn(material), 1.0);
    }
    return 0;
}

int ReadAssayLibrary(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    CArray<LONG, LONG>& ids = ctx.model.m_crudeUnitSubmodelIds;
    ids.RemoveAll();
    // The crude units (one CRUDEUNITFLAG rule: given and not 0) in report
    // order, so each keeps its assay table whatever the server's row order.
    const CString tag = Extended(ctx) ? CString("SUBMODELTAG") : s.Substr("SUBMODELTAG", 2, 999);
    auto rs = ctx.Run(BindModelQuery("SELECT " + tag + s.As("ROWNAMES") + ", DESCRIPTION" + s.As("TEXT") +
                                         ", SUBMODELID FROM EE_SUBMODELS WHERE (CRUDEUNITFLAG IS NOT NULL)"
                                         " AND (CRUDEUNITFLAG <> 0) AND (MODELID={M}) ORDER BY REPORTORDER",
                                     ctx.modelId));
    if (!rs)
        return 10;
    int i = 0;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString unit, text;
        int id = 0;
        if (!TextOf(rs->GetValue(0), unit) || !TextOf(rs->GetValue(1), text) || !Integer(rs->GetValue(2), id))
            continue;
        CString key = "ASSAYS";
        if (i > 0)
            key.Format("ASSAY%d", i + 1);
        const int row = table.AppendRow(key, text);
        table.AddValue(row, table.AppendColumn(unit), 1.0);
        ids.Add(id);
        ++i;
    }
    return 0;
}

int ReadReportTable(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto masks = ctx.Run(BindModelQuery("SELECT MODELID, MASKTYPE, MASKSTRING FROM EE_ROWCOLUMNMASKS"
                                        " WHERE (MODELID={M})",
                                        ctx.modelId));
    if (!masks)
        return 10;
    struct MaskKind
    {
        const char* type;
        const char* format;
        int counter;
    };
    MaskKind kinds[] = {{"PR", "RMASK%03d", 1}, {"PC", "CMASK%03d", 1}, {"TR", "TRMASK%d", 1}, {"TC", "TCMASK%d", 1}};
    for (; !masks->IsEOF(); masks->MoveNext())
    {
        CString type, mask;
        if (!TextOf(masks->GetValue(1), type) || !TextOf(masks->GetValue(2), mask))
            continue;
        // A mask of another kind has no row name and is left out.
        for (MaskKind& kind : kinds)
            if (type == kind.type)
            {
                CString key;
                key.Format(kind.format, kind.counter++);
                table.AppendRow(key, mask);
                break;
            }
    }
    const std::pair<const char*, const char*> levels[] = {{"SUP", "S"}, {"ERROR", "E"}, {"WARNING", "D"}};
    for (const auto& [column, letter] : levels)
    {
        const int c = table.AppendColumn(column);
        auto rs = ctx.Run(BindModelQuery(CString("SELECT MODELID, ERRORWARNINGCODE, ERRORWARNINGTYPE"
                                                 " FROM EE_ALTEREDERRORLEVELS WHERE (ERRORWARNINGTYPE = ") +
                                             CModelDbSql::Lit(letter) + ") AND (MODELID={M})",
                                         ctx.modelId));
        if (!rs)
            return 10;
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CString code;
            if (!TextOf(rs->GetValue(1), code))
                continue;
            table.AddValue(table.AppendRow(code, code), c, 1.0);
        }
    }
    auto costs = ctx.Run(BindModelQuery("SELECT MODELID, COSTROWNAME, COSTTEXT, COSTVALUE"
                                        " FROM EE_FIXEDCOSTREPORTENTRIES WHERE (MODELID={M})",
                                        ctx.modelId));
    if (!costs)
        return 10;
    const int value = table.AppendColumn("VAL");
    for (; !costs->IsEOF(); costs->MoveNext())
    {
        CString name, text;
        if (!TextOf(costs->GetValue(1), name) || !TextOf(costs->GetValue(2), text))
            continue;
        table.AddValue(table.AppendRow(name, text), value, NumberOrMissing(costs->GetValue(3)));
    }
    return 0;
}

int ReadBlendTargets(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    auto rs = ctx.Run(BindModelQuery(
        "SELECT T.CASEID, M.MATERIALTAG" + s.As("ROWNAMES") + ", M2.MATERIALTAG" + s.As("BLENDS") +
            ", T.RECIPEVALUE, T.UPPENALTY, T.DOWNPENALTY FROM EE_BLENDTARGETS T, EE_MATERIALS M, EE_MATERIALS M2"
            " WHERE (1 = 1)" +
            On("T", "COMPONENTMATERIALID", "M", "MATERIALID") + On("T", "MATERIALID", "M2", "MATERIALID") +
            " AND (T.MODELID={M})",
        ctx.modelId));
    if (!rs)
        return 10;
    const CString separator = Extended(ctx) ? ":" : "";
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        int nCase = 0;
        if (!CaseOf(rs->GetValue(0), nCase))
            continue;
        CCaseTable* caseTable = nullptr;
        if (nCase >= 1 && (caseTable = CaseTableFor(ctx, nCase)) == nullptr)
            continue;
        CString component, blend;
        if (!TextOf(rs->GetValue(1), component))
            continue;
        const int row = caseTable == nullptr ? table.FindOrAddRow(component, CString()) : -1;
        if (!TextOf(rs->GetValue(2), blend))
            continue;
        const CString columns[] = {blend, "U" + separator + blend, "D" + separator + blend};
        for (int f = 0; f < 3; ++f)
        {
            double value = 0;
            if (!Number(rs->GetValue(3 + f), value))
                continue;
            if (caseTable != nullptr)
                AddCaseValue(ctx, *caseTable, component, columns[f], value);
            else
                table.AddValue(row, table.FindOrAddColumn(columns[f]), value);
        }
    }
    return 0;
}

int ReadPropertyRanges(CModelDbReadContext& ctx, CGatheredTable& table)
{
    auto rs = ctx.Run(BindModelQuery(
        "SELECT M.MATERIALTAG, M.DESCRIPTION, Q.QUALITYTAG, R.MINVALUE, R.MAXVALUE"
        " FROM EE_BLENDCOMPONENTPROPRANGES R, EE_MATERIALS M, EE_QUALITIES Q WHERE (1 = 1)" +
            On("R", "MATERIALID", "M", "MATERIALID") + On("R", "QUALITYID", "Q", "QUALITYID") + " AND (R.MODELID={M})",
        ctx.modelId));
    if (!rs)
        return 10;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString material, text, quality;
        if (!TextOf(rs->GetValue(0), material))
            continue;
        if (material == "...")
            material = "DEFAULT";
        TextOf(rs->GetValue(1), text);
        const int row = table.FindOrAddRow(material, text);
        if (!TextOf(rs->GetValue(2), quality))
            continue;
        double value = 0;
        if (Number(rs->GetValue(3), value))
            table.AddValue(row, table.FindOrAddColumn("N:" + quality), value);
        if (Number(rs->GetValue(4), value))
            table.AddValue(row, table.FindOrAddColumn("X:" + quality), value);
    }
    return 0;
}

// An assay table (ASSAYS, ASSAY2, ASSAY3 ...) of the crude unit at that
// place in the model's crude-unit list (as ASSAYLIB lists them).
int ReadAssayTable(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CArray<LONG, LONG>& units = ctx.model.m_crudeUnitSubmodelIds;
    int index = 0;
    if (ctx.table != "ASSAYS")
    {
        const std::string digits = ctx.table.Mid(5).str();
        std::size_t n = 0;
        while (n < digits.size() && n < 9 && digits[n] >= '0' && digits[n] <= '9')
            ++n;
        index = (n == 0 ? 0 : std::stoi(digits.substr(0, n))) - 1;
    }
    if (units.GetSize() == 0 || index < 0 || index >= units.GetSize())
    {
        CString count;
        count.Format("%d", static_cast<int>(units.GetSize()));
        ctx.refusal = "Table " + ctx.table + " of model " + ctx.model.m_strModelName +
                      " names no crude unit of the model (it has " + count + ").";
        ctx.SayRefusal(ctx.refusal);
        return 10;
    }
    const std::vector<CModelDbQuery> queries = BuildAssayQueries(ctx.model, ctx.sql, units[index]);
    for (std::size_t q = 0; q < queries.size(); ++q)
    {
        auto rs = ctx.Run(queries[q]);
        if (!rs)
            return 10;
        const int rowField = q == 3 ? 0 : 1;
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            CString rowKey, column;
            int row = -1, col = -1;
            // The crude yields register their column before their row.
            if (q == 0)
            {
                if (!TextOf(rs->GetValue(rowField + 1), column))
                    continue;
                col = table.FindOrAddColumn(column);
                if (!TextOf(rs->GetValue(rowField), rowKey))
                    continue;
                row = table.FindOrAddRow(rowKey, CString());
            }
            else
            {
                if (!TextOf(rs->GetValue(rowField), rowKey))
                    continue;
                row = table.FindOrAddRow(rowKey, CString());
                if (!TextOf(rs->GetValue(rowField + 1), column))
                    continue;
                col = table.FindOrAddColumn(column);
            }
            table.AddValue(row, col, NumberOrMissing(rs->GetValue(rowField + 2)));
        }
    }
    return 0;
}

// The process limits (rows Z: and the limit) and the quality process limits
// (rows Z:, the quality, ":" and the limit): MIN, MAX and P: per period.
int ReadProcessLimits(CModelDbReadContext& ctx, CGatheredTable& table)
{
    const CModelDbSql& s = ctx.sql;
    const CString z = CModelDbSql::Lit("Z:");
    auto part = [&](const char* table, const CString& key, const char* extraTable, const CString& extraJoin,
                    const char* maxColumn)
    {
        return "SELECT PD.PERIODTAG, " + key + s.As("ROWNAMES") + ", PL.DESCRIPTION, L.MINVALUE, L." + maxColumn +
               ", L.REPORTVALUE" + s.As("REPORT") + ", L.PENALTYVALUE FROM " + table +
               " L, EE_PROCLIM PL, EE_PERIODS PD" + extraTable + " WHERE (1 = 1)" +
               On("L", "LIMITID", "PL", "LIMITID") + On("L", "PERIODID", "PD", "PERIODID") + extraJoin +
               " AND (L.MODELID={M})";
    };
    auto rs = ctx.Run(BindModelQuery(
        part("EE_PROCLIMLIMITS", s.Cat({z, "PL.LIMITTAG"}), "", CString(), "MAXVALUE") + " UNION " +
            part("EE_PROCLIMQUALPROCLIM", s.Cat({z, "Q.QUALITYTAG", CModelDbSql::Lit(":"), "PL.LIMITTAG"}),
                 ", EE_QUALITIES Q", On("L", "QUALITYID", "Q", "QUALITYID"), "MAXVALUE"),
        ctx.modelId));
    if (!rs)
        return 10;
    static const char* const kColumns[] = {"MIN", "MAX", "P:"};
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CString key, text, period;
        if (!TextOf(rs->GetValue(1), key))
            continue;
        TextOf(rs->GetValue(2), text);
        const int row = table.FindOrAddRow(key, text);
        if (!TextOf(rs->GetValue(0), period))
            continue;
        const CString suffix = period == "*" ? CString() : ":" + period;
        const int fields[] = {3, 4, 6};
        for (int f = 0; f < 3; ++f)
        {
            double value = 0;
            if (Number(rs->GetValue(fields[f]), value))
                table.AddValue(row, table.FindOrAddColumn(kColumns[f] + suffix), value);
        }
    }
    return 0;
}

using Reader = int (*)(CModelDbReadContext&, CGatheredTable&);

const std::map<std::string, Reader>& Readers()
{
    static const std::map<std::string, Reader> readers = {
        {"INDEX", ReadIndex},           {"CURVE", ReadCurves},         {"ADDITIVE", ReadAdditives},
        {"RATIO", ReadRatios},          {"GASPLANT", ReadGasPlants},   {"ASSAYLIB", ReadAssayLibrary},
        {"REPORT", ReadReportTable},    {"BLNTARG", ReadBlendTargets}, {"PROPRNG", ReadPropertyRanges},
        {"PROCLIM", ReadProcessLimits},
    };
    return readers;
}

} // namespace

bool IsAssayTableName(const CString& tableName)
{
    return tableName.Left(5) == "ASSAY" && tableName != "ASSAYLIB";
}

bool IsSpecialModelDbTable(const CString& tableName)
{
    return Readers().count(tableName.str()) != 0 || IsAssayTableName(tableName);
}

int GatherSpecialModelDbTable(CModelDbReadContext& ctx, const CString& tableName, CGatheredTable& table)
{
    if (IsAssayTableName(tableName))
        return ctx.model.IsGlobal() ? 0 : ReadAssayTable(ctx, table);
    auto it = Readers().find(tableName.str());
    return it == Readers().end() ? 20 : it->second(ctx, table);
}
