/*
 * Keeps a target's command table as a list searched from the front, with a single id stored as a
 * range of one.
 */
#include "platform/uicore/CommandTarget.h"

const CommandEntry* CCommandTarget::FindCommandEntry(UINT nID) const
{
    // The entry added earliest wins: with 10 to 20 added first, a later entry for 15 is not
    // reached.
    for (const CommandEntry& entry : m_entries)
        if (entry.Holds(nID))
            return &entry;
    return nullptr;
}

void CCommandTarget::AddCommand(UINT nID, CommandHandler handler, UpdateRule update)
{
    AddCommandRange(nID, nID, std::move(handler), std::move(update));
}

void CCommandTarget::AddCommandRange(UINT first, UINT last, CommandHandler handler, UpdateRule update)
{
    m_entries.push_back(CommandEntry{first, last, std::move(handler), std::move(update)});
}

void CCommandTarget::AddUpdateRule(UINT nID, UpdateRule update)
{
    m_entries.push_back(CommandEntry{nID, nID, {}, std::move(update)});
}
