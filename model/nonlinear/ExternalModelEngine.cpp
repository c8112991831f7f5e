/*
 * Keeps the single engine instance and its factory in one shared state; pointers handed out become
 * invalid once the instance is released or the factory replaced.
 */
#include "model/nonlinear/ExternalModelEngine.h"

namespace
{
struct EngineState
{
    std::function<std::unique_ptr<IExternalModelEngine>()> factory;
    std::unique_ptr<IExternalModelEngine> instance;
};

EngineState& State()
{
    static EngineState state;
    return state;
}
} // namespace

IExternalModelEngine* GetExternalModelEngine()
{
    EngineState& state = State();
    // A factory that returned null is called again on the next request.
    if (!state.instance && state.factory)
        state.instance = state.factory();
    return state.instance.get();
}

IExternalModelEngine* FindExternalModelEngine()
{
    return State().instance.get();
}

void ReleaseExternalModelEngine()
{
    State().instance.reset();
}

void SetExternalModelEngineFactory(std::function<std::unique_ptr<IExternalModelEngine>()> factory)
{
    EngineState& state = State();
    state.instance.reset();
    state.factory = std::move(factory);
}
