// Publish Plan: one stored solution of the results database handed to the
// outside plan-publishing adapter. The program tells the adapter where the
// results and the model live, asks it for its plan types, lets the user pick
// a solution and case, periods, a plan type and a location, and hands the
// choice back to the adapter's publish call. The adapter stands behind an
// interface; without one the command says it is not available.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The adapter's five calls; each answers a status, 0 for success.
class IPlanPublishingAdapter
{
public:
    virtual ~IPlanPublishingAdapter() = default;
    virtual int Initialise(const std::string& contextXml) = 0;
    virtual int Publish(const std::string& selectionXml) = 0;
    virtual int Locations(std::string& locationsXml) = 0;
    virtual int PlanTypes(std::string& planTypesXml) = 0;
    virtual void EndPreparation() = 0;
};
using PlanPublishingAdapterFactory = std::function<std::unique_ptr<IPlanPublishingAdapter>()>;
// Installs the adapter's factory (null: none, the command is not available).
void SetPlanPublishingAdapterFactory(PlanPublishingAdapterFactory factory);
std::unique_ptr<IPlanPublishingAdapter> CreatePlanPublishingAdapter();

// Where the results and the model live, as the adapter is told.
struct PublishContext
{
    CString connectionType; // DatabaseOutputConnectionType, "<None>" as "None"
    CString format;         // DatabaseOutputFormat
    CString resultsDb;      // the Access results database, else empty
    CString connection;     // the results connection text, else empty
    CString modelDir;
};
std::string BuildPublishContextXml(const PublishContext& context);

// The plan types: the "Name" children of the "Generic" children of the
// document element (names compared without regard to case), in reverse
// document order. FALSE when the text is not XML.
bool ReadPlanTypes(const std::string& xml, std::vector<CString>& names);

struct PublishSelection
{
    CString solution, caseId, periods, planType, location;
};
// Every value is escaped for XML, so a typed location cannot change the text's structure.
std::string BuildPublishSelectionXml(const PublishSelection& selection);

// The Publish Plan dialog without its window.
class CPublishPlanModel
{
public:
    static constexpr int kColumns = 8;
    struct Row
    {
        CString fields[kColumns];
    };

    // Filled by the command before the dialog opens.
    std::vector<CString> planTypes;
    std::vector<CString> locations;
    CString resultsDatabase; // the results database file

    // Opening: combos and the period list (the model's tags, else "0"),
    // sorted, with their first choices.
    void Open(const std::vector<CString>& periodTags);
    // The solutions of the results database with their cases; FALSE when the
    // database cannot be opened (the list stays empty).
    bool FillSolutionList();

    std::vector<CString> sortedPlanTypes, sortedLocations, periods;
    std::vector<Row> rows;
    bool hasPeriods = false;
    int selectedRow = -1;
    std::vector<int> selectedPeriods; // positions in `periods`
    CString location, planType;

    bool CanOk() const { return selectedRow >= 0 && !selectedPeriods.empty(); }
    // The choice: solution and case of the selected row, the location and
    // plan type as typed, the periods as PeriodIds of that solution and case.
    PublishSelection OnOk();
    // The PeriodId of a tag for the chosen solution and case (PrPeriod);
    // empty when none, "-1" when the database cannot be read.
    CString GetPeriodId(const CString& tag, const CString& solution, const CString& caseId);

private:
    std::map<int, CString> m_periodTags;
    bool m_periodTagsLoaded = false;
};
