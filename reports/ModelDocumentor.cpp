/*
 * Writes the input tables of a model to a report file, as paged text or as HTML depending on the
 * ending of the output name. DocumentModel lists the usable table sources, reads the cells of each
 * into memory, and then hands all of them to one of two writers: CTextDocumentor gathers a single
 * string that is written out at the end, while CModelDocumentorReport drives the CHtmlReport base.
 * Both writers cut a table the same way, first across into column groups that fit the line width,
 * then down into blocks of rows, and each pair of group and block that shows some text becomes a
 * page. Reading has to be finished before the HTML writer is made, because that writer keeps a
 * reference to the list of tables.
 */
#include "reports/ModelDocumentor.h"

#include "reports/HtmlReport.h"
#include "reports/ReportText.h"

#include "cases/CaseStrings.h"

#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/SystemUtils.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ctime>
#include <string>
#include <vector>

namespace
{

// Characters in a printed line, not counting the single blank that Row puts in front. The HTML
// form has no fixed line, yet uses the same width through ColumnGroups, so changing it moves the
// column breaks of both forms.
constexpr int kLineWidth = 131;
// Columns that still remain after this many groups are not shown, since ColumnGroups then ends its
// list at the last column it reached.
constexpr int kMaxGroups = 49;
constexpr int kWidthTextLength = 64;
// ReadCells asks for this many characters of a cell whichever form is written. The text form then
// cuts the cell to its column's width, at most 66.
constexpr int kHtmlTextLength = 90;
constexpr int kDefaultTextLines = 66;
constexpr int kDefaultHtmlLines = 52;

// One table source to print.
struct CDocumentedTable
{
    CString name;
    CString path;
    CString sheet;
    CString fileText; // the path, and "[sheet]" when the source names one
};

// A table's cells as its workbook shows them.
struct CTableCells
{
    // Both grids below are sized rows by columns in ReadCells. At does no range check, so callers
    // keep r and c within these counts.
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<CString>> text; // leading and trailing blanks removed
    std::vector<std::vector<bool>> number;
    const CString& At(int r, int c) const { return text[r][c]; }
    // Testing the column count first keeps At from reading column 0 of a sheet that has no
    // columns.
    bool CommentRow(int r) const { return columns > 0 && At(r, 0).Left(1) == "*"; }
};

CString Trimmed(const char* text)
{
    CString t = text;
    t.Trim();
    return t;
}

// Returns false, with the cells untouched, when the sheet opens with an error; the sheet is closed
// on both ways out. A negative row or column count is taken as zero, which gives an empty table
// that produces no page.
bool ReadCells(const CDocumentedTable& table, CTableCells& cells)
{
    std::unique_ptr<WksFile> sheet = OpenWksFile(table.path, table.sheet.IsEmpty() ? nullptr : table.sheet.GetString());
    if (sheet->error)
    {
        sheet->CloseWksFile();
        return false;
    }
    cells.rows = std::max(sheet->WksGetRowCount(), 0);
    cells.columns = std::max(sheet->WksGetColumnCount(), 0);
    cells.text.assign(cells.rows, std::vector<CString>(cells.columns));
    cells.number.assign(cells.rows, std::vector<bool>(cells.columns, false));
    char buffer[256];
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.columns; ++c)
        {
            // The length passed is one more than the characters wanted, 91 for 90, and has to stay
            // within the 256 bytes of the buffer if the limit is ever raised.
            sheet->WksGetCellDisplayText(r, c, buffer, kHtmlTextLength + 1, FALSE);
            cells.text[r][c] = Trimmed(buffer);
            WksCellValue value;
            sheet->WksGetCellValue(r, c, value);
            // Kept beside the text because the text alone does not tell a number from a label. The
            // text form aligns such cells to the right, and the HTML form picks their class by it.
            cells.number[r][c] = value.state == 0;
        }
    sheet->CloseWksFile();
    return true;
}

// The first row that is not a comment row; -1 when none.
int HeaderRow(const CTableCells& cells)
{
    for (int r = 0; r < cells.rows; ++r)
        if (!cells.CommentRow(r))
            return r;
    return -1;
}

