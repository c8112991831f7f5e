// The calculation of a configured crude distillation model: from the
// arguments (crude feed rates, effective cut points, split fractions and,
// when exposed, the separation parameters) to every cut stream's flow and
// every product-cut property, with analytic gradients. A stream holds, for
// each crude and micro-cut, the amount of that crude's micro-cut that it
// carries; a column passes each micro-cut of its feed down its cuts.
#pragma once

#include "lib/nlmodel/NonLinearity.h"

#include <memory>
#include <string>
#include <vector>

class CCrudeDistMdl;
struct CScdCut;

class CScdNetwork
{
public:
    enum ArgKind
    {
        kArgFeed,
        kArgEcp,
        kArgSiTop,
        kArgSiBtm,
        kArgEcpInt,
        kArgSplit
    };
    struct Arg
    {
        std::string name; // the problem column
        ArgKind kind = kArgFeed;
        std::string owner; // the feed, cut stream or split
        double start = 0;
        double lower = 0;
        double upper = 1e20;
    };
    enum OutputKind
    {
        kOutFlow,
        kOutQuality,
        kOutTbp
    };
    struct Output
    {
        std::string variable; // the problem column the output defines
        std::string stream;   // the stream it is taken from (unsuffixed)
        std::string quality;
        OutputKind kind = kOutFlow;
        double fraction = 0; // of a TBP point
    };

    // The network of the model's columns; names get `suffix`; with
    // `exposeSeparation` the separation parameters of every cut with an
    // ECP are arguments too (shared by every instance, unsuffixed).
    CScdNetwork(const CCrudeDistMdl& model, const std::string& suffix, bool exposeSeparation);
    ~CScdNetwork();

    const std::vector<Arg>& Args() const { return m_Args; }
    const std::vector<Output>& Outputs() const { return m_Outputs; }
    int FindArg(const std::string& name) const;
    int FindOutput(const std::string& variable) const;
    // Adds an output (a quality or TBP point of a stream); its index.
    int AddOutput(const Output& output);
    const std::string& Suffix() const { return m_strSuffix; }
    // The argument of a cut's ECP: the cut's ECP variable (suffixed), or
    // with exposed separation parameters "<stream>_ECP", shared.
    std::string EcpArgName(const CScdCut& cut) const;
    // The output of a stream's quality (a TBP point T01..T99 that is no
    // property is the stream's temperature at that fraction off).
    Output QualityOutput(const std::string& stream, const std::string& quality, const std::string& variable) const;

    // Evaluates every output at `args` (cached: the same arguments again
    // cost nothing).
    void Evaluate(const std::vector<double>& args);
    // The outputs' values alone (their gradients are left empty until the
    // next Evaluate): the start values of a generation.
    void EvaluateValues(const std::vector<double>& args);
    double Value(int output) const { return m_Values[static_cast<std::size_t>(output)]; }
    const std::vector<double>& Gradient(int output) const { return m_Gradients[static_cast<std::size_t>(output)]; }
    // The arguments' start values.
    std::vector<double> StartArgs() const;

    // The fraction of each micro-cut of its column's feed that the cut
    // stream receives, at `args`.
    bool CutFractions(const std::string& stream, const std::vector<double>& args, std::vector<double>& fractions);
    // A stream's temperature at `fraction` off (its TBP curve), at the last
    // evaluation.
    double StreamTemperature(const std::string& stream, double fraction);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_strSuffix;
    std::vector<Arg> m_Args;
    std::vector<Output> m_Outputs;
    std::vector<double> m_Values;
    std::vector<std::vector<double>> m_Gradients;
    std::vector<double> m_LastArgs;
    bool m_bEvaluated = false;
    bool m_bValuesOnly = false;
    void Run(const std::vector<double>& args, std::size_t argCount);
    bool m_bExposed = false;
    friend struct Impl;
};

// A row term of the model: one output of a network, with its gradient.
class CScdTerm : public NonLinearity
{
public:
    CScdTerm(std::shared_ptr<CScdNetwork> network, int output) : m_network(std::move(network)), m_nOutput(output) {}
    void Evaluate(const std::vector<double>& args) override { m_network->Evaluate(args); }
    bool UpdateNonZeros(std::vector<double>& gradient) override
    {
        gradient = m_network->Gradient(m_nOutput);
        return true;
    }
    double GetValue() const override { return m_network->Value(m_nOutput); }

private:
    std::shared_ptr<CScdNetwork> m_network;
    int m_nOutput;
};
