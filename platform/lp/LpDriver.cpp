/*
 * Supplies the common steps around an lp::LpSolver: finding model files, parsing option text,
 * reading a matrix, and turning the driver's column arrays into an LpProblem. Bare file names are
 * resolved against the model directory, and paths go through FsPath before they reach the file
 * system. Where the solver or a reader fails, its message is kept in m_lastError and the call
 * returns FALSE. TakeSets and AddSetsAndPriorities convert sets in opposite directions. Results
 * have to be taken from the solver before shutDown, which replaces it.
 */
#include "platform/lp/LpDriver.h"

#include "platform/lp/LpBinaryFile.h"
#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unordered_map>

// Static, so once one driver has printed the method, the other drivers of the process stay silent
// too.
BOOL CLpDriver::m_bOptimizationMethodPrinted = FALSE;

// The options get an unset marker, except TRANCOL, the two masks, extraLimit and extraValue, which
// start with real values.
void CLpOptions::Reset()
{
    ILAST = IMETHOD = ICMAX = INODEMAX = IFLOG = IREINV = IPERT = IPLIM = ICRASH = ISCALE = IPRICE = IKAPPA = INODESEL =
        IBRDIR = IVARSEL = IHEUR = ICOVER = ICLIQUE = INODEINF = kUnsetInt;
    INODEINT = ISOLMAX = kUnsetDouble;
    EPSOPT = EPSMRK = EPSPER = EPSRHS = EPSINT = EPSGAP = ABSGAP = LOWCUT = kUnsetDouble;
    RHSRANGE = COSTRANGE = kUnsetInt;
    TRANCOL = 0;
    RMASK = "PURC**** SELL****";
    CMASK = "PURC**** SELL****";
    extraLimit = 1e20;
    extraValue = 1e30;
}

CLpDriver::CLpDriver() : m_solver(std::make_unique<lp::LpSolver>()) {}

CLpDriver::~CLpDriver() = default;

// The result is cut to size - 1 characters and ends with a null byte; a size of 0 or less leaves
// the buffer untouched. The separator is added only where it is missing: "data" and "a.mps" give
// "data\a.mps", and an empty directory gives the bare name.
char* CLpDriver::bldPath(const char* directory, const char* fileName, char* buffer, int size)
{
    if (size <= 0)
        return buffer;
    std::string path = directory ? directory : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += fileName ? fileName : "";
    const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return buffer;
}

CString CLpDriver::BuildPath(const char* fileName) const
{
    CString path;
    FindModelFile(fileName, path);
    return path;
}

bool CLpDriver::FindModelFile(const char* fileName, CString& path) const
{
    // The path is shown in the run log as it stands, so it is joined with the
    // separator of this platform whether or not the file exists yet.
    CString folder = m_modelDirectory;
    if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/")
        folder += "/";
    // Files in the model directory are found without regard to case.
    CString actual;
    if (FindFileInFolder(m_modelDirectory, CString(fileName), actual))
    {
        path = folder + actual;
        return true;
    }
    // A file that is not found still yields a path, with the name as given. BuildPath relies on
    // this and ignores the result.
    path = folder + fileName;
    return false;
}

std::string CLpDriver::FsPath(const CString& path)
{
    return PathToUtf8(path);
}

BOOL CLpDriver::legalMpsFile(const char* fileName)
{
    return lp::MpsReader::HasMarkerByte(FsPath(BuildPath(fileName))) ? TRUE : FALSE;
}

void CLpDriver::setReadLimits(const char* fileName)
{
    const std::string path = FsPath(BuildPath(fileName));
    std::size_t size = 0;
    // The held copy is asked first, since a file held in memory need not exist on disk.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
        size = held->size();
    else
    {
        std::error_code ec;
        const auto onDisk = std::filesystem::file_size(path, ec);
        // A size that cannot be read counts as 0, so the estimate goes on as for an empty file.
        size = ec ? 0 : static_cast<std::size_t>(onDisk);
    }
    m_entryCapacity = lp::MpsReader::EstimateEntries(size);
    if (m_entryLimit > 0 && m_entryCapacity > m_entryLimit)
        m_entryCapacity = m_entryLimit;
    // Adding one keeps the second capacity above 0: 1000 entries give 101, and 5 give 1.
    m_entryCapacity2 = m_entryCapacity / 10 + 1;
}

