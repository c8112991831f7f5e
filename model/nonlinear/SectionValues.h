// Value texts of the nonlinear sections of the model file: numbers in the
// "C" form whatever the user's locale, booleans as "true" and "false", and
// the small element helpers the section readers and writers share.
#pragma once

#include "platform/afx/String.h"
#include "platform/xml/XmlDocument.h"

// The "%g" form of the value. When "%g" would not give the value back
// exactly, the shortest longer precision that does is used, so a save never
// rounds away digits a planner entered.
CString FormatSectionDouble(double value);
// Exactly the "%g" form (six significant digits), for texts shown to the user.
CString FormatDisplayDouble(double value);
// "%d".
CString FormatSectionInt(int value);
// Decimal conversion as atof does it: leading blanks and a sign accepted,
// conversion stops at the first other character, no digits give 0.
double ParseSectionDouble(const char* pszText);
// As atoi: leading blanks and a sign, digits up to the first other character.
int ParseSectionInt(const char* pszText);
// True exactly when the text is "true".
inline bool ParseSectionBool(const CString& text)
{
    return text == "true";
}
inline const char* FormatSectionBool(bool value)
{
    return value ? "true" : "false";
}

// Appends <name>text</name> to the parent and returns it.
CXmlElement AddTextElement(CXmlElement parent, LPCTSTR name, const CString& text);
inline CXmlElement AddBoolElement(CXmlElement parent, LPCTSTR name, bool value)
{
    return AddTextElement(parent, name, FormatSectionBool(value));
}
inline CXmlElement AddDoubleElement(CXmlElement parent, LPCTSTR name, double value)
{
    return AddTextElement(parent, name, FormatSectionDouble(value));
}

// The major and minor numbers of a version text "major.minor[.build]"
// (missing parts give 0).
void ParseVersionNumbers(const CString& version, int& nMajor, int& nMinor);

// Adds the texts of the nonlinear sections to the program's string table
// (once; later calls do nothing).
void InstallNonlinearSectionStrings();
