#include "lib/engine/UnusedInputs.h"

#include "formats/engine/TableRequest.h"
#include "lib/engine/ExpertRules.h"

#include <memory>
#include <string>
#include <vector>

namespace qengine
{
namespace
{

constexpr int kNameFieldWidth = 16;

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
    // One optional text column: only the rows are counted.
    const std::string textName(kNameFieldWidth, ' ');
    const int optional = 1;
    constexpr int kCapacity = 1 << 16;
    // Only the rows are counted: the texts are never read, so the buffer is
    // not filled here (the host clears what a table it finds needs).
    const std::unique_ptr<char[]> texts(new char[static_cast<std::size_t>(kCapacity) * 8]);
    float value = 0;
    for (const auto& [engineName, table] : kShortNames)
    {
        std::string field = engineName;
        field.resize(8, ' ');
        int rows = 0;
        const int code = cb.HostReadBlendOptimizationTables(field.c_str(), model.c_str(), 0, 1, kNameFieldWidth, 8,
                                                            kCapacity, nullptr, textName.c_str(), &rows, texts.get(),
                                                            &value, nullptr, &optional);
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