// A column is as wide as its longest text, counted up to 64 characters, plus two. A longest text
// of 5 gives 7, one of 80 gives 66, and a column with no text still gets 2, so each width lies
// between 2 and 66.
std::vector<int> ColumnWidths(const CTableCells& cells)
{
    std::vector<int> widths(cells.columns, 0);
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.columns; ++c)
            widths[c] = std::max(widths[c], std::min(cells.At(r, c).GetLength(), kWidthTextLength));
    for (int& w : widths)
        w += 2;
    return widths;
}

// The first column of each group, then the end: the first group fills a
// line; the others leave room for the row names they repeat.
std::vector<int> ColumnGroups(const std::vector<int>& widths)
{
    // Widths 20, 50, 50, 50 show the result. The first group has room 130 and takes 20 + 50 + 50 =
    // 120, as another 50 would pass it; the second has room 131 - 20 = 111 and takes the last
    // column. The list is 0, 3, 4, where group g runs from entry g up to but not including entry g
    // + 1. With no columns it is just 0, which makes no group.
    std::vector<int> groups;
    const int columns = static_cast<int>(widths.size());
    int c = 0;
    while (c < columns && static_cast<int>(groups.size()) < kMaxGroups)
    {
        groups.push_back(c);
        const int room = groups.size() == 1 ? kLineWidth - 1 : std::max(kLineWidth - widths[0], 1);
        int sum = 0;
        // The test comes after the step so that each group takes at least one column. Without
        // that, a column too wide for the room would never be passed and the outer loop would add
        // empty groups up to its limit.
        do
        {
            sum += std::min(widths[c], room - 1);
            ++c;
        } while (c < columns && sum + std::min(widths[c], room - 1) < room);
    }
    groups.push_back(c);
    return groups;
}

// The columns a group's lines show: the row names first when the group
// starts later.
std::vector<int> GroupColumns(const std::vector<int>& groups, size_t g)
{
    std::vector<int> shown;
    if (groups[g] > 0)
        shown.push_back(0);
    for (int c = groups[g]; c < groups[g + 1]; ++c)
        shown.push_back(c);
    return shown;
}

// Looks only at the columns on the page, so a row can be blank in one group and printed in
// another. Later groups include column 0, so there a row with a name is printed even when its
// other cells are empty.
bool BlankRow(const CTableCells& cells, int r, const std::vector<int>& shown)
{
    for (const int c : shown)
        if (!cells.At(r, c).IsEmpty())
            return false;
    return true;
}

CString DateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    std::strftime(buffer, sizeof buffer, "%c", &local);
    return buffer;
}

CString VersionText()
{
    CString version;
    GetProgramVersionText(version);
    return version;
}

// Gives exactly width characters for a width of zero or more. The cut has to come before the
// padding is counted: with a longer text the unsigned subtraction would wrap round to a huge
// length.
std::string Padded(const CString& text, int width, bool right)
{
    std::string t = text.GetString();
    if (static_cast<int>(t.size()) > width)
        t.resize(static_cast<size_t>(std::max(width, 0)));
    const std::string pad(static_cast<size_t>(width) - t.size(), ' ');
    return right ? pad + t : t + pad;
}

// A negative count gives no blanks, which lets Title centre a text longer than its box without a
// check of its own.
std::string Blanks(int n)
{
    return std::string(static_cast<size_t>(std::max(n, 0)), ' ');
}

// ---- The text form

class CTextDocumentor
{
public:
    // The model is held by reference and must outlive the writer. A setting of zero or less falls
    // back to the default, because Table advances by this number and would loop forever on zero.
    explicit CTextDocumentor(const CQuorModelFile& model) : m_model(model)
    {
        const int lines = model.m_settings.m_TextLinesPerPage.GetValue();
        m_linesPerPage = lines > 0 ? lines : kDefaultTextLines;
    }

