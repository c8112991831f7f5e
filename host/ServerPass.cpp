/*
 * Runs the enabled servers of a model for one recursion pass and returns how many period exchanges
 * counted, or a negative code that ends the pass. RunServerPass finds the model and hands it to a
 * CPass, which first holds the pass number and the NTOL value against the model's limits and then
 * takes the servers in list order. A program server gets an input file and a started process; a
 * workbook server exchanges rows period by period, and its answers go into an output file. Engine
 * values arrive through the callbacks of the environment. The log handle and the program time-out
 * are shared by all passes.
 */
#include "host/ServerPass.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostModelServices.h"
#include "host/ServerWorkbooks.h"
#include "host/SimulatorFile.h"
#include "host/SpyroFurnaceLibrary.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/Server.h"
#include "platform/afx/File.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "resources/StringTable.h"
#include "tables/IoTable.h"
#include "tables/IoTableDescription.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// A limit in the model settings with this value counts as not given, and its test in Run is left
// out.
constexpr int kUnset = -1000000;
// Marks a value that is missing, both in what the engine returns and in the rows of a server.
constexpr double kNotSet = 1e30;

// In milliseconds, one hour unless SetServerProgramTimeout changes it. It is copied when an
// environment is built, so a change does not reach a pass already running.
DWORD g_programTimeoutMs = 60u * 60u * 1000u;
std::FILE* g_siLog = nullptr;

// The code asks for these texts by number; Format1 and Format2 fill %1 and %2.
const StringTableEntry kServerPassStrings[] = {
    {59, "Processing Simulators..."},
    {170, "Processing QUOR-SI Server: %1"},
    {294, "*** WARNING. Empty SI Server Value %1 Ignored"},
    {295, "*** WARNING. Empty SI Server Value for row %1 col %2  Ignored"},
    {694, "Server %1 -1 VALUE entry for row RETURN and column CODE has triggered recursion to stop."},
    {728, "Table: %1\nFailed with:Missing table"},
    {746, "QUOR-SI servers were not executed because the MINSIPASS number of recursion passes has not yet occurred."},
    {747, "QUOR-SI servers were not executed because the MAXSIPASS number of recursion passes has been exceeded."},
    {749, "QUOR-SI servers not executed because the NTOL value %1 is <= to the LSINTOL value %2."},
    {750, "QUOR-SI servers were executed because the NTOL value %1 is greater than the GSINTOL value %2."},
};

// A message of the pass: to the run output and, with the given framing, to
// the simulation-interface log.
void Report(const CString& text, int severity, const char* before = "", const char* after = "\n")
{
    // The framing goes to the simulation-interface log alone; the run output gets the bare text.
    WriteRunMessage(text, severity);
    WriteSimulationInterfaceLog(CString(before) + text + after);
}

// The full path of the program a start in `folder` runs: a name without a
// separator as the search of PATH finds it (as it stands when none has it),
// a path with its "." and ".." steps taken.
CString ProgramFullPath(const CString& folder, const CString& program)
{
    namespace fs = std::filesystem;
    const std::string base = PathToUtf8(folder), name = PathToUtf8(program);
    const auto full = [&](const std::string& p)
    { return PathFromUtf8((fs::path(base) / fs::path(p)).lexically_normal().string()); };
    // Joining to an absolute name drops the folder. In the folder /m/a the name ../bin/x gives
    // /m/bin/x, while /opt/x stays /opt/x.
    if (name.find('/') != std::string::npos)
        return full(name);
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    // The test is <= so that an empty last part is seen too: "/bin:" gives /bin and then the
    // current folder. An empty or missing PATH gives one round, for the current folder.
    for (std::size_t at = 0; at <= folders.size();)
    {
        const std::size_t colon = std::min(folders.find(':', at), folders.size());
        const std::string candidate = (colon > at ? folders.substr(at, colon - at) : std::string(".")) + "/" + name;
        // A relative PATH entry is taken from the folder the program starts in, not from the
        // host's own working folder.
        const std::string inFolder = fs::path(candidate).is_absolute() ? candidate : base + "/" + candidate;
        if (::access(inFolder.c_str(), X_OK) == 0)
            return full(inFolder);
        at = colon + 1;
    }
    return program;
}

