#include "util/IndexedStringList.h"

#include <algorithm>
#include <cstring>

CIndexedStringList::~CIndexedStringList()
{
    Clear();
}

void CIndexedStringList::Add(const char* pszText)
{
    auto node = std::make_unique<Node>();
    node->text = pszText;
    node->prev = m_last;
    Node* raw = node.get();
    if (m_last)
        m_last->next = std::move(node);
    else
        m_first = std::move(node);
    m_last = raw;
    ++m_nCount;
    m_nLongest = std::max(m_nLongest, raw->text.GetLength());
}

void CIndexedStringList::Clear()
{
    // Unlink iteratively so that a long list does not recurse in destructors.
    std::unique_ptr<Node> node = std::move(m_first);
    while (node)
        node = std::move(node->next);
    m_last = nullptr;
    m_current = nullptr;
    m_nCount = 0;
    m_nCurrentIndex = -1;
    m_nLongest = 0;
}

BOOL CIndexedStringList::Seek(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    if (!m_current || nIndex == 0)
    {
        m_current = m_first.get();
        m_nCurrentIndex = 0;
    }
    else if (nIndex == m_nCount - 1)
    {
        m_current = m_last;
        m_nCurrentIndex = m_nCount - 1;
    }
    while (m_nCurrentIndex < nIndex)
    {
        m_current = m_current->next.get();
        ++m_nCurrentIndex;
    }
    while (m_nCurrentIndex > nIndex)
    {
        m_current = m_current->prev;
        --m_nCurrentIndex;
    }
    return TRUE;
}

BOOL CIndexedStringList::GetText(char* pszBuffer, int nSize, int nIndex)
{
    if (!Seek(nIndex) || !pszBuffer || nSize <= 0)
        return FALSE;
    const int n = std::min(m_current->text.GetLength(), nSize - 1);
    std::memcpy(pszBuffer, m_current->text.GetString(), static_cast<size_t>(n));
    pszBuffer[n] = '\0';
    return TRUE;
}

int CIndexedStringList::GetLength(int nIndex)
{
    return Seek(nIndex) ? m_current->text.GetLength() : 0;
}

CIndexedStringList& GetIndexedStringList()
{
    static CIndexedStringList list;
    return list;
}
