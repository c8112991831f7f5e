// Stream qualities of one model: recursed and calculated qualities from the
// recursion image, the general recursion entries, susceptibilities and
// updated distributions between them, then the fixed qualities of BLNXXX.

#include "formats/FixedFields.h"
#include "formats/RunFiles.h"
#include "formats/TransDatFile.h"
#include "model/QuorModelFile.h"
#include "results/collector/QualityCollector.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{

CString Trimmed(const std::string& s)
{
    CString t(s.c_str());
    t.TrimRight();
    return t;
}

CString LetterText(char letter)
{
    return letter == ' ' || letter == '\0' ? CString() : CString(letter);
}

// The first present cell of a row of a table at a column; negative indexes skip.
bool TakeCell(const CTableFilTable& t, int row, int column, double& out)
{
    if (row < 0 || column < 0)
        return false;
    const float v = t.CellAt(row, column);
    if (!Present(v))
        return false;
    out = v;
    return true;
}

CString UpdatedColumnName(CQualityCollector& c, const CString& firstName, char letter)
{
    return "Q" + Mid(firstName, 1, 6) + LetterText(letter) + c.m_pModel->m_strDisplayTag;
}

void AddUpdatedQuality(CQualityCollector& c, CDbPeriod& r, const CString& firstName, char letter, double value)
{
    auto u = std::make_unique<CDbStreamQuality>(0, c.m_pModel->m_nId, c.m_state.m_nUpdateCounter++, &c.m_export);
    u->m_dValue = value;
    u->m_strColumnName = UpdatedColumnName(c, firstName, letter);
    r.m_updatedQualities.Add(std::move(u));
}

bool OutputMps(CQualityCollector& c)
{
    return c.Settings().m_OutputMpsDatabaseTables.GetValue() != 0;
}

// The quality of a tag, looked up only when the tag changed since the last item.
CDbQuality* QualityOfItem(CQualityCollector& c, const CString& tag, CDbQuality* last)
{
    if (tag == c.m_state.m_strLastQuality)
        return last;
    c.m_state.m_strLastQuality = tag;
    return c.m_pModel->FindQuality(tag);
}

CDbQuality* MakeNonlinearQuality(CQualityCollector& c, const CString& tag)
{
    auto q = std::make_unique<CDbQuality>(static_cast<long>(c.m_pModel->m_qualities.GetSize()) + 1, &c.m_export);
    q->m_nReportOrder = q->m_nId;
    q->m_strTag = q->m_strTagCopy = q->m_strDomainTag = tag;
    q->m_strReportTag = c.StreamAlias(tag);
    q->m_strUtilityTag = " ";
    q->m_nVWBasisID = IsWeightBasisQuality(c, tag) ? 0 : 1;
    CDbQuality* made = c.m_pModel->m_qualities.Add(std::move(q));
    c.m_pModel->m_qualities.Sort();
    return made;
}

