#include "lib/engine/UnusedInputs.h"

#include "formats/engine/TableRequest.h"
#include "lib/engine/ExpertRules.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qengine
{
namespace
{

constexpr int kNameFieldWidth = 16;
// The host's answer to a read whose rows do not fit the buffers.
constexpr int kBlendRowsDidNotFit = 12;

} // namespace

void NameBlendOptimizerTables(const EngineHost& host)
{
    const QuorHostCallbackTable& cb = host.Callbacks();
    if (cb.HostReadBlendOptimizationTables == nullptr || !FirstReportOfRun(RunKey(host) + "ZBL"))
        return;
    // The engine's short names of the tables (the host maps them).
    static const char* const kShortNames[][2] = {
        {"ZBLComp", "ZBL_Components"}, {"ZBLBlnd", "ZBL_Blenders"},
        {"ZBLCfg", "ZBL_Config"},      {"ZBLProd", "ZBL_Products"},
        {"ZBLBMix", "ZBL_Blend_Mix"},  {"ZBLTarg", "ZBL_Blend_Targets"},
        {"ZBLQual", "ZBL_Qualities"},  {"ZBLSpec", "ZBL_Product_Specs"},
        {"ZBLTnks", "ZBL_Tanks"},      {"ZBLInit", "ZBL_Initial_Tank_Service"}};
    std::string model = host.ModelName();
    model.resize(kModelNameWidth, ' ');
    // One optional text column: only the rows are counted. A table is
    // asked for with a small buffer (kBlendProbeRows rows), which the host
    // blanks before it reads; one with more rows (the host answers that they
    // did not fit) is read again whole, as the host then records it in the
    // input image.
    const std::string textName(kNameFieldWidth, ' ');
    const int optional = 1;
    std::vector<char> texts(static_cast<std::size_t>(kBlendProbeRows) * 8, ' ');
    float value = 0;
    for (const auto& [engineName, table] : kShortNames)
    {
        std::string field = engineName;
        field.resize(8, ' ');
        const auto read = [&](int capacity)
        {
            if (texts.size() < static_cast<std::size_t>(capacity) * 8)
                texts.assign(static_cast<std::size_t>(capacity) * 8, ' ');
            int rows = 0;
            const int code = cb.HostReadBlendOptimizationTables(field.c_str(), model.c_str(), 0, 1, kNameFieldWidth, 8,
                                                                capacity, nullptr, textName.c_str(), &rows,
                                                                texts.data(), &value, nullptr, &optional);
            return std::make_pair(code, rows);
        };
        auto [code, rows] = read(kBlendProbeRows);
        if (code == kBlendRowsDidNotFit)
            std::tie(code, rows) = read(kBlendTableRows);
        if (code == 10 || code == 100 || ((code == 0 || code == 121) && rows == 0))
            continue;
        host.Report({false,
                     std::string("the table ") + table +
                         " is an input of the blend optimizer, which is not available on this platform: the run "
                         "does not use it",
                     table, "", ""});
    }
}

void NameDorfTables(const EngineHost& host)
{
    static const char* const kTables[] = {"DORF", "DORFOPT", "DORFMAP", "DORFSUBF"};
    const std::vector<std::string> tables = host.TableList();
    std::vector<std::string> listed;
    for (const char* name : kTables)
        for (const std::string& t : tables)
            if (t == name)
                listed.push_back(t);
    if (listed.empty() || !FirstReportOfRun(RunKey(host) + "DORF"))
        return;
    for (const std::string& name : listed)
    {
        InputTable table;
        std::vector<EngineIssue> ignored; // a table that cannot be read is not used either
        if (host.ReadTable(name, table, ignored) != TABLE_OK || table.RowCount() == 0)
            continue;
        host.Report({false,
                     "the table " + name +
                         " (blend correlations) is not used by this engine: the matrix generation does not read it, "
                         "and no blend-correlation coefficients (DORFCOEFF.DAT) are made from it",
                     name, "", ""});
    }
}

} // namespace qengine
