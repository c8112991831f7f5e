// CHtmlReport::WriteSourceTable: one table of a paged HTML report from a row
// source. The writer decides where pages break, repeats the title, opening and
// heading of the table on each new page, styles each cell by the row's kind
// and the column's class, and formats numbers.
#include "reports/HtmlReport.h"
#include "reports/ReportText.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

// A page needs at least this many lines left for a table to start on it.
constexpr int kMinimumTableLines = 5;
constexpr double kInfinity = 1e20;

// Whether the text is ASCII without a line feed.
bool IsPlainText(std::string_view text);

} // namespace

template <class Fetch, class Heading, class WriteRow, class Columns>
void CHtmlReport::WriteTableRows(const char* pszTitle, const char* pszToc, bool bNewPage, bool bNewTable,
                                 bool bCloseTable, unsigned nLeadSpan, Fetch&& fetch, Heading&& heading,
                                 WriteRow&& write, Columns&& columns)
{
    CString toc = pszToc ? CString(pszToc) : CString();
    if (GetLinesLeft() < kMinimumTableLines)
    {
        if (!bNewTable)
            EndTable();
        bNewTable = true;
        bNewPage = true;
    }
    if (bNewPage)
        StartPageBudget();
    int rowsOnPage = 0;
    int rowsWritten = 0;
    unsigned pumped = 0;

    for (;;)
    {
        PumpReportMessagesEvery(pumped, true);
        const int kind = fetch();
        if (kind == REPORT_ROW_END)
            break;
        if (kind == REPORT_ROW_SKIP)
            continue;
        const int nColumns = columns();
        UseLines(1);
        if (GetLinesLeft() < 0)
        {
            StartPageBudget();
            WriteMessageRows(nColumns);
            Write("</table>\n");
            Write(GetPageFooter());
            rowsOnPage = 0;
        }
        if (rowsOnPage == 0)
        {
            if (bNewPage)
            {
                Write(GetPageBreak(CString(), false));
                UseLines(GetHeaderLineCount());
            }
            if (bNewPage || bNewTable)
            {
                WriteTocAnchors(toc.IsEmpty() ? nullptr : toc.GetString());
                toc.Empty();
                WriteFileBytes("<p class=ml>");
                if (pszTitle)
                {
                    Write(pszTitle);
                    UseLines(1);
                }
                WriteFileBytes("\r\n<table align=center border=1 cellpadding=1 cellspacing=0 width=\"100%\">\r\n");
            }
            else
            {
                CString spacer;
                spacer.Format("<tr><td colspan=%d>&nbsp;</td></tr>\n", nColumns);
                Write(spacer);
            }
            UseLines(1);
            if (nLeadSpan > 0)
                heading();
            bNewPage = true;
        }
        write(kind, nColumns);
        ++rowsOnPage;
        ++rowsWritten;
    }
    WriteMessageRows(columns());
    if (bCloseTable && (rowsWritten > 0 || !bNewTable))
        EndTable();
}

void CHtmlReport::WriteSourceTable(const char* pszTitle, CQuorAdoDataSrc& source, const char* pszToc,
                                   unsigned nLeadSpan, unsigned nGroupSpan, unsigned nTrailing, bool bNewPage,
                                   bool bNewTable, bool bCloseTable)
{
    const CString title = pszTitle ? CString(pszTitle) : CString();
    // The row values are the report's, kept from table to table (256 cells,
    // each able to hold a text): each table starts with every cell empty.
    if (!m_rowValues)
        m_rowValues.reset(new CReportRowValues); // each cell empty, its room left as it is
    CReportRowValues& values = *m_rowValues;
    // A source fills the cells of its columns only: those of the widest row
    // the report has had are all that may hold a value.
    for (size_t c = 0; c < m_rowValuesUsed; ++c)
        if (values[c].index() != 0)
            values[c] = std::monostate();
    CReportRowMarks marks{};
    CStringArray texts;
    CStringArray classes;
    const auto fetch = [&]
    {
        marks.fill(0);
        const int kind = source.FetchRow(title, values, marks, texts, classes);
        const size_t nColumns = static_cast<size_t>(texts.GetSize());
        m_rowValuesUsed = std::max(m_rowValuesUsed, std::min(nColumns, values.size()));
        return kind;
    };
    WriteTableRows(
        pszTitle ? title.GetString() : nullptr, pszToc, bNewPage, bNewTable, bCloseTable, nLeadSpan, fetch,
        [&] { WriteHeading(texts, classes, nLeadSpan, nGroupSpan, nTrailing); },
        [&](int kind, int nColumns) { WriteDataRow(kind, values, marks, classes, nColumns); },
        [&] { return static_cast<int>(texts.GetSize()); });
}

