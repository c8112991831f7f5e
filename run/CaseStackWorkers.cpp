/*
 * Runs shares of the stacked cases in worker processes, each in its own copy of the model folder,
 * and brings their results back. CaseStackWorkers makes the copies, starts the processes and waits
 * for them while it reads their output, where StackWorkerBeat sends a regular sign of life. A
 * case's figures travel as a text file of escaped lines that WriteStackedCase writes and
 * ReadStackedCase checks; MoveStackedCaseFiles fetches the files it leaves. EndAll deletes the
 * worker folders, so whatever is to be kept has to be read or moved before it runs.
 */
#include "run/CaseStackWorkers.h"

#include "formats/RunFiles.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "util/ModelFolderFiles.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace standardrun
{

namespace
{

// The reader compares the first line with this whole text, so writer and reader must agree on it;
// a change of the line format calls for a new number here.
constexpr const char* kHandBackHeader = "quor stacked case 1";
constexpr const char* kWorkerFolderPrefix = "stackwork.";

// Tabs, line ends and backslashes inside a field are written escaped, so
// that each field is one piece of one line.
std::string Escape(std::string_view text)
{
    // The backslash is escaped too, or a backslash followed by the letter t in a title would come
    // back as a tab.
    std::string out;
    for (const char c : text)
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    return out;
}

// Undoes Escape in one pass from left to right. Two backslashes and a t give one backslash and a
// t, because the second backslash is consumed with the first and cannot start a new escape.
std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A lone backslash at the very end has no partner and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size())
        {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Splits at the tabs first and unescapes each piece afterwards, so a tab that belongs to a field
// cannot split it. The result has at least one field, even for an empty line, which lets the
// reader take f[0] without a test.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        fields.push_back(Unescape(std::string_view(line).substr(at, tab - at)));
    fields.push_back(Unescape(std::string_view(line).substr(at)));
    return fields;
}

// Seventeen significant digits are enough for a double to be read back as exactly the same value.
std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The whole text must be a number: empty text and "12x" are refused, and value then keeps what it
// had.
bool ToInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        return false;
    value = static_cast<int>(v);
    return true;
}

