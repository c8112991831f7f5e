// The four link tables read before the SX result tables are written
// (SLICEMAP, SKEDLINK, SXSKDLNK, SXSKDSRE) and the SXLINKS writer, which
// joins the batch events of the scheduled units, the links of the case's
// flow file and the receipt allocations into day-by-day flows.
#include "resources/StringIds.h"
#include "schedule/document/FlowFileLinks.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"
#include "schedule/document/SxTableWriter.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "formats/FixedFields.h"
#include "formats/FlowsheetFile.h"
#include "util/MessageBoxes.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using schedframe::Status;

namespace
{
// The column of this exact name (the last of several); -1 when none.
int ExactColumn(const CQuorIoTable& table, const char* pszName)
{
    int found = -1;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        if (table.GetColumnNameText(c) == pszName)
            found = c;
    return found;
}

CString Cell(const CQuorIoTable& table, int r, int c)
{
    CString text;
    if (c >= 0 && !table.IsNull(r, c))
        table.GetText(text, r, c);
    return text;
}

bool Blank(const CQuorIoTable& table, int r, int c)
{
    return c < 0 || table.IsNull(r, c);
}

// The trimmed field of a fixed-column line (0-based, length n).
CString Field(const std::string& line, size_t start, size_t n)
{
    if (start >= line.size())
        return CString();
    CString text(line.substr(start, n).c_str());
    text.TrimRight();
    return text;
}

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

BOOL CSchedDoc::ReadSliceMapTable()
{
    m_sliceMaps.DeleteAll();
    const auto table = schedframe::ReadAllTable("SLICEMAP");
    const Status status = schedframe::Check(*table, "SLICEMAP");
    if (status != Status::Read)
        return status == Status::Absent;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString name;
        table->GetKeyText(name, r, 0);
        for (int i = 0; i < m_sliceMaps.GetSize(); ++i)
            if (m_sliceMaps[i]->m_rowName == name)
                return ShowWarningFormat1(IDS_SX_DUPLICATE_SLICEMAP_ROW, name);
        auto map = std::make_unique<CSliceMap>();
        map->m_rowName = name;
        for (int c = 0; c < table->GetColumnCount() && map->m_sliceColumn.IsEmpty(); ++c)
        {
            const CString column = table->GetColumnNameText(c);
            if (column != "TEXT" && column != "ROWNAMES" && !table->IsNull(r, c))
                map->m_sliceColumn = column;
        }
        if (!map->m_sliceColumn.IsEmpty())
            m_sliceMaps.Add(map.release());
    }
    return TRUE;
}

BOOL CSchedDoc::ReadSkedLinkTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SKEDLINK");
    m_skedLinks.DeleteAll();
    const auto table = schedframe::ReadTable("SKEDLINK", "*", "*", "ROWNAMES");
    const Status status = schedframe::Check(*table, "SKEDLINK");
    if (status != Status::Read)
        return status == Status::Absent;
    const int rows = ExactColumn(*table, "ROWNAMES"), text = ExactColumn(*table, "TEXT"),
              combine = ExactColumn(*table, "COMBINE"), exclude = ExactColumn(*table, "EXCLUDE");
    if (text < 0)
        return schedframe::MissingColumn(*table, "TEXT");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* link = new CSkedLink;
        m_skedLinks.Add(link);
        if (rows >= 0)
            link->m_rowName = Cell(*table, r, rows);
        else
            table->GetKeyText(link->m_rowName, r, 0);
        link->m_text = Blank(*table, r, text) ? link->m_rowName : Cell(*table, r, text);
        if (!Blank(*table, r, combine))
            link->m_combine = table->GetLong(r, combine);
        if (!Blank(*table, r, exclude) && table->GetLong(r, exclude) != 0)
            link->m_exclude = true;
    }
    return TRUE;
}

