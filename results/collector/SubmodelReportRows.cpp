/*
 * Accumulates coefficient times activity per visit and turns the sums into numbered report rows of
 * the core periods. A unit begins with StartUnit; each of its rows then goes either through
 * TextRow, or through BeginRow, Add for its columns, and EndRow. The per-visit vectors run
 * parallel to the visit list, and the row counter and the latest numerator carry over from row to
 * row until the next StartUnit. A separate function replaces a report coefficient by its recursed
 * or tabulated value.
 */
#include "results/collector/SubmodelReportRows.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/collector/QualityStepsBridge.h"
#include "results/objects/DbModel.h"

#include <algorithm>

namespace collector
{

namespace
{

enum PRowType
{
    kTextOnly = 1,
    kTotal = 2,
    kAverage = 3,
    kRatio = 4,
};

// The digit at position 7 of the row name (a character that is not a digit
// counts as 0), or -1 when the name is shorter.
int DecimalsDigit(const CString& name)
{
    if (name.GetLength() < 8)
        return -1;
    const char ch = name[7];
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
}

} // namespace

// The coefficient stays as passed in when the recursion has no columns or when neither lookup
// finds an entry. An entry found in the first lookup ends the search, so the second serves only as
// a fallback.
void ApplyRecursedReportCoefficient(const ::CQualityCollector& q, const CString& V, const CString& L, int a,
                                    double& coefficient)
{
    const CQualityUnitState& s = q.m_state;
    const CRecursionFile& image = s.m_recursion;
    if (image.columns.empty())
        return;
    auto entry = s.m_recEntries.find(V.Mid(1, 3) + L.Right(3));
    if (entry != s.m_recEntries.end())
    {
        const float initial = entry->second.second;
        double sign = 1;
        // The recursed value takes a minus sign when the given coefficient and the initial value
        // have opposite signs: -2 against an initial 4 gives a negative quotient, so a recursed 5
        // becomes -5. An unset or zero initial value decides nothing and leaves the sign positive,
        // which also keeps zero out of the division.
        if (coefficient == -999)
            sign = -1;
        else if (coefficient != 999 && initial != static_cast<float>(kDbUnset) && initial != 0 &&
                 coefficient / initial < 0)
            sign = -1;
        coefficient = sign * RecursionValue(q, a, entry->second.first);
        return;
    }
    // A period outside the image's columns gets a blank as its letter, so the index never runs
    // past the end.
    const CString letter(a >= 0 && static_cast<std::size_t>(a) < image.columns.size() ? image.columns[a] : ' ');
    auto tv = s.m_tvProp.find(L + letter + V + letter);
    if (tv != s.m_tvProp.end())
        coefficient = (coefficient < 0 ? -1 : 1) * tv->second;
}

CSubmodelReportRows::CSubmodelReportRows(CCollectorContext& c, ::CDbModel& core,
                                         const std::vector<CCollectedPeriodVisit>& visits)
    : m_c(c), m_core(core), m_visits(visits)
{
}

char CSubmodelReportRows::Kind(const CString& strRow)
{
    if (strRow.GetLength() < 7 || strRow[0] != 'P')
        return 0;
    const char kind = strRow[4];
    return kind == 'R' || kind == 'T' || kind == 'A' || kind == 'N' || kind == 'D' ? kind : 0;
}

void CSubmodelReportRows::StartUnit(const CDbDefinition& unit, const CTableFilTable& table)
{
    // Only the addresses are kept, so unit and table must outlive the rows made from them.
    m_pUnit = &unit;
    m_pTable = &table;
    m_nCounter = 0;
    m_bNumerator = false;
    m_strNumeratorText.Empty();
    m_strNumeratorTag.Empty();
    m_numerator.assign(m_visits.size(), 0.0);
}

CString CSubmodelReportRows::RowTag(const CString& strRow) const
{
    return ExpandRowName(QualitySteps(m_c), strRow);
}

// The number is drawn once, before the loop, so the text has the same row number in every period.
void CSubmodelReportRows::TextRow(int nRow)
{
    const CString& V = m_pTable->m_arrRowNames[nRow];
    const long number = NextNumber();
    const CString text = RowText(*m_pTable, nRow);
    const CString tag = RowTag(V);
    for (CDbPeriod* period : m_c.RealPeriods())
    {
        auto row = std::make_unique<::CDbPRow>(number, m_c.m_pModel->m_nId, m_pUnit->m_nId, &m_c.m_export);
        row->m_nPRowTypeID = kTextOnly;
        row->m_strPRowText = text;
        row->m_strTag = tag;
        period->m_pRows.Add(std::move(row));
    }
}

void CSubmodelReportRows::BeginRow(int nRow)
{
    m_nRow = nRow;
    m_kind = Kind(m_pTable->m_arrRowNames[nRow]);
    m_hasData.assign(m_visits.size(), false);
    m_sum.assign(m_visits.size(), 0.0);
    m_weight.assign(m_visits.size(), 0.0);
    m_columns.clear();
}

// BeginRow must have run first, as it sizes the vectors and sets the kind tested here. An index
// beyond the visits throws from at().
void CSubmodelReportRows::Add(std::size_t nVisit, const CString& strColumn, double dCoefficient, double dActivity)
{
    m_hasData.at(nVisit) = true;
    m_sum.at(nVisit) += dCoefficient * dActivity;
    if (m_kind == 'A')
        m_weight.at(nVisit) += dActivity;
    m_columns.push_back(strColumn);
}

// Links the row to the streams whose tags are the first three characters of the collected column
// names; columns without such a stream are passed over. The reference of a stream is looked up
// first and made only when absent, so later rows add to the same one.
void CSubmodelReportRows::CrossReference(CDbPeriod& period, long nRowId)
{
    const CCollectedModel& model = *m_c.m_pModel;
    for (const CString& column : m_columns)
    {
        const CDbStream* stream = model.m_streams.FindTag(column.Left(3));
        if (!stream)
            continue;
        ::CStreamToPRowCrossReference probe(stream->m_nId, model.m_nId);
        ::CStreamToPRowCrossReference* ref = period.m_crossReferences.Find(probe);
        if (!ref)
            ref = period.m_crossReferences.InsertSorted(
                std::make_unique<::CStreamToPRowCrossReference>(stream->m_nId, model.m_nId, &m_c.m_export));
        ::CStreamToPRowCrossReference::CPRowInfo info;
        info.m_nUnitID = m_pUnit->m_nId;
        info.m_nPRowID = nRowId;
        info.m_strUnitName = m_pUnit->m_strTag;
        info.m_nRowIndex = m_nRow;
        ref->m_rows.push_back(info);
        // Sorted by row number after each insertion; the stable sort keeps entries of equal number
        // in the order they were added.
        std::stable_sort(ref->m_rows.begin(), ref->m_rows.end(),
                         [](const auto& a, const auto& b) { return a.m_nPRowID < b.m_nPRowID; });
    }
}

// Draws a number even if no period gets a row, as for an "N" row or one without data. The numbers
// can therefore have gaps, but a row has the same number in all its periods.
void CSubmodelReportRows::EndRow()
{
    const CString& V = m_pTable->m_arrRowNames[m_nRow];
    const long number = NextNumber();
    const CString text = RowText(*m_pTable, m_nRow);
    const CString tag = RowTag(V);
    const CString quality = V.Mid(1, 3);
    const int digit = DecimalsDigit(V);
    // Digits 0 to 4 are taken as they are; 5 to 9 or a short name fall back to 2 decimals for
    // averages and ratios and 0 for totals. A digit 3 gives 3 decimals for either, a 7 gives 2 or
    // 0.
    const long averageDecimals = digit >= 0 && digit < 5 ? digit : 2;
    const long totalDecimals = digit >= 0 && digit < 5 ? digit : 0;
    if (m_kind == 'N')
    {
        // The numerator of every later ratio row of the unit, per period.
        m_bNumerator = true;
        m_strNumeratorText = text;
        m_strNumeratorTag = tag;
        // Cleared first because visits without data are skipped below and would otherwise keep the
        // numerator of an earlier "N" row.
        std::fill(m_numerator.begin(), m_numerator.end(), 0.0);
    }
    const bool convertible = m_core.FindQuality(quality) != nullptr;
    bool converted = false;
    for (std::size_t p = 0; p < m_visits.size(); ++p)
    {
        if (!m_hasData[p])
            continue;
        auto row = std::make_unique<::CDbPRow>(number, m_c.m_pModel->m_nId, m_pUnit->m_nId, &m_c.m_export);
        row->m_strPRowText = text;
        row->m_strTag = tag;
        switch (m_kind)
        {
        // Activity-weighted mean: coefficients 2 and 5 at activities 10 and 20 give 120 / 30 = 4.
        // A zero weight makes no row in that period.
        case 'A':
            if (m_weight[p] == 0)
                continue;
            row->m_nPRowTypeID = kAverage;
            row->m_dActivity = m_sum[p] / m_weight[p];
            row->m_nDecimals = averageDecimals;
            break;
        case 'D':
            // A ratio needs the numerator of an earlier "N" row of the unit.
            if (m_sum[p] == 0 || !m_bNumerator)
                continue;
            row->m_nPRowTypeID = kRatio;
            // A numerator of 50 over a denominator sum of 20 gives 2.5. The row shows the
            // numerator's text, and its tag if there is one, but keeps the number of the "D" row.
            row->m_dActivity = m_numerator[p] / m_sum[p];
            row->m_strPRowText = m_strNumeratorText;
            if (!m_strNumeratorTag.IsEmpty())
                row->m_strTag = m_strNumeratorTag;
            row->m_nDecimals = averageDecimals;
            break;
        case 'N': m_numerator[p] = m_sum[p]; continue;
        case 'T':
            row->m_nPRowTypeID = kTotal;
            row->m_dActivity = 1000 * m_sum[p];
            row->m_nDecimals = totalDecimals;
            break;
        default: continue;
        }
        CDbPeriod& period = m_visits[p].period;
        // The list takes ownership here, so the conversion below works on the pointer Add returns,
        // not on the emptied row.
        const ::CDbPRow* made = period.m_pRows.Add(std::move(row));
        // Each period starts from its own copy of the number, and the unit's counter moves on once
        // after the loop, however many periods were converted.
        long counter = number;
        if (convertible && m_c.m_solution.ConvertPRowValue(&m_c.m_modelFile, period, m_core, quality, *made, counter))
            converted = true;
        CrossReference(period, number);
    }
    // The converted row took the following number.
    if (converted)
        NextNumber();
}

} // namespace collector
