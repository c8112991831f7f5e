// The NEXF reader of the problem store. The file is read in two passes: the
// first splits it into records by section (sections may come in any order,
// lines end in LF or CR LF, a nonlinearity line may go on over continuation
// lines), the second builds the store: terms first, since they name the rows
// and columns, then right-hand sides, ranges, bounds (later ones override per
// side), sets, temporary bounds, initial values and options.
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

enum class Section
{
    None,
    XLinear,
    NonLinear,
    Rhs,
    Ranges,
    Bounds,
    Sets,
    TempBounds,
    Initial,
    XOption,
};

// One data line, with its continuation lines joined in. The type is the character in the second
// column and is used only for XLINEAR and NONLINEAR records.
struct Record
{
    Section section;
    int line;
    char type; // the row type of a term, the relation of a nonlinearity
    std::vector<std::string> fields;
};

bool SectionOf(std::string_view keyword, Section& section)
{
    static const std::pair<std::string_view, Section> kSections[] = {
        {"NAME", Section::None},           {"XTNDFMT", Section::None},
        {"ENDATA", Section::None},         {"XLINEAR", Section::XLinear},
        {"NONLINEAR", Section::NonLinear}, {"RHS", Section::Rhs},
        {"RANGES", Section::Ranges},       {"BOUNDS", Section::Bounds},
        {"SETS", Section::Sets},           {"TEMPBOUNDS", Section::TempBounds},
        {"INITIAL", Section::Initial},     {"XOPTION", Section::XOption},
    };
    for (const auto& [name, s] : kSections)
        if (keyword == name)
        {
            section = s;
            return true;
        }
    return false;
}

// Runs of blanks and tabs separate fields, so no field is ever empty and a blank text gives none.
// CQVTReader calls it as ::Split, because its own Split hides this one.
std::vector<std::string> Split(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size())
    {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
            ++p;
        const std::size_t b = p;
        while (p < text.size() && text[p] != ' ' && text[p] != '\t')
            ++p;
        if (p > b)
            out.emplace_back(text.substr(b, p - b));
    }
    return out;
}

// A sign needs a digit after it: -1 and +1 pass, a lone - does not. BuildNonLinearity uses this to
// tell a coefficient from a label.
bool IsInteger(const std::string& text)
{
    std::size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Brings file limits to the store's infinity: 1e30 becomes 1e20, -1e30 becomes -1e20.
double Clip(double v)
{
    if (v >= 1e20)
        return kQvtInfinity;
    if (v <= -1e20)
        return -kQvtInfinity;
    return v;
}

} // namespace

class CQVTReader
{
public:
    CQVTReader(IQVTMgr& store, const std::string& path) : m_store(store), m_path(path) {}

    bool Read(const std::string& text, std::string& error)
    {
        // Build may have added rows and terms before it fails, so the store is emptied and no
        // partial model remains.
        if (!Split(text, error) || !Build(error))
        {
            m_store.ClearProblem();
            return false;
        }
        return true;
    }

private:
    std::string Where(int line) const { return m_path + "(" + std::to_string(line) + "): "; }