// Unlike ToInt this writes value even when it returns false.
bool ToDouble(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// The pattern must take exactly one int; "MG%06d." with case 12 gives "MG000012.".
std::string CaseName(const char* pattern, int caseNumber)
{
    char name[40];
    std::snprintf(name, sizeof name, pattern, caseNumber);
    return name;
}

// A worker folder's name set aside for its removal.
constexpr const char* kSetAsideSuffix = ".removed";

// Folders with such names are deleted with all they hold, so the test is strict: "stackwork.3"
// passes, while "stackwork." and "stackwork.3x" do not.
bool IsWorkerFolderName(const std::string& name)
{
    const std::size_t n = std::char_traits<char>::length(kWorkerFolderPrefix);
    return name.size() > n && name.compare(0, n, kWorkerFolderPrefix) == 0 &&
           name.find_first_not_of("0123456789", n) == std::string::npos;
}

// True for a worker folder's full name plus the suffix, such as "stackwork.3.removed"; any other
// name ending in the suffix is left alone.
bool IsSetAsideFolderName(const std::string& name)
{
    const std::size_t n = std::char_traits<char>::length(kSetAsideSuffix);
    return name.size() > n && name.compare(name.size() - n, n, kSetAsideSuffix) == 0 &&
           IsWorkerFolderName(name.substr(0, name.size() - n));
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The model's input files a worker's run reads: the folder's files, without
// what the runs of the model write there (listings, logs, the kept files of
// stacked cases, the results database and its journals, the run lock, the
// solution and recursion files, the case's MIN/MAX bounds).
bool IsRunOutput(const std::string& name, const std::string& resultsFile)
{
    // Extensions and fixed names are compared in lower case, so another spelling of the same name
    // is left out as well; the two MG tests at the end are case sensitive.
    const std::string lower = Lower(name);
    const std::string ext = Lower(std::filesystem::path(name).extension().string());
    if (ext == ".lst" || ext == ".htm" || ext == ".html" || ext == ".log")
        return true;
    for (const char* output :
         {"QuorRun.lock", runfiles::kSolution, runfiles::kRecursion, runfiles::kMinMaxLimits, "Results.Mdb"})
        if (lower == Lower(output))
            return true;
    if (!resultsFile.empty())
    {
        // The empty entry stands for the database itself: for "Results.db" this matches
        // "results.db", "results.db-journal", "results.db-wal" and "results.db-shm".
        const std::string results = Lower(resultsFile);
        for (const char* journal : {"", "-journal", "-wal", "-shm"})
            if (lower == results + journal)
                return true;
    }
    // Matches MG, six digits, a dot and at least one more character: in "MG000012.txt" the first
    // character from index 2 that is not a digit is the dot at index 8.
    if (name.size() > 9 && name.compare(0, 2, "MG") == 0 && name[8] == '.' &&
        name.find_first_not_of("0123456789", 2) == 8)
        return true;
    return name.size() > 6 && name.compare(0, 6, "MGCase") == 0;
}

} // namespace

CString StackedCaseFileName(int caseNumber)
{
    return CString(CaseName("StackedCase%06d.txt", caseNumber).c_str());
}

// Writes one line per value, a key and its fields split by tabs, in the form ReadStackedCase
// parses; a key added here must be added there, as the reader refuses unknown ones. The text is
// built in memory and written in one step under the final name.
bool WriteStackedCase(const CString& folder, const StackedCaseHandBack& handBack, CString& error)
{
    const CRunCaseOutcome& o = handBack.outcome;
    std::ostringstream out;
    out << kHandBackHeader << "\n";
    out << "case\t" << o.caseNumber << "\n";
    out << "title\t" << Escape(o.title.str()) << "\n";
    out << "status\t" << o.statusCode << "\n";
    out << "objective\t" << Number(o.objective) << "\n";
    out << "passes\t" << o.passes << "\n";
    out << "outOfTolerance\t" << o.itemsOutOfTolerance << "\n";
    out << "seconds\t" << Number(o.seconds) << "\n";
    out << "infeasibleRows\t" << Escape(o.infeasibleRows.str()) << "\n";
    out << "notExported\t" << (o.notExported ? 1 : 0) << "\n";
    out << "failure\t" << Escape(o.failure.str()) << "\n";
    for (const HandedBackMessage& m : handBack.messages)
    {
        out << "message\t" << Escape(m.code.str()) << "\t" << Escape(m.message.str()) << "\t" << Escape(m.row.str())
            << "\t" << Escape(m.column.str()) << "\t" << Escape(m.model.str());
        // The tables come last because their number varies: the reader takes every field from
        // index 6 on as a table.
        for (const CString& table : m.tables)
            out << "\t" << Escape(table.str());
        out << "\n";
    }
    for (const RunPassRecord& pass : handBack.passes)
        out << "pass\t" << pass.pass << "\t" << Number(pass.objective) << "\t" << pass.itemsOutOfTolerance << "\t"
            << Number(pass.seconds) << "\n";
    out << "log\t" << Escape(handBack.log) << "\n";
    // The closing line lets the reader tell a whole file from one that was cut off.
    out << "end\n";
    std::string why;
    if (!WriteOutputFileAtomically(PathToUtf8(JoinPath(folder, StackedCaseFileName(o.caseNumber))), out.str(), why))
    {
        error = CString("cannot write ") + StackedCaseFileName(o.caseNumber) + ": " + why.c_str();
        return false;
    }
    return true;
}

// Reads the lines in any order until "end" and stops at the first one that does not parse. The
// caller's handBack is untouched when the header is missing or different, but may be partly filled
// after a later failure, so it is to be used only when the result is true.
bool ReadStackedCase(const CString& folder, int caseNumber, StackedCaseHandBack& handBack, CString& error)
{
    const CString name = StackedCaseFileName(caseNumber);
    std::ifstream in(PathToUtf8(JoinPath(folder, name)), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kHandBackHeader)
    {
        error = "the worker process handed back no " + name;
        return false;
    }
    // Starts from a fresh object so that nothing of a case read before into the same variable is
    // left, above all messages and passes, which are appended.
    handBack = StackedCaseHandBack();
    CRunCaseOutcome& o = handBack.outcome;
    bool ended = false, numbered = false, ok = true;
    while (ok && !ended && std::getline(in, line))
    {
        const std::vector<std::string> f = Fields(line);
        const std::string& key = f[0];
        const std::string value = f.size() > 1 ? f[1] : std::string();
        if (key == "end")
            ended = true;
        else if (key == "case")
            ok = numbered = ToInt(value, o.caseNumber) && o.caseNumber == caseNumber;
        else if (key == "title")
            o.title = value.c_str();
        else if (key == "status")
            ok = ToInt(value, o.statusCode);
        else if (key == "objective")
            ok = ToDouble(value, o.objective);
        else if (key == "passes")
            ok = ToInt(value, o.passes);
        else if (key == "outOfTolerance")
            ok = ToInt(value, o.itemsOutOfTolerance);
        else if (key == "seconds")
            ok = ToDouble(value, o.seconds);
        else if (key == "infeasibleRows")
            o.infeasibleRows = value.c_str();
        else if (key == "notExported")
            o.notExported = value == "1";
        else if (key == "failure")
            o.failure = value.c_str();
        else if (key == "message" && f.size() >= 6)
        {
            HandedBackMessage m{f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str(), {}};
            for (std::size_t k = 6; k < f.size(); ++k)
                m.tables.push_back(f[k].c_str());
            handBack.messages.push_back(std::move(m));
        }
        else if (key == "pass" && f.size() == 5)
        {
            RunPassRecord pass;
            ok = ToInt(f[1], pass.pass) && ToDouble(f[2], pass.objective) && ToInt(f[3], pass.itemsOutOfTolerance) &&
                 ToDouble(f[4], pass.seconds);
            handBack.passes.push_back(pass);
        }
        else if (key == "log")
            handBack.log = value;
        else
            ok = false;
    }
    // Three things must hold: each line parsed, the closing line was seen, and a case line gave
    // the number asked for. Without the last, a file holding another case's results could be taken
    // for this one.
    if (!ok || !ended || !numbered)
    {
        error = name + " of the worker process is not whole: " + CString(line.c_str());
        return false;
    }
    return true;
}

// Cuts the section of one case out of a log, from its "CASE n: " line up to the next line that
// starts with "CASE ", or to the end; empty when the case has none.
std::string StackedCaseLogPart(const std::string& log, int caseNumber)
{
    // The added line end lets a heading on the first line match too. For "CASE 1: a", a line end
    // and "CASE 2: b", case 1 starts at 0, the next heading at 10, and substr(1, 10) returns the
    // first line with its line end.
    const std::string text = "\n" + log;
    // The colon after the number keeps case 1 from matching the heading of case 12.
    const std::size_t start = text.find("\nCASE " + std::to_string(caseNumber) + ": ");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find("\nCASE ", start + 1);
    return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

// Moves the case's "MG" files and its "MGCase" file into the model folder, replacing files of the
// same name. Only the "MGCase" file is required. When a move fails, those already made are not
// undone.
bool MoveStackedCaseFiles(const CString& workerFolder, const CString& modelFolder, int caseNumber, CString& error)
{
    const std::string kept = CaseName("MG%06d.", caseNumber);
    const std::string problem = CaseName("MGCase%06d.qvt", caseNumber);
    const std::filesystem::path to(PathToUtf8(modelFolder));
    std::error_code ec;
    bool problemFound = false;
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(workerFolder), ec))
    {
        const std::string name = entry.path().filename().string();
        if (!(name == problem || name.compare(0, kept.size(), kept) == 0) || !entry.is_regular_file(ec))
            continue;
        problemFound = problemFound || name == problem;
        std::string why;
        if (!MoveFileReplacing(entry.path().string(), (to / name).string(), why))
        {
            error = CString("cannot move ") + name.c_str() + " from the worker's folder: " + why.c_str();
            return false;
        }
    }
    if (ec || !problemFound)
    {
        error = CString("the worker process left no ") + problem.c_str();
        return false;
    }
    return true;
}

