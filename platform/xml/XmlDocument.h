// XML documents over pugixml. Text is Windows-1252 (CString) on this side and
// UTF-8 inside the document.
//
// Loading detects the encoding: a byte-order mark (UTF-8, UTF-16, UTF-32),
// UTF-16 without a mark, or the encoding declared in the XML declaration.
// Documents declared "windows-1252", "ISO-8859-1" (read as windows-1252, as
// browsers do, since such files are written by Windows programs), "latin1" or
// "US-ASCII" are converted to UTF-8 before parsing. A document without a
// declared encoding that is not valid UTF-8 is read as windows-1252 and says so
// in GetWarning. Saving always writes UTF-8 with an XML declaration, indented
// by two spaces, through a temporary file and a rename.
//
// Sections the program does not understand can be taken out as raw XML
// (GetOuterXml) and put back (AppendRawXml); their elements, attributes, text,
// comments and CDATA come back unchanged (only the indentation is redone).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi
{
struct xml_node_struct;
class xml_document;
} // namespace pugi

// A handle to one element of a CXmlDocument; null when it stands for nothing.
// It stays valid while the element is in its document.
class CXmlElement
{
public:
    CXmlElement() = default;
    explicit CXmlElement(pugi::xml_node_struct* node) : m_node(node) {}

    BOOL IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    friend bool operator==(const CXmlElement& a, const CXmlElement& b) { return a.m_node == b.m_node; }

    CString GetName() const;

    // Attributes. Characters without a Windows-1252 byte read as '?' and set *pLossy.
    BOOL HasAttribute(LPCTSTR name) const;
    BOOL GetAttribute(LPCTSTR name, CString& value, bool* pLossy = nullptr) const;
    CString GetAttribute(LPCTSTR name, LPCTSTR defaultValue = "") const;
    // The attribute as a number ("C" form); the default when missing or not a number.
    int GetAttributeInt(LPCTSTR name, int defaultValue = 0) const;
    double GetAttributeDouble(LPCTSTR name, double defaultValue = 0.0) const;
    BOOL SetAttribute(LPCTSTR name, const CString& value);
    BOOL RemoveAttribute(LPCTSTR name);
    std::vector<std::pair<CString, CString>> GetAttributes() const;

    // The element's own text (its text and CDATA children joined).
    CString GetText(bool* pLossy = nullptr) const;
    // Replaces the element's own text; child elements stay.
    BOOL SetText(const CString& text);

    // Navigation over child elements (text, comments and the like are skipped).
    CXmlElement GetChild(LPCTSTR name) const;
    CString GetChildText(LPCTSTR name, LPCTSTR defaultValue = "") const;
    CXmlElement FirstChild() const;
    CXmlElement NextSibling() const;
    CXmlElement NextSibling(LPCTSTR name) const;
    CXmlElement GetParent() const;
    std::vector<CXmlElement> GetChildren(LPCTSTR name = nullptr) const;

    // Editing.
    CXmlElement AddChild(LPCTSTR name);
    CXmlElement InsertChildBefore(LPCTSTR name, const CXmlElement& before);
    BOOL RemoveChild(const CXmlElement& child);

    // The element with everything in it as XML text (UTF-8, not indented).
    std::string GetOuterXml() const;
    // Parses `utf8Xml` (one or more elements, comments, text) and appends it to
    // this element's children. Returns the first element appended (null when
    // the text held none); on a parse error nothing is appended, the result is
    // null and `error` tells where.
    CXmlElement AppendRawXml(const std::string& utf8Xml, CString* error = nullptr);

    pugi::xml_node_struct* Internal() const { return m_node; }

private:
    pugi::xml_node_struct* m_node = nullptr;
};

struct XmlError
{
    CString fileName; // the file (or the name given to LoadFromMemory)
    int line = 0;     // 1-based, 0 when the error has no position
    int column = 0;   // 1-based, in characters
    CString message;
    // "<file>(<line>,<column>): <message>", the position left out when unknown.
    CString Describe() const;
};

class CXmlDocument
{
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Starts an empty document with an XML declaration and a root element.
    CXmlElement Create(LPCTSTR rootName);

    // FALSE on a missing file, an unsupported encoding or a parse error; the
    // document is then empty and GetLastError tells why. The CString forms
    // convert the path's text to UTF-8 and nothing else: a Windows-style path
    // goes through PathToUtf8 (platform/os/Path.h) and the UTF-8 forms.
    BOOL LoadFile(const CString& path);
    BOOL LoadFileUtf8(const std::string& path);
    BOOL LoadFromMemory(const void* data, size_t size, const CString& sourceName = CString());
    BOOL LoadFromString(const std::string& text, const CString& sourceName = CString())
    {
        return LoadFromMemory(text.data(), text.size(), sourceName);
    }

    CXmlElement GetRoot() const;
    // Puts a comment ahead of the root element, after the declaration. FALSE
    // without a root, or when the text holds "--" or ends with "-", which a
    // comment cannot carry.
    BOOL InsertCommentBeforeRoot(const CString& text);

    // Writes the document as UTF-8, indented; the old file survives a failure.
    BOOL SaveFile(const CString& path);
    BOOL SaveFileUtf8(const std::string& path);
    std::string SaveToString();

    const XmlError& GetLastError() const { return m_error; }
    // The encoding the document was read from ("UTF-8", "windows-1252", "UTF-16LE", ...).
    const CString& GetSourceEncoding() const { return m_encoding; }
    // A note about the last load that was not an error (empty when none).
    const CString& GetWarning() const { return m_warning; }

private:
    void EnsureDeclaration();

    std::unique_ptr<pugi::xml_document> m_doc;
    XmlError m_error;
    CString m_encoding;
    CString m_warning;
};
