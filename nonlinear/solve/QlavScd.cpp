// The shortcut distillation crude model in a nonlinear solve: the driver's
// side of the problem builder (its tables, settings and problem), the model
// prepared for every model of the solve and generated into the problem, and
// its configuration files.
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "model/QuorModelFile.h"
#include "nonlinear/scd/ScdBuilder.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/scd/CrudeDistMdl.h"
#include "lib/slp/QLAV_Control.h"
#include "results/RunFolderReader.h"
#include "util/PathUtils.h"

#include <cstdio>
#include <ostream>

namespace
{

// Gathers what the builder's free functions need from the driver and one model. Most fields are
// pointers to the driver's own tables, problem and TBP data or to the model's settings, so the
// context must not outlive either, and the tables must already hold this model's rows. Only the
// point names and the calibration flag are copied. The model is used without a null check.
CScdBuildContext MakeContext(CQlav& driver, CQuorModelFile* model)
{
    CScdBuildContext ctx;
    auto reader = MakeTableCacheReader(model);
    // The lambda holds its own copy of the reader, as the local one ends with this function. It
    // also turns the builder's bool and C string into the reader's BOOL and CString.
    ctx.readTable = [reader](const char* table, CTableFilTable& out, bool report)
    {
        out.Reset(table);
        return reader(CString(table), out, report ? TRUE : FALSE) != FALSE;
    };
    ctx.settings = &model->m_settings;
    ctx.atmdistl = &driver.m_AtmdistlTable;
    ctx.vacdistl = &driver.m_VacdistlTable;
    ctx.ncrdcuts = &driver.m_NcrdcutsTable;
    ctx.ncutpool = &driver.m_NcutpoolTable;
    ctx.problem = driver.m_pProblem;
    ctx.crudeTbp = &driver.m_CrudeTbp;
    for (const CString& name : driver.m_PointNames)
        ctx.pointNames.push_back(name.str());
    ctx.calibrationRunning = NonlinearApp().ScdCalibrationRun();
    ctx.qualityVariables = &NonlinearApp().ScdQualityVariables();
    return ctx;
}

// "<stem>%06d.scd" of the current case, or "<stem>.scd" without one.
CString ConfigurationPath(const CQuorModelFile& model, const char* stem)
{
    const CAssembledCase* current = GetCaseState().m_pCurrentCase;
    CString name = stem;
    // Case 7 with stem "SCDConfigPlanFinal" gives "SCDConfigPlanFinal000007.scd". Without a
    // current case the name has no number, so the next such run uses the same file name.
    if (current != nullptr)
    {
        CString number;
        number.Format("%06d", current->m_nCase);
        name += number;
    }
    return MakeAbsolutePath(model.GetModelDirectory(), name + ".scd");
}

} // namespace

// Runs the free function of the same name; the leading :: is needed, since the plain name would
// find this member. The text already in the error goes in and comes back whether or not the load
// succeeds. The driver's warnings are replaced, not added to, so a caller loading several models
// must take them after each call.
bool CQlav::LoadShortcutDistillationModel(CQuorModelFile* model, CCrudeDistMdl& crude, CString& error,
                                          const std::vector<std::string>& microCuts,
                                          const std::vector<std::string>& crudes,
                                          const std::vector<std::string>& qualities, const std::vector<double>& fvts,
                                          CQualityLimitArray& limits)
{
    CScdBuildContext ctx = MakeContext(*this, model);
    std::string text = error.str();
    const bool ok = ::LoadShortcutDistillationModel(ctx, crude, text, microCuts, crudes, qualities, fvts, limits);
    error = text;
    m_bHasScdModel = ctx.modelInUse;
    m_ScdWarnings = ctx.warnings;
    return ok;
}