// Removes the folders on a thread of its own so that the caller need not wait for large trees.
void StackFolderRemoval::Start(std::vector<std::string> folders)
{
    // Assigning to a std::thread that is still joinable ends the program, so the previous removal
    // is joined first.
    Wait();
    if (folders.empty())
        return;
    m_thread = std::thread(
        [folders = std::move(folders)]
        {
            // A link of such a name goes, never what it points to.
            for (const std::string& folder : folders)
            {
                // A failed removal is not reported; the folder keeps its name, and RemoveFolders
                // finds it the next time a CaseStackWorkers is made for the model folder.
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            }
        });
}

void StackFolderRemoval::Wait()
{
    // The test makes this harmless before the first Start and when called twice.
    if (m_thread.joinable())
        m_thread.join();
}

// Clears worker folders left in the model folder by an earlier run, so that StartAll does not copy
// into a folder with old files. Of the results file only the name is kept, since IsRunOutput
// compares names within one folder.
CaseStackWorkers::CaseStackWorkers(const CString& modelFolder, const CString& resultsFile, StackFolderRemoval* removal)
    : m_folder(modelFolder), m_resultsFile(std::filesystem::path(PathToUtf8(resultsFile)).filename().string()),
      m_removal(removal)
{
    // An earlier removal may still be at work on the same folders, so it finishes before they are
    // listed.
    if (m_removal != nullptr)
        m_removal->Wait();
    RemoveFolders(m_folder);
}

