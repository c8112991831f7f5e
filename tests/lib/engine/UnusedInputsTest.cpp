// The blend optimizer's tables a model holds rows of are named once in a
// run; each is asked for with a small buffer, which the host blanks
// before it reads, and only a table holding more is read again whole.
#include "lib/engine/UnusedInputs.h"
#include "formats/engine/TableRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using qengine::EngineHost;

namespace
{

// The rows of each table the fake host holds, by the engine's short name,
// and what it was asked: (table, rows the buffers could hold).
std::map<std::string, int> g_rows;
std::vector<std::pair<std::string, int>> g_asked;
std::vector<std::string> g_named;

int FakeBlendRead(const char* table8, const char*, int, int a, int, int w, int c, const char*, const char*, int* rows,
                  char* texts, float*, const int*, const int*)
{
    const std::string table = std::string(table8, 8).substr(0, std::string(table8, 8).find(' '));
    const int maxRows = c / a;
    g_asked.emplace_back(table, maxRows);
    // The host blanks every row the buffers hold before it reads.
    std::memset(texts, ' ', static_cast<std::size_t>(maxRows) * static_cast<std::size_t>(a * w));
    *rows = 0;
    const auto it = g_rows.find(table);
    if (it == g_rows.end())
        return 10; // the model has no such table
    for (int r = 0; r < it->second; ++r)
    {
        if (r >= maxRows)
            return 12; // the rows did not fit
        std::memcpy(texts + static_cast<std::size_t>(r) * static_cast<std::size_t>(a * w), "ROW", 3);
        *rows = r + 1;
    }
    return 0;
}

void FakeMessage(const char*, const char* message256, int, const char* table, const char*, const char*, const char*,
                 int)
{
    g_named.push_back(std::string(table, 24).substr(0, std::string(table, 24).find(' ')));
    (void)message256;
}

} // namespace

TEST(UnusedInputs, BlendOptimizerTablesAreAskedForWithASmallBuffer)
{
    QuorHostCallbackTable callbacks{};
    callbacks.HostReadBlendOptimizationTables = FakeBlendRead;
    callbacks.AddEngineMessage = FakeMessage;
    QuorEngineParameterBlock parameters{};
    std::memcpy(parameters.runIdPrefix, "UIT1", 4);
    EngineHost host(&callbacks, &parameters, "Blends", 6);
    g_rows = {{"ZBLTnks", 3}, {"ZBLComp", qengine::kBlendProbeRows + 5}, {"ZBLCfg", 0}};
    g_asked.clear();
    g_named.clear();

    qengine::NameBlendOptimizerTables(host);

    EXPECT_EQ(g_named, (std::vector<std::string>{"ZBL_Components", "ZBL_Tanks"}));
    // Ten tables asked for with the small buffer each; the one holding
    // more read again whole, right after.
    ASSERT_EQ(g_asked.size(), 11u);
    for (std::size_t i = 0; i < g_asked.size(); ++i)
    {
        const bool again = i == 1;
        EXPECT_EQ(g_asked[i].second, again ? qengine::kBlendTableRows : qengine::kBlendProbeRows) << g_asked[i].first;
    }
    EXPECT_EQ(g_asked[0].first, "ZBLComp");
    EXPECT_EQ(g_asked[1].first, "ZBLComp");

    // Named once in the run: the next generation asks nothing.
    g_asked.clear();
    qengine::NameBlendOptimizerTables(host);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(g_named.size(), 2u);
}
