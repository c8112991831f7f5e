/*
 * Writes flowsheet data as fixed-column text and reads such text back, in a short, an extended and
 * a periodic layout. The writers build the whole text in memory: header lines, then sections
 * opened by a keyword line, then ENDATA. Reading refuses binary text, checks the header, hands it
 * to the sink and only then feeds the body line by line to a RecordParser, which remembers the
 * open section and turns each record line into a sink call. FlowsheetDataOf leads from collected
 * records back to the data the writer takes. Writers and reader share no column table, so a width
 * changed on one side has to be changed on the other.
 */
#include "formats/FlowsheetFile.h"

#include "formats/FixedFields.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace formats
{
namespace
{

// Appends the text cut or blank-padded to exactly `width` characters.
void AppendField(std::string& out, std::string_view text, std::size_t width)
{
    // Cutting matters as much as padding: one character too many would push the later fields of
    // the line out of the columns the reader looks in.
    const std::size_t kept = std::min(text.size(), width);
    out.append(text.data(), kept);
    out.append(width - kept, ' ');
}

// Appends a rate or value right-aligned in `width` characters with four
// decimals, or as many as fit; scientific notation when no fixed form fits.
void AppendNumber(std::string& out, double value, std::size_t width)
{
    // Room for the longest fixed form of a double: 309 digits before the point, a sign, the point
    // and four decimals come to 315 characters.
    char buf[400];
    // Anything that would round to zero at four decimals becomes a plain zero, so that -0.00001 is
    // written as 0.0000 and not as -0.0000. Negative zero loses its sign here too.
    if (std::fabs(value) < 5e-5)
        value = 0;
    // Called only once the number is known to fit; with a longer one, width - length would wrap
    // around to a huge count.
    const auto put = [&](const char* end)
    {
        const std::size_t length = static_cast<std::size_t>(end - buf);
        out.append(width - length, ' ');
        out.append(buf, length);
    };
    // Drops one decimal at a time until the text fits. In 14 characters 123456789012.5 needs 17
    // with four decimals, 16 with three and 15 with two, and is written with one as
    // 123456789012.5.
    for (int decimals = 4; decimals >= 0; --decimals)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return put(r.ptr);
    }
    // Reached when even the whole number is too long: 1e15 has 16 digits and becomes 1.000000e+15
    // in a width of 14. At six digits the longest form is 14 characters, such as -1.234567e+100,
    // so a width of 13 may cost one digit.
    for (int digits = 6; digits >= 0; --digits)
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits);
        if (r.ec == std::errc() && static_cast<std::size_t>(r.ptr - buf) <= width)
            return put(r.ptr);
    }
    // A full field of asterisks keeps the later columns in place. The widths of 13 and 14 used in
    // this file always find a scientific form first; FlowsheetFieldDouble would read such a field
    // as 0.
    out.append(width, '*');
}

// The tag widths of a name form: units and tanks, streams.
struct TagWidths
{
    std::size_t node, stream;
};

// Every layout but the extended one gets the short widths, the periodic one included; the periodic
// writer uses its own fixed widths of 8 instead.
TagWidths WidthsOf(FlowsheetLayout layout)
{
    return layout == FlowsheetLayout::Extended ? TagWidths{20, 20} : TagWidths{4, 3};
}

// In the short layout the fields land in columns 1-4, 7-10, 15-17, 19-32 and 34-47, in the
// extended one in 1-20, 23-42, 47-66, 68-81 and 83-96. The resulting line length of 47 or 96 is
// what tells RecordParser::Link to read the wide rates, so nothing may be trimmed from or added to
// the end of the line.
void Links(std::string& out, const char* keyword, const std::vector<FlowsheetLink>& links, TagWidths w)
{
    out += keyword;
    out += '\n';
    for (const FlowsheetLink& l : links)
    {
        AppendField(out, l.from, w.node);
        out += "  ";
        AppendField(out, l.to, w.node);
        out += "    ";
        AppendField(out, l.stream, w.stream);
        out += ' ';
        AppendNumber(out, l.fromRate, 14);
        out += ' ';
        AppendNumber(out, l.toRate, 14);
        out += '\n';
    }
}

// The bytes a record takes at most, to size the text once.
std::size_t ExpectedSize(const FlowsheetData& d)
{
    // The factors are the record lengths of the short layout with the line end, for instance 4 + 2
    // + 2 + 1 + 20 + 1 = 30 for a node and 48 for a link.
    std::size_t size = 256 + d.company.size() + d.model.size() + d.title.size() + d.date.size();
    size += d.nodes.size() * 30 + (d.streams.size() + d.utilities.size()) * 36;
    size += (d.links.size() + d.utilityLinks.size()) * 48 + d.properties.size() * 23;
    for (const FlowsheetRow& r : d.rows)
        size += 6 + std::min<std::size_t>(r.text.size(), 80);
    return size;
}

} // namespace

