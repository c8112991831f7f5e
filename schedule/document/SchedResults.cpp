// The part of the planning solution the schedule takes from the results
// database: the economic summary, the stream qualities per period, the
// material inventories and the stream descriptions of one solution. Each
// reads its Pr* tables through the results database service (an SQLite file
// or the server store) and joins them here by their keys; a table that
// cannot be read is written to the run log as message 15608 and the query
// it stood for is shown.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"

#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <variant>

namespace
{

// The rows of one table of the solution, columns found by name.
class CPrRows
{
public:
    const CResultsTable& Table() const { return m_table; }
    int Column(const char* name) const { return m_table.FindColumn(name); }
    // A column that was not found has a negative index and counts as not text, so callers can pass
    // the result of Column unchecked.
    bool IsText(const std::vector<CResultsValue>& row, int c) const
    {
        return c >= 0 && std::holds_alternative<CString>(row[static_cast<size_t>(c)]);
    }
    // Null, numeric and missing cells all give an empty string, so the caller cannot tell them
    // from an empty text.
    CString Text(const std::vector<CResultsValue>& row, int c) const
    {
        return IsText(row, c) ? std::get<CString>(row[static_cast<size_t>(c)]) : CString();
    }
    // A missing column counts as null in every row. LoadEconomicSummary relies on this: without
    // one of its columns it passes over the rows instead of reading zeros.
    bool IsNull(const std::vector<CResultsValue>& row, int c) const
    {
        return c < 0 || std::holds_alternative<std::monostate>(row[static_cast<size_t>(c)]);
    }
    // Accepts both integer and floating cells, since either may hold a number. Text, null and a
    // missing column give 0.0; use IsNull where 0 and null must be told apart.
    double Number(const std::vector<CResultsValue>& row, int c) const
    {
        if (c < 0)
            return 0.0;
        const CResultsValue& v = row[static_cast<size_t>(c)];
        if (const auto* i = std::get_if<long long>(&v))
            return static_cast<double>(*i);
        if (const auto* d = std::get_if<double>(&v))
            return *d;
        return 0.0;
    }
    // Goes through Number, so an id stored as a floating value works too. A fraction is cut
    // towards zero: 2.9 gives 2.
    long long Integer(const std::vector<CResultsValue>& row, int c) const
    {
        return static_cast<long long>(Number(row, c));
    }

    // Public because the database service fills it directly. Code that keeps pointers to rows or
    // cells relies on it staying unchanged while they are in use.
    CResultsTable m_table;
};

// Reads a table of the solution; on failure message 15608 goes to the run
// log and the query is shown.
bool ReadRows(const CSchedSettings& settings, const char* table, const CString& sql, CPrRows& rows)
{
    // The read is defined by table name and solution id alone. The sql text is never executed; it
    // just tells the user which query the failed table belonged to.
    CResultsQuery query;
    query.table = table;
    query.solutionId = settings.solutionId;
    if (Services::Get().resultsDb().ReadTable(settings.resultsDatabase, query, rows.m_table))
        return true;
    CString message;
    FormatResourceString4(message, IDS_COM_ERROR, "0x80004005", "Unspecified error", "Results database",
                          CString("The table ") + table + " could not be read");
    WriteRunMessage(message, RUNMSG_ERROR);
    ShowWarning(sql);
    return false;
}

CString Id(long long id)
{
    CString s;
    s.Format("%lld", id);
    return s;
}

// A key of the Pr tables: (node or model, case, id) within one solution.
using RowKey = std::tuple<long long, long long, long long>;
} // namespace

// Maps an unknown period code to 0, the slot that belongs to no period. LoadInventories calls
// FindPeriod directly instead, because it has to skip such rows.
int CSchedDoc::GetPeriodIndex(const CString& code) const
{
    const int k = FindPeriod(code);
    return k < 0 ? 0 : k;
}

