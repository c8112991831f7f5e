// The solution values the schedule needs, read from the run's binary
// solution file period by period: names carry their period as their last
// character, their first seven characters are the stem the schedule keys by.
#include "schedule/document/SchedDoc.h"

#include "formats/FixedFields.h"
#include "formats/Negligible.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include "platform/os/Path.h"

#include <cmath>
#include <iterator>

namespace
{
// An absolute limit, applied alike to slacks, activities and bounds.
constexpr double kNegligible = 0.001;

bool StartsWith(const CString& s, const char* prefix)
{
    // Case-sensitive, and false for a text shorter than the prefix.
    return s.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

// Tests the first character against a set, not a prefix: "VW" means V or W. The empty test is
// needed because strchr also finds the terminating zero and would accept an empty name.
bool StartsWithAnyOf(const CString& s, const char* letters)
{
    return !s.IsEmpty() && std::strchr(letters, s[0]) != nullptr;
}

// A value as the file holds it, with values too small to matter made 0.
double Value(const SolutionRecord& r, int i)
{
    // LoadSolutionFile reads index 0 as activity, 1 as slack, 2 as lower bound, 3 as upper bound
    // and 4 as marginal value.
    return ZeroIfNegligible(r.values[i]);
}

// Creates the entry on first use, so the periods of one stem, read from separate records, gather
// in a single object.
CVRKPrimalObject& PrimalOf(CRBMap<CVRKPrimalObject*>& map, const CString& stem, int nSlots)
{
    CVRKPrimalObject*& slot = map[stem];
    if (!slot)
    {
        slot = new CVRKPrimalObject(nSlots);
        slot->m_strName = stem;
    }
    return *slot;
}

// Uses find and not [], so asking for an unknown name adds nothing to the map. An unknown name or
// period gives 0.0, which a caller cannot tell from a stored zero.
double PrimalField(const CRBMap<CVRKPrimalObject*>& map, const CString& name, int nPeriod,
                   CVRKDoubleArray CVRKPrimalObject::*field)
{
    const auto it = map.find(name);
    if (it == map.end())
        return 0.0;
    const CVRKDoubleArray& values = it->second->*field;
    return nPeriod >= 0 && nPeriod < values.GetSize() ? values[nPeriod] : 0.0;
}
} // namespace

// The result counts from 1 and serves directly as an index into the per-period arrays, whose slot
// 0 belongs to no period; -1 means no such period.
int CSchedDoc::FindPeriod(const CString& code) const
{
    for (int i = 0; i < m_aPeriodNames.GetSize(); ++i)
        if (m_aPeriodNames[i] == code)
            return i + 1;
    return -1;
}

double CSchedDoc::GetPrimalValue(const CString& name, int nPeriod) const
{
    return PrimalField(m_mapPrimals, name, nPeriod, &CVRKPrimalObject::m_arrActivity);
}

// 0.0 also stands for a column without a lower bound, because LoadSolutionFile stores an infinite
// bound as 0. The same holds for GetPrimalMaximum.
double CSchedDoc::GetPrimalMinimum(const CString& name, int nPeriod) const
{
    return PrimalField(m_mapPrimals, name, nPeriod, &CVRKPrimalObject::m_arrMin);
}

double CSchedDoc::GetPrimalMaximum(const CString& name, int nPeriod) const
{
    return PrimalField(m_mapPrimals, name, nPeriod, &CVRKPrimalObject::m_arrMax);
}

// The key is column and row joined without a separator, looked up in a map of its own.
double CSchedDoc::GetCompositePrimalValue(const CString& column, const CString& row, int nPeriod) const
{
    return PrimalField(m_mapMatrixPrimals, column + row, nPeriod, &CVRKPrimalObject::m_arrActivity);
}

// Spreads the part of a transfer that falls within the period evenly over the period's length.
// Example: for a period from day 10 to day 20 and a transfer from day 18 to day 23 at 1200 per
// day, d is 5 - 3 = 2 and the share is 2 * 1200 / 10 = 240.
double CSchedDoc::GetTransferShare(int nPeriod, const CTankTransfer& t) const
{
    if (nPeriod < 1 || nPeriod > m_nPeriods || m_aPeriodLengths[nPeriod] == 0.0)
        return 0.0;
    const COleDateTime ps = COleDateTime(m_dtStart.m_dt + m_aPeriodStarts[nPeriod]);
    const COleDateTime pe = COleDateTime(m_dtStart.m_dt + m_aPeriodEnds[nPeriod]);
    // A transfer that only touches the period's edge contributes nothing. Past this test the two
    // overlap, so d stays positive after both cuts.
    if (t.m_dtEnd <= ps || t.m_dtStart >= pe)
        return 0.0;
    double d = t.m_dtEnd.m_dt - t.m_dtStart.m_dt;
    if (t.m_dtStart < ps)
        d -= ps.m_dt - t.m_dtStart.m_dt;
    if (t.m_dtEnd > pe)
        d -= t.m_dtEnd.m_dt - pe.m_dt;
    return d * t.m_dRate / m_aPeriodLengths[nPeriod];
}

// Code ABC in a volume model gives VBALABC, or WBALABC if only that material exists. If neither
// does, the name on the preferred basis is returned, so a result does not prove that the row
// exists.
CString CSchedDoc::GetBalanceRowName(const CString& code) const
{
    const bool volume = m_bVolumeBasis || m_listVolumeBasisNames.Find(code) != nullptr;
    const CString name = (volume ? "VBAL" : "WBAL") + code;
    // A stream kept on the other basis than the model's (a product sold by
    // weight in a volume model) has only that balance row in the matrix:
    // its material is the one of that row.
    if (!FindMaterial(name))
    {
        const CString other = (volume ? "WBAL" : "VBAL") + code;
        if (FindMaterial(other))
            return other;
    }
    return name;
}

BOOL CSchedDoc::LoadSolutionFile()
{
    // The nonlinear model's solution file has a name of its own.
    const char* pszName = m_settings.bUseQlav ? "solutionfil.fil" : runfiles::kSolution;
    CString actual;
    // Uses the name found in the folder; without a match the plain name goes on, so that the
    // warning about opening the file can show a path.
    const CString path = FindFileInFolder(m_settings.modelFolder, pszName, actual)
                             ? JoinPath(m_settings.modelFolder, actual)
                             : JoinPath(m_settings.modelFolder, pszName);
    return LoadSolutionFile(path);
}

// Needs the period names, starts and ends and the transfer lines in place: records are assigned by
// period code, LCAP rows by line name, and shipments become columns at the end. The penalty total
// and the row slacks are reset even if the load then fails.
BOOL CSchedDoc::LoadSolutionFile(const CString& path)
{
    m_dEsxTotal = 0.0;
    m_aRowSlacks.DeleteAll();
    const SolutionLayout layout = m_settings.bUseQlav ? SolutionLayout::Wide : SolutionLayout::Narrow;

    // The solution as the run holds it (in memory while a run passes it on).
    std::string bytes;
    CString error;
    if (!formats::ReadWholeFile(path, bytes, error))
    {
        ShowWarningFormat1(IDS_UNABLE_TO_OPEN_FILE, path);
        return FALSE;
    }
    SolutionFileData data;
    error.Empty();
    if (!ParseSolutionFile(bytes, path, data, error, layout))
    {
        // A header that contradicts itself is message 282; records missing
        // from or past the end of the file are named by the reader.
        std::int32_t counts[2] = {0, 0};
        // The file opens with two 32-bit counts, and the second may not be smaller than the first:
        // 120 followed by 100 is reported as a damaged header.
        if (bytes.size() >= 8)
            std::memcpy(counts, bytes.data(), 8);
        if (bytes.size() < 8 || counts[0] < 0 || counts[1] < counts[0])
            ShowWarningFormat1(IDS_SOLUTION_HEADER_DAMAGED, path);
        else
            ShowWarning(error);
        return FALSE;
    }

    // One slot more than there are periods, since periods are numbered from 1.
    const int nSlots = m_nPeriods + 1;
    const int nRows = data.RowCount();
    for (int i = 0; i < nRows && i < static_cast<int>(data.records.size()); ++i)
    {
        const SolutionRecord& r = data.records[static_cast<size_t>(i)];
        const CString& name = r.name;
        if (name == "OBJFN" || name == "MINOBJ")
            continue;
        // "VBALABC2" splits into the stem VBALABC and the period code 2; a record whose last
        // character names no period is skipped.
        const CString stem = name.Left(7);
        const int k = name.IsEmpty() ? -1 : FindPeriod(name.Right(1));
        if (k < 0)
            continue;
        const double activity = Value(r, 0), slack = Value(r, 1);
        double lower = Value(r, 2), upper = Value(r, 3);
        if (std::fabs(slack) > kNegligible && StartsWithAnyOf(stem, "VW"))
        {
            CPrimalRowSlack* record = nullptr;
            for (int j = 0; j < m_aRowSlacks.GetSize() && !record; ++j)
                if (m_aRowSlacks[j]->m_strName == stem)
                    record = m_aRowSlacks[j];
            if (!record)
                m_aRowSlacks.Add(record = new CPrimalRowSlack(stem, nSlots));
            record->m_adSlack[k] = slack;
        }
        if (StartsWithAnyOf(name, "RXNQ"))
            continue;
        // The row LCAPABC2 belongs to the line SABC, the name ReadTankTransferTable builds. Its
        // slack is kept within 0 to 100.
        if (StartsWith(stem, "LCAP"))
        {
            if (CTransferLine* line = FindTransferLine(m_aTransferLines, CTransferLine("S" + stem.Right(3))))
                if (k < line->m_adValues.GetSize())
                    line->m_adValues[k] = std::min(100.0, std::max(0.0, slack));
            continue;
        }
        // Has to follow the LCAP branch, whose rows also begin with L and would be lost here.
        if (StartsWithAnyOf(name, "LG"))
            continue;
        // Noted before the zero test below, so a row without activity is still listed.
        if (m_bReportMessages && !m_listSolutionTexts.Find(stem))
            m_listSolutionTexts.AddTail(stem);
        if (IsSolutionPlusInfinity(activity) || activity == 0.0 || std::fabs(activity) < kNegligible)
            continue;
        if (IsSolutionMinusInfinity(lower))
            lower = 0.0;
        if (IsSolutionPlusInfinity(upper))
            upper = 0.0;
        CVRKPrimalObject& primal = PrimalOf(m_mapAuxPrimals, stem, nSlots);
        primal.m_arrActivity[k] = activity;
        primal.m_arrMin[k] = lower;
        primal.m_arrMax[k] = upper;
        primal.m_arrMarvalue[k] = Value(r, 4);
    }

    // The column records follow the rows in the same array.
    for (size_t i = static_cast<size_t>(std::max(nRows, 0)); i < data.records.size(); ++i)
    {
        const SolutionRecord& r = data.records[i];
        const CString& name = r.name;
        if (StartsWithAnyOf(name, "XNQLG"))
            continue;
        const CString stem = name.Left(7);
        if (m_bReportMessages && !m_listSolutionTexts.Find(stem))
            m_listSolutionTexts.AddTail(stem);
        double activity = Value(r, 0), lower = Value(r, 2), upper = Value(r, 3);
        if (StartsWith(name, "W") || IsSolutionPlusInfinity(activity))
            continue;
        // The activity is pulled within its bounds before infinite bounds become 0. In the other
        // order, an activity of 5 with no upper bound would be cut to 0.
        if (!IsSolutionMinusInfinity(lower) && lower > activity)
            activity = lower;
        if (!IsSolutionPlusInfinity(upper) && upper < activity)
            activity = upper;
        if (IsSolutionMinusInfinity(lower))
            lower = 0.0;
        if (IsSolutionPlusInfinity(upper))
            upper = 0.0;
        // Unlike a row, a column without activity is kept if it has a bound, so that its minimum
        // and maximum can still be asked for.
        if (std::fabs(activity) < kNegligible && std::fabs(lower) < kNegligible && std::fabs(upper) < kNegligible)
            continue;
        // The fourth character is free; characters five to seven must read PEN. The line is added
        // before the period is checked.
        if (StartsWith(name, "Sdp") && name.Mid(4, 3) == "PEN")
        {
            CString amount, line;
            amount.Format("%10.3f", activity);
            AfxFormatString2(line, IDS_DEPOOLING_PENALTY_ACTIVE, name, amount);
            m_aInfoLines.Add(line);
        }
        if (name == "blntarg")
            continue;
        const int k = name.IsEmpty() ? -1 : FindPeriod(name.Right(1));
        if (k < 0)
            continue;
        const bool penalty =
            m_settings.bUseQuorSxDll ? StartsWith(name, "Epin") : StartsWith(name, "Esxp") || StartsWith(name, "Esxe");
        if (penalty)
            m_dEsxTotal += activity;
        CVRKPrimalObject& primal = PrimalOf(m_mapPrimals, stem, nSlots);
        primal.m_arrActivity[k] = activity;
        primal.m_arrMin[k] = lower;
        primal.m_arrMax[k] = upper;
    }

    // Numbers the shipments across all lines as SHIPt00, SHIPt01 and so on, and stores each as if
    // it were a solution column, so GetPrimalValue finds it like any other. Only a transfer still
    // marked SHIP is named.
    int nShip = 0;
    for (int i = 0; i < m_aTransferLines.GetSize(); ++i)
    {
        CTransferLine* line = m_aTransferLines[i];
        for (auto* transfers : {&line->m_aTransfers, &line->m_aShipTransfers})
        {
            for (int j = 0; j < transfers->GetSize(); ++j)
            {
                CTankTransfer* t = (*transfers)[j];
                if (t->m_strColumn != "SHIP")
                    continue;
                t->m_strColumn.Format("SHIPt%02d", nShip++);
                auto primal = std::make_unique<CVRKPrimalObject>(nSlots);
                primal->m_strName = t->m_strColumn;
                // Activity, minimum and maximum are equal because the shipment is a given amount,
                // not a choice of the model.
                for (int k = 1; k <= m_nPeriods; ++k)
                    primal->m_arrActivity[k] = primal->m_arrMin[k] = primal->m_arrMax[k] = GetTransferShare(k, *t);
                // Copied first, because the object that holds the name is moved away in the next
                // call.
                const CString name = primal->m_strName;
                m_mapPrimals.Put(name, std::move(primal));
            }
        }
    }
    return TRUE;
}