std::string FormatFlowsheetFile(const FlowsheetData& d, FlowsheetLayout layout)
{
    const TagWidths w = WidthsOf(layout);
    std::string out;
    // Doubling roughly covers the 20-character tags. The figure affects speed only, since the
    // string grows when it needs more.
    out.reserve(ExpectedSize(d) * (layout == FlowsheetLayout::Extended ? 2 : 1));
    out += "VERSION 6.210\n";
    out += "COMPANY  ";
    // Company, model, title and date are copied at full length and must not contain a line end,
    // because ParseFlowsheetHeader finds the header lines by their position.
    out += d.company;
    out += "\nMODEL  ";
    out += d.model;
    out += "\nTITLE  ";
    out += d.title;
    out += "\nTYPE   R\n";
    out += "UNITS  ";
    // Both units are padded to 5 so that the weight unit starts in column 13 however short the
    // volume unit is; the reader takes columns 8-12 and 13-17.
    AppendField(out, d.volumeUnit, 5);
    AppendField(out, d.weightUnit, 5);
    out += "\nDATE  ";
    out += d.date;
    out += '\n';
    // Comes after the DATE line, so the header lines before it keep the positions the reader
    // counts on.
    if (layout == FlowsheetLayout::Extended)
        out += kExtendedNamesComment;
    out += "SUBMODS\n";
    for (const FlowsheetNode& n : d.nodes)
    {
        char kind[16];
        const auto r = std::to_chars(kind, kind + sizeof kind, n.unitKind);
        const std::size_t length = static_cast<std::size_t>(r.ptr - kind);
        AppendField(out, n.tag, w.node);
        out += "  ";
        // Right-aligns the kind in two columns, 7 becoming a blank and a 7. A longer number is
        // written whole, so the kind has to lie between -9 and 99 for the description to start in
        // its column.
        out.append(2 - std::min<std::size_t>(2, length), ' ');
        out.append(kind, length);
        out += ' ';
        AppendField(out, n.description, 20);
        out += '\n';
    }
    out += "STREAMS\n";
    for (const FlowsheetStream& s : d.streams)
    {
        AppendField(out, s.tag, w.stream);
        out += ' ';
        AppendField(out, s.description, 20);
        out += ' ';
        AppendField(out, s.unit, 8);
        out += s.volumeBasis ? " V\n" : " W\n";
    }
    out += "UTILITIES\n";
    // Utilities carry neither a unit nor a basis letter, and RecordParser::Stream does not look
    // for them in this section.
    for (const FlowsheetStream& s : d.utilities)
    {
        AppendField(out, s.tag, w.stream);
        out += ' ';
        AppendField(out, s.description, 20);
        out += '\n';
    }
    // The keyword stands without records: this form writes no tank data.
    out += "TANKS\n";
    out += "PROWS\n";
    for (const FlowsheetRow& r : d.rows)
    {
        AppendField(out, r.node, w.node);
        out += ' ';
        // Cut to the 80 characters that RecordParser::Row reads back, but not padded, as nothing
        // follows the text on its line.
        out.append(r.text, 0, std::min<std::size_t>(r.text.size(), 80));
        out += '\n';
    }
    Links(out, "LINKS", d.links, w);
    Links(out, "UTLINKS", d.utilityLinks, w);
    out += "PROPERTIES\n";
    for (const FlowsheetProperty& p : d.properties)
    {
        AppendField(out, p.stream, w.stream);
        out += ' ';
        AppendField(out, p.code, 3);
        out += ' ';
        AppendNumber(out, p.value, 14);
        out += '\n';
    }
    out += "ENDATA\n";
    return out;
}