BOOL CLpDriver::WriteBasisFile(const CString& path)
{
    if (!m_solver->WriteBasisFile(FsPath(path)))
    {
        m_lastError = m_solver->LastError();
        return FALSE;
    }
    return TRUE;
}

BOOL CLpDriver::SaveModelFile(const CString& path)
{
    if (!m_solver->SaveModelFile(FsPath(path)))
    {
        m_lastError = m_solver->LastError();
        return FALSE;
    }
    return TRUE;
}

BOOL CLpDriver::ReadBasisFile(const CString& path)
{
    if (!m_solver->ReadBasisFile(FsPath(path)))
    {
        m_lastError = m_solver->LastError();
        return FALSE;
    }
    return TRUE;
}

BOOL CLpDriver::readLoadBasis(const CString& path, int mode)
{
    (void)mode;
    return ReadBasisFile(path);
}

void CLpDriver::PrintOptimzationMethod(const char* methodText)
{
    if (m_bOptimizationMethodPrinted)
        return;
    // The flag is raised even when no log sink is set, so a sink attached later does not get this
    // line.
    m_bOptimizationMethodPrinted = TRUE;
    printLog((std::string(methodText) + "\n").c_str());
}

// A fresh solver takes the old one's place, so m_solver is never null afterwards; results not yet
// copied by TakeSolution or TakeCounts are gone.
void CLpDriver::shutDown()
{
    // The solver keeps no open files; dropping its problem frees the memory of
    // the step. The problem arrays of the driver stay for the writers.
    m_solver = std::make_unique<lp::LpSolver>();
}

void CLpDriver::printLog(const char* text)
{
    if (m_logSink)
        m_logSink(text);
}

BOOL CLpDriver::writeQuorMsg(const char* text, const char* fileName)
{
    const std::string path = FsPath(BuildPath(fileName));
    std::FILE* fp = OpenFileNoFollow(path.c_str(), false);
    if (!fp)
        return FALSE;
    const size_t n = std::strlen(text);
    const bool ok = std::fwrite(text, 1, n, fp) == n;
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to reach the disk only at that point.
    return (std::fclose(fp) == 0 && ok) ? TRUE : FALSE;
}

// Copies up to n characters from a fixed position and stops early at the line's end, so `target`
// needs room for n + 1. Position 4 and n 3 on "ab  xyz" give "xyz"; a position past the end gives
// an empty string.
void CLpDriver::extract(char* target, const char* line, int position, int n)
{
    int len = 0;
    const int lineLen = static_cast<int>(std::strlen(line));
    for (int k = position; k < position + n && k < lineLen; ++k)
    {
        if (line[k] == '\r' || line[k] == '\n')
            break;
        target[len++] = line[k];
    }
    target[len] = '\0';
}

BOOL CLpDriver::xatof(double& out, const char* text)
{
    out = 0;
    if (!text)
        return FALSE;
    while (*text == ' ' || *text == '\t')
        ++text;
    std::string s;
    // Fortran's D exponent becomes an E, which from_chars understands, so "1.5D3" is read as 1500.
    // The number ends at the first blank, tab or line end.
    for (const char* p = text; *p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n'; ++p)
        s += (*p == 'D' || *p == 'd') ? 'E' : *p;
    // from_chars refuses a leading plus sign, so one is dropped.
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    if (s.empty())
        return FALSE;
    double v;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be used up: "12abc" fails and leaves 0 in `out`.
    if (ec != std::errc() || end != s.data() + s.size())
        return FALSE;
    out = v;
    return TRUE;
}

// Compares n characters as if both strings were padded with blanks, so "AB" equals "AB  " over 4
// characters. The result is only 0 for equal or 1 for different and gives no order.
int CLpDriver::EnhancedCompare(const char* a, const char* b, int n)
{
    auto at = [](const char* s, int k)
    {
        // Looking for the terminator before position k keeps the read inside a string shorter than
        // n.
        for (int i = 0; i < k; ++i)
            if (s[i] == '\0')
                return ' ';
        return s[k] == '\0' ? ' ' : s[k];
    };
    for (int k = 0; k < n; ++k)
        if (at(a, k) != at(b, k))
            return 1;
    return 0;
}

// Entries stand 4 characters apart but only 3 are compared, so the fourth is free to be a blank or
// a terminator. "RHS" in the table "ROW RHS " gives index 1; -1 means no match.
int CLpDriver::SearchBy4(const char* key, const char* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::strncmp(key, table + 4 * i, 3) == 0)
            return i;
    return -1;
}

