/*
 * Turns a solve result into one self-describing byte message and back, and builds the small
 * control messages. Pack writes the fields through Writer in a fixed order, and Unpack reads them
 * through Reader in that same order, so a change to one needs the same change in the other and a
 * new version number. Numbers are laid out byte by byte, lowest first, so the host's byte order
 * does not matter. Strings and arrays are preceded by their count.
 */
#include "lib/slp/QLAVParallelSolveData.h"

#include <cstring>

namespace
{

constexpr char kMagic[4] = {'Q', 'P', 'S', 'D'};

// Appends to `bytes` without limit checks; counts are narrowed to 32 bits.
class Writer
{
public:
    void U32(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    // Sends the bit pattern, so the value arrives exactly, infinities and NaN included.
    void F64(double v)
    {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        for (int k = 0; k < 8; ++k)
            bytes.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
    }
    void Str(const std::string& s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes += s;
    }
    void Strings(const std::vector<std::string>& v)
    {
        U32(static_cast<std::uint32_t>(v.size()));
        for (const std::string& s : v)
            Str(s);
    }
    void Doubles(const std::vector<double>& v)
    {
        U32(static_cast<std::uint32_t>(v.size()));
        for (double d : v)
            F64(d);
    }
    std::string bytes;
};

// Reads fields in sequence and stops at the first failure: once `ok` is false, later reads return
// zero or empty values and `what` keeps the first message. A caller can thus read a whole record
// and check `ok` once at the end.
class Reader
{
public:
    explicit Reader(std::string_view b) : m_b(b) {}
    bool ok = true;
    std::string what;
    std::size_t Left() const { return m_b.size() - m_pos; }
    // Checks only and does not advance, so a caller may look at the bytes itself afterwards.
    bool Need(std::size_t n, const char* field)
    {
        if (ok && Left() < n)
        {
            ok = false;
            what = std::string("the message ends inside ") + field + " at byte " + std::to_string(m_pos);
        }
        return ok;
    }
    std::uint32_t U32(const char* field)
    {
        if (!Need(4, field))
            return 0;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_b[m_pos + k])) << (8 * k);
        m_pos += 4;
        return v;
    }
    int I32(const char* field) { return static_cast<int>(U32(field)); }
    double F64(const char* field)
    {
        if (!Need(8, field))
            return 0;
        std::uint64_t u = 0;
        for (int k = 0; k < 8; ++k)
            u |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_b[m_pos + k])) << (8 * k);
        m_pos += 8;
        double v = 0;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    std::string Str(const char* field)
    {
        // If the length cannot be read, n is 0 and Need still returns false because `ok` is
        // already cleared.
        const std::uint32_t n = U32(field);
        if (!Need(n, field))
            return {};
        std::string s(m_b.substr(m_pos, n));
        m_pos += n;
        return s;
    }
    // A count of items of at least `itemSize` bytes each: never more than
    // the bytes left can hold.
    std::uint32_t Count(std::size_t itemSize, const char* field)
    {
        // Multiplied in 64 bits, as a 32-bit product could wrap and pass. With 100 bytes left, a
        // count of 1000 doubles needs 8000 and is refused before a vector of that size is
        // allocated.
        const std::uint32_t n = U32(field);
        if (ok && static_cast<std::uint64_t>(n) * itemSize > Left())
        {
            ok = false;
            what = std::string("the count of ") + field + " (" + std::to_string(n) + ") exceeds the message";
        }
        return ok ? n : 0;
    }
    std::vector<std::string> Strings(const char* field)
    {
        // Four bytes is the least a string takes, namely its length field; Str still checks each
        // string's text.
        std::vector<std::string> v(Count(4, field));
        for (std::string& s : v)
            s = Str(field);
        return v;
    }
    std::vector<double> Doubles(const char* field)
    {
        std::vector<double> v(Count(8, field));
        for (double& d : v)
            d = F64(field);
        return v;
    }
    std::vector<char> Chars(const char* field)
    {
        // Count has already made sure that one byte per item is left, so the loop reads without
        // further checks.
        std::vector<char> v(Count(1, field));
        for (char& c : v)
            c = m_b[m_pos++];
        return v;
    }

private:
    std::string_view m_b;
    std::size_t m_pos = 0;
};

} // namespace

// The control messages are padded with NULs to one fixed size, so a receiver can read them without
// a length field.
std::string ParallelStopMessage()
{
    std::string message = "User Stopped";
    message.resize(kParallelStopMessageSize, '\0');
    return message;
}

