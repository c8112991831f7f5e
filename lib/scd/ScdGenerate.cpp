// The model's variables and equations in a problem store: the plan's
// (GenerateMatrix into the caller's problem) and the calibration's instances
// with their measurements (Generate into the model's own problem, whose
// objective RECONOBJ is the weighted L1 reconciliation error).
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"

#include <cmath>

namespace
{

const char kReconObjective[] = "RECONOBJ";
const char kRowPrefix[] = "SCD_";

// A magnitude of 1e29 or more stands for a limit or weight that was not given. NaN fails the
// comparison too and counts as not given.
bool Known(double v)
{
    return std::fabs(v) < 1e29;
}

} // namespace

// Ties one network output to a column through the row SCD_<variable>, which reads variable minus
// network value, and returns the column's index. The network's arguments must already be columns,
// because the term stores their indices here.
int CCrudeDistMdl::AddOutputRow(IQVTMgr& problem, const std::shared_ptr<CScdNetwork>& network, int output)
{
    const CScdNetwork::Output& out = network->Outputs()[static_cast<std::size_t>(output)];
    const bool added = problem.FindColumn(out.variable) < 0;
    const int column = problem.AddColumn(out.variable);
    CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(column)];
    if (added)
    {
        c.m_dLower = out.kind == CScdNetwork::kOutFlow ? 0 : -kQvtInfinity;
        c.m_dUpper = kQvtInfinity;
    }
    if (out.kind != CScdNetwork::kOutFlow)
    {
        // The product-cut property's limits bound its variable.
        const std::string name = network->Suffix().empty()
                                     ? out.variable
                                     : out.variable.substr(0, out.variable.size() - network->Suffix().size());
        // Properties are configured without the instance suffix: with suffix "_A", the variable
        // "X_A" is looked up as "X". Each known limit replaces its own side; an unknown one leaves
        // that side as it stands.
        for (const CScdProductProperty& p : m_ProductProperties)
            if (p.m_strVariable == name)
            {
                if (Known(p.m_dLower))
                    c.m_dLower = p.m_dLower;
                if (Known(p.m_dUpper))
                    c.m_dUpper = p.m_dUpper;
            }
    }
    const std::string rowName = kRowPrefix + out.variable;
    // An existing row means the output is already tied; a second term on it would subtract the
    // network value twice.
    if (problem.FindRow(rowName) >= 0)
        return column;
    const int row = problem.AddRow(rowName, 'E');
    problem.GetModelData().SetCoefficient(row, column, 1.0);
    CQVTNonLinearityTerm term;
    term.m_nRow = row;
    term.m_strLabel = "SCD";
    term.m_nSign = -1;
    // Names and columns follow the order of the network's arguments, which is also the order of
    // the values its evaluation expects.
    for (const CScdNetwork::Arg& a : network->Args())
    {
        term.m_Args.push_back(a.name);
        term.m_ArgColumns.push_back(problem.FindColumn(a.name));
    }
    term.m_pObject = std::make_shared<CScdTerm>(network, output);
    problem.NonLinearities().push_back(std::move(term));
    // The start: the output at the arguments' start.
    if (!c.m_bHasValue)
    {
        // A column that already carries a value keeps it. The start needs no gradients, and the
        // outputs of one instance share a single evaluation while the arguments stay the same.
        std::vector<double> x;
        for (const CScdNetwork::Arg& a : network->Args())
        {
            const int j = problem.FindColumn(a.name);
            x.push_back(j >= 0 ? problem.Columns()[static_cast<std::size_t>(j)].m_dValue : a.start);
        }
        network->EvaluateValues(x);
        CQVTColumn& again = problem.Columns()[static_cast<std::size_t>(column)];
        again.m_dValue = network->Value(output);
        again.m_bHasValue = true;
    }
    return column;
}

