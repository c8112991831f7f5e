/*
 * Drives the nonlinear solver for a host program: it holds one problem, the keyword options and
 * lists of columns, rows or coefficients, and turns them into solves, result arrays and files. The
 * host loads or attaches a problem and sets options; RunStep then goes to SolveFrom, which has
 * BuildSettings translate the options, builds a fresh CSlpSolver on the problem and wires the
 * callbacks. The getters read that solver, and the column values fall back to the problem's start
 * values without one. Evaluators fetch values through the packed-name methods, which also record
 * the columns fetched. Replacing the problem or its start point drops the solver. Reasons for a
 * refusal are kept in m_strError, or in m_strLastMessage for the packed-name methods.
 */
#include "lib/slp/QLAV_Control.h"

#include "formats/PenaltyFile.h"
#include "platform/os/AtomicFile.h"
#include "lib/slp/RvqFile.h"

#include "lib/nlmodel/QvtText.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

namespace
{

// Borrowed pointers, shared by every control in the process. The Register functions below only
// store them, so the caller keeps the object alive until it registers another or null; a null
// pointer means nobody is asked or told.
IHNX_CplexControlCallBack* g_cplexControl = nullptr;
IHNX_CplexControlMsgCallBack* g_cplexMessage = nullptr;
IHNX_XpressControlCallBack* g_xpressControl = nullptr;
IHNX_XpressControlMsgCallBack* g_xpressMessage = nullptr;
IHNX_ConoptControlMsgCallBack* g_conoptMessage = nullptr;

// The cast to unsigned char is needed because toupper is undefined for the negative values a plain
// char can take. Option keywords are stored and compared in this form, which makes them
// case-insensitive.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The keywords whose values must be numbers.
const std::set<std::string>& NumericKeywords()
{
    // One set serves SetOption, ReadOptionsFile and BuildSettings, so a keyword added here is
    // checked as a number on every way in. BuildSettings reads its x only from a parsed number: a
    // numeric option it handles but that is not listed here would arrive as 0.
    static const std::set<std::string> k = {
        "MAXITERATIONS",
        "MAXTIMEBASEVALUE",
        "USEMAXTIMEBASE",
        "MAXTIMEMSVALUE",
        "USEMAXTIMEMS",
        "FEASOBJFACT",
        "BASEOBJFACT",
        "TRUSTSTEPMAXITER",
        "TRUSTSTEPMARGIN",
        "STEPSIZE",
        "QINITCONFLEVEL",
        "RESCNVGTOL",
        "RESCNVGTOLABS",
        "OBJCNVGTOL",
        "VARCNVGTOL",
        "QABSTOL",
        "QRELTOL",
        "RELAXOBJCVG",
        "LINEARINITSOLVE",
        "SOFTBNDMODE",
        "SOFTBNDPENALTY",
        "ZTOLZE",
        ".IALG",
        "MS_MAXSOLVE",
        "INITIALIZATIONTYPE",
        "MAXEPSILONITER",
        "EPSILON_VALUE",
        "RELMIPITERATIONS",
        "MAXMIPITERATIONS",
        "MAXIMPROVELOCALITER",
        "GLOBALOPTIM",
    };
    return k;
}

// The values a planner's options file may give a numeric option: switches
// are 0 or 1, counts whole and not negative, tolerances, sizes and limits
// not negative. An option not listed takes any number.
struct OptionRange
{
    // Both ends belong to the range; an infinite `most` means no upper end.
    double least, most;
    bool whole;
};

// Expects the keyword in upper case. Null means the option has no range; otherwise the pointer
// leads into a static map and stays valid for the life of the program.
const OptionRange* FindOptionRange(const std::string& upper)
{
    constexpr double kAny = std::numeric_limits<double>::infinity();
    static const std::map<std::string, OptionRange> ranges = {
        {"LINEARINITSOLVE", {0, 1, true}},      {"RELAXOBJCVG", {0, 1, true}},
        {"GLOBALOPTIM", {0, 1, true}},          {"USEMAXTIMEBASE", {0, 1, true}},
        {"SOFTBNDMODE", {0, 1, true}},          {"MAXITERATIONS", {0, kAny, true}},
        {"TRUSTSTEPMAXITER", {0, kAny, true}},  {"RELMIPITERATIONS", {0, kAny, true}},
        {"MAXMIPITERATIONS", {0, kAny, true}},  {"MAXIMPROVELOCALITER", {0, kAny, true}},
        {"MAXEPSILONITER", {0, kAny, true}},    {"MS_MAXSOLVE", {0, kAny, true}},
        {"MAXTIMEBASEVALUE", {0, kAny, false}}, {"TRUSTSTEPMARGIN", {0, kAny, false}},
        {"STEPSIZE", {0, kAny, false}},         {"RESCNVGTOL", {0, kAny, false}},
        {"RESCNVGTOLABS", {0, kAny, false}},    {"OBJCNVGTOL", {0, kAny, false}},
        {"VARCNVGTOL", {0, kAny, false}},       {"QABSTOL", {0, kAny, false}},
        {"QRELTOL", {0, kAny, false}},          {"SOFTBNDPENALTY", {0, kAny, false}},
        {"ZTOLZE", {0, kAny, false}},           {"EPSILON_VALUE", {0, kAny, false}},
    };
    const auto it = ranges.find(upper);
    return it == ranges.end() ? nullptr : &it->second;
}

// Empty when the number is one the option takes, else what it takes.
std::string OutOfRange(const OptionRange& range, double x)
{
    // The finiteness test comes first because an infinite value would otherwise pass x <= most for
    // the options whose upper end is infinity. A whole number is one that truncation leaves
    // unchanged: 3 passes, 2.5 does not.
    const bool inside = std::isfinite(x) && x >= range.least && x <= range.most && (!range.whole || x == std::trunc(x));
    if (inside)
        return std::string();
    // The text completes the message "it takes ...". A switch such as GLOBALOPTIM gives "0 (off)
    // or 1 (on)", while MAXITERATIONS with 2.5 gives "a whole number of at least 0".
    if (range.whole && range.least == 0 && range.most == 1)
        return "0 (off) or 1 (on)";
    return std::string(range.whole ? "a whole number" : "a number") + " of at least " + FormatQvtNumber(range.least);
}

// The options of the LP sub-solver ("CPLEX." or "XPRESS." and the name)
// that the LP layer takes; the others are kept and change nothing. The cut
// strategy and the node selection are the Xpress group's alone (CPLEX's cut
// strategy holds the clique cuts, its node selection another numbering).
bool IsLpLayerOption(const std::string& key)
{
    static const std::set<std::string> names = {
        "EPRHS",   "FEASTOL", "EPOPT",      "OPTIMALITYTOL", "ITLIM",  "LPITERLIMIT", "MAXLPITER",  "TILIM",
        "MAXTIME", "EPGAP",   "MIPRELSTOP", "OPTCR",         "EPAGAP", "MIPABSSTOP",  "OPTCA",      "SCAIND",
        "SCALING", "MAXNODE", "MAXMIPSOL",  "INTSOLLIM",     "ZTOLIS", "HEURFREQ",    "FLOWCOVERS", "PROBE"};
    // The name after the dot decides, so "CPLEX.EPGAP" and "XPRESS.EPGAP" both match EPGAP. The
    // last two are compared with their group, since the same names under "CPLEX." must not count.
    return names.count(key.substr(key.find('.') + 1)) != 0 || key == "XPRESS.CUTSTRATEGY" ||
           key == "XPRESS.NODESELECTION";
}

// A count option's value as an int: a larger one is no limit.
int CountValue(double x)
{
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. 1e12 becomes 2147483647, and 7.9 becomes 7.
    return static_cast<int>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// rfind with position 0 can match only at the start, which makes it a prefix test. The dot is part
// of the prefix, so a bare "CPLEX" is no sub-solver option.
bool IsSubSolverOption(const std::string& k)
{
    return k.rfind("CPLEX.", 0) == 0 || k.rfind("XPRESS.", 0) == 0;
}

// Keywords the solver keeps but that change nothing in its method.
bool HasNoEffect(const std::string& k)
{
    // These match by their beginning, so "EPSILON_" covers EPSILON_VALUE and whatever else starts
    // that way. An entry added here must not be the beginning of a keyword that BuildSettings acts
    // on, or the report would call that option idle.
    static const char* const kPrefixes[] = {"SECONDORDERALG",    "VAROPTCR",       "LPPRESMAXITER",    "LPMAXNEWTON",
                                            "CREATEXLR",         "RESOLVE",        "CASEPROGRESSFILE", "RELAXQBOUNDS",
                                            "EPSILON_",          "MAXEPSILONITER", "USEPGUESSFORQBAR", "NLPRESOLVE",
                                            "INITIALIZATIONTYPE"};
    for (const char* p : kPrefixes)
        if (k.rfind(p, 0) == 0)
            return true;
    // The multistart takes its number of starts, its seed, its time and
    // no-improvement limits and its comparison tolerance; its other options
    // (the point generator's, the filters', the basins') change nothing.
    static const std::set<std::string> kIdleMultistart = {
        "MS_MAXLOCAL",   "MS_RANDOMVAR",   "MS_POINTGEN",      "MS_K1",         "MS_K2",
        "MS_MAXTRIAL",   "MS_DISTFILTER",  "MS_MERITFILTER",   "MS_WAITCYCLE",  "MS_BASINOVERLAP",
        "MS_COMPAREALG", "MS_LINEARMERIT", "MS_BASINDECREASE", "MS_DISTFACTOR", "MS_THRESHOLDDECR"};
    if (kIdleMultistart.count(k) != 0)
        return true;
    // What is left is idle only if it belongs to a sub-solver group and the LP layer does not take
    // it. WriteReport uses the answer for its "has no effect" lines; the option itself stays
    // stored.
    return IsSubSolverOption(k) && !IsLpLayerOption(k);
}

// Takes a switch written as a word or as a number: "yes", "On", "1" and "2" are on; "0", "NO" and
// an empty value are off. The empty test must come before u[0] is looked at.
bool IsOn(const std::string& v)
{
    const std::string u = Upper(v);
    return u == "YES" || u == "ON" || u == "TRUE" ||
           (!u.empty() && std::isdigit(static_cast<unsigned char>(u[0])) && u != "0");
}

} // namespace

bool HNXCplexRegisterClientCallBack(IHNX_CplexControlCallBack* c)
{
    // Replaces the earlier registration without telling its owner. SolveFrom's callback reads the
    // global at each call, so a change made during a solve takes effect at the next call.
    g_cplexControl = c;
    return true;
}
bool HNXCplexRegisterClientMsgCallBack(IHNX_CplexControlMsgCallBack* c)
{
    g_cplexMessage = c;
    return true;
}
bool HNXXpressRegisterClientCallBack(IHNX_XpressControlCallBack* c)
{
    g_xpressControl = c;
    return true;
}
bool HNXXpressRegisterClientMsgCallBack(IHNX_XpressControlMsgCallBack* c)
{
    g_xpressMessage = c;
    return true;
}
bool HNXConoptRegisterClientMsgCallBack(IHNX_ConoptControlMsgCallBack* c)
{
    g_conoptMessage = c;
    return true;
}

IQLAV_Control::IQLAV_Control() = default;
IQLAV_Control::~IQLAV_Control()
{
    // The terms go before the factory's evaluators, and the factory keeps
    // no registration that dies with this object.
    m_solver.reset();
    m_pProblem.reset();
    if (m_pFactory != nullptr)
        m_pFactory->SetExtCacheEvalRegistry(nullptr);
}

// Stores the reason and hands the code back, so that a refusal is one return statement. It is not
// const, which is why the const methods below assign m_strError themselves.
int IQLAV_Control::Fail(int code, const std::string& text)
{
    m_strError = text;
    return code;
}

// The text is that of the latest failure and is not cleared by a later success, so it means
// something only straight after a call that failed. The number passed in is ignored.
int IQLAV_Control::GetErrorMessage(int, std::string& text) const
{
    text = m_strError;
    return 0;
}

// Without a work folder there is nowhere to log and the text is dropped. The file is opened for
// each message and closed on return, so no handle stays open between calls.
void IQLAV_Control::ControlLog(const std::string& text) const
{
    if (m_strWorkDirectory.empty())
        return;
    std::ofstream out;
    OpenStreamNoFollow(out, m_strWorkDirectory + "/QLAV_Control.log", true);
    out << text << '\n';
}

// Only stores the folders. The work folder decides where the logs, the working basis and the
// result files go; CreateProblem passes it to the problem at that moment, so it has to be set
// before the problem is made.
int IQLAV_Control::InitializeServer(const std::string& programFolder, const std::string& modelFolder, int)
{
    m_strProgramFolder = programFolder;
    m_strWorkDirectory = modelFolder;
    m_bStarted = true;
    return 0;
}

int IQLAV_Control::RegisterCallBack(IQLAV_ControlCallBack* callBack)
{
    m_pCallBack = callBack;
    return 0;
}

// Starts an empty problem and forgets what belonged to the former one: its solver and the record
// of fetched columns. The options stay, since they belong to the control and not to the problem.
int IQLAV_Control::CreateProblem()
{
    m_pProblem = std::make_unique<IQVTMgr>();
    m_pProblem->SetModelDirectory(m_strWorkDirectory);
    m_pProblem->SetNonLinearityFactory(m_pFactory);
    // The sink captures this control, so the problem must not log after the control is gone.
    m_pProblem->SetLogSink([this](const std::string& text) { ControlLog(text); });
    m_solver.reset();
    m_fetchedColumns.clear();
    m_fetchedMark.clear();
    return 0;
}

int IQLAV_Control::SetNonLinearityFactory(NonLinearityFactoryBase* factory)
{
    // The former factory must let go of m_registration before it is forgotten, because nothing
    // here could reach it later to take the pointer back. Setting the same factory again skips
    // this and just registers once more.
    if (m_pFactory != nullptr && m_pFactory != factory)
        m_pFactory->SetExtCacheEvalRegistry(nullptr);
    m_pFactory = factory;
    if (factory != nullptr)
        factory->SetExtCacheEvalRegistry(&m_registration);
    // A problem made earlier gets the factory now; one made later gets it in CreateProblem. The
    // two calls may therefore come in either order.
    if (m_pProblem)
        m_pProblem->SetNonLinearityFactory(factory);
    return 0;
}

// Lends the problem and makes an empty one if there is none. The control keeps ownership, so the
// pointer is valid only until the problem is replaced or released.
int IQLAV_Control::AttachToProblem(IQVTMgr*& problem)
{
    if (!m_pProblem)
        CreateProblem();
    problem = m_pProblem.get();
    return 0;
}

// Takes over a problem built elsewhere and returns a pointer to it for further use. A null store
// is refused before anything is dropped, so the present problem and solver survive the mistake.
int IQLAV_Control::AttachToProblem(std::unique_ptr<IQVTMgr> store, IQVTMgr*& problem)
{
    if (!store)
        return Fail(kSlpLibraryError, "no problem to attach");
    // The solver was built on the problem that the next line destroys, so it has to go first.
    // ReleaseProblem keeps the same order.
    m_solver.reset();
    m_pProblem = std::move(store);
    if (m_pFactory != nullptr)
        m_pProblem->SetNonLinearityFactory(m_pFactory);
    problem = m_pProblem.get();
    return 0;
}

int IQLAV_Control::ReleaseProblem()
{
    m_solver.reset();
    m_pProblem.reset();
    return 0;
}

// Drops the solver, the problem and the host's callback. The options, the folders and the
// factory's registration stay as they are.
int IQLAV_Control::ReleaseServer()
{
    ReleaseProblem();
    m_pCallBack = nullptr;
    m_bStarted = false;
    return 0;
}

// Keeps one entry per keyword. A value set again overwrites the old one in place, so the entry
// keeps the position of its first setting; that matters because BuildSettings applies the entries
// in order and a later one can override an earlier one on the same setting.
int IQLAV_Control::SetOption(const std::string& keyword, const std::string& value)
{
    const std::string key = Upper(keyword);
    double number = 0;
    if (NumericKeywords().count(key) != 0 && !ParseQvtNumber(value, number))
        return Fail(1, "option " + key + ": \"" + value + "\" is not a number");
    // AUTOFEAS leaves the choice to the driver, which reads back "10".
    const std::string stored = key == "FEASREDUCTION" && Upper(value) == "AUTOFEAS" ? "10" : value;
    for (auto& [k, v] : m_Options)
        if (k == key)
        {
            v = stored;
            return 0;
        }
    m_Options.emplace_back(key, stored);
    return 0;
}

// Returns 1 and an empty value when the option was never set. Callers that ignore the code, such
// as XpressRoad, rely on the emptying. Only options set on this control are searched, not those
// the problem carries.
int IQLAV_Control::GetOption(const std::string& keyword, std::string& value) const
{
    const std::string key = Upper(keyword);
    for (const auto& [k, v] : m_Options)
        if (k == key)
        {
            value = v;
            return 0;
        }
    value.clear();
    return 1;
}

// Reads "KEYWORD value" lines, skipping blank ones and those whose first word starts with '*'. The
// whole file is checked before the first option is set, so a refused file changes nothing. With
// knownKeywordsOnly it also refuses unknown keywords, values out of range and repeated keywords.
int IQLAV_Control::ReadOptionsFile(const std::string& path, bool knownKeywordsOnly)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(1, "cannot open \"" + path + "\"");
    // No line of an options file comes near this; a longer one is damage
    // (and reading it whole would hold the damage in memory).
    constexpr std::size_t kLongestLine = 4096;
    // Holds the accepted lines until the end of the file; setting options while reading would
    // leave half a file in force after an error further down.
    std::vector<std::pair<std::string, std::string>> read;
    std::map<std::string, int> firstLines;
    std::string line;
    int lineNo = 0;
    const auto damaged = [&](const std::string& what)
    { return Fail(1, path + "(" + std::to_string(lineNo) + "): " + what); };
    for (;;)
    {
        line.clear();
        int ch = 0;
        // Reading by character instead of with getline lets the length limit stop the read: at
        // most 4096 characters are held, however long the line is.
        while ((ch = in.get()) != std::char_traits<char>::eof() && ch != '\n')
        {
            if (line.size() >= kLongestLine)
            {
                ++lineNo;
                return damaged("the line is longer than " + std::to_string(kLongestLine) + " characters");
            }
            line += static_cast<char>(ch);
        }
        // End of file counts as the end only when nothing was read. A last line without a newline
        // is still handled: it ends the inner loop with text in it, and the next round finds end
        // of file with an empty line. A blank line inside the file ends with '\n' and does not
        // stop the loop.
        if (ch == std::char_traits<char>::eof() && line.empty())
            break;
        ++lineNo;
        // The '\r' of a CR LF line end has to go before the next check, which would refuse it as a
        // control byte.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tabs pass, and so do bytes from 0x80 up, which lets a value hold accented letters. The
        // keyword is held to a narrower set further down.
        if (std::any_of(line.begin(), line.end(),
                        [](char ch)
                        {
                            const auto u = static_cast<unsigned char>(ch);
                            return (u < 0x20 && u != '\t') || u == 0x7f;
                        }))
            return damaged("the line holds bytes that are not text");
        std::istringstream words(line);
        std::string key, value;
        if (!(words >> key) || key[0] == '*')
            continue;
        // The value is the rest of the line, so it may contain blanks, as a list of masks does;
        // only the blanks around it are dropped. A keyword standing alone leaves the value empty.
        std::getline(words >> std::ws, value);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        const std::string upper = Upper(key);
        const bool name = std::all_of(
            upper.begin(), upper.end(),
            [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.'; });
        if (!name)
            return damaged("\"" + key + "\" is not an option keyword");
        if (knownKeywordsOnly && !IsKnownOptionKeyword(upper))
            return damaged("\"" + key + "\" is not an option of the solver");
        double number = 0;
        if (NumericKeywords().count(upper) != 0 && !ParseQvtNumber(value, number))
            return damaged("option " + upper + ": \"" + value + "\" is not a number");
        // The range check uses `number`, which the test above has just filled for a numeric
        // keyword. That is why the condition asks for both a range and membership in
        // NumericKeywords.
        if (knownKeywordsOnly)
        {
            // A planner's file: a value the option cannot take, and a
            // keyword given twice (which of the two was meant?), are named.
            if (const OptionRange* range = FindOptionRange(upper); range != nullptr && NumericKeywords().count(upper))
                if (const std::string takes = OutOfRange(*range, number); !takes.empty())
                    return damaged("option " + upper + ": " + value + " is outside its range (it takes " + takes + ")");
            // emplace leaves an existing entry alone, so the map still holds the line of the first
            // appearance for the message. Without knownKeywordsOnly a repeated keyword is allowed
            // and the last value wins.
            if (const auto [first, added] = firstLines.emplace(upper, lineNo); !added)
                return damaged("option " + upper + " is given again (first at line " + std::to_string(first->second) +
                               ")");
        }
        read.emplace_back(key, value);
    }
    // The result needs no check: the numeric test SetOption makes is the one each line has already
    // passed.
    for (const auto& [k, v] : read)
        SetOption(k, v);
    return 0;
}

// Expects upper case. A keyword is known if it is numeric, read by the solver, in a sub-solver
// group, or already set on this control; the last makes the answer depend on what the program set
// beforehand.
bool IQLAV_Control::IsKnownOptionKeyword(const std::string& upper) const
{
    // Read by the solver itself without the program setting them.
    static const std::set<std::string> kRead = {
        "COLUMNMASK", "CREATEMPS", "EXTERNALNLS", "GENTAGSUFFIX", "MININFTR",           "MS_RANDOMSEED", "ONCLUSTER",
        "ROWMASK",    "SOLVER",    "STEPMODE",    "TRACELEVEL",   "TRANCOLINDEPENDENT", "TRANCOLREPORT"};
    if (NumericKeywords().count(upper) != 0 || kRead.count(upper) != 0)
        return true;
    // The length test refuses a bare prefix: "CPLEX." names no option, while "CPLEX.X" is accepted
    // with whatever follows the dot.
    for (const char* prefix : {"CPLEX.", "XPRESS.", "CONOPT."})
        if (upper.rfind(prefix, 0) == 0 && upper.size() > std::strlen(prefix))
            return true;
    return std::any_of(m_Options.begin(), m_Options.end(), [&](const auto& option) { return option.first == upper; });
}

// One "KEYWORD value" line per option in the order of first setting, the same form ReadOptionsFile
// takes.
std::string IQLAV_Control::OptionsText() const
{
    std::string text;
    for (const auto& [k, v] : m_Options)
        text += k + " " + v + "\n";
    return text;
}

int IQLAV_Control::WriteOptionsFile(const std::string& path) const
{
    const std::string text = OptionsText();
    std::string error;
    if (WriteQvtFile(path, text, error))
        return 0;
    m_strError = path + ": " + error;
    return 1;
}

// Goes through the option text, so the tolerance shows up in the options file and the report like
// one set by keyword.
int IQLAV_Control::SetTolerance(double tolerance)
{
    return SetOption("RESCNVGTOL", FormatQvtNumber(tolerance));
}

int IQLAV_Control::SetCaseName(const std::string& name)
{
    m_strCaseName = name;
    return 0;
}

int IQLAV_Control::SetCaseDescription(const std::string& text)
{
    m_strCaseDescription = text;
    return 0;
}

// Loads into the existing problem object, or a new one if there is none. A failed load returns 8
// with the loader's reason, and the solver and lists are gone by then.
int IQLAV_Control::LoadProblem(const std::string& nexfPath)
{
    if (!m_pProblem)
        CreateProblem();
    std::string error;
    m_solver.reset();
    // The lists hold column and row indices of the former problem, which would point at other
    // names in the new one. List ids handed out before a load are therefore no longer valid.
    m_Lists.clear();
    m_fetchedColumns.clear();
    m_fetchedMark.clear();
    if (!m_pProblem->LoadNexf(nexfPath, error))
        return Fail(8, error);
    int vars = 0, eqs = 0, nz = 0;
    m_pProblem->GetProblemSize(vars, eqs, nz);
    ControlLog("Problem " + nexfPath + ": " + std::to_string(vars) + " variables, " + std::to_string(eqs) +
               " equations, " + std::to_string(nz) + " non-zeros");
    return 0;
}

// Writes start values by name into the problem. Names the problem does not have are skipped
// without an error, and columns not named keep what they had.
int IQLAV_Control::SetInitialPoint(const std::vector<std::string>& names, const std::vector<double>& values)
{
    if (!m_pProblem || names.size() != values.size())
        return Fail(1, "no problem, or names and values differ in number");
    for (std::size_t k = 0; k < names.size(); ++k)
        if (CQVTColumn* c = m_pProblem->GetModelData().FindColumn(names[k]))
        {
            c->m_dValue = values[k];
            c->m_bHasValue = true;
        }
    // With the solver gone, GetColumnValues returns the new start values and RunStep does not
    // start from the end point of the earlier solve.
    m_solver.reset();
    return 0;
}

// Reads a start point in the layout WriteSolutionFile writes: two heading lines, then a name and a
// number on each line. Nothing reaches the problem until every line has parsed and the names have
// been compared with the problem's columns.
int IQLAV_Control::ReadSolutionFile(const std::string& path)
{
    if (!m_pProblem)
        return Fail(1, "no problem");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(1, "cannot open \"" + path + "\"");
    std::vector<std::string> names;
    std::vector<double> values;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line))
    {
        ++lineNo;
        // The two heading lines are skipped by position, whatever they hold; a file without
        // headings would lose its first two values.
        if (lineNo <= 2)
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name) || name[0] == '*' || name[0] == '$')
            continue;
        double v = 0;
        // The attempt to read a third word has to fail, so a line such as "X1 2.5 7" is refused
        // and not cut short.
        if (!(words >> value) || !ParseQvtNumber(value, v) || (words >> extra))
            return Fail(1, path + "(" + std::to_string(lineNo) + "): a line must hold a name and a number");
        names.push_back(name);
        values.push_back(v);
    }
    if (lineNo < 2)
        return Fail(1, path + "(" + std::to_string(lineNo) + "): the two heading lines are missing");
    // A start that names mostly columns the problem does not have is not a
    // solution of this model: taking the few names that match would start
    // the solve from a point no run reached.
    std::size_t known = 0;
    for (const std::string& name : names)
        known += m_pProblem->FindColumn(name) >= 0 ? 1 : 0;
    // At least half of the names must be columns of the problem. Of 10 names, 5 known ones pass (2
    // * 5 is not below 10) and 4 are refused. This case has its own return code, which lets a
    // caller tell it from a damaged file. A file with headings only is accepted and sets nothing.
    if (!names.empty() && 2 * known < names.size())
        return Fail(kSolutionOfAnotherModel,
                    path + ": " + std::to_string(names.size() - known) + " of its " + std::to_string(names.size()) +
                        " columns are no column of the problem: the solution of another model");
    return SetInitialPoint(names, values);
}

