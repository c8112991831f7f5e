/*
 * Reads the table list out of a folder's model file and works out which files its sources name.
 * Load finds and reads the file, ReadXml merges its Table elements into m_tables, and SourcePaths
 * and IsModelInputFile resolve the sources against the folder that Load stored. ReadXml alone
 * leaves that folder as it was, so path questions need Load first.
 */
#include "management/ModelTableList.h"

#include "model/QuorModelFile.h"
#include "model/TableFile.h"
#include "platform/os/Path.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{
// Tables whose kind is fixed whatever the model file says.
constexpr int kReceiptTableKind = 8;
} // namespace

std::string FoldedPath(const CString& path)
{
    std::string p = std::filesystem::path(PathToUtf8(path)).lexically_normal().string();
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can give for UTF-8 bytes.
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return p;
}

CString DiskPath(const CString& path)
{
    CString resolved;
    ResolvePathNoCase(path, resolved);
    return PathFromUtf8(std::filesystem::path(PathToUtf8(resolved)).lexically_normal().string());
}

BOOL CModelFileTableList::Load(const CString& folder)
{
    m_strFolder = folder;
    m_tables.clear();
    m_bRead = false;
    m_strError.Empty();
    const CString file = JoinPath(folder, "QuorModel.qorx");
    CString actual;
    if (!FindFileInFolder(folder, "QuorModel.qorx", actual) || !IsFilePath(JoinPath(folder, actual)))
        return FALSE;
    std::string text;
    CString why;
    // A file that is there but cannot be read still gives TRUE with IsRead() false, so the caller
    // can tell an unknown table list from a folder without a model.
    if (!CQuorModelFile::ReadModelFileText(JoinPath(folder, actual), text, why))
    {
        m_strError = why;
        return TRUE;
    }
    if (!ReadXml(text))
        m_strError = "the model file " + file + " does not parse";
    return TRUE;
}

BOOL CModelFileTableList::ReadXml(const std::string& text)
{
    m_tables.clear();
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return FALSE;
    const pugi::xml_node tables = doc.document_element().child("Tables");
    for (pugi::xml_node t = tables.child("Table"); t; t = t.next_sibling("Table"))
    {
        // The last of several children with one name wins; a missing child gives an empty text,
        // which atoi turns into 0.
        auto last = [&](const char* name)
        {
            pugi::xml_node found;
            for (pugi::xml_node n = t.child(name); n; n = n.next_sibling(name))
                found = n;
            return CString(found.child_value());
        };
        const CString name = last("Name");
        const CString file = last("File");
        const bool enabled = atoi(last("Enabled").GetString()) != 0;
        int kind = atoi(last("TableType").GetString());
        if (name == "RECEIVE" || name == "SHIP")
            kind = kReceiptTableKind;
        // Names that differ only in case share one entry, which keeps the first name and kind.
        auto it = std::find_if(m_tables.begin(), m_tables.end(),
                               [&](const Table& e) { return e.name.CompareNoCase(name) == 0; });
        if (it == m_tables.end())
        {
            m_tables.push_back(Table{name, kind, {}, {}});
            it = m_tables.end() - 1;
        }
        // sources and enabled grow together, so one index serves both. A repeated source keeps its
        // first enabled flag.
        if (!file.IsEmpty() && std::none_of(it->sources.begin(), it->sources.end(),
                                            [&](const CString& s) { return s.CompareNoCase(file) == 0; }))
        {
            it->sources.push_back(file);
            it->enabled.push_back(enabled);
        }
    }
    // A document without a Tables element also counts as read, with an empty list.
    m_bRead = true;
    return TRUE;
}

std::vector<CString> CModelFileTableList::SourcePaths() const
{
    std::vector<CString> paths;
    for (const Table& t : m_tables)
        for (const CString& s : t.sources)
            paths.push_back(CTableFile(s, true, COleDateTime()).GetFullPath(m_strFolder));
    return paths;
}

BOOL CModelFileTableList::IsModelInputFile(const CString& path) const
{
    const std::string folded = FoldedPath(path);
    for (const CString& source : SourcePaths())
        if (FoldedPath(source) == folded)
            return TRUE;
    return FALSE;
}