// Writes a whole instance: arguments first, then one row per output, then the bounded mixes. The
// order matters, since an output row looks up the argument columns and takes its start from their
// values, and a mix row sums its sources' columns.
void CCrudeDistMdl::AddToProblem(IQVTMgr& problem, const std::shared_ptr<CScdNetwork>& network)
{
    for (const CScdNetwork::Arg& a : network->Args())
    {
        const bool added = problem.FindColumn(a.name) < 0;
        const int j = problem.AddColumn(a.name);
        CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(j)];
        if (added || a.kind != CScdNetwork::kArgFeed)
        {
            // Bounds of the model's own variables; a feed that is a column of
            // the plan keeps the plan's.
            c.m_dLower = a.lower;
            c.m_dUpper = a.upper;
        }
        // A feed that has a value keeps it, for instance the plan's own. Other arguments are reset
        // to the configuration's start, even when an earlier instance shares the column.
        if (!c.m_bHasValue || a.kind != CScdNetwork::kArgFeed)
        {
            c.m_dValue = std::min(std::max(a.start, c.m_dLower), c.m_dUpper);
            c.m_bHasValue = true;
        }
    }
    for (std::size_t o = 0; o < network->Outputs().size(); ++o)
        AddOutputRow(problem, network, static_cast<int>(o));
    // Bounded crude mixes: the mix's rate is the sum of its sources.
    for (const CScdMix& m : m_Mixes)
    {
        if (!Known(m.m_dLower) && !Known(m.m_dUpper))
            continue;
        const std::string name = m.m_strName + network->Suffix();
        const int column = problem.AddColumn(name);
        CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(column)];
        c.m_dLower = Known(m.m_dLower) ? m.m_dLower : 0;
        c.m_dUpper = Known(m.m_dUpper) ? m.m_dUpper : kQvtInfinity;
        const int row = problem.AddRow(kRowPrefix + name, 'E');
        problem.GetModelData().SetCoefficient(row, column, 1.0);
        double start = 0;
        for (const CScdSource& s : m.m_Sources)
        {
            const int j = problem.FindColumn(s.m_strName + network->Suffix());
            if (j < 0)
                continue;
            // The row reads mix minus its sources, so sources starting at 60 and 40 give the mix a
            // start of 100.
            problem.GetModelData().SetCoefficient(row, j, -1.0);
            start += problem.Columns()[static_cast<std::size_t>(j)].m_dValue;
        }
        CQVTColumn& again = problem.Columns()[static_cast<std::size_t>(column)];
        again.m_dValue = start;
        again.m_bHasValue = true;
    }
}

// Puts a single instance without a suffix into the caller's problem, with the separation
// parameters other than the ECPs as constants. Earlier instances and the model's own problem are
// dropped only after the check has passed.
int CCrudeDistMdl::GenerateMatrix(IQVTMgr& problem)
{
    if (CheckModel() != 0)
        return 1;
    m_Networks.clear();
    m_pOwnProblem.reset();
    auto network = std::make_shared<CScdNetwork>(*this, "", false);
    AddToProblem(problem, network);
    m_Networks.push_back(network);
    m_pLastProblem = &problem;
    return 0;
}

int CCrudeDistMdl::Generate(int)
{
    if (!m_bProcessed)
        return Fail("The configuration has not been processed");
    if (CheckModel() != 0)
        return 1;
    const std::string suffix = GetOption("GENTAGSUFFIX");
    // The suffix separates the feed and flow columns of two instances; with a repeated suffix both
    // would write to the same ones.
    for (const auto& n : m_Networks)
        if (n->Suffix() == suffix)
            return Fail("An instance with the tag suffix \"" + suffix + "\" exists already");
    // The own problem is made only while no problem is linked. Its objective row goes in first so
    // that AddMeasurement can find it.
    if (!m_pOwnProblem && m_pLastProblem == nullptr)
    {
        m_pOwnProblem = std::make_unique<IQVTMgr>();
        m_pOwnProblem->SetModelName("SCDRecon");
        m_pOwnProblem->AddRow(kReconObjective, 'N');
        m_pLastProblem = m_pOwnProblem.get();
        m_Networks.clear();
    }
    IQVTMgr* problem = GetProblem();
    // With exposed separation parameters the cut columns carry no suffix, so the instances are
    // fitted with one common set.
    auto network = std::make_shared<CScdNetwork>(*this, suffix, SeparationParametersExposed());
    AddToProblem(*problem, network);
    m_Networks.push_back(network);
    return 0;
}

