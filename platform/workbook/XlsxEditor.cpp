/*
 * Edits an .xlsx package in memory. The zip entries are read into parts, a part is parsed into an
 * XML tree when first needed, and an edit changes that tree in place and marks the part dirty.
 * Saving serialises the dirty parts and copies the bytes of the others unchanged. Cell edits go
 * through a row index built on first use, which has to be dropped whenever rows are moved or
 * removed. Inserts and deletes are planned over the whole workbook and applied only if nothing
 * refuses. An .xls file is converted by LibreOffice on the way in and out.
 */
#include "platform/workbook/XlsxEditor.h"

#include "platform/afx/Codepage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/workbook/FormulaReferences.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPackage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Text made only of blanks is kept, since a cell may hold just spaces. The price is that blanks
// between elements become nodes too, so loops over children have to test for the element they
// want. The XML declaration is kept as a node as well.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
// Raw output adds no indentation, which would otherwise become text between elements. The
// declaration read with a part is a node of its tree and is written from there; the flag only
// stops pugixml from adding one where the part had none.
constexpr unsigned kSaveOptions = pugi::format_raw | pugi::format_no_declaration;
// The largest uncompressed size accepted for one part, 1 GiB. It is compared with the size the zip
// directory states, before any memory is taken for the part.
constexpr uint64_t kMaxPartSize = 1024ull * 1024 * 1024;

// Packages may bind the spreadsheet namespace to a prefix, so names are compared without it: both
// row and x:row give row. The result points into the given text.
const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& n, const char* local)
{
    return n.type() == pugi::node_element && std::strcmp(LocalName(n.name()), local) == 0;
}

// Gives a null node when there is no such child. pugixml handles accept calls on a null node and
// answer with empty values, so callers can chain Child, children and attribute without testing
// each step.
pugi::xml_node Child(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node c : parent.children())
        if (Is(c, local))
            return c;
    return pugi::xml_node();
}

// Includes the colon, so it can be put straight before a local name: a node named x:sheetData
// gives x: and a new row is then named x:row. Without it a new element would fall outside the
// namespace of its neighbours.
std::string Prefix(const pugi::xml_node& n)
{
    const char* colon = std::strchr(n.name(), ':');
    return colon ? std::string(n.name(), colon + 1) : std::string();
}

pugi::xml_node Root(pugi::xml_document& doc)
{
    return doc.document_element();
}

