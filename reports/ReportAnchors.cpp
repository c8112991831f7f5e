/*
 * Scans a report page for "a" tags and turns the lists found into the choices of a go-to dialog.
 * ScanReportAnchors finds each tag and lets ReadTag collect its attributes, then files the tag as
 * page, section or link. Sections and links travel as texts joined with "#", which the CReportGoto
 * constructor splits again, so both sides must keep the same layout. The two Choose methods then
 * set the target and the link flag that the caller reads.
 */
#include "reports/ReportAnchors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

// The attributes of one tag, from just after its name to its '>' (or the end).
struct CTag
{
    std::vector<std::pair<std::string, std::string>> attributes;
    // Names are stored in lower case, so ask in lower case. With a repeated attribute the first
    // one wins. The pointer is good only while the tag lives.
    const std::string* Find(const char* name) const
    {
        for (const auto& [n, v] : attributes)
            if (n == name)
                return &v;
        return nullptr;
    }
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads the attributes from `at` on; leaves `at` after the tag's '>'.
CTag ReadTag(const std::string& html, size_t& at)
{
    CTag tag;
    const size_t n = html.size();
    while (at < n)
    {
        while (at < n && std::isspace(static_cast<unsigned char>(html[at])))
            ++at;
        if (at >= n)
            break;
        if (html[at] == '>')
        {
            ++at;
            break;
        }
        // Only a slash between attributes is dropped here; one inside a value, as in href=a/b, is
        // read with the value.
        if (html[at] == '/')
        {
            ++at;
            continue;
        }
        const size_t nameStart = at;
        while (at < n && !std::isspace(static_cast<unsigned char>(html[at])) && html[at] != '=' && html[at] != '>')
            ++at;
        std::string name = Lower(html.substr(nameStart, at - nameStart));
        if (name.empty())
        {
            ++at; // a stray character: never stand still
            continue;
        }
        while (at < n && std::isspace(static_cast<unsigned char>(html[at])))
            ++at;
        std::string value;
        if (at < n && html[at] == '=')
        {
            ++at;
            while (at < n && std::isspace(static_cast<unsigned char>(html[at])))
                ++at;
            if (at < n && (html[at] == '"' || html[at] == '\''))
            {
                const char quote = html[at++];
                // Without a closing quote the value takes the rest of the page and the scan ends
                // there.
                const size_t end = html.find(quote, at);
                value = html.substr(at, end == std::string::npos ? std::string::npos : end - at);
                at = end == std::string::npos ? n : end + 1;
            }
            else
            {
                const size_t start = at;
                while (at < n && !std::isspace(static_cast<unsigned char>(html[at])) && html[at] != '>')
                    ++at;
                value = html.substr(start, at - start);
            }
        }
        tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    return tag;
}

} // namespace

CReportAnchors ScanReportAnchors(const std::string& html)
{
    CReportAnchors anchors;
    CString page;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos)
    {
        const size_t start = at;
        ++at;
        // The blank after the letter keeps out longer names such as "abbr", and closing tags fail
        // on their slash.
        if (at >= html.size() || (html[at] != 'a' && html[at] != 'A') || at + 1 >= html.size() ||
            !std::isspace(static_cast<unsigned char>(html[at + 1])))
            continue;
        ++at;
        const CTag tag = ReadTag(html, at);
        if (const std::string* href = tag.Find("href"); href && !href->empty())
        {
            const size_t slash = href->find_last_of('/');
            const std::string kept = slash == std::string::npos ? *href : href->substr(slash + 1);
            const size_t hash = kept.find('#');
            // A "#" in first place is a link within the same page and is not kept. For
            // "out/X_SDMap.htm#S1" the kept text is "X_SDMap.htm#S1".
            if (hash != std::string::npos && hash > 0 && kept.find("page_") == std::string::npos)
            {
                const std::string file = kept.substr(0, hash);
                if (file.find("_SDMap") != std::string::npos || file.find("_Submodels") != std::string::npos)
                    anchors.links.push_back(CString(kept.c_str()));
            }
        }
        // This is tested apart from href, so one tag can give both a link and a section.
        const std::string* name = tag.Find("name");
        if (!name)
            continue;
        if (name->rfind("page_", 0) == 0)
        {
            // The page stays current for the sections that follow; those before the first page
            // anchor get an empty page.
            page = CString(name->substr(5).c_str());
            anchors.pages.push_back(page);
            anchors.pageOffsets.push_back(start);
            continue;
        }
        const std::string* indent = tag.Find("indent");
        const std::string* dname = tag.Find("dname");
        // The clamp bounds the blanks a page can ask for, and atoi makes 0 of a text that is no
        // number.
        const int blanks = indent ? std::max(0, std::min(std::atoi(indent->c_str()), 64)) : 0;
        // With name "S1", indent 2, dname "Sales" on page 3 the entry is "S1#  Sales#3".
        CString entry = CString(name->c_str()) + "#" + CString(' ', blanks) +
                        CString((dname ? *dname : *name).c_str()) + "#" + page;
        anchors.sections.push_back(entry);
        anchors.sectionOffsets.push_back(start);
    }
    return anchors;
}