BOOL CSchedDoc::ReadSxSkdLnkTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SXSKDLNK");
    m_sxSkdLinks.DeleteAll();
    const auto table = schedframe::ReadTable("SXSKDLNK", "*", "*", "Code");
    const Status status = schedframe::Check(*table, "SXSKDLNK");
    if (status != Status::Read)
        return status == Status::Absent;
    const char* names[] = {"Code", "Mode", "Description", "TimeSlice", "CombineUnit"};
    int columns[5];
    for (int i = 0; i < 5; ++i)
        if ((columns[i] = ExactColumn(*table, names[i])) < 0)
            return schedframe::MissingColumn(*table, names[i]);
    const int code = columns[0], mode = columns[1], description = columns[2], slice = columns[3], combine = columns[4];
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (Blank(*table, r, mode))
            return ShowWarningFormat1(IDS_SX_EMPTY_MODE, schedframe::SourceText(*table));
        const CString c = Cell(*table, r, code), m = Cell(*table, r, mode);
        CSxSkdLnk* link = nullptr;
        for (int i = 0; i < m_sxSkdLinks.GetSize() && !link; ++i)
            if (m_sxSkdLinks[i]->m_code == c && m_sxSkdLinks[i]->m_mode == m)
                link = m_sxSkdLinks[i];
        if (!link)
            m_sxSkdLinks.Add(link = new CSxSkdLnk(c, m));
        if (!Blank(*table, r, description))
            link->m_description = Cell(*table, r, description);
        if (!Blank(*table, r, slice))
            link->m_timeSlice = Cell(*table, r, slice);
        if (!Blank(*table, r, combine))
        {
            const CString unit = Cell(*table, r, combine);
            for (POSITION pos = link->m_combineUnits.GetHeadPosition(); pos;)
                if (link->m_combineUnits.GetNext(pos) == unit)
                    return ShowWarningFormat4(IDS_SX_DUPLICATE_COMBINE_UNIT, unit, c, m,
                                              schedframe::SourceText(*table));
            link->m_combineUnits.AddTail(unit);
        }
    }
    return TRUE;
}

BOOL CSchedDoc::ReadSxSkdSReTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SXSKDSRE");
    m_sxSkdSRes.DeleteAll();
    const auto table = schedframe::ReadTable("SXSKDSRE", "*", "*", "QuorCode");
    const Status status = schedframe::Check(*table, "SXSKDSRE");
    if (status != Status::Read)
        return status == Status::Absent;
    const char* names[] = {"QuorCode", "HalvikCode", "Mode"};
    int columns[3];
    for (int i = 0; i < 3; ++i)
        if ((columns[i] = ExactColumn(*table, names[i])) < 0)
            return schedframe::MissingColumn(*table, names[i]);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString planning = Cell(*table, r, columns[0]);
        planning.TrimRight();
        if (planning.IsEmpty())
            return ShowWarningFormat3(IDS_SX_EMPTY_ENTRY, "QuorCode", "SXSKDSRE", schedframe::SourceText(*table));
        if (Blank(*table, r, columns[1]))
            continue;
        for (int i = 0; i < m_sxSkdSRes.GetSize(); ++i)
            if (m_sxSkdSRes[i]->m_planningCode == planning)
                return ShowWarningFormat4(IDS_SX_DUPLICATE_ENTRY, "QuorCode", planning, "SXSKDSRE",
                                          schedframe::SourceText(*table));
        auto* row = new CSxSkdSRe(planning);
        row->m_schedulerCode = Cell(*table, r, columns[1]);
        row->m_schedulerCode.TrimRight();
        row->m_mode = Cell(*table, r, columns[2]);
        row->m_mode.TrimRight();
        m_sxSkdSRes.Add(row);
    }
    std::stable_sort(m_sxSkdSRes.GetData(), m_sxSkdSRes.GetData() + m_sxSkdSRes.GetSize(),
                     [](const CSxSkdSRe* a, const CSxSkdSRe* b) { return *a < *b; });
    return TRUE;
}

// ---- SXLINKS ----

using schedlinks::FileLink;

namespace
{
// A node of the periodic form as the links name it: a tank "TNK" and its
// code becomes "T" and the code; another node loses the period code its tag
// ends in; at most 4 characters.
CString PeriodicNode(std::string tag, char period)
{
    while (!tag.empty() && tag.back() == ' ')
        tag.pop_back();
    if (tag.size() > 3 && tag.compare(0, 3, "TNK") == 0)
        tag = "T" + tag.substr(3);
    else if (tag.size() > 1 && tag.back() == period)
        tag.pop_back();
    return CString(tag.substr(0, 4).c_str());
}

// The links of a flow file in the periodic form (one LINKS section whose
// stream tags end in the period code): each link takes its period from its
// stream's tag.
bool ReadPeriodicFlowFileLinks(const CString& path, const std::string& text, std::vector<FileLink>& links,
                               CString& error)
{
    formats::FlowsheetFileContents contents;
    formats::FlowsheetHeader header;
    const formats::FlowsheetReadStatus status =
        formats::ParseFlowsheetText(text, formats::FlowsheetLayout::Periodic, ' ', header, contents);
    if (status != formats::FlowsheetReadStatus::Ok)
    {
        error.Format("The flow file %s cannot be read: its header or records are not those of a flow file",
                     path.GetString());
        return false;
    }
    for (const formats::FlowsheetLinkRecord& r : contents.links)
    {
        if (r.utility)
            continue;
        std::string stream = r.stream;
        while (!stream.empty() && stream.back() == ' ')
            stream.pop_back();
        if (stream.size() < 2)
            continue;
        const char period = stream.back();
        stream.pop_back();
        FileLink link;
        link.period = CString(period);
        link.from = PeriodicNode(r.from, period);
        link.to = PeriodicNode(r.to, period);
        link.stream = CString(stream.substr(0, 3).c_str());
        link.rateFrom = r.fromRate;
        link.rateTo = r.toRate;
        links.push_back(link);
    }
    return true;
}

} // namespace