CString Format1(UINT id, const CString& a)
{
    CString out;
    AfxFormatString1(out, id, a.GetString());
    return out;
}

CString Format2(UINT id, const CString& a, const CString& b)
{
    CString out;
    AfxFormatString2(out, id, a.GetString(), b.GetString());
    return out;
}

// Warning 728 about a file or source that could not be used; also written to
// the run output so that an unattended run says why the pass ended.
int MissingTable(const CString& what)
{
    WriteRunMessage(Format1(728, what), RUNMSG_ERROR);
    ShowWarningFormat1(728, what.GetString());
    return -1;
}

CString TrimmedRight(CString text)
{
    text.TrimRight();
    return text;
}

CString EngineTag(const CString& tag)
{
    // Exactly 16 characters: a longer tag is cut, a shorter one filled with blanks, so "FEED" gets
    // 12 of them. The engine callback copies a fixed width from the tag without looking for its
    // end.
    std::string field = tag.Left(16).GetString();
    field.resize(16, ' ');
    return CString(field.c_str());
}

BOOL ReadSpecificationTable(const CString& path, const CString& sheet, SiInputSpecification& spec)
{
    CIoTable table(path, sheet, "Tag", "*", "*", SourceWks);
    if (table.GetReadStatus() != 0 || table.GetKeyColumnCount() < 1)
        return FALSE;
    // Both columns are optional. Whether they exist is kept in the specification because the USER:
    // rows are used only when both do.
    const int text = table.FindColumn("Text");
    const int value = table.FindColumn("Value");
    spec.hasTextColumn = text >= 0;
    spec.hasValueColumn = value >= 0;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        SiInputSpecRow row;
        table.GetKeyText(row.tag, r, 0);
        if (text >= 0 && !table.IsNull(r, text))
            table.GetText(row.text, r, text);
        // An empty cell does not set hasValue, which keeps a missing number apart from an entered
        // 0.
        if (value >= 0 && !table.IsNull(r, value))
        {
            row.hasValue = TRUE;
            row.value = table.GetDouble(r, value);
        }
        spec.rows.push_back(row);
    }
    return TRUE;
}

// Splits the Parameters text of a server at blanks; a part in double quotes
// stays one argument (without its quotes).
std::vector<CString> SplitParameters(const CString& text)
{
    std::vector<CString> args;
    CString current;
    // `any` tells an empty argument in quotes from a mere run of blanks: -a "x y" "" gives three
    // arguments, the last one empty. Quotes may also stand inside a word, so a"b c"d gives ab cd,
    // and a quote left open reaches to the end of the text.
    bool quoted = false, any = false;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (any)
                args.push_back(current);
            current.Empty();
            any = false;
        }
        else
        {
            current += c;
            any = true;
        }
    }
    if (any)
        args.push_back(current);
    return args;
}

// The work of one pass over one model. It keeps references to the model and the environment, so
// both must outlive it.
class CPass
{
public:
    // A negative period count is taken as 0, which means one round with period 0. Whether extended
    // tags are active is asked once and holds for the whole pass.
    CPass(int periods, const CString& modelName, CQuorModelFile& model, const ServerPassEnvironment& env)
        : m_periods(periods < 0 ? 0 : periods), m_modelName(modelName), m_model(model), m_env(env),
          m_extended(Services::Get().tags().IsActive() != FALSE)
    {
    }

    int Run();

private:
    // The server methods return the number of runs that count, or a negative code that Run hands
    // back at once without starting the next server.
    int RunServer(const CServer& server);
    int RunProgramServer(const CServer& server, const CString& file, const CString& part, const CString& title);
    int StartProgram(const CServer& server, const CString& title);
    int RunWorkbookServer(const CServer& server, const CString& title);
    int WriteOutputRows(const std::vector<SiServerOutputRow>& rows, int period, const CString& title,
                        CSimulatorFile& out, bool& counted);

    // Kind 1 writes the kept values (and the USER rows) into the input file;
    // workbook servers collect (tag, value) rows. -18 when a line fails.
    int CollectInputs(const SiInputSpecification& spec, int period, CSimulatorFile* input,
                      std::vector<std::pair<CString, double>>* rows);
    BOOL EngineValue(const CString& tag, CString& engineTag, int period, double& value);
    CString PeriodName(int period) const;

