#include "platform/workbook/XlsxReader.h"

#include "platform/afx/Codepage.h"
#include "platform/workbook/NumberFormatKind.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

namespace
{
const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsElement(const pugi::xml_node& n, const char* local)
{
    return n.type() == pugi::node_element && std::strcmp(LocalName(n.name()), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node c : parent.children())
        if (IsElement(c, local))
            return c;
    return pugi::xml_node();
}

// The relationship id attribute ("r:id" whatever the prefix).
const char* RelationshipId(const pugi::xml_node& n)
{
    for (pugi::xml_attribute a : n.attributes())
    {
        const char* name = a.name();
        if (std::strchr(name, ':') && std::strcmp(LocalName(name), "id") == 0)
            return a.value();
    }
    return "";
}

bool EndsWith(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Resolves a relationship target against the folder of the part that owns it.
std::string ResolveTarget(const std::string& baseFolder, const std::string& target)
{
    std::string path = target.empty() || target[0] != '/' ? baseFolder + target : target.substr(1);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
    {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

// Relationships of a part: id -> (type, resolved target)
struct Relationship
{
    std::string type;
    std::string target;
};

bool ParseXml(pugi::xml_document& doc, std::string& text)
{
    pugi::xml_parse_result r = doc.load_buffer_inplace(text.data(), text.size(),
                                                       pugi::parse_default | pugi::parse_ws_pcdata_single);
    return static_cast<bool>(r);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes the _xHHHH_ escapes that the format uses for characters XML cannot
// carry, then converts to Windows-1252.
CString ProgramText(const std::string& utf8, bool& lossy)
{
    lossy = false;
    bool plain = true;
    for (unsigned char c : utf8)
        if (c >= 0x80 || c == '_')
        {
            plain = false;
            break;
        }
    if (plain)
        return CString(utf8);
    std::string text;
    if (utf8.find("_x") != std::string::npos)
    {
        text.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i)
        {
            if (utf8[i] == '_' && i + 6 < utf8.size() + 0 && utf8[i + 1] == 'x' && utf8[i + 6] == '_')
            {
                int v = 0;
                bool ok = true;
                for (size_t k = 2; k < 6; ++k)
                {
                    int d = HexDigit(utf8[i + k]);
                    ok = ok && d >= 0;
                    v = v * 16 + (d < 0 ? 0 : d);
                }
                if (ok)
                {
                    AppendUtf8(text, static_cast<char32_t>(v));
                    i += 6;
                    continue;
                }
            }
            text.push_back(utf8[i]);
        }
    }
    else
        text = utf8;
    return CString(Utf8ToCp1252(text, &lossy));
}

// The text of a shared-string item or an inline string: its <t>, or the <t> of
// every run; phonetic runs (<rPh>) do not count.
std::string ItemText(const pugi::xml_node& si)
{
    std::string text;
    for (pugi::xml_node c : si.children())
    {
        if (IsElement(c, "t"))
            text += c.text().get();
        else if (IsElement(c, "r"))
        {
            pugi::xml_node t = Child(c, "t");
            if (t)
                text += t.text().get();
        }
    }
    return text;
}

bool ParseDouble(const char* s, double& value)
{
    while (*s == ' ')
        ++s;
    if (*s == '+')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    if (s == end)
        return false;
    auto r = std::from_chars(s, end, value);
    return r.ec == std::errc() && r.ptr == end;
}

bool ParseInt(const char* s, long long& value)
{
    const char* end = s + std::strlen(s);
    auto r = std::from_chars(s, end, value);
    return r.ec == std::errc() && r.ptr == end && s != end;
}

// "2024-03-01", "2024-03-01T12:30:00", "12:30:00" -> OLE date.
bool ParseIsoDate(const char* s, double& ole)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    bool hasDate = false;
    const char* p = s;
    if (std::strlen(p) >= 10 && p[4] == '-' && p[7] == '-')
    {
        if (std::from_chars(p, p + 4, y).ec != std::errc() || std::from_chars(p + 5, p + 7, mo).ec != std::errc() ||
            std::from_chars(p + 8, p + 10, d).ec != std::errc())
            return false;
        hasDate = true;
        p += 10;
        if (*p == 'T' || *p == ' ')
            ++p;
    }
    if (*p)
    {
        if (std::strlen(p) < 5 || p[2] != ':')
            return false;
        if (std::from_chars(p, p + 2, h).ec != std::errc() || std::from_chars(p + 3, p + 5, mi).ec != std::errc())
            return false;
        p += 5;
        if (*p == ':')
        {
            ++p;
            const char* e = p;
            while ((*e >= '0' && *e <= '9') || *e == '.')
                ++e;
            if (std::from_chars(p, e, sec).ec != std::errc())
                return false;
            p = e;
        }
        if (*p == 'Z')
            ++p;
        if (*p)
            return false;
    }
    double days = 0;
    if (hasDate)
    {
        if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 100 || y > 9999)
            return false;
        // Days from civil date (proleptic Gregorian), then from 1899-12-30.
        int yy = y - (mo <= 2 ? 1 : 0);
        int era = (yy >= 0 ? yy : yy - 399) / 400;
        int yoe = yy - era * 400;
        int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        long long civil = static_cast<long long>(era) * 146097 + doe - 719468; // days since 1970-01-01
        days = static_cast<double>(civil + 25569);
    }
    if (h > 23 || mi > 59 || sec >= 61)
        return false;
    ole = days + (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}
} // namespace

CXlsxReader::CXlsxReader() = default;

CXlsxReader::~CXlsxReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool CXlsxReader::HasPart(const std::string& name) const
{
    return m_zip && zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

WorkbookStatus CXlsxReader::ReadPart(const std::string& name, std::string& out, CString& message)
{
    out.clear();
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
    {
        message.Format("the package has no part %s", name.c_str());
        return WorkbookStatus::Damaged;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    {
        message.Format("the package is damaged (part %s)", name.c_str());
        return WorkbookStatus::Damaged;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    {
        message = "the workbook is password-protected";
        return WorkbookStatus::PasswordProtected;
    }
    if (st.size > MaxPartSize)
    {
        message.Format("the part %s is too large (%llu bytes)", name.c_str(), static_cast<unsigned long long>(st.size));
        return WorkbookStatus::TooLarge;
    }
    zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!f)
    {
        message.Format("the package is damaged (part %s cannot be opened: %s)", name.c_str(), zip_strerror(m_zip));
        return WorkbookStatus::Damaged;
    }
    // The directory's size is only a claim: grow with what actually arrives.
    out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, 64u << 20)));
    zip_int64_t total = 0;
    char chunk[65536];
    while (static_cast<zip_uint64_t>(total) < st.size)
    {
        zip_uint64_t want = std::min<zip_uint64_t>(sizeof chunk, st.size - static_cast<zip_uint64_t>(total));
        zip_int64_t n = zip_fread(f, chunk, want);
        if (n <= 0)
            break;
        out.append(chunk, static_cast<size_t>(n));
        total += n;
    }
    // Reading one byte more tells a part longer than its directory says.
    char extra;
    bool longer = static_cast<zip_uint64_t>(total) == st.size && zip_fread(f, &extra, 1) > 0;
    bool failed = zip_error_code_zip(zip_file_get_error(f)) != ZIP_ER_OK;
    zip_fclose(f);
    if (failed || longer || static_cast<zip_uint64_t>(total) != st.size)
    {
        out.clear();
        message.Format("the package is damaged or truncated (part %s)", name.c_str());
        return WorkbookStatus::Damaged;
    }
    return WorkbookStatus::Ok;
}

WorkbookStatus CXlsxReader::Open(std::vector<unsigned char>&& bytes, CString& message, std::vector<CString>& warnings)
{
    m_bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
    if (!src)
    {
        message = "the zip package cannot be read";
        zip_error_fini(&error);
        return WorkbookStatus::Damaged;
    }
    m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!m_zip)
    {
        zip_source_free(src);
        message.Format("the zip package is damaged or truncated (%s)", zip_error_strerror(&error));
        zip_error_fini(&error);
        return WorkbookStatus::Damaged;
    }
    zip_error_fini(&error);