void RecursedQualities(CQualityCollector& c, const CTableFilTable& pguess, bool bPguess, const CTableFilTable& pgper)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    const int end = std::min<int>(image.bounds[0], static_cast<int>(image.ItemCount()));
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    const bool qlav = c.MainSettings().m_UseQlavOn.GetValue() != 0;
    CDbQuality* quality = nullptr;
    int pgColumn = -1;
    for (int i = 0; i < end; ++i)
    {
        const CString name = Trimmed(image.firstNames[static_cast<size_t>(i)]);
        CString qualityTag = Mid(name, 1, 3), streamTag = Mid(name, 4, 3);
        if (venk && name.GetLength() > 9)
        {
            qualityTag = Mid(name, 1, 6);
            streamTag = Mid(name, 7, 3);
        }
        CDbStream* stream = c.m_pModel->FindStream(streamTag);
        if (qualityTag != c.m_state.m_strLastQuality)
        {
            quality = QualityOfItem(c, qualityTag, quality);
            if (!quality && qlav &&
                std::find(c.m_header.nonlinearNames.begin(), c.m_header.nonlinearNames.end(), name) !=
                    c.m_header.nonlinearNames.end())
                quality = MakeNonlinearQuality(c, qualityTag);
            pgColumn = bPguess ? pguess.FindColumn(qualityTag) : -1;
        }
        if (!quality || !stream)
            continue;
        for (std::size_t p = 0; p < image.columns.size(); ++p)
        {
            CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), i);
            if (!period)
                continue;
            CDbPeriod& r = c.Results(*period);
            const double value = RecursionValue(c, static_cast<int>(p), i);
            if (quality->m_nInteractionQuality > 0)
            {
                CDbBlendQuality* holder =
                    FindBlendQuality(r, stream->m_nId + 10000, c.m_pModel->m_nId, quality->m_nInteractionQuality);
                if (!holder)
                {
                    auto h = std::make_unique<CDbBlendQuality>(stream->m_nId + 10000, c.m_pModel->m_nId,
                                                               quality->m_nInteractionQuality, &c.m_export);
                    holder = InsertBlendQuality(r, std::move(h));
                }
                auto bi = std::make_unique<CDbBonusInteraction>(quality->m_nInteractionStream, &c.m_export);
                bi->m_dActivity = value;
                bi->m_nInteractionTypeID = 2;
                holder->m_bonusInteractions.Add(std::move(bi));
            }
            CDbStreamQuality* sq = FindStreamQuality(r, stream->m_nId, c.m_pModel->m_nId, quality->m_nId);
            if (!sq)
            {
                auto n =
                    std::make_unique<CDbStreamQuality>(stream->m_nId, c.m_pModel->m_nId, quality->m_nId, &c.m_export);
                r.m_streamQualities.Add(std::move(n));
                sq = r.m_streamQualities.GetLast();
            }
            sq->m_dValue = value;
            sq->m_nOriginID = kOriginRecursed;
            // Initial value: the period row of PGPER (or PGUESS), then the stream's PGUESS row.
            const CString periodRow = streamTag + LetterText(image.columns[p]);
            double initial = kDbUnset;
            bool found = false;
            if (pgper.GetColumnCount() > 0)
                found = TakeCell(pgper, pgper.FindRow(periodRow), pgColumn, initial);
            else if (bPguess)
                found = TakeCell(pguess, pguess.FindRow(periodRow), pgColumn, initial);
            if (!found && bPguess)
                TakeCell(pguess, pguess.FindRow(streamTag), pgColumn, initial);
            sq->m_dInitialValue = initial;
            if (OutputMps(c))
            {
                auto g =
                    std::make_unique<CDbStreamQuality>(stream->m_nId, c.m_pModel->m_nId, quality->m_nId, &c.m_export);
                g->m_dValue = value;
                g->m_nUpdatedQualityID = c.m_state.m_nUpdateCounter;
                r.m_updatedPGuesses.Add(std::move(g));
                AddUpdatedQuality(c, r, name, image.columns[p], value);
            }
        }
    }
}

// True with the quality in `base` when `code` names a quality's product
// with the gravity (or the specific volume) that a pool recurses in its
// place: the quality's code in lower case.
bool IsProductCode(const CString& code, CString& base)
{
    bool lower = false;
    base = code;
    for (int k = 0; k < code.GetLength(); ++k)
    {
        const char ch = code.GetAt(k);
        if (ch >= 'A' && ch <= 'Z')
            return false;
        lower = lower || (ch >= 'a' && ch <= 'z');
    }
    base.MakeUpper();
    return lower;
}

// The start value of a stream's quality in a period's results (unset when
// the stream or quality is unknown or has none).
double InitialOf(CQualityCollector& c, CDbPeriod& r, const CDbStream& stream, const CDbQuality* quality)
{
    const CDbStreamQuality* sq =
        quality ? FindStreamQuality(r, stream.m_nId, c.m_pModel->m_nId, quality->m_nId) : nullptr;
    return sq ? sq->m_dInitialValue : kDbUnset;
}

// A quality of a pool that the pool recurses through another item: in every
// period the item has a value in, `value` (the period's column) gives it
// (unset: none) and `initial` its start value (the period's results).
template <class Value, class Initial>
void StoreThroughItem(CQualityCollector& c, int item, const CDbStream& stream, const CDbQuality& quality, Value value,
                      Initial initial)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    for (std::size_t p = 0; p < image.columns.size(); ++p)
    {
        CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), item);
        const double v = period ? value(static_cast<int>(p)) : kDbUnset;
        if (v == kDbUnset)
            continue;
        CDbPeriod& r = c.Results(*period);
        CDbStreamQuality* sq = FindStreamQuality(r, stream.m_nId, c.m_pModel->m_nId, quality.m_nId);
        if (!sq)
        {
            r.m_streamQualities.Add(
                std::make_unique<CDbStreamQuality>(stream.m_nId, c.m_pModel->m_nId, quality.m_nId, &c.m_export));
            sq = r.m_streamQualities.GetLast();
        }
        sq->m_dValue = v;
        sq->m_nOriginID = kOriginRecursed;
        sq->m_dInitialValue = initial(r);
    }
}