// Hands ownership to the caller but keeps a plain pointer, so ReconciliationError can still read
// the problem while the caller keeps it alive. Without an own problem the result is null and the
// link to any other problem is cleared.
std::unique_ptr<IQVTMgr> CCrudeDistMdl::TakeProblem()
{
    m_pLastProblem = m_pOwnProblem.get();
    return std::move(m_pOwnProblem);
}

// Hands out pointers into the model's own cut, so writing through them changes the configuration.
// Networks already generated work on a copy; PrepareProblem carries the changes to the columns. A
// pure cut or unknown stream gives four nulls and 1.
int CCrudeDistMdl::GetCutParameters(const std::string& stream, CScdParameter*& ecp, CScdParameter*& siTop,
                                    CScdParameter*& siBtm, CScdParameter*& ecpInt)
{
    CScdCut* cut = FindCut(stream);
    if (cut == nullptr || cut->m_bPure)
    {
        ecp = siTop = siBtm = ecpInt = nullptr;
        return 1;
    }
    ecp = &cut->m_Ecp;
    siTop = &cut->m_SiTop;
    siBtm = &cut->m_SiBtm;
    ecpInt = &cut->m_EcpInt;
    return 0;
}

// Copies the separation parameters' limits and values into columns that Generate made, so it has
// to run after Generate and again after a parameter changes. Parameters without a column in the
// problem are skipped.
void CCrudeDistMdl::PrepareProblem()
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr)
        return;
    const bool equal = GetOption("EXPOSESEPINDXPARAMS") == "VARYSIEQ";
    for (CScdColumn& c : m_Columns)
        for (CScdCut& cut : c.m_Cuts)
        {
            if (cut.m_bPure)
                continue;
            const std::pair<const char*, CScdParameter*> params[] = {
                {"_ECP", &cut.m_Ecp}, {"_SITOP", &cut.m_SiTop}, {"_SIBTM", &cut.m_SiBtm}, {"_ECPINT", &cut.m_EcpInt}};
            for (const auto& [tail, p] : params)
            {
                const int j = problem->FindColumn(cut.m_strStream + tail);
                if (j < 0)
                    continue;
                CQVTColumn& col = problem->Columns()[static_cast<std::size_t>(j)];
                col.m_dLower = Known(p->m_dLower) ? p->m_dLower : -kQvtInfinity;
                col.m_dUpper = Known(p->m_dUpper) ? p->m_dUpper : kQvtInfinity;
                // Kind 3 pins the variable: both bounds become the value, overriding the
                // configured limits.
                if (p->m_nKind == 3)
                    col.m_dLower = col.m_dUpper = p->m_dValue;
                col.m_dValue = std::min(std::max(p->m_dValue, col.m_dLower), col.m_dUpper);
                col.m_bHasValue = true;
            }
            // One index for both sides of the cut: SIBTM follows SITOP.
            const int top = problem->FindColumn(cut.m_strStream + "_SITOP");
            const int btm = problem->FindColumn(cut.m_strStream + "_SIBTM");
            const std::string row = std::string(kRowPrefix) + cut.m_strStream + "_SIEQ";
            // The row reads SITOP minus SIBTM. The lookup by name keeps a repeated call from
            // adding it twice.
            if (equal && top >= 0 && btm >= 0 && problem->FindRow(row) < 0)
            {
                const int r = problem->AddRow(row, 'E');
                problem->GetModelData().SetCoefficient(r, top, 1.0);
                problem->GetModelData().SetCoefficient(r, btm, -1.0);
            }
        }
}

// Gives the cost per unit of absolute error, or kScdUnset for a held measurement. A relative
// weight of 2 on a measured 50 becomes 0.04, so an error of 5 costs 0.2. A measured value of
// practically zero keeps its plain weight to avoid the division.
double CCrudeDistMdl::MeasurementWeight(const CScdMeasurement& m) const
{
    if (m.m_dWeight >= 1e29)
        return kScdUnset;
    // A relative weight measures the error as a share of the measured value.
    if (m.m_bRelative && std::fabs(m.m_dValue) > 1e-12)
        return m.m_dWeight / std::fabs(m.m_dValue);
    return m.m_dWeight;
}