    void Title()
    {
        const CString date = DateText();
        m_out += "\f " + std::string(date.GetString()) + Blanks(99 - 1) + " PAGE 1" + std::string(11, '\n');
        const std::string border = Blanks(29) + std::string(72, '-');
        // Each line comes out 101 characters wide, like the border: 29 blanks, a bar, 70
        // characters of content and a closing bar. The resize both pads a short text and cuts a
        // long one, so the right edge stays straight.
        const auto framed = [](const std::string& inner)
        {
            std::string line = Blanks(29) + "|" + inner;
            line.resize(100, ' ');
            return line + "|";
        };
        // A text of 30 characters gets (71 - 30) / 2 = 20 blanks before it; framed fills up the
        // right side.
        const auto centred = [&](const std::string& text)
        { return framed(Blanks((71 - static_cast<int>(text.size())) / 2) + text); };
        static const char* const kBanner[] = {
            "   #######    ##     ##    #######    ########       ",
            "  ##     ##   ##     ##   ##     ##   ##     ##      ",
            " ##       ##  ##     ##  ##       ##  ##     ##      ",
            " ##       ##  ##     ##  ##       ##  ##     ##      ",
            " ##       ##  ##     ##  ##       ##  ########       ",
            " ##       ##  ##     ##  ##       ##  ##   ##        ",
            " ##   ##  ##  ##     ##  ##       ##  ##    ##       ",
            " ##    ## ##  ##     ##  ##       ##  ##     ##      ",
            "  ##     ##   ##     ##   ##     ##   ##      ##     ",
            "   ###### ##   #######     #######    ##       ##    ",
            "                                                     ",
            "                                                     ",
        };
        std::vector<std::string> box = {border, framed(""), framed(""), framed("")};
        for (const char* line : kBanner)
            box.push_back(framed(Blanks(10) + std::string(line).substr(0, 52)));
        const std::string version = "Version " + std::string(VersionText().GetString());
        for (const std::string& line :
             {framed(""), framed(""), framed(""), centred("Refinery and Petrochemical Planning"), framed(""),
              centred(version), framed(""), framed(""), centred("The input tables of the model,"),
              centred("as their workbooks show them."), centred(version), framed(""), framed("")})
            box.push_back(line);
        box.push_back(border);
        for (const std::string& line : box)
            m_out += line + "\n";
        m_out += "\n\n\n\n";
        m_out += Blanks(44) + "M O D E L   D O C U M E N T O R   R E P O R T\n\n";
        m_out += Blanks(51) + "MODEL: " + std::string(m_model.m_strModelName.GetString()) + "\n";
    }

    // Rows are taken in blocks of m_linesPerPage, so 150 rows at 66 a page give blocks starting at
    // 0, 66 and 132. Blank rows count towards a block though they are not printed, and the page
    // heading and repeated header row come on top of it.
    void Table(const CDocumentedTable& table, const CTableCells& cells)
    {
        const std::vector<int> widths = ColumnWidths(cells);
        const std::vector<int> groups = ColumnGroups(widths);
        const int header = HeaderRow(cells);
        for (size_t g = 0; g + 1 < groups.size(); ++g)
        {
            const std::vector<int> shown = GroupColumns(groups, g);
            for (int step = 0; step < cells.rows; step += m_linesPerPage)
            {
                const int end = std::min(step + m_linesPerPage, cells.rows);
                bool any = false;
                // Looks ahead before the heading is written, so that a block with nothing to show
                // neither leaves an empty page nor uses up a page number.
                for (int r = step; r < end && !any; ++r)
                    any = !BlankRow(cells, r, shown);
                if (!any)
                    continue;
                PageHeader(table);
                // The header row is repeated only when it lies in an earlier block. When it falls
                // in this block the loop below prints it, and comment rows above it stay in their
                // own place.
                if (step > 0 && header >= 0 && header < step && !BlankRow(cells, header, shown))
                    Row(cells, header, shown, widths);
                for (int r = step; r < end; ++r)
                    if (!BlankRow(cells, r, shown))
                        Row(cells, r, shown, widths);
            }
        }
    }

    const std::string& Text() const { return m_out; }

private:
    void PageHeader(const CDocumentedTable& table)
    {
        // The page number is raised before it is printed, so the first table page is 2, following
        // the title page. Numbers run on from table to table.
        m_out += "\f " + std::string(DateText().GetString()) + Blanks(24) + " QUOR MODEL DOCUMENTOR REPORT" +
                 Blanks(45) + " PAGE " + std::to_string(++m_page) + "\n";
        m_out += " QUOR   " + Padded(VersionText(), 8, false) + Blanks(37) + "\n";
        m_out += Blanks(47) + "MODEL: " + Padded(m_model.m_strModelName, 8, false) +
                 "  TABLE: " + std::string(table.name.GetString()) + "\n";
        if (!table.fileText.IsEmpty())
            m_out += Blanks(40) + "FILE: " + std::string(table.fileText.GetString()) + "\n";
        m_out += "\n";
    }

