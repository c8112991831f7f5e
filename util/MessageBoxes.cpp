#include "util/MessageBoxes.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessagePresenter.h"

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace
{

std::atomic<bool> m_bMessageBoxesEnabled{true};

const char* Safe(LPCTSTR psz)
{
    return psz ? psz : "";
}

CString LoadFrameworkString(UINT nID)
{
    CString s;
    if (!s.LoadString(nID))
        s.Empty();
    return s;
}

// Formats a text whose directives take only strings: "%%" gives "%", each
// string directive (with its flags, width and precision) takes the next text,
// and anything else, or a string directive with no text left, stays as written.
CString FormatWithStrings(const CString& format, std::initializer_list<LPCTSTR> args)
{
    const std::string& f = format.str();
    std::string out;
    out.reserve(f.size() + 64);
    auto next = args.begin();
    size_t i = 0;
    while (i < f.size())
    {
        char c = f[i];
        if (c != '%')
        {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%')
        {
            out += '%';
            i += 2;
            continue;
        }
        // Parse a directive: flags, width, precision, length, conversion.
        size_t j = i + 1;
        while (j < f.size() && std::string_view("-+ #0").find(f[j]) != std::string_view::npos)
            ++j;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9')
            ++j;
        if (j < f.size() && f[j] == '.')
        {
            ++j;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9')
                ++j;
        }
        while (j < f.size() && std::string_view("hlLqjzt").find(f[j]) != std::string_view::npos)
            ++j;
        if (j < f.size() && f[j] == 's' && next != args.end())
        {
            std::string directive = f.substr(i, j - i); // without the conversion
            if (directive.find_first_of("hlLqjzt") != std::string::npos)
                directive.erase(directive.find_first_of("hlLqjzt"));
            directive += 's';
            const char* arg = Safe(*next++);
            int n = std::snprintf(nullptr, 0, directive.c_str(), arg);
            if (n > 0)
            {
                std::string piece(static_cast<size_t>(n) + 1, '\0');
                std::snprintf(piece.data(), piece.size(), directive.c_str(), arg);
                piece.resize(static_cast<size_t>(n));
                out += piece;
            }
            i = j + 1;
            continue;
        }
        // Not a directive we can fill: keep it literally.
        size_t end = j < f.size() ? j + 1 : j;
        out.append(f, i, end - i);
        i = end;
    }
    return CString(std::move(out));
}

void FormatResourceStringN(CString& rOut, UINT nID, std::initializer_list<LPCTSTR> args)
{
    CString text = LoadResourceString(nID);
    int n = 1;
    for (size_t k = 0; k < args.size(); ++k, ++n)
    {
        char placeholder[4] = {'%', static_cast<char>('0' + n), '\0', '\0'};
        int pos = text.Find(placeholder);
        if (pos >= 0)
            text.SetAt(pos + 1, 's');
    }
    rOut = FormatWithStrings(text, args);
}

MessageOwner ChooseOwner(const IMessagePresenter& presenter)
{
    if (presenter.HasActiveWindow())
        return MessageOwner::ActiveWindow;
    if (presenter.HasMainWindow())
        return MessageOwner::MainWindow;
    return MessageOwner::None;
}

int ShowBox(const CString& text, const CString& caption, UINT style)
{
    IMessagePresenter& presenter = GetMessagePresenter();
    return presenter.ShowMessageBox(MessageBoxRequest{text, caption, style, ChooseOwner(presenter)});
}

int Warn(const CString& text, BOOL bBeep)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return FALSE;
    if (LOBYTE(bBeep))
        GetMessagePresenter().Beep(MB_OK);
    ShowBox(text, LoadResourceString(IDS_ERROR), MB_ICONWARNING | MB_OK);
    return FALSE;
}

CString CaptionOrEmpty(LPCTSTR lpszCaption)
{
    return CString(Safe(lpszCaption));
}

CString CaptionFromId(UINT nCaptionID)
{
    return nCaptionID ? LoadFrameworkString(nCaptionID) : CString();
}

} // namespace

// ---------------------------------------------------------------------------
// Resource strings

CString LoadResourceString(UINT nID)
{
    CString s;
    if (s.LoadString(nID))
        return s;
    // Not found through the installed look-up: read the built-in table directly.
    const char* psz = FindStringResource(nID);
    return CString(psz ? psz : "");
}

CString FormatResourceString(UINT nID, ...)
{
    CString format = LoadFrameworkString(nID);
    CString result;
    if (format.IsEmpty())
        return result;
    va_list args;
    va_start(args, nID);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

void FormatResourceString3(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3)
{
    FormatResourceStringN(rOut, nID, {s1, s2, s3});
}

void FormatResourceString4(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4)
{
    FormatResourceStringN(rOut, nID, {s1, s2, s3, s4});
}

void FormatResourceString5(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5)
{
    FormatResourceStringN(rOut, nID, {s1, s2, s3, s4, s5});
}

void FormatResourceString6(CString& rOut, UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5,
                           LPCTSTR s6)
{
    FormatResourceStringN(rOut, nID, {s1, s2, s3, s4, s5, s6});
}

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    const char* f = Safe(lpszFormat);
    std::string out;
    for (const char* p = f; *p; ++p)
    {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nString)
        {
            out += Safe(rglpsz[p[1] - '1']);
            ++p;
        }
        else
            out += *p;
    }
    rString = CString(std::move(out));
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    CString format = LoadFrameworkString(nIDS);
    AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString format = LoadFrameworkString(nIDS);
    LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, format, args, 2);
}

