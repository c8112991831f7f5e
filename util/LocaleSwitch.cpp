#include "util/LocaleSwitch.h"

#include <cstring>

namespace
{

void CopyName(char (&dest)[64], const char* psz)
{
    std::strncpy(dest, psz ? psz : "", sizeof dest - 1);
    dest[sizeof dest - 1] = '\0';
}

} // namespace

CLocaleSwitch::CLocaleSwitch(int nCategory, const char* pszLocale) : m_nCategory(nCategory)
{
    // Query only; the process locale is never switched.
    CopyName(m_szSaved, std::setlocale(nCategory, nullptr));
    CopyName(m_szRequested, pszLocale);
}
