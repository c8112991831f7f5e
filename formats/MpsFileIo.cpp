/*
 * Reads MPS text into a CMpsFile, writes a matrix back as fixed-layout text, and reduces an
 * extended nonlinear (NEXF) model to a linear matrix at given factor values. ReadMpsFile and
 * ReadNexfFile load the text and pass it to ParseMpsText and ParseNexfText, which go through it
 * line by line with a current section that decides how a record is taken. ParseMpsText fills the
 * caller's matrix directly, while ParseNexfText collects into local lists and hands them over at
 * the end. The index a row gets while reading keeps its place in the file after sorting, and
 * FormatMpsText relies on it to pick the objective.
 */
#include "formats/MpsFileIo.h"

#include "formats/FixedFields.h"
#include "formats/NlpFile.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>

using namespace formats;

namespace
{

// Longest field ParseMpsText accepts. The number is also spelled out in its error message, so the
// two must change together.
constexpr std::size_t kMaxField = 255;

// Copies the characters, since a view has no terminating zero and the name has to outlive the text
// it points into.
CString NameOf(std::string_view field)
{
    return CString(std::string(field));
}

// A leading blank or tab marks a data line in MPS text. ParseNexfText has its own test, which
// accepts a blank but not a tab.
bool IsRecordLine(std::string_view line)
{
    return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

} // namespace

// The matrix is emptied before the file is opened, so a failed open leaves it empty but already
// carrying the new path.
BOOL ReadMpsFile(const CString& path, CMpsFile& matrix, CString& error, std::vector<CString>* notes)
{
    matrix.m_strFileName = path;
    matrix.DeleteAll();
    std::string text;
    if (!ReadWholeFile(path, text, error))
        return FALSE;
    return ParseMpsText(text, path, matrix, error, notes);
}

// Works in a single pass and sorts at the end. On a FALSE return the matrix holds the records read
// so far, still unsorted, so it must not be searched or used.
BOOL ParseMpsText(const std::string& text, const CString& path, CMpsFile& matrix, CString& error,
                  std::vector<CString>* notes)
{
    enum class Section
    {
        None,
        Rows,
        Columns,
        Sets,
        Rhs,
        Ranges,
        Bounds
    };
    matrix.m_strFileName = path;
    matrix.DeleteAll();
    Section section = Section::None;
    // Points at the column being filled, which m_Cols owns. Coefficient records append to it as
    // long as the column name stays the same.
    CMpsCol* current = nullptr;
    bool integerMarker = false;
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (line.empty() || line[0] == '*')
            continue; // empty and comment lines change nothing
        if (!IsRecordLine(line))
        {
            if (StartsWith(line, "ROWS"))
                section = Section::Rows;
            else if (StartsWith(line, "COLUMNS"))
                section = Section::Columns;
            else if (StartsWith(line, "SET"))
                section = Section::Sets;
            else if (StartsWith(line, "RHS"))
                section = Section::Rhs;
            else if (StartsWith(line, "RANGES"))
                section = Section::Ranges;
            else if (StartsWith(line, "BOUNDS"))
                section = Section::Bounds;
            else
            {
                // NAME and ENDATA land here as well. Reading does not stop at ENDATA: a later
                // section line would open a section again.
                section = Section::None;
                if (notes && !StartsWith(line, "NAME") && !StartsWith(line, "ENDATA"))
                {
                    const auto f = SplitFields(line);
                    notes->push_back(FileLineMessage(path, lineNo,
                                                     "section \"" + std::string(f.empty() ? line : f[0]) +
                                                         "\" is not read; its records are skipped"));
                }
            }
            continue;
        }
        // Skipped records leave before the field checks below, so a long field or a bad number in
        // a section that is not read cannot fail the file.
        if (section == Section::None || section == Section::Sets)
            continue;
        const auto f = SplitFields(line);
        if (f.empty())
            continue;
        for (const auto& field : f)
        {
            if (field.size() > kMaxField)
            {
                error = FileLineMessage(path, lineNo, "a field is longer than 255 characters");
                return FALSE;
            }
        }
        // Both helpers fill the error text themselves, so a caller just returns FALSE when one of
        // them answers false.
        auto need = [&](std::size_t n, const char* what)
        {
            if (f.size() >= n)
                return true;
            error = FileLineMessage(path, lineNo, std::string("record has too few fields for ") + what);
            return false;
        };
        auto number = [&](std::string_view field, double& v)
        {
            if (ParseDoubleField(field, v))
                return true;
            error = FileLineMessage(path, lineNo, "value \"" + std::string(field) + "\" is not a number");
            return false;
        };
        double v = 0;
        switch (section)
        {
        case Section::Rows:
            if (!need(2, "a row (type, name)"))
                return FALSE;
            // Just the first character of the type field is kept. The index is the list size
            // before the add, so it counts from 0 in file order and survives the sort below.
            matrix.m_Rows.Add(new CMpsRow(NameOf(f[1]), f[0][0], matrix.m_Rows.GetSize()));
            break;
        case Section::Columns:
            if (f.size() >= 3 && f[1] == "'MARKER'")
            {
                // The columns between the markers are the matrix's integer columns.
                if (f[2] == "'INTORG'")
                    integerMarker = true;
                else if (f[2] == "'INTEND'")
                    integerMarker = false;
                // Ends the current column, so the next record starts a new one and picks up the
                // changed integer flag even if it repeats the name from before the marker.
                current = nullptr;
                break;
            }
            // A marker line without its third field is passed over and leaves the integer flag
            // alone; without this test the three-field check below would refuse it.
            if (f.size() >= 2 && f[1] == "'MARKER'")
                break;
            if (!need(3, "a coefficient (column, row, value)") || !number(f[2], v))
                return FALSE;
            if (!current || current->m_strName.str() != f[0])
            {
                current = new CMpsCol(NameOf(f[0]), matrix.m_Cols.GetSize());
                current->m_bInteger = integerMarker;
                matrix.m_Cols.Add(current);
            }
            current->m_Values.Add(new CMpsRowVal(NameOf(f[1]), v, current->m_Values.GetSize()));
            break;
        case Section::Rhs:
        case Section::Ranges:
        {
            if (!need(3,
                      section == Section::Rhs ? "a right-hand side (set, row, value)" : "a range (set, row, value)") ||
                !number(f[2], v))
                return FALSE;
            auto& list = section == Section::Rhs ? matrix.m_Rhs : matrix.m_Ranges;
            list.Add(new CMpsRowVal(NameOf(f[1]), v, list.GetSize()));
            break;
        }
        case Section::Bounds:
        {
            const int type = MpsBoundTypeCode(std::string(f[0]).c_str());
            if (type < 0)
            {
                error = FileLineMessage(path, lineNo, "unknown bound type \"" + std::string(f[0]) + "\"");
                return FALSE;
            }
            // With exactly three fields and a type that may omit its value, v stays 0: "FR BND1 X"
            // gives a bound of 0 on X. A fourth field, when present, has to be a number even for
            // these types.
            if (!(MpsBoundValueOptional(type) && f.size() == 3))
            {
                if (!need(4, "a bound (type, set, column, value)") || !number(f[3], v))
                    return FALSE;
            }
            matrix.m_Bounds.Add(new CMpsBound(NameOf(f[2]), v, type, matrix.m_Bounds.GetSize()));
            break;
        }
        default: break;
        }
    }
    // Binary searches on these lists need them sorted. The indexes given while reading are not
    // renumbered, so they still tell the file order.
    matrix.m_Rows.Sort();
    matrix.m_Cols.Sort();
    matrix.m_Rhs.Sort();
    matrix.m_Ranges.Sort();
    matrix.m_Bounds.Sort();
    return TRUE;
}

