// Text at the widget edge: the program keeps Windows-1252 text, Qt UTF-16.
#pragma once

#include "platform/afx/String.h"

#include <QString>

QString ToQString(const CString& text);
QString ToQString(const char* text);
// The single-byte form of the text; ok is false (and the characters without
// a single-byte form are '?') when some character has none.
CString FromQString(const QString& text, bool* ok = nullptr);

// A program path (Windows-1252, either separator, as model data and settings
// write it) as Qt's file classes take it, and back: the file system's
// UTF-8 with '/'.
QString ToQPath(const CString& path);
CString FromQPath(const QString& path);
