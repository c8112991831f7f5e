#include "run/ConfigLpsWriter.h"

#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/ReportMasks.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace
{

const char kDefaultMask[] = "PURC**** SELL****";

std::string Line(const std::string& key, long value)
{
    return key + " = " + std::to_string(value) + "\r\n";
}

// "%g" in the C locale; a value of exactly 1e30 (unset) becomes a comment line,
// so the solver keeps its own default.
std::string RealLine(const char* key, double value)
{
    char number[64];
    std::snprintf(number, sizeof number, "%g", value);
    return std::string(value == 1e30 ? "* " : "") + key + " = " + number + "\r\n";
}

std::string BasisNumber(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// The file at `path` holds exactly `bytes`.
bool SameFileContent(const std::string& path, std::string_view bytes)
{
    // A file its folder's kept listing holds no entry for holds nothing.
    if (HintFromFolderListing(path) == 0)
        return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::string held(bytes.size() + 1, '\0');
    const std::size_t n = std::fread(held.data(), 1, held.size(), f);
    std::fclose(f);
    return n == bytes.size() && std::string_view(held.data(), n) == bytes;
}

} // namespace

CString BuildConfigLpsText(const CQuorModelFile& model, bool& windup)
{
    const CModelSettingValues& s = model.m_settings;
    int ilast = s.m_CaseStack.GetValue().IsEmpty() ? 0 : 4;
    std::string text = "PROBLEM       =MPSPROB.MPS\r\n"
                       "SOLUTION      =SOLUTION.FIL\r\n"
                       "MIN-MAX       =MAX\r\n";
    if (s.m_BasisIn != 0 && s.m_UseQlavOn == 0)
        text += "ADVANCED BASIS=basis." + BasisNumber(s.m_BasisIn) + "\r\n";
    if (s.m_BasisOut != 0 && s.m_UseQlavOn == 0)
    {
        text += "OPTIMAL BASIS =basis." + BasisNumber(s.m_BasisOut) + "\r\n";
        if (s.m_LASTPASS != 0)
            ilast = 1;
    }
    text += Line("ILAST", ilast);
    const std::pair<const char*, int> integers[] = {
        {"IFLOG", s.m_IFLOG},       {"IMETHOD", s.m_IMETHOD},   {"IPRICE", s.m_IPRICE},     {"ICRASH", s.m_ICRASH},
        {"ISCALE", s.m_ISCALE},     {"INODESEL", s.m_INODESEL}, {"INODEINF", s.m_INODEINF}, {"IBRDIR", s.m_IBRDIR},
        {"IVARSEL", s.m_IVARSEL},   {"IHEUR", s.m_IHEUR},       {"ICLIQUE", s.m_ICLIQUE},   {"ICOVER", s.m_ICOVER},
        {"INODEINT", s.m_INODEINT}, {"INODEMAX", s.m_INODEMAX}, {"ISOLMAX", s.m_ISOLMAX},   {"IREINV", s.m_IREINV},
        {"IPLIM", s.m_IPLIM},       {"IPERT", s.m_IPERT},       {"IKAPPA", s.m_IKAPPA}};
    for (const auto& [key, value] : integers)
        text += Line(key, value);
    const std::pair<const char*, double> reals[] = {
        {"ICMAX", s.m_ICMAX},   {"EPSOPT", s.m_EPSOPT}, {"EPSRHS", s.m_EPSRHS}, {"EPSMRK", s.m_EPSMRK},
        {"LOWCUT", s.m_LOWCUT}, {"EPSINT", s.m_EPSINT}, {"EPSGAP", s.m_EPSGAP}, {"ABSGAP", s.m_ABSGAP}};
    for (const auto& [key, value] : reals)
        text += RealLine(key, value);

    windup = s.m_RangeReportOn != 0 || s.m_TranColReportOn != 0 || s.m_LstTranColReportOn != 0 || s.m_TRNCLXLS != 0 ||
             s.m_LstRangeReportOn != 0;

    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable report("REPORT", &sources, nullptr);
    const bool reportRead = report.GetReadStatus() == 0;
    bool found = false;
    CString columnMask = reportRead ? ReadReportMask(report, "TCMASK", found) : CString();
    if (!found)
        columnMask = kDefaultMask;
    CString rowMask = reportRead ? ReadReportMask(report, "TRMASK", found) : CString();
    if (!reportRead)
        rowMask = kDefaultMask;
    text += std::string("CMASK = ") + columnMask.GetString() + "\r\n";
    if (!rowMask.IsEmpty())
        text += std::string("RMASK = ") + rowMask.GetString() + "\r\n";
    return CString(text.c_str());
}

int WriteConfigLps(const CQuorModelFile& model)
{
    // Later table reads of the case see the files as they are on disk.
    ReleaseWksFileCache(TRUE);
    bool windup = false;
    const CString text = BuildConfigLpsText(model, windup);
    const std::string path = PathToUtf8(JoinPath(model.GetModelDirectory(), "config.lps"));
    const std::string_view bytes(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    // Written before every case, mostly with the same options: a file that
    // already says the same is left alone. It is made anew from the settings
    // at every run, so it is replaced at once but not synced to disk.
    if (!SameFileContent(path, bytes))
    {
        CAtomicFile file;
        file.SetSync(false);
        std::string error;
        if (file.Open(path, error))
        {
            if (file.Write(bytes, error))
                file.Commit(error);
        }
    }
    return windup ? 1 : 0;
}