std::string FormatPeriodicFlowsheetFile(const PeriodicFlowsheetData& d)
{
    // There is no UNITS line here: for a file with P in column 8 of the TYPE line, the header
    // parser expects the DATE line directly after it.
    std::string out = "VERSION 1.000\nCOMPANY  " + d.company + "\nMODEL  " + d.model + "\nTITLE  " + d.title +
                      "\nTYPE   P\nDATE  " + d.date + "\nSUBMODS\n";
    for (const PeriodicFlowsheetNode& n : d.nodes)
    {
        AppendField(out, n.tag, 8);
        out += ' ';
        // The type stands in column 10 and has to take exactly one column, because PeriodicRecord
        // reads the description from column 12.
        out += n.type;
        out += ' ';
        AppendField(out, n.description, 20);
        out += '\n';
    }
    out += "STREAMS\n";
    for (const FlowsheetStream& s : d.streams)
    {
        AppendField(out, s.tag, 8);
        out += ' ';
        AppendField(out, s.description, 20);
        // The unit follows the description without a blank between them: columns 10-29 and 30-37.
        AppendField(out, s.unit, 8);
        out += '\n';
    }
    out += "TANKS\n";
    for (const FlowsheetTank& t : d.tanks)
    {
        AppendField(out, t.tag, 8);
        out += ' ';
        AppendField(out, t.description, 20);
        out += ' ';
        AppendField(out, t.service, 8);
        // The order of the four numbers is the only thing that identifies them. With a blank
        // before each they fill columns 40-52, 54-66, 68-80 and 82-94.
        for (const double v : {t.opening, t.heel, t.capacity, t.closing})
        {
            out += ' ';
            AppendNumber(out, v, 13);
        }
        out += '\n';
    }
    out += "LINKS\n";
    for (const FlowsheetLink& l : d.links)
    {
        AppendField(out, l.from, 8);
        out += ' ';
        AppendField(out, l.to, 8);
        out += ' ';
        AppendField(out, l.stream, 8);
        out += ' ';
        AppendNumber(out, l.fromRate, 13);
        out += ' ';
        AppendNumber(out, l.toRate, 13);
        out += '\n';
    }
    out += "ENDATA\n";
    return out;
}

// Takes the writer's default without a sync to the disk. The periodic form has a formatter of its
// own and is not produced here, whatever layout is passed.
bool WriteFlowsheetFile(const CString& path, const FlowsheetData& data, CString& error, FlowsheetLayout layout)
{
    return WriteWholeFile(path, FormatFlowsheetFile(data, layout), error);
}

// --- Reading ---------------------------------------------------------------

namespace
{

// The white space of the C locale, spelled out so that the process locale has no say and bytes
// above 127 cannot reach isspace as negative values.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view SkipCSpace(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && IsCSpace(field[i]))
        ++i;
    return field.substr(i);
}

// The columns `first` to `last` (1-based, inclusive); what lies beyond the
// end of the line is missing.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last)
{
    // Both ends count, so 8 to 12 gives five characters. `last` must not be less than `first`, as
    // the unsigned width would wrap.
    return LineColumns(line, first, last - first + 1);
}

// The columns from `first` to the end of the line.
std::string_view ColumnsFrom(std::string_view line, std::size_t first)
{
    // The test is needed because substr throws when it starts beyond the end of the text; a short
    // line gives an empty field instead.
    return first <= line.size() ? line.substr(first - 1) : std::string_view();
}

// A column beyond the end of the line reads as a blank, so a line whose trailing blanks were
// stripped means the same as a full one.
char ColumnChar(std::string_view line, std::size_t column)
{
    return column <= line.size() ? line[column - 1] : ' ';
}

// The field blank-padded to its width, then `extra` blanks: the form in
// which the flowsheet keeps and compares tags.
std::string PaddedTag(std::string_view field, std::size_t width, std::size_t extra)
{
    // A missing or short field is filled up as well, so tags compare equal however the line ended.
    // In the short layout a unit tag takes 4 + 4 and a stream tag 3 + 5 characters, 8 in both
    // cases; in the extended layout they take 24 and 25. `field` is expected to be no longer than
    // `width`.
    std::string tag(field);
    tag.append(width - std::min(width, tag.size()) + extra, ' ');
    return tag;
}

// Column positions of the short and extended result layouts.
struct ResultColumns
{
    std::size_t unitTag;          // width of unit and tank tags
    std::size_t streamTag;        // width of stream tags
    std::size_t submodsLength;    // the line length that carries a grid position
    std::size_t group;            // first group column
    std::size_t unitKind;         // first of two unit kind columns
    std::size_t submodsText;      // description, 20 characters
    std::size_t streamText;       // description, 20 characters
    std::size_t streamUnit;       // unit, 8 characters
    std::size_t streamBasis;      // "V"
    std::size_t tankText;         // description, 20 characters
    std::size_t tankService;      // 3 characters
    std::size_t tankLength;       // the line length of the wide numbers
    std::size_t tankWide[4];      // wide numbers, 14 characters each
    std::size_t tankNarrow[4];    // narrow numbers, 12 characters each
    std::size_t linkTo;           // to node
    std::size_t linkStream;       // stream
    std::size_t linkLength;       // the line length of the wide rates
    std::size_t linkWide[2];      // 14 characters each
    std::size_t linkNarrow[2];    // 11 characters each
    std::size_t propertyCode;     // 3 characters
    std::size_t propertyValue[2]; // first and last column
    // The column right after a 14-character value, 9 + 14 = 23 in the short layout: '*' marks a
    // recursed property, '#' one at its specification.
    std::size_t propertyMark;
    std::size_t periodLength[2]; // first and last column
    std::size_t periodUnit[2];
};

