/*
 * Gives the solve steps their common ground: the step keyword, session data, model files, and the
 * options of CONFIG.LPS. Settings come from the session's open model or else from defaults, and
 * they have the last word over the option file on ranging. ReadOptionFile starts from reset
 * options and applies lines in file order, so a repeated key ends with its last value. It also
 * stores basis names in the driver, so it has to run after CSolveStepSupport::Begin, which empties
 * them.
 */
#include "solvers/SolverSupport.h"

#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/LpDriver.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <strings.h>

namespace
{

// atoi: leading blanks, a sign, digits; what follows is ignored; 0 when none.
long long LeadingInteger(const char* text)
{
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
    {
        // Digits past this cap are read but dropped, so `v` stays below 10^13 and cannot overflow.
        // 12345678901234 stops at 1234567890123, which ToInt then turns into 2147483647.
        if (v < 1000000000000LL)
            v = v * 10 + (*p - '0');
        ++p;
    }
    return negative ? -v : v;
}

int ToInt(long long v)
{
    // Clamps instead of wrapping; the range is symmetric, so -2147483648 becomes -2147483647.
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483647LL)
        return -2147483647;
    return static_cast<int>(v);
}

double LeadingDouble(const char* text)
{
    double v = 0;
    CLpDriver::xatof(v, text);
    return v;
}

} // namespace

SolveStep ParseSolveStep(const char* keyword)
{
    // The whole keyword must match, apart from case: null, an empty text or "WINDUP " with a
    // trailing blank falls through to an LP step.
    const char* k = keyword ? keyword : "";
    if (strcasecmp(k, "LOAD") == 0)
        return SolveStep::Load;
    if (strcasecmp(k, "MIPLOAD") == 0)
        return SolveStep::MipLoad;
    if (strcasecmp(k, "MIPMODEL") == 0)
        return SolveStep::MipModel;
    if (strcasecmp(k, "MIPSOLVE") == 0)
        return SolveStep::MipSolve;
    if (strcasecmp(k, "WINDUP") == 0)
        return SolveStep::Windup;
    return SolveStep::Lp;
}

void SetStepFlags(CLpDriver& d, SolveStep step)
{
    // Every flag is written on each call, so none survives from the step before; an LP step leaves
    // them all false.
    d.m_bLoad = step == SolveStep::Load;
    d.m_bMipLoad = step == SolveStep::MipLoad;
    d.m_bMipModel = step == SolveStep::MipModel;
    d.m_bMipSolve = step == SolveStep::MipSolve;
    d.m_bWindup = step == SolveStep::Windup;
    d.m_bRestored = FALSE;
}

CFixedMipVariableList& FixedMipVariables()
{
    // The list lives in the session, which is how one pass finds the integer values the previous
    // pass left.
    return MadeOnFirstUse(AppSession().FixedMipVariablesHolder());
}

CRowRecordIndex& RowRecordIndex()
{
    // One index for the whole process, made at the first call and shared by every caller.
    static CRowRecordIndex index;
    return index;
}

const CModelSettingValues& CurrentModelSettings()
{
    // The reference points into the open model, so do not keep it beyond that model's life.
    if (const CQuorModelFile* model = AppSession().Model())
        return model->m_settings;
    return GetDefaultModelSettings();
}

BOOL ModelFileExists(const CLpDriver& driver, const char* name)
{
    CString path;
    // Finding the name is not enough: the path must also be a file, so a directory of that name
    // gives false.
    return driver.FindModelFile(name, path) && IsFilePath(path);
}

void DeleteModelFile(const CLpDriver& driver, const char* name)
{
    CString path;
    bool found = driver.FindModelFile(name, path);
    // A held file goes first; the search is then repeated to learn whether the folder still has
    // one to remove.
    if (heldfiles::Remove(PathToUtf8(path)))
        found = driver.FindModelFile(name, path); // a copy in the folder too
    // A name the folder does not hold (its listing says so) is not looked at.
    if (!found)
        return;
    // A link goes too, dangling or not: the next write of the name makes a
    // file of its own there instead of writing through it.
    std::error_code ec;
    // symlink_status looks at the link itself and not its target, so a dangling link is still
    // seen. Directories and other kinds are left in place.
    const auto kind = std::filesystem::symlink_status(PathToUtf8(path), ec).type();
    if (!ec && (kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::symlink))
        RemovePath(path);
}

