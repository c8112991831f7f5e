// Penalties: the active penalty columns listed in penalty.dat (specification,
// pooling, target and other penalty rows) with their solved activities, and
// the model's penalty total in the economic summary (type 17).
#include "formats/RunFiles.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "formats/PenaltyFile.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <cmath>
#include <cstring>

namespace collector
{

namespace
{

CString TagAt(const CString& strName, int nPos)
{
    return strName.Mid(nPos, 3);
}

// The penalty file of the run: penalty.dat in the run directory (where the
// LP driver writes it), else in the model directory; a plant of a global run
// reads its own folder's, where the global run writes the plant's lines.
CString PenaltyFilePath(const CCollectorContext& c)
{
    CString actual;
    const CString runDir = c.m_bLocal ? CString() : c.m_export.GetRunDirectory();
    if (!runDir.IsEmpty() && FindFileInFolder(runDir, runfiles::kPenalty, actual))
        return actual.Find('/') >= 0 ? actual : JoinPath(runDir, actual);
    const CString modelDir = c.m_modelFile.GetModelDirectory();
    if (!modelDir.IsEmpty() && FindFileInFolder(modelDir, runfiles::kPenalty, actual))
        return actual.Find('/') >= 0 ? actual : JoinPath(modelDir, actual);
    return CString();
}

struct Classified
{
    int type = 0;
    double amount = 0;
    CString tag1;
    CString tag2;
};

CString StreamReportTag(const CCollectorContext& c, const CString& strTag)
{
    const CDbStream* s = c.m_pModel->m_streams.FindTag(strTag);
    return s ? s->m_strReportTag : strTag;
}

CString QualityReportTag(const CCollectorContext& c, const CString& strTag)
{
    const CDbQuality* q = c.m_pModel->m_qualities.FindTag(strTag);
    return q && !q->m_strReportTag.IsEmpty() ? q->m_strReportTag : strTag;
}

// FALSE: the line is not a penalty of this model.
bool Classify(const CCollectorContext& c, const PenaltyEntry& e, bool bPooling, Classified& out)
{
    const CString& row = e.rowName;
    const CString& col = e.columnName;
    const double x = e.value;
    const bool ext = c.ExtendedTags();
    if (row.Left(7) == "Epenrow")
    {
        if ((col.Left(1) == "U" || col.Left(1) == "V") && c.m_pModel->m_qualities.FindTag(TagAt(col, 1)))
        {
            out.type = 3;
            out.amount = std::fabs(x);
            out.tag1 = ext ? StreamReportTag(c, TagAt(col, 4)) : TagAt(col, 4);
            out.tag2 = ext ? QualityReportTag(c, TagAt(col, 1)) : TagAt(col, 1);
            return true;
        }
        if (col.Left(1) == "S" && col.Left(4) != "SELL" && col.Left(3) != "Sdp" && bPooling)
        {
            out.type = 5;
            out.amount = std::fabs(x);
            out.tag1 = TagAt(col, 1);
            if (ext)
            {
                BOOL found = FALSE;
                out.tag1 = Services::Get().tags().FindExtendedTag(TagKind::Submodel, out.tag1, found);
            }
            return true;
        }
        if (c.m_bGlobal)
        {
            if (col.Left(1) != "n" && col.Left(1) != "x")
                return false;
            out.type = 4;
            out.amount = x;
            out.tag1 = ext ? QualityReportTag(c, TagAt(col, 1)) : TagAt(col, 1);
            out.tag2 = ext ? StreamReportTag(c, TagAt(col, 4)) : TagAt(col, 4);
            return true;
        }
        for (const char* skip : {"Epencol", "n", "x", "d", "u"})
            if (col.Left(static_cast<int>(strlen(skip))) == skip)
                return false;
        out.type = 6;
        out.amount = -x;
        out.tag1 = col;
        return true;
    }
    if (row.Left(7) == "Epentrg")
    {
        if (col.Left(1) != "U" && col.Left(1) != "D")
            return false;
        out.type = 8;
        out.amount = x;
        out.tag1 = TagAt(col, 4);
        out.tag2 = TagAt(col, 1);
        if (ext)
        {
            // The tags of the column's extended form "??<quality>:<stream>:...".
            const CString full = Services::Get().tags().ExpandColumnTag(
                static_cast<int>(c.MainSettings().m_ModelType.GetValue()), col, FALSE);
            const int c1 = full.Find(':', 2);
            if (c1 >= 0)
            {
                const int c2 = full.Find(':', c1 + 1);
                out.tag1 = c2 >= 0 ? full.Mid(c1 + 1, c2 - c1 - 1) : full.Mid(c1 + 1);
                out.tag2 = full.Mid(2, c1 - 2);
            }
            out.tag1 = c.StreamAlias(out.tag1);
            out.tag2 = c.StreamAlias(out.tag2);
        }
        return true;
    }
    return false;
}

} // namespace

void BuildPenalty(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CCollectedModel& m = *c.m_pModel;
    const bool periodic = c.IsPeriodic();

    std::vector<PenaltyEntry> entries;
    const CString path = PenaltyFilePath(c);
    if (!path.IsEmpty())
    {
        CString error;
        // The file is read the same whatever the user's locale.
        if (!ReadPenaltyFile(path, entries, error))
        {
            entries.clear();
            c.HostMessage("The penalties of the case are not reported: " + error, 1);
        }
    }

    CTableFilTable vpool;
    const bool pooling = c.ReadTable("VPOOL", vpool, false) && vpool.GetColumnCount() > 0;
    const std::vector<CDbPeriod*> real = c.RealPeriods();

    for (const PenaltyEntry& e : entries)
    {
        const CString& col = e.columnName;
        if (c.m_bGlobal || c.m_bLocal)
        {
            const int pos = periodic ? 8 : 7;
            const CString owner = col.GetLength() > pos ? col.Mid(pos, 1) : CString();
            if (owner != m.m_strName)
                continue;
        }
        Classified k;
        if (!Classify(c, e, pooling, k))
            continue;

        CDbPeriod* period = nullptr;
        CDbPrimalPeriod* primal = nullptr;
        if (periodic)
        {
            const CString letter = col.GetLength() > 7 ? col.Mid(7, 1) : CString(".");
            period = c.Case().FindPeriod(letter);
            primal = c.m_pPrimal->FindPeriod(letter);
        }
        else
        {
            period = real.empty() ? nullptr : real.front();
            primal = c.m_pPrimal->m_periods.empty() ? nullptr : c.m_pPrimal->m_periods.front().get();
        }
        if (!period || !primal)
            continue;

        double weight = 1;
        if (e.rowName.Left(7) == "Epenrow")
            if (const CDbPrimal* pc = CCollectorContext::FindColumn(*primal, "Epencol"))
                weight = std::fabs(pc->m_values[1]);
        const CDbPrimal* lp = CCollectorContext::FindColumn(*primal, col.Left(7));
        if (!lp || lp->m_values[0] == 0)
            continue;
        auto pen = std::make_unique<::CDbPenalty>(k.type, m.m_nId, &c.m_export);
        pen->m_dActivity = lp->m_values[0] * k.amount * weight;
        pen->m_strTag1 = k.tag1;
        pen->m_strTag2 = k.tag2;
        c.Results(*period).AddPenalty(std::move(pen));
    }

    // The model's penalty total: every penalty but the purchase and sale ones.
    for (CDbPeriod* period : real)
    {
        CCollectedPeriod& p = c.Results(*period);
        CDbEcoSum* total = p.FindEcoSum(m.m_nId, 17);
        if (!total)
            continue;
        double sum = 0;
        for (const ::CDbPenalty* pen : period->m_penalties)
            if (pen && pen->m_nOwnerId == m.m_nId && pen->m_nId != 1)
                sum += pen->m_dActivity;
        total->m_dActivity = -sum;
    }
}

} // namespace collector