std::string Lower(std::string s)
{
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
    // where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps the trailing slash, so xl/workbook.xml gives xl/ and a part at the top of the package
// gives an empty text.
std::string FolderOf(const std::string& part)
{
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Turns a relationship target into a part name without a leading slash. With the base xl/, the
// target worksheets/sheet1.xml gives xl/worksheets/sheet1.xml, /xl/styles.xml gives xl/styles.xml,
// and ../docs/a.xml gives docs/a.xml. A step above the top of the package is ignored.
std::string ResolveTarget(const std::string& baseFolder, const std::string& target)
{
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : baseFolder + target;
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string p;
    while (std::getline(ss, p, '/'))
    {
        if (p == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!p.empty() && p != ".")
            parts.push_back(p);
    }
    std::string out;
    for (const auto& q : parts)
        out += (out.empty() ? "" : "/") + q;
    return out;
}

// The relationships of a part lie in a _rels folder beside it: xl/workbook.xml has
// xl/_rels/workbook.xml.rels.
std::string RelsPartOf(const std::string& part)
{
    return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

const char* RelationshipId(const pugi::xml_node& n)
{
    // The prefix of the relationship attribute is chosen by the file, so any prefix is accepted,
    // but there must be one. An attribute named plain id, or one such as sheetId, is not a
    // relationship id.
    for (pugi::xml_attribute a : n.attributes())
        if (std::strchr(a.name(), ':') && std::strcmp(LocalName(a.name()), "id") == 0)
            return a.value();
    return "";
}

// Accepts a reference to exactly one cell and gives its zero-based position: B3 becomes row 2,
// column 1, while B3:C4 is refused. A missing attribute arrives here as an empty text and is
// refused too.
bool ParseCellRef(const char* r, int& row, int& col)
{
    int r2, c2;
    return r && *r && ParseWorkbookRange(r, row, col, r2, c2) && r2 == row && c2 == col;
}

// std::to_chars writes the shortest text that reads back as the same double and uses a point
// whatever the locale is. The longest such text has 24 characters, so the buffer has room to
// spare.
std::string NumberText(double v)
{
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Text for a cell of the package (see EscapePackageText).
std::string PackageText(const CString& text)
{
    return EscapePackageText(Cp1252ToUtf8(text.str()));
}

// The text form of a node, also used to compare style records. Attribute order counts in such a
// comparison, so equal records with differently ordered attributes are taken as different, which
// costs one more record and nothing else.
std::string NodeXml(const pugi::xml_node& n)
{
    std::ostringstream os;
    n.print(os, "", pugi::format_raw);
    return os.str();
}

const char* kNew_ContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
// Names the workbook part. OpenMemory follows this relationship when the saved package is opened
// again.
const char* kNewRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// The sheets element is empty until CreateNew calls AddSheet. The r prefix is bound here, so
// AddSheet finds it and has no need to add a binding.
const char* kNewWorkbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<bookViews><workbookView/></bookViews><sheets/><calcPr calcId=\"0\"/></workbook>";
// The id of the styles is outside the rIdN numbering, so the first sheet of a new workbook gets
// rId1.
const char* kNewWorkbookRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rIdStyles\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                               "Target=\"styles.xml\"/></Relationships>";
// The smallest style sheet the format methods can work with: one cell format at index 0, which
// cells without an s attribute use, and a fills list whose index 0 is no fill. SetCellFill relies
// on that index to take a fill away. The gray125 entry is there because spreadsheet programs
// reserve the first two fills.
const char* kNewStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";
// The dimension element is present from the start because RecomputeDimension updates one that
// exists and does not add one.
const char* kNewSheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<dimension ref=\"A1\"/><sheetData/></worksheet>";
const char* kSheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* kSheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// When set, this program is used instead of searching PATH. It is shared by every editor in the
// process.
CString g_officeProgram;

// An empty file counts as read and gives an empty text, so a caller that needs content has to test
// for it, as ConvertWithOffice does.
bool ReadFileBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream os;
    os << in.rdbuf();
    out = os.str();
    return !in.bad();
}

// Converts `source` with LibreOffice headless into `outDir`, using a profile
// of its own so that a running office of the user is not disturbed.
bool ConvertWithOffice(const CString& office, const std::string& source, const std::string& target,
                       const std::string& outDir, const std::string& profileDir, std::string& converted, CString& error)
{
    // The arguments go to the program as a list and not through a shell, so blanks and quotes in
    // paths need no escaping.
    std::vector<std::string> args = {
        "--headless",   "--norestore", "--nologo", "--nodefault", "-env:UserInstallation=file://" + profileDir,
        "--convert-to", target,        "--outdir", outDir,        source};
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    CProcess proc;
    ProcessOptions opt;
    opt.stdinFromNull = TRUE;
    opt.stdoutFile = CString((outDir + "/.office-log").c_str());
    opt.stderrFile = opt.stdoutFile;
    if (!proc.StartUtf8(PathToUtf8(office), args, opt))
    {
        error = "LibreOffice could not be started: " + proc.GetLastError();
        return false;
    }
    if (proc.Wait(180000) != CProcess::Exited)
    {
        proc.Kill();
        error = "LibreOffice did not finish the conversion within three minutes";
        return false;
    }
    // Starts as a failure, so a code that could not be fetched is not mistaken for success.
    DWORD code = 1;
    proc.GetExitCode(code);
    // The converter names its result after the source file and the target type. For a source
    // in/report.xlsx and the target xls:MS Excel 97, the part before the colon is the extension
    // and the result is report.xls in the output folder.
    std::string stem = std::filesystem::path(source).stem().string();
    std::string ext = target.substr(0, target.find(':'));
    std::string result = outDir + "/" + stem + "." + ext;
    // An exit code of 0 is not enough: the result has to exist and hold something before the
    // conversion counts as done.
    if (code != 0 || !ReadFileBytes(result, converted) || converted.empty())
    {
        error.Format("LibreOffice could not convert the workbook to %s (exit code %u)", ext.c_str(),
                     static_cast<unsigned>(code));
        return false;
    }
    return true;
}

// A folder that lives as long as this object and is removed with all its content at the end. The
// path stays empty when the folder could not be made, which callers have to test before building
// paths from it. Copying the object would remove the folder twice, so it is used as a plain local.
struct TempFolder
{
    std::string path;
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quor-wb-XXXXXX").string();
        // mkdtemp writes the final name into the text it is given, so it needs a writable buffer
        // with its own terminating zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            path = buf.data();
    }
    ~TempFolder()
    {
        // The error code overload does not throw on a failure to remove, which matters in a
        // destructor.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};
} // namespace

// The package and the indexes over it. Parts own the bytes and the parsed trees, sheets refer to
// parts by name, and the caches below them are made when first asked for. An edit that changes
// what a cache was built from must either update the cache or clear its known flag.
struct CXlsxEditor::Impl
{
    // One file of the package. The bytes are what was read or last saved; doc is the parsed tree
    // once someone asked for it. While dirty is set the tree is the current content and the bytes
    // are out of date.
    struct Part
    {
        std::string name;
        std::string bytes;
        std::unique_ptr<pugi::xml_document> doc;
        bool dirty = false;
    };
    // One entry of the workbook's sheet list. An empty part marks a sheet that is listed but
    // cannot be edited, such as a chart sheet; editing methods test for that first.
    struct Sheet
    {
        std::string name; // UTF-8
        std::string part;
        bool rowsIndexed = false;
        // Row nodes by zero-based row number, so the row with r="5" is found under 4. The values
        // are handles into the part's tree and go stale once their row is removed from it.
        std::map<int, pugi::xml_node> rows;
        // Ranges of the array formulas, kept while the rows are indexed.
        bool arraysKnown = false;
        std::vector<std::array<int, 4>> arrays;
    };

    // AddPart and RemovePart may move the elements, so a Part pointer does not outlast them. A
    // document pointer from Doc does outlast them, because the tree is held by a unique_ptr that
    // moves with its part.
    std::vector<Part> parts;
    std::vector<Sheet> sheets;
    std::string workbookPart;
    std::string stylesPart;

    // Position of each part by its lower-case name (part names are compared
    // without case); the first of two parts that differ only in case wins.
    std::unordered_map<std::string, size_t> partIndex;

    // What a new sheet needs, kept so that adding one costs the same however
    // many the workbook has: the sheets by lower-case name (the first of two
    // of one name wins), the relationship ids of the workbook's part, the
    // largest sheetId, and the numbers below which every worksheets/sheetN
    // part and every rIdN is taken. Each is made on first use and made again
    // after an edit it does not follow.
    bool sheetNamesKnown = false;
    std::unordered_map<std::string, int> sheetNames;
    bool relIdsKnown = false;
    std::unordered_set<std::string> relIds;
    bool maxSheetIdKnown = false;
    unsigned maxSheetId = 0;
    int freeSheetPartFrom = 1;
    int freeRelIdFrom = 1;

    // Expects a name already put through Lower. The index is one into sheets, which includes the
    // sheets that cannot be edited.
    int FindSheet(const std::string& lowerName)
    {
        if (!sheetNamesKnown)
        {
            sheetNames.clear();
            for (size_t i = 0; i < sheets.size(); ++i)
                sheetNames.emplace(Lower(sheets[i].name), static_cast<int>(i));
            sheetNamesKnown = true;
        }
        auto it = sheetNames.find(lowerName);
        return it == sheetNames.end() ? -1 : it->second;
    }
    // Has to follow any edit of the workbook's relationships that does not update relIds itself;
    // otherwise AddSheet would choose ids from an outdated list. The search for a free number
    // starts over because a removed id may have freed a low one.
    void ForgetRelationships()
    {
        relIdsKnown = false;
        freeRelIdFrom = 1;
    }

    Part* FindPart(const std::string& name)
    {
        auto it = partIndex.find(Lower(name));
        return it == partIndex.end() ? nullptr : &parts[it->second];
    }
    // Parses the part on first use and keeps the tree. pugixml copies the buffer, so the original
    // bytes stay and are what gets saved if the part is never touched. Gives null for a missing
    // part and for one that is not well-formed XML; a failed parse is not remembered and would be
    // tried again.
    pugi::xml_document* Doc(const std::string& name)
    {
        Part* p = FindPart(name);
        if (!p)
            return nullptr;
        if (!p->doc)
        {
            p->doc = std::make_unique<pugi::xml_document>();
            if (!p->doc->load_buffer(p->bytes.data(), p->bytes.size(), kParseOptions))
            {
                p->doc.reset();
                return nullptr;
            }
        }
        return p->doc.get();
    }
    // Every change to a tree needs this call for its part. Without it saving writes the old bytes
    // and the edit is lost.
    void Touch(const std::string& name)
    {
        if (Part* p = FindPart(name))
            p->dirty = true;
    }
    void AddPart(const std::string& name, const std::string& bytes)
    {
        Part p;
        p.name = name;
        p.bytes = bytes;
        // emplace leaves an existing entry alone, which is how the first of two parts with equal
        // names wins.
        partIndex.emplace(Lower(name), parts.size());
        parts.push_back(std::move(p));
    }
    void RemovePart(const std::string& name)
    {
        std::string key = Lower(name);
        parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const Part& p) { return Lower(p.name) == key; }),
                    parts.end());
        partIndex.clear();
        // Positions after the removed part have shifted, so the index is rebuilt whole. Going from
        // the back lets an earlier part overwrite a later one of the same name, which keeps the
        // first-wins rule.
        for (size_t i = parts.size(); i-- > 0;)
            partIndex[Lower(parts[i].name)] = i;
        // The removed part may have been a numbered sheet part, so the search for a free number
        // starts from the beginning again.
        freeSheetPartFrom = 1;
    }

    // Gives a null node when the part cannot be parsed or has no sheetData; looping over its
    // children then does nothing.
    pugi::xml_node SheetData(int s)
    {
        pugi::xml_document* d = Doc(sheets[s].part);
        return d ? Child(Root(*d), "sheetData") : pugi::xml_node();
    }

    // Rows by index; rows and cells without an "r" get theirs.
    std::map<int, pugi::xml_node>& Rows(int s)
    {
        Sheet& sh = sheets[s];
        // The index is built in one pass over the sheet, and later edits keep it in step by adding
        // or erasing single entries. Code that moves or removes rows in bulk clears rowsIndexed
        // instead.
        if (!sh.rowsIndexed)
        {
            sh.rows.clear();
            int next = 0;
            for (pugi::xml_node row : SheetData(s).children())
            {
                if (!Is(row, "row"))
                    continue;
                // The r attribute may be left out, and then a row follows directly on the one
                // before it. After a row 7, a row without a number becomes 8. The number is
                // written into the tree, so later lookups and moves can rely on it.
                int r = row.attribute("r").as_int(0);
                if (r <= 0)
                {
                    r = next + 1;
                    row.append_attribute("r") = r;
                }
                next = r;
                int nextCol = 0;
                for (pugi::xml_node c : row.children())
                {
                    if (!Is(c, "c"))
                        continue;
                    int rr, cc;
                    // Cells may omit their reference in the same way: after C4 a cell without one
                    // becomes D4, and the first cell of a row becomes column A. FindCell and the
                    // edit code read positions from this attribute alone.
                    if (!ParseCellRef(c.attribute("r").value(), rr, cc))
                    {
                        cc = nextCol;
                        if (c.attribute("r"))
                            c.attribute("r") = WorkbookCellRef(r - 1, cc).c_str();
                        else
                            c.prepend_attribute("r") = WorkbookCellRef(r - 1, cc).c_str();
                    }
                    nextCol = cc + 1;
                }
                // The attribute counts from one and the index from zero.
                sh.rows[r - 1] = row;
            }
            sh.rowsIndexed = true;
        }
        return sh.rows;
    }

    // The row comes from the index, and its cells are then searched from left to right, so the
    // cost grows with the length of the row. Gives a null node when the row or the cell is not in
    // the file.
    pugi::xml_node FindCell(int s, int row, int col)
    {
        auto& rows = Rows(s);
        auto it = rows.find(row);
        if (it == rows.end())
            return pugi::xml_node();
        for (pugi::xml_node c : it->second.children())
        {
            int rr, cc;
            if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), rr, cc) && cc == col)
                return c;
        }
        return pugi::xml_node();
    }

    // Returns the cell, making the row and the cell where they are missing. The file format wants
    // rows and cells in ascending order, so new nodes are put at their sorted place and not simply
    // appended. A new cell gets the prefix of the sheetData element and no value or style.
    pugi::xml_node GetOrCreateCell(int s, int row, int col)
    {
        auto& rows = Rows(s);
        pugi::xml_node data = SheetData(s);
        std::string pre = Prefix(data);
        auto it = rows.find(row);
        pugi::xml_node rowNode;
        if (it != rows.end())
            rowNode = it->second;
        else
        {
            // The row is known to be missing, so this is the first row below it. With rows 1 and 9
            // present, a new row 5 is put before row 9.
            auto next = rows.upper_bound(row);
            rowNode = next != rows.end() ? data.insert_child_before((pre + "row").c_str(), next->second)
                                         : data.append_child((pre + "row").c_str());
            rowNode.append_attribute("r") = row + 1;
            rows[row] = rowNode;
        }
        pugi::xml_node before;
        // A row written left to right gains its cells at its end: its last
        // cell tells, without a pass over the row.
        int lastRow = 0, lastCol = 0;
        const pugi::xml_node last = rowNode.last_child();
        // True for an empty row and when the last cell lies at or left of the wanted column. If
        // the last child is not a cell, for example blank text, the answer is false and the loop
        // below finds the place.
        const bool atEnd =
            !last || (Is(last, "c") && ParseCellRef(last.attribute("r").value(), lastRow, lastCol) && lastCol <= col);
        // The last cell is the wanted one. A row rewritten at its end is served here without a
        // search.
        if (atEnd && last && lastCol == col)
            return last;
        for (pugi::xml_node c = atEnd ? pugi::xml_node() : rowNode.first_child(); c; c = c.next_sibling())
        {
            int rr, cc;
            if (!Is(c, "c") || !ParseCellRef(c.attribute("r").value(), rr, cc))
                continue;
            if (cc == col)
                return c;
            // The first cell to the right marks the place: a new C4 in a row with A4 and F4 goes
            // in before F4. When the loop finds none, the cell is appended.
            if (cc > col)
            {
                before = c;
                break;
            }
        }
        // The optional spans hint of the row would no longer hold.
        rowNode.remove_attribute("spans");
        pugi::xml_node cell = before ? rowNode.insert_child_before((pre + "c").c_str(), before)
                                     : rowNode.append_child((pre + "c").c_str());
        cell.append_attribute("r") = WorkbookCellRef(row, col).c_str();
        return cell;
    }

    // Sets the used area from the cells actually present, with or without a value. Cells in B2 and
    // D7 give B2:D7; a sheet without cells gives A1. It passes over every cell, so it is called
    // when saving and after bulk edits, not after each cell write.
    void RecomputeDimension(int s)
    {
        pugi::xml_node dim = Child(Root(*Doc(sheets[s].part)), "dimension");
        if (!dim)
            return;
        // The bounds start reversed, so the first cell sets all four, and r2 still at -1
        // afterwards means that no cell was found.
        int r1 = WorkbookMaxRows, c1 = WorkbookMaxColumns, r2 = -1, c2 = -1;
        for (auto& [r, rowNode] : Rows(s))
            for (pugi::xml_node c : rowNode.children())
            {
                int rr, cc;
                if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), rr, cc))
                {
                    r1 = std::min(r1, rr);
                    r2 = std::max(r2, rr);
                    c1 = std::min(c1, cc);
                    c2 = std::max(c2, cc);
                }
            }
        if (!dim.attribute("ref"))
            dim.append_attribute("ref");
        dim.attribute("ref") = r2 < 0 ? "A1" : WorkbookRangeRef(r1, c1, r2, c2).c_str();
    }

    // The formula text of a cell as it acts (a follower of a shared formula
    // gives the master's text moved to its place); false when it has none.
    bool EffectiveFormula(int s, pugi::xml_node c, std::string& text, std::string& error)
    {
        pugi::xml_node f = Child(c, "f");
        if (!f)
            return false;
        // A formula that is not shared carries its own text, and so does the master of a shared
        // group, which is the one with a ref attribute.
        if (std::strcmp(f.attribute("t").value(), "shared") != 0 || f.attribute("ref"))
        {
            text = f.text().get();
            return true;
        }
        // The fallback here is -1 and for masters below it is -2, so a follower without a group
        // number cannot match a master that lacks one too.
        int si = f.attribute("si").as_int(-1);
        int row, col;
        ParseCellRef(c.attribute("r").value(), row, col);
        for (auto& [r, rowNode] : Rows(s))
            for (pugi::xml_node mc : rowNode.children())
            {
                pugi::xml_node mf = Child(mc, "f");
                if (mf && mf.attribute("ref") && std::strcmp(mf.attribute("t").value(), "shared") == 0 &&
                    mf.attribute("si").as_int(-2) == si)
                {
                    int mr, mcol;
                    ParseCellRef(mc.attribute("r").value(), mr, mcol);
                    // The master's text is moved by the distance between the two cells: with A2*2
                    // in the master B2, the follower B5 is three rows down and reads A5*2.
                    return OffsetFormulaReferences(mf.text().get(), row - mr, col - mcol, text, error);
                }
            }
        // A follower without a master has no formula text. The error stays as it was, which lets
        // CopyFormula tell this case from a text that could not be moved.
        return false;
    }

    // The cells that share one formula, each with its zero-based row and column. The master stands
    // at members[0], and other methods take the origin of the group from there.
    struct SharedGroup
    {
        pugi::xml_node master;
        std::vector<std::pair<pugi::xml_node, std::pair<int, int>>> members; // master first
    };

    // Collects the shared formulas of a sheet by their group number. It walks the whole sheet and
    // returns fresh handles on each call, so a result should not be kept across an edit that
    // removes cells.
    std::map<int, SharedGroup> SharedGroups(int s)
    {
        std::map<int, SharedGroup> groups;
        std::vector<std::pair<pugi::xml_node, std::pair<int, int>>> followers;
        for (auto& [r, rowNode] : Rows(s))
            for (pugi::xml_node c : rowNode.children())
            {
                pugi::xml_node f = Child(c, "f");
                if (!f || std::strcmp(f.attribute("t").value(), "shared") != 0)
                    continue;
                int rr, cc;
                ParseCellRef(c.attribute("r").value(), rr, cc);
                int si = f.attribute("si").as_int(-1);
                if (f.attribute("ref"))
                {
                    // A follower can come before its master in reading order, so the master is
                    // inserted at the front instead of relying on being met first.
                    groups[si].master = c;
                    groups[si].members.insert(groups[si].members.begin(), {c, {rr, cc}});
                }
                else
                    groups[si].members.push_back({c, {rr, cc}});
            }
        // Followers whose master is not on the sheet have no text to work from, and their group is
        // dropped.
        for (auto it = groups.begin(); it != groups.end();)
            it = it->second.master ? std::next(it) : groups.erase(it);
        return groups;
    }

    // Gives every member of a shared formula its own formula text.
    bool ExpandShared(int s, int si, std::string& error)
    {
        auto groups = SharedGroups(s);
        auto it = groups.find(si);
        // No such group means there is nothing to expand, which is not a failure.
        if (it == groups.end())
            return true;
        SharedGroup& g = it->second;
        pugi::xml_node mf = Child(g.master, "f");
        std::string masterText = mf.text().get();
        int mr = g.members[0].second.first, mc = g.members[0].second.second;
        // The texts are worked out for the whole group before one is written, so a text that
        // cannot be moved leaves the group shared as it was.
        std::vector<std::string> texts;
        for (auto& m : g.members)
        {
            std::string t;
            if (!OffsetFormulaReferences(masterText, m.second.first - mr, m.second.second - mc, t, error))
                return false;
            texts.push_back(t);
        }
        for (size_t i = 0; i < g.members.size(); ++i)
            SetPlainFormula(Child(g.members[i].first, "f"), texts[i]);
        return true;
    }

    // Without t, si and ref the element is an ordinary formula that stands on its own text.
    static void SetPlainFormula(pugi::xml_node f, const std::string& text)
    {
        f.remove_attribute("t");
        f.remove_attribute("si");
        f.remove_attribute("ref");
        f.text().set(text.c_str());
    }

    // The array formula ranges of a sheet.
    const std::vector<std::array<int, 4>>& ArrayRanges(int s)
    {
        Sheet& sh = sheets[s];
        // Both flags are needed. The ranges belong to the row index they were read with, and Rows
        // can rebuild that index without touching arraysKnown, so code that moves cells has to
        // clear the two together.
        if (sh.arraysKnown && sh.rowsIndexed)
            return sh.arrays;
        std::vector<std::array<int, 4>>& out = sh.arrays;
        out.clear();
        for (auto& [r, rowNode] : Rows(s))
            for (pugi::xml_node c : rowNode.children())
            {
                pugi::xml_node f = Child(c, "f");
                std::array<int, 4> a;
                // Array formulas over a single cell are left out. Such a cell can be overwritten
                // like any other, and an insert or delete cannot cut through it.
                if (f && std::strcmp(f.attribute("t").value(), "array") == 0 &&
                    ParseWorkbookRange(f.attribute("ref").value(), a[0], a[1], a[2], a[3]) &&
                    (a[0] != a[2] || a[1] != a[3]))
                    out.push_back(a);
            }
        sh.arraysKnown = true;
        return out;
    }
};

namespace
{
// The columns [lo, hi] of a width entry after an insert or delete; false when
// all of them are deleted. Inserted columns inside the entry take its width.
bool ShiftColumnSpan(int& lo, int& hi, int at, int count)
{
    if (count > 0)
    {
        // Inserting 2 columns at index 3 turns the entry 2 to 4 into 2 to 6, and the entry 3 to 4
        // into 5 to 6. The ends are held at the last column of the sheet, since an entry that
        // covers all columns would otherwise run past it.
        if (lo >= at)
            lo += count;
        if (hi >= at)
            hi += count;
        lo = std::min(lo, WorkbookMaxColumns - 1);
        hi = std::min(hi, WorkbookMaxColumns - 1);
        return true;
    }
    // For a deletion count is negative and e is the last deleted column: at 3 with count -3 gives
    // 5.
    int e = at - count - 1;
    if (lo >= at && hi <= e)
        return false;
    // An end inside the deleted part moves to its edge. With columns 3 to 5 deleted, the entry 4
    // to 8 becomes 3 to 5 and the entry 1 to 4 becomes 1 to 2.
    int nlo = lo < at ? lo : (lo > e ? lo + count : at);
    int nhi = hi < at ? hi : (hi > e ? hi + count : at - 1);
    lo = nlo;
    hi = nhi;
    return true;
}
} // namespace

CXlsxEditor::CXlsxEditor() = default;
CXlsxEditor::~CXlsxEditor() = default;

// Stores the reason and returns FALSE, so a check can refuse in one statement. Methods that return
// an index add -1 through the comma operator.
BOOL CXlsxEditor::Fail(const CString& message)
{
    m_strError = message;
    return FALSE;
}

// Drops the package and every flag but keeps the last error message, so a caller can still read
// why an open failed.
void CXlsxEditor::Close()
{
    m_impl.reset();
    m_bOpen = FALSE;
    m_bModified = FALSE;
    m_bFromXls = FALSE;
    m_strPath.Empty();
}

