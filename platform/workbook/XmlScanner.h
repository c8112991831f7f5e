// A small pull parser for large, flat XML parts (the sheet data of a
// workbook): it walks the text once and hands out start tags, end tags and
// text without building a tree, and checks that the tags nest. Names are
// reported without their namespace prefix. Text is UTF-8 (a UTF-16 part is
// converted first); the five predefined entities and character references are
// decoded, CDATA sections are text, comments, processing instructions and the
// document type declaration are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CXmlScanner
{
public:
    enum class Event
    {
        Start, // a start tag (also for an empty-element tag, followed by End)
        End,   // an end tag
        Text,  // character data; Text() gives it decoded
        Done,  // the document ended properly
        Error, // not well-formed; ErrorMessage() says why
    };

    // The scanner reads `text` in place; it must outlive the scanner.
    explicit CXmlScanner(std::string& text);

    Event Next();

    // The local name of the current start or end tag.
    std::string_view Name() const { return m_name; }
    // A raw attribute value of the current start tag by local name; false when absent.
    bool Attribute(std::string_view localName, std::string_view& value) const;
    // Decoded attribute value (entities resolved).
    bool AttributeText(std::string_view localName, std::string& value) const;
    // Every attribute of the current start tag: local name and raw value.
    const std::vector<std::pair<std::string_view, std::string_view>>& Attributes() const { return m_attrs; }
    // A raw attribute value decoded (entities resolved); false for a bad reference.
    static bool DecodeAttribute(std::string_view raw, std::string& value);
    // Appends the current text event, decoded, to `out`.
    bool AppendText(std::string& out) const;
    int Depth() const { return static_cast<int>(m_stack.size()); }
    const std::string& ErrorMessage() const { return m_error; }
    size_t Offset() const { return static_cast<size_t>(m_p - m_begin); }

    // For a caller that reads small, common elements itself: the text not yet
    // scanned (empty while an empty-element tag still owes its End), and a
    // step past `count` bytes of it. The caller steps only over whole,
    // well-formed elements and character data that it has checked itself, so
    // that the open elements stay as they are.
    std::string_view Unscanned() const
    {
        return m_pendingEnd ? std::string_view() : std::string_view(m_p, static_cast<size_t>(m_end - m_p));
    }
    void Skip(size_t count) { m_p += count; }
    // A step past a start tag of `count` bytes, not an empty-element tag,
    // that the caller has checked itself: its element, named `qualifiedName`
    // (a view of the tag's own bytes), is open then.
    void SkipStartTag(size_t count, std::string_view qualifiedName)
    {
        m_stack.push_back(qualifiedName);
        m_sawRoot = true;
        m_p += count;
    }

private:
    Event Fail(const char* message);
    static bool Decode(std::string_view raw, std::string& out, bool normalizeEol);

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::string_view m_name;
    std::string_view m_text;
    bool m_cdata = false;
    bool m_pendingEnd = false; // an empty-element tag still owes its End
    bool m_sawRoot = false;
    std::vector<std::pair<std::string_view, std::string_view>> m_attrs; // local name, raw value
    std::vector<std::string_view> m_stack;                              // qualified names of the open elements
    std::string m_error;
};
