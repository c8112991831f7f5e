#include "platform/workbook/XlsxReader.h"

#include "platform/afx/Codepage.h"
#include "platform/os/HexDigits.h"
#include "platform/workbook/NumberFormatKind.h"
#include "platform/workbook/XmlScanner.h"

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
                    int d = HexDigitValue(utf8[i + k]);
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

namespace
{
std::string AsciiLower(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
} // namespace

void CXlsxReader::IndexParts()
{
    m_partIndex.clear();
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_partIndex.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
            m_partIndex.emplace(AsciiLower(name), i);  // the first of names differing only in case wins
}

long long CXlsxReader::FindPart(const std::string& name) const
{
    if (!m_zip)
        return -1;
    const auto it = m_partIndex.find(AsciiLower(name));
    return it == m_partIndex.end() ? -1 : it->second;
}

bool CXlsxReader::HasPart(const std::string& name) const
{
    return FindPart(name) >= 0;
}

WorkbookStatus CXlsxReader::ReadPart(const std::string& name, std::string& out, CString& message)
{
    out.clear();
    zip_int64_t index = FindPart(name);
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
    IndexParts();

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
    return ReadSheetXml(text, sheet, warnings);
}

CWorkbookSource::SheetResult CXlsxReader::ReadSheetXml(std::string& text, CWorkbookSheet& sheet,
                                                       std::vector<CString>& warnings) const
{
    SheetResult result;
    CString message;
    auto fail = [&](WorkbookStatus status, const CString& text) {
        result.status = status;
        result.message = text;
        return result;
    };

    // Sheets can be large: they are read in one pass without building a tree.
    // A cell takes 20 bytes of XML or more, which bounds the reservation;
    // capacity that is never touched costs no memory.
    sheet.ReserveCells(std::min<size_t>(text.size() / 20 + 16, size_t(1) << 24));
    CXmlScanner xml(text);
    auto cellError = [&](int row, int col, const char* what) {
        CString m;
        m.Format("the sheet is damaged (cell %s: %s)", WorkbookCellName(row, col).GetString(), what);
        return fail(WorkbookStatus::Damaged, m);
    };

    enum class Capture
    {
        None,
        Value,
        Formula,
        InlineText
    };
    bool inSheetData = false, inCols = false, inCell = false, inInline = false, inPhonetic = false;
    bool rootChecked = false;
    int row = -1, col = -1;
    Capture capture = Capture::None;
    // The cell being read
    std::string ref, type, style, vText, fText, isText, attr;
    bool hasV = false, hasF = false, hasIs = false;

    for (;;)
    {
        CXmlScanner::Event ev = xml.Next();
        if (ev == CXmlScanner::Event::Done)
            break;
        if (ev == CXmlScanner::Event::Error)
        {
            message.Format("the sheet part is not well-formed XML (%s at byte %zu)", xml.ErrorMessage().c_str(),
                           xml.Offset());
            return fail(WorkbookStatus::Damaged, message);
        }
        if (ev == CXmlScanner::Event::Text)
        {
            bool ok = true;
            if (capture == Capture::Value)
                ok = xml.AppendText(vText);
            else if (capture == Capture::Formula)
                ok = xml.AppendText(fText);
            else if (capture == Capture::InlineText)
                ok = xml.AppendText(isText);
            if (!ok)
                return fail(WorkbookStatus::Damaged, "the sheet part is not well-formed XML (a bad entity reference)");
            continue;
        }
        const std::string_view name = xml.Name();
        const int depth = xml.Depth();
        if (ev == CXmlScanner::Event::Start)
        {
            if (!rootChecked)
            {
                if (name != "worksheet")
                    return fail(WorkbookStatus::Damaged, "the sheet part has no worksheet element");
                rootChecked = true;
                continue;
            }
            if (depth == 2)
            {
                inSheetData = name == "sheetData";
                inCols = name == "cols";
                if (name == "dimension" && xml.AttributeText("ref", attr))
                {
                    size_t colon = attr.find(':');
                    int r0, c0, r1, c1;
                    if (ParseWorkbookCellName(attr.substr(0, colon).c_str(), r0, c0))
                    {
                        r1 = r0;
                        c1 = c0;
                        if (colon == std::string::npos || ParseWorkbookCellName(attr.substr(colon + 1).c_str(), r1, c1))
                            sheet.SetDeclaredArea(r0, c0, r1, c1);
                    }
                }
                else if (name == "sheetFormatPr")
                {
                    double w;
                    if (xml.AttributeText("defaultColWidth", attr) && ParseDouble(attr.c_str(), w))
                        sheet.SetDefaultColumnWidth(w);
                    else if (xml.AttributeText("baseColWidth", attr) && ParseDouble(attr.c_str(), w))
                        sheet.SetDefaultColumnWidth(static_cast<int>((w * 7 + 5) / 7 * 256) / 256.0);
                }
                continue;
            }
            if (inCols && depth == 3 && name == "col")
            {
                long long first = 0, last = 0;
                if (!xml.AttributeText("min", attr) || !ParseInt(attr.c_str(), first) || !xml.AttributeText("max", attr) ||
                    !ParseInt(attr.c_str(), last) || first < 1 || last < first || first > 16384)
                    continue;
                double width = sheet.GetDefaultColumnWidth();
                if (xml.AttributeText("width", attr) && !ParseDouble(attr.c_str(), width))
                    width = sheet.GetDefaultColumnWidth();
                bool hidden = xml.AttributeText("hidden", attr) && (attr == "1" || attr == "true");
                sheet.SetColumnWidth(static_cast<int>(first - 1), static_cast<int>(std::min<long long>(last, 16384) - 1),
                                     width, hidden);
                continue;
            }
            if (!inSheetData)
                continue;
            if (depth == 3 && name == "row")
            {
                if (xml.AttributeText("r", attr))
                {
                    long long n;
                    if (!ParseInt(attr.c_str(), n) || n < 1 || n > 1048576)
                    {
                        CString m;
                        m.Format("the sheet is damaged (row number %s)", attr.c_str());
                        return fail(WorkbookStatus::Damaged, m);
                    }
                    row = static_cast<int>(n - 1);
                }
                else
                    ++row;
                if (row > 1048575)
                    return fail(WorkbookStatus::Damaged, "the sheet is damaged (more than 1048576 rows)");
                col = -1;
                continue;
            }
            if (depth == 4 && name == "c")
            {
                inCell = true;
                hasV = hasF = hasIs = false;
                vText.clear();
                fText.clear();
                isText.clear();
                if (!xml.AttributeText("r", ref))
                    ref.clear();
                if (!xml.AttributeText("t", type))
                    type.clear();
                if (!xml.AttributeText("s", style))
                    style.clear();
                continue;
            }
            if (!inCell)
                continue;
            if (depth == 5)
            {
                if (name == "v")
                {
                    hasV = true;
                    capture = Capture::Value;
                }
                else if (name == "f")
                {
                    hasF = true;
                    capture = Capture::Formula;
                }
                else if (name == "is")
                {
                    hasIs = true;
                    inInline = true;
                }
                continue;
            }
            if (inInline && name == "rPh")
                inPhonetic = true;
            else if (inInline && !inPhonetic && name == "t" && (depth == 6 || depth == 7))
                capture = Capture::InlineText;
            continue;
        }

        // End tags
        if (depth == 1)
        {
            inSheetData = inCols = false;
            continue;
        }
        if (capture != Capture::None && (name == "v" || name == "f" || name == "t"))
        {
            capture = Capture::None;
            continue;
        }
        if (name == "rPh")
            inPhonetic = false;
        else if (name == "is" && depth == 4)
            inInline = false;
        if (!(inSheetData && depth == 3 && name == "c" && inCell))
            continue;
        inCell = false;

        if (!ref.empty())
        {
            int cr, cc;
            if (!ParseWorkbookCellName(ref.c_str(), cr, cc))
            {
                CString m;
                m.Format("the sheet is damaged (cell reference %s)", ref.c_str());
                return fail(WorkbookStatus::Damaged, m);
            }
            if (cr != row)
            {
                CString m;
                m.Format("the sheet is damaged (cell %s in row %d)", ref.c_str(), row + 1);
                return fail(WorkbookStatus::Damaged, m);
            }
            col = cc;
        }
        else
            ++col;
        if (row < 0)
            return fail(WorkbookStatus::Damaged, "the sheet is damaged (a cell outside a row)");
        if (col > 16383)
            return fail(WorkbookStatus::Damaged, "the sheet is damaged (more than 16384 columns)");

        CWorkbookCell cell;
        cell.m_nRow = row;
        cell.m_nColumn = col;
        if (hasF)
        {
            cell.m_bFormula = true;
            bool lossy;
            sheet.SetFormula(row, col, ProgramText(fText, lossy));
        }
        long long styleIndex = 0;
        if (!style.empty() && !ParseInt(style.c_str(), styleIndex))
            styleIndex = 0;
        const WORD dateKind = styleIndex >= 0 && static_cast<unsigned long long>(styleIndex) < m_xfKinds.size()
                                  ? m_xfKinds[static_cast<size_t>(styleIndex)]
                                  : 0;
        if (type == "inlineStr")
        {
            if (hasIs || hasV)
            {
                cell.m_type = WorkbookCellType::Text;
                bool lossy;
                cell.m_strText = ProgramText(hasIs ? isText : vText, lossy);
                cell.m_bTextLossy = lossy;
            }
        }
        else if (!hasV)
        {
            // no value: a formatted blank, or a formula never calculated
        }
        else if (type == "s")
        {
            long long i;
            if (!ParseInt(vText.c_str(), i) || i < 0 || static_cast<unsigned long long>(i) >= m_sst.size())
                return cellError(row, col, "shared string index out of range");
            cell.m_type = WorkbookCellType::Text;
            cell.m_strText = m_sst[static_cast<size_t>(i)];
            cell.m_bTextLossy = m_sstLossy[static_cast<size_t>(i)];
        }
        else if (type == "str")
        {
            cell.m_type = WorkbookCellType::Text;
            bool lossy;
            cell.m_strText = ProgramText(vText, lossy);
            cell.m_bTextLossy = lossy;
        }
        else if (type == "b")
        {
            if (vText != "0" && vText != "1" && vText != "true" && vText != "false")
                return cellError(row, col, "logical value is neither 0 nor 1");
            cell.m_type = WorkbookCellType::Boolean;
            cell.m_dValue = (vText == "1" || vText == "true") ? 1.0 : 0.0;
        }
        else if (type == "e")
        {
            cell.m_type = WorkbookCellType::Error;
            cell.m_strText = CString(vText);
            int code = WorkbookErrorCode(cell.m_strText.GetString());
            cell.m_dValue = code < 0 ? 0x2A : code;
        }
        else if (type == "d")
        {
            double ole;
            if (!ParseIsoDate(vText.c_str(), ole))
                return cellError(row, col, "date value is not an ISO 8601 date");
            cell.m_type = WorkbookCellType::Date;
            cell.m_nDateKind = dateKind ? dateKind : WorkbookFormatDate;
            cell.m_dOleDate = ole;
            // The serial number in the workbook's date system.
            cell.m_dValue = m_b1904 ? ole - 1462 : (ole < 61 && ole >= 1 ? ole - 1 : ole);
        }
        else if (type.empty() || type == "n")
        {
            double value;
            if (!ParseDouble(vText.c_str(), value))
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
    if (!rootChecked)
        return fail(WorkbookStatus::Damaged, "the sheet part has no worksheet element");
    return result;
}