// A pool that averages a quality on the other basis than its own recurses
// the quality's product with its gravity (a pool kept by volume: beside
// R + SPG + pool) or with its specific volume (kept by weight: beside
// R + SPv + pool), so that its rows stay linear; a pool kept by weight
// recurses its specific volume in place of its gravity. The pool's quality
// is the product over its divisor, its gravity 1 over its specific volume,
// period by period, which the results store as recursed (the start value
// likewise from the start values), in place of the start estimate the
// component-quality table holds.
void QualitiesThroughPoolItems(CQualityCollector& c)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    const int end = std::min<int>(image.bounds[0], static_cast<int>(image.ItemCount()));
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    std::map<std::pair<CString, CString>, int> itemOf; // (pool, quality code) -> item
    std::vector<std::pair<CString, CString>> tags;     // by item: (quality code, pool)
    for (int i = 0; i < end; ++i)
    {
        const CString name = Trimmed(image.firstNames[static_cast<size_t>(i)]);
        const bool wide = venk && name.GetLength() > 9;
        tags.emplace_back(Mid(name, 1, wide ? 6 : 3), Mid(name, wide ? 7 : 4, 3));
        itemOf.emplace(std::make_pair(tags.back().second, tags.back().first), i);
    }
    const auto ratio = [](double a, double b) { return a != kDbUnset && b != kDbUnset && b != 0 ? a / b : kDbUnset; };
    const auto valueAt = [&](int p, int item)
    {
        const double v = RecursionValue(c, p, item);
        return CRecursionFile::HasValue(v) ? v : kDbUnset;
    };
    for (int i = 0; i < end; ++i)
    {
        const CString& code = tags[static_cast<std::size_t>(i)].first;
        const CString& pool = tags[static_cast<std::size_t>(i)].second;
        CDbStream* stream = c.m_pModel->FindStream(pool);
        if (!stream)
            continue;
        CString baseTag;
        if (code == "SPv")
        {
            CDbQuality* spg = c.m_pModel->FindQuality("SPG");
            CDbQuality* sv = c.m_pModel->FindQuality(code);
            if (spg && itemOf.count({pool, CString("SPG")}) == 0)
                StoreThroughItem(
                    c, i, *stream, *spg, [&](int p) { return ratio(1.0, valueAt(p, i)); },
                    [&](CDbPeriod& r) { return ratio(1.0, InitialOf(c, r, *stream, sv)); });
            continue;
        }
        if (!IsProductCode(code, baseTag) || itemOf.count({pool, baseTag}) != 0)
            continue;
        auto divisor = itemOf.find({pool, CString("SPG")});
        if (divisor == itemOf.end())
            divisor = itemOf.find({pool, CString("SPv")});
        CDbQuality* base = c.m_pModel->FindQuality(baseTag);
        if (divisor == itemOf.end() || !base)
            continue;
        const int d = divisor->second;
        CDbQuality* product = c.m_pModel->FindQuality(code);
        CDbQuality* divisorQuality = c.m_pModel->FindQuality(divisor->first.second);
        StoreThroughItem(
            c, i, *stream, *base, [&](int p) { return ratio(valueAt(p, i), valueAt(p, d)); },
            [&](CDbPeriod& r)
            { return ratio(InitialOf(c, r, *stream, product), InitialOf(c, r, *stream, divisorQuality)); });
    }
}