int IQLAV_Control::WriteSolutionFile(const std::string& path) const
{
    if (!m_pProblem)
    {
        m_strError = "no problem to write the solution of";
        return 1;
    }
    std::vector<double> x;
    // Gives the end point of the last solve, or the problem's start values when there is none, in
    // the order of Columns(), which is what makes the index j usable for the names below.
    GetColumnValues(x);
    std::string text = "* Nonlinear solution " + m_strCaseName + "\n";
    text += "* " + std::to_string(x.size()) + " columns\n";
    for (std::size_t j = 0; j < x.size(); ++j)
        text += m_pProblem->Columns()[j].m_strName + " " + FormatQvtNumber(x[j]) + "\n";
    std::string error;
    if (WriteQvtFile(path, text, error))
        return 0;
    m_strError = path + ": " + error;
    return 1;
}

// Moves start values into their column's bounds; columns without a start value are left alone. The
// maximum is applied last, so it wins if a column's bounds cross.
int IQLAV_Control::InitialValueBoundReset()
{
    if (!m_pProblem)
        return Fail(1, "no problem");
    for (CQVTColumn& c : m_pProblem->Columns())
    {
        if (!c.m_bHasValue)
            continue;
        // A semi-continuous column is 0 or within [minimum, maximum]: a start
        // goes to the nearer of the two, so that one that is off stays off.
        const double clamped = std::min(std::max(c.m_dValue, c.m_dLower), c.m_dUpper);
        // For a column that is 0 or within [10, 50], a start of 3 is 3 away from 0 and 7 from 10,
        // so it becomes 0; a start of 6 becomes 10. A tie, here 5, goes to the minimum because the
        // comparison is strict.
        const bool off = c.m_cKind == 'S' && c.m_dLower > 0 && std::fabs(c.m_dValue) < std::fabs(clamped - c.m_dValue);
        c.m_dValue = off ? 0.0 : clamped;
    }
    return 0;
}