    void Row(const CTableCells& cells, int r, const std::vector<int>& shown, const std::vector<int>& widths)
    {
        std::string line;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const int c = shown[i];
            const bool rowNames = i == 0 && shown.size() > 1 && shown[1] != 0 && c == 0;
            const CString text = rowNames && cells.CommentRow(r) ? CString("*") : cells.At(r, c);
            std::string cell = Padded(text.Left(widths[c]), widths[c], cells.number[r][c]);
            // Cuts a cell that would pass the line's end. This happens when the repeated row names
            // and a lone column are both 66 wide: 66 + 66 = 132, so the second is cut to 65. The
            // inner minimum keeps the unsigned subtraction from going below zero.
            if (static_cast<int>(line.size() + cell.size()) > kLineWidth)
                cell.resize(static_cast<size_t>(kLineWidth) - std::min(line.size(), static_cast<size_t>(kLineWidth)));
            line += cell;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        m_out += " " + line + "\n";
    }

    const CQuorModelFile& m_model;
    int m_linesPerPage;
    int m_page = 1; // the title page is page 1
    std::string m_out;
};

// ---- The HTML form

CString AnchorName(const CString& name)
{
    CString anchor;
    // Letters, digits and the three marks are kept and anything else becomes an underscore, so
    // "A/B 1" gives "A_B_1". The character goes through unsigned char because std::isalnum is
    // undefined for negative values.
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        anchor += std::isalnum(c) || c == '_' || c == '-' || c == '.' ? static_cast<char>(c) : '_';
    }
    return anchor.IsEmpty() ? CString("table") : anchor;
}

// Supplies the page head and body for the CHtmlReport base. Both the model and the list of tables
// are references, so they must stay alive and unchanged until WriteDocument has returned.
class CModelDocumentorReport : public CHtmlReport
{
public:
    CModelDocumentorReport(const CQuorModelFile& model, const CString& path,
                           const std::vector<std::pair<CDocumentedTable, CTableCells>>& tables)
        : CHtmlReport(1476), m_model(model), m_tables(tables)
    {
        m_strTitle = LoadResourceString(1476);
        if (m_strTitle.IsEmpty())
            m_strTitle = "QUOR MODEL DOCUMENTOR REPORT";
        // Splits the path at its last slash of either kind: "out/model.htm" gives folder "out" and
        // file "model.htm". Without a slash the position is -1, so the folder is empty and Mid(0)
        // takes the whole path as the file name.
        const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
        m_folder = slash >= 0 ? path.Left(slash) : CString();
        SetOutputPath(path.Mid(slash + 1));
        const int lines = model.m_settings.m_HtmlLinesPerPage.GetValue();
        m_nLinesPerPage = lines > 0 ? lines : kDefaultHtmlLines;
    }
    CString GetOutputDirectory() override { return m_folder; }
    int GetHeaderLineCount() override { return CHtmlReport::GetHeaderLineCount() + 5; }
    CString GetModelName() { return m_model.m_strModelName; }

    CString GetPageBreak(const CString& strAnchor, bool bTemplate) override
    {
        // In the template form the percent sign is doubled, as a printf-style format needs to
        // yield a single one. Any percent sign added to this markup has to follow the same split.
        return GetPageOpening(strAnchor, bTemplate) +
               CString(bTemplate ? "<hr><table width=\"100%%\" border=0><tr>\n"
                                 : "<hr><table width=\"100%\" border=0><tr>\n") +
               "<td class=bl>" + GetReportDateText() + "<br>\n" + LoadResourceString(1490) + " " + GetVersionText() +
               "</td>\n<td class=bc>\n" + m_strTitle + "<br>" + LoadResourceString(IDS_CASE_LABEL_MODEL) + " " +
               EscapeReportHtml(GetModelName()) + "<br>\n</td>\n<td class=br>" +
               GetPageNavigation(strAnchor, bTemplate) + "</td>\n</tr></table>\n";
    }