// Attaches a measurement to the instance generated last. The tag is first tried as an existing
// column; only then is it read as a measured property. The measurement is not recorded when no
// variable is found.
int CCrudeDistMdl::AddMeasurement(const CScdMeasurement& m)
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr || m_Networks.empty())
        return Fail("No instance has been generated");
    if (!std::isfinite(m.m_dValue))
        return Fail("The measurement of " + m.m_strTag + " is no number");
    const std::shared_ptr<CScdNetwork>& network = m_Networks.back();
    const std::string variable = m.m_strTag + m.m_strSuffix;
    int column = problem->FindColumn(variable);
    // The tag is Q, a three-character quality and at least three characters of cut tag: "QT50ABC"
    // means T50 of the first cut whose stream name ends in "ABC".
    if (column < 0 && m.m_strTag.size() >= 7 && m.m_strTag[0] == 'Q')
    {
        // A measured property of a cut: the cut's ECP, a TBP point or a
        // quality of the first cut stream with that cut tag.
        const std::string quality = m.m_strTag.substr(1, 3);
        const std::string tag = m.m_strTag.substr(4);
        const CScdCut* cut = nullptr;
        for (const CScdColumn& c : m_Columns)
            for (const CScdCut& k : c.m_Cuts)
                if (cut == nullptr && k.m_strStream.size() >= tag.size() &&
                    k.m_strStream.compare(k.m_strStream.size() - tag.size(), tag.size(), tag) == 0)
                    cut = &k;
        if (cut == nullptr)
            return Fail("No cut for measurement " + m.m_strTag);
        if (quality == "ECP")
            column = problem->FindColumn(network->EcpArgName(*cut));
        else
        {
            const int output = network->AddOutput(network->QualityOutput(cut->m_strStream, quality, variable));
            column = AddOutputRow(*problem, network, output);
        }
    }
    if (column < 0)
        return Fail("No variable " + variable + " for a measurement");
    m_Measurements.push_back(m);
    const double w = MeasurementWeight(m);
    if (!Known(w))
    {
        // A held measurement: the variable takes the measured value.
        CQVTColumn& c = problem->Columns()[static_cast<std::size_t>(column)];
        c.m_dLower = c.m_dUpper = c.m_dValue = m.m_dValue;
        c.m_bHasValue = true;
        return 0;
    }
    const std::string id = std::to_string(m_Measurements.size());
    const int plus = problem->AddColumn("DP_" + id + "_" + variable);
    const int minus = problem->AddColumn("DN_" + id + "_" + variable);
    const int row = problem->AddRow(std::string(kRowPrefix) + "M" + id + "_" + variable, 'E');
    CQVTModelData& data = problem->GetModelData();
    // The row reads variable minus DP plus DN equals the measured value. With 100 measured and 103
    // modelled, DP is 3 and DN is 0, at a cost of 3 times the weight.
    data.SetCoefficient(row, column, 1.0);
    data.SetCoefficient(row, plus, -1.0);
    data.SetCoefficient(row, minus, 1.0);
    problem->Rows()[static_cast<std::size_t>(row)].m_dRhs = m.m_dValue;
    const int objective = problem->FindRow(kReconObjective);
    if (objective >= 0)
    {
        data.SetCoefficient(objective, plus, w);
        data.SetCoefficient(objective, minus, w);
    }
    return 0;
}

int CCrudeDistMdl::AddCutMeasurement(const std::string& tag, double value, double weight, bool relative, int)
{
    // The suffix option is read at this moment, so it still has to name the instance generated
    // last.
    return AddMeasurement({tag, value, weight, relative, false, GetOption("GENTAGSUFFIX")});
}

int CCrudeDistMdl::AddChargeMeasurement(const std::string& tag, double value, double weight, bool relative)
{
    return AddMeasurement({tag, value, weight, relative, true, GetOption("GENTAGSUFFIX")});
}