int IQLAV_Control::SetWarmStart(int on)
{
    m_nWarmStart = on;
    return 0;
}

int IQLAV_Control::Initialize()
{
    return m_pProblem ? 0 : Fail(1, "no problem");
}

// Translates option text into solver settings; keywords it does not recognise are passed over. On
// a bad number it returns false with the reason, and `s` may then be partly filled, so the caller
// must not use it.
bool IQLAV_Control::BuildSettings(SlpSettings& s, std::string& error) const
{
    std::vector<std::pair<std::string, std::string>> options;
    // The problem's own options come first and the control's after them. Since later entries
    // overwrite earlier ones, an option set on the control wins over the same option in the
    // problem.
    if (m_pProblem)
        for (const auto& [k, v] : m_pProblem->Options())
            options.emplace_back(Upper(k), v);
    options.insert(options.end(), m_Options.begin(), m_Options.end());
    for (const auto& [k, v] : options)
    {
        double x = 0;
        const bool numeric = NumericKeywords().count(k) != 0;
        // Options carried by the problem have not passed through SetOption, so their numbers are
        // checked here for the first time.
        if (numeric && !ParseQvtNumber(v, x))
        {
            error = "option " + k + ": \"" + v + "\" is not a number";
            return false;
        }
        const std::string u = Upper(v);
        // Except for the words named in the comparisons, values fall to a default: a direction
        // that does not start with MIN maximises, an unknown TRUSTALG is Aggressive, and
        // FEASREDUCTION's stored "10" selects Nonlinear. FEASREDUCTION and MININFTR write the same
        // setting, so the one later in the list decides.
        if (k == "OPTDIRECTION")
            s.maximize = u.rfind("MIN", 0) != 0;
        else if (k == "OBJROWNAME")
            s.objectiveRow = v;
        else if (k == "MAXITERATIONS")
            s.maxIterations = static_cast<int>(x);
        else if (k == "MAXTIMEBASEVALUE")
            s.maxMinutes = x;
        else if (k == "FEASOBJFACT")
            s.feasObjFact = x;
        else if (k == "BASEOBJFACT")
            s.baseObjFact = x;
        else if (k == "AUTOSCALEOBJ")
            s.autoScaleObj = IsOn(v);
        else if (k == "FEASREDUCTION")
            s.feasReduction = u == "NO"          ? SlpFeasReduction::None
                              : u == "ADD"       ? SlpFeasReduction::All
                              : u == "RONLY"     ? SlpFeasReduction::ROnly
                              : u == "REXCLUDED" ? SlpFeasReduction::RExcluded
                                                 : SlpFeasReduction::Nonlinear;
        else if (k == "MININFTR" && u == "NONE")
            s.feasReduction = SlpFeasReduction::None;
        else if (k == "INEQMODE" && u == "NONE")
            s.breakersOnInequalities = false;
        else if (k == "FEASREDUCTIONLAST")
            s.feasReductionLast = IsOn(v);
        else if (k == "TRUSTMODE")
            s.trustRegion = u != "NONE";
        else if (k == "TRUSTALG")
            s.trustAlg = u == "CONSERVATIVE" ? SlpTrustAlg::Conservative
                         : u == "PASSIVE"    ? SlpTrustAlg::Passive
                                             : SlpTrustAlg::Aggressive;
        else if (k == "TRUSTSTEPMAXITER")
            s.trustStepMaxIter = static_cast<int>(x);
        else if (k == "TRUSTSTEPMARGIN")
            s.trustStepMargin = x;
        else if (k == "STEPMODE")
            s.stepMode = IsOn(v);
        else if (k == "STEPSIZE")
            s.stepSize = x;
        else if (k == "QINITCONFLEVEL")
            s.qInitConfLevel = x;
        else if (k == "RESCNVGTOL")
            s.resCnvgTol = x;
        else if (k == "RESCNVGTOLABS")
            s.resCnvgTolAbs = x;
        else if (k == "OBJCNVGTOL")
            s.objCnvgTol = x;
        else if (k == "VARCNVGTOL")
            s.varCnvgTol = x;
        else if (k == "QABSTOL")
            s.qAbsTol = x;
        else if (k == "QRELTOL")
            s.qRelTol = x;
        else if (k == "RELAXOBJCVG")
            s.relaxObjCvg = x == 1;
        else if (k == "LINEARINITSOLVE")
            s.linearInitSolve = x != 0;
        else if (k == "SOFTBNDMODE")
            s.softBounds = x == 1;
        else if (k == "SOFTBNDPENALTY")
            s.softBoundPenalty = x;
        else if (k == "GLOBALOPTIM")
            s.improveLocal = x == 1;
        else if (k == "MAXIMPROVELOCALITER")
            s.maxImproveLocalIter = static_cast<int>(x);
        else if (k == "RELMIPITERATIONS")
            s.relMipIterations = static_cast<int>(x);
        else if (k == "MAXMIPITERATIONS")
            s.maxMipIterations = static_cast<int>(x);
        else if (k == "COMPLEMENTALG")
            s.complementAlg = IsOn(v);
        else if (k == "ZTOLZE")
            s.ztolZe = x;
        else if (k == ".IALG")
            s.lpMethod = static_cast<int>(x);
        else if (IsSubSolverOption(k))
        {
            // The names after the dot are applied for both groups whatever SOLVER says. If both
            // CPLEX.EPGAP and XPRESS.EPGAP are set, the later entry is the one that holds.
            const std::string name = k.substr(k.find('.') + 1);
            // Sub-solver options are not in NumericKeywords, so x is still 0 here and has to be
            // parsed. The value of every option in these two groups must be a number, including
            // those that change nothing.
            if (!ParseQvtNumber(v, x))
            {
                error = "option " + k + ": \"" + v + "\" is not a number";
                return false;
            }
            if (name == "EPRHS" || name == "FEASTOL")
                s.lpOptions.primalTolerance = x;
            else if (name == "EPOPT" || name == "OPTIMALITYTOL")
                s.lpOptions.dualTolerance = x;
            else if (name == "ITLIM" || name == "LPITERLIMIT" || name == "MAXLPITER")
                s.lpOptions.iterationLimit = CountValue(x);
            else if (name == "TILIM" || name == "MAXTIME")
                s.lpOptions.timeLimitSeconds = x;
            else if (name == "EPGAP" || name == "MIPRELSTOP" || name == "OPTCR")
                s.lpOptions.relativeGap = x;
            else if (name == "EPAGAP" || name == "MIPABSSTOP" || name == "OPTCA")
                s.lpOptions.absoluteGap = x;
            // The branch and bound of the steps that are MIPs: node and
            // solution limits, the integer tolerance and, as a heuristic
            // frequency of -1 says, no heuristics.
            else if (name == "MAXNODE")
                s.lpOptions.nodeLimit = CountValue(x);
            else if (name == "MAXMIPSOL" || name == "INTSOLLIM")
                s.lpOptions.solutionLimit = CountValue(x);
            else if (name == "ZTOLIS")
                s.lpOptions.integerTolerance = x;
            else if (name == "HEURFREQ")
                s.lpOptions.heuristics = x != -1;
            else if (k == "XPRESS.NODESELECTION")
                s.lpOptions.nodeSelection = lp::XpressNodeSelection(static_cast<int>(x));
            else if (k == "XPRESS.CUTSTRATEGY")
                s.lpOptions.cuts = x != 0;
            else if (k == "CPLEX.FLOWCOVERS")
                s.lpOptions.flowCovers = x != -1;
            else if (k == "CPLEX.PROBE")
                s.lpOptions.probing = x != -1;
            else if (name == "SCAIND" || name == "SCALING")
                s.lpOptions.scaling = x == 0 ? 0 : 3;
        }
    }
    // Done after the loop because USEMAXTIMEBASE may stand before or after MAXTIMEBASEVALUE;
    // handled inside, the limit could be set again after being switched off. An unset switch
    // leaves the limit in force, and the last of several settings counts.
    std::string useTime;
    for (const auto& [k, v] : options)
        if (k == "USEMAXTIMEBASE")
            useTime = v;
    if (!useTime.empty() && !IsOn(useTime))
        s.maxMinutes = 0;
    return true;
}