    void WriteBody() override
    {
        Write(GetBannerPage());
        Write(GetPageBreak("ii", false));
        // The contents go in behind the anchor, in a table of their own
        // that the inserted contents close.
        Write("<table align=center border=0 width=\"100%\"><tr><td>" + GetTocAnchor());
        Write("</div>\n");
        UseLines(GetHeaderLineCount());
        // The contents entries are added while these tables are written, after the anchor is
        // already out. That is why the contents are inserted at the anchor later and not written
        // in sequence.
        for (const auto& [table, cells] : m_tables)
        {
            PumpReportMessages(true);
            WriteTable(table, cells);
        }
    }

private:
    void PageHeader(const CDocumentedTable& table, bool first)
    {
        Write(GetPageOpening(CString(), false));
        const CString name = EscapeReportHtml(table.name);
        // The anchor and contents entry are made on the first page a table really prints, so a
        // table spread over several pages is listed once. The link target comes from the raw name
        // through AnchorName, while the displayed name is the escaped one.
        if (first)
        {
            Write("<a name=" + AnchorName(table.name) + " dname=\"" + name + "\"></a>\n");
            auto entry = std::make_unique<CTocEntry>();
            entry->m_nPage = m_nPageNumber;
            entry->m_strAnchor = AnchorName(table.name);
            entry->m_strDisplay = name;
            AddTocEntry(std::move(entry));
        }
        Write("<hr><table width=\"100%\" border=0><tr>\n<td class=bl>" + GetReportDateText() + "<br>\n" +
              LoadResourceString(1490) + " " + GetVersionText() + "</td>\n");
        Write("<td class=bc>\n" + m_strTitle + "<br>\n" + GetRunDescription() + "<br>\n<br>\n</td>\n");
        Write("<td class=br>" + GetPageNavigation(CString(), false) + "</td>\n</tr></table>\n");
        CString model = "<table width=\"100%\" border=0><tr>\n<td class=bc>\n" +
                        LoadResourceString(IDS_CASE_LABEL_MODEL) + " " + EscapeReportHtml(GetModelName()) +
                        "<br>&nbsp;&nbsp;" + LoadResourceString(1488) + " " + name + "<br>\n";
        if (!table.fileText.IsEmpty())
            model += LoadResourceString(1489) + " " + EscapeReportHtml(table.fileText);
        Write(model + "<br>\n</td>\n</tr></table>\n");
        // Left open for the rows; WriteTable closes it, together with the page's div, at the end
        // of each page.
        Write("<p><table align=center border=1 cellpadding=1 cellspacing=0 width=\"100%\">\n");
    }

    void Row(const CTableCells& cells, int r, const std::vector<int>& shown, int header)
    {
        CString row = "<tr valign=top>\n";
        const CString contents = LoadResourceString(1485);
        for (const int c : shown)
        {
            const CString& text = cells.At(r, c);
            // A cell holding just this text, in any case, is passed over without a td of its own.
            // The check for an empty resource matters because an empty text would otherwise match,
            // and drop, each blank cell.
            if (!contents.IsEmpty() && text.CompareNoCase(contents) == 0)
                continue;
            const bool isHeader = r == header;
            // Column 0 outside the header row has its own class, even when it holds a number.
            // Otherwise the first letter gives the side, r for numbers and l for the rest, and the
            // second is h in the header row and t elsewhere.
            const char* opening = c == 0 && !isHeader  ? "<td class=l0>"
                                  : cells.number[r][c] ? (isHeader ? "<td class=rh>" : "<td class=rt>")
                                                       : (isHeader ? "<td class=lh>" : "<td class=lt>");
            row += opening + (text.IsEmpty() ? CString("&nbsp;") : EscapeReportHtml(text)) + "</td>\n";
        }
        Write(row + "</tr>\n");
    }

