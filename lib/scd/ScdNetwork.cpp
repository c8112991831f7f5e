/*
 * Computes the stream flows, blended qualities and boiling temperatures of a crude distillation
 * flowsheet, with their derivatives by the network's arguments. The constructor collects feeds,
 * splits and cut parameters as arguments and lists the outputs; both are then addressed by
 * position. An evaluation sets the argument values, empties the stream cache and asks for each
 * output's stream, which pulls in its upstream streams by recursion; a column is solved as a whole
 * once one of its cuts is wanted. Assay weights then turn streams into output values. Results stay
 * cached until the arguments change or an output is added.
 */
#include "lib/scd/ScdNetwork.h"

#include "lib/scd/CrudeDistMdl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

namespace
{

// A stream: for crude k and micro-cut i the amount c[k*n+i] (in crude-rate
// units) and its gradient g[(k*n+i)*G + a] over the G arguments.
struct Stream
{
    std::vector<double> c;
    std::vector<double> g;
};

// One separation parameter: an argument, or a constant.
struct Param
{
    int arg = -1;
    double value = 0;
};

// Falls from 1 to 0 as z grows, with 0.5 at z = 0; z = 2 gives about 0.12. The branches keep the
// exponent at or below zero, so a large z of either sign cannot overflow exp.
double Logistic(double z)
{
    if (z > 0)
    {
        const double e = std::exp(-z);
        return e / (1 + e);
    }
    return 1 / (1 + std::exp(z));
}

bool Known(double v)
{
    return std::fabs(v) < 1e29;
}

} // namespace

struct CScdNetwork::Impl
{
    // The network works on its own copy of the configuration: its terms
    // outlive the model object that generated them.
    std::unique_ptr<CCrudeDistMdl> snapshot;
    // Bound to the snapshot, so the snapshot has to be declared first: members are initialised in
    // the order of declaration.
    const CCrudeDistMdl& model;
    CScdNetwork& owner;
    // Counts of crudes, micro-cuts and arguments. G also sizes and strides the gradient arrays and
    // is set to zero during a values-only run, which leaves the gradient loops nothing to do.
    std::size_t K = 0, n = 0, G = 0;
    std::map<std::string, int> argIndex;
    std::map<std::string, Stream> streams;
    // Streams whose computation is under way; meeting one of them again means the flowsheet loops.
    std::set<std::string> busy;
    // The fractions of each product or pure cut of the last evaluation.
    std::map<std::string, std::vector<double>> fractions;
    std::vector<double> x;

    Impl(std::unique_ptr<CCrudeDistMdl> m, CScdNetwork& o) : snapshot(std::move(m)), model(*snapshot), owner(o) {}

    int Arg(const std::string& name) const
    {
        auto it = argIndex.find(name);
        return it == argIndex.end() ? -1 : it->second;
    }

    Stream Zero() const
    {
        Stream s;
        s.c.assign(K * n, 0.0);
        s.g.assign(K * n * G, 0.0);
        return s;
    }

    // An unknown crude gives K, one past the last index, which Get tests before use.
    std::size_t CrudeIndex(const std::string& crude) const
    {
        const auto& crudes = model.Crudes();
        return static_cast<std::size_t>(std::find(crudes.begin(), crudes.end(), crude) - crudes.begin());
    }