// Writes the case, its options, the problem's size, the iteration counts and the end status as one
// text. The problem and solver parts are left out when there is none, so it can be called at any
// stage.
void IQLAV_Control::WriteReport(int status) const
{
    if (m_strWorkDirectory.empty())
        return;
    std::string text = "Case " + m_strCaseName + "\nOptions in force:\n";
    std::vector<std::string> idle;
    for (const auto& [k, v] : m_Options)
    {
        text += "  " + k + " " + v + "\n";
        if (HasNoEffect(k))
            idle.push_back(k);
    }
    for (const std::string& k : idle)
        text += "Option " + k + " has no effect\n";
    if (m_pProblem)
    {
        int vars = 0, eqs = 0, nz = 0;
        m_pProblem->GetProblemSize(vars, eqs, nz);
        text += "Problem size: " + std::to_string(vars) + " variables, " + std::to_string(eqs) + " equations, " +
                std::to_string(nz) + " non-zeros\n";
    }
    if (m_solver)
        text += "Major iterations: " + std::to_string(m_solver->Iterations()) +
                ", LP iterations: " + std::to_string(m_solver->LpIterations()) + "\n";
    text += "End status: " + std::to_string(status) + " (" + SlpStatusText(status) + ")\n";
    std::ofstream out;
    OpenStreamNoFollow(out, m_strWorkDirectory + "/QLAV_Report.log", true);
    out << text;
}

