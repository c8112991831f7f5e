/*
 * Walks a UTF-8 buffer with one forward pointer and turns it into start, end and text events. The
 * constructor settles the encoding, then each call of Next() moves the pointer past one event and
 * leaves views of its name, attributes or text for the accessors to read. Those views point into
 * the caller's string and stay undecoded until AppendText or DecodeAttribute is called, so the
 * string must not change during a scan. A stack of qualified names checks the nesting. The first
 * failure ends the scan, and Next() goes on reporting it.
 */
#include "platform/workbook/XmlScanner.h"

#include "platform/afx/Codepage.h"

#include <cstring>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes that end a name, as a table: names are most of a sheet's markup.
struct NameEnds
{
    // Indexed by byte value; true marks a byte that cannot belong to a name.
    bool ends[256] = {};
    constexpr NameEnds()
    {
        for (unsigned char c : {' ', '\t', '\r', '\n', '>', '/', '=', '<', '"', '\'', '\0'})
            ends[c] = true;
    }
};
constexpr NameEnds kNameEnds;

bool IsNameChar(char c)
{
    // The cast matters where char is signed: a byte from 0x80 up, as in a UTF-8 name, would
    // otherwise be a negative index.
    return !kNameEnds.ends[static_cast<unsigned char>(c)];
}

// Scans the name at `q` (up to `end`); the name's end. `local` gets where its
// local part starts: after its last colon.
const char* ScanName(const char* q, const char* end, const char*& local)
{
    // For "x:row" the local part starts at "row"; without a colon it is the whole name. A name may
    // come back empty, which callers detect by comparing the result with where they started.
    local = q;
    for (; q < end && IsNameChar(*q); ++q)
        if (*q == ':')
            local = q + 1;
    return q;
}

// Converts a UTF-16 part (with its byte order mark) to UTF-8 in place.
void Utf16ToUtf8InPlace(std::string& text, bool bigEndian)
{
    std::string out;
    // A guess that fits ASCII, one byte for each two-byte unit; other text makes the string grow.
    out.reserve(text.size() / 2);
    // Starts at 2 to leave out the byte order mark. An odd last byte is dropped, since a unit
    // needs two.
    for (size_t i = 2; i + 1 < text.size(); i += 2)
    {
        auto unit = [&](size_t k)
        {
            unsigned char a = static_cast<unsigned char>(text[k]), b = static_cast<unsigned char>(text[k + 1]);
            return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        };
        char32_t cp = unit(i);
        // A high surrogate is joined only with a low one right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra step of 2 passes the second unit.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < text.size())
        {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000)
            {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, cp);
    }
    text.swap(out);
}
} // namespace

CXmlScanner::CXmlScanner(std::string& text)
{
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
        Utf16ToUtf8InPlace(text, false);
    else if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE &&
             static_cast<unsigned char>(text[1]) == 0xFF)
        Utf16ToUtf8InPlace(text, true);
    // Taken only after the conversion, which swaps in a new buffer; earlier pointers would dangle.
    // Offset() therefore counts bytes of the converted text.
    m_begin = text.data();
    m_p = m_begin;
    m_end = m_begin + text.size();
    // Only the read position moves past the mark, so Offset() starts at 3 for such a text.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
}

CXmlScanner::Event CXmlScanner::Fail(const char* message)
{
    m_error = message;
    // With nothing left to read, each later Next() lands in its end-of-text branch, which sees the
    // message and returns Error again.
    m_p = m_end;
    m_stack.clear();
    m_sawRoot = true;
    return Event::Error;
}

bool CXmlScanner::Attribute(std::string_view localName, std::string_view& value) const
{
    // Compares local names only, so "id" also finds "r:id"; when two attributes share a local
    // name, the first in the tag wins.
    for (const auto& [name, raw] : m_attrs)
        if (name == localName)
        {
            value = raw;
            return true;
        }
    return false;
}

bool CXmlScanner::AttributeText(std::string_view localName, std::string& value) const
{
    std::string_view raw;
    // Cleared first, so an absent attribute leaves an empty string. False can mean either an
    // absent attribute or a bad reference.
    value.clear();
    if (!Attribute(localName, raw))
        return false;
    return DecodeAttribute(raw, value);
}

bool CXmlScanner::DecodeAttribute(std::string_view raw, std::string& value)
{
    value.clear();
    // Most values hold no reference: they are taken as they stand.
    if (std::memchr(raw.data(), '&', raw.size()) == nullptr)
    {
        value.assign(raw);
        return true;
    }
    // Line ends are left as they are here; only character data has them normalized.
    return Decode(raw, value, false);
}