// Null is taken as empty text. Line ends are trimmed only at the back, and the cut to 255
// characters comes after the trimming, so blanks in front do not use up the length.
CString CLpDriver::copyName(const char* value)
{
    std::string_view s = value ? value : "";
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return CString(s.substr(0, 255));
}

// The answer has three values: 1, 0, or the unset marker for any other text, including an empty
// one. Case and surrounding blanks do not matter, so " yes " gives 1.
int CLpDriver::atoyn(const char* value)
{
    CString v = copyName(value);
    v.MakeUpper();
    if (v == "Y" || v == "YES" || v == "T" || v == "TRUE" || v == "1" || v == "ON")
        return 1;
    if (v == "N" || v == "NO" || v == "F" || v == "FALSE" || v == "0" || v == "OFF")
        return 0;
    return CLpOptions::kUnsetInt;
}

// Keeps the text before the first semicolon or line end, trims it, then cuts it to size - 1
// characters: " ab ; note" gives "ab". A size of 0 or less sets no length limit.
CString CLpDriver::strcpySemi(const char* value, int size)
{
    std::string_view s = value ? value : "";
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    const size_t stop = s.find_first_of(";\r\n");
    if (stop != std::string_view::npos)
        s = s.substr(0, stop);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (size > 0 && s.size() > static_cast<size_t>(size - 1))
        s = s.substr(0, size - 1);
    return CString(s);
}

// Splits the text at blanks and returns how many rows of `list` were filled, at most ten; the
// other rows are left as they were. "PURC**** SELL****" gives 2.
int CLpDriver::stuffList(char list[10][10], const char* maskText)
{
    int n = 0;
    const char* p = maskText ? maskText : "";
    while (*p && n < 10)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p || *p == '\r' || *p == '\n')
            break;
        int len = 0;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
        {
            if (len < 9)
                list[n][len++] = *p;
            // The pointer moves on even when the character is not stored, so the tail of a word
            // longer than 9 characters is dropped instead of becoming the next entry.
            ++p;
        }
        list[n][len] = '\0';
        ++n;
    }
    return n;
}

// A star matches any character, even the blank that stands in for the end of a short name. Only
// the mask's length is compared: "PURC****" matches both "PURCH" and "PURCHASE01", but not
// "SELLX".
BOOL CLpDriver::matchMask(const char* mask, const char* name)
{
    const size_t m = std::strlen(mask), n = std::strlen(name);
    for (size_t k = 0; k < m; ++k)
    {
        if (mask[k] == '*')
            continue;
        const char c = k < n ? name[k] : ' ';
        if (c != mask[k])
            return FALSE;
    }
    return TRUE;
}

void CLpDriver::setDateTime(char* buffer, int size)
{
    if (size <= 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &tm);
    std::strncpy(buffer, text, static_cast<size_t>(size - 1));
    // strncpy adds no terminator when the text fills its count, so the last byte is set here; a
    // small buffer gets a shortened date.
    buffer[size - 1] = '\0';
}

CString CLpDriver::fixup(double value)
{
    char buf[40];
    // Without a format, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.1 becomes "0.1".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return CString(buf, ec == std::errc() ? static_cast<int>(end - buf) : 0);
}