void CalculatedQualities(CQualityCollector& c)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    const int begin = std::max(0, image.bounds[0]);
    const int end = std::min<int>(image.bounds[1], static_cast<int>(image.ItemCount()));
    // The quality is looked up afresh: the last recursed item's quality is
    // not known here.
    c.m_state.m_strLastQuality = " ";
    CDbQuality* quality = nullptr;
    for (int i = begin; i < end; ++i)
    {
        const CString name = Trimmed(image.firstNames[static_cast<size_t>(i)]);
        const CString qualityTag = Mid(name, 1, 3), streamTag = Mid(name, 4, 3);
        CDbStream* stream = c.m_pModel->FindStream(streamTag);
        quality = QualityOfItem(c, qualityTag, quality);
        if (!quality || !stream)
            continue;
        for (std::size_t p = 0; p < image.columns.size(); ++p)
        {
            CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), i);
            if (!period)
                continue;
            CDbPeriod& r = c.Results(*period);
            if (FindStreamQuality(r, stream->m_nId, c.m_pModel->m_nId, quality->m_nId))
                continue;
            auto sq = std::make_unique<CDbStreamQuality>(stream->m_nId, c.m_pModel->m_nId, quality->m_nId, &c.m_export);
            sq->m_dValue = RecursionValue(c, static_cast<int>(p), i);
            sq->m_nOriginID = kOriginPcalced;
            // Initial value from the first source of the calculated pool that has one.
            CDbPcalcPool* pool = c.m_pModel->FindPcalcPool(streamTag);
            if (const CDbPcalcQuality* q = pool ? pool->Find(qualityTag) : nullptr)
                for (const CDbPcalcSource& s : q->m_sources)
                {
                    const CDbStream* src = c.m_pModel->FindStream(s.m_strSource);
                    const CDbStreamQuality* sv =
                        src ? FindStreamQuality(r, src->m_nId, c.m_pModel->m_nId, quality->m_nId) : nullptr;
                    if (sv)
                    {
                        sq->m_dInitialValue = s.m_dCoefficient * sv->m_dInitialValue + s.m_dPcalcb;
                        break;
                    }
                }
            const double value = sq->m_dValue;
            r.m_streamQualities.Add(std::move(sq));
            if (OutputMps(c))
                AddUpdatedQuality(c, r, name, image.columns[p], value);
        }
    }
}

