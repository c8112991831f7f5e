// The engine's entries as a run calls them: each text blank-padded to its
// field width, the host callback table and parameter block passed, and an
// abort through the host's abort service caught at the call. The entries
// are those of the edition the run uses: the standard one, or the periodic
// one while a periodic run holds a RunEditionScope.
#pragma once

#include "appcore/SchedulePasses.h"
#include "host/EngineLibraries.h"
#include "host/HostRunControl.h"

#include <string>

namespace runengine
{

// The edition whose entries the calls below use, for the scope's lifetime.
class RunEditionScope
{
public:
    explicit RunEditionScope(EngineEdition edition);
    ~RunEditionScope();
    RunEditionScope(const RunEditionScope&) = delete;
    RunEditionScope& operator=(const RunEditionScope&) = delete;

private:
    EngineEdition m_previous;
};

EngineEdition RunEdition();
// The name of an entry of the run's edition, for messages: "MG1" gives
// QUORMG1 or PQRSMG1.
std::string EntryName(const char* stem);

EngineCallResult Generate(const std::string& model);
// SKEDBLDMIPORD of the periodic edition: MIPORD.DAT for the scheduling MIP
// (result 1 when the edition lacks the entry).
EngineCallResult ScheduleMipOrder(const std::string& model);
// Where a scheduling pass's document hands its deviations: the periodic
// edition's SKEDBLDMODIFY with the model's name field and the host area as
// its return block (no entry when the edition has none). The name field
// lasts until the next call.
ScheduleModifyTarget ScheduleModifyTargetOf(const std::string& model);
// A plant of a global run generated in its own folder: the standard
// edition's generation entry in a global run, the periodic edition's in a
// global periodic one, with the plant's model name as the model name block.
EngineCallResult GeneratePlant(const std::string& plantModel);
EngineCallResult NextCase(const std::string& model, const std::string& listing);
EngineCallResult Recurse(const std::string& model, const std::string& listing, const char* passCode);
// QUORVS1: the validation summary into the listing.
EngineCallResult Validate(const std::string& model, const std::string& listing);
// QUORLS1 (of the standard edition, which lists the matrix of any model
// type; the periodic edition has no listing entry): the matrix listing in "ALPH" or "NATL" order, of the matrix file
// named (empty: the run's matrix).
EngineCallResult ListMatrix(const std::string& model, const std::string& listing, const char* order,
                            const std::string& matrixFile);
// `firstText`: the report's first text (a periodic DOWN report's period).
EngineCallResult Report(const std::string& model, const std::string& listing, const char* kind,
                        const std::string& firstText = {});
// A plant's listing in a global run: the plant edition's report entry (as
// GeneratePlant) with the plant's model name; the listing is written in the
// plant's folder.
EngineCallResult ReportPlant(const std::string& plantModel, const std::string& listing, const char* kind,
                             const std::string& firstText = {});

} // namespace runengine