    int m_periods;
    CString m_modelName;
    CQuorModelFile& m_model;
    const ServerPassEnvironment& m_env;
    bool m_extended;
    // Set when a server returns CODE -1; Run looks at it only after the last server.
    bool m_stop = false;
};

// Periods count from 1 and the list from 0. A period outside the list gives an empty name.
CString CPass::PeriodName(int period) const
{
    CQuorPeriodList& list = AppSession().Periods();
    if (period < 1 || period > list.m_periods.GetSize())
        return CString();
    const CQuorPeriod* p = list.m_periods.GetAt(period - 1);
    return p != nullptr ? p->name : CString();
}

BOOL CPass::EngineValue(const CString& tag, CString& engineTag, int period, double& value)
{
    engineTag = EngineTag(tag);
    int asked = period;
    // With a periodic engine that is not global, a tag of exactly 8 characters carries its own
    // period in the last one, which replaces the period of the round. "ABCDEFG2" asks for
    // "ABCDEFG" in the period found for "2", whichever round is running. An unknown period letter
    // means no value.
    if (period > 0 && !m_env.globalPeriodicEngine && tag.GetLength() == 8)
    {
        asked = AppSession().FindPeriod(tag.Mid(7, 1));
        if (asked < 1)
            return FALSE;
        engineTag.SetAt(7, ' ');
    }
    float v = 0.0f;
    if (!m_env.serverValue || !m_env.serverValue(engineTag.GetString(), asked, v))
        return FALSE;
    value = v;
    // Compared as float because the engine delivers a float: 1e30 rounded to float is not equal to
    // the double 1e30, so a comparison in double would miss the marker.
    return v != static_cast<float>(kNotSet);
}

int CPass::CollectInputs(const SiInputSpecification& spec, int period, CSimulatorFile* input,
                         std::vector<std::pair<CString, double>>* rows)
{
    const CModelSettingValues& s = m_model.m_settings;
    for (const SiInputSpecRow& row : spec.rows)
    {
        // Trimmed and expanded before the tests below, since these compare whole names and
        // EngineValue looks at the length of the tag.
        CString tag = TrimmedRight(row.tag);
        if (m_extended)
            tag = Services::Get().tags().ExpandSimInputTag(tag, s.m_ModelType.GetValue(),
                                                           s.m_PreserveOrigTagsOn.GetValue() != 0,
                                                           m_model.m_dbConnection.IsModelDatabase());
        // Needed here for MAXPASS and MODELTYPE, which come from the model settings and never pass
        // through EngineValue.
        CString engineTag = EngineTag(tag);
        double value = 0.0;
        if (tag == "MAXPASS")
            value = s.m_MAXPASS.GetValue();
        else if (tag == "MODELTYPE")
            value = s.m_ModelType.GetValue();
        else if (tag.Left(5) == "USER:")
        {
            // USER: rows carry their own content and are not asked of the engine. They go only
            // into an input file; for a workbook server they are passed over. A row with both a
            // number and a text writes two lines.
            if (!spec.hasTextColumn || !spec.hasValueColumn || input == nullptr)
                continue;
            if (row.hasValue && !input->WriteInputValue(engineTag, row.value))
                return -18;
            if (!row.text.IsEmpty() && !input->WriteInputText(engineTag, row.text))
                return -18;
            continue;
        }
        else if (!EngineValue(tag, engineTag, period, value))
        {
            // A tag without an engine value costs a warning and its row, but does not end the
            // pass.
            Report(Format1(294, tag), RUNMSG_WARNING);
            continue;
        }
        // The file gets the tag padded to 16 characters, the collected rows get it as trimmed and
        // expanded.
        if (input != nullptr)
        {
            if (!input->WriteInputValue(engineTag, value))
                return -18;
        }
        else if (rows != nullptr)
            rows->emplace_back(tag, value);
    }
    return 0;
}