// Turns the summary rows into printable lines: rows are sorted by type and period, gathered into
// groups of m_nPeriods, and each group gives at most one line. Lines of the margin types are
// totalled; the others are listed below the total.
BOOL CSchedDoc::LoadEconomicSummary()
{
    const CString id = Id(m_settings.solutionId);
    const CString sql = "SELECT SolutionID, EconomicSummaryTypeID, Activity, PeriodID FROM PrEconomicSummary  WHERE "
                        "SolutionID=" +
                        id + " ORDER BY EconomicSummaryTypeID,PeriodID";
    CPrRows rows;
    if (!ReadRows(m_settings, "PrEconomicSummary", sql, rows))
        return FALSE;
    const int cType = rows.Column("EconomicSummaryTypeID"), cValue = rows.Column("Activity"),
              cPeriod = rows.Column("PeriodID");
    // The table arrives without a guaranteed order, so the ORDER BY is done here. Sorting pointers
    // leaves the rows in place, and the grouping below depends on the result.
    std::vector<const std::vector<CResultsValue>*> ordered;
    for (const auto& row : rows.Table().m_rows)
        ordered.push_back(&row);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const auto* a, const auto* b)
                     {
                         return std::make_pair(rows.Integer(*a, cType), rows.Integer(*a, cPeriod)) <
                                std::make_pair(rows.Integer(*b, cType), rows.Integer(*b, cPeriod));
                     });

    m_aEconomicLines.RemoveAll();
    // A gathers the periods before the last, B holds the last period alone. B = 1e30 means that no
    // value for the last period was seen, and then the group gives no line.
    double A = 0.0, B = 1e30, TA = 0.0, TB = 0.0;
    int i = 0;
    CString D;
    bool other = false;
    std::vector<CString> margin, others;
    // Captures by reference, so it formats whatever A, B and D hold at the moment of the call; it
    // must run before they are reset.
    auto line = [&]()
    {
        CString text;
        text.Format("%20.4f  %20.4f  %20.4f  %s", A, B, A + B, D.GetString());
        return text;
    };
    for (const auto* row : ordered)
    {
        if (rows.IsNull(*row, cPeriod) || rows.IsNull(*row, cType) || rows.IsNull(*row, cValue))
            continue;
        // PeriodID counts from 0 in the table, periods here from 1: PeriodID 0 is period 1.
        const long long p = rows.Integer(*row, cPeriod) + 1;
        // A period outside the model's names no entry; such a row is passed over.
        if (p < 1 || p > m_nPeriods)
            continue;
        const long long t = rows.Integer(*row, cType);
        double v = rows.Number(*row, cValue);
        // A group ends after m_nPeriods counted rows, not on a change of type, so it is closed
        // when the next row arrives. This presumes one row per period for each type.
        if (i == m_nPeriods)
        {
            // A group without a last-period value, or one that sums to exactly zero, gives no line
            // and does not enter the totals.
            if (B != 1e30 && A + B != 0.0)
            {
                if (other)
                    others.push_back(line());
                else
                {
                    margin.push_back(line());
                    TA += A;
                    TB += B;
                }
            }
            A = 0.0;
            B = 1e30;
            i = 0;
        }
        // Counted before the type is looked up, so that the rows of an unlisted type also use up
        // their group and the following types stay aligned.
        ++i;
        other = true;
        // The activity is scaled by the length of its period: 50 in a period of length 7 counts as
        // 350. Index p fits directly because element 0 is the whole horizon.
        v *= m_aPeriodLengths[static_cast<int>(p)];
        // For each type: the string id of its label (0 for none), whether its values are summed,
        // and whether its line goes to the second list. Types 13 and 17 are not summed, so B stays
        // at 1e30 and they give no line.
        static const std::map<long long, std::tuple<UINT, bool, bool>> kTypes = {
            {7, {558, true, false}},  {8, {559, true, false}},  {9, {560, true, false}},  {10, {561, true, false}},
            {11, {562, true, false}}, {12, {563, true, false}}, {13, {564, false, true}}, {14, {570, true, true}},
            {15, {644, true, true}},  {16, {644, true, true}},  {17, {0, false, true}},
        };
        const auto it = kTypes.find(t);
        if (it == kTypes.end())
            continue;
        const auto [nText, bAdds, bOther] = it->second;
        D = nText ? LoadResourceString(nText) : CString();
        other = bOther;
        if (bAdds)
        {
            // With three periods worth 10, 20 and 30, A becomes 30 and B becomes 30, and the line
            // shows 60 as their sum. With a single period A stays 0.
            if (p == m_nPeriods)
                B = v;
            else
                A += v;
        }
    }
    if (B != 1e30 && A + B != 0.0)
        others.push_back(line());
    m_aEconomicLines.Add(LoadResourceString(IDS_ECONOMIC_SUMMARY));
    m_aEconomicLines.Add(LoadResourceString(IDS_ECONOMIC_HEADING));
    for (const CString& l : margin)
        m_aEconomicLines.Add(l);
    m_aEconomicLines.Add(
        "--------------------  --------------------  --------------------  --------------------------");
    CString totals;
    totals.Format("%20.4f  %20.4f  %20.4f  %s\n", TA, TB, TA + TB, LoadResourceString(IDS_GROSS_MARGIN).GetString());
    m_aEconomicLines.Add(totals);
    // The total covers the margin lines, not those in the second list.
    m_dEconomicTotal = TA + TB;
    if (!others.empty())
    {
        m_aEconomicLines.Add(LoadResourceString(IDS_ECONOMIC_HEADING));
        for (const CString& l : others)
            m_aEconomicLines.Add(l);
    }
    return TRUE;
}

