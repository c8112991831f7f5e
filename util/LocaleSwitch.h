// Scoped guard that numeric-text readers and writers put around number
// printing and parsing so that decimals use a point.
//
// The program never changes the process locale: every number it formats or
// parses goes through locale-independent code ("C" formatting, to_chars and
// from_chars), so the process stays in the "C" locale. The guard therefore
// records what it was asked for and changes nothing; this keeps it safe
// across threads, which a real process-wide switch would not be.
#pragma once

#include <clocale>

class CLocaleSwitch
{
public:
    // nCategory is a C library category (LC_NUMERIC, LC_ALL, ...).
    CLocaleSwitch(int nCategory, const char* pszLocale);
    ~CLocaleSwitch() = default;
    CLocaleSwitch(const CLocaleSwitch&) = delete;
    CLocaleSwitch& operator=(const CLocaleSwitch&) = delete;

    int GetCategory() const { return m_nCategory; }
    // The name of the locale in effect before (and after) the guard.
    const char* GetSavedLocale() const { return m_szSaved; }
    // The locale that was asked for.
    const char* GetRequestedLocale() const { return m_szRequested; }

private:
    int m_nCategory;
    char m_szSaved[64];
    char m_szRequested[64];
};