    // Returns a stream from the cache or computes it, trying crude feed, mix, split product and
    // column cut in that order; other names give an empty stream. References stay valid while the
    // recursion adds streams, because a std::map does not move its elements.
    const Stream& Get(const std::string& name)
    {
        auto found = streams.find(name);
        if (found != streams.end())
            return found->second;
        if (busy.count(name) != 0)
            return streams.emplace(name, Zero()).first->second; // a loop feeds nothing
        busy.insert(name);
        Stream s = Zero();
        const auto feed = model.CrudeFeeds().find(name);
        if (feed != model.CrudeFeeds().end())
        {
            const std::size_t k = CrudeIndex(feed->second);
            // A feed that reaches no column is not an argument and enters as a constant with its
            // estimate.
            const int a = Arg(name + owner.m_strSuffix);
            double rate = 0;
            if (a >= 0)
                rate = x[static_cast<std::size_t>(a)];
            else
            {
                auto e = model.FeedEstimates().find(name);
                rate = e != model.FeedEstimates().end() ? e->second : 0;
            }
            if (k < K)
                for (std::size_t i = 0; i < n; ++i)
                {
                    // The full rate goes to each micro-cut of the feed's crude; the spread over
                    // micro-cuts comes later from the assay weights. With a rate of 100 and a
                    // balance weight of 0.03 the micro-cut's flow is 3.
                    s.c[k * n + i] = rate;
                    if (a >= 0 && G > 0)
                        s.g[(k * n + i) * G + static_cast<std::size_t>(a)] = 1;
                }
        }
        else if (const CScdMix* mix = FindMix(name))
        {
            for (const CScdSource& source : mix->m_Sources)
            {
                const Stream& part = Get(source.m_strName);
                for (std::size_t q = 0; q < s.c.size(); ++q)
                    s.c[q] += part.c[q];
                for (std::size_t q = 0; q < s.g.size(); ++q)
                    s.g[q] += part.g[q];
            }
        }
        else if (const CScdSplit* split = FindSplitByProduct(name))
        {
            const Stream& part = Get(split->m_Feed.m_strName);
            const int a = Arg(split->m_strName + owner.m_strSuffix);
            const double f = a >= 0 ? x[static_cast<std::size_t>(a)] : split->m_dFraction;
            // Product rule on f times the feed: with f = 0.25 and a feed amount of 80 the amount
            // is 20 and its derivative by f is 80. The last step adds, because the feed may
            // already depend on the same argument.
            for (std::size_t q = 0; q < s.c.size(); ++q)
            {
                s.c[q] = f * part.c[q];
                for (std::size_t b = 0; b < G; ++b)
                    s.g[q * G + b] = f * part.g[q * G + b];
                if (a >= 0 && G > 0)
                    s.g[q * G + static_cast<std::size_t>(a)] += part.c[q];
            }
        }
        else if (const CScdColumn* column = ColumnOfStream(name))
        {
            busy.erase(name);
            ComputeColumn(*column);
            auto done = streams.find(name);
            if (done != streams.end())
                return done->second;
            return streams.emplace(name, Zero()).first->second;
        }
        busy.erase(name);
        return streams[name] = std::move(s);
    }

    const CScdMix* FindMix(const std::string& name) const
    {
        for (const CScdMix& m : model.Mixes())
            if (m.m_strName == name)
                return &m;
        return nullptr;
    }
    const CScdSplit* FindSplitByProduct(const std::string& name) const
    {
        for (const CScdSplit& s : model.Splits())
            if (s.m_strProduct == name)
                return &s;
        return nullptr;
    }
    const CScdColumn* ColumnOfStream(const std::string& name) const
    {
        for (const CScdColumn& c : model.Columns())
            for (const CScdCut& cut : c.m_Cuts)
                if (cut.m_strStream == name)
                    return &c;
        return nullptr;
    }