BOOL CLpDriver::UpdateCoefficient(double, const char*, const char*)
{
    ++m_updateCount;
    return TRUE;
}

BOOL CLpDriver::ReadOrderFile(const CString& path, const std::vector<CString>& colNames, bool higherFirst,
                              std::vector<int>& priority)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in)
    {
        m_lastError = "cannot open " + path.str();
        return FALSE;
    }
    std::unordered_map<std::string, int> index;
    // emplace keeps the first entry, so of two columns with the same name the earlier one gets the
    // priority.
    for (size_t j = 0; j < colNames.size(); ++j)
        index.emplace(colNames[j].str(), static_cast<int>(j));
    // Columns the file does not name keep 1000. The values are gathered in a local list, so a
    // failed read leaves the caller's `priority` unchanged.
    std::vector<int> result(colNames.size(), 1000);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line))
    {
        ++lineNo;
        // The file is opened in binary mode, so the carriage return of a Windows line end is still
        // there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*')
            continue;
        std::vector<std::string> f;
        size_t i = 0;
        while (i < line.size())
        {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t')
                ++j;
            if (j > i)
                f.push_back(line.substr(i, j - i));
            i = j;
        }
        if (f.empty())
            continue;
        // NAME and ENDATA are section words only when they start the line; indented, they are
        // looked up as column names.
        if (line[0] != ' ' && line[0] != '\t')
        {
            if (f[0] == "NAME")
                continue;
            if (f[0] == "ENDATA")
                break;
        }
        size_t k = 0;
        // A keyword in front moves the column name to the second field, so "UP X1 5" and "X1 5"
        // both give X1 the priority 5.
        if (f[0] == "UP" || f[0] == "DN" || f[0] == "PR" || f[0] == "BR")
            k = 1;
        if (k >= f.size())
            continue;
        auto it = index.find(f[k]);
        if (it == index.end())
        {
            m_lastError = path.str() + "(" + std::to_string(lineNo) + "): unknown column \"" + f[k] + "\"";
            return FALSE;
        }
        // A line without a number still has its column name checked, but changes no priority.
        if (k + 1 < f.size())
        {
            double p;
            if (!xatof(p, f[k + 1].c_str()))
            {
                m_lastError = path.str() + "(" + std::to_string(lineNo) + "): bad priority \"" + f[k + 1] + "\"";
                return FALSE;
            }
            // The sign is turned when higher numbers go first, so that a smaller stored value
            // comes first either way: 5 is stored as -5. Fractions are cut off.
            result[it->second] = higherFirst ? -static_cast<int>(p) : static_cast<int>(p);
        }
    }
    priority = std::move(result);
    return TRUE;
}

void CLpDriver::SaveCommon(lp::LpBinaryWriter& w) const
{
    const CLpOptions& o = m_options;
    // The order of these values is the saved layout. No names are stored and RestoreCommon reads
    // by position, so a field added, moved or removed here needs the same change there.
    for (int v : {o.ILAST,  o.IMETHOD, o.ICMAX,    o.INODEMAX, o.IFLOG,     o.IREINV, o.IPERT,   o.IPLIM,
                  o.ICRASH, o.ISCALE,  o.IPRICE,   o.IKAPPA,   o.INODESEL,  o.IBRDIR, o.IVARSEL, o.IHEUR,
                  o.ICOVER, o.ICLIQUE, o.INODEINF, o.RHSRANGE, o.COSTRANGE, o.TRANCOL})
        w.I32(v);
    for (double v : {o.INODEINT, o.ISOLMAX, o.EPSOPT, o.EPSMRK, o.EPSPER, o.EPSRHS, o.EPSINT, o.EPSGAP, o.ABSGAP,
                     o.LOWCUT, o.extraLimit, o.extraValue})
        w.F64(v);
    w.Str(o.RMASK.str());
    w.Str(o.CMASK.str());
    w.Str(m_advancedBasisName.str());
    w.Str(m_optimalBasisName.str());
    w.U64(m_entryCapacity);
    w.U64(m_entryCapacity2);
}