CaseStackWorkers::~CaseStackWorkers()
{
    EndAll();
}

// Ends the processes first and deletes their folders after, because a live worker could go on
// writing into a folder being removed. Clearing m_workers also ends the life of every pointer that
// Of has returned.
void CaseStackWorkers::EndAll()
{
    for (const auto& worker : m_workers)
        if (worker->process.IsRunning())
        {
            worker->process.Kill();
            worker->process.EndSession();
        }
    m_workers.clear();
    if (m_removal == nullptr)
    {
        RemoveFolders(m_folder);
        return;
    }
    // Each folder is renamed aside (one call) and removed meanwhile; one that
    // cannot be renamed is removed here.
    std::error_code ec;
    // The paths are collected before the first rename, so the folder does not change under the
    // iterator.
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(m_folder), ec))
        if (IsWorkerFolderName(entry.path().filename().string()))
            found.push_back(entry.path());
    std::vector<std::string> aside;
    for (const auto& path : found)
    {
        std::filesystem::path to = path;
        to += kSetAsideSuffix;
        std::error_code renamed;
        // layout-allow: plain-writer a worker's whole folder set aside under the run's own name, no file's content
        std::filesystem::rename(path, to, renamed);
        // The rename can fail, for example when a folder of the new name is still there with files
        // in it; the removal then happens at once and the caller waits for it.
        if (renamed)
            std::filesystem::remove_all(path, ec);
        else
            aside.push_back(to.string());
    }
    m_removal->Start(std::move(aside));
}

// Returns the path of the running program only if its file name is exactly "quor", otherwise an
// empty string: a worker is this same program started with other arguments, which another program
// hosting this code would not understand.
std::string CaseStackWorkers::WorkerProgram()
{
    const std::string self = PathToUtf8(GetProgramFilePath());
    return std::filesystem::path(self).filename() == "quor" ? self : std::string();
}

