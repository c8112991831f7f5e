#include "model/QuorWinGlobalOptions.h"

#include "util/LocaleSwitch.h"
#include "util/RegistryHelpers.h"

#include <atomic>
#include <charconv>
#include <clocale>
#include <cstring>

namespace
{
enum OptionAccess
{
    QUOR_RW,
    QUOR_RO
};
enum NumberFormat
{
    QUOR_FMT_G,
    QUOR_FMT_F0,
    QUOR_FMT_E6,
    QUOR_FMT_G15
};

const char* const kAccessForms[][2] = {
    {"Access 2007 (12.0)", "Access 12.0"},
    {"Access 2000/2003 (9.0/11.0)", "Access 9.0"},
    {"Access 97 (8.0)", "Access 8.0"},
    {"Access 95 (7.0)", "Access 7.0"},
};

// The C run-time text-to-double conversion: leading blanks, an optional
// sign, the longest number that follows; 0 when there is none.
double TextToDouble(const CString& strText)
{
    const char* p = strText.GetString();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p == '+' || *p == '-')
        return 0.0;
    double value = 0.0;
    auto res = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    if (res.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

CString NumberToText(double value, NumberFormat format)
{
    char buf[400];
    std::to_chars_result res{};
    switch (format)
    {
    case QUOR_FMT_F0: res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 0); break;
    case QUOR_FMT_E6: res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific, 6); break;
    case QUOR_FMT_G15: res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 15); break;
    case QUOR_FMT_G:
    default: res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 6); break;
    }
    if (res.ec != std::errc())
        return CString("0");
    return CString(buf, static_cast<int>(res.ptr - buf));
}

int ReadDword(const CString& key, LPCTSTR name, int def)
{
    DWORD value = 0;
    ReadRegistryDword(value, key, name, static_cast<DWORD>(def), HKEY_CURRENT_USER);
    return static_cast<int>(value);
}

CString ReadText(const CString& key, LPCTSTR name, LPCTSTR def)
{
    CString value;
    ReadRegistryString(value, key, name, def, HKEY_CURRENT_USER);
    return value;
}

double ReadNumber(const CString& key, LPCTSTR name, double def)
{
    CString text;
    if (!ReadRegistryString(text, key, name, "", HKEY_CURRENT_USER))
        return def;
    return TextToDouble(text);
}

void WriteDword(const CString& key, LPCTSTR name, int value)
{
    WriteRegistryDword(static_cast<DWORD>(value), key, name, HKEY_CURRENT_USER);
}

CString NumberedName(LPCTSTR base, int n)
{
    CString s;
    s.Format("%s%d", base, n);
    return s;
}
} // namespace

CQuorWinGlobalOptions::CQuorWinGlobalOptions()
    : MultipleModels(10), SvcServers(10), SvcServerAndPorts(10), KeyPath(MakeSoftwareRegistryKey("QuorWin", "Options"))
{
}

CQuorWinGlobalOptions::~CQuorWinGlobalOptions() = default;

CString CQuorWinGlobalOptions::GetReportKeyPath()
{
    return MakeSoftwareRegistryKey("QuorWin", "QuorRpt");
}

CString CQuorWinGlobalOptions::ToShortAccessFormat(const CString& strFormat)
{
    for (const auto& form : kAccessForms)
        if (strFormat == form[0])
            return CString(form[1]);
    return strFormat;
}

CString CQuorWinGlobalOptions::ToLongAccessFormat(const CString& strFormat)
{
    for (const auto& form : kAccessForms)
        if (strFormat == form[1])
            return CString(form[0]);
    return strFormat;
}

void CQuorWinGlobalOptions::Load()
{
    CLocaleSwitch locale(LC_NUMERIC, "C");
    Loaded = true;

    MultipleModels.RemoveAll();
    SvcServers.RemoveAll();
    SvcServerAndPorts.RemoveAll();
    WriteSolvingModelFlag(false);

#define QUOR_OPT_DWORD(name, def, stored) name = ReadDword(KeyPath, #name, def);
#define QUOR_OPT_TEXT(name, def, stored) name = ReadText(KeyPath, #name, def);
#define QUOR_OPT_NUMBER(name, def, fmt) name = ReadNumber(KeyPath, #name, def);
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER

    auto byte = [this](LPCTSTR name, int def) { return static_cast<BYTE>(ReadDword(KeyPath, name, def) & 0xFF); };
    SetWarningTextColor(RGB(byte("RWarning", 255), byte("GWarning", 128), byte("BWarning", 0)));
    SetErrorTextColor(RGB(byte("RError", 255), byte("GError", 0), byte("BError", 0)));

    WorkbookIoMode = 2;
    DatabaseOutputFormat = ToLongAccessFormat(DatabaseOutputFormat);

    for (int n = 1;; ++n)
    {
        CString strServer = ReadText(KeyPath, NumberedName("SvcServer", n), "");
        if (strServer.IsEmpty())
            break;
        SvcServers.AddTail(strServer);
        SvcServerAndPorts.AddTail(ReadText(KeyPath, NumberedName("SvcServerAndPort", n), ""));
    }

    SpreadSheetExt.TrimRight(' ');
    if (SpreadSheetExt.IsEmpty())
        SpreadSheetExt = "xls";

    for (int i = 0; i < 1000; ++i)
    {
        CString strModel = ReadText(KeyPath, NumberedName("MultipleModel", i), "");
        if (strModel.IsEmpty())
            break;
        MultipleModels.AddTail(strModel);
    }
    StoredModelCount = static_cast<int>(MultipleModels.GetCount());

    const CString strReportKey = GetReportKeyPath();
    for (LPCTSTR name : {"ReportTemplate", "ResultsDatabase", "CaseSetDatabase"})
    {
        CString value;
        if (!ReadRegistryString(value, strReportKey, name, "", HKEY_CURRENT_USER))
            WriteRegistryString("", strReportKey, name, HKEY_CURRENT_USER);
    }
}