void IQLAV_Control::WritePenaltyFile() const
{
    // A numbered case's penalty coefficients go to penalty<case>.dat, which
    // the driver's check of a converged case reads; without a case number
    // the check reads the penalty.dat of the LP the problem was made from.
    const bool numbered =
        !m_strCaseName.empty() &&
        std::all_of(m_strCaseName.begin(), m_strCaseName.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
        m_strCaseName.find_first_not_of('0') != std::string::npos;
    // A case "0007" is numbered and its file is named with 7. The names "000", "12a" and an empty
    // one are not, and nothing is written for them.
    if (m_strWorkDirectory.empty() || !m_pProblem || !numbered)
        return;
    // The number without its leading zeros; a number too long for an int
    // keeps all its digits.
    const std::string name =
        CasePenaltyFileName(std::string_view(m_strCaseName).substr(m_strCaseName.find_first_not_of('0')));
    // Column by column, each column's coefficients in the order they were read.
    const auto& rows = m_pProblem->Rows();
    const auto& columns = m_pProblem->Columns();
    std::vector<std::vector<const CQVTTerm*>> byColumn(columns.size());
    // Terms come in the order they were read, the file wants them by column. Gathering pointers
    // per column does this in one pass and keeps the reading order inside a column: terms (R1,C2),
    // (R2,C1), (R3,C2) come out as R2 C1, then R1 C2, then R3 C2. The pointers stay good because
    // the terms are not changed meanwhile.
    for (const CQVTTerm& t : m_pProblem->Terms())
        if (t.IsLinear() && t.m_dCoef != 0 &&
            IsPenaltyFileEntry(rows[static_cast<std::size_t>(t.m_nRow)].m_strName,
                               columns[static_cast<std::size_t>(t.m_nColumn)].m_strName))
            byColumn[static_cast<std::size_t>(t.m_nColumn)].push_back(&t);
    std::string text;
    for (std::size_t j = 0; j < columns.size(); ++j)
        for (const CQVTTerm* t : byColumn[j])
            text += FormatPenaltyLine(rows[static_cast<std::size_t>(t->m_nRow)].m_strName, columns[j].m_strName,
                                      t->m_dCoef);
    ReplaceOrRemove(m_strWorkDirectory + "/" + name, text, "penalty file");
}

void IQLAV_Control::WriteLpDiagnosis(int status) const
{
    // lpsolver.inf after an infeasible or unbounded end: "R<n>" for each row
    // and "C<n>" for each column outside its limits at the end point,
    // numbered from 1 in the order of GetRowNames and GetColumnNames. An
    // unbounded end names no ray, so its file is empty. Any other end
    // leaves no file.
    if (m_strWorkDirectory.empty() || !m_pProblem || !m_solver)
        return;
    const std::string path = m_strWorkDirectory + "/" + kLpDiagnosisFile;
    // An earlier solve's diagnosis is removed here, since its presence alone would say that this
    // solve failed. An error in removing it, including that there is no file, is ignored.
    if (status != kSlpBreakersLeft && status != kSlpLpInfeasible && status != kSlpUnbounded)
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    // The tolerance grows with the limit but never falls below 1e-6. For an upper limit of 5000 it
    // is 0.005, so 5000.004 is inside and 5000.006 outside. An infinite limit is not compared at
    // all.
    auto outside = [](double v, double lo, double up)
    {
        return (lo > -kQvtInfinity && v < lo - 1e-6 * std::max(1.0, std::fabs(lo))) ||
               (up < kQvtInfinity && v > up + 1e-6 * std::max(1.0, std::fabs(up)));
    };
    std::string text;
    if (status != kSlpUnbounded)
    {
        const std::vector<double> activity = m_solver->RowActivities();
        const auto& rows = m_pProblem->Rows();
        // Rows of type 'N' are passed over, as they have no limit to break. The double bound on i
        // keeps the loop inside both arrays if the solver returned fewer activities than there are
        // rows.
        for (std::size_t i = 0; i < rows.size() && i < activity.size(); ++i)
            if (rows[i].m_cType != 'N' && outside(activity[i], rows[i].GetLowerLimit(), rows[i].GetUpperLimit()))
                text += "R" + std::to_string(i + 1) + "\n";
        const std::vector<double>& x = m_solver->ColumnValues();
        const auto& columns = m_pProblem->Columns();
        for (std::size_t j = 0; j < columns.size() && j < x.size(); ++j)
            if (outside(x[j], columns[j].m_dLower, columns[j].m_dUpper))
                text += "C" + std::to_string(j + 1) + "\n";
    }
    ReplaceOrRemove(path, text, "LP diagnosis");
}

// Puts the new text in place as a whole file, or failing that removes the old one. A failure goes
// to the log and not to the caller, so a solve's status does not change because a side file could
// not be written.
void IQLAV_Control::ReplaceOrRemove(const std::string& path, const std::string& text, const char* what) const
{
    std::string error;
    if (WriteFileAtomically(path, text, error))
        return;
    // An earlier solve's file must not be read as this one's.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    ControlLog(std::string("The ") + what + " was not written: " + error);
}

// Entry point for the solving steps. The after-logs step does nothing and the multistart has its
// own path; the other two need a problem. The return value is the solver's status, not a plain 0
// for success.
int IQLAV_Control::RunStep(int step)
{
    if (step == kQlavStepAfterLogs)
        return 0;
    if (step == kQlavStepMultiStartMpi)
        return RunMultiStart();
    if (step != kQlavStepLpInit && step != kQlavStepSolve)
        return Fail(kSlpLibraryError, "unknown step " + std::to_string(step));
    if (!m_pProblem)
        return Fail(kSlpLibraryError, "no problem loaded");
    // With an adopted result waiting, nothing is solved: the initial LP step reports convergence
    // at once, and the solve step returns what TakeAdopted gives.
    if (m_pAdopted)
    {
        if (step == kQlavStepLpInit)
            return kSlpConverged;
        return TakeAdopted();
    }
    // These names came with an earlier adopted result. Left in place, GetStepBoundColumns would
    // report them for this solve whenever it has no step-bound columns of its own.
    m_AdoptedStepBounds.clear();
    std::vector<double> start;
    // A copy is needed, because SolveFrom replaces m_solver while the values are still wanted.
    // This is how the solve step continues from the point the initial LP step reached; without an
    // earlier solver `start` stays empty and the problem's own values serve.
    if (m_solver && step == kQlavStepSolve)
        start = m_solver->ColumnValues();
    const int status = SolveFrom(step, start, true);
    // The initial LP step writes neither basis nor reports; only the full solve does.
    if (step == kQlavStepSolve)
        WriteSolveFiles(status);
    return status;
}

void IQLAV_Control::WriteSolveFiles(int status)
{
    if (!m_solver)
        return;
    const std::string basis = WorkingBasisPath();
    // If the basis cannot be written, the one on disk belongs to an earlier solve, and the next
    // warm start would read it as this one's. It is removed for that reason.
    if (!basis.empty() && !m_solver->WriteBasisFile(basis))
        std::filesystem::remove(basis);
    WriteReport(status);
    WritePenaltyFile();
    WriteLpDiagnosis(status);
}

bool IQLAV_Control::XpressRoad() const
{
    std::string solverName;
    GetOption("SOLVER", solverName);
    // "XPRESS" or the driver's "QLAV_XPRESS"; anything else is the CPLEX road.
    const std::string solverUpper = Upper(solverName);
    return solverUpper == "XPRESS" || solverUpper == "QLAV_XPRESS";
}

// Empty without a work folder, which callers take as "no basis file". The two solvers have
// separate names, so changing SOLVER does not make one read the other's basis.
std::string IQLAV_Control::WorkingBasisPath() const
{
    return m_strWorkDirectory.empty()
               ? std::string()
               : m_strWorkDirectory + "/" + (XpressRoad() ? kXpressWorkingBasis : kCplexWorkingBasis);
}

// Builds a new solver from the current options and problem, runs one step and leaves the solver in
// m_solver for the getters. An empty `start` keeps the problem's start values; `warmBasis` false
// ignores a basis file on disk. A settings error returns before the old solver is touched.
int IQLAV_Control::SolveFrom(int step, const std::vector<double>& start, bool warmBasis)
{
    SlpSettings settings;
    std::string error;
    if (!BuildSettings(settings, error))
        return Fail(kSlpLibraryError, error);
    // A seeded start of the multistart takes its own time limit in place of
    // the base run's when the options ask for one.
    m_dSeededStartMinutes = -1;
    std::string useStartLimit, startMinutes;
    double minutes = 0;
    // Each condition must hold, so a switch without a usable limit leaves the base run's limit in
    // place. m_dSeededStartMinutes stays at -1 to say that no own limit was taken; a limit of -5
    // is raised to 0 and so cannot be confused with that mark.
    if (m_bSeededStart && GetOption("USEMAXTIMEMS", useStartLimit) == 0 && IsOn(useStartLimit) &&
        GetOption("MAXTIMEMSVALUE", startMinutes) == 0 && ParseQvtNumber(startMinutes, minutes))
        settings.maxMinutes = m_dSeededStartMinutes = std::max(0.0, minutes);
    // Only scaled-row lists (kind 1) are used. A fresh list holds zeros until UpdateScaledRows
    // fills it, and those are skipped: scales {0, 2.5} pass on the second row alone.
    for (const NamedList& list : m_Lists)
        if (list.kind == 1)
            for (std::size_t k = 0; k < list.first.size(); ++k)
                if (list.scales[k] > 0)
                    settings.rowScales.emplace_back(
                        m_pProblem->Rows()[static_cast<std::size_t>(list.first[k])].m_strName, list.scales[k]);
    // Replacing the solver discards the previous results, so what is needed from them must have
    // been copied before. The start, evaluators, basis and callbacks are all set before the run
    // below.
    m_solver = std::make_unique<CSlpSolver>(*m_pProblem, settings);
    if (!m_strStartName.empty())
        m_solver->SetStartName(m_strStartName);
    // The host's evaluators unless EXTERNALNLS says the problem has none.
    std::string externalNls;
    GetOption("EXTERNALNLS", externalNls);
    // The solver gets the address of m_fetchedColumns, not a copy, so columns that evaluators ask
    // for first during the solve are seen as well. The vector must therefore stay a member that
    // lives at least as long as the solver.
    if (Upper(externalNls) != "NO")
    {
        m_solver->evaluators = m_registration.evaluators;
        m_solver->evaluatorColumns = &m_fetchedColumns;
    }
    if (!start.empty())
        m_solver->SetStartPoint(start);
    const bool xpress = XpressRoad();
    const std::string lpLog =
        m_strWorkDirectory.empty() ? std::string() : m_strWorkDirectory + (xpress ? "/Xpress.log" : "/Cplex.log");
    // The sub-solver's working basis: read at the start of a warm solve when
    // the driver left one, written at the end of the solve.
    const std::string basis = WorkingBasisPath();
    // Needs the caller's consent, a work folder, a warm start switched on and the file itself. If
    // one is missing the solve starts without a basis and no error is raised.
    if (warmBasis && !basis.empty() && m_nWarmStart != 0 && std::filesystem::exists(basis))
        m_solver->SetStartBasisFile(basis);
    // `xpress` is captured by value and so stays that of this solve, while the registered callback
    // is looked up at each call. With none registered the answer is true.
    m_solver->onControl = [xpress]
    {
        if (xpress)
            return g_xpressControl == nullptr || g_xpressControl->OnControl();
        return g_cplexControl == nullptr || g_cplexControl->OnControl();
    };
    // Each message goes to the callback of the solver in use, if registered, and independently to
    // that solver's log in the work folder. The path is captured by value because the local string
    // is gone when later messages arrive.
    m_solver->onMessage = [xpress, lpLog](const std::string& text)
    {
        if (xpress && g_xpressMessage)
            g_xpressMessage->OnMessage(text.c_str(), nullptr, 0, false);
        else if (!xpress && g_cplexMessage)
            g_cplexMessage->OnMessage(text.c_str(), nullptr, 0);
        if (!lpLog.empty())
        {
            std::ofstream out;
            OpenStreamNoFollow(out, lpLog, true);
            out << text << '\n';
        }
    };
    // The history that WriteRvqFile prints is that of the latest full solve, so an initial LP step
    // does not clear it.
    if (step == kQlavStepSolve)
        m_iterationHistory.clear();
    // Records, logs and passes on each iteration. The value returned is the one the host's
    // callback puts into `result`; it stays 0 if the callback leaves it alone, the same as with no
    // callback.
    m_solver->onIteration = [this](const SlpIterationData& d)
    {
        // Reports with a negative iteration number are logged and passed on, but kept out of the
        // history.
        if (d.iteration >= 0)
            m_iterationHistory.push_back(d);
        char line[300];
        // snprintf never writes beyond the 300 bytes, so a very long row name is cut in the log.
        // The host receives up to 200 characters of it.
        std::snprintf(line, sizeof line, "%5d %14.7g %10.3g %10.3g %s", d.iteration, d.objective, d.ratio,
                      d.totalInfeasibility, d.worstRow.c_str());
        ControlLog(line);
        if (!m_pCallBack)
            return 0;
        IterationData data;
        data.m_nIteration = d.iteration;
        data.m_dVariableConvergence = d.varConvergence;
        data.m_dResidualConvergence = d.resConvergence;
        data.m_dObjectiveConvergence = d.objConvergence;
        data.m_dObjective = d.objective;
        data.m_dNonLinearityRatio = d.ratio;
        data.m_dTotalInfeasibility = d.totalInfeasibility;
        data.m_strMostInfeasibleRow = d.worstRow.substr(0, 200);
        data.m_dPercentComplete = d.percent;
        int result = 0;
        m_pCallBack->OnIteration(&result, data, this);
        return result;
    };
    const int status = step == kQlavStepLpInit ? m_solver->SolveFrozenLp() : m_solver->Solve();
    // Remembered for WriteRvqFile, which needs the status after this call has returned.
    m_nLastStatus = status;
    if (status == kSlpLibraryError)
        m_strError = m_solver->LastError();
    ControlLog(std::string("Step ") + std::to_string(step) + " ended: " + SlpStatusText(status));
    return status;
}

namespace
{

// Splits at blanks and keeps the first ten masks; further words are ignored. The count is tested
// first, so an eleventh word is not even read. Empty text gives an empty list.
std::vector<std::string> MaskList(const std::string& text)
{
    std::vector<std::string> masks;
    std::istringstream words(text);
    std::string word;
    while (masks.size() < 10 && words >> word)
        masks.push_back(word);
    return masks;
}

// Lays the sensitivities out as a table, one line per basic variable and one column per non-basic
// one, with the reduced costs above. `cell` is filled through snprintf, so an overlong name is cut
// and cannot overrun it.
std::string TrancolReportText(const TrancolFileData& d)
{
    std::string text = "TRANCOL report: the change of each basic variable per unit of each non-basic one\n";
    char cell[64];
    text += "ROWNAMES          COST";
    for (const TrancolName& c : d.nonBasis)
    {
        std::snprintf(cell, sizeof cell, " %17s", c.name.GetString());
        text += cell;
    }
    text += "\nDJ";
    // "DJ" and 22 blanks make 24 characters, the width of the name and cost cells below (12 + 1 +
    // 11), so the reduced costs stand above their columns.
    text += std::string(22, ' ');
    for (double dj : d.reducedCosts)
    {
        std::snprintf(cell, sizeof cell, " %17.10g", dj);
        text += cell;
    }
    text += "\n";
    // The first and last entries of the basis are left out. Writing the bound as r + 1 < size also
    // copes with an empty basis, where size - 1 would wrap round to a huge number.
    for (std::size_t r = 1; r + 1 < d.basis.size(); ++r)
    {
        std::snprintf(cell, sizeof cell, "%-12s %11.6g", d.basis[r].name.GetString(), d.costs[r]);
        text += cell;
        for (std::size_t c = 0; c < d.nonBasis.size(); ++c)
        {
            std::snprintf(cell, sizeof cell, " %17.10g", -d.Sensitivity(r, c));
            text += cell;
        }
        text += "\n";
    }
    return text;
}

} // namespace

// Needs a finished solve. The codes tell the cases apart: 11 when there is no solve or no
// sensitivity, 13 when a file could not be written, 10 when the masks choose nothing.
int IQLAV_Control::WriteTrancolReport(const std::string& trancolFile, const std::string& reportFile)
{
    if (!m_solver)
        return Fail(11, "no solve to report on");
    std::string rowMask, columnMask;
    GetOption("ROWMASK", rowMask);
    GetOption("COLUMNMASK", columnMask);
    TrancolFileData data;
    std::string error;
    if (!m_solver->TrancolSensitivity(MaskList(rowMask), MaskList(columnMask), data, error))
        return Fail(11, error);
    // An absolute path is used as given and a plain name goes into the work folder. An empty name
    // stays empty; it does not turn into the folder's path.
    auto inFolder = [this](const std::string& name)
    { return name.empty() || name[0] == '/' || m_strWorkDirectory.empty() ? name : m_strWorkDirectory + "/" + name; };
    // The file is read by the results export: written whole or not at all.
    if (!WriteFileAtomically(inFolder(trancolFile), BuildTrancolFile(data), error) ||
        (data.status == 0 && !WriteFileAtomically(inFolder(reportFile), TrancolReportText(data), error)))
        return Fail(13, error);
    // Status 9 is tested after the writing on purpose of order: the data file already exists with
    // that status in it, while the readable report is written for status 0 only.
    if (data.status == 9)
        return Fail(10, "the masks choose no basic or no non-basic variable");
    ControlLog("TRANCOL report written to " + trancolFile + " and " + reportFile);
    return 0;
}

int IQLAV_Control::GetObjectiveValue(double& value) const
{
    value = m_solver ? m_solver->ObjectiveValue() : 0.0;
    return m_solver ? 0 : 1;
}

int IQLAV_Control::GetColumnCount(int& count) const
{
    count = m_pProblem ? static_cast<int>(m_pProblem->Columns().size()) : 0;
    return 0;
}

int IQLAV_Control::GetColumnNames(std::vector<std::string>& names) const
{
    names.clear();
    if (m_pProblem)
        for (const CQVTColumn& c : m_pProblem->Columns())
            names.push_back(c.m_strName);
    return 0;
}

// Prefers the solver's values, but only if there is one for each column; otherwise it gives the
// problem's start values. Callers may thus index the result by column number.
int IQLAV_Control::GetColumnValues(std::vector<double>& values) const
{
    values.clear();
    if (!m_pProblem)
        return 1;
    if (m_solver && m_solver->ColumnValues().size() == m_pProblem->Columns().size())
    {
        values = m_solver->ColumnValues();
        return 0;
    }
    for (const CQVTColumn& c : m_pProblem->Columns())
        values.push_back(c.m_dValue);
    return 0;
}

int IQLAV_Control::GetColumnBounds(std::vector<double>& lower, std::vector<double>& upper) const
{
    lower.clear();
    upper.clear();
    if (m_pProblem)
        for (const CQVTColumn& c : m_pProblem->Columns())
        {
            lower.push_back(c.m_dLower);
            upper.push_back(c.m_dUpper);
        }
    return 0;
}

int IQLAV_Control::GetReducedCosts(std::vector<double>& values) const
{
    values = m_solver ? m_solver->ReducedCosts() : std::vector<double>();
    return m_solver ? 0 : 1;
}

// The solver's own step-bound columns come first. Only when it names none are the names from an
// adopted result used, which RunStep empties before a solve of its own.
int IQLAV_Control::GetStepBoundColumns(std::vector<std::string>& names) const
{
    names.clear();
    if (!m_solver)
        return 1;
    for (int j : m_solver->StepBoundColumns())
        names.push_back(m_pProblem->Columns()[j].m_strName);
    if (names.empty())
        names = m_AdoptedStepBounds;
    return 0;
}

int IQLAV_Control::GetRowCount(int& count) const
{
    count = m_pProblem ? static_cast<int>(m_pProblem->Rows().size()) : 0;
    return 0;
}

int IQLAV_Control::GetRowNames(std::vector<std::string>& names) const
{
    names.clear();
    if (m_pProblem)
        for (const CQVTRow& r : m_pProblem->Rows())
            names.push_back(r.m_strName);
    return 0;
}

int IQLAV_Control::GetRowTypes(std::vector<char>& types) const
{
    types.clear();
    if (m_pProblem)
        for (const CQVTRow& r : m_pProblem->Rows())
            types.push_back(r.GetType());
    return 0;
}

int IQLAV_Control::GetRowActivities(std::vector<double>& values) const
{
    values = m_solver ? m_solver->RowActivities() : std::vector<double>();
    return m_solver ? 0 : 1;
}

int IQLAV_Control::GetRowDuals(std::vector<double>& values) const
{
    values = m_solver ? m_solver->RowDuals() : std::vector<double>();
    return m_solver ? 0 : 1;
}

int IQLAV_Control::GetRowRhs(std::vector<double>& values) const
{
    values.clear();
    if (m_pProblem)
        for (const CQVTRow& r : m_pProblem->Rows())
            values.push_back(r.m_dRhs);
    return 0;
}

// A row without a range gives 0, which keeps the array as long as the rows; it cannot be told from
// a range of 0.
int IQLAV_Control::GetRowRanges(std::vector<double>& values) const
{
    values.clear();
    if (m_pProblem)
        for (const CQVTRow& r : m_pProblem->Rows())
            values.push_back(r.m_bHasRange ? r.m_dRange : 0.0);
    return 0;
}

int IQLAV_Control::GetRowSlacks(std::vector<double>& values) const
{
    values.clear();
    if (!m_solver || !m_pProblem)
        return 1;
    const std::vector<double> a = m_solver->RowActivities();
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const CQVTRow& r = m_pProblem->Rows()[i];
        const double lo = r.GetLowerLimit(), up = r.GetUpperLimit();
        // The distance to the limit that matters for the row, negative when it is broken. A 'G'
        // row with lower limit 10 and activity 12 gives 2; a row with upper limit 20 and activity
        // 15 gives 5. A row without a finite upper limit is measured from its lower one, and an
        // 'N' row gives 0.
        values.push_back(r.m_cType == 'N'    ? 0.0
                         : r.m_cType == 'G'  ? a[i] - lo
                         : up < kQvtInfinity ? up - a[i]
                                             : a[i] - lo);
    }
    return 0;
}