    // Solves the column once for its cuts and stores their streams and fractions. While the feed
    // is fetched each cut counts as busy, so a recycle from this column into its own feed reads as
    // zero instead of recursing without end.
    void ComputeColumn(const CScdColumn& column)
    {
        for (const CScdCut& cut : column.m_Cuts)
            busy.insert(cut.m_strStream);
        Stream feed = column.m_Bottom.m_strName.empty() ? Zero() : Get(column.m_Bottom.m_strName);
        for (const CScdCut& cut : column.m_Cuts)
            busy.erase(cut.m_strStream);

        const auto& slate = model.MicroCuts();
        // Marks micro-cuts taken whole by a pure cut; the products get nothing of them.
        std::vector<char> pure(n, 0);
        for (const CScdCut& cut : column.m_Cuts)
            if (cut.m_bPure)
            {
                std::vector<double> y(n, 0.0);
                for (std::size_t i = 0; i < n; ++i)
                    if (slate[i].m_strName == cut.m_strMicroCut)
                    {
                        y[i] = 1;
                        pure[i] = 1;
                    }
                Stream s = Zero();
                for (std::size_t k = 0; k < K; ++k)
                    for (std::size_t i = 0; i < n; ++i)
                        if (y[i] != 0)
                        {
                            const std::size_t q = k * n + i;
                            s.c[q] = feed.c[q];
                            std::copy(feed.g.begin() + static_cast<std::ptrdiff_t>(q * G),
                                      feed.g.begin() + static_cast<std::ptrdiff_t>((q + 1) * G),
                                      s.g.begin() + static_cast<std::ptrdiff_t>(q * G));
                        }
                fractions[cut.m_strStream] = y;
                streams[cut.m_strStream] = std::move(s);
            }

        // Products keep their configured order, lighter ones first. Each is separated from the one
        // before by its own parameters, which is why the first has none.
        std::vector<const CScdCut*> products;
        for (const CScdCut& cut : column.m_Cuts)
            if (!cut.m_bPure)
                products.push_back(&cut);
        const std::size_t m = products.size();
        // Also protects m - 1 below, which would wrap around for an unsigned zero.
        if (m == 0)
            return;
        // The parameters of each boundary j (1..m-1): E, St, Sb, I.
        const bool exposed = model.SeparationParametersExposed();
        // Three products give two boundaries and eight parameters, with boundary j at offset 4 *
        // (j - 1).
        std::vector<Param> params(4 * (m - 1));
        for (std::size_t j = 1; j < m; ++j)
        {
            const CScdCut& cut = *products[j];
            Param* p = &params[4 * (j - 1)];
            p[0].arg = cut.m_strEcpVariable.empty() ? -1 : Arg(owner.EcpArgName(cut));
            p[0].value = Known(cut.m_Ecp.m_dValue) ? cut.m_Ecp.m_dValue : cut.m_dEcpEstimate;
            p[1].value = cut.m_SiTop.m_dValue;
            p[2].value = cut.m_SiBtm.m_dValue;
            p[3].value = cut.m_EcpInt.m_dValue;
            if (exposed)
            {
                p[1].arg = Arg(cut.m_strStream + "_SITOP");
                p[2].arg = Arg(cut.m_strStream + "_SIBTM");
                p[3].arg = Arg(cut.m_strStream + "_ECPINT");
            }
            for (int r = 0; r < 4; ++r)
                if (p[r].arg >= 0)
                    p[r].value = x[static_cast<std::size_t>(p[r].arg)];
        }
        const double w = model.TransitionRange();
        const std::size_t P = params.size();
        // y[j][i] and dy[j][i][p].
        std::vector<std::vector<double>> y(m, std::vector<double>(n, 0.0));
        std::vector<std::vector<double>> dy(m, std::vector<double>(n * P, 0.0));
        std::vector<double> dR(P), dL(4);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (pure[i])
                continue;
            const double T = slate[i].m_dMid;
            // R is the share of micro-cut i not yet taken by the products above; each boundary
            // takes L of it. With L of 0.7 and then 0.5, three products get 0.7, 0.15 and 0.15,
            // which add up to 1.
            double R = 1;
            std::fill(dR.begin(), dR.end(), 0.0);
            for (std::size_t j = 0; j + 1 < m; ++j)
            {
                const Param* p = &params[4 * j];
                const double E = p[0].value, St = p[1].value, Sb = p[2].value, I = p[3].value;
                const double d = T - E;
                double h, dhdE;
                if (w > 0)
                {
                    // h rises smoothly from 0 below the cut point to 1 above it, over a width set
                    // by w, and shifts S from Sb to St. At T = E it is 0.5, so Sb = 4 and St = 6
                    // give S = 5.
                    h = Logistic(-d / w);
                    dhdE = -h * (1 - h) / w;
                }
                else
                {
                    // Without a transition range S jumps at E, and the jump contributes no
                    // derivative.
                    h = d >= 0 ? 1 : 0;
                    dhdE = 0;
                }
                const double S = Sb + (St - Sb) * h;
                const double z = S * d / I;
                const double L = Logistic(z);
                const double dLdz = -L * (1 - L);
                // E acts directly through d and also through h, hence the two terms.
                dL[0] = dLdz * ((St - Sb) * dhdE * d / I - S / I);
                dL[1] = dLdz * (h * d / I);
                dL[2] = dLdz * ((1 - h) * d / I);
                dL[3] = dLdz * (-S * d / (I * I));
                y[j][i] = R * L;
                // The derivative of R * L in two steps: the earlier boundaries act through R,
                // boundary j through L.
                double* dyj = &dy[j][i * P];
                for (std::size_t q = 0; q < P; ++q)
                    dyj[q] = dR[q] * L;
                for (int r = 0; r < 4; ++r)
                    dyj[4 * j + static_cast<std::size_t>(r)] += R * dL[static_cast<std::size_t>(r)];
                // The derivative of R * (1 - L). It has to follow the use of dR for product j and
                // precede the change of R, since each needs the old values.
                for (std::size_t q = 0; q < P; ++q)
                    dR[q] *= 1 - L;
                for (int r = 0; r < 4; ++r)
                    dR[4 * j + static_cast<std::size_t>(r)] -= R * dL[static_cast<std::size_t>(r)];
                R *= 1 - L;
            }
            y[m - 1][i] = R;
            std::copy(dR.begin(), dR.end(), dy[m - 1].begin() + static_cast<std::ptrdiff_t>(i * P));
        }
        for (std::size_t j = 0; j < m; ++j)
        {
            Stream s = Zero();
            for (std::size_t k = 0; k < K; ++k)
                for (std::size_t i = 0; i < n; ++i)
                {
                    const std::size_t q = k * n + i;
                    const double yi = y[j][i];
                    s.c[q] = yi * feed.c[q];
                    double* gs = s.g.data() + q * G;
                    const double* gf = feed.g.data() + q * G;
                    if (yi != 0)
                        for (std::size_t b = 0; b < G; ++b)
                            gs[b] = yi * gf[b];
                    // The fractions' own dependence is added on top of the scaled feed gradient,
                    // so the assignment above must come first. Constant parameters have no
                    // gradient entry.
                    if (feed.c[q] != 0 && G > 0)
                        for (std::size_t r = 0; r < P; ++r)
                            if (params[r].arg >= 0)
                                gs[static_cast<std::size_t>(params[r].arg)] += feed.c[q] * dy[j][i * P + r];
                }
            fractions[products[j]->m_strStream] = y[j];
            streams[products[j]->m_strStream] = std::move(s);
        }
    }

    // A missing or too short assay counts as zeros. These live in the caller's buffer, which has
    // to outlive the returned reference.
    const std::vector<double>& Assay(std::size_t k, const std::string& quality, std::vector<double>& zero) const
    {
        const std::vector<double>* a = model.FindAssay(model.Crudes()[k], quality);
        if (a == nullptr || a->size() < n)
        {
            zero.assign(n, 0.0);
            return zero;
        }
        return *a;
    }

    // sum over k,i of c*w1*w2 and its gradient.
    void Sum(const Stream& s, const std::string& q1, const std::string& q2, double& value,
             std::vector<double>& gradient) const
    {
        value = 0;
        gradient.assign(G, 0.0);
        std::vector<double> z1, z2;
        for (std::size_t k = 0; k < K; ++k)
        {
            const std::vector<double>& a = Assay(k, q1, z1);
            // Without a second quality the sum is a plain flow. With one it is the numerator of a
            // weighted average, for example 0.03 * 0.8 * 100 = 2.4.
            const std::vector<double>* b = q2.empty() ? nullptr : &Assay(k, q2, z2);
            for (std::size_t i = 0; i < n; ++i)
            {
                const double f = a[i] * (b != nullptr ? (*b)[i] : 1.0);
                if (f == 0)
                    continue;
                const std::size_t q = k * n + i;
                value += f * s.c[q];
                const double* g = s.g.data() + q * G;
                for (std::size_t r = 0; r < G; ++r)
                    gradient[r] += f * g[r];
            }
        }
    }

    std::string FlowBal() const { return model.IsVolumeBasis() ? "VBAL" : "WBAL"; }

    // The micro-cut flows of a stream (flow basis) and their gradients.
    void MicroCutFlows(const Stream& s, std::vector<double>& W, std::vector<std::vector<double>>& dW) const
    {
        W.assign(n, 0.0);
        dW.assign(n, std::vector<double>(G, 0.0));
        std::vector<double> z;
        for (std::size_t k = 0; k < K; ++k)
        {
            const std::vector<double>& a = Assay(k, FlowBal(), z);
            for (std::size_t i = 0; i < n; ++i)
            {
                const std::size_t q = k * n + i;
                W[i] += a[i] * s.c[q];
                for (std::size_t r = 0; r < G; ++r)
                    dW[i][r] += a[i] * s.g[q * G + r];
            }
        }
    }

    // The temperature at `x` off of the stream's micro-cut distribution:
    // micro-cut i spans from the previous micro-cut's FVT (its own for the
    // first) to its FVT, its flow spread evenly over that span.
    double Temperature(const Stream& s, double frac, std::vector<double>* gradient) const
    {
        std::vector<double> W;
        std::vector<std::vector<double>> dW;
        MicroCutFlows(s, W, dW);
        double S = 0;
        std::vector<double> dS(G, 0.0);
        for (std::size_t i = 0; i < n; ++i)
        {
            S += W[i];
            for (std::size_t r = 0; r < G; ++r)
                dS[r] += dW[i][r];
        }
        // Filled with zeros before the early returns, so the caller gets G entries even for an
        // empty stream.
        if (gradient != nullptr)
            gradient->assign(G, 0.0);
        const auto& slate = model.MicroCuts();
        if (S <= 0 || n == 0)
            return 0;
        double C = 0;                     // cumulative fraction before micro-cut i
        std::vector<double> dCum(G, 0.0); // gradient of the cumulative flow before i
        for (std::size_t i = 0; i < n; ++i)
        {
            const double f = W[i] / S;
            // The last micro-cut is accepted regardless, since rounding can leave the sum just
            // short of frac.
            if (C + f >= frac || i + 1 == n)
            {
                // A micro-cut without flow cannot be interpolated, as the step below divides by f;
                // its FVT is returned and the gradient stays zero.
                if (f <= 0)
                    return slate[i].m_dFvt;
                const double lo = i == 0 ? slate[0].m_dFvt : slate[i - 1].m_dFvt;
                const double span = slate[i].m_dFvt - lo;
                // With 0.4 off before a micro-cut that holds 0.2 and spans 100 to 120, 0.5 off
                // lies halfway, at 110. The first micro-cut has a span of zero, so its FVT
                // results.
                const double T = lo + (frac - C) / f * span;
                if (gradient != nullptr)
                    for (std::size_t r = 0; r < G; ++r)
                    {
                        // C and f are both quotients by the total flow S, so each also changes
                        // when S does.
                        const double dC = (dCum[r] - C * dS[r]) / S;
                        const double df = (dW[i][r] - f * dS[r]) / S;
                        (*gradient)[r] = span * (-dC / f - (frac - C) * df / (f * f));
                    }
                return T;
            }
            C += f;
            for (std::size_t r = 0; r < G; ++r)
                dCum[r] += dW[i][r];
        }
        return 0;
    }
};