int CPass::Run()
{
    SetStatusBarTextFromResource(59);
    // The limits and the log count passes one higher than the session does.
    const int pass = AppSession().RecursionPass() + 1;
    CString passLine;
    passLine.Format("\n%s: %d\n", "PASS", pass);
    WriteSimulationInterfaceLog(passLine);

    const CModelSettingValues& s = m_model.m_settings;
    const int minPass = s.m_MINSIPASS.GetValue();
    const int maxPass = s.m_xdr.m_XDR_MAXSIPASS.GetValue();
    // Both limits belong to the allowed range: with MINSIPASS 3 and MAXSIPASS 5 the servers run in
    // passes 3, 4 and 5. A pass left out returns 0, which is no error.
    if (minPass != kUnset && pass < minPass)
    {
        Report(LoadResourceString(746), RUNMSG_INFO);
        return 0;
    }
    if (maxPass != kUnset && pass > maxPass)
    {
        Report(LoadResourceString(747), RUNMSG_INFO);
        return 0;
    }
    // The text is rounded to a whole number for the messages only; the tests use the value as it
    // is.
    const float ntol = m_env.ntol ? m_env.ntol() : 0.0f;
    CString ntolText;
    ntolText.Format("%.0f", static_cast<double>(ntol));
    const int lsintol = s.m_LSINTOL.GetValue();
    const int gsintol = s.m_GSINTOL.GetValue();
    if (lsintol != kUnset && ntol <= static_cast<float>(lsintol))
    {
        CString limit;
        limit.Format("%d", lsintol);
        Report(Format2(749, ntolText, limit), RUNMSG_INFO);
        return 0;
    }
    // With LSINTOL 5 and GSINTOL 20, an NTOL of 5 skips the servers with a message, 12 skips them
    // silently, and 21 reports that they run. Without GSINTOL the value 12 would run them.
    if (gsintol != kUnset)
    {
        if (ntol <= static_cast<float>(gsintol))
            return 0;
        CString limit;
        limit.Format("%d", gsintol);
        Report(Format2(750, ntolText, limit), RUNMSG_INFO);
    }

    int runs = 0;
    for (INT_PTR i = 0; i < m_model.m_servers.GetSize(); ++i)
    {
        const CServer* server = m_model.m_servers.GetAt(i);
        if (server == nullptr || !server->m_nEnabled)
            continue;
        const int result = RunServer(*server);
        if (result < 0)
            return result;
        runs += result;
    }
    // A stop asked for by a server takes effect here, after the remaining servers have had their
    // turn, and replaces the count.
    return m_stop ? -1 : runs;
}

int CPass::RunServer(const CServer& server)
{
    // The source text names a file and a part within it; the title of the file also names the
    // exchange files and the messages.
    CString file, part;
    SplitSourceText(server.m_strSpreadSheetFile.GetString(), file, part);
    const CString title = GetPathFileTitle(file.GetString());
    Report(Format1(170, server.m_strSpreadSheetFile), RUNMSG_INFO, "\n", "\n");
    // Type 1 exchanges through files and a program, types 3 to 5 through workbooks. Another type
    // adds 0 runs and lets the pass go on.
    switch (server.m_nServerType)
    {
    case 1: return RunProgramServer(server, file, part, title);
    case 3:
    case 4:
    case 5: return RunWorkbookServer(server, title);
    default:
    {
        CString text;
        text.Format("*** WARNING. QUOR-SI server %s of type %d has no exchange on this platform and was skipped.",
                    server.m_strSpreadSheetFile.GetString(), server.m_nServerType);
        Report(text, RUNMSG_WARNING);
        return 0;
    }
    }
}

int CPass::RunProgramServer(const CServer& server, const CString& file, const CString& part, const CString& title)
{
    CSimulatorFile input;
    if (!input.Open(title, part, m_modelName, 0, TRUE))
        return MissingTable(input.GetPath());
    SiInputSpecification spec;
    const CString source = GetModelFilePathIn(m_modelName.GetString(), file.GetString());
    if (!ReadSpecificationTable(source, part, spec))
        return MissingTable(server.m_strSpreadSheetFile);
    int runs = 0;
    // A model without periods still gets one round, with period 0. With 3 periods the rounds 1, 2
    // and 3 all write into the same input file.
    const int loops = m_periods > 0 ? m_periods : 1;
    for (int k = 0; k < loops; ++k)
    {
        const int result = CollectInputs(spec, m_periods > 0 ? k + 1 : 0, &input, nullptr);
        if (result < 0)
            return result;
        ++runs;
    }
    // Closed before the program starts, so that it finds the complete file; the error state is
    // asked for after the close and ends the pass with -18.
    input.Close();
    if (input.GetError() != 0)
        return -18;
    // Without a program the server's work ends with the written input file.
    if (!server.m_strProgram.IsEmpty())
    {
        const int result = StartProgram(server, title);
        if (result < 0)
            return result;
    }
    return runs;
}