    // First pass, which checks only the layout and does not touch the store. While continuing is
    // true, the last nonlinearity line still waits for arguments, and nothing but an empty line or
    // a comment may come between.
    bool Split(const std::string& text, std::string& error)
    {
        Section section = Section::None;
        bool continuing = false;
        std::istringstream in(text);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line))
        {
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '$' || line[0] == '*')
                continue;
            // Text in the first column is a section header, so data lines must start with a blank
            // or tab. Further words on the header line are ignored.
            if (line[0] != ' ' && line[0] != '\t')
            {
                const auto words = ::Split(line);
                if (continuing || !SectionOf(words[0], section))
                {
                    error = Where(lineNo) +
                            (continuing ? "a continuation line is missing" : "unknown section \"" + words[0] + "\"");
                    return false;
                }
                if (words[0] == "ENDATA")
                    break;
                continue;
            }
            if (section == Section::None)
            {
                error = Where(lineNo) + "a data line outside any section";
                return false;
            }
            if (section == Section::NonLinear && line.size() > 1 && line[1] == ' ')
            {
                // A continuation line: three more arguments at most, "\" when it goes on.
                if (!continuing)
                {
                    error = Where(lineNo) + "a continuation line without its nonlinearity line";
                    return false;
                }
                auto more = ::Split(line);
                continuing = !more.empty() && more.back() == "\\";
                if (continuing)
                    more.pop_back();
                auto& args = m_records.back().fields;
                args.insert(args.end(), more.begin(), more.end());
                continue;
            }
            if (continuing)
            {
                error = Where(lineNo) + "a continuation line is missing";
                return false;
            }
            Record r{section, lineNo, line.size() > 1 ? line[1] : ' ', {}};
            // For term lines the first two columns are cut off, so the type does not turn up as a
            // field: " E CAP 2.5 X" gives type E and fields CAP, 2.5, X. Other sections split the
            // whole line, so " UP BND X 10" keeps UP as its first field. The min keeps substr from
            // throwing on a one-character line.
            r.fields = ::Split(section == Section::XLinear || section == Section::NonLinear
                                   ? std::string_view(line).substr(std::min<std::size_t>(2, line.size()))
                                   : std::string_view(line));
            if (section == Section::NonLinear && !r.fields.empty() && r.fields.back() == "\\")
            {
                r.fields.pop_back();
                continuing = true;
            }
            m_records.push_back(std::move(r));
        }
        if (continuing)
        {
            error = Where(lineNo) + "a continuation line is missing at the end of the file";
            return false;
        }
        return true;
    }

    // Second pass: one sweep over all records per section, in file order within it. Terms must
    // come first because only they create rows and columns; the later sections just look names up.
    // Errors follow the same order, so a bad term is reported before a bad bound that stands
    // earlier in the file.
    bool Build(std::string& error)
    {
        for (Section s : {Section::XLinear, Section::NonLinear, Section::Rhs, Section::Ranges, Section::Bounds,
                          Section::Sets, Section::TempBounds, Section::Initial, Section::XOption})
            for (const Record& r : m_records)
                if (r.section == s && !BuildRecord(r, error))
                    return false;
        return true;
    }

    bool Fail(const Record& r, const std::string& what, std::string& error)
    {
        error = Where(r.line) + what;
        return false;
    }

    bool Number(const Record& r, const std::string& text, double& value, std::string& error)
    {
        if (ParseQvtNumber(text, value))
            return true;
        return Fail(r, "\"" + text + "\" is not a number", error);
    }

    // Adds the column when it is new. The quality mark is only ever set, so a Q column used once
    // as a factor stays marked wherever else it appears.
    int Column(const std::string& name, bool quality)
    {
        const int j = m_store.AddColumn(name);
        if (quality && !name.empty() && name[0] == 'Q')
            m_store.m_Columns[j].m_bQuality = true;
        return j;
    }

    // Gives -1 for a row that no term has named; callers skip the entry and go on, so it is not an
    // error. The set limits the note to one per name.
    int KnownRow(const Record& r, const std::string& name)
    {
        const int i = m_store.FindRow(name);
        if (i < 0 && m_unknownRows.insert(name).second)
            m_store.Log(Where(r.line) + "row \"" + name + "\" has no terms: its entries are ignored");
        return i;
    }

    int KnownColumn(const Record& r, const std::string& name)
    {
        const int j = m_store.FindColumn(name);
        if (j < 0 && m_unknownColumns.insert(name).second)
            m_store.Log(Where(r.line) + "column \"" + name + "\" has no terms: its entries are ignored");
        return j;
    }

    bool BuildRecord(const Record& r, std::string& error)
    {
        const auto& f = r.fields;
        double v = 0;
        switch (r.section)
        {
        case Section::XLinear:
        {
            if (f.size() < 3 || std::string_view("NELG").find(r.type) == std::string_view::npos)
                return Fail(r, "a term needs a row type (N, E, L, G), a row, a coefficient and a column", error);
            if (!Number(r, f[1], v, error))
                return false;
            // The fields are row, coefficient, column and up to two factors: " L CAP 2.5 X QA"
            // adds 2.5 × X × QA to row CAP and marks QA as a quality. The first term of a row
            // settles its type. Repeated entries are stored as separate terms, not summed.
            CQVTTerm t;
            t.m_nRow = m_store.AddRow(f[0], r.type);
            t.m_dCoef = v;
            t.m_nColumn = Column(f[2], false);
            if (f.size() > 3)
                t.m_nFactor1 = Column(f[3], true);
            if (f.size() > 4)
                t.m_nFactor2 = Column(f[4], true);
            m_store.m_Terms.push_back(t);
            return true;
        }
        case Section::NonLinear: return BuildNonLinearity(r, error);
        case Section::Rhs:
        case Section::Ranges:
        {
            if (f.size() < 2)
                return Fail(r, "an entry needs a row and a value", error);
            // Value and row are taken from the end of the line, so the set name in front may be
            // missing: "RHS CAP 10" and "CAP 10" read alike. A repeated row takes the last value.
            if (!Number(r, f.back(), v, error))
                return false;
            const int i = KnownRow(r, f[f.size() - 2]);
            if (i < 0)
                return true;
            CQVTRow& row = m_store.m_Rows[i];
            if (r.section == Section::Rhs)
                row.m_dRhs = v;
            else
            {
                row.m_dRange = v;
                row.m_bHasRange = true;
            }
            return true;
        }
        case Section::Bounds:
        case Section::TempBounds: return BuildBound(r, error);
        case Section::Sets:
        {
            if (f.size() < 3)
                return Fail(r, "a set entry needs a type, a set and a column", error);
            const int j = KnownColumn(r, f[2]);
            if (j < 0)
                return true;
            if (f[0] == "DP")
                m_store.m_Columns[j].m_bDerived = true;
            for (CQVTSet& s : m_store.m_Sets)
                if (s.m_strType == f[0] && s.m_strName == f[1])
                {
                    // Members keep file order, on which the meaning of a CS set rests: its first
                    // member is the column.
                    s.m_Members.push_back(j);
                    return true;
                }
            m_store.m_Sets.push_back(CQVTSet{f[0], f[1], {j}});
            return true;
        }
        case Section::Initial:
        {
            if (f.size() < 2)
                return Fail(r, "an initial value needs a column and a value", error);
            if (!Number(r, f.back(), v, error))
                return false;
            const int j = KnownColumn(r, f[f.size() - 2]);
            if (j >= 0)
            {
                m_store.m_Columns[j].m_dValue = v;
                m_store.m_Columns[j].m_bHasValue = true;
            }
            return true;
        }
        case Section::XOption:
            if (f.empty())
                return Fail(r, "an option needs a keyword", error);
            m_store.SetListOption(f[0], f.size() > 1 ? f[1] : "");
            return true;
        default: return true;
        }
    }

    // Applies one BOUNDS or TEMPBOUNDS line. Each type moves only the sides it concerns, so UP 10
    // followed by LO 2 gives [2, 10].
    bool BuildBound(const Record& r, std::string& error)
    {
        const auto& f = r.fields;
        if (f.empty())
            return Fail(r, "a bound needs a type", error);
        const std::string& type = f[0];
        static const std::set<std::string> kValueless = {"FR", "MI", "PL", "BV"};
        static const std::set<std::string> kTypes = {"UP", "LO", "FX", "FR", "MI", "PL", "BV", "LI", "UI", "SC"};
        if (kTypes.count(type) == 0)
            return Fail(r, "unknown bound type \"" + type + "\"", error);
        const bool valueless = kValueless.count(type) != 0;
        // Types without a value may drop the set name: "FR X" and "FR BND X" both pass. The others
        // need all four fields, so "UP X 10" is refused.
        if (f.size() < (valueless ? 3u : 4u) && !(valueless && f.size() == 2))
            return Fail(r, "a bound needs a type, a set, a column and a value", error);
        double v = 0;
        const bool hasValue = !valueless && f.size() >= 4;
        if (hasValue && !Number(r, f[3], v, error))
            return false;
        const int j = KnownColumn(r, f.size() >= 3 ? f[2] : f[1]);
        if (j < 0)
            return true;
        CQVTColumn& c = m_store.m_Columns[j];
        v = Clip(v);
        // The column is marked for any type, but only LO, UP and FX set a temporary side. The
        // permanent bounds and the kind stay as they are.
        if (r.section == Section::TempBounds)
        {
            c.m_bTempBound = true;
            if (type == "LO" || type == "FX")
                c.m_dTempLower = v;
            if (type == "UP" || type == "FX")
                c.m_dTempUpper = v;
            return true;
        }
        if (type == "UP" || type == "UI")
            c.m_dUpper = v;
        else if (type == "LO" || type == "LI")
            c.m_dLower = v;
        else if (type == "FX")
            c.m_dLower = c.m_dUpper = v;
        else if (type == "FR")
            c.m_dLower = -kQvtInfinity, c.m_dUpper = kQvtInfinity;
        else if (type == "MI")
            c.m_dLower = -kQvtInfinity;
        else if (type == "PL")
            c.m_dUpper = kQvtInfinity;
        else if (type == "BV")
            c.m_dLower = 0, c.m_dUpper = 1;
        else if (type == "SC")
            c.m_dLower = v; // the minimum when the column is on; its UP line gives the maximum
        // S outlasts LI and UI, so an integer bound does not undo a semi-continuous column; BV and
        // SC replace any kind. The other types leave the kind alone.
        if (type == "LI" || type == "UI")
            c.m_cKind = c.m_cKind == 'S' ? 'S' : 'I';
        else if (type == "BV")
            c.m_cKind = 'B';
        else if (type == "SC")
            c.m_cKind = 'S';
        return true;
    }

    bool BuildNonLinearity(const Record& r, std::string& error)
    {
        // row, [label], coefficient, arguments: a blank label leaves the
        // coefficient in the label's place.
        const auto& f = r.fields;
        if (f.size() < 2)
            return Fail(r, "a nonlinearity needs a row, a label, a coefficient and its arguments", error);
        // An integer in the second field means the label is blank. "BAL DORF1 -1 X Y" has its
        // coefficient in f[2] and its arguments from f[3]; "BAL -1 X" has them one place earlier.
        const bool blankLabel = IsInteger(f[1]);
        const std::size_t first = blankLabel ? 2 : 3;
        if (!blankLabel && (f.size() < 3 || !IsInteger(f[2])))
            return Fail(r, "the coefficient of a nonlinearity must be 1 or -1", error);
        const int sign = std::stoi(f[first - 1]) < 0 ? -1 : 1;
        std::vector<std::string> args(f.begin() + static_cast<std::ptrdiff_t>(std::min(first, f.size())), f.end());
        if (args.empty())
            return Fail(r, "a nonlinearity needs at least one argument", error);
        // A relation other than E, L or G makes a new row E. A row already known from XLINEAR
        // keeps its type, as those records are built first.
        const int row =
            m_store.AddRow(f[0], std::string_view("ELG").find(r.type) != std::string_view::npos ? r.type : 'E');
        if (blankLabel)
        {
            // Without a label the term is linear in its first argument: "BAL -1 X" adds -1 × X.
            // This needs no factory, so the factory is checked only afterwards.
            m_store.m_Terms.push_back(CQVTTerm{row, Column(args[0], false), -1, -1, static_cast<double>(sign)});
            return true;
        }
        NonLinearityFactoryBase* factory = m_store.m_pFactory;
        if (factory == nullptr)
            return Fail(r, "no nonlinearity factory for label \"" + f[1] + "\"", error);
        CQVTNonLinearityTerm term;
        term.m_nRow = row;
        term.m_strLabel = f[1];
        term.m_nSign = sign;
        term.m_Args = args;
        // Arguments that name no column yet are added as columns, so each has a valid index here.
        for (const std::string& a : args)
            term.m_ArgColumns.push_back(Column(a, false));
        std::string why;
        std::unique_ptr<NonLinearity> object = MakeNonLinearityObject(*factory, f[1], args, why);
        if (!object)
            return Fail(r, why, error);
        // The object gets its row and arguments while object and term are still held here; the two
        // moves below give both away.
        object->AttachTerm(f[0], term.m_Args, term.m_ArgColumns);
        term.m_pObject = std::move(object);
        m_store.m_NonLins.push_back(std::move(term));
        return true;
    }

    IQVTMgr& m_store;
    std::string m_path;
    std::vector<Record> m_records;
    std::set<std::string> m_unknownRows;
    std::set<std::string> m_unknownColumns;
};

