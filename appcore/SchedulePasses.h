// The schedule document as the passes of a periodic scheduling run drive it:
// after the planning solve of a case a schedule is built from the solution,
// its messages and pass report go to the run output, its deviations go back
// to the engine for the next solve, and the case is solved again, pass after
// pass. The scheduling library installs the documents it makes; without it
// (headless) every document is one that cannot build a schedule: it says so
// in the run log and answers false, so the run ends at the first schedule
// build rather than inventing a schedule.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <functional>
#include <memory>

// The periodic engine's entry that takes a pass's deviations (SKEDBLDMODIFY),
// in its 18 arguments, in order; texts are fixed-width fields without
// terminators.
using ScheduleModifyFunction = int (*)(const char* pszEnginePath, int nEnginePathLength, const char* pszListing,
                                       int nListingLength, int* pnCaseIndex, int* pnMaterials, int* pnRows,
                                       const char* pszMaterialNames, int nMaterialNameLength, const char* pszRowNames,
                                       int nRowNameLength, float* pfValues, int* pnReturnBlock, char* pszMessages,
                                       int* pnConflicts, const char* pszConflictNames, int nConflictNameLength,
                                       float* pfConflictValues);

// The engine side of a call: what the application hands with every entry
// (the engine's path text, its return block and message buffer) and the entry.
struct ScheduleModifyTarget
{
    ScheduleModifyFunction entry = nullptr;
    const char* enginePath = "";
    int enginePathLength = 0;
    int* returnBlock = nullptr;
    char* messages = nullptr;
};

class ISchedulePassDocument
{
public:
    virtual ~ISchedulePassDocument() = default;
    virtual void SetPassIndex(int pass) = 0;
    virtual void SetReportMessages(bool report) = 0;
    virtual void SetReview(bool review) = 0;
    // Builds the schedule of the solved case; false when it could not.
    virtual bool BuildSchedule(bool review, int pass, bool interactive) = 0;
    virtual bool HasNoMessagesToReport() const = 0;
    virtual void GetMessages(CStringArray& lines) const = 0;
    virtual void GetPassReport(CStringArray& lines) const = 0;
    // The build's warnings (rows of the tables it could not schedule) that
    // the run shows beside its pass report; none by default.
    virtual void GetBuildWarnings(CStringArray& lines) const { lines.RemoveAll(); }
    // The intraperiod infeasibility lines; answers their count.
    virtual int ReportScheduleInfeasibilities(CStringArray& lines) = 0;
    virtual bool Failed() const = 0;
    virtual bool Infeasible() const = 0; // either infeasibility flag
    // Hands the deviations of pass `pass` to the engine (MODIFY.DAT).
    virtual bool ApplyScheduleModifications(int pass) = 0;
    virtual bool Save(const CString& path) = 0;
    // The schedule result tables of the case (the scheduling library's own
    // schedule); false when they could not be written.
    virtual bool WriteScheduleTables() = 0;
};

// Makes a document for a pass; `engine` is where the document hands its
// deviations (the run's periodic engine entry and what goes with it; no
// entry outside a run).
using SchedulePassDocumentFactory =
    std::function<std::unique_ptr<ISchedulePassDocument>(const ScheduleModifyTarget& engine)>;

// Installs the scheduling library's documents; an empty factory puts the
// headless one back.
void SetSchedulePassDocumentFactory(SchedulePassDocumentFactory factory);
// A new document: the installed one's, else the headless one.
std::unique_ptr<ISchedulePassDocument> NewSchedulePassDocument(const ScheduleModifyTarget& engine = {});

// The steps of a scheduling pass that the linear and the nonlinear runs take
// alike, on the document built for the pass (`pass` counts from 0).
//
// The document's messages go to the run log (only a document that has any).
void WriteSchedulePassMessages(const ISchedulePassDocument& doc);
// With the integer solve activated and SequenceBatchesOn set, a schedule
// without violations takes the activation back: true when it did.
bool ClearMipActivationBySequencing(ISchedulePassDocument& doc, bool sequenceBatchesOn);
// The pass report: the document's report lines (the first ending in
// "Pass n"), a blank line, the intraperiod violations or the feasible line,
// and a blank line, each handed to `line`. Answers the violation count.
int WriteSchedulePassReport(ISchedulePassDocument& doc, int pass, const std::function<void(const CString&)>& line);
// The name the pass's schedule is saved under: "<shdFile>-NNN.shd", NNN the
// pass counted from 1.
CString SchedulePassFileName(const CString& shdFile, int pass);

// The review-finished message. While a run holds a schedule for review, the
// schedule window refuses to close and posts this instead; the run's review
// wait takes it from the queue. Take answers whether one was waiting, and
// removes it.
void PostScheduleReviewFinished();
bool TakeScheduleReviewFinished();