bool CXmlScanner::AppendText(std::string& out) const
{
    // Appends in both branches because one element's text can arrive as several events, for
    // example when a comment or a CDATA section splits it.
    if (m_cdata)
    {
        // CDATA is literal apart from line ends.
        for (size_t i = 0; i < m_text.size(); ++i)
        {
            char c = m_text[i];
            if (c == '\r')
            {
                out += '\n';
                if (i + 1 < m_text.size() && m_text[i + 1] == '\n')
                    ++i;
            }
            else
                out += c;
        }
        return true;
    }
    // Most text holds neither a reference nor a carriage return.
    bool plain = true;
    for (char c : m_text)
        if (c == '&' || c == '\r')
        {
            plain = false;
            break;
        }
    if (plain)
    {
        out.append(m_text);
        return true;
    }
    // On a bad reference this returns false, but `out` may already hold the text before it.
    return Decode(m_text, out, true);
}

bool CXmlScanner::Decode(std::string_view raw, std::string& out, bool normalizeEol)
{
    size_t i = 0;
    while (i < raw.size())
    {
        // Jumps from one special character to the next and copies the stretch between them whole.
        size_t amp = raw.find_first_of(normalizeEol ? "&\r" : "&", i);
        if (amp == std::string_view::npos)
        {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        if (raw[amp] == '\r')
        {
            out += '\n';
            i = amp + 1;
            if (i < raw.size() && raw[i] == '\n')
                ++i;
            continue;
        }
        size_t semi = raw.find(';', amp);
        // At most 11 characters may stand between '&' and ';'. This leaves room for "#x10FFFF" and
        // stops a stray '&' from pairing with a distant semicolon.
        if (semi == std::string_view::npos || semi - amp > 12)
            return false;
        std::string_view ent = raw.substr(amp + 1, semi - amp - 1);
        if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "amp")
            out += '&';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() >= 2 && ent[0] == '#')
        {
            // Only a lowercase 'x' selects hexadecimal; "&#X41;" is refused because 'X' is no
            // decimal digit.
            bool hex = ent[1] == 'x';
            std::string_view digits = ent.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            char32_t cp = 0;
            for (char c : digits)
            {
                int d = (c >= '0' && c <= '9')          ? c - '0'
                        : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
                if (d < 0)
                    return false;
                // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A. Testing the limit after
                // each digit keeps the product within 32 bits however many digits follow.
                cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
                if (cp > 0x10FFFF)
                    return false;
            }
            AppendUtf8(out, cp);
        }
        else
            return false;
        // Continues after the semicolon, so decoded output is never decoded again: "&amp;lt;"
        // becomes "&lt;", not '<'.
        i = semi + 1;
    }
    return true;
}