    // The workbook part: from the package relationships, else the usual name.
    std::string workbookPart;
    std::string text;
    if (HasPart("_rels/.rels"))
    {
        WorkbookStatus st = ReadPart("_rels/.rels", text, message);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the package relationships are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node rel : Child(doc, "Relationships").children())
        {
            std::string type = rel.attribute("Type").value();
            if (IsElement(rel, "Relationship") && EndsWith(type, "/officeDocument"))
            {
                workbookPart = ResolveTarget("", rel.attribute("Target").value());
                break;
            }
        }
    }
    if (workbookPart.empty() || !HasPart(workbookPart))
        workbookPart = "xl/workbook.xml";
    if (!HasPart(workbookPart))
    {
        message = "the zip package holds no workbook";
        return WorkbookStatus::NotAWorkbook;
    }
    const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";

    std::map<std::string, Relationship> rels;
    if (HasPart(relsPart))
    {
        WorkbookStatus st = ReadPart(relsPart, text, message);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the workbook relationships are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node rel : Child(doc, "Relationships").children())
            if (IsElement(rel, "Relationship"))
                rels[rel.attribute("Id").value()] =
                    Relationship{rel.attribute("Type").value(), ResolveTarget(folder, rel.attribute("Target").value())};
    }

    // Workbook: date system and sheets.
    {
        WorkbookStatus st = ReadPart(workbookPart, text, message);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the workbook part is not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node wb = Child(doc, "workbook");
        if (!wb)
        {
            message = "the workbook part has no workbook element";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node pr = Child(wb, "workbookPr");
        std::string d1904 = pr.attribute("date1904").value();
        m_b1904 = d1904 == "1" || d1904 == "true";
        for (pugi::xml_node sh : Child(wb, "sheets").children())
        {
            if (!IsElement(sh, "sheet"))
                continue;
            auto it = rels.find(RelationshipId(sh));
            if (it == rels.end())
            {
                message.Format("the sheet %s has no part in the package", sh.attribute("name").value());
                return WorkbookStatus::Damaged;
            }
            if (!EndsWith(it->second.type, "/worksheet"))
                continue; // chart, dialog and macro sheets
            bool lossy;
            CString name = ProgramText(sh.attribute("name").value(), lossy);
            if (lossy)
            {
                CString w;
                w.Format("the sheet name %s has characters without a Windows-1252 byte", name.GetString());
                warnings.push_back(w);
            }
            m_sheetNames.push_back(name);
            m_sheetParts.push_back(it->second.target);
        }
    }

    std::string sstPart, stylesPart;
    for (const auto& [id, rel] : rels)
    {
        if (EndsWith(rel.type, "/sharedStrings"))
            sstPart = rel.target;
        else if (EndsWith(rel.type, "/styles"))
            stylesPart = rel.target;
    }

    if (!sstPart.empty() && HasPart(sstPart))
    {
        WorkbookStatus st = ReadPart(sstPart, text, message);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the shared strings are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node si : Child(doc, "sst").children())
        {
            if (!IsElement(si, "si"))
                continue;
            bool lossy;
            m_sst.push_back(ProgramText(ItemText(si), lossy));
            m_sstLossy.push_back(lossy);
        }
    }

    if (!stylesPart.empty() && HasPart(stylesPart))
    {
        WorkbookStatus st = ReadPart(stylesPart, text, message);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the styles are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node ss = Child(doc, "styleSheet");
        std::map<long long, WORD> custom;
        for (pugi::xml_node nf : Child(ss, "numFmts").children())
            if (IsElement(nf, "numFmt"))
                custom[nf.attribute("numFmtId").as_llong(-1)] = ClassifyNumberFormat(nf.attribute("formatCode").value());
        for (pugi::xml_node xf : Child(ss, "cellXfs").children())
        {
            if (!IsElement(xf, "xf"))
                continue;
            long long id = xf.attribute("numFmtId").as_llong(0);
            auto it = custom.find(id);
            m_xfKinds.push_back(it != custom.end() ? it->second
                                                   : BuiltinNumberFormatKind(id >= 0 && id < 1000 ? static_cast<int>(id) : 0));
        }
    }
    return WorkbookStatus::Ok;
}

