#include "host/RunSourceStamps.h"

#include "appcore/RunLog.h"

#include <algorithm>

namespace
{
// A workbook the run writes itself (periodic receipts and shipments).
bool WrittenByTheRun(const CString& path)
{
    int slash = path.ReverseFind('/');
    slash = std::max(slash, path.ReverseFind('\\'));
    CString name = path.Mid(slash + 1);
    name.MakeUpper();
    return name.Left(8) == "RECEIVE_" || name.Left(5) == "SHIP_";
}

CString CaseName(int caseNumber)
{
    CString text;
    if (caseNumber <= 0)
        text = "the matrix generation";
    else
        text.Format("case %d", caseNumber);
    return text;
}
} // namespace

CRunSourceStamps& CRunSourceStamps::Get()
{
    static CRunSourceStamps stamps;
    return stamps;
}

void CRunSourceStamps::Note(const CString& tableName, const CString& path, const WksFileStamp& stamp, int caseNumber)
{
    if (!stamp.IsSet())
        return;
    // Every request of a run notes its sources again: a source already noted
    // with this stamp is done with one look (only a source not written by the
    // run is ever noted).
    auto it = m_sources.find(path.str());
    if (it != m_sources.end() && it->second.stamp == stamp)
        return;
    if (it == m_sources.end())
    {
        if (!WrittenByTheRun(path))
            m_sources.emplace(path.str(), Seen{stamp, caseNumber});
        return;
    }
    if (it->second.caseNumber != caseNumber)
    {
        CString text;
        text.Format("*** Warning: the source %s of table %s changed on disk during the run, after %s and before %s: "
                    "the cases of this run did not all read the same input",
                    path.GetString(), tableName.GetString(), CaseName(it->second.caseNumber).GetString(),
                    CaseName(caseNumber).GetString());
        WriteRunMessage(text, RUNMSG_WARNING);
    }
    it->second = Seen{stamp, caseNumber};
}