namespace
{

// For names of up to nine characters the first starts in column 5, the second in column 15 and the
// value in column 25. The coefficient, right-hand side and range records share this layout.
void AppendValueRecord(std::string& out, const CString& a, const CString& b, const std::string& value)
{
    out += "    ";
    out += PadRight(a.str(), 9);
    out += ' ';
    out += PadRight(b.str(), 9);
    out += ' ';
    out += value;
    out += '\n';
}

} // namespace

// Gathers what the bounds say about a column, deletes the bounds of the columns that change, then
// adds their new ones; other columns keep their records untouched. It must not run twice on one
// matrix with discrete set: the SC value it writes is the minimum, which a second run would read
// as an upper bound.
void PrepareNexfBounds(CMpsFile& matrix, bool discrete, bool integerBounds)
{
    // A column's sides as its bounds give them, in the LP solvers' reading.
    struct Column
    {
        // The defaults are those of a column without bounds: 0 below, and 1e30 standing for no
        // upper bound.
        double lower = 0, upper = 1e30;
        bool binary = false, semiContinuous = false, integer = false;
    };
    std::unordered_map<std::string, Column> columns;
    // Records are applied in list order, so where two of them set the same side of a column the
    // later one wins.
    for (int i = 0; i < matrix.m_Bounds.GetSize(); ++i)
    {
        const CMpsBound& b = *matrix.m_Bounds[i];
        Column& c = columns[b.m_strColumn.str()];
        switch (b.m_nType)
        {
        case MPSBOUND_LO:
        case MPSBOUND_LI: c.lower = b.m_dValue; break;
        case MPSBOUND_UP:
        case MPSBOUND_UI: c.upper = b.m_dValue; break;
        case MPSBOUND_FX: c.lower = c.upper = b.m_dValue; break;
        case MPSBOUND_FR: c.lower = -1e30, c.upper = 1e30; break;
        case MPSBOUND_MI: c.lower = -1e30; break;
        case MPSBOUND_PL: c.upper = 1e30; break;
        case MPSBOUND_BV: c.binary = true; break;
        case MPSBOUND_SC:
            c.semiContinuous = true;
            c.upper = b.m_dValue;
            break;
        default: break;
        }
    }
    // This lookup may create an entry, so an integer column without any bound record still gets
    // one, with the default sides 0 and 1e30.
    if (discrete && integerBounds)
        for (int i = 0; i < matrix.m_Cols.GetSize(); ++i)
            if (matrix.m_Cols[i]->m_bInteger)
                columns[matrix.m_Cols[i]->m_strName.str()].integer = true;

    // The bounds of the columns that change, then their new bounds.
    auto changes = [&](const Column& c) { return c.binary ? !discrete : c.semiContinuous || c.integer; };
    // Goes backwards so that a deletion does not shift the records still to be visited. Binary is
    // tested before the other kinds in changes: with discrete set, a BV column between integer
    // markers keeps its BV bound and gets no LI.
    for (int i = matrix.m_Bounds.GetSize() - 1; i >= 0; --i)
    {
        const auto it = columns.find(matrix.m_Bounds[i]->m_strColumn.str());
        if (it != columns.end() && changes(it->second))
            matrix.m_Bounds.DeleteAt(i);
    }
    auto add = [&](const std::string& column, double value, int type)
    { matrix.m_Bounds.Add(new CMpsBound(CString(column), value, type, matrix.m_Bounds.GetSize())); };
    // The map gives its columns in no particular order, which is why the list has to be sorted
    // again after the additions.
    for (const auto& [name, c] : columns)
    {
        if (!changes(c))
            continue;
        // A binary column gets here just when discrete is off. UP 1 together with the default
        // lower bound 0 gives the relaxed range.
        if (c.binary)
        {
            add(name, 1, MPSBOUND_UP);
            continue;
        }
        // A positive minimum is dropped so that the relaxed column can reach 0: LO 5 with SC 40
        // becomes UP 40 alone. A negative lower bound is kept, since dropping it would cut off
        // part of the range.
        if (c.semiContinuous && !discrete)
        {
            if (c.lower < 0)
                add(name, c.lower, MPSBOUND_LO);
            add(name, c.upper, MPSBOUND_UP);
            continue;
        }
        // The two values change places: LO 5 with SC 40 becomes UP 40 with SC 5.
        if (c.semiContinuous)
        {
            add(name, c.upper, MPSBOUND_UP);
            add(name, c.lower, MPSBOUND_SC);
            continue;
        }
        // LI is written even at 0, because it is what makes the column integer. A column without
        // bounds gets LI 0 alone, one with UP 12 gets LI 0 and UI 12, and one with FX 3 gets LI 3
        // and UI 3.
        add(name, c.lower, MPSBOUND_LI);
        if (c.upper < 1e30)
            add(name, c.upper, MPSBOUND_UI);
    }
    matrix.m_Bounds.Sort();
}

