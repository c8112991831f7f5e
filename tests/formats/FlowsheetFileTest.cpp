// The flowsheet data file as its reader takes it: fixed columns, so a
// number must fit its field whole, whatever its size.
#include "formats/FlowsheetFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace formats;

TEST(FlowsheetFile, EveryRateFitsItsColumnsAndReadsBackAsItself)
{
    const double rates[] = {0, 75, -12.5, 1234567.891, 1e12, -3.3e13, 1e20, -1e300, 2.5e-300};
    FlowsheetData d;
    for (double r : rates)
        d.links.push_back({"BUY", "SCDU", "ANS", r, -r});
    d.rows.push_back({"SCDU", "Capacity CDU"});
    std::istringstream in(FormatFlowsheetFile(d));
    std::string line;
    while (std::getline(in, line) && line != "LINKS")
    {
    }
    for (double r : rates)
    {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line.size(), 47u) << line;
        EXPECT_EQ(line.substr(0, 17), "BUY   SCDU    ANS");
        const double from = std::strtod(line.substr(18, 14).c_str(), nullptr);
        const double to = std::strtod(line.substr(33, 14).c_str(), nullptr);
        const double tolerance = std::fabs(r) < 1e-4 ? 1e-4 : 1e-6 * std::fabs(r);
        EXPECT_NEAR(from, r, tolerance) << line;
        EXPECT_NEAR(to, -r, tolerance) << line;
    }
    const std::string text = FormatFlowsheetFile(d);
    EXPECT_NE(text.find("TANKS\nPROWS\nSCDU Capacity CDU\n"), std::string::npos) << text;
}