CWorkbookSource::SheetResult CXlsxReader::ReadSheet(int index, CWorkbookSheet& sheet, std::vector<CString>& warnings)
{
    SheetResult result;
    auto fail = [&](WorkbookStatus status, const CString& text) {
        result.status = status;
        result.message = text;
        return result;
    };
    if (index < 0 || index >= static_cast<int>(m_sheetParts.size()))
        return fail(WorkbookStatus::SheetMissing, "no such sheet");
    std::string text;
    CString message;
    WorkbookStatus st = ReadPart(m_sheetParts[static_cast<size_t>(index)], text, message);
    if (st != WorkbookStatus::Ok)
        return fail(st, message);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
    {
        message.Format("the sheet part is not well-formed XML (%s at byte %lld)", parsed.description(),
                       static_cast<long long>(parsed.offset));
        return fail(WorkbookStatus::Damaged, message);
    }
    pugi::xml_node ws = Child(doc, "worksheet");
    if (!ws)
        return fail(WorkbookStatus::Damaged, "the sheet part has no worksheet element");

    if (pugi::xml_node dim = Child(ws, "dimension"))
    {
        std::string ref = dim.attribute("ref").value();
        size_t colon = ref.find(':');
        int r0, c0, r1, c1;
        if (ParseWorkbookCellName(ref.substr(0, colon).c_str(), r0, c0))
        {
            r1 = r0;
            c1 = c0;
            if (colon == std::string::npos || ParseWorkbookCellName(ref.substr(colon + 1).c_str(), r1, c1))
                sheet.SetDeclaredArea(r0, c0, r1, c1);
        }
    }
    if (pugi::xml_node fmt = Child(ws, "sheetFormatPr"))
    {
        if (pugi::xml_attribute dw = fmt.attribute("defaultColWidth"))
            sheet.SetDefaultColumnWidth(dw.as_double(9.140625));
        else if (pugi::xml_attribute bw = fmt.attribute("baseColWidth"))
        {
            double chars = bw.as_double(8);
            sheet.SetDefaultColumnWidth(static_cast<int>((chars * 7 + 5) / 7 * 256) / 256.0);
        }
    }
    for (pugi::xml_node col : Child(ws, "cols").children())
    {
        if (!IsElement(col, "col"))
            continue;
        int first = col.attribute("min").as_int(0), last = col.attribute("max").as_int(0);
        if (first < 1 || last < first || first > 16384)
            continue;
        pugi::xml_attribute w = col.attribute("width");
        double width = w ? w.as_double(sheet.GetDefaultColumnWidth()) : sheet.GetDefaultColumnWidth();
        std::string hidden = col.attribute("hidden").value();
        sheet.SetColumnWidth(first - 1, last - 1, width, hidden == "1" || hidden == "true");
    }

    auto cellError = [&](int row, int col, const char* what) {
        CString m;
        m.Format("the sheet is damaged (cell %s: %s)", WorkbookCellName(row, col).GetString(), what);
        return fail(WorkbookStatus::Damaged, m);
    };

    int row = -1;
    for (pugi::xml_node r : Child(ws, "sheetData").children())
    {
        if (!IsElement(r, "row"))
            continue;
        if (pugi::xml_attribute ra = r.attribute("r"))
        {
            long long n;
            if (!ParseInt(ra.value(), n) || n < 1 || n > 1048576)
            {
                CString m;
                m.Format("the sheet is damaged (row number %s)", ra.value());
                return fail(WorkbookStatus::Damaged, m);
            }
            row = static_cast<int>(n - 1);
        }
        else
            ++row;
        if (row > 1048575)
            return fail(WorkbookStatus::Damaged, "the sheet is damaged (more than 1048576 rows)");
        int col = -1;
        for (pugi::xml_node c : r.children())
        {
            if (!IsElement(c, "c"))
                continue;
            if (pugi::xml_attribute ca = c.attribute("r"))
            {
                int cr, cc;
                if (!ParseWorkbookCellName(ca.value(), cr, cc))
                {
                    CString m;
                    m.Format("the sheet is damaged (cell reference %s)", ca.value());
                    return fail(WorkbookStatus::Damaged, m);
                }
                if (cr != row)
                {
                    CString m;
                    m.Format("the sheet is damaged (cell %s in row %d)", ca.value(), row + 1);
                    return fail(WorkbookStatus::Damaged, m);
                }
                col = cc;
            }
            else
                ++col;
            if (col > 16383)
                return fail(WorkbookStatus::Damaged, "the sheet is damaged (more than 16384 columns)");

            CWorkbookCell cell;
            cell.m_nRow = row;
            cell.m_nColumn = col;
            pugi::xml_node f = Child(c, "f");
            pugi::xml_node v = Child(c, "v");
            if (f)
            {
                cell.m_bFormula = true;
                bool lossy;
                cell.m_strFormula = ProgramText(f.text().get(), lossy);
            }
            const char* t = c.attribute("t").value();
            long long style = c.attribute("s").as_llong(0);
            WORD dateKind = style >= 0 && static_cast<unsigned long long>(style) < m_xfKinds.size()
                                ? m_xfKinds[static_cast<size_t>(style)]
                                : 0;
            if (std::strcmp(t, "inlineStr") == 0)
            {
                pugi::xml_node is = Child(c, "is");
                if (is || v)
                {
                    cell.m_type = WorkbookCellType::Text;
                    bool lossy;
                    cell.m_strText = ProgramText(is ? ItemText(is) : std::string(v.text().get()), lossy);
                    cell.m_bTextLossy = lossy;
                }
            }
            else if (!v)
            {
                // no value: a formatted blank, or a formula never calculated
            }
            else if (std::strcmp(t, "s") == 0)
            {
                long long i;
                if (!ParseInt(v.text().get(), i) || i < 0 || static_cast<unsigned long long>(i) >= m_sst.size())
                    return cellError(row, col, "shared string index out of range");
                cell.m_type = WorkbookCellType::Text;
                cell.m_strText = m_sst[static_cast<size_t>(i)];
                cell.m_bTextLossy = m_sstLossy[static_cast<size_t>(i)];
            }
            else if (std::strcmp(t, "str") == 0)
            {
                cell.m_type = WorkbookCellType::Text;
                bool lossy;
                cell.m_strText = ProgramText(v.text().get(), lossy);
                cell.m_bTextLossy = lossy;
            }
            else if (std::strcmp(t, "b") == 0)
            {
                std::string b = v.text().get();
                if (b != "0" && b != "1" && b != "true" && b != "false")
                    return cellError(row, col, "logical value is neither 0 nor 1");
                cell.m_type = WorkbookCellType::Boolean;
                cell.m_dValue = (b == "1" || b == "true") ? 1.0 : 0.0;
            }
            else if (std::strcmp(t, "e") == 0)
            {
                cell.m_type = WorkbookCellType::Error;
                cell.m_strText = v.text().get();
                int code = WorkbookErrorCode(cell.m_strText.GetString());
                cell.m_dValue = code < 0 ? 0x2A : code;
            }
            else if (std::strcmp(t, "d") == 0)
            {
                double ole;
                if (!ParseIsoDate(v.text().get(), ole))
                    return cellError(row, col, "date value is not an ISO 8601 date");
                cell.m_type = WorkbookCellType::Date;
                cell.m_nDateKind = dateKind ? dateKind : WorkbookFormatDate;
                cell.m_dOleDate = ole;
                // Stored serial in the workbook's date system.
                double serial = m_b1904 ? ole - 1462 : (ole < 61 && ole >= 1 ? ole - 1 : ole);
                cell.m_dValue = serial;
            }
            else if (*t == 0 || std::strcmp(t, "n") == 0)
            {
                double value;
                if (!ParseDouble(v.text().get(), value))
                    return cellError(row, col, "number is not a number");
                cell.m_type = WorkbookCellType::Number;
                cell.m_dValue = value;
                double ole;
                if (dateKind && WorkbookSerialToOleDate(value, m_b1904, ole))
                {
                    cell.m_type = WorkbookCellType::Date;
                    cell.m_nDateKind = dateKind;
                    cell.m_dOleDate = ole;
                }
            }
            else
            {
                return cellError(row, col, "unknown cell type");
            }
            if (cell.m_bTextLossy)
            {
                CString w;
                w.Format("sheet %s, cell %s: characters without a Windows-1252 byte read as '?'",
                         sheet.GetName().GetString(), WorkbookCellName(row, col).GetString());
                warnings.push_back(w);
            }
            sheet.AddCell(std::move(cell));
        }
    }
    return result;
}