// Builds the package from the fixed texts above and then adds the first sheet the ordinary way.
// The workbook counts as modified from the start and has no path, so Save refuses it until SaveAs
// has given it one.
BOOL CXlsxEditor::CreateNew(const CString& firstSheetName)
{
    Close();
    m_impl = std::make_unique<Impl>();
    m_impl->AddPart("[Content_Types].xml", kNew_ContentTypes);
    m_impl->AddPart("_rels/.rels", kNewRootRels);
    m_impl->AddPart("xl/workbook.xml", kNewWorkbook);
    m_impl->AddPart("xl/_rels/workbook.xml.rels", kNewWorkbookRels);
    m_impl->AddPart("xl/styles.xml", kNewStyles);
    m_impl->workbookPart = "xl/workbook.xml";
    m_impl->stylesPart = "xl/styles.xml";
    // Set before AddSheet is called, because AddSheet refuses to work on an editor that is not
    // open.
    m_bOpen = TRUE;
    m_bModified = TRUE;
    if (AddSheet(firstSheetName.IsEmpty() ? CString("Sheet1") : firstSheetName) < 0)
    {
        CString err = m_strError;
        Close();
        return Fail(err);
    }
    return TRUE;
}

BOOL CXlsxEditor::Open(const CString& path)
{
    Close();
    std::string bytes;
    if (!ReadFileBytes(PathToUtf8(path), bytes))
        return Fail("Unable to open the workbook " + path + ": the file cannot be read.");
    // A workbook in use elsewhere is refused on opening already, and SaveAs asks again, since
    // another program may have opened the file in between.
    CString lockMessage;
    if (IsWorkbookLockedByOther(path, lockMessage))
        return Fail(lockMessage);
    static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The leading bytes decide and not the extension, so an .xls workbook under another name takes
    // this branch as well.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kCompound, 8) == 0)
    {
        // The reader is tried first because it can tell a password or a damaged file apart with a
        // clear message, before the slower conversion is started.
        CWorkbook probe;
        if (!probe.OpenMemory(bytes.data(), bytes.size(), path))
            return Fail(probe.GetStatus() == WorkbookStatus::PasswordProtected
                            ? "The workbook " + path + " is protected by a password and cannot be edited."
                            : probe.GetErrorMessage());
        CString office = FindOfficeProgram();
        if (office.IsEmpty())
            return Fail("The workbook " + path +
                        " is an .xls workbook, which can be edited only through LibreOffice, and LibreOffice is not "
                        "installed. Save the workbook as .xlsx, or install LibreOffice.");
        TempFolder tmp;
        if (tmp.path.empty())
            return Fail("Unable to edit the workbook " + path + ": no temporary folder.");
        std::string converted;
        CString err;
        if (!ConvertWithOffice(office, PathToUtf8(path), "xlsx", tmp.path + "/out", tmp.path + "/profile", converted,
                               err))
            return Fail("Unable to edit the workbook " + path + ": " + err + ".");
        // What is edited from here on is the converted package, not the .xls bytes.
        std::vector<unsigned char> v(converted.begin(), converted.end());
        if (!OpenMemory(v, path))
            return FALSE;
        // Set after OpenMemory, because that begins with Close, which clears the flag and the
        // path.
        m_bFromXls = TRUE;
        m_strPath = path;
        return TRUE;
    }
    std::vector<unsigned char> v(bytes.begin(), bytes.end());
    if (!OpenMemory(v, path))
        return FALSE;
    m_strPath = path;
    return TRUE;
}

// Reads all parts into memory and finds the workbook, its styles and its sheets through the
// relationships. The package is built in a local object and handed to the editor at the very end,
// so on a failure the editor is left closed and not half filled. Sheet parts are checked for being
// present but are parsed only when used.
BOOL CXlsxEditor::OpenMemory(const std::vector<unsigned char>& bytes, const CString& displayName)
{
    Close();
    auto impl = std::make_unique<Impl>();
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to take over the buffer. The archive reads straight from bytes, so it
    // has to be closed before this function returns.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
    if (!z)
    {
        // libzip takes over the source only when opening succeeds; after a failure it still
        // belongs to the caller.
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        return Fail("Unable to open the workbook " + displayName +
                    ": it is not an .xlsx workbook (not a zip package).");
    }
    zip_error_fini(&ze);
    CString failure;
    zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count && failure.IsEmpty(); ++i)
    {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        zip_stat_t st;
        zip_stat_init(&st);
        if (!name || zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
        {
            failure = "the package is damaged";
            break;
        }
        std::string n = name;
        // An entry that ends in a slash is a folder and has no content to keep.
        if (!n.empty() && n.back() == '/')
            continue;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        {
            failure = "the package is encrypted";
            break;
        }
        // Tested before the buffer for the part is made, so an oversized entry costs no memory.
        if (st.size > kMaxPartSize)
        {
            failure = CString("the part ") + name + " is too large";
            break;
        }
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f)
        {
            failure = CString("the part ") + name + " cannot be read";
            break;
        }
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        // Fewer bytes than the directory states means a truncated or broken entry. An empty part
        // skips the read and passes with 0 bytes.
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        {
            failure = CString("the part ") + name + " is damaged";
            break;
        }
        impl->AddPart(n, data);
    }
    // The archive was only read, so it is dropped without writing. This also runs on a failure,
    // since the loop leaves through break and does not return.
    zip_discard(z);
    if (!failure.IsEmpty())
        return Fail("Unable to open the workbook " + displayName + ": " + failure + ".");

    // The workbook part through the package relationships.
    pugi::xml_document* rels = impl->Doc("_rels/.rels");
    // Only the end of the type is compared, because the address before it differs between the
    // variants of the format.
    if (rels)
        for (pugi::xml_node r : Root(*rels).children())
            if (Is(r, "Relationship") && std::string(r.attribute("Type").value()).ends_with("/officeDocument"))
                impl->workbookPart = ResolveTarget("", r.attribute("Target").value());
    // The usual name is tried when the relationships are missing or do not name a workbook. If it
    // is not there either, the next test refuses the file.
    if (impl->workbookPart.empty())
        impl->workbookPart = "xl/workbook.xml";
    pugi::xml_document* wb = impl->Doc(impl->workbookPart);
    if (!wb)
        return Fail("Unable to open the workbook " + displayName + ": it has no readable workbook part.");
    // Targets are resolved against the workbook's folder, so the map holds full part names that
    // FindPart can look up.
    std::map<std::string, std::pair<std::string, std::string>> targets; // id -> type, part
    std::string wbRels = RelsPartOf(impl->workbookPart);
    if (pugi::xml_document* wr = impl->Doc(wbRels))
        for (pugi::xml_node r : Root(*wr).children())
            if (Is(r, "Relationship"))
                targets[r.attribute("Id").value()] = {
                    r.attribute("Type").value(),
                    ResolveTarget(FolderOf(impl->workbookPart), r.attribute("Target").value())};
    for (auto& [id, t] : targets)
        if (t.first.ends_with("/styles"))
            impl->stylesPart = t.second;
    for (pugi::xml_node s : Child(Root(*wb), "sheets").children())
    {
        if (!Is(s, "sheet"))
            continue;
        auto it = targets.find(RelationshipId(s));
        // The entry still goes into the list, with an empty part, so that sheet indexes match the
        // order of the sheet elements in the workbook. RenameSheet counts on that match.
        if (it == targets.end() || !it->second.first.ends_with("/worksheet"))
        {
            // Chart sheets and macro sheets are kept but not edited.
            Impl::Sheet sh;
            sh.name = s.attribute("name").value();
            impl->sheets.push_back(sh);
            continue;
        }
        Impl::Sheet sh;
        sh.name = s.attribute("name").value();
        sh.part = it->second.second;
        if (!impl->FindPart(sh.part))
            return Fail("Unable to open the workbook " + displayName + ": the part of sheet " +
                        CString(Utf8ToCp1252(sh.name)) + " is missing.");
        impl->sheets.push_back(sh);
    }
    m_impl = std::move(impl);
    m_bOpen = TRUE;
    m_strPath = displayName;
    return TRUE;
}

int CXlsxEditor::GetSheetCount() const
{
    return m_impl ? static_cast<int>(m_impl->sheets.size()) : 0;
}

CString CXlsxEditor::GetSheetName(int sheet) const
{
    // An editor without a workbook has a count of 0, so every index is refused here and m_impl is
    // not reached.
    if (sheet < 0 || sheet >= GetSheetCount())
        return CString();
    return CString(Utf8ToCp1252(m_impl->sheets[sheet].name));
}

int CXlsxEditor::FindSheet(const CString& name) const
{
    // Names are stored as UTF-8, so the Windows-1252 name is converted before it is lowered and
    // looked up.
    return m_impl ? m_impl->FindSheet(Lower(Cp1252ToUtf8(name.str()))) : -1;
}

namespace
{
// The rules spreadsheet programs set for sheet names. The length is tested first, so the look at
// the first and last character below cannot run on an empty name.
bool ValidSheetName(const CString& name, CString& why)
{
    if (name.IsEmpty() || name.GetLength() > 31)
    {
        why = "a sheet name has 1 to 31 characters";
        return false;
    }
    if (name.FindOneOf(":\\/?*[]") >= 0 || name[0] == '\'' || name[name.GetLength() - 1] == '\'')
    {
        why = "a sheet name cannot hold : \\ / ? * [ ] or begin or end with an apostrophe";
        return false;
    }
    return true;
}
} // namespace

// Links a new empty sheet into the three parts that must agree: the workbook's sheet list, its
// relationships and the content types. The checks and the choice of names come first, so a refusal
// changes nothing in the package. Returns the index of the new sheet, which is the last one.
int CXlsxEditor::AddSheet(const CString& name)
{
    if (!m_bOpen)
        return Fail("No workbook is open."), -1;
    CString why;
    if (!ValidSheetName(name, why))
        return Fail("Unable to add the sheet " + name + ": " + why + "."), -1;
    if (FindSheet(name) >= 0)
        return Fail("Unable to add the sheet " + name + ": the workbook already has a sheet of that name."), -1;
    Impl& im = *m_impl;
    pugi::xml_document* wb = im.Doc(im.workbookPart);
    std::string relsName = RelsPartOf(im.workbookPart);
    pugi::xml_document* rels = im.Doc(relsName);
    pugi::xml_document* types = im.Doc("[Content_Types].xml");
    if (!wb || !rels || !types)
        return Fail("Unable to add the sheet " + name + ": the workbook's package is incomplete."), -1;
    // The first free sheet part and relationship id, and the next sheetId.
    std::string folder = FolderOf(im.workbookPart);
    std::string part;
    // n refers to the cached start, so the number found is remembered and the next call goes on
    // from it. With sheet1 and sheet2 taken, this stops at 3.
    for (int& n = im.freeSheetPartFrom;; ++n)
    {
        part = folder + "worksheets/sheet" + std::to_string(n) + ".xml";
        if (!im.FindPart(part))
            break;
    }
    if (!im.relIdsKnown)
    {
        im.relIds.clear();
        for (pugi::xml_node r : Root(*rels).children())
            im.relIds.insert(r.attribute("Id").value());
        im.relIdsKnown = true;
    }
    std::string rid;
    // The counter for ids is separate from the one for parts, since other relationships such as
    // the styles also take ids.
    for (int& n = im.freeRelIdFrom;; ++n)
    {
        rid = "rId" + std::to_string(n);
        if (im.relIds.count(rid) == 0)
            break;
    }
    pugi::xml_node sheetsNode = Child(Root(*wb), "sheets");
    // Sheet ids have to be unique but may have gaps: with ids 1 and 4 present the new sheet gets
    // 5.
    if (!im.maxSheetIdKnown)
    {
        im.maxSheetId = 0;
        for (pugi::xml_node s : sheetsNode.children())
            im.maxSheetId = std::max(im.maxSheetId, s.attribute("sheetId").as_uint());
        im.maxSheetIdKnown = true;
    }
    const unsigned sheetId = im.maxSheetId;
    pugi::xml_node rel = Root(*rels).append_child((Prefix(Root(*rels)) + "Relationship").c_str());
    rel.append_attribute("Id") = rid.c_str();
    rel.append_attribute("Type") = kSheetRel;
    // The target is relative to the workbook's folder, for example worksheets/sheet3.xml.
    rel.append_attribute("Target") = part.substr(folder.size()).c_str();
    pugi::xml_node ov = Root(*types).append_child((Prefix(Root(*types)) + "Override").c_str());
    // Content types name a part from the top of the package, hence the leading slash.
    ov.append_attribute("PartName") = ("/" + part).c_str();
    ov.append_attribute("ContentType") = kSheetType;
    pugi::xml_node s = sheetsNode.append_child((Prefix(sheetsNode) + "sheet").c_str());
    std::string utf8 = Cp1252ToUtf8(name.str());
    s.append_attribute("name") = utf8.c_str();
    s.append_attribute("sheetId") = sheetId + 1;
    // The relationship attribute takes the prefix the workbook binds.
    std::string rPrefix = "r";
    for (pugi::xml_attribute a : Root(*wb).attributes())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 &&
            std::strcmp(a.value(), "http://schemas.openxmlformats.org/officeDocument/2006/relationships") == 0)
            rPrefix = a.name() + 6;
    // If the workbook does not bind the relationship namespace at all, it is bound to r here; an
    // id attribute with an unbound prefix would not be well-formed for a namespace-aware reader.
    if (!Root(*wb).attribute(("xmlns:" + rPrefix).c_str()))
        Root(*wb).append_attribute(("xmlns:" + rPrefix).c_str()) =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    s.append_attribute((rPrefix + ":id").c_str()) = rid.c_str();
    im.AddPart(part, kNewSheet);
    // The caches follow this edit in place, so adding many sheets does not scan the package again
    // each time.
    im.relIds.insert(rid);
    im.maxSheetId = sheetId + 1;
    im.Touch(im.workbookPart);
    im.Touch(relsName);
    im.Touch("[Content_Types].xml");
    Impl::Sheet sh;
    sh.name = utf8;
    sh.part = part;
    im.sheets.push_back(sh);
    // The name map is known to exist, because the FindSheet call at the top built it.
    im.sheetNames.emplace(Lower(utf8), GetSheetCount() - 1);
    m_bModified = TRUE;
    return GetSheetCount() - 1;
}

