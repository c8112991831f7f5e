#include "nonlinear/solve/QlavTrancol.h"

#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "formats/TrancolFile.h"
#include "model/QuorModelFile.h"
#include "lib/slp/QLAV_Control.h"
#include "tables/QuorIoTable.h"
#include "tables/ReportMasks.h"
#include "tables/TableSourceList.h"

namespace
{

const char kDefaultMask[] = "PURC**** SELL****";

} // namespace

bool TrancolReportWanted(const CModelSettingValues& s)
{
    return s.m_TranColReportOn.GetValue() != 0 || s.m_TRNCLXLS.GetValue() != 0 || s.m_CreateQVTTCFile.GetValue() != 0;
}

void ReadTrancolMasks(const CQuorModelFile& model, CString& rowMask, CString& columnMask)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable report("REPORT", &sources, nullptr);
    bool found = false;
    if (report.GetReadStatus() == 0)
    {
        rowMask += ReadReportMask(report, "TRMASK", found);
        columnMask += ReadReportMask(report, "TCMASK", found);
    }
    if (rowMask.IsEmpty())
        rowMask = kDefaultMask;
    if (columnMask.IsEmpty())
        columnMask = kDefaultMask;
}

void SetTrancolOptions(IQLAV_Control& control, const CQuorModelFile& model)
{
    if (!TrancolReportWanted(model.m_settings))
    {
        control.SetOption("TRANCOLREPORT", "0");
        return;
    }
    control.SetOption("TRANCOLREPORT", "1");
    CString rowMask, columnMask;
    ReadTrancolMasks(model, rowMask, columnMask);
    control.SetOption("ROWMASK", rowMask.str());
    control.SetOption("COLUMNMASK", columnMask.str());
}

CString TrancolLabel(const CAssembledCase* current)
{
    return TrancolCaseLabel(current != nullptr, current ? current->m_nCase : 0);
}

void WriteTrancolReport(IQLAV_Control& control, const CAssembledCase* current)
{
    const CString label = TrancolLabel(current);
    int code = control.WriteTrancolReport(TrancolFileName(current != nullptr, current ? current->m_nCase : 0).str(),
                                          ("TrancolReport" + label + ".dat").str());
    std::string independent;
    control.GetOption("TRANCOLINDEPENDENT", independent);
    if (code == 12 && independent.empty())
        code = 112;
    if (code == 0 || code == 12)
        return;
    const CString caseText = current ? label : CString("base case");
    CString message;
    switch (code)
    {
    case 10:
        message.Format("Error in TRANCOL configuration for case: %s. Either no valid independent or no valid "
                       "differentiable dependent variables were sepecified.",
                       caseText.GetString());
        break;
    case 11:
        message.Format("Error in TRANCOL calculation for case: %s. The sensitivity matrix is structurally singular.",
                       caseText.GetString());
        break;
    case 13:
        message = "Error in TRANCOL calculation. There was an unexpected error opening an intermediate file.";
        break;
    default:
        message.Format("Error in TRANCOL calculation for case: %s. There was an unexpected evaluation error during "
                       "the sensitivity calculation.",
                       caseText.GetString());
        break;
    }
    WriteRunMessage(message, RUNMSG_ERROR);
    WriteRunMessage("\n\n", RUNMSG_INFO);
}
