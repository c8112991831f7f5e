/*
 * Finds the target for a command by walking a chain that is fetched anew from the provider for
 * each walk, without its null entries. State and handler are looked up in separate walks, so one
 * target may enable a command that another runs.
 */
#include "platform/uicore/CommandRouter.h"

std::vector<ICommandTarget*> CCommandRouter::Chain() const
{
    std::vector<ICommandTarget*> chain;
    if (m_provider)
        for (ICommandTarget* target : m_provider())
            if (target)
                chain.push_back(target);
    return chain;
}

BOOL CCommandRouter::Update(CCmdUI& cmdUI) const
{
    // Cleared first, so a state left from an earlier call cannot keep the command enabled when no
    // rule is found.
    cmdUI.m_bEnabled = FALSE;
    for (ICommandTarget* target : Chain())
    {
        const CommandEntry* entry = target->FindCommandEntry(cmdUI.m_nID);
        if (entry && entry->update)
        {
            entry->update(cmdUI);
            return TRUE;
        }
    }
    return FALSE;
}

RouteResult CCommandRouter::Execute(UINT nID)
{
    CCmdUI state(nID);
    Update(state);
    if (!state.m_bEnabled)
        return RouteResult::Disabled;
    for (ICommandTarget* target : Chain())
    {
        const CommandEntry* entry = target->FindCommandEntry(nID);
        if (entry && entry->handler)
        {
            // A copy: the handler may close the window or document that holds it.
            const CommandHandler handler = entry->handler;
            handler(nID);
            if (m_afterCommand)
                m_afterCommand(nID);
            return RouteResult::Executed;
        }
    }
    return RouteResult::NoHandler;
}
