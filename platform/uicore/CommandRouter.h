// Routing of commands along the chain of targets.
#pragma once

#include "platform/uicore/CommandTarget.h"

#include <functional>
#include <vector>

// What happened to a command given to the router.
enum class RouteResult
{
    Executed,  // a handler carried it out
    Disabled,  // its update rule did not enable it (or it has none): nothing ran
    NoHandler, // enabled, but no target of the chain carries it out
};

// Takes a command to the chain of targets: active view, its document, child
// frame, main frame, application (the chain provider gives them in that
// order, skipping the ones that do not exist). For a command's state, the
// first target whose entry holds an update rule decides; without any rule
// the command is disabled. A command runs only when its state is enabled, and
// then in the first target whose entry holds a handler: a disabled command is
// never run, whatever path it comes from (menu, key, toolbar, automation).
class CCommandRouter
{
public:
    using ChainProvider = std::function<std::vector<ICommandTarget*>()>;

    void SetChainProvider(ChainProvider provider) { m_provider = std::move(provider); }
    std::vector<ICommandTarget*> Chain() const;

    // Fills the state of the command; TRUE when some rule decided it.
    BOOL Update(CCmdUI& cmdUI) const;
    RouteResult Execute(UINT nID);

    // Called after every command the router runs (the toolbar's state is
    // refreshed after each command).
    void SetAfterCommand(std::function<void(UINT)> hook) { m_afterCommand = std::move(hook); }

private:
    ChainProvider m_provider;
    std::function<void(UINT)> m_afterCommand;
};