// Starts the server's program in the model folder with the model's name and
// the Parameters as separate arguments, and waits for it. A program that
// cannot be started or outruns the time-out ends the pass with -1, since the
// engine would otherwise read an output file the program never wrote. Its exit
// code is reported but, as for every user program, does not stop the pass.
int CPass::StartProgram(const CServer& server, const CString& title)
{
    const CString folder = GetHomeDirectoryPath(m_modelName.GetString());
    CString program = server.m_strProgram;
    CString found;
    // A name with a separator, or one found in the model folder, is made absolute from that
    // folder. Another name stays bare, for the process start to find.
    if (program.FindOneOf("\\/") >= 0 || FindFileInFolder(folder, program, found))
        program = MakeAbsolutePath(folder.GetString(), program.GetString());
    std::vector<CString> args;
    // The name of the current model goes first if there is one, otherwise the name this pass was
    // given.
    args.push_back(GetCurrentModelName().IsEmpty() ? m_modelName : GetCurrentModelName());
    for (const CString& a : SplitParameters(server.m_strParameters))
        args.push_back(a);

    CString executing;
    executing.Format("Executing %s", server.m_strProgram.GetString());
    SetStatusBarText(executing);
    // The run log names the program that runs, by its full path, each time:
    // a model's server may point anywhere.
    CString running;
    running.Format("QUOR-SI server %s: running the program %s", title.GetString(),
                   ProgramFullPath(folder, program).GetString());
    WriteRunMessage(running, RUNMSG_INFO);
    CProcess::Options options;
    options.workingDirectory = folder;
    // A program that reads its standard input gets the end of input at once instead of waiting for
    // someone to type.
    options.stdinFromNull = TRUE;
    CProcess process;
    if (!process.Start(program, args, options))
    {
        CString text;
        text.Format("QUOR-SI server %s: the program %s could not be started: %s", title.GetString(),
                    server.m_strProgram.GetString(), process.GetLastError().GetString());
        Report(text, RUNMSG_ERROR);
        return -1;
    }
    const CProcess::WaitResult waited = process.Wait(m_env.programTimeoutMs);
    // Both a time-out and a failed wait kill the program first, so that it does not go on working
    // on its files after the pass has given up on it.
    if (waited != CProcess::Exited)
    {
        process.Kill();
        CString text;
        if (waited == CProcess::TimedOut)
            text.Format("QUOR-SI server %s: the program %s did not finish within %g seconds and was stopped.",
                        title.GetString(), server.m_strProgram.GetString(),
                        static_cast<double>(m_env.programTimeoutMs) / 1000.0);
        else
            text.Format("QUOR-SI server %s: waiting for the program %s failed: %s", title.GetString(),
                        server.m_strProgram.GetString(), process.GetLastError().GetString());
        Report(text, RUNMSG_ERROR);
        return -1;
    }
    DWORD code = 0;
    if (process.GetExitCode(code) && code != 0)
    {
        CString text;
        text.Format("*** WARNING. QUOR-SI server %s: the program %s ended with exit code %u.", title.GetString(),
                    server.m_strProgram.GetString(), static_cast<unsigned>(code));
        Report(text, RUNMSG_WARNING);
    }
    return 0;
}