// Positions are 1-based and the values follow the order of the fields in ResultColumns, so a new
// field has to go into the same place in both tables.
constexpr ResultColumns kShort{
    4, 3,  35, 5,        7,        10, 5,       26, 35,       6,       27, 85, {30, 44, 58, 73}, {30, 42, 54, 66},
    7, 15, 47, {19, 34}, {22, 37}, 5,  {9, 29}, 23, {11, 21}, {22, 25}};
constexpr ResultColumns kExtended{
    20, 20, 51, 21,       23,       26, 22,       43, 52,       22,      43, 101, {46, 60, 74, 89}, {46, 58, 70, 82},
    23, 47, 96, {68, 83}, {71, 86}, 22, {26, 46}, 40, {30, 40}, {41, 44}};

enum class Section
{
    None,
    Periods,
    Submods,
    Streams,
    Utilities,
    Properties,
    Prows,
    Tanks,
    Links,
    Utlinks,
    Endata,
};

// The section a keyword line opens, or None for a record line.
Section Keyword(std::string_view line, bool periodic)
{
    // Twelve columns reach just as far as the period letter of PROPERTIES. The sections that carry
    // a letter are therefore matched by their beginning, while the others must match as a whole.
    const std::string_view key = TrimRightBlanks(LineColumns(line, 1, 12));
    if (key == "ENDATA")
        return Section::Endata;
    // The periodic layout knows fewer sections. A line such as PERIODS or UTLINKS counts as a
    // record line there, and no period selection ever takes place.
    if (periodic)
    {
        if (key == "SUBMODS")
            return Section::Submods;
        if (key == "STREAMS")
            return Section::Streams;
        if (key == "TANKS")
            return Section::Tanks;
        if (key == "LINKS")
            return Section::Links;
        return Section::None;
    }
    if (key == "PERIODS")
        return Section::Periods;
    if (key == "SUBMODS")
        return Section::Submods;
    if (key == "STREAMS")
        return Section::Streams;
    if (key == "UTILITIES")
        return Section::Utilities;
    if (StartsWith(key, "PROPERTIES"))
        return Section::Properties;
    if (StartsWith(key, "PROWS"))
        return Section::Prows;
    if (StartsWith(key, "TANKS"))
        return Section::Tanks;
    if (StartsWith(key, "LINKS"))
        return Section::Links;
    if (StartsWith(key, "UTLINKS"))
        return Section::Utlinks;
    return Section::None;
}

// The column of a keyword line's period letter; 0 for a section without one.
std::size_t PeriodLetterColumn(Section section)
{
    // The letter stands one blank after the keyword: LINKS ends in column 5 and has its letter in
    // 7, PROPERTIES ends in column 10 and has it in 12.
    switch (section)
    {
    case Section::Properties: return 12;
    case Section::Prows:
    case Section::Tanks:
    case Section::Links: return 7;
    case Section::Utlinks: return 9;
    default: return 0;
    }
}

// Parses the record lines of one layout and hands them on.
class RecordParser
{
public:
    // The column table is bound by reference to one of the two constants and never copied. The
    // sink is held by reference too and has to outlive the parser. The periodic layout is given
    // the short table but does not use it.
    RecordParser(FlowsheetLayout layout, char period, IFlowsheetRecordSink& sink)
        : m_layout(layout), m_columns(layout == FlowsheetLayout::Extended ? kExtended : kShort), m_period(period),
          m_sink(sink)
    {
    }

    // FALSE when the line ends the reading.
    bool Line(std::string_view line)
    {
        const bool periodic = m_layout == FlowsheetLayout::Periodic;
        // In the periodic layout a line starting with two slashes ends the reading just as ENDATA
        // does.
        if (periodic && StartsWith(line, "//"))
            return false;
        if (StartsWith(line, "*"))
            return true;
        // Looked up even while the current section is being skipped, since only a keyword line can
        // switch the reading on again.
        const Section keyword = Keyword(line, periodic);
        if (keyword == Section::Endata)
            return false;
        if (keyword != Section::None)
        {
            Open(keyword, line);
            return true;
        }
        // False until the first keyword line, so text between the header and the first section is
        // passed over.
        if (m_reading)
            Record(line);
        return true;
    }

private:
    void Open(Section section, std::string_view line)
    {
        m_section = section;
        if (section == Section::Periods)
            m_hasPeriods = true;
        const std::size_t letterColumn = PeriodLetterColumn(section);
        // Without a PERIODS section earlier in the file everything is read. After one, a section
        // with a letter is read only when the letter matches: for period A, LINKS A is read and
        // LINKS B skipped, while SUBMODS, which has no letter, is read for any period. A missing
        // letter counts as a blank.
        m_reading = !m_hasPeriods || letterColumn == 0 || ColumnChar(line, letterColumn) == m_period;
    }