void CQuorWinGlobalOptions::Save()
{
    CLocaleSwitch locale(LC_NUMERIC, "C");
    // Some two hundred values under the one key: it is opened once for them.
    CRegistryKeyWriter key(KeyPath, HKEY_CURRENT_USER);
    const auto WriteDword = [&key](const CString&, LPCTSTR name, int value)
    { key.WriteDword(name, static_cast<DWORD>(value)); };
    const auto WriteText = [&key](const CString&, LPCTSTR name, const CString& value) { key.WriteString(name, value); };

#define QUOR_OPT_DWORD(name, def, stored)                                                                              \
    if (stored == QUOR_RW)                                                                                             \
        WriteDword(KeyPath, #name, name);
#define QUOR_OPT_TEXT(name, def, stored)                                                                               \
    if (stored == QUOR_RW)                                                                                             \
        WriteText(KeyPath, #name, std::strcmp(#name, "DatabaseOutputFormat") == 0 ? ToShortAccessFormat(name) : name);
#define QUOR_OPT_NUMBER(name, def, fmt) WriteText(KeyPath, #name, NumberToText(name, fmt));
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER

    const COLORREF crWarning = GetWarningTextColor();
    const COLORREF crError = GetErrorTextColor();
    WriteDword(KeyPath, "RWarning", crWarning & 0xFF);
    WriteDword(KeyPath, "GWarning", (crWarning >> 8) & 0xFF);
    WriteDword(KeyPath, "BWarning", (crWarning >> 16) & 0xFF);
    WriteDword(KeyPath, "RError", crError & 0xFF);
    WriteDword(KeyPath, "GError", (crError >> 8) & 0xFF);
    WriteDword(KeyPath, "BError", (crError >> 16) & 0xFF);

    // Remove the stored pairs: up to the first number whose server-and-port
    // value is not there any more.
    for (int n = 1;; ++n)
    {
        DeleteRegistryValue(KeyPath, NumberedName("SvcServer", n), HKEY_CURRENT_USER);
        if (!DeleteRegistryValue(KeyPath, NumberedName("SvcServerAndPort", n), HKEY_CURRENT_USER))
            break;
    }
    POSITION posServer = SvcServers.GetHeadPosition();
    POSITION posPort = SvcServerAndPorts.GetHeadPosition();
    for (int n = 1; posServer; ++n)
    {
        WriteText(KeyPath, NumberedName("SvcServer", n), SvcServers.GetNext(posServer));
        WriteText(KeyPath, NumberedName("SvcServerAndPort", n),
                  posPort ? SvcServerAndPorts.GetNext(posPort) : CString());
    }

    const int nCount = static_cast<int>(MultipleModels.GetCount());
    const int nLast = nCount > StoredModelCount ? nCount : StoredModelCount;
    POSITION posModel = MultipleModels.GetHeadPosition();
    for (int i = 0; i <= nLast; ++i)
        WriteText(KeyPath, NumberedName("MultipleModel", i), posModel ? MultipleModels.GetNext(posModel) : CString());
    StoredModelCount = nCount;
}

void CQuorWinGlobalOptions::WriteSolvingModelFlag(bool solving)
{
    WriteDword(KeyPath, "SolvingModel", solving ? 1 : 0);
}

bool CQuorWinGlobalOptions::IsDbaseOutputFormat() const
{
    return DatabaseOutputFormat.str().compare(0, 5, "dBase") == 0;
}

bool CQuorWinGlobalOptions::IsAccess97OrOlderFormat() const
{
    return DatabaseOutputFormat == "Access 97 (8.0)" || DatabaseOutputFormat == "Access 95 (7.0)" ||
           DatabaseOutputFormat == "Access 8.0" || DatabaseOutputFormat == "Access 7.0";
}