// ---------------------------------------------------------------------------
// Warnings

int ShowWarning(LPCTSTR lpszText, BOOL bBeep)
{
    return Warn(CString(Safe(lpszText)), bBeep);
}

int ShowWarningId(UINT nID, BOOL bBeep)
{
    return Warn(LoadResourceString(nID), bBeep);
}

int ShowWarningFormat1(UINT nID, LPCTSTR s1, BOOL bBeep)
{
    CString text;
    AfxFormatString1(text, nID, s1);
    return Warn(text, bBeep);
}

int ShowWarningFormat2(UINT nID, LPCTSTR s1, LPCTSTR s2, BOOL bBeep)
{
    CString text;
    AfxFormatString2(text, nID, s1, s2);
    return Warn(text, bBeep);
}

int ShowWarningFormat3(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, BOOL bBeep)
{
    CString text;
    FormatResourceString3(text, nID, s1, s2, s3);
    return Warn(text, bBeep);
}

int ShowWarningFormat4(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, BOOL bBeep)
{
    CString text;
    FormatResourceString4(text, nID, s1, s2, s3, s4);
    return Warn(text, bBeep);
}

int ShowWarningFormat5(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, BOOL bBeep)
{
    CString text;
    FormatResourceString5(text, nID, s1, s2, s3, s4, s5);
    return Warn(text, bBeep);
}

int ShowWarningFormat6(UINT nID, LPCTSTR s1, LPCTSTR s2, LPCTSTR s3, LPCTSTR s4, LPCTSTR s5, LPCTSTR s6, BOOL bBeep)
{
    CString text;
    FormatResourceString6(text, nID, s1, s2, s3, s4, s5, s6);
    return Warn(text, bBeep);
}

int ShowWarningWithDetail(UINT nID, LPCTSTR lpszDetail, LPCTSTR lpszSource)
{
    CString text = LoadResourceString(nID);
    text += "\n\n";
    text += Safe(lpszDetail);
    if (lpszSource && *lpszSource)
    {
        text += '[';
        text += lpszSource;
        text += ']';
    }
    return Warn(text, FALSE);
}

int ShowFileErrorMessage(int nCause, LPCTSTR lpszFileName, LPCTSTR lpszCaption)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return FALSE;
    UINT nID = (nCause >= 0 && nCause <= 14) ? IDS_FILEERROR_NONE + static_cast<UINT>(nCause) : IDS_FILEERROR_GENERIC;
    CString text;
    AfxFormatString1(text, nID, lpszFileName);
    CString caption = (lpszCaption && *lpszCaption) ? CString(lpszCaption) : LoadFrameworkString(IDS_ERROR);
    ShowBox(text, caption, MB_ICONWARNING | MB_OK);
    return FALSE;
}

// ---------------------------------------------------------------------------
// Information, notices and questions

int ShowInformation(LPCTSTR lpszText, LPCTSTR lpszCaption)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDOK;
    return ShowBox(CString(Safe(lpszText)), CaptionOrEmpty(lpszCaption), MB_ICONINFORMATION | MB_OK);
}

int ShowInformationId(UINT nID, UINT nCaptionID)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDOK;
    return ShowInformation(LoadFrameworkString(nID), CaptionFromId(nCaptionID));
}

int ShowNotice(LPCTSTR lpszText, LPCTSTR lpszCaption)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return 1;
    IMessagePresenter& presenter = GetMessagePresenter();
    MessageOwner owner = ChooseOwner(presenter);
    if (owner == MessageOwner::None)
        return 0;
    CString caption = (lpszCaption && *lpszCaption) ? CString(lpszCaption) : LoadResourceString(IDS_WARNING);
    return presenter.ShowMessageBox(
        MessageBoxRequest{CString(Safe(lpszText)), caption, MB_ICONINFORMATION | MB_OK, owner});
}

int ShowNoticeId(UINT nID, UINT nCaptionID)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return 1;
    return ShowNotice(LoadFrameworkString(nID), CaptionFromId(nCaptionID));
}

int AskOkCancel(LPCTSTR lpszText, LPCTSTR lpszCaption)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDOK;
    return ShowBox(CString(Safe(lpszText)), CaptionOrEmpty(lpszCaption), MB_ICONWARNING | MB_OKCANCEL);
}

int AskOkCancelId(UINT nID, UINT nCaptionID)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDOK;
    return AskOkCancel(LoadFrameworkString(nID), CaptionFromId(nCaptionID));
}

int AskYesNo(LPCTSTR lpszText, LPCTSTR lpszCaption)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDNO;
    return ShowBox(CString(Safe(lpszText)), CaptionOrEmpty(lpszCaption), MB_ICONQUESTION | MB_YESNO);
}

int AskYesNoId(UINT nID, UINT nCaptionID)
{
    if (!m_bMessageBoxesEnabled.load(std::memory_order_relaxed))
        return IDNO;
    return AskYesNo(LoadFrameworkString(nID), CaptionFromId(nCaptionID));
}

void EnableMessageBoxes(BOOL bEnable)
{
    m_bMessageBoxesEnabled.store(bEnable != FALSE, std::memory_order_relaxed);
}

BOOL AreMessageBoxesEnabled()
{
    return m_bMessageBoxesEnabled.load(std::memory_order_relaxed) ? TRUE : FALSE;
}