BOOL CXlsxEditor::RenameSheet(int sheet, const CString& name)
{
    if (sheet < 0 || sheet >= GetSheetCount())
        return Fail("No such sheet.");
    CString why;
    if (!ValidSheetName(name, why))
        return Fail("Unable to rename the sheet to " + name + ": " + why + ".");
    int other = FindSheet(name);
    // Finding the sheet itself is allowed, so a rename that changes nothing but upper and lower
    // case goes through.
    if (other >= 0 && other != sheet)
        return Fail("Unable to rename the sheet to " + name + ": the workbook already has a sheet of that name.");
    Impl& im = *m_impl;
    pugi::xml_document* wb = im.Doc(im.workbookPart);
    // Formulas and names that point at the sheet would be left naming a
    // sheet that no longer exists: such a rename is refused.
    const std::string& old = im.sheets[sheet].name;
    // Looks for the name followed by an exclamation mark, bare or in apostrophes, without regard
    // to case: both Data!A1 and 'data'!A1 count as a mention of Data.
    auto mentions = [&](const std::string& text)
    {
        std::string low = Lower(text);
        return low.find(Lower(old) + "!") != std::string::npos ||
               low.find("'" + Lower(old) + "'!") != std::string::npos;
    };
    bool referenced = false;
    for (pugi::xml_node dn : Child(Root(*wb), "definedNames").children())
        referenced = referenced || mentions(dn.text().get());
    // Formulas of all editable sheets are searched, not just those of the renamed one. Followers
    // of a shared formula have no text of their own and are covered by their master.
    for (size_t s = 0; s < im.sheets.size() && !referenced; ++s)
        if (!im.sheets[s].part.empty() && im.Doc(im.sheets[s].part))
            for (auto& [r, rowNode] : im.Rows(static_cast<int>(s)))
                for (pugi::xml_node c : rowNode.children())
                    if (pugi::xml_node f = Child(c, "f"); f && mentions(f.text().get()))
                        referenced = true;
    if (referenced)
        return Fail("Unable to rename the sheet " + GetSheetName(sheet) + ": formulas or names refer to it.");
    int i = 0;
    std::string utf8 = Cp1252ToUtf8(name.str());
    // i counts sheet elements only, skipping blank text between them, and so runs in step with the
    // sheets vector.
    for (pugi::xml_node s : Child(Root(*wb), "sheets").children())
        if (Is(s, "sheet") && i++ == sheet)
            s.attribute("name") = utf8.c_str();
    im.sheets[sheet].name = utf8;
    // The map still holds the old name, so it is made again at the next lookup.
    im.sheetNamesKnown = false;
    im.Touch(im.workbookPart);
    m_bModified = TRUE;
    return TRUE;
}

BOOL CXlsxEditor::SetNumber(int sheet, int row, int column, double value)
{
    return SetValue(sheet, row, column, CWorkbookValue::MakeNumber(value));
}

BOOL CXlsxEditor::SetText(int sheet, int row, int column, const CString& text)
{
    return SetValue(sheet, row, column, CWorkbookValue::MakeText(text));
}

BOOL CXlsxEditor::SetBoolean(int sheet, int row, int column, BOOL value)
{
    CWorkbookValue v;
    v.m_kind = CWorkbookValue::Boolean;
    v.m_dValue = value ? 1 : 0;
    return SetValue(sheet, row, column, v);
}

BOOL CXlsxEditor::SetFormula(int sheet, int row, int column, const CString& formula)
{
    return SetValue(sheet, row, column, CWorkbookValue::MakeFormula(formula));
}

BOOL CXlsxEditor::ClearCell(int sheet, int row, int column)
{
    return SetValue(sheet, row, column, CWorkbookValue::MakeEmpty());
}

// The one place where cell content is written; the setters above and CopyFormula come through
// here. It replaces the value or formula and leaves the s attribute alone, so the cell keeps its
// format. Results that depend on the cell are not recalculated here; SaveToMemory asks the reading
// program to do that.
BOOL CXlsxEditor::SetValue(int sheet, int row, int column, const CWorkbookValue& value)
{
    if (!m_bOpen)
        return Fail("No workbook is open.");
    if (sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet in the workbook " + m_strPath + ".");
    if (row < 0 || row >= WorkbookMaxRows || column < 0 || column >= WorkbookMaxColumns)
        return Fail("The cell is outside the sheet.");
    // Keep leaves the cell as it is. It is tested after the position, so a block write still
    // reports a cell that lies outside the sheet.
    if (value.m_kind == CWorkbookValue::Keep)
        return TRUE;
    // The file format has no way to write infinity or NaN as a number.
    if (value.m_kind == CWorkbookValue::Number && !std::isfinite(value.m_dValue))
        return Fail("Unable to write cell " + CString(WorkbookCellRef(row, column)) + ": the number is not finite.");
    Impl& im = *m_impl;
    if (!im.Doc(im.sheets[sheet].part))
        return Fail("Unable to edit the workbook " + m_strPath + ": the part of sheet " + GetSheetName(sheet) +
                    " is not readable XML.");
    // The cells of an array formula belong together, and changing one of them would leave its
    // range wrong.
    for (const auto& a : im.ArrayRanges(sheet))
        if (row >= a[0] && row <= a[2] && column >= a[1] && column <= a[3])
            return Fail("Unable to write cell " + CString(WorkbookCellRef(row, column)) + " of sheet " +
                        GetSheetName(sheet) + ": it is part of an array formula.");
    // Clearing a cell that is not in the file is already done; going on would add an empty one.
    if (value.m_kind == CWorkbookValue::Empty && !im.FindCell(sheet, row, column))
        return TRUE;
    pugi::xml_node c = im.GetOrCreateCell(sheet, row, column);
    pugi::xml_node f = Child(c, "f");
    // The cell is the master of a shared formula, and the other members have no text of their own.
    // They are given one before the master's text disappears. Overwriting a follower needs no such
    // step, because the others do not depend on it.
    if (f && std::strcmp(f.attribute("t").value(), "shared") == 0 && f.attribute("ref"))
    {
        std::string err;
        if (!im.ExpandShared(sheet, f.attribute("si").as_int(-1), err))
            return Fail("Unable to write cell " + CString(WorkbookCellRef(row, column)) + ": " + CString(err) + ".");
    }
    std::string pre = Prefix(c);
    // Removes the formula, the cached value and any inline text together. The attributes dropped
    // next describe the old value: its type, and the cell and value metadata it pointed to.
    while (c.first_child())
        c.remove_child(c.first_child());
    c.remove_attribute("t");
    c.remove_attribute("cm");
    c.remove_attribute("vm");
    switch (value.m_kind)
    {
    case CWorkbookValue::Number:
        c.append_child((pre + "v").c_str()).text().set(NumberText(value.m_dValue).c_str());
        break;
    case CWorkbookValue::Boolean:
        c.append_attribute("t") = "b";
        c.append_child((pre + "v").c_str()).text().set(value.m_dValue != 0 ? "1" : "0");
        break;
    case CWorkbookValue::Text:
    {
        // The text is stored in the cell itself, so the package's table of shared strings needs no
        // change.
        c.append_attribute("t") = "inlineStr";
        pugi::xml_node t = c.append_child((pre + "is").c_str()).append_child((pre + "t").c_str());
        std::string text = PackageText(value.m_strText);
        // XML readers may strip blanks at the ends of a text unless it is marked, so a text like "
        // total" carries the mark, and so does one with a line break.
        if (!text.empty() &&
            (std::isspace(static_cast<unsigned char>(text.front())) ||
             std::isspace(static_cast<unsigned char>(text.back())) || text.find('\n') != std::string::npos))
            t.append_attribute("xml:space") = "preserve";
        t.text().set(text.c_str());
        break;
    }
    case CWorkbookValue::Formula:
    {
        std::string ftext = Cp1252ToUtf8(value.m_strText.str());
        // In the file a formula has no leading equals sign, so =A1+B1 and A1+B1 are stored alike.
        if (!ftext.empty() && ftext[0] == '=')
            ftext.erase(0, 1);
        std::string check, err;
        // Moving by zero rows and columns changes no reference; the call serves to find out
        // whether the formula can be read at all, and its output is not used.
        if (!OffsetFormulaReferences(ftext, 0, 0, check, err))
            return Fail("Unable to write the formula of cell " + CString(WorkbookCellRef(row, column)) + ": " +
                        CString(err) + ".");
        c.append_child((pre + "f").c_str()).text().set(ftext.c_str());
        break;
    }
    // An emptied cell stays in the sheet with its reference and format.
    default: break;
    }
    im.Touch(im.sheets[sheet].part);
    m_bModified = TRUE;
    return TRUE;
}

// Writes values[i] to row firstRow + i and stops at the first cell that is refused. Cells written
// before that one stay written.
BOOL CXlsxEditor::WriteColumnBlock(int sheet, int column, int firstRow, const std::vector<CWorkbookValue>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (!SetValue(sheet, firstRow + static_cast<int>(i), column, values[i]))
            return FALSE;
    return TRUE;
}

BOOL CXlsxEditor::SetCellFormat(int sheet, int row, int column, WorkbookAlign align, int decimals)
{
    return ApplyCellFormat(sheet, row, column, align, decimals, -1);
}

BOOL CXlsxEditor::SetBuiltinNumberFormat(int sheet, int row, int column, int numFmtId)
{
    // Numbers from 164 on belong to formats that a workbook defines itself, so their meaning
    // depends on the file.
    if (numFmtId < 0 || numFmtId > 163)
        return Fail("Not a built-in number format.");
    // -2 for the decimals means that they are left alone; -1 would select the general format.
    return ApplyCellFormat(sheet, row, column, WorkbookAlign::Keep, -2, numFmtId);
}

// Cell formats are shared records that cells refer to by index, so the record itself must not be
// changed: other cells may use it. A copy of the cell's record is altered, an equal one is looked
// for, and only if there is none is the copy added. The cell then points to the result. Formatting
// a cell that is not in the file creates it.
BOOL CXlsxEditor::ApplyCellFormat(int sheet, int row, int column, WorkbookAlign align, int decimals, int builtinId)
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    Impl& im = *m_impl;
    if (im.stylesPart.empty())
    {
        // A package without styles gets the plain ones.
        im.stylesPart = FolderOf(im.workbookPart) + "styles.xml";
        im.AddPart(im.stylesPart, kNewStyles);
        pugi::xml_document* rels = im.Doc(RelsPartOf(im.workbookPart));
        pugi::xml_document* types = im.Doc("[Content_Types].xml");
        if (!rels || !types)
            return Fail("The workbook's package is incomplete.");
        pugi::xml_node rel = Root(*rels).append_child("Relationship");
        rel.append_attribute("Id") = "rIdQuorStyles";
        // The new id was not entered in relIds, so the cached set is dropped.
        im.ForgetRelationships();
        rel.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
        rel.append_attribute("Target") = "styles.xml";
        pugi::xml_node ov = Root(*types).append_child("Override");
        ov.append_attribute("PartName") = ("/" + im.stylesPart).c_str();
        ov.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
        im.Touch(RelsPartOf(im.workbookPart));
        im.Touch("[Content_Types].xml");
    }
    pugi::xml_document* st = im.Doc(im.stylesPart);
    if (!st)
        return Fail("The workbook's styles are not readable XML.");
    pugi::xml_node root = Root(*st);
    std::string pre = Prefix(root);
    pugi::xml_node xfs = Child(root, "cellXfs");
    if (!xfs)
        return Fail("The workbook's styles have no cell formats.");
    pugi::xml_node c = im.GetOrCreateCell(sheet, row, column);
    int index = c.attribute("s").as_int(0);
    std::vector<pugi::xml_node> list;
    for (pugi::xml_node x : xfs.children())
        if (Is(x, "xf"))
            list.push_back(x);
    if (list.empty())
        return Fail("The workbook's styles have no cell formats.");
    // An index outside the list is treated as the default format.
    if (index < 0 || index >= static_cast<int>(list.size()))
        index = 0;
    // The copy lives in a document of its own, so nothing reaches the styles part until it is
    // known that a new record is needed.
    pugi::xml_document scratch;
    pugi::xml_node cand = scratch.append_copy(list[index]);
    if (decimals >= -1 || builtinId >= 0)
    {
        // Common cases use built-in formats: -1 gives 0 (general), 0 gives 1 (whole number) and 2
        // gives 2 (two decimals). Other counts give -1 here and need a format code of their own.
        int fmtId = builtinId >= 0 ? builtinId : decimals < 0 ? 0 : decimals == 0 ? 1 : decimals == 2 ? 2 : -1;
        if (fmtId < 0)
        {
            // Three decimals give the code 0.000. The count is cut at 15, about the number of
            // digits a double can show.
            std::string code = "0." + std::string(static_cast<size_t>(std::min(decimals, 15)), '0');
            pugi::xml_node fmts = Child(root, "numFmts");
            // The number formats have to be the first element of the style sheet, so a missing
            // list is put at the front.
            if (!fmts)
                fmts = root.prepend_child((pre + "numFmts").c_str());
            // Starts at the last number below the workbook's own range, so the first custom format
            // gets 164. If the file already defines 164 and 170, the next one is 171.
            int maxId = 163;
            for (pugi::xml_node nf : fmts.children())
            {
                if (!Is(nf, "numFmt"))
                    continue;
                maxId = std::max(maxId, nf.attribute("numFmtId").as_int());
                // A format with the same code is used again, so repeated calls do not fill the
                // list with copies.
                if (code == nf.attribute("formatCode").value())
                    fmtId = nf.attribute("numFmtId").as_int();
            }
            if (fmtId < 0)
            {
                fmtId = maxId + 1;
                pugi::xml_node nf = fmts.append_child((pre + "numFmt").c_str());
                nf.append_attribute("numFmtId") = fmtId;
                nf.append_attribute("formatCode") = code.c_str();
                int n = 0;
                for (pugi::xml_node x : fmts.children())
                    n += Is(x, "numFmt");
                if (!fmts.attribute("count"))
                    fmts.append_attribute("count");
                fmts.attribute("count") = n;
            }
        }
        if (!cand.attribute("numFmtId"))
            cand.append_attribute("numFmtId");
        // The number has effect together with applyNumberFormat, which tells the reader to take it
        // from this record and not from the named style.
        cand.attribute("numFmtId") = fmtId;
        if (!cand.attribute("applyNumberFormat"))
            cand.append_attribute("applyNumberFormat");
        cand.attribute("applyNumberFormat") = "1";
    }
    if (align != WorkbookAlign::Keep)
    {
        // In the order of the WorkbookAlign values used as the index; Keep is excluded by the test
        // above.
        static const char* names[] = {"general", "left", "center", "right"};
        pugi::xml_node al = Child(cand, "alignment");
        // Alignment comes first among the children of a cell format, so a new one is put at the
        // front.
        if (!al)
            al = cand.prepend_child((pre + "alignment").c_str());
        if (!al.attribute("horizontal"))
            al.append_attribute("horizontal");
        al.attribute("horizontal") = names[static_cast<int>(align)];
        if (!cand.attribute("applyAlignment"))
            cand.append_attribute("applyAlignment");
        cand.attribute("applyAlignment") = "1";
    }
    std::string want = NodeXml(cand);
    int found = -1;
    for (size_t i = 0; i < list.size() && found < 0; ++i)
        if (NodeXml(list[i]) == want)
            found = static_cast<int>(i);
    if (found < 0)
    {
        xfs.append_copy(cand);
        // The list was collected before the copy was added, so its size is the index of the new
        // record.
        found = static_cast<int>(list.size());
        if (!xfs.attribute("count"))
            xfs.append_attribute("count");
        xfs.attribute("count") = found + 1;
        im.Touch(im.stylesPart);
    }
    // A missing s attribute already means format 0, so it is written only for other formats and
    // removed when the format becomes 0.
    if (found != c.attribute("s").as_int(0) || (found == 0 && c.attribute("s")))
    {
        if (found == 0)
            c.remove_attribute("s");
        else
        {
            if (!c.attribute("s"))
                c.insert_attribute_after("s", c.attribute("r"));
            c.attribute("s") = found;
        }
    }
    im.Touch(im.sheets[sheet].part);
    m_bModified = TRUE;
    return TRUE;
}

