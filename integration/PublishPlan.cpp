#include "integration/PublishPlan.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/xml/XmlDocument.h"

#include <algorithm>
#include <cstring>

namespace
{

PlanPublishingAdapterFactory& InstalledFactory()
{
    static PlanPublishingAdapterFactory factory;
    return factory;
}

// The text as XML character data: markup characters escaped, and the control
// characters XML cannot hold (all below a space but tab, line feed and
// carriage return) left out.
std::string Escaped(const CString& text)
{
    std::string out;
    for (const char c : text.str())
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    return out;
}

bool LessBytes(const CString& a, const CString& b)
{
    return std::strcmp(a, b) < 0;
}

CString Text(const CDbValue& v)
{
    if (v.IsNull())
        return CString();
    if (v.GetKind() == CDbValue::kindDouble)
    {
        CString s;
        s.Format("%f", v.AsDouble());
        return s;
    }
    return v.AsText();
}

} // namespace

void SetPlanPublishingAdapterFactory(PlanPublishingAdapterFactory factory)
{
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<IPlanPublishingAdapter> CreatePlanPublishingAdapter()
{
    return InstalledFactory() ? InstalledFactory()() : nullptr;
}

std::string BuildPublishContextXml(const PublishContext& c)
{
    CString type = c.connectionType;
    type.Replace("<None>", "None");
    return "<?xml version='1.0'?><Variables><DbConnectionType>" + Escaped(type) + "</DbConnectionType><DbType>" +
           Escaped(c.format) + "</DbType><QuorResultsDb>" + Escaped(c.resultsDb) +
           "</QuorResultsDb><DbConnectionString>" + Escaped(c.connection) + "</DbConnectionString><ModelDir>" +
           Escaped(c.modelDir) + "</ModelDir></Variables>";
}

bool ReadPlanTypes(const std::string& xml, std::vector<CString>& names)
{
    names.clear();
    CXmlDocument doc;
    if (!doc.LoadFromString(xml))
        return false;
    const CXmlElement root = doc.GetRoot();
    std::vector<CXmlElement> generics = root.GetChildren();
    for (auto g = generics.rbegin(); g != generics.rend(); ++g)
    {
        if (g->GetName().CompareNoCase("Generic") != 0)
            continue;
        std::vector<CXmlElement> children = g->GetChildren();
        for (auto n = children.rbegin(); n != children.rend(); ++n)
            if (n->GetName().CompareNoCase("Name") == 0)
                names.push_back(n->GetText());
    }
    return true;
}

std::string BuildPublishSelectionXml(const PublishSelection& s)
{
    return "<?xml version='1.0'?><Variables><SOLUTION>" + Escaped(s.solution) + "</SOLUTION><CASE>" +
           Escaped(s.caseId) + "</CASE><PERIODS>" + Escaped(s.periods) + "</PERIODS><PLANTYPE>" + Escaped(s.planType) +
           "</PLANTYPE><LOCATION>" + Escaped(s.location) + "</LOCATION></Variables>";
}

void CPublishPlanModel::Open(const std::vector<CString>& periodTags)
{
    m_periodTagsLoaded = false;
    sortedPlanTypes = planTypes;
    std::sort(sortedPlanTypes.begin(), sortedPlanTypes.end(), LessBytes);
    planType = sortedPlanTypes.empty() ? CString() : sortedPlanTypes.back();
    sortedLocations = locations;
    std::sort(sortedLocations.begin(), sortedLocations.end(), LessBytes);
    location = sortedLocations.empty() ? CString() : sortedLocations.front();
    hasPeriods = !periodTags.empty();
    periods = hasPeriods ? periodTags : std::vector<CString>{"0"};
    std::sort(periods.begin(), periods.end(), LessBytes);
    selectedPeriods = {0};
    selectedRow = -1;
}

bool CPublishPlanModel::FillSolutionList()
{
    rows.clear();
    CDbConnection db;
    try
    {
        db.OpenFile(resultsDatabase, true);
        std::unique_ptr<CDbRecordset> r = db.OpenRecordset(
            "SELECT PrSolution.SolutionID, PrSolution.DateTime, PrSolution.Description, PrModel.ModelName,"
            " PrCase.CaseID, PrCase.Description, PrSolutionStatus.Description, PrCase.ObjectiveFunction"
            " FROM PrCase, PrModel, PrSolution, PrSolutionStatus WHERE"
            " PrSolution.SolutionID=PrModel.SolutionID AND PrSolution.ModelID=PrModel.ModelID AND"
            " PrSolution.SolutionID=PrCase.SolutionID AND PrCase.SolutionStatus=PrSolutionStatus.StatusID"
            " ORDER BY PrSolution.SolutionID, PrCase.CaseID;");
        for (long i = 0; i < r->GetRecordCount(); ++i)
        {
            Row row;
            for (int f = 0; f < kColumns && f < r->GetFieldCount(); ++f)
                row.fields[f] = Text(r->GetValueAt(i, f));
            rows.push_back(row);
        }
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}

CString CPublishPlanModel::GetPeriodId(const CString& tag, const CString& solution, const CString& caseId)
{
    if (!m_periodTagsLoaded)
    {
        CString answer;
        CDbConnection db;
        try
        {
            db.OpenFile(resultsDatabase, true);
            // The chosen solution and case go as bound values.
            std::unique_ptr<CDbRecordset> r =
                db.OpenRecordset("SELECT PeriodId, Tag FROM PrPeriod WHERE SOLUTIONID = ? AND CASEID = ? AND "
                                 "PERIODID >= 0",
                                 {CDbValue(atol(solution)), CDbValue(atol(caseId))});
            for (long i = 0; i < r->GetRecordCount(); ++i)
            {
                const int id = static_cast<int>(r->GetValueAt(i, 0).AsInt());
                const CString t = r->GetValueAt(i, 1).AsText();
                m_periodTags[id] = t;
                if (t == tag)
                    answer.Format("%d", id);
            }
            m_periodTagsLoaded = true;
        }
        catch (CDbException* e)
        {
            e->Delete();
            return db.IsOpen() ? answer : CString("-1");
        }
        return answer;
    }
    for (const auto& [id, t] : m_periodTags)
        if (t == tag)
        {
            CString s;
            s.Format("%d", id);
            return s;
        }
    return CString();
}

PublishSelection CPublishPlanModel::OnOk()
{
    PublishSelection s;
    if (selectedRow >= 0 && selectedRow < static_cast<int>(rows.size()))
    {
        s.solution = rows[static_cast<size_t>(selectedRow)].fields[0];
        s.caseId = rows[static_cast<size_t>(selectedRow)].fields[4];
    }
    s.location = location;
    s.planType = planType;
    std::vector<int> chosen = selectedPeriods;
    std::sort(chosen.begin(), chosen.end());
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        if (chosen[i] < 0 || chosen[i] >= static_cast<int>(periods.size()))
            continue;
        if (!s.periods.IsEmpty() || i > 0)
            s.periods += ",";
        const CString& entry = periods[static_cast<size_t>(chosen[i])];
        s.periods += hasPeriods ? GetPeriodId(entry, s.solution, s.caseId) : entry;
    }
    return s;
}
