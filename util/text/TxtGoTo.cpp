/*
 * Keeps one 0-based target line and translates it to and from the 1-based line, page and section
 * numbers a user reads and types. The change handlers store nothing but the new target, so the
 * other boxes must be filled again from the getters after each change. Limits are read from the
 * document at each call; it is held by reference and must outlive the object.
 */
#include "util/text/TxtGoTo.h"

#include "util/text/TxtDocText.h"

#include <algorithm>
#include <cstdlib>

namespace
{
CString IntText(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

int LeadingNumber(const CString& typed)
{
    return std::atoi(typed.GetString());
}
} // namespace

CTxtGoTo::CTxtGoTo(const CTxtDocText& doc, int targetLine) : m_doc(doc)
{
    // An empty document gives the range 0 to 0; without the inner max the upper bound would be -1,
    // below the lower one, which std::clamp does not allow.
    m_nTarget = std::clamp(targetLine, 0, std::max(doc.GetLineCount() - 1, 0));
}

CString CTxtGoTo::GetLineText() const
{
    return IntText(m_nTarget + 1);
}

CString CTxtGoTo::GetLineRangeText() const
{
    return "1-" + IntText(m_doc.GetLineCount());
}

int CTxtGoTo::PageOfTarget() const
{
    if (m_doc.GetPageCount() == 0 || m_doc.GetLineCount() == 0)
        return -1;
    return m_doc.GetPageOfLine(m_nTarget);
}

CString CTxtGoTo::GetPageText() const
{
    const int page = PageOfTarget();
    return page < 0 ? CString() : IntText(page + 1);
}

CString CTxtGoTo::GetPageRangeText() const
{
    return m_doc.GetPageCount() != 0 ? "1-" + IntText(m_doc.GetPageCount()) : CString("1-?");
}

BOOL CTxtGoTo::IsPageEnabled() const
{
    return m_doc.GetPageCount() != 0;
}

std::vector<CString> CTxtGoTo::GetSectionNames() const
{
    std::vector<CString> names;
    for (int i = 0; i < m_doc.GetContentsCount(); ++i)
        names.push_back(m_doc.GetContentsTitle(i));
    return names;
}

BOOL CTxtGoTo::IsSectionListEnabled() const
{
    return m_doc.GetContentsCount() != 0;
}

int CTxtGoTo::SectionOfPage(int page) const
{
    int section = 0;
    // The last match in list order wins: with sections starting on pages 1, 5 and 9, page 7 gives
    // index 1.
    for (int i = 0; i < m_doc.GetContentsCount(); ++i)
        if (m_doc.GetContentsPage(i) <= page)
            section = i;
    return section;
}

int CTxtGoTo::GetSelectedSection() const
{
    if (m_doc.GetContentsCount() == 0)
        return -1;
    const int page = PageOfTarget();
    return SectionOfPage(page < 0 ? 1 : page + 1);
}

void CTxtGoTo::OnLineChanged(const CString& typed)
{
    m_nTarget = std::clamp(LeadingNumber(typed) - 1, 0, std::max(m_doc.GetLineCount() - 1, 0));
}

void CTxtGoTo::OnPageChanged(const CString& typed)
{
    if (m_doc.GetPageCount() == 0)
        return;
    const int page = std::clamp(LeadingNumber(typed), 1, m_doc.GetPageCount());
    m_nTarget = page == 1 ? 0 : m_doc.GetPageStartLine(page - 1);
}

void CTxtGoTo::OnSectionSelected(int section)
{
    if (section < 0 || section >= m_doc.GetContentsCount())
        return;
    m_nTarget = std::clamp(m_doc.GetContentsEntryLine(section), 0, std::max(m_doc.GetLineCount() - 1, 0));
}