// Gives the cell a solid fill, or takes its fill away when argb is null. It works as
// ApplyCellFormat does, with one level more: the fill record is found or added first, and then a
// cell format that refers to it.
BOOL CXlsxEditor::SetCellFill(int sheet, int row, int column, const char* argb)
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    Impl& im = *m_impl;
    pugi::xml_document* st = im.stylesPart.empty() ? nullptr : im.Doc(im.stylesPart);
    if (!st)
    {
        // Gives the package its styles first.
        if (!SetCellFormat(sheet, row, column, WorkbookAlign::Keep, -2))
            return FALSE;
        st = im.Doc(im.stylesPart);
    }
    pugi::xml_node root = Root(*st);
    pugi::xml_node fills = Child(root, "fills");
    pugi::xml_node xfs = Child(root, "cellXfs");
    if (!fills || !xfs)
        return Fail("The workbook's styles have no fills or cell formats.");
    std::string pre = Prefix(root);
    // Index 0 is the entry for no fill and is what a null argb ends up with.
    int fillId = 0;
    if (argb)
    {
        pugi::xml_document scratch;
        pugi::xml_node fill = scratch.append_child((pre + "fill").c_str());
        pugi::xml_node pf = fill.append_child((pre + "patternFill").c_str());
        pf.append_attribute("patternType") = "solid";
        pf.append_child((pre + "fgColor").c_str()).append_attribute("rgb") = argb;
        pf.append_child((pre + "bgColor").c_str()).append_attribute("indexed") = 64;
        std::string want = NodeXml(fill);
        // i counts fill elements only, because cell formats refer to fills by that position. After
        // the loop it is the number of fills and therefore the index of one that is appended.
        int i = 0;
        fillId = -1;
        for (pugi::xml_node f : fills.children())
            if (Is(f, "fill"))
            {
                if (NodeXml(f) == want)
                    fillId = i;
                ++i;
            }
        if (fillId < 0)
        {
            fills.append_copy(fill);
            fillId = i;
            if (!fills.attribute("count"))
                fills.append_attribute("count");
            fills.attribute("count") = i + 1;
            im.Touch(im.stylesPart);
        }
    }
    pugi::xml_node c = im.GetOrCreateCell(sheet, row, column);
    std::vector<pugi::xml_node> list;
    for (pugi::xml_node x : xfs.children())
        if (Is(x, "xf"))
            list.push_back(x);
    int index = c.attribute("s").as_int(0);
    if (index < 0 || index >= static_cast<int>(list.size()))
        index = 0;
    pugi::xml_document scratch;
    pugi::xml_node cand = scratch.append_copy(list[index]);
    // The rest of the copied record stays, so the cell keeps its number format, font and
    // alignment.
    if (!cand.attribute("fillId"))
        cand.append_attribute("fillId");
    cand.attribute("fillId") = fillId;
    if (!cand.attribute("applyFill"))
        cand.append_attribute("applyFill");
    cand.attribute("applyFill") = "1";
    std::string want = NodeXml(cand);
    int found = -1;
    for (size_t i = 0; i < list.size() && found < 0; ++i)
        if (NodeXml(list[i]) == want)
            found = static_cast<int>(i);
    if (found < 0)
    {
        xfs.append_copy(cand);
        found = static_cast<int>(list.size());
        if (!xfs.attribute("count"))
            xfs.append_attribute("count");
        xfs.attribute("count") = found + 1;
        im.Touch(im.stylesPart);
    }
    if (!c.attribute("s"))
        c.insert_attribute_after("s", c.attribute("r"));
    c.attribute("s") = found;
    im.Touch(im.sheets[sheet].part);
    m_bModified = TRUE;
    return TRUE;
}

// Removes the rows together with the merged ranges, links and filter that refer to them. Column
// widths and the other settings of the sheet stay.
BOOL CXlsxEditor::ClearSheet(int sheet)
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    Impl& im = *m_impl;
    pugi::xml_document* d = im.Doc(im.sheets[sheet].part);
    if (!d)
        return Fail("The sheet is not readable XML.");
    pugi::xml_node root = Root(*d);
    pugi::xml_node data = Child(root, "sheetData");
    while (data.first_child())
        data.remove_child(data.first_child());
    for (const char* e : {"mergeCells", "hyperlinks", "autoFilter"})
        if (pugi::xml_node n = Child(root, e))
            root.remove_child(n);
    // The row index and array ranges now describe nodes that are gone. They have to be dropped
    // before RecomputeDimension, which walks the rows through the index.
    im.sheets[sheet].rowsIndexed = false;
    im.sheets[sheet].arraysKnown = false;
    im.RecomputeDimension(sheet);
    im.Touch(im.sheets[sheet].part);
    m_bModified = TRUE;
    return TRUE;
}

// The width is given in characters and stored with padding added. A width of 10 gives (70 + 5) / 7
// = 10.714, cut down to whole 256ths: 2742 / 256 = 10.7109375.
BOOL CXlsxEditor::SetColumnWidth(int sheet, int column, double width)
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (column < 0 || column >= WorkbookMaxColumns || !(width >= 0 && width <= 255))
        return Fail("The column or its width is outside the sheet's limits.");
    Impl& im = *m_impl;
    pugi::xml_node root = Root(*im.Doc(im.sheets[sheet].part));
    std::string pre = Prefix(root);
    pugi::xml_node cols = Child(root, "cols");
    // The cols element has to stand before sheetData.
    if (!cols)
        cols = root.insert_child_before((pre + "cols").c_str(), Child(root, "sheetData"));
    // Stored width: the characters plus the cell padding, in 1/256 of a character.
    double stored = std::floor((width * 7 + 5) / 7 * 256) / 256;
    // Width entries cover spans of columns counted from one. The loop below leaves before as the
    // entry for this column alone, whether it was found, cut out of a span or newly made.
    int c1 = column + 1;
    pugi::xml_node before;
    for (pugi::xml_node col : cols.children())
    {
        if (!Is(col, "col"))
            continue;
        int mn = col.attribute("min").as_int(), mx = col.attribute("max").as_int();
        if (mn <= c1 && c1 <= mx)
        {
            // The span is split so that its other columns keep their width. For column 3 in an
            // entry 2 to 5, a copy keeps 2 to 2, another takes 4 to 5, and the entry itself
            // shrinks to 3 to 3.
            if (mn < c1)
            {
                pugi::xml_node left = cols.insert_copy_before(col, col);
                left.attribute("max") = c1 - 1;
            }
            if (mx > c1)
            {
                pugi::xml_node right = cols.insert_copy_after(col, col);
                right.attribute("min") = c1 + 1;
            }
            col.attribute("min") = c1;
            col.attribute("max") = c1;
            before = col;
            break;
        }
        // Entries are kept in ascending order, so the first one that starts further right marks
        // the place for the new entry.
        if (mn > c1)
        {
            before = cols.insert_child_before((pre + "col").c_str(), col);
            before.append_attribute("min") = c1;
            before.append_attribute("max") = c1;
            break;
        }
    }
    // No entry covers the column and none lies to the right of it, so the new one goes at the end.
    if (!before)
    {
        before = cols.append_child((pre + "col").c_str());
        before.append_attribute("min") = c1;
        before.append_attribute("max") = c1;
    }
    if (!before.attribute("width"))
        before.append_attribute("width");
    before.attribute("width") = NumberText(stored).c_str();
    if (!before.attribute("customWidth"))
        before.append_attribute("customWidth");
    // Marks the width as set by hand, as opposed to the default width.
    before.attribute("customWidth") = "1";
    im.Touch(im.sheets[sheet].part);
    m_bModified = TRUE;
    return TRUE;
}

// Gives the text without an equals sign, and for a follower of a shared formula the text as it
// acts in that cell. An empty result covers a cell without a formula, a wrong position and a text
// that could not be moved; HasFormula tells the first case from the last.
CString CXlsxEditor::GetFormula(int sheet, int row, int column) const
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return CString();
    pugi::xml_node c = m_impl->FindCell(sheet, row, column);
    std::string text, err;
    if (!c || !m_impl->EffectiveFormula(sheet, c, text, err))
        return CString();
    return CString(Utf8ToCp1252(text));
}

BOOL CXlsxEditor::HasFormula(int sheet, int row, int column) const
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return FALSE;
    pugi::xml_node c = m_impl->FindCell(sheet, row, column);
    // True for a follower of a shared formula too, even though its own element holds no text.
    return c && Child(c, "f");
}

std::string CXlsxEditor::GetCellXml(int sheet, int row, int column) const
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return std::string();
    pugi::xml_node c = m_impl->FindCell(sheet, row, column);
    return c ? NodeXml(c) : std::string();
}

// Copies as a spreadsheet does: relative references move with the distance between the cells.
// A1+$B$1 copied one row down becomes A2+$B$1. The target always gets a formula of its own, even
// if the source is part of a shared group.
BOOL CXlsxEditor::CopyFormula(int sheet, int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    pugi::xml_node c = m_impl->FindCell(sheet, fromRow, fromColumn);
    std::string text, moved, err;
    if (!c || !m_impl->EffectiveFormula(sheet, c, text, err))
    {
        // An error text means that there is a formula which could not be moved; without one the
        // cell simply has no formula.
        if (!err.empty())
            return Fail("Unable to copy the formula of cell " + CString(WorkbookCellRef(fromRow, fromColumn)) + ": " +
                        CString(err) + ".");
        // A cell without a formula copies as its value would through the
        // formulas-only paste: nothing changes.
        return TRUE;
    }
    if (!OffsetFormulaReferences(text, toRow - fromRow, toColumn - fromColumn, moved, err))
        return Fail("Unable to copy the formula of cell " + CString(WorkbookCellRef(fromRow, fromColumn)) + ": " +
                    CString(err) + ".");
    // Goes through SetFormula, so the checks of the target position and of array formulas apply
    // here as well.
    return SetFormula(sheet, toRow, toColumn, CString(Utf8ToCp1252(moved)));
}

// The public edits differ only in what they hand to Structural: rows or columns, and a count that
// is positive for an insert and negative for a delete.
BOOL CXlsxEditor::InsertRows(int sheet, int row, int count)
{
    return Structural(sheet, true, row, count);
}

BOOL CXlsxEditor::DeleteRows(int sheet, int row, int count)
{
    return Structural(sheet, true, row, -count);
}

BOOL CXlsxEditor::DeleteCellsShiftUp(int sheet, int row, int count, int firstColumn, int lastColumn)
{
    // The band is checked here, since Structural takes a negative first column to mean that there
    // is no band.
    if (count <= 0 || firstColumn < 0 || lastColumn < firstColumn || lastColumn >= WorkbookMaxColumns)
        return Fail("Unable to delete cells: the position or count is outside the sheet.");
    return Structural(sheet, true, row, -count, firstColumn, lastColumn);
}

BOOL CXlsxEditor::InsertColumns(int sheet, int column, int count)
{
    return Structural(sheet, false, column, count);
}

BOOL CXlsxEditor::DeleteColumns(int sheet, int column, int count)
{
    return Structural(sheet, false, column, -count);
}