int CPass::RunWorkbookServer(const CServer& server, const CString& title)
{
    // Type 4 needs the furnace library, which is loaded before the workbook is opened; a failed
    // load ends the pass with -2.
    if (server.m_nServerType == 4 && !GetSpyroFurnaceLibrary().Load())
        return -2;
    IServerWorkbooks& workbooks = GetServerWorkbooks();
    const CString path = GetModelFilePathIn(m_modelName.GetString(), server.m_strSpreadSheetFile.GetString());
    int result = workbooks.OpenServer(server, m_modelName, path);
    if (result < 0)
        return result;
    SiInputSpecification spec;
    if (!workbooks.ReadInputSpecification(spec))
        return MissingTable(server.m_strSpreadSheetFile);

    CSimulatorFile output;
    int runs = 0;
    const int loops = m_periods > 0 ? m_periods : 1;
    for (int k = 0; k < loops; ++k)
    {
        const int period = m_periods > 0 ? k + 1 : 0;
        std::vector<std::pair<CString, double>> inputs;
        result = CollectInputs(spec, period, nullptr, &inputs);
        if (result < 0)
            return result;
        // Opened once, after the first inputs are collected; the one file takes the rows of all
        // periods.
        if (k == 0 && !output.Open(title, CString(), m_modelName, 0, FALSE))
            return MissingTable(output.GetPath());
        std::vector<SiServerOutputRow> rows;
        // A negative result ends the pass, 0 means the rows are filled, and a positive one leaves
        // this period without output.
        result = workbooks.ExchangePeriod(inputs, rows);
        if (result < 0)
            return result;
        if (result > 0)
            continue; // the period was skipped and does not count
        bool counted = true;
        result = WriteOutputRows(rows, period, title, output, counted);
        if (result < 0)
            return result;
        if (counted)
            ++runs;
    }
    // The runs are returned only when the output file has no error and the server closes without
    // one.
    output.Close();
    if (output.GetError() != 0)
        return -18;
    result = workbooks.CloseServer();
    return result < 0 ? result : runs;
}

int CPass::WriteOutputRows(const std::vector<SiServerOutputRow>& rows, int period, const CString& title,
                           CSimulatorFile& out, bool& counted)
{
    const CString periodName = period > 0 ? PeriodName(period) : CString();
    for (const SiServerOutputRow& r : rows)
    {
        CString row = TrimmedRight(r.row);
        CString column = TrimmedRight(r.column);
        // A MESSAGE row is text for the user and does not reach the output file. The column holds
        // the text: "Coil hot" with the value 850 is reported as "Coil hot 850".
        if (row == "MESSAGE")
        {
            CString text = column;
            if (r.hasValue)
                text.AppendFormat(" %g", r.value);
            Report(text, RUNMSG_INFO);
            continue;
        }
        // A missing value takes the marker, so a server that itself sends 1e30 is treated the same
        // way.
        const double value = r.hasValue ? r.value : kNotSet;
        // CODE 0 takes the period out of the count, and -1 asks to stop the recursion. In both
        // cases the row is still written and the remaining rows and periods go on.
        if (row == "RETURN" && column == "CODE")
        {
            if (value == 0.0)
                counted = false;
            else if (value == -1.0)
            {
                m_stop = true;
                Report(Format1(694, title), RUNMSG_WARNING);
            }
        }
        // The name of the period becomes part of the tags: for a period named 2 the row FEED
        // becomes FEED2, or FEED:2 with extended tags. The bound and RETURN rows and the CODE
        // column keep their plain names.
        if (period > 0)
        {
            if (row != "LOBND" && row != "UPBND" && row != "RETURN")
                row += (m_extended ? ":" : "") + periodName;
            if (column != "CODE")
                column += (m_extended ? ":" : "") + periodName;
        }
        // Tested after the period names are added, so the warning names the tags of the very
        // period. The row is left out and the pass goes on.
        if (value == kNotSet)
        {
            Report(Format2(295, row, column), RUNMSG_WARNING);
            continue;
        }
        // Expanded last, because the lookup is given the names with their period part. Rows and
        // columns go through different lookups.
        if (m_extended)
        {
            const CModelSettingValues& s = m_model.m_settings;
            const int type = s.m_ModelType.GetValue();
            const BOOL preserve = s.m_PreserveOrigTagsOn.GetValue() != 0;
            const BOOL inDatabase = m_model.m_dbConnection.IsModelDatabase();
            IExtendedTagLookup& tags = Services::Get().tags();
            row = tags.ExpandSimOutputTag(row, type, preserve, inDatabase);
            column = tags.ExpandSimCodeTag(column, type, preserve, inDatabase);
        }
        if (!out.WriteValue(row, column, value))
            return -18;
    }
    return 0;
}

} // namespace