    void Record(std::string_view line)
    {
        if (m_layout == FlowsheetLayout::Periodic)
            return PeriodicRecord(line);
        switch (m_section)
        {
        case Section::Periods: return Period(line);
        case Section::Submods: return Submodel(line);
        case Section::Streams:
        case Section::Utilities: return Stream(line, m_section == Section::Utilities);
        case Section::Tanks: return Tank(line);
        case Section::Prows: return Row(line);
        case Section::Links:
        case Section::Utlinks: return Link(line, m_section == Section::Utlinks);
        case Section::Properties: return Property(line);
        default: return;
        }
    }

    void Period(std::string_view line)
    {
        const ResultColumns& c = m_columns;
        FlowsheetPeriodRecord r;
        r.letter = ColumnChar(line, 1);
        r.description = Columns(line, 2, 10);
        r.length = FlowsheetFieldDouble(Columns(line, c.periodLength[0], c.periodLength[1]));
        r.unit = Columns(line, c.periodUnit[0], c.periodUnit[1]);
        m_sink.OnPeriod(r);
    }

    void Submodel(std::string_view line)
    {
        const ResultColumns& c = m_columns;
        FlowsheetNodeRecord r;
        r.tag = PaddedTag(LineColumns(line, 1, c.unitTag), c.unitTag, 4);
        // The third group column is also the first unit kind column. The first two are tested
        // alone, as otherwise an ungrouped unit of kind 10 would seem to be in group 1.
        const std::string_view groupTwo = LineColumns(line, c.group, 2);
        if (groupTwo.find_first_not_of(' ') != std::string_view::npos)
        {
            // The larger of the two- and three-column readings counts. Zero hides the node, a
            // positive number n gives the zero-based group n - 1, and a negative one leaves the
            // node ungrouped and visible.
            const int group = std::max(FlowsheetFieldInt(groupTwo), FlowsheetFieldInt(LineColumns(line, c.group, 3)));
            if (group == 0)
                r.hidden = true;
            else if (group > 0)
            {
                r.inGroup = true;
                r.groupId = group - 1;
            }
        }
        r.unitKind = FlowsheetFieldInt(LineColumns(line, c.unitKind, 2));
        r.description = LineColumns(line, c.submodsText, 20);
        // Only a line of exactly this length carries a grid position, in its last six columns:
        // 30-32 and 33-35 in the short layout. Lines from FormatFlowsheetFile end with the
        // description and so have none.
        if (line.size() == c.submodsLength)
        {
            r.gridColumn = FlowsheetFieldInt(LineColumns(line, c.submodsLength - 5, 3));
            r.gridRow = FlowsheetFieldInt(LineColumns(line, c.submodsLength - 2, 3));
        }
        const std::string_view bare = LineColumns(line, 1, c.unitTag);
        // BUY has to be tested before the first letter, because it begins with B itself and would
        // otherwise become a blender.
        if (r.tag == PaddedTag("BUY", c.unitTag, 4))
            r.kind = FlowsheetNodeKind::Purchases;
        else if (r.tag == PaddedTag("SELL", c.unitTag, 4))
            r.kind = FlowsheetNodeKind::Sales;
        else if (!bare.empty() && (bare[0] == 'B' || bare[0] == 'b'))
            r.kind = FlowsheetNodeKind::Blender;
        m_sink.OnNode(r);
    }

    void Stream(std::string_view line, bool utility)
    {
        const ResultColumns& c = m_columns;
        FlowsheetStreamRecord r;
        r.tag = PaddedTag(LineColumns(line, 1, c.streamTag), c.streamTag, 5);
        if (line.size() >= c.streamText - 1)
            r.description = LineColumns(line, c.streamText, 20);
        r.utility = utility;
        if (!utility)
        {
            r.unit = LineColumns(line, c.streamUnit, 8);
            r.volumeBasis = ColumnChar(line, c.streamBasis) == 'V';
        }
        m_sink.OnStream(r);
    }

