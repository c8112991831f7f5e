/*
 * Converts between CString text in code page 1252 and Qt's Unicode strings by way of UTF-8;
 * FromQString reports through `ok` whether characters were lost.
 */
#include "platform/gui/QtText.h"

#include "platform/afx/Codepage.h"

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
    if (ok)
        *ok = !lossy;
    return out;
}