// The arguments of a wrapped equation are v, w, then those of f: with v, w, a, b the factory
// builds f from a and b only. BuildNonLinearity still keeps all four in the term.
std::unique_ptr<NonLinearity> MakeNonLinearityObject(NonLinearityFactoryBase& factory, const std::string& label,
                                                     const std::vector<std::string>& args, std::string& error)
{
    std::unique_ptr<NonLinearity> object;
    if (label.rfind(kWrapEquation, 0) == 0)
    {
        // v - f(a...) with the collector w, f from the label after the prefix.
        if (args.size() < 3)
        {
            error = "a " + std::string(kWrapEquation) + " term needs a variable, a collector and arguments";
            return nullptr;
        }
        const std::string inner = label.substr(std::string_view(kWrapEquation).size());
        std::unique_ptr<NonLinearity> function =
            factory.CreateByName(inner, std::vector<std::string>(args.begin() + 2, args.end()));
        if (!function)
        {
            error = "unknown nonlinearity label \"" + inner + "\"";
            return nullptr;
        }
        object = std::make_unique<CWrappedEquation>(std::move(function));
    }
    else
        object = factory.CreateByName(label, args);
    if (!object)
        error = "unknown nonlinearity label \"" + label + "\"";
    return object;
}

// The path serves only for the messages. The factory must be set before the call if the text has
// labelled nonlinearities. An empty text succeeds and leaves an empty store.
bool IQVTMgr::LoadNexfText(const std::string& text, const std::string& path, std::string& error)
{
    ClearProblem();
    CQVTReader reader(*this, path);
    return reader.Read(text, error);
}

bool IQVTMgr::LoadNexf(const std::string& path, std::string& error)
{
    // Binary mode leaves CR LF as it is, and the reader strips the CR itself. A file that cannot
    // be opened fails before the store is cleared, so the former problem stays.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadNexfText(text.str(), path, error);
}