    void Tank(std::string_view line)
    {
        const ResultColumns& c = m_columns;
        FlowsheetTankRecord r;
        r.tag = PaddedTag(LineColumns(line, 1, c.unitTag), c.unitTag, 4);
        r.description = LineColumns(line, c.tankText, 20);
        r.service = PaddedTag(LineColumns(line, c.tankService, 3), 3, 5);
        // The line length alone decides between the two number formats. Any length but the exact
        // one is read with the narrow columns.
        const bool wide = line.size() == c.tankLength;
        double v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = FlowsheetFieldDouble(wide ? LineColumns(line, c.tankWide[i], 14)
                                             : LineColumns(line, c.tankNarrow[i], 12));
        r.opening = v[0];
        r.heel = v[1];
        r.capacity = v[2];
        r.closing = v[3];
        m_sink.OnTank(r);
    }

    void Row(std::string_view line)
    {
        const ResultColumns& c = m_columns;
        FlowsheetRowRecord r;
        // The row is kept as one string: the padded tag, the separator character as it stands in
        // the file, then up to 80 characters of text. FlowsheetDataOf takes it apart by these same
        // offsets.
        r.line = PaddedTag(LineColumns(line, 1, c.unitTag), c.unitTag, 4);
        const std::string_view rest = ColumnsFrom(line, c.unitTag + 1);
        if (!rest.empty())
        {
            r.line += rest[0];
            r.line += rest.substr(1, 80);
        }
        m_sink.OnRow(r);
    }

    void Link(std::string_view line, bool utility)
    {
        const ResultColumns& c = m_columns;
        FlowsheetLinkRecord r;
        r.from = PaddedTag(LineColumns(line, 1, c.unitTag), c.unitTag, 4);
        r.to = PaddedTag(LineColumns(line, c.linkTo, c.unitTag), c.unitTag, 4);
        r.stream = PaddedTag(LineColumns(line, c.linkStream, c.streamTag), c.streamTag, 5);
        // A line of exactly 47 characters, or 96 in the extended layout, holds 14-character rates;
        // any other length is taken as the older columns of 11.
        const bool wide = line.size() == c.linkLength;
        const std::size_t width = wide ? 14 : 11;
        r.fromRate = FlowsheetFieldDouble(LineColumns(line, wide ? c.linkWide[0] : c.linkNarrow[0], width));
        r.toRate = FlowsheetFieldDouble(LineColumns(line, wide ? c.linkWide[1] : c.linkNarrow[1], width));
        r.utility = utility;
        m_sink.OnLink(r);
    }

    void Property(std::string_view line)
    {
        const ResultColumns& c = m_columns;
        FlowsheetPropertyRecord r;
        r.stream = PaddedTag(LineColumns(line, 1, c.streamTag), c.streamTag, 5);
        r.code = LineColumns(line, c.propertyCode, 3);
        // The range runs past the mark column. That does no harm to a marked value, because the
        // number ends at the first character that cannot belong to it: 12.5 followed by '*' reads
        // as 12.5.
        r.value = FlowsheetFieldDouble(Columns(line, c.propertyValue[0], c.propertyValue[1]));
        const char mark = ColumnChar(line, c.propertyMark);
        r.recursed = mark == '*';
        r.atSpecification = mark == '#';
        m_sink.OnProperty(r);
    }

    void PeriodicRecord(std::string_view line)
    {
        switch (m_section)
        {
        case Section::Submods:
        {
            FlowsheetNodeRecord r;
            r.tag = PaddedTag(Columns(line, 1, 8), 8, 0);
            r.description = Columns(line, 12, 31);
            // The node kind comes from the type letter in column 10, in either case, and not from
            // the tag as in the other layouts. Another letter leaves the record's default kind.
            switch (ColumnChar(line, 10))
            {
            case 'I':
            case 'i':
                r.kind = FlowsheetNodeKind::Purchases;
                r.unitKind = 1;
                break;
            case 'O':
            case 'o': r.kind = FlowsheetNodeKind::Sales; break;
            case 'B':
            case 'b': r.kind = FlowsheetNodeKind::Blender; break;
            default: break;
            }
            return m_sink.OnNode(r);
        }
        case Section::Streams:
        {
            FlowsheetStreamRecord r;
            r.tag = PaddedTag(Columns(line, 1, 8), 8, 0);
            r.description = Columns(line, 10, 29);
            r.unit = Columns(line, 30, 37);
            return m_sink.OnStream(r);
        }
        case Section::Tanks:
        {
            FlowsheetTankRecord r;
            r.tag = PaddedTag(Columns(line, 1, 8), 8, 0);
            r.description = Columns(line, 10, 29);
            r.service = Columns(line, 31, 38);
            r.opening = FlowsheetFieldDouble(Columns(line, 40, 52));
            r.heel = FlowsheetFieldDouble(Columns(line, 54, 66));
            r.capacity = FlowsheetFieldDouble(Columns(line, 68, 80));
            r.closing = FlowsheetFieldDouble(Columns(line, 82, 94));
            return m_sink.OnTank(r);
        }
        case Section::Links:
        {
            FlowsheetLinkRecord r;
            r.from = PaddedTag(Columns(line, 1, 8), 8, 0);
            r.to = PaddedTag(Columns(line, 10, 17), 8, 0);
            r.stream = PaddedTag(Columns(line, 19, 26), 8, 0);
            r.fromRate = FlowsheetFieldDouble(Columns(line, 28, 40));
            r.toRate = FlowsheetFieldDouble(Columns(line, 42, 54));
            return m_sink.OnLink(r);
        }
        default: return;
        }
    }

