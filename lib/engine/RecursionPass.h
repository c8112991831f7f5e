// One recursion pass (QUORREC1): the solution of the last solve read back,
// every pool's quality and distributions recomputed from the flows, judged
// against the tolerances, damped, and the changed coefficients written to
// MODIFY.DAT for the next solve; the pass appended to Recursion.fil,
// PVTW.DAT and case.fil rewritten, and recurse.dat left exactly when another
// pass is wanted.
#pragma once

#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qengine
{

// The RECURSE settings a pass uses, with per-quality tolerances from SCALE.
struct RecursionSettings
{
    int recurse = 1;
    int mode = 1;
    int maxPass = 10;
    int maxPass1 = 10;
    int maxPass2 = 10; // the passes of the scheduling phase
    int maxIPass = 10;
    int nxPasses = 0;
    int holdUpdate = 0;
    double atol = 0.001;
    double rtol = 0.001;
    double dtol = 0.00001;
    double alpha = 1;
    double dalpha = 1;
    double nalpha = 5000;
    double ndalpha = 5000;
    // Step bounding of the error columns.
    double maxStep = 0;
    int maxStepD = 1;
    // MAXSTEPM 1: the passes before the MIP phase leave the step bounds as
    // they are.
    int maxStepM = 0;
    // DAMP: the share of its step a recursed property moves each pass.
    double damp = 1;
    // SETUP's FSMALL: a pool whose flow is below it keeps its qualities'
    // estimates (its distributions still follow the flows).
    double fsmall = 0;
    double p2 = 0.5;
    double p3 = 0.5;
    double bigDj = 100;
    int increase = 0;
    int checkCycling = 0; // CHKCYCL
    // FORCEUPD: the passes that update every estimate and distribution;
    // after them an item within tolerance keeps its value (and its
    // coefficients), unless SCALE's FORCEDUPD marks its quality.
    int forceUpdate = 0;
    struct Tolerance
    {
        double atol = -1, rtol = -1; // -1: the RECURSE value
        bool forceUpdate = false;    // SCALE FORCEDUPD
    };
    std::map<std::string, Tolerance> perQuality;

    static RecursionSettings From(const GeneratedModel& model);
    double Atol(const std::string& quality) const;
    double Rtol(const std::string& quality) const;
    // |q* - g| <= max(ATOL, RTOL x |g|) with the quality's tolerances.
    bool WithinTolerance(const std::string& quality, double qstar, double g) const;
    // Whether pass `pass` updates an item within tolerance of `quality`
    // (empty for a distribution).
    bool UpdatesAll(int pass, const std::string& quality = {}) const;
};

// What the flows of one solve say about every pool.
struct PassEvaluation
{
    bool optimal = false;
    double objective = 0;
    int iterations = 0;
    int propertiesOut = 0;
    int distributionsOut = 0;
    // In a periodic model: the items out of tolerance per period, in the
    // order of the model's period codes.
    std::vector<int> outByPeriod;
    // Per pool, per quality: the quality the flows give (q*); per pool, per
    // destination: the share the flows give. A pool without flow keeps its
    // estimate and distributions.
    std::vector<std::vector<double>> qualities;
    std::vector<std::vector<double>> shares;
    std::vector<double> volumes;                  // P per pool
    std::vector<double> interactions;             // the increment the recipe gives, per blend interaction
    std::vector<double> susceptibilities;         // the susceptibility the recipe gives, per blend and additive
    std::vector<double> spanShares;               // the share the solve gives, per span recipe (s + E)
    std::vector<std::vector<double>> spanVolumes; // the blend's volume, per span recipe and period covered
};

// Evaluates the activities (one per matrix column) of a solve.
PassEvaluation EvaluatePass(const GeneratedModel& model, const std::vector<double>& activities,
                            const RecursionSettings& settings);
// Moves the estimates and distributions towards what the flows gave, damped
// as the settings say for pass `pass` (1 for the first).
void UpdateEstimates(RecursionStructure& recursion, const PassEvaluation& eval, const RecursionSettings& settings,
                     int pass, const std::map<std::string, double>* damping = nullptr);
// With CHKCYCL: finds the qualities whose step q* - g changed sign without
// shrinking to half since the last pass, halves their update factor in
// `state.damping` (down to 1/16) and keeps this pass's steps. Answers how many
// items cycle in this pass.
int CheckCycling(const RecursionStructure& recursion, const PassEvaluation& eval, const RecursionSettings& settings,
                 RecursionState& state);

// Step bounding of the error columns (MAXSTEP): each error column is kept
// within +-bound. The first bound is the error of the pass that sets it (at
// least ATOL of the pool's volume); it shrinks by P2 when the error changes
// its sign while out of tolerance, and grows by 1/P3 when the error sits at
// its bound with a reduced cost above BIGDJ, or (INCREASE) for three passes.
void UpdateStepBounds(const GeneratedModel& model, const PassEvaluation& eval, const std::vector<double>& activities,
                      const std::vector<double>& reducedCosts, const RecursionSettings& settings,
                      RecursionState& state);
void ApplyStepBounds(GeneratedModel& model, const RecursionState& state);

// Penalty escalation: the factor on the penalty costs of the solve that
// follows recursion pass `pass`. From pass NPENESC on the costs grow by
// PENESC each pass, up to MAXESC times the generated cost; before it, and
// with PENESC 1, the factor is 1.
double PenaltyEscalation(double penesc, double maxesc, int npenesc, int pass);
// Sets every penalty column's objective to its generated cost times `factor`.
void EscalatePenalties(GeneratedModel& model, double factor);

// The items of Recursion.fil for a pass: recursed qualities R + quality +
// pool (second name the pool) and blend interactions R + item + blend,
// calculated qualities Q + quality + stream (second name the stream), span
// recipes as general recursion items Y + component + blend (and the span
// letter; second name BVBL + blend, the share of the blend), distributions
// D + pool + destination (second name the destination), then
// susceptibilities S + quality + blend (second name the additive utility),
// with the values the flows gave. With `periodCodes` (a periodic model) the
// file has a value column per period and the names leave the period code
// out; otherwise one column and the names of the joined model.
CRecursionFile RecursionItems(const RecursionStructure& recursion, const PassEvaluation& eval,
                              const std::string& periodCodes = {});

// PVTW.DAT of a model: each stream's volume-to-weight factor in each period
// of `periodCodes` (one blank column without periods), its pool's (or
// calculated) SPG at `poolValue(pool, quality)` times the VTW setting, else
// its fixed factor. A stream with no factor in some period is left out.
CPvtwFile VolumeToWeightFactors(const GeneratedModel& model, const std::string& periodCodes,
                                const std::function<double(std::size_t pool, std::size_t quality)>& poolValue);

// The items out of tolerance of the last pass of this process (NTOL); with
// `period` from 1, those of that period of a periodic model (0 or a period
// the model does not have: all of them).
int LastItemsOutOfTolerance(int period = 0);
// A value the simulation-interface servers may ask for (QUORSERVERVALUE),
// from the solve the last pass read: a pool's quality R + quality + pool and
// a calculated quality Q + quality + stream as the flows give them, a
// distribution D + pool + destination, a column's or a row's activity by its
// name. False for a name the pass does not know.
bool ServerValue(const std::string& name, double& value);

// One line of a server's output exchange file: row tag, column tag, value;
// a message line (its row field holds "MESSAGE") has row "MESSAGE" and its
// text from the eleventh character on.
struct ServerUpdate
{
    std::string row, column;
    double value = 0;
    int line = 0;
    std::string message;
};
// Reads an output exchange file ("%-8s  %-8s  %+14.6e" lines; a line with a
// blank value is skipped). False with `error` (file and line) for a line it
// cannot read.
bool ReadServerUpdates(const std::string& path, std::vector<ServerUpdate>& updates, std::string& error);
// Applies the updates to the matrix: LOBND and UPBND rows set the column's
// bounds, an RHS column the row's right-hand side, any other pair an
// existing coefficient. False with `error` naming file, line, row and column
// for a pair the matrix does not have (a server changes the matrix only
// where the model put a coefficient); RETURN CODE lines are skipped.
// In a global model a plant's server names the plant's own rows and
// columns: `plantCode` is appended to them (the objective keeps its name).
bool ApplyServerUpdates(LpMatrix& matrix, const std::string& path, const std::vector<ServerUpdate>& updates,
                        std::string& error, const std::string& plantCode = {});

class RecursionPass
{
public:
    explicit RecursionPass(const EngineHost& host) : m_host(host) {}

    // ENGINE_OK (recurse.dat tells whether another pass follows), or the
    // failure code with the fault reported; a failed pass removes
    // recurse.dat and leaves MODIFY.DAT as it was.
    int Run(const std::string& passCode);
    // The model and the solution of the pass (after a successful Run).
    const GeneratedModel& Model() const { return *m_model; }
    const SolutionFileData& Solution() const { return m_solution; }

private:
    int Fail(int code, const std::string& text) const;

    const EngineHost& m_host;
    // The generation's model, shared with later calls; a pass that updates
    // the estimates works on its own copy.
    std::shared_ptr<const GeneratedModel> m_generated;
    GeneratedModel m_updated;
    const GeneratedModel* m_model = nullptr;
    SolutionFileData m_solution;
};

} // namespace qengine
