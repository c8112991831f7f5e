// A crude distillation model for the tests: a slate of 40 micro-cuts (FVT
// 20 to 800), three crudes with VBAL, WBAL, SUL (by weight) and DEN (by
// volume) assays, an atmospheric column fed by a mix of the three crudes
// (one pure-component cut, five product cuts) and a vacuum column fed by a
// split of the atmospheric residue (three cuts), with product-cut
// properties and a TBP point.
#pragma once

#include "lib/scd/CrudeDistMdl.h"

#include <cmath>
#include <string>
#include <vector>

namespace scdtest
{

// Fills the caller's model step by step: options and property types first, then the slate, the
// crudes with their assays and feeds, and last the columns with their cuts and cut properties.
// Names tie the steps together, so a crude, feed, mix or stream is added before a later call
// refers to it. The volume flag picks the flow basis, and a transition above zero also sets
// DIBIFUNCRANGE. The assays come from smooth formulas, so repeated calls with the same arguments
// give the same model.
inline void BuildModel(CCrudeDistMdl& m, bool volume = true, double transition = 0)
{
    m.SetOption("FLOWBASIS", volume ? "VOLUME" : "WEIGHT");
    if (transition > 0)
        m.SetOption("DIBIFUNCRANGE", std::to_string(transition));
    m.AddPropertyTypeDefinition("VBAL", PROP_BLENDRULE_VOL, 0);
    m.AddPropertyTypeDefinition("WBAL", PROP_BLENDRULE_WT, 0);
    m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 1);
    m.AddPropertyTypeDefinition("DEN", PROP_BLENDRULE_VOL, 1);
    m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_VOL, 1);
    m.SetMicroCutSlate("BaseMicroCutSlate", 0);
    const int n = 40;
    double previous = 1e30;
    for (int i = 0; i < n; ++i)
    {
        const double fvt = 20.0 * (i + 1);
        // The first micro-cut has no lower neighbour, which 1e30 marks, so its mid is its own FVT
        // of 20. The second gets (40 + 20) / 2 = 30 and the last 790.
        const double mid = previous == 1e30 ? fvt : (fvt + previous) / 2;
        previous = fvt;
        char name[8];
        std::snprintf(name, sizeof name, "M%02d", i + 1);
        m.AddMicroCutDefToSlate("BaseMicroCutSlate", name, mid, fvt, 0);
    }
    const char* crudes[] = {"AAA", "BBB", "CCC"};
    for (int k = 0; k < 3; ++k)
    {
        m.AddCrudeDefinition(crudes[k], 0);
        std::vector<double> vbal(n), wbal(n), sul(n), den(n);
        double sv = 0, sw = 0;
        for (int i = 0; i < n; ++i)
        {
            const double t = (i + 0.5) / n;
            // A bell curve over the slate that peaks at t = 0.3, 0.45 and 0.6 for the three
            // crudes, each heavier than the one before. The 0.02 keeps every yield above zero.
            vbal[i] = std::exp(-std::pow((t - 0.3 - 0.15 * k) / 0.25, 2)) + 0.02;
            den[i] = 0.65 + 0.35 * t + 0.02 * k;
            // Weight is volume times density, which keeps WBAL consistent with VBAL and DEN.
            wbal[i] = vbal[i] * den[i];
            sul[i] = 0.01 + (0.5 + k) * t * t;
            sv += vbal[i];
            sw += wbal[i];
        }
        for (int i = 0; i < n; ++i)
        {
            // Each balance is scaled by its own sum to total 1; SUL and DEN are per-unit
            // properties and stay as they are.
            vbal[i] /= sv;
            wbal[i] /= sw;
        }
        m.AddCrudeAssayProperty(crudes[k], "VBAL", vbal);
        m.AddCrudeAssayProperty(crudes[k], "WBAL", wbal);
        m.AddCrudeAssayProperty(crudes[k], "SUL", sul);
        m.AddCrudeAssayProperty(crudes[k], "DEN", den);
        // Gives SAT1AAA, SAT1BBB and SAT1CCC; the mix sources below build the same names again, so
        // both places must change together.
        const std::string feed = std::string("SAT1") + crudes[k];
        m.AddCrudeFeedDefinition(feed, crudes[k]);
        m.SetCrudeFeedEstimate(feed, 30.0 + 10 * k);
    }
    m.AddColumnDefinition("SAT1", "SAT1", 1);
    m.AddCrudeMixDefinition("CHARGESAT1", 0);
    m.AddColumnBottomFeedSource("SAT1", "CHARGESAT1", kScdMixFeed);
    for (const char* c : crudes)
        m.AddCrudeMixSource("CHARGESAT1", std::string("SAT1") + c, kScdCrudeFeed);
    m.AddColumnPureCompCut("SAT1", "M01", "SAT1M01");
    m.SetPureComponent("M01", 1);
    struct Cut
    {
        const char* column;
        const char* stream;
        const char* ecp;
        // An estimate of 1e30 marks a cut that gets no separation factors or ECP bounds.
        double estimate, top, bottom, scale;
    };
    const Cut cuts[] = {
        {"SAT1", "SAT1LN1", "", 1e30, 0, 0, 0},           {"SAT1", "SAT1HN1", "QECPHN1", 180, 18, 14, 300},
        {"SAT1", "SAT1KE1", "QECPKE1", 250, 16, 12, 300}, {"SAT1", "SAT1DS1", "QECPDS1", 350, 12, 10, 320},
        {"SAT1", "SAT1RS1", "QECPRS1", 430, 10, 9, 340},  {"SVC1", "SVC1LV1", "", 1e30, 0, 0, 0},
        {"SVC1", "SVC1HV1", "QECPHV1", 560, 9, 7, 400},   {"SVC1", "SVC1VR1", "QECPVR1", 650, 8, 6, 400},
    };
    for (const Cut& c : cuts)
    {
        // The vacuum column is set up at its first row, when SAT1RS1 has already been added and
        // before any cut names SVC1. The order of the table's rows therefore matters.
        if (std::string(c.stream) == "SVC1LV1")
        {
            m.AddStreamSplit("SplitSVC1", 1, "SAT1RS1", kScdCutStream, 0);
            m.SetStreamSplitFractionEstimates("SplitSVC1", 1, 0.7, 0.0, 1.0, 1);
            m.SetStreamSplitProdName("SplitSVC1", 1, "SVC1RS1", "SVC1RS1");
            m.AddColumnDefinition("SVC1", "SVC1", 101);
            m.AddColumnBottomFeedSource("SVC1", "SVC1RS1", kScdSplitProduct);
        }
        m.AddColumnProductCut(c.column, c.stream, c.ecp);
        if (c.estimate < 1e29)
        {
            m.SetPropertyCutSeparationFactors(c.stream, c.estimate, c.scale, c.top, c.bottom);
            // The bounds lie 60 either side of the estimate, so SAT1HN1 at 180 may range from 120
            // to 240.
            m.SetPropertyCutECPBounds(c.stream, c.estimate - 60, c.estimate + 60, 10);
        }
    }
    m.AddProductCutProperty("SAT1DS1", "SUL", "QSULDS1", 1e30, 1e30);
    m.AddProductCutProperty("SAT1KE1", "T50", "QT50KE1", 1e30, 1e30);
    m.AddProductCutProperty("SVC1HV1", "DEN", "QDENHV1", 1e30, 1e30);
    m.AddProductCutProperty("SVC1VR1", "SUL", "QSULVR1", 1e30, 1e30);
    m.AddProductCutProperty("SAT1KE1", "ECP", "QECPKE1", 1e30, 1e30);
}

} // namespace scdtest