    FlowsheetLayout m_layout;
    const ResultColumns& m_columns;
    char m_period;
    IFlowsheetRecordSink& m_sink;
    Section m_section = Section::None;
    bool m_hasPeriods = false;
    bool m_reading = false; // the current section's records are read
};

CString FormatVersion(double version)
{
    char text[64];
    // The width of 5 puts a blank before a version below 10, so 5.1 gives " 5.10". snprintf cuts
    // text that would not fit the buffer and still ends it with a NUL.
    std::snprintf(text, sizeof text, "%5.2f", version);
    return text;
}

} // namespace

// Reads the number at the start of the field and ignores what follows it. A blank field, text that
// is not a number and a value out of range all give 0, so a caller cannot tell these from a real
// zero.
double FlowsheetFieldDouble(std::string_view field)
{
    field = SkipCSpace(field);
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || field[0] == '-'))
    {
        // The sign is taken off by hand because from_chars accepts a minus but no plus.
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    // Only decimal forms: a field that starts with anything else (inf, nan, a
    // second sign) holds no number.
    if (field.empty() || !((field[0] >= '0' && field[0] <= '9') || field[0] == '.'))
        return 0;
    double value = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

// Reads the leading digits and stops at the first other character, so "12 3" gives 12 and a blank
// field gives 0.
int FlowsheetFieldInt(std::string_view field)
{
    field = SkipCSpace(field);
    bool negative = false;
    if (!field.empty() && (field[0] == '+' || field[0] == '-'))
    {
        negative = field[0] == '-';
        field.remove_prefix(1);
    }
    long long value = 0;
    for (char c : field)
    {
        if (c < '0' || c > '9')
            break;
        // Held at one above INT_MAX, which keeps long digit strings from overflowing and still
        // lets "-2147483648" reach INT_MIN. The same digits without the sign are clamped to
        // 2147483647 below.
        value = std::min<long long>(value * 10 + (c - '0'), 1LL + INT_MAX);
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

CString FlowsheetReadMessage(FlowsheetReadStatus status, const FlowsheetHeader& header, const CString& path)
{
    // Without a default case a compiler can point out a status that was added but not handled
    // here; such a status would get the same empty message as Ok.
    switch (status)
    {
    case FlowsheetReadStatus::Ok: return CString();
    case FlowsheetReadStatus::Unreadable: return "The flowsheet data file " + path + " cannot be read.";
    case FlowsheetReadStatus::Binary:
        return "The file " + path + " is not a flowsheet data file: it holds binary data.";
    case FlowsheetReadStatus::CutShort: return "The flowsheet data file " + path + " ends inside its header.";
    case FlowsheetReadStatus::OldVersion:
        return "Incorrect QUORFLOW Data File Version.  Please generate new data file.\n\n" +
               FormatVersion(header.version) + " Version found.";
    }
    return CString();
}

// Looks only at column 8 of the fifth line, the type letter that ParseFlowsheetHeader reads too,
// and so works without splitting the text. It checks neither the version nor the rest of the
// header; a text with fewer than four line ends is not periodic.
bool IsPeriodicFlowsheetText(std::string_view text)
{
    std::size_t start = 0;
    for (int line = 1; line < 5; ++line)
    {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
    // If the fifth line has no line end, find gives npos and the count becomes huge; substr then
    // simply stops at the end of the text.
    const std::string_view fifth = text.substr(start, text.find('\n', start) - start);
    return ColumnChar(fifth, 8) == 'P';
}

// On success `bodyLine` is the index of the line after DATE; on failure it is left unchanged,
// while `header` may already be partly filled.
FlowsheetReadStatus ParseFlowsheetHeader(const std::vector<std::string_view>& lines, FlowsheetHeader& header,
                                         std::size_t& bodyLine)
{
    header = FlowsheetHeader();
    if (lines.size() < 5)
        return FlowsheetReadStatus::CutShort;
    header.version = FlowsheetFieldDouble(ColumnsFrom(lines[0], 9));
    header.company = ColumnsFrom(lines[1], 10);
    header.model = ColumnsFrom(lines[2], 8);
    header.title = ColumnsFrom(lines[3], 8);
    header.type = ColumnChar(lines[4], 8);
    const double lowest = header.IsPeriodic() ? kLowestPeriodicFlowsheetVersion : kLowestFlowsheetVersion;
    // Tested before the unit and date lines are required, so an old file with at least five lines
    // is reported as old and not as cut short. The version stays in the header for
    // FlowsheetReadMessage.
    if (header.version < lowest)
        return FlowsheetReadStatus::OldVersion;
    std::size_t next = 5;
    // Only a file that is neither periodic nor a model flowsheet has the UNITS line; in the other
    // two the date follows the type directly, at index 5 instead of 6.
    if (!header.IsPeriodic() && !header.IsModelFlowsheet())
    {
        if (lines.size() <= next)
            return FlowsheetReadStatus::CutShort;
        header.volumeUnit = Columns(lines[next], 8, 12);
        header.weightUnit = Columns(lines[next], 13, 17);
        ++next;
    }
    if (lines.size() <= next)
        return FlowsheetReadStatus::CutShort;
    header.date = ColumnsFrom(lines[next], 7);
    bodyLine = next + 1;
    return FlowsheetReadStatus::Ok;
}

FlowsheetReadStatus ParseFlowsheetText(std::string_view text, FlowsheetLayout layout, char period,
                                       FlowsheetHeader& header, IFlowsheetRecordSink& sink)
{
    // One NUL anywhere in the text refuses the file before the sink has been called.
    if (text.find('\0') != std::string_view::npos)
        return FlowsheetReadStatus::Binary;
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t body = 0;
    const FlowsheetReadStatus status = ParseFlowsheetHeader(lines, header, body);
    if (status != FlowsheetReadStatus::Ok)
        return status;
    // The sink gets the header before any record, and hears nothing at all when the header is
    // refused.
    sink.OnHeader(header);
    RecordParser parser(layout, period, sink);
    // The last line is never a record: a whole file ends with ENDATA, and the
    // last line of one cut short may itself be cut.
    for (std::size_t i = body; i + 1 < lines.size(); ++i)
        if (!parser.Line(lines[i]))
            break;
    return FlowsheetReadStatus::Ok;
}

namespace
{
// Undoes the padding of PaddedTag. Only blanks are removed, not tabs, and a field of blanks
// becomes empty.
std::string TrimmedRight(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}
} // namespace

// `layout` has to be the one the records were read with, because the rows are split by its tag
// width. Only what the writer can write is carried over: groups, hidden flags, grid positions and
// property marks are left behind.
FlowsheetData FlowsheetDataOf(const FlowsheetFileContents& c, FlowsheetLayout layout)
{
    FlowsheetData d;
    d.company = c.header.company;
    d.model = c.header.model;
    d.title = c.header.title;
    d.date = c.header.date;
    d.volumeUnit = TrimmedRight(c.header.volumeUnit);
    d.weightUnit = TrimmedRight(c.header.weightUnit);
    for (const FlowsheetNodeRecord& n : c.nodes)
        d.nodes.push_back({TrimmedRight(n.tag), TrimmedRight(n.description), n.unitKind});
    // The reader delivers both kinds of stream through one call; the utility flag sorts them back
    // into the two lists that the writer puts into separate sections.
    for (const FlowsheetStreamRecord& s : c.streams)
        (s.utility ? d.utilities : d.streams)
            .push_back({TrimmedRight(s.tag), TrimmedRight(s.description), TrimmedRight(s.unit), s.volumeBasis});
    // A row is its padded node tag, the separator and the text.
    const std::size_t padded = WidthsOf(layout).node + 4;
    // In the short layout `padded` is 4 + 4 = 8, so the separator is at index 8 and the text
    // starts at index 9. The length test covers a row without text, where substr could start
    // beyond the end and throw.
    for (const FlowsheetRowRecord& r : c.rows)
        d.rows.push_back({TrimmedRight(std::string_view(r.line).substr(0, padded)),
                          r.line.size() > padded + 1 ? r.line.substr(padded + 1) : std::string()});
    for (const FlowsheetLinkRecord& l : c.links)
        (l.utility ? d.utilityLinks : d.links)
            .push_back({TrimmedRight(l.from), TrimmedRight(l.to), TrimmedRight(l.stream), l.fromRate, l.toRate});
    for (const FlowsheetPropertyRecord& p : c.properties)
        d.properties.push_back({TrimmedRight(p.stream), p.code, p.value});
    return d;
}

} // namespace formats