std::string FormatMpsText(const CMpsFile& m, const char* name)
{
    std::string out;
    out += "NAME          ";
    out += name;
    out += "\nROWS\n";
    // The objective first: the free row read first (OBJFN in the engine's
    // matrix and in a NEXF file), since MPS readers take the first free row
    // as the objective; the others in list order.
    int objective = -1;
    // The list is sorted by name, so its order says nothing about the file; the lowest index among
    // the 'N' rows does. With free rows COST at index 4 and OBJFN at index 0, OBJFN is chosen
    // although COST comes first in the list.
    for (int i = 0; i < m.m_Rows.GetSize(); ++i)
        if (m.m_Rows[i]->m_cType == 'N' && (objective < 0 || m.m_Rows[i]->m_nIndex < m.m_Rows[objective]->m_nIndex))
            objective = i;
    auto writeRow = [&](const CMpsRow* r)
    {
        out += ' ';
        out += r->m_cType;
        out += "  ";
        out += PadRight(r->m_strName.str(), 9);
        out += '\n';
    };
    if (objective >= 0)
        writeRow(m.m_Rows[objective]);
    // Without a free row objective is still -1, so no row is left out here.
    for (int i = 0; i < m.m_Rows.GetSize(); ++i)
        if (i != objective)
            writeRow(m.m_Rows[i]);
    out += "COLUMNS\n";
    for (int i = 0; i < m.m_Cols.GetSize(); ++i)
    {
        const CMpsCol* c = m.m_Cols[i];
        for (int k = 0; k < c->m_Values.GetSize(); ++k)
        {
            const CMpsRowVal* v = c->m_Values[k];
            // The rounding matters for matrices from ParseNexfText too, where a coefficient may be
            // a sum formed in double precision. Right-hand sides, ranges and bounds are passed on
            // without this rounding.
            AppendValueRecord(out, c->m_strName, v->m_strName,
                              FormatNexfValue(static_cast<double>(ToNearestFloat(v->m_dValue))));
        }
    }
    out += "RHS\n";
    for (int i = 0; i < m.m_Rhs.GetSize(); ++i)
        AppendValueRecord(out, "RHS1", m.m_Rhs[i]->m_strName, FormatNexfValue(m.m_Rhs[i]->m_dValue));
    out += "RANGES\n";
    for (int i = 0; i < m.m_Ranges.GetSize(); ++i)
        AppendValueRecord(out, "BND1", m.m_Ranges[i]->m_strName, FormatNexfValue(m.m_Ranges[i]->m_dValue));
    out += "BOUNDS\n";
    for (int i = 0; i < m.m_Bounds.GetSize(); ++i)
    {
        const CMpsBound* b = m.m_Bounds[i];
        // A code without a text is written as "NA". The value is written for all types, so an FR
        // bound read without one comes out with 0.
        const char* type = MpsBoundTypeText(b->m_nType);
        out += ' ';
        out += PadLeft(type ? type : "NA", 2);
        out += ' ';
        out += PadRight("BND1", 9);
        out += ' ';
        out += PadRight(b->m_strColumn.str(), 9);
        out += ' ';
        out += FormatNexfValue(b->m_dValue);
        out += '\n';
    }
    out += "ENDATA\n";
    return out;
}