CXmlScanner::Event CXmlScanner::Next()
{
    // The second half of an empty-element tag: "<c/>" gives Start with its name on the stack, and
    // this call pops it and gives End without moving the read position.
    if (m_pendingEnd)
    {
        m_pendingEnd = false;
        m_stack.pop_back(); // m_name is still the local name of its start tag
        return Event::End;
    }
    for (;;)
    {
        if (m_p >= m_end)
        {
            // Must come before the other tests: Fail() empties the stack and sets m_sawRoot, so a
            // failed scan would otherwise end as Done.
            if (!m_error.empty())
                return Event::Error;
            if (!m_stack.empty())
                return Fail("the document ends inside an element");
            if (!m_sawRoot)
                return Fail("the document has no element");
            return Event::Done;
        }
        if (*m_p != '<')
        {
            const char* start = m_p;
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', static_cast<size_t>(m_end - m_p)));
            m_p = lt ? lt : m_end;
            // Outside the root only white space may stand, and it is passed over without an event.
            if (m_stack.empty())
            {
                for (const char* q = start; q < m_p; ++q)
                    if (!IsSpace(*q))
                        return Fail("text outside the root element");
                continue;
            }
            m_text = std::string_view(start, static_cast<size_t>(m_p - start));
            m_cdata = false;
            return Event::Text;
        }
        // Markup
        const size_t left = static_cast<size_t>(m_end - m_p);
        if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0)
        {
            const char* close = nullptr;
            // The search begins after the opening "<!--", so its own dashes cannot serve as the
            // close in "<!-->".
            for (const char* q = m_p + 4; q + 3 <= m_end; ++q)
                if (q[0] == '-' && q[1] == '-' && q[2] == '>')
                {
                    close = q;
                    break;
                }
            if (!close)
                return Fail("an unterminated comment");
            m_p = close + 3;
            continue;
        }
        if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0)
        {
            const char* start = m_p + 9;
            const char* close = nullptr;
            for (const char* q = start; q + 3 <= m_end; ++q)
                if (q[0] == ']' && q[1] == ']' && q[2] == '>')
                {
                    close = q;
                    break;
                }
            if (!close)
                return Fail("an unterminated CDATA section");
            if (m_stack.empty())
                return Fail("text outside the root element");
            m_p = close + 3;
            m_text = std::string_view(start, static_cast<size_t>(close - start));
            m_cdata = true;
            return Event::Text;
        }
        // Comments and CDATA sections also start with "<!", so they have to be tested before this.
        if (left >= 2 && (m_p[1] == '?' || m_p[1] == '!'))
        {
            // Processing instruction or declaration: skip to its '>'. A
            // document type with an internal subset is not expected here.
            const char* close = static_cast<const char*>(std::memchr(m_p, '>', left));
            if (!close)
                return Fail("an unterminated declaration");
            // A '[' before the first '>' means that '>' may lie inside the subset, so skipping to
            // it could resume in the middle of the declaration.
            if (m_p[1] == '!' && std::memchr(m_p, '[', static_cast<size_t>(close - m_p)))
                return Fail("a document type declaration with an internal subset");
            m_p = close + 1;
            continue;
        }
        if (left >= 2 && m_p[1] == '/')
        {
            const char* nameStart = m_p + 2;
            const char* local = nullptr;
            const char* q = ScanName(nameStart, m_end, local);
            std::string_view qname(nameStart, static_cast<size_t>(q - nameStart));
            while (q < m_end && IsSpace(*q))
                ++q;
            if (q >= m_end || *q != '>')
                return Fail("a malformed end tag");
            // Qualified names are compared, so "</x:row>" does not close "<row>" although both
            // have the same local name.
            if (m_stack.empty() || m_stack.back() != qname)
                return Fail("an end tag that does not match its start tag");
            m_stack.pop_back();
            m_p = q + 1;
            m_name = std::string_view(local, static_cast<size_t>(q - local));
            return Event::End;
        }
        // Start tag
        const char* nameStart = m_p + 1;
        const char* local = nullptr;
        const char* q = ScanName(nameStart, m_end, local);
        if (q == nameStart)
            return Fail("a malformed start tag");
        std::string_view qname(nameStart, static_cast<size_t>(q - nameStart));
        const std::string_view localName(local, static_cast<size_t>(q - local));
        if (m_stack.empty() && m_sawRoot)
            return Fail("a second root element");
        // Attributes are replaced only at the next start tag, so they remain readable through the
        // text and end events in between.
        m_attrs.clear();
        for (;;)
        {
            while (q < m_end && IsSpace(*q))
                ++q;
            if (q >= m_end)
                return Fail("an unterminated start tag");
            if (*q == '>')
            {
                ++q;
                break;
            }
            if (*q == '/')
            {
                if (q + 1 >= m_end || q[1] != '>')
                    return Fail("a malformed start tag");
                q += 2;
                // The tag is still pushed below like any other; the flag makes the next call pop
                // it.
                m_pendingEnd = true;
                break;
            }
            const char* an = q;
            const char* alocal = nullptr;
            q = ScanName(an, m_end, alocal);
            if (q == an)
                return Fail("a malformed attribute");
            std::string_view aname(alocal, static_cast<size_t>(q - alocal));
            while (q < m_end && IsSpace(*q))
                ++q;
            if (q >= m_end || *q != '=')
                return Fail("an attribute without a value");
            ++q;
            while (q < m_end && IsSpace(*q))
                ++q;
            if (q >= m_end || (*q != '"' && *q != '\''))
                return Fail("an unquoted attribute value");
            // The value runs to the same kind of quote that opened it, so the other kind may
            // appear inside.
            char quote = *q++;
            const char* vs = q;
            const char* ve = static_cast<const char*>(std::memchr(q, quote, static_cast<size_t>(m_end - q)));
            if (!ve)
                return Fail("an unterminated attribute value");
            if (std::memchr(vs, '<', static_cast<size_t>(ve - vs)))
                return Fail("'<' in an attribute value");
            m_attrs.emplace_back(aname, std::string_view(vs, static_cast<size_t>(ve - vs)));
            q = ve + 1;
        }
        m_p = q;
        m_sawRoot = true;
        // Pushed before Start is returned, so Depth() already counts this element: 1 at the root's
        // start tag and 0 after its end.
        m_stack.push_back(qname);
        m_name = localName;
        return Event::Start;
    }
}