std::string ParallelGoMessage()
{
    std::string message = "Go";
    message.resize(kParallelStopMessageSize, '\0');
    return message;
}

std::string ParallelFinishMessage()
{
    std::string message = "Finish";
    message.resize(kParallelStopMessageSize, '\0');
    return message;
}

std::string ParallelRetryMessage(int task)
{
    std::string message = "Retry " + std::to_string(task);
    message.resize(kParallelStopMessageSize, '\0');
    return message;
}

// Accepts exactly what ParallelRetryMessage builds for a positive task number; `task` is written
// only on success.
bool ParseParallelRetryMessage(std::string_view message, int& task)
{
    constexpr std::string_view kRetry = "Retry ";
    if (message.size() != kParallelStopMessageSize || message.substr(0, kRetry.size()) != kRetry)
        return false;
    long long value = 0;
    std::size_t at = kRetry.size(), digits = 0;
    // Nine digits at most always fit an int. A tenth digit is left over and then fails the NUL
    // check below.
    for (; at < message.size() && message[at] >= '0' && message[at] <= '9' && digits < 9; ++at, ++digits)
        value = value * 10 + (message[at] - '0');
    for (std::size_t k = at; k < message.size(); ++k)
        if (message[k] != '\0')
            return false;
    // "Retry " without a number and "Retry 0" are both refused.
    if (digits == 0 || value <= 0)
        return false;
    task = static_cast<int>(value);
    return true;
}

// The layout is the tag, one length byte and the token: "abc" gives 4 + 1 + 3 = 8 bytes. Longer
// tokens are cut to kParallelMaxToken first, so the length byte matches what follows.
std::string ParallelHelloMessage(const std::string& token)
{
    const std::string kept = token.substr(0, kParallelMaxToken);
    return "QHLO" + std::string(1, static_cast<char>(kept.size())) + kept;
}

void CQLAVParallelSolveData::SetLog(int traceLevel, std::ostream* log)
{
    m_nTraceLevel = traceLevel;
    m_pLog = log;
}

std::string CQLAVParallelSolveData::Pack() const
{
    Writer w;
    // Holds the place of the length, which is known only once everything is written.
    w.U32(0); // the total length, set below
    w.bytes.append(kMagic, sizeof kMagic);
    w.U32(kVersion);
    w.Str(m_strToken);
    w.I32(m_nCase);
    w.I32(m_nStatus);
    w.I32(m_nSolverStatus);
    w.I32(m_nIterations);
    w.I32(m_nLpIterations);
    w.I32(m_nPasses);
    w.F64(m_dObjective);
    w.Strings(m_Messages);
    w.Strings(m_ColumnNames);
    w.Strings(m_StepBoundColumns);
    for (const auto* v : {&m_ColumnValues, &m_ReducedCosts, &m_UpperBounds, &m_LowerBounds, &m_StepBoundReducedCosts,
                          &m_PassObjectives})
        w.Doubles(*v);
    w.Strings(m_RowNames);
    // A count followed by one raw byte per row, the form Reader::Chars expects.
    w.U32(static_cast<std::uint32_t>(m_RowTypes.size()));
    w.bytes.append(m_RowTypes.begin(), m_RowTypes.end());
    for (const auto* v :
         {&m_ObjectiveCoefficients, &m_RowActivities, &m_RowDuals, &m_RowRhs, &m_RowRanges, &m_RowSlacks})
        w.Doubles(*v);
    // The total includes the length field itself, as both the frame assembler and Unpack require.
    const auto total = static_cast<std::uint32_t>(w.bytes.size());
    for (int k = 0; k < 4; ++k)
        w.bytes[static_cast<std::size_t>(k)] = static_cast<char>((total >> (8 * k)) & 0xFF);
    return w.bytes;
}