void CHtmlReport::WriteSourceTable(const char* pszTitle, CHtmlRowSource& source, const char* pszToc, unsigned nLeadSpan,
                                   unsigned nGroupSpan, unsigned nTrailing, bool bNewPage, bool bNewTable,
                                   bool bCloseTable)
{
    CHtmlTablePlan& plan = source.Plan();
    if (!plan.m_bMade)
        MakePlan(plan);
    const int nColumns = std::min(static_cast<int>(plan.Texts().GetSize()), kReportMaxColumns);
    // The user's separators, looked at once a table.
    const char separators[] = {GetNumberDecimalSeparator(), GetNumberThousandsSeparator()};
    const bool bPlain = plan.m_bPlainOpenings && IsPlainText(std::string_view(separators, 2));
    // Rows another document wrote by this plan with these decimals are
    // taken as they were written; any other way, they are written anew and
    // kept in their place.
    CHtmlKeptRows* kept = source.KeptRows();
    if (kept)
    {
        std::string decimals(static_cast<size_t>(nColumns), '\0');
        for (int c = 0; c < nColumns; ++c)
            decimals[static_cast<size_t>(c)] = static_cast<char>(GetDecimals(c));
        const std::string_view shownSeparators(separators, 2);
        if (kept->plan != &plan || kept->separators != shownSeparators || kept->decimals != decimals)
        {
            *kept = CHtmlKeptRows();
            kept->plan = &plan;
            kept->separators = shownSeparators;
            kept->decimals = std::move(decimals);
        }
    }
    size_t index = 0;
    WriteTableRows(
        pszTitle, pszToc, bNewPage, bNewTable, bCloseTable, nLeadSpan,
        [&] { return source.NextRow() ? static_cast<int>(REPORT_ROW_DATA) : static_cast<int>(REPORT_ROW_END); },
        [&] { WritePlannedHeading(plan, nLeadSpan, nGroupSpan, nTrailing); },
        [&](int, int) { WritePlannedRow(source, plan, nColumns, bPlain, kept, index++); }, [&] { return nColumns; });
}

bool CHtmlReport::WriteHeadingBlock(const CStringArray& texts)
{
    // A first text of eight characters or more that starts "<html>" is a
    // heading block of its own.
    if (texts.GetSize() == 0 || texts[0].GetLength() < 8 || std::string_view(texts[0].GetString(), 6) != "<html>")
        return false;
    const CString& first = texts[0];
    const int colon = first.Find(':');
    const int lines = atoi(first.Mid(6, colon < 0 ? -1 : colon - 6).GetString());
    Write(colon < 0 ? CString() : first.Mid(colon + 1));
    UseLines(lines);
    return true;
}

void CHtmlReport::WriteHeading(const CStringArray& texts, const CStringArray& classes, unsigned nLeadSpan,
                               unsigned nGroupSpan, unsigned nTrailing)
{
    if (WriteHeadingBlock(texts))
        return;
    if (MakeHeadingRow(texts, classes, nLeadSpan, nGroupSpan, nTrailing, m_row))
        UseLines(1);
    Write(std::string_view(m_row));
    UseLines(1);
}