    // Pages are cut as in the text form. A table with no text in the shown columns gets no page,
    // and so no contents entry either, because PageHeader is what adds it.
    void WriteTable(const CDocumentedTable& table, const CTableCells& cells)
    {
        const std::vector<int> groups = ColumnGroups(ColumnWidths(cells));
        const int header = HeaderRow(cells);
        const int length = GetLinesPerPage();
        bool first = true;
        for (size_t g = 0; g + 1 < groups.size(); ++g)
        {
            const std::vector<int> shown = GroupColumns(groups, g);
            for (int step = 0; step < cells.rows; step += length)
            {
                const int end = std::min(step + length, cells.rows);
                bool any = false;
                for (int r = step; r < end && !any; ++r)
                    any = !BlankRow(cells, r, shown);
                if (!any)
                    continue;
                PageHeader(table, first);
                first = false;
                if (step > 0 && header >= 0 && header < step && !BlankRow(cells, header, shown))
                    Row(cells, header, shown, header);
                for (int r = step; r < end; ++r)
                    if (!BlankRow(cells, r, shown))
                        Row(cells, r, shown, header);
                Write("</table>\n</div>\n");
            }
        }
    }

    const CQuorModelFile& m_model;
    const std::vector<std::pair<CDocumentedTable, CTableCells>>& m_tables;
    CString m_folder;
};

// Gives one entry for each usable source, not for each table, so a table with two usable sources
// appears twice under the same name. The order is that of the model's tables and, within them, of
// their sources.
std::vector<CDocumentedTable> DocumentedTables(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    const BOOL shortcut = s.m_UseQlavOn.GetValue() != 0 && s.m_VENK_ShortcutDistlOn.GetValue() != 0;
    std::vector<CDocumentedTable> tables;
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        const CQuorModelFileTable* table = model.m_tables[t];
        for (int i = 0; i < table->GetSourceCount(); ++i)
        {
            if (!table->IsSourceUsable(i, shortcut))
                continue;
            CDocumentedTable d;
            d.name = table->m_strName;
            d.path = table->GetSourceFullPath(model.GetModelDirectory(), i);
            // The file as the file system names it (the source's own text
            // is compared without case).
            CString resolved;
            // Done before fileText is put together, so the report shows the path that is really
            // opened. When nothing matches, the path stays as the source gave it.
            if (ResolvePathNoCase(d.path, resolved))
                d.path = resolved;
            d.sheet = table->GetSourceBracketPart(i);
            d.fileText = d.path + (d.sheet.IsEmpty() ? CString() : "[" + d.sheet + "]");
            tables.push_back(d);
        }
    }
    return tables;
}

} // namespace

// Returns TRUE once the report is written and FALSE when the output cannot be opened or written.
// Tables that are left out do not change the result, so a report without any table still counts as
// a success.
BOOL DocumentModel(const CQuorModelFile& model, const CString& outputPath)
{
    // Only these two endings choose the HTML form; a name such as "model.txt" gives the text form.
    const bool html = outputPath.Right(4) == ".htm" || outputPath.Right(5) == ".html";
    Services::Get().status().SetStatusText(LoadResourceString(62707));
    // Every table is read first: a table whose file is missing or cannot be
    // read as a worksheet is left out.
    std::vector<std::pair<CDocumentedTable, CTableCells>> tables;
    for (const CDocumentedTable& table : DocumentedTables(model))
    {
        Services::Get().status().SetStatusText(LoadResourceString(82) + " " + table.name);
        if (!FileExists(table.path, TRUE))
            continue;
        // This only warns that the file exists but cannot be opened for reading. The table is not
        // skipped here: ReadCells still tries it and decides whether it is listed.
        if (!std::ifstream(PathToUtf8(table.path), std::ios::binary))
            ShowWarningFormat1(56, table.path);
        CTableCells cells;
        if (ReadCells(table, cells))
            tables.emplace_back(table, std::move(cells));
    }
    if (html)
    {
        CModelDocumentorReport report(model, outputPath, tables);
        if (!report.OpenOutput())
            return FALSE;
        report.WriteDocument(true);
        return report.CommitFailed() ? FALSE : TRUE;
    }
    CTextDocumentor text(model);
    text.Title();
    for (const auto& [table, cells] : tables)
        text.Table(table, cells);
    std::string error;
    // The whole report is in memory by now and goes out in this one call, so nothing earlier in
    // the text form touches the output file.
    if (!WriteOutputFileAtomically(PathToUtf8(outputPath), text.Text(), error))
    {
        ShowWarningFormat1(81, outputPath);
        return FALSE;
    }
    return TRUE;
}