BOOL WriteNexfAsMps(const CString& path, const CMpsFile& matrix, CString& error)
{
    return WriteWholeFile(path, FormatMpsText(matrix), error) ? TRUE : FALSE;
}

// --- NEXF -------------------------------------------------------------------

namespace
{

// The length is tested first, which also keeps GetAt away from an empty name. "QABCDEFGH" has 9
// characters and does not match; "QABCDEFGHI" has 10 and does.
bool IsLongQName(const CString& name)
{
    return name.GetLength() >= 10 && name.GetAt(0) == 'Q';
}
bool IsSoftBound(const CString& name)
{
    return StartsWith(name.str(), "SOFTBND");
}

} // namespace

// Looks names up by binary search, so the list must be sorted before the call. Unlike the model
// parser it passes over lines it cannot read without a message, and when a name occurs twice the
// later value stays.
BOOL ReadNexfSolutionValues(const CString& path, CRecordArray<CNLPCol>& initials)
{
    std::string text;
    CString error;
    if (!ReadWholeFile(path, text, error))
        return FALSE;
    const auto lines = SplitLines(text);
    // Starts at the third line, past the two header lines.
    for (std::size_t i = 2; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        if (line.empty() || line[0] == '*' || line[0] == '$')
            continue;
        // The name ends at the first blank, or at the first tab in a line without one.
        std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            blank = line.find('\t');
        if (blank == std::string_view::npos)
            continue;
        double v = 0;
        if (!ParseDoubleField(line.substr(blank + 1), v))
            continue;
        if (CNLPCol* c = initials.BinarySearch(CNLPCol(NameOf(line.substr(0, blank)))))
            c->m_dInitial = v;
    }
    return TRUE;
}