// Ids count from 1, so id k is entry k - 1. The range is tested before the entry is looked at.
// Asking for the right id with the wrong kind also fails, so column indices cannot be used as row
// indices.
const IQLAV_Control::NamedList* IQLAV_Control::FindList(int id, int kind) const
{
    if (id < 1 || id > static_cast<int>(m_Lists.size()) || m_Lists[static_cast<std::size_t>(id - 1)].kind != kind)
    {
        m_strError = "no list " + std::to_string(id) + " of that kind";
        return nullptr;
    }
    return &m_Lists[static_cast<std::size_t>(id - 1)];
}

// Resolves names to column indices once, so later calls need only the id. One unknown name refuses
// the whole list: nothing is stored and id stays 0, which FindList never accepts.
int IQLAV_Control::DefineInputList(const std::vector<std::string>& names, int& id)
{
    id = 0;
    if (!m_pProblem)
        return Fail(1, "no problem");
    NamedList list;
    for (const std::string& name : names)
    {
        const int j = m_pProblem->FindColumn(name);
        if (j < 0)
            return Fail(1, "the input list names " + name + ", which is not a column of the problem");
        list.first.push_back(j);
    }
    m_Lists.push_back(std::move(list));
    id = static_cast<int>(m_Lists.size());
    return 0;
}