// Joins the quality values with stream, quality and period tags and stores them in m_aStreams by
// stream, quality and period. Streams and qualities already present are reused, so a later row for
// the same place overwrites the earlier value.
BOOL CSchedDoc::LoadStreamQualities()
{
    const CString sql = "SELECT PrStream.Tag, PrQuality.Tag, PrPeriod.Tag, PrStreamQuality.Value, "
                        "PrStreamQuality.SolutionID FROM PrStreamQuality, PrStream, PrQuality, PrPeriod WHERE "
                        "(((PrStreamQuality.SolutionID)=" +
                        Id(m_settings.solutionId) + "))";
    CPrRows values, streams, qualities, periods;
    if (!ReadRows(m_settings, "PrStreamQuality", sql, values) || !ReadRows(m_settings, "PrStream", sql, streams) ||
        !ReadRows(m_settings, "PrQuality", sql, qualities) || !ReadRows(m_settings, "PrPeriod", sql, periods))
        return FALSE;
    // Tags by key: streams by (node, case, stream), qualities by (model, case,
    // quality), periods by (case, period).
    std::map<RowKey, const CResultsValue*> streamTags, qualityTags, periodTags;
    // Maps each key to the address of its Tag cell, which stays valid because the row sets live
    // until the function returns. A null first column name gives 0 as the first key part; for a
    // repeated key the first row wins. Without a Tag column the map stays empty and no value row
    // can join.
    auto index =
        [](CPrRows& rows, std::map<RowKey, const CResultsValue*>& out, const char* a, const char* b, const char* id)
    {
        const int ca = a ? rows.Column(a) : -1, cb = rows.Column(b), cid = rows.Column(id), ct = rows.Column("Tag");
        if (ct < 0)
            return;
        for (const auto& row : rows.Table().m_rows)
            out.emplace(RowKey{ca < 0 ? 0 : rows.Integer(row, ca), rows.Integer(row, cb), rows.Integer(row, cid)},
                        &row[static_cast<size_t>(ct)]);
    };
    index(streams, streamTags, "NodeID", "CaseID", "StreamID");
    index(qualities, qualityTags, "ModelID", "CaseID", "QualityID");
    index(periods, periodTags, nullptr, "CaseID", "PeriodID");
    // Returns null both for a key that is not there and for a tag that is not text, so the caller
    // needs one test for either case.
    auto tagOf = [](const std::map<RowKey, const CResultsValue*>& tags, const RowKey& key) -> const CString*
    {
        const auto it = tags.find(key);
        return it != tags.end() ? std::get_if<CString>(it->second) : nullptr;
    };
    const int cNode = values.Column("NodeID"), cCase = values.Column("CaseID"), cStream = values.Column("StreamID"),
              cQuality = values.Column("QualityID"), cPeriod = values.Column("PeriodID"),
              cValue = values.Column("Value");
    for (const auto& row : values.Table().m_rows)
    {
        const long long node = values.Integer(row, cNode), caseId = values.Integer(row, cCase);
        const CString* stream = tagOf(streamTags, {node, caseId, values.Integer(row, cStream)});
        // The value row has no model id of its own in use here; its node id is matched against the
        // ModelID of the quality.
        const CString* quality = tagOf(qualityTags, {node, caseId, values.Integer(row, cQuality)});
        const CString* period = tagOf(periodTags, {0, caseId, values.Integer(row, cPeriod)});
        // Acts as an inner join: a value lacking any of its three tags is passed over without an
        // error.
        if (!stream || !quality || !period)
            continue;
        const int k = GetPeriodIndex(*period);
        const double value = values.Number(row, cValue);
        // A linear search, because streams are appended during the loop and the array is not
        // sorted until the end.
        CVRKStreamObject* s = nullptr;
        for (int i = 0; i < m_aStreams.GetSize() && !s; ++i)
            if (m_aStreams[i]->m_strName == *stream)
                s = m_aStreams[i];
        if (!s)
            m_aStreams.Add(s = new CVRKStreamObject(*stream));
        CVRKQrQualityObject* q = nullptr;
        for (int i = 0; i < s->m_arrQualities.GetSize() && !q; ++i)
            if (s->m_arrQualities[i]->m_strName == *quality)
                q = s->m_arrQualities[i];
        if (!q)
        {
            s->m_arrQualities.Add(q = new CVRKQrQualityObject(*quality));
            // One slot more than there are periods: 1 to m_nPeriods hold the periods, slot 0 takes
            // values whose period code is unknown. All start at 0.0, so a period without a row
            // reads as zero.
            q->m_arrValues.SetSize(m_nPeriods + 1);
            for (int j = 0; j <= m_nPeriods; ++j)
                q->m_arrValues[j] = 0.0;
        }
        if (k < q->m_arrValues.GetSize())
            q->m_arrValues[k] = value;
    }
    // Has to come last. LoadStreamDescriptions looks streams up by binary search and needs this
    // order.
    m_aStreams.Sort(ElementCompare<CVRKStreamObject>);
    return TRUE;
}

