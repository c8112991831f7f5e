/*
 * Calls the engine libraries' entry points for a run, choosing the library by the edition in
 * force. RunEditionScope sets that edition for its lifetime, and most calls read it when they are
 * made, so a scope must be alive around them. Names and codes go to the engine as fixed-width,
 * blank-padded text with explicit lengths, together with the shared host area's callbacks and
 * parameters. Plant calls derive their edition from the run's, and the matrix listing uses the
 * standard one.
 */
#include "run/StandardEngineCalls.h"

#include "appcore/AppSession.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "formats/engine/EngineContract.h"

namespace runengine
{

namespace
{

// Longer text is cut and shorter text filled with blanks: "M3" at width 4 becomes "M3  ". The
// engine gets the width as a separate argument, so no terminator is relied on.
std::string Padded(const std::string& s, int width)
{
    std::string out = s.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// Shared by the whole program and changed only by RunEditionScope.
EngineEdition g_edition = EngineEdition::Standard;

const EngineEntries& Entries()
{
    return GetEngineLibraries().Entries(g_edition);
}

} // namespace

// The edition in force is saved before it is replaced, so scopes can be nested as long as they end
// in reverse order.
RunEditionScope::RunEditionScope(EngineEdition edition) : m_previous(g_edition)
{
    g_edition = edition;
}

RunEditionScope::~RunEditionScope()
{
    g_edition = m_previous;
}

EngineEdition RunEdition()
{
    return g_edition;
}

// Names the entry for messages by the edition's prefix: "REC1" is "PQRSREC1" in a periodic run and
// "QUORREC1" in a standard one.
std::string EntryName(const char* stem)
{
    switch (g_edition)
    {
    case EngineEdition::Periodic: return std::string("PQRS") + stem;
    case EngineEdition::Global: return std::string("MQRS") + stem;
    case EngineEdition::GlobalPeriodic: return std::string("XQRS") + stem;
    default: return std::string("QUOR") + stem;
    }
}

EngineCallResult Generate(const std::string& model)
{
    const std::string name = Padded(model, kModelNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    // The padded name is a local that the engine reads through a bare pointer; it outlives the
    // call because the lambda runs before this function returns.
    return CallEngineEntry(
        [&]
        {
            return Entries().generate(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth,
                                      &area.callbacks, &area.parameters);
        });
}

EngineCallResult ScheduleMipOrder(const std::string& model)
{
    using Entry = int (*)(const char*, int, QuorHostCallbackTable*, QuorEngineParameterBlock*);
    const auto entry = reinterpret_cast<Entry>(Entries().scheduleMipOrder);
    // An edition's library may lack this entry; the 1 makes the caller treat that as a failure
    // instead of calling through null.
    if (entry == nullptr)
        return EngineCallResult{1};
    const std::string name = Padded(model, kModelNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry([&] { return entry(name.data(), kModelNameWidth, &area.callbacks, &area.parameters); });
}

// The returned target points at the static name and message buffers, so it stays usable after the
// return, but the next call overwrites the name for earlier targets too. Only one target should be
// in use at a time.
ScheduleModifyTarget ScheduleModifyTargetOf(const std::string& model)
{
    static std::string name;
    static char messages[256];
    name = Padded(model, kModelNameWidth);
    ScheduleModifyTarget target;
    // Taken from the edition in force now; a later change of edition does not alter a target
    // already made.
    target.entry = reinterpret_cast<ScheduleModifyFunction>(Entries().scheduleModify);
    target.enginePath = name.data();
    target.enginePathLength = kModelNameWidth;
    target.returnBlock = reinterpret_cast<int*>(&GetHostArea());
    target.messages = messages;
    return target;
}

namespace
{

// The edition of a global run's plants: periodic in a global periodic run.
EngineEdition PlantEdition()
{
    // Any run other than a global periodic one gets the standard edition, so the plants of a plain
    // global run are generated as standard models.
    return g_edition == EngineEdition::GlobalPeriodic ? EngineEdition::Periodic : EngineEdition::Standard;
}

} // namespace

// Uses the plant's edition instead of the run's, so the global scope can stay in force while its
// plants are generated.
EngineCallResult GeneratePlant(const std::string& plantModel)
{
    const std::string name = Padded(plantModel, kModelNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return GetEngineLibraries()
                .Entries(PlantEdition())
                .generate(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, &area.callbacks,
                          &area.parameters);
        });
}

EngineCallResult NextCase(const std::string& model, const std::string& listing)
{
    const std::string name = Padded(model, kModelNameWidth), list = Padded(listing, kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    // The case's first solve reads its matrix as generated: no pass has
    // evaluated it yet.
    AppSession().SetRecursionPassDone(false);
    return CallEngineEntry(
        [&]
        {
            return Entries().nextCase(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, list.data(),
                                      kListingNameWidth, &area.callbacks, &area.parameters);
        });
}

// Evaluates the last solve and brackets the engine call with session state: the pass number must
// be set before it, because the servers run inside the call, and the done flag after it. NextCase
// clears that flag again for the following case.
EngineCallResult Recurse(const std::string& model, const std::string& listing, const char* passCode)
{
    const std::string name = Padded(model, kModelNameWidth), list = Padded(listing, kListingNameWidth);
    const std::string code = Padded(passCode, kPassCodeWidth);
    QuorEngineHostArea& area = GetHostArea();
    // The pass evaluates the case's last solve (counted from 0); its servers
    // and the next solve's simulation-interface updates go by that number.
    IAppSession& session = AppSession();
    session.SetRecursionPass(session.SolveCount());
    const EngineCallResult result = CallEngineEntry(
        [&]
        {
            return Entries().recurse(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, list.data(),
                                     kListingNameWidth, code.data(), kPassCodeWidth, &area.callbacks, &area.parameters);
        });
    // The next solve takes the pass's targets, the servers' answers and the
    // correlation coefficients into the problem it restores.
    session.SetRecursionPassDone(true);
    return result;
}

EngineCallResult Validate(const std::string& model, const std::string& listing)
{
    const std::string name = Padded(model, kModelNameWidth), list = Padded(listing, kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return Entries().validate(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, list.data(),
                                      kListingNameWidth, &area.callbacks, &area.parameters);
        });
}

// Goes to the standard library whatever edition the run has, so it needs no RunEditionScope. The
// order code is padded to 4 characters, the length passed with it.
EngineCallResult ListMatrix(const std::string& model, const std::string& listing, const char* order,
                            const std::string& matrixFile)
{
    const std::string name = Padded(model, kModelNameWidth), list = Padded(listing, kListingNameWidth);
    const std::string code = Padded(order, 4), source = Padded(matrixFile, kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return GetEngineLibraries()
                .Entries(EngineEdition::Standard)
                .listing(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, list.data(),
                         kListingNameWidth, code.data(), 4, source.data(), kListingNameWidth, &area.callbacks,
                         &area.parameters);
        });
}

namespace
{

// The engine takes four text arguments. Only the first carries the caller's text; the other three
// share one blank buffer. The entries are a parameter so that run and plant reports differ only in
// the library called.
EngineCallResult ReportThrough(const EngineEntries& entries, const std::string& model, const std::string& listing,
                               const char* kind, const std::string& firstText)
{
    const std::string name = Padded(model, kModelNameWidth), list = Padded(listing, kListingNameWidth);
    const std::string k = Padded(kind, kReportKindWidth), text = Padded("", kReportTextWidth);
    const std::string first = Padded(firstText, kReportTextWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return entries.report(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, list.data(),
                                  kListingNameWidth, k.data(), kReportKindWidth, first.data(), kReportTextWidth,
                                  text.data(), kReportTextWidth, text.data(), kReportTextWidth, text.data(),
                                  kReportTextWidth, &area.callbacks, &area.parameters);
        });
}

} // namespace

EngineCallResult Report(const std::string& model, const std::string& listing, const char* kind,
                        const std::string& firstText)
{
    return ReportThrough(Entries(), model, listing, kind, firstText);
}

// A plant's report comes from the same edition that GeneratePlant used for it, not from the global
// run's.
EngineCallResult ReportPlant(const std::string& plantModel, const std::string& listing, const char* kind,
                             const std::string& firstText)
{
    return ReportThrough(GetEngineLibraries().Entries(PlantEdition()), plantModel, listing, kind, firstText);
}

} // namespace runengine