// Recomputes the weighted absolute error from the networks without changing a column. A weight of
// 2 with 103 modelled against 100 measured adds 6.
double CCrudeDistMdl::ReconciliationError() const
{
    const IQVTMgr* problem = m_pOwnProblem ? m_pOwnProblem.get() : m_pLastProblem;
    if (problem == nullptr)
        return 0;
    // A measured stream or property is the model's value at the problem's
    // arguments (not its column, which holds it only to the solve's
    // tolerance); a measured argument is its column.
    auto value = [problem](const std::string& name)
    {
        const int j = problem->FindColumn(name);
        return j < 0 ? kScdUnset : problem->Columns()[static_cast<std::size_t>(j)].m_dValue;
    };
    double sum = 0;
    for (const CScdMeasurement& m : m_Measurements)
    {
        const double w = MeasurementWeight(m);
        const std::string variable = m.m_strTag + m.m_strSuffix;
        if (!Known(w) || problem->FindColumn(variable) < 0)
            continue;
        double x = value(variable);
        // The instance with the measurement's suffix supplies the value; if it has no such output,
        // x stays the column's value. Measurements of one instance reuse its cached evaluation.
        for (const auto& network : m_Networks)
        {
            const int o = network->Suffix() == m.m_strSuffix ? network->FindOutput(variable) : -1;
            if (o < 0)
                continue;
            std::vector<double> args;
            for (const CScdNetwork::Arg& a : network->Args())
                args.push_back(value(a.name));
            network->Evaluate(args);
            x = network->Value(o);
        }
        sum += w * std::fabs(x - m.m_dValue);
    }
    return sum;
}

// Moves solved cut points, feed rates and split fractions from the first instance's columns back
// into the configuration. Existing networks keep their own copy. What has no column stays as
// configured, and with nothing generated the call succeeds without effect.
int CCrudeDistMdl::Update()
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr || m_Networks.empty())
        return 0;
    const std::shared_ptr<CScdNetwork>& network = m_Networks.front();
    auto value = [problem](const std::string& name, double& v)
    {
        const int j = problem->FindColumn(name);
        if (j < 0)
            return false;
        v = problem->Columns()[static_cast<std::size_t>(j)].m_dValue;
        return true;
    };
    for (CScdColumn& c : m_Columns)
        for (CScdCut& cut : c.m_Cuts)
        {
            double v = 0;
            if (!cut.m_bPure && !cut.m_strEcpVariable.empty() && value(network->EcpArgName(cut), v))
                cut.m_dEcpEstimate = cut.m_Ecp.m_dValue = v;
        }
    for (auto& [feed, estimate] : m_FeedEstimates)
    {
        double v = 0;
        if (value(feed + network->Suffix(), v))
            estimate = v;
    }
    for (CScdSplit& s : m_Splits)
    {
        double v = 0;
        if (value(s.m_strName + network->Suffix(), v))
            s.m_dFraction = v;
    }
    return 0;
}

// The reverse of PrepareProblem: reads the four separation parameters of each cut from columns
// named by stream, without a suffix. Unlike Update it leaves feeds and splits alone.
void CCrudeDistMdl::TakeSolutionIntoConfiguration()
{
    IQVTMgr* problem = GetProblem();
    if (problem == nullptr)
        return;
    for (CScdColumn& c : m_Columns)
        for (CScdCut& cut : c.m_Cuts)
        {
            if (cut.m_bPure)
                continue;
            const std::pair<const char*, CScdParameter*> params[] = {
                {"_ECP", &cut.m_Ecp}, {"_SITOP", &cut.m_SiTop}, {"_SIBTM", &cut.m_SiBtm}, {"_ECPINT", &cut.m_EcpInt}};
            for (const auto& [tail, p] : params)
            {
                const int j = problem->FindColumn(cut.m_strStream + tail);
                if (j >= 0)
                    p->m_dValue = problem->Columns()[static_cast<std::size_t>(j)].m_dValue;
            }
            cut.m_dEcpEstimate = cut.m_Ecp.m_dValue;
        }
}