// Works as the load above does, but the lists are passed for the builder to change instead of
// being fixed by the caller.
bool CQlav::ReadMicroCutsAndLoadModel(CQuorModelFile* model, CCrudeDistMdl& crude, CString& error,
                                      std::vector<std::string>& microCuts, std::vector<std::string>& crudes,
                                      std::vector<std::string>& qualities, std::vector<double>& fvts,
                                      const std::vector<std::string>& requestedTags, CQualityLimitArray& limits)
{
    CScdBuildContext ctx = MakeContext(*this, model);
    std::string text = error.str();
    const bool ok =
        ::ReadMicroCutsAndLoadModel(ctx, crude, text, microCuts, crudes, qualities, fvts, requestedTags, limits);
    error = text;
    m_bHasScdModel = ctx.modelInUse;
    m_ScdWarnings = ctx.warnings;
    return ok;
}

void CQlav::ReadScdTables(CQuorModelFile* model)
{
    auto reader = MakeTableCacheReader(model);
    const std::pair<const char*, CTableFilTable*> tables[] = {{"ATMDISTL", &m_AtmdistlTable},
                                                              {"VACDISTL", &m_VacdistlTable},
                                                              {"NCRDCUTS", &m_NcrdcutsTable},
                                                              {"NCUTPOOL", &m_NcutpoolTable}};
    for (const auto& [name, table] : tables)
    {
        // Reset before the read, and again after a failed one, so that a table this model lacks
        // keeps no rows of the previous model or of a broken read.
        table->Reset(name);
        if (!reader(CString(name), *table, FALSE))
            table->Reset(name);
    }
}

void CQlav::PrepareScdModels(std::ostream& log)
{
    // The state of an earlier solve is cleared before the first return, so that FinishScdModel
    // does nothing when no model is prepared here.
    m_bScdModelOk = true;
    m_bHasScdModel = false;
    m_pScdModel.reset();
    if (m_pModel == nullptr || m_pModel->m_settings.m_UseVenkMGOn.GetValue() != 0)
        return;
    m_pScdModel = std::make_unique<CCrudeDistMdl>();
    CString error;
    CQualityLimitArray limits;
    // A copy, so the fallback to the driver's single model leaves the member list as it was.
    std::vector<CQuorModelFile*> models = m_ModelFiles;
    if (models.empty())
        models.push_back(m_pModel);
    for (CQuorModelFile* model : models)
    {
        if (model == nullptr)
            continue;
        // Must precede the load: the context points at these four tables, which the models of the
        // loop share in turn.
        ReadScdTables(model);
        // The model's lists, as its nonlinear generation found them: the
        // MICROCUT slate, its crudes and qualities (then "ECP").
        std::vector<std::string> microCuts, crudes, qualities;
        std::vector<double> fvts;
        CTableFilTable microcut;
        auto reader = MakeTableCacheReader(model);
        microcut.Reset("MICROCUT");
        // With the setting off or no usable table the lists stay empty, and the load below still
        // runs with them.
        if (model->m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0 && reader("MICROCUT", microcut, FALSE) &&
            microcut.GetRowCount() > 0 && microcut.GetColumnCount() > 0)
        {
            const CMicroCutSlate slate = ReadMicroCutSlate(microcut);
            microCuts = slate.names;
            fvts = slate.fvts;
            qualities = slate.qualities;
            qualities.push_back("ECP");
            for (int c = 0; c < microcut.GetColumnCount(); ++c)
                crudes.push_back(microcut.m_arrColumnNames[c].str());
        }
        // A failure does not end the loop: the remaining models are still loaded into the same
        // crude model, and a later success does not clear the failure.
        if (!LoadShortcutDistillationModel(model, *m_pScdModel, error, microCuts, crudes, qualities, fvts, limits))
            m_bScdModelOk = false;
        for (const std::string& warning : m_ScdWarnings)
            WriteRunMessage(CString(warning.c_str()), RUNMSG_WARNING);
    }
    if (!m_bHasScdModel)
        return;
    const CModelSettingValues& s = m_pModel->m_settings;
    const int trace = s.m_QLAV_TraceLevel.GetValue();
    // Checked once, after the last load, and only when no load failed, so the check's text never
    // replaces a load's error.
    if (m_bScdModelOk && m_pScdModel->CheckModel() != 0)
    {
        m_bScdModelOk = false;
        error = (" " + m_pScdModel->GetErrorText()).c_str();
    }
    if (!m_bScdModelOk)
    {
        log << "Cannot load Shortcut Distillation model:\n\n" << error.str() << "\n";
        WriteRunMessage("\n Cannot load Shortcut Distillation model:\n\n", RUNMSG_ERROR);
        CString line;
        line.Format("  %s\n\n", error.GetString());
        WriteRunMessage(line, RUNMSG_ERROR);
        return;
    }
    // Level 2 prints only the model further down; level 3 prints this input as well.
    if (trace > 2)
        m_pScdModel->PrintInput(log);
    // The last step whose failure marks the model as unusable; the steps after it only warn.
    // Without a problem the generation is skipped and the rest goes on.
    if (m_bScdGenerateMatrix && m_pProblem != nullptr && m_pScdModel->GenerateMatrix(*m_pProblem) != 0)
    {
        log << "Cannot generate VENK matrix for Shortcut Distillation model.\n\n";
        WriteRunMessage("\n Cannot generate VENK matrix for Shortcut Distillation model.\n\n", RUNMSG_ERROR);
        m_bScdModelOk = false;
        return;
    }
    if (s.m_VENK_AdjustInitialECPs.GetValue() != 0 && m_pScdModel->AdjustInitialCutPoints(log, trace) != 0)
        WriteRunMessage(CString(m_pScdModel->GetErrorText().c_str()), RUNMSG_WARNING);
    if (trace > 1)
        m_pScdModel->PrintModel(log);
    // Update comes before the write, so that the initial configuration is taken from a refreshed
    // model.
    m_pScdModel->Update();
    const CString initial = ConfigurationPath(*m_pModel, "SCDConfigPlanInitial");
    if (m_pScdModel->WriteConfiguration(initial.str(), kScdConfigVersion) != 0)
        WriteRunMessage(CString(m_pScdModel->GetErrorText().c_str()), RUNMSG_WARNING);
    if (s.m_VENK_MakeSoftBound.GetValue() != 0 &&
        m_pScdModel->ApplySoftBounds(s.m_VENK_SoftBoundPenaltyValue.GetValue(), log, trace) != 0)
        WriteRunMessage(CString(m_pScdModel->GetErrorText().c_str()), RUNMSG_WARNING);
    log << "\n Finished loading Shortcut Distillation model.\n\n";
    WriteRunMessage("\n Finished loading Shortcut Distillation model.\n\n", RUNMSG_INFO);
}