CReportGoto::CReportGoto(const std::vector<CString>& sections, const std::vector<CString>& links, int selection,
                         int pageCount)
    : m_selection(selection), m_pageCount(pageCount < 1 ? 1 : pageCount)
{
    for (const CString& text : sections)
    {
        const int first = text.Find('#');
        const int last = text.ReverseFind('#');
        // Fewer than two "#" means the text is no section entry. Splitting at the first and the
        // last one lets the label itself contain "#".
        if (first < 0 || first >= last)
            continue;
        CGotoEntry e;
        e.target = text.Left(first);
        const CString after = text.Mid(last + 1);
        e.page = after.IsEmpty() ? 0 : std::atoi(after.GetString());
        // An empty label, as in "S1##3", shows the target instead.
        e.shown = last - first > 1 ? text.Mid(first + 1, last - first - 1) : e.target;
        m_entries.push_back(e);
    }
    for (const CString& text : links)
    {
        const int first = text.Find('#');
        if (first < 0)
            continue;
        CGotoEntry e;
        e.shown = text.Mid(first + 1);
        if (text.Find("_Submodels") > 0 && !(text.Find("Process_Submodel_Summary") > 0))
            e.shown = "    " + e.shown;
        e.target = text;
        e.link = true;
        m_entries.push_back(e);
    }
    // Only a negative selection is moved to the first entry. One past the end is kept, and the
    // methods that use it check the range.
    if (m_selection < 0 && !m_entries.empty())
        m_selection = 0;
}

CString CReportGoto::RangeText() const
{
    CString text;
    text.Format("1 - %u", static_cast<unsigned>(m_pageCount));
    return text;
}

CString CReportGoto::PageTextOfSelection() const
{
    // Page 0 marks links and sections without a page, for which the box stays empty.
    if (m_selection < 0 || m_selection >= static_cast<int>(m_entries.size()) || m_entries[m_selection].page <= 0)
        return CString();
    CString text;
    text.Format("%d", m_entries[m_selection].page);
    return text;
}

bool CReportGoto::ChoosePage(unsigned page)
{
    if (page == 0 || page > static_cast<unsigned>(m_pageCount))
        return false;
    m_target.Format("page_%u", page);
    // With no entry selected, ChooseSelection fails until Select is called again. A refused page
    // returns earlier and leaves the previous choice as it was.
    m_selection = -1;
    m_link = false;
    return true;
}

bool CReportGoto::ChooseSelection()
{
    if (m_selection < 0 || m_selection >= static_cast<int>(m_entries.size()))
        return false;
    m_target = m_entries[m_selection].target;
    m_link = m_entries[m_selection].link;
    return true;
}