// General recursion entries, susceptibilities, TABSLP, INITSUSC, updated distributions.
void RecursionEntries(CQualityCollector& c)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    const int n = static_cast<int>(image.ItemCount());
    const int b1 = std::max(0, image.bounds[1]), b2 = std::min(n, image.bounds[2]);
    const int b3 = std::min(n, image.bounds[3]), b4 = std::max(0, image.bounds[4]);
    const int modelType = c.MainSettings().m_ModelType.GetValue();
    (void)modelType;

    for (int i = b1; i < b2; ++i)
    {
        CString dependent = Trimmed(image.firstNames[static_cast<size_t>(i)]);
        CString independent = Trimmed(image.secondNames[static_cast<size_t>(i)]);
        dependent = ExpandRowName(c, dependent);
        independent = ExpandColumnName(c, independent);
        for (std::size_t p = 0; p < image.columns.size(); ++p)
        {
            CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), i);
            if (!period)
                continue;
            auto g = std::make_unique<CDbGeneralRecursion>(i - image.bounds[1], c.m_pModel->m_nId, &c.m_export);
            g->m_strIndependentVar = independent;
            g->m_strDependentVar = dependent;
            g->m_dCoefficientValue = RecursionValue(c, static_cast<int>(p), i);
            c.Results(*period).m_generalRecursions.Add(std::move(g));
        }
    }

    CDbQuality* quality = nullptr;
    for (int i = b4; i < n; ++i)
    {
        const CString name = Trimmed(image.firstNames[static_cast<size_t>(i)]);
        const CString qualityTag = Mid(name, 1, 3), streamTag = Mid(name, 4, 3);
        CDbStream* stream = c.m_pModel->FindStream(streamTag);
        quality = QualityOfItem(c, qualityTag, quality);
        if (!stream || !quality)
            continue;
        const CDbDefinition* utility = c.m_pModel->FindUtility(quality->m_strUtilityTag);
        if (!utility)
            continue;
        for (std::size_t p = 0; p < image.columns.size(); ++p)
        {
            CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), i);
            if (!period)
                continue;
            CDbPeriod& r = c.Results(*period);
            auto s = std::make_unique<CDbSusceptibility>(stream->m_nId, c.m_pModel->m_nId, &c.m_export);
            s->m_nQualityID = quality->m_nId;
            s->m_nUtilityID = utility->m_nId;
            s->m_dValue = RecursionValue(c, static_cast<int>(p), i);
            const double value = s->m_dValue;
            r.m_susceptibilities.Add(std::move(s));
            if (OutputMps(c))
                AddUpdatedQuality(c, r, name, image.columns[p], value);
        }
    }

    CTableFilTable tabslp;
    if (c.ReadTable("TABSLP", tabslp, FALSE) && tabslp.GetRowCount() > 0 && tabslp.GetColumnCount() > 0)
    {
        const int last = tabslp.GetColumnCount() - 1;
        for (int row = 0; row < tabslp.GetRowCount(); ++row)
        {
            const float v = tabslp.CellAt(row, last);
            if (!Present(v) || row >= tabslp.m_arrRowTexts.GetSize())
                continue;
            const CString text = tabslp.m_arrRowTexts[row];
            CString dependent = text.Left(8), independent = text.Mid(std::min(8, text.GetLength()));
            dependent.TrimLeft();
            dependent.TrimRight();
            independent.TrimLeft();
            independent.TrimRight();
            for (CDbPeriod* period : c.RealPeriods())
                for (auto& g : c.Results(*period).m_generalRecursions)
                    if (g->m_strIndependentVar == independent && g->m_strDependentVar == dependent)
                    {
                        g->m_dInitialValue = v;
                        break;
                    }
        }
    }

    CTableFilTable initsusc;
    if (c.ReadTable("INITSUSC", initsusc, FALSE))
        for (int row = 0; row < initsusc.GetRowCount(); ++row)
        {
            const CDbQuality* q = c.m_pModel->FindQuality(initsusc.m_arrRowNames[row]);
            if (!q)
                continue;
            for (int col = 0; col < initsusc.GetColumnCount(); ++col)
            {
                const float v = initsusc.CellAt(row, col);
                const CDbStream* s = c.m_pModel->FindStream(initsusc.m_arrColumnNames[col]);
                if (!Present(v) || !s)
                    continue;
                for (CDbPeriod* period : c.RealPeriods())
                    for (auto& su : c.Results(*period).m_susceptibilities)
                        if (su->m_nId == s->m_nId && su->m_nQualityID == q->m_nId)
                        {
                            su->m_dInitialValue = v;
                            break;
                        }
            }
        }

    if (OutputMps(c))
    {
        CString lastFrom = " ";
        const CDbStream* from = nullptr;
        for (int i = std::max(0, image.bounds[2]); i < b3; ++i)
        {
            const CString name = Trimmed(image.firstNames[static_cast<size_t>(i)]);
            const CString fromTag = Mid(name, 1, 3);
            if (fromTag != lastFrom)
            {
                lastFrom = fromTag;
                from = c.m_pModel->FindStream(fromTag);
            }
            const CDbStream* to = c.m_pModel->FindStream(Mid(name, 4, 3));
            if (!from || !to)
                continue;
            for (std::size_t p = 0; p < image.columns.size(); ++p)
            {
                CDbPeriod* period = PeriodOfItem(c, static_cast<int>(p), i);
                if (!period)
                    continue;
                auto d = std::make_unique<CDbTransfer>(from->m_nId, c.m_pModel->m_nId, &c.m_export);
                d->m_nFromStreamID = from->m_nId;
                d->m_nToStreamID = to->m_nId;
                d->m_dActivity = RecursionValue(c, static_cast<int>(p), i);
                c.Results(*period).m_updatedPDists.Add(std::move(d));
            }
        }
    }
}

void SortStreamQualities(CDbPeriod& r)
{
    r.m_streamQualities.Sort();
}