// Takes both plain worker folders and those set aside, so a background removal that was cut short
// is completed here.
void CaseStackWorkers::RemoveFolders(const CString& modelFolder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(modelFolder), ec))
        if (const std::string name = entry.path().filename().string();
            IsWorkerFolderName(name) || IsSetAsideFolderName(name))
            found.push_back(entry.path());
    // A link of such a name goes, never what it points to.
    for (const auto& path : found)
        std::filesystem::remove_all(path, ec);
}

// All or nothing: when one worker fails to start, EndAll stops those already running and removes
// the folders made so far, including that of the failed worker, which it finds by name.
bool CaseStackWorkers::Start(const std::string& program, const std::vector<std::vector<int>>& shares, CString& error)
{
    if (StartAll(program, shares, error))
        return true;
    EndAll();
    return false;
}

bool CaseStackWorkers::StartAll(const std::string& program, const std::vector<std::vector<int>>& shares, CString& error)
{
    // A path with a closing slash has an empty last part: "/data/plant/" is taken back to
    // "/data/plant" so that filename() below gives "plant" and not nothing.
    std::filesystem::path model = std::filesystem::path(PathToUtf8(m_folder)).lexically_normal();
    if (model.filename().empty())
        model = model.parent_path();
    // The workers copy the folder as it stands: the files the run holds in
    // memory reach it first.
    std::string held;
    if (!heldfiles::FlushHeld(held))
    {
        error = "cannot write the run's work files for the worker processes: " + CString(held.c_str());
        return false;
    }
    for (std::size_t n = 0; n < shares.size(); ++n)
    {
        auto worker = std::make_unique<Worker>();
        // The copy has the model folder's name, which is the model's name
        // in the run's messages, logs and files.
        const std::filesystem::path folder = model / (kWorkerFolderPrefix + std::to_string(n + 1)) / model.filename();
        worker->folder = PathFromUtf8(folder.string());
        worker->cases = shares[n];
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        for (const auto& entry : std::filesystem::directory_iterator(model, ec))
        {
            // Only regular files are copied. The worker folders lie inside the model folder and
            // show up in this listing, so the test also keeps one copy from taking in another.
            const std::string name = entry.path().filename().string();
            if (ec || !entry.is_regular_file(ec) || IsRunOutput(name, m_resultsFile))
                continue;
            std::string why;
            if (!CopyFileAtomically(entry.path().string(), (folder / name).string(), why, false))
            {
                error = "cannot copy " + CString(name.c_str()) + " for a worker process: " + why.c_str();
                return false;
            }
        }
        if (ec)
        {
            error = "cannot make the worker folder " + worker->folder + ": " + ec.message().c_str();
            return false;
        }
        // The cases go to the worker as one argument, such as "4,7,9".
        std::string list;
        for (const int number : worker->cases)
            list += (list.empty() ? "" : ",") + std::to_string(number);
        ProcessOptions options;
        // Wait depends on this pipe: the signs of life and the worker's last words both arrive
        // through it.
        options.outputPipe = TRUE;
        options.stdinFromNull = TRUE;
        options.ownSession = TRUE;
        options.workingDirectory = worker->folder;
        // The worker needs no network: it runs in one of its own with only
        // the loopback interface, and is killed with this process.
        options.privateNetwork = TRUE;
        options.endWithParent = TRUE;
        if (!worker->process.StartUtf8(program, {"stack-worker", "--cases", list, folder.string()}, options))
        {
            error = "a worker process could not start: " + worker->process.GetLastError();
            return false;
        }
        // The worker joins the list only once its process runs, so Wait and Of do not see one that
        // never started.
        m_workers.push_back(std::move(worker));
    }
    return true;
}

