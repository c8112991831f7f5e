// The engine's structured messages (slot 57) and the pause switch that the
// engine and the run routines use to keep them from being recorded.
#pragma once

#include "formats/engine/EngineContract.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include <algorithm>
#include <memory>
#include <vector>

// One engine message: what the engine found wrong, where, in which tables.
class CErrorMessage : public CObject
{
    DECLARE_DYNAMIC(CErrorMessage)
public:
    CErrorMessage() = default;

    CString m_strCode;      // up to 4 characters
    CString m_strMessage;   // up to 256 characters
    CString m_strRow;       // row name, or its extended tag
    CString m_strColumn;    // column name, or its extended tag
    CString m_strModel;     // the model the message belongs to
    CStringArray m_aTables; // table names, in the order the engine gave them
};

// The engine messages of the application. The engine only appends; the
// error assistant pads, trims and reorders the records in place.
class CEngineMessageList
{
public:
    void Add(std::unique_ptr<CErrorMessage> message) { m_messages.push_back(std::move(message)); }
    int GetSize() const { return static_cast<int>(m_messages.size()); }
    const CErrorMessage& GetAt(int i) const { return *m_messages.at(static_cast<std::size_t>(i)); }
    CErrorMessage& ElementAt(int i) { return *m_messages.at(static_cast<std::size_t>(i)); }
    // Reorders the records by less(a, b); the order of equal records is not kept.
    template <typename Less>
    void Sort(Less less)
    {
        std::sort(m_messages.begin(), m_messages.end(),
                  [&](const std::unique_ptr<CErrorMessage>& a, const std::unique_ptr<CErrorMessage>& b)
                  { return less(*a, *b); });
    }
    void RemoveAll() { m_messages.clear(); }

private:
    std::vector<std::unique_ptr<CErrorMessage>> m_messages;
};

// The application's engine message list, made on first use.
CEngineMessageList& GetEngineMessages();

// "PAUSE" sets the process-wide paused flag and "RESUME" clears it, both
// answering TRUE; any other text answers the flag. A message is dropped
// whenever this answers TRUE for its code.
BOOL CheckPauseResume(CString text);

extern "C"
{
    // Slot 57. The code is NUL-terminated (its first 4 characters are kept);
    // the other texts are fields of the widths the slot fixes.
    void AddEngineMessage(const char* code, const char* message256, int tableLineCount, const char* tableLines60,
                          const char* row8, const char* column8, const char* model256, int tagFlag);
}
