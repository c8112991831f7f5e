// Our crude distillation model against tests/lib/scd/scd_model.py, a
// numpy model written from docs/scd-model.md alone: every cut flow, product
// property and TBP point and their gradients over the arguments agree within
// 1e-9 (the script's gradients by the complex step, checked against its
// central differences).
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"
#include "tests/lib/scd/ScdFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

// Runs one model through the C++ network and through the numpy script, then compares the two
// output by output. The test writes the configuration and the arguments to a temporary folder, and
// RunScript starts the script on them and parses its output file into a map keyed by variable
// name. Values and gradients are matched by name and argument position, and the script's own
// gradients are checked against its central differences.
struct Reference
{
    double value = 0;
    std::vector<double> gradient;
    std::vector<double> central;
};

// A plain line holds a name, a value and the gradient; a CENTRAL line holds the marker, a name and
// the differences, with no value. Both fill the same map entry, in either order. A non-zero exit
// status gives an empty map, which the caller must test for.
std::map<std::string, Reference> RunScript(const std::string& config, const std::string& args, const std::string& out)
{
    const std::string command =
        std::string(QUOR_NUMPY_PYTHON) + " " + QUOR_SCD_ORACLE + " " + config + " " + args + " " + out;
    std::map<std::string, Reference> refs;
    if (std::system(command.c_str()) != 0)
        return refs;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // Points into a map entry, which stays valid because std::map does not move its elements.
        std::vector<double>* target = nullptr;
        if (name == "CENTRAL")
        {
            fields >> name;
            target = &refs[name].central;
        }
        else
        {
            fields >> refs[name].value;
            target = &refs[name].gradient;
        }
        for (double d; fields >> d;)
            target->push_back(d);
    }
    return refs;
}

} // namespace

TEST(ScdNumpy, YieldsQualitiesAndGradientsAgreeWithTheScript)
{
    struct Variant
    {
        bool volume;
        double transition;
    };
    // Basis and transition change together: volume with the option left unset, then weight with a
    // range of 15.
    for (const Variant variant : {Variant{true, 0}, Variant{false, 15}})
    {
        SCOPED_TRACE(variant.volume ? "volume basis" : "weight basis, smooth transition");
        testsupport::TempFolder folder("scdnumpy");
        CCrudeDistMdl model;
        scdtest::BuildModel(model, variant.volume, variant.transition);
        ASSERT_EQ(model.CheckModel(), 0) << model.GetErrorText();
        const std::string config = (folder / "model.scd");
        ASSERT_EQ(model.WriteConfiguration(config, kScdConfigVersion), 0);

        CScdNetwork network(model, "", false);
        // A point off the estimates, so that no cut point sits on a
        // micro-cut's mid temperature.
        std::vector<double> x = network.StartArgs();
        {
            // The inner scope closes the file, so its contents are flushed before the script reads
            // them.
            std::ofstream args(folder / "args.txt");
            for (std::size_t a = 0; a < x.size(); ++a)
            {
                // A split argument moves down by 0.05, since a shift of several units would take a
                // fraction out of range. The others rise by an amount that grows with their index,
                // for example 4.7 at a = 2.
                x[a] += network.Args()[a].kind == CScdNetwork::kArgSplit ? -0.05 : 3.3 + 0.7 * a;
                char line[200];
                // Seventeen significant digits bring a double back exactly, so both sides evaluate
                // the same point.
                std::snprintf(line, sizeof line, "%s %.17g\n", network.Args()[a].name.c_str(), x[a]);
                args << line;
            }
        }
        network.Evaluate(x);
        const auto refs = RunScript(config, (folder / "args.txt"), (folder / "out.txt"));
        ASSERT_FALSE(refs.empty()) << "the numpy script failed";
        ASSERT_GE(network.Outputs().size(), 14u);
        for (std::size_t o = 0; o < network.Outputs().size(); ++o)
        {
            const std::string& name = network.Outputs()[o].variable;
            SCOPED_TRACE(name);
            auto ref = refs.find(name);
            ASSERT_NE(ref, refs.end());
            const double v = network.Value(static_cast<int>(o));
            // The tolerance is absolute up to a magnitude of 1 and relative above it: a value of
            // 250 may differ by 2.5e-7.
            EXPECT_NEAR(v, ref->second.value, 1e-9 * std::max(1.0, std::fabs(ref->second.value)));
            const std::vector<double>& g = network.Gradient(static_cast<int>(o));
            ASSERT_EQ(g.size(), ref->second.gradient.size());
            for (std::size_t a = 0; a < g.size(); ++a)
            {
                EXPECT_NEAR(g[a], ref->second.gradient[a], 1e-9 * std::max(1.0, std::fabs(ref->second.gradient[a])))
                    << network.Args()[a].name;
                // Central differences carry truncation and rounding error, hence the looser 1e-5.
                EXPECT_NEAR(ref->second.gradient[a], ref->second.central[a],
                            1e-5 * std::max(1.0, std::fabs(ref->second.gradient[a])))
                    << network.Args()[a].name;
            }
        }
    }
}