void CQlav::FinishScdModel(std::ostream& log)
{
    if (!m_bHasScdModel || !m_bScdModelOk || !m_pScdModel || m_pProblem == nullptr || m_pControl == nullptr)
        return;
    // The solved point into the problem's values, which the model's update
    // takes its cut points, rates and fractions from.
    // The problem's own start values are put back afterwards.
    std::vector<std::string> names;
    std::vector<double> values;
    std::vector<std::pair<int, double>> starts;
    // If the names or values cannot be had, or their counts differ, nothing is copied and Update
    // works from the values the problem already holds.
    if (m_pControl->GetColumnNames(names) == 0 && m_pControl->GetColumnValues(values) == 0 &&
        names.size() == values.size())
        for (std::size_t k = 0; k < names.size(); ++k)
        {
            // Matched by name, so the control's column order need not be the problem's; a column
            // the problem lacks is skipped.
            const int j = m_pProblem->FindColumn(names[k]);
            if (j < 0)
                continue;
            CQVTColumn& c = m_pProblem->Columns()[static_cast<std::size_t>(j)];
            // Saved before it is overwritten: a column starting at 10 and solved at 12.5 shows
            // 12.5 to Update and is 10 again after the loop below.
            starts.emplace_back(j, c.m_dValue);
            c.m_dValue = values[k];
        }
    m_pScdModel->Update();
    for (const auto& [j, v] : starts)
        m_pProblem->Columns()[static_cast<std::size_t>(j)].m_dValue = v;
    m_pScdModel->PrintModel(log);
    const CString final = ConfigurationPath(*m_pModel, "SCDConfigPlanFinal");
    if (m_pScdModel->WriteConfiguration(final.str(), kScdConfigVersion) != 0)
        WriteRunMessage(CString(m_pScdModel->GetErrorText().c_str()), RUNMSG_WARNING);
}