// Joins inventories with streams, periods and bases, then stores closing, target and penalty cost
// per period in the material objects, and the opening once. Materials are looked up, not created.
BOOL CSchedDoc::LoadInventories()
{
    const CString sql = "SELECT PrPeriod.Tag, PrStream.Tag, PrInventory.Opening, PrInventory.Closing, "
                        "PrInventory.Target, PrInventory.MinValue, PrInventory.MaxValue, PrVWBasis.Description, "
                        "PrInventory.PenaltyCost FROM PrInventory, PrStream, PrPeriod, PrVWBasis WHERE "
                        "(((PrInventory.SolutionID)=" +
                        Id(m_settings.solutionId) + "))";
    CPrRows inventories, streams, periods, bases;
    if (!ReadRows(m_settings, "PrInventory", sql, inventories) || !ReadRows(m_settings, "PrStream", sql, streams) ||
        !ReadRows(m_settings, "PrPeriod", sql, periods))
        return FALSE;
    // PrVWBasis holds no solution column: read whole.
    {
        CResultsQuery query;
        query.table = "PrVWBasis";
        if (!Services::Get().resultsDb().ReadTable(m_settings.resultsDatabase, query, bases.m_table))
            return ReadRows(m_settings, "PrVWBasis", sql, bases) ? TRUE : FALSE;
    }
    // Here the tags are copied, and a repeated key keeps its last row, whereas LoadStreamQualities
    // keeps the first.
    std::map<RowKey, CString> streamTags, periodTags;
    std::map<long long, const CResultsValue*> basisTexts;
    {
        const int cn = streams.Column("NodeID"), cc = streams.Column("CaseID"), ci = streams.Column("StreamID"),
                  ct = streams.Column("Tag");
        for (const auto& row : streams.Table().m_rows)
            if (streams.IsText(row, ct))
                streamTags[{streams.Integer(row, cn), streams.Integer(row, cc), streams.Integer(row, ci)}] =
                    streams.Text(row, ct);
        const int pc = periods.Column("CaseID"), pi = periods.Column("PeriodID"), pt = periods.Column("Tag");
        for (const auto& row : periods.Table().m_rows)
            if (periods.IsText(row, pt))
                periodTags[{0, periods.Integer(row, pc), periods.Integer(row, pi)}] = periods.Text(row, pt);
        const int bi = bases.Column("VWBasisID"), bd = bases.Column("Description");
        // Without a Description column this map stays empty, and then no inventory row passes the
        // join below.
        for (const auto& row : bases.Table().m_rows)
            if (bd >= 0)
                basisTexts[bases.Integer(row, bi)] = &row[static_cast<size_t>(bd)];
    }
    const int cNode = inventories.Column("NodeID"), cCase = inventories.Column("CaseID"),
              cStream = inventories.Column("StreamID"), cPeriod = inventories.Column("PeriodID"),
              cBasis = inventories.Column("VWBasisID"), cOpen = inventories.Column("Opening"),
              cClose = inventories.Column("Closing"), cTarget = inventories.Column("Target"),
              cCost = inventories.Column("PenaltyCost");
    for (const auto& row : inventories.Table().m_rows)
    {
        const long long caseId = inventories.Integer(row, cCase);
        const auto stream =
            streamTags.find({inventories.Integer(row, cNode), caseId, inventories.Integer(row, cStream)});
        const auto period = periodTags.find({0, caseId, inventories.Integer(row, cPeriod)});
        const auto basis = basisTexts.find(inventories.Integer(row, cBasis));
        // The inner joins: a row without its stream, period or basis is no row.
        if (stream == streamTags.end() || period == periodTags.end() || basis == basisTexts.end())
            continue;
        // Rows of an unknown period, and of index 0, are skipped, since the arrays below are
        // filled for real periods from 1.
        const int k = FindPeriod(period->second);
        if (k < 1)
            continue;
        const CString* basisText = std::get_if<CString>(basis->second);
        const char letter = basisText && !basisText->IsEmpty() ? (*basisText)[0] : (m_bVolumeBasis ? 'Y' : 'W');
        // When the document is not on volume basis, streams whose basis text starts with V are
        // noted by name, once each. This happens before the material lookup, so a stream without a
        // material is noted too.
        if (!m_bVolumeBasis && letter == 'V' && !m_listVolumeBasisNames.Find(stream->second))
            m_listVolumeBasisNames.AddTail(stream->second);
        // Materials are filed under their balance row name, so the stream tag is converted before
        // the lookup. A stream without such a material is passed over.
        CVRKMaterialObject* m = FindMaterial(GetBalanceRowName(stream->second));
        if (!m)
            continue;
        // The opening is a single value per material, taken from the first period; the openings of
        // later periods are ignored.
        if (k == 1)
            m->m_dOpen = inventories.Number(row, cOpen);
        // Grows the array when the period does not fit: for period 4 and size 3 it is set to size
        // 5, so that index 4 exists.
        auto set = [k](CVRKDoubleArray& a, double v)
        {
            if (k >= a.GetSize())
                a.SetSize(k + 1);
            a[k] = v;
        };
        set(m->m_arrClose, inventories.Number(row, cClose));
        set(m->m_arrTarget, inventories.Number(row, cTarget));
        set(m->m_arrPCost, inventories.Number(row, cCost));
    }
    return TRUE;
}

