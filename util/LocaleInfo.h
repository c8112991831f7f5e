// The user's locale as the program sees it: its separators and formats, the
// charset generated HTML reports are written in, and the language the user
// asked the program's texts in.
//
// The process itself stays in the "C" locale (see LocaleSwitch.h): the user's
// locale is read from the environment (LC_ALL, LC_*, LANG) into a locale
// object of its own, so nothing process-wide changes.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>

class CLocaleInfo
{
public:
    // A snapshot of the user's default locale.
    CLocaleInfo();
    // Reads every item again; a locale name that the system does not know
    // leaves the "C" locale's items. TRUE always.
    BOOL Refresh(const char* localeName = "");

    CString m_strCurrencySymbol;
    CString m_strThousandsSeparator;
    CString m_strDecimalSeparator;
    CString m_strMonetaryThousandsSeparator;
    CString m_strMonetaryDecimalSeparator;
    CString m_strTimeFormat;
    CString m_strShortDateFormat;
    CString m_strLongDateFormat; // none on this platform: empty
    CString m_strListSeparator;  // none on this platform: empty
    int m_nCurrencyDigits = 0;
    int m_nPositiveCurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int m_nNegativeCurrencyFormat = 0; // the sixteen orders of a negative amount, 0 "($1)" to 15 "(1 $)"
    // The locale's character set as the web names it ("UTF-8", "ISO-8859-1",
    // "windows-1252", ...); a locale of plain ASCII ("C") gives "UTF-8".
    std::string m_charset;
};

// The charset the HTML reports of this run are written in: the user's locale's.
std::string ReportCharsetForLocale();

// The program's windows-1252 text in `charset`. A character the charset
// cannot hold becomes its HTML character reference ("&#8364;"), so nothing
// is lost; an unknown charset leaves the text as it is and answers false.
bool ConvertWindows1252Text(std::string_view text, const std::string& charset, std::string& out);

// The language resource library the user asked for: the value "Language" of
// HKEY_CURRENT_USER\SOFTWARE\TarvoTech\LangPref\Settings ("ENU" when none).
// False for English (any case) or no value; otherwise true with the library's
// name, language + "_" + module + ".dll".
bool LanguageResourceLibraryName(const char* module, CString& library);
