#include "util/MessagePresenter.h"

#include "util/HeadlessMessagePresenter.h"

#include <atomic>

namespace
{

std::atomic<IMessagePresenter*> g_pPresenter{nullptr};

CHeadlessMessagePresenter& BuiltinPresenter()
{
    static CHeadlessMessagePresenter presenter;
    return presenter;
}

} // namespace

IMessagePresenter* SetMessagePresenter(IMessagePresenter* pPresenter)
{
    return g_pPresenter.exchange(pPresenter);
}

IMessagePresenter& GetMessagePresenter()
{
    IMessagePresenter* p = g_pPresenter.load();
    return p ? *p : BuiltinPresenter();
}