bool CHtmlReport::MakeHeadingRow(const CStringArray& texts, const CStringArray& classes, unsigned nLeadSpan,
                                 unsigned nGroupSpan, unsigned nTrailing, std::string& row)
{
    const int nColumns = static_cast<int>(texts.GetSize());
    const int groupColumn = static_cast<int>(nColumns - static_cast<int>(nGroupSpan) - static_cast<int>(nTrailing));
    bool extraLineTaken = false;
    // The heading row made in one text, as the data rows are.
    row.assign("<tr>");
    char digits[16];
    const auto appendSpan = [&row, &digits](unsigned span)
    {
        row += " colspan=";
        const auto written = std::to_chars(digits, digits + sizeof digits, span);
        row.append(digits, written.ptr);
    };
    for (int c = 0; c < nColumns;)
    {
        const bool grouped = nGroupSpan > 1 && c == groupColumn;
        row += "<td class=";
        if (grouped)
            row += 'c';
        else if (c < classes.GetSize())
            row.append(classes[c].GetString(), classes[c].GetLength());
        else
            row += 'l';
        row += 'h';
        bool leadApplied = false;
        if (nLeadSpan > 1 && c == 0)
        {
            appendSpan(nLeadSpan);
            leadApplied = true;
        }
        else if (grouped)
            appendSpan(nGroupSpan);
        row += '>';
        const std::string_view text(texts[c].GetString(), texts[c].GetLength());
        if (!extraLineTaken && text.find("<br>") != std::string_view::npos)
            extraLineTaken = true;
        // The text without its leading blanks; a blank cell when none is left.
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            row += "&nbsp;";
        else
            row += text.substr(start);
        row += "</td>";
        if (leadApplied)
            c += static_cast<int>(nLeadSpan) - 1;
        else if (grouped)
        {
            if (nTrailing == 0)
                break;
            c += static_cast<int>(nGroupSpan) - 1;
        }
        ++c;
    }
    row += "</tr>\n";
    return extraLineTaken;
}

namespace
{

// A text made in a room kept from text to text: each piece is copied to its
// place alone, the room lengthened only when a text is longer than any before.
class CRoomText
{
public:
    explicit CRoomText(std::string& room) : m_room(room) {}
    CRoomText(const CRoomText&) = delete;
    CRoomText& operator=(const CRoomText&) = delete;

    // Room for n more bytes at the end.
    char* Room(size_t n)
    {
        if (m_room.size() - m_used < n)
            Grow(n);
        return m_room.data() + m_used;
    }
    void Wrote(size_t n) { m_used += n; }
    template <size_t N>
    void Put(const char (&text)[N])
    {
        std::memcpy(Room(N - 1), text, N - 1);
        m_used += N - 1;
    }
    void Put(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_used += text.size();
    }
    void Put(char c)
    {
        *Room(1) = c;
        ++m_used;
    }
    std::string_view Text() const { return std::string_view(m_room.data(), m_used); }

private:
    void Grow(size_t n);

    std::string& m_room;
    size_t m_used = 0;
};

void CRoomText::Grow(size_t n)
{
    m_room.resize(std::max(2 * m_room.size(), m_used + n + 256));
}

// Whether a byte is ASCII and no line feed: as the file holds it.
bool IsPlainByte(char ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    return c < 0x80 && c != '\n';
}

// The same for each byte of a text of eight bytes or more, looked at eight
// bytes at a time: none with its high bit, none a line feed (a zero byte
// once the line feeds are flipped to zero).
bool IsPlainLongText(std::string_view text)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    constexpr uint64_t kLineFeeds = 0x0a0a0a0a0a0a0a0aull;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const uint64_t flipped = word ^ kLineFeeds;
        if ((word & kHighBits) != 0 || ((flipped - kOnes) & ~flipped & kHighBits) != 0)
            return false;
    }
    for (; at < text.size(); ++at)
        if (!IsPlainByte(text[at]))
            return false;
    return true;
}

// Whether the text is ASCII without a line feed.
bool IsPlainText(std::string_view text)
{
    if (text.size() >= 8)
        return IsPlainLongText(text);
    bool plain = true;
    for (const char ch : text)
        plain = plain && IsPlainByte(ch);
    return plain;
}

} // namespace

