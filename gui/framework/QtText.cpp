/*
 * Converts between the program's Windows-1252 strings and Qt's UTF-16 by way of UTF-8; paths go
 * through their own pair of conversions.
 */
#include "gui/framework/QtText.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"

QString ToQString(const CString& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text.str()));
}

QString ToQString(const char* text)
{
    return text ? QString::fromStdString(Cp1252ToUtf8(text)) : QString();
}

CString FromQString(const QString& text, bool* ok)
{
    bool lossy = false;
    CString out(Utf8ToCp1252(text.toStdString(), &lossy));
    // The loss is reported only to callers that pass a pointer; the text is returned either way.
    if (ok)
        *ok = !lossy;
    return out;
}

QString ToQPath(const CString& path)
{
    return QString::fromStdString(PathToUtf8(path));
}

CString FromQPath(const QString& path)
{
    return PathFromUtf8(path.toStdString());
}