namespace
{
// One insert or delete of rows or columns on a sheet, or a deletion of cells
// whose cells below move up (the "band" of columns that alone moves). The
// checks come first and change nothing; a step that refuses returns its
// reason, and an empty text lets the edit go on. Apply then makes every
// change the plan holds.
class CStructuralEdit
{
public:
    // Reads the roots without testing for null, so the workbook part and the sheet must already
    // have been parsed; Structural sees to the sheets before it creates this object.
    CStructuralEdit(CXlsxEditor::Impl& im, int sheet, bool rows, int at, int count, int bandFirst, int bandLast)
        : im(im), sheet(sheet), rows(rows), at(at), count(count), band(bandFirst >= 0), bandFirst(bandFirst),
          bandLast(bandLast), limit(rows ? WorkbookMaxRows : WorkbookMaxColumns)
    {
        // The same edit in the form the formula functions take. It has to agree with the members
        // used by Moved and ShiftRange, or formulas and cells would move differently.
        shift.sheet = im.sheets[sheet].name;
        shift.rows = rows;
        shift.at = at;
        shift.count = count;
        shift.bandFirst = bandFirst;
        shift.bandLast = band ? bandLast : -1;
        root = Root(*im.Doc(im.sheets[sheet].part));
        wbRoot = Root(*im.Doc(im.workbookPart));
    }

    // Parts whose references cannot be shifted: on the sheet, in the
    // workbook, in charts and on other sheets.
    CString RefuseUnshiftableParts();
    // Edits that would push cells off the sheet, tear a range apart across
    // the band's edges, cut through an array formula or move a data table.
    CString RefuseBrokenRanges();
    // The new text of every formula and defined name, worked out before
    // anything changes.
    CString PlanFormulas();
    void Apply();

private:
    CString SheetName(size_t s) const { return CString(Utf8ToCp1252(im.sheets[s].name)); }
    // Where the other dimension of a range [lo, hi] lies against the band:
    // 0 wholly inside (or no band), 1 wholly outside, 2 across an edge.
    int BandSide(int lo, int hi) const;
    // New position of a cell of the shifted sheet; false when deleted.
    bool Moved(int& r, int& c) const;
    // A range held by the sheet after the edit; false when all of it goes.
    bool ShiftRange(const char* text, std::string& out) const;

    CString PlanCellFormulas(int si);
    CString PlanSharedFormulas(int si);
    CString PlanDefinedNames();

    void ApplyFormulaTexts();
    void MoveBandCells();
    void MoveCells();
    void DropRowIfBare(int r, pugi::xml_node rowNode, pugi::xml_node data);
    void UpdateFormulaRanges();
    void ShiftMergedCells();
    void ShiftHyperlinks();
    void ShiftAutoFilter();
    void ShiftColumnWidths();
    void ShiftPageBreaks();

    CXlsxEditor::Impl& im;
    const int sheet;
    const bool rows;
    const int at;
    const int count;
    const bool band;
    const int bandFirst;
    const int bandLast;
    const int limit;
    WorkbookShift shift;
    pugi::xml_node root;   // of the shifted sheet
    pugi::xml_node wbRoot; // of the workbook

    // The plan made by PlanFormulas.
    std::vector<std::pair<pugi::xml_node, std::string>> plainTexts;    // <f> nodes, new text
    std::vector<std::pair<pugi::xml_node, std::string>> sharedMasters; // master <f>, new text (ref later)
    // Keyed by sheet index and group number, as are the ranges below, because group numbers are
    // unique within one sheet only.
    std::map<std::pair<int, int>, std::vector<std::pair<pugi::xml_node, std::string>>> expandedTexts;
    std::map<std::pair<int, int>, std::string> sharedRefs;
    std::vector<std::pair<pugi::xml_node, std::string>> nameTexts;
    std::set<int> changedSheets;
};

// With a band of columns 2 to 4, the span 2 to 3 gives 0, 5 to 6 gives 1 and 4 to 5 gives 2.
int CStructuralEdit::BandSide(int lo, int hi) const
{
    if (!band || (lo >= bandFirst && hi <= bandLast))
        return 0;
    return hi < bandFirst || lo > bandLast ? 1 : 2;
}

bool CStructuralEdit::Moved(int& r, int& c) const
{
    // Cells beside the band stay where they are and are not deleted.
    if (band && (c < bandFirst || c > bandLast))
        return true;
    // Only the coordinate along the edit changes, the row for row edits and the column for column
    // edits.
    int& v = rows ? r : c;
    if (count > 0)
    {
        if (v >= at)
            v += count;
        return true;
    }
    // Deleting 3 rows at index 5 gives e = 7: rows 5 to 7 are gone, row 8 becomes 5 and row 4
    // stays. The value of a deleted cell is left unchanged.
    int e = at - count - 1;
    if (v >= at && v <= e)
        return false;
    if (v > e)
        v += count;
    return true;
}

bool CStructuralEdit::ShiftRange(const char* text, std::string& out) const
{
    int r1, c1, r2, c2;
    // out is not written in this case, so a caller that wants to keep such a text has to put it
    // there beforehand, as the hyperlinks and the auto filter do.
    if (!ParseWorkbookRange(text, r1, c1, r2, c2))
        return true; // left as it is
    if (BandSide(std::min(c1, c2), std::max(c1, c2)) != 0)
    {
        out = text; // outside the band (across it was refused before)
        return true;
    }
    // References to the two ends along the edit, so that the one calculation below serves rows and
    // columns; the other dimension is written back as it was.
    int& a = rows ? r1 : c1;
    int& b = rows ? r2 : c2;
    int lo = a, hi = b;
    if (count > 0)
    {
        if (lo >= at)
            lo += count;
        if (hi >= at)
            hi += count;
        // A range that reaches the last row stays at it and is not pushed past the sheet. Its
        // cells are not at risk, since RefuseBrokenRanges has already refused to push cells off.
        hi = std::min(hi, limit - 1);
    }
    else
    {
        int e = at - count - 1;
        if (lo >= at && hi <= e)
            return false;
        // An end inside the deleted part moves to its edge. With indexes 5 to 7 deleted, 3 to 6
        // becomes 3 to 4 and 6 to 10 becomes 5 to 7.
        int nlo = lo < at ? lo : (lo > e ? lo + count : at);
        int nhi = hi < at ? hi : (hi > e ? hi + count : at - 1);
        lo = nlo;
        hi = nhi;
    }
    a = lo;
    b = hi;
    out = WorkbookRangeRef(r1, c1, r2, c2);
    return true;
}

CString CStructuralEdit::RefuseUnshiftableParts()
{
    static const std::pair<const char*, const char*> kRefused[] = {{"conditionalFormatting", "conditional formats"},
                                                                   {"dataValidations", "data validations"},
                                                                   {"tableParts", "tables"},
                                                                   {"legacyDrawing", "comments"},
                                                                   {"drawing", "drawings or charts"},
                                                                   {"scenarios", "scenarios"},
                                                                   {"dataConsolidate", "a consolidation"},
                                                                   {"protectedRanges", "protected ranges"}};
    // The presence of the element is enough to refuse; whether its ranges lie near the edit is not
    // examined.
    for (const auto& [element, label] : kRefused)
        if (Child(root, element))
            return CString("the sheet has ") + label + ", whose references cannot be shifted.";
    if (Child(wbRoot, "pivotCaches"))
        return "the workbook has pivot tables, whose sources cannot be shifted.";
    // A reference writes the sheet name with or without apostrophes, so the searches below try
    // both spellings.
    std::string quoted = "'" + shift.sheet + "'!";
    std::string plain = shift.sheet + "!";
    // Chart parts are not parsed by this editor, so their bytes are current and can be searched as
    // text.
    for (auto& p : im.parts)
        if (Lower(p.name).starts_with("xl/charts/") &&
            (p.bytes.find(plain) != std::string::npos || p.bytes.find(quoted) != std::string::npos))
            return "a chart refers to the sheet, and its references cannot be shifted.";
    for (size_t s = 0; s < im.sheets.size(); ++s)
    {
        // Sheets without a part have no tree to look into.
        if (static_cast<int>(s) == sheet || im.sheets[s].part.empty())
            continue;
        pugi::xml_node other = Root(*im.Doc(im.sheets[s].part));
        for (const char* element : {"conditionalFormatting", "dataValidations"})
            for (pugi::xml_node n = Child(other, element); n; n = n.next_sibling())
                if (Is(n, element))
                {
                    std::string xml = NodeXml(n);
                    if (xml.find(plain) != std::string::npos || xml.find(quoted) != std::string::npos)
                        return "sheet " + SheetName(s) + " has conditional formats or validations that refer to it.";
                }
    }
    return CString();
}

// Only reads, like the check before it. It looks at the places where cells or ranges would end up
// in a state the file cannot express.
CString CStructuralEdit::RefuseBrokenRanges()
{
    auto& rowMap = im.Rows(sheet);
    if (count > 0)
    {
        int last = -1;
        for (auto& [r, rowNode] : rowMap)
            for (pugi::xml_node c : rowNode.children())
            {
                int rr, cc;
                if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), rr, cc))
                    last = std::max(last, rows ? rr : cc);
            }
        // Only cells at or after the insert position move. If the last cell lies before it, there
        // is nothing to push, however full the sheet is.
        if (last >= at && last + count >= limit)
            return "cells would be pushed off the end of the sheet.";
    }
    if (band)
    {
        // Ranges reaching across the band's edges at or below the deleted
        // rows would be torn apart: refused, as nothing can shift them.
        auto across = [&](const char* text)
        {
            int r1, c1, r2, c2;
            // Ranges that end above the deleted rows are not affected and may cross the edge of
            // the band.
            return ParseWorkbookRange(text, r1, c1, r2, c2) && std::max(r1, r2) >= at &&
                   BandSide(std::min(c1, c2), std::max(c1, c2)) == 2;
        };
        for (const char* element : {"mergeCells", "hyperlinks"})
            for (pugi::xml_node m : Child(root, element).children())
                if (across(m.attribute("ref").value()))
                    return "the range " + CString(m.attribute("ref").value()) +
                           " reaches across the edge of the deleted cells.";
        if (pugi::xml_node af = Child(root, "autoFilter"); af && across(af.attribute("ref").value()))
            return "the auto filter reaches across the edge of the deleted cells.";
        for (const auto& a : im.ArrayRanges(sheet))
            if (a[2] >= at && BandSide(a[1], a[3]) == 2)
                return "it would cut through the array formula in " +
                       CString(WorkbookRangeRef(a[0], a[1], a[2], a[3])) + ".";
    }
    for (const auto& a : im.ArrayRanges(sheet))
    {
        // Arrays beside the band do not move. Those across its edge were refused above if they
        // reach the deleted rows.
        if (BandSide(a[1], a[3]) == 1)
            continue;
        int lo = rows ? a[0] : a[1], hi = rows ? a[2] : a[3];
        // For an insert, an array over 2 to 5 is cut by a position from 3 to 5, while 2 moves it
        // whole. For a delete, it is cut when some but not all of its indexes go: deleting 4 to 6
        // cuts it, deleting 1 to 6 removes it whole.
        bool cut = count > 0 ? (at > lo && at <= hi)
                             : !(at - count - 1 < lo || at > hi) && !(at <= lo && at - count - 1 >= hi);
        if (cut)
            return "it would cut through the array formula in " + CString(WorkbookRangeRef(a[0], a[1], a[2], a[3])) +
                   ".";
    }
    for (auto& [r, rowNode] : rowMap)
        for (pugi::xml_node c : rowNode.children())
            if (pugi::xml_node f = Child(c, "f"); f && std::strcmp(f.attribute("t").value(), "dataTable") == 0)
                return "the sheet has a data table, whose references cannot be shifted.";
    return CString();
}

CString CStructuralEdit::PlanFormulas()
{
    // Every sheet is planned, not only the shifted one, because formulas elsewhere may refer to
    // it. The first formula that cannot be shifted stops the edit while nothing has changed yet.
    for (size_t s = 0; s < im.sheets.size(); ++s)
    {
        if (im.sheets[s].part.empty())
            continue;
        int si = static_cast<int>(s);
        CString why = PlanCellFormulas(si);
        if (why.IsEmpty())
            why = PlanSharedFormulas(si);
        if (!why.IsEmpty())
            return why;
    }
    return PlanDefinedNames();
}

// Formulas of their own (not shared) on one sheet; on the shifted sheet,
// those of deleted cells go with their cells.
CString CStructuralEdit::PlanCellFormulas(int si)
{
    // The sheet the formula stands on is passed along, since a reference without a sheet name
    // means that sheet.
    const char* host = im.sheets[si].name.c_str();
    bool same = si == sheet;
    std::string err;
    for (auto& [r, rowNode] : im.Rows(si))
        for (pugi::xml_node c : rowNode.children())
        {
            pugi::xml_node f = Child(c, "f");
            if (!f || std::strcmp(f.attribute("t").value(), "shared") == 0)
                continue;
            int rr, cc;
            ParseCellRef(c.attribute("r").value(), rr, cc);
            // Moved changes the local copies only; here its answer matters, not the new position.
            // Formulas of deleted cells need no new text.
            if (same && !Moved(rr, cc))
                continue;
            std::string out;
            if (!ShiftFormulaReferences(f.text().get(), host, shift, out, err))
                return "the formula in " + SheetName(si) + "!" + CString(c.attribute("r").value()) +
                       " cannot be shifted: " + CString(err) + ".";
            if (out != f.text().get())
                changedSheets.insert(si);
            // Kept even when the text is the same; ApplyFormulaTexts compares again before it
            // writes.
            plainTexts.push_back({f, out});
        }
    return CString();
}

