#include "run/SchedulerExport.h"

#include "appcore/RunLog.h"
#include "appcore/SchedulingProduct.h"
#include "appcore/StatusDisplay.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "results/RunFolderReader.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRows.h"
#include "util/MessageBoxes.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace
{

CString ValueText(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}

// A dual or marginal value the solver left missing goes as 0.
double Present(double value)
{
    return IsSolutionPlusInfinity(value) ? 0.0 : value;
}

// The records [first, last) of the file as one table: name, then the values
// at `fields` (the position of each value in a record).
SchedulingProductTable TableOf(const SolutionFileData& data, int first, int last, std::initializer_list<int> fields,
                               int presentField)
{
    SchedulingProductTable table;
    for (int i = first; i < last; ++i)
    {
        const SolutionRecord& r = data.records[static_cast<std::size_t>(i)];
        table.rowNames.push_back(r.name);
        table.rowTexts.emplace_back();
        std::vector<CString> cells;
        for (const int f : fields)
            cells.push_back(ValueText(f == presentField ? Present(r.values[f]) : r.values[f]));
        table.cells.push_back(std::move(cells));
    }
    return table;
}

// The blend recipes of the results database as "BLNDW"; true when written,
// when there are none or when the product has no such table.
bool ExportBlendRecipes(CQuorModelFile& model, ISchedulingProduct& product, const CString& process)
{
    if (model.m_settings.IsSqlServerOutput())
        return false;
    SetStatusBarText("Reading QRRECIPE");
    std::vector<std::vector<CDbValue>> rows;
    CResultsContext* e = GetPreparedExport();
    if (e == nullptr ||
        !ReadAllRows(*e, &model, "QRRECIPE",
                     {"RUNID", "CASE", "PERIOD", "PRODUCT", "BLENDSTOCK", "WGTRECIPE", "MARVALUE"}, rows))
    {
        // A warning box as well (silent for an automation client): the
        // run goes on without the recipes.
        const CString text = "The blend recipes were not handed to the scheduling product: the results table "
                             "QRRECIPE cannot be read";
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return false;
    }
    if (rows.empty())
        return true;
    SchedulingProductTable table;
    for (const std::vector<CDbValue>& r : rows)
    {
        table.rowNames.push_back("B" + TextOf(r[4]) + TextOf(r[3]) + TextOf(r[2]));
        table.rowTexts.emplace_back();
        table.cells.push_back({ValueText(DoubleOf(r[5])), ValueText(DoubleOf(r[6]))});
    }
    CString error;
    const SchedulingProductStep step = product.WriteTable(process, "BLNDW", table, error);
    if (step == SchedulingProductStep::Done || step == SchedulingProductStep::Table)
        return true;
    if (!error.IsEmpty())
        WriteRunMessage(error, RUNMSG_ERROR);
    return false;
}

} // namespace

bool ExportSolutionToScheduler(CQuorModelFile& model)
{
    if (model.m_settings.m_OutputResultsToTiboOn.GetValue() == 0)
        return false;
    SetStatusBarText("Outputting TIBO Tables");
    const CString process = GetProgramOptions().TiboProcName;
    if (process.IsEmpty())
    {
        WriteRunMessage("A valid TIBO Process Name is required to access TIBO tables.", RUNMSG_ERROR);
        return false;
    }
    const CString path = CRunFolderReader::FindRunFile(model.GetModelDirectory(), runfiles::kSolution);
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFile(path, data, error))
    {
        WriteRunMessage("The solution was not handed to the scheduling product: " + error, RUNMSG_ERROR);
        return false;
    }
    ISchedulingProduct& product = GetSchedulingProduct();
    // Rows: activity and dual value; columns: activity, marginal value and objective price.
    const SchedulingProductTable rows = TableOf(data, 0, data.RowCount(), {0, 4}, 4);
    const SchedulingProductTable columns =
        TableOf(data, data.RowCount(), static_cast<int>(data.records.size()), {0, 4, 1}, 4);
    for (const auto& [name, table] :
         {std::pair<const char*, const SchedulingProductTable*>{"ROWX", &rows}, {"COLX", &columns}})
        if (product.WriteTable(process, name, *table, error) != SchedulingProductStep::Done)
        {
            if (!error.IsEmpty())
                WriteRunMessage(error, RUNMSG_ERROR);
            return false;
        }
    return ExportBlendRecipes(model, product, process);
}