// Each field is overwritten as soon as it is read, so after false the driver holds a mix of old
// and restored values.
bool CLpDriver::RestoreCommon(lp::LpBinaryReader& r)
{
    CLpOptions& o = m_options;
    for (int* v : {&o.ILAST,  &o.IMETHOD, &o.ICMAX,    &o.INODEMAX, &o.IFLOG,     &o.IREINV, &o.IPERT,   &o.IPLIM,
                   &o.ICRASH, &o.ISCALE,  &o.IPRICE,   &o.IKAPPA,   &o.INODESEL,  &o.IBRDIR, &o.IVARSEL, &o.IHEUR,
                   &o.ICOVER, &o.ICLIQUE, &o.INODEINF, &o.RHSRANGE, &o.COSTRANGE, &o.TRANCOL})
    {
        std::int32_t x;
        if (!r.I32(x))
            return false;
        *v = x;
    }
    for (double* v : {&o.INODEINT, &o.ISOLMAX, &o.EPSOPT, &o.EPSMRK, &o.EPSPER, &o.EPSRHS, &o.EPSINT, &o.EPSGAP,
                      &o.ABSGAP, &o.LOWCUT, &o.extraLimit, &o.extraValue})
        if (!r.F64(*v))
            return false;
    std::string s;
    if (!r.Str(s))
        return false;
    o.RMASK = s;
    if (!r.Str(s))
        return false;
    o.CMASK = s;
    if (!r.Str(s))
        return false;
    m_advancedBasisName = s;
    if (!r.Str(s))
        return false;
    m_optimalBasisName = s;
    std::uint64_t a, b;
    if (!r.U64(a) || !r.U64(b))
        return false;
    m_entryCapacity = a;
    m_entryCapacity2 = b;
    return true;
}

BOOL CLpDriver::ReadMatrix(const CString& path, bool mip, lp::MpsModel& model)
{
    lp::MpsReadOptions o;
    o.requireMarkerByte = true;
    o.readColumnTypes = mip;
    o.entryCapacityLimit = m_entryLimit;
    if (!lp::MpsReader(o).Read(FsPath(path), model, m_lastError))
        return FALSE;
    // The reader can succeed without finding an objective row, so that is checked here; by then
    // `model` has already been filled.
    if (model.objectiveRow < 0)
    {
        m_lastError = path.str() + "(0): the matrix has no objective row";
        return FALSE;
    }
    // Warnings do not fail the read; they only go to the log.
    for (const std::string& w : model.warnings)
        printLog((w + "\n").c_str());
    return TRUE;
}

void CLpDriver::TakeCounts()
{
    m_objValue = m_solver->ObjValue();
    m_iterations = m_solver->Iterations();
}

// A limit of 1e20 or more in size counts as none: 1e20 gives kInf, -3e20 gives -kInf, and 9e19
// stays as it is.
double CLpDriver::ClampLimit(double v)
{
    if (v >= 1e20)
        return kInf;
    if (v <= -1e20)
        return -kInf;
    return v;
}

std::vector<std::string> CLpDriver::NameStrings(const std::vector<CString>& v)
{
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const CString& s : v)
        out.push_back(s.str());
    return out;
}

// Flattens the sets into parallel arrays in which m_sosBeg holds the index of each set's first
// member. Sets of 3 and 2 members give the starts 0 and 3, with five entries each in m_sosInd and
// m_sosWt.
void CLpDriver::TakeSets(const lp::MpsModel& mps)
{
    m_nSos = static_cast<int>(mps.sos.size());
    m_sosType.clear();
    m_sosPriority.clear();
    m_sosBeg.clear();
    m_sosInd.clear();
    m_sosWt.clear();
    for (const lp::LpSos& s : mps.sos)
    {
        // The type is kept as a digit character, so 2 becomes '2', which AddSetsAndPriorities
        // compares against.
        m_sosType.push_back(static_cast<char>('0' + s.type));
        m_sosPriority.push_back(s.priority);
        m_sosBeg.push_back(static_cast<int>(m_sosInd.size()));
        for (size_t k = 0; k < s.members.size(); ++k)
        {
            m_sosInd.push_back(s.members[k]);
            // A set without weights gets 1, 2, 3 and so on, which keeps its members in the order
            // given.
            m_sosWt.push_back(s.weights.empty() ? static_cast<double>(k + 1) : s.weights[k]);
        }
    }
}