// Works out arguments and outputs from the model. Impl only stores the reference to this object
// during construction and does not read members that are still being built.
CScdNetwork::CScdNetwork(const CCrudeDistMdl& model, const std::string& suffix, bool exposeSeparation)
    : m_impl(std::make_unique<Impl>(model.Clone(), *this)), m_strSuffix(suffix)
{
    // Has to be set before the first EcpArgName call, which picks the name by it.
    m_bExposed = exposeSeparation;
    auto add = [this](const std::string& name, ArgKind kind, const std::string& owner, double start, double lower,
                      double upper)
    {
        // The first registration of a name wins, so cuts or splits sharing a variable share one
        // argument and one gradient entry.
        if (m_impl->argIndex.count(name) != 0)
            return;
        m_impl->argIndex[name] = static_cast<int>(m_Args.size());
        m_Args.push_back({name, kind, owner, start, lower, upper});
    };
    // Crude feeds that reach a column, in column order.
    std::set<std::string> used;
    std::vector<std::string> pending;
    for (const CScdColumn& c : model.Columns())
        if (!c.m_Bottom.m_strName.empty())
            pending.push_back(c.m_Bottom.m_strName);
    // Walks upstream from each column's feed through mixes and splits. A cut stream needs no
    // further tracing, because its own column's feed is already in the list. Names seen before are
    // skipped, which also ends loops.
    while (!pending.empty())
    {
        const std::string name = pending.front();
        pending.erase(pending.begin());
        if (!used.insert(name).second)
            continue;
        if (model.CrudeFeeds().count(name) != 0)
        {
            auto e = model.FeedEstimates().find(name);
            add(name + suffix, kArgFeed, name, e != model.FeedEstimates().end() ? e->second : 0, 0, 1e20);
        }
        for (const CScdMix& m : model.Mixes())
            if (m.m_strName == name)
                for (const CScdSource& s : m.m_Sources)
                    pending.push_back(s.m_strName);
        for (const CScdSplit& s : model.Splits())
            if (s.m_strProduct == name)
            {
                add(s.m_strName + suffix, kArgSplit, s.m_strName, s.m_dFraction, s.m_dLower, s.m_dUpper);
                pending.push_back(s.m_Feed.m_strName);
            }
    }
    for (const CScdColumn& c : model.Columns())
    {
        bool first = true;
        for (const CScdCut& cut : c.m_Cuts)
        {
            if (cut.m_bPure)
                continue;
            // The first product has no boundary above it; this matches ComputeColumn, which reads
            // parameters from the second product on.
            if (!first && !cut.m_strEcpVariable.empty())
            {
                const double lower = Known(cut.m_Ecp.m_dLower) ? cut.m_Ecp.m_dLower : -1e20;
                const double upper = Known(cut.m_Ecp.m_dUpper) ? cut.m_Ecp.m_dUpper : 1e20;
                add(EcpArgName(cut), kArgEcp, cut.m_strStream, cut.m_Ecp.m_dValue, lower, upper);
                if (exposeSeparation)
                {
                    add(cut.m_strStream + "_SITOP", kArgSiTop, cut.m_strStream, cut.m_SiTop.m_dValue,
                        cut.m_SiTop.m_dLower, cut.m_SiTop.m_dUpper);
                    add(cut.m_strStream + "_SIBTM", kArgSiBtm, cut.m_strStream, cut.m_SiBtm.m_dValue,
                        cut.m_SiBtm.m_dLower, cut.m_SiBtm.m_dUpper);
                    add(cut.m_strStream + "_ECPINT", kArgEcpInt, cut.m_strStream, cut.m_EcpInt.m_dValue,
                        cut.m_EcpInt.m_dLower, cut.m_EcpInt.m_dUpper);
                }
            }
            first = false;
        }
    }
    // G can be set only now that the arguments are complete; evaluations need the three counts.
    m_impl->K = model.Crudes().size();
    m_impl->n = model.MicroCuts().size();
    m_impl->G = m_Args.size();

    // Every cut stream's flow, every split product's flow, every product-cut
    // property.
    for (const CScdColumn& c : model.Columns())
        for (const CScdCut& cut : c.m_Cuts)
            AddOutput({cut.m_strStream + suffix, cut.m_strStream, "", kOutFlow, 0});
    for (const CScdSplit& s : model.Splits())
        if (!s.m_strProduct.empty())
            AddOutput({s.m_strProduct + suffix, s.m_strProduct, "", kOutFlow, 0});
    for (const CScdProductProperty& p : model.ProductProperties())
    {
        if (p.m_strQuality == "ECP")
            continue; // the ECP variable itself
        AddOutput(QualityOutput(p.m_strStream, p.m_strQuality, p.m_strVariable + suffix));
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl.
CScdNetwork::~CScdNetwork() = default;

std::string CScdNetwork::EcpArgName(const CScdCut& cut) const
{
    // Shared by every calibration instance; the plan's own ECP variable.
    return m_bExposed ? cut.m_strStream + "_ECP" : cut.m_strEcpVariable + m_strSuffix;
}

CScdNetwork::Output CScdNetwork::QualityOutput(const std::string& stream, const std::string& quality,
                                               const std::string& variable) const
{
    Output o{variable, stream, quality, kOutQuality, 0};
    // A TBP point T01..T99 is the stream's temperature at that fraction off.
    if (quality.size() == 3 && quality[0] == 'T' && std::isdigit(static_cast<unsigned char>(quality[1])) &&
        std::isdigit(static_cast<unsigned char>(quality[2])) && m_impl->model.FindProperty(quality) == nullptr)
    {
        // "T50" gives 0.5, while "T00" stays a blended quality. So does a name of this form that
        // the model has configured as a property.
        const int percent = std::stoi(quality.substr(1));
        if (percent >= 1 && percent <= 99)
        {
            o.kind = kOutTbp;
            o.fraction = percent / 100.0;
        }
    }
    return o;
}

int CScdNetwork::FindArg(const std::string& name) const
{
    return m_impl->Arg(name);
}

int CScdNetwork::FindOutput(const std::string& variable) const
{
    for (std::size_t k = 0; k < m_Outputs.size(); ++k)
        if (m_Outputs[k].variable == variable)
            return static_cast<int>(k);
    return -1;
}

// The variable name identifies an output: a repeated name returns the first one's index and the
// new fields are ignored. New outputs go to the end, so indices held by terms stay valid, and the
// next evaluation runs again to give them a value.
int CScdNetwork::AddOutput(const Output& output)
{
    const int found = FindOutput(output.variable);
    if (found >= 0)
        return found;
    m_Outputs.push_back(output);
    m_bEvaluated = false;
    return static_cast<int>(m_Outputs.size()) - 1;
}

std::vector<double> CScdNetwork::StartArgs() const
{
    std::vector<double> x;
    for (const Arg& a : m_Args)
        x.push_back(a.start);
    return x;
}

void CScdNetwork::EvaluateValues(const std::vector<double>& args)
{
    if (m_bEvaluated && args == m_LastArgs)
        return;
    // Without gradients: the network's sums run over no argument.
    Impl& d = *m_impl;
    // Run gets the true count while G is zero, so the argument values stay complete although the
    // gradients are empty. G has to be restored because later full runs size their gradients by
    // it.
    const std::size_t G = d.G;
    d.G = 0;
    Run(args, G);
    d.G = G;
    m_bValuesOnly = true;
}

void CScdNetwork::Evaluate(const std::vector<double>& args)
{
    // A values-only result does not count, since its gradients are empty.
    if (m_bEvaluated && !m_bValuesOnly && args == m_LastArgs)
        return;
    Run(args, m_impl->G);
    m_bValuesOnly = false;
}

void CScdNetwork::Run(const std::vector<double>& args, std::size_t argCount)
{
    Impl& d = *m_impl;
    d.x = args;
    // Missing arguments become zero and surplus ones are dropped.
    d.x.resize(argCount, 0.0);
    d.streams.clear();
    d.fractions.clear();
    m_Values.assign(m_Outputs.size(), 0.0);
    m_Gradients.assign(m_Outputs.size(), std::vector<double>(d.G, 0.0));
    for (std::size_t o = 0; o < m_Outputs.size(); ++o)
    {
        const Output& out = m_Outputs[o];
        const Stream& s = d.Get(out.stream);
        if (out.kind == kOutFlow)
            d.Sum(s, d.FlowBal(), "", m_Values[o], m_Gradients[o]);
        else if (out.kind == kOutTbp)
            m_Values[o] = d.Temperature(s, out.fraction, &m_Gradients[o]);
        else
        {
            const CScdProperty* property = d.model.FindProperty(out.quality);
            // Properties with the weight rule are averaged over weight; others, and unknown ones,
            // over volume.
            const std::string bal =
                property != nullptr && property->m_nRule == PROP_BLENDRULE_WT ? std::string("WBAL") : "VBAL";
            double N = 0, D = 0;
            std::vector<double> dN, dD;
            d.Sum(s, bal, out.quality, N, dN);
            d.Sum(s, bal, "", D, dD);
            // N = 72 and D = 90 give 0.8, with the gradient by the quotient rule. A stream without
            // flow keeps value and gradient at zero.
            if (D > 0)
            {
                m_Values[o] = N / D;
                for (std::size_t r = 0; r < d.G; ++r)
                    m_Gradients[o][r] = (dN[r] - m_Values[o] * dD[r]) / D;
            }
        }
    }
    m_LastArgs = args;
    m_bEvaluated = true;
}

bool CScdNetwork::CutFractions(const std::string& stream, const std::vector<double>& args,
                               std::vector<double>& fractions)
{
    Evaluate(args);
    m_impl->Get(stream);
    auto it = m_impl->fractions.find(stream);
    // Only cuts have an entry; a feed, mix or split product gives false. A pure cut has 1 at its
    // own micro-cut and 0 elsewhere.
    if (it == m_impl->fractions.end())
        return false;
    fractions = it->second;
    return true;
}

double CScdNetwork::StreamTemperature(const std::string& stream, double fraction)
{
    // With no evaluation since the last added output, the start arguments are used; otherwise
    // those of the last evaluation apply.
    if (!m_bEvaluated)
        Evaluate(StartArgs());
    return m_impl->Temperature(m_impl->Get(stream), fraction, nullptr);
}
