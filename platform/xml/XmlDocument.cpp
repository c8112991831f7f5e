/*
 * Wraps pugixml to read, edit and write XML, converting strings between Windows-1252 and UTF-8 on
 * the way in and out. A load runs from raw bytes through ToUtf8, which picks a decoder, into the
 * pugixml parser; a failure ends in m_error, with a position counted by LineColumn where one is
 * known. CXmlDocument owns the tree, while CXmlElement is a bare node pointer into it, so handles
 * taken before a Create or a load must not be used after it. A save fixes the declaration first,
 * then serialises the tree to a string and hands that to WriteFileAtomically.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/os/AtomicFile.h"

#include "platform/afx/Codepage.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

// parse_default drops the declaration, comments, processing instructions and doctype, so they are
// asked for here or a load and save would lose them. parse_ws_pcdata_single keeps blank text only
// where it is an element's sole child: `<a> </a>` keeps its space, while indentation between
// elements is dropped.
const unsigned kLoadFlags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration |
                            pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;
// parse_fragment accepts text at the top level and input without a root element, which a full
// document may not have.
const unsigned kFragmentFlags =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

// A null pointer gives a null pugixml node, which answers with empty strings and null nodes. The
// read methods below therefore work on a null handle without testing for it.
pugi::xml_node Node(pugi::xml_node_struct* n)
{
    return pugi::xml_node(n);
}

std::string U8(LPCTSTR cp1252)
{
    return Cp1252ToUtf8(cp1252 ? cp1252 : "");
}

// *pLossy is overwritten either way, so it describes this conversion alone and does not accumulate
// over several calls.
CString Cp(const char* utf8, bool* pLossy = nullptr)
{
    bool lossy = false;
    CString r(Utf8ToCp1252(utf8 ? utf8 : "", &lossy));
    if (pLossy)
        *pLossy = lossy;
    return r;
}

bool IsElement(const pugi::xml_node& n)
{
    return n.type() == pugi::node_element;
}

// Returns `n` itself when it is already an element. To move on, a caller has to pass the sibling
// after the current node, or it would stay in place.
pugi::xml_node NextElement(pugi::xml_node n)
{
    while (n && !IsElement(n))
        n = n.next_sibling();
    return n;
}

// ---------------------------------------------------------------------------
// Encoding detection and conversion

// The byte offset of the first invalid UTF-8 sequence, or npos.
size_t FindInvalidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size())
    {
        // A document is mostly ASCII: such runs are passed eight bytes at a time.
        i += AsciiPrefixLength(s.substr(i));
        if (i == s.size())
            break;
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
        // 14, so three; 0xF0 >> 3 is 30, so four. A stray continuation byte such as 0x80 gives 0
        // and is refused.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return i;
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < len; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A code point written in more bytes than it needs is invalid even though its bits decode:
        // C0 80 would give 0 in two bytes. Surrogates and values above 0x10FFFF are refused next.
        bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return std::string::npos;
}

void LineColumn(std::string_view text, size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    offset = std::min(offset, text.size());
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    for (size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
}

// On failure `out` keeps the text decoded so far and badOffset is its length. The offset thus
// points into the UTF-8 output, not into `bytes`, which is what LineColumn needs to count lines.
bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& out, size_t& badOffset)
{
    out.clear();
    auto unit = [&](size_t i) -> char16_t
    {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
    {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF)
        {
            // The size test comes first because unit(i + 2) reads bytes i + 2 and i + 3. A high
            // surrogate at the end of the text, or one without a low surrogate after it, is an
            // error.
            if (i + 3 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF)
            {
                badOffset = out.size();
                return false;
            }
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of two below passes the low surrogate, and the loop's own
            // step passes the high one.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        else if (cp >= 0xDC00 && cp <= 0xDFFF)
        {
            badOffset = out.size();
            return false;
        }
        AppendUtf8(out, cp);
    }
    // The loop takes whole pairs, so an odd byte at the end leaves `i` one short of the size.
    if (i != bytes.size())
    {
        badOffset = out.size();
        return false;
    }
    return true;
}

bool DecodeUtf32(std::string_view bytes, bool bigEndian, std::string& out, size_t& badOffset)
{
    out.clear();
    // A length that is not a multiple of four is refused before anything is decoded, so the
    // position reported is the start of the text.
    if (bytes.size() % 4)
    {
        badOffset = 0;
        return false;
    }
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        char32_t cp = 0;
        for (int k = 0; k < 4; ++k)
        {
            // Takes the most significant byte first in both orders: indexes 0 to 3 for big-endian,
            // 3 down to 0 for little-endian.
            unsigned char b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | b;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            badOffset = out.size();
            return false;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

// The encoding named in an XML declaration at the start of `text`; empty when none.
std::string DeclaredEncoding(std::string_view text)
{
    // The declaration counts only at the very first byte; with a blank or a comment ahead of it
    // the result is empty.
    if (text.substr(0, 5) != "<?xml")
        return std::string();
    size_t end = text.find("?>");
    // The search stops at the declaration's end, so the word "encoding" in the document's content
    // is not taken for the attribute. Without a "?>" it is held to the first 200 bytes.
    std::string_view decl = text.substr(0, end == std::string_view::npos ? std::min<size_t>(text.size(), 200) : end);
    size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos)
        return std::string();
    pos += 8;
    while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' || decl[pos] == '\n'))
        ++pos;
    if (pos >= decl.size() || decl[pos] != '=')
        return std::string();
    ++pos;
    while (pos < decl.size() && (decl[pos] == ' ' || decl[pos] == '\t' || decl[pos] == '\r' || decl[pos] == '\n'))
        ++pos;
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\''))
        return std::string();
    // The closing quote must be the same character as the opening one. The name is returned in the
    // case it was written in; ToUtf8 lowers it for comparing.
    char q = decl[pos++];
    size_t close = decl.find(q, pos);
    if (close == std::string_view::npos)
        return std::string();
    return std::string(decl.substr(pos, close - pos));
}

// Expects a lower-case name, since the comparison is exact.
bool IsSingleByteWestern(const std::string& enc)
{
    static const char* const names[] = {"windows-1252", "cp1252",  "x-cp1252", "iso-8859-1", "iso8859-1", "iso_8859-1",
                                        "latin1",       "latin-1", "l1",       "us-ascii",   "ascii"};
    for (const char* n : names)
        if (enc == n)
            return true;
    return false;
}

// What ToUtf8 hands back. After a failed UTF-16 or UTF-32 decoding `utf8` still holds the part
// that was read, which LoadFromMemory uses to work out the position.
struct Decoded
{
    std::string utf8;
    std::string encoding;
    std::string warning;
    std::string error;
    size_t errorOffset = std::string::npos; // into utf8 (or the raw text), for the position
};

// Tests run from the surest evidence to the weakest: a byte-order mark, the zero-byte pattern of
// "<?" in UTF-16, the declared name, and last whether the bytes are valid UTF-8. With a mark or
// that pattern, the declared encoding is not looked at.
bool ToUtf8(std::string_view raw, Decoded& d)
{
    auto starts = [&](const char* sig, size_t n) { return raw.size() >= n && std::memcmp(raw.data(), sig, n) == 0; };
    size_t bad = 0;
    if (starts("\xEF\xBB\xBF", 3))
    {
        d.encoding = "UTF-8";
        d.utf8.assign(raw.substr(3));
    }
    else if (starts("\xFF\xFE\x00\x00", 4) || starts("\x00\x00\xFE\xFF", 4))
    {
        // The four-byte marks have to be tested ahead of the two-byte ones, because FF FE 00 00
        // also begins with the UTF-16LE mark FF FE. The big-endian mark is the one starting with a
        // zero byte.
        bool be = raw[0] == 0;
        d.encoding = be ? "UTF-32BE" : "UTF-32LE";
        if (!DecodeUtf32(raw.substr(4), be, d.utf8, bad))
        {
            d.error = "the text is not valid " + d.encoding;
            d.errorOffset = bad;
            return false;
        }
        return true;
    }
    else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2) || starts("<\0?\0", 4) || starts("\0<\0?", 4))
    {
        bool be = raw[0] == '\xFE' || raw[0] == '\0';
        // Only a mark is skipped. When the text was recognised by its "<?" those bytes are content
        // and must reach the decoder.
        size_t skip = (raw[0] == '\xFF' || raw[0] == '\xFE') ? 2 : 0;
        d.encoding = be ? "UTF-16BE" : "UTF-16LE";
        if (!DecodeUtf16(raw.substr(skip), be, d.utf8, bad))
        {
            d.error = "the text is not valid " + d.encoding;
            d.errorOffset = bad;
            return false;
        }
        return true;
    }
    else
    {
        // The original spelling is kept for the error message, while the copy is lowered letter by
        // letter, independent of the locale.
        const std::string declared = DeclaredEncoding(raw);
        std::string enc = declared;
        for (char& c : enc)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        if (IsSingleByteWestern(enc))
        {
            d.encoding = "windows-1252";
            d.utf8 = Cp1252ToUtf8(raw);
            return true;
        }
        if (!enc.empty() && enc != "utf-8" && enc != "utf8")
        {
            d.error = "unsupported encoding \"" + declared + "\"";
            // With no offset the error gets no line or column: the fault is in the name, not at a
            // place in the text.
            d.errorOffset = std::string::npos;
            return false;
        }
        d.utf8.assign(raw);
        d.encoding = "UTF-8";
        size_t invalid = FindInvalidUtf8(d.utf8);
        if (invalid != std::string::npos)
        {
            // A document that says it is UTF-8 is held to it; guessing another encoding here would
            // hide damaged text. Only an undeclared one falls through to windows-1252.
            if (!enc.empty())
            {
                d.error = "the text is not valid UTF-8";
                d.errorOffset = invalid;
                return false;
            }
            // No declared encoding and not UTF-8: a file from a Windows editor.
            d.encoding = "windows-1252";
            d.utf8 = Cp1252ToUtf8(raw);
            d.warning = "the document declares no encoding and is not valid UTF-8; it was read as windows-1252";
        }
        return true;
    }
    // Reached only after a UTF-8 mark, as the other branches have returned. Offsets are therefore
    // counted without the mark's three bytes.
    size_t invalid = FindInvalidUtf8(d.utf8);
    if (invalid != std::string::npos)
    {
        d.error = "the text is not valid UTF-8";
        d.errorOffset = invalid;
        return false;
    }
    return true;
}

// Binary mode hands the bytes over unchanged, which detection and the UTF-16 and UTF-32 decoders
// depend on. An empty file is read successfully as empty text and refused later for having no
// root.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& err)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        err = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
    {
        err = "cannot read the file";
        return false;
    }
    out = ss.str();
    return true;
}

// Collects pugixml's output, which arrives in several pieces, so write must append and not
// replace.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

} // namespace

// ---------------------------------------------------------------------------
// CXmlElement

CString CXmlElement::GetName() const
{
    return Cp(Node(m_node).name());
}

BOOL CXmlElement::HasAttribute(LPCTSTR name) const
{
    return m_node && Node(m_node).attribute(U8(name).c_str());
}

BOOL CXmlElement::GetAttribute(LPCTSTR name, CString& value, bool* pLossy) const
{
    // Cleared before the lookup, so a missing attribute does not leave the caller's flag from an
    // earlier call. `value` is left untouched in that case.
    if (pLossy)
        *pLossy = false;
    pugi::xml_attribute a = Node(m_node).attribute(U8(name).c_str());
    if (!a)
        return FALSE;
    value = Cp(a.value(), pLossy);
    return TRUE;
}

CString CXmlElement::GetAttribute(LPCTSTR name, LPCTSTR defaultValue) const
{
    CString v;
    // The default stands for a missing attribute only; one that is present but empty gives "".
    return GetAttribute(name, v) ? v : CString(defaultValue ? defaultValue : "");
}

// The whole value must be a number that fits an int: " +42 " gives 42, while "42px", "" and
// "99999999999" give the default.
int CXmlElement::GetAttributeInt(LPCTSTR name, int defaultValue) const
{
    pugi::xml_attribute a = Node(m_node).attribute(U8(name).c_str());
    if (!a)
        return defaultValue;
    std::string_view s = a.value();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed by hand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) ? defaultValue : v;
}

// Follows the rules of GetAttributeInt. std::from_chars ignores the locale: "1.5e3" gives 1500,
// while "1,5" stops at the comma and gives the default. The words "inf" and "nan" do parse as
// numbers.
double CXmlElement::GetAttributeDouble(LPCTSTR name, double defaultValue) const
{
    pugi::xml_attribute a = Node(m_node).attribute(U8(name).c_str());
    if (!a)
        return defaultValue;
    std::string_view s = a.value();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) ? defaultValue : v;
}

BOOL CXmlElement::SetAttribute(LPCTSTR name, const CString& value)
{
    if (!m_node || !name || !*name)
        return FALSE;
    pugi::xml_node n = Node(m_node);
    std::string key = U8(name);
    pugi::xml_attribute a = n.attribute(key.c_str());
    // An existing attribute is reused, which keeps its place among the others and avoids writing
    // the same name twice.
    if (!a)
        a = n.append_attribute(key.c_str());
    return a.set_value(Cp1252ToUtf8(value.str()).c_str());
}

BOOL CXmlElement::RemoveAttribute(LPCTSTR name)
{
    return m_node && Node(m_node).remove_attribute(U8(name).c_str());
}

std::vector<std::pair<CString, CString>> CXmlElement::GetAttributes() const
{
    std::vector<std::pair<CString, CString>> out;
    for (pugi::xml_attribute a : Node(m_node).attributes())
        out.emplace_back(Cp(a.name()), Cp(a.value()));
    return out;
}

// The pieces are joined in UTF-8 and converted once, so *pLossy covers the whole text. Text inside
// child elements is left out: `<a>x<b>y</b>z</a>` gives "xz".
CString CXmlElement::GetText(bool* pLossy) const
{
    std::string text;
    for (pugi::xml_node c : Node(m_node).children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
    return Cp(text.c_str(), pLossy);
}

BOOL CXmlElement::SetText(const CString& text)
{
    if (!m_node)
        return FALSE;
    pugi::xml_node n = Node(m_node);
    for (pugi::xml_node c = n.first_child(); c;)
    {
        // The sibling is fetched first because remove_child destroys `c`, and its links with it.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            n.remove_child(c);
        c = next;
    }
    // Empty text leaves the element without a text node instead of adding an empty one.
    if (text.IsEmpty())
        return TRUE;
    // The new text goes ahead of the remaining children: setting "z" on `<a>x<b/>y</a>` gives
    // `<a>z<b/></a>`.
    return n.prepend_child(pugi::node_pcdata).set_value(Cp1252ToUtf8(text.str()).c_str());
}

// A missing child gives a null handle, on which GetChild again gives null, so a path of names can
// be chained and tested once at the end.
CXmlElement CXmlElement::GetChild(LPCTSTR name) const
{
    return CXmlElement(Node(m_node).child(U8(name).c_str()).internal_object());
}

CString CXmlElement::GetChildText(LPCTSTR name, LPCTSTR defaultValue) const
{
    CXmlElement c = GetChild(name);
    // The default is used when the child is missing; a child without text gives "".
    return c ? c.GetText() : CString(defaultValue ? defaultValue : "");
}

CXmlElement CXmlElement::FirstChild() const
{
    return CXmlElement(NextElement(Node(m_node).first_child()).internal_object());
}

CXmlElement CXmlElement::NextSibling() const
{
    // Starts from the following sibling because NextElement would return the current element. The
    // result is null after the last one, which ends a caller's loop.
    return CXmlElement(NextElement(Node(m_node).next_sibling()).internal_object());
}

CXmlElement CXmlElement::NextSibling(LPCTSTR name) const
{
    return CXmlElement(Node(m_node).next_sibling(U8(name).c_str()).internal_object());
}

CXmlElement CXmlElement::GetParent() const
{
    pugi::xml_node p = Node(m_node).parent();
    // The root's parent is the document node, which is not an element, so a walk upwards ends with
    // null at the root.
    return CXmlElement(IsElement(p) ? p.internal_object() : nullptr);
}

std::vector<CXmlElement> CXmlElement::GetChildren(LPCTSTR name) const
{
    std::vector<CXmlElement> out;
    std::string filter = name ? U8(name) : std::string();
    // A null `name` selects every child element. It is tested on its own because the empty filter
    // it leaves would match no named element.
    for (pugi::xml_node c : Node(m_node).children())
        if (IsElement(c) && (!name || filter == c.name()))
            out.emplace_back(c.internal_object());
    return out;
}

CXmlElement CXmlElement::AddChild(LPCTSTR name)
{
    if (!m_node || !name || !*name)
        return CXmlElement();
    return CXmlElement(Node(m_node).append_child(U8(name).c_str()).internal_object());
}

CXmlElement CXmlElement::InsertChildBefore(LPCTSTR name, const CXmlElement& before)
{
    if (!m_node || !name || !*name)
        return CXmlElement();
    // pugixml inserts nothing when `before` is null or not a direct child of this element, and the
    // result is then a null handle.
    return CXmlElement(Node(m_node).insert_child_before(U8(name).c_str(), Node(before.m_node)).internal_object());
}

// FALSE also when `child` belongs to another parent. After a removal, handles to the child and to
// nodes inside it are dangling.
BOOL CXmlElement::RemoveChild(const CXmlElement& child)
{
    return m_node && child.m_node && Node(m_node).remove_child(Node(child.m_node));
}

std::string CXmlElement::GetOuterXml() const
{
    if (!m_node)
        return std::string();
    StringWriter w;
    // format_raw adds no indentation or line breaks, so no blank text is introduced that was not
    // in the tree.
    Node(m_node).print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

CXmlElement CXmlElement::AppendRawXml(const std::string& utf8Xml, CString* error)
{
    if (!m_node)
        return CXmlElement();
    // Parsing into a separate document means bad input is found before this element is changed.
    pugi::xml_document fragment;
    pugi::xml_parse_result r =
        fragment.load_buffer(utf8Xml.data(), utf8Xml.size(), kFragmentFlags, pugi::encoding_utf8);
    // Checked separately because pugixml's parser does not validate UTF-8. If both checks fail,
    // the parser's message and offset are the ones reported.
    size_t invalid = FindInvalidUtf8(utf8Xml);
    if (!r || invalid != std::string::npos)
    {
        if (error)
        {
            int line = 0, column = 0;
            LineColumn(utf8Xml, r ? invalid : static_cast<size_t>(r.offset), line, column);
            error->Format("raw XML (%d,%d): %s", line, column, r ? "the text is not valid UTF-8" : r.description());
        }
        return CXmlElement();
    }
    pugi::xml_node n = Node(m_node);
    CXmlElement first;
    for (pugi::xml_node c : fragment.children())
    {
        // A deep copy is needed, since the nodes of `fragment` are freed when the function
        // returns.
        pugi::xml_node copy = n.append_copy(c);
        // Text and comments are appended too but are not returned: "hi<a/><b/>" gives a handle to
        // `a`.
        if (!first && IsElement(copy))
            first = CXmlElement(copy.internal_object());
    }
    // An empty `error` with a null result tells the caller that the text was well-formed but held
    // no element.
    if (error)
        error->Empty();
    return first;
}

// ---------------------------------------------------------------------------
// CXmlDocument

CString XmlError::Describe() const
{
    // For example "a.xml(3,7): message", or "XML: message" with neither a name nor a position.
    CString s = fileName.IsEmpty() ? CString("XML") : fileName;
    if (line > 0)
    {
        CString pos;
        pos.Format("(%d,%d)", line, column);
        s += pos;
    }
    return s + ": " + message;
}

CXmlDocument::CXmlDocument() : m_doc(std::make_unique<pugi::xml_document>()) {}

// Defined here and not in the header, where pugi::xml_document is only declared: std::unique_ptr
// needs the complete type to delete it.
CXmlDocument::~CXmlDocument() = default;

CXmlElement CXmlDocument::Create(LPCTSTR rootName)
{
    m_doc->reset();
    m_error = XmlError();
    m_warning.Empty();
    m_encoding = "UTF-8";
    EnsureDeclaration();
    return CXmlElement(m_doc->append_child(U8(rootName).c_str()).internal_object());
}

BOOL CXmlDocument::LoadFile(const CString& path)
{
    return LoadFileUtf8(Cp1252ToUtf8(path.str()));
}

BOOL CXmlDocument::LoadFileUtf8(const std::string& path)
{
    std::string raw, err;
    if (!ReadWholeFile(path, raw, err))
    {
        m_doc->reset();
        m_error = XmlError();
        m_error.fileName = Cp(path.c_str());
        m_error.message = Cp(err.c_str());
        return FALSE;
    }
    return LoadFromMemory(raw.data(), raw.size(), Cp(path.c_str()));
}

// State from the previous load is cleared before any step that can fail. FALSE therefore comes
// with an empty tree and an error that belongs to this input.
BOOL CXmlDocument::LoadFromMemory(const void* data, size_t size, const CString& sourceName)
{
    m_doc->reset();
    m_error = XmlError();
    m_error.fileName = sourceName;
    m_warning.Empty();
    m_encoding.Empty();
    Decoded d;
    std::string_view raw(static_cast<const char*>(data), size);
    bool ok = ToUtf8(raw, d);
    // Recorded before the result is tested, so the detected encoding can be read after a failed
    // decoding too.
    m_encoding = CString(d.encoding);
    if (!ok)
    {
        m_error.message = CString(d.error);
        if (d.errorOffset != std::string::npos)
            LineColumn(d.utf8.empty() ? raw : std::string_view(d.utf8), d.errorOffset, m_error.line, m_error.column);
        return FALSE;
    }
    m_warning = CString(d.warning);
    // The encoding is given explicitly because the text is UTF-8 by now, even where its
    // declaration still names windows-1252 or UTF-16.
    pugi::xml_parse_result r = m_doc->load_buffer(d.utf8.data(), d.utf8.size(), kLoadFlags, pugi::encoding_utf8);
    if (!r)
    {
        m_error.message = CString(r.description());
        LineColumn(d.utf8, static_cast<size_t>(r.offset), m_error.line, m_error.column);
        // pugixml keeps the part of the tree built before an error; it is dropped so that GetRoot
        // returns null after a failed load.
        m_doc->reset();
        return FALSE;
    }
    if (!m_doc->document_element())
    {
        m_error.message = "the document has no root element";
        m_doc->reset();
        return FALSE;
    }
    return TRUE;
}

CXmlElement CXmlDocument::GetRoot() const
{
    return CXmlElement(m_doc->document_element().internal_object());
}

BOOL CXmlDocument::InsertCommentBeforeRoot(const CString& text)
{
    pugi::xml_node root = m_doc->document_element();
    // Text ending in "-" would run into the closing mark and be written as "--->".
    if (!root || text.Find("--") >= 0 || (!text.IsEmpty() && text.Right(1) == "-"))
        return FALSE;
    // Goes directly before the root, so comments from repeated calls stand in the order of the
    // calls.
    pugi::xml_node comment = m_doc->insert_child_before(pugi::node_comment, root);
    return comment && comment.set_value(U8(text).c_str());
}

// May be run repeatedly: a declaration already in first place is reused and its other attributes,
// such as standalone, stay.
void CXmlDocument::EnsureDeclaration()
{
    pugi::xml_node decl = m_doc->first_child();
    if (!decl || decl.type() != pugi::node_declaration)
        decl = m_doc->prepend_child(pugi::node_declaration);
    // XML requires version ahead of encoding, which is why one is prepended and the other inserted
    // right after it.
    if (!decl.attribute("version"))
        decl.prepend_attribute("version").set_value("1.0");
    pugi::xml_attribute enc = decl.attribute("encoding");
    if (!enc)
        enc = decl.insert_attribute_after("encoding", decl.attribute("version"));
    // Overwritten even when present. A document read from windows-1252 still carries that name,
    // and saving it over UTF-8 bytes would make readers decode it wrongly.
    enc.set_value("UTF-8");
}

// Not const, because the declaration in the tree itself is updated. The output starts with no
// byte-order mark, as format_write_bom is not set.
std::string CXmlDocument::SaveToString()
{
    EnsureDeclaration();
    StringWriter w;
    m_doc->save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
    return w.out;
}

BOOL CXmlDocument::SaveFile(const CString& path)
{
    return SaveFileUtf8(Cp1252ToUtf8(path.str()));
}

BOOL CXmlDocument::SaveFileUtf8(const std::string& path)
{
    std::string err;
    // The text is complete in memory before the file is touched. m_error is written on failure
    // only, so success is told by the return value and not by an empty error.
    if (!WriteFileAtomically(path, SaveToString(), err))
    {
        m_error = XmlError();
        m_error.fileName = Cp(path.c_str());
        m_error.message = Cp(err.c_str());
        return FALSE;
    }
    return TRUE;
}