int IQLAV_Control::DefineScaledRowList(const std::vector<std::string>& rows, int& id)
{
    id = 0;
    if (!m_pProblem)
        return Fail(1, "no problem");
    NamedList list;
    list.kind = 1;
    for (const std::string& name : rows)
    {
        const int i = m_pProblem->FindRow(name);
        if (i < 0)
            return Fail(1, "the scaled-row list names " + name + ", which is not a row of the problem");
        list.first.push_back(i);
    }
    // Zero means "no scale given yet". The array has to be as long as the rows, since SolveFrom
    // reads both with one index.
    list.scales.assign(list.first.size(), 0.0);
    m_Lists.push_back(std::move(list));
    id = static_cast<int>(m_Lists.size());
    return 0;
}

// Replaces all scales of a list or none: size and values are checked before the assignment. A
// running solve is not affected, as SolveFrom reads the scales when it builds the solver.
int IQLAV_Control::UpdateScaledRows(int id, const std::vector<double>& scales)
{
    const NamedList* found = FindList(id, 1);
    if (found == nullptr)
        return 1;
    if (scales.size() != found->first.size())
        return Fail(1, "list " + std::to_string(id) + " has " + std::to_string(found->first.size()) + " rows, not " +
                           std::to_string(scales.size()));
    // Written as !(v > 0) so that NaN is refused too; v <= 0 would be false for it.
    for (double v : scales)
        if (!(v > 0) || !std::isfinite(v))
            return Fail(1, "a row scale must be a positive number");
    m_Lists[static_cast<std::size_t>(id - 1)].scales = scales;
    return 0;
}

// Sets the lower sampling bound of the list's columns in list order, directly in the problem. The
// count must equal the list's length, and null is accepted only for a count of 0.
int IQLAV_Control::UpdateSetVarSampleLoBnd(int id, int count, const double* values)
{
    const NamedList* found = FindList(id, 0);
    if (found == nullptr)
        return 1;
    if (count < 0 || static_cast<std::size_t>(count) != found->first.size() || (count > 0 && values == nullptr))
        return Fail(1, "list " + std::to_string(id) + " has " + std::to_string(found->first.size()) + " columns, not " +
                           std::to_string(count));
    std::vector<CQVTColumn>& columns = m_pProblem->Columns();
    for (int k = 0; k < count; ++k)
    {
        if (std::isnan(values[k]))
            return Fail(1, "a sampling bound must be a number");
        columns[static_cast<std::size_t>(found->first[static_cast<std::size_t>(k)])].m_dSampleLower = values[k];
    }
    return 0;
}

// Row k and column k together name one coefficient, so both arrays must be equally long. The names
// must exist, but the pair need not have a coefficient; GetNonZeroListValues gives 0 for one that
// has none.
int IQLAV_Control::DefineNonZeroList(const std::vector<std::string>& rows, const std::vector<std::string>& columns,
                                     int& id)
{
    id = 0;
    if (!m_pProblem)
        return Fail(1, "no problem");
    if (rows.size() != columns.size())
        return Fail(1, "a non-zero list needs a column for every row");
    NamedList list;
    list.kind = 2;
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        const int i = m_pProblem->FindRow(rows[k]), j = m_pProblem->FindColumn(columns[k]);
        if (i < 0 || j < 0)
            return Fail(1, "the non-zero list names " + rows[k] + " " + columns[k] + ", which the problem lacks");
        list.first.push_back(i);
        list.second.push_back(j);
    }
    m_Lists.push_back(std::move(list));
    id = static_cast<int>(m_Lists.size());
    return 0;
}

// Works before a solve as well, when it returns the start values. The result follows the order of
// the names given to DefineInputList, with repeated names repeated.
int IQLAV_Control::GetInputListValues(int id, std::vector<double>& values) const
{
    values.clear();
    const NamedList* list = FindList(id, 0);
    std::vector<double> x;
    if (list == nullptr || GetColumnValues(x) != 0)
        return 1;
    for (int j : list->first)
        values.push_back(x[static_cast<std::size_t>(j)]);
    return 0;
}

// The size check guards the indexing below: reduced costs that do not cover every column are
// refused and not read past their end.
int IQLAV_Control::GetInputListReducedCosts(int id, std::vector<double>& values) const
{
    values.clear();
    const NamedList* list = FindList(id, 0);
    std::vector<double> d;
    if (list == nullptr || GetReducedCosts(d) != 0 || d.size() != m_pProblem->Columns().size())
        return 1;
    for (int j : list->first)
        values.push_back(d[static_cast<std::size_t>(j)]);
    return 0;
}

// Takes the coefficients from the solver's linearisation of each row, so it needs a solve, unlike
// GetInputListValues.
int IQLAV_Control::GetNonZeroListValues(int id, std::vector<double>& values) const
{
    values.clear();
    const NamedList* list = FindList(id, 2);
    if (list == nullptr)
        return 1;
    if (!m_solver)
    {
        m_strError = "no solve to give the linearisation of";
        return 1;
    }
    for (std::size_t k = 0; k < list->first.size(); ++k)
    {
        double v = 0;
        // Looks through the row's non-zeros for the wanted column; a column not among them leaves
        // v at 0. The row is fetched anew for each entry, which costs time for long lists over
        // dense rows.
        for (const auto& [j, c] : m_solver->EquationNonZeros(list->first[k]))
            if (j == list->second[k])
                v = c;
        values.push_back(v);
    }
    return 0;
}

int IQLAV_Control::GetColumnValue(const std::string& name, double& value) const
{
    const int j = m_pProblem ? m_pProblem->FindColumn(name) : -1;
    std::vector<double> x;
    if (j < 0 || GetColumnValues(x) != 0)
    {
        m_strError = "no column " + name;
        return 1;
    }
    value = x[static_cast<std::size_t>(j)];
    return 0;
}

// One lookup for both arrays, chosen by `dual`. The size test matters because the solver may hold
// fewer values than the problem has rows.
int IQLAV_Control::GetRowValue(const std::string& name, bool dual, double& value) const
{
    const int i = m_pProblem ? m_pProblem->FindRow(name) : -1;
    std::vector<double> v;
    if (i < 0 || (dual ? GetRowDuals(v) : GetRowActivities(v)) != 0 || v.size() <= static_cast<std::size_t>(i))
    {
        m_strError = std::string(dual ? "no row dual of " : "no row activity of ") + name;
        return 1;
    }
    value = v[static_cast<std::size_t>(i)];
    return 0;
}

int IQLAV_Control::GetEquationNonZeros(const std::string& row,
                                       std::vector<std::pair<std::string, double>>& nonZeros) const
{
    nonZeros.clear();
    const int i = m_pProblem ? m_pProblem->FindRow(row) : -1;
    if (i < 0 || !m_solver)
        return 1;
    for (const auto& [j, v] : m_solver->EquationNonZeros(i))
        nonZeros.emplace_back(m_pProblem->Columns()[j].m_strName, v);
    return 0;
}

int IQLAV_Control::WriteLogMessage(const std::string& text)
{
    ControlLog(text);
    return 0;
}

// An evaluator registered twice is kept once, and null is ignored. The pointers are borrowed: an
// evaluator has to be unregistered before it is destroyed.
void IQLAV_Control::Registration::RegisterEvaluator(INLModelExtCachedEvaluator* evaluator)
{
    if (evaluator != nullptr && std::find(evaluators.begin(), evaluators.end(), evaluator) == evaluators.end())
        evaluators.push_back(evaluator);
}

void IQLAV_Control::Registration::UnregisterEvaluator(INLModelExtCachedEvaluator* evaluator)
{
    evaluators.erase(std::remove(evaluators.begin(), evaluators.end(), evaluator), evaluators.end());
}