// Puts the descriptions on streams already in m_aStreams and records the tags in m_mapStreamIds.
// Expects LoadStreamQualities to have run, as that fills and sorts m_aStreams.
BOOL CSchedDoc::LoadStreamDescriptions()
{
    const CString sql = "SELECT Tag, Description FROM PrStream WHERE SolutionID=" + Id(m_settings.solutionId);
    CPrRows rows;
    if (!ReadRows(m_settings, "PrStream", sql, rows))
        return FALSE;
    const int cTag = rows.Column("Tag"), cDescription = rows.Column("Description");
    for (const auto& row : rows.Table().m_rows)
    {
        const CString tag = rows.Text(row, cTag);
        if (tag.IsEmpty())
            continue; // a stream without a tag names nothing
        const CString description = rows.Text(row, cDescription);
        CVRKStreamObject key(tag);
        // The search compares against a temporary stream built from the tag alone. A tag not found
        // here adds nothing to m_aStreams, but still gets its map entry below.
        if (CVRKStreamObject* stream = m_aStreams.BinarySearch(&key))
            stream->m_strDescription = description;
        // One tag can occur in several rows, as streams are keyed by node and case. The map keeps
        // the description of the first row, while the stream object above takes that of the last.
        if (m_mapStreamIds.find(tag) == m_mapStreamIds.end())
        {
            // The map holds this object by plain pointer, so creating it just for new tags also
            // avoids losing an earlier one.
            auto* id = new CStrmIdObject;
            id->m_strName = tag;
            id->m_strDescription = description;
            m_mapStreamIds[tag] = id;
        }
    }
    return TRUE;
}