void FixedQualities(CQualityCollector& c, bool bTransferCheck)
{
    for (CDbPeriod* period : c.RealPeriods())
    {
        CDbPeriod& r = c.Results(*period);
        CTableFilTable table;
        const bool read = c.ReadTable("BLNXXX" + period->m_strName, table, FALSE) || c.ReadTable("BLNXXX", table, TRUE);
        if (read)
        {
            SortStreamQualities(r);
            std::vector<std::unique_ptr<CDbStreamQuality>> added;
            // The qualities added from this table, by stream and quality
            // (a model of a thousand units adds tens of thousands).
            std::unordered_map<std::uint64_t, CDbStreamQuality*> addedByKey;
            const auto keyOf = [](long stream, long quality)
            {
                return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(stream)) << 32) |
                       static_cast<std::uint32_t>(quality);
            };
            for (int row = 0; row < table.GetRowCount(); ++row)
            {
                const CString name = table.m_arrRowNames[row];
                if (name == "MIN" || name == "MAX" || name.GetLength() < 3)
                    continue;
                const bool hasLetter = name.GetLength() >= 4;
                if (hasLetter && CString(name.GetAt(3)).CompareNoCase(period->m_strName) != 0)
                    continue;
                const CDbStream* stream = c.m_pModel->FindStream(name.Left(3));
                if (!stream)
                    continue;
                for (int col = 0; col < table.GetColumnCount(); ++col)
                {
                    const float v = table.CellAt(row, col);
                    const CDbQuality* quality = c.m_pModel->FindQuality(table.m_arrColumnNames[col]);
                    if (!Present(v) || !quality)
                        continue;
                    CDbStreamQuality* sq = FindStreamQuality(r, stream->m_nId, c.m_pModel->m_nId, quality->m_nId);
                    if (!sq)
                        if (const auto a = addedByKey.find(keyOf(stream->m_nId, quality->m_nId)); a != addedByKey.end())
                            sq = a->second;
                    if (sq)
                    {
                        if (hasLetter)
                            sq->m_dValue = v;
                        continue;
                    }
                    auto n = std::make_unique<CDbStreamQuality>(stream->m_nId, c.m_pModel->m_nId, quality->m_nId,
                                                                &c.m_export);
                    n->m_dValue = v;
                    CString plant, source;
                    if (bTransferCheck && FindTransferSource(c, *stream, *quality, plant, source))
                    {
                        n->m_nOriginID = kOriginTransferred;
                        n->m_strSourcePlant = plant;
                        n->m_strSourceStream = source;
                        n->m_strQualityTag = quality->m_strTag;
                        {
                            auto t = std::make_unique<CDbStreamQuality>(n->m_nId, n->m_nOwnerId, n->m_nQualityID,
                                                                        &c.m_export);
                            t->m_dValue = n->m_dValue;
                            t->m_nOriginID = n->m_nOriginID;
                            t->m_strSourcePlant = n->m_strSourcePlant;
                            t->m_strSourceStream = n->m_strSourceStream;
                            t->m_strQualityTag = n->m_strQualityTag;
                            r.m_transferredQualities.Add(std::move(t));
                        }
                    }
                    else
                        n->m_nOriginID = kOriginFixed;
                    addedByKey.emplace(keyOf(n->m_nId, n->m_nQualityID), n.get());
                    added.push_back(std::move(n));
                }
            }
            for (auto& a : added)
                r.m_streamQualities.Add(std::move(a));
        }
        SortStreamQualities(r);
        // The qualities that follow from these through the property
        // formulas and INDEX curves (the call sorts the list again).
        c.m_solution.DeriveStreamQualities(&c.m_modelFile, r, *c.m_pModel);
    }
}

} // namespace

BOOL FindTransferSource(CQualityCollector& c, const CDbStream& stream, const CDbQuality& quality, CString& plant,
                        CString& sourceStream)
{
    plant.Empty();
    sourceStream.Empty();
    auto m = c.m_state.m_transferSources.find(c.m_pModel->m_strDisplayTag);
    if (m == c.m_state.m_transferSources.end())
        return FALSE;
    auto p = m->second.find(stream.m_strTag);
    if (p == m->second.end())
        return FALSE;
    auto q = p->second.find(quality.m_strTag);
    if (q == p->second.end())
        return FALSE;
    plant = q->second.first;
    sourceStream = q->second.second;
    return TRUE;
}

// The qualities a global model's transfers carry between its plants'
// pools (TRANS.DAT of the main model's folder): by receiving plant,
// receiving pool and quality, the sending plant and pool.
void ReadTransferSources(CQualityCollector& c)
{
    CQualityUnitState& s = c.m_state;
    s.m_transferSources.clear();
    const CString path = SideFilePath(c, "TRANS.DAT");
    if (path.IsEmpty())
        return;
    std::string bytes;
    CString error;
    std::vector<TransDatEntry> entries;
    if (!formats::ReadWholeFile(path, bytes, error) || !ParseTransDat(bytes, path, entries, error))
    {
        c.HostMessage(error, 1);
        c.Log(error + "\n");
        return;
    }
    for (const TransDatEntry& e : entries)
    {
        const TransferCodes codes = DeriveTransferCodes(e);
        s.m_transferSources[codes.plant][codes.pool1][codes.quality] = {codes.letter, codes.tag};
    }
}