// Reads into a temporary and replaces this object only after all checks have passed, so a refused
// message leaves the object as it was.
bool CQLAVParallelSolveData::Unpack(std::string_view message, std::string& error)
{
    Reader r(message);
    const std::uint32_t total = r.U32("the length");
    if (r.ok && total != message.size())
    {
        error = "the length field says " + std::to_string(total) + " bytes, the message has " +
                std::to_string(message.size());
        return false;
    }
    // Need does not move the position, so the magic is compared directly at offset 4. A message
    // too short for it passes through here and is reported after the fields.
    if (r.Need(sizeof kMagic, "the magic") && std::memcmp(message.data() + 4, kMagic, sizeof kMagic) != 0)
    {
        error = "not a solve result (no QPSD magic)";
        return false;
    }
    // A message that failed above gives an empty body, which avoids a substr beyond its end. Byte
    // positions in the body's errors count from after the length and magic.
    Reader body(message.substr(r.ok ? 8 : message.size()));
    const std::uint32_t version = body.U32("the version");
    if (body.ok && version != kVersion)
    {
        error = "unknown solve result version " + std::to_string(version);
        return false;
    }
    CQLAVParallelSolveData d;
    d.m_strToken = body.Str("the token");
    d.m_nCase = body.I32("the case number");
    d.m_nStatus = body.I32("the status");
    d.m_nSolverStatus = body.I32("the solver status");
    d.m_nIterations = body.I32("the iterations");
    d.m_nLpIterations = body.I32("the LP iterations");
    d.m_nPasses = body.I32("the passes");
    d.m_dObjective = body.F64("the objective");
    d.m_Messages = body.Strings("the messages");
    d.m_ColumnNames = body.Strings("the column names");
    d.m_StepBoundColumns = body.Strings("the step-bound columns");
    d.m_ColumnValues = body.Doubles("the column values");
    d.m_ReducedCosts = body.Doubles("the reduced costs");
    d.m_UpperBounds = body.Doubles("the upper bounds");
    d.m_LowerBounds = body.Doubles("the lower bounds");
    d.m_StepBoundReducedCosts = body.Doubles("the step-bound reduced costs");
    d.m_PassObjectives = body.Doubles("the pass objectives");
    d.m_RowNames = body.Strings("the row names");
    d.m_RowTypes = body.Chars("the row types");
    d.m_ObjectiveCoefficients = body.Doubles("the objective coefficients");
    d.m_RowActivities = body.Doubles("the row activities");
    d.m_RowDuals = body.Doubles("the duals");
    d.m_RowRhs = body.Doubles("the right-hand sides");
    d.m_RowRanges = body.Doubles("the ranges");
    d.m_RowSlacks = body.Doubles("the slacks");
    // The header's error comes first, because a failed header makes the body fail too.
    if (!r.ok || !body.ok)
    {
        error = !r.ok ? r.what : body.what;
        return false;
    }
    if (body.Left() != 0)
    {
        error = std::to_string(body.Left()) + " bytes follow the last member";
        return false;
    }
    // An array may be left out entirely, but one that is present must have an entry for each name,
    // so that code indexing it by column or row stays in range. With 3 column names, 0 or 3 values
    // pass and 2 are refused.
    const std::size_t columns = d.m_ColumnNames.size(), rows = d.m_RowNames.size();
    for (const auto* v :
         {&d.m_ColumnValues, &d.m_ReducedCosts, &d.m_UpperBounds, &d.m_LowerBounds, &d.m_ObjectiveCoefficients})
        if (v->size() != columns && !v->empty())
        {
            error = "a column array differs in length from the column names";
            return false;
        }
    for (const auto* v : {&d.m_RowActivities, &d.m_RowDuals, &d.m_RowRhs, &d.m_RowRanges, &d.m_RowSlacks})
        if (v->size() != rows && !v->empty())
        {
            error = "a row array differs in length from the row names";
            return false;
        }
    // The step-bound costs have no such exception: they must match their names even when empty.
    if ((d.m_RowTypes.size() != rows && !d.m_RowTypes.empty()) ||
        d.m_StepBoundReducedCosts.size() != d.m_StepBoundColumns.size())
    {
        error = "the row types or step-bound costs differ in length from their names";
        return false;
    }
    // The log settings are not part of the message; without this the move would reset them to
    // those of the temporary.
    d.m_nTraceLevel = m_nTraceLevel;
    d.m_pLog = m_pLog;
    *this = std::move(d);
    if (m_pLog != nullptr && m_nTraceLevel >= 2)
        *m_pLog << "Unpacked the solve result of case " << m_nCase << "\n";
    return true;
}

// For callers that need no error text: the reason goes to the log, if one is set, whatever the
// trace level.
bool CQLAVParallelSolveData::Unpack(std::string_view message)
{
    std::string error;
    if (Unpack(message, error))
        return true;
    if (m_pLog != nullptr)
        *m_pLog << "A solve result was refused: " << error << "\n";
    return false;
}