namespace
{

// Multiplies the coefficient by the factor's value: the initial value if the list has the name,
// else its FX bound, else nothing changes. With coefficient 2.5 and an initial value of 4 the
// result is 10; for a factor found in neither list it stays 2.5. Both lists must be sorted.
double FactorValue(const CString& factor, double coefficient, const CRecordArray<CNLPCol>& initials,
                   const CRecordArray<CMpsBound>& qBounds)
{
    if (const CNLPCol* c = initials.BinarySearch(CNLPCol(factor)))
        return coefficient * c->m_dInitial;
    if (const CMpsBound* b = qBounds.BinarySearch(CMpsBound(factor, 0, MPSBOUND_FX, 0)))
        return coefficient * b->m_dValue;
    return coefficient;
}

} // namespace

BOOL ReadNexfFile(const CString& path, CMpsFile& matrix, const CString& initialValuesPath, CString& error,
                  const NexfReadOptions& options)
{
    std::string text;
    if (!ReadWholeFile(path, text, error))
        return FALSE;
    return ParseNexfText(text, path, matrix, initialValuesPath, error, options);
}

// Terms are stored unevaluated during the pass, because the bounds and initial values they depend
// on may come later in the file. Names, rows and coefficients are worked out after the last line.
// A damaged record returns before the caller's matrix is touched.
BOOL ParseNexfText(const std::string& text, const CString& path, CMpsFile& matrix, const CString& initialValuesPath,
                   CString& error, const NexfReadOptions& options)
{
    enum class Section
    {
        None,
        XLinear,
        Sets,
        Rhs,
        Ranges,
        Bounds,
        Initial,
        Nonlinear
    };
    // Serves as owner of the rows, initial values and "Q" bounds while the conversion runs; the
    // references below point into it.
    CNLPFile work;
    work.m_strFileName = path;
    CRecordArray<CNLPRow>& rows = work.m_NlpRows;
    CRecordArray<CNLPCol>& initials = work.m_NlpCols;
    CRecordArray<CMpsBound>& qBounds = work.m_Bounds;
    // The matrix gains its right-hand sides, ranges and bounds only when the
    // whole file has been read.
    CRecordArray<CMpsRowVal> rhs, ranges;
    // Each row's place in the file (its first term), kept as its index: the
    // first free row read is the objective.
    std::unordered_map<std::string, int> firstSeen;
    CRecordArray<CMpsBound> bounds;

    Section section = Section::None;
    CNLPRow* current = nullptr;
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (line.empty() && options.emptyLineEndsSection)
        {
            section = Section::None;
            continue;
        }
        if (line.empty() || line[0] == '$')
            continue; // empty and comment lines change nothing
        // A line that starts with a tab is taken as a section line here, and since it matches no
        // keyword it switches the section off.
        if (line[0] != ' ')
        {
            if (StartsWith(line, "XLINEAR"))
                section = Section::XLinear;
            else if (StartsWith(line, "SETS"))
                section = Section::Sets;
            else if (StartsWith(line, "RHS"))
                section = Section::Rhs;
            else if (StartsWith(line, "RANGES"))
                section = Section::Ranges;
            else if (StartsWith(line, "BOUNDS"))
                section = Section::Bounds;
            else if (StartsWith(line, "INITIAL"))
                section = Section::Initial;
            else if (StartsWith(line, "NONLINEAR"))
                section = Section::Nonlinear;
            else
                section = Section::None;
            continue;
        }
        auto fail = [&](const std::string& what)
        {
            error = FileLineMessage(path, lineNo, what);
            return FALSE;
        };
        // Splits the line from the given offset; an offset past its end gives no fields. A line of
        // blanks alone therefore fails as a damaged record in the sections that are read.
        auto fields = [&](std::size_t from)
        {
            // Only blanks separate NEXF fields; a tab is part of a field.
            std::vector<std::string_view> f;
            std::size_t p = from;
            while (p < line.size())
            {
                while (p < line.size() && line[p] == ' ')
                    ++p;
                const std::size_t b = p;
                while (p < line.size() && line[p] != ' ')
                    ++p;
                if (p > b)
                    f.push_back(line.substr(b, p - b));
            }
            return f;
        };
        double v = 0;
        switch (section)
        {
        case Section::XLinear:
        {
            // The character after the leading blank is the row type, and the fields start behind
            // it: " N OBJFN 1.5 X" gives type N and the fields OBJFN, 1.5 and X.
            const auto f = fields(2);
            if (line.size() < 2 || f.size() < 3)
                return fail("a linear term needs a row type, a row name, a coefficient and a column name");
            if (!ParseDoubleField(f[1], v))
                return fail("coefficient \"" + std::string(f[1]) + "\" is not a number");
            const CString rowName = NameOf(f[0]);
            // Consecutive terms of one row share a record. A row that is taken up again after
            // another one gets a second record of the same name, and the two are merged further
            // down.
            if (!current || current->m_strName != rowName)
            {
                current = new CNLPRow(rowName, line[1]);
                rows.Add(current);
                // emplace leaves an existing entry alone, so a row taken up again keeps its first
                // number and uses up no new one.
                firstSeen.emplace(rowName.str(), static_cast<int>(firstSeen.size()));
            }
            // Fields four and five name up to two factors that multiply the coefficient; further
            // fields are ignored.
            auto* term = new CNLPColVal(NameOf(f[2]), v);
            if (f.size() > 3)
                term->m_strVar1 = NameOf(f[3]);
            if (f.size() > 4)
                term->m_strVar2 = NameOf(f[4]);
            current->m_Values.Add(term);
            break;
        }
        case Section::Rhs:
        case Section::Ranges:
        {
            const auto f = fields(0);
            if (f.size() < 3)
                return fail("record has too few fields (set, row, value)");
            if (!ParseDoubleField(f[2], v))
                return fail("value \"" + std::string(f[2]) + "\" is not a number");
            const CString rowName = NameOf(f[1]);
            if (section == Section::Rhs && !IsLongQName(rowName))
                rhs.Add(new CMpsRowVal(rowName, v, 0));
            else if (section == Section::Ranges)
                ranges.Add(new CMpsRowVal(rowName, v, 0));
            break;
        }
        case Section::Bounds:
        {
            const auto f = fields(0);
            const int type = f.empty() ? -1 : MpsBoundTypeCode(std::string(f[0]).c_str());
            if (type < 0)
                return fail("unknown bound type \"" + std::string(f.empty() ? std::string_view() : f[0]) + "\"");
            if (f.size() < 4 && !(f.size() == 3 && MpsBoundValueOptional(type)))
                return fail("record has too few fields (type, set, column, value)");
            if (f.size() >= 4 && !ParseDoubleField(f[3], v))
                return fail("value \"" + std::string(f[3]) + "\" is not a number");
            // Here a leading "Q" is enough, whatever the length of the name, unlike the
            // ten-character rule for rows.
            const CString column = NameOf(f[2]);
            (column.GetLength() > 0 && column.GetAt(0) == 'Q' ? qBounds : bounds)
                .Add(new CMpsBound(column, v, type, 0));
            break;
        }
        case Section::Initial:
        {
            // The second and third characters of the line are passed over unread, so the column
            // name is looked for from the fourth on.
            const auto f = fields(3);
            if (f.size() < 2)
                return fail("an initial value needs a column name and a value");
            if (!ParseDoubleField(f[1], v))
                return fail("value \"" + std::string(f[1]) + "\" is not a number");
            initials.Add(new CNLPCol(NameOf(f[0]), v, true));
            break;
        }
        default: break;
        }
    }
    // These sorts must come before everything below: merging needs rows of one name side by side,
    // and the lookups of initial values and "Q" bounds are binary searches.
    rows.Sort();
    initials.Sort();
    qBounds.Sort();
    // The result is ignored on purpose of the flow: if the file cannot be read, the initial values
    // from the model stay in force.
    if (!initialValuesPath.IsEmpty())
        ReadNexfSolutionValues(initialValuesPath, initials);

    // Columns: every column name of a term, sorted and unique.
    std::vector<CString> names;
    // Terms of the long "Q" rows are included, so a column used just in those rows still appears
    // in the matrix, without coefficients.
    for (int r = 0; r < rows.GetSize(); ++r)
        for (int k = 0; k < rows[r]->m_Values.GetSize(); ++k)
            if (!IsSoftBound(rows[r]->m_Values[k]->m_strColumn))
                names.push_back(rows[r]->m_Values[k]->m_strColumn);
    // unique removes equal neighbours alone, so the names have to be sorted first.
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return CompareMatrixNames(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end(), [](const CString& a, const CString& b) { return a == b; }),
                names.end());
    CRecordArray<CMpsCol> cols;
    for (const CString& n : names)
        cols.Add(new CMpsCol(n, cols.GetSize()));

    // Rows and coefficients, rows in name order (rows of one name merged).
    CRecordArray<CMpsRow> outRows;
    CString lastRow;
    bool haveLast = false, skipRow = false;
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        const CNLPRow* row = rows[r];
        if (IsSoftBound(row->m_strName))
            continue;
        // The first record of a name creates the matrix row and gives it its type; later ones of
        // that name add their terms. skipRow stays set across them, so a left-out row is left out
        // whole.
        if (!haveLast || row->m_strName != lastRow)
        {
            lastRow = row->m_strName;
            haveLast = true;
            skipRow = IsLongQName(row->m_strName);
            if (!skipRow)
                outRows.Add(new CMpsRow(row->m_strName, row->m_cType, firstSeen.at(row->m_strName.str())));
        }
        if (skipRow)
            continue;
        for (int k = 0; k < row->m_Values.GetSize(); ++k)
        {
            const CNLPColVal* term = row->m_Values[k];
            if (IsSoftBound(term->m_strColumn))
                continue;
            double coefficient = term->m_dValue;
            if (!term->m_strVar1.IsEmpty())
            {
                // The second factor is applied to the result of the first: coefficient 2 with
                // factor values 3 and 4 becomes 6, then 24.
                coefficient = FactorValue(term->m_strVar1, coefficient, initials, qBounds);
                if (!term->m_strVar2.IsEmpty())
                    coefficient = FactorValue(term->m_strVar2, coefficient, initials, qBounds);
            }
            CMpsCol* col = cols.BinarySearch(CMpsCol(term->m_strColumn));
            if (!col)
            {
                col = new CMpsCol(term->m_strColumn, cols.GetSize());
                cols.Add(col);
                cols.Sort();
            }
            // Terms that name the same column in the same row are added up, for example 1.5 and
            // 2.25 to 3.75, so a column holds one value per row.
            if (CMpsRowVal* existing = col->FindValue(row->m_strName))
                existing->m_dValue += coefficient;
            else
                col->m_Values.Add(new CMpsRowVal(row->m_strName, static_cast<double>(ToNearestFloat(coefficient)),
                                                 col->m_Values.GetSize()));
        }
    }

    // Hand everything over to the caller's matrix.
    auto move = [](auto& from, auto& to)
    {
        for (int i = 0; i < from.GetSize(); ++i)
            to.Add(from[i]);
        // Empties the source without deleting the records, which now belong to the target list.
        // Without it both lists would own the same records.
        from.RemoveAll();
    };
    // First change to the caller's matrix. No record can be refused from here on, so the matrix
    // gets the whole conversion or none of it.
    move(outRows, matrix.m_Rows);
    move(cols, matrix.m_Cols);
    move(rhs, matrix.m_Rhs);
    move(ranges, matrix.m_Ranges);
    move(bounds, matrix.m_Bounds);
    return TRUE;
}
