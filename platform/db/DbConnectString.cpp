#include "platform/db/DbConnectString.h"

#include <regex>
#include <string>

CString EscapeConnectValue(const CString& strValue)
{
    bool needs = false;
    for (int i = 0; i < strValue.GetLength() && !needs; ++i)
    {
        char c = strValue[i];
        needs = c == ';' || c == '{' || c == '}' || c == '=' || c == '"' || c == '\'';
    }
    if (!strValue.IsEmpty() && (strValue[0] == ' ' || strValue[strValue.GetLength() - 1] == ' '))
        needs = true;
    if (!needs)
        return strValue;
    CString inner = strValue;
    inner.Replace("}", "}}");
    return "{" + inner + "}";
}

CString BuildConnectString(const CDbConnectParts& parts)
{
    CString out;
    for (const auto& [key, value] : parts)
    {
        if (!out.IsEmpty())
            out += ";";
        out += key + "=" + EscapeConnectValue(value);
    }
    return out;
}

bool ParseConnectString(const CString& strConnect, CDbConnectParts& parts)
{
    parts.clear();
    CString s = strConnect;
    if (s.Left(5).CompareNoCase("ODBC;") == 0)
        s = s.Mid(5);
    int i = 0, n = s.GetLength();
    while (i < n)
    {
        while (i < n && (s[i] == ';' || s[i] == ' '))
            ++i;
        if (i >= n)
            break;
        int eq = s.Find('=', i);
        int semi = s.Find(';', i);
        if (eq < 0 || (semi >= 0 && semi < eq))
        {
            // A part without "=" (a bare word): kept as a key with no value.
            CString word = semi < 0 ? s.Mid(i) : s.Mid(i, semi - i);
            word.Trim();
            parts.emplace_back(word, CString());
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        CString key = s.Mid(i, eq - i);
        key.Trim();
        i = eq + 1;
        while (i < n && s[i] == ' ')
            ++i;
        CString value;
        if (i < n && (s[i] == '{' || s[i] == '"' || s[i] == '\''))
        {
            char close = s[i] == '{' ? '}' : s[i];
            ++i;
            bool closed = false;
            while (i < n)
            {
                if (s[i] == close)
                {
                    if (i + 1 < n && s[i + 1] == close)
                    {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                return false;
            while (i < n && s[i] != ';')
                ++i;
        }
        else
        {
            int end = s.Find(';', i);
            value = end < 0 ? s.Mid(i) : s.Mid(i, end - i);
            value.TrimRight();
            i = end < 0 ? n : end;
        }
        parts.emplace_back(key, value);
    }
    return true;
}

CString FindConnectValue(const CDbConnectParts& parts, const CString& strKey, bool* pFound)
{
    for (const auto& [key, value] : parts)
        if (key.CompareNoCase(strKey) == 0)
        {
            if (pFound)
                *pFound = true;
            return value;
        }
    if (pFound)
        *pFound = false;
    return CString();
}

namespace
{

// A key as a driver reads it: without the quotes or braces it may stand in.
CString BareKey(CString key)
{
    key.Trim();
    const int n = key.GetLength();
    if (n >= 2 && ((key[0] == '"' && key[n - 1] == '"') || (key[0] == '\'' && key[n - 1] == '\'') ||
                   (key[0] == '{' && key[n - 1] == '}')))
        key = key.Mid(1, n - 2);
    key.Trim();
    return key;
}

// The drivers' names of a password: "PWD", "Password", and every key that
// holds one ("Jet OLEDB:Database Password", "Jet OLEDB:New Database
// Password", "SSLPassword", "Passwd").
bool IsPasswordKey(const CString& key)
{
    CString name = BareKey(key);
    name.MakeUpper();
    return name.Find("PWD") >= 0 || name.Find("PASSWORD") >= 0 || name.Find("PASSWD") >= 0;
}

// A value with the passwords it carries itself masked: the password of a
// URL's user part ("postgresql://user:secret@host") and one given inside it
// as a setting or in SQL ("SET password='secret'", "PWD=secret"). Unchanged
// when it carries none.
CString MaskPasswordsInValue(const CString& value)
{
    static const std::regex url(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^:/?#@\s]*:)[^@/?#\s]*@)");
    static const std::regex setting(
        R"re(\b(pwd|passwd|password)(\s*=\s*|\s+)('(?:[^']|'')*'|"(?:[^"]|"")*"|\{[^}]*\}|'[^']*$|"[^"]*$|[^\s;,)]+))re",
        std::regex::icase);
    const std::string text = value.str();
    std::string masked = std::regex_replace(text, url, "$1*****@");
    masked = std::regex_replace(masked, setting, "$1$2*****");
    return masked == text ? value : CString(masked.c_str());
}

// A connection text that is a URL as a whole ("postgresql://user:secret@host/db?sslmode=require"):
// its parts are no keys and values.
bool IsUrl(const CString& text)
{
    static const std::regex url(R"(^\s*[A-Za-z][A-Za-z0-9+.\-]*://)");
    return std::regex_search(text.str(), url);
}

} // namespace

CString WithoutConnectPasswords(const CString& strConnect)
{
    if (IsUrl(strConnect))
        return MaskPasswordsInValue(strConnect);
    // A text that does not parse may hold a password anywhere in it: none of
    // it is passed on.
    CDbConnectParts parts;
    if (!ParseConnectString(strConnect, parts))
        return CString();
    bool changed = std::erase_if(parts, [](const auto& part) { return IsPasswordKey(part.first); }) != 0;
    for (auto& part : parts)
    {
        const CString masked = MaskPasswordsInValue(part.second);
        changed = changed || masked != part.second;
        part.second = masked;
    }
    return changed ? BuildConnectString(parts) : strConnect;
}

CString MaskConnectString(const CString& strConnect)
{
    if (IsUrl(strConnect))
        return MaskPasswordsInValue(strConnect);
    CDbConnectParts parts;
    if (!ParseConnectString(strConnect, parts))
        return "(connection string not shown)";
    for (auto& [key, value] : parts)
        if (IsPasswordKey(key))
            value = value.IsEmpty() ? value : CString("*****");
        else
            value = MaskPasswordsInValue(value);
    return BuildConnectString(parts);
}

CString WithoutDriverLogs(const CString& strConnect)
{
    CDbConnectParts parts;
    if (!ParseConnectString(strConnect, parts))
        return strConnect;
    bool debug = false, commLog = false, dsn = false;
    FindConnectValue(parts, "Debug", &debug);
    FindConnectValue(parts, "CommLog", &commLog);
    CString driver = FindConnectValue(parts, "Driver");
    FindConnectValue(parts, "DSN", &dsn);
    driver.MakeLower();
    if (debug || commLog || (driver.Find("postgres") < 0 && (!driver.IsEmpty() || !dsn)))
        return strConnect;
    CString text = strConnect;
    text.TrimRight();
    if (!text.IsEmpty() && text[text.GetLength() - 1] != ';')
        text += ";";
    return text + "Debug=0;CommLog=0";
}