// The part of a global run's recursion image that belongs to one plant: the
// joined model names every plant item with the plant code at its end (after
// the period code in a global periodic model), a distribution item also
// after its pool. The items keep their sections and the plant's names lose
// the code, as the plant's own recursion image would have them.
CRecursionFile PlantPartOfImage(const CRecursionFile& image, const CString& plantCode)
{
    if (plantCode.GetLength() != 1)
        return image;
    const char code = plantCode[0];
    CRecursionFile part;
    part.passes = image.passes;
    part.columns = image.columns;
    std::vector<std::size_t> kept;
    const auto strip = [](std::string& name, char letter)
    {
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (!name.empty() && name.back() == letter)
        {
            name.pop_back();
            return true;
        }
        return false;
    };
    const std::size_t n = image.ItemCount();
    std::size_t section = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        while (section < image.bounds.size() && static_cast<std::size_t>(std::max(0, image.bounds[section])) <= i)
            part.bounds[section++] = static_cast<std::int32_t>(kept.size());
        std::string first = image.firstNames[i];
        if (!strip(first, code))
            continue;
        if (first.size() > 4 && first[0] == 'D' && first[4] == code)
            first.erase(4, 1);
        std::string second = i < image.secondNames.size() ? image.secondNames[i] : std::string();
        strip(second, code);
        part.firstNames.push_back(first);
        part.secondNames.push_back(second);
        kept.push_back(i);
    }
    for (; section < image.bounds.size(); ++section)
        part.bounds[section] =
            image.bounds[section] < 0 ? image.bounds[section] : static_cast<std::int32_t>(kept.size());
    part.values.reserve(image.columns.size() * kept.size());
    for (std::size_t p = 0; p < image.columns.size(); ++p)
        for (const std::size_t i : kept)
            part.values.push_back(image.Value(p, i));
    return part;
}

void ReadRecursionFile(CQualityCollector& c)
{
    if (IsGlobalModelType(c.MainSettings().m_ModelType.GetValue()))
        ReadTransferSources(c);
    CQualityUnitState& s = c.m_state;
    s.m_recursion = CRecursionFile();
    s.m_bRecursion = false;
    const CString path = SideFilePath(c, runfiles::kRecursion);
    if (path.IsEmpty())
        return;
    const bool wide = c.MainSettings().m_UseVenkMGOn.GetValue() != 0 || c.MainSettings().m_UseQlavOn.GetValue() != 0;
    CString error;
    if (!::ReadRecursionFile(path, wide ? RecursionPrecision::Double : RecursionPrecision::Single, s.m_recursion,
                             error))
    {
        // A damaged file is named and its values are not used.
        c.HostMessage(error, 1);
        c.Log(error + "\n");
        s.m_recursion = CRecursionFile();
        return;
    }
    // A plant of a global run reads the global model's image: only its own items.
    if (c.m_bLocal)
        s.m_recursion = PlantPartOfImage(s.m_recursion, c.m_pModel->m_strDisplayTag);
    s.m_bRecursion = true;
}

void BuildStreamQualities(CQualityCollector& c)
{
    c.PostStatusText("Building Stream Qualities ...");
    c.m_state.m_nUpdateCounter = 0;
    c.m_state.m_strLastQuality = " ";
    if (c.m_state.m_bRecursion)
    {
        CTableFilTable pguess, pgper;
        bool bPguess = false;
        if (c.m_state.m_recursion.bounds[0] > 0)
        {
            bPguess = c.ReadTable("PGUESS", pguess, TRUE) != FALSE;
            c.ReadTable("PGPER", pgper, FALSE);
        }
        RecursedQualities(c, pguess, bPguess, pgper);
        QualitiesThroughPoolItems(c);
        CalculatedQualities(c);
        RecursionEntries(c);
    }
    FixedQualities(c, c.m_bLocal);
}