bool schedlinks::ReadFlowFileLinks(const CString& path, std::vector<FileLink>& links, CString& error)
{
    // The flow file as the run holds it (in memory while the run passes it on).
    std::string bytes;
    CString readError;
    if (!formats::ReadWholeFile(path, bytes, readError))
    {
        error.Format("The flow file %s cannot be read", path.GetString());
        return false;
    }
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
    {
        error.Format("The flow file %s is damaged: a byte no text file holds at offset %zu", path.GetString(), nul);
        return false;
    }
    if (formats::IsPeriodicFlowsheetText(bytes))
        return ReadPeriodicFlowFileLinks(path, bytes, links, error);
    static const char* const kClosing[] = {"UTLINKS", "VERSION",   "COMPANY", "MODEL",      "TITLE", "SHEET", "UNITS",
                                           "PERIODS", "UTILITIES", "TANKS",   "PROPERTIES", "PROWS", "ENDATA"};
    bool inLinks = false;
    CString period;
    size_t begin = 0;
    while (begin < bytes.size())
    {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*')
            continue;
        if (StartsWith(line, "UTLINKS") ||
            std::any_of(std::begin(kClosing), std::end(kClosing), [&](const char* k) { return StartsWith(line, k); }))
        {
            inLinks = false;
            continue;
        }
        if (StartsWith(line, "LINKS"))
        {
            inLinks = true;
            period = line == "LINKS" || line.size() < 7 ? CString("0") : CString(line.substr(6, 1).c_str());
            continue;
        }
        if (!inLinks)
            continue;
        FileLink link;
        link.period = period;
        link.from = Field(line, 0, 4);
        link.to = Field(line, 6, 4);
        link.stream = Field(line, 14, 3);
        link.rateFrom = line.size() > 21 ? formats::FlowsheetFieldDouble(std::string_view(line).substr(21, 11)) : 0.0;
        link.rateTo = line.size() > 36 ? formats::FlowsheetFieldDouble(std::string_view(line).substr(36, 11)) : 0.0;
        links.push_back(link);
    }
    return true;
}

