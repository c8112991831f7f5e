// Routing of commands along the chain: the first target holding a rule
// decides the state, the first holding a handler runs it, and a disabled
// command never runs.
#include "platform/uicore/CommandRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Recorder
{
    std::vector<std::string> calls;
};

// Gives each id a handler that logs "name:id" and a rule that sets one fixed state. The handler
// keeps its own copy of name but only a reference to rec, so the Recorder has to outlive the
// target.
CCommandTarget Target(Recorder& rec, const std::string& name, std::vector<UINT> ids, bool enabled = true)
{
    CCommandTarget t;
    for (UINT id : ids)
        t.AddCommand(
            id, [&rec, name](UINT n) { rec.calls.push_back(name + ":" + std::to_string(n)); },
            [enabled](CCmdUI& ui) { ui.Enable(enabled); });
    return t;
}
} // namespace

TEST(CommandRouter, FirstTargetInTheChainThatHoldsTheCommandHandlesIt)
{
    Recorder rec;
    CCommandTarget view = Target(rec, "view", {1});
    CCommandTarget document = Target(rec, "document", {1, 2});
    CCommandTarget frame = Target(rec, "frame", {2, 3});
    CCommandTarget app = Target(rec, "app", {1, 2, 3, 4});
    CCommandRouter router;
    // The null entry stands before frame and app on purpose: ids 3 and 4 are held only behind it,
    // so the router must step over it to reach them.
    router.SetChainProvider([&]() { return std::vector<ICommandTarget*>{&view, &document, nullptr, &frame, &app}; });

    for (UINT id : {1u, 2u, 3u, 4u})
        EXPECT_EQ(router.Execute(id), RouteResult::Executed);
    // Id 1 is held by view, document and app, yet only the view logs it.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"view:1", "document:2", "frame:3", "app:4"}));
}

TEST(CommandRouter, DisabledOrRulelessCommandsNeverRun)
{
    Recorder rec;
    CCommandTarget view = Target(rec, "view", {1}, /*enabled=*/false);
    CCommandTarget app = Target(rec, "app", {1});
    CCommandTarget noRule;
    // A handler added without a rule. Nothing ever enables id 5, so Execute answers Disabled and
    // the handler stays unused.
    noRule.AddCommand(5, [&](UINT) { rec.calls.push_back("norule"); });
    CCommandTarget ruleOnly;
    // The opposite case: the rule enables id 6 but no target can run it, which gives NoHandler
    // instead of Disabled.
    ruleOnly.AddUpdateRule(6, [](CCmdUI& ui) { ui.Enable(TRUE); });
    CCommandRouter router;
    router.SetChainProvider([&]() { return std::vector<ICommandTarget*>{&view, &noRule, &ruleOnly, &app}; });

    // The view's rule decides, although the application would enable it.
    CCmdUI state(1);
    EXPECT_TRUE(router.Update(state));
    EXPECT_FALSE(state.m_bEnabled);
    EXPECT_EQ(router.Execute(1), RouteResult::Disabled);
    EXPECT_EQ(router.Execute(5), RouteResult::Disabled);
    EXPECT_EQ(router.Execute(6), RouteResult::NoHandler);
    // An id unknown to the whole chain has no rule either, so it counts as disabled, not as
    // lacking a handler.
    EXPECT_EQ(router.Execute(99), RouteResult::Disabled);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(CommandRouter, RangesAndAHandlerThatRemovesItsTarget)
{
    std::vector<UINT> seen;
    auto owner = std::make_unique<CCommandTarget>();
    CCommandTarget* raw = owner.get();
    raw->AddCommandRange(
        10, 15,
        [&](UINT id)
        {
            seen.push_back(id);
            // This destroys the target while its own handler is still running, so the id is
            // recorded first, and Execute must not use the target once the handler returns.
            owner.reset(); // the handler closes the window that holds it
        },
        [](CCmdUI& ui) { ui.Enable(ui.m_nID != 12); });
    CCommandRouter router;
    router.SetChainProvider([&]() { return std::vector<ICommandTarget*>{owner.get()}; });
    EXPECT_EQ(router.Execute(12), RouteResult::Disabled);
    EXPECT_EQ(router.Execute(14), RouteResult::Executed);
    EXPECT_EQ(seen, std::vector<UINT>{14});
    // The provider is asked again and now returns a single null entry, so no rule is found for id
    // 14.
    EXPECT_EQ(router.Execute(14), RouteResult::Disabled);
}