// Shared formulas of one sheet: a group stays shared with a new range when
// its members still read as the master's new text moved to their places;
// else (or when the master is deleted) every member gets its own text.
CString CStructuralEdit::PlanSharedFormulas(int si)
{
    const char* host = im.sheets[si].name.c_str();
    bool same = si == sheet;
    std::string err;
    for (auto& [id, g] : im.SharedGroups(si))
    {
        pugi::xml_node mf = Child(g.master, "f");
        std::string masterText = mf.text().get();
        int mr = g.members[0].second.first, mc = g.members[0].second.second;
        std::vector<std::pair<pugi::xml_node, std::string>> texts;
        std::vector<std::pair<int, int>> newPos;
        bool expand = false;
        for (auto& m : g.members)
        {
            std::string actual, shifted;
            // The member's own text is rebuilt from the master first and then shifted, which gives
            // what the cell must say after the edit, whatever happens to the group.
            if (!OffsetFormulaReferences(masterText, m.second.first - mr, m.second.second - mc, actual, err) ||
                !ShiftFormulaReferences(actual, host, shift, shifted, err))
                return "the formula in " + SheetName(si) + "!" + CString(m.first.attribute("r").value()) +
                       " cannot be shifted: " + CString(err) + ".";
            int nr = m.second.first, nc = m.second.second;
            bool alive = !same || Moved(nr, nc);
            if (!alive)
            {
                // The others depend on the master's text, so without it they need their own. A
                // deleted follower is just left out.
                if (m.first == g.master)
                    expand = true;
                continue;
            }
            texts.push_back({Child(m.first, "f"), shifted});
            newPos.push_back({nr, nc});
        }
        if (!expand && !texts.empty())
        {
            // Shifting can treat members differently. If A1 holds B2 and its follower A2 reads B3,
            // a row inserted at index 2 turns the second into B4 and leaves the first. Moving the
            // first down by one gives B3, not B4, so the group is given up.
            for (size_t k = 1; k < texts.size() && !expand; ++k)
            {
                std::string expect;
                if (!OffsetFormulaReferences(texts[0].second, newPos[k].first - newPos[0].first,
                                             newPos[k].second - newPos[0].second, expect, err) ||
                    expect != texts[k].second)
                    expand = true;
            }
        }
        if (expand || (!texts.empty() && texts[0].second != masterText))
            changedSheets.insert(si);
        if (expand)
            expandedTexts[{si, id}] = texts;
        else if (!texts.empty())
        {
            // The new range is the smallest one that holds the members at their new places. It is
            // written later, when the cells have moved.
            int r1 = WorkbookMaxRows, c1 = WorkbookMaxColumns, r2 = -1, c2 = -1;
            for (auto& p : newPos)
            {
                r1 = std::min(r1, p.first);
                r2 = std::max(r2, p.first);
                c1 = std::min(c1, p.second);
                c2 = std::max(c2, p.second);
            }
            sharedMasters.push_back({mf, texts[0].second});
            sharedRefs[{si, id}] = WorkbookRangeRef(r1, c1, r2, c2);
        }
    }
    return CString();
}

CString CStructuralEdit::PlanDefinedNames()
{
    std::string err;
    for (pugi::xml_node dn : Child(wbRoot, "definedNames").children())
    {
        if (!Is(dn, "definedName"))
            continue;
        std::string out;
        // A defined name belongs to no cell, so there is no sheet to pass for references without a
        // sheet name.
        if (!ShiftFormulaReferences(dn.text().get(), nullptr, shift, out, err))
            return "the defined name " + CString(dn.attribute("name").value()) + " cannot be shifted: " + CString(err) +
                   ".";
        // Only changed names are kept, which lets Apply tell from an empty list that the workbook
        // part needs no saving.
        if (out != dn.text().get())
            nameTexts.push_back({dn, out});
    }
    return CString();
}

// Carries out the plan; from here on nothing refuses. The texts are written while the planned
// nodes are still at their old places, then the cells move, and after that the ranges kept
// elsewhere on the sheet are brought in line.
void CStructuralEdit::Apply()
{
    ApplyFormulaTexts();
    if (band)
        MoveBandCells();
    else
        MoveCells();
    // The index still has the old row numbers and handles of removed rows. It has to go before
    // UpdateFormulaRanges and RecomputeDimension, which both walk the sheet through it.
    im.sheets[sheet].rowsIndexed = false;
    im.sheets[sheet].arraysKnown = false;
    UpdateFormulaRanges();
    ShiftMergedCells();
    ShiftHyperlinks();
    ShiftAutoFilter();
    // Widths belong to whole columns, so a row edit does not affect them. Page breaks run across
    // the whole sheet and stay when only a band of cells moves.
    if (!rows)
        ShiftColumnWidths();
    if (!band)
        ShiftPageBreaks();
    // Ranges of ignored error checks only silence warnings and are dropped.
    if (pugi::xml_node ignored = Child(root, "ignoredErrors"))
        root.remove_child(ignored);
    im.RecomputeDimension(sheet);
    im.Touch(im.sheets[sheet].part);
    // Sheets other than the shifted one are marked only if one of their formulas changed, so the
    // rest are saved with their original bytes.
    for (int s : changedSheets)
        im.Touch(im.sheets[s].part);
    if (!nameTexts.empty())
        im.Touch(im.workbookPart);
}

void CStructuralEdit::ApplyFormulaTexts()
{
    for (auto& [f, text] : plainTexts)
        if (text != f.text().get())
            f.text().set(text.c_str());
    // Turns each member into an ordinary formula, the former master included.
    for (auto& [key, texts] : expandedTexts)
        for (auto& [f, text] : texts)
            CXlsxEditor::Impl::SetPlainFormula(f, text);
    for (auto& [f, text] : sharedMasters)
        if (text != f.text().get())
            f.text().set(text.c_str());
    for (auto& [dn, text] : nameTexts)
        dn.text().set(text.c_str());
}

// A row left without cells or attributes of its own (but its "r") goes.
void CStructuralEdit::DropRowIfBare(int r, pugi::xml_node rowNode, pugi::xml_node data)
{
    // A row with r alone goes, while one that also has a height or a style stays even without
    // cells. pugixml handles make the test valid for a row without attributes too.
    if (!rowNode.first_child() && !rowNode.first_attribute().next_attribute())
    {
        im.Rows(sheet).erase(r);
        data.remove_child(rowNode);
    }
}

// From the top down: the cells of the band in deleted rows go, those below
// move up into rows whose band cells have already left.
void CStructuralEdit::MoveBandCells()
{
    auto& rowMap = im.Rows(sheet);
    // A copy of the index, because the loop adds rows to the map and erases others from it.
    std::vector<std::pair<int, pugi::xml_node>> ordered(rowMap.begin(), rowMap.end());
    pugi::xml_node data = im.SheetData(sheet);
    std::string pre = Prefix(data);
    for (const auto& entry : ordered)
    {
        const int r = entry.first;
        pugi::xml_node rowNode = entry.second;
        std::vector<pugi::xml_node> cells;
        for (pugi::xml_node c : rowNode.children())
        {
            int r0, c0;
            if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), r0, c0) && c0 >= bandFirst && c0 <= bandLast)
                cells.push_back(c);
        }
        if (cells.empty())
            continue;
        rowNode.remove_attribute("spans");
        int target = r;
        int c0 = bandFirst;
        // The row is one of the deleted ones: its band cells go, and cells outside the band stay
        // in place.
        if (!Moved(target, c0))
        {
            for (pugi::xml_node c : cells)
                rowNode.remove_child(c);
            DropRowIfBare(r, rowNode, data);
            continue;
        }
        // Rows above the deleted ones keep their place.
        if (target == r)
            continue;
        pugi::xml_node to;
        if (auto it = rowMap.find(target); it != rowMap.end())
            to = it->second;
        else
        {
            auto next = rowMap.upper_bound(target);
            // The cells move up into a row that may not be in the file. It is made at its sorted
            // place and entered in the index, so the next lookup finds it.
            to = next != rowMap.end() ? data.insert_child_before((pre + "row").c_str(), next->second)
                                      : data.append_child((pre + "row").c_str());
            to.append_attribute("r") = target + 1;
            rowMap[target] = to;
        }
        to.remove_attribute("spans");
        for (pugi::xml_node c : cells)
        {
            int rr, cc;
            ParseCellRef(c.attribute("r").value(), rr, cc);
            pugi::xml_node before;
            // The target row may still have cells on both sides of the band, so the place is
            // searched to keep the columns in ascending order. After deleting B3:C4, the cell B5
            // goes into row 3 between A3 and D3.
            for (pugi::xml_node o : to.children())
            {
                int orr, occ;
                if (Is(o, "c") && ParseCellRef(o.attribute("r").value(), orr, occ) && occ > cc)
                {
                    before = o;
                    break;
                }
            }
            // The node itself is moved, so its value, format and formula come along, and only its
            // reference has to be rewritten.
            pugi::xml_node m = before ? to.insert_move_before(c, before) : to.append_move(c);
            m.attribute("r") = WorkbookCellRef(target, cc).c_str();
        }
        DropRowIfBare(r, rowNode, data);
    }
}

// Whole rows or columns: rows are renumbered (or removed), cells of deleted
// columns removed and the others renamed.
void CStructuralEdit::MoveCells()
{
    for (auto& [r, rowNode] : im.Rows(sheet))
    {
        if (rows)
        {
            int rr = r, cc = 0;
            if (!Moved(rr, cc))
            {
                // The index still lists the removed row and is left alone while the loop runs over
                // it; Apply clears it afterwards.
                rowNode.parent().remove_child(rowNode);
                continue;
            }
            // Renumbering keeps the order of the rows, so no row has to be moved within the tree.
            rowNode.attribute("r") = rr + 1;
            for (pugi::xml_node c : rowNode.children())
            {
                int r0, c0;
                if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), r0, c0))
                    c.attribute("r") = WorkbookCellRef(rr, c0).c_str();
            }
        }
        else
        {
            // The spans attribute names the first and last column of the row, which no longer
            // hold.
            rowNode.remove_attribute("spans");
            for (pugi::xml_node c = rowNode.first_child(); c;)
            {
                // Fetched first, since the cell may be removed in this step.
                pugi::xml_node next = c.next_sibling();
                int r0, c0;
                if (Is(c, "c") && ParseCellRef(c.attribute("r").value(), r0, c0))
                {
                    if (!Moved(r0, c0))
                        rowNode.remove_child(c);
                    else
                        c.attribute("r") = WorkbookCellRef(r0, c0).c_str();
                }
                c = next;
            }
        }
    }
}

// Shared formula ranges from the members' new places; array formula ranges
// of the shifted sheet.
void CStructuralEdit::UpdateFormulaRanges()
{
    // Groups are collected again because the cells have moved since the plan was made; the group
    // number finds the right one.
    for (auto& [key, ref] : sharedRefs)
        for (auto& [id, g] : im.SharedGroups(key.first))
            if (id == key.second)
                Child(g.master, "f").attribute("ref") = ref.c_str();
    for (auto& [r, rowNode] : im.Rows(sheet))
        for (pugi::xml_node c : rowNode.children())
            if (pugi::xml_node f = Child(c, "f");
                f && f.attribute("ref") && std::strcmp(f.attribute("t").value(), "array") == 0)
            {
                int r1, c1, r2, c2;
                if (ParseWorkbookRange(f.attribute("ref").value(), r1, c1, r2, c2))
                {
                    // The ref still has the old corners. An array that was only partly deleted has
                    // been refused, so both corners survive and can be moved one by one.
                    Moved(r1, c1);
                    Moved(r2, c2);
                    f.attribute("ref") = WorkbookRangeRef(r1, c1, r2, c2).c_str();
                }
            }
}

// Merged cells wholly deleted, or shrunk to one cell, go.
void CStructuralEdit::ShiftMergedCells()
{
    pugi::xml_node merges = Child(root, "mergeCells");
    if (!merges)
        return;
    int n = 0;
    for (pugi::xml_node m = merges.first_child(); m;)
    {
        pugi::xml_node next = m.next_sibling();
        if (Is(m, "mergeCell"))
        {
            std::string out;
            int r1, c1, r2, c2;
            // A merge over A3:B4 that loses row 4 becomes A3:B3 and stays, while A3:A4 would
            // become the single cell A3 and is removed.
            if (!ShiftRange(m.attribute("ref").value(), out) || !ParseWorkbookRange(out, r1, c1, r2, c2) ||
                (r1 == r2 && c1 == c2))
                merges.remove_child(m);
            else
            {
                m.attribute("ref") = out.c_str();
                ++n;
            }
        }
        m = next;
    }
    // An empty list is not valid in the file, so the element goes with its last entry.
    if (n == 0)
        root.remove_child(merges);
    else if (merges.attribute("count"))
        merges.attribute("count") = n;
}

// Hyperlinks move with their cells, and so does a location inside the workbook.
void CStructuralEdit::ShiftHyperlinks()
{
    pugi::xml_node links = Child(root, "hyperlinks");
    if (!links)
        return;
    std::string err;
    for (pugi::xml_node h = links.first_child(); h;)
    {
        pugi::xml_node next = h.next_sibling();
        if (Is(h, "hyperlink"))
        {
            // Starts with the present text, so a ref that cannot be read is written back as it
            // was.
            std::string out = h.attribute("ref").value();
            if (!ShiftRange(h.attribute("ref").value(), out))
                links.remove_child(h);
            else
            {
                h.attribute("ref") = out.c_str();
                std::string loc;
                // The location is text like Sheet2!B5. If it cannot be shifted, the link keeps the
                // old one instead of stopping an edit that is already under way.
                if (h.attribute("location") &&
                    ShiftFormulaReferences(h.attribute("location").value(), shift.sheet.c_str(), shift, loc, err))
                    h.attribute("location") = loc.c_str();
            }
        }
        h = next;
    }
    if (!links.first_child())
        root.remove_child(links);
}

void CStructuralEdit::ShiftAutoFilter()
{
    pugi::xml_node af = Child(root, "autoFilter");
    if (!af)
        return;
    std::string out = af.attribute("ref").value();
    if (!ShiftRange(af.attribute("ref").value(), out))
        root.remove_child(af);
    else
        af.attribute("ref") = out.c_str();
}

void CStructuralEdit::ShiftColumnWidths()
{
    pugi::xml_node cols = Child(root, "cols");
    if (!cols)
        return;
    for (pugi::xml_node col = cols.first_child(); col;)
    {
        pugi::xml_node next = col.next_sibling();
        if (Is(col, "col"))
        {
            // min and max count columns from one, the edit from zero.
            int lo = col.attribute("min").as_int() - 1, hi = col.attribute("max").as_int() - 1;
            if (!ShiftColumnSpan(lo, hi, at, count))
                cols.remove_child(col);
            else
            {
                col.attribute("min") = lo + 1;
                col.attribute("max") = hi + 1;
            }
        }
        col = next;
    }
    if (!cols.first_child())
        root.remove_child(cols);
}