bool CSchedDoc::WriteSxLinksTable()
{
    int caseNumber = 0;
    CString description;
    AppSession().CurrentCaseInfo(caseNumber, description);
    CString name;
    if (caseNumber > 0)
        name.Format("%s%03d%s", "Resul", caseNumber, ".flo");
    else
        name.Format("%s%s", "Result", ".flo");
    const CString path = JoinPath(m_settings.modelFolder, name);
    if (!IsFilePath(path))
        return true;
    std::vector<FileLink> lines;
    CString error;
    if (!schedlinks::ReadFlowFileLinks(path, lines, error))
    {
        WriteRunMessage(error + ": the table SXLINKS is not written", RUNMSG_ERROR);
        return false;
    }

    CSxTableWriter t(*this, "SXLINKS");
    if (!t.Open() || !t.Text("PERIOD", 1) || !t.Instant("StartDate", "StartTime") ||
        !t.Instant("StopDate", "StopTime") || !t.Text("NodeFrom", 4) || !t.Text("NodeTo", 4) || !t.Text("STRMID", 3) ||
        !t.Double("AmountFrom") || !t.Double("AmountTo") || !t.EndFields())
        return false;

    using Links = std::vector<std::unique_ptr<CSxLink>>;
    Links unitLinks, fileLinks, output;
    std::vector<CTimeSlice> slices;
    const auto cut = [this, &output](const CSxLink& link)
    {
        const int p = link.m_period;
        if (p < 0 || p >= m_aPeriodStarts.GetSize())
            return;
        for (const CSxDayPiece& piece :
             CutIntoDays(m_aPeriodStarts[p], m_aPeriodLengths[p], link.m_startTime, link.m_endTime))
        {
            auto copy = std::make_unique<CSxLink>(link);
            copy->m_startTime = piece.start;
            copy->m_endTime = piece.stop;
            copy->m_amountFrom = link.m_amountFrom * piece.share;
            copy->m_amountTo = link.m_amountTo * piece.share;
            copy->m_startDateTime = m_dtStart.m_dt + piece.start;
            copy->m_stopDateTime = m_dtStart.m_dt + piece.stop;
            output.push_back(std::move(copy));
        }
    };

    // Unit links: one per batch event of a unit's batch in a mode that SEQUENCE knows.
    sched::ForEachScreenUnit(
        m_listScreens,
        [&](CVRKUnitObject& unit)
        {
            for (int p = 1; p <= m_nPeriods; ++p)
            {
                if (sched::At(unit.m_adShutdownDays, p) > 0.0 || p >= static_cast<int>(unit.m_paBatches.size()) ||
                    !unit.m_paBatches[static_cast<size_t>(p)])
                    continue;
                const CVRKBatchList& batches = *unit.m_paBatches[static_cast<size_t>(p)];
                for (int b = 0; b < batches.GetSize(); ++b)
                {
                    const CVRKBatchObject& batch = *batches[b];
                    if (batch.IsIdle() || batch.m_nModeIndex < 0 || batch.m_nModeIndex >= unit.m_aModes.GetSize())
                        continue;
                    const CVRKModeObject& mode = *unit.m_aModes[batch.m_nModeIndex];
                    if (mode.m_strMode.GetLength() != 1)
                        continue;
                    const CSequence* row = nullptr;
                    for (int s = 0; s < m_aSequences.GetSize() && !row; ++s)
                    {
                        const CSequence& q = *m_aSequences[s];
                        if (q.m_nType == 0 && q.m_strCode.Left(4) == unit.m_strTag && q.m_strCode.GetLength() > 5 &&
                            q.m_strCode[5] == mode.m_strMode[0])
                            row = &q;
                    }
                    if (!row)
                        continue;
                    CString node = row->m_strUnit.IsEmpty() ? unit.m_strTag : row->m_strUnit;
                    if (node.GetLength() == 3)
                        node = "T" + node;
                    node = node.Left(4);
                    for (int e = 0; e < batch.m_aEvents.GetSize(); ++e)
                    {
                        const CVRKBatchEvent& event = *batch.m_aEvents[e];
                        const CString tank = "T" + event.m_strMaterial.Mid(4, 3);
                        const bool consumes = event.m_dAmount < 0.0;
                        auto link = std::make_unique<CSxLink>(consumes ? tank : node, consumes ? node : tank);
                        link->m_caseNumber = caseNumber;
                        link->m_streamId = event.m_strMaterial.Mid(4);
                        link->m_startTime = event.m_dStartTime;
                        link->m_endTime = event.m_dEndTime;
                        link->m_period = batch.m_nPeriod;
                        link->m_periodName = PeriodNameOf(batch.m_nPeriod);
                        link->m_amountFrom = link->m_amountTo = 1000.0 * std::abs(event.m_dAmount);
                        bool known = false;
                        for (int s = 0; s < m_aSequences.GetSize() && !known; ++s)
                            known = m_aSequences[s]->m_strCode == mode.m_strTimeSlice;
                        if (known && std::none_of(slices.begin(), slices.end(),
                                                  [&](const CTimeSlice& x) {
                                                      return x.m_timeSlice == mode.m_strTimeSlice &&
                                                             x.m_period == link->m_period;
                                                  }))
                            slices.emplace_back(mode.m_strTimeSlice, link->m_period, link->m_startTime,
                                                link->m_endTime);
                        unitLinks.push_back(std::move(link));
                    }
                }
            }
        });
    for (const auto& link : unitLinks)
        cut(*link);
    const auto sameNodes = [](const std::unique_ptr<CSxLink>& a, const std::unique_ptr<CSxLink>& b) { return *a < *b; };
    std::stable_sort(unitLinks.begin(), unitLinks.end(), sameNodes);

    // File links: the flow file's links of no unit link's node pair, over their period.
    for (const FileLink& line : lines)
    {
        auto probe = std::make_unique<CSxLink>(line.from, line.to);
        if (std::binary_search(unitLinks.begin(), unitLinks.end(), probe, sameNodes))
            continue;
        const int p = GetPeriodIndex(line.period);
        const double days = static_cast<int>(p < m_aPeriodLengths.GetSize() ? m_aPeriodLengths[p] : 0.0);
        probe->m_caseNumber = caseNumber;
        probe->m_period = p;
        probe->m_periodName = line.period;
        probe->m_streamId = line.stream;
        probe->m_amountFrom = line.rateFrom * m_settings.dPeriodTime * days;
        probe->m_amountTo = line.rateTo * m_settings.dPeriodTime * days;
        // Index 0 stands for the whole horizon (a section without a period).
        probe->m_startTime = p > 0 && p < m_aPeriodStarts.GetSize() ? m_aPeriodStarts[p] : 0.0;
        probe->m_endTime = p > 0 && p < m_aPeriodEnds.GetSize() ? m_aPeriodEnds[p] : days;
        fileLinks.push_back(std::move(probe));
    }
    std::stable_sort(slices.begin(), slices.end());
    const auto sliceOf = [&](const CString& node, int period, double& factor) -> const CTimeSlice*
    {
        for (int i = 0; i < m_sliceMaps.GetSize(); ++i)
            if (m_sliceMaps[i]->m_rowName == node)
            {
                const CString& column = m_sliceMaps[i]->m_sliceColumn;
                factor = GetPrimalValue(column, period);
                for (const CTimeSlice& s : slices)
                    if (s.m_timeSlice == column && s.m_period == period)
                        return &s;
                return nullptr;
            }
        return nullptr;
    };
    for (const auto& link : fileLinks)
    {
        double fromFactor = 0.0, toFactor = 0.0;
        const CTimeSlice* from = sliceOf(link->m_nodeFrom, link->m_period, fromFactor);
        const CTimeSlice* to = sliceOf(link->m_nodeTo, link->m_period, toFactor);
        if (from)
        {
            link->m_startTime = from->m_startTime;
            link->m_endTime = from->m_endTime;
            if (!to)
                link->m_amountTo *= fromFactor;
        }
        if (to)
        {
            link->m_startTime = to->m_startTime;
            link->m_endTime = to->m_endTime;
            if (!from)
                link->m_amountFrom *= toFactor;
        }
        cut(*link);
    }
    unitLinks.clear();
    fileLinks.clear();

    // Receipts: the allocations replace the flows into their tanks.
    output.erase(std::remove_if(output.begin(), output.end(),
                                [this](const std::unique_ptr<CSxLink>& link)
                                {
                                    const CString tank = link->m_nodeTo.Mid(1);
                                    for (int i = 0; i < m_receiptAllocations.GetSize(); ++i)
                                        if (m_receiptAllocations[i]->m_tankName == tank &&
                                            m_receiptAllocations[i]->m_material == link->m_streamId)
                                            return true;
                                    return false;
                                }),
                 output.end());
    for (int i = 0; i < m_receiptAllocations.GetSize(); ++i)
    {
        const CSxRecpt& a = *m_receiptAllocations[i];
        auto link = std::make_unique<CSxLink>("BUY", "S" + a.m_tankName);
        link->m_caseNumber = caseNumber;
        link->m_periodName = PeriodNameOf(a.m_period);
        link->m_streamId = a.m_material;
        link->m_amountFrom = link->m_amountTo = 1000.0 * a.m_allocatedAmount;
        const bool dated = !(a.m_startTime == -1.0 && a.m_endTime == -1.0);
        link->m_startDateTime = m_dtStart.m_dt + (dated ? a.m_startTime : -1.0);
        link->m_stopDateTime = m_dtStart.m_dt + (dated ? a.m_endTime : -1.0);
        output.push_back(std::move(link));
    }

    for (const auto& link : output)
    {
        if (link->m_amountFrom <= 0.0 && link->m_amountTo <= 0.0)
            continue;
        if (!t.Row() || !t.SetText("PERIOD", link->m_periodName) ||
            !t.SetInstant("StartDate", "StartTime", link->m_startDateTime.m_dt) ||
            !t.SetInstant("StopDate", "StopTime", link->m_stopDateTime.m_dt) ||
            !t.SetText("NodeFrom", link->m_nodeFrom) || !t.SetText("NodeTo", link->m_nodeTo) ||
            !t.SetText("STRMID", link->m_streamId) || !t.SetDouble("AmountFrom", link->m_amountFrom) ||
            !t.SetDouble("AmountTo", link->m_amountTo) || !t.Store())
            return false;
    }
    return true;
}
