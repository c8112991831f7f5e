// Text form of a font description, as fonts chosen by the user are kept in
// the settings: the thirteen numeric fields of the description, each written
// as a decimal number followed by one blank, then the face name.
#pragma once

#include "platform/afx/Types.h"

#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

#ifndef QUOR_LOGFONT_DEFINED
#define QUOR_LOGFONT_DEFINED
// Font description with the fields of the Windows structure, in its order.
struct LOGFONT
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT LOGFONTA;
typedef LOGFONT* LPLOGFONT;
#endif

// Writes the text form into pszBuffer, cut to nBufferLength characters
// including the terminator.
void FormatLogFont(const LOGFONT& lf, char* pszBuffer, int nBufferLength);

// Reads the text form. A missing or empty text gives an all-zero font. The
// face name is the rest of the text after the thirteenth number, leading
// blanks removed, at most 31 characters. Answers FALSE (leaving the fields
// that could not be read zero and the face name empty) when the text does
// not start with thirteen numbers.
BOOL ParseLogFont(LOGFONT& lf, const char* pszText);
LOGFONT ParseLogFont(const char* pszText);