void ShowOptimizingStatus()
{
    Services::Get().status().SetStatusText("Optimizing ...");
}

CString FormatStepTime(const char* text)
{
    char stamp[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);
    std::strftime(stamp, sizeof stamp, "%A, %B %d, %Y, %H:%M:%S", &tmNow);
    CString line;
    line.Format("        %s --> %s\n", text ? text : "", stamp);
    return line;
}

// Returns FALSE with `error` when the file cannot be opened or a line has no "=". Options from the
// lines before a bad one are already stored by then, so a caller must not go on with them. With
// `cplex` false, the solver-specific keys are recognized but their values are not stored.
BOOL ReadOptionFile(CLpDriver& d, bool cplex, const std::function<void(const CString&)>& note, CString& error)
{
    d.ResetOptions();
    CLpOptions& o = d.m_options;
    const CString path = d.BuildPath("CONFIG.LPS");
    std::ifstream in(CLpDriver::FsPath(path), std::ios::binary);
    if (!in)
    {
        error.Format("Error opening \"%s\"", "CONFIG.LPS");
        return FALSE;
    }
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw))
    {
        ++lineNo;
        // The rest of a longer line is dropped, not read as a next line; an "=" beyond 255
        // characters therefore counts as missing.
        if (raw.size() > 255)
            raw.resize(255);
        // Only a "*" in the first column makes a comment. An empty line is not skipped: it has no
        // "=" and ends the read with the error below.
        if (!raw.empty() && raw[0] == '*')
            continue;
        // The first "=" splits the line, so "RMASK=A=B" gives the key RMASK and the value "A=B".
        const size_t eq = raw.find('=');
        if (eq == std::string::npos)
        {
            std::string shown = raw;
            while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\n'))
                shown.pop_back();
            error.Format("No = in %s(%d) line: %s", "CONFIG.LPS", lineNo, shown.c_str());
            return FALSE;
        }
        // Blanks are trimmed behind the key but not before it: "ILAST =3" matches ILAST, while "
        // ILAST=3" is reported as unknown.
        std::string key = raw.substr(0, eq);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        const std::string valueText = raw.substr(eq + 1);
        const char* v = valueText.c_str();
        auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };

        // Keys both paths read.
        if (is("ADVANCED BASIS"))
            d.m_advancedBasisName = CLpDriver::copyName(v);
        else if (is("OPTIMAL BASIS"))
            d.m_optimalBasisName = CLpDriver::copyName(v);
        else if (is("ILAST"))
            o.ILAST = ToInt(LeadingInteger(v));
        else if (is("RHSRANGE"))
            o.RHSRANGE = CLpDriver::atoyn(v);
        else if (is("COSTRANGE") || is("COSTRANG"))
            o.COSTRANGE = CLpDriver::atoyn(v);
        else if (is("RMASK"))
            o.RMASK = CLpDriver::strcpySemi(v, 80);
        else if (is("CMASK"))
            o.CMASK = CLpDriver::strcpySemi(v, 80);
        // Keys the writer emits that no reader uses.
        else if (is("PROBLEM") || is("SOLUTION") || is("MIN-MAX"))
            ;
        else
        {
            struct IntKey
            {
                const char* name;
                int* target;
            };
            // These are clamped to the int range only, with no check per option. Reading stops at
            // the first character that is no digit, so "IPLIM=3e5" stores 3.
            const IntKey intKeys[] = {{"IFLOG", &o.IFLOG},   {"IREINV", &o.IREINV},   {"IPERT", &o.IPERT},
                                      {"IPLIM", &o.IPLIM},   {"ICRASH", &o.ICRASH},   {"ISCALE", &o.ISCALE},
                                      {"IPRICE", &o.IPRICE}, {"IKAPPA", &o.IKAPPA},   {"INODESEL", &o.INODESEL},
                                      {"IBRDIR", &o.IBRDIR}, {"IVARSEL", &o.IVARSEL}, {"IHEUR", &o.IHEUR},
                                      {"ICOVER", &o.ICOVER}, {"ICLIQUE", &o.ICLIQUE}, {"INODEINF", &o.INODEINF}};
            struct DoubleKey
            {
                const char* name;
                double* target;
            };
            const DoubleKey doubleKeys[] = {{"EPSOPT", &o.EPSOPT}, {"EPSMRK", &o.EPSMRK}, {"EPSPER", &o.EPSPER},
                                            {"EPSRHS", &o.EPSRHS}, {"EPSINT", &o.EPSINT}, {"EPSGAP", &o.EPSGAP},
                                            {"ABSGAP", &o.ABSGAP}, {"LOWCUT", &o.LOWCUT}};
            bool known = true;
            bool handled = false;
            if (is("IMETHOD"))
            {
                // A method outside 0 to 4 falls back to 0 instead of the nearest limit: 7 gives 0,
                // not 4.
                const long long m = LeadingInteger(v);
                if (cplex)
                    o.IMETHOD = (m < 0 || m > 4) ? 0 : static_cast<int>(m);
                handled = true;
            }
            else if (is("ICMAX"))
            {
                // Read as a double and cut to a whole number, so 2500.7 gives 2500. The limits
                // apply before the cast, because converting a double beyond the int range is
                // undefined.
                double x = std::trunc(LeadingDouble(v));
                x = std::min(std::max(x, 0.0), 1000000.0);
                if (cplex)
                    o.ICMAX = static_cast<int>(x);
                handled = true;
            }
            else if (is("INODEMAX"))
            {
                // Clamped to 0 through 1000000: -5 gives 0 and 2000000 gives 1000000.
                long long x = LeadingInteger(v);
                x = std::min<long long>(std::max<long long>(x, 0), 1000000);
                if (cplex)
                    o.INODEMAX = static_cast<int>(x);
                handled = true;
            }
            else if (is("INODEINT") || is("ISOLMAX"))
            {
                // The conditional picks the field to assign; the value is clamped as an int, then
                // stored as a double.
                if (cplex)
                    (is("INODEINT") ? o.INODEINT : o.ISOLMAX) = static_cast<double>(ToInt(LeadingInteger(v)));
                handled = true;
            }
            // `handled` keeps a key taken above, or by an earlier entry, from being stored again.
            // It is also set when `cplex` is false, so a key meant for the other path is not
            // reported as unknown.
            for (const IntKey& k : intKeys)
                if (!handled && is(k.name))
                {
                    if (cplex)
                        *k.target = ToInt(LeadingInteger(v));
                    handled = true;
                }
            for (const DoubleKey& k : doubleKeys)
                if (!handled && is(k.name))
                {
                    if (cplex)
                        *k.target = LeadingDouble(v);
                    handled = true;
                }
            known = handled;
            // An unknown key does not fail the read; without a `note` function it is passed over
            // silently.
            if (!known && note)
            {
                CString text;
                text.Format("CONFIG.LPS(%d): unknown key \"%s\" ignored\n", lineNo, key.c_str());
                note(text);
            }
        }
    }
    // Ranging and TRANCOL follow the report settings, whatever the file says.
    const CModelSettingValues& s = CurrentModelSettings();
    // Either range report turns on both kinds of ranging, and with neither on both become 0,
    // replacing any RHSRANGE or COSTRANGE read above.
    const int ranging = (s.m_RangeReportOn.GetValue() || s.m_LstRangeReportOn.GetValue()) ? 1 : 0;
    o.RHSRANGE = o.COSTRANGE = ranging;
    // Only raised here: with all three settings off, TRANCOL keeps the value it had after
    // ResetOptions, as no key above stores it.
    if (s.m_TranColReportOn.GetValue() || s.m_LstTranColReportOn.GetValue() || s.m_TRNCLXLS.GetValue())
        o.TRANCOL = 1;
    return TRUE;
}
