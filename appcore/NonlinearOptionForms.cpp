/*
 * Keeps one unowned pointer, null until set, so the installer must keep the editors alive while
 * installed.
 */
#include "appcore/NonlinearOptionForms.h"

namespace
{
INonlinearOptionForms*& Installed()
{
    static INonlinearOptionForms* forms = nullptr;
    return forms;
}
} // namespace

void SetNonlinearOptionForms(INonlinearOptionForms* forms)
{
    Installed() = forms;
}

INonlinearOptionForms* GetNonlinearOptionForms()
{
    return Installed();
}