void CLpDriver::AddSetsAndPriorities(lp::LpProblem& p) const
{
    for (int s = 0; s < m_nSos; ++s)
    {
        lp::LpSos set;
        set.type = m_sosType[s] == '2' ? 2 : 1;
        set.priority = m_sosPriority[s];
        // m_sosBeg has no closing entry, so the last set runs to the end of m_sosInd.
        const int end = s + 1 < m_nSos ? m_sosBeg[s + 1] : static_cast<int>(m_sosInd.size());
        set.members.assign(m_sosInd.begin() + m_sosBeg[s], m_sosInd.begin() + end);
        set.weights.assign(m_sosWt.begin() + m_sosBeg[s], m_sosWt.begin() + end);
        p.sos.push_back(std::move(set));
    }
    p.priority = m_priority;
}

// Packs the columns without gaps, whereas the driver's arrays give each column its own start and
// count. Counts of 2, 0 and 3 give the column starts 0, 2, 2 and 5. Indexes are not checked here,
// so the arrays must satisfy MatrixConsistent.
void CLpDriver::AddMatrix(lp::LpProblem& p) const
{
    // The starts are reset but rows and values are appended, so `p` must arrive with rowIndex and
    // value empty.
    p.colStart.assign(1, 0);
    p.rowIndex.reserve(m_matind.size());
    p.value.reserve(m_matval.size());
    for (int j = 0; j < m_nCols; ++j)
    {
        for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
        {
            p.rowIndex.push_back(m_matind[k]);
            p.value.push_back(m_matval[k]);
        }
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    }
}

// The solution in m_x, m_dj and m_pi is not cleared here.
void CLpDriver::ClearColumnsAndSets()
{
    m_nCols = m_nSos = 0;
    m_colNames.clear();
    m_obj.clear();
    m_lb.clear();
    m_ub.clear();
    m_matbeg.clear();
    m_matcnt.clear();
    m_matind.clear();
    m_matval.clear();
    m_sosType.clear();
    m_sosPriority.clear();
    m_sosBeg.clear();
    m_sosInd.clear();
    m_sosWt.clear();
    m_priority.clear();
    m_objConstant = 0;
}

// Tells whether the matrix can be walked without leaving its arrays: one start and count per
// column, each column's range inside m_matind, and each row index below `rows`.
bool CLpDriver::MatrixConsistent(size_t rows) const
{
    const size_t cols = static_cast<size_t>(std::max(m_nCols, 0));
    if (m_matbeg.size() != cols || m_matcnt.size() != cols || m_matind.size() != m_matval.size())
        return false;
    for (size_t j = 0; j < cols; ++j)
        if (m_matbeg[j] < 0 || m_matcnt[j] < 0 || static_cast<size_t>(m_matbeg[j]) + m_matcnt[j] > m_matind.size())
            return false;
    for (int r : m_matind)
        if (r < 0 || static_cast<size_t>(r) >= rows)
            return false;
    return true;
}

BOOL CLpDriver::LoadIntoSolver(const lp::LpProblem& p)
{
    if (!m_solver->Load(p))
    {
        m_lastError = m_solver->LastError();
        return FALSE;
    }
    return TRUE;
}

bool CLpDriver::TakeSolution()
{
    // The size is checked before anything is copied, so a refused solution leaves the earlier
    // results in place.
    if (m_solver->ColValues().size() != static_cast<size_t>(m_nCols))
        return false;
    m_x = m_solver->ColValues();
    m_dj = m_solver->ReducedCosts();
    m_pi = m_solver->RowDuals();
    m_objValue = m_solver->ObjValue();
    return true;
}