void CHtmlReport::WriteDataRow(int kind, const CReportRowValues& values, const CReportRowMarks& marks,
                               const CStringArray& classes, int nColumns)
{
    if (!m_bOpen || m_bWriteFailed)
        return;
    // The row is made in the room the report keeps for it, each piece copied
    // to its place, and goes to the document at once. Its markup and figures
    // are ASCII without a line feed, as the file holds them; a row with a text
    // that is not (or a separator of the user's beyond ASCII) is written as
    // any other text.
    const char separators[] = {GetNumberDecimalSeparator(), GetNumberThousandsSeparator()};
    bool plain = IsPlainText(std::string_view(separators, 2));
    {
        CRoomText row(m_rowRoom);
        const auto putText = [&](std::string_view text)
        {
            plain = IsPlainText(text) && plain;
            row.Put(text);
        };
        row.Put("<tr>");
        for (int c = 0; c < nColumns && c < kReportMaxColumns; ++c)
        {
            const std::string_view columnClass = c < classes.GetSize()
                                                     ? std::string_view(classes[c].GetString(), classes[c].GetLength())
                                                     : std::string_view("l");
            // The cell's opening by the row's kind and the column's class letter.
            if (kind == REPORT_ROW_DATA && columnClass == "r")
                row.Put("<td");
            else
            {
                row.Put("<td class=");
                putText(columnClass);
                switch (kind)
                {
                case REPORT_ROW_DATA:
                case REPORT_ROW_BOLD_ALL: row.Put('g'); break;
                case REPORT_ROW_BOLD: row.Put('s'); break;
                case REPORT_ROW_MESSAGE:
                case REPORT_ROW_BOLD_MESSAGE:
                {
                    row.Put(kind == REPORT_ROW_MESSAGE ? std::string_view("n colspan=")
                                                       : std::string_view("s colspan="));
                    char* at = row.Room(16);
                    row.Wrote(static_cast<size_t>(std::to_chars(at, at + 16, nColumns).ptr - at));
                    break;
                }
                case REPORT_ROW_HEADING_STYLE: row.Put('h'); break;
                default: break;
                }
            }
            row.Put('>');
            const char mark = marks[c];
            if (mark && columnClass == "l")
            {
                row.Put("<font color=red>");
                if (mark == '<')
                    row.Put("&lt;");
                else if (mark == '>')
                    row.Put("&gt;");
                else
                    putText(std::string_view(&mark, 1));
                row.Put("</font>");
            }
            const CReportValue& value = values[c];
            if (const int* n = std::get_if<int>(&value))
            {
                char* at = row.Room(16);
                row.Wrote(static_cast<size_t>(std::to_chars(at, at + 16, *n).ptr - at));
            }
            else if (const double* d = std::get_if<double>(&value))
            {
                if (*d >= kInfinity || *d <= -kInfinity)
                {
                    const CString text = LoadResourceString(*d >= kInfinity ? 1486 : 1487);
                    putText(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
                }
                else
                    row.Wrote(FormatNumberGroupedTo(row.Room(kNumberGroupedMaxLength), *d, GetDecimals(c)));
            }
            else if (const CString* s = std::get_if<CString>(&value))
            {
                // The text without its leading blanks; a blank cell when none is left.
                const std::string_view text(s->GetString(), s->GetLength());
                const size_t start = text.find_first_not_of(' ');
                if (start == std::string_view::npos)
                    row.Put("&nbsp;");
                else
                    putText(text.substr(start));
            }
            else
                row.Put("&nbsp;");
            if (mark && columnClass == "r")
            {
                row.Put("<font color=red>");
                putText(std::string_view(&mark, 1));
                row.Put("</font>");
            }
            row.Put("</td>");
            if (kind == REPORT_ROW_MESSAGE || kind == REPORT_ROW_BOLD_MESSAGE)
                break;
        }
        if (plain)
        {
            row.Put("</tr>\r\n");
            m_document += row.Text();
            FlushIfFull();
        }
        else
        {
            row.Put("</tr>\n");
            Write(row.Text());
        }
    }
}

CHtmlTablePlan::CHtmlTablePlan(const std::vector<CString>& texts, const std::vector<CString>& classes)
{
    for (const CString& text : texts)
        m_texts.Add(text);
    for (const CString& c : classes)
        m_classes.Add(c);
}

void CHtmlReport::MakePlan(CHtmlTablePlan& plan)
{
    if (plan.m_bMade)
        return;
    // A data row's cell opening by the column's class letter, as WriteDataRow
    // makes it.
    const int nColumns = std::min(static_cast<int>(plan.m_texts.GetSize()), kReportMaxColumns);
    plan.m_longOpenings.assign(static_cast<size_t>(nColumns), std::string());
    plan.m_openings.assign(static_cast<size_t>(nColumns), CHtmlTablePlan::COpening{});
    plan.m_bPlainOpenings = true;
    plan.m_bOpeningsFit = true;
    for (int c = 0; c < nColumns; ++c)
    {
        const std::string_view columnClass =
            c < plan.m_classes.GetSize()
                ? std::string_view(plan.m_classes[c].GetString(), plan.m_classes[c].GetLength())
                : std::string_view("l");
        std::string& opening = plan.m_longOpenings[static_cast<size_t>(c)];
        if (columnClass == "r")
            opening = "<td>";
        else
        {
            opening = "<td class=";
            opening += columnClass;
            opening += "g>";
            plan.m_bPlainOpenings = IsPlainText(columnClass) && plan.m_bPlainOpenings;
        }
        plan.m_longestOpening = std::max(plan.m_longestOpening, opening.size());
        CHtmlTablePlan::COpening& fixed = plan.m_openings[static_cast<size_t>(c)];
        fixed.length = opening.size();
        if (opening.size() <= sizeof fixed.text)
            std::memcpy(fixed.text, opening.data(), opening.size());
        else
            plan.m_bOpeningsFit = false;
    }
    plan.m_longestOpening = std::max(plan.m_longestOpening, sizeof(CHtmlTablePlan::COpening::text));
    plan.m_bHeadingBreak = MakeHeadingRow(plan.m_texts, plan.m_classes, 1, 0, 0, plan.m_heading);
    plan.m_bMade = true;
    ++plan.m_made;
}

void CHtmlReport::WritePlannedHeading(CHtmlTablePlan& plan, unsigned nLeadSpan, unsigned nGroupSpan, unsigned nTrailing)
{
    if (WriteHeadingBlock(plan.m_texts))
        return;
    if (nLeadSpan != 1 || nGroupSpan != 0 || nTrailing != 0)
    {
        WriteHeading(plan.m_texts, plan.m_classes, nLeadSpan, nGroupSpan, nTrailing);
        return;
    }
    if (plan.m_bHeadingBreak)
        UseLines(1);
    Write(std::string_view(plan.m_heading));
    UseLines(1);
}

void CHtmlReport::WritePlannedRow(CHtmlRowSource& source, CHtmlTablePlan& plan, int nColumns, bool bPlain,
                                  CHtmlKeptRows* kept, size_t index)
{
    if (!m_bOpen || m_bWriteFailed)
        return;
    if (kept && index < kept->ends.size())
    {
        const size_t begin = index == 0 ? 0 : kept->ends[index - 1];
        const std::string_view text(kept->texts.data() + begin, kept->ends[index] - begin);
        if (kept->plainRows[index])
        {
            m_document += text;
            FlushIfFull();
        }
        else
            Write(text);
        return;
    }
    // The row's text kept for the next document, once the rows before it are.
    const auto keep = [&](std::string_view text, bool plain)
    {
        if (!kept || index != kept->ends.size())
            return;
        kept->texts += text;
        kept->ends.push_back(kept->texts.size());
        kept->plainRows.push_back(plain);
    };
    // The row is made in the room the report keeps for it as the source
    // writes its cells, and goes to the document at once. Its markup, figures
    // and escaped texts are ASCII without a line feed, as the file holds them;
    // a row that is not (a separator of the user's beyond ASCII, a class of
    // its own) is written as any other text.
    CHtmlRowWriter row(*this, m_rowRoom, plan, nColumns);
    row.m_bPlain = bPlain;
    std::memcpy(row.m_at, "<tr>", 4);
    row.m_at += 4;
    source.WriteCells(row);
    while (row.m_column < nColumns)
        row.Empty();
    if (static_cast<size_t>(row.m_end - row.m_at) < 8)
        row.Grow(8);
    if (row.m_bPlain)
    {
        std::memcpy(row.m_at, "</tr>\r\n", 7);
        row.m_at += 7;
        keep(row.Text(), true);
        m_document += row.Text();
        FlushIfFull();
        return;
    }
    std::memcpy(row.m_at, "</tr>\n", 6);
    row.m_at += 6;
    keep(row.Text(), false);
    Write(row.Text());
}

void CHtmlRowWriter::Grow(size_t n)
{
    const size_t used = static_cast<size_t>(m_at - m_room.data());
    m_room.resize(std::max(2 * m_room.size(), used + n + 1024));
    m_at = m_room.data() + used;
    m_end = m_room.data() + m_room.size();
}

inline char* CHtmlRowWriter::Open(size_t n)
{
    if (m_column >= m_columns)
        return nullptr;
    // The opening, the content and the cell's end.
    const size_t need = m_plan.m_longestOpening + n + 6;
    if (static_cast<size_t>(m_end - m_at) < need)
        Grow(need);
    const size_t column = static_cast<size_t>(m_column++);
    const CHtmlTablePlan::COpening& opening = m_plan.m_openings[column];
    if (m_plan.m_bOpeningsFit)
        std::memcpy(m_at, opening.text, sizeof opening.text);
    else
        std::memcpy(m_at, m_plan.m_longOpenings[column].data(), opening.length);
    return m_at + opening.length;
}

void CHtmlRowWriter::Close(char* at)
{
    std::memcpy(at, "</td>", 5);
    m_at = at + 5;
}

void CHtmlRowWriter::Empty()
{
    if (char* at = Open(6))
    {
        std::memcpy(at, "&nbsp;", 6);
        Close(at + 6);
    }
}

void CHtmlRowWriter::Integer(int value)
{
    if (char* at = Open(16))
        Close(std::to_chars(at, at + 16, value).ptr);
}

void CHtmlRowWriter::Number(double value)
{
    if (value >= kInfinity || value <= -kInfinity)
    {
        const CString text = LoadResourceString(value >= kInfinity ? 1486 : 1487);
        const std::string_view view(text.GetString(), static_cast<size_t>(text.GetLength()));
        if (char* at = Open(view.size()))
        {
            m_bPlain = IsPlainText(view) && m_bPlain;
            std::memcpy(at, view.data(), view.size());
            Close(at + view.size());
        }
    }
    else if (char* at = Open(kNumberGroupedMaxLength))
        Close(at + FormatNumberGroupedTo(at, value, m_report.GetDecimals(m_column - 1)));
}

char* CHtmlRowWriter::TrimLeading(char* from, char* at)
{
    char* start = from;
    while (start < at && *start == ' ')
        ++start;
    if (start == at)
    {
        std::memcpy(from, "&nbsp;", 6);
        return from + 6;
    }
    if (start > from)
    {
        std::memmove(from, start, static_cast<size_t>(at - start));
        at -= start - from;
    }
    return at;
}

void CHtmlRowWriter::Text(std::string_view text)
{
    text = ReportCellText(text);
    if (char* at = Open(std::max<size_t>(kReportHtmlEscapedMax * text.size(), 6)))
        Close(TrimLeading(at, PutEscapedReportHtml(text, at)));
}

void CHtmlRowWriter::Escaped(std::string_view text)
{
    if (char* at = Open(std::max<size_t>(text.size(), 6)))
    {
        m_bPlain = IsPlainText(text) && m_bPlain;
        std::memcpy(at, text.data(), text.size());
        Close(TrimLeading(at, at + text.size()));
    }
}

namespace
{

// Whether two lists hold the same texts, byte for byte.
bool SameTexts(const std::vector<CString>& a, const std::vector<CString>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].GetLength() != b[i].GetLength() ||
            std::memcmp(a[i].GetString(), b[i].GetString(), static_cast<size_t>(a[i].GetLength())) != 0)
            return false;
    return true;
}

} // namespace

CHtmlTablePlan& CHtmlTablePlans::PlanOf(const void* key, const std::vector<CString>& headings, std::string_view classes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CKept>& kept = m_kept[key];
    for (CKept& k : kept)
        if (k.classes == classes && SameTexts(k.headings, headings))
            return *k.plan;
    // A key's tables may have columns of their own (a plant's periods side by
    // side): a few kept, the oldest made again past those.
    constexpr size_t kKeptPerKey = 16;
    if (kept.size() >= kKeptPerKey)
        kept.erase(kept.begin());
    std::vector<CString> texts;
    std::vector<CString> letters;
    for (const CString& heading : headings)
        texts.push_back(EscapeReportHtml(heading));
    for (const char letter : classes)
        letters.emplace_back(CString(letter));
    kept.push_back(CKept{headings, std::string(classes), std::make_unique<CHtmlTablePlan>(texts, letters)});
    CHtmlReport::MakePlan(*kept.back().plan);
    return *kept.back().plan;
}