// Turns a string of equally wide, blank-padded names into column indices, and records each column
// in m_fetchedColumns. On an unknown name it returns false with `columns` holding those resolved
// so far. Since evaluators ask for the same lists again and again, resolved lists are cached under
// the packed string.
bool IQLAV_Control::PackedColumns(const std::string& packedNames, int count, std::vector<int>& columns)
{
    columns.clear();
    m_strLastMessage.clear();
    if (count <= 0)
        return true;
    if (!m_pProblem)
    {
        m_strLastMessage = "no problem loaded";
        return false;
    }
    // Two names in 16 characters give a width of 8. A length that does not divide evenly is
    // refused, as the names could not be cut at the right places.
    const std::size_t width = packedNames.size() / static_cast<std::size_t>(count);
    if (width == 0 || packedNames.size() % static_cast<std::size_t>(count) != 0)
    {
        m_strLastMessage = "the packed names do not hold " + std::to_string(count) + " names of one width";
        return false;
    }
    const std::vector<CQVTColumn>& problemColumns = m_pProblem->Columns();
    // The marks hold one entry per column, so a different size means another problem. The cached
    // lists go with them: a cache hit skips the marking below, so a list may stay cached only
    // while its columns are still marked.
    if (m_fetchedMark.size() != problemColumns.size())
    {
        m_fetchedColumns.clear();
        m_fetchedMark.assign(problemColumns.size(), 0);
        m_packedColumns.clear();
    }
    auto nameAt = [&](int k)
    {
        std::string_view name(packedNames.data() + static_cast<std::size_t>(k) * width, width);
        const std::size_t end = name.find_last_not_of(' ');
        return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
    };
    if (const auto known = m_packedColumns.find(packedNames); known != m_packedColumns.end())
    {
        // Still the columns of those names (a column renamed or replaced
        // resolves the list again).
        bool same = known->second.size() == static_cast<std::size_t>(count);
        for (int k = 0; same && k < count; ++k)
        {
            const std::size_t j = static_cast<std::size_t>(known->second[static_cast<std::size_t>(k)]);
            same = j < problemColumns.size() && problemColumns[j].m_strName == nameAt(k);
        }
        if (same)
        {
            columns = known->second;
            return true;
        }
        m_packedColumns.erase(known);
    }
    for (int k = 0; k < count; ++k)
    {
        std::string name = packedNames.substr(static_cast<std::size_t>(k) * width, width);
        // Drops the padding. For an entirely blank name find_last_not_of gives npos, and adding 1
        // wraps to 0, so the whole name is erased.
        name.erase(name.find_last_not_of(' ') + 1);
        const int j = m_pProblem->FindColumn(name);
        if (j < 0)
        {
            m_strLastMessage = "variable \"" + name + "\" is not a column of the problem";
            return false;
        }
        columns.push_back(j);
        // The mark makes sure that each column enters m_fetchedColumns once, without searching the
        // vector.
        if (!m_fetchedMark[static_cast<std::size_t>(j)])
        {
            m_fetchedMark[static_cast<std::size_t>(j)] = 1;
            m_fetchedColumns.push_back(j);
        }
    }
    // Keeps the cache at 64 lists at most. It is emptied as a whole; lists still in use are simply
    // resolved again at their next call, and the marks stay.
    if (m_packedColumns.size() >= 64)
        m_packedColumns.clear();
    m_packedColumns.emplace(packedNames, columns);
    return true;
}

// Returns the point the solver is working at, if it has one, so that an evaluator sees the values
// of the moment and not those of the last finished solve. Otherwise the values are put into
// `buffer`, which the caller must keep alive as long as the reference.
const std::vector<double>& IQLAV_Control::PointValues(std::vector<double>& buffer) const
{
    if (m_solver && m_solver->CurrentPoint() != nullptr)
        return *m_solver->CurrentPoint();
    GetColumnValues(buffer);
    return buffer;
}

// Uses a member as work space to spare an allocation on this frequent call, so it must not be
// entered again before it returns. `values` needs room for `count` numbers; when a name is
// unknown, only those before it are filled and 1 is returned.
int IQLAV_Control::GetVariableValues(const std::string& packedNames, int count, double* values)
{
    std::vector<int>& columns = m_columnsScratch;
    const bool known = PackedColumns(packedNames, count, columns);
    std::vector<double> buffer;
    const std::vector<double>& x = PointValues(buffer);
    // A column beyond the end of the point gives 0, which keeps the read inside the array.
    for (std::size_t k = 0; k < columns.size(); ++k)
        values[k] = static_cast<std::size_t>(columns[k]) < x.size() ? x[static_cast<std::size_t>(columns[k])] : 0.0;
    return known ? 0 : 1;
}

int IQLAV_Control::GetVariableBounds(const std::string& packedNames, int count, double* lower, double* upper)
{
    std::vector<int> columns;
    const bool known = PackedColumns(packedNames, count, columns);
    for (std::size_t k = 0; k < columns.size(); ++k)
    {
        const CQVTColumn& c = m_pProblem->Columns()[static_cast<std::size_t>(columns[k])];
        lower[k] = c.m_dLower;
        upper[k] = c.m_dUpper;
    }
    return known ? 0 : 1;
}

// Without a solver the reduced costs are taken as an empty array, so each known name gets 0 and
// the call still succeeds. The overload without names returns 1 in that case.
int IQLAV_Control::GetReducedCosts(const std::string& packedNames, int count, double* values)
{
    std::vector<int> columns;
    const bool known = PackedColumns(packedNames, count, columns);
    const std::vector<double> none;
    const std::vector<double>& dj = m_solver ? m_solver->ReducedCosts() : none;
    for (std::size_t k = 0; k < columns.size(); ++k)
        values[k] = static_cast<std::size_t>(columns[k]) < dj.size() ? dj[static_cast<std::size_t>(columns[k])] : 0.0;
    return known ? 0 : 1;
}

// Changes coefficients that already exist; it never adds one. Each packed name holds a row and a
// column with blanks between. After success m_strLastMessage lists the coefficients whose sign
// changed and is empty if there are none; after a failure it holds the reason, so the return code
// tells which it is.
int IQLAV_Control::SetCoefficientValues(const std::string& packedNames, int count, const double* values)
{
    m_strLastMessage.clear();
    if (count <= 0)
        return 0;
    if (!m_pProblem)
    {
        m_strLastMessage = "no problem loaded";
        return 1;
    }
    const std::size_t width = packedNames.size() / static_cast<std::size_t>(count);
    if (width == 0 || packedNames.size() % static_cast<std::size_t>(count) != 0)
    {
        m_strLastMessage = "the packed names do not hold " + std::to_string(count) + " names of one width";
        return 1;
    }
    std::string changed;
    for (int k = 0; k < count; ++k)
    {
        std::string name = packedNames.substr(static_cast<std::size_t>(k) * width, width);
        name.erase(name.find_last_not_of(' ') + 1);
        // The first blank ends the row name. "ROW1   COL2" splits into "ROW1" and "  COL2", and
        // the leading blanks go next. A name without a blank leaves the column empty.
        const std::size_t blank = name.find(' ');
        const std::string row = name.substr(0, blank);
        std::string column = blank == std::string::npos ? std::string() : name.substr(blank + 1);
        column.erase(0, column.find_first_not_of(' '));
        const int i = m_pProblem->FindRow(row), j = m_pProblem->FindColumn(column);
        CQVTTerm* term = i >= 0 && j >= 0 ? m_pProblem->GetModelData().FindCoefficient(i, j) : nullptr;
        if (term == nullptr)
        {
            m_strLastMessage = "coefficient \"" + name + "\" is not in the problem";
            return 1;
        }
        // The value 1e35 leaves the coefficient as it is, so a caller can send a full list and
        // change part of it. Only exactly this number counts.
        if (values[k] == 1e35)
            continue;
        // Going from 2.5 to -1 is noted as "2.5 -> -1". A change from or to 0 is not a change of
        // sign. The old value is needed for the text, so this comes before the assignment.
        if ((term->m_dCoef < 0) != (values[k] < 0) && term->m_dCoef != 0 && values[k] != 0)
            changed +=
                row + " " + column + " " + FormatQvtNumber(term->m_dCoef) + " -> " + FormatQvtNumber(values[k]) + "\n";
        term->m_dCoef = values[k];
    }
    m_strLastMessage = changed;
    return 0;
}

int IQLAV_Control::GetLastMessage(int, std::string& text) const
{
    text = m_strLastMessage;
    return 0;
}

// Collects the last solve's figures into one record and leaves the writing to the free function of
// the same name. It needs a solver, its problem and a status that is not negative.
int IQLAV_Control::WriteRvqFile(const std::string& path)
{
    if (!m_solver || !m_pProblem || m_nLastStatus < 0)
    {
        m_strError = "no solve to write an RVQ file of";
        return 1;
    }
    CRvqData d;
    d.caseName = m_strCaseName;
    d.options = m_Options;
    m_pProblem->GetProblemSize(d.variables, d.equations, d.nonZeros);
    d.majorIterations = m_solver->Iterations();
    d.lpIterations = m_solver->LpIterations();
    d.status = m_nLastStatus;
    d.statusText = SlpStatusText(m_nLastStatus);
    d.objective = m_solver->ObjectiveValue();
    for (const SlpIterationData& i : m_iterationHistory)
        d.iterations.push_back({i.iteration, i.objective, i.ratio, i.totalInfeasibility, i.worstRow});
    // The rows outside their limits at the end, beyond the feasibility
    // tolerance of the rows' activities, largest first.
    const std::vector<double> activity = m_solver->RowActivities();
    const auto& rows = m_pProblem->Rows();
    for (std::size_t i = 0; i < rows.size() && i < activity.size(); ++i)
    {
        const CQVTRow& r = rows[i];
        if (r.m_cType == 'N')
            continue;
        const double lower = r.GetLowerLimit(), upper = r.GetUpperLimit(), a = activity[i];
        // The larger of the two distances beyond the limits; it is negative for a row inside them.
        // With limits 0 and 100 an activity of 100.5 gives max(-100.5, 0.5) = 0.5.
        const double violation = std::max(lower - a, a - upper);
        // The tolerance is scaled by the activity, whereas WriteLpDiagnosis scales by the limit,
        // so a row close to the tolerance may be in one file and not in the other.
        if (violation > 1e-6 * std::max(1.0, std::fabs(a)))
            d.violations.push_back({r.m_strName, a, lower, upper, violation});
    }
    // Stable, so rows with equal violations stay in the problem's row order and the file comes out
    // the same each time.
    std::stable_sort(d.violations.begin(), d.violations.end(),
                     [](const CRvqViolation& a, const CRvqViolation& b) { return a.violation > b.violation; });
    const std::vector<double>& x = m_solver->ColumnValues();
    const std::vector<double>& dj = m_solver->ReducedCosts();
    for (int j : m_solver->StepBoundColumns())
    {
        const std::size_t k = static_cast<std::size_t>(j);
        d.stepBounds.push_back(
            {m_pProblem->Columns()[k].m_strName, k < x.size() ? x[k] : 0.0, k < dj.size() ? dj[k] : 0.0});
    }
    std::string error;
    // The leading :: is needed; without it the name would mean this method, which takes only a
    // path.
    if (!::WriteRvqFile(path, d, error))
    {
        m_strError = error;
        return 1;
    }
    return 0;
}