// Returns when no worker runs any more, then fills in succeeded and failure for each. While any
// still runs, poll is called on the caller's own thread about every 2 ms, so a slow poll delays
// the reading of the output.
void CaseStackWorkers::Wait(const std::function<void()>& poll)
{
    using Clock = std::chrono::steady_clock;
    // The silence is counted from here, not from the start of the process, as time may have passed
    // between Start and this call. A steady clock is used so that setting the system time cannot
    // make a worker look silent.
    for (const auto& worker : m_workers)
        worker->lastSign = Clock::now();
    for (;;)
    {
        bool running = false;
        const Clock::time_point now = Clock::now();
        for (const auto& worker : m_workers)
        {
            // Listening comes before the test for a running process, and on each round: a worker
            // whose pipe is full would block in its next write.
            if (Listen(*worker))
                worker->lastSign = now;
            if (!worker->process.IsRunning())
                continue;
            if (now - worker->lastSign > m_silenceLimit)
            {
                // Held or frozen: it would hold the run for ever.
                worker->process.Kill();
                worker->process.EndSession();
                worker->silent = true;
                continue;
            }
            running = true;
        }
        if (!running)
            break;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const auto& worker : m_workers)
    {
        // One more read after the end picks up what the worker wrote between the last round and
        // its exit, often the very line that explains the failure.
        Listen(*worker);
        DWORD code = 0;
        worker->succeeded = !worker->silent && worker->process.GetExitCode(code) && code == 0;
        if (worker->silent)
        {
            // Converted to seconds as a double so that a fraction survives: a limit of 1500 ms is
            // shown as 1.5 s.
            const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(m_silenceLimit).count();
            worker->failure.Format("the worker process gave no sign of life for %g s and was ended", seconds);
        }
        else if (!worker->succeeded)
        {
            // The worker's own last words say why.
            std::string said = worker->output;
            // The closing line ends go first, or the search for the last line would find an empty
            // one: "a", "b" and a line end give "b".
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
                said.pop_back();
            const std::size_t cut = said.rfind('\n');
            if (cut != std::string::npos)
                said = said.substr(cut + 1);
            worker->failure.Format("the worker process ended with exit code %lu%s%s", static_cast<unsigned long>(code),
                                   said.empty() ? "" : ": ", said.c_str());
        }
    }
}

// Returns true for any output, even if it held nothing but beats; only the other characters are
// kept. The beat character is dropped wherever it stands, so a worker's message cannot contain it.
bool CaseStackWorkers::Listen(Worker& worker)
{
    std::string said;
    worker.process.ReadOutput(said);
    if (said.empty())
        return false;
    for (const char c : said)
        if (c != kStackWorkerBeat)
            worker.output += c;
    return true;
}

// Starts the thread that writes one beat at once and then one per interval, which has to be well
// below the silence limit of Wait. The thread uses m_mutex, m_wake and m_ended right away, so the
// class must declare them before m_thread.
StackWorkerBeat::StackWorkerBeat(std::chrono::milliseconds every)
    : m_thread(
          [this, every]
          {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_ended)
              {
                  // A byte on the output the run reads (never a whole line's
                  // worth of text): the run strips it from the worker's words.
                  const char beat = kStackWorkerBeat;
                  // A failed write means that the output can no longer be written to, so the beat
                  // ends quietly and the worker goes on.
                  if (::write(STDOUT_FILENO, &beat, 1) < 0)
                      break;
                  // The wait releases the lock, which lets the destructor set m_ended. The
                  // condition is tested before sleeping too, so an end announced during the write
                  // is not missed.
                  m_wake.wait_for(lock, every, [this] { return m_ended; });
              }
          })
{
}

StackWorkerBeat::~StackWorkerBeat()
{
    {
        // The inner block gives the lock back before the join: the thread needs it to leave its
        // wait, and joining while holding it would never return.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Finds the worker whose share holds the case, the first one if several do, and null if none does.
// The pointer is good until EndAll clears the workers.
const CaseStackWorkers::Worker* CaseStackWorkers::Of(int caseNumber) const
{
    for (const auto& worker : m_workers)
        for (const int number : worker->cases)
            if (number == caseNumber)
                return worker.get();
    return nullptr;
}

} // namespace standardrun
