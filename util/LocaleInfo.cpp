#include "util/LocaleInfo.h"

#include "util/RegistryHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>
#include <strings.h>

namespace
{
// The user's locale of that name; the "C" locale when the system has none.
struct LocaleHandle
{
    explicit LocaleHandle(const char* name, int categories = LC_ALL_MASK)
    {
        locale = newlocale(categories, name ? name : "", static_cast<locale_t>(nullptr));
        if (locale == static_cast<locale_t>(nullptr))
            locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    }
    ~LocaleHandle()
    {
        if (locale != static_cast<locale_t>(nullptr))
            freelocale(locale);
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;

    CString Text(nl_item item) const { return CString(nl_langinfo_l(item, locale)); }
    // A one-byte number item; CHAR_MAX (the locale does not say) gives `none`.
    int Number(nl_item item, int none) const
    {
        const char value = *nl_langinfo_l(item, locale);
        return value == CHAR_MAX ? none : static_cast<int>(value);
    }
    locale_t locale = static_cast<locale_t>(nullptr);
};

std::string WebCharsetName(const char* codeset)
{
    if (codeset == nullptr || *codeset == '\0' || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
        strcasecmp(codeset, "ASCII") == 0)
        return "UTF-8";
    if (strncasecmp(codeset, "CP", 2) == 0 && std::strlen(codeset) == 6)
        return std::string("windows-") + (codeset + 2);
    return codeset;
}

int NegativeCurrencyFormat(int signPosition, bool symbolFirst, bool spaced)
{
    switch (signPosition)
    {
    case 0: return symbolFirst ? (spaced ? 14 : 0) : (spaced ? 15 : 4);
    case 2: return symbolFirst ? (spaced ? 11 : 3) : (spaced ? 10 : 7);
    case 3: return symbolFirst ? (spaced ? 9 : 1) : (spaced ? 13 : 6);
    case 4: return symbolFirst ? (spaced ? 12 : 2) : (spaced ? 10 : 7);
    default: return symbolFirst ? (spaced ? 9 : 1) : (spaced ? 8 : 5);
    }
}
} // namespace

CLocaleInfo::CLocaleInfo()
{
    Refresh();
}

BOOL CLocaleInfo::Refresh(const char* localeName)
{
    const LocaleHandle user(localeName);
    m_strCurrencySymbol = user.Text(CURRENCY_SYMBOL);
    m_strThousandsSeparator = user.Text(THOUSEP);
    m_strDecimalSeparator = user.Text(RADIXCHAR);
    m_strMonetaryThousandsSeparator = user.Text(MON_THOUSANDS_SEP);
    m_strMonetaryDecimalSeparator = user.Text(MON_DECIMAL_POINT);
    m_strTimeFormat = user.Text(T_FMT);
    m_strShortDateFormat = user.Text(D_FMT);
    m_strLongDateFormat.Empty();
    m_strListSeparator.Empty();
    m_nCurrencyDigits = user.Number(FRAC_DIGITS, 0);
    const bool positiveFirst = user.Number(P_CS_PRECEDES, 1) != 0;
    const bool positiveSpaced = user.Number(P_SEP_BY_SPACE, 0) != 0;
    m_nPositiveCurrencyFormat = (positiveFirst ? 0 : 1) + (positiveSpaced ? 2 : 0);
    m_nNegativeCurrencyFormat = NegativeCurrencyFormat(user.Number(N_SIGN_POSN, 1), user.Number(N_CS_PRECEDES, 1) != 0,
                                                       user.Number(N_SEP_BY_SPACE, 0) != 0);
    m_charset = WebCharsetName(nl_langinfo_l(CODESET, user.locale));
    return TRUE;
}

std::string ReportCharsetForLocale()
{
    // Loading the user's locale reads its files each time: every report asks,
    // so the answer is kept for as long as the variables that choose the
    // locale's character set stay as they are.
    std::string key;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"})
    {
        const char* value = std::getenv(name);
        key += value ? std::string(1, '=') + value : std::string(1, '-');
        key += '\n';
    }
    static std::mutex mutex;
    static std::string keptKey;
    static std::string keptCharset;
    std::lock_guard<std::mutex> lock(mutex);
    if (keptCharset.empty() || keptKey != key)
    {
        // Only the character classes: the character set is theirs, and the
        // other categories' files are not read for it.
        const LocaleHandle user("", LC_CTYPE_MASK);
        keptCharset = WebCharsetName(nl_langinfo_l(CODESET, user.locale));
        keptKey = key;
    }
    return keptCharset;
}

bool ConvertWindows1252Text(std::string_view text, const std::string& charset, std::string& out)
{
    out.assign(text);
    if (strcasecmp(charset.c_str(), "windows-1252") == 0 || strcasecmp(charset.c_str(), "CP1252") == 0)
        return true;
    size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) < 0x80)
        ++first;
    if (first == text.size())
        return true; // plain ASCII reads the same in every charset the platform's locales use
    const iconv_t cd = iconv_open(charset.c_str(), "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    const iconv_t wide = iconv_open("UTF-32LE", "WINDOWS-1252");
    out.assign(text.substr(0, first));
    std::string buffer(4 * (text.size() - first) + 16, '\0');
    char* in = const_cast<char*>(text.data()) + first;
    size_t inLeft = text.size() - first;
    while (inLeft > 0)
    {
        char* to = buffer.data();
        size_t toLeft = buffer.size();
        const size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer.data(), static_cast<size_t>(to - buffer.data()));
        if (done != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // A character the charset has no place for (or one windows-1252
        // leaves undefined): its character reference keeps it.
        unsigned int code = static_cast<unsigned char>(*in);
        unsigned char four[4] = {};
        char* one = in;
        size_t oneLeft = 1;
        char* fourAt = reinterpret_cast<char*>(four);
        size_t fourLeft = sizeof four;
        if (wide != reinterpret_cast<iconv_t>(-1) &&
            iconv(wide, &one, &oneLeft, &fourAt, &fourLeft) != static_cast<size_t>(-1))
            code = four[0] | (four[1] << 8) | (four[2] << 16) | (static_cast<unsigned int>(four[3]) << 24);
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#%u;", code);
        out += reference;
        ++in;
        --inLeft;
    }
    if (wide != reinterpret_cast<iconv_t>(-1))
        iconv_close(wide);
    iconv_close(cd);
    return true;
}

bool LanguageResourceLibraryName(const char* module, CString& library)
{
    CString language;
    if (!ReadRegistryString(language, "SOFTWARE\\TarvoTech\\LangPref\\Settings", "Language", "ENU",
                            HKEY_CURRENT_USER) ||
        language.CompareNoCase("ENU") == 0 || language.IsEmpty())
        return false;
    library = language + "_" + module + ".dll";
    return true;
}
