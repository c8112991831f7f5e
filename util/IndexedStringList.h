// A list of texts with a cursor, read by index; consecutive indexes cost one
// step each. The report code keeps one program-wide instance.
#pragma once

#include "platform/afx/String.h"

#include <memory>

class CIndexedStringList
{
public:
    CIndexedStringList() = default;
    ~CIndexedStringList();
    CIndexedStringList(const CIndexedStringList&) = delete;
    CIndexedStringList& operator=(const CIndexedStringList&) = delete;

    // Appends a copy of the text.
    void Add(const char* pszText);
    // Frees every node: no nodes, count 0, longest 0, no cursor.
    void Clear();
    // Moves the cursor to the index; FALSE outside 0 to count - 1.
    BOOL Seek(int nIndex);
    // Copies the text at the index, terminated within nSize; FALSE for an
    // index out of range.
    BOOL GetText(char* pszBuffer, int nSize, int nIndex);
    // Length of the text at the index; 0 out of range.
    int GetLength(int nIndex);

    int GetCount() const { return m_nCount; }
    int GetLongest() const { return m_nLongest; }
    int GetCurrentIndex() const { return m_nCurrentIndex; }

private:
    struct Node
    {
        std::unique_ptr<Node> next;
        Node* prev = nullptr;
        CString text;
    };

    std::unique_ptr<Node> m_first;
    Node* m_last = nullptr;
    int m_nCount = 0;
    Node* m_current = nullptr;
    int m_nCurrentIndex = -1;
    int m_nLongest = 0; // longest text added since the last clearing
};

// The program-wide list.
CIndexedStringList& GetIndexedStringList();