// Manual page breaks follow their rows or columns.
void CStructuralEdit::ShiftPageBreaks()
{
    pugi::xml_node breaks = Child(root, rows ? "rowBreaks" : "colBreaks");
    if (!breaks)
        return;
    int n = 0;
    for (pugi::xml_node b = breaks.first_child(); b;)
    {
        pugi::xml_node next = b.next_sibling();
        if (Is(b, "brk"))
        {
            // The id is taken as a zero-based index and moved like a cell. Deleting 2 rows at
            // index 3 turns the break 10 into 8, and a break at 4 is removed.
            int id = b.attribute("id").as_int();
            int r = rows ? id : 0, c = rows ? 0 : id;
            if (!Moved(r, c))
                breaks.remove_child(b);
            else
            {
                b.attribute("id") = rows ? r : c;
                ++n;
            }
        }
        b = next;
    }
    if (n == 0)
        root.remove_child(breaks);
    else
    {
        // The counts are optional and are corrected only where the file has them.
        if (breaks.attribute("count"))
            breaks.attribute("count") = n;
        if (breaks.attribute("manualBreakCount"))
            breaks.attribute("manualBreakCount") = n;
    }
}
} // namespace

// The common way of all inserts and deletes: check the request, parse what will be read, let the
// edit object check and plan, then apply. Up to Apply each step can still refuse with nothing
// moved.
BOOL CXlsxEditor::Structural(int sheet, bool rows, int at, int count, int bandFirst, int bandLast)
{
    const bool band = bandFirst >= 0;
    if (!m_bOpen || sheet < 0 || sheet >= GetSheetCount() || m_impl->sheets[sheet].part.empty())
        return Fail("No such worksheet.");
    int limit = rows ? WorkbookMaxRows : WorkbookMaxColumns;
    const char* what = rows ? "rows" : "columns";
    CString sheetName = GetSheetName(sheet);
    CString refuse;
    refuse.Format("Unable to %s %s on sheet %s: ", count > 0 ? "insert" : "delete", what, (LPCTSTR)sheetName);
    if (band)
        refuse.Format("Unable to delete cells on sheet %s: ", (LPCTSTR)sheetName);
    // For a delete, at - count is the index just past the last deleted one: 5 with count -3 gives
    // 8, which may equal the limit but not pass it. A band allows deletion only.
    if (count == 0 || (band && count > 0) || at < 0 || at >= limit || (count < 0 && at - count > limit))
        return Fail(refuse + "the position or count is outside the sheet.");
    Impl& im = *m_impl;
    // The edit object uses the trees of all sheets without testing them, so one unreadable sheet
    // has to stop the edit here.
    for (size_t s = 0; s < im.sheets.size(); ++s)
        if (!im.sheets[s].part.empty() && !im.Doc(im.sheets[s].part))
            return Fail(refuse + "the part of sheet " + GetSheetName(static_cast<int>(s)) + " is not readable XML.");

    CStructuralEdit edit(im, sheet, rows, at, count, bandFirst, bandLast);
    CString why = edit.RefuseUnshiftableParts();
    // Each check runs only if the one before found nothing, so the message names the first reason.
    // PlanFormulas relies on the checks before it having passed.
    if (why.IsEmpty())
        why = edit.RefuseBrokenRanges();
    if (why.IsEmpty())
        why = edit.PlanFormulas();
    if (!why.IsEmpty())
        return Fail(refuse + why);
    edit.Apply();
    m_bModified = TRUE;
    return TRUE;
}

namespace
{
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
} // namespace

// Writes the package to memory. A modified workbook is first prepared for the reading program,
// which has to recalculate. The dirty flags and the modified state are left as they are, since
// bytes in memory are not yet a saved file; SaveAs clears them after writing.
BOOL CXlsxEditor::SaveToMemory(std::vector<unsigned char>& bytes)
{
    if (!m_bOpen)
        return Fail("No workbook is open.");
    Impl& im = *m_impl;
    // An unmodified workbook skips this, and its parts are written with the bytes they were read
    // from.
    if (m_bModified)
    {
        // The calculation chain lists formula cells by place; it is dropped so
        // that the reading program rebuilds it, and recalculation on load is
        // asked for since cached results may be out of date.
        std::string chain;
        std::string relsName = RelsPartOf(im.workbookPart);
        if (pugi::xml_document* rels = im.Doc(relsName))
            for (pugi::xml_node r = Root(*rels).first_child(); r;)
            {
                // Fetched before the relationship may be removed.
                pugi::xml_node next = r.next_sibling();
                if (std::string(r.attribute("Type").value()).ends_with("/calcChain"))
                {
                    chain = ResolveTarget(FolderOf(im.workbookPart), r.attribute("Target").value());
                    Root(*rels).remove_child(r);
                    im.ForgetRelationships();
                    im.Touch(relsName);
                }
                r = next;
            }
        if (!chain.empty())
        {
            // The part, its relationship and its content type go together, so none of them points
            // to something missing. The document pointers taken earlier stay valid, because the
            // trees do not move with the parts.
            im.RemovePart(chain);
            if (pugi::xml_document* types = im.Doc("[Content_Types].xml"))
                for (pugi::xml_node o = Root(*types).first_child(); o;)
                {
                    pugi::xml_node next = o.next_sibling();
                    if (Lower(o.attribute("PartName").value()) == Lower("/" + chain))
                    {
                        Root(*types).remove_child(o);
                        im.Touch("[Content_Types].xml");
                    }
                    o = next;
                }
        }
        if (pugi::xml_document* wb = im.Doc(im.workbookPart))
        {
            pugi::xml_node root = Root(*wb);
            pugi::xml_node calc = Child(root, "calcPr");
            if (!calc)
            {
                // calcPr has a fixed place among the workbook's children. The names are tried in
                // file order, so after ends up at the last one that is present.
                pugi::xml_node after;
                for (const char* e : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                    if (pugi::xml_node n = Child(root, e))
                        after = n;
                std::string name = Prefix(root) + "calcPr";
                calc = after ? root.insert_child_after(name.c_str(), after) : root.append_child(name.c_str());
            }
            // Cells written here have no cached result, and others may depend on them, so the
            // program that opens the file is told to calculate everything.
            if (std::strcmp(calc.attribute("fullCalcOnLoad").value(), "1") != 0)
            {
                if (!calc.attribute("fullCalcOnLoad"))
                    calc.append_attribute("fullCalcOnLoad");
                calc.attribute("fullCalcOnLoad") = "1";
                im.Touch(im.workbookPart);
            }
        }
    }
    // The used area of every edited sheet.
    for (size_t i = 0; i < im.sheets.size(); ++i)
        if (Impl::Part* p = im.sheets[i].part.empty() ? nullptr : im.FindPart(im.sheets[i].part);
            p && p->dirty && p->doc)
            im.RecomputeDimension(static_cast<int>(i));
    // Sized once and not grown afterwards, because the list below holds pointers to its elements.
    std::vector<std::string> serialized(im.parts.size());
    std::vector<std::pair<std::string, const std::string*>> list;
    for (size_t i = 0; i < im.parts.size(); ++i)
    {
        auto& p = im.parts[i];
        // Everything else goes out with its original bytes, which keeps parts this editor does not
        // understand unchanged.
        if (p.dirty && p.doc)
        {
            StringWriter w;
            p.doc->save(w, "", kSaveOptions, pugi::encoding_utf8);
            serialized[i] = std::move(w.out);
            list.push_back({p.name, &serialized[i]});
        }
        else
            list.push_back({p.name, &p.bytes});
    }
    std::string out, err;
    if (!ZipPackageParts(list, out, err))
        return Fail("Unable to save the workbook " + m_strPath + ": " + CString(err) + ".");
    bytes.assign(out.begin(), out.end());
    return TRUE;
}

BOOL CXlsxEditor::Save()
{
    if (m_strPath.IsEmpty())
        return Fail("The new workbook has no file name yet.");
    return SaveAs(m_strPath);
}

// Builds the bytes, converts them when the name ends in .xls, and writes the file as the last step
// that can fail. The editor keeps working on its .xlsx package either way. The path is changed
// early so that messages from SaveToMemory name the new file, and each failure puts the old one
// back.
BOOL CXlsxEditor::SaveAs(const CString& path)
{
    if (!m_bOpen)
        return Fail("No workbook is open.");
    CString lockMessage;
    if (IsWorkbookLockedByOther(path, lockMessage))
        return Fail(lockMessage);
    std::vector<unsigned char> bytes;
    CString saved = m_strPath;
    m_strPath = path;
    if (!SaveToMemory(bytes))
    {
        m_strPath = saved;
        return FALSE;
    }
    std::string data(bytes.begin(), bytes.end());
    std::string target = PathToUtf8(path);
    CString ext = path.Mid(path.ReverseFind('.') + 1);
    // The position is tested as well, since a path without a point would otherwise be taken as an
    // extension as a whole.
    if (path.ReverseFind('.') >= 0 && ext.CompareNoCase("xls") == 0)
    {
        CString office = FindOfficeProgram();
        if (office.IsEmpty())
        {
            m_strPath = saved;
            return Fail("Unable to save the workbook " + path +
                        ": writing .xls workbooks needs LibreOffice, which is not installed. Save it as .xlsx.");
        }
        TempFolder tmp;
        std::string stem = std::filesystem::path(target).stem().string();
        std::error_code ec;
        std::filesystem::create_directories(tmp.path + "/in", ec);
        // The converter takes the name of its result from the source, so the temporary file has
        // the stem of the target.
        std::string xlsx = tmp.path + "/in/" + stem + ".xlsx";
        std::string converted;
        CString err;
        std::string ignored;
        // The conditions run in order: without a temporary folder nothing is written, and without
        // the written source no conversion is started.
        if (tmp.path.empty() || !WriteFileAtomically(xlsx, data, ignored) ||
            !ConvertWithOffice(office, xlsx, "xls:MS Excel 97", tmp.path + "/out", tmp.path + "/profile", converted,
                               err))
        {
            m_strPath = saved;
            return Fail("Unable to save the workbook " + path + ": " +
                        (err.IsEmpty() ? CString("no temporary folder") : err) + ".");
        }
        data = std::move(converted);
    }
    std::string err;
    if (!WriteFileAtomically(target, data, err))
    {
        m_strPath = saved;
        return Fail("Unable to save the workbook " + path + ": " + CString(err) +
                    ". The file on disk was left as it was.");
    }
    // Only now, with the file written, do the trees become the new stored bytes. The bytes have to
    // be renewed before dirty is cleared, because the next save takes them for every part that is
    // not dirty.
    for (auto& p : m_impl->parts)
        if (p.dirty && p.doc)
        {
            StringWriter w;
            p.doc->save(w, "", kSaveOptions, pugi::encoding_utf8);
            p.bytes = std::move(w.out);
            p.dirty = false;
        }
    m_bModified = FALSE;
    return TRUE;
}

// An empty text restores the search through PATH.
void CXlsxEditor::SetOfficeProgramForTesting(const CString& program)
{
    g_officeProgram = program;
}

CString CXlsxEditor::FindOfficeProgram()
{
    // A set program that cannot be run gives an empty result and no search, so callers then behave
    // as if LibreOffice were not installed.
    if (!g_officeProgram.IsEmpty())
        return access(PathToUtf8(g_officeProgram).c_str(), X_OK) == 0 ? g_officeProgram : CString();
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        for (const char* name : {"soffice", "libreoffice"})
        {
            // An empty entry in PATH stands for the current folder. Within one folder soffice is
            // tried before libreoffice, and an earlier folder wins over a later one.
            std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return PathFromUtf8(candidate);
        }
    return CString();
}

// Looks for two signs of use by another program: the lock files office programs put beside an open
// workbook, then a lock held on the file itself. For book.xlsx the lock files are
// .~lock.book.xlsx# and ~$book.xlsx. A file that does not exist or cannot be opened counts as not
// locked, so saving under a new name passes.
BOOL IsWorkbookLockedByOther(const CString& path, CString& message)
{
    std::filesystem::path p(PathToUtf8(path));
    std::string name = p.filename().string();
    std::filesystem::path folder = p.parent_path();
    std::error_code ec;
    // In a folder of the process's own (its held reports), no other
    // program has put a file: nothing it has not saved there is looked for.
    // Elsewhere a folder's listing kept in step by its change notices holds
    // every lock file another program has made there: a name it does not
    // hold is not looked for either.
    // The two lock files' names and the workbook's own, asked of the
    // listing with one look.
    const std::string names[] = {".~lock." + name + "#", "~$" + name, name};
    std::vector<int> listed;
    const auto absent = [&](std::size_t i)
    {
        // The cheapest answer comes first. The folder listing is asked once, for the three names
        // together, and its result is kept for the later calls; only a 0 there means that the name
        // is absent.
        if (IsKnownAbsent((folder / names[i]).string()))
            return true;
        if (listed.empty())
            listed =
                KnownInFolderListing(folder.string(), std::vector<std::string>(std::begin(names), std::end(names)));
        return listed[i] == 0;
    };
    for (std::size_t i = 0; i < 2; ++i)
        if (const std::string& lock = names[i]; !absent(i) && std::filesystem::exists(folder / lock, ec))
        {
            message = "The workbook " + path + " is open in another program (its lock file " + PathFromUtf8(lock) +
                      " is present). Close it there and try again.";
            return TRUE;
        }
    // Without the workbook itself there is no file that could carry a lock.
    if (absent(2))
        return FALSE;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct flock fl = {};
    // Asks about a write lock over the whole file, since a start and length of 0 reach to its end.
    // A write lock conflicts with every other lock, so a reader's lock is found too. F_GETLK only
    // asks and sets none; it changes the type to F_UNLCK when nothing is in the way, and does not
    // report locks of this process.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    bool locked = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    if (locked)
    {
        message.Format("The workbook %s is open in another program (process %d holds a lock on it). Close it there "
                       "and try again.",
                       (LPCTSTR)path, static_cast<int>(fl.l_pid));
        return TRUE;
    }
    return FALSE;
}
