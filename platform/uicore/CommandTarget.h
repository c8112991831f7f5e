// Command targets, their tables and the command-state record.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

// The state an update rule gives a command: enabled, checked, and optionally
// a new item text. A command whose rule never enables it stays disabled.
class CCmdUI
{
public:
    explicit CCmdUI(UINT nID = 0) : m_nID(nID) {}

    void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn; }
    void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    void SetText(const CString& text)
    {
        m_strText = text;
        m_bTextSet = true;
    }
    // What a disabled command waits for ("an open model"): its status tip
    // says it, so a greyed item is not left unexplained.
    void SetNeeds(const CString& needs) { m_strNeeds = needs; }

    UINT m_nID;
    BOOL m_bEnabled = FALSE;
    int m_nCheck = 0;
    CString m_strText;
    bool m_bTextSet = false;
    CString m_strNeeds;
};

using CommandHandler = std::function<void(UINT nID)>;
using UpdateRule = std::function<void(CCmdUI& cmdUI)>;

// One entry of a target's table: an id or a range of ids, the handler that
// carries the command out and the rule that gives its state. Either may be
// missing: a target can decide a command's state while another target
// carries it out.
struct CommandEntry
{
    UINT first = 0;
    UINT last = 0;
    CommandHandler handler;
    UpdateRule update;

    bool Holds(UINT nID) const { return nID >= first && nID <= last; }
};

// Something commands can be routed to: a view, a document, a frame, the
// application. Each keeps its own table, filled when it is made.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // The entry of the table that holds the id, else null.
    virtual const CommandEntry* FindCommandEntry(UINT nID) const = 0;
};

// A command target whose table is a list of entries.
class CCommandTarget : public ICommandTarget
{
public:
    const CommandEntry* FindCommandEntry(UINT nID) const override;

    void AddCommand(UINT nID, CommandHandler handler, UpdateRule update = {});
    void AddCommandRange(UINT first, UINT last, CommandHandler handler, UpdateRule update = {});
    void AddUpdateRule(UINT nID, UpdateRule update);

    const std::vector<CommandEntry>& Entries() const { return m_entries; }

private:
    std::vector<CommandEntry> m_entries;
};