void InstallServerPassStrings()
{
    // Later calls, also from other threads, do not add the entries a second time.
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kServerPassStrings, std::size(kServerPassStrings)); });
}

BOOL OpenSimulationInterfaceLog(const CString& path)
{
    // One log at a time: an open one is closed first. If the new file cannot be opened, no log is
    // open afterwards.
    CloseSimulationInterfaceLog();
    g_siLog = OpenFileNoFollow(CFile::ToNativePath(path.GetString()).c_str(), true);
    return g_siLog != nullptr;
}

void CloseSimulationInterfaceLog()
{
    if (g_siLog != nullptr)
        std::fclose(g_siLog);
    // Reset so that a second close, or a later write, finds no log and does nothing.
    g_siLog = nullptr;
}

BOOL IsSimulationInterfaceLogOpen()
{
    return g_siLog != nullptr;
}

void WriteSimulationInterfaceLog(const CString& text)
{
    if (g_siLog == nullptr)
        return;
    // Written as it is, without a line end of its own. The flush brings each text out at once, so
    // the log can be followed while a server program is still running.
    std::fwrite(text.GetString(), 1, static_cast<size_t>(text.GetLength()), g_siLog);
    std::fflush(g_siLog);
}

// Reaches only the environments built after this call.
void SetServerProgramTimeout(DWORD timeoutMs)
{
    g_programTimeoutMs = timeoutMs;
}

ServerPassEnvironment EngineServerPassEnvironment()
{
    ServerPassEnvironment env;
    // Read once and captured by the callback below, so the model type stays the same for the whole
    // life of the environment, while NTOL is fetched anew at each call.
    const int type = GetHostArea().parameters.modelType;
    env.globalPeriodicEngine = type == MODELTYPE_GLOBAL_PERIODIC;
    env.programTimeoutMs = g_programTimeoutMs;
    env.ntol = [] { return GetNtolValue(); };
    env.serverValue = [type](const char* tag16, int period, float& value) -> BOOL
    {
        CEngineLibraries& libraries = GetEngineLibraries();
        // The name goes to the engine with its width and without a closing zero, so `tag16` must
        // hold at least that many characters, which EngineTag sees to.
        char name[kServerValueNameWidth];
        std::memcpy(name, tag16, sizeof(name));
        // A period above 0 asks a periodic edition, period 0 a single-period one; the model type
        // then picks the global edition or the other. An entry the library does not have, or a
        // result other than 0, reads as no value.
        if (period > 0)
        {
            const EngineEdition edition =
                type == MODELTYPE_GLOBAL_PERIODIC ? EngineEdition::GlobalPeriodic : EngineEdition::Periodic;
            const auto entry = libraries.Entries(edition).periodServerValue;
            return entry != nullptr && entry(name, kServerValueNameWidth, period, &value) == 0;
        }
        const EngineEdition edition = type == MODELTYPE_GLOBAL ? EngineEdition::Global : EngineEdition::Standard;
        const auto entry = libraries.Entries(edition).serverValue;
        return entry != nullptr && entry(name, kServerValueNameWidth, &value) == 0;
    };
    return env;
}

int RunServerPass(int periods, const CString& modelName, const ServerPassEnvironment& environment)
{
    // An unknown model or one without servers returns 0 before anything is logged or shown.
    CQuorModelFile* model = FindEngineModel(modelName);
    if (model == nullptr || model->m_servers.GetSize() == 0)
        return 0;
    CPass pass(periods, EngineModelFolderName(modelName, *model), *model, environment);
    return pass.Run();
}

extern "C" int HostRunSpyroExchange(int periods, const char* modelName256)
{
    // The engine passes the name as a field of fixed width, so it is read by that width and not up
    // to a closing zero.
    const CString name = engtext::FromField(modelName256, kModelNameWidth);
    return RunServerPass(periods, name, EngineServerPassEnvironment());
}

// Gives callers outside this file the same splitting that StartProgram uses.
std::vector<CString> SplitServerParameters(const CString& text)
{
    return SplitParameters(text);
}
